// Dialogs. With a real display, the open-file dialog and the text entry run zenity (or
// kdialog) as a child process with an argument vector, never through a shell, so
// nothing the game passes can change what runs. The open-file dialog is modal: the step
// waits for it. The text entry runs beside the game and answers through the
// asynchronous dialog event. Headless and scripted runs take the queued answers.
#include "platform/dialogs.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>

#include "base/ds.h"
#include "io/files.h"
#include "base/system.h"

extern char** environ;

namespace mv {
namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // the read end of the child's standard output
  std::string text;
};

struct Running {
  int id;
  Child child;
};

struct Dialogs {
  std::deque<std::string> files;
  std::deque<std::pair<std::string, bool>> answers;
  std::deque<int> pending;           // scripted requests waiting for an answer
  std::deque<Running> running;       // text entries shown on screen
  struct Ready {
    int id;
    std::string text;
    bool ok;
  };
  std::deque<Ready> ready;           // answers to deliver in the next dialog event
  int next = 1;
  int forced = -1;  // tests: 1 shows real dialogs, 0 never does, -1 decides by the display
};
Dialogs& d() {
  static Dialogs x;
  return x;
}

// A real display: SDL's video runs on a driver that shows windows, and the desktop
// session is reachable for the dialog program.
bool interactive() {
  if (d().forced >= 0) return d().forced == 1;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* drv = SDL_GetCurrentVideoDriver();
  if (!drv) return false;
  std::string name = drv;
  if (name == "offscreen" || name == "dummy" || name == "evdev") return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Starts `argv` with its standard output on a pipe; false when it cannot run.
bool spawn(const std::vector<std::string>& argv, Child& c) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return false;
  }
  c.pid = pid;
  c.out = fds[0];
  return true;
}

// Reads what is there; true once the child has ended (exit status in `status`).
bool poll_child(Child& c, bool block, int& status) {
  if (!block) ::fcntl(c.out, F_SETFL, ::fcntl(c.out, F_GETFL) | O_NONBLOCK);
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(c.out, buf, sizeof buf);
    if (n > 0) {
      if (c.text.size() < (1u << 20)) c.text.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    break;  // end of output
  }
  int st = 0;
  pid_t r;
  do r = ::waitpid(c.pid, &st, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  ::close(c.out);
  c.out = -1;
  status = r > 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return true;
}

std::string strip_newline(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

// Runs the first dialog program that can be started; 127 is the shell's "not found"
// that some spawn implementations report through the child's status.
bool run_first(const std::vector<std::vector<std::string>>& candidates, bool block, Child& c, int& status) {
  for (const auto& argv : candidates) {
    Child attempt;
    if (!spawn(argv, attempt)) continue;
    if (!block) {
      c = std::move(attempt);
      return true;
    }
    poll_child(attempt, true, status);
    if (status == 127) continue;
    c = std::move(attempt);
    return true;
  }
  return false;
}

void (*g_dialog_event)() = nullptr;

void deliver(int id, const std::string& text, bool ok) {
  int map = ds_map_create();
  ds_map_set(map, "id", id);
  ds_map_set(map, "status", ok);
  ds_map_set(map, "result", text);
  set_async_load(map);
  if (g_dialog_event) g_dialog_event();
  set_async_load(-1);
  ds_map_destroy(map);
}

int start_entry(const std::vector<std::vector<std::string>>& commands) {
  int id = d().next++;
  if (!d().answers.empty() || !interactive()) {
    d().pending.push_back(id);
    return id;
  }
  Child c;
  int status = 0;
  if (run_first(commands, false, c, status)) {
    d().running.push_back({id, std::move(c)});
  } else {
    show_debug_message("get_string_async: neither zenity nor kdialog could be started");
    d().ready.push_back({id, "", false});
  }
  return id;
}
}  // namespace

std::vector<FileFilter> parse_file_filter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  for (size_t i = 0; i < parts.size(); i += 2) {
    FileFilter f;
    f.name = parts[i];
    // A name left without its pattern filters by itself.
    std::string pats = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    size_t s = 0;
    for (;;) {
      size_t semi = pats.find(';', s);
      std::string p = pats.substr(s, semi == std::string::npos ? std::string::npos : semi - s);
      size_t b = p.find_first_not_of(' '), e = p.find_last_not_of(' ');
      if (b != std::string::npos) f.patterns.push_back(p.substr(b, e - b + 1));
      if (semi == std::string::npos) break;
      s = semi + 1;
    }
    if (!f.patterns.empty()) out.push_back(std::move(f));
  }
  return out;
}

std::vector<std::string> open_file_command(const std::string& tool, const std::vector<FileFilter>& filters,
                                           const std::string& fname) {
  std::vector<std::string> argv;
  if (tool == "kdialog") {
    argv = {"kdialog", "--getopenfilename", fname.empty() ? "." : fname};
    std::string spec;
    for (const auto& f : filters) {
      if (!spec.empty()) spec += '\n';
      for (size_t i = 0; i < f.patterns.size(); ++i) spec += (i ? " " : "") + f.patterns[i];
      spec += "|" + f.name;
    }
    if (!spec.empty()) argv.push_back(spec);
    return argv;
  }
  argv = {"zenity", "--file-selection", "--title=Open"};
  if (!fname.empty()) argv.push_back("--filename=" + fname);
  for (const auto& f : filters) {
    std::string spec = f.name + " |";
    for (const auto& p : f.patterns) spec += " " + p;
    argv.push_back("--file-filter=" + spec);
  }
  return argv;
}

std::string get_open_filename(const std::string& filter, const std::string& fname) {
  std::string chosen;
  if (!d().files.empty()) {
    chosen = d().files.front();
    d().files.pop_front();
  } else if (interactive()) {
    auto filters = parse_file_filter(filter);
    Child c;
    int status = -1;
    if (!run_first({open_file_command("zenity", filters, fname), open_file_command("kdialog", filters, fname)},
                   true, c, status)) {
      show_debug_message("get_open_filename: neither zenity nor kdialog could be started");
      return "";
    }
    if (status != 0) return "";  // cancelled
    chosen = strip_newline(c.text);
  }
  allow_chosen_file(chosen);
  return chosen;
}

int get_string_async(const std::string& prompt, const std::string& def) {
  return start_entry({{"zenity", "--entry", "--title=", "--text=" + prompt, "--entry-text=" + def},
                      {"kdialog", "--inputbox", prompt, def}});
}

int show_question_async(const std::string& prompt) {
  return start_entry({{"zenity", "--question", "--title=", "--text=" + prompt},
                      {"kdialog", "--yesno", prompt}});
}

void dialog_queue_open_file(const std::string& p) { d().files.push_back(p); }
void dialog_queue_string(const std::string& a, bool ok) { d().answers.push_back({a, ok}); }

void set_dialog_event_hook(void (*run_dialog_event)()) { g_dialog_event = run_dialog_event; }

void dialog_deliver_async() {
  Dialogs& x = d();
  while (!x.pending.empty() && !x.answers.empty()) {
    auto [text, ok] = x.answers.front();
    x.answers.pop_front();
    x.ready.push_back({x.pending.front(), text, ok});
    x.pending.pop_front();
  }
  for (auto it = x.running.begin(); it != x.running.end();) {
    int status = -1;
    if (poll_child(it->child, false, status)) {
      bool ok = status == 0;
      x.ready.push_back({it->id, ok ? strip_newline(it->child.text) : "", ok});
      it = x.running.erase(it);
    } else {
      ++it;
    }
  }
  while (!x.ready.empty()) {
    auto r = std::move(x.ready.front());
    x.ready.pop_front();
    deliver(r.id, r.text, r.ok);
  }
}

void dialog_force_interactive(int on) { d().forced = on; }

void dialog_reset() {
  for (auto& r : d().running) {
    ::kill(r.child.pid, SIGTERM);
    int status;
    poll_child(r.child, true, status);
  }
  int forced = d().forced;
  d() = Dialogs{};
  d().forced = forced;
}

double gallery_has_permission() { return 0; }
double gallery_request_permission() { return 0; }
double gallery_open() { return 0; }
std::string gallery_save_folder() { return ""; }
double gallery_open_to_file(const std::string&) { return 0; }
double web_view_open(double, double, double, double) { return 0; }
std::string web_view_close() { return ""; }
double web_view_set_visible(double) { return 0; }
std::string web_view_load_video(const std::string&) { return ""; }
double ex_device_vibrate(double) { return 0; }
double ex_device_vibration_supported() { return 0; }

}  // namespace mv
