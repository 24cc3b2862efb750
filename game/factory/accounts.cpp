// The factory's books: the monthly step (alarm 2) and the yearly step (alarm 0) with its
// candidate refill, scheduled offers and endings. Each month books its own units sold and
// its own costs, so the year's sums are that year's thirteen months.
#include <algorithm>
#include <climits>
#include <string>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/offers.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/globals.h"
#include "game/widgets/pop_up.h"

using namespace mv;

namespace game {

namespace {

constexpr int snd_music = 3, snd_good_year = 35, snd_loss_year = 21;
constexpr double kFloodLine = 212;      // the sea line that reaches the factory
constexpr double kGoal = 1000000;       // the profit the owner is asked for in 2100
/// The 2100 ending parks the yearly step as far ahead as an alarm can count.
constexpr int kParked = INT_MAX;

/// A notice of the staff leaving: pauses the factory, one "Ok".
void staff_notice(CtrlFabbrica& f, const std::string& text) {
  globals().pausa = 1;
  PopUp& p = create_on_layer<PopUp>(f.x, f.y, "oltre_sopra");
  f.pop = p.id;
  p.depth -= 100;
  p.testo = text;
  p.fabbrica = 1;
  p.hmargin = 300;
}

bool sub_tab_open(int id) {
  const TastoDipendente* t = instance_exists(id) ? instance_get<TastoDipendente>(id) : nullptr;
  return t && num_eq(t->select, 1);
}

// The applicants' name pool: "Amelia" is in it twice.
constexpr const char* kNames[35] = {
    "Richard", "Jack",   "Amelia",   "Margaret", "David",    "Oliver",    "Robert",
    "Michael", "Harry",  "Jacob",    "Charlie",  "Thomas",   "George",    "Oscar",
    "James",   "William", "Daniel",  "Ethan",    "Alexander", "Noah",     "Amelia",
    "Olivia",  "Isla",   "Emily",    "Poppy",    "Ava",      "Isabella",  "Jessica",
    "Lily",    "Sophie", "Tracy",    "Michelle", "Lauren",   "Victoria",  "Megan"};

/// The end pop-up of every ending, with the text of `testo_popup`.
void end_popup(CtrlFabbrica& f) {
  PopUp& p = create_on_layer<PopUp>(f.x, f.y, "oltre_sopra");
  f.pop = p.id;
  p.testo = globals().testo_popup;
  p.tasto_ok_da_creare = 1;
  p.hmargin = 250;
}

/// The flood and the bankruptcy: the factory is lost and hands back 20.
void lost(CtrlFabbrica& f, std::string_view text) {
  Globals& g = globals();
  f.perc = 20;
  g.testo_popup = std::string(text) + g.player_location + std::string(factory::kLostSuffix);
  end_popup(f);
  g.pausa = 1;
  g.challenge_result = f.perc;
  g.challenge = 1;
  f.fail = 1;
  audio_sound_gain(snd_music, 0, 20000);
}

/// The year 2100: a result from the sea line, 5 more when the profit goal was missed.
void reached_2100(CtrlFabbrica& f) {
  Globals& g = globals();
  f.alarm[0] = kParked;
  f.perc = mv::round(f.livello_mare / 2120 * 100);
  std::string_view head = factory::kGoalReachedText;
  if (num_lt(f.last_year_profit, kGoal)) {
    f.perc += 5;
    head = factory::kGoalMissedText;
  }
  f.only = num_lt(f.perc, 5) ? "only " : "";  // of the rise handed back, penalty included
  g.testo_popup = std::string(head) + g.player_location + std::string(factory::kSeaLevelHas) +
                  f.only + std::string(factory::kRisenBy) + mv::string(f.perc) + "%";
  if (!instance_exists(pop_up)) {
    end_popup(f);
    g.pausa = 1;
    g.challenge_result = f.perc;
    g.challenge = 1;
  }
}

/// The new year's offers, and a rebuild of the open tab of their kind.
void scheduled_offers(CtrlFabbrica& f) {
  for (const factory::Offer& o : factory::kOffers) {
    if (!num_eq(f._current_year, o.year)) continue;
    const bool energy = o.kind == factory::OfferKind::energy;
    (energy ? f.scelta_energia_da_fare : f.scelta_prodotto_da_fare) = std::string(o.text);
    const double tab = energy ? 1 : 2;
    each<TastoCategoria>([tab](TastoCategoria& t) {
      if (num_eq(t.index, tab) && num_eq(t.select, 1))
        with(t.id, [](Instance&) { event_perform(ev_mouse, ev_left_press); });
    });
  }
}

/// Five new applicants; the reputation decides how many are on offer.
void refill_candidates(CtrlFabbrica& f) {
  f.n_candidati = mv::floor(f.reputazione / 100 * 5);
  StaffTable& t = f.candidato;
  t.resize(6);
  for (size_t r = 1; r <= 5; ++r) t[r].resize(6);
  for (size_t r = 1; r <= 5; ++r)
    t[r][0] = std::string(kNames[static_cast<size_t>(irandom(34))]);  // as choose draws
  for (size_t r = 1; r <= 5; ++r)
    t[r][1] = choose<double>({1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5});
  for (size_t r = 1; r <= 5; ++r) t[r][2] = irandom_range(1, r == 5 ? 100 : 50);
  for (size_t r = 1; r <= 5; ++r) t[r][3] = f.reputazione;
  for (size_t r = 1; r <= 5; ++r) t[r][4] = irandom_range(18, r <= 3 ? 50 : r == 4 ? 40 : 30);
  for (size_t r = 1; r <= 5; ++r)
    t[r][5] = num_gt(t[r][2].num(), 5) ? choose<double>({1, 2}) : choose<double>({0, 1});

  // The applicants' list on show gets the new people at once.
  if (sub_tab_open(f.assumi) && num_lt(f.n_dipendenti, 5)) {
    remove_staff_rows();
    make_candidate_rows(f, 50);
  }
}

}  // namespace

double average_skill(const CtrlFabbrica& f) {
  double sum = 0;
  int n = 0;
  for (size_t r = 1; static_cast<double>(r) <= f.n_dipendenti + kEpsilon && r < f.dipendente.size();
       ++r, ++n)
    sum += f.dipendente[r][1].num();
  return n > 0 ? sum / n : 0;
}

void CtrlFabbrica::monthly_step() {
  Globals& g = globals();
  if (!num_eq(g.pausa, 0)) return;  // frozen: the clock stays stopped until re-armed

  mese += 1;
  aggiorna = 0;
  double skills = 0;  // of the employees who stay

  // The staff pass: every employee present when the pass reaches them is booked once;
  // after a leaver's row is deleted the next employee has moved up into it.
  size_t row = 1;
  while (static_cast<double>(row) <= n_dipendenti + kEpsilon && row < dipendente.size()) {
    StaffRow& e = dipendente[row];
    i = static_cast<double>(row);
    const double skill = e[1].num();  // before this month's growth
    if (num_lt(e[1].num(), 5)) e[1] = e[1].num() + 0.005;
    double sat = e[3].num();
    if (num_gt(reputazione, 60) && num_lt(sat, 100)) sat += 1;
    if (num_lt(reputazione, 50) && num_gt(sat, 0)) sat -= 1;
    e[3] = sat;
    const double vehicle = e[5].num();
    if (num_eq(vehicle, 0)) co2_km_anno = 0;
    if (num_eq(vehicle, 1)) co2_km_anno = 44;
    if (num_eq(vehicle, 2)) co2_km_anno = 2;
    co2 += co2_km_anno * e[2].num() / 12;

    salta = 0;
    bool left = false;
    if (!num_gt(sat, 0)) {
      staff_notice(*this, e[0].str() + std::string(factory::kResignedSuffix));
      array_delete(dipendente, static_cast<double>(row), 1);
      n_dipendenti -= 1;
      totale_costi += 10000;
      aggiorna = 1;
      salta = 1;
      left = true;
    }
    if (num_eq(salta, 0)) {
      StaffRow& still = dipendente[row];
      still[4] = still[4].num() + 1.0 / 12;
      if (!num_lt(still[4].num(), 65)) {
        staff_notice(*this, still[0].str() + std::string(factory::kRetiredSuffix));
        array_delete(dipendente, static_cast<double>(row), 1);
        n_dipendenti -= 1;
        totale_costi += 100000;
        aggiorna = 1;
        left = true;
      }
    }
    if (!left) {
      skills += skill;
      ++row;
    }
  }
  // The average of the staff that stays; an empty staff has no skill and makes nothing.
  talento_medio = num_gt(n_dipendenti, 0) ? skills / n_dipendenti : 0;

  if (num_eq(aggiorna, 1) && sub_tab_open(assunti)) {
    remove_staff_rows();
    make_employee_rows(*this, 50);
  }
  if (num_eq(n_dipendenti, 0)) talento_medio = 0;

  offerta = n_dipendenti * talento_medio * qualita_prodotto;
  domanda += num_lt(reputazione, 50) ? -0.5 : 0.5;
  domanda = clamp(domanda, 50, 250);
  // This month's units: what was made, what was sold, and what they bring and cost.
  vendite = num_eq(n_dipendenti, 0) ? 0 : mv::floor(std::min(offerta, domanda));
  if (num_gt(offerta, domanda + 50)) reputazione -= 0.1;
  const double made = mv::floor(offerta);
  const double materials = made * costo_materia_prodotto;  // at this month's unit cost
  costo_materie_prime += materials;
  fatturato += vendite * prezzo_prodotto;
  co2 += 100;
  costo_energia += costo_energia_mese;
  costo_gas += costo_gas_mese;

  // What the options taken do every month.
  if (num_eq(macchinari_efficienti, 1)) co2 -= 50;
  if (num_eq(macchinari_economici, 1)) { co2 += 20; reputazione -= 0.5; }
  if (num_eq(illuminazione_led, 1)) co2 -= 5;
  if (num_eq(fari_super_potenti, 1)) { co2 += 15; reputazione -= 0.5; }
  if (num_eq(pannelli_fotovoltaici, 1)) reputazione += 0.1;
  if (num_eq(compagnia_elettrica_economica, 1)) reputazione -= 1;
  if (num_eq(pianta_alberi, 1)) { co2 -= 10; reputazione += 0.1; }
  if (num_eq(pompe_di_calore, 1)) { co2 -= 20; reputazione += 0.1; }
  if (num_eq(ruba_energia, 1)) reputazione -= 3;
  if (num_eq(materie_prime_certificate, 1)) { costo_materia_prodotto = 12; reputazione += 0.1; }
  if (num_eq(materie_prime_basso_costo, 1)) { costo_materia_prodotto = 8; reputazione -= 0.1; }
  if (num_eq(packaging_di_cartone_riciclato, 1)) reputazione += 0.1;
  if (num_eq(ricicla_scarti, 1)) reputazione += 0.1;
  if (num_eq(agenti_chimici, 1)) { altri_gas += 1; co2 += 2; reputazione -= 0.2; }
  if (num_eq(smaltimento_corretto, 1)) { costo_rifiuto_prodotto = 12; reputazione += 0.1; }
  if (num_eq(smaltimento_abusivo, 1)) { costo_rifiuto_prodotto = 0; reputazione -= 0.5; }
  if (num_eq(rivendi_scarti, 1)) { totale_costi -= mv::floor(offerta) * 2; reputazione += 0.1; }

  // The options lower the emissions, never below none at all.
  if (num_lt(co2, 0)) co2 = 0;

  const double waste = made * costo_rifiuto_prodotto;  // at the unit cost the options set
  costo_smaltimento_rifiuti += waste;
  totale_costi += materials + waste + costo_energia_mese + costo_gas_mese +
                  stipendio * n_dipendenti;
  const double gross = fatturato - totale_costi;
  tassa = num_gt(gross, 0) ? gross / 100 * percentuale_tasse : 0;

  if (num_eq(mese, 13)) {
    alarm[0] = 1;  // the year closes next step
    mese = 0;
  }
  alarm[2] = 30;
}

void CtrlFabbrica::yearly_step() {
  Globals& g = globals();
  if (num_eq(g.pausa, 0) && num_lt(_current_year, 2100)) {
    _current_year += 1;
    anti_green_level = co2 / 5000 + altri_gas / 500;
    if (!variable_global_exists("player_location")) {
      g.player_location = std::string(factory::kLocationPlaceholder);
      g.player_location_set = true;
    }
    if (!num_lt(livello_mare, kFloodLine)) lost(*this, factory::kFloodedText);
    scheduled_offers(*this);
    refill_candidates(*this);

    last_year_profit = fatturato - totale_costi - tassa;
    const bool profit = num_gt(last_year_profit, 0);  // not a number counts as a loss
    audio_play_sound(profit ? snd_good_year : snd_loss_year, 1, false);
    life += profit ? 1 : -1;
    if (num_gt(life, 5)) life = 5;
    if (!num_gt(life, 0)) life = 0;
    if (num_eq(life, 0)) lost(*this, factory::kBankruptText);

    co2 = 0;
    altri_gas = 0;
    totale_costi = 0;
    fatturato = 0;
    costo_gas = 0;
    costo_energia = 0;
    costo_smaltimento_rifiuti = 0;
    costo_materie_prime = 0;
    livello_mare += anti_green_level;
  }
  if (num_eq(_current_year, 2100)) reached_2100(*this);
}

}  // namespace game
