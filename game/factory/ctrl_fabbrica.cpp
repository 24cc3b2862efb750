// The factory controller's start-up, its intro pop-ups and its per-step upkeep. The
// monthly and yearly steps are in accounts.cpp.
#include "game/factory/ctrl_fabbrica.h"

#include <cmath>
#include <string>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/globals.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/texts.h"
#include "game/widgets/wave_shader.h"
#include "gfx/draw.h"
#include "platform/input.h"

using namespace mv;

namespace game {

namespace {

constexpr int snd_music = 3;  // the mini-game music
constexpr int shd_wave = 1;

/// The start-up applicants' fixed columns: name, skill, home km, satisfaction.
struct Applicant {
  const char* name;
  double skill, km, satisfaction;
};
constexpr Applicant kApplicants[5] = {
    {"Richard", 3, 2, 50}, {"Jack", 4, 3, 55}, {"Amelia", 4, 6, 60},
    {"Margaret", 2, 1, 50}, {"David", 3, 8, 65},
};

}  // namespace

void CtrlFabbrica::on_create() {
  Globals& g = globals();
  g.pausa = 0;

  domanda = 50;
  offerta = 50;
  last_year_profit = 0;
  costo_energia = 1000;
  costo_gas = 1000;
  reputazione = 60;
  vendite = 0;
  percentuale_tasse = 30;
  costo_materia_prodotto = 10;
  costo_rifiuto_prodotto = 10;
  costo_materie_prime = costo_materia_prodotto * vendite;
  costo_smaltimento_rifiuti = costo_rifiuto_prodotto * vendite;
  qualita_prodotto = 10;
  stipendio = 2000;
  n_dipendenti = 2;
  const double wages = n_dipendenti * stipendio;
  costo_energia_mese = 1000;
  costo_gas_mese = 1000;
  totale_costi = 0;
  tassa = 0;

  scelta_energia_da_fare.clear();
  scelta_prodotto_da_fare.clear();
  g.select = 0;

  macchinari_efficienti = macchinari_economici = illuminazione_led = fari_super_potenti = 0;
  pannelli_fotovoltaici = compagnia_elettrica_economica = pianta_alberi = pompe_di_calore = 0;
  ruba_energia = packaging_di_cartone_riciclato = ricicla_scarti = agenti_chimici = 0;
  materie_prime_certificate = materie_prime_basso_costo = smaltimento_corretto = 0;
  smaltimento_abusivo = rivendi_scarti = 0;

  life = 5;

  dipendente = StaffTable(1);
  dipendente.push_back({"Robert", 3, 2, 50, 60, 1});
  dipendente.push_back({"Emily", 3, 3, 55, 38, 1});

  talento_medio = average_skill(*this);

  prezzo_prodotto = 25;
  fatturato = prezzo_prodotto * vendite;

  // The first year's accounts start from one month's wages and bills.
  totale_costi = wages + costo_materie_prime + costo_smaltimento_rifiuti + costo_gas + costo_energia;

  livello_mare = 50;
  anti_green_level = 1;
  start_year = 2050;
  _current_year = 2050;
  target_year = 2100;
  year_ctrl_update = 0;
  bar_surf = soldi_surf = coast_surf = -4;
  challenge_end = 0;
  alpha_screen = 0;

  // The applicants: names, skills, distances and satisfactions, then the drawn ages, then
  // the vehicles (a home within 5 km: bike or car; farther: car or train).
  n_candidati = 3;
  candidato = StaffTable(6, StaffRow(6));
  for (int r = 1; r <= 5; ++r) candidato[r][0] = kApplicants[r - 1].name;
  for (int r = 1; r <= 5; ++r) candidato[r][1] = kApplicants[r - 1].skill;
  for (int r = 1; r <= 5; ++r) candidato[r][2] = kApplicants[r - 1].km;
  for (int r = 1; r <= 5; ++r) candidato[r][3] = kApplicants[r - 1].satisfaction;
  for (int r = 1; r <= 5; ++r)
    candidato[r][4] = irandom_range(18, r <= 3 ? 50 : r == 4 ? 40 : 30);
  for (int r = 1; r <= 5; ++r)
    candidato[r][5] = num_gt(candidato[r][2].num(), 5) ? choose<double>({1, 2})
                                                        : choose<double>({0, 1});

  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);
  g.y_target = 0;
  serve_soldi = 0;
  co2 = 0;
  altri_gas = 0;
  mese = 0;

  alarm[2] = 30;  // the monthly step; the intro's first pop-up pauses it at once
  image_blend = merge_color(65535, 128, 0.5);
  alarm[1] = 30;  // the intro
  g.testo_popup = std::string(texts::kFactoryWelcome);

  // The panel: three category tabs, the staff sub-tabs and one row per employee.
  TastoCategoria& ta = create_on_layer<TastoCategoria>(1300, 950, "Interface");
  a = ta.id;
  TastoCategoria& tb = create_on_layer<TastoCategoria>(1550, 950, "Interface");
  b = tb.id;
  TastoCategoria& tc = create_on_layer<TastoCategoria>(1800, 950, "Interface");
  c = tc.id;
  ta.index = 0;
  tb.index = 1;
  tc.index = 2;

  make_staff_panel(*this);

  time = 0;
  audio_stop_all();
  audio_play_sound(snd_music, 1, true);
  music_pitch = 1;
  fail = 0;

  // The wave strip's shader values. A room without views takes the whole room.
  const int cam = view_camera(0);
  const bool has_cam = cam >= 0 && static_cast<size_t>(cam) < Engine::get().cameras.size();
  wave_shader_find_uniforms(*this, shd_wave);
  var_time_var = 0;
  uni_mouse_pos = shader_get_uniform(shd_wave, "mouse_pos");
  var_mouse_pos_x = mouse_x() - (has_cam ? camera_get_view_x(cam) : 0);
  var_mouse_pos_y = mouse_y() - (has_cam ? camera_get_view_y(cam) : 0);
  var_resolution_x = has_cam ? camera_get_view_width(cam) : room_width();
  var_resolution_y = has_cam ? camera_get_view_height(cam) : room_height();
  var_wave_amount = 80;
  var_wave_distortion = 750;
  var_wave_speed = 0.65;
}

void CtrlFabbrica::on_alarm(int n) {
  switch (n) {
    case 0:
      yearly_step();
      break;
    case 1: {  // the intro's next pop-up; its close moves the text on (pop_up_close.cpp)
      Globals& g = globals();
      g.pausa = 1;
      PopUp& p = create_on_layer<PopUp>(x, y, "oltre_sopra");
      pop = p.id;
      p.testo = g.testo_popup;
      p.hmargin = 250;
      break;
    }
    case 2:
      monthly_step();
      break;
    default:
      break;
  }
}

// Runs every step, paused or not: demand and supply drift, the reputation is held within
// 0..100, and after a lost game the music slows down.
void CtrlFabbrica::on_step() {
  if (std::isnan(offerta)) offerta = 0;
  domanda += random_range(-0.5, 0.5);
  if (num_gt(n_dipendenti, 0)) offerta += random_range(-0.1, 0.1);
  reputazione = clamp(reputazione, 0, 100);
  if (num_eq(fail, 1)) {
    music_pitch -= 0.0015;
    audio_sound_pitch(snd_music, music_pitch);
  }
  time += 0.2;
}

}  // namespace game
