#pragma once
// Loads the data folder: the asset tables (sprites, sounds, fonts, shaders) and the rooms
// with the room order. The format is described in docs/data-format.md.
#include <stdexcept>
#include <string>

namespace mv {

/// Reads `dir`/game.json and the rooms it names into the asset tables and the engine.
/// A missing or corrupt file throws DataFileError naming the file and the problem.
void load_data_folder(const std::string& dir);

class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace mv
