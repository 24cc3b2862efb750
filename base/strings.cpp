/*
 * Text is UTF-8 bytes, while the built-ins count characters from 1 and take positions as doubles.
 * utf8_next is the one decoder: utf8_length and utf8_offset walk the string with it, and the
 * position-based functions use them to reach byte offsets. Searching and replacing work directly
 * on bytes. Case changes and the digit and letter filters touch only ASCII.
 */
#include "base/strings.h"

#include <algorithm>
#include <cmath>

namespace mv {

// Needs pos < s.size(). It always moves pos by at least one byte, which is what ends the loops
// built on it. Malformed input yields U+FFFD and consumes one byte.
char32_t utf8_next(std::string_view s, size_t& pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  // The lead byte's high bits tell how many bytes follow; -1 marks a continuation byte or an
  // invalid lead.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + extra >= s.size() + (extra == 0 ? 1 : 0)) {
    ++pos;
    return extra == 0 ? c : 0xFFFD;
  }
  // Strips the length bits from the lead byte. For C3 A9, C3 leaves 3, and (3 << 6) | 0x29 is
  // 0xE9.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char cc = static_cast<unsigned char>(s[pos + i]);
    if ((cc & 0xC0) != 0x80) {
      // Skipping only the lead lets the next byte be read on its own: C3 41 gives U+FFFD, then
      // 'A'.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

// Does not check the range of cp. U+20AC takes the three-byte branch and becomes E2 82 AC.
void utf8_append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); ++n) utf8_next(s, pos);
  return n;
}

// Turns a character index counted from 0 into a byte offset; an index past the end gives s.size().
size_t utf8_offset(std::string_view s, size_t index) {
  size_t pos = 0;
  for (size_t i = 0; i < index && pos < s.size(); ++i) utf8_next(s, pos);
  return pos;
}

// Zero, negatives and NaN become 0, and fractions are dropped, so an index of 0.5 counts as 0.
static size_t as_count(double v) { return v <= 0 || std::isnan(v) ? 0 : static_cast<size_t>(std::floor(v)); }

double string_length(std::string_view s) { return static_cast<double>(utf8_length(s)); }

double string_count(std::string_view sub, std::string_view s) {
  // An empty sub would match at the same place forever, since the search advances by its size.
  if (sub.empty()) return 0;
  double n = 0;
  // Matches do not overlap: "aa" occurs twice in "aaaa".
  for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + sub.size())) ++n;
  return n;
}

double string_pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  if (p == std::string_view::npos) return 0;
  // Converts the byte position to characters: in "éb", 'b' is at byte 2 but the result is 2
  // because one character precedes it.
  return static_cast<double>(utf8_length(s.substr(0, p)) + 1);
}

// An index below 1 starts at the first character without shortening the count. For "hello", 2, 3,
// a is 1 and b is 3 + 1, giving "ell".
std::string string_copy(std::string_view s, double index, double count) {
  size_t start = as_count(index) > 0 ? as_count(index) - 1 : 0;
  size_t a = utf8_offset(s, start);
  size_t b = utf8_offset(s.substr(a), as_count(count)) + a;
  return std::string(s.substr(a, b - a));
}

std::string string_char_at(std::string_view s, double index) {
  // Tested here because string_copy would return the first character instead.
  if (as_count(index) < 1) return "";
  return string_copy(s, index, 1);
}

// An index below 1 deletes nothing. For "hello", 2, 3 the result is "ho".
std::string string_delete(std::string_view s, double index, double count) {
  if (as_count(index) < 1) return std::string(s);
  size_t a = utf8_offset(s, as_count(index) - 1);
  size_t b = utf8_offset(s.substr(a), as_count(count)) + a;
  std::string out(s.substr(0, a));
  out += s.substr(b);
  return out;
}

// Inserts before the character at index: "X" into "abc" at 2 gives "aXbc". An index past the end
// appends.
std::string string_insert(std::string_view sub, std::string_view s, double index) {
  size_t i = as_count(index) > 0 ? as_count(index) - 1 : 0;
  size_t a = utf8_offset(s, i);
  std::string out(s.substr(0, a));
  out += sub;
  out += s.substr(a);
  return out;
}

std::string string_replace(std::string_view s, std::string_view sub, std::string_view repl) {
  std::string out(s);
  if (sub.empty()) return out;
  size_t p = out.find(sub);
  if (p != std::string::npos) out.replace(p, sub.size(), repl);
  return out;
}

std::string string_replace_all(std::string_view s, std::string_view sub, std::string_view repl) {
  if (sub.empty()) return std::string(s);
  std::string out;
  size_t last = 0;
  // Searches the original text from the end of the last match, so inserted text is never matched
  // again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, last)) {
    out += s.substr(last, p - last);
    out += repl;
    last = p + sub.size();
  }
  out += s.substr(last);
  return out;
}

std::string string_digits(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string string_letters(std::string_view s) {
  std::string out;
  for (char c : s)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) out += c;
  return out;
}

std::string string_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string string_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string string_repeat(std::string_view s, double count) {
  std::string out;
  for (size_t i = 0; i < as_count(count); ++i) out += s;
  return out;
}

double ord(std::string_view s) {
  if (s.empty()) return 0;
  size_t pos = 0;
  return static_cast<double>(utf8_next(s, pos));
}

// A fraction is truncated, so 65.9 gives "A"; NaN or a code outside Unicode's range gives an empty
// string.
std::string chr(double code) {
  std::string out;
  if (code >= 0 && code < 0x110000) utf8_append(out, static_cast<char32_t>(code));
  return out;
}

}  // namespace mv
