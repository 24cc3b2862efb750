// The data folder's loader on any game.json and room file: it loads them or refuses
// them with a DataFileError, never anything worse. The input is game.json, a NUL byte,
// then the room file that game.json may name as "rooms/r.json".
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/assets.h"
#include "engine/datafile.h"

namespace {
const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("mv-fuzz-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "rooms");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t cut = text.find('\0');
  std::ofstream(folder() / "game.json", std::ios::binary | std::ios::trunc) << text.substr(0, cut);
  std::ofstream(folder() / "rooms/r.json", std::ios::binary | std::ios::trunc)
      << (cut == std::string::npos ? std::string() : text.substr(cut + 1));
  try {
    mv::load_data_folder(folder().string());
  } catch (const mv::DataFileError&) {
  }
  return 0;
}
