// Placeholder dialogs: scripted answers only. Replaced by the real dialogs.
#include <deque>

#include "engine/ds.h"
#include "engine/runtime.h"
#include "platform/dialogs.h"

namespace mv {
namespace {
// Two of these queues are matched by position, not by id: the first of `answers` goes to the
// oldest id in `pending`, so a script must queue its answers in the order the game asks.
struct Dialogs {
  std::deque<std::string> files;
  std::deque<std::pair<std::string, bool>> answers;
  std::deque<int> pending;
  int next = 1;
};
Dialogs& d() {
  static Dialogs x;
  return x;
}
}  // namespace

std::string get_open_filename(const std::string&, const std::string&) {
  if (d().files.empty()) return "";
  std::string f = d().files.front();
  d().files.pop_front();
  return f;
}
int get_string_async(const std::string&, const std::string&) {
  // Ids count up from 1 and are not reused, so a handler can match the map's "id" with the value
  // returned here.
  int id = d().next++;
  d().pending.push_back(id);
  return id;
}
int show_question_async(const std::string& p) { return get_string_async(p, ""); }
void dialog_queue_open_file(const std::string& p) { d().files.push_back(p); }
void dialog_queue_string(const std::string& a, bool ok) { d().answers.push_back({a, ok}); }
void dialog_deliver_async() {
  // Stops when either queue is empty: with three requests and two answers, the third request waits
  // for a later call. Both entries are popped before the handlers run, so a handler may ask again;
  // its request joins the end of `pending`.
  while (!d().pending.empty() && !d().answers.empty()) {
    int id = d().pending.front();
    d().pending.pop_front();
    auto [text, ok] = d().answers.front();
    d().answers.pop_front();
    int map = ds_map_create();
    ds_map_set(map, "id", id);
    ds_map_set(map, "status", ok);
    ds_map_set(map, "result", text);
    set_async_load(map);
    Engine::get().for_each_instance([](Instance& i) { i.on_async_dialog(); });
    // Reset before the map is destroyed, so the id is not left naming a dead map.
    set_async_load(-1);
    ds_map_destroy(map);
  }
}

double gallery_has_permission() { return 0; }
double gallery_request_permission() { return 0; }
double gallery_open() { return 0; }
std::string gallery_save_folder() { return ""; }
double gallery_open_to_file(const std::string&) { return 0; }
std::string web_view_open(double, double, double, double) { return ""; }
std::string web_view_close() { return ""; }
std::string web_view_set_visible(double) { return ""; }
std::string web_view_load_video(const std::string&) { return ""; }
double ex_device_vibrate(double) { return 0; }
double ex_device_vibration_supported() { return 0; }

}  // namespace mv
