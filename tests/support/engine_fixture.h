#pragma once
// A fresh engine for each test: rooms built in code, objects registered by the test,
// input injected directly, steps counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/collision.h"
#include "base/ds.h"
#include "base/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "gfx/draw.h"
#include "io/files.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "video/video.h"
#include "base/system.h"

namespace mvtest {

/// A room with the given instance layers (name, depth), 2048 x 1152, 60 steps/s.
inline mv::RoomDef make_room(int index, std::string name,
                             std::vector<std::pair<std::string, double>> layers = {{"Instances", 0}}) {
  mv::RoomDef r;
  r.index = index;
  r.name = std::move(name);
  for (auto& [n, d] : layers) {
    mv::LayerDef l;
    l.name = n;
    l.depth = d;
    r.layers.push_back(l);
  }
  return r;
}

/// Places an instance of `obj` in a room's layer (by position in the room's layers).
inline void place(mv::RoomDef& room, size_t layer, int obj, double x, double y,
                  std::string creation_code = {}) {
  mv::PlacedInstance p;
  p.object = obj;
  p.x = x;
  p.y = y;
  p.creation_code = std::move(creation_code);
  room.layers.at(layer).instances.push_back(p);
}

/// A sprite entry with a box mask covering the whole frame (no pixels loaded).
inline void add_box_sprite(int index, int w, int h, int xorigin = 0, int yorigin = 0) {
  auto& v = mv::assets().sprites;
  if (static_cast<size_t>(index) >= v.size()) v.resize(index + 1);
  mv::SpriteAsset& s = v[index];
  s = {};
  s.present = true;
  s.name = "spr_test" + std::to_string(index);
  s.width = w;
  s.height = h;
  s.xorigin = xorigin;
  s.yorigin = yorigin;
  s.frames = {"none.png"};
  s.bbox_left = 0;
  s.bbox_top = 0;
  s.bbox_right = w - 1;
  s.bbox_bottom = h - 1;
}

/// Resets every engine-wide state a test can touch: the object table, the engine,
/// input, data structures, random generator, asset tables, operating system override,
/// sounds, clips, buffers and dialogs.
inline void reset_engine_state() {
  mv::clear_registry();
  mv::Engine::reset();
  mv::Engine::get().set_rooms({}, {});
  mv::input() = mv::Input{};
  mv::ds_reset();
  mv::random_fix_seed(1);
  mv::assets() = mv::AssetTables{};
  mv::collision_masks_clear();
  mv::set_os_override(-2, -2);
  mv::audio_reset();
  mv::video_reset();
  mv::buffer_reset();
  mv::dialog_reset();
  mv::draw_record_enable(true);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
  void TearDown() override { mv::draw_record_enable(false); }

  mv::Engine& engine() { return mv::Engine::get(); }
  void rooms(std::vector<mv::RoomDef> r, std::vector<int> order) {
    engine().set_rooms(std::move(r), std::move(order));
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine().step();
  }
};

}  // namespace mvtest
