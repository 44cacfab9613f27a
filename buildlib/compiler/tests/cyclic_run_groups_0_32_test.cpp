// Runs of the run groups of types 0 to 32: (type, mode, first device, count) -> device parts
// and messages. "!39" refused in this mode, "!40" out of range (declared all the same); a device
// of the PLC that no row of its run group counts gives nothing at all.
#include "buildlib/compiler/tests/cyclic_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

const RunCase kCases[] = {
    // 0, 17, 25
    {0, C2, "D0100", 2, "D0100 D0101"},
    {0, C2, "X0010", 2, "!39 01~X0010"},
    {0, C2, "TS010", 2, "!39 01~TS010"},
    {0, C, "X07FE", 3, "X07FE X07FF X0800 !40 01~X0800"},
    {17, C2, "TN254", 4, "TN254 TN255 TN256 TN257 !40 01~TN257"},
    {25, P, "R9999", 2, "R9999 R10000 !40 01~R10000"},
    // 1, 48
    {1, C2, "0010W", 2, "0010W 0011W"},
    {1, C2, "0010X", 2, "!39 01~0010X"},
    {1, C, "4998X", 3, "4998X 4999X 5000X !40 01~5000X"},
    {48, C, "0010.15", 2, "0010.15 0011.00"},
    {48, C2, "0010.15", 2, "!39 01~0010.15"},
    // 2, 31, 40
    {2, C, "00115", 2, "00115 00200"},
    {2, C2, "00115", 2, "!39 01~00115"},
    {31, C, "LR0115", 2, "LR0115 LR0200"},
    {40, C2, "A0010", 2, "!39 01~A0010"},
    {2, C2, "DM0100", 2, "DM0100 DM0101"},
    {2, C, "TIM998", 3, "TIM998 TIM999 TIM1000 !40 01~TIM1000"},
    {2, C, "998", 3, "998 999 1000 !40 01~1000"},
    // 3, 11
    {3, C, "L13FFE", 3, "L13FFE L13FFF L14000 !40 01~L14000"},
    {11, C, "L0100", 2, "L0100 L0101"},
    {3, C2, "R0FF", 2, "!39 01~R0FF"},
    {3, C, "WRF1FF", 2, "WRF1FF WRF200 !40 01~WRF200"},
    {11, C2, "WRC3FF", 2, "WRC3FF WRC400 !40 01~WRC400"},
    {3, C, "XX0095", 1, "XX0095"},
    {3, C, "TC2047", 2, "TC2047 TC2048 !40 01~TC2048"},
    // 4: octal
    {4, C, "C7777", 2, "C7777 C10000 !40 01~C10000"},
    {4, C, "\xBA" "0010", 2, "\xBA" "0010 \xBA" "0011"},
    {4, C, "@177776", 2, "@177776 @177777"},
    {4, C2, "012345", 2, "!39 01~012345"},
    {4, C, "015776", 3, "015776 015777 016000 !40 01~016000"},
    // 5, 24, 53
    {5, C2, "00100", 2, "!39 01~00100"},
    {24, C2, "29999", 2, "29999 210000 !40 01~210000"},
    // 6
    {6, C, "X001E", 3, "X001E X001F X0020"},
    {6, C2, "L0010", 2, "!39 01~L0010"},
    {6, C2, "LD100", 2, "LD100 LD101"},
    {6, C, "FF32764", 2, "FF32764 FF32765 !40 01~FF32765"},
    // 7
    {7, C, "TN01FF", 2, "TN01FF TN0200 !40 01~TN0200"},
    {7, C2, "TC0001", 2, "!39 01~TC0001"},
    {7, C2, "TN0001", 2, "TN0001 TN0002"},
    // 8
    {8, C, "X01F", 2, "X01F X020"},
    {8, C2, "X010", 2, "!39 01~X010"},
    {8, C2, "XW01", 2, "XW01 XW02"},
    // 9, 29 and 15, 28
    {9, C, "X00163", 3, "X00163 X00164 X00165 !40 01~X00165"},
    {29, C2, "D99999", 2, "D99999 D100000 !40 01~D100000"},
    {9, C2, "M00010", 2, "!39 01~M00010"},
    {15, C, "001D0100", 2, "001D00100 001D00101"},
    {28, C2, "001X0010", 2, "!39 01~001X0010"},
    // 10, 52
    {10, C, "001115", 2, "001115 001200"},
    {52, C2, "G00101", 2, "!39 01~G00101"},
    {10, C, "CL0006", 2, "CL0006 CL0007 !40 01~CL0007"},
    {10, C, "H01015", 2, "H01015 H01100"},
    {10, C, "H999", 2, "H999 H1000 !40 01~H1000"},
    {10, C, "R99999", 2, "R99999 R100000 !40 01~R100000"},
    // 12, 18, 27
    {12, C, "XFFFFFF", 2, "XFFFFFF X1000000 !40 01~X1000000"},
    {27, C2, "D000100", 2, "D000100 D000101"},
    // 13: ZW, and a word form of another letter, are devices of the PLC that no row counts:
    // nothing is declared or reported
    {13, C, "ZW010", 1, ""},
    {13, P, "ZW010", 2, ""},
    {13, C2, "QW010", 2, ""},
    {13, C, "X001F", 2, "X001F X0020"},
    {13, C2, "XW010", 2, "XW010 XW011"},
    {13, C, "F00100", 1, "F00100"},
    // 14: X and Y count in octal below a decimal maximum
    {14, C, "X7777", 2, "X7777 X10000"},
    {14, C2, "DS100", 2, "!39 01~DS100"},
    // 16
    {16, C, "B001F", 2, "B001F B0020"},
    {16, C2, "W3300", 2, "!39 01~W3300"},
    {16, C, "W10.0100", 2, "W10.0100 W10.0101"},
    // 19: case-sensitive letters
    {19, C, "b0017F", 1, "b0017F"},
    {19, C, "b0017F", 2, "b0017F b00180 !40 01~b00180"},
    {19, C2, "B0010", 2, "!39 01~B0010"},
    {19, C, "mi17FF", 2, "mi17FF mi1800 !40 01~mi1800"},
    // 20, 30: W names a word of a bit device
    {20, C, "X0010W", 2, "X0010W X0011W"},
    {30, C2, "V000FW", 2, "V000FW V0010W !40 01~V0010W"},
    {20, C2, "D0100", 2, "D0100 D0101"},
    {20, C2, "X0100", 2, "!39 01~X0100"},
    // 21
    {21, C, "C005:010.2", 2, "C005:010.2 C005:011.0"},
    {21, C, "N007:255.0", 2, "N007:255.0 N007:256.0 !40 01~N007:255.0"},
    {21, C, "B003:001.0/15", 2, "B003:001.0/15 B003:002.0/00"},
    {21, C2, "B003:001.0/15", 2, "!39 01~B003:001.0/15"},
    {21, P, "T004:001.2/15", 2, "T004:001.2/15 T004:002.0/00"},
    // 22, 23
    {22, C2, "R77777", 2, "R77777 R100000 !40 01~R100000"},
    {23, C2, "M00010", 2, "!39 01~M00010"},
    {22, C, "SP0777", 2, "SP0777 SP1000 !40 01~SP1000"},
    {23, C2, "A0FFFF", 2, "A0FFFF A10000 !40 01~A10000"},
    // 26, 32: classed by the device code table
    {26, C, "D000100", 2, "D000100 D000101"},
    {32, C, "X00010F", 2, "X00010F X000110"},
    {26, C2, "M000100", 2, "!39 01~M000100"},
    {26, C, "TN000005", 2, "TN000005 TN000006"},
    // Rows that a first letter alone does not pick.
    {2, C, "W.009999", 2, "W.009999 W.0010000 !40 01~W.0010000"},
    {10, C, "DF9999", 2, "DF9999 DF10000 !40 01~DF10000"},
    {12, C, "TN99999", 2, "TN99999 TN100000 !40 01~TN100000"},
    {16, C, "WB0999", 2, "WB0999 WB1000 !40 01~WB1000"},
    {22, C, "S01777", 2, "S01777 S02000 !40 01~S02000"},
};

TEST(CyclicRunGroups0To32, RunsAndRefusals) { CheckCases(kCases); }

// A name the PLC refuses as the last device of a run is out of range even inside the run group's
// maximum; run group 21 tests only its own limits but reports a first device the PLC refuses.
TEST(CyclicRunGroups0To32, ThePlcCheckOfTheLastDevice) {
  RecordingTarget target;
  target.refused = {"01~D0102"};
  CyclicRun run{target, "01~D0100", 3, C, 0, 0};
  RunGroupOfTypePob(0)(run);
  EXPECT_EQ(target.Summary(), "D0100 D0101 D0102 !40 01~D0102");

  RecordingTarget t21;
  t21.refused = {"01~C005:010.2"};
  CyclicRun run21{t21, "01~C005:010.2", 2, C, 21, 0};
  RunGroupOfTypePob(21)(run21);
  EXPECT_EQ(t21.Summary(), "C005:010.2 C005:011.0 !35 01~C005:010.2");
  EXPECT_EQ(t21.tested, (std::vector<std::string>{"01~C005:010.2"}));
}

}  // namespace
}  // namespace kiltrum::compiler::testing
