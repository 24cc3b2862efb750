#pragma once
// String built-ins. Positions are 1-based and count UTF-8 code points, as the engine's do.
#include <string>
#include <string_view>

namespace mv {

double string_length(std::string_view s);
/// Non-overlapping occurrences of `sub` in `s`.
double string_count(std::string_view sub, std::string_view s);
/// Position of the first `sub` in `s` (1-based), 0 when absent.
double string_pos(std::string_view sub, std::string_view s);
std::string string_copy(std::string_view s, double index, double count);
std::string string_char_at(std::string_view s, double index);
std::string string_delete(std::string_view s, double index, double count);
std::string string_insert(std::string_view sub, std::string_view s, double index);
std::string string_replace(std::string_view s, std::string_view sub, std::string_view repl);
std::string string_replace_all(std::string_view s, std::string_view sub, std::string_view repl);
std::string string_digits(std::string_view s);
std::string string_letters(std::string_view s);
std::string string_upper(std::string_view s);
std::string string_lower(std::string_view s);
std::string string_repeat(std::string_view s, double count);
double ord(std::string_view s);
std::string chr(double code);
/// True when `s` contains `sub` (a common shorthand over string_count).
inline bool string_contains(std::string_view s, std::string_view sub) {
  return s.find(sub) != std::string_view::npos;
}

// UTF-8 helpers.
size_t utf8_length(std::string_view s);
/// Byte offset of code point `index` (0-based); s.size() past the end.
size_t utf8_offset(std::string_view s, size_t index);
/// Decodes the code point at byte `pos` and advances it; invalid bytes read as U+FFFD.
char32_t utf8_next(std::string_view s, size_t& pos);
void utf8_append(std::string& out, char32_t cp);

}  // namespace mv
