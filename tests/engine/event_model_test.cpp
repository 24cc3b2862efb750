// The object and event model: event order within a step, alarms, creation and
// destruction inside calls, deferred room changes and persistence, press delivery.
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace mv;

namespace {

std::vector<std::string> g_log;

struct Logger : Instance {
  static constexpr int kObject = 0;
  std::string tag = "a";
  void on_create() override { g_log.push_back(tag + ":create"); }
  void on_destroy() override { g_log.push_back(tag + ":destroy"); }
  void on_begin_step() override { g_log.push_back(tag + ":begin"); }
  void on_alarm(int n) override { g_log.push_back(tag + ":alarm" + std::to_string(n)); }
  void on_step() override { g_log.push_back(tag + ":step"); }
  void on_end_step() override { g_log.push_back(tag + ":end"); }
  void on_draw() override { g_log.push_back(tag + ":draw"); }
  void on_draw_gui() override { g_log.push_back(tag + ":gui"); }
  void on_room_start() override { g_log.push_back(tag + ":roomstart"); }
};

struct Keeper : Instance {  // persistent
  static constexpr int kObject = 1;
  int entered = 0;
  void on_room_start() override { ++entered; }
};

struct Clicky : Instance {
  static constexpr int kObject = 2;
  static inline int presses = 0;
  static inline int spawned = 0;
  void on_left_pressed() override {
    ++presses;
    // A button created under the cursor by a press must not receive the same press.
    if (spawned++ == 0) instance_create_layer(x, y, "Instances", kObject);
  }
};

class EventModel : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log.clear();
    register_object(object_def<Logger>("logger"));
    auto keeper = object_def<Keeper>("keeper");
    keeper.persistent = true;
    register_object(keeper);
    auto click = object_def<Clicky>("clicky");
    click.sprite = 0;
    register_object(click);
    rooms({mvtest::make_room(0, "first"), mvtest::make_room(1, "second")}, {0, 1});
  }
};

TEST_F(EventModel, OneStepRunsThePhasesInOrderAndDrawsOnce) {
  engine().start(0);
  auto& a = create_on_layer<Logger>(0, 0, "Instances");
  a.alarm[0] = 1;
  g_log.clear();
  steps(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:begin", "a:alarm0", "a:step", "a:end", "a:draw", "a:gui"}));
}

TEST_F(EventModel, AlarmArmedWithKFiresKStepsLaterOnce) {
  engine().start(0);
  auto& a = create_on_layer<Logger>(0, 0, "Instances");
  a.alarm[3] = 3;
  std::vector<uint64_t> fired;
  for (int s = 1; s <= 6; ++s) {
    g_log.clear();
    steps(1);
    for (auto& l : g_log)
      if (l == "a:alarm3") fired.push_back(s);
  }
  EXPECT_EQ(fired, (std::vector<uint64_t>{3}));
  // A run-out alarm rests at 0 for one step, then -1.
  EXPECT_EQ(a.alarm[3], -1);
}

TEST_F(EventModel, WritingZeroOrNegativeDisarms) {
  engine().start(0);
  auto& a = create_on_layer<Logger>(0, 0, "Instances");
  a.alarm[0] = 2;
  steps(1);
  a.alarm[0] = 0;
  g_log.clear();
  steps(3);
  EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "a:alarm0") == g_log.end());
}

TEST_F(EventModel, CreateRunsBeforeReturnAndDestroyInsideTheCall) {
  engine().start(0);
  int id = instance_create_layer(10, 20, "Instances", Logger::kObject);
  ASSERT_EQ(g_log, std::vector<std::string>{"a:create"});
  Logger* l = instance_get<Logger>(id);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->xstart, 10);
  instance_destroy(Logger::kObject);
  EXPECT_EQ(g_log.back(), "a:destroy");
  EXPECT_FALSE(instance_exists(id));
  EXPECT_EQ(instance_number(Logger::kObject), 0);
}

TEST_F(EventModel, RoomChangeIsDeferredAndDropsNonPersistentWithoutDestroy) {
  engine().start(0);
  create_on_layer<Logger>(0, 0, "Instances");
  auto& k = create_on_layer<Keeper>(0, 0, "Instances");
  int kid = k.id;
  room_goto(1);
  EXPECT_EQ(room(), 0);  // still here until the step ends
  g_log.clear();
  steps(1);
  EXPECT_EQ(room(), 1);
  EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "a:destroy") == g_log.end());
  EXPECT_EQ(instance_number(Logger::kObject), 0);
  ASSERT_TRUE(instance_exists(kid));
  EXPECT_EQ(instance_get<Keeper>(kid)->entered, 1);
}

TEST_F(EventModel, UnknownRoomAndObjectStopTheGameWithAMessage) {
  engine().start(0);
  EXPECT_THROW(room_goto(99), RuntimeError);
  EXPECT_THROW(instance_create_layer(0, 0, "Instances", 77), RuntimeError);
  EXPECT_THROW(instance_create_layer(0, 0, "nowhere", Logger::kObject), RuntimeError);
}

TEST_F(EventModel, WithVisitsInCreationOrderAndSetsSelf) {
  engine().start(0);
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(instance_create_layer(0, 0, "Instances", Logger::kObject));
  std::vector<int> seen;
  with(Logger::kObject, [&](Instance& i) {
    EXPECT_EQ(&self(), &i);
    seen.push_back(i.id);
  });
  EXPECT_EQ(seen, ids);
  EXPECT_EQ(first<Logger>()->id, ids[0]);
}

}  // namespace
