/*
 * Checks the registration list, which maps numbers to names in separate kinds for screens, texts
 * and textures. Small files written to the fixture's folder go through Load, are looked up by
 * number or name, and come back as bytes through Encode or Save. A refused Load returns 0 and
 * leaves its reason in LoadErrorDetail, outside the list. Edits set a changed mark, and that mark
 * decides whether Save writes.
 */
#include "editor/projectdata/registration_list.h"

#include "editor/projectdata/list_file.h"
#include "editor/app/tests/app_fixture.h"

namespace {

using Registrations = AppFixture;

// The upper limit depends on the kind: 1024 is refused as a screen but taken as a texture, and a
// text may go up to 10240. Number 0, a second "=" and a line without a name each fail the load.
TEST_F(Registrations, LinesByKind) {
  struct Case {
    const char* file;
    int ok;
    int number, kind;
    const char* name;
  } cases[] = {
      {"[PAD]\r\n0005=MAIN\r\n", 1, 5, kRegistrationScreen, "MAIN"},
      {"[STR]\r\n0005=MAIN\r\n", 1, 5, kRegistrationText, "MAIN"},
      {"[pad]\r\n7 , SUB\r\n", 1, 7, kRegistrationScreen, "SUB"},
      {"0001=LOST\r\n[TEX]\r\n\r\n1024=WOOD\r\n", 1, 1024, kRegistrationTexture, "WOOD"},
      {"[STR]\r\n10240=LAST\r\n", 1, 10240, kRegistrationText, "LAST"},
      {"[PAD]\r\n0000=ZERO\r\n", 0, 0, 0, nullptr},
      {"[PAD]\r\n1024=HIGH\r\n", 0, 0, 0, nullptr},
      {"[PAD]\r\n0001=A=B\r\n", 0, 0, 0, nullptr},
      {"[PAD]\r\n0001\r\n", 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Put("P.REG", c.file);
    RegistrationList list;
    ASSERT_EQ(list.Load(dir + "P.REG"), c.ok);
    if (c.ok) {
      EXPECT_STREQ(list.GetNameAt(c.number, c.kind), c.name);
      EXPECT_EQ(list.GetUsedCount(c.kind), 1);
    }
  }
  // The detail names the failing line.
  Put("P.REG", "[PAD]\r\n0001=A\r\n\r\n0000=B\r\n");
  RegistrationList list;
  EXPECT_EQ(list.Load(dir + "P.REG"), 0);
  EXPECT_EQ(LoadErrorDetail, "on 4 line, error (the number of items or value invalid) exists.");
}

TEST_F(Registrations, RoundTripsByteForByte) {
  const std::string text = "[PAD]\r\n0001=MAIN\r\n0012=SUB\r\n1023=END\r\n\r\n[STR]\r\n10240=LAST\r\n\r\n[TEX]\r\n\r\n";
  Put("P.REG", text);
  RegistrationList list;
  ASSERT_EQ(list.Load(dir + "P.REG"), 1);
  EXPECT_FALSE(list.IsChanged());
  EXPECT_EQ(list.Encode(), text);
  EXPECT_EQ(list.Find("sub", kRegistrationScreen), 12);
  // Kinds are searched apart: SUB is screen 12 but no text, and 0 can mean "not found" because
  // numbers start at 1.
  EXPECT_EQ(list.Find("SUB", kRegistrationText), 0);
}

TEST_F(Registrations, SavesOnlyWhenChangedThroughTheBackupName) {
  Put("P.REG", "[PAD]\r\n0001=OLD\r\n");
  RegistrationList list;
  ASSERT_EQ(list.Load(dir + "P.REG"), 1);
  EXPECT_EQ(list.Save(dir + "P.REG"), 1);
  EXPECT_FALSE(Exists("P.RE_"));  // unchanged: the file is not touched
  EXPECT_EQ(list.SetName("NEW", 1, kRegistrationScreen), 1);
  EXPECT_EQ(list.SetName("X", 1024, kRegistrationScreen), 0);
  EXPECT_EQ(list.Save(dir + "P.REG"), 1);
  EXPECT_EQ(Get("P.RE_"), "[PAD]\r\n0001=OLD\r\n");
  EXPECT_EQ(Get("P.REG"), "[PAD]\r\n0001=NEW\r\n\r\n[STR]\r\n\r\n[TEX]\r\n\r\n");
  EXPECT_FALSE(list.IsChanged());
}

TEST_F(Registrations, AFailedWriteKeepsTheListChanged) {
  RegistrationList list;
  list.SetName("MAIN", 1, kRegistrationScreen);
  EXPECT_EQ(list.Save(dir + "missing/P.REG"), 0);
  EXPECT_TRUE(list.IsChanged());
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E002: File cannot be opened"});
}

TEST_F(Registrations, NumbersOutOfRangeGiveNothing) {
  RegistrationList list;
  std::string name = "x";
  EXPECT_EQ(list.GetName(name, 0, kRegistrationScreen), 0);
  // A failed lookup empties the caller's string instead of leaving the old "x".
  EXPECT_EQ(name, "");
  EXPECT_EQ(list.GetNameAt(10241, kRegistrationText), nullptr);
  // An unused number within range gives an empty string; only one outside it gives null.
  EXPECT_STREQ(list.GetNameAt(10240, kRegistrationText), "");
  EXPECT_EQ(list.Load(dir + "NONE.REG"), 1);  // a missing file registers nothing
}

}  // namespace
