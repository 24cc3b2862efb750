// Where game file names resolve: the save folder before the bundle, writes in the save
// folder only, and no name that leaves the two folders.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <png.h>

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

namespace {

// A PNG of the given kind, its samples varied by row and column (and its palette and
// transparency entries, where it has them): the forms a picture file can take.
struct PngKind {
  const char* name;
  int type, depth;
  bool trns, interlaced;
  double gamma;  // 0 for none
};

bool write_png(const std::string& path, const PngKind& k, int w, int h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, k.depth, k.type, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  png_byte alphas[16];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9), static_cast<png_byte>(i * 5)};
    alphas[i] = static_cast<png_byte>(i * 17);
  }
  png_color_16 key{};
  key.gray = 1;
  key.red = 2, key.green = 3, key.blue = 4;
  if (k.type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 16);
  if (k.trns) png_set_tRNS(png, info, alphas, k.type == PNG_COLOR_TYPE_PALETTE ? 16 : 0, &key);
  if (k.gamma > 0) png_set_gAMA(png, info, k.gamma);
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_byte> rows(row_bytes * h);
  std::vector<png_bytep> ptrs(h);
  for (int y = 0; y < h; ++y) {
    ptrs[y] = &rows[row_bytes * y];
    if (k.depth < 8) {  // packed samples: indices or grey levels below 16
      for (size_t b = 0; b < row_bytes; ++b) ptrs[y][b] = static_cast<png_byte>(b * 37 + y * 11);
      continue;
    }
    for (int x = 0; x < w * channels * (k.depth / 8); ++x)
      ptrs[y][x] = static_cast<png_byte>(k.type == PNG_COLOR_TYPE_PALETTE ? (x + y) % 16 : x * 7 + y * 13);
  }
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

// A picture read in strips gives the pixels the whole-picture decoder gives, in every form
// a PNG file takes (those read row by row and those that only decode whole);
// a file cut short or spoilt fails as loading it whole fails.
TEST(ImageStrips, GiveTheWholePicturesPixelsAndItsErrors) {
  mvtest::TempDir d;
  const PngKind kinds[] = {
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0},
      {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, 0},
      {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false, 0},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, 0},
      {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false, 0},
      {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0},
      {"palette", PNG_COLOR_TYPE_PALETTE, 4, false, false, 0},
      {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, true, false, 0},
      {"16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0},
      {"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true, 0},
      {"a gamma of its own", PNG_COLOR_TYPE_RGB, 8, false, false, 1.0},
  };
  const int w = 37, h = 45;  // strips of 8 rows: the last one short
  for (const PngKind& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string path = d.path("k.png");
    ASSERT_TRUE(write_png(path, k, w, h));
    Image whole, strips;
    std::string err;
    ASSERT_TRUE(image_load(path, whole, err)) << err;
    int next = 0;
    ASSERT_TRUE(image_load_strips(
        path, 8,
        [&](int sw, int sh) {
          strips.width = sw;
          strips.height = sh;
          return true;
        },
        [&](int y, int n, const uint8_t* rgba) {
          EXPECT_EQ(y, next);
          next = y + n;
          strips.rgba.insert(strips.rgba.end(), rgba, rgba + static_cast<size_t>(n) * strips.width * 4);
          return true;
        },
        err))
        << err;
    EXPECT_EQ(strips.width, whole.width);
    EXPECT_EQ(strips.height, whole.height);
    EXPECT_TRUE(strips.rgba == whole.rgba);
  }
  // Files cut inside their pixel data, or spoilt there, fail as they do whole, with the
  // file's name; the strips before the fault may have come.
  Image big;
  big.width = 300;
  big.height = 200;
  for (int i = 0; i < 300 * 200; ++i) {
    const uint8_t px[4] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i / 300), static_cast<uint8_t>(i % 251), 255};
    big.rgba.insert(big.rgba.end(), px, px + 4);
  }
  std::string err;
  ASSERT_TRUE(image_save_png(d.path("big.png"), big, err)) << err;
  std::ifstream in(d.path("big.png"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string spoilt = bytes;
  spoilt[bytes.size() / 2] ^= 0x5a;
  const std::pair<const char*, std::string> bad[] = {
      {"cut", bytes.substr(0, bytes.size() / 2)}, {"spoilt", spoilt}, {"header only", bytes.substr(0, 40)}};
  for (const auto& [name, data] : bad) {
    SCOPED_TRACE(name);
    d.write("bad.png", data);
    Image img;
    std::string whole_err, strips_err;
    EXPECT_FALSE(image_load(d.path("bad.png"), img, whole_err));
    EXPECT_FALSE(image_load_strips(
        d.path("bad.png"), 16, [](int, int) { return true; }, [](int, int, const uint8_t*) { return true; },
        strips_err));
    EXPECT_EQ(strips_err.rfind(d.path("bad.png") + ": ", 0), 0u) << strips_err;
    EXPECT_FALSE(whole_err.empty());
  }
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
