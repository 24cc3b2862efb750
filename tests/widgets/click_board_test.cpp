// The button's click actions on the board, in a question or clip, on pop-ups and the quit
// question, in the credits menu and in the onboarding.
#include <gtest/gtest.h>

#include <functional>

#include "audio/audio.h"
#include "game/challenges/quiz.h"
#include "game/challenges/ruota.h"
#include "game/challenges/video.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_dipendente.h"
#include "game/flow/intro.h"
#include "game/walk/platform_player.h"
#include "game/widgets/input_text_mask.h"
#include "game/widgets/texts.h"
#include "platform/window.h"
#include "widgets_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

// Each test calls board() first: it enters the room and supplies the controller and the wheel that
// wheel() and the presses need.
class BoardClickTest : public wtest::WidgetsTest {
 protected:
  Ctrl& board() {
    enter(rm_game);
    Ctrl& c = board_controller();
    // Created just when the room holds no wheel, so a second call to board() in one test adds no
    // second wheel and wheel() stays unambiguous.
    if (!mv::first<Ruota>()) mv::create_on_layer<Ruota>(1024, 511, "Sopra");
    return c;
  }
  // Dereferences the first wheel without a check, so board() has to run before this is called.
  static Ruota& wheel() { return *mv::first<Ruota>(); }
  /// "SPIN" as the board's room start makes it, drawn often enough to act.
  Tasto& spin_button() {
    Tasto& b = button(t::kSpin, 1745, 1000, "sopra");
    // One above the limit: the refusal table below shows that a press at 30 draws is still
    // ignored, while 31 lets it act.
    b.time = 31;
    return b;
  }
};

// ---- SPIN ----

TEST_F(BoardClickTest, SpinStartsTheWheelForTheHuman) {
  Ctrl& c = board();
  // A player other than 1, so that the 1 expected at the end can come from the press alone.
  c.current_player = 3;
  // Two live surfaces, so that the checks at the end show the press freeing them and do not pass
  // on surfaces that never existed.
  c.surf = mv::surface_create(635, 615);
  c.location_surf = mv::surface_create(100, 160);
  // Values other than the expected 0 and -1 in both fields, so that the reset has to come from the
  // press.
  wheel().force = 1;
  wheel().forced_index = 12;
  press(spin_button());
  EXPECT_TRUE(mv::audio_is_playing(15));
  EXPECT_EQ(wheel().tiro, 1);
  EXPECT_EQ(wheel().estratto, 0);
  // A half-open range is accepted, 7 included and 10 excluded, instead of one exact value.
  EXPECT_GE(wheel().f, 7);
  EXPECT_LT(wheel().f, 10);
  EXPECT_EQ(wheel().force, 0);
  EXPECT_TRUE(wheel().forced_index == -1);
  EXPECT_EQ(c.current_player, 1);
  EXPECT_FALSE(mv::surface_exists(c.surf));
  EXPECT_FALSE(mv::surface_exists(c.location_surf));
}

// Each case puts one obstacle on a board that is otherwise ready and presses SPIN. The first case
// adds none and proves that the setup really spins; without it, a mistake in the setup would make
// all the refusals pass.
TEST_F(BoardClickTest, SpinRefusedWhileAnythingElseIsGoingOn) {
  struct Case {
    const char* name;
    // Runs once the case's controller, wheel and button exist, so it can spoil any of them; the
    // wheel is reached through wheel().
    std::function<void(Ctrl&, Tasto&)> set;
  };
  const Case cases[] = {
      {"nothing else going on (the control: it spins)", [](Ctrl&, Tasto&) {}},
      {"wheel spinning", [](Ctrl&, Tasto&) { wheel().image_alpha = 1; }},
      {"question open", [](Ctrl&, Tasto&) { mv::create_on_layer<Quiz>(0, 0, "oltre_sopra"); }},
      {"pop-up open", [](Ctrl&, Tasto&) { popup("In Venice, IT ..."); }},
      {"clip open", [](Ctrl&, Tasto&) { mv::create_on_layer<Video>(0, 0, "oltre_sopra"); }},
      {"button drawn only 30 times", [](Ctrl&, Tasto& b) { b.time = 30; }},
      {"year 2100 reached", [](Ctrl& c, Tasto&) { c.fine_gioco = 1; }},
      // The gaps between the steps of a turn, when nothing is on screen.
      {"verdict pending", [](Ctrl& c, Tasto&) { c.alarm[1] = 5; }},
      {"explanation pending", [](Ctrl& c, Tasto&) { c.alarm[2] = 5; }},
      {"opponent's rise pending", [](Ctrl& c, Tasto&) { c.alarm[3] = 5; }},
      {"mini-game result waiting", [](Ctrl&, Tasto&) { globals().challenge = 1; }},
      {"mini-game result pending", [](Ctrl& c, Tasto&) { c.alarm[4] = 1; }},
      {"dispatch pending", [](Ctrl&, Tasto&) { wheel().alarm[0] = 5; }},
      {"leaving for a mini-game", [](Ctrl& c, Tasto&) { c.out = 1; }},
  };
  for (const Case& cs : cases) {
    // The controller and the wheel persist: a fresh pair for every case, so that no case
    // is refused for what an earlier one left behind.
    mv::instance_destroy(ctrl);
    mv::instance_destroy(ruota);
    Ctrl& c = board();
    c.current_player = 2;
    // The globals outlive the destroyed controller and wheel. Without this line the 1 set by the
    // waiting mini-game result would still be there in the cases after it and refuse them for the
    // wrong reason.
    globals().challenge = 0;
    Tasto& b = spin_button();
    // Comes after spin_button(), which sets time to 31; in the other order the case with 30 draws
    // would be overwritten.
    cs.set(c, b);
    // Recognises the control case by its address. This works because cs is a reference into the
    // table; a copy would have an address of its own and no case would count as spinning.
    const bool spins = &cs == &cases[0];
    // Silences the click of the previous case, which could otherwise satisfy the sound check
    // below.
    mv::audio_stop_all();
    press(b);
    // The click is heard in the refused cases too: the button reacts, and just its action is
    // withheld.
    EXPECT_TRUE(mv::audio_is_playing(15)) << cs.name;
    EXPECT_EQ(wheel().tiro, spins ? 1 : 0) << cs.name;
    // A spin hands the turn to player 1; a refusal leaves the 2 set above.
    EXPECT_EQ(c.current_player, spins ? 1 : 2) << cs.name;
  }
}

// ---- Questions ----

class QuizClickTest : public BoardClickTest {
 protected:
  // Opens the question of one row over a ready board. The row has to be set before the step,
  // because that step makes the answer buttons.
  Quiz& question(int row) {
    board();
    Quiz& q = mv::create_on_layer<Quiz>(0, 0, "oltre_sopra");
    q.index = row;
    steps(1);  // its answer buttons
    return q;
  }
  // Answers are told from other buttons by an index above 0, which keeps SPIN out of the list. The
  // pointers are good as long as the question is open, since its end destroys the buttons.
  std::vector<Tasto*> answers() {
    std::vector<Tasto*> out;
    mv::each<Tasto>([&](Tasto& b) {
      if (b.index > 0) out.push_back(&b);
    });
    return out;
  }
};

// Follows a wrong answer through its three stages: colours and message at once, 120 steps with the
// buttons switched off, then the question gone and SPIN usable again.
TEST_F(QuizClickTest, WrongAnswerIsRedShowsTheRightOneAndCarriesThePenalty) {
  Quiz& q = question(1);
  globals().player_name = "Ada";
  auto a = answers();
  ASSERT_GE(a.size(), 2u);
  Tasto* wrong = nullptr;
  Tasto* right = nullptr;
  // The conditional picks the variable to assign to: the button whose index equals giusta goes to
  // right, the others to wrong. With several wrong answers, wrong ends up as the last one listed.
  for (Tasto* b : a) (b->index == q.giusta ? right : wrong) = b;
  ASSERT_TRUE(wrong && right);
  // SPIN is no answer, yet it has to be switched off with them, so it is put beside the open
  // question.
  Tasto& spin = spin_button();
  press(*wrong);
  // Red sits in the lowest byte of a colour: 255 is pure red, and 65535 = 255 + 255 * 256 adds
  // full green, which makes the right answer yellow.
  EXPECT_EQ(wrong->color, 255);
  EXPECT_EQ(right->color, 65535);
  EXPECT_EQ(q.riposta_sbagliata, 1);
  EXPECT_EQ(globals().testo_popup,
            "Man, the sea level has risen by " + q.row()[4].str() + "%!");
  // The message takes the cell as text, so a decimal point stored in it would be shown to the
  // player, as in "5.0%" for "5%".
  EXPECT_EQ(q.row()[4].str().find('.'), std::string::npos);
  EXPECT_TRUE(mv::audio_is_playing(25));
  // The delay runs on the pressed button itself; the steps(120) below take it to its end.
  EXPECT_EQ(wrong->alarm[0], 120);
  for (Tasto* b : a) EXPECT_EQ(b->deactivate, 1);
  EXPECT_EQ(spin.deactivate, 1);

  // During the 120 steps no button reacts, not even with the click sound.
  mv::audio_stop_all();
  press(*right);
  press(spin);
  EXPECT_FALSE(mv::audio_is_playing(15));
  // Still yellow: had this press been judged, the right answer would have turned 32768, as in the
  // next test.
  EXPECT_EQ(right->color, 65535);

  steps(120);
  EXPECT_EQ(count(quiz), 0);
  EXPECT_TRUE(answers().empty());
  EXPECT_EQ(spin.deactivate, 0);  // the answers' destruction switches SPIN on again
}

TEST_F(QuizClickTest, RightAnswerIsGreenAndLeavesTheOthers) {
  Quiz& q = question(2);
  globals().player_name = "Ada";
  auto a = answers();
  Tasto* right = nullptr;
  for (Tasto* b : a)
    if (b->index == q.giusta) right = b;
  ASSERT_NE(right, nullptr);
  // Read before the press changes any colour. It comes from the right button but serves for the
  // others, which share the same base colour.
  const int marrone = right->marrone;
  press(*right);
  EXPECT_EQ(right->color, 32768);
  EXPECT_EQ(q.riposta_sbagliata, 0);
  EXPECT_EQ(globals().testo_popup, "Great job Ada, the sea level hasn't risen!");
  EXPECT_TRUE(mv::audio_is_playing(1));
  for (Tasto* b : a)
    if (b != right) {
      EXPECT_EQ(b->color, marrone);
    }
}

TEST_F(BoardClickTest, WatchedVideoEndsTheClipAndGoesToItsQuestion) {
  board();
  Video& v = mv::create_on_layer<Video>(0, 0, "oltre_sopra");
  v.index = 14;
  Tasto& b = button(t::kWatchedVideo);
  b.image_xscale = 400;
  // Started as a loop, so it cannot end by itself and its silence below has to come from the
  // press.
  mv::audio_play_sound(3, 1, true);
  press(b);
  EXPECT_EQ(count(video), 0);
  EXPECT_FALSE(b.alive());
  EXPECT_FALSE(mv::audio_is_playing(3));
  // Checks that a question has opened, not which row it shows.
  EXPECT_EQ(count(quiz), 1);
}

// ---- Pop-ups, credits and the quit question ----

TEST_F(BoardClickTest, OkClosesAndOnTheFinalResultStartsTheEnd) {
  for (const char* text : {"Congratulations, you win!", "Sorry, you lose!", "In Venice, IT ..."}) {
    Ctrl& c = board();
    // The controller persists from one text to the next: without this reset the ordinary notice,
    // third in the list, would still find the 1 and the alarm left by "Sorry, you lose!".
    c.end_of_game = 0;
    c.alarm[10] = -1;
    popup(text, 350);
    steps(1);
    ASSERT_EQ(buttons(t::kOk).size(), 1u);
    press(*buttons(t::kOk)[0]);
    EXPECT_EQ(count(pop_up), 0) << text;
    EXPECT_TRUE(buttons(t::kOk).empty()) << text;
    const bool final = std::string(text) != "In Venice, IT ...";
    EXPECT_EQ(c.end_of_game, final ? 1 : 0) << text;
    EXPECT_EQ(c.alarm[10], final ? 1 : -1) << text;
  }
}

TEST_F(BoardClickTest, CreditsMenuResumeAndQuitTheGame) {
  board();
  PopUp& menu = popup(Ctrl::credits_menu_text());
  // These two fields decide which buttons the next step makes: no "Ok", but "Resume" and "Quit the
  // game". They have to be set before that step.
  menu.tasto_ok_da_creare = 0;
  menu.opzioni = 1;
  steps(1);
  press(*buttons(t::kResume)[0]);
  EXPECT_EQ(count(pop_up), 0);
  EXPECT_EQ(count(tasto), 0);

  // "Resume" closed the first menu and took both its buttons along, so quitting needs a new one.
  PopUp& again = popup(Ctrl::credits_menu_text());
  again.tasto_ok_da_creare = 0;
  again.opzioni = 1;
  steps(1);
  // Gives the global and the local copy the same text. The quit question puts its own text into
  // the pop-up's testo, and the copy proves later that the global was not touched.
  const std::string chain_text = globals().testo_popup = "a chain's text";
  Tasto& quit = *buttons(t::kQuitTheGame)[0];
  press(quit);
  EXPECT_FALSE(quit.alive());
  EXPECT_TRUE(buttons(t::kResume).empty());
  ASSERT_EQ(count(pop_up), 1);
  PopUp& q = *mv::first<PopUp>();
  EXPECT_EQ(q.testo, t::kQuitQuestion);
  EXPECT_EQ(q.quit, 1);
  EXPECT_EQ(q.hmargin, 300);
  EXPECT_EQ(quit.pop, q.id);
  EXPECT_EQ(globals().testo_popup, chain_text);  // the chains' state is left alone
  steps(1);
  EXPECT_EQ(buttons(t::kYes).size(), 1u);
  EXPECT_EQ(buttons(t::kNo).size(), 1u);
  EXPECT_TRUE(buttons(t::kOk).empty());
}

TEST_F(BoardClickTest, QuitQuestionYesEndsTheGameAndNoOnlyClosesIt) {
  board();
  mv::first<Ctrl>()->open_quit_question();
  steps(1);
  press(*buttons(t::kNo)[0]);
  // A step after the press, so that an end of the game that took effect one step late would be
  // noticed too.
  steps(1);
  EXPECT_FALSE(engine().ended());
  EXPECT_EQ(count(pop_up), 0);
  EXPECT_EQ(count(tasto), 0);

  mv::first<Ctrl>()->open_quit_question();
  steps(1);
  press(*buttons(t::kYes)[0]);
  steps(1);
  EXPECT_TRUE(engine().ended());
}

// In a mini-game the quit question freezes the game; "No" gives back the pause in force.
TEST_F(BoardClickTest, QuitQuestionNoRestoresThePauseOfTheMiniGame) {
  // Six runs, three rooms with the pause at 0 and at 1. The runs with 1 matter most: a "No" that
  // simply cleared the pause would pass the others.
  struct Case {
    const char* name;
    int room;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"walk", rm_walk, [] { mv::create_on_layer<PlatformPlayer>(0, 0, "Instances"); }},
      {"coast", rm_coast, [] { mv::create_on_layer<CtrlCostruzioni>(0, 0, "Instances"); }},
      {"factory", rm_factory, [] { bare_factory(); }},
  };
  for (const Case& c : cases)
    for (double before : {0.0, 1.0}) {
      // Supplies the board's controller, which persists into the mini-game's room;
      // open_quit_question() is called on it there.
      board();
      enter(c.room);
      c.make();
      // In the mini-games the closing of a pop-up acts on this global text, so one left by an
      // earlier run could change the pause by itself.
      globals().testo_popup.clear();
      globals().pausa = before;
      mv::first<Ctrl>()->open_quit_question();
      EXPECT_EQ(globals().pausa, 1) << c.name;
      steps(1);
      press(*buttons(t::kNo)[0]);
      EXPECT_EQ(globals().pausa, before) << c.name;
      EXPECT_EQ(count(pop_up), 0) << c.name;
    }
}

// The factory's clock stops while the quit question freezes it; "No" starts it again.
TEST_F(BoardClickTest, QuitQuestionNoRestartsTheFactorysClock) {
  board();
  enter(rm_factory);
  CtrlFabbrica& f = bare_factory();
  globals().testo_popup = std::string(t::kFactoryGoodLuck);  // the tutorial is over
  globals().pausa = 0;
  mv::first<Ctrl>()->open_quit_question();
  EXPECT_EQ(globals().pausa, 1);
  steps(1);
  f.alarm[2] = -1;  // the monthly tick found the factory frozen and did not re-arm
  press(*buttons(t::kNo)[0]);
  EXPECT_EQ(globals().pausa, 0);
  // Lifting the pause is not enough: with alarm 2 left at -1 the clock would stand still although
  // the game runs.
  EXPECT_EQ(f.alarm[2], 60);
}

// A question that opens over the quit question answers for itself: its "Yes" hires and
// does not end the game.
TEST_F(BoardClickTest, AnswerUnderAStackedQuitQuestionActsForItsOwnPopUp) {
  board();
  enter(rm_factory);
  CtrlFabbrica& f = bare_factory();
  // Lands at index 1, behind the unused slot 0; row.index and n_candidati below count in the same
  // way.
  f.candidato.push_back({"Ann", 4, 10, 60, 30, 0});
  f.n_candidati = 1;
  mv::first<Ctrl>()->open_quit_question();
  steps(1);
  TastoDipendente& row = mv::create_on_layer<TastoDipendente>(1830, 350, "Interface");
  row.text = "Hire";
  row.color = kCandidateRowColour;
  row.index = 1;
  PopUp& hire = popup("Are you sure to hire Ann?", 200);
  hire.fabbrica = 1;
  // The answer finds its candidate through this link: from the pop-up to the row, and from the
  // row's index 1 to Ann.
  hire.target = row.id;
  hire.tasto_ok_da_creare = 0;
  hire.yes_no_da_creare = 1;
  steps(1);
  ASSERT_EQ(buttons(t::kYes).size(), 1u);  // the quit question's were removed
  press(*buttons(t::kYes)[0]);
  steps(1);
  EXPECT_FALSE(engine().ended());
  EXPECT_EQ(f.n_dipendenti, 1);
  // One answer leaves neither pop-up open, the quit question included.
  EXPECT_EQ(count(pop_up), 0);
}

// ---- Onboarding ----

class OnboardingClickTest : public wtest::WidgetsTest {
 protected:
  // Starts the onboarding directly at a slide, without playing the earlier ones. The number is a
  // double because a reply stands between two slides, such as 3.5.
  Intro& intro_at(double slide) {
    enter(wtest::rm_intro);
    Intro& in = mv::create_on_layer<Intro>(1024, 576, "Instances");
    in.slide = slide;
    return in;
  }
};

TEST_F(OnboardingClickTest, DoneTakesTheNickname) {
  Intro& in = intro_at(1);
  InputTextMask& field = mv::create_on_layer<InputTextMask>(774, 600, "Instances");
  // Three characters, the shortest nickname that is taken; the next test has two refused.
  field.text = "Ada";
  Tasto& done = button(t::kDone);
  press(done);
  EXPECT_EQ(globals().player_name, "Ada");
  EXPECT_EQ(in.slide, 2);
  EXPECT_EQ(in.time, 1201);
  EXPECT_EQ(count(input_text_mask), 0);
  EXPECT_EQ(count(tasto), 0);
}

// Crosses the limit both ways, from two characters to three and back, because the button's colour
// follows the field's present text at each step.
TEST_F(OnboardingClickTest, GreyDoneRefusesAShortNickname) {
  Intro& in = intro_at(1);
  InputTextMask& field = mv::create_on_layer<InputTextMask>(774, 600, "Instances");
  field.text = "Ad";
  Tasto& done = button(t::kDone);
  steps(1);  // drawn grey
  EXPECT_EQ(done.color, 12632256);
  press(done);
  EXPECT_EQ(in.slide, 1);
  field.text = "Ada";
  steps(1);
  EXPECT_EQ(done.color, done.marrone);
  field.text = "Ad";
  steps(1);
  EXPECT_EQ(done.color, 12632256);
  // Spaces do not count towards the three characters; the field keeps them.
  struct Case {
    const char* name;
    bool takes;
  };
  // Without the spaces, " A d " has two characters and "A d a" three. The last text also has
  // three: \xc3\xa8 is one accented letter written as two bytes in UTF-8.
  for (const Case& c : {Case{"   ", false}, Case{"      ", false}, Case{" A d ", false},
                        Case{"A d a", true}, Case{" \xc3\xa8va", true}}) {
    field.text = c.name;
    steps(1);
    EXPECT_EQ(done.color, c.takes ? done.marrone : 12632256) << '"' << c.name << '"';
    EXPECT_EQ(field.text, c.name);
  }
  // Six characters long, yet none of them counts. Here the press itself is tried as well as the
  // colour.
  field.text = "      ";
  steps(1);
  press(done);
  EXPECT_EQ(in.slide, 1) << "a name of spaces is refused";
}

TEST_F(OnboardingClickTest, AvatarSlideRepliesToSkipAndDone) {
  struct Case {
    const char* caption;
    std::string reply;
  };
  const Case cases[] = {
      {"Skip", "Umh ... ok, if you don't want it is not essential ... (even if it saddens me a little)"},
      {"Done", "Well done, Ada"},
  };
  // The caption alone selects the reply, since one button bears "Skip" at first and "Done" once a
  // picture is chosen.
  for (const Case& c : cases) {
    Intro& in = intro_at(3);
    globals().player_name = "Ada";
    // Stands beside the pressed button so that the count of 0 below covers it too.
    button(t::kSelectImage);
    press(button(c.caption));
    EXPECT_EQ(in.slide, 3.5) << c.caption;
    EXPECT_EQ(in.time, 1401) << c.caption;
    EXPECT_EQ(in.testo_slide, c.reply) << c.caption;
    EXPECT_EQ(count(tasto), 0) << c.caption;
  }
}

TEST_F(OnboardingClickTest, SelectImageLeavesFullScreenOnTheDesktopOnly) {
  struct Case {
    int os;
    int alarm;
    bool windowed;
  };
  for (const Case& c : {Case{mv::os_windows, 10, true}, Case{mv::os_macosx, 10, true},
                        Case{mv::os_android, 1, false}, Case{mv::os_ios, 1, false}}) {
    mv::set_os_override(c.os, -1);
    Intro& in = intro_at(3);
    // Set again for every system, because a desktop case before it has left full screen.
    mv::window_set_fullscreen(true);
    Tasto& select = button(t::kSelectImage);
    press(select);
    EXPECT_EQ(select.alarm[1], c.alarm) << c.os;
    EXPECT_EQ(mv::window_get_fullscreen(), !c.windowed) << c.os;
    // The press just starts the wait on alarm 1, 10 steps on the desktop and 1 on mobile; slide
    // and button stay as they are meanwhile.
    EXPECT_EQ(in.slide, 3) << c.os;
    EXPECT_TRUE(select.alive()) << c.os;
  }
}

TEST_F(OnboardingClickTest, StoryOkAdvancesOneSlideThenLeavesForTheBoard) {
  Intro& in = intro_at(4);
  press(button(t::kOk));
  EXPECT_EQ(in.slide, 5);  // not on to the board in the same click
  EXPECT_EQ(count(tasto), 0);
  // The first press removed its button, so slide 5 needs a new one.
  Tasto& last = button(t::kOk);
  press(last);
  EXPECT_EQ(last.loading, 1);
  // The room changes through this alarm, one step after the press.
  EXPECT_EQ(last.alarm[4], 1);
  steps(1);
  EXPECT_EQ(engine().room(), rm_game);
}

}  // namespace
