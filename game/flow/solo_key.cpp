#include "game/flow/solo_key.h"

#include <algorithm>

#include "engine/runtime.h"
#include "platform/input.h"

namespace game {

bool only_keys_held(std::initializer_list<int> codes) {
  // Codes 0 and 1 are "no key" and "any key", not keys of their own.
  for (int k = 2; k < mv::kKeyCount; ++k) {
    if (std::find(codes.begin(), codes.end(), k) != codes.end()) continue;
    if (mv::keyboard_check(k)) return false;
  }
  return true;
}

bool solo_hold(SoloHold& hold, std::initializer_list<int> codes) {
  uint64_t now = mv::Engine::get().steps() + 1;
  if (hold.last_step + 1 != now) hold.steps = 0;  // a new hold
  hold.last_step = now;
  if (hold.steps < 0) return false;
  if (!only_keys_held(codes)) {
    hold.steps = -1;  // spoiled until the key is released
    return false;
  }
  ++hold.steps;
  return hold.steps >= kSoloHoldSteps;
}

}  // namespace game
