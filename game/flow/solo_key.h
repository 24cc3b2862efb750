#pragma once
// The developer shortcuts (Alt: the year 2093; Ctrl: skip the onboarding) fire only for a
// key held on its own, so that Alt+Tab, Alt+F4, AltGr (which arrives as Ctrl+Alt) and
// Ctrl with another key never trigger them.
#include <cstdint>
#include <initializer_list>

namespace game {

/// Steps a shortcut key must be held alone before it acts: long enough that the second
/// key of a combination is down before then.
inline constexpr long kSoloHoldSteps = 30;

struct SoloHold {
  long steps = 0;          // steps held alone so far in this hold; -1: spoiled
  uint64_t last_step = 0;  // the step in which the hold was last seen (+1)
};

/// True when no key other than `codes` is held.
bool only_keys_held(std::initializer_list<int> codes);

/// Called from a key-held handler every step while the key is down. True once the key
/// has been held for kSoloHoldSteps with no other key down at any point of this hold.
bool solo_hold(SoloHold& hold, std::initializer_list<int> codes);

}  // namespace game
