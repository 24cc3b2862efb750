/*
 * Keeps one shared call log and message queue. The wrappers log each call before forwarding it to
 * the platform, while delivery turns each queued message into a temporary map that the social
 * handlers read.
 */
#include "game/devtools/web_view.h"

#include <deque>

#include "base/ds.h"
#include "engine/runtime.h"
#include "platform/dialogs.h"

namespace game {

namespace {

struct Message {
  std::optional<mv::Value> type, data;
};

struct WebView {
  std::vector<WebViewCall> calls;
  std::deque<Message> queue;
};

WebView& wv() {
  static WebView w;
  return w;
}

}  // namespace

double wv_open(double left, double top, double width, double height) {
  wv().calls.push_back({"web_view_open", {left, top, width, height}});
  return mv::web_view_open(left, top, width, height);
}

double wv_set_visible(bool visible) {
  wv().calls.push_back({"web_view_set_visible", {mv::Value(visible)}});
  return mv::web_view_set_visible(visible ? 1 : 0);
}

std::string wv_load_video(const std::string& id) {
  wv().calls.push_back({"web_view_load_video", {mv::Value(id)}});
  return mv::web_view_load_video(id);
}

// The reference is to the live log, so later calls extend it and a reset empties it.
const std::vector<WebViewCall>& web_view_calls() { return wv().calls; }

void web_view_post_message(std::optional<mv::Value> type, std::optional<mv::Value> data) {
  wv().queue.push_back({std::move(type), std::move(data)});
}

void web_view_deliver() {
  // A handler may post again: that message waits for the next step.
  std::deque<Message> now;
  // Iterating the shared queue directly would break, since a handler's post invalidates deque
  // iterators.
  now.swap(wv().queue);
  for (auto& m : now) {
    const int map = mv::ds_map_create();
    if (m.type) mv::ds_map_set(map, "type", *m.type);
    if (m.data) mv::ds_map_set(map, "data", *m.data);
    mv::set_async_load(map);
    mv::Engine::get().for_each_instance([](mv::Instance& i) { i.on_async_social(); },
                                        mv::Engine::h_async_social);
    // Cleared before the map is destroyed, so the current id never names a dead map; handlers must
    // copy what they keep.
    mv::set_async_load(-1);
    mv::ds_map_destroy(map);
  }
}

// Called from a handler, this leaves the batch already being delivered untouched.
void web_view_reset() { wv() = WebView{}; }

}  // namespace game
