#pragma once
// Maths, colour and random-number built-ins. All random numbers come from one engine
// generator, which a test or a replay can seed.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mv {

double lengthdir_x(double len, double dir);
double lengthdir_y(double len, double dir);
double point_distance(double x1, double y1, double x2, double y2);
/// From the first point to the second, 0 up to 360, counter-clockwise, y down.
double point_direction(double x1, double y1, double x2, double y2);
double angle_difference(double a, double b);
double dsin(double deg);
double dcos(double deg);
double dtan(double deg);
double darctan2(double y, double x);
double degtorad(double deg);
double radtodeg(double rad);
double clamp(double v, double lo, double hi);
double lerp(double a, double b, double t);
double sqr(double v);
double power(double b, double e);
double abs(double v);
double min(double a, double b);
double max(double a, double b);
double median(std::initializer_list<double> v);
double mean(std::initializer_list<double> v);

int make_colour_rgb(double r, double g, double b);
inline int make_color_rgb(double r, double g, double b) { return make_colour_rgb(r, g, b); }
int make_colour_hsv(double h, double s, double v);
inline int make_color_hsv(double h, double s, double v) { return make_colour_hsv(h, s, v); }
int merge_colour(int c1, int c2, double amount);
inline int merge_color(int c1, int c2, double amount) { return merge_colour(c1, c2, amount); }
int colour_get_red(int c);
int colour_get_green(int c);
int colour_get_blue(int c);
inline int color_get_red(int c) { return colour_get_red(c); }
inline int color_get_green(int c) { return colour_get_green(c); }
inline int color_get_blue(int c) { return colour_get_blue(c); }

// Random numbers.
/// A real from 0 up to (not including) n.
double random(double n);
double random_range(double lo, double hi);
/// A whole number from 0 to n inclusive.
double irandom(double n);
double irandom_range(double lo, double hi);
/// Reseeds from the clock, unless the seed is fixed.
void randomize();
void random_set_seed(uint64_t seed);
uint64_t random_get_seed();
/// Fixes the seed: `randomize` then keeps it (tests and replays).
void random_fix_seed(uint64_t seed);
/// One of the values, chosen at random.
template <class T>
T choose(std::initializer_list<T> values) {
  std::vector<T> v(values);
  return v[static_cast<size_t>(irandom(static_cast<double>(v.size() - 1)))];
}
template <class T, class... Rest>
T choose(T first, Rest... rest) {
  return choose<T>({first, static_cast<T>(rest)...});
}

}  // namespace mv
