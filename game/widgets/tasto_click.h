#pragma once
// The button's click actions, shared between the dispatcher and the per-room action files.
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"

namespace game::click {

// Sound assets of the answers.
inline constexpr int snd_right = 1, snd_wrong = 25;
// Colours of a judged answer.
inline constexpr int kRed = 255, kGreen = 32768;

/// The button answers a question: its caption is "Yes" or "No".
bool is_yes_no(const Tasto& b);
/// Destroys every "Yes" and "No" button.
void destroy_yes_no();

/// The pop-up this button answers: the one that made it, or, for a button no pop-up
/// made, the oldest open pop-up. nullptr when that pop-up has closed or none is open.
PopUp* answered_popup(const Tasto& b);
/// Destroys every button with this caption.
void destroy_buttons(std::string_view caption);

// The steps of the dispatch that act for the mini-games (tasto_click_minigames.cpp).
void walk_ok(Tasto& b);             // the walk's "Ok"
void walk_answer(Tasto& b);         // the walk's "Yes" and "No"
void factory_answer(Tasto& b);      // the factory's hire and dismissal questions
void coast_plot_action(Tasto& b);   // the coast plots' buttons, whatever their colour

}  // namespace game::click
