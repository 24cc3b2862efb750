// The button's click actions in the mini-games: the walk's end dialogue and item answers,
// the factory's hire and dismissal answers, the coast plots' buttons.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_dipendente.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "game/widgets/texts.h"
#include "widgets_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

// ---- Walk ----

class WalkClickTest : public wtest::WidgetsTest {
 protected:
  // The room is entered before the player and the water are created, so that both stand in the
  // walk's room when a test begins.
  void SetUp() override {
    WidgetsTest::SetUp();
    enter(rm_walk);
    globals().player_name = "Ada";
    globals().player_name_set = true;  // as the onboarding leaves it
    pp = &mv::create_on_layer<PlatformPlayer>(0, 0, "Instances");
    sea = &mv::create_on_layer<Water>(0, 900, "Instances");
  }
  // Opens a question with "Yes" and "No". The flags are set before the step that makes the buttons
  // from them. With positive at 1 "Yes" is right, with 0 "No" is; the retry question passes -4,
  // which is neither.
  PopUp& question(const std::string& text, double positive, double hmargin = 150) {
    PopUp& q = popup(text, hmargin);
    q.tasto_ok_da_creare = 0;
    q.yes_no_da_creare = 1;
    q.positive = positive;
    steps(1);
    return q;
  }
  // Set afresh in SetUp for each test. The instances belong to the engine, and the fixture never
  // deletes them.
  PlatformPlayer* pp = nullptr;
  Water* sea = nullptr;
};

// Closing the result leads on to the retry question just for a run_end of 1. The 2 in the list is
// what a "No" to that question leaves behind, so a player who declined is not asked again.
TEST_F(WalkClickTest, OkOnTheRunResultAsksTheRetryQuestion) {
  for (double run_end : {1.0, 0.0, 2.0}) {
    pp->run_end = run_end;
    // The first round leaves this alarm at 15, which would make the rounds with 0 and 2 fail.
    pp->alarm[3] = -1;
    popup("The year 2100 ...", 250);
    steps(1);
    Tasto& ok = *buttons(t::kOk)[0];
    press(ok);
    EXPECT_EQ(count(pop_up), 0) << run_end;
    EXPECT_FALSE(ok.alive()) << run_end;
    EXPECT_EQ(pp->alarm[3], run_end == 1 ? 15 : -1) << run_end;
  }
}

// On the board the same button closes the menu; in this room the pop-up has to survive the press.
TEST_F(WalkClickTest, ResumeDoesNothingInTheWalk) {
  PopUp& p = popup("?");
  p.tasto_ok_da_creare = 0;
  p.opzioni = 1;
  steps(1);
  press(*buttons(t::kResume)[0]);
  EXPECT_EQ(count(pop_up), 1);
}

TEST_F(WalkClickTest, RetryQuestionYesAndNo) {
  pp->run_end = 1;
  question(std::string(t::kRetryQuestion), -4, 300);
  // A button that belongs to no question, to show that an answer clears the whole screen of
  // buttons, not just its own two.
  button("Other");
  press(*buttons(t::kYes)[0]);
  // "Yes" leaves run_end at 1 and starts the retry by alarm 4; "No" below does the reverse,
  // setting run_end to 2 and arming nothing.
  EXPECT_EQ(pp->alarm[4], 120);
  EXPECT_EQ(pp->run_end, 1);
  EXPECT_EQ(count(pop_up), 0);
  EXPECT_EQ(count(tasto), 0);

  question(std::string(t::kRetryQuestion), -4, 300);
  // Still armed by the "Yes" above, which would hide whether "No" leaves it alone.
  pp->alarm[4] = -1;
  press(*buttons(t::kNo)[0]);
  EXPECT_EQ(pp->run_end, 2);
  EXPECT_EQ(pp->alarm[4], -1);
  EXPECT_EQ(count(tasto), 0);
}

TEST_F(WalkClickTest, ItemAnswerIsJudgedByTheItemsFlag) {
  struct Case {
    double positive;
    const char* answer;
    bool right;
  };
  // An answer is right when "Yes" meets 1 or "No" meets 0; the four rows cover every pairing.
  const Case cases[] = {{1, "Yes", true}, {1, "No", false}, {0, "No", true}, {0, "Yes", false}};
  for (const Case& c : cases) {
    // An answered question stays open until its alarm 5, so the one from the previous case is
    // still here. Cleared away with its buttons, it cannot be mistaken for the new one.
    mv::instance_destroy(pop_up);
    mv::instance_destroy(tasto);
    sea->pausa = 0;
    mv::audio_stop_all();
    PopUp& q = question("A cow, it's a good thing?", c.positive);
    Tasto& chosen = *buttons(c.answer)[0];
    Tasto& other = *buttons(std::string(c.answer) == "Yes" ? "No" : "Yes")[0];
    press(chosen);
    EXPECT_EQ(chosen.color, c.right ? 32768 : 255) << c.positive << c.answer;
    // A right answer overwrites the flag with 2, a wrong one leaves it. For 0 and "No" the button
    // turns 32768, positive becomes 2 and the water's pausa 1; for 0 and "Yes" they are 255, 0 and
    // 2.
    EXPECT_EQ(q.positive, c.right ? 2 : c.positive);
    EXPECT_EQ(sea->pausa, c.right ? 1 : 2);
    EXPECT_TRUE(mv::audio_is_playing(c.right ? 1 : 25));
    EXPECT_EQ(q.alarm[5], 30);
    EXPECT_EQ(count(pop_up), 1);  // open until its alarm 5
    // The first answer decides: the other button no longer reacts.
    const int colour = other.color;
    // Pressed while the question is still open: a second judgement would show in the colour, in
    // positive or in the water's pausa.
    press(other);
    EXPECT_EQ(other.color, colour);
    EXPECT_EQ(q.positive, c.right ? 2 : c.positive);
    EXPECT_EQ(sea->pausa, c.right ? 1 : 2);
  }
}

TEST_F(WalkClickTest, ItemAnswerLeadsToTheResultThenTheExplanation) {
  question("A leaf, it's a good thing?", 1);
  // What follows a closing depends on this global text, so it has to be the question's own for the
  // check on alarm 2 to mean anything.
  globals().testo_popup = "A leaf, it's a good thing?";
  press(*buttons(t::kYes)[0]);
  // Exactly the delay of the question's alarm 5, after which the result has taken the question's
  // place.
  steps(30);
  ASSERT_EQ(count(pop_up), 1);
  EXPECT_EQ(mv::first<PopUp>()->testo, "Well done Ada, the sea level won't rise for a while");
  EXPECT_EQ(pp->alarm[2], -1);  // the question's closing started nothing
  // The result's "Ok" button is made in the step after the pop-up appears.
  steps(1);
  press(*buttons(t::kOk)[0]);
  EXPECT_EQ(pp->alarm[2], 10);
}

// ---- Factory ----

class FactoryClickTest : public wtest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    enter(rm_factory);
    f = &bare_factory();
    // The expected offer is employees * mean skill * quality. With skill 3 and quality 10, two
    // employees give 2 * 3 * 10 = 60.
    f->talento_medio = 3;
    f->qualita_prodotto = 10;
  }
  // Adds people behind slot 0, so that E1 and C1 stand at index 1. Candidates differ in nearly
  // every field: C2 has skill 2, distance 10 and vehicle 2, so a row filled from the wrong
  // candidate is noticed.
  void staff(int employees, int candidates) {
    for (int i = 1; i <= employees; ++i)
      f->dipendente.push_back({"E" + std::to_string(i), 3, 10.0 * i, 50, 30, 1});
    for (int i = 1; i <= candidates; ++i)
      f->candidato.push_back({"C" + std::to_string(i), i, 5.0 * i, 40, 20 + i, i % 3});
    // The counts leave out slot 0 and are assigned, while the lists are appended to. A second call
    // in one test therefore needs the lists cut back first.
    f->n_dipendenti = employees;
    f->n_candidati = candidates;
  }
  /// A staff row and the question its click opens.
  TastoDipendente& ask(const char* row_text, int index, double distance = 0) {
    TastoDipendente& row = mv::create_on_layer<TastoDipendente>(1830, 350, "Interface");
    row.text = row_text;
    if (std::string(row_text) == "Hire") row.color = kCandidateRowColour;
    row.index = index;
    row.distanza_casa = distance;
    // The game is frozen while the question is open; the answers are expected to release it.
    globals().pausa = 1;
    PopUp& q = popup("Are you sure?", 300);
    q.fabbrica = 1;
    // Ties the answer to the row, whose index then names the employee or candidate.
    q.target = row.id;
    q.tasto_ok_da_creare = 0;
    q.yes_no_da_creare = 1;
    steps(1);
    return row;
  }
  // The rows come in the order in which the engine visits them; the hire test counts on the older
  // sub-tab being first.
  std::vector<TastoDipendente*> rows() {
    std::vector<TastoDipendente*> out;
    mv::each<TastoDipendente>([&](TastoDipendente& d) { out.push_back(&d); });
    return out;
  }
  CtrlFabbrica* f = nullptr;
};

TEST_F(FactoryClickTest, HireMovesTheCandidateAndRebuildsTheCandidateRows) {
  staff(2, 3);
  // The sub-tab has the same type as the rows and differs in colour. Being white, it has to
  // survive when the candidate rows are rebuilt.
  TastoDipendente& subtab = mv::create_on_layer<TastoDipendente>(1830, 200, "Interface");
  subtab.text = "Hire employees";
  subtab.color = mv::c_white;
  ask("Hire", 2);
  press(*buttons(t::kYes)[0]);
  // Four entries are slot 0 and three employees, the new one last. The candidates close the gap,
  // so that C3 moves from index 3 to 2.
  ASSERT_EQ(f->dipendente.size(), 4u);
  EXPECT_TRUE(f->dipendente[3][0] == "C2");
  ASSERT_EQ(f->candidato.size(), 3u);
  EXPECT_TRUE(f->candidato[1][0] == "C1");
  EXPECT_TRUE(f->candidato[2][0] == "C3");
  EXPECT_EQ(f->n_dipendenti, 3);
  EXPECT_EQ(f->n_candidati, 2);
  // The staff as it is now: skills 3, 3 and the new employee's 2.
  EXPECT_DOUBLE_EQ(f->offerta, 3 * (8.0 / 3) * 10);
  EXPECT_EQ(globals().pausa, 0);
  EXPECT_EQ(count(pop_up), 0);
  EXPECT_TRUE(buttons(t::kYes).empty());
  EXPECT_TRUE(buttons(t::kNo).empty());
  auto r = rows();
  ASSERT_EQ(r.size(), 3u);  // the white sub-tab stays, two candidate rows
  EXPECT_EQ(r[0], &subtab);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(r[i]->index, i);
    EXPECT_EQ(r[i]->text, "Hire");
    EXPECT_EQ(r[i]->color, kCandidateRowColour);
    // Rows stand 80 apart from 350 down, so the second is at 430.
    EXPECT_EQ(r[i]->y, 350 + 80 * (i - 1));
    // The rebuilt row 2 has to show C3, with vehicle 0 and distance 15, and nothing left over from
    // the hired C2.
    EXPECT_TRUE(f->candidato[i][0] == r[i]->nome);
    EXPECT_TRUE(f->candidato[i][5] == r[i]->veicolo);  // its own vehicle
    EXPECT_TRUE(f->candidato[i][2] == r[i]->distanza_casa);
  }
}

// The hire brings the staff from four to five. One candidate is left over, yet no row is offered
// for it.
TEST_F(FactoryClickTest, HireOfTheFifthEmployeeBuildsNoCandidateRows) {
  staff(4, 2);
  ask("Hire", 1);
  press(*buttons(t::kYes)[0]);
  EXPECT_EQ(f->n_dipendenti, 5);
  EXPECT_TRUE(rows().empty());
}

TEST_F(FactoryClickTest, DismissChargesAndRenumbersTheEmployees) {
  staff(3, 1);
  f->totale_costi = 1000;
  f->co2 = 5000;
  // The distance of 20 is also what staff() gives E2, the employee dismissed here.
  ask("Dismiss", 2, 20);
  press(*buttons(t::kYes)[0]);
  EXPECT_EQ(f->n_dipendenti, 2);
  ASSERT_EQ(f->dipendente.size(), 3u);
  // E3 moves up into the freed index 2, and its rebuilt row has to carry that number, or a later
  // dismissal would hit the wrong person.
  EXPECT_TRUE(f->dipendente[2][0] == "E3");
  // The dismissal adds 50000 to the 1000 already booked.
  EXPECT_EQ(f->totale_costi, 51000);
  EXPECT_EQ(f->co2, 5000);  // what was emitted stays; the rest is never booked
  EXPECT_EQ(f->offerta, 2 * 3 * 10);
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1]->index, 2);
  EXPECT_EQ(r[1]->nome, "E3");
  EXPECT_EQ(r[1]->text, "Dismiss");
  EXPECT_EQ(globals().pausa, 0);
}

TEST_F(FactoryClickTest, NoChangesNothingButThePauseAndThePopUp) {
  for (const char* kind : {"Hire", "Dismiss"}) {
    staff(2, 2);
    ask(kind, 1);
    press(*buttons(t::kNo)[0]);
    EXPECT_EQ(f->n_dipendenti, 2) << kind;
    EXPECT_EQ(f->n_candidati, 2) << kind;
    EXPECT_EQ(f->totale_costi, 0) << kind;
    EXPECT_EQ(globals().pausa, 0) << kind;
    EXPECT_EQ(count(pop_up), 0) << kind;
    EXPECT_TRUE(buttons(t::kYes).empty()) << kind;
    // Clears the row made by ask(), so that the second kind begins without it.
    mv::instance_destroy(tasto_dipendente);
    // Cuts both lists back to slot 0, because staff() appends and the second kind would otherwise
    // find the people of the first.
    f->dipendente.resize(1);
    f->candidato.resize(1);
  }
}

// A row whose number no longer names a candidate closes the question and changes nothing.
TEST_F(FactoryClickTest, HireOfAVanishedCandidateOnlyCloses) {
  // One candidate but a row with number 3. The list keeps its two entries, slot 0 and C1, and the
  // staff stays at one.
  staff(1, 1);
  ask("Hire", 3);
  press(*buttons(t::kYes)[0]);
  EXPECT_EQ(f->n_dipendenti, 1);
  EXPECT_EQ(f->candidato.size(), 2u);
  EXPECT_EQ(count(pop_up), 0);
  EXPECT_EQ(globals().pausa, 0);
}

// ---- Coast ----

class CoastClickTest : public wtest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    enter(rm_coast);
    c = &mv::create_on_layer<CtrlCostruzioni>(0, 0, "Instances");
    // At y 700 the buttons that plot_button() puts at 450 are already 250 above the plot, the
    // distance that the last test checks.
    plot = &mv::create_on_layer<Terreno>(500, 700, "Instances");
    // A plain free plot, whatever its create handler drew: no load that could sink it
    // under a following button, no tree, no random event.
    plot->stato = "libero";
    plot->type = "build";
    plot->build = -4;
    plot->peso_costruzione = 0;
    plot->albero = 0;
    plot->alarm[0] = -1;
  }
  // Makes a button tied to the plot by target. "Approve" gets 32768 and the rest 255; a button
  // coloured in this way makes no click sound.
  Tasto& plot_button(const char* text) {
    Tasto& b = button(text, 400, 450, "Interface");
    b.image_xscale = 300;
    b.color = std::string(text) == "Approve" ? 32768 : 255;
    b.target = plot->id;
    return b;
  }
  CtrlCostruzioni* c = nullptr;
  Terreno* plot = nullptr;
};

TEST_F(CoastClickTest, DemolishAndCutSpendTheFundWhenItSuffices) {
  struct Case {
    const char* text;
    double fund, left;
    int sound;
  };
  // The first row has exactly the price, which is enough: 500 - 500 = 0. The second leaves change:
  // 1200 - 500 = 700.
  const Case cases[] = {
      {"Demolish (-500C)", 500, 0, 27},
      {"Demolish (-500C)", 1200, 700, 27},
      {"Demolish (-100C)", 100, 0, 27},
      {"Cut (-10C)", 10, 0, 22},
  };
  for (const Case& cs : cases) {
    c->soldi = cs.fund;
    // Every case starts again from a built plot with a tree, because the press before it has freed
    // the plot, and a cut also clears albero and build.
    plot->stato = "costruita";
    plot->peso_prov = 40;
    plot->albero = 1;
    plot->build = 106;
    plot->destroy_effect = 0;
    mv::audio_stop_all();
    plot_button("Approve");  // the plot's other button goes too
    Tasto& b = plot_button(cs.text);
    press(b);
    EXPECT_EQ(c->soldi, cs.left) << cs.text;
    EXPECT_EQ(plot->stato, "libero") << cs.text;
    EXPECT_EQ(plot->peso_prov, 0) << cs.text;
    EXPECT_TRUE(mv::audio_is_playing(cs.sound)) << cs.text;
    EXPECT_FALSE(mv::audio_is_playing(15)) << cs.text;  // a coloured button: no click sound
    EXPECT_EQ(count(tasto), 0) << cs.text;
    const bool cut = std::string(cs.text) == "Cut (-10C)";
    EXPECT_EQ(plot->destroy_effect, cut ? 0 : 1) << cs.text;
    EXPECT_EQ(plot->albero, cut ? 0 : 1) << cs.text;
    EXPECT_EQ(plot->build, cut ? -4 : 106) << cs.text;
  }
}

TEST_F(CoastClickTest, ShortFundFlashesTheCardAndChangesNothing) {
  // Each fund is just below its price, down to 9.99 against 10. The first entry names std::pair,
  // which gives the list its element type; the plain braces after it rely on that.
  for (auto [text, fund] : {std::pair{"Demolish (-500C)", 499.0}, {"Demolish (-100C)", 99.0},
                            {"Cut (-10C)", 9.99}}) {
    c->soldi = fund;
    c->serve_soldi = 0;
    plot->stato = "abusiva";
    mv::audio_stop_all();
    Tasto& b = plot_button(text);
    press(b);
    EXPECT_EQ(c->soldi, fund) << text;
    EXPECT_EQ(c->serve_soldi, 1) << text;
    EXPECT_EQ(c->alarm[5], 75) << text;
    EXPECT_TRUE(mv::audio_is_playing(25)) << text;
    EXPECT_EQ(plot->stato, "abusiva") << text;
    EXPECT_TRUE(b.alive()) << text;
    // The refused button stays alive, so it is removed by hand before the next one is made.
    mv::instance_destroy(tasto);
  }
  // Each refusal sets alarm 5 to 75 afresh, so 75 steps after the last one the flash is over.
  steps(75);
  EXPECT_EQ(c->serve_soldi, 0);
}

TEST_F(CoastClickTest, ApproveAndRejectCostNothing) {
  // An empty fund: if either answer had a price, it would be refused and serve_soldi would be 1.
  c->soldi = 0;
  plot->stato = "progetto";
  press(plot_button("Approve"));
  EXPECT_EQ(plot->stato, "costruita");
  EXPECT_EQ(c->soldi, 0);
  EXPECT_EQ(c->serve_soldi, 0);
  EXPECT_TRUE(mv::audio_is_playing(37));

  // "Approve" has turned the plot into a built one, so it is made a project again before the other
  // answer.
  plot->stato = "progetto";
  plot->build = 140;
  plot->peso_costruzione = 80;
  press(plot_button("Reject"));
  EXPECT_EQ(plot->stato, "libero");
  EXPECT_EQ(plot->build, -4);
  EXPECT_EQ(plot->peso_costruzione, 0);
  EXPECT_EQ(plot->albero, 0);
  EXPECT_TRUE(mv::audio_is_playing(30));
  EXPECT_EQ(count(tasto), 0);
}

// With progetto_davanti_albero set, "Reject" does not free the plot as in the test above. It puts
// the tree back, with its own build, scale and weight, and drops the project's tax and surface.
TEST_F(CoastClickTest, RejectBringsBackTheTreeTheProjectReplaced) {
  plot->stato = "progetto";
  plot->build = 140;
  plot->peso_costruzione = 80;
  plot->tax = 30;
  plot->progetto_davanti_albero = 1;
  plot->build_surf = mv::surface_create(100, 100);
  // Kept apart from the plot, whose field the press may change, so that the check below is about
  // the surface itself.
  const int surf = plot->build_surf;
  press(plot_button("Reject"));
  EXPECT_EQ(plot->stato, "costruita");
  EXPECT_EQ(plot->type, "tree");
  EXPECT_EQ(plot->build, 106);
  EXPECT_EQ(plot->scale, 0.5);
  EXPECT_EQ(plot->peso_costruzione, 10);
  EXPECT_EQ(plot->tax, 0);
  EXPECT_EQ(plot->albero, 1);
  EXPECT_EQ(plot->build_time, 0);
  EXPECT_EQ(plot->progetto_davanti_albero, 0);
  EXPECT_FALSE(mv::surface_exists(surf));
}

TEST_F(CoastClickTest, DemolishButtonsFollowTheirPlot) {
  Tasto& demolish = plot_button("Demolish (-500C)");
  Tasto& cut = plot_button("Cut (-10C)");
  steps(1);
  EXPECT_EQ(demolish.y, 700 - 250);
  // The plot goes down by 60, and the demolish button follows to 760 - 250 = 510. The cut button
  // stays at 450.
  plot->y = 760;
  steps(1);
  EXPECT_EQ(demolish.y, 760 - 250);
  EXPECT_EQ(cut.y, 450);
}

}  // namespace
