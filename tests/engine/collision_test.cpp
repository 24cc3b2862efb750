// Collision masks and queries on small fixture rooms: box, ellipse and pixel masks,
// scaled and rotated; point, line, rectangle and circle queries; place tests and the
// contact moves of the walk.
#include <unistd.h>

#include <filesystem>

#include "engine/collision.h"
#include "io/image.h"
#include "support/engine_fixture.h"

using namespace mv;

namespace {

// Sprites of the fixture: 32 x 32 each, origin top-left unless said.
constexpr int kBox = 0, kSlope = 1, kEllipse = 2, kFigure = 3, kMissing = 4;

// The target of most queries below. Block and its child SubBlock are registered as solid, which
// the contact moves and place_free() depend on; solidity is set in SetUp(), not here.
struct Block : Instance { static constexpr int kObject = 0; };
struct Figure : Instance { static constexpr int kObject = 1; };
struct SubBlock : Block { static constexpr int kObject = 2; };  // child of Block
// Counts collision events. It gets them for Block alone, as listed in its collides_with.
struct Toucher : Instance {
  static constexpr int kObject = 3;
  int hits = 0;
  void on_collision(Instance&) override { ++hits; }
};

struct Button : Instance {
  static constexpr int kObject = 4;
  int presses = 0;
  void on_left_pressed() override { ++presses; }
};

// Builds five sprites, five objects and one empty room for every test. Sprites are assigned to
// instances by put() and not to the objects, so one object type can be tested with any mask.
class Collisions : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A folder of this test and process: tests and landings run side by side.
    dir_ = std::filesystem::temp_directory_path() /
           ("mv-collision-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The slope: opaque where the column is at least the row (the upper-right half).
    Image img;
    img.width = img.height = 32;
    // Everything starts transparent and just the alpha byte is raised, so the mask can come from
    // alpha alone. Pixel (20, 5) is opaque because 20 >= 5, and its alpha is byte (5 * 32 + 20) *
    // 4 + 3 = 723.
    img.rgba.assign(32 * 32 * 4, 0);
    for (int v = 0; v < 32; ++v)
      for (int u = 0; u < 32; ++u)
        if (u >= v) img.rgba[(v * 32 + u) * 4 + 3] = 255;
    std::string err;
    ASSERT_TRUE(image_save_png((dir_ / "slope.png").string(), img, err)) << err;
    assets().data_dir = dir_.string() + "/";
    // The tests reuse sprite numbers 0 to 4 with image files of their own, so masks kept from an
    // earlier test have to go before these sprites are set up.
    collision_masks_clear();
    mvtest::add_box_sprite(kBox, 32, 32);
    mvtest::add_box_sprite(kSlope, 32, 32);
    assets().sprites[kSlope].mask = MaskKind::precise;
    assets().sprites[kSlope].frames = {"slope.png"};
    mvtest::add_box_sprite(kEllipse, 32, 32);
    assets().sprites[kEllipse].mask = MaskKind::ellipse;
    // With the origin at (10, 40), an instance at (60, 100) covers x 50..70 and y 60..100, so its
    // y is the height of the feet.
    mvtest::add_box_sprite(kFigure, 20, 40, 10, 40);  // origin at the feet
    mvtest::add_box_sprite(kMissing, 32, 32);
    assets().sprites[kMissing].mask = MaskKind::precise;
    // No such file is written to the folder, so a precise mask cannot be built and the query has
    // to fall back to the box.
    assets().sprites[kMissing].frames = {"no-such-frame.png"};
    auto block = object_def<Block>("block");
    block.solid = true;
    register_object(block);
    register_object(object_def<Figure>("figure"));
    auto sub = object_def<SubBlock>("sub_block");
    // The C++ base class covers the handlers; the engine learns of the parent from this field.
    sub.parent = Block::kObject;
    sub.solid = true;
    register_object(sub);
    auto t = object_def<Toucher>("toucher");
    t.collides_with = {Block::kObject};
    register_object(t);
    register_object(object_def<Button>("button"));
    rooms({mvtest::make_room(0, "fixture")}, {0});
    engine().start(0);
  }
  void TearDown() override {
    // The base class is torn down first, so the folder is removed once the engine no longer needs
    // it.
    EngineTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Creates the instance first and then sets sprite, scale and angle, so a create handler would
  // still see the defaults. Returns a reference that is good as long as the instance exists.
  template <class T = Block>
  T& put(double x, double y, int sprite, double xs = 1, double ys = 1, double angle = 0) {
    auto& i = create_on_layer<T>(x, y, "Instances");
    i.sprite_index = sprite;
    i.image_xscale = xs;
    i.image_yscale = ys;
    i.image_angle = angle;
    return i;
  }
  // Asks for Block, and so for its children too. The last argument, false, means the calling
  // instance is not left out.
  bool point(double x, double y, bool prec) { return collision_point(x, y, Block::kObject, prec, false) != noone; }
  std::filesystem::path dir_;
};

TEST_F(Collisions, PointAgainstMaskShapes) {
  struct Case { int sprite; double xs, ys, angle, px, py; bool prec, hit; const char* what; };
  // A box is half open: x 0 is inside and x 32 outside. Precise rows map the point back to a
  // sprite pixel. Scaled by 2, (40, 10) is pixel (20, 5). Turned by 90, the sprite's u axis points
  // up and v to the right, so (5, -20) is also pixel (20, 5) and opaque, while (20, -5) is pixel
  // (5, 20) and clear.
  const Case cases[] = {
      {kBox, 1, 1, 0, 0, 0, true, true, "top-left corner is inside"},
      {kBox, 1, 1, 0, 31.9, 31.9, true, true, "last pixel is inside"},
      {kBox, 1, 1, 0, 32, 10, true, false, "right edge is outside"},
      {kBox, 1, 1, 0, 10, 32, true, false, "bottom edge is outside"},
      {kBox, 1, 1, 0, -0.1, 5, true, false, "left of the box"},
      {kBox, 2, 1, 0, 60, 5, true, true, "scaled twice as wide"},
      {kBox, -1, 1, 0, -20, 5, true, true, "mirrored to the left"},
      {kBox, 1, 1, 90, 5, -5, true, true, "turned a quarter counter-clockwise"},
      {kBox, 1, 1, 90, 5, 5, true, false, "turned: below is empty"},
      {kSlope, 1, 1, 0, 20, 5, true, true, "opaque pixel"},
      {kSlope, 1, 1, 0, 5, 20, true, false, "clear pixel, precise"},
      {kSlope, 1, 1, 0, 5, 20, false, true, "clear pixel, bounding box"},
      {kSlope, 2, 2, 0, 40, 10, true, true, "scaled pixels"},
      {kSlope, 2, 2, 0, 10, 40, true, false, "scaled clear pixels"},
      {kSlope, 1, 1, 90, 5, -20, true, true, "turned opaque pixel"},
      {kSlope, 1, 1, 90, 20, -5, true, false, "turned clear pixel"},
      {kEllipse, 1, 1, 0, 1, 1, true, false, "ellipse corner, precise"},
      {kEllipse, 1, 1, 0, 1, 1, false, true, "ellipse corner, bounding box"},
      {kEllipse, 1, 1, 0, 16, 16, true, true, "ellipse centre"},
      {kMissing, 1, 1, 0, 5, 20, true, true, "unreadable frame: the box stands in"},
  };
  for (const Case& c : cases) {
    // Removes the instance of the row before, and the step lets the removal finish. Otherwise an
    // older block at the same place could answer for the new one.
    instance_destroy(Block::kObject);
    steps(1);
    put(0, 0, c.sprite, c.xs, c.ys, c.angle);
    EXPECT_EQ(point(c.px, c.py, c.prec), c.hit) << c.what;
  }
}

TEST_F(Collisions, QueriesFilterByObjectParentAndCaller) {
  auto& sub = put<SubBlock>(0, 0, kBox);
  auto& fig = put<Figure>(5, 45, kFigure);  // box 0..20 x 5..45
  EXPECT_EQ(collision_point(10, 10, Block::kObject, false, false), sub.id);  // a child counts
  EXPECT_EQ(collision_point(10, 10, Figure::kObject, false, false), fig.id);
  EXPECT_EQ(collision_point(10, 10, fig.id, false, false), fig.id);
  // Both instances cover the point; the one created first is returned.
  EXPECT_EQ(collision_point(10, 10, all, false, false), sub.id);
  {
    // Makes fig the calling instance. The last argument of collision_point() and the place
    // functions refer to it.
    Engine::Scope scope(&fig, nullptr);
    EXPECT_EQ(collision_point(10, 10, Figure::kObject, false, true), noone);  // not me
    EXPECT_TRUE(place_meeting(fig.x, fig.y, Block::kObject));
    EXPECT_FALSE(place_meeting(fig.x, fig.y, Figure::kObject));  // never itself
    // At (100, 100) the figure would cover x 90..110 and y 60..100, well clear of the block at
    // 0..32.
    EXPECT_FALSE(place_meeting(100, 100, Block::kObject));
    EXPECT_TRUE(place_empty(100, 100, Block::kObject));
  }
}

TEST_F(Collisions, LineRectangleAndCircle) {
  put(0, 0, kSlope);
  struct Case { double x1, y1, x2, y2; bool prec, hit; const char* what; };
  // Row 30 of the slope is opaque from column 30 on. The line from x 2 to 10 therefore meets clear
  // pixels alone, and the one to x 31 reaches two opaque ones. Lines on y 32 or x 32 miss because
  // those edges lie outside the box.
  const Case lines[] = {
      {-10, 0, 50, 0, false, true, "along the top edge"},
      {-10, 32, 50, 32, false, false, "along the bottom edge"},
      {32, -10, 32, 50, false, false, "along the right edge"},
      {-10, -10, -1, -1, false, false, "short of the box"},
      {2, 30, 10, 30, true, false, "through clear pixels only"},
      {2, 30, 10, 30, false, true, "through the box"},
      {2, 30, 31, 30, true, true, "reaching opaque pixels"},
      {40, 5, 20, 5, true, true, "ending inside"},
  };
  for (const Case& c : lines)
    EXPECT_EQ(collision_line(c.x1, c.y1, c.x2, c.y2, Block::kObject, c.prec, false) != noone, c.hit) << c.what;
  EXPECT_NE(collision_rectangle(31, 31, 40, 40, Block::kObject, false, false), noone);
  EXPECT_NE(collision_rectangle(31, 31, 40, 40, Block::kObject, true, false), noone);  // pixel (31,31)
  // Inside the box, but the largest column is 10 and the smallest row 20, so no pixel there has u
  // >= v.
  EXPECT_EQ(collision_rectangle(0, 20, 10, 30, Block::kObject, true, false), noone);
  EXPECT_EQ(collision_rectangle(32, 0, 40, 10, Block::kObject, false, false), noone);
  // From x = 40 a radius of 9 reaches back to 31, inside the box; 7 reaches 33 and misses.
  EXPECT_NE(collision_circle(40, 16, 9, Block::kObject, false, false), noone);
  EXPECT_EQ(collision_circle(40, 16, 7, Block::kObject, false, false), noone);
  // The circle stays within columns up to 5 and rows from 25 on, all clear, so the precise query
  // misses where the box query hits.
  EXPECT_EQ(collision_circle(2, 28, 3, Block::kObject, true, false), noone);
  EXPECT_NE(collision_circle(2, 28, 3, Block::kObject, false, false), noone);
}

TEST_F(Collisions, ContactMovesStopAtSolidInstances) {
  put(0, 100, kBox, 4, 1);  // floor: x 0..128, y 100..132
  auto& fig = put<Figure>(60, 90, kFigure);
  // The contact moves and place_free() act on the calling instance, so fig has to be it for the
  // rest of the test.
  Engine::Scope scope(&fig, nullptr);
  struct Case { double start_y, dist; double end_y; const char* what; };
  // Direction 270 is down, and the move goes in whole pixels as long as the next place is free.
  // From 97 the figure takes 98, 99 and 100 and stops, since 101 would overlap. From 99.5 the
  // first step would end at 100.5, so it does not move.
  const Case cases[] = {
      {97, 5, 100, "drops 3 px and rests on the floor"},
      {90, 5, 95, "drops at most 5 px"},
      {99.5, 5, 99.5, "half a pixel above: a whole pixel would overlap"},
      {102, 5, 102, "already overlapping: stays put"},
  };
  for (const Case& c : cases) {
    fig.y = c.start_y;
    move_contact_solid(270, c.dist);
    EXPECT_DOUBLE_EQ(fig.y, c.end_y) << c.what;
  }
  // Starts 3 px inside the floor. Direction 90 is up, and the second argument limits how far the
  // figure may be lifted.
  fig.y = 103;
  move_outside_solid(90, 1);
  EXPECT_DOUBLE_EQ(fig.y, 102);  // lifted by at most 1 px
  move_outside_solid(90, 10);
  EXPECT_DOUBLE_EQ(fig.y, 100);  // out as soon as it is clear
  // Feet at exactly the floor's top edge touch without overlapping; half a pixel lower counts as
  // overlap.
  EXPECT_TRUE(place_free(60, 100));
  EXPECT_FALSE(place_free(60, 100.5));
  // A solid that clears its flag is no longer met.
  first<Block>()->solid = false;
  fig.y = 90;
  // Nothing solid is in the way now, so the figure falls the full 50 px from 90, straight through
  // the block.
  move_contact_solid(270, 50);
  EXPECT_DOUBLE_EQ(fig.y, 140);
}

TEST_F(Collisions, ContactFollowsAPixelSlope) {
  // Flipped upside down and scaled 4 times: the ground rises to the right in steps of
  // 4 px (sprite pixel u covers x 4u..4u+4; its ground starts at y = 128 - 4(u + 1)).
  put(0, 128, kSlope, 4, -4);
  auto& fig = put<Figure>(66, 0, kFigure, 0.1, 1);  // 2 px wide: x 65 to 67, pixel 16
  Engine::Scope scope(&fig, nullptr);
  // Pixel 16 has its ground at 128 - 4 * 17 = 60, so the figure stops there, long before the 200
  // px are used up.
  move_contact_solid(270, 200);
  EXPECT_DOUBLE_EQ(fig.y, 60);
  EXPECT_FALSE(place_free(fig.x, fig.y + 1));
  // The ground at pixel 24 is 128 - 4 * 25 = 28, so at y 60 the figure stands 32 px deep in it,
  // and the lift that follows has to end at 28.
  fig.x = 98;  // higher ground to the right: pixel 24, ground from y = 28
  EXPECT_FALSE(place_free(fig.x, fig.y));
  move_outside_solid(90, 100);
  EXPECT_DOUBLE_EQ(fig.y, 28);
}

TEST_F(Collisions, DistanceBetweenBoxes) {
  auto& fig = put<Figure>(10, 40, kFigure);  // box 0..20 x 0..40
  Engine::Scope scope(&fig, nullptr);
  // With no Block in the room the result is this large number, not an error or a negative value.
  EXPECT_DOUBLE_EQ(distance_to_object(Block::kObject), 1000000);
  // The block starts at x 30 and the figure ends at 20, a gap of 10. The next block touches the
  // figure at x 20, and the nearer of the two counts.
  put(30, 0, kBox);
  EXPECT_DOUBLE_EQ(distance_to_object(Block::kObject), 10);
  put(20, 0, kBox);
  EXPECT_DOUBLE_EQ(distance_to_object(Block::kObject), 0);
}

TEST_F(Collisions, CollisionEventsUseThePixels) {
  auto& t = put<Toucher>(0, 0, kSlope);
  // The boxes share x 0..12 and y 20..32. In that part the toucher's columns stay below its rows,
  // so its pixels are clear and no event may fire.
  auto& block = put(-20, 20, kSlope);  // boxes overlap where neither has pixels of both
  steps(1);
  EXPECT_EQ(t.hits, 0);
  // Now opaque pixels of both meet: at (5, 0) the toucher has pixel (5, 0) and the block pixel
  // (15, 0). One step brings one event.
  block.x = -10;
  block.y = 0;
  steps(1);
  EXPECT_EQ(t.hits, 1);
}

TEST_F(Collisions, MousePressUsesThePixelMask) {
  auto& b = put<Button>(0, 0, kSlope);
  input().set_mouse_canvas(5, 20);  // a clear pixel
  // Press and release are both queued before the step, as for a quick click. The pixel under the
  // cursor is clear, so the button must not react although its bounding box is hit.
  input().mouse_button_event(mb_left, true);
  input().mouse_button_event(mb_left, false);
  steps(2);
  EXPECT_EQ(b.presses, 0);
  // Pixel (20, 5) is opaque, so the same click now counts.
  input().set_mouse_canvas(20, 5);
  input().mouse_button_event(mb_left, true);
  input().mouse_button_event(mb_left, false);
  steps(2);
  EXPECT_EQ(b.presses, 1);
}

}  // namespace
