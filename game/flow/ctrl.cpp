#include "game/flow/ctrl.h"

#include <string>

#include "audio/audio.h"
#include "base/ds.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/challenges/ruota.h"
#include "game/flow/place_tasto.h"
#include "game/flow/solo_key.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "platform/input.h"

using namespace mv;

namespace game {

namespace {

constexpr int kSprMask = 34;         // opaque outside the circle
constexpr int kSndBoardMusic = 6;
constexpr int kOpponentAvatar[5] = {-1, -1, 102, 59, 138};

// The corner that opens the credits menu.
constexpr double kCreditsCorner = 150;

PopUp& open_popup(Ctrl& c, const std::string& testo) {
  c.pop = instance_create_layer(c.x, c.y, "oltre_sopra", pop_up);
  PopUp& p = *instance_get<PopUp>(c.pop);
  p.testo = testo;
  return p;
}

bool alarm_armed(const Instance* inst, int n) { return inst && inst->alarm[n] > 0; }

bool wheel_idle() {
  Instance* w = Engine::get().first(ruota);
  return !w || num_eq(w->image_alpha, 0);
}

// Makes the round 200 x 200 avatar sprite from a source sprite.
int make_round_avatar(Ctrl& c, int source) {
  // The picture and its mask are drawn at full opacity whatever alpha the last drawer
  // left (a button still fading in when the onboarding ends leaves its own): at a lower
  // alpha the picture came out pale and the mask left a square of it around the disc.
  const double alpha_before = draw_get_alpha();
  draw_set_alpha(1);
  c.avsurf = surface_create(200, 200);
  surface_set_target(c.avsurf);
  draw_clear_alpha(c_white, 0);
  draw_sprite_stretched(source, 0, 0, 0, 200, 200);
  gpu_set_blendmode(bm_subtract);
  draw_sprite(kSprMask, 0, 100, 100);
  gpu_set_blendmode(bm_normal);
  surface_reset_target();
  draw_set_alpha(alpha_before);
  int spr = sprite_create_from_surface(c.avsurf, 0, 0, 200, 200, false, true, 100, 100);
  surface_free(c.avsurf);
  c.avsurf = -4;
  return spr;
}

}  // namespace

const char* Ctrl::credits_menu_text() {
  return "Design and concept by Lidia Marchetti\r\n"
         "Scientific contents by Paolo Ferrante, Giulia Serra, Marco Villa, Elena Rinaldi "
         "and Tommaso Greco\r\n"
         "\r\n"
         "Cite this game as\r\n"
         "Ferrante P., Serra G., Villa M., Rinaldi E., Greco T. Marivelle: a serious game to "
         "deal with Sea Level Rise\r\n"
         "\r\n"
         "Developed by Orvanta";
}

void Ctrl::on_pre_create() {}

void Ctrl::on_create() {
  Globals& g = globals();
  // The wheel is persistent and made once per game, here.
  instance_create_layer(room_width() / 2, room_height() / 2 - 65, "Sopra", ruota);

  contenuto[1] = {"tipo contenuto", "link video/immagine", "", "domanda|risposta 1|risposta 2|..."};
  in = 1;
  out = 0;
  back_blur_surf = -4;
  g.test = 1;
  g.testo_popup = "";

  start_year = 2030;
  _current_year = 2030;
  target_year = 2100;
  year_ctrl_update = 0;
  fine_gioco = 0;
  spiegone = "";
  loading = 0;

  for (int k = 1; k <= 4; ++k) {
    livello_mare_giocatore[k] = 1;
    incremento_mare_giocatore[k] = 0;
  }
  current_lv_mare = 0;
  loc_giocatore = {"", "Venice, IT", "Chalastra Plain, GR", "Basento Plain, IT", "Delta of Ebro, ES"};
  g.player_location = loc_giocatore[1];
  g.player_location_set = true;
  nome_giocatore = {"", g.player_name, "Javelin", "Leon", "Blade"};
  pos_classifica_giocatore = {0, 4, 3, 2, 1};

  surf = bar_surf = location_surf = -4;
  end_of_game = 0;
  current_player = 1;
  a = 2;
  b = 3;
  c = 4;

  surface_depth_disable(true);

  for (int k = 1; k <= 4; ++k) {
    int source = k == 1 ? g.your_avatar : kOpponentAvatar[k];
    avatar[k] = make_round_avatar(*this, source);
  }

  g.n_challenge = 1;
}

void Ctrl::on_destroy() { release_resources(); }

void Ctrl::release_resources() {
  for (int k = 1; k <= 4; ++k) {
    if (avatar[k] >= 0) sprite_delete(avatar[k]);
    avatar[k] = -4;
  }
  surface_free(surf);
  surface_free(bar_surf);
  surface_free(location_surf);
  surf = bar_surf = location_surf = -4;
  for (SoftShadow* s : {&bar_shadow, &location_shadow, &badge_shadow, &corner_shadow}) s->free();
}

void Ctrl::on_room_start() {
  if (room() != rm_game) return;
  loading = 0;
  screen_alpha = 1;
  in = 1;
  out = 0;

  const int players[3] = {a, b, c};
  for (int slot = 0; slot < 3; ++slot) {
    int k = players[slot];
    p = instance_create_layer(kCardX, kCardY[slot], "sopra", place_tasto);
    PlaceTasto& card = *instance_get<PlaceTasto>(p);
    card.location_name = loc_giocatore[k];
    card.player_name = nome_giocatore[k];
    card.leaderboard_place = pos_classifica_giocatore[k];
    card.index = k;
  }

  spin = instance_create_layer(1745, 1000, "sopra", tasto);
  instance_get<Tasto>(spin)->text = std::string(texts::kSpin);

  audio_play_sound(kSndBoardMusic, 1, true);
}

bool Ctrl::turn_in_progress() const {
  Engine& e = Engine::get();
  const Globals& g = globals();
  // The wheel turning, or stopped with its dispatch still to come.
  if (Instance* w = e.first(ruota)) {
    if (!num_eq(w->image_alpha, 0) || w->alarm[0] > 0) return true;
    if (auto* r = dynamic_cast<Ruota*>(w); r && truthy(r->tiro)) return true;
  }
  if (e.count(quiz) > 0 || e.count(video) > 0) return true;
  // A board pop-up about to open, the hand-off to a mini-game, or its result waiting.
  for (int n = 1; n <= 5; ++n)
    if (alarm[n] > 0) return true;
  if (truthy(out) || truthy(loading)) return true;
  if (truthy(g.challenge)) return true;
  int r = room();
  if (r == rm_walk || r == rm_coast || r == rm_factory) return true;
  // A pop-up of the turn's chain open: the verdict or bonus, the explanation, a rise.
  bool chain_open = false;
  each<PopUp>([&](PopUp& p) {
    if (num_eq(p.hmargin, 350) || num_eq(p.fine_spiegazione, 1) || num_eq(p.aumenta_anno, 1))
      chain_open = true;
  });
  return chain_open;
}

bool Ctrl::chain_step_pending() const {
  Engine& e = Engine::get();
  for (int n : {1, 2, 3, 4, 5, 10})
    if (alarm[n] > 0) return true;
  if (truthy(out)) return true;
  if (room() == rm_game && truthy(globals().challenge)) return true;
  if (alarm_armed(e.first(ruota), 0)) return true;
  // The walk's item explanation, its welcome gap and story chain, the coast and factory
  // tutorials.
  Instance* walker = e.first(platform_player);
  if (alarm_armed(walker, 2) || alarm_armed(walker, 5) || alarm_armed(walker, 6)) return true;
  if (alarm_armed(e.first(ctrl_costruzioni), 1)) return true;
  if (alarm_armed(e.first(ctrl_fabbrica), 1)) return true;
  return false;
}

void Ctrl::open_quit_question() {
  Engine& e = Engine::get();
  // The question's text stays out of `testo_popup`, which the chains compare.
  PopUp& q = open_popup(*this, std::string(texts::kQuitQuestion));
  q.hmargin = 300;
  q.yes_no_da_creare = 1;
  q.tasto_ok_da_creare = 0;
  q.quit = 1;
  // Every mini-game stands still while the question is open.
  if (e.count(platform_player) > 0 || e.count(ctrl_costruzioni) > 0 ||
      e.count(ctrl_fabbrica) > 0) {
    pausa_before_quit = globals().pausa;
    globals().pausa = 1;
    quit_paused = true;
  }
}

void Ctrl::restore_pause_after_quit() {
  if (!quit_paused) return;
  quit_paused = false;
  globals().pausa = pausa_before_quit;
}

void Ctrl::on_step() {
  Globals& g = globals();
  if (room() == rm_game) {
    // The credits menu from the top-left corner. Not over another pop-up: a second menu,
    // or one over the quit question, would take that pop-up's buttons and leave it stuck.
    if (mouse_check_button_pressed(mb_left) && mouse_x() < kCreditsCorner &&
        mouse_y() < kCreditsCorner && !instance_exists(quiz) && !instance_exists(pop_up) &&
        wheel_idle() && !turn_in_progress()) {
      // Its text stays out of `testo_popup`, which the chains compare.
      PopUp& m = open_popup(*this, credits_menu_text());
      m.hmargin = 150;
      m.tasto_ok_da_creare = 0;
      m.opzioni = 1;
    }

    application_surface_draw_enable(true);

    // A finished mini-game's result, once the board is fully visible again.
    if (truthy(g.challenge) && (screen_alpha <= 0 || num_eq(screen_alpha, 0))) {
      alarm[4] = 1;
      g.challenge = 0;
    }

    // Ranking: lowest level first; ties go to the earliest entry, so the human wins them.
    ds = ds_priority_create();
    for (int n = 1; n <= 4; ++n) ds_priority_add(ds, n, livello_mare_giocatore[n]);
    for (int n = 1; n <= 4; ++n) {
      int who = static_cast<int>(ds_priority_delete_min(ds).num());
      pos_classifica_giocatore[who] = n;
    }
    ds_priority_destroy(ds);
    ds = -1;
  }

  // The end of the game. The verdict waits for the turn that reached 2100 to finish
  // (a video question advances the year before its own result pop-up opens).
  if ((_current_year > 2100 || num_eq(_current_year, 2100)) && !truthy(fine_gioco) &&
      !turn_in_progress()) {
    g.testo_popup = num_eq(pos_classifica_giocatore[1], 1) ? std::string(texts::kWin)
                                                           : std::string(texts::kLose);
    PopUp& v = open_popup(*this, g.testo_popup);
    v.hmargin = 350;
    fine_gioco = 1;
  }
  if (num_gt(_current_year, 2100)) _current_year = 2100;
}

void Ctrl::on_alarm(int n) {
  Globals& g = globals();
  switch (n) {
    case 1:  // the question's verdict
      if (truthy(end_of_game)) return;
      open_popup(*this, g.testo_popup).hmargin = 350;
      break;
    case 2: {  // the question's explanation
      if (spiegone.empty() || truthy(end_of_game)) return;
      PopUp& p = open_popup(*this, spiegone);
      p.hmargin = 150;
      p.fine_spiegazione = 1;
      p.tasto_ok_da_creare = 0;
      p.tasto_ok_da_creare_dopo = 1;
      break;
    }
    case 3: {  // an opponent's rise
      if (truthy(end_of_game)) return;
      PopUp& p = open_popup(*this, g.testo_popup);
      p.hmargin = 340;
      if (current_player < 4)
        p.fine_spiegazione = 1;
      else
        p.aumenta_anno = 1;
      break;
    }
    case 4: {  // a mini-game's result
      if (truthy(end_of_game)) return;
      // The mini-game was the human's, whichever card is being viewed now.
      current_player = 1;
      livello_mare_giocatore[1] += g.challenge_result;
      incremento_mare_giocatore[1] = g.challenge_result;
      g.testo_popup = std::string(texts::kRisePrefix) + loc_giocatore[1] +
                      std::string(texts::kRiseMiddle) + mv::string(g.challenge_result) +
                      std::string(texts::kRiseSuffix);
      PopUp& p = open_popup(*this, g.testo_popup);
      p.fine_spiegazione = 1;
      p.hmargin = 340;
      break;
    }
    case 5:  // the hand-off to the next mini-game
      if (truthy(end_of_game)) return;
      if (num_eq(g.n_challenge, 1))
        room_goto(rm_walk);
      else if (num_eq(g.n_challenge, 2))
        room_goto(rm_coast);
      else if (num_eq(g.n_challenge, 3))
        room_goto(rm_factory);
      g.n_challenge += 1;
      loading = 0;
      break;
    case 10:  // the end room and the credits
      draw_texture_flush();
      room_goto(rm_end_room);
      loading = 0;
      break;
    default:
      break;
  }
}

void Ctrl::on_key_pressed(int key) {
  if (key != vk_escape) return;
  if (instance_exists(pop_up) || instance_exists(quiz) || instance_exists(video)) return;
  if (!wheel_idle()) return;
  // A chain waiting for its next pop-up would find the question in its way.
  if (chain_step_pending()) return;
  open_quit_question();
}

void Ctrl::on_key_down(int key) {
  // Developer shortcut: Alt held on its own puts the board in 2093. Held with another key
  // (Alt+Tab, Alt+F4, AltGr which arrives as Ctrl+Alt) it does nothing.
  if (key != vk_alt) return;
  if (solo_hold(alt_hold, {vk_alt, vk_lalt, vk_ralt})) _current_year = 2093;
}

}  // namespace game
