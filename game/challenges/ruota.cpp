#include "game/challenges/ruota.h"

#include <cmath>
#include <string>

#include "audio/audio.h"
#include "base/ds.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "game/challenges/content.h"
#include "game/challenges/quiz.h"
#include "game/challenges/video.h"
#include "game/flow/ctrl.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/texts.h"
#include "gfx/backend.h"
#include "gfx/draw.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "base/system.h"

using namespace mv;

namespace game {

const std::array<const char*, 21> kRuotaContenuto = {
    "",           "domanda[9]",  "domanda[10]", "minigioco",  "domanda[7]", "domanda[8]",
    "minigioco",  "domanda[11]", "domanda[13]", "domanda[5]", "bonus",      "minigioco",
    "domanda[6]", "video[14]",   "domanda[12]", "bonus",      "domanda[4]", "domanda[3]",
    "video[15]",  "domanda[1]",  "domanda[2]"};

namespace {

constexpr int kWheelFont = 0;
constexpr int kIconSprite = 81;
constexpr int kTickSound = 9;
constexpr const char* kForcePrompt = "Forza l'estrazione di questo numero:";

// The engine's text form of an array, for the debug output of the arrangement.
std::string array_text(const std::array<double, 21>& a) {
  std::string s = "[ ";
  for (size_t k = 0; k < a.size(); ++k) {
    if (k) s += ",";
    s += mv::string(a[k]);
  }
  return s + " ]";
}

// A forced number is taken only when it is written as a whole number from 1 to 20 in
// its plain form (no sign, no leading zero, no fraction): anything else has no entry in
// the content table, and "07" would leave 7 on the wheel while its content runs.
std::optional<int> plain_wedge_number(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty() || s.size() > 2 || s[0] < '1' || s[0] > '9') return std::nullopt;
  int n = s[0] - '0';
  if (s.size() == 2) {
    if (s[1] < '0' || s[1] > '9') return std::nullopt;
    n = n * 10 + (s[1] - '0');
  }
  if (n > 20) return std::nullopt;
  return n;
}

}  // namespace

std::string Ruota::token(const Value& n) { return "|" + n.str() + "|"; }

void Ruota::numbering() {
  const int nr = static_cast<int>(globals().NR);
  // A wedge needs a number that is in neither list; never ask for more than there are.
  int absent = 0;
  for (int n = 1; n <= nr; ++n) {
    std::string t = token(n);
    if (!string_contains(entered_values, t) && !string_contains(elenco_estratti, t)) ++absent;
  }
  const int wedges = std::min(static_cast<int>(totale_spicchi), absent);
  for (int k = 1; k <= wedges; ++k) {
    std::string t;
    do {
      numero[k] = irandom_range(1, nr);
      t = token(numero[k]);
    } while (string_contains(entered_values, t) || string_contains(elenco_estratti, t));
    entered_values += t;
  }
}

const std::string& Ruota::content_of_last() const { return row_at(contenuto, ultimo_estratto); }

int Ruota::icon_frame(const Value& n) {
  static constexpr int frames[21] = {0, 2, 2, 3, 2, 2, 3, 2, 2, 2, 0,
                                     3, 2, 1, 2, 0, 2, 2, 1, 2, 2};
  for (int k = 1; k <= 20; ++k)
    if (n == static_cast<double>(k)) return frames[k];
  return 0;
}

void Ruota::on_pre_create() { Instance::on_pre_create(); }

void Ruota::on_create() {
  image_alpha = 0;
  randomize();
  draw_set_circle_precision(64);
  globals().NR = 20;
  spicchi = globals().NR;
  ang = tiro = f = 0;
  index = 0;
  estratto = 0;
  numero_estratto = 0;
  force = 0;
  forced_index = -1;
  totale_spicchi = globals().NR;
  elenco_estratti.clear();
  ultimo_estratto = 0;
  entered_values.clear();
  numbering();
  show_debug_message(array_text(numero));
  hack = "";
  scale = 1.5;
  viola = make_colour_rgb(72, 40, 167);
  for (size_t k = 1; k <= 20; ++k) contenuto[k] = kRuotaContenuto[k];
}

// The dispatch, ten steps after a stop: one wedge fewer, the rest renumbered, and the
// drawn number's content started.
void Ruota::on_alarm(int n) {
  if (n != 0) return;
  totale_spicchi -= 1;
  spicchi = totale_spicchi;
  entered_values = elenco_estratti;
  for (size_t k = 1; k <= static_cast<size_t>(globals().NR) && k < numero.size(); ++k) numero[k] = 0;
  numbering();
  show_debug_message(array_text(numero));

  const std::string c = content_of_last();
  if (string_count("domanda", c) >= 1) {
    q = instance_create_layer(1745, 1000, "oltre_sopra", quiz);
    instance_get<Quiz>(q)->index = string_digits(c);
  }
  if (string_count("minigioco", c) >= 1) the<Ctrl>().out = 1;
  if (c == "bonus") {
    pop = instance_create_layer(x, y, "oltre_sopra", pop_up);
    auto* p = instance_get<PopUp>(pop);
    p->testo = std::string(texts::kBonus);
    p->hmargin = 350;
    // A bonus turn raises nothing: the board's "last rise" of the player says so.
    if (auto* board = first<Ctrl>()) {
      int player = static_cast<int>(board->current_player);
      if (player >= 1 && player <= 4) board->incremento_mare_giocatore[player] = 0;
      surface_free(board->surf);
    }
  }
  if (string_count("video", c) >= 1) {
    q = instance_create_layer(1745, 1000, "oltre_sopra", video);
    instance_get<Video>(q)->index = string_digits(c);
  }
}

void Ruota::on_key_pressed(int key) {
  if (key != vk_control) return;
  if (!num_eq(image_alpha, 1)) return;
  force = 1;
  hack = get_string_async(kForcePrompt, "1");
  forced_index = -1;
}

void Ruota::on_async_dialog() {
  const int map = async_load();
  Value id = ds_map_find_value(map, "id");
  if (!(id == hack)) return;
  Value status = ds_map_find_value(map, "status");
  Value result = ds_map_find_value(map, "result");
  std::optional<int> n;
  if (!status.is_undefined() && truthy(status.num()) && result.is_string())
    n = plain_wedge_number(*result.as_string());
  // Only a number still on the wheel is forced. Cancel, an empty field or any other
  // answer lets the held spin go on as if no number had been typed.
  bool on_wheel = false;
  if (n) {
    for (int k = 1; k <= static_cast<int>(spicchi) && k < static_cast<int>(numero.size()); ++k)
      if (num_eq(numero[k], *n)) on_wheel = true;
  }
  if (on_wheel) {
    forced_index = mv::string(*n);
  } else {
    force = 0;
    forced_index = -1;
  }
}

void Ruota::on_draw_end() {
  // 1. Only on the board.
  if (room() != rm_game) return;
  const double a = image_alpha;

  // 2. Size easing.
  if (num_eq(a, 0) && num_gt(scale, 0)) scale -= 0.1;
  if (num_eq(a, 1) && num_lt(scale, 2.25)) scale += 0.15;
  const double s = scale;

  // 3. Dimming of the whole board.
  draw_set_alpha(0.85 * a);
  draw_rectangle_color(0, 0, room_width(), room_height(), 0, 1118481, 2236962, 0, false);

  // 4. Backing panel of the number label.
  draw_set_alpha(a);
  bck_ltgray = make_colour_rgb(196, 196, 196);
  draw_set_colour(bck_ltgray);
  draw_roundrect_ext(x - 100, y + 200 * s - 50, x + 100, y + 200 * s + 100, 30, 30, false);

  // 5, 6. Rim and face.
  const int rim_edge = merge_color(viola, merge_color(viola, 0, 0.5), 0.35);
  draw_circle_colour(x, y + s, 175 * s, 0, rim_edge, false);
  draw_circle_colour(x, y, 173 * s, 12632256, 16777215, false);
  // While it spins, the dimmed board, the label's panel, the rim and the face stay as they
  // are once the wheel has grown (the wedges, the numbers, the label and the icon move):
  // the renderer may copy their picture rather than draw them again.
  if (num_eq(a, 1)) draw_mark_still_layer();

  // 7. Text state.
  draw_set_font(kWheelFont);
  draw_set_halign(1);
  draw_set_valign(1);

  const double nw = spicchi;
  // 8. Violet wedges: the even ones, and wedge 1 again when the count is odd.
  if (nw > 0) {
    const double w = 360 / nw;
    for (double i = 1; !num_gt(i, nw + 1); i += 1) {
      if (!num_eq(std::fmod(i, 2), 0)) continue;
      draw_primitive_begin(pr_trianglefan);
      draw_vertex_color(x, y, viola, a);
      for (double j = i * w; !num_gt(j, i * w + w); j += 1)
        draw_vertex_color(x + lengthdir_x(175 * s, j + ang), y + lengthdir_y(175 * s, j + ang),
                          viola, a);
      draw_vertex_color(x, y, viola, a);
      draw_primitive_end();
    }

    // 9. Numbers and the wedge under the pointer.
    const bool odd = !num_eq(std::fmod(nw, 2), 0);
    for (int i = 1; i <= static_cast<int>(nw); ++i) {
      const double m = ang + i * w + w / 2;
      const bool violet = (i % 2 == 0) || (i == 1 && odd);
      const double tr = (160 + nw) * 0.75 * s;
      const int c1 = violet ? 16777215 : 0, c2 = violet ? 12632256 : 4210752;
      draw_text_transformed_color(x + lengthdir_x(tr, m), y + lengthdir_y(tr, m),
                                  mv::string(numero[i]), 0.2 * s, 0.2 * s, 0, c1, c2, c1, c2, a);
      previous_index = index;
      const double pr = (110 + nw) * s;
      const double d = point_direction(x, y, x + lengthdir_x(pr, m), y + lengthdir_y(pr, m));
      if (num_gt(d - (270 - w / 2), 0.00002) && num_lt(d - (270 + w / 2), -0.00002))
        index = numero[i];
      if (!(index == previous_index) && num_gt(a, 0)) {
        audio_sound_pitch(kTickSound, random_range(0.9, 1.1));
        audio_play_sound(kTickSound, 1, false);
      }
    }
  }

  // --- The pointer, the forced-draw badge, the label, the spin and the stop ---
  // 1. Pointer, apex up, below the centre.
  draw_set_colour(16777215);
  const int apex = merge_color(viola, merge_color(viola, 0, 0.5), 0.35);
  draw_triangle_colour(x, y + 160 * s, x - 15 * s, y + 190 * s, x + 15 * s, y + 190 * s,
                       bck_ltgray, bck_ltgray, bck_ltgray, false);
  for (int k = 0; k <= 4; ++k)
    draw_triangle_colour(x, y + 160 * s - k, x - 15 * s, y + 190 * s - k, x + 15 * s,
                         y + 190 * s - k, apex, bck_ltgray, bck_ltgray, true);

  // 2. Forced-draw badge.
  const bool forcing = num_eq(force, 1) && !(forced_index == -1.0);
  if (forcing) {
    index = forced_index;
    draw_circle_color(x, y, 50 * s, 255, 255, false);
    draw_text_transformed(x, y, "!", 0.45 * s, 0.45 * s, 0);
  }

  // 3. Number label with its soft shadow. It changes only with the number under the
  // pointer and lies on its panel, below everything else the wheel draws: the renderer may
  // copy the pixels it left rather than draw its 73 copies again.
  const std::string label = index.str();
  draw_kept_piece_begin();
  for (dir = 0; num_lt(dir, 360); dir += 10) {
    draw_text_color(x + lengthdir_x(3, dir), y + 216 * s + lengthdir_y(3, dir), label, 0, 0, 0, 0,
                    0.05 * image_alpha);
    draw_text_color(x + lengthdir_x(5, dir), y + 216 * s + lengthdir_y(5, dir), label, 0, 0, 0, 0,
                    0.025 * image_alpha);
  }
  draw_text_color(x, y + 215 * s, label, 16777215, 16777215, 16777215, 16777215, image_alpha);
  draw_kept_piece_end();

  // 4. Spin: a fast part losing `drop` per step above 0.2, then a slow tail of 0.001.
  auto advance = [this](double drop) {
    ang += f;
    if (num_gt(f, 0.2)) f -= drop;
    if (num_gt(f, 0) && !num_gt(f, 0.2)) f -= 0.001;
  };
  if (num_eq(force, 0) && num_eq(tiro, 1)) {
    advance(0.15);
  } else if (forcing && num_eq(tiro, 1)) {
    advance(10);
  }

  // 5. Stop, recorded once per spin.
  if (!num_gt(f, 0) && num_gt(ang, 0)) {
    tiro = 0;
    numero_estratto = index;
    if (num_eq(estratto, 0)) {
      alarm[0] = 10;
      ultimo_estratto = index;
      estratto = 1;
      elenco_estratti += "|" + numero_estratto.str() + "|";
    }
  }

  // 6. Drawing state for the handlers drawn after the wheel.
  draw_set_halign(0);
  draw_set_valign(0);
  draw_set_alpha(1);

  // 7. Visibility follows the spin.
  image_alpha = tiro;

  // 8. Content icon of the number under the pointer, once the wheel is at full size.
  if (num_eq(image_alpha, 1) && !num_lt(scale, 2)) {
    const int frame = icon_frame(index);
    auto shadow = [&] {
      for (ico_dir = 0; num_lt(ico_dir, 360); ico_dir += 36)
        draw_sprite_ext(kIconSprite, frame, x + lengthdir_x(5.5, ico_dir),
                        y + lengthdir_y(5.5, ico_dir), 1, 1, 0, 0, 0.1);
    };
    // The icon hides the shadow's copies under its opaque middle: on a renderer, where the
    // room maps onto whole pixels, they are drawn only around that square, in four bands
    // that share no pixel, so that every pixel still takes the copies one by one in their
    // order. Headless they are recorded as made.
    double ox = 0, oy = 0;
    if (icon_shadow_in_bands && gfx::drawing() && draw_get_pixel_origin(ox, oy) && ox == std::floor(ox) &&
        oy == std::floor(oy)) {
      // The square of target pixels whose samples of the icon (filtered, wherever it
      // falls) all lie within kIconOpaqueHalf texels of its centre; the bands around it.
      const double x0 = std::ceil(x + ox - kIconOpaqueHalf), x1 = std::floor(x + ox + kIconOpaqueHalf - 1) + 1;
      const double y0 = std::ceil(y + oy - kIconOpaqueHalf), y1 = std::floor(y + oy + kIconOpaqueHalf - 1) + 1;
      constexpr double far = 1e5;
      const double bands[4][4] = {{-far, -far, far, y0},
                                  {-far, y1, far, far},
                                  {-far, y0, x0, y1},
                                  {x1, y0, far, y1}};
      for (const auto& b : bands) {  // in target pixels, whole: the clip rounds nothing
        draw_set_clip(b[0] - ox, b[1] - oy, b[2] - b[0], b[3] - b[1]);
        shadow();
      }
      draw_reset_clip();
    } else {
      shadow();
    }
    draw_sprite_ext(kIconSprite, frame, x, y, 1, 1, 0, 16777215, 1);
  }
}

}  // namespace game
