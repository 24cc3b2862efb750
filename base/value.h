#pragma once
// Value rules of the engine: the epsilon comparison, rounding, number-to-text and
// text-to-number conversions, and the small dynamic value used where the game really
// mixes kinds (asynchronous result maps, gesture data, a text used as a number).
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/error.h"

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
template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int> &&
           !std::is_same_v<T, double>)
std::string string(T v) { return string(static_cast<double>(v)); }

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
inline double real(const std::string& s) { return real(std::string_view(s)); }
inline double real(const char* s) { return real(std::string_view(s)); }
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
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int> &&
             !std::is_same_v<T, double>)
  Value(T v) : v_(static_cast<double>(v)) {}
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

  /// `+`: numbers add, texts concatenate; a number and a text stop the game with
  /// "unable to add a number to string". `-`, `*` and `/` take numbers only (a text
  /// stops the game); division by zero gives inf or NaN.
  friend Value operator+(const Value& a, const Value& b);
  friend Value operator-(const Value& a, const Value& b);
  friend Value operator*(const Value& a, const Value& b);
  friend Value operator/(const Value& a, const Value& b);
  Value& operator+=(const Value& o) { return *this = *this + o; }
  Value& operator-=(const Value& o) { return *this = *this - o; }
  /// `<` and friends on numbers (a text is read as a number; equal within epsilon is not
  /// less).
  friend bool operator<(const Value& a, const Value& b);
  friend bool operator>(const Value& a, const Value& b) { return b < a; }
  friend bool operator<=(const Value& a, const Value& b) { return !(b < a); }
  friend bool operator>=(const Value& a, const Value& b) { return !(a < b); }

 private:
  std::variant<Undefined, double, std::string> v_;
};

inline bool is_undefined(const Value& v) { return v.is_undefined(); }
inline bool is_real(const Value& v) { return v.is_number(); }
inline bool is_real(double) { return true; }
inline bool is_string(const std::string&) { return true; }
inline bool is_string(double) { return false; }
/// `string()` of a value: a number as above, a text as it is, undefined as "undefined".
inline std::string string(const Value& v) { return v.str(); }
/// `real()` of a value: the number, or the text's number.
inline double real(const Value& v) { return v.num(); }
/// A value used as a condition: a number (or a text's number) above 0.5.
inline bool truthy(const Value& v) { return !v.is_undefined() && truthy(v.num()); }

// ---- Arrays ----
// Arrays are std::vector members; a two-dimensional array is a vector of rows. These
// helpers give the engine's operations and its run-time error on a bad index.

/// The engine's message for an index outside an array.
std::string index_error_message(long index, size_t size);

template <class T>
double array_length(const std::vector<T>& a) { return static_cast<double>(a.size()); }

/// Reads `a[index]`; an index outside the array stops the game with
/// "index out of bounds request %d maximum size is %d".
template <class T>
T& array_at(std::vector<T>& a, double index) {
  long i = static_cast<long>(std::floor(index));
  if (i < 0 || static_cast<size_t>(i) >= a.size()) runtime_error(index_error_message(i, a.size()));
  return a[static_cast<size_t>(i)];
}
template <class T>
const T& array_at(const std::vector<T>& a, double index) {
  return array_at(const_cast<std::vector<T>&>(a), index);
}
/// A text index is read as the whole number it writes out.
template <class T>
T& array_at(std::vector<T>& a, const Value& index) {
  return array_at(a, index.is_string() ? static_cast<double>(text_to_index(*index.as_string())) : index.num());
}

/// Writes `a[index]`, growing the array (new entries are default values) as the
/// engine's arrays grow on write. A negative index stops the game.
template <class T>
T& array_set(std::vector<T>& a, double index, T value) {
  long i = static_cast<long>(std::floor(index));
  if (i < 0) runtime_error(index_error_message(i, a.size()));
  if (static_cast<size_t>(i) >= a.size()) a.resize(static_cast<size_t>(i) + 1);
  a[static_cast<size_t>(i)] = std::move(value);
  return a[static_cast<size_t>(i)];
}

/// Inserts `value` before position `index` (0 to the length; beyond the length the
/// array grows to reach it). A negative index stops the game.
template <class T>
void array_insert(std::vector<T>& a, double index, T value) {
  long i = static_cast<long>(std::floor(index));
  if (i < 0) runtime_error(index_error_message(i, a.size()));
  if (static_cast<size_t>(i) > a.size()) a.resize(static_cast<size_t>(i));
  a.insert(a.begin() + i, std::move(value));
}

/// Removes `count` entries from `index` on; the later entries move down. Entries past
/// the end are ignored; an index outside the array stops the game.
template <class T>
void array_delete(std::vector<T>& a, double index, double count) {
  long i = static_cast<long>(std::floor(index));
  if (i < 0 || static_cast<size_t>(i) >= a.size()) runtime_error(index_error_message(i, a.size()));
  long n = static_cast<long>(std::floor(count));
  if (n <= 0) return;
  size_t end = std::min(a.size(), static_cast<size_t>(i) + static_cast<size_t>(n));
  a.erase(a.begin() + i, a.begin() + static_cast<long>(end));
}

/// `string()` of an array: "[ a,b,c ]".
template <class T>
std::string string(const std::vector<T>& a) {
  std::string out = "[ ";
  for (size_t k = 0; k < a.size(); ++k) {
    if (k) out += ",";
    if constexpr (std::is_same_v<T, std::string>) out += '"' + a[k] + '"';
    else if constexpr (std::is_same_v<T, Value>) out += a[k].is_string() ? '"' + a[k].str() + '"' : a[k].str();
    else out += string(a[k]);
  }
  return out + " ]";
}
inline bool is_nan(double v) { return std::isnan(v); }
inline bool is_string(const Value& v) { return v.is_string(); }

}  // namespace mv
