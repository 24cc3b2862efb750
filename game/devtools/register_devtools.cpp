#include "engine/object.h"
#include "engine/runtime.h"
#include "game/devtools/shader_demos.h"
#include "game/devtools/tools.h"
#include "game/devtools/web_view.h"

namespace game {

namespace {

template <class T>
void demo_figure(const char* name) {
  auto def = mv::object_def<T>(name);
  def.sprite = spr_walk;  // the engine animates the figure through its sprite
  mv::register_object(def);
}

}  // namespace

// Registers the developer demos and tools; no room of the game places them.
void register_devtools() {
  mv::register_object(mv::object_def<ObjControllerThermal>("obj_controller_thermal"));
  mv::register_object(mv::object_def<ObjControllerWave>("obj_controller_wave"));
  mv::register_object(mv::object_def<ObjControllerRefraction>("obj_controller_refraction"));
  demo_figure<ObjPlayerThermal>("obj_player_thermal");
  demo_figure<ObjPlayerWave>("obj_player_wave");
  demo_figure<ObjPlayerRefraction>("obj_player_refraction");
  mv::register_object(mv::object_def<GmWvTest>("GM_WV_TEST"));
  auto marker = mv::object_def<TestMap>("test_map");
  marker.sprite = kMarkerDesktop[1];
  mv::register_object(marker);
  mv::register_object(mv::object_def<ExportTexture>("export_texture"));

  web_view_reset();
  auto& hooks = mv::Engine::get().hooks;
  if (!hooks.async_events) hooks.async_events = web_view_deliver;
}

}  // namespace game
