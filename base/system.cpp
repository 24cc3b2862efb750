/*
 * Answers platform queries from one shared state that tests may override, and sends debug lines
 * either to an installed sink or to stderr.
 */
#include "base/system.h"

#include <chrono>
#include <cstdio>

namespace mv {
namespace {
// Here -2 means "not overridden", because -1 is itself a valid answer for both the system and the
// device.
struct Os {
  int type = -2, device = -2;
  void (*sink)(const std::string&) = nullptr;
};
Os& os() {
  static Os o;
  return o;
}
const auto kStart = std::chrono::steady_clock::now();
}  // namespace

int os_type() {
  if (os().type != -2) return os().type;
#ifdef __APPLE__
  return os_macosx;
#else
  return os_windows;
#endif
}
int os_device() { return os().device != -2 ? os().device : -1; }
void set_os_override(int type, int device) {
  os().type = type;
  os().device = device;
}
void os_powersave_enable(bool) {}
void show_debug_message(const std::string& s) {
  if (os().sink) os().sink(s);
  else std::fprintf(stderr, "%s\n", s.c_str());
}
void set_debug_sink(void (*sink)(const std::string&)) { os().sink = sink; }
double current_time() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
}

}  // namespace mv
