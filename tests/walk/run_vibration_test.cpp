// The vibration scripts: which systems and devices pulse, and the arrow keys' pulse on a
// press (keyboard or on-screen key) but not while held.
#include <gtest/gtest.h>

#include "game/walk/walk_run.h"
#include "run_fixture.h"

using namespace game;
using runtest::RunTest;

namespace {

class RunVibration : public RunTest {};

TEST_F(RunVibration, ScriptsDecideBySystemAndDevice) {
  struct Case {
    int os, device;
    double vibrate, supported;
  } cases[] = {
      {mv::os_windows, mv::device_ios_unknown, 0, 0},
      {mv::os_macosx, mv::device_ios_unknown, 0, 0},
      {mv::os_android, mv::device_ios_ipad, 1, 0},  // Android first: a tablet vibrates
      {mv::os_android, mv::device_ios_unknown, 1, 0},
      {mv::os_ios, mv::device_ios_iphone, 1, 1},
      {mv::os_ios, mv::device_ios_iphone_retina, 1, 1},
      {mv::os_ios, mv::device_ios_ipad, 0, 0},
      {mv::os_ios, mv::device_ios_ipad_retina, 0, 0},
      {mv::os_ios, mv::device_ios_unknown, 0, 0},
  };
  for (const Case& c : cases) {
    mv::set_os_override(c.os, c.device);
    const int before = walk::vibration_pulses_asked();
    EXPECT_DOUBLE_EQ(ex_patch_device_vibrate(60), c.vibrate) << c.os << "/" << c.device;
    EXPECT_EQ(walk::vibration_pulses_asked() - before, c.vibrate) << c.os << "/" << c.device;
    // On Android the test is the platform's (0 on this build), elsewhere a fixed answer.
    EXPECT_DOUBLE_EQ(ex_patch_device_vibration_supported(), c.supported)
        << c.os << "/" << c.device;
  }
}

TEST_F(RunVibration, ArrowPressesPulseOnAndroidOnlyOncePerPress) {
  for (int os : {mv::os_android, mv::os_windows}) {
    mv::set_os_override(os, mv::device_ios_unknown);
    PlatformPlayer& p = enter_walk();
    p.alarm[5] = -1;
    steps(11);  // the on-screen keys are registered
    const int per_press = os == mv::os_android ? 1 : 0;
    auto pulses_over = [&](auto&& act, int n) {
      const int before = walk::vibration_pulses_asked();
      act();
      steps(n);
      return walk::vibration_pulses_asked() - before;
    };
    // Held for 20 steps: one pulse, at the press.
    EXPECT_EQ(pulses_over([] { mv::input().key_event(mv::vk_right, true); }, 20), per_press);
    EXPECT_EQ(pulses_over([] { mv::input().key_event(mv::vk_right, false); }, 2), 0);
    // Left and right together: two.
    EXPECT_EQ(pulses_over(
                  [] {
                    mv::input().key_event(mv::vk_left, true);
                    mv::input().key_event(mv::vk_right, true);
                  },
                  3),
              2 * per_press);
    mv::input().key_event(mv::vk_left, false);
    mv::input().key_event(mv::vk_right, false);
    steps(2);
    // A touch on the on-screen jump key, also while the walk is paused.
    g().pausa = 1;
    EXPECT_EQ(pulses_over(
                  [&] {
                    mv::input().set_mouse_canvas(800 * p.wu + 10, 720 * p.hu + 10);
                    mv::input().mouse_button_event(mv::mb_left, true);
                  },
                  5),
              per_press);
    mv::input().mouse_button_event(mv::mb_left, false);
    steps(1);
    g().pausa = 0;
  }
}

}  // namespace
