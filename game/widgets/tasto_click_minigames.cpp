// The button's click actions in the mini-games: the walk's "Ok", "Yes" and "No", the
// factory's hire and dismissal answers, and the coast plots' buttons. Steps of the one
// dispatcher in tasto_click.cpp.
#include <array>
#include <string_view>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_dipendente.h"
#include "game/globals.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "game/widgets/tasto_click.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"

using namespace mv;
namespace t = game::texts;

namespace game::click {

namespace {

// Sound assets of the coast plots' buttons.
constexpr int snd_demolish = 27, snd_cut = 22, snd_approve = 37, snd_reject = 30,
              snd_refused = 25;

}  // namespace

// ---- Walk ----

void walk_ok(Tasto& b) {
  PlatformPlayer& pp = *first<PlatformPlayer>();
  if (instance_exists(pop_up) && num_eq(pp.run_end, 1) && b.text == t::kOk) {
    // The run's result has been read: the retry question follows.
    each<PlatformPlayer>([](PlatformPlayer& p) { p.alarm[3] = 15; });
    instance_destroy(pop_up);
    instance_destroy(b.id);
  }
  if (instance_exists(pop_up) && (num_eq(pp.run_end, 0) || num_eq(pp.run_end, 2)) &&
      b.text == t::kOk) {
    instance_destroy(pop_up);  // the story, explanation or end goes on
    instance_destroy(b.id);
  }
}

void walk_answer(Tasto& b) {
  PlatformPlayer& pp = *first<PlatformPlayer>();
  PopUp& question = *answered_popup(b);
  if (!num_eq(pp.run_end, 0)) {  // the retry question
    if (b.text == t::kYes) each<PlatformPlayer>([](PlatformPlayer& p) { p.alarm[4] = 120; });
    if (b.text == t::kNo) each<PlatformPlayer>([](PlatformPlayer& p) { p.run_end = 2; });
    instance_destroy(pop_up);
    instance_destroy(tasto);
    return;
  }
  // An item question: the first answer decides, so the other button goes inactive at once.
  const bool right = (num_eq(question.positive, 1) && b.text == t::kYes) ||
                     (num_eq(question.positive, 0) && b.text == t::kNo);
  if (right) {
    each<PopUp>([](PopUp& p) { p.positive = 2; });
    b.color = kGreen;
    audio_play_sound(snd_right, 1, false);
    each<Water>([](Water& w) { w.pausa = 1; });  // the sea keeps pace
  } else {
    b.color = kRed;
    audio_play_sound(snd_wrong, 1, false);
    each<Water>([](Water& w) { w.pausa = 2; });  // the sea rises fast
  }
  const int owner = question.id;
  each<Tasto>([owner](Tasto& other) {
    if (other.owner_popup == owner && is_yes_no(other))
      other.deactivate = 1;
  });
  each<PopUp>([](PopUp& p) { p.alarm[5] = 30; });  // the answer's result
}

// ---- Factory ----

namespace {

/// A new staff row of the factory's panel for row i of a table.
TastoDipendente& make_staff_row(const StaffRow& r, int i) {
  TastoDipendente& d =
      create_on_layer<TastoDipendente>(1830, 350 + 80 * (i - 1), "Interface");
  d.nome = r[0].str();
  d.talento = r[1].num();
  d.soddisfazione = r[3].num();
  d.distanza_casa = r[2].num();
  d.eta = r[4].num();
  d.index = i;
  return d;
}

void destroy_staff_rows() {
  const int employee = employee_row_colour();
  each<TastoDipendente>([employee](TastoDipendente& d) {
    if (d.color == kCandidateRowColour || d.color == employee) instance_destroy(d.id);
  });
}

bool valid_row(const StaffTable& table, double index) {
  return index >= 1 && index < static_cast<double>(table.size()) && table[index].size() >= 6;
}

/// The production of the staff as it stands now: its number times its average skill
/// times the product's quality (nothing without staff).
void recompute_supply(CtrlFabbrica& f) {
  f.talento_medio = average_skill(f);
  f.offerta = f.n_dipendenti * f.talento_medio * f.qualita_prodotto;
}

void hire(CtrlFabbrica& f, const TastoDipendente& row) {
  if (!valid_row(f.candidato, row.index)) return;
  const size_t k = static_cast<size_t>(row.index);
  f.dipendente.push_back(f.candidato[k]);
  f.candidato.erase(f.candidato.begin() + static_cast<long>(k));
  f.n_dipendenti += 1;
  f.n_candidati -= 1;
  destroy_staff_rows();
  if (f.n_dipendenti < 5) {  // the staff is not full: the candidates again, renumbered
    for (int i = 1; i <= f.n_candidati && i < static_cast<int>(f.candidato.size()); ++i) {
      TastoDipendente& d = make_staff_row(f.candidato[i], i);
      d.veicolo = f.candidato[i][5].num();
      d.depth -= 100;
      d.color = kCandidateRowColour;
      d.text = std::string(t::kHire);
      d.depth -= 100;
    }
  }
  recompute_supply(f);
}

void dismiss(CtrlFabbrica& f, const TastoDipendente& row) {
  if (!valid_row(f.dipendente, row.index)) return;
  f.dipendente.erase(f.dipendente.begin() + static_cast<long>(row.index));
  f.n_dipendenti -= 1;
  f.totale_costi += 50000;
  destroy_staff_rows();
  for (int i = 1; i <= f.n_dipendenti && i < static_cast<int>(f.dipendente.size()); ++i) {
    TastoDipendente& d = make_staff_row(f.dipendente[i], i);
    d.depth -= 100;
  }
  // The commute is booked month by month, so what the employee has emitted stays in the
  // year's CO2 and what is still to come goes with them: the CO2 is not touched here.
  recompute_supply(f);
}

}  // namespace

void factory_answer(Tasto& b) {
  PopUp& question = *answered_popup(b);
  if (b.text == t::kYes) {
    TastoDipendente* row = instance_get<TastoDipendente>(question.target);
    CtrlFabbrica* f = first<CtrlFabbrica>();
    if (row && f) {
      if (string_count(t::kHire, row->text) > 0)
        hire(*f, *row);
      else if (string_count(t::kDismiss, row->text) > 0)
        dismiss(*f, *row);
    }
  }
  // Either answer closes the question and unfreezes the factory.
  instance_destroy(pop_up);
  globals().pausa = 0;
  destroy_yes_no();
}

// ---- Coast ----

namespace {

void refuse(CtrlCostruzioni&) {
  each<CtrlCostruzioni>([](CtrlCostruzioni& c) {
    c.serve_soldi = 1;  // the fund card flashes
    c.alarm[5] = 75;
  });
  audio_play_sound(snd_refused, 1, false);
}

/// Spends `cost` from the fund, or refuses when the fund is short.
bool pay(CtrlCostruzioni& c, double cost) {
  if (num_lt(c.soldi, cost)) {
    refuse(c);
    return false;
  }
  c.soldi -= cost;
  return true;
}

void demolish(Terreno& p, CtrlCostruzioni& c, double cost) {
  if (!pay(c, cost)) return;
  p.stato = "libero";
  p.peso_prov = 0;
  p.peso_costruzione = 0;  // nothing weighs on the ground while the building goes
  p.tempo_abusiva = 0;
  p.destroy_effect = 1;
  audio_play_sound(snd_demolish, 1, false);
  instance_destroy(tasto);
}

void cut(Terreno& p, CtrlCostruzioni& c) {
  if (!pay(c, 10)) return;
  p.stato = "libero";
  p.peso_prov = 0;
  p.peso_costruzione = 0;
  p.tempo_abusiva = 0;
  p.albero = 0;
  p.build = -4;
  instance_destroy(tasto);
  audio_play_sound(snd_cut, 1, false);
}

void approve(Terreno& p) {
  p.stato = "costruita";
  p.tempo_abusiva = 0;
  if (p.type == "build") p.albero = 0;  // the building replaces the tree it stood before
  instance_destroy(tasto);
  audio_sound_pitch(snd_approve, random_range(0.95, 1.05));
  audio_play_sound(snd_approve, 1, false);
}

void reject(Terreno& p) {
  p.tempo_abusiva = 0;
  p.build = -4;
  p.stato = "libero";
  p.peso_costruzione = 0;
  if (num_eq(p.progetto_davanti_albero, 1)) {  // the tree the project replaced comes back
    p.progetto_davanti_albero = 0;
    p.type = "tree";
    p.stato = "costruita";
    p.build = kTreeSprite;
    p.scale = 0.5;
    p.build_time = 0;
    p.peso_costruzione = 10;
    p.tax = 0;
    p.albero = 1;
    surface_free(p.build_surf);
    p.build_surf = -4;
  }
  audio_play_sound(snd_reject, 1, false);
  instance_destroy(tasto);
}

struct PlotAction {
  std::string_view caption;
  void (*act)(Terreno&, CtrlCostruzioni&);
};

// A button's caption matches at most one of these.
constexpr std::array<PlotAction, 5> kPlotActions{{
    {t::kDemolish500, [](Terreno& p, CtrlCostruzioni& c) { demolish(p, c, 500); }},
    {t::kDemolish100, [](Terreno& p, CtrlCostruzioni& c) { demolish(p, c, 100); }},
    {t::kCut10, [](Terreno& p, CtrlCostruzioni& c) { cut(p, c); }},
    {t::kApprove, [](Terreno& p, CtrlCostruzioni&) { approve(p); }},
    {t::kReject, [](Terreno& p, CtrlCostruzioni&) { reject(p); }},
}};

}  // namespace

void coast_plot_action(Tasto& b) {
  for (const PlotAction& a : kPlotActions) {
    if (b.text != a.caption) continue;
    Terreno* plot = instance_get<Terreno>(b.target);
    CtrlCostruzioni* c = first<CtrlCostruzioni>();
    if (plot && c) a.act(*plot, *c);
    return;
  }
}

}  // namespace game::click
