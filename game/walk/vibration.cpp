// The device-vibration scripts. The vibration functions belong to a touch-device
// extension outside the program; this build reaches the engine's do-nothing stub.
#include "base/value.h"
#include "game/walk/platform_player.h"
#include "game/walk/walk_run.h"
#include "base/system.h"

using namespace mv;

namespace game {

namespace {

int pulses_asked = 0;

// The extension's entry points: what the engine answers for them on this build.
double device_vibrate(double length) {
  ++pulses_asked;
  return extension_stubfunc_real(length);
}
double device_vibration_supported() { return extension_stubfunc_real(); }

}  // namespace

int walk::vibration_pulses_asked() { return pulses_asked; }

double ex_patch_device_vibrate(double length) {
  if (os_type() == os_android) {  // tested first, so an Android tablet vibrates
    device_vibrate(length);
    return 1;
  }
  const int d = os_device();
  // The iPads and what the desktop reports: nothing to vibrate.
  if (d == device_ios_unknown || d == device_ios_ipad || d == device_ios_ipad_retina) return 0;
  device_vibrate(length);
  return 1;
}

double ex_patch_device_vibration_supported() {
  // An iPad has no vibration motor; every other iOS device has one.
  if (os_type() == os_ios) {
    const int d = os_device();
    return d == device_ios_unknown || d == device_ios_ipad || d == device_ios_ipad_retina ? 0 : 1;
  }
  if (os_type() == os_android) return device_vibration_supported();
  return 0;
}

}  // namespace game
