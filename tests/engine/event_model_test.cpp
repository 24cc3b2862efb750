// The object and event model: event order within a step, alarms, creation and
// destruction inside calls, deferred room changes and persistence, press delivery.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "support/engine_fixture.h"

using namespace mv;

namespace {

// Handlers have no access to the test that runs them, so they write to this shared list.
// EventModel::SetUp() empties it before a test.
std::vector<std::string> g_log;

// Writes a line for each phase it handles. The create line carries the default tag, since a test
// can change tag just after the instance exists.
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

// Persistence comes from the registration in SetUp(), not from this type. entered counts room
// starts and shows whether it is still the same instance after a room change.
struct Keeper : Instance {  // persistent
  static constexpr int kObject = 1;
  int entered = 0;
  void on_room_start() override { ++entered; }
};

struct Clicky : Instance {
  static constexpr int kObject = 2;
  static inline int presses = 0;
  // Raised by every press, not by every creation: the first press sees 0 and creates an instance,
  // later ones see a higher number and do not. It is static, so the new instance shares the count
  // and cannot start a chain.
  static inline int spawned = 0;
  void on_left_pressed() override {
    ++presses;
    // A button created under the cursor by a press must not receive the same press.
    if (spawned++ == 0) instance_create_layer(x, y, "Instances", kObject);
  }
};

// Returns noone when the object has no instance, so callers can compare ids without testing a
// pointer.
int first_id(int obj) {
  Instance* i = Engine::get().first(obj);
  return i ? i->id : noone;
}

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
    // The second list is the room order, which is separate from the room numbers; here the two
    // agree.
    rooms({mvtest::make_room(0, "first"), mvtest::make_room(1, "second")}, {0, 1});
  }
};

TEST_F(EventModel, OneStepRunsThePhasesInOrderAndDrawsOnce) {
  engine().start(0);
  auto& a = create_on_layer<Logger>(0, 0, "Instances");
  // An alarm of 1 runs out in the very next step, between begin step and step.
  a.alarm[0] = 1;
  // Drops the create line, so the comparison below sees the phases of one step alone.
  g_log.clear();
  steps(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:begin", "a:alarm0", "a:step", "a:end", "a:draw", "a:gui"}));
}

TEST_F(EventModel, AlarmArmedWithKFiresKStepsLaterOnce) {
  engine().start(0);
  auto& a = create_on_layer<Logger>(0, 0, "Instances");
  a.alarm[3] = 3;
  std::vector<uint64_t> fired;
  // The alarm counts 3, 2, 1, 0 and fires on reaching 0, in step 3. The three further steps show
  // that it does not fire again.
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
  // Takes the alarm from 2 to 1, so it would fire in the next step. Writing 0 now has to cancel
  // that without firing.
  steps(1);
  a.alarm[0] = 0;
  g_log.clear();
  steps(3);
  EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "a:alarm0") == g_log.end());
}

TEST_F(EventModel, CreateRunsBeforeReturnAndDestroyInsideTheCall) {
  engine().start(0);
  int id = instance_create_layer(10, 20, "Instances", Logger::kObject);
  // The log already holds the create line although no step has run: the handler finishes inside
  // the creating call.
  ASSERT_EQ(g_log, std::vector<std::string>{"a:create"});
  Logger* l = instance_get<Logger>(id);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->xstart, 10);
  // Destroys by object index, which covers all its instances. The destroy handler also runs inside
  // the call, and from then on the instance no longer counts as existing.
  instance_destroy(Logger::kObject);
  EXPECT_EQ(g_log.back(), "a:destroy");
  EXPECT_FALSE(instance_exists(id));
  EXPECT_EQ(instance_number(Logger::kObject), 0);
}

TEST_F(EventModel, RoomChangeIsDeferredAndDropsNonPersistentWithoutDestroy) {
  engine().start(0);
  create_on_layer<Logger>(0, 0, "Instances");
  auto& k = create_on_layer<Keeper>(0, 0, "Instances");
  // The id is kept so the instance can be looked up afresh after the room change.
  int kid = k.id;
  room_goto(1);
  EXPECT_EQ(room(), 0);  // still here until the step ends
  g_log.clear();
  steps(1);
  EXPECT_EQ(room(), 1);
  // Instances left behind with the old room vanish without a destroy event, so clean-up that must
  // happen on a room change cannot rely on on_destroy().
  EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "a:destroy") == g_log.end());
  EXPECT_EQ(instance_number(Logger::kObject), 0);
  ASSERT_TRUE(instance_exists(kid));
  // One and not two: the keeper was created after room 0 had started, so it has seen the start of
  // room 1 alone.
  EXPECT_EQ(instance_get<Keeper>(kid)->entered, 1);
}

TEST_F(EventModel, UnknownRoomAndObjectStopTheGameWithAMessage) {
  engine().start(0);
  // Three separate lookups fail here: a room number, an object index and a layer name. All of them
  // raise RuntimeError instead of being ignored.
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
    // Inside the body, self() is the visited instance, so engine functions that act on the caller
    // work on it.
    EXPECT_EQ(&self(), &i);
    seen.push_back(i.id);
  });
  EXPECT_EQ(seen, ids);
  EXPECT_EQ(first<Logger>()->id, ids[0]);
}


// ---- Further rules of the event model ----

std::vector<std::string> g_trace;
// Takes the string by value and moves it into the trace used by the EventRules tests, which is
// kept apart from g_log.
void note(std::string s) { g_trace.push_back(std::move(s)); }
bool logged(const std::string& s) { return std::find(g_trace.begin(), g_trace.end(), s) != g_trace.end(); }

// Logs every phase it takes part in.
struct Full : Instance {
  // The key handlers below note just the space bar, so an event for any other key code cannot
  // disturb a comparison of the whole trace.
  static constexpr int kObject = 3;
  std::string tag = "f";
  void on_begin_step() override { note(tag + ":begin"); }
  void on_alarm(int n) override { note(tag + ":alarm" + std::to_string(n)); }
  void on_key_down(int k) override { if (k == vk_space) note(tag + ":held"); }
  void on_key_pressed(int k) override { if (k == vk_space) note(tag + ":pressed"); }
  void on_key_released(int k) override { if (k == vk_space) note(tag + ":released"); }
  void on_left_pressed() override { note(tag + ":leftpress"); }
  void on_global_left_pressed() override { note(tag + ":globalpress"); }
  void on_step() override { note(tag + ":step"); }
  void on_collision(Instance&) override { note(tag + ":collision"); }
  void on_end_step() override { note(tag + ":end"); }
  void on_draw_begin() override { note(tag + ":drawbegin"); }
  void on_draw() override { note(tag + ":draw"); }
  void on_draw_end() override { note(tag + ":drawend"); }
  void on_draw_gui() override { note(tag + ":gui"); }
  void on_draw_gui_end() override { note(tag + ":guiend"); }
  void on_room_start() override { note(tag + ":roomstart"); }
  void on_room_end() override { note(tag + ":roomend"); }
  void on_destroy() override { note(tag + ":destroy"); }
};

// It has no handlers of its own, so whatever appears in a trace comes from the other object. value
// lets a test write through a typed reference.
struct Plain : Instance {  // no handlers: a collision target and a parent
  static constexpr int kObject = 4;
  double value = 0;
};
// The C++ base lets with<Plain> hand a Derived to its body as a Plain. That it counts as a child
// in the engine is set by derived.parent in SetUp().
struct Derived : Plain {   // object 5, child of object 4
  static constexpr int kObject = 5;
};

// An object that keeps a script of what its handlers do, set per test.
struct Scripted : Instance {
  static constexpr int kObject = 6;
  // An empty function means the event does nothing beyond its note. scripted() returns the
  // instance after creation, so a script put in create through it comes too late for on_create().
  std::function<void(Scripted&)> step, alarm0, press, create, destroy, room_start;
  std::string tag;
  double value = 0;
  void on_create() override { if (create) create(*this); }
  void on_step() override { if (step) step(*this); }
  // Notes every alarm number but runs a script for alarm 0 alone. As in the other handlers, the
  // note comes before the script, so the trace shows an event ahead of what it causes.
  void on_alarm(int n) override {
    note(tag + ":alarm" + std::to_string(n));
    if (n == 0 && alarm0) alarm0(*this);
  }
  void on_left_pressed() override {
    note(tag + ":press");
    if (press) press(*this);
  }
  void on_destroy() override {
    note(tag + ":destroy");
    if (destroy) destroy(*this);
  }
  void on_room_start() override {
    note(tag + ":roomstart");
    if (room_start) room_start(*this);
  }
  void on_mouse_enter() override { note(tag + ":enter"); }
  void on_mouse_leave() override { note(tag + ":leave"); }
  // Writes the gesture's number and its horizontal movement. The map behind event_data() belongs
  // to the running event, so it has to be read here and not later in the test.
  void on_gesture(GestureEvent g) override {
    note(tag + ":gesture" + std::to_string(static_cast<int>(g)) + ":" +
         string(ds_map_find_value(event_data(), "diffX").num()));
  }
};

// Destroyed before its creator gets the id back, the tightest case for a creator that goes on to
// set fields.
struct Once : Instance {  // destroys itself in its create handler
  static constexpr int kObject = 7;
  double param = 0;
  void on_create() override { instance_destroy(); }
};
// The handlers come from the C++ base; the collision list has to come from the registered parent,
// since the child sets none itself.
struct FullChild : Full {  // inherits Full's handlers and collision events
  static constexpr int kObject = 8;
};

// Like EventModel, but with a 100 x 100 box sprite on most objects, so that presses, hovering and
// collisions have an area to work with.
class EventRules : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
    mvtest::add_box_sprite(0, 100, 100);
    auto full = object_def<Full>("full");
    full.sprite = 0;
    // Full names Plain and no other object. Derived must be matched through its parent.
    full.collides_with = {Plain::kObject};
    register_object(full);
    auto plain = object_def<Plain>("plain");
    plain.sprite = 0;
    register_object(plain);
    auto derived = object_def<Derived>("derived");
    derived.sprite = 0;
    derived.parent = Plain::kObject;
    register_object(derived);
    auto scripted = object_def<Scripted>("scripted");
    scripted.sprite = 0;
    register_object(scripted);
    auto keeper = object_def<Keeper>("keeper");
    keeper.persistent = true;
    register_object(keeper);
    rooms({mvtest::make_room(0, "first"), mvtest::make_room(1, "second")}, {0, 1});
  }
  // The tag is set after creation, so the create handler does not see it. The reference stays good
  // as long as the instance does.
  Scripted& scripted(double x, double y, std::string tag) {
    auto& s = create_on_layer<Scripted>(x, y, "Instances");
    s.tag = std::move(tag);
    return s;
  }
};

TEST_F(EventRules, EveryPhaseRunsInTheStepOrder) {
  engine().start(0);
  auto& f = create_on_layer<Full>(0, 0, "Instances");
  // The two boxes overlap from 50 to 100 on both axes. The cursor set below at (10, 10) is over
  // Full alone.
  create_on_layer<Plain>(50, 50, "Instances");  // overlaps: a collision
  f.alarm[2] = 1;
  input().key_event(vk_space, true);
  input().set_mouse_canvas(10, 10);
  input().mouse_button_event(mb_left, true);
  g_trace.clear();
  steps(1);
  // Alarms run ahead of input and input ahead of step, while collisions come after step. Code in
  // on_step() therefore sees this step's input but not yet its collisions.
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "f:begin", "f:alarm2", "f:held", "f:pressed", "f:leftpress", "f:globalpress",
                         "f:step", "f:collision", "f:end", "f:drawbegin", "f:draw", "f:drawend",
                         "f:gui", "f:guiend"}));
  input().key_event(vk_space, false);
  g_trace.clear();
  steps(1);
  EXPECT_TRUE(logged("f:released"));
  // In the step that reports the release, the key no longer counts as held.
  EXPECT_FALSE(logged("f:held"));
}

TEST_F(EventRules, AlarmTable) {
  // Alarm written in a step handler -> the steps after it in which the handler runs.
  struct Case { int k; std::vector<int> fired; int rest_after; };
  // 1 and 3 fire after that many steps and end at -1. 0 does not fire and drops to -1. A negative
  // value is left as written, so -5 stays -5.
  const Case cases[] = {{1, {1}, -1}, {3, {3}, -1}, {0, {}, -1}, {-5, {}, -5}};
  for (const Case& c : cases) {
    engine().start(0);
    auto& s = scripted(0, 0, "s");
    int k = c.k;
    bool written = false;
    s.step = [&](Scripted& me) {
      // Writes once. Without the flag the alarm would be set to k again in every step, and a k of
      // 3 would not get down to 0.
      if (!written) me.alarm[0] = k;
      written = true;
    };
    // The step handler runs after this step's alarm phase, so the countdown starts with the next
    // step, which is n = 1 below.
    steps(1);  // the write happens here
    std::vector<int> fired;
    for (int n = 1; n <= 6; ++n) {
      g_trace.clear();
      steps(1);
      if (logged("s:alarm0")) fired.push_back(n);
    }
    EXPECT_EQ(fired, c.fired) << "k=" << k;
    EXPECT_EQ(s.alarm[0], c.rest_after) << "k=" << k;
    // The script refers to k and written, which end with this pass of the loop, so the instance
    // has to go before they do.
    instance_destroy(Scripted::kObject);
    steps(1);
  }
}

TEST_F(EventRules, RunOutAlarmRestsAtZeroThenTurnsToMinusOne) {
  engine().start(0);
  auto& s = scripted(0, 0, "s");
  s.alarm[0] = 2;
  steps(1);
  EXPECT_EQ(s.alarm[0], 1);
  steps(1);
  EXPECT_EQ(s.alarm[0], 0);  // fired this step and was not re-armed
  steps(1);
  EXPECT_EQ(s.alarm[0], -1);
  // Adding 1 to a run-out alarm every step (as a paused clock does) keeps it idle.
  for (int i = 0; i < 3; ++i) {
    // The alarm goes from -1 to 0, and the step takes it back to -1 without firing. An alarm fires
    // on counting down from 1 to 0, not on being found at 0.
    s.alarm[0] += 1;
    g_trace.clear();
    steps(1);
    EXPECT_FALSE(logged("s:alarm0"));
  }
  steps(1);
  EXPECT_EQ(s.alarm[0], -1);
}

TEST_F(EventRules, AlarmsRunByNumberAcrossInstancesAndRearmFromTheirHandler) {
  engine().start(0);
  // Scripted also notes the mouse entering it, which would add lines to the trace compared below.
  input().set_mouse_canvas(2000, 1100);  // away from the instances
  auto& a = scripted(0, 0, "a");
  auto& b = scripted(0, 0, "b");
  // Armed in mixed order on purpose. The result goes by alarm number first and by creation order
  // within a number, so alarm 0 of both instances precedes alarm 1 of a.
  a.alarm[1] = 1;
  b.alarm[0] = 1;
  a.alarm[0] = 1;
  int fired = 0;
  a.alarm0 = [&](Scripted& me) {
    // Writing 2 inside the handler makes it fire again two steps later: in steps 1, 3 and 5. The
    // trace is cleared after the first, so two lines remain for the last four steps.
    if (++fired < 3) me.alarm[0] = 2;  // a clock re-armed at every tick
  };
  g_trace.clear();
  steps(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:alarm0", "b:alarm0", "a:alarm1"}));
  g_trace.clear();
  steps(4);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a:alarm0"), 2);
}

TEST_F(EventRules, DestroyedInstanceStaysReadableToTheEndOfTheEvent) {
  engine().start(0);
  auto& victim = scripted(0, 0, "v");
  victim.value = 42;
  // The id is taken now, because the reference to the victim must not be used once it has been
  // removed.
  int vid = victim.id;
  auto& killer = scripted(0, 0, "k");
  double read = 0;
  bool exists_after = true;
  killer.step = [&](Scripted&) {
    if (!instance_get<Scripted>(vid)) return;
    instance_destroy(vid);
    EXPECT_TRUE(logged("v:destroy"));  // its destroy handler ran inside the call
    // Two different questions: instance_exists() says no right after the destruction, while
    // instance_get() still returns the object until the event is over. Code that has to know
    // whether an instance is alive must ask the first.
    exists_after = instance_exists(vid);
    Scripted* v = instance_get<Scripted>(vid);
    ASSERT_NE(v, nullptr);
    read = v->value;
    v->value = 7;  // writes are harmless
  };
  steps(1);
  EXPECT_FALSE(exists_after);
  EXPECT_EQ(read, 42);
  EXPECT_EQ(instance_get<Scripted>(vid), nullptr);  // removed once the event ended
  EXPECT_EQ(instance_number(Scripted::kObject), 1);
}

TEST_F(EventRules, SelfDestroyInsideCreateLeavesTheCreatorAValidReference) {
  engine().start(0);
  // Registered in this test because the fixture does not include it.
  register_object(object_def<Once>("once"));
  int id = instance_create_layer(0, 0, "Instances", Once::kObject);
  Once* o = instance_get<Once>(id);
  ASSERT_NE(o, nullptr);
  o->param = 3;  // the creator sets its creation parameters
  // The instance already counts as gone, yet the pointer above can still be written. The next step
  // removes it for good.
  EXPECT_FALSE(instance_exists(id));
  steps(1);
  EXPECT_EQ(instance_get<Once>(id), nullptr);
}

TEST_F(EventRules, WithSkipsInstancesCreatedByItsBodyAndThoseItDestroys) {
  engine().start(0);
  scripted(0, 0, "a");
  auto& b = scripted(0, 0, "b");
  int visits = 0;
  // The visits are settled when the loop begins: "new" comes too late, and b is destroyed before
  // its turn, which leaves one visit. Afterwards a and "new" remain, hence 2.
  with<Scripted>(Scripted::kObject, [&](Scripted& s) {
    ++visits;
    if (s.tag == "a") {
      scripted(0, 0, "new");
      instance_destroy(b.id);
    }
  });
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(instance_number(Scripted::kObject), 2);
}

TEST_F(EventRules, EventPerformRunsTheHandlerAtOnce) {
  engine().start(0);
  auto& s = scripted(0, 0, "s");
  {
    // event_perform() acts on the calling instance, so one has to be set.
    Engine::Scope scope(&s, nullptr);
    event_perform(ev_mouse, ev_left_press);
    // Alarm 4 was not armed; performing its event runs the handler without waiting for a
    // countdown.
    event_perform(ev_alarm, 4);
    // An unknown event type and an unknown number within a known type are both errors.
    EXPECT_THROW(event_perform(99, 0), RuntimeError);
    EXPECT_THROW(event_perform(ev_mouse, 999), RuntimeError);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"s:press", "s:alarm4"}));
}

TEST_F(EventRules, DescendantsCountAsTheirParent) {
  engine().start(0);
  create_on_layer<Plain>(500, 500, "Instances");
  int d = create_on_layer<Derived>(0, 0, "Instances").id;
  EXPECT_EQ(instance_number(Plain::kObject), 2);
  EXPECT_EQ(instance_number(Derived::kObject), 1);
  int seen = 0;
  // The body takes a Plain reference and is called for the Derived instance as well.
  with<Plain>(Plain::kObject, [&](Plain& p) { ++seen; p.value = 1; });
  EXPECT_EQ(seen, 2);
  // Destroys by id, so the plain instance stays. The parent then still exists while the child
  // object has no instance left.
  instance_destroy(d);
  EXPECT_TRUE(instance_exists(Plain::kObject));
  EXPECT_FALSE(instance_exists(Derived::kObject));
  // A collision event with the parent fires for a child instance.
  create_on_layer<Derived>(0, 0, "Instances");
  // Overlaps the new Derived at (0, 0) but not the Plain at (500, 500), so exactly one event is
  // due.
  create_on_layer<Full>(10, 10, "Instances");
  g_trace.clear();
  steps(1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "f:collision"), 1);
}

TEST_F(EventRules, ChildObjectInheritsItsParentsCollisionEvents) {
  auto def = object_def<FullChild>("full_child");
  def.sprite = 0;
  // The definition lists no collisions of its own; the one with Plain has to be found through this
  // parent.
  def.parent = Full::kObject;
  register_object(def);
  engine().start(0);
  auto& c = create_on_layer<FullChild>(0, 0, "Instances");
  c.tag = "child";
  create_on_layer<Plain>(20, 20, "Instances");
  g_trace.clear();
  steps(1);
  EXPECT_TRUE(logged("child:collision"));
}

TEST_F(EventRules, RoomEndThenRoomStartAndPlacedPersistentInstanceIsNotPlacedAgain) {
  auto first = mvtest::make_room(0, "first");
  // Placed in the room's data rather than created by the test, so the engine handles it each time
  // the room starts.
  mvtest::place(first, 0, Keeper::kObject, 0, 0);
  mvtest::place(first, 0, Full::kObject, 900, 900);
  rooms({first, mvtest::make_room(1, "second")}, {0, 1});
  engine().start(0);
  ASSERT_EQ(instance_number(Keeper::kObject), 1);
  EXPECT_TRUE(logged("f:roomstart"));
  int keeper = first_id(Keeper::kObject);
  room_goto(1);
  g_trace.clear();
  steps(1);
  EXPECT_TRUE(logged("f:roomend"));
  EXPECT_FALSE(logged("f:destroy"));
  room_goto(0);
  steps(1);
  EXPECT_EQ(instance_number(Keeper::kObject), 1);
  EXPECT_EQ(first_id(Keeper::kObject), keeper);
  // Three starts were seen by the same instance: room 0, room 1 and room 0 again. A second keeper
  // placed on the return would have shown up in the number above.
  EXPECT_EQ(instance_get<Keeper>(keeper)->entered, 3);
  EXPECT_EQ(instance_number(Full::kObject), 1);  // non-persistent: placed anew
}

TEST_F(EventRules, RestartResetsGlobalsTakesEveryInstanceAndStartsTheRoomOrder) {
  // Static because the hook below captures nothing. It keeps its value between runs of the test,
  // so it is set to 0 again on the next line.
  static int resets = 0;
  resets = 0;
  set_game_hooks({.reset_globals = [] { ++resets; }});
  auto second = mvtest::make_room(1, "second");
  mvtest::place(second, 0, Keeper::kObject, 0, 0);
  // The order begins with room 1 although the test starts in room 0, so a restart can be told from
  // a mere reload of the current room.
  rooms({mvtest::make_room(0, "first"), second}, {1, 0});
  engine().start(0);
  create_on_layer<Keeper>(0, 0, "Instances");
  game_restart();
  // The restart waits for the end of the step, as room_goto() does.
  EXPECT_EQ(room(), 0);
  steps(1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(room(), 1);
  // The old persistent instance is gone; the room's placed one is new.
  EXPECT_EQ(instance_number(Keeper::kObject), 1);
  // The old keeper would have been carried along by an ordinary room change. A count of 1 belongs
  // to an instance that has seen one start.
  EXPECT_EQ(instance_get<Keeper>(first_id(Keeper::kObject))->entered, 1);
}

TEST_F(EventRules, RunTimeErrorNamesTheEventAndTheInstance) {
  engine().start(0);
  auto& s = scripted(0, 0, "s");
  s.step = [](Scripted&) {
    // Looping over no instances is not an error, so the message below has to come from the next
    // line.
    with(Plain::kObject, [](Instance&) {});
    (void)the<Plain>();  // no instance: the engine's error
  };
  // Caught by hand because the text of the message is compared, which EXPECT_THROW does not do.
  try {
    steps(1);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to find any instance for object index '4' (in the step event of scripted, instance " +
                                         std::to_string(s.id) + ")");
  }
}

TEST_F(EventRules, AMissingInstanceReferenceStopsTheGameWithItsId) {
  engine().start(0);
  // Just one instance is created, so id + 50 used below belongs to none.
  int id = scripted(0, 0, "s").id;
  EXPECT_EQ(&the<Scripted>(id), instance_get<Scripted>(id));
  try {
    (void)the<Scripted>(id + 50);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to find instance " + std::to_string(id + 50) + " (object index 6)");
  }
  // This id does exist, but the check covers the object type as well as the number.
  EXPECT_THROW(the<Plain>(id), RuntimeError);  // another object's instance
}

TEST_F(EventRules, RestartPutsSoundAssetSettingsBack) {
  // Makes room for sound number 2. The file named below need not exist, since the test reads back
  // just the gain and pitch settings.
  assets().sounds.resize(3);
  assets().sounds[2].present = true;
  assets().sounds[2].name = "snd_test";
  assets().sounds[2].file = "none.ogg";
  engine().start(0);
  audio_sound_gain(2, 0.25, 0);
  audio_sound_pitch(2, 2);
  steps(1);
  // Fatal, because the check after the restart proves nothing unless the gain had really changed.
  ASSERT_NEAR(audio_sound_get_gain(2), 0.25, 1e-9);
  game_restart();
  steps(1);
  EXPECT_NEAR(audio_sound_get_gain(2), 1, 1e-9);
  EXPECT_NEAR(audio_sound_get_pitch(2), 1, 1e-9);
}

TEST_F(EventRules, GameEndTakesEffectAtTheEndOfTheStep) {
  engine().start(0);
  auto& s = scripted(0, 0, "s");
  s.step = [](Scripted&) {
    // The request to end wins over the room change that follows it in the same handler, so the
    // room is still 0 afterwards.
    game_end();
    room_goto(1);
  };
  create_on_layer<Full>(0, 0, "Instances");
  g_trace.clear();
  steps(1);
  EXPECT_TRUE(logged("f:end"));   // the rest of the step still ran
  EXPECT_TRUE(logged("f:gui"));
  EXPECT_TRUE(engine().ended());
  EXPECT_EQ(room(), 0);
  g_trace.clear();
  // Once the game has ended, a further step runs no events at all.
  steps(1);
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(EventRules, PressReachesOnlyInstancesThatExistedWhenThePhaseBegan) {
  engine().start(0);
  auto& a = scripted(0, 0, "a");
  auto& b = scripted(0, 0, "b");
  auto& c = scripted(0, 0, "c");
  scripted(500, 500, "far");
  // The new instance lies under the cursor like the others, so its position is not what keeps the
  // press from it.
  a.press = [&](Scripted&) { scripted(0, 0, "spawned"); };  // under the cursor, too late
  b.press = [&](Scripted&) { instance_destroy(c.id); };    // c is gone before its turn
  input().set_mouse_canvas(50, 50);
  input().mouse_button_event(mb_left, true);
  // Keeps presses and destructions. Scripted also notes the mouse entering, which is of no
  // interest here.
  auto presses = [] {
    std::vector<std::string> out;
    for (auto& t : g_trace)
      if (t.find(":press") != std::string::npos || t.find(":destroy") != std::string::npos) out.push_back(t);
    return out;
  };
  steps(1);
  EXPECT_EQ(presses(), (std::vector<std::string>{"a:press", "b:press", "c:destroy"}));
  // Held, not pressed again.
  g_trace.clear();
  // The spawned instance exists now, but a button that stays down makes no new press, so it gets
  // none in this step either.
  steps(1);
  EXPECT_TRUE(presses().empty());
  (void)a;
}

TEST_F(EventRules, MouseEnterAndLeaveFollowTheCursor) {
  engine().start(0);
  scripted(0, 0, "s");
  input().set_mouse_canvas(500, 500);
  steps(1);
  EXPECT_TRUE(g_trace.empty());
  input().set_mouse_canvas(50, 50);
  // Two steps with the cursor inside, yet one enter event: it marks the crossing, not the
  // presence.
  steps(2);
  EXPECT_EQ(g_trace, std::vector<std::string>{"s:enter"});
  // The box ends at x 100, so 150 is outside and the leave event follows.
  input().set_mouse_canvas(150, 50);
  steps(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"s:enter", "s:leave"}));
}

TEST_F(EventRules, MouseXFollowsViewZero) {
  auto r = mvtest::make_room(0, "wide");
  r.width = 8096;
  r.views_enabled = true;
  // The view shows 2048 x 1152 of the room from (1000, 200) at full size, so canvas (100, 50) is
  // room (1100, 250).
  r.views.push_back({true, 1000, 200, 2048, 1152, 0, 0, 2048, 1152});
  rooms({r}, {0});
  engine().start(0);
  input().set_mouse_canvas(100, 50);
  EXPECT_DOUBLE_EQ(mouse_x(), 1100);
  EXPECT_DOUBLE_EQ(mouse_y(), 250);
  // The room position follows the moved camera at once, with no step and no mouse movement in
  // between.
  camera_set_view_pos(view_camera(0), 3000, 0);
  EXPECT_DOUBLE_EQ(mouse_x(), 3100);
}

TEST_F(EventRules, KeyboardEdges) {
  engine().start(0);
  Input& in = input();
  // A tap between two steps: held and pressed for one step, released the next, once.
  in.key_event(vk_left, true);
  // The release arrives before any step has seen the press. It is held back by one step, so the
  // tap is not lost to code that polls the keyboard.
  in.key_event(vk_left, false);
  steps(1);
  EXPECT_TRUE(keyboard_check(vk_left));
  EXPECT_TRUE(keyboard_check_pressed(vk_left));
  EXPECT_FALSE(keyboard_check_released(vk_left));
  EXPECT_TRUE(keyboard_check_pressed(vk_anykey));
  steps(1);
  EXPECT_FALSE(keyboard_check(vk_left));
  EXPECT_TRUE(keyboard_check_released(vk_left));
  steps(1);
  EXPECT_FALSE(keyboard_check_released(vk_left));
  // True while no key is held, the counterpart of vk_anykey above.
  EXPECT_TRUE(keyboard_check(vk_nokey));
  // Left and right modifiers count as the generic one.
  in.key_event(vk_lcontrol, true);
  steps(1);
  EXPECT_TRUE(keyboard_check(vk_control));
  EXPECT_TRUE(keyboard_check_pressed(vk_control));
  steps(1);
  EXPECT_TRUE(keyboard_check(vk_control));
  EXPECT_FALSE(keyboard_check_pressed(vk_control));
  in.key_event(vk_lcontrol, false);
  steps(1);
  EXPECT_TRUE(keyboard_check_released(vk_control));
  // Typing and backspace edit keyboard_string by code point.
  in.text_event("ab°");
  // The degree sign takes two bytes in UTF-8. Removing a single byte would leave half a character
  // behind.
  in.key_event(vk_backspace, true);
  EXPECT_EQ(keyboard_string(), "ab");
}

TEST_F(EventRules, MouseDragBecomesGestureWithEventData) {
  auto r = mvtest::make_room(0, "wide");
  r.views_enabled = true;
  r.views.push_back({true, 0, 0, 4096, 2304, 0, 0, 2048, 1152});  // view shows twice the canvas
  rooms({r}, {0});
  engine().start(0);
  // Far from the cursor, yet it still receives the gestures, so they do not depend on what lies
  // under the pointer. It also means no enter event gets into the trace.
  scripted(3000, 3000, "g");
  Input& in = input();
  in.set_mouse_canvas(500, 500);
  in.mouse_button_event(mb_left, true);
  steps(1);
  in.set_mouse_canvas(504, 500);  // under the threshold: no gesture yet
  steps(1);
  EXPECT_TRUE(g_trace.empty());
  // The movement is measured from the press at 500 and not from 504, so the 4 px spent below the
  // threshold are included: 20 * 2 = 40.
  in.set_mouse_canvas(520, 500);
  steps(1);
  // drag start, then the first movement: 20 canvas px = 40 room px.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"g:gesture0:0", "g:gesture1:40"}));
  g_trace.clear();
  steps(1);  // no movement, no event
  EXPECT_TRUE(g_trace.empty());
  in.set_mouse_canvas(510, 500);
  // Move and release fall in the same step. The last movement, 520 to 510 or -20 in the room, is
  // reported before the end of the drag, so no distance is lost.
  in.mouse_button_event(mb_left, false);
  steps(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"g:gesture1:-20", "g:gesture2:0"}));
  // Outside an event there is no data map, and -1 says so.
  EXPECT_EQ(event_data(), -1);
}

}  // namespace

namespace {

TEST_F(EventRules, VirtualKeysHoldTheirKeyWhileTheButtonIsDownInside) {
  engine().start(0);
  // The key covers 100 to 150 on both axes, so (120, 120) is inside and (160, 120) outside.
  int id = virtual_key_add(100, 100, 50, 50, vk_up);
  Input& in = input();
  in.set_mouse_canvas(120, 120);
  steps(1);
  EXPECT_FALSE(keyboard_check(vk_up));  // hovering is not pressing
  in.mouse_button_event(mb_left, true);
  steps(1);
  EXPECT_TRUE(keyboard_check(vk_up));
  EXPECT_TRUE(keyboard_check_pressed(vk_up));
  steps(1);
  EXPECT_TRUE(keyboard_check(vk_up));
  EXPECT_FALSE(keyboard_check_pressed(vk_up));
  // The button is still down. Leaving the area is enough to release the key, with a proper
  // released edge.
  in.set_mouse_canvas(160, 120);  // slid off the key
  steps(1);
  EXPECT_FALSE(keyboard_check(vk_up));
  EXPECT_TRUE(keyboard_check_released(vk_up));
  // The button is still down and the cursor back inside, which would hold the key again. With the
  // virtual key deleted, nothing may happen.
  in.set_mouse_canvas(120, 120);
  virtual_key_delete(id);
  steps(1);
  EXPECT_FALSE(keyboard_check(vk_up));
}

}  // namespace
