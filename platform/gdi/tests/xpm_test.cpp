/*
 * Checks ReadXpm from both sides: small pictures whose dots are read back from the surface, and
 * malformed ones that must give no surface. The good pictures go through the array overload, the
 * bad ones pass an explicit count.
 */
#include "platform/gdi/xpm.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Xpm, ReadsColoursAndTransparentDots) {
  // The first colour line defines the space character as a dot, so the row " rr" begins with a
  // transparent one.
  static const char* const pic[] = {"3 2 3 1", "  c None", "r c #FF0000", "b c #0000ff", "r b", " rr"};
  auto s = ReadXpm(pic, Rgb(1, 2, 3));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 3);
  EXPECT_EQ(s->height(), 2);
  EXPECT_EQ(s->Get(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(s->Get(1, 0), Rgb(1, 2, 3));
  EXPECT_EQ(s->Get(2, 0), Rgb(0, 0, 255));
  EXPECT_EQ(s->Get(2, 1), Rgb(255, 0, 0));

  static const char* const two[] = {"2 1 2 2", "aa c #000000", "ab c #FFFFFF", "abaa"};
  auto t = ReadXpm(two);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Get(0, 0), kWhite);
  EXPECT_EQ(t->Get(1, 0), kBlack);
}

TEST(Xpm, RefusesMalformedPictures) {
  const char* const cases[][4] = {
      {"2 1 1 1", "a c #000000", "aaa", nullptr},   // row too long
      {"2 1 1 1", "a c #000000", "ab", nullptr},    // unknown dot
      {"2 1 1 1", "a c red", "aa", nullptr},        // colour not in #RRGGBB
      {"2 1 1 1", "a c #00000G", "aa", nullptr},    // not hexadecimal
      {"2 2 1 1", "a c #000000", "aa", nullptr},    // a row missing
      {"0 1 1 1", "a c #000000", "", nullptr},      // no width
      {"2 1 1 3", "aaa c #000000", "aaaaaa", nullptr},  // three characters a dot
      {"x", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Counts the strings before the null padding: the "x" case gives 1 and so fails on its header.
    size_t n = 0;
    while (n < 4 && c[n]) ++n;
    EXPECT_FALSE(ReadXpm(c, n)) << c[0] << " / " << (n > 2 ? c[2] : "");
  }
}

}  // namespace
}  // namespace plat
