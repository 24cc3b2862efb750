// The choice buttons of the energy and product tabs: what each option does the moment it
// is taken. Its lasting monthly effect is its flag, which the monthly step reads.
#include "game/factory/tasto_scelta.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/offers.h"
#include "game/globals.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

constexpr int snd_good_pick = 1, snd_bad_pick = 25;
constexpr int fnt_button = 2;
/// What the cheap energy company takes off each monthly bill, electricity and gas: twice
/// the LED lighting's saving, as much as the brighter lights and the used machinery add.
constexpr double kCheapEnergyCut = 300;

/// One option of an offer: its one-off changes and flag, and the sound of the pick.
struct Option {
  std::string_view offer;  // the whole pending text it answers
  int index;               // the button that takes it
  std::function<void(CtrlFabbrica&)> apply;
  int sound;
};

const std::vector<Option>& options() {
  using factory::kOffers;
  // kOffers: 0..4 the energy offers (2051, 2060, 2065, 2073, 2080), 5..9 the product
  // offers (2056, 2066, 2073, 2087, 2052).
  static const std::vector<Option> table = {
      {kOffers[0].text, 1, [](CtrlFabbrica& f) {  // LED lighting
         f.costo_energia_mese -= 150;
         f.totale_costi += 1000;
         f.illuminazione_led = 1;
       }, snd_good_pick},
      {kOffers[0].text, 2, [](CtrlFabbrica& f) {  // brighter headlights
         f.costo_energia_mese += 300;
         f.totale_costi += 2000;
         f.fari_super_potenti = 1;
       }, snd_bad_pick},
      {kOffers[1].text, 1, [](CtrlFabbrica& f) {  // used, cheaper machinery: sold at a gain
         f.costo_energia_mese += 300;
         f.totale_costi -= 100000;
         f.macchinari_economici = 1;
       }, snd_bad_pick},
      {kOffers[1].text, 2, [](CtrlFabbrica& f) {  // more efficient machinery
         f.costo_energia_mese -= 150;
         f.percentuale_tasse -= 1;
         f.totale_costi += 200000;
         f.macchinari_efficienti = 1;
       }, snd_good_pick},
      {kOffers[2].text, 1, [](CtrlFabbrica& f) {  // solar panels: 10000C, no more power bill
         f.costo_energia_mese = 0;
         f.percentuale_tasse -= 2;
         f.totale_costi += 10000;
         f.pannelli_fotovoltaici = 1;
       }, snd_good_pick},
      {kOffers[2].text, 2, [](CtrlFabbrica& f) {  // the cheap energy company: lower bills
         f.costo_energia_mese = std::max(0.0, f.costo_energia_mese - kCheapEnergyCut);
         f.costo_gas_mese = std::max(0.0, f.costo_gas_mese - kCheapEnergyCut);
         f.compagnia_elettrica_economica = 1;
       }, snd_bad_pick},
      {kOffers[3].text, 1, [](CtrlFabbrica& f) {  // heat pumps
         f.costo_gas_mese = 0;
         f.totale_costi += 50000;
         if (num_eq(f.pannelli_fotovoltaici, 0)) f.costo_energia_mese += 200;
         f.percentuale_tasse -= 2;
         f.pompe_di_calore = 1;
       }, snd_good_pick},
      {kOffers[3].text, 2, [](CtrlFabbrica& f) {  // stolen energy
         f.costo_energia_mese = 0;
         f.ruba_energia = 1;
       }, snd_bad_pick},
      {kOffers[4].text, 1, [](CtrlFabbrica& f) {  // planted trees, for 1000C
         f.totale_costi += 1000;
         f.pianta_alberi = 1;
       }, snd_good_pick},
      {kOffers[5].text, 1, [](CtrlFabbrica& f) { f.ricicla_scarti = 1; }, snd_good_pick},
      {kOffers[5].text, 2, [](CtrlFabbrica& f) { f.agenti_chimici = 1; }, snd_bad_pick},
      {kOffers[6].text, 1, [](CtrlFabbrica& f) { f.materie_prime_basso_costo = 1; },
       snd_bad_pick},
      {kOffers[6].text, 2, [](CtrlFabbrica& f) { f.materie_prime_certificate = 1; },
       snd_good_pick},
      {kOffers[7].text, 1, [](CtrlFabbrica& f) { f.smaltimento_abusivo = 1; }, snd_bad_pick},
      {kOffers[7].text, 2, [](CtrlFabbrica& f) { f.smaltimento_corretto = 1; }, snd_good_pick},
      {kOffers[8].text, 1, [](CtrlFabbrica& f) {  // resold waste
         f.costo_materia_prodotto -= 3;
         f.rivendi_scarti = 1;
       }, snd_good_pick},
      {kOffers[9].text, 1, [](CtrlFabbrica& f) {  // recycled cardboard packaging
         f.costo_materia_prodotto -= 1;
         f.packaging_di_cartone_riciclato = 1;
       }, snd_good_pick},
  };
  return table;
}

/// Takes option `index` of the pending offer, if the text is an offer that has it; then
/// the offer is answered.
void answer(CtrlFabbrica& f, std::string& pending, double index) {
  for (const Option& o : options())
    if (pending == o.offer && num_eq(index, o.index)) {
      o.apply(f);
      audio_play_sound(o.sound, 1, false);
      break;
    }
  if (!pending.empty()) pending.clear();
}

}  // namespace

void TastoScelta::on_create() {
  image_xscale = 250;
  image_yscale = 50;
  index = 1;
  scale = 0.5;
  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);
  select = 0;
  color = violet;
  text_color = 16777215;
  marroncino = merge_color(128, merge_color(4235519, 65535, 0.5), 0.5);
}

void TastoScelta::on_left_pressed() {
  Globals& g = globals();
  if (!num_eq(g.pausa, 0)) return;
  if (CtrlFabbrica* f = first<CtrlFabbrica>()) {
    if (num_eq(g.select, 1)) answer(*f, f->scelta_energia_da_fare, index);
    if (num_eq(g.select, 2)) answer(*f, f->scelta_prodotto_da_fare, index);
  }
  if (text == "Don't do it") audio_play_sound(snd_bad_pick, 1, false);
  instance_destroy(tasto_scelta);
}

void TastoScelta::on_draw() {
  if (!num_eq(globals().pausa, 0)) return;
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_roundrect_ext(x - 2, y - 2, x + image_xscale + 2, y + image_yscale + 5, 22, 22, false);
  draw_set_alpha(1);
  draw_set_colour(color);
  draw_roundrect_ext(x, y, x + image_xscale, y + image_yscale, 20, 20, false);
  draw_set_colour(text_color);
  draw_set_font(fnt_button);
  draw_set_halign(fa_center);
  draw_text_transformed(x + image_xscale / 2, y + 7, text, 1, 1, 0);
  draw_set_halign(fa_left);
}

}  // namespace game
