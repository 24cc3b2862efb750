#pragma once
// The engine's run-time error: an operation the game cannot continue from. It carries a
// message naming what went wrong and where; the runner reports it and ends cleanly.
#include <stdexcept>
#include <string>

namespace mv {

class RuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  RuntimeError(const std::string& message, bool located)
      : std::runtime_error(message), located(located) {}
  /// True once the message names the event and instance it happened in.
  bool located = false;
};

/// Stops the game with the engine's run-time error.
[[noreturn]] void runtime_error(const std::string& message);

}  // namespace mv
