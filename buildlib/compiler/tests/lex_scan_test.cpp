// The scanning steps both lexers share, over a plain text with each language's line ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "buildlib/compiler/common/lex_scan.h"

namespace kiltrum::compiler::testing {
namespace {

// A text read byte by byte, 0 at its end; what is left is the text after the read position.
struct Text {
  std::string s;
  size_t pos = 0;
  int Get() { return pos < s.size() ? static_cast<unsigned char>(s[pos++]) : 0; }
  void Unget() {
    if (pos > 0) --pos;
  }
  std::string Left() const { return s.substr(pos); }
  auto get() {
    return [this] { return Get(); };
  }
  auto unget() {
    return [this] { Unget(); };
  }
};

TEST(LexScan, RadixDigitsStopAtTheFirstOtherByteAndGiveItBack) {
  const struct {
    const char* after;  // the text after "&H" or "&O"
    int base;
    uint32_t value;
    const char* left;
  } cases[] = {
      {"1F+2", 16, 0x1F, "+2"},
      {"ff", 16, 0xFF, ""},        // the end of the text is not given back
      {"17 ", 8, 017, " "},
      {"19", 8, 01, ""},           // a digit outside the base is skipped
      {"1G2", 16, 0x12, ""},       // so is a letter beyond F, the literal runs on
      {"100000000", 16, 0, ""},    // the low 32 bits
      {"\n", 16, 0, "\n"},
  };
  for (const auto& c : cases) {
    Text t{c.after};
    EXPECT_EQ(lex::ScanRadixDigits(c.base, t.get(), t.unget()), c.value) << c.after;
    EXPECT_EQ(t.Left(), c.left) << c.after;
  }
  EXPECT_EQ(lex::RadixOf('h'), 16);
  EXPECT_EQ(lex::RadixOf('O'), 8);
  EXPECT_EQ(lex::RadixOf('B'), 0);
}

TEST(LexScan, CommentRunsToTheLanguagesLineEnd) {
  Text carriage{"a comment\nstill\rX"};
  EXPECT_EQ(lex::SkipComment('\r', carriage.get()), '\r');
  EXPECT_EQ(carriage.Left(), "X");
  Text feed{"a comment\rstill\nX"};
  EXPECT_EQ(lex::SkipComment('\n', feed.get()), '\n');
  EXPECT_EQ(feed.Left(), "X");
  Text open{"to the end"};
  EXPECT_EQ(lex::SkipComment('\n', open.get()), 0);
}

TEST(LexScan, QuotedTextEndsAtItsQuoteOrLineAndReportsAnOverlongTextOnce) {
  const struct {
    const char* after;  // the text after the opening quote
    const char* lineEnds;
    const char* text;
    bool closed;
    const char* left;
    int reports;
  } cases[] = {
      {"abc\" + 1", "\r\n", "abc", true, " + 1", 0},
      {"ab\r\nX", "\r\n", "ab", false, "\r\nX", 0},  // the line end is given back
      {"a\rb\"", "\n", "a\rb", true, "", 0},          // CR is text where only LF ends a line
      {"abc", "\n", "abc", false, "", 0},
      {"abcdefg\"", "\n", "abcd", true, "", 1},       // cut to four bytes, one report
  };
  for (const auto& c : cases) {
    Text t{c.after};
    int reports = 0;
    lex::QuotedText q = lex::ScanQuoted(4, c.lineEnds, t.get(), t.unget(), [&] { ++reports; });
    EXPECT_EQ(q.text, c.text) << c.after;
    EXPECT_EQ(q.closed, c.closed) << c.after;
    EXPECT_EQ(t.Left(), c.left) << c.after;
    EXPECT_EQ(reports, c.reports) << c.after;
  }
}

TEST(LexScan, StationPrefixIsReadWithItsTildeOrGivenBackWhole) {
  const struct {
    char first;
    const char* after;  // the text after the first character
    const char* rest;   // nullptr: no prefix
    const char* left;
  } cases[] = {
      {'1', "~D100", "", "D100"},
      {'F', "F~D1", "F", "D1"},
      {'0', "12~D1", "12", "D1"},
      {'3', "12~D1", nullptr, "12~D1"},  // three digits start with 0, 1 or 2
      {'1', "2A~D1", nullptr, "2A~D1"},
      {'1', "G~", nullptr, "G~"},
      {'1', "2", nullptr, "2"},          // the end of the text
  };
  for (const auto& c : cases) {
    Text t{c.after};
    std::optional<std::string> rest = lex::ScanStationPrefix(c.first, t.get(), t.unget());
    ASSERT_EQ(rest.has_value(), c.rest != nullptr) << c.first << c.after;
    if (rest) {
      EXPECT_EQ(*rest, c.rest) << c.first << c.after;
    }
    EXPECT_EQ(t.Left(), c.left) << c.first << c.after;
  }
}

TEST(LexScan, OperatorsOfOneAndTwoCharacters) {
  using Op = lex::Operator;
  const struct {
    char first;
    const char* after;  // the text after the first character
    Op op;
    const char* left;
    int givenBack;  // bytes handed to unget: 0 is the end of the text
  } cases[] = {
      {'+', "1", Op::kPlus, "1", -1},         {'-', "-", Op::kMinus, "-", -1},
      {'/', "2", Op::kDivide, "2", -1},       {'\\', "2", Op::kIntDivide, "2", -1},
      {'<', "=3", Op::kLessEqual, "3", -1},   {'<', ">3", Op::kNotEqual, "3", -1},
      {'<', " 3", Op::kLess, " 3", ' '},      {'<', "", Op::kLess, "", 0},
      {'>', "=3", Op::kGreaterEqual, "3", -1}, {'>', "<3", Op::kGreater, "<3", '<'},
      {'>', ">", Op::kGreater, ">", '>'},     {'=', "=", Op::kNone, "=", -1},
      {'*', "2", Op::kNone, "2", -1},
  };
  for (const auto& c : cases) {
    Text t{c.after};
    int givenBack = -1;
    auto unget = [&](int byte) {
      givenBack = byte;
      if (byte) t.Unget();
    };
    EXPECT_EQ(lex::ScanOperator(c.first, t.get(), unget), c.op) << c.first << c.after;
    EXPECT_EQ(t.Left(), c.left) << c.first << c.after;
    EXPECT_EQ(givenBack, c.givenBack) << c.first << c.after;
  }
}

TEST(LexScan, DeviceNameCharacters) {
  for (int c : {int('A'), int('z'), int('0'), int('#'), int('.'), int('/'), int(':'), int('@'), int('~'), 0xBA})
    EXPECT_TRUE(lex::IsDeviceChar(c)) << c;
  for (int c : {int(' '), int('+'), int('-'), int('"'), int('\r'), int('\n'), 0, 0xBB})
    EXPECT_FALSE(lex::IsDeviceChar(c)) << c;
}

}  // namespace
}  // namespace kiltrum::compiler::testing
