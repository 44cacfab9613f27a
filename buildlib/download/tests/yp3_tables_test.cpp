// The fixed drawing tables of section 1 and the driver files and PLC block of section 2.
#include <gtest/gtest.h>

#include "buildlib/download/yp3_build.h"
#include "platform/base/bytes.h"

namespace kiltrum {
namespace {

using plat::Bytes;
using plat::Hex;

TEST(Yp3SystemTables, LayoutAndVerticalPatternSwap) {
  Bytes h = SystemTablesPac(false);
  // A head of 32 bytes and 16 patterns of 8 bytes each make 160.
  ASSERT_EQ(h.size(), 160u);
  // The first four words are offsets: 0x10 = 16 and 0x18 = 24 for the two short tables, 0x20 = 32
  // for the patterns and 0xA0 = 160 for the end of these tables, where the system section puts the
  // external characters.
  EXPECT_EQ(Hex({h.data(), 32}),
            "00000010" "00000018" "00000020" "000000A0"
            "0001000200040006" "FFFFAAAAFAFAFEFE");
  EXPECT_EQ(Hex({h.data() + 32 + 8 * 4, 8}), "FF00FF00FF00FF00");   // pattern 4
  EXPECT_EQ(Hex({h.data() + 32 + 8 * 15, 8}), "8100001818000081");  // pattern 15

  Bytes v = SystemTablesPac(true);
  // The vertical tables exchange the two patterns of each pair. Pattern 10 lies between the pairs
  // and must stay as it is.
  const int pairs[5][2] = {{4, 5}, {6, 7}, {8, 9}, {11, 12}, {13, 14}};
  for (auto& p : pairs) {
    EXPECT_EQ(Bytes(v.begin() + 32 + 8 * p[0], v.begin() + 40 + 8 * p[0]),
              Bytes(h.begin() + 32 + 8 * p[1], h.begin() + 40 + 8 * p[1]));
    EXPECT_EQ(Bytes(v.begin() + 32 + 8 * p[1], v.begin() + 40 + 8 * p[1]),
              Bytes(h.begin() + 32 + 8 * p[0], h.begin() + 40 + 8 * p[0]));
  }
  EXPECT_EQ(Bytes(v.begin() + 32 + 8 * 10, v.begin() + 40 + 8 * 10),
            Bytes(h.begin() + 32 + 8 * 10, h.begin() + 40 + 8 * 10));
}

// The option chooses the prefix and the code follows it; option 7 has no prefix. The renaming of
// 18 and 1E belongs to option 0: with option 6, 1E stays HST1E.
TEST(Yp3Drivers, DriverNames) {
  struct Case {
    int option;
    const char* code;
    const char* name;
  } cases[] = {{0, "07", "COM07"}, {0, "18", "COM14"}, {0, "1E", "COM19"}, {1, "02", "PRN02"},
               {2, "00", "BCR00"}, {3, "01", "MCD01"}, {4, "00", "TEN00"}, {5, "01", "ICC01"},
               {6, "1E", "HST1E"}, {7, "AB", "AB"},
               // Only codes 18 and 1E share a driver on this path.
               {0, "CF", "COMCF"}, {0, "D2", "COMD2"}, {0, "65", "COM65"}};
  for (const Case& c : cases) EXPECT_EQ(DriverNamePac(c.option, c.code), c.name);
}

TEST(Yp3Drivers, PlcBlockHeadSkipsEmptyParts) {
  // Without parts there is no block at all, not even a head of four zero offsets.
  EXPECT_TRUE(AssemblePlcBlock({}).empty());
  // The first part starts behind the 16-byte head, and the third at 16 + 2 = 18 = 0x12. Empty
  // parts get offset 0, and no padding is added.
  Bytes block = AssemblePlcBlock({Bytes{1, 2}, Bytes{}, Bytes{3}, Bytes{}});
  EXPECT_EQ(Hex(block), "00000010" "00000000" "00000012" "00000000" "0102" "03");
}

}  // namespace
}  // namespace kiltrum
