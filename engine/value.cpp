/*
 * Converts between numbers and text and compares values of mixed kinds. Text is read through
 * `leading_number`, which returns an empty optional when it finds no digits; equality turns that
 * into false, while `real` and `text_to_index` raise a run-time error. `Value` picks its path by
 * the kind it holds, so a text meets a number under the same epsilon rule as two numbers.
 */
#include "engine/value.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/error.h"

namespace mv {

double round(double v) { return std::nearbyint(v); }  // default FE_TONEAREST: halves to even

std::string string(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  double r = std::round(v);
  // A value within 1e-9 of a whole number prints as one: 2.9999999999 gives "3". Zero is replaced
  // by 0.0 because negative zero would print as "-0".
  if (std::fabs(v - r) < 1e-9 && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
    if (std::string_view(buf) == "-0.00") return "0.00";
  }
  return buf;
}

std::optional<double> leading_number(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // Accept an optional sign, digits, an optional fraction: the engine's own reading.
  size_t j = i;
  if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
  size_t digits_start = j;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  size_t int_digits = j - digits_start;
  size_t frac_digits = 0;
  if (j < s.size() && s[j] == '.') {
    size_t k = j + 1;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    frac_digits = k - j - 1;
    // Digits on one side of the point suffice: "5." and ".5" parse, a lone "." does not.
    if (int_digits + frac_digits > 0) j = k;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  std::string tok(s.substr(i, j - i));
  if (!tok.empty() && tok[0] == '+') tok.erase(0, 1);
  return std::strtod(tok.c_str(), nullptr);
}

bool text_equals_number(std::string_view s, double v) {
  auto n = leading_number(s);
  return n && num_eq(*n, v);
}

long text_to_index(std::string_view s) {
  auto n = leading_number(s);
  if (!n) runtime_error("unable to convert string \"" + std::string(s) + "\" to a number");
  // The epsilon goes in before flooring, so 2.999995 gives 3, while -0.5 still gives -1.
  return static_cast<long>(std::floor(*n + kEpsilon));
}

double real(std::string_view s) {
  auto n = leading_number(s);
  if (!n) runtime_error("unable to convert string \"" + std::string(s) + "\" to a number");
  return *n;
}

double Value::num() const {
  if (auto d = std::get_if<double>(&v_)) return *d;
  if (auto s = std::get_if<std::string>(&v_)) return real(*s);
  runtime_error("unable to convert undefined to a number");
}

std::string Value::str() const {
  if (auto d = std::get_if<double>(&v_)) return string(*d);
  if (auto s = std::get_if<std::string>(&v_)) return *s;
  return "undefined";
}

bool Value::operator==(double d) const {
  if (auto x = std::get_if<double>(&v_)) return num_eq(*x, d);
  if (auto s = std::get_if<std::string>(&v_)) return text_equals_number(*s, d);
  return false;
}

bool Value::operator==(const Value& o) const {
  if (is_undefined() || o.is_undefined()) return is_undefined() && o.is_undefined();
  if (is_string() && o.is_string()) return *as_string() == *o.as_string();
  if (o.is_number()) return *this == std::get<double>(o.v_);
  // Only a number against a text is left here, so swapping the operands reaches the text branch
  // and `std::get` cannot throw.
  return o == std::get<double>(v_);
}

}  // namespace mv
