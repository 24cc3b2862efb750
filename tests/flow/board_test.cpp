// The board controller: creation, room entry, ranking, hand-off to the mini-games and
// their results, the turn's pop-ups, the end of the game and the global keys.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "base/maths.h"
#include "base/value.h"
#include "flow_fixture.h"
#include "platform/input.h"

using namespace flowtest;
using game::Ctrl;
using game::PopUp;

TEST_F(FlowTest, FirstEntryCreatesTheControllerWheelCardsAndSpin) {
  game::globals().player_name = "Mia";
  engine().start(game::rm_game);
  Ctrl& c = ctrl();
  EXPECT_EQ(engine().count(game::ruota), 1);
  EXPECT_EQ(c.nome_giocatore[1], "Mia");
  EXPECT_EQ(c.loc_giocatore[4], "Delta of Ebro, ES");
  EXPECT_EQ(game::globals().player_location, "Venice, IT");
  EXPECT_DOUBLE_EQ(game::globals().n_challenge, 1);
  for (int k = 1; k <= 4; ++k) EXPECT_GE(c.avatar[k], 0) << "avatar " << k;
  EXPECT_EQ(cards(), (std::vector<int>{2, 3, 4}));
  int spins = 0;
  mv::each<game::Tasto>([&](game::Tasto& t) { spins += t.text == "SPIN"; });
  EXPECT_EQ(spins, 1);
  EXPECT_DOUBLE_EQ(c.in, 1);
  // The fade-in takes 40 frames.
  steps(39);
  EXPECT_DOUBLE_EQ(c.in, 1);
  step();
  EXPECT_DOUBLE_EQ(c.in, 0);
}

TEST_F(FlowTest, RankingEveryStepWithTheTieOrder) {
  struct Case {
    std::array<double, 4> levels;
    std::array<double, 4> places;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, {1, 4, 3, 2}}, {{5, 3, 3, 3}, {4, 1, 3, 2}}, {{3, 3, 3, 9}, {1, 2, 3, 4}},
      {{9, 2, 2, 9}, {3, 1, 2, 4}}, {{4, 4, 6, 4}, {1, 3, 4, 2}}, {{10, 40, 20, 30}, {1, 4, 2, 3}},
  };
  Ctrl& c = enter_board();
  for (const Case& cs : cases) {
    for (int k = 0; k < 4; ++k) c.livello_mare_giocatore[k + 1] = cs.levels[k];
    step();
    for (int k = 0; k < 4; ++k)
      EXPECT_DOUBLE_EQ(c.pos_classifica_giocatore[k + 1], cs.places[k])
          << "levels " << cs.levels[0] << "," << cs.levels[1] << "," << cs.levels[2] << ","
          << cs.levels[3] << " player " << k + 1;
  }
  // The cards follow the ranking without being re-created.
  step();
  mv::each<game::PlaceTasto>([&](game::PlaceTasto& card) {
    EXPECT_DOUBLE_EQ(card.leaderboard_place, c.pos_classifica_giocatore[card.index]);
  });
}

TEST_F(FlowTest, HandOffGoesToTheMiniGameNamedByTheCounter) {
  struct Case {
    double n_challenge;
    int room;
  };
  const Case cases[] = {{1, game::rm_walk}, {2, game::rm_coast}, {3, game::rm_factory},
                        {4, game::rm_game}};
  for (const Case& cs : cases) {
    SetUp();
    Ctrl& c = enter_board();
    game::globals().n_challenge = cs.n_challenge;
    c.out = 1;
    steps(39);
    EXPECT_DOUBLE_EQ(c.loading, 0);
    step();  // the 40th frame of the fade-out
    EXPECT_DOUBLE_EQ(c.loading, 1);
    EXPECT_DOUBLE_EQ(c.out, 0);
    EXPECT_EQ(engine().room(), game::rm_game);
    step();  // alarm 5
    EXPECT_EQ(engine().room(), cs.room) << "n_challenge " << cs.n_challenge;
    EXPECT_DOUBLE_EQ(game::globals().n_challenge, cs.n_challenge + 1);
    EXPECT_DOUBLE_EQ(c.loading, 0);
  }
}

TEST_F(FlowTest, MiniGameResultAfterTheFadeInGoesToTheHuman) {
  Ctrl& c = enter_board();
  FakeMiniGame::result_to_give = 6;
  c.out = 1;
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_walk; }));
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_game; }));
  EXPECT_EQ(cards(), (std::vector<int>{2, 3, 4}));
  // Clicking a card during the fade-in does not take the human's result away.
  click(1692 + 150, 617 + 50);
  EXPECT_EQ(c.current_player, 1);
  // No result pop-up while the board is still fading in.
  EXPECT_TRUE(popups().empty());
  ASSERT_TRUE(step_until([&] { return !popups().empty(); }, 60));
  EXPECT_LE(c.screen_alpha, 1e-5);
  PopUp& p = *popups().front();
  EXPECT_EQ(p.testo, "In Venice, IT the sea level has risen by 6%");
  EXPECT_EQ(game::globals().testo_popup, p.testo);
  EXPECT_DOUBLE_EQ(p.fine_spiegazione, 1);
  EXPECT_DOUBLE_EQ(p.hmargin, 340);
  EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[1], 7);
  EXPECT_DOUBLE_EQ(c.incremento_mare_giocatore[1], 6);
  EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[3], 1);
  EXPECT_DOUBLE_EQ(game::globals().challenge, 0);
}

TEST_F(FlowTest, ResultOfZeroStillSaysRisen) {
  Ctrl& c = enter_board();
  game::globals().challenge_result = 0;
  game::globals().challenge = 1;
  step();
  step();
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups().front()->testo, "In Venice, IT the sea level has risen by 0%");
  EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[1], 1);
}

TEST_F(FlowTest, TurnAlarmsOpenTheirPopUps) {
  Ctrl& c = enter_board();
  auto fire = [&](int n) {
    c.alarm[n] = 1;
    step();
    EXPECT_EQ(popups().size(), 1u) << "alarm " << n;
    return popups().empty() ? nullptr : popups().front();
  };
  game::globals().testo_popup = "Great job Mia, the sea level hasn't risen!";
  PopUp* verdict = fire(1);
  EXPECT_EQ(verdict->testo, game::globals().testo_popup);
  EXPECT_DOUBLE_EQ(verdict->hmargin, 350);
  mv::instance_destroy(game::pop_up);

  c.spiegone = "Because the ice melts.";
  PopUp* expl = fire(2);
  EXPECT_EQ(expl->testo, "Because the ice melts.");
  EXPECT_DOUBLE_EQ(expl->hmargin, 150);
  EXPECT_DOUBLE_EQ(expl->fine_spiegazione, 1);
  EXPECT_DOUBLE_EQ(expl->tasto_ok_da_creare, 0);
  EXPECT_DOUBLE_EQ(expl->tasto_ok_da_creare_dopo, 1);
  mv::instance_destroy(game::pop_up);

  game::globals().testo_popup = "In Basento Plain, IT the sea level has risen by 3%";
  c.current_player = 3;
  PopUp* rise = fire(3);
  EXPECT_DOUBLE_EQ(rise->hmargin, 340);
  EXPECT_DOUBLE_EQ(rise->fine_spiegazione, 1);
  EXPECT_DOUBLE_EQ(rise->aumenta_anno, 0);
  mv::instance_destroy(game::pop_up);
  c.current_player = 4;
  PopUp* last = fire(3);
  EXPECT_DOUBLE_EQ(last->fine_spiegazione, 0);
  EXPECT_DOUBLE_EQ(last->aumenta_anno, 1);
  mv::instance_destroy(game::pop_up);

  // An empty explanation (the video questions) ends the chain.
  c.spiegone = "";
  c.alarm[2] = 1;
  step();
  EXPECT_TRUE(popups().empty());

  // After the end of the game nothing opens any more.
  c.end_of_game = 1;
  c.spiegone = "x";
  for (int n : {1, 2, 3}) c.alarm[n] = 1;
  step();
  EXPECT_TRUE(popups().empty());
}

TEST_F(FlowTest, YearTwoThousandHundredVerdict) {
  struct Case {
    std::array<double, 4> levels;
    const char* verdict;
  };
  const Case cases[] = {{{5, 6, 7, 8}, "Congratulations, you win!"},
                        {{5, 5, 7, 8}, "Congratulations, you win!"},  // a tie goes to the human
                        {{6, 5, 7, 8}, "Sorry, you lose!"}};
  for (const Case& cs : cases) {
    SetUp();
    Ctrl& c = enter_board();
    for (int k = 0; k < 4; ++k) c.livello_mare_giocatore[k + 1] = cs.levels[k];
    c._current_year = 2103.5;
    step();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups().front()->testo, cs.verdict);
    EXPECT_DOUBLE_EQ(popups().front()->hmargin, 350);
    EXPECT_DOUBLE_EQ(c.fine_gioco, 1);
    EXPECT_DOUBLE_EQ(c._current_year, 2100);  // clamped after the test saw it
    steps(5);
    EXPECT_EQ(popups().size(), 1u) << "the verdict opens once";
  }
}

TEST_F(FlowTest, ConfirmedVerdictLeadsToTheCredits) {
  Ctrl& c = enter_board();
  c.end_of_game = 1;
  c.loading = 1;
  c.alarm[10] = 1;
  step();
  EXPECT_EQ(engine().room(), game::rm_end_room);
  EXPECT_DOUBLE_EQ(c.loading, 0);
  EXPECT_EQ(engine().count(game::outro), 1);
  EXPECT_EQ(engine().count(game::ctrl), 1);  // persistent
  // While the game has ended, the hand-off does nothing.
  c.alarm[5] = 1;
  step();
  EXPECT_EQ(engine().room(), game::rm_end_room);
}

TEST_F(FlowTest, VideoQuestionAsLastTurnShowsItsResultBeforeTheVerdict) {
  Ctrl& c = enter_board();
  // The video question's quiz has just advanced the year and asked for its result.
  c._current_year = 2100;
  game::globals().testo_popup = "Great job Mia, the sea level hasn't risen!";
  c.alarm[1] = 10;
  steps(15);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups().front()->testo, "Great job Mia, the sea level hasn't risen!");
  EXPECT_DOUBLE_EQ(c.fine_gioco, 0);
  steps(20);
  EXPECT_EQ(popups().size(), 1u);
  // Closing the result arms the (empty) explanation; then the verdict comes.
  mv::instance_destroy(game::pop_up);
  c.alarm[2] = 10;
  ASSERT_TRUE(step_until([&] { return !popups().empty(); }, 30));
  EXPECT_EQ(popups().front()->testo, "Congratulations, you win!");
}

TEST_F(FlowTest, PlayerCardPressShowsTheOtherThree) {
  Ctrl& c = enter_board();
  struct Press {
    int slot;  // 0 top, 1 middle, 2 bottom
    int player;
    std::vector<int> after;
  };
  // From 2, 3, 4: the middle card (3), then player 1's card, then the bottom card (4)...
  const Press presses[] = {{1, 3, {2, 1, 4}}, {1, 1, {2, 3, 4}}, {2, 4, {2, 3, 1}},
                           {0, 2, {1, 3, 4}}};
  for (const Press& pr : presses) {
    click(game::kCardX + 150, game::kCardY[pr.slot] + 50);
    EXPECT_EQ(c.current_player, pr.player);
    EXPECT_EQ(cards(), pr.after);
    mv::each<game::PlaceTasto>([&](game::PlaceTasto& card) {
      EXPECT_EQ(card.player_name, c.nome_giocatore[card.index]);
      EXPECT_EQ(card.location_name, c.loc_giocatore[card.index]);
    });
  }
}

TEST_F(FlowTest, PlayerCardAndCreditsRefusedDuringATurn) {
  Ctrl& c = enter_board();
  // Each state is one moment of a turn in progress.
  struct Moment {
    const char* name;
    std::function<void()> set, clear;
  };
  std::vector<Moment> moments = {
      {"wheel turning",
       [&] {
         wheel().estratto = 1;  // no outcome from this test spin
         wheel().tiro = 1;
         wheel().f = 9;
         wheel().image_alpha = 1;
       },
       [&] { wheel().f = 0; step(); }},
      {"wheel stopped, dispatch pending", [&] { wheel().alarm[0] = 50; },
       [&] { wheel().alarm[0] = -1; }},
      {"verdict pending", [&] { c.alarm[1] = 50; }, [&] { c.alarm[1] = -1; }},
      {"opponent's rise pending", [&] { c.alarm[3] = 50; }, [&] { c.alarm[3] = -1; }},
      {"result waiting", [&] { game::globals().challenge = 1; c.screen_alpha = 0.5; c.in = 0; },
       [&] { game::globals().challenge = 0; c.screen_alpha = 0; }},
      {"opponent's rise open",
       [&] {
         auto& p = mv::create_on_layer<PopUp>(0, 0, "oltre_sopra");
         p.fine_spiegazione = 1;
       },
       // Closing a rise passes the turn on (alarm 3); this moment ends the turn instead.
       [&] { mv::instance_destroy(game::pop_up); c.alarm[3] = -1; }},
  };
  for (auto& m : moments) {
    m.set();
    click(game::kCardX + 150, game::kCardY[2] + 50);
    EXPECT_EQ(c.current_player, 1) << m.name;
    EXPECT_EQ(cards(), (std::vector<int>{2, 3, 4})) << m.name;
    size_t before = popups().size();
    click(50, 50);
    EXPECT_EQ(popups().size(), before) << "credits during " << m.name;
    m.clear();
  }
  // With the turn over, both act again.
  click(50, 50);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_DOUBLE_EQ(popups().front()->opzioni, 1);
  click(game::kCardX + 150, game::kCardY[2] + 50);
  EXPECT_EQ(c.current_player, 4);
}

TEST_F(FlowTest, CreditsMenuKeepsItsTextOutOfTheChains) {
  enter_board();
  game::globals().testo_popup = "chain text";
  click(50, 50);
  ASSERT_EQ(popups().size(), 1u);
  PopUp& m = *popups().front();
  EXPECT_EQ(m.testo.rfind("Design and concept by ", 0), 0u);
  EXPECT_NE(m.testo.find("\r\nCite this game as\r\n"), std::string::npos);
  EXPECT_NE(m.testo.find("Marivelle: a serious game to deal with Sea Level Rise"), std::string::npos);
  EXPECT_NE(m.testo.find("\r\n\r\nDeveloped by Orvanta"), std::string::npos);
  EXPECT_DOUBLE_EQ(m.hmargin, 150);
  EXPECT_DOUBLE_EQ(m.tasto_ok_da_creare, 0);
  EXPECT_EQ(game::globals().testo_popup, "chain text");
  // Outside the corner nothing opens.
  mv::instance_destroy(game::pop_up);
  click(200, 50);
  EXPECT_TRUE(popups().empty());
}

TEST_F(FlowTest, CreditsCornerWaitsWhileAPopUpIsOpen) {
  enter_board();
  // A second click on the corner, and a click over the quit question, open nothing.
  click(50, 50);
  ASSERT_EQ(popups().size(), 1u);
  click(50, 50);
  EXPECT_EQ(popups().size(), 1u);
  mv::instance_destroy(game::pop_up);
  press_key(mv::vk_escape);
  ASSERT_EQ(popups().size(), 1u);
  const std::string quit = popups().front()->testo;
  click(50, 50);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups().front()->testo, quit);
}

TEST_F(FlowTest, EscapeOpensTheQuitQuestionOnlyWhenNothingIsPending) {
  Ctrl& c = enter_board();
  game::globals().testo_popup = "chain text";
  // Refused while a chain step waits.
  c.alarm[2] = 30;
  press_key(mv::vk_escape);
  EXPECT_TRUE(popups().empty());
  c.alarm[2] = -1;
  // Refused while the wheel turns.
  wheel().image_alpha = 0.5;
  press_key(mv::vk_escape);
  EXPECT_TRUE(popups().empty());
  wheel().image_alpha = 0;

  press_key(mv::vk_escape);
  ASSERT_EQ(popups().size(), 1u);
  PopUp& q = *popups().front();
  EXPECT_EQ(q.testo, "Are you sure you want to quit the game?");
  EXPECT_DOUBLE_EQ(q.hmargin, 300);
  EXPECT_DOUBLE_EQ(q.yes_no_da_creare, 1);
  EXPECT_DOUBLE_EQ(q.tasto_ok_da_creare, 0);
  EXPECT_DOUBLE_EQ(q.quit, 1);
  EXPECT_EQ(game::globals().testo_popup, "chain text");
  // A second Escape with the question open does nothing.
  press_key(mv::vk_escape);
  EXPECT_EQ(popups().size(), 1u);
}

TEST_F(FlowTest, QuitQuestionPausesEveryMiniGameAndNoRestoresThePause) {
  struct Case {
    double n_challenge;
    double pausa_before;
  };
  const Case cases[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}};
  for (const Case& cs : cases) {
    SetUp();
    Ctrl& c = enter_board();
    // The fixture's mini-game stands for the room's controller.
    int obj = cs.n_challenge == 1 ? game::platform_player
              : cs.n_challenge == 2 ? game::ctrl_costruzioni
                                    : game::ctrl_fabbrica;
    mv::Instance& controller = enter_mini_game(cs.n_challenge, obj);
    ASSERT_NE(engine().room(), game::rm_game);
    // No tutorial pop-up is due, which would hold the question back.
    if (obj == game::ctrl_fabbrica || obj == game::ctrl_costruzioni) controller.alarm[1] = -1;
    if (obj == game::platform_player) controller.alarm[5] = -1;  // the welcome gap
    steps(2);
    game::globals().pausa = cs.pausa_before;
    press_key(mv::vk_escape);
    ASSERT_EQ(popups().size(), 1u) << "room " << engine().room();
    EXPECT_DOUBLE_EQ(game::globals().pausa, 1) << "room " << engine().room();
    mv::instance_destroy(game::pop_up);
    game::globals().pausa = 0;  // what a closing pop-up may do in the factory
    c.restore_pause_after_quit();
    EXPECT_DOUBLE_EQ(game::globals().pausa, cs.pausa_before) << "room " << engine().room();
  }
}

TEST_F(FlowTest, EscapeRefusedWhileAMiniGameChainWaits) {
  struct Case {
    const char* what;
    double n_challenge;
    int object, alarm;
  };
  const Case cases[] = {{"the factory's next tutorial text", 3, game::ctrl_fabbrica, 1},
                        {"the walk's welcome gap", 1, game::platform_player, 5},
                        {"the walk's next story text", 1, game::platform_player, 6}};
  for (const Case& cs : cases) {
    SetUp();
    enter_board();
    mv::Instance& controller = enter_mini_game(cs.n_challenge, cs.object);
    controller.alarm.fill(-1);
    controller.alarm[cs.alarm] = 20;
    press_key(mv::vk_escape);
    EXPECT_TRUE(popups().empty()) << cs.what;
    controller.alarm[cs.alarm] = -1;
    press_key(mv::vk_escape);
    EXPECT_EQ(popups().size(), 1u) << cs.what;
  }
}

TEST_F(FlowTest, AltHeldAloneSetsTheYear) {
  struct Case {
    const char* name;
    std::vector<int> others;  // held with Alt
    bool expect_2093;
  };
  const Case cases[] = {{"alone", {}, true},
                        {"Alt+Tab", {mv::vk_tab}, false},
                        {"Alt+F4", {115}, false},
                        {"AltGr (Ctrl+Alt)", {mv::vk_control}, false}};
  for (const Case& cs : cases) {
    SetUp();
    Ctrl& c = enter_board();
    key(mv::vk_alt, true);
    step();
    for (int k : cs.others) key(k, true);
    steps(60);
    EXPECT_EQ(mv::num_eq(c._current_year, 2093), cs.expect_2093) << cs.name;
    for (int k : cs.others) key(k, false);
    steps(60);  // releasing the other key does not make the hold a solo one
    EXPECT_EQ(mv::num_eq(c._current_year, 2093), cs.expect_2093) << cs.name;
    key(mv::vk_alt, false);
    step();
  }
}

TEST_F(FlowTest, AltDoesNotFireOnAQuickTap) {
  Ctrl& c = enter_board();
  key(mv::vk_alt, true);
  steps(5);
  key(mv::vk_alt, false);
  steps(5);
  EXPECT_DOUBLE_EQ(c._current_year, 2030);
}

TEST_F(FlowTest, PanelsRedrawnWhenTheCurrentPlayerChanges) {
  Ctrl& c = enter_board();
  int surf = c.surf, loc = c.location_surf;
  ASSERT_TRUE(mv::surface_exists(surf));
  step();
  EXPECT_EQ(c.surf, surf) << "cached while nothing changes";
  // The chain moves the current player on without freeing anything.
  c.current_player = 2;
  step();
  EXPECT_NE(c.surf, surf);
  EXPECT_NE(c.location_surf, loc);
  EXPECT_FALSE(mv::surface_exists(surf)) << "the replaced panel is released";
  EXPECT_FALSE(mv::surface_exists(loc));
}

TEST_F(FlowTest, BoardDrawingShowsYearPlaceAndLevels) {
  Ctrl& c = enter_board();
  c.livello_mare_giocatore[1] = 12.5;
  c._current_year = 2033.5;
  step();
  auto t = mv::drawn_texts();
  auto has = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); };
  EXPECT_TRUE(has("2033"));
  EXPECT_TRUE(has("2100"));
  EXPECT_TRUE(has("12.50%"));
  EXPECT_TRUE(has("Venice, IT"));
  EXPECT_TRUE(has("Submerged land:"));
  EXPECT_TRUE(has("Go to others place"));
  EXPECT_TRUE(has("4\u00B0"));
  EXPECT_TRUE(has("Javelin"));
  EXPECT_DOUBLE_EQ(c.current_lv_mare, 12.5);
  EXPECT_DOUBLE_EQ(c.year_ctrl_update, 2033.5);
}

// However high a level, its label and its column stay inside the 635 x 615 panel; when
// one must shrink, all shrink alike, so the columns still compare.
TEST_F(FlowTest, SeaLevelLabelsAndColumnsStayInsideThePanel) {
  struct Case {
    std::array<double, 4> levels;
  };
  const Case cases[] = {{{100, 1, 1, 1}}, {{116, 50, 1, 1}}, {{150, 75, 20, 1}}, {{400, 1, 1, 300}},
                        {{12.5, 1, 1, 250.5}}};
  for (const Case& cs : cases) {
    SetUp();
    Ctrl& c = enter_board();
    for (int k = 0; k < 4; ++k) c.livello_mare_giocatore[k + 1] = cs.levels[k];
    mv::surface_free(c.surf);
    step();
    const std::string name = std::to_string(cs.levels[0]) + " ... " + std::to_string(cs.levels[3]);
    std::array<double, 4> top{};  // the highest block of each column
    for (int k = 0; k < 4; ++k) {
      const double u = k * 50 * 1.25, x0 = 265 - u, y0 = 320 + u;
      const std::string label = mv::string(cs.levels[k]) + "%";
      int labels = 0;
      top[k] = y0;
      for (const mv::DrawRecord& r : mv::draw_records()) {
        if (r.kind == mv::DrawRecord::Kind::text && r.text == label && std::abs(r.x - x0) < 1e-9) {
          ++labels;
          EXPECT_GE(r.y, 0) << name << " player " << k + 1;
        }
        if (r.kind == mv::DrawRecord::Kind::sprite && (r.sprite == 31 || r.sprite == 37) &&
            std::abs(r.x - x0) < 1e-9 && r.y <= y0) {
          EXPECT_GE(r.y, 0) << name << " player " << k + 1;
          top[k] = std::min(top[k], r.y);
        }
      }
      EXPECT_EQ(labels, 1) << name << " player " << k + 1;
    }
    // Heights keep their proportions (within a block's two pixels).
    const double h0 = 320 - top[0], h3 = 320 + 3 * 62.5 - top[3];
    if (cs.levels[0] > 10 && cs.levels[3] > 10)
      EXPECT_NEAR(h0 / h3, cs.levels[0] / cs.levels[3], 0.05) << name;
  }
}

// A name wider than its space is drawn scaled down to it: in the sea-level panel it stops
// short of the avatar, and on a player card inside the card; a short name keeps its size.
TEST_F(FlowTest, LongNamesAreScaledDownToTheirSpace) {
  const std::string long_name = "Wolfgang Amadeus Mozart!!";
  game::globals().player_name = long_name;
  Ctrl& c = enter_board();
  game::PlaceTasto* card = nullptr;
  mv::each<game::PlaceTasto>([&](game::PlaceTasto& t) { card = &t; });
  ASSERT_NE(card, nullptr);
  card->player_name = long_name;
  mv::surface_free(c.surf);
  step();
  mv::draw_set_font(2);
  const double full = mv::string_width(long_name);
  struct Space {
    const char* where;
    double x, width;  // left edge of the name and the room it has
  };
  std::vector<Space> spaces = {{"panel", 265 + 35, 115}, {"card", card->x + 82.5, 200}};
  ASSERT_GT(full, 200) << "the name must overrun both spaces";
  for (const Space& sp : spaces) {
    const mv::DrawRecord* r = nullptr;
    for (const mv::DrawRecord& d : mv::draw_records())
      if (d.kind == mv::DrawRecord::Kind::text && d.text == long_name && std::abs(d.x - sp.x) < 1e-9) r = &d;
    ASSERT_NE(r, nullptr) << sp.where;
    EXPECT_NEAR(full * r->xscale, sp.width, 1e-6) << sp.where;
    EXPECT_DOUBLE_EQ(r->xscale, r->yscale) << sp.where;
  }
  // The other players' names fit and keep their size.
  for (const mv::DrawRecord& d : mv::draw_records())
    if (d.kind == mv::DrawRecord::Kind::text && d.text == c.nome_giocatore[2]) EXPECT_EQ(d.xscale, 1);
}

// Without a rasterising renderer a soft shadow is drawn as its 36 copies, so the record of
// a frame shows what the shadow is made of: each copy at its direction's offset, in black
// at its opacity.
TEST_F(FlowTest, HeadlessShadowsAreRecordedAsTheirCopies) {
  Ctrl& c = enter_board();
  step();
  struct Case {
    const char* name;
    int surface;
    double x, y, radius, down, alpha;
  };
  const Case cases[] = {
      {"year bar", c.bar_surf, 200, 20, 4, 2, 0.02},
      {"place panel", c.location_surf, 1557 - c.w, 940, 3, 1, 0.05},
  };
  for (const Case& k : cases) {
    std::vector<const mv::DrawRecord*> copies;
    for (const mv::DrawRecord& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::surface && r.sprite == k.surface && r.colour == mv::c_black)
        copies.push_back(&r);
    ASSERT_EQ(copies.size(), 36u) << k.name;
    for (int i = 0; i < 36; ++i) {
      EXPECT_NEAR(copies[i]->x, k.x + mv::lengthdir_x(k.radius, i * 10), 1e-9) << k.name << " " << i;
      EXPECT_NEAR(copies[i]->y, k.y + mv::lengthdir_y(k.radius, i * 10) + k.down, 1e-9) << k.name << " " << i;
      EXPECT_NEAR(copies[i]->alpha, k.alpha, 1e-9) << k.name;
    }
  }
}
