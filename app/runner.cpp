/*
 * Turns the command line into a played game and an exit status. run_main parses the options and
 * run picks one of three paths: plain headless loads the data on the calling thread, while the
 * window and off-screen OpenGL load it on Loading's worker as drawing starts. Both headless paths
 * end in play, where a StepDriver feeds script events before a step and writes the trace and
 * screenshots after it. The parsers report bad input through an error string, loading and running
 * through exceptions, and run_main prints either on stderr.
 */
#include "app/runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "audio/audio.h"
#include "base/assets.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "gfx/draw.h"
#include "gfx/gl/gl_backend.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "io/image.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "base/system.h"
#include "video/video.h"

namespace mv {

// Kept in step with parse_options by hand: a new option needs a line here and a branch there.
// run_main prints this text to stdout for --help and to stderr below the message for a bad option.
std::string usage() {
  return "usage: marivelle [options]\n"
         "  --headless           run without a window or sound device\n"
         "  --gl                 with --headless: draw through OpenGL off screen\n"
         "  --window             start in a window rather than full screen (F11 switches)\n"
         "  --seed N             fix the random generator (and randomize)\n"
         "  --script FILE        feed input from a script (see the README)\n"
         "  --steps N            stop after N steps\n"
         "  --trace FILE         write one JSON line per step\n"
         "  --screenshot S:FILE  write the canvas after step S as PNG (draws through OpenGL)\n"
         "  --data DIR           the data folder (default: data/ beside the program)\n"
         "  --os NAME            run as windows, macos, linux, android or ios\n"
         "  --room N             start in room N (the developer demos' rooms, say)\n"
         "  --help               this text\n";
}

std::optional<RunOptions> parse_options(int argc, char** argv, std::string& error) {
  RunOptions o;
  // Moves i onto the value, so the loop's own ++i then steps past it. The next argument is taken
  // whatever it looks like: "--script --gl" names a script file called "--gl".
  auto need = [&](int& i, const char* name) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(name) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  // All of the text must be a whole number from 0 to max: no sign, no spaces, no overflow.
  auto number = [&](const char* s, const char* name, auto& out, auto max) {
    // The type of max decides the type parsed, so --seed covers all of uint64_t while the others
    // parse a long. from_chars still moves end past all the digits of a number too big for the
    // type, which is how 99999999999999999999 gets "out of range" and 12x gets "not a whole
    // number".
    std::string_view t = s;
    decltype(max) v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    bool digits = !t.empty() && t[0] != '-' && end == t.data() + t.size();
    if (!digits || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
      error = std::string(name) + ": not a whole number: " + s;
      return false;
    }
    if (ec == std::errc::result_out_of_range || v > max) {
      error = std::string(name) + ": out of range (0 to " + std::to_string(max) + "): " + s;
      return false;
    }
    out = v;
    return true;
  };
  constexpr long kLongMax = std::numeric_limits<long>::max();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = nullptr;
    if (a == "--headless") o.headless = true;
    else if (a == "--gl") o.gl = true;
    else if (a == "--window") o.window = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--seed") {
      if (!(v = need(i, "--seed"))) return std::nullopt;
      uint64_t n;
      if (!number(v, "--seed", n, std::numeric_limits<uint64_t>::max())) return std::nullopt;
      // The seed is optional rather than marked by a special number, so --seed 0 fixes the
      // generator like any other seed.
      o.seed = n;
    } else if (a == "--steps") {
      if (!(v = need(i, "--steps")) || !number(v, "--steps", o.steps, kLongMax)) return std::nullopt;
    } else if (a == "--room") {
      // The limit is that of int, though the field is a long, because the room number is later
      // cast to int to look up and start the room.
      if (!(v = need(i, "--room")) || !number(v, "--room", o.room, long{std::numeric_limits<int>::max()})) return std::nullopt;
    } else if (a == "--script") {
      if (!(v = need(i, "--script"))) return std::nullopt;
      o.script = v;
    } else if (a == "--trace") {
      if (!(v = need(i, "--trace"))) return std::nullopt;
      o.trace = v;
    } else if (a == "--data") {
      if (!(v = need(i, "--data"))) return std::nullopt;
      o.data_dir = v;
    } else if (a == "--os") {
      if (!(v = need(i, "--os"))) return std::nullopt;
      o.os = v;
      if (o.os != "windows" && o.os != "macos" && o.os != "linux" && o.os != "android" && o.os != "ios") {
        error = "--os: unknown system '" + o.os + "'";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!(v = need(i, "--screenshot"))) return std::nullopt;
      std::string s = v;
      // Only the first colon divides the value: "3:a:b.png" is step 3 and the file "a:b.png". When
      // the step is malformed, number has already set the more exact message, and the general one
      // below is used only if there is no colon.
      size_t colon = s.find(':');
      long step;
      if (colon == std::string::npos || !number(s.substr(0, colon).c_str(), "--screenshot", step, kLongMax)) {
        if (error.empty()) error = "--screenshot wants STEP:FILE.png";
        return std::nullopt;
      }
      if (step == 0) {
        error = "--screenshot: step 0 is never drawn (the first frame is step 1)";
        return std::nullopt;
      }
      o.screenshots.push_back({step, s.substr(colon + 1)});
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  // Checked after the whole command line is read, so --steps and --screenshot may come in either
  // order. With --steps 10, shot 10 is accepted and shot 11 refused; without --steps the limit is
  // -1 and no shot is too late.
  for (const auto& shot : o.screenshots)
    if (o.steps >= 0 && shot.step > o.steps) {
      error = "--screenshot: step " + std::to_string(shot.step) + " comes after the last step (--steps " +
              std::to_string(o.steps) + ")";
      return std::nullopt;
    }
  return o;
}

// ---- Scripts ----

static bool split_words(const std::string& line, std::vector<std::string>& out, std::string& error) {
  // Words end at a space or tab, or at the closing quote, so "ab"cd is two words. An empty pair of
  // quotes gives an empty word, which lets a script answer a dialog with no text.
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A # opens a comment only where a word would begin; inside a word, as in a#b, or inside
    // quotes it is an ordinary character.
    if (i >= line.size() || line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // Besides n, r and t, an escaped character stands for itself, which is how a quote or a
        // backslash gets into a quoted word. A backslash that ends the line is kept as text, and
        // the word is then refused as unclosed.
        if (c == '\\' && i < line.size()) {
          char n = line[i++];
          w += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w += c;
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out.push_back(w);
  }
  return true;
}

// Tries the names, then a single letter or digit, then a decimal key code. A lone digit is
// therefore the key of that digit: "5" gives 53, the character's code, while "17" gives key code
// 17. Returns -1 for an unknown name, which parse_script refuses.
int key_from_name(const std::string& n) {
  static const std::map<std::string, int> names = {
      {"escape", vk_escape}, {"esc", vk_escape}, {"left", vk_left}, {"right", vk_right},
      {"up", vk_up}, {"down", vk_down}, {"ctrl", vk_control}, {"control", vk_control},
      {"alt", vk_alt}, {"shift", vk_shift}, {"space", vk_space}, {"enter", vk_enter},
      {"return", vk_enter}, {"backspace", vk_backspace}, {"tab", vk_tab}, {"f11", vk_f11},
      {"delete", vk_delete}, {"home", vk_home}, {"end", vk_end}};
  if (auto it = names.find(n); it != names.end()) return it->second;
  if (n.size() == 1) {
    char c = n[0];
    // Letter keys go by their capital's code, so "a" (97) and "A" both give 65.
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  char* end = nullptr;
  long v = std::strtol(n.c_str(), &end, 10);
  if (!n.empty() && !*end && v > 0 && v < kKeyCount) return static_cast<int>(v);
  return -1;
}

namespace {
struct CommandShape {
  size_t min_args, max_args;
};
// The smallest and largest number of arguments for each command. parse_script checks against this
// table, and apply_script_event relies on that when it indexes the arguments. A new command needs
// an entry here and a branch there; with the entry alone it would parse and then do nothing.
const std::map<std::string, CommandShape>& commands() {
  static const std::map<std::string, CommandShape> c = {
      {"key_down", {1, 1}}, {"key_up", {1, 1}}, {"key", {1, 1}},   {"type", {1, 1}},
      {"mouse", {2, 2}},    {"gui_mouse", {2, 2}}, {"press", {0, 1}}, {"release", {0, 1}},
      {"click", {2, 2}},    {"gui_click", {2, 2}}, {"answer", {1, 1}}, {"cancel", {0, 0}},
      {"open_file", {1, 1}}};
  return c;
}
// No argument means the left button, so "press" and "press left" are the same. An unknown name
// gives -1, which parse_script turns into an error.
int button_from(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "left") return mb_left;
  if (args[0] == "right") return mb_right;
  if (args[0] == "middle") return mb_middle;
  return -1;
}
// A coordinate: all of the text a finite number (no nan, no inf, none that overflows).
bool is_number(const std::string& s) {
  std::string_view t = s;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(v);
}
}  // namespace

// All or nothing: the first bad line ends the parse with an error, so a script never runs in part.
// Blank and comment lines give no event but still count towards the line numbers in messages.
std::optional<std::vector<ScriptEvent>> parse_script(const std::string& text, std::string& error) {
  std::vector<ScriptEvent> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  long last_step = 0;
  while (std::getline(in, line)) {
    ++n;
    // getline cuts at the newline only; in a file with CRLF line ends the carriage return would
    // otherwise become part of the last word, and "key a" would name an unknown key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w;
    std::string err;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(n) + ": " + why;
      return std::nullopt;
    };
    if (!split_words(line, w, err)) return fail(err);
    if (w.empty()) continue;
    ScriptEvent e;
    e.line = n;
    // "+N" counts from the previous line's step.
    const std::string& s = w[0];
    bool rel = !s.empty() && s[0] == '+';
    std::string_view digits = std::string_view(s).substr(rel ? 1 : 0);
    long step = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), step);
    if (digits.empty() || digits[0] == '-' || end != digits.data() + digits.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range))
      return fail("a line starts with a step number, not '" + s + "'");
    // The sum is tested by subtraction, since adding first could itself overflow. last_step is
    // never negative, so the subtraction cannot.
    if (ec == std::errc::result_out_of_range || (rel && step > std::numeric_limits<long>::max() - last_step))
      return fail("step number out of range: '" + s + "'");
    // After a line at step 10, "+5" means 15, and another "+5" means 20. On the first event "+5"
    // is simply 5, as last_step starts at 0.
    e.step = rel ? last_step + step : step;
    if (w.size() < 2) return fail("a command follows the step number");
    e.command = w[1];
    e.args.assign(w.begin() + 2, w.end());
    auto it = commands().find(e.command);
    if (it == commands().end()) return fail("unknown command '" + e.command + "'");
    if (e.args.size() < it->second.min_args || e.args.size() > it->second.max_args)
      return fail("wrong number of arguments for '" + e.command + "'");
    if ((e.command == "key_down" || e.command == "key_up" || e.command == "key") && key_from_name(e.args[0]) < 0)
      return fail("unknown key '" + e.args[0] + "'");
    if ((e.command == "press" || e.command == "release") && button_from(e.args) < 0)
      return fail("unknown button '" + e.args[0] + "'");
    if (e.command == "mouse" || e.command == "gui_mouse" || e.command == "click" || e.command == "gui_click") {
      if (!is_number(e.args[0]) || !is_number(e.args[1])) return fail("coordinates must be numbers");
    }
    // This is the step of the line above in the file, not the highest so far: after lines at 100
    // and 20, "+5" is 25. That is why sorting waits until every line is read.
    last_step = e.step;
    out.push_back(std::move(e));
  }
  // before_step looks only at the next event, so the steps must ascend. The sort is stable because
  // events of one step must keep their order in the file, such as a mouse move before its press.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.step < b.step; });
  return out;
}

// Room coordinates to canvas coordinates, through view 0.
static void room_to_canvas(double rx, double ry, double& cx, double& cy) {
  // With views off, the whole room is stretched over a canvas of 2048 by 1152: in a room 1024
  // wide, x 512 lands at 1024.
  Engine& e = Engine::get();
  if (!e.views_enabled) {
    cx = rx * 2048.0 / e.room_width();
    cy = ry * 1152.0 / e.room_height();
    return;
  }
  const View& v = e.views[0];
  const Camera& c = e.cameras[v.camera < 0 ? 0 : v.camera];
  // The offset from the camera's corner is scaled from camera size to port size. With the camera
  // at x 100 and 1024 wide, and a port at 0 and 2048 wide, room x 612 gives 512 * 2048 / 1024 =
  // 1024. A camera size of zero or less counts as 1, which keeps the division defined.
  cx = v.port_x + (rx - c.x) * v.port_w / (c.w > 0 ? c.w : 1);
  cy = v.port_y + (ry - c.y) * v.port_h / (c.h > 0 ? c.h : 1);
}

// Expects an event that parse_script accepted: names and argument counts are not checked again.
// "key" and "click" send the press and the release together, with no step between them; to hold a
// key or button over several steps a script uses key_down or press and a later key_up or release.
void apply_script_event(const ScriptEvent& e) {
  Input& in = input();
  const auto& a = e.args;
  if (e.command == "key_down") in.key_event(key_from_name(a[0]), true);
  else if (e.command == "key_up") in.key_event(key_from_name(a[0]), false);
  else if (e.command == "key") {
    in.key_event(key_from_name(a[0]), true);
    in.key_event(key_from_name(a[0]), false);
  } else if (e.command == "type") {
    in.text_event(a[0]);
    if (!a[0].empty()) in.keyboard_lastkey = key_typing(a[0]);  // as the typing key's press
  }
  else if (e.command == "mouse" || e.command == "click") {
    double cx, cy;
    // Converted once, with the camera as it stands before the step; if the camera moves
    // afterwards, the pointer keeps its canvas position. The gui_ commands give canvas coordinates
    // directly and skip this.
    room_to_canvas(std::stod(a[0]), std::stod(a[1]), cx, cy);
    in.set_mouse_canvas(cx, cy);
    if (e.command == "click") {
      in.mouse_button_event(mb_left, true);
      in.mouse_button_event(mb_left, false);
    }
  } else if (e.command == "gui_mouse" || e.command == "gui_click") {
    in.set_mouse_canvas(std::stod(a[0]), std::stod(a[1]));
    if (e.command == "gui_click") {
      in.mouse_button_event(mb_left, true);
      in.mouse_button_event(mb_left, false);
    }
  } else if (e.command == "press") in.mouse_button_event(button_from(a), true);
  else if (e.command == "release") in.mouse_button_event(button_from(a), false);
  else if (e.command == "answer") dialog_queue_string(a[0], true);
  else if (e.command == "cancel") dialog_queue_string("", false);
  else if (e.command == "open_file") dialog_queue_open_file(a[0]);
}

// ---- Trace ----

namespace {

// The trace is written by hand: a frame can draw hundreds of texts, and every step
// writes a line.
void put_json_string(std::string& out, std::string_view s) {
  out += '"';
  size_t pos = 0;
  while (pos < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c >= 0x80) {  // copied as valid UTF-8; invalid bytes become U+FFFD
      size_t before = pos;
      // utf8_next moves pos past what it read, and the loop depends on that to go forward. The
      // bytes EF BF BD are a genuine U+FFFD in the text and are copied like any other character.
      char32_t cp = utf8_next(s, pos);
      if (cp == 0xFFFD && !(pos - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) utf8_append(out, 0xFFFD);
      else out.append(s.substr(before, pos - before));
      continue;
    }
    ++pos;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// JSON has no way to write infinity or NaN, so they become null. to_chars writes the shortest text
// that reads back as the same double, 0.1 and not 0.1000000000000000055, and does not depend on
// the locale.
void put_number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The longest long long, the most negative one, takes 20 characters with its sign, so the buffer
// cannot run out.
void put_int(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

// A step with no text and two live instances of object 4 reads
// {"step":3,"room":0,"texts":[],"instances":{"4":2}}. The texts come from the draw records, whose
// recording StepDriver switches on when a trace is asked for.
std::string trace_line() {
  Engine& e = Engine::get();
  std::string out;
  out.reserve(256);
  out += "{\"step\":";
  put_int(out, static_cast<long long>(e.stats.step));  // the step that just ran, as scripts count
  out += ",\"room\":";
  put_int(out, e.stats.room);  // the room of the texts below, also in a step that left it
  out += ",\"texts\":[";
  bool first = true;
  for (const DrawRecord& r : draw_records()) {
    if (r.kind != DrawRecord::Kind::text) continue;
    if (!first) out += ',';
    first = false;
    out += "{\"s\":";
    put_json_string(out, r.text);
    out += ",\"x\":";
    put_number(out, r.x);
    out += ",\"y\":";
    put_number(out, r.y);
    out += ",\"h\":";
    put_int(out, r.halign);
    out += ",\"v\":";
    put_int(out, r.valign);
    out += ",\"c\":";
    put_int(out, r.colour);
    out += r.gui ? ",\"gui\":true}" : ",\"gui\":false}";
  }
  out += "],\"instances\":{";
  // An ordered map, so the objects are written by ascending index whatever order the instances are
  // in, and traces of two runs can be compared line by line.
  std::map<int, int> counts;
  for (auto& up : e.instances())
    if (up->alive()) ++counts[up->object_index];
  first = true;
  for (auto& [obj, n] : counts) {
    if (!first) out += ',';
    first = false;
    out += '"';
    put_int(out, obj);
    out += "\":";
    put_int(out, n);
  }
  out += "}}";
  return out;
}

// ---- Running ----

namespace {
// An option value that only the data folder can refuse: reported as a bad option.
struct BadOption : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

// Looks beside the executable itself, found through Linux's /proc, so the program can be started
// from any folder. The game.json test keeps an unrelated "data" folder there from being taken;
// otherwise "data" in the current folder is used.
static std::string default_data_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "data";
    if (std::filesystem::exists(beside / "game.json")) return beside.string();
  }
  return "data";
}

static void apply_os(const std::string& os) {
  if (os.empty()) return;
  // The last case is not tested: parse_options lets only five names through, so what is left must
  // be ios. A name added there and not here would run as iOS.
  int t = os == "windows" ? os_windows : os == "macos" ? os_macosx : os == "linux" ? os_linux
        : os == "android" ? os_android : os_ios;
  set_os_override(t, t == os_android ? 0 : t == os_ios ? device_ios_iphone : -1);
}

static std::string save_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty variable counts as unset. With HOME=/home/me and no XDG_DATA_HOME the base is
  // /home/me/.local/share; with neither variable it is the current folder.
  std::filesystem::path base = xdg && *xdg ? xdg : home && *home ? std::filesystem::path(home) / ".local/share" : ".";
  std::filesystem::path p = base / "marivelle";
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p.string() + "/";
}

// Every object a room places and every creation-code key it names must exist: a data
// folder that does not fit the program fails before the first step, naming the room.
static void check_rooms() {
  Engine& e = Engine::get();
  for (const RoomDef& r : e.rooms()) {
    std::string where = "room " + std::to_string(r.index) + " (" + r.name + ")";
    if (!r.creation_code.empty() && !creation_code(r.creation_code))
      throw std::runtime_error(where + ": unknown creation code '" + r.creation_code + "'");
    for (const LayerDef& l : r.layers) {
      for (size_t k = 0; k < l.instances.size(); ++k) {
        const PlacedInstance& p = l.instances[k];
        std::string at = where + ", layer \"" + l.name + "\", instance " + std::to_string(k + 1);
        if (!object_get(p.object))
          throw std::runtime_error(at + ": unknown object index " + std::to_string(p.object));
        if (!p.creation_code.empty() && !creation_code(p.creation_code))
          throw std::runtime_error(at + ": unknown creation code '" + p.creation_code + "'");
      }
    }
  }
  // prefetch_first_room takes the front of this list when no room is given, which an empty list
  // does not have.
  if (e.room_order().empty()) throw std::runtime_error("the data folder's room_order is empty");
}

static void load_and_check(const std::string& data, long room) {
  load_data_folder(data);
  check_rooms();
  // Known only once the rooms are loaded, so parse_options cannot refuse it. BadOption makes
  // run_main return 2, as for other bad options, where a faulty data folder returns 1.
  if (room >= 0 && !Engine::get().room_def(static_cast<int>(room)))
    throw BadOption("--room: the data folder has no room " + std::to_string(room));
}

// Decodes every frame of the sprites that the first room's placed instances start with
// and its layers show, and reads the size of every sprite frame of the data folder, which
// the first drawing needs to lay the frames out on pages.
static void prefetch_first_room(long room) {
  // Runs only after load_and_check has passed, and uses r and the result of front() untested
  // because of that.
  Engine& e = Engine::get();
  const RoomDef* r = e.room_def(room >= 0 ? static_cast<int>(room) : e.room_order().front());
  std::set<int> shown;
  for (const LayerDef& l : r->layers) {
    if (l.kind == LayerDef::Kind::background) shown.insert(l.sprite);
    for (const LayerDef::AssetSprite& a : l.sprites) shown.insert(a.sprite);
    for (const PlacedInstance& p : l.instances)
      if (const ObjectDef* o = object_get(p.object)) shown.insert(o->sprite);
  }
  const AssetTables& t = assets();
  // Every frame goes into sizes, and those of shown sprites into decode as well: with three
  // sprites of two frames and one of them shown, sizes has six paths and decode two. An index in
  // shown that matches no sprite is simply never looked up.
  std::vector<std::string> decode, sizes;
  for (size_t i = 0; i < t.sprites.size(); ++i) {
    const SpriteAsset& a = t.sprites[i];
    if (!a.present || a.dynamic) continue;
    for (const std::string& f : a.frames) {
      if (f.empty()) continue;
      sizes.push_back(t.data_dir + f);
      if (shown.count(static_cast<int>(i))) decode.push_back(t.data_dir + f);
    }
  }
  image_prefetch(decode, sizes);
}

// The test comes before the step, so --steps 0 starts the room but runs nothing. A room of -1 is
// passed on as it is.
static void play(StepDriver& driver, long room) {
  Engine& e = Engine::get();
  e.start(static_cast<int>(room));
  while (driver.running()) {
    driver.before_step();
    e.step();
    driver.after_step();
  }
}

// The worker reports in two stages: data_ when the folder is loaded and checked, worker_ when the
// pictures are done too. It is started in the body, once all the members it uses are built.
Loading::Loading(std::string data_dir, long room) : dir_(std::move(data_dir)), data_loaded_(data_.get_future()) {
  worker_ = std::async(std::launch::async, [this, room] {
    try {
      load_and_check(dir_, room);
    } catch (...) {
      // Handed over through the promise, so wait_data throws it on the calling thread. The worker
      // then ends normally, and worker_ carries no second copy of the error.
      data_.set_exception(std::current_exception());
      return;
    }
    // Set before the pictures are decoded, so wait_data need not wait for them. Something thrown
    // while prefetching stays in worker_ and comes out of wait_all.
    data_.set_value();
    prefetch_first_room(room);
  });
}

Loading::~Loading() {
  // The worker uses this object, so it must end first. wait is used because get could throw out of
  // the destructor; after wait_all has taken the result, worker_ is no longer valid and may not be
  // waited on.
  if (worker_.valid()) worker_.wait();
}

void Loading::wait_data() {
  if (data_waited_) return;
  // Set before get, because a future's result can be taken only once, also when taking it throws.
  data_waited_ = true;
  data_loaded_.get();
  set_file_roots(dir_ + "/", save_folder());
}

void Loading::wait_all() {
  wait_data();
  if (worker_.valid()) worker_.get();
}

int run(const RunOptions& opts) {
  // The system and the seed are set before any loading, and so before Loading's worker thread
  // exists.
  apply_os(opts.os);
  if (opts.seed) random_fix_seed(*opts.seed);
  std::string data = opts.data_dir.empty() ? default_data_dir() : opts.data_dir;
  // Screenshots need real drawing: they draw off screen through OpenGL.
  const bool gl = opts.gl || !opts.screenshots.empty();
  if (opts.headless && !gl) {
    load_and_check(data, opts.room);
    set_file_roots(data + "/", save_folder());
    StepDriver driver(opts);
    play(driver, opts.room);
    return 0;
  }
  // Drawing starts while the data folder loads; its errors still come first, as before
  // anything is shown.
  Loading loading(data, opts.room);
  if (!opts.headless) {
    video_use_wall_clock(true);
    return run_windowed(opts, loading);
  }
  std::string err;
  const bool started = gfx::gl_start_offscreen(err);
  // A failed OpenGL start is held back until after this and the StepDriver, so a bad data folder
  // is reported first, then a bad script or trace path, and only then "--gl".
  loading.wait_data();
  StepDriver driver(opts);
  if (!started) throw std::runtime_error("--gl: " + err);
  loading.wait_all();
  play(driver, opts.room);
  gfx::gl_stop_offscreen();
  return 0;
}

// Keeps a reference to opts, not a copy: the options must outlive the driver.
StepDriver::StepDriver(const RunOptions& opts) : opts_(opts) {
  if (!opts.script.empty()) {
    std::ifstream in(opts.script, std::ios::binary);
    // A folder opens as a stream that reads nothing: refuse it as a missing file.
    if (!in || std::filesystem::is_directory(opts.script)) throw std::runtime_error("cannot read the script " + opts.script);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    auto parsed = parse_script(ss.str(), err);
    if (!parsed) throw std::runtime_error(opts.script + ": " + err);
    script_ = std::move(*parsed);
    // Set for an empty script too: naming a script is what counts, not having events in it.
    scripted_ = true;
  }
  if (!opts.trace.empty()) {
    trace_.open(opts.trace, std::ios::binary | std::ios::trunc);
    if (!trace_) throw std::runtime_error("cannot write the trace " + opts.trace);
    draw_record_enable(true);
  }
}

bool StepDriver::running() const {
  Engine& e = Engine::get();
  return !e.ended() && (opts_.steps < 0 || static_cast<long>(e.steps()) < opts_.steps);
}

void StepDriver::before_step() {
  // steps() is 0 before the first step, so events at step 0 act on the first frame. An event at
  // step 5 is applied when five steps are done, and its effect is first seen in screenshot 6.
  const long now = static_cast<long>(Engine::get().steps());
  while (next_ < script_.size() && script_[next_].step <= now) apply_script_event(script_[next_++]);
}

void StepDriver::after_step() {
  // Pictures read ahead for the first frame and not drawn in it are not kept.
  if (!first_step_done_) {
    image_prefetch_drop();
    first_step_done_ = true;
  }
  if (trace_.is_open()) trace_ << trace_line() << '\n';
  // STEP counts the steps drawn: shot 1 is the first frame.
  for (const auto& shot : opts_.screenshots) {
    // Tested for equality against every shot, so the list may be in any order and may hold several
    // files for one step.
    if (shot.step != static_cast<long>(Engine::get().steps())) continue;
    std::string err;
    if (!gfx::save_canvas_png(shot.file, err)) throw std::runtime_error("--screenshot " + shot.file + ": " + err);
  }
}

int run_main(int argc, char** argv) {
  std::string err;
  auto opts = parse_options(argc, argv, err);
  if (!opts) {
    std::fprintf(stderr, "marivelle: %s\n%s", err.c_str(), usage().c_str());
    return 2;
  }
  // Reached only when the whole command line parsed: --help beside an unknown option still gives
  // the error and status 2.
  if (opts->help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  // BadOption is a std::runtime_error, so its handler must stay above the one for std::exception,
  // which would otherwise catch it and return 1 in place of 2.
  try {
    return run(*opts);
  } catch (const RuntimeError& ex) {
    std::fprintf(stderr, "marivelle: run-time error at step %llu in room %d: %s\n",
                 static_cast<unsigned long long>(Engine::get().steps()), Engine::get().room(), ex.what());
    return 1;
  } catch (const BadOption& ex) {
    std::fprintf(stderr, "marivelle: %s\n", ex.what());
    return 2;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "marivelle: %s\n", ex.what());
    return 1;
  }
}

}  // namespace mv
