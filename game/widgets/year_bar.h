#pragma once
// The year bar that the board and the three mini-games show at the top of their screens.
#include <string>

namespace game {

/// The bar's lengths: `u` pixels a year, `year_bar` the length of the years gone by.
struct YearBarFill {
  double u = 0, year_bar = 0;
};

/// Draws the year bar's picture (1375 x 150) onto the target in force, cleared first: a
/// white base cut into a band and two tabs, the grey track, the violet years gone by with
/// a white tick at the current year, and the labels, in the alignment in force.
/// `current_text` is how the current year is written. Leaves the colour black and the
/// alpha at 1.
YearBarFill draw_year_bar_picture(double start_year, double target_year, double current_year,
                                  const std::string& current_text, int violet, int gray);

}  // namespace game
