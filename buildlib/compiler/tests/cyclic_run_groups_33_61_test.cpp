// Runs of the PLC run groups of types 33 to 61: (type, variant, mode, first device, count) ->
// device parts and messages, as in the table of types 0 to 32.
#include "buildlib/compiler/tests/cyclic_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

const RunCase kCases[] = {
    // 33, 34, 42
    {33, C, "X007FW", 2, "X007FW X0080W !40 01~X0080W"},
    {42, C, "TC003EW", 2, "TC003EW TC003FW"},
    {33, C2, "TN0100", 2, "TN0100 TN0101"},
    {34, C2, "CC0001", 2, "!39 01~CC0001"},
    {33, C, "Z037F", 2, "Z037F Z0380 !40 01~Z0380"},
    // 35: suffix halves, a word and its bit, numbers behind E and G at offset 4
    {35, C, "00D0100H", 3, "00D0100H 00D0101L 00D0101H"},
    {35, C, "00D0100L", 2, "00D0100L 00D0100H"},
    {35, C, "00M0010.F", 2, "00M0010.F 00M0011.0"},
    {35, C, "00EB0FFFE", 3, "00EB0FFFE 00EB0FFFF 00EB10000"},
    {35, C2, "00X0010", 2, "!39 01~00X0010"},
    {35, C2, "00E00100", 2, "00E00100 00E00101"},
    // 36, 37
    {36, C2, "D429F", 2, "D429F D42A0 !40 01~D42A0"},
    {36, C, "L0FFF", 2, "L0FFF L1000 !40 01~L1000"},
    {37, C2, "X0010", 2, "!39 01~X0010"},
    // 38: ranges by variant and by the first address
    {38, C, "RW0400", 3, "RW0400 RW0402 RW0404", 0},
    {38, C, "RW0576", 2, "RW0576 RW0600 !40 RW0600", 0},
    {38, C, "RW0376", 2, "RW0376 RW0400 !40 RW0400", 2},
    {38, C, "RW0100", 1, "!35 01~RW0100", 0},
    {38, C, "TIX0100", 1, "", 1},
    {38, C, "TIN0676", 3, "TIN0676 TIN0677 TIN0700 !40 01~TIN0700", 0},
    {38, C2, "TIX0100", 2, "!39 01~TIX0100", 0},
    {38, C2, "TIN0100", 2, "TIN0100 TIN0101", 3},
    {38, C, "IO0026", 3, "IO0026 IO0027 IO0030 !40 01~IO0030", 3},
    {38, C, "IX0100", 1, "", 0},
    {38, C, "IX0160", 2, "IX0160 IX0161", 1},
    {38, C, "R0700", 2, "R0700 R0701", 0},
    {38, C, "SX0100", 1, "", 0},
    {38, P, "SR0100", 2, "", 1},
    {38, C, "Q0100", 1, "", 0},
    {38, C, "SX1576", 3, "SX1576 SX1577 SX1600 !40 01~SX1600", 2},
    // 39: holes in SP and V, tested on the first address
    {39, C, "V00200", 1, "V00200 !40 01~V00200"},
    {39, C, "V01000", 1, "V01000"},
    {39, C2, "V00176", 4, "V00176 V00177 V00200 V00201"},
    {39, C, "SP0140", 1, "SP0140 !40 01~SP0140"},
    {39, C, "SP0320", 1, "SP0320"},
    {39, C2, "X00010", 2, "!39 01~X00010"},
    {39, C, "CT0777", 2, "CT0777 CT1000 !40 01~CT1000"},
    // 41: CT and PM only in CYCLIC
    {41, C, "CT010", 2, "CT010 CT011"},
    {41, C2, "CT010", 2, "!39 01~CT010"},
    {41, P, "CT010", 1, "!39 01~CT010"},
    {41, C, "IN07FW", 2, "IN07FW IN080W !40 01~IN080W"},
    {41, C, "M07FF", 2, "M07FF M0800 !40 01~M0800"},
    {41, C2, "IN010", 2, "!39 01~IN010"},
    {41, C2, "TM010", 2, "TM010 TM011"},
    {41, C, "XX010", 1, ""},
    {41, C, "XX01W", 2, ""},
    {41, C2, "XX010", 2, "!39 01~XX010"},
    // 43: octal addresses without a letter
    {43, C, "0120B", 2, "0120B 0130B"},
    {43, C, "3770B", 2, "3770B 4000B !40 01~4000B"},
    {43, C, "01234567", 1, "!39 01~01234567"},
    {43, C, "012A", 1, "!39 01~012A"},
    {43, C, "10000", 1, ""},
    {43, C2, "17777B", 2, ""},
    {43, C2, "4000", 2, "004000 004001"},
    {43, C2, "0100", 2, "!39 01~0100"},
    {43, C, "3776", 3, "3776 3777 4000 !40 01~4000"},
    // 44, 45, 47
    {44, C2, "A0FFFF", 2, "A0FFFF A10000 !40 01~A10000"},
    {45, C2, "X00010", 2, "!39 01~X00010"},
    {47, C, "CT0376", 2, "CT0376 CT0377"},
    // 46: every unnamed device part is an RD run in steps of two
    {46, C, "RD0400", 3, "RD0400 RD0402 RD0404", 0},
    {46, C, "RD0576", 2, "RD0576 RD0600 !40 RD0600", 1},
    {46, C, "IX0100", 1, "!35 01~IX0100", 0},
    {46, C2, "IX0100", 2, "!39 01~IX0100", 0},
    {46, C2, "T0100", 2, "!39 01~T0100"},
    {46, C, "AFFFF", 2, "AFFFF A10000 !40 01~A10000"},
    {46, C, "IO0766", 2, "IO0766 IO0767"},
    // 49, 50, 51
    {49, C2, "M0010", 2, "!39 01~M0010"},
    {49, C, "D0010", 2, "D0010 D0011"},
    {49, C, "X0010", 1, ""},
    {50, C, "00000000FE", 3, "00000000FE 00000000FF 00000000100 !40 01~00000000100"},
    {51, C2, "C0010", 2, "C0010 C0011"},
    {51, C2, "D0010", 2, "!39 01~D0010"},
    // 54: words of bit devices count the digits before the final bit digit
    {54, C, "XW120", 2, "XW120 XW130"},
    {54, C, "XWFF0", 2, "XWFF0 XW1000 !40 01~XW1000"},
    {54, C2, "X0100", 2, "!39 01~X0100"},
    {54, C, "D0FFF", 2, "D0FFF D01000 !40 01~D01000"},
    // 55: byte addresses
    {55, C, "I00.7", 2, "I00.7 I01.0"},
    {55, C, "IW10", 2, "IW10 IW12"},
    {55, C2, "IW10", 4, "IW10 IW12 IW14 IW16"},
    {55, C2, "I00.7", 2, "!39 01~I00.7"},
    {55, C, "SM999.7", 2, "SM999.7 SM1000.0 !40 01~SM1000.0"},
    {55, C2, "SMW998", 2, "SMW998 SMW1000 !40 01~SMW1000"},
    {55, C, "V00010.0", 1, "V00010.0"},
    {55, C, "TW010", 2, "TW010 TW011"},
    // 56, 57
    {56, C2, "D77777", 2, "D77777 D100000 !40 01~D100000"},
    {57, C2, "M00010", 2, "!39 01~M00010"},
    {56, C, "V00777", 2, "V00777 V01000 !40 01~V01000"},
    // 58
    {58, C, "D03071", 2, "D03071 D03072 !40 01~D03072"},
    {58, C2, "X0010", 2, "!39 01~X0010"},
    {58, C, "HT0999", 2, "HT0999 HT1000 !40 01~HT1000"},
    // 59: "." names a bit (octal digit) of a word
    {59, C2, "D0100.3", 2, "!39 01~D0100.3"},
    {59, C, "D0100.7", 2, "D0100.7 D0101.0"},
    {59, C, "K99", 2, "K99 K100 !40 01~K100"},
    {59, C, "K99.7", 2, "K99.7 K100.0 !40 01~K100.0"},
    {59, C, "T0010.1", 1, "T010"},
    // 60, 61
    {60, C, "X0010W", 2, "X0010W X0011W"},
    {61, C2, "X0010W", 2, "X0010W X0011W"},
    {61, C2, "D0010", 2, "D0010 D0011"},
    {60, C2, "X0010", 2, "!39 01~X0010"},
    {60, C, "Z0010", 1, ""},
    {61, C2, "Z0010", 2, ""},
};

TEST(CyclicRunGroups33To61, RunsAndRefusals) { CheckCases(kCases); }

// Step-two runs are tested with the PLC under their two-letter code and the run's address.
TEST(CyclicRunGroups33To61, StepTwoRunsTestTheirOwnName) {
  RecordingTarget target;
  CyclicRun run{target, "01~RD0400", 3, C, 46, 0};
  RunGroupOfTypePob(46)(run);
  EXPECT_EQ(target.tested, (std::vector<std::string>{"01~RD0404"}));
}

}  // namespace
}  // namespace kiltrum::compiler::testing
