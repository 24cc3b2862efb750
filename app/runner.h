#pragma once
// The program's runner: command-line options, the data folder, and the step loop, in a
// window or headless with a script of input and a trace of what happened.
#include <cstdint>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace mv {

struct RunOptions {
  bool headless = false;
  bool gl = false;              // headless, but through real OpenGL off screen
  bool window = false;          // start in a window rather than full screen
  std::optional<uint64_t> seed;
  std::string script;           // input script
  std::string trace;            // one JSON line per step
  std::string data_dir;         // the data folder (default: next to the program)
  std::string os;               // run as another system: windows, macos, linux, android, ios
  long steps = -1;              // stop after this many steps (-1: until the game ends)
  long room = -1;               // start in this room (-1: the first of the room order)
  struct Shot { long step; std::string file; };
  std::vector<Shot> screenshots;
  bool help = false;
};

/// Parses the command line; an unknown or malformed option gives an error message.
std::optional<RunOptions> parse_options(int argc, char** argv, std::string& error);
std::string usage();

/// One scripted input event.
struct ScriptEvent {
  long step = 0;
  std::string command;
  std::vector<std::string> args;
  int line = 0;
};
/// Parses a script; a malformed line gives an error naming the line.
std::optional<std::vector<ScriptEvent>> parse_script(const std::string& text, std::string& error);
/// Applies one scripted event to the input state and dialogs.
void apply_script_event(const ScriptEvent& e);
/// The key code of a key name in a script ("escape", "left", "a", "17").
int key_from_name(const std::string& name);

/// Loads the data folder, starts the game and runs it; returns the exit status.
int run(const RunOptions& opts);
/// main(): parse, run, report errors.
int run_main(int argc, char** argv);

/// What the options do around every step, the same in a window as headless: the
/// script's input before the step; after it, the trace line and the screenshots due.
class StepDriver {
 public:
  /// Reads the script and opens the trace; throws with a message when it cannot.
  explicit StepDriver(const RunOptions& opts);
  /// True while the game runs and `--steps` has not been reached.
  bool running() const;
  /// True when a script drives the input (the window's own input is then ignored).
  bool scripted() const { return scripted_; }
  void before_step();
  void after_step();

 private:
  const RunOptions& opts_;
  std::vector<ScriptEvent> script_;
  size_t next_ = 0;
  bool scripted_ = false;
  std::ofstream trace_;
  bool first_step_done_ = false;
};

/// Loading beside the start of drawing: the data folder is read and checked, and the
/// first room's pictures decoded, on a worker thread while the calling thread starts SDL
/// and OpenGL (which only it calls). Nothing else may touch the engine until wait_all.
class Loading {
 public:
  Loading(std::string data_dir, long room);
  ~Loading();
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;
  /// Waits for the data folder; rethrows what reading or checking it threw.
  void wait_data();
  /// Waits for the pictures too.
  void wait_all();

 private:
  std::string dir_;
  std::promise<void> data_;
  std::future<void> data_loaded_;
  bool data_waited_ = false;
  std::future<void> worker_;
};

/// The window's loop, provided by the platform module: returns the exit status.
int run_windowed(const RunOptions& opts, Loading& loading);

/// A JSON line describing the last step (room, texts drawn, instance counts).
std::string trace_line();

}  // namespace mv
