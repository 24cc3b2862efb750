// The wheel: its numbering without repetition, the spin's stop step and angle, the
// dispatch of each drawn number's content and the developer's forced draw.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "audio/audio.h"
#include "board_fixture.h"
#include "base/maths.h"
#include "base/strings.h"
#include "game/flow/ctrl.h"
#include "game/widgets/pop_up.h"
#include "gfx/draw.h"
#include "platform/dialogs.h"

using namespace mv;
using game::Ruota;

namespace {

class Wheel : public chtest::BoardTest {};

std::set<int> wedge_numbers(const Ruota& w) {
  std::set<int> s;
  for (int k = 1; k <= static_cast<int>(w.spicchi); ++k) s.insert(static_cast<int>(w.numero[k]));
  return s;
}

TEST_F(Wheel, NewWheelHoldsEachNumberOnceAndTheContentTable) {
  Ruota& w = wheel_alone();
  std::set<int> all;
  for (int k = 1; k <= 20; ++k) all.insert(k);
  EXPECT_EQ(wedge_numbers(w), all);
  EXPECT_EQ(w.numero[0], 0);
  EXPECT_EQ(w.elenco_estratti, "");
  EXPECT_EQ(w.image_alpha, 0);
  EXPECT_EQ(game::globals().NR, 20);
  EXPECT_EQ(w.contenuto[13], "video[14]");
  EXPECT_EQ(w.contenuto[18], "video[15]");
  EXPECT_EQ(w.contenuto[10], "bonus");
  EXPECT_EQ(w.contenuto[3], "minigioco");
}

TEST_F(Wheel, TokensDoNotMatchInsideOtherNumbers) {
  const std::string list = Ruota::token(1) + Ruota::token(11);
  EXPECT_EQ(list, "|1||11|");
  EXPECT_TRUE(string_contains(list, Ruota::token(1)));
  EXPECT_TRUE(string_contains(list, Ruota::token(11)));
  EXPECT_FALSE(string_contains(list, Ruota::token(21)));
  EXPECT_FALSE(string_contains(Ruota::token(11), Ruota::token(1)));
}

TEST_F(Wheel, BeforeTheFirstSpinNothingIsDrawnOrDispatched) {
  Ruota& w = wheel_alone();
  steps(300);
  EXPECT_EQ(w.elenco_estratti, "");
  EXPECT_EQ(w.alarm[0], -1);
  EXPECT_EQ(w.ultimo_estratto, 0.0);
  EXPECT_EQ(w.image_alpha, 0);
}

// The stop step and angle follow from the speed rule alone: 0.15 off per step while above
// 0.2, then 0.001 per step while above 0; the press's own step is the first.
TEST_F(Wheel, SpinStopsOnTheStepAndAngleTheSpeedRuleGives) {
  struct Case { double f; int stop_step; double angle; double tol; };
  for (const Case c : {Case{8, 251, 237, 1e-9}, Case{7, 145, 171.7, 1e-6}}) {
    SCOPED_TRACE(c.f);
    Ruota& w = wheel_alone();
    w.ang = 0;
    spin(w, c.f);
    const int stop = run_to_stop(w);
    EXPECT_EQ(stop, c.stop_step);
    EXPECT_NEAR(w.ang, c.angle, c.tol);
    EXPECT_EQ(w.estratto, 1);
    EXPECT_EQ(w.alarm[0], 10);
    EXPECT_EQ(w.ultimo_estratto, w.index);
    EXPECT_EQ(w.elenco_estratti, "|" + w.index.str() + "|");
    EXPECT_EQ(w.image_alpha, 0) << "hidden from the step after the stop";
    instance_destroy(w.id);
  }
}

TEST_F(Wheel, StopRecordsOnceAndTheWheelShowsOnlyWhileSpinning) {
  Ruota& w = wheel_alone();
  steps(20);
  spin(w, 7.5);
  steps(1);
  EXPECT_EQ(w.image_alpha, 1);
  const int stop = run_to_stop(w);
  ASSERT_GT(stop, 0);
  const std::string once = w.elenco_estratti;
  w.alarm[0] = -1;  // keep the dispatch out of this test
  steps(50);
  EXPECT_EQ(w.elenco_estratti, once);
  EXPECT_EQ(w.alarm[0], -1) << "a stopped wheel arms the dispatch only once per spin";
  EXPECT_EQ(w.tiro, 0);
}

TEST_F(Wheel, DrawsAndSpinsOnlyOnTheBoard) {
  Ruota& w = wheel_alone();
  spin(w, 8);
  steps(3);
  room_goto(game::rm_walk);
  steps(1);  // the room changes at the end of this step
  ASSERT_EQ(room(), game::rm_walk);
  ASSERT_TRUE(instance_exists(game::ruota)) << "the wheel persists";
  const double ang = w.ang, f = w.f, scale = w.scale;
  steps(40);
  EXPECT_EQ(w.ang, ang);
  EXPECT_EQ(w.f, f);
  EXPECT_EQ(w.scale, scale);
  EXPECT_TRUE(draw_records().empty());
}

// The renumbering after a stop takes the drawn numbers off and fills the remaining
// wedges; entries above the wedge count hold 0.
TEST_F(Wheel, DispatchRenumbersTheRemainingWedges) {
  Ruota& w = wheel_alone();
  w.elenco_estratti = "|7||12|";
  w.totale_spicchi = 19;  // the dispatch takes one more off: 18 left
  w.ultimo_estratto = 12;
  w.contenuto[12] = "";   // no content: only the renumbering is under test
  w.alarm[0] = 1;
  steps(1);
  EXPECT_EQ(w.totale_spicchi, 18);
  EXPECT_EQ(w.spicchi, 18);
  std::set<int> expect;
  for (int k = 1; k <= 20; ++k)
    if (k != 7 && k != 12) expect.insert(k);
  EXPECT_EQ(wedge_numbers(w), expect);
  EXPECT_EQ(w.numero[19], 0);
  EXPECT_EQ(w.numero[20], 0);
}

}  // namespace

namespace {

using game::Ctrl;
using game::PopUp;

// Each drawn number starts the content its entry names: a question of the bank, the next
// mini-game, the bonus message or a clip before its question.
TEST_F(Wheel, DispatchStartsEachNumbersContent) {
  engine().start(game::rm_game);
  Ctrl& board = create_on_layer<Ctrl>(0, 0, "Instances");
  Ruota* wp = first<Ruota>();
  if (!wp) wp = &create_on_layer<Ruota>(room_width() / 2, room_height() / 2 - 65, "Sopra");
  Ruota& w = *wp;
  enum Kind { question, minigame, bonus, clip };
  struct Case { int number; Kind kind; const char* row; };
  const Case cases[] = {
      {1, question, "9"},  {2, question, "10"}, {3, minigame, ""},  {4, question, "7"},
      {5, question, "8"},  {6, minigame, ""},   {7, question, "11"}, {8, question, "13"},
      {9, question, "5"},  {10, bonus, ""},     {11, minigame, ""}, {12, question, "6"},
      {13, clip, "14"},    {14, question, "12"}, {15, bonus, ""},   {16, question, "4"},
      {17, question, "3"}, {18, clip, "15"},    {19, question, "1"}, {20, question, "2"}};
  int wedges = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    w.ultimo_estratto = c.number;
    w.elenco_estratti += Ruota::token(c.number);
    board.out = 0;
    w.alarm[0] = 1;
    steps(1);
    --wedges;
    EXPECT_EQ(w.spicchi, wedges);
    EXPECT_EQ(wedge_numbers(w).count(c.number), 0u);
    EXPECT_EQ(board.out, c.kind == minigame ? 1 : 0);
    auto* q = first<game::Quiz>();
    auto* v = first<game::Video>();
    auto* p = first<PopUp>();
    ASSERT_EQ(q != nullptr, c.kind == question);
    ASSERT_EQ(v != nullptr, c.kind == clip);
    ASSERT_EQ(p != nullptr, c.kind == bonus);
    if (q) {
      EXPECT_EQ(q->index, std::string(c.row));
      EXPECT_TRUE(q->index.is_string()) << "the row is handed on as its digit text";
      EXPECT_EQ(q->x, 1745);
      EXPECT_EQ(q->y, 1000);
      EXPECT_EQ(layer_get_id("oltre_sopra"), q->layer);
    }
    if (v) {
      EXPECT_EQ(v->index, std::string(c.row));
      EXPECT_EQ(layer_get_id("oltre_sopra"), v->layer);
    }
    if (p) {
      EXPECT_EQ(p->testo, "BONUS NUMBER\r\nSo lucky! The sea level hasn't risen!");
      EXPECT_EQ(p->hmargin, 350);
      EXPECT_EQ(p->x, w.x);
      EXPECT_EQ(p->y, w.y);
    }
    // Clear the stage for the next number without running the closing follow-ups.
    for (auto& inst : engine().instances())
      if (inst->alive() && (inst->object_index == game::quiz || inst->object_index == game::video ||
                            inst->object_index == game::pop_up || inst->object_index == game::tasto))
        engine().destroy(inst.get(), false);
    steps(1);
  }
  EXPECT_EQ(w.totale_spicchi, 0);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(w.numero[k], 0);
}

TEST_F(Wheel, BonusLeavesTheHumansLastRiseAtZero) {
  engine().start(game::rm_game);
  Ctrl& board = create_on_layer<Ctrl>(0, 0, "Instances");
  Ruota* wp = first<Ruota>();
  if (!wp) wp = &create_on_layer<Ruota>(room_width() / 2, room_height() / 2 - 65, "Sopra");
  board.current_player = 1;
  board.incremento_mare_giocatore[1] = 7;  // an earlier turn's rise
  const double level = board.livello_mare_giocatore[1];
  wp->ultimo_estratto = 10;
  wp->elenco_estratti = "|10|";
  wp->alarm[0] = 1;
  steps(1);
  ASSERT_NE(first<PopUp>(), nullptr);
  EXPECT_EQ(board.incremento_mare_giocatore[1], 0);
  EXPECT_EQ(board.livello_mare_giocatore[1], level);
}

// The forced draw takes only a whole number from 1 to 20 still on the wheel; anything
// else, or Cancel, lets the held spin go on as if nothing had been typed.
TEST_F(Wheel, ForcedDrawAcceptsOnlyANumberStillOnTheWheel) {
  struct Case { const char* answer; bool ok; bool forced; };
  const Case cases[] = {{"7", true, true},    {"0", true, false},  {"21", true, false},
                        {"abc", true, false}, {"7.5", true, false}, {"07", true, false},
                        {"12", true, false} /* drawn before */,    {"", true, false},
                        {"7", false, false} /* Cancel */};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + (c.ok ? "\"" : "\" cancelled"));
    Ruota& w = wheel_alone();
    // 12 has been drawn: take it off the wheel as the dispatch does.
    w.ultimo_estratto = 12;
    w.elenco_estratti = "|12|";
    w.contenuto[12] = "";
    w.alarm[0] = 1;
    steps(1);
    ASSERT_EQ(wedge_numbers(w).count(12), 0u);
    spin(w, 8);
    steps(5);
    press_key(vk_control);
    ASSERT_EQ(w.force, 1);
    ASSERT_EQ(w.forced_index, -1.0);
    const double held = w.ang;
    steps(3);
    EXPECT_EQ(w.ang, held) << "the spin is held while the question is open";
    dialog_queue_string(c.answer, c.ok);
    steps(1);
    if (c.forced) {
      EXPECT_EQ(w.tiro, 0) << "a forced spin ends in the step the answer arrives";
      EXPECT_EQ(w.ultimo_estratto, 7.0);
      EXPECT_EQ(w.elenco_estratti, "|12||7|");
      EXPECT_EQ(w.alarm[0], 10);
      // That step still shows the wheel: the badge's "!" at the centre, the label 7.
      bool badge = false, label = false;
      for (const DrawRecord& d : draw_records()) {
        if (d.kind != DrawRecord::Kind::text) continue;
        if (d.text == "!" && d.x == w.x && d.y == w.y && std::abs(d.xscale - 0.45 * w.scale) < 1e-9)
          badge = true;
        if (d.text == "7" && d.colour == 16777215 && std::abs(d.y - (w.y + 215 * w.scale)) < 1e-9)
          label = true;
      }
      EXPECT_TRUE(badge);
      EXPECT_TRUE(label);
    } else {
      EXPECT_EQ(w.force, 0);
      EXPECT_EQ(w.forced_index, -1.0);
      EXPECT_GT(w.ang, held) << "the spin goes on";
      ASSERT_GT(run_to_stop(w), 0);
      EXPECT_TRUE(w.ultimo_estratto.is_number());
      EXPECT_EQ(wedge_numbers(w).count(static_cast<int>(w.ultimo_estratto.num())), 1u)
          << "the number under the pointer is drawn";
      EXPECT_EQ(w.elenco_estratti, "|12|" + Ruota::token(w.ultimo_estratto));
    }
    instance_destroy(w.id);
    steps(1);
  }
}

TEST_F(Wheel, OnlyTheNewestForcedDrawQuestionCounts) {
  Ruota& w = wheel_alone();
  spin(w, 9);
  steps(5);
  press_key(vk_control);
  press_key(vk_control);
  dialog_queue_string("3");  // answers the first question: ignored
  dialog_queue_string("5");
  steps(1);
  EXPECT_EQ(w.tiro, 0);
  EXPECT_EQ(w.ultimo_estratto, 5.0);
  EXPECT_EQ(w.elenco_estratti, "|5|");
}

TEST_F(Wheel, CtrlWhileIdleOpensNoQuestion) {
  Ruota& w = wheel_alone();
  steps(2);
  press_key(vk_control);
  EXPECT_EQ(w.force, 0);
  EXPECT_EQ(w.hack, std::string(""));
}

}  // namespace

namespace {

TEST_F(Wheel, ForcedNumberInTheSlowTailStopsWhenTheTailRunsOut) {
  Ruota& w = wheel_alone();
  spin(w, 0.3);
  steps(1);  // 0.3 -> 0.15 -> 0.149: the slow tail
  press_key(vk_control);
  dialog_queue_string("7");
  steps(1);
  EXPECT_EQ(w.tiro, 1) << "a forced number in the slow tail does not end the spin at once";
  const int rest = run_to_stop(w);
  EXPECT_NEAR(rest, 148, 1) << "0.148 left, 0.001 a step";
  EXPECT_EQ(w.ultimo_estratto, 7.0);
}

// The zoom eases up while the wheel is shown and down while it is hidden: from its first
// spin it grows from about 0 to 2.25, from the second on from -0.05 to 2.35.
TEST_F(Wheel, SizeEasesInAndOutWithTheSpins) {
  Ruota& w = wheel_alone();
  steps(20);
  EXPECT_NEAR(w.scale, 0, 1e-9);
  spin(w, 7);
  steps(16);  // the press's step still draws hidden; then 15 growing steps
  EXPECT_NEAR(w.scale, 2.25, 1e-9);
  ASSERT_GT(run_to_stop(w), 0);
  w.alarm[0] = -1;
  steps(30);
  EXPECT_NEAR(w.scale, -0.05, 1e-9);
  spin(w, 7);
  steps(17);
  EXPECT_NEAR(w.scale, 2.35, 1e-9);
}

}  // namespace

namespace {

// What one shown step of the wheel draws, read from the recording renderer: each wedge's
// number at its place and in its wedge's colours, the label under the pointer and the
// content icon at the centre. With an odd count wedge 1 is violet as well.
TEST_F(Wheel, ShownStepDrawsNumbersLabelAndIconWhereTheWedgesAre) {
  for (const int count : {20, 19}) {
    SCOPED_TRACE(count);
    Ruota& w = wheel_alone();
    w.spicchi = w.totale_spicchi = count;
    for (int k = 1; k <= 20; ++k) w.numero[k] = k <= count ? k : 0;
    w.ang = 3;  // no wedge boundary straight down
    w.scale = 2.25 - 0.15;  // the easing brings it to 2.25 in this step
    w.image_alpha = 1;
    spin(w, 5);
    steps(1);
    const double s = 2.25, wd = 360.0 / count, r = (160 + count) * 0.75 * s;
    int numbers = 0, shadows = 0;
    bool label = false;
    for (const DrawRecord& d : draw_records()) {
      if (d.kind != DrawRecord::Kind::text) continue;
      if (std::abs(d.xscale - 0.2 * s) < 1e-9) {
        const int i = std::stoi(d.text);  // wedge i carries the number i here
        SCOPED_TRACE(i);
        const double m = 3 + i * wd + wd / 2;
        EXPECT_NEAR(d.x, w.x + lengthdir_x(r, m), 1e-6);
        EXPECT_NEAR(d.y, w.y + lengthdir_y(r, m), 1e-6);
        const bool violet = i % 2 == 0 || (i == 1 && count % 2 == 1);
        EXPECT_EQ(d.colour, violet ? 16777215 : 0);
        EXPECT_EQ(d.font, 0);
        ++numbers;
      } else if (d.text == w.index.str() && d.colour == 0) {
        ++shadows;
      } else if (d.text == w.index.str() && d.colour == 16777215) {
        EXPECT_NEAR(d.x, w.x, 1e-9);
        EXPECT_NEAR(d.y, w.y + 215 * s, 1e-9);
        EXPECT_NEAR(d.alpha, 1, 1e-9);
        label = true;
      }
    }
    EXPECT_EQ(numbers, count);
    EXPECT_EQ(shadows, 72) << "two shadow texts in each of 36 directions";
    EXPECT_TRUE(label);
    // The wedge whose middle lies nearest straight down is under the pointer.
    const int under = static_cast<int>(std::lround((270 - 3 - wd / 2) / wd));
    EXPECT_EQ(w.index, static_cast<double>(under));
    int icons = 0;
    for (const DrawRecord& d : draw_records())
      if (d.kind == DrawRecord::Kind::sprite && d.sprite == 81) {
        EXPECT_EQ(d.frame, Ruota::icon_frame(w.index));
        ++icons;
      }
    EXPECT_EQ(icons, 11) << "ten shadows and the icon";
    instance_destroy(w.id);
    steps(1);
  }
}

TEST_F(Wheel, IconFrameFollowsTheContentOfTheNumber) {
  struct Case { Value n; int frame; };
  const Case cases[] = {{1.0, 2},  {3.0, 3},  {6.0, 3},  {10.0, 0}, {11.0, 3}, {13.0, 1},
                        {15.0, 0}, {18.0, 1}, {20.0, 2}, {"13", 1}, {0.0, 0},  {21.0, 0},
                        {"abc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n.str());
    EXPECT_EQ(Ruota::icon_frame(c.n), c.frame);
  }
}

// The tick sounds once for each change of the number under the pointer, at a fresh
// pitch, and never while the wheel is hidden.
TEST_F(Wheel, TickSoundsOncePerChangeAndOnlyWhileShown) {
  Ruota& w = wheel_alone();
  steps(30);
  const double idle_pitch = audio_sound_get_pitch(9);
  for (int k = 1; k <= 20; ++k) w.numero[k] = 21 - k;  // the numbers change under the pointer
  steps(2);
  EXPECT_EQ(audio_sound_get_pitch(9), idle_pitch) << "no tick while hidden";
  spin(w, 9);
  steps(1);  // the press's step still draws hidden
  int changes = 0, ticks = 0;
  Value last = w.index;
  double pitch = audio_sound_get_pitch(9);
  while (w.tiro == 1) {
    steps(1);
    if (!(w.index == last)) ++changes;
    if (audio_sound_get_pitch(9) != pitch) ++ticks;
    last = w.index;
    pitch = audio_sound_get_pitch(9);
  }
  EXPECT_GT(changes, 5);
  EXPECT_EQ(ticks, changes);
}

}  // namespace
