/*
 * Checks the helpers shared by the lists: column widths, item comparers, function signatures and
 * the framed list header. The texts come from the editor's main string table through Lookup, while
 * text measuring is replaced by a fixed width per character, so the expected widths can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/elements/shared_list_texts.h"
#include "platform/ui/res_script.h"

namespace {

// The editor's main string table, read from the resource folder.
const char* Lookup(uint32_t id) {
  static const plat::StringTable table = [] {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/editor/res/strings.txt");
    std::stringstream all;
    all << in.rdbuf();
    return plat::StringTable(all.str());
  }();
  const std::string* s = table.Find(id);
  return s ? s->c_str() : nullptr;
}

TEST(SharedListTexts, ColumnWidths) {
  auto measure = [](const std::string& s) { return int(s.size()) * 7; };
  // The entry already present must survive: the five new widths are appended after it.
  std::vector<int> widths{99};
  MeasureColumnWidths(widths, measure, {"Name", "size", "Date", "Bogus", "Continuous"}, Lookup);
  ASSERT_EQ(widths.size(), 6u);
  EXPECT_EQ(widths[0], 99);
  EXPECT_EQ(widths[1], 10 * 7 + 16);
  EXPECT_EQ(widths[2], 9 * 7);   // " 999999  " is wider than "size__"
  EXPECT_EQ(widths[3], 20 * 7);
  // An unknown heading gets a fixed 320 that does not depend on the measured text.
  EXPECT_EQ(widths[4], 320);
  EXPECT_EQ(widths[5], 10 * 7 + 16);
}

TEST(SharedListTexts, SortComparers) {
  uint8_t a[20] = {'a', 'b'}, b[20] = {'A', 'C'};
  // Case is ignored: by byte value 'a' would sort after 'A', yet "ab" comes before "AC". The flag
  // 0 reverses the order.
  EXPECT_LT(CompareTextItems(a, b, 1), 0);
  EXPECT_GT(CompareTextItems(a, b, 0), 0);
  EXPECT_EQ(CompareTextItems(a, nullptr, 1), 0);
  plat::StoreU32(a + 10, 5, plat::Endian::Little);  // column 1
  plat::StoreU32(b + 10, 9, plat::Endian::Little);
  // The high word selects the column and the lowest bit the ascending order, so 5 sorts before 9
  // here.
  EXPECT_EQ(CompareItemNumbers(a, b, (1u << 16) | 1), -1);
  EXPECT_EQ(CompareItemNumbers(a, b, 1u << 16), 1);  // descending: the larger number first
}

TEST(SharedListTexts, FunctionSignature) {
  FunctionSignature sig(Lookup);
  // After the name and a number come the return type, the argument count and the argument types: 0
  // is integer, then two arguments, 0 and 1, integer and real.
  EXPECT_EQ(sig.Format("ADD, 1, 0, 2, 0, 1"), "ADD Integer type, argumeter=Integer Real ");
  EXPECT_EQ(sig.Format("A, 1, 2"), "This function cannot be used.");
  EXPECT_EQ(sig.Format("B, 1, 3, 0"), "B ID type");
  // An argument count of 21 is refused with an empty text. In the next case the unknown argument
  // type 7 is merely left out.
  EXPECT_EQ(sig.Format("C, 1, 0, 21"), "");
  EXPECT_EQ(sig.Format("D, 1, 1, 2, 2, 7"), "D Real type, argumeter=String ");
}

TEST(SharedListTexts, ListHeader) {
  std::string out;
  EXPECT_EQ(MakeListHeader(out, 5, "X", "", 0, Lookup), 0);
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 8;
  t.tm_min = 5;
  t.tm_sec = 9;
  // The fields are read as local time, with months counted from 0 and years from 1900.
  std::time_t when = mktime(&t);
  ASSERT_EQ(MakeListHeader(out, 1, "MAIN", "first\rsecond\rthird", when, Lookup), 1);
  std::string stars(72, '*');
  // Text padded to 68 plus two characters at either side gives the 72 of the star line. A text
  // longer than 68 would make the unsigned subtraction wrap.
  auto framed = [](std::string s) { return "* " + s + std::string(68 - s.size(), ' ') + " *\r\n"; };
  EXPECT_EQ(out, stars + "\r\n" + framed("Screen document : MAIN    ") +
                     framed("Comment : first" + std::string(35, ' ')) + framed("Date : 26/12/14 08:05:09") +
                     stars + "\r\n");
}

}  // namespace
