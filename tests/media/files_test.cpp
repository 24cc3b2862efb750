// Where game file names resolve: the save folder before the bundle, writes in the save
// folder only, and no name that leaves the two folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "io/files.h"
#include "io/image.h"
#include "support/temp_dir.h"

using namespace mv;

namespace {

class Files : public ::testing::Test {
 protected:
  mvtest::TempDir bundle, save;
  void SetUp() override { set_file_roots(bundle.dir(), save.dir()); }
};

TEST_F(Files, ReadsLookInTheSaveFolderFirstThenTheBundle) {
  bundle.write("video1.webm", "bundled");
  EXPECT_EQ(resolve_read_path("video1.webm"), bundle.path("video1.webm"));
  EXPECT_TRUE(file_exists("video1.webm"));
  // The game joins names to working_directory.
  EXPECT_TRUE(file_exists(working_directory() + "video1.webm"));
  save.write("video1.webm", "saved");
  EXPECT_EQ(resolve_read_path(working_directory() + "video1.webm"), save.path("video1.webm"));
  EXPECT_FALSE(file_exists("video2.webm"));
}

TEST_F(Files, WritesGoToTheSaveFolderAndDeleteOnlyThere) {
  bundle.write("platform_save.ini", "x");
  EXPECT_EQ(resolve_write_path("platform_save.ini"), save.path("platform_save.ini"));
  EXPECT_FALSE(file_delete("platform_save.ini"));  // the bundled copy stays
  EXPECT_TRUE(std::filesystem::exists(bundle.path("platform_save.ini")));
  save.write("platform_save.ini", "y");
  EXPECT_TRUE(file_delete("platform_save.ini"));
  EXPECT_FALSE(std::filesystem::exists(save.path("platform_save.ini")));
}

TEST_F(Files, NamesThatLeaveTheFoldersAreRefused) {
  bundle.write("a.txt", "x");
  struct Case {
    std::string name;
    bool ok;
  };
  const Case cases[] = {
      {"a.txt", true},          {"./a.txt", true},          {"sub/a.txt", true},
      {"../a.txt", false},      {"sub/../../a.txt", false}, {"/etc/passwd", false},
      {"", false},              {".", false},               {std::string("a\0b", 3), false},
      {save.dir() + "../x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(safe_relative_name(c.name).has_value(), c.ok);
    EXPECT_EQ(resolve_write_path(c.name).empty(), !c.ok);
  }
  EXPECT_FALSE(file_exists("/etc/passwd"));
  EXPECT_FALSE(file_delete("../" + std::filesystem::path(save.dir()).parent_path().filename().string()));
}

TEST_F(Files, APictureThePlayerChoseOpensAsChosen) {
  mvtest::TempDir elsewhere;
  elsewhere.write("me.png", "png");
  std::string chosen = elsewhere.path("me.png");
  EXPECT_FALSE(file_exists(chosen));
  allow_chosen_file(chosen);
  EXPECT_EQ(resolve_read_path(chosen), chosen);
  EXPECT_TRUE(file_exists(chosen));
  EXPECT_TRUE(resolve_write_path(chosen).empty());  // never a place to write
}

// Pictures read ahead on another thread answer as reading them then would have: the same
// pixels, the same error for a bad file, each decoded picture once, nothing after the drop.
TEST(ImagePrefetch, AnswersAsTheFileDidAndOnlyOnce) {
  mvtest::TempDir d;
  Image red{2, 1, {255, 0, 0, 255, 255, 0, 0, 128}}, blue{1, 3, std::vector<uint8_t>(12, 200)};
  std::string err;
  ASSERT_TRUE(image_save_png(d.path("a.png"), red, err)) << err;
  d.write("bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not the rest of a picture");
  Image direct;
  std::string direct_err;
  ASSERT_FALSE(image_load(d.path("bad.png"), direct, direct_err));
  const std::vector<std::string> files = {d.path("a.png"), d.path("bad.png"), d.path("none.png")};
  std::thread([&] { image_prefetch(files, {d.path("a.png")}); }).join();
  // Changed after the read: the first answers still give what the files held then.
  ASSERT_TRUE(image_save_png(d.path("a.png"), blue, err)) << err;
  d.write("none.png", "now there is a file");
  Image img;
  ASSERT_TRUE(image_load(d.path("a.png"), img, err)) << err;
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.rgba, red.rgba);
  int w = 0, h = 0;
  ASSERT_TRUE(image_size(d.path("a.png"), w, h));
  EXPECT_EQ(w, 2);
  std::string bad_err, none_err;
  EXPECT_FALSE(image_load(d.path("bad.png"), img, bad_err));
  EXPECT_EQ(bad_err, direct_err);
  EXPECT_FALSE(image_load(d.path("none.png"), img, none_err));
  EXPECT_EQ(none_err, d.path("none.png") + ": cannot be opened");
  // The second load reads the file again.
  ASSERT_TRUE(image_load(d.path("a.png"), img, err)) << err;
  EXPECT_EQ(img.rgba, blue.rgba);
  image_prefetch_drop();
  ASSERT_TRUE(image_size(d.path("a.png"), w, h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 3);
}

TEST(Buffers, PokeAndPeekStayInsideTheBuffer) {
  int b = buffer_create(8 * 2 * 3, buffer_fixed, 8);
  ASSERT_TRUE(buffer_exists(b));
  EXPECT_EQ(buffer_get_size(b), 48);
  EXPECT_EQ(buffer_sizeof(buffer_u64), 8);
  buffer_poke(b, buffer_get_size(b) - 1, buffer_u8, 0xAB);
  EXPECT_EQ(buffer_get_address(b)[47], 0xAB);
  buffer_poke(b, 47, buffer_u16, 7);  // would run past the end: ignored
  buffer_poke(b, -1, buffer_u8, 7);
  buffer_poke(b, 1e30, buffer_u8, 7);
  EXPECT_EQ(buffer_peek(b, 1e30, buffer_u8), 0);
  EXPECT_EQ(buffer_peek(b, 47, buffer_u8), 0xAB);
  // Values beyond the 64-bit range wrap as integers do, or saturate for u64.
  buffer_poke(b, 24, buffer_u32, 4294967296.0 * 4294967296.0 * 3 + 5);
  EXPECT_EQ(buffer_peek(b, 24, buffer_u32), 0);  // 3 * 2^64 + 5 is 3 * 2^64 as a double
  buffer_poke(b, 24, buffer_s32, -1e30);
  buffer_poke(b, 32, buffer_u64, 1e30);
  EXPECT_EQ(buffer_peek(b, 32, buffer_u64), 18446744073709551615.0);
  buffer_poke(b, 24, buffer_s16, -70000);
  EXPECT_EQ(buffer_peek(b, 24, buffer_s16), -70000 + 65536);
  EXPECT_EQ(buffer_peek(b, 47, buffer_u16), 0);
  buffer_poke(b, 8, buffer_f64, -2.5);
  buffer_poke(b, 0, buffer_s16, -300);
  buffer_poke(b, 16, buffer_f16, 0.5);
  EXPECT_EQ(buffer_peek(b, 8, buffer_f64), -2.5);
  EXPECT_EQ(buffer_peek(b, 0, buffer_s16), -300);
  EXPECT_EQ(buffer_peek(b, 16, buffer_f16), 0.5);
  EXPECT_EQ(buffer_size_at(buffer_get_address(b)), 48);
  EXPECT_EQ(buffer_size_at(buffer_get_address(b) + 1), -1);
  buffer_delete(b);
  EXPECT_FALSE(buffer_exists(b));
  EXPECT_EQ(buffer_get_address(b), nullptr);
}

}  // namespace
