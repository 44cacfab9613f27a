/*
 * Checks that function lists, function headers and bitmap pad lists survive the trip from text
 * file to memory and back. The fixture's Put writes a file below dir, a list loads it, and Encode
 * or Save turns it into text again for the comparison. A failing Load returns 0 and leaves its
 * reason in the shared LoadErrorDetail, so the detail has to be compared before the next load.
 */
#include "editor/projectdata/function_list.h"

#include <cstring>

#include "editor/projectdata/bitmap_pad_list.h"
#include "editor/projectdata/list_file.h"
#include "editor/app/tests/app_fixture.h"

namespace {

using Functions = AppFixture;
using BitmapPads = AppFixture;
// A function record is its header line, this line, the body and this line again, with CRLF line
// ends.
const std::string kSep = "<******>------------------------\r\n";

TEST_F(Functions, LoadsBothKindsAndSavesOnlyTheUsers) {
  const std::string standard = "ABS, 1, 0, 1, 0\r\n" + kSep + "ABS = x\r\n" + kSep;
  const std::string user = "calc, 1, 0, 2, 0, 0\r\n" + kSep + "A = 1\r\nB = 2\r\n" + kSep;
  Put("GENERAL.FNC", standard);
  Put("USER.FNC", user);
  FunctionList list;
  ASSERT_EQ(list.Load(dir + "GENERAL.FNC", 0), 1);
  ASSERT_EQ(list.Load(dir + "USER.FNC", 1), 1);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetFlagAt(1), 1);
  // The line end before the closing separator is not part of the body; Encode puts it back.
  EXPECT_STREQ(list.GetBodyAt(1), "A = 1\r\nB = 2");
  EXPECT_EQ(list.Find("*CALC, 1, 0, 2, 0, 0"), -1);  // the name field is "*CALC"
  EXPECT_EQ(list.Find("CALC, 1, 0, 2, 0, 0"), 1);
  EXPECT_EQ(list.Find(""), -1);
  EXPECT_EQ(list.Encode(1), user);
  EXPECT_EQ(list.Encode(0), standard);

  EXPECT_EQ(list.Put("A = 3", 1, "CALC, 1, 0, 0"), 1);  // same name: replaced in place
  EXPECT_EQ(list.Put("", 1, "NEWF, 0, 0, 0"), 2);       // new name: the new last index
  ASSERT_EQ(list.Save(dir + "USER.FNC", 1), 1);
  // An empty body still writes one empty line between its separators. The standard ABS has flag 0
  // and stays out of the file saved for flag 1.
  EXPECT_EQ(Get("USER.FNC"), "CALC, 1, 0, 0\r\n" + kSep + "A = 3\r\n" + kSep + "NEWF, 0, 0, 0\r\n" + kSep + "\r\n" + kSep);
  EXPECT_EQ(Get("USER.FN_"), user);
}

TEST_F(Functions, LoadFailures) {
  struct Case {
    std::string file;
    const char* detail;
  } cases[] = {
      {kSep + "body\r\n" + kSep, "Error exist on 2 line."},  // the separator is read as a header
      {std::string(1025, 'F') + "\r\n" + kSep + "x\r\n" + kSep, "Error exist on 2 line."},
      {"F, 0, 0, 0\r\n" + kSep + "x\r\n", "Error exist on 3 line."},
  };
  for (const auto& c : cases) {
    Put("U.FNC", c.file);
    FunctionList list;
    EXPECT_EQ(list.Load(dir + "U.FNC", 1), 0);
    EXPECT_EQ(LoadErrorDetail, c.detail);
  }
  Put("U.FNC", std::string(1024, 'F') + "\r\n" + kSep + "x\r\n" + kSep);
  FunctionList list;
  EXPECT_EQ(list.Load(dir + "U.FNC", 1), 1);  // 1,024 characters are allowed
}

TEST(FunctionDecl, FormatsTheHeaderLine) {
  FunctionDecl d{};
  std::strcpy(d.name, "ADD");
  d.kind = 1;
  d.resultType = 0;
  d.argumentCount = 2;
  d.argumentTypes[0] = 0;
  d.argumentTypes[1] = 1;
  std::string line;
  EXPECT_EQ(FormatFunctionDecl(line, d), 1);
  EXPECT_EQ(line, "ADD, 1, 0, 2, 0, 1");
  EXPECT_TRUE(IsValidFunctionDecl(d));
  d.argumentCount = 21;
  EXPECT_FALSE(IsValidFunctionDecl(d));
  d.argumentCount = 0;
  std::memset(d.name, 'N', sizeof d.name);  // no terminator within 22 bytes
  EXPECT_FALSE(IsValidFunctionDecl(d));
}

TEST_F(BitmapPads, ReadsBitmapFirstAndRoundTrips) {
  const std::string text = "LOGO, MAIN\r\nPHOTO, SUB\r\n";
  // Both "=" and a comma split a pair and the empty line is skipped, so PHOTO has index 1. Encode
  // writes the comma form.
  Put("P.BPL", "LOGO = MAIN\r\n\r\nPHOTO,SUB\r\n");
  BitmapPadList list;
  ASSERT_EQ(list.Load(dir + "P.BPL"), 1);
  std::string screen, bitmap;
  ASSERT_EQ(list.GetAt(screen, bitmap, 1), 1);
  EXPECT_EQ(screen, "SUB");
  EXPECT_EQ(bitmap, "PHOTO");
  EXPECT_EQ(list.Encode(), text);
  EXPECT_EQ(list.GetAt(screen, bitmap, 2), 0);

  for (const char* bad : {"LOGO\r\n", "A, B, C\r\n"}) {
    Put("P.BPL", bad);
    BitmapPadList l;
    EXPECT_EQ(l.Load(dir + "P.BPL"), 0);
    EXPECT_EQ(LoadErrorDetail, "on 1 line, error (the number of items or value invalid) exists.");
  }
  Put("P.BPL", "");
  BitmapPadList empty;
  EXPECT_EQ(empty.Load(dir + "P.BPL"), 1);
  EXPECT_EQ(empty.GetCount(), 0);
}

}  // namespace
