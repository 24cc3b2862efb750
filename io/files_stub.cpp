// Placeholder file layer: paths and buffers work, ini files read their defaults.
// Replaced by the real file layer.
#include <filesystem>
#include <map>
#include <vector>

#include "io/files.h"

namespace mv {
namespace {
struct Roots {
  std::string bundle = "data/", save = "./";
};
Roots& roots() {
  static Roots r;
  return r;
}
std::map<int, std::vector<uint8_t>>& bufs() {
  static std::map<int, std::vector<uint8_t>> b;
  return b;
}
int next_buf = 1;
}  // namespace

void set_file_roots(const std::string& b, const std::string& s) {
  // Stored as given and joined by plain concatenation, so both folders must end with a separator:
  // "data" and "a.png" would give "dataa.png".
  roots().bundle = b;
  roots().save = s;
}
const std::string& bundle_dir() { return roots().bundle; }
const std::string& save_dir() { return roots().save; }
// An empty prefix leaves joined names as they are, so the resolve functions add the root just
// once.
std::string working_directory() { return ""; }
std::string resolve_write_path(const std::string& f) { return roots().save + f; }
std::string resolve_read_path(const std::string& f) {
  std::string s = roots().save + f;
  // A file in the save folder hides the bundled one. The bundle path is returned even when no file
  // is there.
  if (std::filesystem::exists(s)) return s;
  return roots().bundle + f;
}
bool file_exists(const std::string& f) { return std::filesystem::exists(resolve_read_path(f)); }
bool file_delete(const std::string& f) {
  std::error_code ec;
  // Passing an error code makes a failed removal return false instead of throwing.
  return std::filesystem::remove(resolve_write_path(f), ec);
}

void ini_open(const std::string&) {}
void ini_close() {}
double ini_read_real(const std::string&, const std::string&, double def) { return def; }
std::string ini_read_string(const std::string&, const std::string&, const std::string& def) { return def; }
// The value is dropped, so a later read of the same key still returns the caller's default.
void ini_write_real(const std::string&, const std::string&, double) {}
void ini_write_string(const std::string&, const std::string&, const std::string&) {}
bool ini_section_exists(const std::string&) { return false; }
bool ini_key_exists(const std::string&, const std::string&) { return false; }

int buffer_create(double size, int, double) {
  int id = next_buf++;
  // A negative or NaN size fails the comparison and makes an empty buffer that still has an id.
  bufs()[id].assign(static_cast<size_t>(size > 0 ? size : 0), 0);
  return id;
}
void buffer_delete(int b) { bufs().erase(b); }
bool buffer_exists(int b) { return bufs().count(b) > 0; }
// The existence check comes first because operator[] would add an empty buffer under an unknown
// id.
double buffer_get_size(int b) { return buffer_exists(b) ? static_cast<double>(bufs()[b].size()) : 0; }
uint8_t* buffer_get_address(int b) { return buffer_exists(b) ? bufs()[b].data() : nullptr; }
double buffer_sizeof(int type) {
  switch (type) {
    case buffer_u8: case buffer_s8: case buffer_bool: return 1;
    case buffer_u16: case buffer_s16: case buffer_f16: return 2;
    case buffer_u32: case buffer_s32: case buffer_f32: return 4;
    case buffer_f64: case buffer_u64: return 8;
    default: return 0;
  }
}
void buffer_poke(int, double, int, double) {}
double buffer_peek(int, double, int) { return 0; }

}  // namespace mv
