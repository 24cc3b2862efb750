// The factory controller's drawing: the backdrop, the scene and (unpaused) the interface's
// panels as one composed picture (draw begin), drawn again as without it where the smoke
// puffs are (draw begin and draw); the scene headless, and on unpaused frames
// the sea's rise and the interface not in the picture, on paused frames the hold of the
// month and year clocks (draw); the translucent sea and the end fade back to the board
// (draw end); the wave strip under the sea line over the room image (draw GUI).
#include <array>
#include <initializer_list>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/flow/ctrl.h"
#include "game/flow/loading.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/widgets/card.h"
#include "game/widgets/soft_shadow.h"
#include "game/widgets/wave_shader.h"
#include "game/widgets/year_bar.h"
#include "gfx/backend.h"
#include "gfx/draw.h"
#include "platform/input.h"

using namespace mv;

namespace game {

namespace {

constexpr int spr_factory = 1, spr_tree_small = 5, spr_tree = 106, spr_solar_panel = 44,
              spr_life = 54, spr_backdrop = 73;
constexpr int snd_loss_year = 21;
constexpr int fnt_text = 2, fnt_heading = 3;
constexpr int shd_wave = 1;
constexpr int kWhite = 16777215, kLightGrey = 12632256;
// The bands of the composed picture under the panels: the top band under the year bar and
// the cards with their shadows, the report's, left of the interface column, and the staff
// panel's, over the column between the top band and the category tabs.
constexpr double kTopBandHeight = 184;
constexpr double kReportTop = 650, kReportBottom = 1110, kReportRight = 1200;
constexpr double kReportX = 60, kReportScaleX = 0.55, kReportScaleY = 0.65;
constexpr double kPanelLeft = 1200, kPanelTop = 200, kPanelBottom = 906;

/// A band of the application surface copied to the same place, untinted by the draw
/// colour in force.
void copy_room_band(double top, double w, double h) {
  const int col = draw_get_colour();
  draw_set_colour(kWhite);
  draw_surface_part(application_surface, 0, top, w, h, 0, top);
  draw_set_colour(col);
}

bool odd(double v) { return std::fmod(std::fabs(v), 2.0) == 1.0; }

constexpr std::array<const char*, 13> kMonthNames{
    "",         "(January)", "(February)", "(March)",     "(April)",   "(May)",      "(June)",
    "(July)",   "(August)",  "(September)", "(October)", "(November)", "(December)"};

}  // namespace

// What the backdrop and the scene show: the room's size, the trees, the panels, and the
// grass band's stage as the sea line passes the controller.
std::string CtrlFabbrica::scene_state() const {
  const double S = room_height() - livello_mare;
  return mv::string(room_width()) + ' ' + mv::string(room_height()) + ' ' + mv::string(image_blend) +
         ' ' + mv::string(pianta_alberi) + ' ' + mv::string(pannelli_fotovoltaici) + ' ' +
         (num_gt(y, S) ? '1' : '0') + (num_gt(y, S + 20) ? '1' : '0') + ' ' + mv::string(globals().pausa);
}

// The controller is the room's deepest instance and the only one drawing in draw begin, so
// nothing is drawn between the backdrop and its scene: both can come from one picture,
// copied opaque over the room's clear (the backdrop covers the room).
void CtrlFabbrica::on_draw_begin() {
  scene_cached = false;
  panel_composed_for = noone;
  ++frames_drawn;
  smoke_redrawn = false;
  if (!gfx::drawing() || !compose_scene) {
    draw_sprite(spr_backdrop, 0, 0, -1000);
    return;
  }
  const bool one_to_one = room_image_one_to_one();
  const std::string want = scene_state() + (one_to_one ? " 1" : " 0");
  if (!surface_exists(scene_surf) || scene_shown != want) {
    if (!surface_exists(scene_surf)) scene_surf = surface_create(room_width(), room_height());
    surface_set_target(scene_surf);
    draw_clear_alpha(0, 1);
    draw_sprite(spr_backdrop, 0, 0, -1000);
    draw_scene(false);
    // The interface column comes next in the frame, over nothing but the scene, and
    // changes with nothing but the pause. The panels over the column and the scene come
    // after it, each over its own band (see compose_interface).
    interface_composed = one_to_one && globals().pausa == 0;
    if (interface_composed) draw_column();
    surface_reset_target();
    if (interface_composed) {
      keep_band(top_base, 0, 0, room_width(), kTopBandHeight);
      keep_band(report_base, 0, kReportTop, kReportRight, kReportBottom - kReportTop);
      keep_band(panel_base, kPanelLeft, kPanelTop, room_width() - kPanelLeft, kPanelBottom - kPanelTop);
    }
    top_shown.clear();
    report_shown.clear();
    panel_shown.clear();
    scene_shown = want;
  }
  if (interface_composed) compose_interface();
  // The picture is opaque and covers the room: where the room falls on the application
  // surface one to one, at its origin and filling it, it is copied there as it is (no
  // pass over every pixel, and the surface's clear is dropped); otherwise it is drawn.
  if (one_to_one)
    surface_copy(application_surface, 0, 0, scene_surf);
  else
    draw_surface_ext(scene_surf, 0, 0, 1, 1, 0, kWhite, 1);
  scene_cached = true;
  // The smoke puffs go over the backdrop and under the scene, so the picture cannot hold
  // them: where they are, the frame is drawn again as it would be without the picture,
  // the backdrop here, the puffs between draw begin and draw, the rest in draw
  // (redraw_under_smoke). Their box, rounded out to whole pixels, holds all they cover.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (effect_below_box(x0, y0, x1, y1)) {
    constexpr double kMargin = 2;
    smoke_box = {x0 - kMargin, y0 - kMargin, x1 - x0 + 2 * kMargin, y1 - y0 + 2 * kMargin};
    smoke_redrawn = true;
    draw_set_clip(smoke_box[0], smoke_box[1], smoke_box[2], smoke_box[3]);
    draw_sprite(spr_backdrop, 0, 0, -1000);
    draw_reset_clip();
  }
}

// Inside the smoke's box, what the frame without the picture draws over the puffs before
// the other instances: the scene, and the parts of the interface the picture holds.
void CtrlFabbrica::redraw_under_smoke() {
  const auto [bx, by, bw, bh] = smoke_box;
  auto meets = [&](double x, double y, double w, double h) {
    return bx < x + w && x < bx + bw && by < y + h && y < by + bh;
  };
  draw_set_clip(bx, by, bw, bh);
  draw_scene(false);
  if (interface_composed) {
    draw_column();
    if (meets(0, 0, room_width(), kTopBandHeight)) draw_top_panels(0, globals().y_target, blink_now());
    if (report_composed && meets(0, kReportTop, kReportRight, kReportBottom - kReportTop))
      draw_report(report_lines());
    if (panel_composed_for != noone && meets(kPanelLeft, kPanelTop, room_width() - kPanelLeft, kPanelBottom - kPanelTop))
      draw_panel_shapes(panel_composed_for);
  }
  draw_reset_clip();
}

// The shapes under the panel on the right: the staff panel's of the sub-tab `owner`, or
// the choice panel's.
void CtrlFabbrica::draw_panel_shapes(int owner) {
  bool staff = false;
  each<TastoDipendente>([&](const TastoDipendente& d) {
    if (d.id == owner) {
      draw_sub_tab_panel(d);
      staff = true;
    }
  });
  if (!staff) draw_choice_panel();
}

bool CtrlFabbrica::room_image_one_to_one() const {
  double ox = 0, oy = 0;
  const int cam = view_camera(0);
  return application_surface_is_enabled() && surface_get_target() == -1 && draw_get_pixel_origin(ox, oy) &&
         ox == 0 && oy == 0 && camera_get_view_x(cam) == 0 && camera_get_view_y(cam) == 0 &&
         surface_get_width(application_surface) == room_width() &&
         surface_get_height(application_surface) == room_height() && camera_get_view_width(cam) == room_width() &&
         camera_get_view_height(cam) == room_height();
}

// A band of the composed picture, as it is before any panel, kept in `base` (made when
// missing) so that the band can be restored before its panels are composed again.
void CtrlFabbrica::keep_band(int& base, double x, double y, double w, double h) {
  if (!surface_exists(base)) base = surface_create(static_cast<int>(w), static_cast<int>(h));
  const int col = draw_get_colour();
  const double alpha = draw_get_alpha();
  draw_set_colour(kWhite);
  draw_set_alpha(1);
  surface_set_target(base);
  draw_surface_part(scene_surf, x, y, w, h, 0, 0);
  surface_reset_target();
  draw_set_colour(col);
  draw_set_alpha(alpha);
}

// The year bar and the cards (the top band), the monthly report and the staff panel's
// shapes (the panel band), composed into the picture over their bands when what they show
// changes, each band first restored as it was before them. Nothing else in the frame is
// drawn over those bands before them: the scene and the column are under them; the life
// icons, the tabs, the sub-tabs' texts, the rows, the sea and the pop-ups come after and
// over them. The frame then draws the life icons (and the report while not composed).
void CtrlFabbrica::compose_interface() {
  const double blink = blink_now();
  const double yt = globals().y_target;
  const std::string top = mv::string(_current_year) + ' ' + mv::string(start_year) + ' ' + mv::string(target_year) +
                          ' ' + mv::string(violet) + ' ' + mv::string(dkk_gray) + ' ' + mv::string(yt) + ' ' +
                          mv::string(mv::round(last_year_profit)) + (last_year_profit < 0 ? "-" : "+") + ' ' +
                          mv::string(mv::round(reputazione)) + ' ' + mv::string(blink);
  if (top != top_shown) {
    surface_copy(scene_surf, 0, 0, top_base);
    surface_set_target(scene_surf);
    draw_top_panels(0, yt, blink);
    surface_reset_target();
    top_shown = top;
  }
  const std::vector<std::string> lines = report_lines();
  const std::string report = report_key(lines);
  // The report's texts must stay inside their band; a wider one is drawn every frame. A
  // text line drawn for the first time is drawn glyph by glyph, and from the next frame
  // on as one picture, a level apart in a few pixels: the report goes into the picture
  // once it was drawn in the frame before, as the screen shows it from then on.
  draw_set_font(fnt_heading);
  bool fits = true;
  for (const std::string& l : lines)
    if (kReportX + 1 + string_width(l) * kReportScaleX > kReportRight) fits = false;
  report_composed = fits && report == report_drawn && report_drawn_frame + 1 == frames_drawn;
  if (report_composed ? report != report_shown : !report_shown.empty()) {
    surface_copy(scene_surf, 0, kReportTop, report_base);
    if (report_composed) {
      surface_set_target(scene_surf);
      draw_report(lines);
      surface_reset_target();
    }
    report_shown = report_composed ? report : "";
  }

  // The shapes under the panel on the right, over the column: the staff panel's under the
  // active sub-tab's texts, or the choice panel under an open choice tab's. Their owner
  // then draws only the texts and bars.
  const TastoDipendente* sub_tab = nullptr;
  const TastoCategoria* choice_tab = nullptr;
  int active = 0;
  each<TastoDipendente>([&](const TastoDipendente& d) {
    if (d.select == 1) {
      sub_tab = &d;
      ++active;
    }
  });
  each<TastoCategoria>([&](const TastoCategoria& t) {
    if (t.select == 1 && (t.index == 1 || t.index == 2)) {
      choice_tab = &t;
      ++active;
    }
  });
  std::string panel;
  int owner = noone;
  if (active == 1 && sub_tab && sub_tab->y + sub_tab->image_yscale + 633 < kPanelBottom - 2 &&
      sub_tab->y - 2 > kPanelTop && sub_tab->x - 2 > kPanelLeft) {
    owner = sub_tab->id;
    panel = "staff " + mv::string(sub_tab->x) + ' ' + mv::string(sub_tab->y) + ' ' + mv::string(sub_tab->image_xscale) +
            ' ' + mv::string(sub_tab->image_yscale) + ' ' + mv::string(sub_tab->color);
  } else if (active == 1 && choice_tab) {
    owner = choice_tab->id;
    panel = "choice";
  }
  if (panel != panel_shown) {
    surface_copy(scene_surf, kPanelLeft, kPanelTop, panel_base);
    if (!panel.empty()) {
      surface_set_target(scene_surf);
      draw_panel_shapes(owner);
      surface_reset_target();
    }
    panel_shown = panel;
  }
  panel_composed_for = owner;
}

std::string CtrlFabbrica::report_key(const std::vector<std::string>& lines) {
  std::string key;
  for (const std::string& l : lines) key += l + '\n';
  return key;
}

// Smoke: the better the reputation, the paler and rarer the puffs. One rising puff from
// each chimney, below every instance: over the backdrop, behind the factory.
void CtrlFabbrica::make_smoke() {
  if (num_lt(n_dipendenti, 1)) return;
  smoke_color = merge_color(0, merge_color(kLightGrey, kWhite, 0.2), reputazione / 100);
  const double n = std::trunc(reputazione / 10);
  rand = irandom_range(0, n);
  if (rand == 2) effect_create_below(ef_smokeup, 935, 250, 1, smoke_color);
  rand = irandom_range(0, n);
  if (rand == 2) effect_create_below(ef_smokeup, 700, 275, 1, smoke_color);
}

void CtrlFabbrica::draw_scene(bool smoke) {
  // The ground, and the grass band, which dries up once the sea line is above the
  // controller.
  const double rw = room_width(), rh = room_height();
  const double S = rh - livello_mare;
  const int soil_bottom = merge_color(image_blend, 0, 0.25);
  draw_rectangle_colour(0, 850, rw, rh, image_blend, image_blend, soil_bottom, soil_bottom, false);
  const int grass = merge_color(65280, 32768, 0.75);
  const int dry = merge_color(65535, 4235519, 0.75);
  if (!num_gt(y, S)) draw_rectangle_colour(0, 850, rw, 1000, 32768, 32768, grass, grass, false);
  if (num_gt(y, S)) draw_rectangle_colour(0, 850, rw, 1000, grass, grass, dry, dry, false);
  if (num_gt(y, S + 20)) {
    const int drier = merge_color(65535, 4235519, 0.5);
    draw_rectangle_colour(0, 850, rw, 1000, dry, dry, drier, drier, false);
  }

  if (pianta_alberi == 1) {
    draw_sprite_ext(spr_tree, 0, 500, 430, 0.85, 0.85, 0, kWhite, 1);
    draw_sprite_ext(spr_tree, 0, 300, 430, -0.85, 0.85, 0, 32768, 1);
  }
  if (smoke) make_smoke();
  draw_sprite_ext(spr_factory, 0, 1050, 250, -0.85, 0.85, 0, kWhite, 1);
  if (pannelli_fotovoltaici == 1) {
    draw_sprite_ext(spr_solar_panel, 0, 950, 520, 0.85, 0.85, 0, kWhite, 1);
    draw_sprite_ext(spr_solar_panel, 0, 720, 520, 0.85, 0.85, 0, kWhite, 1);
    draw_sprite_ext(spr_solar_panel, 0, 490, 490, 0.85, 0.85, 0, kWhite, 1);
    draw_sprite_ext(spr_solar_panel, 0, 280, 490, 0.85, 0.85, 0, kWhite, 1);
  }
  if (pianta_alberi == 1) {
    draw_sprite_ext(spr_tree_small, 0, 450, 785, 0.45, 0.45, 0, kWhite, 1);
    draw_sprite_ext(spr_tree_small, 0, -250, 630, 0.75, 0.75, 0, 65535, 1);
    draw_sprite_ext(spr_tree, 0, 1520, 430, -0.85, 0.85, 0, merge_color(kWhite, 32768, 0.5), 1);
    draw_sprite_ext(spr_tree_small, 0, 1900, 580, -0.85, 0.85, 0, merge_color(kWhite, 32768, 0.25),
                    1);
  }
}

void CtrlFabbrica::on_draw() {
  draw_set_halign(fa_left);
  if (scene_cached) {
    make_smoke();
    if (smoke_redrawn) redraw_under_smoke();
  } else {
    draw_scene(true);
  }

  const Globals& g = globals();
  if (g.pausa == 0) {
    livello_mare += 0.01 * anti_green_level;
    draw_interface();
  }
  // While paused, give back the count the alarm phase took, so the month and the year
  // stand still.
  if (g.pausa == 1) {
    alarm[0] += 1;
    alarm[2] += 1;
  }
}

// The interface column on the right, translucent over the scene.
void CtrlFabbrica::draw_column() {
  draw_set_alpha(0.85);
  const int pale = merge_color(kLightGrey, kWhite, 0.5);
  draw_rectangle_colour(1200, 0, room_width(), room_height(), kLightGrey, kLightGrey, pale, pale, false);
  draw_set_alpha(1);
}

// A year closed without profit makes the profit card's figures and the lives blink.
double CtrlFabbrica::blink_now() const {
  const bool blinking = audio_is_playing(snd_loss_year);
  return !blinking || odd(mv::round(time)) ? 1 : 0;
}

void CtrlFabbrica::draw_interface() {
  const double vx = camera_get_view_x(view_camera(0));
  const double blink = blink_now();
  const std::vector<std::string> lines = report_lines();
  report_drawn = report_key(lines);
  report_drawn_frame = frames_drawn;
  if (scene_cached && interface_composed) {
    // The column and the top band are in the picture, and the report when composed.
    if (report_composed) {
      // The drawing state as drawing them leaves it.
      draw_set_colour(kWhite);
      draw_set_font(fnt_heading);
      draw_set_alpha(1);
      draw_set_halign(fa_left);
      gpu_set_blendmode(bm_normal);
    } else {
      draw_report(lines);
    }
  } else {
    draw_column();
    draw_top_panels(vx, globals().y_target, blink);
    draw_report(lines);
  }

  // One life icon per bad year the company can still bear.
  for (int c = 0; c < life; ++c) {
    draw_sprite_ext(spr_life, 0, 65 + 60 * c, 223, 0.27, 0.27, 0, 0, 0.2 * blink);
    draw_sprite_ext(spr_life, 0, 65 + 60 * c, 220, 0.25, 0.25, 0, kWhite, blink);
  }
  draw_set_alpha(1);
}

// The year bar and the two cards, each with its soft shadow: 36 faint black copies 4 px
// around it, 2 px lower (composed once into a cached picture), then the panel itself.
void CtrlFabbrica::draw_top_panels(double vx, double yt, double blink) {
  draw_set_alpha(1);
  // The year bar, composed again when the year changes.
  if (!surface_exists(bar_surf) || year_ctrl_update != _current_year) {
    if (!surface_exists(bar_surf)) bar_surf = surface_create(1375, 150);
    surface_set_target(bar_surf);
    const YearBarFill fill = draw_year_bar_picture(start_year, target_year, _current_year,
                                                   mv::string(_current_year), violet, dkk_gray);
    u = fill.u;
    year_bar = fill.year_bar;
    year_ctrl_update = _current_year;
    surface_reset_target();
    bar_shadow.invalidate();
  }
  if (surface_exists(bar_surf)) draw_surface_soft(bar_shadow, bar_surf, vx + 335, yt + 20);

  // "Last year's profit".
  compose_card(soldi_surf, soldi_shown,
               {.amount = mv::string(mv::round(last_year_profit)) + "C",
                .label = "Last year's profit",
                .amount_colour = last_year_profit < 0 ? 255 : violet,
                .label_colour = violet,
                .label_y = 81,
                .label_scale = 0.45,
                .text_alpha = blink});
  draw_surface_soft(soldi_shadow, soldi_surf, vx + 1730, yt + 50);

  // "Social responsibility".
  compose_card(coast_surf, coast_shown,
               {.amount = mv::string(mv::round(reputazione)) + "%",
                .label = "Social responsibility",
                .amount_colour = violet,
                .label_colour = violet,
                .label_y = 81,
                .label_scale = 0.45,
                .text_alpha = 1});
  draw_surface_soft(coast_shadow, coast_surf, vx + 35, yt + 50);
}

// The monthly report's title and lines: the current year so far.
std::vector<std::string> CtrlFabbrica::report_lines() {
  if (mese >= 0 && mese <= 12 && mese == std::floor(mese))
    nome_mese = kMonthNames[static_cast<size_t>(mese)];
  auto amount = [](double v) { return mv::string(mv::round(v)); };
  return {"This year " + nome_mese,
          "CO2 emitted: " + amount(co2) + "Kg",
          "Other gas emitted: " + amount(altri_gas) + "Kg",
          "Sales: " + amount(fatturato) + "C",
          "Total costs: -" + amount(totale_costi) + "C",
          "Gross profit: " + amount(fatturato - totale_costi) + "C",
          "Tax (" + mv::string(percentuale_tasse) + "%): -" + amount(tassa) + "C",
          "Net income: " + amount(fatturato - totale_costi - tassa) + "C"};
}

void CtrlFabbrica::draw_report(const std::vector<std::string>& lines) {
  draw_set_colour(0);
  draw_set_alpha(0.65);
  draw_roundrect_ext(40, 660, 500, 1100, 30, 30, false);
  draw_set_colour(kWhite);
  draw_set_font(fnt_heading);
  draw_set_alpha(1);
  const std::string& title = lines[0];
  for (int a = 0; a < 360; a += 36)  // bold: copies on a half-pixel circle
    draw_text_transformed(kReportX + lengthdir_x(0.5, a), 680 + lengthdir_y(0.5, a), title, kReportScaleX,
                          kReportScaleY, 0);
  draw_text_transformed(kReportX, 680, title, kReportScaleX, kReportScaleY, 0);
  static constexpr std::array<double, 7> kLineY{745, 790, 855, 900, 945, 990, 1035};
  for (size_t k = 0; k < kLineY.size(); ++k)
    draw_text_transformed(kReportX, kLineY[k], lines[k + 1], kReportScaleX, kReportScaleY, 0);
  draw_line(60, 735, 480, 735);
  draw_line(60, 845, 480, 845);
}

void CtrlFabbrica::on_room_end() {
  for (int* surf : {&bar_surf, &soldi_surf, &coast_surf}) {
    surface_free(*surf);
    *surf = -4;
  }
  for (SoftShadow* s : {&bar_shadow, &soldi_shadow, &coast_shadow}) s->free();
  for (int* surf : {&scene_surf, &top_base, &report_base, &panel_base}) {
    surface_free(*surf);
    *surf = -4;
  }
  scene_shown.clear();
}

void CtrlFabbrica::on_draw_end() {
  const double rw = room_width(), rh = room_height();
  // The sea, at half opacity over everything below its line.
  draw_set_alpha(0.5);
  draw_set_colour(16776960);
  draw_rectangle(0, rh - livello_mare, rw, rh + 1000, false);
  draw_set_colour(0);
  draw_set_alpha(1);

  // The end fade: once the end text is read and no pop-up is open, the room whitens, shows
  // "LOADING..." and goes back to the board.
  if (challenge_end != 1 || instance_exists(pop_up)) return;
  fade_back_to_board(alpha_screen);
}

void CtrlFabbrica::on_draw_gui() {
  const double rw = room_width();
  const double S = room_height() - livello_mare;
  // Everything under the sea line ripples through the wave shader. The mouse position is
  // kept up to date for the shader's "mouse_pos", which the factory does not pass.
  var_time_var += 0.04;
  const int cam = view_camera(0);
  var_mouse_pos_x = mouse_x() - camera_get_view_x(cam);
  var_mouse_pos_y = mouse_y() - camera_get_view_y(cam);
  // The room image above the line is on the screen already, copied as it is.
  wave_shader_set(*this, shd_wave);
  copy_room_band(S, rw, livello_mare);
  shader_reset();
}

}  // namespace game
