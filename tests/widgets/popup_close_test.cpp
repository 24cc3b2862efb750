// What follows when a pop-up closes, by room: the board's turn chain, the walk's story and
// answers, and the coast's and factory's tutorials and endings.
#include <gtest/gtest.h>

#include <set>

#include "game/coast/ctrl_costruzioni.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "game/widgets/texts.h"
#include "widgets_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

class PopUpCloseTest : public wtest::WidgetsTest {
 protected:
  Ctrl& board() {
    enter(rm_game);
    Ctrl& c = board_controller();
    // Disarmed first, so that an alarm found armed after a closing was set by that closing.
    for (int n = 1; n <= 4; ++n) c.alarm[n] = -1;
    c.current_player = 1;  // the controller persists from one entry to the next
    // Slot 0 is empty, so that players 1 to 4 index the list directly: player 3 is at Basento
    // Plain.
    c.loc_giocatore = {"", "Venice, IT", "Chalastra Plain, GR", "Basento Plain, IT",
                       "Delta of Ebro, ES"};
    return c;
  }
  // Destroys the pop-up without pressing a button, so that just the effects of the closing are
  // tested. Some tests read the drawn lvm from p afterwards.
  static void close(PopUp& p) { mv::instance_destroy(p.id); }
};

// ---- Board ----

TEST_F(PopUpCloseTest, QuestionResultAsksForTheExplanation) {
  Ctrl& c = board();
  // Set to 3 so that the return to 1 is visible.
  c.current_player = 3;
  // Player 2 would be the first opponent to rise. The level has to stay, because the explanation
  // on alarm 2 comes before any rise on alarm 3.
  const double level = c.livello_mare_giocatore[2];
  close(popup("Great job Ada, the sea level hasn't risen!", 350));
  EXPECT_EQ(c.alarm[2], 10);
  EXPECT_EQ(c.alarm[3], -1);
  EXPECT_EQ(c.current_player, 1);
  EXPECT_EQ(c.livello_mare_giocatore[2], level);
}

TEST_F(PopUpCloseTest, BonusExplanationAndRisesPassTheTurnToTheNextOpponent) {
  struct Case {
    const char* name;
    double hmargin, fine_spiegazione, aumenta_anno;
    const char* testo;
    int player_before, player_after;
    double year_added;
  };
  const Case cases[] = {
      {"bonus", 350, 0, 0, "BONUS NUMBER\r\nSo lucky! The sea level hasn't risen!", 1, 2, 0},
      {"explanation", 150, 1, 0, "Because...", 1, 2, 0},
      {"mini-game result", 340, 1, 0, "In Venice, IT the sea level has risen by 7%", 1, 2, 0},
      {"player 3's rise", 340, 1, 0, "In Basento Plain, IT ...", 3, 4, 0},
      {"player 4 already", 340, 1, 0, "In Delta of Ebro, ES ...", 4, 4, 0},
  };
  for (const Case& cs : cases) {
    Ctrl& c = board();
    c.current_player = cs.player_before;
    // The player whose sea rises next: 1 leads to 2 and 3 to 4, while 4 stays 4, because the lists
    // have no slot 5.
    const int k = cs.player_after;
    // Both levels are read before the closing, which draws the rise and adds it to the opponent's
    // level.
    const double level = c.livello_mare_giocatore[k];
    const double human = c.livello_mare_giocatore[1];
    PopUp& p = popup(cs.testo, cs.hmargin);
    p.fine_spiegazione = cs.fine_spiegazione;
    close(p);
    EXPECT_EQ(c.current_player, k) << cs.name;
    EXPECT_EQ(c.alarm[3], 10) << cs.name;
    EXPECT_EQ(c.alarm[2], -1) << cs.name;  // no explanation
    // The rise is random, so the expected values are built from the lvm that the closing stored:
    // with a drawn 3, the level grows by 3 and the text ends in "3%".
    EXPECT_EQ(c.livello_mare_giocatore[k], level + p.lvm) << cs.name;
    EXPECT_EQ(c.incremento_mare_giocatore[k], p.lvm) << cs.name;
    if (k != 1) {
      EXPECT_EQ(c.livello_mare_giocatore[1], human) << cs.name;
    }
    const std::string place = c.loc_giocatore[k];
    const std::string expected = p.lvm == 0
        ? "In " + place + " the sea level has not risen"
        : "In " + place + " the sea level has risen by " + mv::string(p.lvm) + "%";
    EXPECT_EQ(globals().testo_popup, expected) << cs.name;
  }
}

// The drawn rise comes from 0, 0, 1, 1, 2 ... 8, and 0 is told without a "%".
TEST_F(PopUpCloseTest, OpponentRiseDrawsFromTheListAndWritesBothForms) {
  // Collects every rise drawn. The set comparison at the end requires each of the nine values at
  // least once and allows no other.
  std::set<double> seen;
  bool zero_text = false, rise_text = false;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    // Fixed seeds make the 200 draws the same on each run, so the test cannot fail by chance.
    mv::random_fix_seed(seed);
    Ctrl& c = board();
    PopUp& p = popup("Because...");
    p.fine_spiegazione = 1;
    close(p);
    seen.insert(p.lvm);
    // The |= records that the exact sentence was seen at least once. The place is player 2's,
    // since board() puts the turn back to 1 and the closing passes it on.
    if (p.lvm == 0) zero_text |= globals().testo_popup == "In Chalastra Plain, GR the sea level has not risen";
    else rise_text |= globals().testo_popup == "In Chalastra Plain, GR the sea level has risen by " +
                                                   mv::string(p.lvm) + "%";
    (void)c;
  }
  EXPECT_EQ(seen, (std::set<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(zero_text);
  EXPECT_TRUE(rise_text);
}

TEST_F(PopUpCloseTest, FourthRiseAdvancesTheYearAndEndsTheTurn) {
  Ctrl& c = board();
  c.current_player = 4;
  c._current_year = 2040;
  PopUp& p = popup("In Delta of Ebro, ES the sea level has risen by 3%", 340);
  // Marks the last rise of the round. Instead of passing the turn on, the closing adds 3.5 years,
  // 2040 to 2043.5, and gives the turn back to player 1 without arming another rise.
  p.aumenta_anno = 1;
  close(p);
  EXPECT_EQ(c._current_year, 2043.5);
  EXPECT_EQ(c.current_player, 1);
  EXPECT_EQ(c.alarm[3], -1);
}

TEST_F(PopUpCloseTest, OtherBoardPopUpsOnlyResetThePlayer) {
  Ctrl& c = board();
  c.current_player = 3;
  // A real surface, so that the -4 expected below shows that the closing let go of it.
  c.back_blur_surf = mv::surface_create(8, 8);
  PopUp& p = popup(Ctrl::credits_menu_text());
  p.opzioni = 1;
  close(p);
  EXPECT_EQ(c.current_player, 1);
  EXPECT_EQ(c.back_blur_surf, -4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(c.alarm[n], -1);
}

// ---- Walk ----

class WalkCloseTest : public PopUpCloseTest {
 protected:
  // Takes over close() from the base class but never calls board(), so these tests run in the
  // walk's room alone.
  void SetUp() override {
    PopUpCloseTest::SetUp();
    enter(rm_walk);
    globals().player_name = "Ada";
    globals().player_name_set = true;  // as the onboarding leaves it
    pp = &mv::create_on_layer<PlatformPlayer>(0, 0, "Instances");
    sea = &mv::create_on_layer<Water>(0, 900, "Instances");
  }
  PlatformPlayer* pp = nullptr;
  Water* sea = nullptr;
};

TEST_F(WalkCloseTest, StoryTextsAskForTheNextOne) {
  for (std::string_view story : t::kWalkStory) {
    pp->alarm[6] = -1;
    // The closing goes by this global text, so it is set to the same story as the pop-up. Alarm 6
    // then brings the next story, and alarm 2, for explanations, stays off.
    globals().testo_popup = std::string(story);
    close(popup(story, 300));
    EXPECT_EQ(pp->alarm[6], 10) << story;
    EXPECT_EQ(pp->alarm[2], -1) << story;
  }
}

TEST_F(WalkCloseTest, AnswerResultAsksForTheExplanationWhichThenUnfreezes) {
  for (const std::string& result : {std::string("Well done Ada, the sea level won't rise for a while"),
                                   std::string("Man, the sea level is going to rise a lot!")}) {
    pp->alarm[2] = -1;
    globals().testo_popup = result;
    globals().pausa = 1;
    close(popup(result, 300));
    EXPECT_EQ(pp->alarm[2], 10) << result;
    // The game stays frozen between the result and its explanation; the explanation's own closing
    // is what releases it.
    EXPECT_EQ(globals().pausa, 1) << result;
  }
  globals().testo_popup = "Coal is bad because...";
  PopUp& explanation = popup(globals().testo_popup);
  // This flag marks the explanation as the end of the chain: its closing lifts the pause and gives
  // the water's alarm 0 a delay of 300.
  explanation.end_pause = 1;
  close(explanation);
  EXPECT_EQ(globals().pausa, 0);
  EXPECT_EQ(sea->alarm[0], 300);
}

TEST_F(WalkCloseTest, ItemQuestionStartsNothing) {
  globals().testo_popup = "A cow, it's a good thing?";
  globals().pausa = 1;
  close(popup(globals().testo_popup));
  // The question's closing arms neither the explanation nor the next story, and the pause stays in
  // force.
  EXPECT_EQ(pp->alarm[2], -1);
  EXPECT_EQ(pp->alarm[6], -1);
  EXPECT_EQ(globals().pausa, 1);
}

// ---- Coast and factory tutorials ----

TEST_F(PopUpCloseTest, CoastTutorialMovesOneTextOnAndTheLastStartsTheGame) {
  const std::string_view chain[] = {t::kMayorWelcome, t::kCoastAdminister, t::kCoastSeaLevel,
                                    t::kCoastIllegal, t::kCoastGoodLuck};
  enter(rm_coast);
  CtrlCostruzioni& cc = mv::create_on_layer<CtrlCostruzioni>(0, 0, "Instances");
  globals().pausa = 1;
  globals().testo_popup = std::string(chain[0]);
  // Stops before the last text, so five texts give four rounds. The loop itself sets no text: each
  // closing writes the next one into the global, and the following round opens with it.
  for (size_t k = 0; k + 1 < std::size(chain); ++k) {
    cc.alarm[1] = -1;
    close(popup(globals().testo_popup, 250));
    EXPECT_EQ(cc.alarm[1], 10) << k;
    EXPECT_EQ(globals().testo_popup, chain[k + 1]);
    EXPECT_EQ(globals().pausa, 1) << k;
  }
  cc.alarm[1] = -1;
  close(popup(globals().testo_popup, 250));
  // The last text has no successor, so its closing lifts the pause and arms nothing, and it does
  // not count as an end of the game.
  EXPECT_EQ(globals().pausa, 0);
  EXPECT_EQ(cc.alarm[1], -1);
  EXPECT_EQ(cc.challenge_end, 0);
}

TEST_F(PopUpCloseTest, CoastEndTextEndsTheGameAndKeepsItFrozen) {
  enter(rm_coast);
  CtrlCostruzioni& cc = mv::create_on_layer<CtrlCostruzioni>(0, 0, "Instances");
  globals().pausa = 1;
  // More text follows the marker, so the ending has to be recognised without the whole text being
  // equal to it.
  globals().testo_popup = std::string(t::kCoastEndMarker) + "\r\n\r\nIn the real world...";
  close(popup(globals().testo_popup, 250));
  EXPECT_EQ(cc.challenge_end, 1);
  EXPECT_EQ(globals().pausa, 1);
}

TEST_F(PopUpCloseTest, FactoryTutorialMovesOnAndTheLastStartsTheClock) {
  const std::string_view chain[] = {t::kFactoryWelcome, t::kFactoryTimesChange,
                                    t::kFactoryNotCharity, t::kFactoryClams,
                                    t::kFactorySocial, t::kFactoryGoodLuck};
  enter(rm_factory);
  CtrlFabbrica& f = bare_factory();
  globals().testo_popup = std::string(chain[0]);
  for (size_t k = 0; k + 1 < std::size(chain); ++k) {
    f.alarm[1] = -1;
    // Needed in every round, because here each closing lifts the pause; in the coast's tutorial it
    // stays at 1 until the last text.
    globals().pausa = 1;
    close(popup(globals().testo_popup, 250));
    EXPECT_EQ(f.alarm[1], 10) << k;
    EXPECT_EQ(f.alarm[2], -1) << k;
    EXPECT_EQ(globals().testo_popup, chain[k + 1]);
    EXPECT_EQ(globals().pausa, 0) << k;  // unfrozen until alarm 1 freezes it again
  }
  f.alarm[1] = -1;
  globals().pausa = 1;
  close(popup(globals().testo_popup, 250));
  // The last text starts the clock on alarm 2 instead of asking for another text on alarm 1.
  EXPECT_EQ(f.alarm[2], 60);
  EXPECT_EQ(f.alarm[1], -1);
  EXPECT_EQ(globals().pausa, 0);

  // A later notice finds the last text again and restarts the clock after its pause.
  f.alarm[2] = -1;
  globals().pausa = 1;
  // The notice's words are in the pop-up alone. The global still holds the good-luck text, and by
  // that the closing restarts the clock.
  PopUp& notice = popup("Bob quit his job", 300);
  notice.fabbrica = 1;
  close(notice);
  EXPECT_EQ(f.alarm[2], 60);
  EXPECT_EQ(globals().pausa, 0);
}

TEST_F(PopUpCloseTest, FactoryEndTextsEndTheGameAndStayFrozen) {
  const std::string endings[] = {
      "The factory is no longer in operation, it was flooded by the sea.\r\nIn the real world, "
      "thanks to your choices, at ",
      "Your company went bankrupt for too much debt!\r\nIn the real world, thanks to your "
      "choices, at ",
      "The factory still exists in 2100. The world has changed but you have achieved your goal",
      "The factory still exists in 2100. The world has changed and you have not reached your goal",
  };
  for (const std::string& e : endings) {
    // Room and factory are set up anew for each ending, so that the challenge_end of one cannot
    // pass for that of the next.
    enter(rm_factory);
    CtrlFabbrica& f = bare_factory();
    globals().testo_popup = e;
    globals().pausa = 1;
    close(popup(e, 250));
    EXPECT_EQ(f.challenge_end, 1) << e;
    // Unlike the tutorial texts, which lift the pause in this room, an ending leaves it at 1.
    EXPECT_EQ(globals().pausa, 1) << e;
  }
}

}  // namespace
