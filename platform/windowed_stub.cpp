// Until the SDL window exists, the windowed runner reports that it cannot open one.
#include <cstdio>

#include "engine/runner.h"

namespace mv {
int run_windowed(const RunOptions&) {
  std::fprintf(stderr, "marivelle: this build cannot open a window yet; use --headless\n");
  return 1;
}
}  // namespace mv
