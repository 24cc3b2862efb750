// Ini files: a small reader and writer of our own. The open file lives in memory; a
// close writes it back, when something changed, through a temporary file that is renamed
// over the old one, so a crash leaves either the old file or the new one, never half.
#include "io/ini.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "io/files.h"
#include "base/system.h"

namespace mv {

namespace {
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}
// A value cannot hold a line break in this format; one would split its line.
std::string one_line(std::string v) {
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}
}  // namespace

namespace {
// Most sections hold a handful of keys: those are scanned; a larger one gets an index.
constexpr size_t kScannedKeys = 8;
}  // namespace

const std::string* IniData::find(const std::string& section, const std::string& key) const {
  auto s = section_at_.find(section);
  if (s == section_at_.end()) return nullptr;
  const auto& values = sections_[s->second].values;
  if (values.size() <= kScannedKeys) {
    for (const auto& [k, v] : values)
      if (k == key) return &v;
    return nullptr;
  }
  const auto& keys = key_at_[s->second];
  auto k = keys.find(key);
  return k == keys.end() ? nullptr : &values[k->second].second;
}

bool IniData::has_section(const std::string& section) const { return section_at_.count(section) != 0; }

size_t IniData::section_slot(const std::string& name) {
  auto [it, added] = section_at_.try_emplace(name, sections_.size());
  if (added) {
    sections_.push_back({name, {}});
    key_at_.emplace_back();
  }
  return it->second;
}

void IniData::put(size_t section, const std::string& key, std::string value) {
  auto& values = sections_[section].values;
  auto& keys = key_at_[section];
  if (values.size() <= kScannedKeys) {
    for (auto& [k, v] : values)
      if (k == key) {
        v = std::move(value);
        return;
      }
    values.emplace_back(key, std::move(value));
    if (values.size() > kScannedKeys)  // from now on through the index
      for (size_t i = 0; i < values.size(); ++i) keys.emplace(values[i].first, i);
    return;
  }
  auto [it, added] = keys.try_emplace(key, values.size());
  if (added) values.emplace_back(key, std::move(value));
  else values[it->second].second = std::move(value);
}

void IniData::set(const std::string& section, const std::string& key, std::string value) {
  put(section_slot(section), key, one_line(std::move(value)));
}

IniData ini_parse(const std::string& text) {
  IniData d;
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t cur = kNone;  // the section the lines belong to
  const std::string_view all = text;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t nl = all.find('\n', pos);
    std::string_view line = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? all.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      if (close == std::string_view::npos || close == 0) {
        cur = kNone;  // a broken header: its values belong to no section
        continue;
      }
      cur = d.section_slot(std::string(line.substr(1, close - 1)));  // a repeated header goes on with its section
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0 || cur == kNone) continue;
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (!value.empty() && value[0] == '"') {
      if (value.size() < 2 || value.back() != '"') continue;  // cut off inside the value
      value = value.substr(1, value.size() - 2);
    }
    if (key.empty()) continue;
    d.put(cur, std::string(key), std::string(value));  // a repeated key: the later line wins
  }
  return d;
}

std::string ini_serialize(const IniData& d) {
  std::string out;
  for (const auto& s : d.sections()) {
    out += "[" + s.name + "]\r\n";
    for (const auto& [k, v] : s.values) out += k + "=\"" + v + "\"\r\n";
  }
  return out;
}

std::optional<double> ini_number(const std::string& text) {
  std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  if (*b == '+') ++b;
  double v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string ini_format_number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// ---- The built-ins: one file open at a time ----

namespace {
struct OpenIni {
  bool open = false;
  bool dirty = false;
  std::string name;
  IniData data;
};
OpenIni& ini() {
  static OpenIni o;
  return o;
}

bool write_atomically(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}
}  // namespace

void ini_open(const std::string& fname) {
  if (ini().open) ini_close();
  OpenIni& o = ini();
  o = OpenIni{};
  o.open = true;
  o.name = fname;
  std::string path = resolve_read_path(fname);
  if (path.empty()) {
    show_debug_message("ini_open: refused the file name " + fname);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // a missing file counts as empty
  std::stringstream ss;
  ss << in.rdbuf();
  o.data = ini_parse(ss.str());
}

void ini_close() {
  OpenIni& o = ini();
  if (o.open && o.dirty) {
    std::string path = resolve_write_path(o.name);
    if (path.empty() || !write_atomically(path, ini_serialize(o.data)))
      show_debug_message("ini_close: could not write " + o.name);
  }
  o = OpenIni{};
}

double ini_read_real(const std::string& section, const std::string& key, double def) {
  const std::string* v = ini().open ? ini().data.find(section, key) : nullptr;
  if (!v) return def;
  auto n = ini_number(*v);
  return n ? *n : def;
}

std::string ini_read_string(const std::string& section, const std::string& key, const std::string& def) {
  const std::string* v = ini().open ? ini().data.find(section, key) : nullptr;
  return v ? *v : def;
}

void ini_write_real(const std::string& section, const std::string& key, double v) {
  ini_write_string(section, key, ini_format_number(v));
}

void ini_write_string(const std::string& section, const std::string& key, const std::string& v) {
  if (!ini().open) return;
  ini().data.set(section, key, v);
  ini().dirty = true;
}

bool ini_section_exists(const std::string& section) { return ini().open && ini().data.has_section(section); }
bool ini_key_exists(const std::string& section, const std::string& key) {
  return ini().open && ini().data.find(section, key) != nullptr;
}

}  // namespace mv
