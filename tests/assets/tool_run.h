#pragma once
// Runs a data-folder tool of the build and captures what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace assettest {

struct ToolResult {
  int status = -1;
  std::string output;
};

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// The arguments come from the test itself, never from outside input.
inline ToolResult run_tool(const std::string& tool, const std::vector<std::string>& args) {
  std::string cmd = quote(std::string(MV_BINARY_DIR) + "/tools/" + tool);
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += " 2>&1";
  ToolResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

/// A fresh, empty folder for one test; the process id keeps test runs of other
/// worktrees, which may run at the same moment, out of it.
inline std::filesystem::path scratch(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() /
           ("mv_assets_test_" + name + "_" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

}  // namespace assettest
