#pragma once
// Small helpers shared by the data-folder tools: every failure names the file and the
// problem and ends the tool with a non-zero status, which stops the build.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tools {

[[noreturn]] inline void fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot be opened");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline nlohmann::json read_json(const std::string& path) {
  std::string text = read_text(path);
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    fail(path, std::string("not valid JSON: ") + e.what());
  }
}

/// Writes through a temporary file and a rename, so that an interrupted build never
/// leaves a half-written output that looks up to date.
inline void write_file(const std::string& path, const std::string& data) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) fail(path, "cannot be written");
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) fail(path, "cannot be written");
  }
  std::filesystem::rename(tmp, path);
}

inline void write_json(const std::string& path, const nlohmann::json& j, int indent = 1) {
  write_file(path, j.dump(indent) + "\n");
}

/// Parses "--key value" pairs; a missing value is an error.
struct Args {
  nlohmann::json values = nlohmann::json::object();
  Args(int argc, char** argv, const char* tool) {
    for (int i = 1; i < argc; ++i) {
      std::string k = argv[i];
      if (k.rfind("--", 0) != 0 || i + 1 >= argc) fail(tool, "bad argument '" + k + "'");
      values[k.substr(2)] = argv[++i];
    }
    name = tool;
  }
  std::string name;
  std::string get(const std::string& k) const {
    if (!values.contains(k)) fail(name, "missing --" + k);
    return values[k].get<std::string>();
  }
  std::string get(const std::string& k, const std::string& def) const {
    return values.contains(k) ? values[k].get<std::string>() : def;
  }
};

}  // namespace tools
