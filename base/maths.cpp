/*
 * Angles are in degrees and y grows downward, which is why direction functions negate y. Colours
 * are packed into one int with red in the low byte, and every colour built here passes through
 * channel() and make_colour_rgb. The random functions share one generator, so each draw shifts the
 * results of later ones. Its state is reseeded only through random_set_seed, which randomize and
 * random_fix_seed also use.
 */
#include "base/maths.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "base/value.h"

namespace mv {

namespace {
constexpr double kPi = 3.14159265358979323846;
struct Rng {
  // Without a reseed, each run produces the same sequence.
  std::mt19937_64 gen{12345};
  // Kept separately because the generator cannot report the seed it was given.
  uint64_t seed = 12345;
  bool fixed = false;
};
Rng& rng() {
  static Rng r;
  return r;
}
// A uniform real in [0, 1) from the generator's 53 high bits.
double unit() { return static_cast<double>(rng().gen() >> 11) * (1.0 / 9007199254740992.0); }
}  // namespace

namespace {
// Drawing code asks lengthdir_x and lengthdir_y of the same directions in turn and frame
// after frame (wedges, shadows drawn at fixed offsets): a small direct-mapped table of
// recent directions keeps one sincos per direction.
struct DirEntry {
  // The defaults are the right sine and cosine for direction 0, so an untouched entry that matches
  // 0 needs no computing.
  double dir = 0, s = 0, c = 1;
};
// The reference is good only until another direction lands in the same slot on this thread;
// callers read one field at once.
inline const DirEntry& dir_of(double dir) {
  static thread_local DirEntry table[512];
  uint64_t bits;
  std::memcpy(&bits, &dir, sizeof bits);
  // Round directions have all-zero low bits, so higher bits are folded in to spread them: 90 lands
  // in slot 320 instead of 0.
  DirEntry& e = table[(bits ^ (bits >> 29) ^ (bits >> 41)) & 511];
  if (e.dir != dir || (dir == 0 && bits != 0)) {  // -0 and NaN are computed each time
    e.dir = dir;
    ::sincos(dir * kPi / 180.0, &e.s, &e.c);
  }
  return e;
}
}  // namespace

double lengthdir_x(double len, double dir) { return len * dir_of(dir).c; }
double lengthdir_y(double len, double dir) { return -len * dir_of(dir).s; }
double point_distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
// Straight down, (0,0) to (0,10), gives atan2(-10, 0) = -90, which becomes 270. Coinciding points
// give 0.
double point_direction(double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) return 0;
  double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / kPi;
  if (d < 0) d += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which has to become 0.
  if (d >= 360) d -= 360;
  return d;
}
// The shortest signed turn from b to a, within -180 to 180: for 10 and 350, -340 becomes 20.
double angle_difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
double dsin(double deg) { return std::sin(deg * kPi / 180.0); }
double dcos(double deg) { return std::cos(deg * kPi / 180.0); }
double dtan(double deg) { return std::tan(deg * kPi / 180.0); }
double darctan2(double y, double x) { return std::atan2(y, x) * 180.0 / kPi; }
double degtorad(double deg) { return deg * kPi / 180.0; }
double radtodeg(double rad) { return rad * 180.0 / kPi; }
double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double sqr(double v) { return v * v; }
double power(double b, double e) { return std::pow(b, e); }
double abs(double v) { return std::fabs(v); }
double min(double a, double b) { return a < b ? a : b; }
double max(double a, double b) { return a > b ? a : b; }
// An even count gives the upper of the two middle values, not their average: 1, 2, 3, 4 gives 3.
double median(std::initializer_list<double> v) {
  std::vector<double> s(v);
  if (s.empty()) return 0;
  std::sort(s.begin(), s.end());
  return s[s.size() / 2];
}
double mean(std::initializer_list<double> v) {
  double t = 0;
  for (double d : v) t += d;
  return v.size() ? t / v.size() : 0;
}

// The clamp keeps a channel from spilling into its neighbour's byte.
static int channel(double v) { return static_cast<int>(std::clamp(mv::round(v), 0.0, 255.0)); }

// (255, 128, 0) gives 255 + 256 * 128 = 33023.
int make_colour_rgb(double r, double g, double b) { return channel(r) + 256 * channel(g) + 65536 * channel(b); }
int make_colour_hsv(double h, double s, double v) {
  // Each of h, s and v runs 0 to 255.
  double hh = std::fmod(h / 255.0 * 360.0, 360.0), ss = s / 255.0, vv = v / 255.0;
  // c is the spread between strongest and weakest channel, x the middle channel's share, and m
  // lifts all three to the wanted brightness. With s = 0, c and x are 0 and the result is a grey
  // of level v.
  double c = vv * ss, x = c * (1 - std::fabs(std::fmod(hh / 60.0, 2) - 1)), m = vv - c;
  double r = 0, g = 0, b = 0;
  if (hh < 60) { r = c; g = x; } else if (hh < 120) { r = x; g = c; } else if (hh < 180) { g = c; b = x; }
  else if (hh < 240) { g = x; b = c; } else if (hh < 300) { r = x; b = c; } else { r = c; b = x; }
  return make_colour_rgb((r + m) * 255, (g + m) * 255, (b + m) * 255);
}
int colour_get_red(int c) { return c & 0xFF; }
int colour_get_green(int c) { return (c >> 8) & 0xFF; }
int colour_get_blue(int c) { return (c >> 16) & 0xFF; }
// Mixes channel by channel, as blending the packed ints would carry between bytes: red 0 and 200
// at 0.25 give 50.
int merge_colour(int c1, int c2, double amount) {
  auto mix = [&](int a, int b) { return a * (1 - amount) + b * amount; };
  return make_colour_rgb(mix(colour_get_red(c1), colour_get_red(c2)),
                         mix(colour_get_green(c1), colour_get_green(c2)),
                         mix(colour_get_blue(c1), colour_get_blue(c2)));
}

double random(double n) { return unit() * n; }
double random_range(double lo, double hi) { return lo + unit() * (hi - lo); }
double irandom(double n) {
  double top = std::floor(n);
  // Returns without drawing, so the generator does not advance for n below 1.
  if (top <= 0) return 0;
  // For n = 3, unit() * 4 lies below 4, so the floor yields 0 to 3 with equal shares.
  return std::floor(unit() * (top + 1));
}
// The ends may come in either order and are floored first: 5.7 and 2.2 give 2 to 5.
double irandom_range(double lo, double hi) {
  double a = std::floor(std::min(lo, hi)), b = std::floor(std::max(lo, hi));
  return a + irandom(b - a);
}
void random_set_seed(uint64_t seed) {
  rng().seed = seed;
  rng().gen.seed(seed);
}
uint64_t random_get_seed() { return rng().seed; }
// Nothing here clears the flag again, but random_set_seed still reseeds a fixed generator.
void random_fix_seed(uint64_t seed) {
  rng().fixed = true;
  random_set_seed(seed);
}
void randomize() {
  if (rng().fixed) return;
  random_set_seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

}  // namespace mv
