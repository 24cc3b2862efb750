// The engine's one-shot particle effects (effect_create_above / _below): a few puffs per
// effect that move, grow and fade, updated once per step and drawn below or above the
// instances of every view. They have their own random generator, so that effects never
// change the game's random numbers (a run plays the same with or without drawing).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/internal.h"

namespace mv {
namespace gfx {
namespace {

// Keeps two lists of particles, one drawn above the instances and one below, that share a random
// state and a cached disc texture in one static object. A create call appends a handful of
// particles to a list, each step moves and thins out both, and each draw turns what is left into
// tinted quads without changing it. Nothing is spawned unless drawing is on, so the lists then
// stay empty and stepping them costs next to nothing.
constexpr double kPi = 3.14159265358979323846;

// Filled by position in spawn, so the order of the fields matters. Speeds, grow and fade are per
// step, life counts steps, and size is half the side of the drawn square.
struct Particle {
  double x, y, vx, vy;
  double size, grow;
  double alpha, fade;
  int colour;
  int life;
  bool disc;  // a soft disc (smoke, explosion) or a small star-like dot (spark, star)
};

constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;

struct Effects {
  std::vector<Particle> above, below;
  uint64_t rng = kSeed;
  int disc_tex = 0;
};
Effects& fx() {
  static Effects e;
  return e;
}

// Xorshift: a state of zero would stay zero for ever, so the seed must not be zero. The top 53
// bits, scaled by 2^-53, give a value from 0 up to but not including 1.
double rnd() {
  uint64_t& s = fx().rng;
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return (s >> 11) * (1.0 / 9007199254740992.0);
}
double rnd(double a, double b) { return a + (b - a) * rnd(); }

// Made at the first draw and kept; 0 means not made yet. The texels are white so that the
// particle's colour tints them, and only alpha shapes the disc.
int disc_texture() {
  Effects& e = fx();
  if (e.disc_tex) return e.disc_tex;
  constexpr int n = 64;
  std::vector<uint8_t> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      double d = std::sqrt(dx * dx + dy * dy);
      // Full at the centre, nothing from the rim outwards: at d = 0.75, 0.25^1.5 = 0.125, stored
      // as 32.
      double a = d >= 1 ? 0 : std::pow(1 - d, 1.5);
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255 + 0.5);
    }
  e.disc_tex = backend().texture_create(n, n, px.data(), false);
  return e.disc_tex;
}

void spawn(int kind, double x, double y, int size, int col, std::vector<Particle>& out) {
  // Sizes: 0 small, 1 medium, 2 large.
  double sc = size <= 0 ? 0.6 : size == 1 ? 1.0 : 1.7;
  // Calls make once per particle, so each one rolls its own values.
  auto add = [&](int count, auto&& make) {
    for (int i = 0; i < count; ++i) out.push_back(make());
  };
  switch (kind) {
    case ef_smokeup:
      add(6, [&] {
        return Particle{x + rnd(-8, 8) * sc, y + rnd(-8, 8) * sc, rnd(-0.3, 0.3), rnd(-2.2, -1.2) * sc,
                        rnd(14, 22) * sc, 0.5 * sc, rnd(0.35, 0.55), 0, col, static_cast<int>(rnd(50, 80)), true};
      });
      break;
    case ef_smoke:
      add(8, [&] {
        double a = rnd(0, 2 * kPi), v = rnd(0.2, 0.8) * sc;
        return Particle{x + rnd(-6, 6) * sc, y + rnd(-6, 6) * sc, v * std::cos(a), -v * std::sin(a) - 0.2,
                        rnd(12, 20) * sc, 0.4 * sc, rnd(0.35, 0.55), 0, col, static_cast<int>(rnd(40, 60)), true};
      });
      break;
    case ef_explosion:
    case ef_firework:
    case ef_spark:
    case ef_star:
    case ef_flare:
      add(kind == ef_explosion ? 10 : 14, [&] {
        double a = rnd(0, 2 * kPi), v = rnd(1, 4) * sc;
        bool disc = kind == ef_explosion;
        return Particle{x, y, v * std::cos(a), -v * std::sin(a), (disc ? 16 : 5) * sc, disc ? 0.6 : 0, 1, 0,
                        col, static_cast<int>(rnd(20, 35)), true};
      });
      break;
    case ef_cloud:
      add(5, [&] {
        return Particle{x + rnd(-40, 40) * sc, y + rnd(-15, 15) * sc, rnd(-0.2, 0.2), 0, rnd(30, 45) * sc, 0,
                        0.5, 0, col, static_cast<int>(rnd(60, 90)), true};
      });
      break;
    default:  // ring, ellipse, rain, snow: a single expanding puff
      out.push_back(Particle{x, y, 0, 0, 8 * sc, 2 * sc, 0.8, 0, col, 30, true});
      break;
  }
  // Sets the fade of the new particles from their alpha and life: 0.8 over 30 steps loses about
  // 0.027 a step. New ones sit at the end with fade 0, so the walk back stops at the first older
  // one.
  for (size_t i = out.size(); i-- > 0;) {
    Particle& p = out[i];
    if (p.fade != 0) break;
    p.fade = p.alpha / p.life;
  }
}

void draw_list(std::vector<Particle>& list) {
  if (list.empty() || !drawing()) return;
  int tex = disc_texture();
  Backend& b = backend();
  int blend = st().blend;
  // Particles need normal blending; the mode the game has set is put back afterwards.
  if (blend != bm_normal) b.set_blend(bm_normal);
  for (const Particle& p : list) {
    double r = p.size;
    double q[8] = {p.x - r, p.y - r, p.x + r, p.y - r, p.x + r, p.y + r, p.x - r, p.y + r};
    tex_quad(tex, q, 0, 0, 1, 1, rgba(p.colour, p.alpha));
  }
  if (blend != bm_normal) b.set_blend(blend);
}

void step_list(std::vector<Particle>& list) {
  size_t w = 0;
  for (Particle& p : list) {
    // A life of 30 gives 29 moves and goes on the 30th step.
    if (--p.life <= 0) continue;
    p.x += p.vx;
    p.y += p.vy;
    p.size += p.grow;
    p.alpha -= p.fade;
    if (p.alpha <= 0) continue;
    // Survivors close up in place and keep their order; w never passes the particle being read.
    list[w++] = p;
  }
  list.resize(w);
}

}  // namespace

void effects_step() {
  step_list(fx().above);
  step_list(fx().below);
}

void effects_draw(bool above) { draw_list(above ? fx().above : fx().below); }

// Only forgets the id, deleting nothing: in a new backend the old number could name another
// picture. The next draw makes the disc again.
void effects_forget_textures() { fx().disc_tex = 0; }

}  // namespace gfx

using namespace gfx;

void effect_create_above(int kind, double x, double y, int size, int col) {
  record_shape("effect_create_above", x, y);
  if (drawing()) spawn(kind, x, y, size, col, fx().above);
}
void effect_create_below(int kind, double x, double y, int size, int col) {
  record_shape("effect_create_below", x, y);
  if (drawing()) spawn(kind, x, y, size, col, fx().below);
}
// Bounds of the squares as they now stand; with no particles it returns false and leaves the
// arguments untouched.
bool effect_below_box(double& x0, double& y0, double& x1, double& y1) {
  const std::vector<Particle>& list = fx().below;
  if (list.empty()) return false;
  x0 = y0 = INFINITY;
  x1 = y1 = -INFINITY;
  for (const Particle& p : list) {
    x0 = std::min(x0, p.x - p.size), y0 = std::min(y0, p.y - p.size);
    x1 = std::max(x1, p.x + p.size), y1 = std::max(y1, p.y + p.size);
  }
  return true;
}
void effect_clear() {
  fx().above.clear();
  fx().below.clear();
  fx().rng = kSeed;  // the same effects again after a clear, as after a start
}

}  // namespace mv
