#pragma once
// Value rules of the engine: the epsilon comparison, rounding, number-to-text and
// text-to-number conversions, and the small dynamic value used where the game really
// mixes kinds (asynchronous result maps, gesture data, a text used as a number).
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mv {

inline constexpr double kEpsilon = 1e-05;

/// Equality as the engine's `==` on numbers: within 1e-05.
inline bool num_eq(double a, double b) { return std::fabs(a - b) <= kEpsilon; }
inline bool num_lt(double a, double b) { return a < b && !num_eq(a, b); }
inline bool num_gt(double a, double b) { return a > b && !num_eq(a, b); }
/// A number used as a condition: true when above 0.5.
inline bool truthy(double v) { return v > 0.5; }

/// Nearest whole number; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round(double v);
inline double floor(double v) { return std::floor(v); }
inline double ceil(double v) { return std::ceil(v); }
inline double frac(double v) { return v - std::trunc(v); }
inline double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

/// `string()` of a number: no decimals when integral, two decimals otherwise.
std::string string(double v);
inline std::string string(const std::string& s) { return s; }
inline std::string string(const char* s) { return s; }
inline std::string string(int v) { return string(static_cast<double>(v)); }
inline std::string string(bool v) { return v ? "1" : "0"; }

/// Reads a number from the start of a text (leading spaces skipped), as a text compared
/// with a number is read. Empty when the text does not begin with a number.
std::optional<double> leading_number(std::string_view s);
/// A text compared for equality with a number.
bool text_equals_number(std::string_view s, double v);
/// A text used as an array index: the whole number it writes out. A text that writes out
/// no number stops the game with the engine's run-time error.
long text_to_index(std::string_view s);
/// `real()`: the text's number; a text that is not a number stops the game.
double real(std::string_view s);
inline double real(double v) { return v; }

struct Undefined {
  bool operator==(const Undefined&) const = default;
};

/// A dynamically typed value, for the few places where the game mixes kinds.
class Value {
 public:
  Value() = default;
  Value(double d) : v_(d) {}
  Value(int i) : v_(static_cast<double>(i)) {}
  Value(bool b) : v_(b ? 1.0 : 0.0) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}

  bool is_undefined() const { return std::holds_alternative<Undefined>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  bool is_string() const { return std::holds_alternative<std::string>(v_); }
  /// The number; a text is read as a number (a run-time error when it is none);
  /// undefined stops the game.
  double num() const;
  /// The text; a number is written as `string()` writes it.
  std::string str() const;
  const std::string* as_string() const { return std::get_if<std::string>(&v_); }

  /// Equality as the engine compares: numbers within epsilon, a text against a number by
  /// the text's leading number, texts exactly.
  bool operator==(const Value& o) const;
  bool operator==(double d) const;
  bool operator==(const char* s) const { return is_string() && *as_string() == s; }
  bool operator==(const std::string& s) const { return is_string() && *as_string() == s; }

 private:
  std::variant<Undefined, double, std::string> v_;
};

inline bool is_undefined(const Value& v) { return v.is_undefined(); }
inline bool is_nan(double v) { return std::isnan(v); }
inline bool is_string(const Value& v) { return v.is_string(); }

}  // namespace mv
