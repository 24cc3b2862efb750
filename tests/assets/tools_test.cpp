// The data-folder tools on small fixtures: what they make, and that a broken source
// stops them with a message naming the file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "io/image.h"
#include "tool_run.h"

using nlohmann::json;
using assettest::run_tool;
using assettest::scratch;

namespace {

// Parent folders come first, because an ofstream creates none. An existing file is truncated,
// which lets the loops below rewrite one path for each case. The stream is a temporary: it closes
// at the end of the statement, so the text is on disk before a tool is started on it.
void write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A missing or malformed file makes json::parse throw, which fails the test at once instead of
// comparing against an empty value.
json read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// A 4 x 3 picture with one opaque pixel at (x, y).
void dot_png(const std::filesystem::path& p, int x, int y) {
  mv::Image img;
  img.width = 4;
  img.height = 3;
  img.rgba.assign(4 * 3 * 4, 0);
  // Pixels lie row by row with four bytes each, alpha last. For (3, 2) this gives (2 * 4 + 3) * 4
  // + 3 = 47, the last of the 48 bytes. The colour bytes stay 0, so the dot differs from its
  // surroundings by alpha alone.
  img.rgba[(y * 4 + x) * 4 + 3] = 255;
  std::filesystem::create_directories(p.parent_path());
  std::string err;
  // A fatal assertion only returns from this helper, so the calling test records the failure but
  // runs on. It also requires the helper to return void.
  ASSERT_TRUE(mv::image_save_png(p.string(), img, err)) << err;
}

}  // namespace

// The three entries take different ways to a box: sprite 5 from a rasterised SVG, sprite 6 from
// the union of two PNG frames, sprite 7 from the box written in its entry.
TEST(SpriteTool, RasterisesSvgAndComputesTheBoxOverAllFrames) {
  auto dir = scratch("sprite_svg");
  // A filled rectangle from (10, 5) to (29, 14) on a 40 x 20 canvas.
  write(dir / "src/box.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
        "<rect x='10' y='5' width='20' height='10' fill='#204060'/></svg>");
  write(dir / "src/sprites.json",
        R"([{"index": 5, "name": "spr_box", "width": 40, "height": 20, "xorigin": 20, "yorigin": 10,
             "mask": "precise", "frames": ["box.svg"]},
            {"index": 6, "name": "spr_dots", "width": 4, "height": 3, "mask": "box", "frames": ["a.png", "b.png"]},
            {"index": 7, "name": "spr_fixed", "width": 4, "height": 3, "bbox": [0, 0, 1, 1], "frames": ["a.png"]}])");
  dot_png(dir / "src/a.png", 1, 0);
  dot_png(dir / "src/b.png", 3, 2);

  // Each run handles one index of the shared list and writes its own fragment, so a later run
  // cannot overwrite a result that is read after the loop.
  for (int index : {5, 6, 7}) {
    auto r = run_tool("mv_sprite", {"--list", (dir / "src/sprites.json").string(), "--index", std::to_string(index),
                                    "--src", (dir / "src").string(), "--data", (dir / "data").string(), "--fragment",
                                    (dir / ("frag" + std::to_string(index) + ".json")).string()});
    // Fatal, because the reads below need the fragment of every run.
    ASSERT_EQ(r.status, 0) << r.output;
  }
  json svg = read(dir / "frag5.json");
  // Frame paths are relative to the data folder and built from the sprite index and the frame
  // number; the same file is loaded below from under data/.
  EXPECT_EQ(svg["frames"], json({"sprites/5_0.png"}));
  EXPECT_EQ(svg["mask"], "precise");
  EXPECT_EQ(svg["xorigin"], 20);
  // The right and bottom edges are inclusive: 10 + 20 - 1 = 29 and 5 + 10 - 1 = 14.
  EXPECT_EQ(svg["bbox"], json({10, 5, 29, 14}));
  mv::Image img;
  std::string err;
  ASSERT_TRUE(mv::image_load((dir / "data/sprites/5_0.png").string(), img, err)) << err;
  EXPECT_EQ(img.width, 40);
  EXPECT_EQ(img.height, 20);

  // The box covers the opaque pixels of every frame; a given box is kept as it is.
  EXPECT_EQ(read(dir / "frag6.json")["bbox"], json({1, 0, 3, 2}));
  EXPECT_EQ(read(dir / "frag6.json")["frames"].size(), 2u);
  // The only opaque pixel of a.png is (1, 0), so a computed box would be 1, 0, 1, 0. The different
  // result shows that the entry's own box wins.
  EXPECT_EQ(read(dir / "frag7.json")["bbox"], json({0, 0, 1, 1}));
}

TEST(SpriteTool, BrokenEntriesNameTheFileAndTheProblem) {
  auto dir = scratch("sprite_bad");
  // The picture is 4 x 3 like most entries below, so only the first one, with width 5, disagrees
  // with its size.
  dot_png(dir / "src/a.png", 0, 0);
  // The message is a fragment to be found anywhere in the output, not the whole line.
  struct Case {
    std::string entry, message;
  } cases[] = {
      {R"({"index": 1, "name": "s", "width": 5, "height": 3, "frames": ["a.png"]})", "a.png: error: is 4 x 3, the sprite is 5 x 3"},
      {R"({"index": 1, "name": "s", "width": 4, "height": 3, "frames": ["gone.png"]})", "gone.png: error: frame file is missing"},
      {R"({"index": 1, "name": "s", "width": 4, "height": 3, "frames": ["../a.png"]})", "must be a path inside the sprite folder"},
      {R"({"index": 1, "name": "s", "width": 4, "height": 3, "mask": "round", "frames": ["a.png"]})", "mask 'round'"},
      {R"({"index": 1, "width": 4, "height": 3, "frames": ["a.png"]})", "sprite 1"},
  };
  for (const auto& c : cases) {
    // The list is replaced for each case and holds just that entry, so index 1 is the one under
    // test.
    write(dir / "src/sprites.json", "[" + c.entry + "]");
    auto r = run_tool("mv_sprite", {"--list", (dir / "src/sprites.json").string(), "--index", "1", "--src",
                                    (dir / "src").string(), "--data", (dir / "data").string(), "--fragment",
                                    (dir / "frag.json").string()});
    EXPECT_NE(r.status, 0) << c.entry;
    // run_tool also reports a non-zero status when the tool could not be started, so it is this
    // text that ties the failure to the entry. Error output is captured together with normal
    // output.
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.entry << "\n" << r.output;
    // The cases share this path, so a fragment left by one of them would fail the following ones
    // too.
    EXPECT_FALSE(std::filesystem::exists(dir / "frag.json")) << c.entry;
  }
}

TEST(GameJsonTool, RejectsRoomsTheGameCannotUse) {
  auto dir = scratch("rooms_bad");
  // Both required layers at different depths. The speed case and the valid room at the end use
  // them, so neither can fail over its layers.
  const std::string good_layers =
      R"("layers": [{"name": "oltre_sopra", "depth": -300}, {"name": "tasti_quiz", "depth": -400}])";
  struct Case {
    std::string room, message;
  } cases[] = {
      {R"({"index": 0, "name": "r", "width": 10, "height": 10, "layers": [{"name": "oltre_sopra", "depth": 0}]})",
       "missing the layer \"tasti_quiz\""},
      {R"({"index": 0, "name": "r", "width": 10, "height": 10, "speed": 30, )" + good_layers + "}", "60 steps"},
      {R"({"index": 0, "name": "r", "width": 10, "height": 10, "layers": [{"name": "oltre_sopra", "depth": 1},
          {"name": "tasti_quiz", "depth": 1}]})",
       "shares its depth"},
      {R"({"index": 0, "name": "r", "width": 10, "height": 10, "layers": [{"name": "oltre_sopra", "depth": 1},
          {"name": "tasti_quiz", "depth": 2, "instances": [{"x": 3}]}]})",
       "needs an object index"},
      {R"({"index": 0, "name": "r", "width": 10, "height": 10, "layers": [{"name": "oltre_sopra", "depth": 1},
          {"name": "tasti_quiz", "depth": 2, "kind": "tiles"}]})",
       "unknown kind 'tiles'"},
      {R"({"index": 0, "name": "r", "width": 10, )", "not valid JSON"},
      {R"({"index": 0, "name": "r", "width": 10, "height": 10, "layers": [{"name": "oltre_sopra", "depth": 1},
          {"name": "tasti_quiz", "depth": 2}, {"name": "Background", "depth": 3, "kind": "background", "sprite": 9}]})",
       "draws sprite 9, which the sprite list does not have"},
  };
  // The list names no sprite fragment, which is why sprite 9 in the last case is unknown to the
  // tool.
  write(dir / "frags.txt", "\n");
  // The order names room 0, the index every complete room below carries, so the manifest itself
  // gives no reason to fail.
  write(dir / "assets/manifest.json", R"({"rooms": ["rooms/r.json"], "room_order": [0]})");
  for (const auto& c : cases) {
    write(dir / "assets/rooms/r.json", c.room);
    auto r = run_tool("mv_gamejson", {"--manifest", (dir / "assets/manifest.json").string(), "--assets",
                                      (dir / "assets").string(), "--data", (dir / "data").string(),
                                      "--sprite-fragments", (dir / "frags.txt").string()});
    EXPECT_NE(r.status, 0) << c.room;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.room << "\n" << r.output;
    // Checked apart from the case's message, which holds only the problem and not the file it was
    // found in.
    EXPECT_NE(r.output.find("r.json"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "data/game.json")) << c.room;
  }
  // The room order may only name rooms that exist.
  write(dir / "assets/rooms/r.json", R"({"index": 0, "name": "r", "width": 10, "height": 10, )" + good_layers + "}");
  // The room file is valid by now and room 0 exists, which leaves 7 as the only fault.
  write(dir / "assets/manifest.json", R"({"rooms": ["rooms/r.json"], "room_order": [0, 7]})");
  auto r = run_tool("mv_gamejson", {"--manifest", (dir / "assets/manifest.json").string(), "--assets",
                                    (dir / "assets").string(), "--data", (dir / "data").string(),
                                    "--sprite-fragments", (dir / "frags.txt").string()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("room_order names room 7"), std::string::npos) << r.output;
}

TEST(FontTool, FailsOnAFileThatIsNoFont) {
  auto dir = scratch("font_bad");
  // The extension is that of a font, so the tool has to reject the file by its content.
  write(dir / "not_a_font.ttf", "hello");
  auto r = run_tool("mv_fontbake", {"--font", (dir / "not_a_font.ttf").string(), "--size", "20", "--name", "f",
                                    "--json", (dir / "f.json").string(), "--png", (dir / "f.png").string(),
                                    "--page", "fonts/f.png"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("not_a_font.ttf: error: not a readable font file"), std::string::npos) << r.output;
}

TEST(SynthTool, BrokenScoresNameTheFileAndLine) {
  auto dir = scratch("synth_bad");
  // The first four messages include the line number, counted from 1. The other three concern the
  // score as a whole, such as tracks of 1 and 2 beats in a loop, and are matched by their text
  // alone.
  struct Case {
    std::string score, message;
  } cases[] = {
      {"voice a wave=sine\ntrack b: C4/1\n", "score.txt:2: error: voice 'b' is not defined above"},
      {"voice a wave=sine\ntrack a: H4/1\n", "score.txt:2: error: 'H4' is not a pitch"},
      {"voice a wave=organ\n", "score.txt:1: error: unknown wave 'organ'"},
      {"voice a\ntrack a: C4\n", "score.txt:2: error: note 'C4' has no /BEATS"},
      {"loop\nvoice a\nvoice b\ntrack a: C4/1\ntrack b: C4/2\n", "tracks of a looping score must be equally long"},
      {"voice a\n", "the score has no track"},
      {"voice a\ntrack a: r/1\n", "renders silence"},
  };
  for (const auto& c : cases) {
    write(dir / "score.txt", c.score);
    auto r = run_tool("mv_synth", {"--score", (dir / "score.txt").string(), "--ogg", (dir / "out.ogg").string()});
    EXPECT_NE(r.status, 0) << c.score;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.score << "\n" << r.output;
    // No case may leave an output file, not even the silent score, which is well formed and fails
    // only over its sound.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ogg")) << c.score;
  }
  // A sharp inside a note is not a comment; a blank before '#' starts one.
  write(dir / "score.txt", "voice a # the only voice\ntrack a: C#4/1 # one note\n");
  // Were the first '#' of the track line taken as a comment, the note would be cut to "C" and fail
  // for want of its /BEATS, as 'C4' does above.
  auto r = run_tool("mv_synth", {"--score", (dir / "score.txt").string(), "--ogg", (dir / "out.ogg").string()});
  EXPECT_EQ(r.status, 0) << r.output;
}
