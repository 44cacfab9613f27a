// Cyclic device expansion of the run groups whose lowest type lies between 0 and 32. Each
// run group is a CYCLIC2 rule and rows tried from top to bottom (cyclic_runs.h); run groups whose
// names need more than a row (1, 21, 26) count their runs in a small handler.
#include <algorithm>

#include "buildlib/compiler/cyclic_run_groups.h"
#include "buildlib/plc/family_26_32.h"

namespace kiltrum::compiler {

namespace {

using enum RunKind;
constexpr NumberBase kDec = NumberBase::Decimal;
constexpr NumberBase kHex = NumberBase::Hex;
constexpr NumberBase kOct = NumberBase::Octal;
// kRefuse turns CYCLIC2 away for the names in a group's list, while kOnly turns it away for every
// name outside the list. The same list therefore means the opposite under the other rule.
constexpr Cyclic2Rule kRefuse = Cyclic2Rule::RefuseListed;
constexpr Cyclic2Rule kOnly = Cyclic2Rule::AllowOnlyListed;

// ---- 0, 17, 25 and 12, 18, 27 share their CYCLIC2 rule.
constexpr const char* kBitDevices0[] = {"[XYMLSB]", "?[SC]"};
// A row holds a name pattern, the way to count, the index where the number starts, its print
// format, its base and its highest value; word-with-bit rows add the index where the bit starts.
// The empty pattern fits whatever the rows above left over, so it must stay last: placed first, it
// would count the hexadecimal X devices in decimal.
constexpr CyclicRow kRows0[] = {
    {"[XYBW]", Number, 1, "%04X", kHex, 0x7FF},
    {"[TC]", Number, 2, "%03d", kDec, 255},
    {"", Number, 1, "%04d", kDec, 9999},
};
constexpr RunGroupRows kGroup0{kBitDevices0, kRefuse, kRows0};

// The shape is that of kRows0 with wider numbers: six hexadecimal digits for X, Y, B and W, five
// decimal digits for T and C, and six for the rest.
constexpr CyclicRow kRows12[] = {
    {"[XYBW]", Number, 1, "%06lX", kHex, 0xFFFFFF},
    {"[TC]", Number, 2, "%05ld", kDec, 99999},
    {"", Number, 1, "%06ld", kDec, 999999},
};
constexpr RunGroupRows kGroup12{kBitDevices0, kRefuse, kRows12};

// ---- 2, 31, 40
constexpr const char* kBits2[] = {"#???", "[LHA]????"};
constexpr CyclicRow kRows2[] = {
    {"?.", Number, 4, "%04d", kDec, 9999},
    {"#???", WordBit, 0, "%03d", kDec, 999, 3},
    {"[LHA]????", WordBit, 2, "%02d", kDec, 99, 4},
    {"[TC]", Number, 3, "%03d", kDec, 999},
    {"[LHA]", Number, 2, "%02d", kDec, 99},
    {"D", Number, 2, "%04d", kDec, 9999},
    {"#", Number, 0, "%03d", kDec, 999},
};
constexpr RunGroupRows kGroup2{kBits2, kRefuse, kRows2};
// First generation: A words with a bit take CYCLIC2.
constexpr const char* kBits2Pac[] = {"#???", "[LH]????"};
// Only the CYCLIC2 list is separate; the rows are shared, so a change to kRows2 reaches both
// compilers.
constexpr RunGroupRows kGroup2Pac{kBits2Pac, kRefuse, kRows2};

// ---- 3, 11
constexpr const char* kBits3[] = {"[XYR]"};
constexpr CyclicRow kRows3[] = {
    {"R", Number, 1, "%03X", kHex, 0x7FF},
    {"L1????", Number, 2, "%04X", kHex, 0x3FFF},
    {"[LM]", Number, 1, "%04X", kHex, 0x3FFF},
    {"[XY]", Number, 4, "%02d", kDec, 95},
    {"WRF", Number, 3, "%03X", kHex, 0x1FF},
    {"WR", Number, 2, "%04X", kHex, 0xC3FF},
    {"?L1???", Number, 3, "%03X", kHex, 0x3FF},
    {"?[LM]", Number, 2, "%03X", kHex, 0x3FF},
    {"?[XY]", Number, 5, "%01d", kDec, 7},
    {"TC", Number, 2, "%04d", kDec, 2047},
    {"?N", Number, 2, "%04X", kHex, 0x7FFF},
};
constexpr RunGroupRows kGroup3{kBits3, kRefuse, kRows3};
// First generation: the rows of L followed by 1 apply whatever the length.
constexpr CyclicRow kRows3Pac[] = {
    {"R", Number, 1, "%03X", kHex, 0x7FF},
    {"L1", Number, 2, "%04X", kHex, 0x3FFF},
    {"[LM]", Number, 1, "%04X", kHex, 0x3FFF},
    {"[XY]", Number, 4, "%02d", kDec, 95},
    {"WRF", Number, 3, "%03X", kHex, 0x1FF},
    {"WR", Number, 2, "%04X", kHex, 0xC3FF},
    {"?L1", Number, 3, "%03X", kHex, 0x3FF},
    {"?[LM]", Number, 2, "%03X", kHex, 0x3FF},
    {"?[XY]", Number, 5, "%01d", kDec, 7},
    {"TC", Number, 2, "%04d", kDec, 2047},
    {"?N", Number, 2, "%04X", kHex, 0x7FFF},
};
constexpr RunGroupRows kGroup3Pac{kBits3, kRefuse, kRows3Pac};

// ---- 4: octal numbers; 0xBA is a half-width katakana device letter of this PLC.
constexpr const char* kBits4[] = {"[TCW]", "0?????"};
// The first pattern is written as two literals because a hexadecimal escape takes every
// hexadecimal digit behind it, and would swallow the C after \xBA. The limits are octal literals
// to match the base, so 0777 is the highest three-digit number and 0017 is followed by 0020.
constexpr CyclicRow kRows4[] = {
    {"[\xBA" "CTBEW#]", Number, 1, "%04o", kOct, 07777},
    {"@", Number, 1, "%06o", kOct, 0177777},
    {"?9", Number, 2, "%03o", kOct, 0777},
    {"0", Number, 1, "%05o", kOct, 015777},
};
constexpr RunGroupRows kGroup4{kBits4, kRefuse, kRows4};

// ---- 5, 24, 53: an area digit and a four-digit address.
constexpr const char* kBits5[] = {"[01]"};
// The area digit at index 0 stays out of the count, so a run cannot carry into the next area:
// "19998" reaches 19999 with two devices, and a third would need 10000, above the limit.
constexpr CyclicRow kRows5[] = {{"", Number, 1, "%04d", kDec, 9999}};
constexpr RunGroupRows kGroup5{kBits5, kRefuse, kRows5};

// ---- 6
constexpr const char* kBits6[] = {"[XYR]", "L[!D]"};
// "[!D]" keeps LD names out of the word-with-bit row, so "LD010" reaches its own row and counts
// from index 2. The CYCLIC2 list uses the same pattern, which leaves LD open to CYCLIC2.
constexpr CyclicRow kRows6[] = {
    {"[XYR]", WordHexBit, 1, "%03d", kDec, 999, 4},
    {"L[!D]", WordHexBit, 1, "%03d", kDec, 999, 4},
    {"D", Number, 2, "%04d", kDec, 9999},
    {"F", Number, 2, "%05d", kDec, 32764},
    {"LD", Number, 2, "%03d", kDec, 999},
    {"E", Number, 2, "%03d", kDec, 999},
};
constexpr RunGroupRows kGroup6{kBits6, kRefuse, kRows6};

// ---- 7
constexpr const char* kBits7[] = {"[XYML]", "TC", "CC"};
// T and C names count from index 2 whatever their second letter is, but the CYCLIC2 list names
// just TC and CC, so the second letter decides whether such a run may use CYCLIC2.
constexpr CyclicRow kRows7[] = {
    {"[XYML]", Number, 1, "%04X", kHex, 0x3FF},
    {"[TC]", Number, 2, "%04X", kHex, 0x1FF},
    {"[DR]", Number, 1, "%04X", kHex, 0x3DFF},
};
constexpr RunGroupRows kGroup7{kBits7, kRefuse, kRows7};

// ---- 8
constexpr const char* kBits8[] = {"[XYRZ][!W]"};
// A W in second place marks a whole word: "XW05" counts words from index 2, while "X05A" is word
// 05 with its bit at index 3. The CYCLIC2 list repeats the first pattern, so the two must change
// together.
constexpr CyclicRow kRows8[] = {
    {"[XYRZ][!W]", WordHexBit, 1, "%02d", kDec, 99, 3},
    {"[XYRZ]W", Number, 2, "%02d", kDec, 99},
    {"D", Number, 1, "%04d", kDec, 9999},
    {"T", Number, 1, "%03d", kDec, 999},
    {"C", Number, 1, "%02d", kDec, 99},
};
constexpr RunGroupRows kGroup8{kBits8, kRefuse, kRows8};
// First generation: words with a bit end at word 31.
constexpr CyclicRow kRows8Pac[] = {
    {"[XYRZ][!W]", WordHexBit, 1, "%02d", kDec, 31, 3},
    {"[XYRZ]W", Number, 2, "%02d", kDec, 99},
    {"D", Number, 1, "%04d", kDec, 9999},
    {"T", Number, 1, "%03d", kDec, 999},
    {"C", Number, 1, "%02d", kDec, 99},
};
constexpr RunGroupRows kGroup8Pac{kBits8, kRefuse, kRows8Pac};

// ---- 9, 29, and 15, 28 with three characters in front of the device letter.
constexpr const char* kBits9[] = {"[XYIELM]"};
// For X and Y the count covers just the two digits from index 4 and ends at 64. "X00163" with two
// devices ends at X00164; a third is over the limit, and the digits 001 in front never take a
// carry.
constexpr CyclicRow kRows9[] = {
    {"[XY]", Number, 4, "%02d", kDec, 64},
    {"[IELMDWZRB]", Number, 1, "%05ld", kDec, 99999},
    {"[TC]", Number, 1, "%04d", kDec, 9999},
    {"V", Number, 1, "%02d", kDec, 99},
    {"#", Number, 4, "%04d", kDec, 9999},
};
constexpr RunGroupRows kGroup9{kBits9, kRefuse, kRows9};

constexpr const char* kBits15[] = {"???[XYIELM]"};
constexpr CyclicRow kRows15[] = {
    {"???[XY]", Number, 7, "%02d", kDec, 64},
    {"???[IELMDWZRB]", Number, 4, "%05ld", kDec, 99999},
    {"???[TC]", Number, 4, "%04d", kDec, 9999},
    {"???V", Number, 4, "%02d", kDec, 99},
    {"???#", Number, 7, "%04d", kDec, 9999},
};
constexpr RunGroupRows kGroup15{kBits15, kRefuse, kRows15};

// ---- 10, 52
constexpr const char* kBits10[] = {"#????", "[GA]????", "[TC]?????"};
// "CL" has to stand above "[CT]", which would also take it and start reading at the L. The empty
// pattern at the end gives every remaining name a five-digit decimal number.
constexpr CyclicRow kRows10[] = {
    {"#????", WordBit, 0, "%04d", kDec, 9999, 4},
    {"[GAHW]????", WordBit, 1, "%03d", kDec, 9999, 4},
    {"?F", Number, 2, "%04d", kDec, 9999},
    {"#", Number, 0, "%04d", kDec, 9999},
    {"[GAHW]", Number, 1, "%03d", kDec, 999},
    {"CL", Number, 5, "%01d", kDec, 6},
    {"[CT]", Number, 1, "%04d", kDec, 9999},
    {"", Number, 1, "%05d", kDec, 99999},
};
constexpr RunGroupRows kGroup10{kBits10, kRefuse, kRows10};
// First generation: the two-letter rows cover G and A only.
constexpr CyclicRow kRows10Pac[] = {
    {"#????", WordBit, 0, "%04d", kDec, 9999, 4},
    {"[GA]????", WordBit, 1, "%03d", kDec, 9999, 4},
    {"?F", Number, 2, "%04d", kDec, 9999},
    {"#", Number, 0, "%04d", kDec, 9999},
    {"[GA]", Number, 1, "%03d", kDec, 999},
    {"CL", Number, 5, "%01d", kDec, 6},
    {"[CT]", Number, 1, "%04d", kDec, 9999},
    {"", Number, 1, "%05d", kDec, 99999},
};
constexpr RunGroupRows kGroup10Pac{kBits10, kRefuse, kRows10Pac};

// ---- 13: ZW is a device of the PLC that no row counts.
constexpr const char* kBits13[] = {"[XYRLZ][!W]"};
// The patterns exclude each other by first or second letter, so the order of these rows does not
// matter, unlike in tables that end with an empty pattern.
constexpr CyclicRow kRows13[] = {
    {"[XYRZL][!W]", WordHexBit, 1, "%03d", kDec, 999, 4},
    {"[XYRL]W", Number, 2, "%03d", kDec, 999},
    {"[DW]", Number, 1, "%04d", kDec, 9999},
    {"[TC]", Number, 1, "%03d", kDec, 999},
    {"F", Number, 1, "%05ld", kDec, 99999},
};
constexpr RunGroupRows kGroup13{kBits13, kRefuse, kRows13};
// First generation: F counts from offset 2.
constexpr CyclicRow kRows13Pac[] = {
    {"[XYRZL][!W]", WordHexBit, 1, "%03d", kDec, 999, 4},
    {"[XYRL]W", Number, 2, "%03d", kDec, 999},
    {"[DW]", Number, 1, "%04d", kDec, 9999},
    {"[TC]", Number, 1, "%03d", kDec, 999},
    {"F", Number, 2, "%05ld", kDec, 99999},
};
constexpr RunGroupRows kGroup13Pac{kBits13, kRefuse, kRows13Pac};

// ---- 14: X and Y are octal; their maximum lies above every four-digit octal number.
constexpr const char* kBits14[] = {"[MSXY]", "?S"};
// The X and Y row must stay above the empty pattern, which would count them in decimal: X0007 is
// followed by X0010, not X0008.
constexpr CyclicRow kRows14[] = {
    {"[CT]", Number, 2, "%03d", kDec, 255},
    {"[XY]", Number, 1, "%04o", kOct, 7777},
    {"", Number, 1, "%04d", kDec, 9999},
};
constexpr RunGroupRows kGroup14{kBits14, kRefuse, kRows14};

// ---- 16
constexpr const char* kBits16[] = {"[BMKFADTC]", "W?[34]"};
// A second letter D keeps a name such as "BD0010" out of the word-with-bit row, and it counts from
// index 2 in the last row. T and C names end up there too. A W name with a dot at index 3 counts
// the digits behind the dot.
constexpr CyclicRow kRows16[] = {
    {"[BMKFAD][!D]", WordHexBit, 1, "%03d", kDec, 999, 4},
    {"WB", Number, 2, "%04d", kDec, 999},
    {"W??.", Number, 4, "%04d", kDec, 9999},
    {"", Number, 2, "%04d", kDec, 9999},
};
constexpr RunGroupRows kGroup16{kBits16, kRefuse, kRows16};

// ---- 19: device letters are case-sensitive.
constexpr const char* kBits19[] = {"[GIZB]"};
// Each capital has a higher limit than its small letter, for example 1FFFF for G and 1FFF for g.
// Folding the case of a name before the match would therefore apply the wrong limit.
constexpr CyclicRow kRows19[] = {
    {"G", Number, 1, "%05lX", kHex, 0x1FFFF},
    {"[IZ]", Number, 1, "%05lX", kHex, 0xFFF},
    {"B", Number, 1, "%05lX", kHex, 0xFFFF},
    {"g", Number, 1, "%05lX", kHex, 0x1FFF},
    {"[iz]", Number, 1, "%05lX", kHex, 0xFF},
    {"b", Number, 1, "%05lX", kHex, 0x17F},
    {"mi", Number, 2, "%04X", kHex, 0x17FF},
};
constexpr RunGroupRows kGroup19{kBits19, kRefuse, kRows19};

// ---- 20, 30: a name ending in W is a word of a bit device.
constexpr CyclicRow kWordRows20[] = {
    {"[XYML]", Suffix, 1, "%04X", kHex, 0x7F},
    {"K", Suffix, 1, "%04X", kHex, 0x2F},
    {"V", Suffix, 1, "%04X", kHex, 0xF},
    {"[TC]", Suffix, 1, "%04X", kHex, 0x1F},
};
// The empty list under kRefuse refuses nothing, so words may use CYCLIC2. Each word limit is the
// bit limit in kRows20 divided by 16: X runs to 7FF, which is 2048 bits or 128 words, hence 7F.
// Change both tables together.
constexpr RunGroupRows kWords20{{}, kRefuse, kWordRows20};
constexpr const char* kBits20[] = {"[XYMKVTCLP]"};
constexpr CyclicRow kRows20[] = {
    {"[XYMLR]", Number, 1, "%04X", kHex, 0x7FF},
    {"[TCPN]", Number, 1, "%04X", kHex, 0x1FF},
    {"K", Number, 1, "%04X", kHex, 0x2FF},
    {"V", Number, 1, "%04X", kHex, 0xFF},
    {"D", Number, 1, "%04X", kHex, 0x2FFF},
    {"S", Number, 1, "%04X", kHex, 0x3FF},
    {"B", Number, 1, "%04X", kHex, 0x1FFF},
};
constexpr RunGroupRows kGroup20{kBits20, kRefuse, kRows20};

// ---- 22, 23: octal numbers.
constexpr const char* kWords22[] = {"[RA]"};
// "S[!P]" leaves SP to its own row, which counts from index 2. A is the one hexadecimal row among
// octal ones, so its limit is FFFF while the others are octal literals.
constexpr CyclicRow kRows22[] = {
    {"[IQ]", Number, 1, "%05o", kOct, 01777},
    {"S[!P]", Number, 1, "%05o", kOct, 01777},
    {"[TC]", Number, 1, "%05o", kOct, 0377},
    {"M", Number, 1, "%05o", kOct, 03777},
    {"SP", Number, 2, "%04o", kOct, 0777},
    {"G", Number, 2, "%04o", kOct, 03777},
    {"R", Number, 1, "%05o", kOct, 077777},
    {"A", Number, 1, "%05X", kHex, 0xFFFF},
};
// With kOnly the list names the devices that may use CYCLIC2, here R and A; every other name is
// refused in that mode.
constexpr RunGroupRows kGroup22{kWords22, kOnly, kRows22};
// First generation: CYCLIC2 only for R.
constexpr const char* kWords22Pac[] = {"R"};
constexpr RunGroupRows kGroup22Pac{kWords22Pac, kOnly, kRows22};

// The empty test must come first, since back() on an empty string is undefined.
bool EndsInW(const std::string& part) { return !part.empty() && (part.back() == 'W' || part.back() == 'w'); }

// substr throws when the start lies past the end, so a name too short for a field yields an empty
// view instead. The view points into the caller's string; text that has to outlive that string
// must be copied, as the callers do with std::string.
std::string_view Slice(std::string_view s, size_t from, size_t n = std::string_view::npos) {
  return from >= s.size() ? std::string_view() : s.substr(from, n);
}

}  // namespace

void ExpandRunGroup0(CyclicRun& run) { ExpandByRows(run, kGroup0); }

// A four-digit word number followed by a letter, or by "." and a two-digit bit number.
void ExpandRunGroup1(CyclicRun& run) {
  const std::string part = run.Part();
  // The size test protects the read of part[4] for short names. In "0012.07" the word starts at
  // index 0 and the bit at index 5, behind the dot; such bit names are refused for CYCLIC2.
  if (part.size() > 4 && part[4] == '.') {
    if (run.mode == kExpandCyclic2) return RefuseRun(run);
    ExpandWordBitRun(run, 0, 5, "%04d", 4999, false);
    return;
  }
  // CYCLIC2 needs a W right behind the four digits: "0100W" passes, while "0100" alone or with
  // another letter is refused.
  if (run.mode == kExpandCyclic2 && !(part.size() > 4 && part[4] == 'W')) return RefuseRun(run);
  const uint64_t first = ReadNumber(Slice(part, 0, 4), kDec);
  RunPlan plan;
  // Everything behind the four digits is copied into the closure and put back unchanged, so
  // "0100W" gives 0102W for i = 2.
  plan.partOf = [first, letter = std::string(Slice(part, 4))](uint32_t i) {
    return FormatNumbers("%04d", first + i) + letter;
  };
  // The last number of the run is compared, not the one after it: 4998 with a count of 2 ends at
  // 4999 and fits, and a count of 3 does not. The sum is made in 64 bits, so a large count cannot
  // wrap past the test.
  plan.beyond = first + run.count - 1u > 4999;
  CarryOutRun(run, plan);
}

void ExpandRunGroup2(CyclicRun& run) { ExpandByRows(run, kGroup2); }
void ExpandRunGroup3(CyclicRun& run) { ExpandByRows(run, kGroup3); }
void ExpandRunGroup4(CyclicRun& run) { ExpandByRows(run, kGroup4); }
void ExpandRunGroup5(CyclicRun& run) { ExpandByRows(run, kGroup5); }
void ExpandRunGroup6(CyclicRun& run) { ExpandByRows(run, kGroup6); }
void ExpandRunGroup7(CyclicRun& run) { ExpandByRows(run, kGroup7); }
void ExpandRunGroup8(CyclicRun& run) { ExpandByRows(run, kGroup8); }
void ExpandRunGroup9(CyclicRun& run) { ExpandByRows(run, kGroup9); }
void ExpandRunGroup10(CyclicRun& run) { ExpandByRows(run, kGroup10); }
void ExpandRunGroup12(CyclicRun& run) { ExpandByRows(run, kGroup12); }
void ExpandRunGroup13(CyclicRun& run) { ExpandByRows(run, kGroup13); }
void ExpandRunGroup14(CyclicRun& run) { ExpandByRows(run, kGroup14); }
void ExpandRunGroup15(CyclicRun& run) { ExpandByRows(run, kGroup15); }
void ExpandRunGroup16(CyclicRun& run) { ExpandByRows(run, kGroup16); }
void ExpandRunGroup19(CyclicRun& run) { ExpandByRows(run, kGroup19); }

// The last letter picks the table before any row is tried, because "[XYMLR]" would also fit a word
// name: "X001W" goes to kWords20 and "X0010" to kGroup20. A small w counts as well.
void ExpandRunGroup20(CyclicRun& run) {
  ExpandByRows(run, EndsInW(run.Part()) ? kWords20 : kGroup20);
}

namespace {

// "C005:010.2" and "C005:010.2/05": a letter, a file number, ":", an element, "." and a
// sub-element, and optionally "/" and a bit. The run counts the part after the ":" and tests
// only its own limits; timers, counters and control files have three sub-elements per element.
// A first name the PLC refuses is reported with the code given and the run goes on.

void ExpandSlotRuns(CyclicRun& run, uint16_t refusedNameCode) {
  const std::string part = run.Part();
  if (!run.target.IsPlcDevice(run.plcType, run.first)) RefuseRun(run, refusedNameCode);
  const bool bits = part.find('/') != std::string::npos;
  if (bits && run.mode == kExpandCyclic2) return RefuseRun(run);
  const bool three = !part.empty() && (part[0] == 'T' || part[0] == 'C' || part[0] == 'R');
  // The fields sit at fixed places: in "C005:010.2/05" the element is at 5 to 7, the sub-element
  // at 9 and the bit at 11 and 12. A name with fewer digits in a field would shift the later ones
  // out of place.
  const uint64_t element = ReadNumber(Slice(part, 5, 3), kDec);
  const uint64_t sub = ReadNumber(Slice(part, 9, 1), kDec);
  const uint64_t bit = ReadNumber(Slice(part, 11, 2), kDec);
  uint64_t first = 0, limit = 0;
  if (!bits) {
    // The name becomes one running number, so that adding i carries by itself. "C005:010.2" is 10
    // * 3 + 2 = 32, and the next, 33, is element 11, sub-element 0. The limits are counts for 256
    // elements: 256 * 3 = 768.
    first = three ? element * 3 + sub : element;
    limit = three ? 768 : 256;
  } else {
    // With bits, an element holds 3 * 16 = 48 of them, or 16 in other files: "C005:010.2/05" is
    // 480 + 32 + 5 = 517. The limits are again 256 elements, 256 * 48 and 256 * 16.
    first = three ? element * 48 + sub * 16 + bit : element * 16 + bit;
    limit = three ? 12288 : 4096;
  }
  RunPlan plan;
  // This undoes the packing above and must use the same factors: 517 / 48 = 10, 517 % 48 = 37, 37
  // / 16 = 2 and 517 % 16 = 5 give "010.2/05" again. Files without three sub-elements always print
  // ".0", whatever sub-element the first name had.
  plan.partOf = [head = std::string(Slice(part, 0, 5)), bits, three, first](uint32_t i) {
    const uint64_t v = first + i;
    if (!bits) return head + (three ? FormatNumbers("%03d.%01d", v / 3, v % 3) : FormatNumbers("%03d.0", v));
    if (three) return head + FormatNumbers("%03d.%01d", v / 48, (v % 48) / 16) + FormatNumbers("/%02d", v % 16);
    return head + FormatNumbers("%03d.0/%02d", v / 16, v % 16);
  };
  // The limit is a count, not a highest number, hence >= here: element 255 with two devices
  // reaches 256 and is beyond.
  plan.beyond = first + run.count - 1u >= limit;
  plan.checkLast = false;
  plan.detail = run.first;
  CarryOutRun(run, plan);
}

}  // namespace

// The two generations share the counting and differ just in the message code for a refused first
// name: an invalid name here, out of range in ExpandRunGroup21Pac.
void ExpandRunGroup21(CyclicRun& run) { ExpandSlotRuns(run, kMsgInvalidName); }

void ExpandRunGroup22(CyclicRun& run) { ExpandByRows(run, kGroup22); }

// Two-letter device codes classed by the PLC's code table: bit devices take no CYCLIC2,
// hexadecimal devices count in hexadecimal.
void ExpandRunGroup26(CyclicRun& run) {
  const std::string part = run.Part();
  // The high byte of the table's code is the group. Groups 1 and 2 are refused for CYCLIC2, and
  // groups 2 and 4 count in hexadecimal, so group 2 is subject to both rules.
  const uint16_t group = static_cast<uint16_t>(LookupDeviceCode(part.c_str()) >> 8);
  if (run.mode == kExpandCyclic2 && (group == 1 || group == 2)) return RefuseRun(run);
  const bool hex = group == 2 || group == 4;
  // A 0 right behind the first letter already belongs to the number, so "D000100" counts from
  // index 1; otherwise the device code fills two characters, as in "SD000100". The size test
  // guards names of a single character.
  const uint8_t offset = part.size() > 1 && part[1] == '0' ? 1 : 2;
  ExpandNumberRun(run, {offset, hex ? "%06lX" : "%06ld", hex ? kHex : kDec, hex ? 0xFFFFFFu : 999999u});
}

// ---- The first-generation compiler's rows where they differ.

void ExpandRunGroup2Pac(CyclicRun& run) { ExpandByRows(run, kGroup2Pac); }
void ExpandRunGroup3Pac(CyclicRun& run) { ExpandByRows(run, kGroup3Pac); }
void ExpandRunGroup8Pac(CyclicRun& run) { ExpandByRows(run, kGroup8Pac); }
void ExpandRunGroup10Pac(CyclicRun& run) { ExpandByRows(run, kGroup10Pac); }
void ExpandRunGroup13Pac(CyclicRun& run) { ExpandByRows(run, kGroup13Pac); }
void ExpandRunGroup21Pac(CyclicRun& run) { ExpandSlotRuns(run, kMsgOutOfRange); }
void ExpandRunGroup22Pac(CyclicRun& run) { ExpandByRows(run, kGroup22Pac); }

}  // namespace kiltrum::compiler
