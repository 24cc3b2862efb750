#pragma once
// The operating system as the game sees it, and debug output.
#include <string>

#include "base/value.h"

namespace mv {

inline constexpr int os_windows = 0, os_macosx = 1, os_ios = 3, os_android = 4, os_linux = 6,
                     os_unknown = -1;
inline constexpr int device_ios_unknown = -1, device_ios_iphone = 0,
                     device_ios_iphone_retina = 1, device_ios_ipad = 2,
                     device_ios_ipad_retina = 3, device_emulator = 4, device_tablet = 5;

/// 0 on Windows and Linux desktop builds, 1 on macOS, unless overridden for tests.
int os_type();
/// -1 on the desktop, unless overridden.
int os_device();
void set_os_override(int type, int device);
void os_powersave_enable(bool enable);
/// Writes a line to the engine's debug output.
void show_debug_message(const std::string& s);
inline void show_debug_message(const char* s) { show_debug_message(std::string(s)); }
/// Any other value is written as `string()` writes it.
template <class T>
void show_debug_message(const T& v) { show_debug_message(mv::string(v)); }
/// What the engine answers for an extension function that this system lacks (the
/// touch-device extensions on the desktop): it ignores its arguments.
template <class... A>
double extension_stubfunc_real(A&&...) { return 0; }
template <class... A>
std::string extension_stubfunc_string(A&&...) { return ""; }
/// Where debug output goes (stderr by default; tests capture it).
void set_debug_sink(void (*sink)(const std::string&));
/// Milliseconds since the program started (the wall clock; game timing counts steps).
double current_time();

}  // namespace mv
