// Value rules: rounding, number to text, text against number, the priority queue's ties.
#include <gtest/gtest.h>

#include "base/ds.h"
#include "base/error.h"
#include "base/maths.h"
#include "base/strings.h"
#include "base/value.h"

using namespace mv;

// Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Text shows two decimals
// unless the number is whole, and negative zero prints without its sign.
TEST(Values, RoundAndStringTable) {
  struct Case { double v; double rounded; const char* text; };
  const Case cases[] = {
      {2.5, 2, "2.50"}, {3.5, 4, "3.50"}, {-2.5, -2, "-2.50"}, {7, 7, "7"},
      {0.1 + 0.2, 0, "0.30"}, {2030 + 3.5, 2034, "2033.50"}, {-0.0, 0, "0"}};
  for (const Case& c : cases) {
    // Exact comparison, but -0.0 equals 0 here, so only the text check below notices a stray minus
    // sign.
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
  // Turning text into an index is stricter than comparing it: "x" throws, where the comparison
  // above merely answers false.
  EXPECT_EQ(text_to_index("14"), 14);
  EXPECT_THROW(text_to_index("x"), RuntimeError);
  EXPECT_TRUE(Value("7") == 7.0);
  EXPECT_TRUE(Value(1.000001) == Value(1.0));
}

// Players 1 to 4 enter in order; places follow the removal order.
static std::vector<int> places(std::vector<double> levels) {
  // Needs at least four levels, since levels[p - 1] is unchecked. The k-th player removed gets
  // place k; slot 0 of place stays unused so that players index it directly.
  int q = ds_priority_create();
  for (int p = 1; p <= 4; ++p) ds_priority_add(q, p, levels[p - 1]);
  std::vector<int> place(5);
  for (int k = 1; k <= 4; ++k) place[static_cast<int>(ds_priority_delete_min(q).num())] = k;
  ds_priority_destroy(q);
  return {place[1], place[2], place[3], place[4]};
}

TEST(Values, PriorityQueueTieRule) {
  // Ties do not leave in order of entry: the removal order is 1, 4, 3, 2. This fits a queue that
  // moves its last entry into the gap left by the one removed.
  EXPECT_EQ(places({1, 1, 1, 1}), (std::vector<int>{1, 4, 3, 2}));
  // With 9 in last place, player 4 no longer wins the tie after the first removal, so 2 and 3 go
  // before it.
  EXPECT_EQ(places({3, 3, 3, 9}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(places({5, 1, 3, 2}), (std::vector<int>{4, 1, 3, 2}));
}

TEST(Values, StringsCountCodePoints) {
  // The degree sign takes two bytes in UTF-8 but counts as one character; positions start at 1.
  EXPECT_EQ(string_length("2100°"), 5);
  EXPECT_EQ(string_char_at("a°b", 3), "b");
  EXPECT_EQ(string_pos("|", "a|b"), 2);
  // The bars belong to the search text, so 7 would not be found inside an entry such as |17|.
  EXPECT_EQ(string_count("|7|", "|1||7||9|"), 1);
  EXPECT_EQ(string_delete("hello", 2, 3), "ho");
  EXPECT_EQ(string_replace_all("a-b-c", "-", "+"), "a+b+c");
}

TEST(Values, ColoursAndDirections) {
  EXPECT_EQ(make_colour_rgb(255, 0, 0), 255);
  // Red is the low byte: 128 + 0.25 * 127 = 159.75, which must round to 160 rather than truncate
  // to 159.
  EXPECT_EQ(merge_colour(128, 255, 0.25), make_colour_rgb(160, 0, 0));
  // Room y grows downwards while angles run anticlockwise, so a target below lies at 270.
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, 10), 270);
  EXPECT_DOUBLE_EQ(point_direction(3, 3, 3, 3), 0);
  EXPECT_NEAR(lengthdir_y(10, 90), -10, 1e-9);
}

// Leading blanks are skipped and the longest numeric start is compared, so "14abc" equals 14. Text
// with no number at its start equals nothing, not even 0.
TEST(Values, TextAgainstNumberTable) {
  struct Case { const char* text; double number; bool equal; };
  const Case cases[] = {
      {"7", 7, true},     {"-1", -1, true},  {"  14", 14, true}, {"14", 14.000001, true},
      {"14abc", 14, true}, {"3.5", 3.5, true}, {".5", 0.5, true}, {"+2", 2, true},
      {"abc", 0, false},  {"", 0, false},    {"-", 0, false},    {"7", 8, false},
      {"x7", 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_equals_number(c.text, c.number), c.equal) << '"' << c.text << "\" vs " << c.number;
    EXPECT_EQ(Value(c.text) == c.number, c.equal) << c.text;
  }
}

TEST(Values, ArithmeticOfKindsAndItsErrors) {
  EXPECT_TRUE((Value(2) + Value(3)) == 5.0);
  EXPECT_TRUE((Value("a") + Value("b")) == "ab");
  EXPECT_TRUE((Value(7) / Value(0)).num() == INFINITY);
  // NaN differs even from itself, so equality could not test this.
  EXPECT_TRUE(std::isnan((Value(0) / Value(0)).num()));
  // Returns a marker when nothing is thrown, so a missing error shows up as a text mismatch.
  auto message = [](auto f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // The message names the right operand first, then the left.
  EXPECT_EQ(message([] { (void)(Value("abc") + Value(5)); }), "unable to add a number to string");
  EXPECT_EQ(message([] { (void)(Value(5) + Value("abc")); }), "unable to add a string to number");
  EXPECT_EQ(message([] { (void)(Value("a") - Value(1)); }), "unable to subtract a number from string");
  EXPECT_TRUE(Value(1) < Value(2));
  EXPECT_FALSE(Value(1) < Value(1.000001));  // equal within epsilon
  EXPECT_TRUE(truthy(Value(0.6)));
  // The threshold is exclusive: exactly 0.5 is still false.
  EXPECT_FALSE(truthy(Value(0.5)));
  EXPECT_FALSE(truthy(Value()));
}

TEST(Values, StringOfEveryKind) {
  EXPECT_EQ(mv::string(Value()), "undefined");
  EXPECT_EQ(mv::string(Value("txt")), "txt");
  EXPECT_EQ(mv::string(Value(1.5)), "1.50");
  EXPECT_EQ(mv::string(true), "1");
  EXPECT_EQ(mv::string(3L), "3");
  EXPECT_EQ(mv::string(std::vector<double>{1, 2.5}), "[ 1,2.50 ]");
  // Text is quoted inside an array, though not when converted alone.
  EXPECT_EQ(mv::string(std::vector<Value>{Value("a"), Value(3)}), "[ \"a\",3 ]");
  EXPECT_EQ(mv::string(1.0 / 0.0), "inf");
}

TEST(Values, ArraysGrowInsertDeleteAndReportBadIndices) {
  std::vector<std::vector<Value>> staff(1);  // row 0 unused, as the factory's tables
  std::vector<std::vector<Value>> candidates = {{}, {Value("Ann"), Value(3)}, {Value("Bo"), Value(1)}};
  // Inserting at the length appends. This must precede the delete, after which index 1 would mean
  // Bo.
  array_insert(staff, array_length(staff), array_at(candidates, 1));
  array_delete(candidates, 1, 1);
  ASSERT_EQ(array_length(staff), 2);
  EXPECT_TRUE(staff[1][0] == "Ann");
  ASSERT_EQ(array_length(candidates), 2);
  EXPECT_TRUE(candidates[1][0] == "Bo");  // the later rows moved down
  std::vector<double> v;
  // Writing past the end grows the array and fills the gap with 0.
  array_set(v, 3, 9.0);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 0, 9}));
  array_delete(v, 2, 10);  // past the end: the rest goes
  EXPECT_EQ(v, (std::vector<double>{0, 0}));
  EXPECT_EQ(array_at(v, Value("1")), 0);  // a text index is read as its number
  try {
    array_at(v, 5);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "index out of bounds request 5 maximum size is 2");
  }
  EXPECT_THROW(array_at(v, -1), RuntimeError);
  EXPECT_THROW(array_at(v, Value("none")), RuntimeError);
  // A count that is too large is cut short, but a start equal to the length throws.
  EXPECT_THROW(array_delete(v, 2, 1), RuntimeError);
}

TEST(Values, JsonEncodeOfAMap) {
  ds_reset();
  int m = ds_map_create();
  ds_map_set(m, "id", 3);
  ds_map_set(m, "result", "a\"b");
  ds_map_set(m, "none", Value());
  // Keys come out in the order they were set, the inner quote is escaped and undefined becomes
  // null.
  EXPECT_EQ(json_encode(m), "{\"id\":3,\"result\":\"a\\\"b\",\"none\":null}");
}
