/*
 * Checks the text list, which keeps named texts sorted in a fixed number of slots. In a file each
 * entry is a name line, a separator, the text's lines and another separator. Load fills the slots
 * and takes the list's change time from the file's modification time; Save writes the entries back
 * and sets that time on the file. Put, Find and Remove work by name, without regard to case.
 */
#include "editor/projectdata/text_list.h"

#include "editor/projectdata/list_file.h"
#include "editor/app/tests/app_fixture.h"

namespace {

using Texts = AppFixture;
const std::string kSep = "<******>------------------------\r\n";

TEST_F(Texts, RoundTripsAndKeepsTheChangeTimeInTheFile) {
  const std::string text = "ALPHA\r\n" + kSep + "line 1\r\nline 2\r\n" + kSep + "beta\r\n" + kSep + "\r\n" + kSep;
  Put("P.STR", text);
  ASSERT_TRUE(SetFileModifiedSeconds(dir + "P.STR", 1000000000));
  TextList list;
  ASSERT_EQ(list.Load(dir + "P.STR"), 1);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetTextAt(0), "line 1\r\nline 2");
  // An empty text still takes one empty line between its two separators.
  EXPECT_STREQ(list.GetTextAt(1), "");
  EXPECT_EQ(list.GetChangeTime(), 1000000000);
  EXPECT_EQ(list.Encode(), text);

  list.SetChanged(true);
  list.SetChangeTime(1200000000);
  ASSERT_EQ(list.Save(dir + "P.STR"), 1);
  EXPECT_EQ(Get("P.STR"), text);
  EXPECT_EQ(Get("P.ST_"), text);
  std::time_t t = 0;
  ASSERT_TRUE(GetFileModifiedSeconds(dir + "P.STR", t));
  // The time is not part of the file's text, so the bytes stay equal while the modification time
  // moves to the list's value.
  EXPECT_EQ(t, 1200000000);
}

// An empty name line holds no text of the list: it is not counted, and a save leaves it out.
TEST_F(Texts, AnEntryWithoutANameIsAFreeSlot) {
  Put("P.STR", "A\r\n" + kSep + "first\r\n" + kSep + "\r\n" + kSep + "orphan\r\n" + kSep + "B\r\n" + kSep + "second\r\n" +
                   kSep);
  TextList list;
  ASSERT_EQ(list.Load(dir + "P.STR"), 1);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetNameAt(0), "A");
  EXPECT_STREQ(list.GetNameAt(1), "B");
  EXPECT_STREQ(list.GetTextAt(1), "second");
  // Free slots have empty names, yet a search for the empty name must not find one.
  EXPECT_EQ(list.Find(""), -1);
  list.SetChanged(true);
  ASSERT_EQ(list.Save(dir + "P.STR"), 1);
  EXPECT_EQ(Get("P.STR"), "A\r\n" + kSep + "first\r\n" + kSep + "B\r\n" + kSep + "second\r\n" + kSep);
}

TEST_F(Texts, LoadFailuresNameTheLine) {
  struct Case {
    std::string file;
    const char* detail;
    int countAfter;
  } cases[] = {
      {"A\r\n" + kSep + "text\r\n", "Error exist on 3 line.", 0},           // last separator missing
      {"NINECHARS\r\n" + kSep + "x\r\n" + kSep, "Error exist on 2 line.", 0},  // name of 9 bytes
      {"A\r\n" + kSep + "x\r\n" + kSep + "B\r\nnot a separator\r\n", "Error exist on 6 line.", 1},
      {"A\r\n", "Error exist on 1 line.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Put("P.STR", c.file);
    TextList list;
    EXPECT_EQ(list.Load(dir + "P.STR"), 0);
    EXPECT_EQ(LoadErrorDetail, c.detail);
    EXPECT_EQ(list.GetCount(), c.countAfter);  // what was read before the failure stays
  }
}

TEST_F(Texts, PutKeepsNamesSortedAndRemoveClosesTheGap) {
  TextList list;
  for (const char* n : {"delta", "Bravo", "alpha", "_x", "Echo"}) ASSERT_EQ(list.Put(std::string("t-") + n, n), 1);
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetNameAt(i));
  // Letters are lowered before the byte comparison, so "_" (0x5F) sorts before them.
  EXPECT_EQ(names, (std::vector<std::string>{"_x", "alpha", "Bravo", "delta", "Echo"}));
  EXPECT_TRUE(list.IsChanged());

  EXPECT_EQ(list.Put("new", "BRAVO"), 1);  // replaces in place
  EXPECT_EQ(list.GetCount(), 5);
  std::string t;
  EXPECT_EQ(list.GetText(t, "bravo"), 1);
  EXPECT_EQ(t, "new");

  EXPECT_EQ(list.Remove("delta"), 1);
  // Echo moves from slot 4 to 3, and slot 4 becomes free with an empty name.
  EXPECT_STREQ(list.GetNameAt(3), "Echo");
  EXPECT_STREQ(list.GetNameAt(4), "");
  EXPECT_TRUE(list.IsFree(4));
  EXPECT_EQ(list.Remove("delta"), 0);
  // Slots run from 0 to 10239, so 10240 is the first index to give null.
  EXPECT_EQ(list.GetNameAt(10240), nullptr);
}

TEST_F(Texts, TheTableHoldsAtMost10240Names) {
  TextList list;
  char name[16];
  for (int i = 0; i < TextList::kSlots; ++i) {
    // Zero padding makes the names sort in the order they are made, so each one goes in at the
    // end.
    std::snprintf(name, sizeof name, "T%05d", i);
    ASSERT_EQ(list.Put("", name), 1);
  }
  EXPECT_EQ(list.FindFreeSlot(), -1);
  EXPECT_EQ(list.Put("x", "NEW"), 0);
  EXPECT_EQ(list.Put("x", "T00000"), 1);  // an existing name still takes a new text
}

}  // namespace
