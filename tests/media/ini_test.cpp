// The ini reader on good and broken files, and the writer's format and safe replace.
#include <gtest/gtest.h>

#include <filesystem>

#include "io/files.h"
#include "io/ini.h"
#include "support/temp_dir.h"

using namespace mv;

namespace {

// Runs the ini functions against two temporary folders, one for bundled files and one for saves,
// and checks the values read back as well as what is left on disk. ini_open returns no handle, so
// the open file is shared state: a test opens, reads or writes, then closes, which is when changes
// are saved. The IniText tests need no folders and work on ini_parse, IniData and ini_serialize
// directly.
class Ini : public ::testing::Test {
 protected:
  mvtest::TempDir bundle, save;
  void SetUp() override { set_file_roots(bundle.dir(), save.dir()); }
  // Also runs after tests that closed their file themselves, so a second ini_close must be
  // harmless. The folders are members and outlive this call.
  void TearDown() override { ini_close(); }
};

// The cut-off cases depend on these lengths: 10 characters for the header line, 17 for the y line,
// then "yea" make 30. The y line is whole there and the year key is not.
const std::string kGood =
    "[glboal]\r\ny=\"1520.250000\"\r\nyear=\"2051.000000\"\r\n"
    "[water]\r\ny=\"930.000000\"\r\n";

TEST_F(Ini, ReadsGoodAndBrokenFiles) {
  struct Case {
    const char* what;
    // A std::string because the garbage case begins with a NUL byte, which would end a C string at
    // once. Its length of 16 is 15 written bytes plus the literal's terminator.
    std::string text;
    const char* section;
    const char* key;
    double expected;  // the default is 7
  };
  const Case cases[] = {
      {"a value", kGood, "glboal", "year", 2051},
      {"another section", kGood, "water", "y", 930},
      {"a missing key", kGood, "glboal", "x", 7},
      {"a missing section", kGood, "player", "y", 7},
      {"names are exact", kGood, "global", "year", 7},
      {"names are case-sensitive", kGood, "Glboal", "year", 7},
      {"LF line ends and no quotes", "[a]\nk=3.5\n", "a", "k", 3.5},
      {"spaces around", "  [a]  \n  k =  \"4\"  \n", "a", "k", 4},
      {"cut off inside a value", kGood.substr(0, 30), "glboal", "year", 7},
      {"cut off keeps what came before", kGood.substr(0, 30), "glboal", "y", 1520.25},
      {"cut off inside a header", "[glbo", "glboal", "y", 7},
      {"a broken header hides its values", "[a\nk=1\n", "a", "k", 7},
      {"not finite: nan", "[a]\nk=\"nan\"\n", "a", "k", 7},
      {"not finite: inf", "[a]\nk=\"inf\"\n", "a", "k", 7},
      {"not finite: overflow", "[a]\nk=\"1e999\"\n", "a", "k", 7},
      {"not a number", "[a]\nk=\"12abc\"\n", "a", "k", 7},
      {"empty value", "[a]\nk=\"\"\n", "a", "k", 7},
      {"a comment", "[a]\n;k=1\n", "a", "k", 7},
      {"a repeated key: the later wins", "[a]\nk=1\nk=2\n", "a", "k", 2},
      {"a repeated header goes on with its section", "[a]\nk=1\n[b]\nk=5\n[a]\nk=2\n", "a", "k", 2},
      {"binary garbage", std::string("\x00\xff[a]\x01\n=\n==\n]\n[", 16), "a", "k", 7},
      {"an empty file", "", "a", "k", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    save.write("t.ini", c.text);
    ini_open("t.ini");
    // No text in the table holds the value 7, so a 7 here can only be the default.
    EXPECT_EQ(ini_read_real(c.section, c.key, 7), c.expected);
    ini_close();
  }
}

TEST_F(Ini, AMissingFileReadsTheDefaults) {
  ini_open("platform_save.ini");
  EXPECT_EQ(ini_read_real("glboal", "year", 2030), 2030);
  EXPECT_EQ(ini_read_string("glboal", "year", "none"), "none");
  EXPECT_FALSE(ini_section_exists("glboal"));
  ini_close();
  EXPECT_FALSE(std::filesystem::exists(save.path("platform_save.ini")));  // nothing written
}

TEST_F(Ini, WritesInFileOrderWithSixDecimalsAndCrLf) {
  ini_open("platform_save.ini");
  ini_write_real("glboal", "y", 12.5);
  ini_write_real("glboal", "year", 2033.5);
  ini_write_real("water", "y", -3);
  ini_write_real("glboal", "y", 13);  // rewritten in place
  ini_close();
  EXPECT_EQ(save.read("platform_save.ini"),
            "[glboal]\r\ny=\"13.000000\"\r\nyear=\"2033.500000\"\r\n[water]\r\ny=\"-3.000000\"\r\n");
  // Opened again so that the values come from the saved file and not from memory.
  ini_open("platform_save.ini");
  EXPECT_EQ(ini_read_real("glboal", "year", 0), 2033.5);
  EXPECT_TRUE(ini_key_exists("water", "y"));
  ini_close();
}

TEST_F(Ini, NothingReachesTheDiskBeforeCloseAndTheRenameLeavesNoTemporary) {
  save.write("platform_save.ini", kGood);
  ini_open("platform_save.ini");
  ini_write_real("player", "x", 1);
  // Until the close, the old file stands complete: a crash here loses only the new save.
  EXPECT_EQ(save.read("platform_save.ini"), kGood);
  ini_close();
  EXPECT_NE(save.read("platform_save.ini").find("[player]\r\nx=\"1.000000\"\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(save.path("platform_save.ini.tmp")));
}

TEST_F(Ini, ABundledFileIsReadAndTheChangeIsSavedBesideIt) {
  bundle.write("settings.ini", "[a]\nk=\"1\"\n");
  ini_open("settings.ini");
  EXPECT_EQ(ini_read_real("a", "k", 0), 1);
  ini_write_real("a", "k", 2);
  ini_close();
  EXPECT_EQ(bundle.read("settings.ini"), "[a]\nk=\"1\"\n");
  ini_open("settings.ini");
  // The bundled file still says 1, so a 2 shows that the saved copy is preferred on the next open.
  // The file stays open for TearDown to close.
  EXPECT_EQ(ini_read_real("a", "k", 0), 2);
}

TEST_F(Ini, ARefusedNameReadsDefaultsAndWritesNothing) {
  ini_open("../escape.ini");
  ini_write_real("a", "k", 1);
  EXPECT_EQ(ini_read_real("a", "k", 5), 1);  // in memory only
  ini_close();
  // When a path ends in a slash, the first parent_path only drops the slash; the second then goes
  // up one folder, to where "../" leads.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(save.dir()).parent_path().parent_path() / "escape.ini"));
}

TEST(IniText, ALargeSectionKeepsItsKeysInOrderAndTheLaterValue) {
  std::string text = "[big]\n";
  for (int i = 0; i < 20; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // Repeats one early key and the last one, and puts k3 in a second section to show that sections
  // don't share keys.
  text += "k3=33\nk19=1919\n[other]\nk3=0\n";
  IniData d = ini_parse(text);
  for (int i = 0; i < 20; ++i) ASSERT_NE(d.find("big", "k" + std::to_string(i)), nullptr) << i;
  EXPECT_EQ(*d.find("big", "k3"), "33");
  EXPECT_EQ(*d.find("big", "k19"), "1919");
  EXPECT_EQ(d.find("big", "k20"), nullptr);
  d.set("big", "k5", "five");
  d.set("big", "k20", "new");
  // 20 distinct keys plus k20 make 21; the repeated k3 and k19 added no entries. An assertion,
  // since index 20 is read below.
  ASSERT_EQ(d.sections()[0].values.size(), 21u);
  EXPECT_EQ(d.sections()[0].values[5].second, "five");
  EXPECT_EQ(d.sections()[0].values[20].first, "k20");
  EXPECT_EQ(*d.find("big", "k20"), "new");
  EXPECT_EQ(*d.find("other", "k3"), "0");
}

TEST(IniText, ValuesNeverBreakTheirLine) {
  IniData d;
  d.set("a", "k", "two\r\nlines");
  IniData back = ini_parse(ini_serialize(d));
  ASSERT_NE(back.find("a", "k"), nullptr);
  // The CR and the LF each become one space, hence two.
  EXPECT_EQ(*back.find("a", "k"), "two  lines");
}

}  // namespace
