// Value rules: rounding, number to text, text against number, the priority queue's ties.
#include <gtest/gtest.h>

#include "engine/ds.h"
#include "engine/error.h"
#include "engine/maths.h"
#include "engine/strings.h"
#include "engine/value.h"

using namespace mv;

TEST(Values, RoundAndStringTable) {
  struct Case { double v; double rounded; const char* text; };
  const Case cases[] = {
      {2.5, 2, "2.50"}, {3.5, 4, "3.50"}, {-2.5, -2, "-2.50"}, {7, 7, "7"},
      {0.1 + 0.2, 0, "0.30"}, {2030 + 3.5, 2034, "2033.50"}, {-0.0, 0, "0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(mv::round(c.v), c.rounded) << c.v;
    EXPECT_EQ(mv::string(c.v), c.text) << c.v;
  }
}

TEST(Values, TextAgainstNumber) {
  EXPECT_TRUE(text_equals_number("7", 7));
  EXPECT_TRUE(text_equals_number(" -1", -1));
  EXPECT_TRUE(text_equals_number("14", 14));
  EXPECT_FALSE(text_equals_number("abc", 0));
  EXPECT_FALSE(text_equals_number("", 0));
  EXPECT_EQ(text_to_index("14"), 14);
  EXPECT_THROW(text_to_index("x"), RuntimeError);
  EXPECT_TRUE(Value("7") == 7.0);
  EXPECT_TRUE(Value(1.000001) == Value(1.0));
}

// Players 1 to 4 enter in order; places follow the removal order.
static std::vector<int> places(std::vector<double> levels) {
  int q = ds_priority_create();
  for (int p = 1; p <= 4; ++p) ds_priority_add(q, p, levels[p - 1]);
  std::vector<int> place(5);
  for (int k = 1; k <= 4; ++k) place[static_cast<int>(ds_priority_delete_min(q).num())] = k;
  ds_priority_destroy(q);
  return {place[1], place[2], place[3], place[4]};
}

TEST(Values, PriorityQueueTieRule) {
  EXPECT_EQ(places({1, 1, 1, 1}), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(places({3, 3, 3, 9}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(places({5, 1, 3, 2}), (std::vector<int>{4, 1, 3, 2}));
}

TEST(Values, StringsCountCodePoints) {
  EXPECT_EQ(string_length("2100°"), 5);
  EXPECT_EQ(string_char_at("a°b", 3), "b");
  EXPECT_EQ(string_pos("|", "a|b"), 2);
  EXPECT_EQ(string_count("|7|", "|1||7||9|"), 1);
  EXPECT_EQ(string_delete("hello", 2, 3), "ho");
  EXPECT_EQ(string_replace_all("a-b-c", "-", "+"), "a+b+c");
}

TEST(Values, ColoursAndDirections) {
  EXPECT_EQ(make_colour_rgb(255, 0, 0), 255);
  EXPECT_EQ(merge_colour(128, 255, 0.25), make_colour_rgb(160, 0, 0));
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, 10), 270);
  EXPECT_DOUBLE_EQ(point_direction(3, 3, 3, 3), 0);
  EXPECT_NEAR(lengthdir_y(10, 90), -10, 1e-9);
}
