// The input script parser on any bytes: it accepts a script or names the line it
// refuses, and what it accepts is in step order with commands it knows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto events = mv::parse_script(text, error);
  if (!events) {
    if (error.rfind("script line ", 0) != 0) std::abort();
    return 0;
  }
  long last = 0;
  for (const mv::ScriptEvent& e : *events) {
    if (e.step < last || e.step < 0 || e.command.empty()) std::abort();
    last = e.step;
  }
  return 0;
}
