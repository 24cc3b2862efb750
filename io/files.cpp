// The file layer: where the names the game gives resolve. Reads look in the per-user save
// folder first, then in the bundle (the data folder); writes go to the save folder only.
// A name must stay inside these folders: absolute paths and ".." are refused, except the
// files that the player picked in the open-file dialog, which are opened as chosen.
#include <filesystem>
#include <set>

#include "io/files.h"

namespace mv {
namespace fs = std::filesystem;

namespace {
struct Roots {
  std::string bundle = "data/", save = "./";
  std::set<std::string> chosen;  // paths the player picked in the open-file dialog
};
Roots& roots() {
  static Roots r;
  return r;
}

std::string with_separator(std::string d) {
  if (d.empty()) d = ".";
  if (d.back() != '/') d += '/';
  return d;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

std::optional<std::string> safe_relative_name(const std::string& fname) {
  std::string rest = fname;
  // The game joins names to `working_directory` (the save folder); a name under either
  // root is taken relative to it.
  if (starts_with(rest, roots().save)) rest.erase(0, roots().save.size());
  else if (starts_with(rest, roots().bundle)) rest.erase(0, roots().bundle.size());
  if (rest.empty() || rest.find('\0') != std::string::npos) return std::nullopt;
  fs::path p(rest);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
  std::string out;
  for (const auto& part : p) {
    std::string s = part.string();
    if (s == "..") return std::nullopt;
    if (s.empty() || s == ".") continue;
    if (!out.empty()) out += '/';
    out += s;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

void set_file_roots(const std::string& b, const std::string& s) {
  roots().bundle = with_separator(b);
  roots().save = with_separator(s);
}
const std::string& bundle_dir() { return roots().bundle; }
const std::string& save_dir() { return roots().save; }
std::string working_directory() { return roots().save; }

void allow_chosen_file(const std::string& path) {
  if (!path.empty()) roots().chosen.insert(path);
}

std::string resolve_write_path(const std::string& f) {
  auto rel = safe_relative_name(f);
  if (!rel) return "";
  return roots().save + *rel;
}

std::string resolve_read_path(const std::string& f) {
  if (roots().chosen.count(f)) return f;
  auto rel = safe_relative_name(f);
  if (!rel) return "";
  std::string s = roots().save + *rel;
  std::error_code ec;
  if (fs::exists(s, ec)) return s;
  return roots().bundle + *rel;
}

bool file_exists(const std::string& f) {
  std::string p = resolve_read_path(f);
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

bool file_delete(const std::string& f) {
  std::string p = resolve_write_path(f);
  if (p.empty()) return false;
  std::error_code ec;
  return fs::remove(p, ec);
}

}  // namespace mv
