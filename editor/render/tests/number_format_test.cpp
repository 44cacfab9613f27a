/*
 * Compares formatted numbers and clock texts with the exact strings expected. The number cases run
 * from a table through one formatting call, while the padding helpers are also called directly to
 * see what they leave behind on failure. The clock tests pass in a made-up time, so the results do
 * not depend on when they run.
 */
#include "editor/render/number_format.h"

#include <gtest/gtest.h>

namespace {

// One row holds the arguments of FormatNumberText in call order, then the expected text. A value
// that cannot be shown in the given length becomes an "e" at the right end of the field.
struct NumberCase {
  double value;
  int length;
  bool zero;
  int cardinal;
  int point;
  int decimals;
  const char* text;
};

TEST(NumberFormat, PanelFormats) {
  // kPointFixed2 places the point inside the integer, so 1234 with 2 decimals reads 12.34, while
  // kPointFixed keeps the value and limits its decimals. A minus sign takes one place of the
  // length.
  const NumberCase cases[] = {
      {-12, 5, true, kCardinalDec, kPointFixed, 0, "-0012"},
      {-12, 5, false, kCardinalDec, kPointFixed, 0, "  -12"},
      {9, 3, false, kCardinalBin, kPointFixed, 0, "  e"},   // needs 4 bits
      {5, 4, true, kCardinalBin, kPointFixed, 0, "0101"},
      {5, 4, false, kCardinalBin, kPointFixed, 0, " 101"},
      {1234, 5, false, kCardinalDec, kPointFixed2, 2, "12.34"},
      {1234, 6, true, kCardinalDec, kPointFixed2, 2, "012.34"},
      {3.14159, 6, false, kCardinalDec, kPointFixed, 2, "  3.14"},
      {123456, 5, false, kCardinalDec, kPointFixed, 0, "    e"},
      {255, 4, false, kCardinalHex, kPointFixed, 0, "  FF"},
      {255, 4, true, kCardinalHex, kPointFixed, 0, "00FF"},
      {8, 3, true, kCardinalOct, kPointFixed, 0, "010"},
      {-1, 8, false, kCardinalHex, kPointFixed, 0, "FFFFFFFF"},  // 32-bit like the panel
      {-1, 10, false, kCardinalUDec, kPointFixed, 0, "4294967295"},
      {1.5, 6, false, kCardinalDec, kPointFloat, 0, "   1.5"},
      {-1.5, 6, true, kCardinalDec, kPointFloat, 0, "-001.5"},
      {3.14159, 4, false, kCardinalDec, kPointFloat, 0, "3.14"},  // cut inside the width
      {1e20, 5, false, kCardinalDec, kPointFloat, 0, "1E+20"},   // exactly the width
      {1.5e20, 6, false, kCardinalDec, kPointFloat, 0, "     e"},  // an exponent is never cut
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(FormatNumberText(c.value, c.length, c.zero, c.cardinal, c.point, c.decimals), c.text)
        << c.value << " length " << c.length << " cardinal " << c.cardinal << " point " << c.point;
}

TEST(NumberFormat, PaddingHelpersRefuseWhatDoesNotFit) {
  std::string out = "keep";
  EXPECT_FALSE(PadDecimalText(out, "123456", 5, true));
  EXPECT_FALSE(FormatBinaryText(out, 8, 3, true));
  // Both failed calls must leave the output string untouched.
  EXPECT_EQ(out, "keep");
  EXPECT_TRUE(PadDecimalText(out, "-7", 4, false));
  // The sign counts towards the width of 4, which leaves three places for digits.
  EXPECT_EQ(out, "-007");
}

std::tm At(int h, int m, int s) {
  std::tm t{};
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

TEST(ClockText, CodesAndBlinkingSeparator) {
  // The separator follows the seconds: a colon at the odd second 7, a blank at the even second 8.
  EXPECT_EQ(FormatClockText("%H%S%m", 0, At(9, 5, 7)), " 9:05");
  EXPECT_EQ(FormatClockText("%H%S%m", 0, At(9, 5, 8)), " 9 05");
  // %h gives a twelve-hour value with a leading zero, so 21 becomes 09.
  EXPECT_EQ(FormatClockText("%h-%s", 0, At(21, 0, 3)), "09-03");
  EXPECT_EQ(FormatClockText("a%qb", 0, At(0, 0, 0)), "ab");  // unknown code gives nothing
}

TEST(ClockText, FullWidthDigitsAndSeparator) {
  // Full-width digits are two bytes counting up from 82 4F for 0, so 7 is 82 56. The odd second
  // shows the separator 81 46.
  EXPECT_EQ(FormatClockText("%m%S", 1, At(0, 7, 1)), "\x82\x4F\x82\x56\x81\x46");
  // Text outside the codes stays as it is.
  EXPECT_EQ(FormatClockText("T%s", 1, At(0, 0, 2)), "T\x82\x4F\x82\x51");
}

TEST(ClockText, LongOutputIsCut) {
  const std::string fmt(40, 'x');
  // Forty letters plus two digits for each code come to more than 64 characters, so the result
  // stops at 64.
  EXPECT_EQ(FormatClockText(fmt + "%H%H%H%H%H%H%H%H%H%H%H%H%H", 0, At(10, 0, 0)).size(), 64u);
}

TEST(ClockText, MeasureCountsCellsAndIntervals) {
  // " 9:05": five half-width cells of 8 dots and four intervals of 2.
  EXPECT_EQ(MeasureClockText("%H%S%m", 0, 0, 2, 0, At(9, 5, 7)), 5 * 8 + 4 * 2);
  // The two-byte character counts as two columns here and as one in the next check. The text after
  // the carriage return adds nothing to either result.
  EXPECT_EQ(CountTextColumns("ab\x82\x60" "c\rzz", false), 5);
  EXPECT_EQ(CountTextColumns("ab\x82\x60" "c\rzz", true), 4);
}

}  // namespace
