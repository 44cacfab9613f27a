#include "platform/base/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace plat;
namespace fs = std::filesystem;

namespace {

const char* kText =
    "; settings of the editor\r\n"
    "[QxApp]\r\n"
    "Project = Demo \r\n"
    "Snap=20\r\n"
    "odd line without equals\r\n"
    "Quoted=\" padded \"\r\n"
    "\r\n"
    "[qxapp]\r\n"
    "Snap=99\r\n"
    "[Page 1]\r\n"
    "Panel=405\r\n";

TEST(IniDocument, LooksUpWithoutRegardToCaseFirstNameWins) {
  IniDocument d = IniDocument::Parse(kText);
  struct Case { const char* section; const char* key; std::optional<std::string> value; } cases[] = {
      {"QXAPP", "project", "Demo"},   // trimmed
      {"qxApp", "SNAP", "20"},        // the first of two equal sections
      {"QxApp", "Quoted", " padded "},  // one pair of quotes removed, inside kept
      {"page 1", "Panel", "405"},
      {"QxApp", "odd line without equals", std::nullopt},
      {"QxApp", "Panel", std::nullopt},
      {"Missing", "Snap", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(d.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(d.Sections(), (std::vector<std::string>{"QxApp", "Page 1"}));
  EXPECT_EQ(d.Keys("qxapp"), (std::vector<std::string>{"Project", "Snap", "Quoted"}));
}

TEST(IniDocument, EditsKeepEveryOtherLine) {
  IniDocument d = IniDocument::Parse(kText);
  d.Set("qxapp", "SNAP", "5");          // existing key: name keeps its case
  d.Set("QxApp", "New", "1");           // after the last key of the section
  d.Set("Page 2", "Option00", "1A");     // new section at the end
  EXPECT_TRUE(d.RemoveKey("page 1", "PANEL"));
  EXPECT_FALSE(d.RemoveKey("page 1", "Panel"));
  EXPECT_EQ(d.Serialize(),
            "; settings of the editor\r\n"
            "[QxApp]\r\n"
            "Project = Demo \r\n"
            "Snap=5\r\n"
            "odd line without equals\r\n"
            "Quoted=\" padded \"\r\n"
            "New=1\r\n"
            "\r\n"
            "[qxapp]\r\n"
            "Snap=99\r\n"
            "[Page 1]\r\n"
            "[Page 2]\r\n"
            "Option00=1A\r\n");
  EXPECT_TRUE(d.RemoveSection("QXAPP"));
  EXPECT_EQ(d.Get("QxApp", "Snap"), "99");  // the second section of that name now answers
}

TEST(IniDocument, KeepsTheLineEndOfTheFile) {
  IniDocument d = IniDocument::Parse("[A]\nk=1\n");
  d.Set("A", "j", "2");
  EXPECT_EQ(d.Serialize(), "[A]\nk=1\nj=2\n");
  EXPECT_EQ(IniDocument::Parse("").Serialize(), "");
}

class IniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(QX_TEST_TMP);
    path = std::string(QX_TEST_TMP) + "/ini_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".INI";
    fs::remove(path);
  }
  std::string Text() {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string path;
};

TEST_F(IniFile, WriteCreatesFileAndSectionAndDeletes) {
  EXPECT_TRUE(WriteProfileString(path, "S", "a", "1"));
  EXPECT_TRUE(WriteProfileString(path, "S", "b", "2"));
  EXPECT_TRUE(WriteProfileString(path, "T", "c", "3"));
  EXPECT_EQ(Text(), "[S]\r\na=1\r\nb=2\r\n[T]\r\nc=3\r\n");
  EXPECT_TRUE(WriteProfileString(path, "s", "A", nullptr));  // key removed
  EXPECT_TRUE(WriteProfileString(path, "t", nullptr, nullptr));  // section removed
  EXPECT_EQ(Text(), "[S]\r\nb=2\r\n");
  EXPECT_TRUE(WriteProfileString(path, nullptr, nullptr, nullptr));  // flush
  EXPECT_FALSE(WriteProfileString(path, nullptr, "k", "v"));
  // A line end in a value would become lines of their own.
  EXPECT_FALSE(WriteProfileString(path, "S", "b", "1\r\n[X]"));
  EXPECT_FALSE(WriteProfileString(path, "S", "k=x", "1"));
  EXPECT_EQ(Text(), "[S]\r\nb=2\r\n");
  // Deleting from a file that does not exist creates nothing.
  fs::remove(path);
  EXPECT_TRUE(WriteProfileString(path, "S", "b", nullptr));
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFile, ManyKeysInOneWriteAsOneByOne) {
  std::ofstream(path, std::ios::binary) << "; kept\r\n[S]\r\na=0\r\n";
  const std::vector<ProfileEntry> entries = {{"S", "a", "1"}, {"S", "b", "2"}, {"T", "c", "3"}, {"s", "B", "4"}};
  EXPECT_TRUE(WriteProfileStrings(path, entries));
  const std::string many = Text();
  std::ofstream(path, std::ios::binary) << "; kept\r\n[S]\r\na=0\r\n";
  for (const ProfileEntry& e : entries) ASSERT_TRUE(WriteProfileString(path, e.section.c_str(), e.key.c_str(), e.value.c_str()));
  EXPECT_EQ(many, Text());
  EXPECT_EQ(many, "; kept\r\n[S]\r\na=1\r\nb=4\r\n[T]\r\nc=3\r\n");
  // An entry that cannot be written is left out, the answer says so, and the rest is written.
  EXPECT_FALSE(WriteProfileStrings(path, {{"S", "a", "5"}, {"S", "k=x", "1"}, {"S", "b", "1\r\n[X]"}}));
  EXPECT_EQ(Text(), "; kept\r\n[S]\r\na=5\r\nb=4\r\n[T]\r\nc=3\r\n");
}

TEST_F(IniFile, OddLineEndsSurviveAWrite) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"[A]\r\nk=1\r\n\r", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n\r"},  // a lone CR ends the file
      {"[A]\r\nk=1\r", "A", "k", "5", "[A]\r\nk=5\r"},
      {"[A]\r\nk=1\r", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
      {"[A]\r\n[B\r", "A", "j", "2", "[A]\r\nj=2\r\n[B\r"},  // ... behind a section name
      {"[A\rB]\n[C]\nk=1\n", "C", "j", "2", "[A\rB]\n[C]\nk=1\nj=2\n"},
      {"[A]\nk=1\r\nm=2\n", "A", "j", "3", "[A]\nk=1\r\nm=2\nj=3\r\n"},  // mixed line ends
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.before;
    ASSERT_TRUE(WriteProfileString(path, c.section, c.key, c.value)) << c.before;
    EXPECT_EQ(Text(), c.after) << c.before;
  }
  std::ofstream(path, std::ios::binary) << "[A]\r\nk=1\r";
  EXPECT_EQ(GetProfileString(path, "A", "k", "", 16), "1");
  std::ofstream(path, std::ios::binary) << "[A\rB]\n[C]\n";
  EXPECT_EQ(GetProfileSections(path), (std::vector<std::string>{"A\rB", "C"}));
}

TEST_F(IniFile, ReadsCutToTheCallersBuffer) {
  ASSERT_TRUE(WriteProfileString(path, "Page 1", "Comment", "abcdefghij"));
  ASSERT_TRUE(WriteProfileString(path, "Page 2", "Option00", "1A"));
  struct Case { const char* section; const char* key; const char* def; size_t size; std::string want; } cases[] = {
      {"PAGE 1", "comment", "", 258, "abcdefghij"},
      {"Page 1", "Comment", "", 5, "abcd"},
      {"Page 1", "Comment", "", 0, ""},
      {"Page 1", "Missing", "def  ", 258, "def"},  // trailing blanks of the default go
      {"Page 1", "Missing", nullptr, 258, ""},
      {nullptr, nullptr, "", 258, std::string("Page 1\0Page 2\0", 14)},
      {nullptr, nullptr, "", 10, std::string("Page 1\0P\0", 9)},
      {"page 2", nullptr, "", 258, std::string("Option00\0", 9)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetProfileString(path, c.section, c.key, c.def, c.size), c.want) << c.size;
  EXPECT_EQ(GetProfileString(path + ".none", "a", "b", "dflt", 258), "dflt");
  EXPECT_EQ(GetProfileSections(path), (std::vector<std::string>{"Page 1", "Page 2"}));
}

TEST_F(IniFile, IntegersAsTheSystemReadsThem) {
  std::ofstream(path) << "[QxApp]\nTabs=-1\nSnap=20px\nBad=x1\nEmpty=\n";
  EXPECT_EQ(GetProfileInt(path, "QxApp", "Tabs", 7), -1);
  EXPECT_EQ(GetProfileInt(path, "QxApp", "Snap", 7), 20);
  EXPECT_EQ(GetProfileInt(path, "QxApp", "Bad", 7), 0);
  EXPECT_EQ(GetProfileInt(path, "QxApp", "Empty", 7), 7);
  EXPECT_EQ(GetProfileInt(path, "QxApp", "Missing", 7), 7);
}

// A scope reads each file once for its reads; a write through it is seen at once; after the
// scope every read reads the file again.
TEST_F(IniFile, AReadScopeReadsEachFileOnce) {
  std::ofstream(path, std::ios::binary) << "[S]\r\na=1\r\n";
  const std::string missing = path + ".none";
  {
    IniReadScope once;
    EXPECT_EQ(GetProfileString(path, "S", "a", "", 16), "1");
    EXPECT_EQ(GetProfileInt(path, "s", "b", 7), 7);
    EXPECT_EQ(GetProfileSections(path), (std::vector<std::string>{"S"}));
    EXPECT_EQ(GetProfileString(missing, "S", "a", "dflt", 16), "dflt");
    EXPECT_EQ(once.FilesRead(), 2u);
    // Written behind the scope's back: the scope answers from what it read.
    std::ofstream(path, std::ios::binary) << "[S]\r\na=2\r\n";
    EXPECT_EQ(GetProfileString(path, "S", "a", "", 16), "1");
    // Written through the profile routines: the scope holds what was written.
    ASSERT_TRUE(WriteProfileString(path, "S", "c", "3"));
    EXPECT_EQ(GetProfileInt(path, "S", "c", 0), 3);
    EXPECT_EQ(once.FilesRead(), 2u);
  }
  EXPECT_EQ(Text(), "[S]\r\na=1\r\nc=3\r\n");
  std::ofstream(path, std::ios::binary) << "[S]\r\na=4\r\n";
  EXPECT_EQ(GetProfileString(path, "S", "a", "", 16), "4");
}

}  // namespace
