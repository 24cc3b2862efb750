/*
 * Converts between numbers and text, and builds the comparisons and arithmetic of the dynamic
 * value on those conversions. All text is parsed by leading_number, which real, text_to_index and
 * text_equals_number share. A conversion that cannot succeed ends in runtime_error, while an
 * equality test against unreadable text is simply false.
 */
#include "base/value.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "base/error.h"

namespace mv {

double round(double v) { return std::nearbyint(v); }  // default FE_TONEAREST: halves to even

std::string string(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  double r = std::round(v);
  // The tolerance prints 2.9999999999 as 3. From 1e15 up, even whole values take the two-decimal
  // branch.
  if (std::fabs(v - r) < 1e-9 && std::fabs(v) < 1e15) {
    // Zero is rewritten because -0.0 would print as "-0"; the other branch does the same for
    // -0.004.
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
    if (int_digits + frac_digits > 0) j = k;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  // Cutting the token out first keeps strtod from reading further forms: "1e5" gives 1 and "0x10"
  // gives 0.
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
  // Adding the epsilon before the floor lets "2.999995" reach index 3, while "2.9" stays 2 and
  // "-0.5" becomes -1.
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
  // Only a number on the left and a text on the right get here, so the operands swap to have the
  // text parsed.
  return o == std::get<double>(v_);
}

namespace {
// Names b before a to suit the wording: a text minus a number gives "unable to subtract a number
// from string".
[[noreturn]] void kind_error(const char* verb, const Value& a, const Value& b) {
  auto kind = [](const Value& v) { return v.is_string() ? "string" : v.is_undefined() ? "undefined" : "number"; };
  std::string v = verb;
  const char* prep = v == "add" ? " to " : v == "subtract" ? " from " : v == "multiply" ? " with " : " into ";
  runtime_error("unable to " + v + " a " + kind(b) + prep + kind(a));
}
// Takes both operands besides v, so the message is the same whichever one is not a number. Numeric
// text is refused too.
double arith_num(const char* verb, const Value& a, const Value& b, const Value& v) {
  if (!v.is_number()) kind_error(verb, a, b);
  return v.num();
}
}  // namespace

Value operator+(const Value& a, const Value& b) {
  if (a.is_string() && b.is_string()) return Value(*a.as_string() + *b.as_string());
  if (a.is_number() && b.is_number()) return Value(a.num() + b.num());
  kind_error("add", a, b);
}
Value operator-(const Value& a, const Value& b) {
  return Value(arith_num("subtract", a, b, a) - arith_num("subtract", a, b, b));
}
Value operator*(const Value& a, const Value& b) {
  return Value(arith_num("multiply", a, b, a) * arith_num("multiply", a, b, b));
}
Value operator/(const Value& a, const Value& b) {
  return Value(arith_num("divide", a, b, a) / arith_num("divide", a, b, b));
}
// Two texts compare by bytes, so "10" is less than "9"; with a number on either side both are read
// as numbers.
bool operator<(const Value& a, const Value& b) {
  if (a.is_string() && b.is_string()) return *a.as_string() < *b.as_string();
  return num_lt(a.num(), b.num());
}

std::string index_error_message(long index, size_t size) {
  return "index out of bounds request " + std::to_string(index) + " maximum size is " + std::to_string(size);
}

}  // namespace mv
