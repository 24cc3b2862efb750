#include "game/coast/terreno.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "base/assets.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/globals.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/backend.h"
#include "gfx/draw.h"
#include "platform/input.h"

using namespace mv;
namespace t = game::texts;

namespace game {

const std::array<int, 18> kBuildingDraw{10, 2, 15, 17, 18, 19, 21, 24, 25, 26,
                                        27, 29, 29, 3,  4,  5,  8,  9};

Building building_of(int index) {
  Building b{index, 300, 2, 0.5};
  if (index == 4) b.scale = 0.4;
  if (index == 3) b.scale = 0.6;
  if (index == 24 || index == 25 || index == 26 || index == 27) b.scale = 0.3;
  if (index == 29) b.peso = 150;
  if (index == 2 || index == 5 || index == 8 || index == 9 || index == 10) {
    b.peso = 500;
    b.tax = 5;
  }
  return b;
}

namespace {

constexpr int fnt_text = 2;
constexpr double kPlotWidth = 344;
constexpr int kUnseenFrames = 60;  // a second

/// One of the entries at random, as `choose` draws.
template <class T, size_t N>
T pick(const std::array<T, N>& v) {
  return v[static_cast<size_t>(irandom(static_cast<double>(N - 1)))];
}

constexpr std::array<std::string_view, 17> kStartStates{
    kLibero, kLibero, kLibero, kLibero, kLibero,    kLibero,  kLibero,  kLibero,   kLibero,
    kLibero, kLibero, kLibero, kLibero, kLibero, kCostruita, kAbusiva, kProgetto};
constexpr std::array<std::string_view, 15> kNewBuildingStates{
    kLibero,   kLibero,   kLibero,   kLibero,   kLibero,   kLibero,   kLibero, kLibero,
    kLibero,   kProgetto, kProgetto, kProgetto, kProgetto, kProgetto, kAbusiva};

bool standing(const std::string& stato) {
  return stato == kCostruita || stato == kAbusiva || stato == kInagibile;
}

CtrlCostruzioni& coast() { return the<CtrlCostruzioni>(); }

// Colours of the band for the plot's sea state.
int wet_green() { return merge_color(c_lime, c_green, 0.75); }
int deep_orange() { return merge_color(c_yellow, c_orange, 0.75); }
int deep_yellow() { return merge_color(c_yellow, c_orange, 0.5); }

}  // namespace

void Terreno::draw_building() {
  index = pick(kBuildingDraw);
  build = asset_get_index("building" + mv::string(index));
  const Building b = building_of(static_cast<int>(index));
  scale = b.scale;
  peso_costruzione = b.peso;
  tax = b.tax;
}

void Terreno::set_tree() {
  build = kTreeSprite;
  peso_costruzione = 10;
  scale = 0.5;
  tax = 0;
  albero = 1;
}

void Terreno::find_neighbours() {
  near_l = instance_nearest(x - kPlotWidth, y, terreno);
  near_r = instance_nearest(x + sprite_width(), y, terreno);
}

void Terreno::on_create() {
  max_peso = 300;
  forza_extra = irandom(200);
  peso_costruzione = 0;
  hover = 0;
  image_blend = merge_color(c_yellow, c_maroon, 0.5);
  type = choose<std::string_view>({"build", "build", "build", "tree"});
  if (type == "build") draw_building();
  albero = 0;
  if (type == "tree") set_tree();
  stato = pick(kStartStates);
  tasto_demolisci = tasto_approva = tasto_rifiuta = noone;
  image_alpha = 0.25;
  up = 1;
  color = c_green;
  destroy_effect = 0;
  peso_prov = 0;
  if (stato == kCostruita || stato == kAbusiva) {
    build_time = 0;  // standing complete from the start
    peso_prov = peso_costruzione;
  } else {
    build_time = sprite_get_height(build);
  }
  build_surf = -4;
  find_neighbours();
  sommerso = 0;
  alarm[0] = choose(1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000);
  tempo_abusiva = 0;
  progetto_davanti_albero = 0;
}

void Terreno::on_room_start() {
  // The room's plots are created one by one, so a plot's create handler sees only those
  // made before it; by the room's start every plot is there.
  find_neighbours();
}

void Terreno::on_room_end() {
  surface_free(build_surf);  // the room's surfaces go with it
  build_surf = -4;
}

void Terreno::on_begin_step() {
  each<CtrlCostruzioni>([](CtrlCostruzioni& c) {
    c.notifica_destra = 0;
    c.notifica_sinistra = 0;
  });
}

void Terreno::on_step() {
  Globals& g = globals();
  CtrlCostruzioni& c = coast();
  // Hover: the mouse anywhere in the plot's column, both bounds strict.
  const double mx = mouse_x();
  if (mx > x && mx < x + sprite_width() && num_eq(g.pausa, 0)) {
    hover = 1;
    g.target = id;
  } else {
    hover = 0;
  }
  // No random event while the game is paused.
  if (num_eq(g.pausa, 1)) alarm[0] += 1;
  // Flooding: something standing on ground below the sea is unusable.
  const double sea = room_height() - c.water_level;
  if (num_gt(y, sea) && build != -4 && stato != kLibero) stato = kInagibile;
  // Capacity: a tonne for each pixel of ground above the sea, and the ground's own.
  max_peso = mv::round(sea - y) + forza_extra;
  if (num_eq(sommerso, 1)) max_peso = 0;
  if (max_peso < 0) max_peso = 0;
  // Sinking: 1 px a step for each 1000 t of excess load; a project weighs nothing yet.
  if (stato != kProgetto && num_gt(peso_prov, max_peso) && num_gt(max_peso, 0))
    y += (peso_prov - max_peso) / 1000;

  // The mayor's buttons for the plot under the mouse.
  const double bx = x + 172 - 150;
  auto make_button = [this](double bx, double by, std::string_view text, int colour) {
    Tasto& b = create_on_layer<Tasto>(bx, by, "Interface");
    b.text = std::string(text);
    b.color = colour;
    b.image_xscale = 300;
    b.target = id;
    return b.id;
  };
  const bool can_remove = standing(stato) && build != -4 && num_eq(destroy_effect, 0);
  // Buttons made for another state (a random event or the sea changed the plot under the
  // mouse) would act on what is no longer there: they go, and the state's own are made.
  const std::string offer = stato + "|" + type + (can_remove ? "|removable" : "");
  if (offer != buttons_for_)
    for (int b : {tasto_demolisci, tasto_approva, tasto_rifiuta})
      if (instance_exists(b)) instance_destroy(b);
  buttons_for_ = offer;
  if (num_eq(hover, 1) && !instance_exists(tasto_demolisci) && type == "build" && can_remove)
    tasto_demolisci = make_button(bx, y - 250, stato == kAbusiva ? t::kDemolish100 : t::kDemolish500,
                                  c_red);
  if (num_eq(hover, 1) && !instance_exists(tasto_demolisci) && type == "tree" && can_remove)
    tasto_demolisci = make_button(bx, y - 250, t::kCut10, c_red);
  if (num_eq(hover, 1) && !instance_exists(tasto_approva) && stato == kProgetto) {
    tasto_approva = make_button(bx, y - 375, t::kApprove, c_green);
    tasto_rifiuta = make_button(bx, y - 250, t::kReject, c_red);
  }
  for (int b : {tasto_demolisci, tasto_approva, tasto_rifiuta})
    if (instance_exists(b) && num_eq(hover, 0)) instance_destroy(b);

  // Projects waiting beyond the view's edges.
  if (stato == kProgetto) {
    const int cam = view_camera(0);
    const double vx = camera_get_view_x(cam);
    if (num_gt(x, vx + camera_get_view_width(cam))) c.notifica_destra += 1;
    if (num_lt(x, vx)) c.notifica_sinistra += 1;
  }
}

void Terreno::on_alarm(int n) {
  if (n != 0) return;
  // A builder asks to build in front of a standing tree.
  if (type == "tree" && num_eq(albero, 1) && num_eq(sommerso, 0)) {
    r = irandom(10);
    if (num_eq(r, 5)) {
      surface_free(build_surf);
      build_surf = -4;
      stato = kProgetto;
      type = "build";
      progetto_davanti_albero = 1;
      draw_building();
      image_alpha = 0.25;
      up = 1;
      build_time = sprite_get_height(build);
    }
  }
  // New content for a free plot above the sea.
  if (stato == kLibero && num_eq(sommerso, 0)) {
    type = choose<std::string_view>({"build", "build", "build", "build", "build", "tree"});
    surface_free(build_surf);
    build_surf = -4;
    if (type == "build") {
      stato = pick(kNewBuildingStates);
      draw_building();
      albero = 0;  // whatever stood here before, a building is no tree
    } else {
      stato = kProgetto;  // a tree to plant
      set_tree();
    }
    build_time = sprite_get_height(build);
    image_alpha = 0.25;
    up = 1;
  }
  // A project left waiting too long is built without approval; the count then starts
  // again for whatever the plot carries next.
  if (stato == kProgetto && num_eq(progetto_davanti_albero, 0)) {
    tempo_abusiva += 1;
    if (tempo_abusiva > 10) {
      stato = kAbusiva;
      tempo_abusiva = 0;
    }
  }
  alarm[0] = choose(240, 300, 500, 600, 1000);
}

// ---- Drawing ----

bool Terreno::in_sight() const {
  // Headless every drawing is recorded, as drawn.
  if (!gfx::drawing() || !coast().draw_shortcuts) return true;
  return draw_area_visible(x - 3, -HUGE_VAL, x + sprite_width() + 3, HUGE_VAL);
}

void Terreno::compose(int w, int h, int cut) {
  // A name without a sprite in the data file gives no size: there is nothing to compose.
  if (w <= 0 || h <= 0) return;
  // Composing again what the surface already holds would draw the sprite over itself and
  // cut the same rows: only its half-transparent edges would grow more opaque.
  const std::array<double, 5> key{static_cast<double>(build), static_cast<double>(cut),
                                  cut == 0 ? build_time : scale, static_cast<double>(w),
                                  static_cast<double>(h)};
  if (surface_exists(build_surf) && key == composed_) return;
  if (!surface_exists(build_surf)) build_surf = surface_create(w, h);
  composed_ = key;
  surface_set_target(build_surf);
  draw_clear_alpha(c_black, 0);  // a fresh picture, not one over the last frame's
  draw_sprite(build, 0, 0, 0);
  gpu_set_blendmode(bm_subtract);
  if (cut == 0) {
    draw_rectangle(0, 0, w, build_time, false);  // the top rows still hidden
  } else {
    // A grid of 4 px gaps 30 px apart on screen, whatever the scale.
    for (double i = 0; i < w; i += 30 / scale) draw_line_width(i, 0, i, h, 4 / scale);
    for (double i = 0; i < h; i += 30 / scale) draw_line_width(0, i, w, i, 4 / scale);
  }
  gpu_set_blendmode(bm_normal);
  surface_reset_target();
}

void Terreno::draw_building_sprite() {
  const double cx = x + sprite_width() / 2;
  // A project pulses between 0.145 and 0.505; anything else is opaque.
  if (stato == kProgetto) {
    image_alpha += num_eq(up, 1) ? 0.005 : -0.005;
    if (num_gt(image_alpha, 0.5) || num_lt(image_alpha, 0.15)) up = num_eq(up, 1) ? 0 : 1;
  } else {
    image_alpha = 1;
  }
  // A drowned tree is gone at once.
  if (type == "tree" && num_eq(sommerso, 1)) {
    build = -4;
    albero = 0;
  }
  if (build != -4) {
    const int w = static_cast<int>(sprite_get_width(build));
    const int h = static_cast<int>(sprite_get_height(build));
    // The picture is composed and drawn only where it can show: out of the view it would
    // only cost its surface and its sprite's texture.
    const double left = cx - w * scale / 2, top = y - h * scale;
    const bool seen = draw_area_visible(left, top, left + w * scale, y);
    if (stato == kLibero) {  // removal from the top down
      progetto_davanti_albero = 0;
      if (seen) compose(w, h, 0);
      if (build_time < h) build_time += 30;
      if (!num_lt(build_time, h)) {
        build_time = h;
        build = -4;
      }
    }
    if (standing(stato)) {  // reveal from the bottom up
      progetto_davanti_albero = 0;
      if (seen) compose(w, h, 0);
      if (build_time > 0) build_time -= 10;
    }
    if (stato == kProgetto && seen) compose(w, h, 1);
    if (num_eq(progetto_davanti_albero, 1))
      draw_sprite_ext(kTreeSprite, 0, cx - sprite_get_width(kTreeSprite) * 0.5 / 2,
                      y - sprite_get_height(kTreeSprite) * 0.5, 0.5, 0.5, 0, c_white, 1);
    if (seen && surface_exists(build_surf) &&
        (stato != kLibero || build_time < sprite_get_height(build)))
      draw_surface_ext(build_surf, left, top, scale, scale, 0, c_white, image_alpha);
    unseen_ = seen ? 0 : unseen_ + 1;
  }
  // The composition is a function of what it shows (see compose), so a picture out of sight
  // for a second, or of nothing any more, is let go and made again, the same, when it shows.
  if (surface_exists(build_surf) && (build == -4 || unseen_ >= kUnseenFrames)) {
    surface_free(build_surf);
    build_surf = -4;
  }
  if (build_time <= 0) build_time = 0;
  // The load grows with the part of the sprite shown: whole once at most 99 px are hidden.
  peso_prov = peso_costruzione / ((build_time + 1) / 100);
  if (!num_lt(peso_prov, peso_costruzione)) peso_prov = peso_costruzione;
}

void Terreno::draw_labels() {
  const double cx = x + sprite_width() / 2;
  const double h = sprite_get_height(build);
  if (num_eq(hover, 1) && build != -4) {
    draw_set_alpha(0.35);
    draw_roundrect_colour_ext(cx - 153, y - 132, cx + 153, y - 35, 30, 30, c_black, c_black, false);
    draw_set_alpha(1);
    draw_roundrect_colour_ext(cx - 150, y - 130, cx + 150, y - 40, 30, 30, c_white, c_white, false);
    if (type == "build") {
      if ((stato == kCostruita && num_eq(peso_costruzione, peso_prov)) || stato == kProgetto)
        draw_text_transformed(cx, y - 115, mv::string(tax) + "C/year (Tax profit)", 1, 1, 0);
      if (stato == kCostruita && num_gt(peso_costruzione, peso_prov))
        draw_text_transformed(cx, y - 115, "Under construction", 1, 1, 0);
      if (stato == kAbusiva) {
        draw_set_colour(c_red);
        draw_text_transformed(cx, y - 115, "Abusive!", 1, 1, 0);
        draw_set_colour(c_black);
      }
      if (stato == kInagibile) {
        draw_set_colour(c_maroon);
        draw_text_transformed(cx, y - 115, "Unusable!", 1, 1, 0);
        draw_set_colour(c_black);
      }
    }
    if (type == "tree") draw_text_transformed(cx, y - 115, "-20kg of CO2/year", 1, 1, 0);
    const double weight = stato == kCostruita ? mv::round(peso_prov) : peso_costruzione;
    draw_text_transformed(cx, y - 85, mv::string(weight) + "t (Weight)", 1, 1, 0);
    draw_set_halign(fa_left);
  }
  const bool shown = in_sight();
  // The alert sign 100 px above an illegal or unusable building.
  if (shown && type == "build" && (stato == kAbusiva || stato == kInagibile))
    draw_sprite_ext(spr_alert, 0, cx, y - h * scale - 100, 0.5, 0.5, 0, c_white, 1);
  // A demolition's smoke, once: 200 effects over the building's height.
  if (num_eq(destroy_effect, 1)) {
    for (int k = 0; k < 100; ++k) {
      double ex = x + 50 + random(sprite_width() - 50);
      double ey = y - random(h / 2 * scale);
      int size = choose(0, 1, 2);
      int col = choose(c_ltgray, c_white);
      effect_create_above(ef_smokeup, ex, ey, size, col);
      ex = x + 50 + random(sprite_width() - 50);
      ey = y - random(h * scale);
      size = choose(0, 1, 2);
      col = choose(c_white, c_gray, c_ltgray, c_dkgray);
      effect_create_above(ef_smoke, ex, ey, size, col);
    }
    destroy_effect = 0;
  }
  // A waiting project not under the mouse asks for a decision.
  if (num_eq(hover, 0) && stato == kProgetto) {
    const double cy = y - h / 2 * scale;
    draw_set_colour(c_black);
    draw_set_alpha(0.2);
    if (shown) draw_circle(cx, cy + 2, 61.75, false);
    draw_set_alpha(1);
    draw_set_colour(c_white);
    if (shown) {
      draw_circle(cx, cy, 58.5, false);
      draw_sprite_ext(spr_notice, 0, cx, cy, 0.65, 0.65, 0, c_white, 1);
    }
  }
}

namespace {

// This frame's plan (see Terreno::plan_drawing): the plots drawn apart, in their order.
struct PlotPlan {
  uint64_t frame = ~uint64_t{0};
  std::vector<int> ids;
  size_t grounds = 0;  // how many of them have drawn their ground
  bool done = true;
};
PlotPlan& plan() {
  static PlotPlan p;
  return p;
}
uint64_t this_frame() { return Engine::get().steps(); }

}  // namespace

Terreno::Pen Terreno::Pen::now() {
  return {draw_get_colour(), draw_get_font(), draw_get_halign(), draw_get_valign(),
          gpu_get_blendmode(), draw_get_alpha()};
}

void Terreno::Pen::apply() const {
  draw_set_colour(colour);
  draw_set_font(font);
  draw_set_halign(halign);
  draw_set_valign(valign);
  if (gpu_get_blendmode() != blend) gpu_set_blendmode(blend);
  draw_set_alpha(alpha);
}

void Terreno::plan_drawing() {
  PlotPlan& p = plan();
  p.ids.clear();
  p.grounds = 0;
  p.done = true;
  p.frame = this_frame();
  // Headless the plots are recorded plot by plot, as drawn.
  if (!gfx::drawing() || !coast().draw_shortcuts) return;
  // The plots at depth 0 must draw one after the other, with nothing else drawn among
  // them; a plot under the mouse (its highlight lies over its neighbours) or one bursting
  // into smoke (its random numbers come in the plots' order) leaves the frame as it is.
  std::vector<Terreno*> run;
  bool ended = false;
  for (Instance* i : Engine::get().draw_order()) {
    auto* t = i->object_index == terreno ? static_cast<Terreno*>(i) : nullptr;
    const bool in_run = t && t->depth == 0;
    if (in_run && ended) return;
    if (in_run) {
      if (!t->visible || num_eq(t->hover, 1) || num_eq(t->destroy_effect, 1)) return;
      run.push_back(t);
    } else if (!run.empty()) {
      ended = true;
    }
  }
  if (run.empty()) return;
  for (Terreno* t : run) {
    p.ids.push_back(t->id);
    t->planned_for_ = p.frame;
    t->ground_drawn_ = false;
  }
  p.done = false;
}

bool Terreno::over_still() const {
  return build == -4 || (standing(stato) && build_time <= 0);
}

void Terreno::draw_planned_overs() {
  PlotPlan& p = plan();
  if (p.done) return;
  p.done = true;
  std::vector<Terreno*> drawn;
  for (int id : p.ids)
    if (Terreno* t = instance_get<Terreno>(id); t && t->ground_drawn_) drawn.push_back(t);
  if (drawn.empty()) return;
  auto draw = [&](bool still) {
    for (Terreno* t : drawn) {
      if (t->over_still() != still) continue;
      t->after_ground_.apply();
      t->draw_over();
      t->after_over_ = Pen::now();
    }
  };
  const bool split = drawn.size() == p.ids.size();
  draw(true);
  if (split) draw_mark_still_layer();
  draw(false);
  // The state the last plot's own drawing leaves, as if each had drawn in its turn.
  drawn.back()->after_over_.apply();
}

void Terreno::finish_drawing() {
  if (plan().frame == this_frame()) draw_planned_overs();
}

void Terreno::on_draw() {
  draw_ground();
  if (planned_for_ != this_frame() || plan().done) {
    draw_over();
    return;
  }
  ground_drawn_ = true;
  after_ground_ = Pen::now();
  PlotPlan& p = plan();
  if (++p.grounds == p.ids.size()) draw_planned_overs();
}

void Terreno::draw_ground() {
  const double w = sprite_width();
  draw_set_circle_precision(64);
  if (num_eq(hover, 1)) {  // the highlight column, behind the plot's ground
    draw_set_colour(c_white);
    draw_set_alpha(0.25);
    draw_rectangle(x - 2, -1000, x + w + 2, room_height() + 1000, false);
    draw_set_alpha(1);
    draw_set_colour(c_black);
    depth = -99;
  } else {
    depth = 0;
  }
  draw_set_font(fnt_text);
  // The ground's rectangle below covers the plot's sprite whole when it is opaque: on
  // OpenGL the sprite, which would not show, is left out.
  const bool covered = gfx::drawing() && coast().draw_shortcuts && num_eq(draw_get_alpha(), 1) &&
                       gpu_get_blendmode() == bm_normal && shader_current() == -1 &&
                       num_eq(image_xscale, 1) &&
                       num_eq(image_yscale, 1) && num_eq(image_angle, 0) &&
                       num_eq(sprite_get_xoffset(sprite_index), 0) &&
                       num_eq(sprite_get_yoffset(sprite_index), 0);
  // Out of sight the ground's shapes and pictures would cover no pixel: they are left out,
  // and what its drawing decides (the band's colour, the submerged mark) is kept.
  const bool shown = in_sight();
  if (!covered && shown) draw_self();
  const int foot = merge_color(image_blend, c_black, 0.25);
  if (shown)
    draw_rectangle_colour(x, y, x + w, y + sprite_height(), image_blend, image_blend, foot, foot,
                          false);
  // The band across the plot's top shows how far the sea has reached it.
  const double sea = room_height() - coast().water_level;
  auto band = [&](int top, int bottom) {
    if (shown) draw_rectangle_colour(x, y - 75, x + w, y + 25, top, top, bottom, bottom, false);
  };
  if (!num_gt(y, sea)) {
    band(c_green, wet_green());
    color = c_green;
  }
  if (num_gt(y, sea)) {
    band(wet_green(), deep_orange());
    color = wet_green();
    sommerso = 1;
  }
  if (num_gt(y, sea + 20)) {
    band(deep_orange(), deep_yellow());
    color = deep_orange();
  }
  // The band bends up to meet a higher neighbour's.
  if (Terreno* n = instance_get<Terreno>(near_r); shown && n && num_lt(n->y, y)) {
    draw_triangle_colour(x + w - 20, y - 75, x + w, y - 75, x + w, n->y - 75, color, color, color,
                         false);
    draw_triangle_colour(x + w - 20, y + 26, x + w, y + 26, x + w, n->y + 25, image_blend,
                         image_blend, image_blend, false);
  }
  if (Terreno* n = instance_get<Terreno>(near_l); shown && n && num_lt(n->y, y)) {
    draw_triangle_colour(x + 20, y - 75, x - 1, y - 75, x - 1, n->y - 75, color, color, color,
                         false);
    draw_triangle_colour(x + 20, y + 26, x - 1, y + 26, x - 1, n->y + 25, image_blend,
                         image_blend, image_blend, false);
  }
  // Texture over the flat ground: translucent strata under the band, and the grass's
  // edge standing on the band's top in the band's own colour, so the sea state still shows.
  if (shown) {
    draw_sprite_ext(spr_plot_strata, 0, x, y + 25, 1, 1, 0, c_white, 1);
    draw_sprite_ext(spr_plot_grass, 0, x, y - 75, 1, 1, 0, color, 1);
  }
  draw_set_halign(fa_center);
  draw_set_colour(c_black);
}

void Terreno::draw_over() {
  if (num_eq(hover, 1))
    draw_text_transformed(x + sprite_width() / 2, y + 50, mv::string(max_peso) + "t (Max)", 1, 1, 0);
  draw_building_sprite();
  draw_labels();
}

}  // namespace game
