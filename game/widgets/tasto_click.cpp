// The button's left press: one dispatcher for the click actions of every room. The
// action is chosen by the caption and by which objects exist; the steps run in a fixed
// order and each sees what the earlier ones did. The board, question, video, pop-up and
// onboarding steps are here; the walk, factory and coast steps in tasto_click_minigames.cpp.
#include <array>
#include <string_view>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "game/challenges/quiz.h"
#include "game/challenges/ruota.h"
#include "game/challenges/video.h"
#include "game/flow/ctrl.h"
#include "game/flow/intro.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "game/widgets/input_text_mask.h"
#include "game/widgets/tasto_click.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "platform/dialogs.h"

using namespace mv;
namespace t = game::texts;

namespace game {

namespace click {

PopUp* answered_popup(const Tasto& b) {
  if (b.owner_popup == noone) return first<PopUp>();
  PopUp* p = instance_get<PopUp>(b.owner_popup);
  return p && p->alive() ? p : nullptr;
}

void destroy_buttons(std::string_view caption) {
  each<Tasto>([caption](Tasto& other) {
    if (other.text == caption) instance_destroy(other.id);
  });
}

bool is_yes_no(const Tasto& b) { return b.text == t::kYes || b.text == t::kNo; }

void destroy_yes_no() {
  destroy_buttons(t::kYes);
  destroy_buttons(t::kNo);
}

}  // namespace click

namespace {

using click::is_yes_no, click::kGreen, click::kRed, click::snd_right, click::snd_wrong;

constexpr int snd_click = 15;
constexpr int kYellow = 65535;  // the right answer, shown after a wrong pick

// ---- Board ----

/// "SPIN": starts the wheel when it is idle and no turn is under way.
void spin(Tasto& b) {
  Ruota* wheel = first<Ruota>();
  Ctrl* c = first<Ctrl>();
  if (!wheel || !c) return;
  if (instance_exists(quiz) || !num_eq(wheel->image_alpha, 0) || instance_exists(pop_up) ||
      instance_exists(video) || !num_gt(b.time, 30) || !num_eq(c->fine_gioco, 0))
    return;
  // Between the steps of a turn (the wheel's stop, the question, the verdict, the
  // explanation, the opponents' rises, the fade to a mini-game) a second spin would run
  // a second turn beside the first.
  if (c->turn_in_progress()) return;
  surface_free(c->location_surf);
  surface_free(c->surf);
  each<Ruota>([](Ruota& r) {
    r.forced_index = -1;
    r.force = 0;
  });
  c->current_player = 1;
  each<Ruota>([](Ruota& r) {
    r.tiro = 1;
    r.estratto = 0;
    r.f = random_range(7, 10);
  });
}

/// A quiz answer: colours the buttons, sets the verdict, and closes the question 120
/// steps later.
void quiz_answer(Tasto& b) {
  Quiz& q = *first<Quiz>();
  const ContentRow& row = q.row();
  if (row[0] == "video") return;
  Globals& g = globals();
  if (!num_eq(b.index, q.giusta)) {
    b.color = kRed;
    q.riposta_sbagliata = 1;
    g.testo_popup = std::string(t::kWrongAnswerPrefix) + row[4].str() +
                    std::string(t::kWrongAnswerSuffix);
    audio_play_sound(snd_wrong, 1, false);
    const double right = q.giusta;
    each<Tasto>([right](Tasto& other) {
      if (num_eq(other.index, right)) other.color = kYellow;
    });
  } else {
    b.color = kGreen;
    g.testo_popup = std::string(t::kRightAnswerPrefix) + g.player_name +
                    std::string(t::kRightAnswerSuffix);
    audio_play_sound(snd_right, 1, false);
  }
  each<Tasto>([](Tasto& other) { other.deactivate = 1; });
  b.alarm[0] = 120;
}

void watched_video(Tasto& b) {
  audio_stop_all();
  web_view_close();
  instance_destroy(video);  // opens the clip's question
  instance_destroy(b.id);
}

/// "Ok" and "Resume" outside the walk.
void close_popup(Tasto& b) {
  if (PopUp* p = click::answered_popup(b); p && (p->testo == t::kWin || p->testo == t::kLose)) {
    if (Ctrl* c = first<Ctrl>()) {
      c->end_of_game = 1;
      c->loading = 1;
      c->alarm[10] = 1;  // the end room
    }
  }
  instance_destroy(pop_up);
  instance_destroy(b.id);
  click::destroy_buttons(t::kQuitTheGame);
}

/// "Yes" and "No" on the quit question. "No" gives the mini-game back the pause state
/// it had before the question froze it.
void quit_answer(Tasto& b) {
  if (b.text == t::kYes) game_end();
  instance_destroy(pop_up);
  if (Ctrl* c = first<Ctrl>()) c->restore_pause_after_quit();
  click::destroy_yes_no();
}

/// "Quit the game" in the credits menu: the menu gives way to the quit question.
void quit_the_game(Tasto& b) {
  instance_destroy(pop_up);
  click::destroy_buttons(t::kResume);
  if (Ctrl* c = first<Ctrl>()) {
    c->open_quit_question();
    b.pop = c->pop;
  }
  instance_destroy(b.id);
}

// ---- Onboarding ----

/// The onboarding moves on to `slide`: its buttons (and the nickname field) go, and the
/// slide's clock restarts at `time`.
void move_to_slide(Intro& in, double slide, double time) {
  in.slide = slide;
  in.ani_alpha = 0;
  instance_destroy(input_text_mask);
  instance_destroy(tasto);
  in.time = time;
}

void onboarding(Tasto& b) {
  Intro& in = *first<Intro>();
  Globals& g = globals();
  if (num_eq(in.slide, 1)) {  // the nickname
    if (InputTextMask* field = first<InputTextMask>()) {
      g.player_name = field->text;
      g.player_name_set = true;
    }
    move_to_slide(in, 2, 1201);
  }
  if (b.text == t::kSelectImage) {
    if (desktop_system()) {
      // The system's open-file dialog cannot show over a full-screen window.
      b.leave_fullscreen_for_dialog();
      b.alarm[1] = 10;
    } else {
      b.alarm[1] = 1;
    }
  }
  if ((b.text == t::kSkip || b.text == t::kDone) && num_eq(in.slide, 3)) {
    move_to_slide(in, 3.5, 1401);
    if (b.text == t::kSkip) in.testo_slide = std::string(t::kSkipReply);
    if (b.text == t::kDone) in.testo_slide = std::string(t::kDoneReplyPrefix) + g.player_name;
  }
  if (num_eq(in.slide, 4) && b.text == t::kOk) {
    move_to_slide(in, in.slide + 1, 1401);  // no field is left on a story slide
    return;  // the next slide's "Ok" needs a click of its own
  }
  if (num_eq(in.slide, 5) && b.text == t::kOk) {
    draw_texture_flush();
    b.loading = 1;
    b.alarm[4] = 1;  // the board room, after one frame of the loading screen
  }
}

// ---- The dispatch ----

/// One step of the dispatch: when it applies, and what it does.
struct Step {
  bool (*when)(const Tasto&);
  void (*act)(Tasto&);
};

// The guarded steps, in order. They are separate: more than one may act on one click.
const std::array<Step, 10> kGuardedSteps{{
    // Board.
    {[](const Tasto& b) { return b.text == t::kSpin; }, spin},
    // Question and clip.
    {[](const Tasto& b) { return instance_exists(quiz) && b.text != t::kSpin; }, quiz_answer},
    {[](const Tasto& b) { return instance_exists(video) && b.text == t::kWatchedVideo; },
     watched_video},
    // Walk: "Ok".
    {[](const Tasto&) { return instance_exists(platform_player); }, click::walk_ok},
    // Pop-ups outside the walk: "Ok" and "Resume".
    {[](const Tasto& b) {
       return !instance_exists(platform_player) && instance_exists(pop_up) &&
              (b.text == t::kOk || b.text == t::kResume);
     },
     close_popup},
    // Walk: "Yes" and "No" on its own questions.
    {[](const Tasto& b) {
       const PopUp* p = click::answered_popup(b);
       return p && is_yes_no(b) && instance_exists(platform_player) && num_eq(p->quit, 0);
     },
     click::walk_answer},
    // Any room: the quit question.
    {[](const Tasto& b) {
       const PopUp* p = click::answered_popup(b);
       return p && is_yes_no(b) && num_eq(p->quit, 1);
     },
     quit_answer},
    // Factory: hire and dismissal.
    {[](const Tasto& b) {
       const PopUp* p = click::answered_popup(b);
       return p && is_yes_no(b) && num_eq(p->fabbrica, 1);
     },
     click::factory_answer},
    // Board: the credits menu.
    {[](const Tasto& b) { return b.text == t::kQuitTheGame; }, quit_the_game},
    // Onboarding.
    {[](const Tasto&) { return instance_exists(intro); }, onboarding},
}};

}  // namespace

void Tasto::on_left_pressed() {
  if (num_eq(deactivate, 0) && color == marrone) {
    audio_play_sound(snd_click, 1, false);
    for (const Step& s : kGuardedSteps)
      if (s.when(*this)) s.act(*this);
  }
  // The coast plots' buttons are red or green: they act outside the guard.
  if (room() == rm_coast) click::coast_plot_action(*this);
}

}  // namespace game
