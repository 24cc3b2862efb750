#pragma once
// A fresh engine for each test: rooms built in code, objects registered by the test,
// input injected directly, steps counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ds.h"
#include "engine/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "gfx/draw.h"
#include "platform/input.h"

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

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::clear_registry();
    mv::Engine::reset();
    mv::Engine::get().set_rooms({}, {});
    mv::input() = mv::Input{};
    mv::ds_reset();
    mv::random_fix_seed(1);
    mv::draw_record_enable(true);
  }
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
