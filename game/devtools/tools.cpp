#include "game/devtools/tools.h"

#include <cmath>

#include "base/ds.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/challenges/video.h"
#include "game/devtools/web_view.h"
#include "game/flow/ctrl.h"
#include "gfx/draw.h"
#include "io/files.h"
#include "base/system.h"
#include "platform/window.h"

using namespace mv;

namespace game {

// ---- Web-view test ----

void GmWvTest::on_create() {
  dw = display_get_width();
  dh = display_get_height();
  wv_open(dw / 4, dh / 4, dw / 2, dh / 2);
  wv_set_visible(true);
  // The clip the first video question loads on touch systems.
  wv_load_video(kVideoOnline14);
}

void GmWvTest::on_global_left_released() { show_debug_message(kFiringLeftPress); }

void GmWvTest::on_async_social() {
  const Value type = ds_map_find_value(async_load(), "type");
  if (is_undefined(type)) return;
  if (type.is_string() && type.str() == "webview_callback") {
    show_debug_message(kWebViewHeading);
    show_debug_message(ds_map_find_value(async_load(), "data"));
  }
}

// ---- Map marker ----

namespace {

bool touch_system() { return os_type() == os_android || os_type() == os_ios; }

/// The board controller's level of player p; a p outside the table is the engine's
/// index error.
double level_of(const Ctrl& c, double p) {
  const long i = static_cast<long>(std::floor(p));
  if (i < 0 || static_cast<size_t>(i) >= c.livello_mare_giocatore.size())
    runtime_error(index_error_message(i, c.livello_mare_giocatore.size()));
  return c.livello_mare_giocatore[static_cast<size_t>(i)];
}

}  // namespace

void TestMap::on_create() {
  image_speed = 0;
  a = 0;
  up = 0;
  image_alpha = 0.8;
  aup = 0;
  if (touch_system()) {
    image_xscale = 2;
    image_yscale = 2;
  }
}

void TestMap::on_step() {
  // The marker only shows a level: it never changes the board's. A level outside 0..100
  // shows the nearest end of the pin's 19 frames, and without a board controller (a room
  // that places the marker alone) there is no level to show and the pin stays empty.
  Ctrl* c = first<Ctrl>();
  const double level = c ? level_of(*c, c->current_player) : 0;
  image_index = clamp(level, 0, 100) / 100 * 18;

  const int player = c ? static_cast<int>(c->current_player) : 0;
  if (player >= 1 && player <= 4)
    sprite_index = touch_system() ? kMarkerTouch[player] : kMarkerDesktop[player];

  if (num_gt(y, ystart + 5) || num_lt(y, ystart - 5)) up = truthy(up) ? 0 : 1;
  if (num_eq(up, 1)) y += 0.15;
  else y -= 0.15;

  if (num_gt(image_alpha, 0.85) || num_lt(image_alpha, 0.75)) aup = truthy(aup) ? 0 : 1;
  if (num_eq(aup, 1)) image_alpha += 0.0075;
  else image_alpha -= 0.0075;
}

// A press on the marker does nothing; the handler is there so that the press is the
// marker's own and no button's action runs for it.
void TestMap::on_left_pressed() {}

void TestMap::on_draw() {
  constexpr int kGrey = 8421504, kOrange = 4235519;
  draw_set_alpha(0.25);
  const double w = room_width(), h = room_height();
  for (double i = -32; i < w + 32; i += 32) draw_line_width_colour(i + a, 0, i + a, h, 2, kGrey, kOrange);
  for (double i = -32; i < h + 32; i += 32) draw_line_width_colour(0, i - a, w, i - a, 2, kGrey, kOrange);
  draw_set_alpha(1);
  a += 1;
  if (a > 32) a = 0;
  for (int p = 1; p <= 4; ++p)
    if (sprite_index == kMarkerDesktop[p] || sprite_index == kMarkerTouch[p]) back_sprite = kMarkerBacking[p];
  // Before any player's marker was chosen there is no backing picture to draw.
  if (back_sprite >= 0) draw_sprite_ext(back_sprite, 0, x, y, 1, 1, 0, c_white, 1);
  draw_self();
}

// ---- Screen exporter ----

void ExportTexture::on_create() { alarm[0] = 10; }

void ExportTexture::on_alarm(int n) {
  if (n != 0) return;
  spr = sprite_create_from_surface(application_surface, 0, 0, static_cast<int>(room_width()),
                                   static_cast<int>(room_height()), false, true, 0, 0);
  sprite_save(spr, 0, kExportFile);  // into the save folder, as every write of the game
}

}  // namespace game
