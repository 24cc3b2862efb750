// The engine's dispatch and stepping speed, headless with the null renderer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/assets.h"
#include "engine/collision.h"
#include "base/ds.h"
#include "base/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "gfx/draw.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "platform/input.h"

namespace {

using namespace mv;

// An instance with a step and a draw handler that do a little work each.
struct Mover : Instance {
  static constexpr int kObject = 0;
  double speed = 1;
  void on_step() override {
    x += speed;
    if (x > 2000) x = 0;
  }
  void on_draw() override { image_alpha = 1 - x / 4000; }
};

// A small level: clocks on alarms, movers, and pickups colliding with a player.
struct Clock : Instance {
  static constexpr int kObject = 1;
  int ticks = 0;
  // A random first delay spreads the clocks over different steps; on_alarm then sets the same 30
  // for each, so they keep that spread.
  void on_create() override { alarm[0] = 1 + static_cast<int>(irandom(30)); }
  void on_alarm(int) override {
    ++ticks;
    alarm[0] = 30;
  }
};
struct Player : Instance {
  static constexpr int kObject = 2;
  void on_step() override {
    x += 2;
    if (x > 2048) x = 0;
    // The 3 is Block::kObject, declared further down. Subtracting 0 leaves y alone, so the player
    // stays on its row and the probe is there for its cost.
    if (place_meeting(x, y + 1, 3)) y -= 0;  // a ground probe
  }
};
struct Block : Instance { static constexpr int kObject = 3; };
struct Pickup : Instance {
  static constexpr int kObject = 4;
  int taken = 0;
  void on_collision(Instance&) override { ++taken; }
  void on_step() override { y = y > 1100 ? 0 : y + 0.5; }
};

// Resets the engine state that the benchmarks share, so that none inherits instances, assets or
// input from the one before. The fixed seed repeats the same random values in each run. It leaves
// one 32 by 32 sprite at index 0 and a room 0 whose layer name the instance_create_layer calls
// have to match.
void fresh_engine() {
  clear_registry();
  Engine::reset();
  input() = Input{};
  ds_reset();
  random_fix_seed(1);
  assets() = AssetTables{};
  collision_masks_clear();
  draw_record_enable(false);
  auto& sprites = assets().sprites;
  sprites.resize(1);
  SpriteAsset& s = sprites[0];
  s.present = true;
  s.name = "spr_bench";
  s.width = s.height = 32;
  s.frames = {"none.png"};
  s.bbox_right = s.bbox_bottom = 31;
  s.speed = 0;
  RoomDef r;
  r.index = 0;
  r.name = "bench";
  LayerDef l;
  l.name = "Instances";
  r.layers.push_back(l);
  Engine::get().set_rooms({r}, {0});
}

void BM_Dispatch2000StepAndDraw(benchmark::State& state) {
  fresh_engine();
  register_object(object_def<Mover>("mover"));
  Engine& e = Engine::get();
  e.start(0);
  for (int i = 0; i < 2000; ++i) instance_create_layer(i % 2000, (i * 7) % 1152, "Instances", Mover::kObject);
  // One step runs untimed, so work done only on the first step stays out of the result.
  e.step();
  for (auto _ : state) e.step();
  state.SetItemsProcessed(state.iterations());
  state.counters["events/step"] = e.stats.events_dispatched;
}
BENCHMARK(BM_Dispatch2000StepAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SmallLevelStep(benchmark::State& state) {
  fresh_engine();
  register_object(object_def<Clock>("clock"));
  auto player = object_def<Player>("player");
  player.sprite = 0;
  register_object(player);
  auto block = object_def<Block>("block");
  block.sprite = 0;
  block.solid = true;
  register_object(block);
  auto pickup = object_def<Pickup>("pickup");
  pickup.sprite = 0;
  pickup.collides_with = {Player::kObject};
  register_object(pickup);
  Engine& e = Engine::get();
  e.start(0);
  for (int i = 0; i < 100; ++i) instance_create_layer(0, 0, "Instances", Clock::kObject);
  // The blocks join edge to edge over 150 * 32 = 4800 pixels, well past 2048 where the player
  // wraps, so the probe keeps finding ground.
  for (int i = 0; i < 150; ++i) instance_create_layer(i * 32, 1000, "Instances", Block::kObject);
  for (int i = 0; i < 50; ++i) instance_create_layer(i * 40, i * 20, "Instances", Pickup::kObject);
  // Player and blocks share a 32 pixel sprite, so 968 rests the player exactly on the blocks at
  // 1000, and a probe one pixel lower overlaps them.
  instance_create_layer(100, 968, "Instances", Player::kObject);
  e.step();
  for (auto _ : state) e.step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallLevelStep)->Unit(benchmark::kMicrosecond);

std::string data_folder() {
  std::error_code ec;
  // This link is a Linux feature; where it cannot be read, ec is set and the path falls back to
  // "data" under the working directory.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("data") : (exe.parent_path() / "data").string();
}

// The board room of the real game, stepped headless (the aim: 20,000 steps a second).
void BM_BoardRoomStep(benchmark::State& state) {
  std::string data = data_folder();
  if (!std::filesystem::exists(data + "/game.json")) {
    state.SkipWithError("the data folder has not been built");
    return;
  }
  fresh_engine();
  game::reset_globals();
  load_data_folder(data);
  std::string save = (std::filesystem::temp_directory_path() / "mv-bench-save").string();
  // A folder left by an earlier run is no error and is not emptied, so its contents carry over.
  std::filesystem::create_directories(save);
  set_file_roots(data + "/", save + "/");
  game::register_game();
  Engine& e = Engine::get();
  if (!e.room_def(7)) {
    state.SkipWithError("the data folder has no board room");
    return;
  }
  e.start(7);
  for (int i = 0; i < 200; ++i) e.step();  // past the fade-in
  for (auto _ : state) {
    e.step();
    // Once the game leaves room 7 the timings would describe something else, so the run is
    // reported as an error. SkipWithError does not exit the loop by itself, hence the break.
    if (e.ended() || e.room() != 7) {
      state.SkipWithError("the board room was left");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace
