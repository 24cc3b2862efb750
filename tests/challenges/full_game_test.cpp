// A whole board game, headless over the real data folder: 20 turns spun with forced
// numbers, every question answered (right and wrong in turn), both clips, the bonuses and
// the three hand-offs to the mini-game rooms, up to 2100 and the verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ds.h"
#include "base/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "game/challenges/quiz.h"
#include "game/challenges/ruota.h"
#include "game/challenges/video.h"
#include "game/flow/ctrl.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "gfx/gl/gl_backend.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "base/system.h"
#include "support/game_fixture.h"

using namespace mv;
namespace t = game::texts;

namespace {

class FullGame : public mvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (IsSkipped()) return;
    // Thousands of steps: on the recording renderer, whatever a drawing test started.
    if (gfx::gl_running()) gfx::gl_stop_offscreen();
    dialog_reset();
    random_fix_seed(2100);
    set_debug_sink([](const std::string&) {});
    set_os_override(os_windows, -1);
    stand_in_for_missing_rooms();
    game::globals().player_name = "Mia";
    game::globals().player_name_set = true;
  }
  void TearDown() override {
    set_os_override(-2, -2);
    set_debug_sink(nullptr);
    GameTest::TearDown();
  }

  // The mini-game rooms belong to other parts of the game; where their objects or
  // creation code are not there yet, plain stand-ins take their place (this test leaves
  // those rooms at once with a result, as a mini-game hands one back).
  static void stand_in_for_missing_rooms() {
    Engine& e = Engine::get();
    for (int r : {game::rm_walk, game::rm_coast, game::rm_factory, game::rm_end_room}) {
      const RoomDef* def = e.room_def(r);
      if (!def) continue;
      auto code = [](const std::string& key) {
        if (!key.empty() && !creation_code(key)) register_creation_code(key, [] {});
      };
      code(def->creation_code);
      for (const LayerDef& l : def->layers)
        for (const PlacedInstance& p : l.instances) {
          code(p.creation_code);
          if (!object_get(p.object)) {
            ObjectDef d;
            d.index = p.object;
            d.name = "stand_in_" + std::to_string(p.object);
            d.make = [] { return std::make_unique<Instance>(); };
            register_object(d);
          }
        }
    }
  }

  void click(double x, double y) {
    input().set_mouse_canvas(x, y);
    input().mouse_button_event(mb_left, true);
    step();
    input().mouse_button_event(mb_left, false);
    step();
  }
  game::Tasto* button(std::string_view text) {
    game::Tasto* found = nullptr;
    each<game::Tasto>([&](game::Tasto& b) {
      if (!found && b.text == text && num_eq(b.deactivate, 0) && b.color == b.marrone) found = &b;
    });
    return found;
  }
  void press(game::Tasto& b) { click(b.x + 10, b.y + 10); }
};

TEST_F(FullGame, TwentyForcedTurnsReach2100AndTheVerdict) {
  Engine& e = Engine::get();
  e.start(game::rm_game);
  // Every content once: questions, mini-games, bonuses and both clips.
  const int order[20] = {1, 3, 13, 10, 2, 4, 5, 6, 7, 8, 18, 9, 11, 12, 14, 15, 16, 17, 19, 20};
  int turn = 0, answered = 0, clips = 0, handoffs = 0, last_clip = noone;
  std::vector<long> rows_asked;
  std::string verdict;
  for (long guard = 0; guard < 60000 && verdict.empty(); ++guard) {
    const int r = room();
    if (r == game::rm_walk || r == game::rm_coast || r == game::rm_factory) {
      // Stand in for the mini-game: hand back its rise as a mini-game does.
      ++handoffs;
      for (int k = 0; k < 5; ++k) step();
      game::globals().challenge_result = 4;
      game::globals().challenge = 1;
      with<game::Ctrl>(game::ctrl, [](game::Ctrl& c) {
        surface_free(c.surf);
        surface_free(c.bar_surf);
        surface_free(c.location_surf);
      });
      room_goto(game::rm_game);
      step();
      continue;
    }
    each<game::PopUp>([&](game::PopUp& p) {
      if (p.testo == t::kWin || p.testo == t::kLose) verdict = p.testo;
    });
    if (!verdict.empty()) break;
    if (game::Video* v = first<game::Video>(); v && v->id != last_clip) {
      last_clip = v->id;
      ++clips;
    }
    // A clip that plays ends by itself; one that cannot be shown offers the button.
    if (game::Tasto* b = button(t::kWatchedVideo)) {
      press(*b);
      continue;
    }
    if (game::Quiz* q = first<game::Quiz>(); q && q->n_tasti > 0 && q->riposta_sbagliata == 0) {
      // Right on even answers, wrong on odd ones.
      const double pick = (answered % 2 == 0) ? q->giusta : (q->giusta == 1 ? 2 : 1);
      game::Tasto* chosen = nullptr;
      each<game::Tasto>([&](game::Tasto& b) {
        if (num_eq(b.index, pick) && num_eq(b.deactivate, 0)) chosen = &b;
      });
      if (chosen) {
        rows_asked.push_back(q->row_number());
        ++answered;
        press(*chosen);
        continue;
      }
    }
    if (game::Tasto* ok = button(t::kOk)) {
      press(*ok);
      continue;
    }
    game::Ctrl* c = first<game::Ctrl>();
    game::Ruota* w = first<game::Ruota>();
    game::Tasto* spin = button(t::kSpin);
    if (c && w && spin && turn < 20 && !c->turn_in_progress() && !instance_exists(game::pop_up) &&
        num_gt(spin->time, 30)) {
      press(*spin);
      ASSERT_EQ(w->image_alpha, 1) << "turn " << turn + 1 << ": the wheel spins";
      dialog_queue_string(std::to_string(order[turn]));
      input().key_event(vk_control, true);
      step();
      input().key_event(vk_control, false);
      ASSERT_EQ(w->ultimo_estratto, static_cast<double>(order[turn])) << "turn " << turn + 1;
      ++turn;
      continue;
    }
    step();
  }
  game::Ctrl& c = the<game::Ctrl>();
  EXPECT_EQ(turn, 20);
  EXPECT_EQ(c._current_year, 2100);
  EXPECT_EQ(clips, 2);
  EXPECT_EQ(handoffs, 3);
  EXPECT_EQ(game::globals().n_challenge, 4);
  std::sort(rows_asked.begin(), rows_asked.end());
  std::vector<long> every_row;
  for (long k = 1; k <= 15; ++k) every_row.push_back(k);
  EXPECT_EQ(rows_asked, every_row) << "every question of the bank once";
  ASSERT_FALSE(verdict.empty()) << "the game reached its verdict";
  EXPECT_EQ(verdict, num_eq(c.pos_classifica_giocatore[1], 1) ? t::kWin : t::kLose);
  const game::Ruota& w = the<game::Ruota>();
  EXPECT_EQ(w.totale_spicchi, 0);
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(string_contains(w.elenco_estratti, game::Ruota::token(n)));
}

}  // namespace

namespace {

// One question turn through the real buttons: the click colours the answers, the quiz
// closes 120 steps later with the penalty on the board, the result pop-up follows 10
// steps after that, and its "Ok" brings the explanation.
TEST_F(FullGame, WrongAnswerClickRaisesTheLevelAndShowsResultThenExplanation) {
  Engine::get().start(game::rm_game);
  game::Ctrl& c = the<game::Ctrl>();
  game::Ruota& w = the<game::Ruota>();
  for (int k = 0; k < 60 && !button(t::kSpin); ++k) step();
  for (int k = 0; k < 60; ++k) step();  // the board's fade-in and the button's own delay
  game::Tasto* spin = button(t::kSpin);
  ASSERT_NE(spin, nullptr);
  press(*spin);
  ASSERT_EQ(w.image_alpha, 1);
  dialog_queue_string("19");  // question 1: "Yes" is wrong, penalty 15
  input().key_event(vk_control, true);
  step();
  input().key_event(vk_control, false);
  for (int k = 0; k < 12; ++k) step();
  game::Quiz* q = first<game::Quiz>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->index, std::string("1"));
  game::Tasto* yes = button("Yes");
  ASSERT_NE(yes, nullptr);
  press(*yes);
  EXPECT_EQ(yes->color, 255);
  EXPECT_EQ(button("No"), nullptr) << "every answer is inactive after the click";
  for (int k = 0; k < 120 && instance_exists(game::quiz); ++k) step();
  EXPECT_FALSE(instance_exists(game::quiz));
  EXPECT_EQ(c.livello_mare_giocatore[1], 16);
  EXPECT_EQ(c.incremento_mare_giocatore[1], 15);
  EXPECT_EQ(c.spiegone, game::question_bank()[1][5].str());
  auto popup_text = [] {
    std::string s;
    each<game::PopUp>([&](game::PopUp& p) { s = p.testo; });
    return s;
  };
  for (int k = 0; k < 12 && popup_text().empty(); ++k) step();
  EXPECT_EQ(popup_text(), "Man, the sea level has risen by 15%!");
  game::Tasto* ok = nullptr;
  for (int k = 0; k < 200 && !(ok = button(t::kOk)); ++k) step();
  ASSERT_NE(ok, nullptr);
  press(*ok);
  for (int k = 0; k < 12 && popup_text() != c.spiegone; ++k) step();
  EXPECT_EQ(popup_text(), c.spiegone);
}

}  // namespace
