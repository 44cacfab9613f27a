// Cyclic device expansion of the run groups whose lowest type is 33 or higher. Types 38 and 46
// count some devices in steps of two addresses and take their ranges from the PLC variant and
// from the run's first address; type 43 names octal bit and word addresses without a letter.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "buildlib/compiler/cyclic_run_groups.h"

namespace kiltrum::compiler {

namespace {

using enum RunKind;
constexpr NumberBase kDec = NumberBase::Decimal;
constexpr NumberBase kHex = NumberBase::Hex;
constexpr NumberBase kOct = NumberBase::Octal;
// With kRefuse the CYCLIC2 patterns of a group name the devices that are refused, so an empty list
// refuses none. kOnly turns this round: a device that no pattern lists is refused.
constexpr Cyclic2Rule kRefuse = Cyclic2Rule::RefuseListed;
constexpr Cyclic2Rule kOnly = Cyclic2Rule::AllowOnlyListed;

// The lower-case w counts as well, since ExpandSuffixRun writes the suffix back in upper case.
bool EndsInW(const std::string& part) { return !part.empty() && (part.back() == 'W' || part.back() == 'w'); }

// Gives an empty piece for a start at or past the end, because substr throws once the start
// exceeds the size. ReadNumber then yields 0 for a part that is too short.
std::string_view Slice(std::string_view s, size_t from, size_t n = std::string_view::npos) {
  return from >= s.size() ? std::string_view() : s.substr(from, n);
}

// ---- 33, 34, 42
constexpr CyclicRow kWordRows33[] = {
    {"[XY]", Suffix, 1, "%04X", kHex, 0x7F},
    {"[MK]", Suffix, 1, "%04X", kHex, 0x1FF},
    {"V", Suffix, 1, "%04X", kHex, 0x1F},
    {"CC", Suffix, 2, "%04X", kHex, 0x1F},
    {"TC", Suffix, 2, "%04X", kHex, 0x3F},
};
// Each maximum in kWordRows33 is the bit maximum of kRows33 divided by 16: X ends at 7FF as a bit
// and so at 7F as a word. Change the two tables together. The empty CYCLIC2 list lets these words
// through, although kBits33 refuses the same letters as bits.
constexpr RunGroupRows kWords33{{}, kRefuse, kWordRows33};
constexpr const char* kBits33[] = {"[XYMKV]", "TC", "CC"};
constexpr CyclicRow kRows33[] = {
    {"[XY]", Number, 1, "%04X", kHex, 0x7FF},  {"[MK]", Number, 1, "%04X", kHex, 0x1FFF},
    {"V", Number, 1, "%04X", kHex, 0x1FF},     {"CC", Number, 2, "%04X", kHex, 0x1FF},
    {"TC", Number, 2, "%04X", kHex, 0x3FF},    {"TN", Number, 2, "%04X", kHex, 0x3FF},
    {"CN", Number, 2, "%04X", kHex, 0x1FF},    {"D", Number, 1, "%04X", kHex, 0x2FFF},
    {"W", Number, 1, "%04X", kHex, 0x7FFF},    {"R", Number, 1, "%04X", kHex, 0x3FFF},
    {"Z", Number, 1, "%04X", kHex, 0x37F},
};
constexpr RunGroupRows kGroup33{kBits33, kRefuse, kRows33};

// ---- 35: two characters precede the device letters.
constexpr const char* kBits35[] = {"??[XYMKVTCLP]", "???[XYMKVTCLP]"};
// The first matching row wins, so EB has to stand before [EG]; otherwise it would be held to FFFF
// instead of FFFFF. The empty pattern matches any part and must stay last.
constexpr CyclicRow kRows35[] = {
    {"??EB", Number, 4, "%05X", kHex, 0xFFFFF},
    {"??[EG]", Number, 4, "%04X", kHex, 0xFFFF},
    {"", Number, 3, "%04X", kHex, 0xFFFF},
};
constexpr RunGroupRows kGroup35{kBits35, kRefuse, kRows35};
// First generation: only E moves the number to offset 4, and EB has no row of its own.
constexpr CyclicRow kRows35Pac[] = {
    {"??E", Number, 4, "%04X", kHex, 0xFFFF},
    {"", Number, 3, "%04X", kHex, 0xFFFF},
};
constexpr RunGroupRows kGroup35Pac{kBits35, kRefuse, kRows35Pac};

void ExpandGroup35(CyclicRun& run, const char* wideLetters, const RunGroupRows& group) {
  const std::string part = run.Part();
  // The length is tested first because part[2] exists only in a part of three or more characters.
  // This offset serves the suffix and dotted forms; a plain number takes its offset from the
  // matching row.
  const uint8_t offset = part.size() > 2 && std::strchr(wideLetters, part[2]) ? 4 : 3;
  const char last = part.empty() ? '\0' : part.back();
  if (last == 'W' || last == 'H' || last == 'L')
    return ExpandSuffixRun(run, offset, "%04X", kHex, 0xFFFF, last);
  // The maximum covers the word and its bit digit read as one number: word FFFF with bit F is
  // FFFFF.
  if (part.size() >= 2 && part[part.size() - 2] == '.') return ExpandDottedHexRun(run, offset, "%05X", 0xFFFFF);
  ExpandByRows(run, group);
}

// ---- 36, 37
constexpr const char* kWords36[] = {"D"};
constexpr CyclicRow kRows36[] = {
    {"[XYM]", Number, 1, "%04X", kHex, 0x7FF}, {"L", Number, 1, "%04X", kHex, 0xFFF},
    {"V", Number, 1, "%04X", kHex, 0x1FF},     {"[TCK]", Number, 1, "%04X", kHex, 0xFF},
    {"S", Number, 1, "%04X", kHex, 0x2FF},     {"D", Number, 1, "%04X", kHex, 0x429F},
};
constexpr RunGroupRows kGroup36{kWords36, kOnly, kRows36};

// ---- 38 and 46: ranges by variant and by the run's first address. The first bound whose
// start the run's first address reaches gives the maximum; none: the device is not counted.
struct Bound {
  // Lists must run from the highest start to the lowest, because MaximumFor stops at the first
  // match; a bound from 0 placed first would hide the others. A start in a gap gets the maximum of
  // the range below it: with kIo0, 0200 yields 0177, so the run is reported as out of range.
  uint64_t from;
  uint64_t maximum;
};
using Bounds = std::span<const Bound>;

// An empty list also ends in nullopt, which is how kRows38 marks a device that a variant does not
// count.
std::optional<uint64_t> MaximumFor(Bounds bounds, uint64_t start) {
  for (const Bound& b : bounds)
    if (start >= b.from) return b.maximum;
  return std::nullopt;
}

struct VariantRow {
  const char* pattern;
  // Position of the first address digit; the characters before it are copied unchanged into each
  // name of the run.
  uint8_t offset;
  bool cyclic2Refused;
  bool stepTwo;                 // counted in steps of two, tested under its two-letter code
  std::array<Bounds, 4> bounds;  // by variant
};

constexpr Bound kT677[] = {{0, 0677}};
constexpr Bound kT625[] = {{0, 0625}};
constexpr Bound kIo0[] = {{01000, 01067}, {0700, 0767}, {0, 0177}};
constexpr Bound kIo1[] = {{0700, 0767}, {0, 0157}};
constexpr Bound kIo2[] = {{0700, 0767}, {0, 0177}};
constexpr Bound kIo3[] = {{0, 027}};
// No bound starts at 0 here, so low addresses have no maximum: 0177 is below 0200 and yields
// nullopt, while 0200 yields 0377.
constexpr Bound kI0[] = {{01070, 01077}, {0770, 0777}, {0200, 0377}};
constexpr Bound kI1[] = {{0770, 0777}, {0200, 0277}, {0160, 0177}};
constexpr Bound kI2[] = {{01070, 01377}, {0770, 0777}, {0200, 0377}};
constexpr Bound kI3[] = {{0760, 0777}, {0140, 0377}};
constexpr Bound k577[] = {{0, 0577}};
constexpr Bound k177[] = {{0, 0177}};
constexpr Bound k1577[] = {{0, 01577}};
constexpr Bound k137[] = {{0, 0137}};
constexpr Bound kR0[] = {{0700, 0777}, {0400, 0577}};
constexpr Bound kR2[] = {{0700, 0777}, {0400, 0577}, {0160, 0377}};

// The longer codes stand before the letters they begin with (T?N before T, IO before I, SR before
// S, RW before R), since the first match decides. The four entries in bounds are indexed by the
// run's variant, and {} there means that the variant declares no such device.
const VariantRow kRows38[] = {
    {"T?N", 3, false, false, {{kT677, kT677, kT677, kT625}}},
    {"T", 3, true, false, {{kT677, {}, kT677, kT625}}},
    {"IO", 2, true, false, {{kIo0, kIo1, kIo2, kIo3}}},
    {"I", 2, true, false, {{kI0, kI1, kI2, kI3}}},
    {"SR", 2, true, false, {{k577, {}, k577, {}}}},
    {"S", 2, true, false, {{{}, k177, k1577, k137}}},
    {"RW", 2, false, true, {{kR0, k577, kR2, k577}}},
    {"R", 1, false, false, {{kR0, k577, kR2, k577}}},
};

// Device i has the address (start + 2 x i); the last device is tested as the code followed by
// its address, and that name (without station) is the detail line of an out-of-range report.
void StepTwoRun(CyclicRun& run, const char* code, uint64_t maximum) {
  const std::string part = run.Part();
  const uint64_t start = ReadNumber(Slice(part, 2, 4), kOct);
  RunPlan plan;
  // The first two characters are kept as written. For RW0400 and a count of 3 the names are
  // RW0400, RW0402 and RW0404.
  plan.partOf = [head = std::string(Slice(part, 0, 2)), start](uint32_t i) {
    return head + FormatNumbers("%04o", start + 2u * i);
  };
  // For a count of 0 the subtraction wraps round, but CarryOutRun returns before it looks at the
  // plan.
  const uint64_t last = start + 2u * (run.count - 1u);
  // The code passed by the caller replaces the part's own first two characters here, so the name
  // that is tested can differ from the names that are declared.
  plan.tested = code + FormatNumbers("%04o", last);
  plan.detail = plan.tested;
  plan.beyond = last > maximum;
  CarryOutRun(run, plan);
}

// ---- 39: octal numbers with holes in the SP and V ranges.
constexpr AddressRange kValidSp[] = {{0, 0137}, {0320, ~uint64_t(0)}};
constexpr AddressRange kValidV[] = {
    {0, 0177},           {01000, 01177},     {01400, 07777},     {040000, 040037},
    {040400, 040427},    {040500, 040527},   {040600, 040635},   {041000, 041027},
    {041100, 041107},    {041140, 041147},   {041200, 041205},   {041215, 041230},
};
constexpr const char* kWords39[] = {"V"};
constexpr CyclicRow kRows39[] = {
    {"[XY]", Number, 1, "%05o", kOct, 0577},
    {"S[!P]", Number, 1, "%05o", kOct, 0577},
    {"T", Number, 1, "%05o", kOct, 0177},
    {"C[!T]", Number, 1, "%05o", kOct, 0737},
    {"G", Number, 2, "%04o", kOct, 0777},
    {"CT", Number, 2, "%04o", kOct, 0777},
    {"SP", HoleChecked, 2, "%04o", kOct, 0617, 0, 0, 0, kValidSp},
    {"V", HoleChecked, 1, "%05o", kOct, 041230, 0, 0, 0, kValidV},
};
// S[!P] and C[!T] leave SP and CT to their own rows, whose numbers start at offset 2, so the order
// of these rows does not matter.
constexpr RunGroupRows kGroup39{kWords39, kOnly, kRows39};

// ---- 41: two-letter codes, hexadecimal numbers; a trailing W names a word of a bit device.
constexpr CyclicRow kWordRows41[] = {
    {"IN", BitWord, 2, "%03XW", kHex, 0x7F}, {"OT", BitWord, 2, "%03XW", kHex, 0x7F},
    {"RL", BitWord, 2, "%03XW", kHex, 0x7F}, {"LK", BitWord, 2, "%03XW", kHex, 0x7F},
    {"KR", BitWord, 2, "%03XW", kHex, 0x3F}, {"MS", BitWord, 2, "%03XW", kHex, 0x3F},
    {"CI", BitWord, 2, "%03XW", kHex, 0x3F}, {"CO", BitWord, 2, "%03XW", kHex, 0x3F},
    {"ST", BitWord, 2, "%03XW", kHex, 0x1F}, {"TS", BitWord, 2, "%03XW", kHex, 0x1F},
    {"TU", BitWord, 2, "%03XW", kHex, 0x1F}, {"CU", BitWord, 2, "%03XW", kHex, 7},
};
// The maxima are those of the bit rows in kRows41 divided by 16, for example 7FF to 7F for IN and
// 7F to 7 for CU. RunRow passes only offset and maximum on for BitWord, so a changed format in
// these rows has no effect; ExpandBitWordRun holds the one in use.
constexpr RunGroupRows kWords41{{}, kRefuse, kWordRows41};
constexpr uint8_t kNo2 = kRowNoCyclic2;
// CYCLIC2 is settled by the flag of each row here, not by a list in the group. The last row
// catches any other code: under CYCLIC2 it is refused, in the other modes nothing is declared.
// kRowCyclicOnly also refuses the plain mode.
constexpr CyclicRow kRows41[] = {
    {"T[MC]", Number, 2, "%03X", kHex, 0x1FF},
    {"CT", Number, 2, "%03X", kHex, 0x7F, 0, kRowCyclicOnly},
    {"M[!S]", Number, 1, "%04X", kHex, 0x7FF},
    {"LM", Number, 2, "%03X", kHex, 0x7FF},
    {"PM", Number, 2, "%03X", kHex, 0x7FF, 0, kRowCyclicOnly},
    {"IN", Number, 2, "%03X", kHex, 0x7FF, 0, kNo2}, {"OT", Number, 2, "%03X", kHex, 0x7FF, 0, kNo2},
    {"RL", Number, 2, "%03X", kHex, 0x7FF, 0, kNo2}, {"LK", Number, 2, "%03X", kHex, 0x7FF, 0, kNo2},
    {"KR", Number, 2, "%03X", kHex, 0x3FF, 0, kNo2}, {"MS", Number, 2, "%03X", kHex, 0x3FF, 0, kNo2},
    {"CI", Number, 2, "%03X", kHex, 0x3FF, 0, kNo2}, {"CO", Number, 2, "%03X", kHex, 0x3FF, 0, kNo2},
    {"ST", Number, 2, "%03X", kHex, 0x1FF, 0, kNo2}, {"TS", Number, 2, "%03X", kHex, 0x1FF, 0, kNo2},
    {"TU", Number, 2, "%03X", kHex, 0x1FF, 0, kNo2}, {"CU", Number, 2, "%03X", kHex, 0x7F, 0, kNo2},
    {"", Nothing, 0, "", kHex, 0, 0, kNo2},
};
constexpr RunGroupRows kGroup41{{}, kRefuse, kRows41};

// ---- 44, 45, 47
constexpr const char* kWords44[] = {"[VA]"};
constexpr CyclicRow kRows44[] = {
    {"[XY]", Number, 1, "%05o", kOct, 01777}, {"S[!P]", Number, 1, "%05o", kOct, 01777},
    {"T", Number, 1, "%05o", kOct, 0377},     {"CT", Number, 2, "%04o", kOct, 0377},
    {"C", Number, 1, "%05o", kOct, 03777},    {"SP", Number, 2, "%04o", kOct, 0777},
    {"G", Number, 2, "%04o", kOct, 03777},    {"V", Number, 1, "%05o", kOct, 077777},
    {"A", Number, 1, "%05X", kHex, 0xFFFF},
};
// CT must stay ahead of C, which would otherwise take it and read its number from offset 1, where
// the T stands, giving 0.
constexpr RunGroupRows kGroup44{kWords44, kOnly, kRows44};

// ---- 46: every device part that no row names is an RD run in steps of two.
constexpr const char* kWords46[] = {"[RA]"};
// CT stands before C and SR before S for the same first-match reason. R[!D] leaves RD alone, and
// RD6 picks out the addresses written with a leading 6, which count in steps of one; the remaining
// RD addresses match no row.
constexpr CyclicRow kRows46[] = {
    {"T", Number, 1, "%04o", kOct, 0677},  {"CT", Number, 2, "%04o", kOct, 0677},
    {"C", Number, 1, "%04o", kOct, 01077}, {"SR", Number, 2, "%04o", kOct, 0577},
    {"S", Number, 1, "%04o", kOct, 0177},  {"IO", Number, 2, "%04o", kOct, 0767},
    {"R[!D]", Number, 1, "%04o", kOct, 0777}, {"RD6", Number, 2, "%04o", kOct, 0677},
    {"A", Number, 1, "%04X", kHex, 0xFFFF},
};

// ---- 49, 50, 51
constexpr const char* kBits49[] = {"M"};
constexpr CyclicRow kRows49[] = {{"[MD]", Number, 1, "%04X", kHex, 0xFFFF}};
constexpr RunGroupRows kGroup49{kBits49, kRefuse, kRows49};

constexpr CyclicRow kRows50[] = {{"", Number, 8, "%02X", kHex, 0xFF}};
// The number starts at the ninth character. A shorter part is kept whole as the head and counts
// from 0.
constexpr RunGroupRows kGroup50{{}, kRefuse, kRows50};

constexpr const char* kWords51[] = {"[CZH]"};
constexpr CyclicRow kRows51[] = {{"", Number, 1, "%04d", kDec, 9999}};
constexpr RunGroupRows kGroup51{kWords51, kOnly, kRows51};

// ---- 54: a word of a bit device counts the two digits before its final bit digit.
constexpr const char* kBits54[] = {"?[0D]"};
// The digit limit of 2 stops reading before the bit digit, and the format writes a fixed 0 in its
// place. XW120 is read as 12 and continues with XW130 and XW140; without the limit it would be
// read as 120, which is above FF. FW and DW take the second row and count all their digits.
constexpr CyclicRow kRows54[] = {
    {"[!FD]W", Number, 2, "%02X0", kHex, 0xFF, 0, 0, 2},
    {"", Number, 2, "%03X", kHex, 0xFFF},
};
constexpr RunGroupRows kGroup54{kBits54, kRefuse, kRows54};

// ---- 55: byte-addressed devices.
constexpr const char* kWords55[] = {"?W", "??W"};
// Each W row stands before its bare letter, which would otherwise match first. ByteWord counts in
// twos, so IW10 is followed by IW12. The last value of a ByteBit row is the position of the dot in
// the part: 3 in I00.0, 5 in SM000.0 and 6 in V00000.0.
constexpr CyclicRow kRows55[] = {
    {"[IQM]W", ByteWord, 2, "%02d", kDec, 99},
    {"[IQM]", ByteBit, 1, "%02d.%01o", kDec, 99, 3},
    {"SMW", ByteWord, 3, "%03d", kDec, 999},
    {"SM", ByteBit, 2, "%03d.%01o", kDec, 999, 5},
    {"A?W", ByteWord, 3, "%02d", kDec, 99},
    {"[TC]W", Number, 2, "%03d", kDec, 999},
    {"[TC]", Number, 1, "%03d", kDec, 999},
    {"VW", ByteWord, 2, "%05d", kDec, 99999},
    {"V", ByteBit, 1, "%05d.%01o", kDec, 99999, 6},
};
constexpr RunGroupRows kGroup55{kWords55, kOnly, kRows55};

// ---- 56, 57
constexpr const char* kWords56[] = {"[DA]"};
constexpr CyclicRow kRows56[] = {
    {"[XYS]", Number, 1, "%05o", kOct, 01777}, {"[TC]", Number, 1, "%05o", kOct, 0377},
    {"M", Number, 1, "%05o", kOct, 03777},     {"V", Number, 2, "%04o", kOct, 0777},
    {"G", Number, 2, "%04o", kOct, 03777},     {"D", Number, 1, "%05o", kOct, 077777},
    {"A", Number, 1, "%05X", kHex, 0xFFFF},
};
constexpr RunGroupRows kGroup56{kWords56, kOnly, kRows56};

// ---- 58
constexpr const char* kBits58[] = {"[XYMSTC]"};
// The empty pattern at the end takes the letters not named above it, with their number at offset
// 1.
constexpr CyclicRow kRows58[] = {
    {"[XY]", Number, 1, "%04d", kDec, 255},  {"M", Number, 1, "%04d", kDec, 2001},
    {"[STC]", Number, 1, "%04d", kDec, 999}, {"?[TC]", Number, 2, "%04d", kDec, 999},
    {"D", Number, 1, "%05d", kDec, 3071},    {"R", Number, 1, "%05d", kDec, 8071},
    {"", Number, 1, "%04d", kDec, 9999},
};
constexpr RunGroupRows kGroup58{kBits58, kRefuse, kRows58};

// ---- 59: a "." names a bit of a word (octal bit digit); bits take no CYCLIC2.
constexpr const char* kAll[] = {""};
constexpr CyclicRow kDottedRows59[] = {
    {"[RD]", ByteBit, 1, "%04d.%01o", kDec, 9999, 5},
    {"K", ByteBit, 1, "%02d.%01o", kDec, 99, 3},
    {"[XY]", ByteBit, 1, "%03d.%01o", kDec, 999, 4},
    {"[TC]", Number, 1, "%03d", kDec, 999},
};
constexpr RunGroupRows kDotted59{kAll, kRefuse, kDottedRows59};
constexpr CyclicRow kRows59[] = {
    {"[RD]", Number, 1, "%04d", kDec, 9999},
    {"K", Number, 1, "%02d", kDec, 99},
    {"[XY]", Number, 1, "%03d", kDec, 999},
    {"[TC]", Number, 1, "%03d", kDec, 999},
};
constexpr RunGroupRows kGroup59{{}, kRefuse, kRows59};

// ---- 60, 61
constexpr CyclicRow kWordRows60[] = {{"[XYMKTCL]", Suffix, 1, "%04X", kHex, 0xFFFF}};
constexpr RunGroupRows kWords60{{}, kRefuse, kWordRows60};
constexpr const char* kBits60[] = {"[XYMKTCL]"};
constexpr CyclicRow kRows60[] = {{"[XYMKTCNDL]", Number, 1, "%04X", kHex, 0xFFFF}};
constexpr RunGroupRows kGroup60{kBits60, kRefuse, kRows60};

}  // namespace

// The suffix decides the table before any row is looked at. A part that ends in W but has no row
// in kWords33, such as one that begins with D, declares nothing.
void ExpandRunGroup33(CyclicRun& run) { ExpandByRows(run, EndsInW(run.Part()) ? kWords33 : kGroup33); }

// A suffix W, H or L; a word and its bit after "."; otherwise a number at offset 3, or at
// offset 4 behind the letters E and G.
void ExpandRunGroup35(CyclicRun& run) { ExpandGroup35(run, "EG", kGroup35); }
void ExpandRunGroup35Pac(CyclicRun& run) { ExpandGroup35(run, "E", kGroup35Pac); }

void ExpandRunGroup36(CyclicRun& run) { ExpandByRows(run, kGroup36); }

// A part that matches no row leaves the loop without a declaration or a report.
void ExpandRunGroup38(CyclicRun& run) {
  const std::string part = run.Part();
  for (const VariantRow& row : kRows38) {
    if (!MatchesPrefix(part, row.pattern)) continue;
    // This has to come before the lookup of the maximum, so that CYCLIC2 on a bit device is
    // reported even where the variant has no range for it.
    if (row.cyclic2Refused && run.mode == kExpandCyclic2) return RefuseRun(run);
    const uint64_t start = ReadNumber(Slice(part, row.offset, 4), kOct);
    // The mask keeps the index within the four entries of bounds. For IO0700 in variant 1 the
    // first bound matches and gives 0767, room for 56 devices.
    const std::optional<uint64_t> maximum = MaximumFor(row.bounds[run.variant & 3], start);
    // A combination without a maximum declares nothing; an RW run that starts below every
    // range of its variant is refused instead (the run group gives no maximum for it).
    if (!maximum) {
      if (row.stepTwo) RefuseRun(run, kMsgInvalidName);
      return;
    }
    if (row.stepTwo) return StepTwoRun(run, "RW", *maximum);
    return ExpandNumberRun(run, {row.offset, "%04o", kOct, *maximum});
  }
}

void ExpandRunGroup39(CyclicRun& run) { ExpandByRows(run, kGroup39); }

void ExpandRunGroup41(CyclicRun& run) { ExpandByRows(run, EndsInW(run.Part()) ? kWords41 : kGroup41); }

// An octal address of at most seven characters: 4000-7777 a word, below 4000 a bit, or with
// "B" the eight bits from that bit on.
void ExpandRunGroup43(CyclicRun& run) {
  const std::string part = run.Part();
  std::string address = part;
  // The B is taken off before the digits are checked, since it is no octal digit; the length limit
  // below still counts it.
  const bool byte = !address.empty() && address.back() == 'B';
  if (byte) address.pop_back();
  // The test for an empty address is needed because all_of is true for an empty range; without it
  // a lone B would pass as address 0.
  const bool octal = !address.empty() && std::all_of(address.begin(), address.end(),
                                                     [](char c) { return c >= '0' && c <= '7'; });
  if (part.size() > 7 || !octal) return RefuseRun(run);
  const uint64_t value = ReadNumber(address, kOct);
  if (value >= 010000) return;  // no device of the PLC counts from here
  // Words are settled before bytes, so the B has a meaning only below 4000. The number run has
  // offset 0, hence an empty head and names made of digits alone.
  if (value >= 04000) return ExpandNumberRun(run, {0, "%06o", kOct, 07777});
  // This branch must precede the CYCLIC2 refusal, which is meant for single bits: a byte run may
  // use CYCLIC2. The address 17B is rounded down and gives 0010B, then 0020B.
  if (byte) return ExpandOctalByteRun(run, 0, 03777);
  if (run.mode == kExpandCyclic2) return RefuseRun(run);
  ExpandNumberRun(run, {0, "%04o", kOct, 03777});
}

void ExpandRunGroup44(CyclicRun& run) { ExpandByRows(run, kGroup44); }

void ExpandRunGroup46(CyclicRun& run) {
  const std::string part = run.Part();
  // RunRow applies only the flags of a row, not a group's CYCLIC2 list, so the list has to be
  // checked here: parts beginning with R or A may pass.
  if (run.mode == kExpandCyclic2 && !MatchesPrefix(part, kWords46[0])) return RefuseRun(run);
  for (const CyclicRow& row : kRows46)
    if (MatchesPrefix(part, row.pattern)) return RunRow(run, row);
  const uint64_t start = ReadNumber(Slice(part, 2, 4), kOct);
  // Both arrays are wrapped in Bounds because they differ in length; the conditional needs one
  // common type that still carries the length.
  const std::optional<uint64_t> maximum = MaximumFor(run.variant == 0 ? Bounds(kR0) : Bounds(k577), start);
  // Reached only in variant 0 with a start below 0400, since k577 begins at 0.
  if (!maximum) return RefuseRun(run, kMsgInvalidName);
  StepTwoRun(run, "RD", *maximum);
}

void ExpandRunGroup49(CyclicRun& run) { ExpandByRows(run, kGroup49); }
void ExpandRunGroup50(CyclicRun& run) { ExpandByRows(run, kGroup50); }
void ExpandRunGroup51(CyclicRun& run) { ExpandByRows(run, kGroup51); }
void ExpandRunGroup54(CyclicRun& run) { ExpandByRows(run, kGroup54); }
void ExpandRunGroup55(CyclicRun& run) { ExpandByRows(run, kGroup55); }
void ExpandRunGroup56(CyclicRun& run) { ExpandByRows(run, kGroup56); }
void ExpandRunGroup58(CyclicRun& run) { ExpandByRows(run, kGroup58); }

void ExpandRunGroup59(CyclicRun& run) {
  // The dot has to be looked for before a table is chosen, because both tables match the same
  // first letters and only kDotted59 splits the number into byte and bit.
  ExpandByRows(run, run.Part().find('.') != std::string::npos ? kDotted59 : kGroup59);
}

void ExpandRunGroup60(CyclicRun& run) {
  const std::string part = run.Part();
  // The letter is checked as well as the suffix, so a part that ends in W without being one of
  // these bit devices still goes to kGroup60 and its number rows.
  ExpandByRows(run, EndsInW(part) && MatchesPrefix(part, "[XYMKTCL]") ? kWords60 : kGroup60);
}

}  // namespace kiltrum::compiler
