#pragma once
// The web-view extension as the developer test object sees it. This machine has no web
// view: the calls do what the desktop extension does (ignore their arguments, return 0
// or ""), and each is noted so that a developer can see what the object asked for. A
// page's message, posted with `web_view_post_message`, reaches the instances in the
// next step's asynchronous phase as a social event whose `async_load` holds "type"
// "webview_callback" and "data".
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"

namespace game {

struct WebViewCall {
  std::string name;                  // "web_view_open", "web_view_set_visible", ...
  std::vector<mv::Value> arguments;
};

double wv_open(double left, double top, double width, double height);
double wv_set_visible(bool visible);
std::string wv_load_video(const std::string& id);

/// The calls made since the last reset, in order.
const std::vector<WebViewCall>& web_view_calls();
/// Queues a social event. `type` and `data` absent leave the entry out of the map.
void web_view_post_message(std::optional<mv::Value> type, std::optional<mv::Value> data);
/// Delivers the queued messages (the engine's asynchronous phase calls it).
void web_view_deliver();
/// Forgets the calls and the queue (a fresh engine).
void web_view_reset();

}  // namespace game
