#include "game/coast/ctrl_costruzioni.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/ds.h"
#include "base/value.h"
#include "game/coast/terreno.h"
#include "game/flow/ctrl.h"
#include "game/flow/loading.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/widgets/card.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/soft_shadow.h"
#include "game/widgets/texts.h"
#include "game/widgets/year_bar.h"
#include "gfx/backend.h"
#include "gfx/draw.h"
#include "platform/input.h"
#include "base/system.h"
#include "platform/window.h"

using namespace mv;
namespace t = game::texts;

namespace game {

namespace {

constexpr int fnt_text = 2, fnt_heading = 3;

PopUp& open_coast_popup(CtrlCostruzioni& c, const std::string& text) {
  c.pop = instance_create_layer(c.x, c.y, "oltre_sopra", pop_up);
  PopUp& p = the<PopUp>(c.pop);
  p.testo = text;
  p.hmargin = 250;
  return p;
}

}  // namespace

void CtrlCostruzioni::on_create() {
  Globals& g = globals();
  flickVelX = 0;
  g.pausa = 1;
  start_year = 2030;
  _current_year = 2030;
  target_year = 2100;
  year_ctrl_update = 0;
  bar_surf = -4;
  water_level = 50;
  soldi = 500;
  alarm[0] = kCoastYearSteps;
  g.y_target = 0;
  // The plot half a plot's width left of the mouse: the room's plots are placed before
  // the controller, so they exist here.
  g.target = instance_nearest(mouse_x() - 172, 0, terreno);
  soldi_surf = -4;
  coast_surf = -4;
  terreni_sommersi = 0;
  alberi = 0;
  alarm[1] = 30;
  g.testo_popup = std::string(t::kMayorWelcome);
  challenge_end = 0;
  alpha_screen = 0;
  notifica_destra = 0;
  notifica_sinistra = 0;
  serve_soldi = 0;
  sup = 1;
  salpha = 0.5;
  audio_stop_all();
  audio_play_sound(snd_coast_music, 1, true);
}

void CtrlCostruzioni::on_alarm(int n) {
  switch (n) {
    case 0:
      year_tick();
      break;
    case 1:  // the next text of the mayor's tutorial
      open_coast_popup(*this, globals().testo_popup);
      break;
    case 5:  // the fund card stops flashing
      serve_soldi = 0;
      sup = 1;
      salpha = 0.5;
      break;
    default:
      break;
  }
}

void CtrlCostruzioni::year_tick() {
  if (num_eq(globals().pausa, 0) && num_lt(_current_year, 2100)) _current_year += 1;
  alberi = 0;
  each<Terreno>([this](Terreno& p) {
    if (p.stato == kCostruita) soldi += p.tax;
    alberi += p.albero;
  });
  alarm[0] = kCoastYearSteps;
  if (num_eq(_current_year, 2100)) finish();
}

void CtrlCostruzioni::finish() {
  Globals& g = globals();
  if (!variable_global_exists("player_location")) {
    g.player_location = "<location ph>";
    g.player_location_set = true;
  }
  perc = mv::round(terreni_sommersi / kCoastPlots * 50);
  only = num_lt(perc, 5) ? "only " : "";
  g.testo_popup = std::string(t::kCoastEndMarker) +
                  "\r\n\r\nIn the real world, thanks to your choices, at " + g.player_location +
                  " the sea level has " + only + "risen by " + mv::string(perc) + "%";
  PopUp& p = open_coast_popup(*this, g.testo_popup);
  p.tasto_ok_da_creare = 1;
  g.pausa = 1;
  g.challenge_result = perc;
  g.challenge = 1;
}

// ---- Camera ----

void CtrlCostruzioni::on_step() {
  Globals& g = globals();
  if (!num_eq(g.pausa, 0)) return;
  const int cam = view_camera(0);
  auto vx = [cam] { return camera_get_view_x(cam); };
  const int os = os_type();
  if (os == os_android || os == os_ios) {
    camera_set_view_pos(cam, vx() + flickVelX, 0);
    if (flickVelX > 0) flickVelX -= 1;
    if (flickVelX < 0) flickVelX += 1;
    // A drag leaves a fractional velocity that the decay of 1 a step would swap between
    // +f and -f for ever: the view would creep on by it. Below 1 it stops.
    if (std::fabs(flickVelX) < 1) flickVelX = 0;
  } else {
    // The view scrolls by a quarter of the mouse's depth into a 400 px zone at an edge.
    if (mouse_x() > vx() + 2048 - 400)
      camera_set_view_pos(cam, vx() + point_distance(mouse_x(), 0, vx() + 2048 - 400, 0) / 4, 0);
    if (mouse_x() < vx() + 400)
      camera_set_view_pos(cam, vx() - point_distance(mouse_x(), 0, vx() + 400, 0) / 4, 0);
  }
  if (vx() > 6048) camera_set_view_pos(cam, 6048, 0);
  if (vx() < 0) camera_set_view_pos(cam, 0, 0);
  // The view's top glides a tenth of the way a step to 700 px above the followed plot.
  if (Terreno* followed = instance_get<Terreno>(static_cast<int>(g.target))) {
    const double tgt = followed->y - 700;
    if (g.y_target > tgt) g.y_target -= point_distance(0, tgt, 0, g.y_target) / 10;
    if (g.y_target < tgt) g.y_target += point_distance(0, tgt, 0, g.y_target) / 10;
  }
  camera_set_view_pos(cam, vx(), g.y_target);
}

void CtrlCostruzioni::on_gesture(GestureEvent kind) {
  if (kind != GestureEvent::dragging) return;
  // A drag to the left moves the view right, at twice the finger's speed.
  flickVelX = -ds_map_find_value(event_data(), "diffX").num() * 2;
}

// ---- Drawing ----

void CtrlCostruzioni::on_draw_begin() {
  Terreno::plan_drawing();
  if (!draw_backdrop_around_ground())
    draw_sprite(spr_coast_backdrop, 0, camera_get_view_x(view_camera(0)), -1000);
}

bool CtrlCostruzioni::draw_backdrop_around_ground() {
  // Every plot then draws its ground as an opaque rectangle (at the alpha and blend mode in
  // force now, which the plots' drawing leaves as it finds them), over whatever lies under
  // it: on OpenGL the backdrop, itself opaque, is drawn only around those rectangles, one
  // clipped copy for each plot's column above and below its ground and one for each stretch
  // without a plot. A clip takes in every pixel it touches, so what is left out is only what
  // lies inside a ground: the same picture, about a third of the view less to fill.
  if (!gfx::drawing() || !draw_shortcuts || !num_eq(draw_get_alpha(), 1) ||
      gpu_get_blendmode() != bm_normal || shader_current() != -1 || surface_get_target() != -1)
    return false;
  struct Column {
    double x0, x1, top, bottom;
  };
  std::vector<Column> columns;
  bool drawn = true;
  each<Terreno>([&](Terreno& p) {
    drawn = drawn && p.visible && p.sprite_width() > 0 && p.sprite_height() > 0;
    columns.push_back({p.x, p.x + p.sprite_width(), p.y, p.y + p.sprite_height()});
  });
  if (!drawn) return false;
  std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.x0 < b.x0; });
  const int cam = view_camera(0);
  const double vx = camera_get_view_x(cam), vw = camera_get_view_width(cam);
  const double top = camera_get_view_y(cam) - 2, bottom = top + camera_get_view_height(cam) + 4;
  auto strip = [&](double x0, double x1, double y0, double y1) {
    // A stretch that ends at the view's edge, or beyond it, touches no pixel of it.
    if (x1 <= x0 || y1 <= y0 || x1 <= vx || x0 >= vx + vw) return;
    draw_set_clip(x0, y0, x1 - x0, y1 - y0);
    draw_sprite(spr_coast_backdrop, 0, vx, -1000);
  };
  double from = vx - 2;
  const double right = vx + vw + 2;
  for (const Column& c : columns) {
    if (c.x1 <= from || c.x0 >= right) continue;
    strip(from, c.x0, top, bottom);  // a stretch without a plot
    strip(c.x0, c.x1, top, std::min(c.top, bottom));
    strip(c.x0, c.x1, std::max(c.bottom, top), bottom);
    from = std::max(from, c.x1);
  }
  strip(from, right, top, bottom);
  draw_reset_clip();
  return true;
}

void CtrlCostruzioni::draw_year_bar() {
  if (!surface_exists(bar_surf)) bar_surf = surface_create(1375, 150);
  surface_set_target(bar_surf);
  draw_year_bar_picture(start_year, target_year, _current_year, mv::string(_current_year), violet,
                        dkk_gray);
  year_ctrl_update = _current_year;
  surface_reset_target();
}

void CtrlCostruzioni::draw_card(int& surf, std::string& shown, const std::string& amount,
                                const char* label) {
  compose_card(surf, shown, {.amount = amount, .label = label, .amount_colour = violet, .label_colour = violet});
}

void CtrlCostruzioni::draw_notice(double cx, double text_x, double icon_x, double count) {
  const int cam = view_camera(0);
  const double cy = camera_get_view_y(cam) + camera_get_view_height(cam) / 2;
  draw_set_colour(c_black);
  draw_set_alpha(0.2);
  draw_circle(cx, cy + 2, 95, false);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_circle(cx, cy, 90, false);
  draw_sprite(spr_notice, 0, icon_x, cy);
  draw_set_font(fnt_text);
  draw_set_halign(fa_center);
  draw_text(text_x, cy - 37, mv::string(count));
  draw_set_halign(fa_left);
}

void CtrlCostruzioni::on_draw_end() {
  Terreno::finish_drawing();
  Globals& g = globals();
  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);
  const int cam = view_camera(0);
  const double vx = camera_get_view_x(cam), vw = camera_get_view_width(cam);
  const double yt = g.y_target;
  if (num_eq(g.pausa, 0)) {
    draw_set_halign(fa_left);
    if (!surface_exists(bar_surf) || !num_eq(year_ctrl_update, _current_year)) {
      draw_year_bar();
      bar_shadow_.invalidate();
    }
    // The bar and the cards are drawn untinted: the colour in force is the one their
    // own drawing left (black after the bar).
    if (surface_exists(bar_surf)) draw_surface_soft(bar_shadow_, bar_surf, vx + 335, yt + 20);

    draw_card(soldi_surf, soldi_shown_, mv::string(soldi) + "C", "Municipal fund");
    if (num_eq(serve_soldi, 0)) {
      draw_surface_soft(soldi_shadow_, soldi_surf, vx + 1730, yt + 50);
    } else {
      // The flash: the opacity swings by 0.2 a frame and turns at the ends.
      if (!num_lt(salpha, 1) || !num_gt(salpha, 0)) sup = 1 - sup;
      salpha += num_eq(sup, 1) ? 0.2 : -0.2;
      draw_surface_ext(soldi_surf, vx + 1730, yt + 50, 1, 1, 0, c_red, salpha);
    }

    // The plots have drawn, so a plot submerged in this frame is counted.
    terreni_sommersi = 0;
    each<Terreno>([this](Terreno& p) {
      if (num_eq(p.sommerso, 1)) terreni_sommersi += 1;
    });
    draw_card(coast_surf, coast_shown_,
              mv::string(mv::round(terreni_sommersi / kCoastPlots * 100)) + "%", "Submerged coast");
    draw_surface_soft(coast_shadow_, coast_surf, vx + 35, yt + 50);

    if (!num_lt(notifica_destra, 1)) draw_notice(vx + vw - 40, vx + vw - 28, vx + vw - 50, notifica_destra);
    if (!num_lt(notifica_sinistra, 1)) draw_notice(vx + 40, vx + 73, vx + 50, notifica_sinistra);
  }

  // The sea, over everything drawn before it.
  draw_set_alpha(0.5);
  draw_set_colour(c_aqua);
  // Below the view (as it mostly is) it would cover no pixel: on OpenGL it is left out.
  const double sea_line = room_height() - water_level;
  if (!gfx::drawing() || !draw_shortcuts || draw_area_visible(0, sea_line, room_width(), room_height() + 1000))
    draw_rectangle(0, sea_line, room_width(), room_height() + 1000, false);
  draw_set_colour(c_black);
  draw_set_alpha(1);
  draw_sea_surface();

  // Trees slow the sea: 50 trees halve its rise.
  water_level += 0.01 / (alberi / 50 + 1);
  // The step has counted the year clock down; while paused this gives the step back.
  if (num_eq(g.pausa, 1)) alarm[0] += 1;
}

void CtrlCostruzioni::draw_sea_surface() {
  // Over the flat sea, inside the view: a depth that darkens towards the room's foot and a
  // crest along the sea line that drifts one pixel every two steps.
  const int cam = view_camera(0);
  const double vx = camera_get_view_x(cam), vw = camera_get_view_width(cam);
  const double line = room_height() - water_level;
  const double depth = room_height() + 200 - line;
  if (depth > 0)
    draw_sprite_ext(spr_sea_depth, 0, vx, line, vw / 64, depth / 512, 0, c_white, 1);
  const double drift = std::fmod(static_cast<double>(mv::Engine::get().steps()) / 2, 512);
  for (double cx = std::floor(vx / 512) * 512 - drift; cx < vx + vw; cx += 512)
    draw_sprite(spr_sea_crest, 0, cx, line);
}

void CtrlCostruzioni::on_room_end() {
  // The room's surfaces go with it.
  for (int* surf : {&bar_surf, &soldi_surf, &coast_surf}) {
    surface_free(*surf);
    *surf = -4;
  }
  bar_shadow_.free();
  soldi_shadow_.free();
  coast_shadow_.free();
}

void CtrlCostruzioni::on_draw_gui_end() {
  if (!num_eq(challenge_end, 1) || instance_exists(pop_up)) return;
  // The GUI layer, not the wide room, is what this pass draws on.
  fade_back_to_board(alpha_screen, display_get_gui_width(), display_get_gui_height());
}

}  // namespace game
