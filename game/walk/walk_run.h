#pragma once
// Pieces of the walk's run that its handlers share: the sound and sprite assets they name
// and the dialogue's alarms.
#include <string>
#include <string_view>

namespace game {

class PlatformPlayer;

namespace walk {

// Sound assets.
inline constexpr int snd_jump = 0, snd_music = 3, snd_underwater = 17, snd_wrong = 25,
                     snd_footsteps = 29;
// Sprite assets.
inline constexpr int spr_life = 54, spr_arrow = 127;
// Font assets.
inline constexpr int fnt_bar_label = 2, fnt_bar_year = 3;
// The wave shader.
inline constexpr int shd_wave = 1;

/// Steps between two firings of the year clock.
inline constexpr int kYearSteps = 140;

/// The explanation of an item by its name; empty for a name the walk does not know.
std::string_view item_explanation(const std::string& name);

/// The walk's dialogue alarms: 2 the item's explanation, 3 the retry question, 4 the
/// no-way-back notice, 5 the welcome, 6 the next story text.
void dialogue_alarm(PlatformPlayer& p, int n);

/// Opens a walk pop-up at the player's position with the text now in `testo_popup`.
int open_popup(PlatformPlayer& p, double hmargin);

/// How many pulses the vibration script has asked of the platform since the program
/// started (the platform's answer is dropped, so this is what a test can see).
int vibration_pulses_asked();

}  // namespace walk
}  // namespace game
