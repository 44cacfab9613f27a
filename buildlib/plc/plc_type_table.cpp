// The PLC types, one row each (plc_type_table.h says what a row holds).
#include "buildlib/plc/plc_type_table.h"

// Driver families, one source file each.
#include "buildlib/plc/family_0_12_17.h"
#include "buildlib/plc/family_10_52.h"
#include "buildlib/plc/family_14.h"
#include "buildlib/plc/family_16.h"
#include "buildlib/plc/family_18.h"
#include "buildlib/plc/family_19.h"
#include "buildlib/plc/family_1_48.h"
#include "buildlib/plc/family_20_30.h"
#include "buildlib/plc/family_21.h"
#include "buildlib/plc/family_22_23.h"
#include "buildlib/plc/family_25_27.h"
#include "buildlib/plc/family_26_32.h"
#include "buildlib/plc/family_2_31.h"
#include "buildlib/plc/family_33_34_42.h"
#include "buildlib/plc/family_35.h"
#include "buildlib/plc/family_36_37_39.h"
#include "buildlib/plc/family_38.h"
#include "buildlib/plc/family_3_11.h"
#include "buildlib/plc/family_4.h"
#include "buildlib/plc/family_40.h"
#include "buildlib/plc/family_41.h"
#include "buildlib/plc/family_43.h"
#include "buildlib/plc/family_44_45.h"
#include "buildlib/plc/family_46_47.h"
#include "buildlib/plc/family_49_54.h"
#include "buildlib/plc/family_50.h"
#include "buildlib/plc/family_51.h"
#include "buildlib/plc/family_53.h"
#include "buildlib/plc/family_55.h"
#include "buildlib/plc/family_56_57.h"
#include "buildlib/plc/family_58.h"
#include "buildlib/plc/family_59.h"
#include "buildlib/plc/family_5_24.h"
#include "buildlib/plc/family_6.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_7.h"
#include "buildlib/plc/family_8_13.h"
#include "buildlib/plc/family_9_15.h"

namespace kiltrum {

namespace {

using S = StationForm;
using R = CyclicRunGroup;

// The merge hooks of a merging type; station and finishing are the same for all of them.
constexpr MergeHooks Merged(int16_t (*prepare)(const DeviceTables&, DeviceItem&),
                            int16_t (*adjacent)(const DeviceItem&, const DeviceItem&),
                            int16_t (*fits)(uint16_t, const DeviceItem&),
                            uint8_t (*gap)(const DeviceItem*),
                            plat::Bytes (*frame)(const DeviceTables&, const FrameRequest&)) {
  // The values are positional and must follow the member order of MergeHooks, where the station
  // hook stands between gap and frame. StationOfMergedPoint reads the station as decimal, which
  // works because each row that calls this has the plain Decimal station form, whose digits
  // CheckStationNumber leaves as they are. A merging type with a form that is converted to
  // hexadecimal would need another station hook, since "31" would arrive as "1F". The fits and gap
  // hooks should be chosen as a pair: types 22 and 23 share their adjacency test and differ in
  // these limits.
  return {prepare, adjacent, fits, gap, StationOfMergedPoint, frame, FinishMergedPoint};
}

}  // namespace

// A row whose routine carries another type's number shares that type's routine (11 uses both
// routines of type 3; the others share the name check alone). A shared routine is named after
// the lowest type that uses it, except CheckType53: it was written for type 53, and types 5 and
// 24 check their names with it too.
constexpr PlcTypeRow kPlcTypes[kPlcTypeCount] = {
    /* 0 */ {.codes = {{0x10, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
             .listsStationInDecimal = true, .create = CreateType0, .check = CheckType0,
             .runsPob = R::k0, .runsPac = R::k0},
    /* 1 */ {.codes = {{0x80, 0}}, .station = {S::DecimalAsHex, 1, 0x63},
             .listsStationInDecimal = true, .create = CreateType1, .check = CheckType1,
             .runsPob = R::k1, .runsPac = R::k1},
    /* 2 */ {.codes = {{0x20, 0}}, .station = {S::Decimal, 0, 0x31}, .create = CreateType2,
             .check = CheckType2, .runsPob = R::k2, .runsPac = R::k2Pac},
    /* 3 */ {.codes = {{0x60, 0}, {0x62, 2}}, .station = {S::Decimal, 0, 0x31},
             .create = CreateType3, .check = CheckType3, .runsPob = R::k3, .runsPac = R::k3Pac},
    /* 4 */ {.codes = {{0x30, 0}, {0x31, 0}}, .station = {S::Octal, 1, 0x37}, .create = CreateType4,
             .check = CheckType4, .runsPob = R::k4, .runsPac = R::k4},
    /* 5 */ {.codes = {{0x50, 0}}, .station = {S::ThreeDigits, 1, 0x247},
             .listsStationInDecimal = true, .create = CreateType5, .check = CheckType53,
             .runsPob = R::k5, .runsPac = R::k5},
    /* 6 */ {.codes = {{0x70, 0}}, .station = {S::Decimal, 1, 0x63}, .create = CreateType6,
             .check = CheckType6, .runsPob = R::k6, .runsPac = R::k6},
    /* 7 */ {.codes = {{0x40, 0}}, .station = {S::Decimal, 0, 0x99}, .create = CreateType7,
             .check = CheckType7, .runsPob = R::k7, .runsPac = R::k7},
    /* 8 */ {.codes = {{0xA0, 0}}, .station = {S::Decimal, 0, 0x15}, .create = CreateType8,
             .check = CheckType8, .runsPob = R::k8, .runsPac = R::k8Pac},
    /* 9 */ {.codes = {{0x90, 0}, {0x91, 1}, {0x92, 2}, {0x93, 3}},
             .station = {S::Decimal, 1, 0x32}, .create = CreateType9, .check = CheckType9,
             .runsPob = R::k9, .runsPac = R::k9},
    /* 10 */ {.codes = {{0x21, 0}}, .station = {S::Decimal, 0, 0x31}, .create = CreateType10,
              .check = CheckType10, .runsPob = R::k10, .runsPac = R::k10Pac},
    /* 11 */ {.codes = {{0x61, 1}, {0x63, 3}}, .station = {S::None}, .create = CreateType3,
              .check = CheckType3, .runsPob = R::k3, .runsPac = R::k3Pac},
    /* 12 */ {.codes = {{0x11, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
              .listsStationInDecimal = true, .create = CreateType12, .check = CheckType12,
              .runsPob = R::k12, .runsPac = R::k12},
    /* 13 */ {.codes = {{0xA1, 0}}, .station = {S::Decimal, 1, 0x32}, .create = CreateType13,
              .check = CheckType13, .runsPob = R::k13, .runsPac = R::k13Pac},
    /* 14 */ {.codes = {{0x12, 0}, {0x19, 0}, {0x1E, 1, 0x19, 0x19}}, .station = {S::None},
              .create = CreateType14, .check = CheckType14, .runsPob = R::k14, .runsPac = R::k14},
    /* 15 */ {.codes = {{0x94, 0}}, .station = {S::Decimal, 1, 0x32}, .create = CreateType15,
              .check = CheckType15, .runsPob = R::k15, .runsPac = R::k15},
    /* 16 */ {.codes = {{0x41, 0}}, .station = {S::Decimal, 0, 0x99}, .create = CreateType16,
              .check = CheckType16, .runsPob = R::k16, .runsPac = R::k16,
              .doubleWord = IsDoubleWordType16},
    /* 17 */ {.codes = {{0x13, 0}, {0x14, 1}, {0x17, 2}, {0x18, 1, 0x14, 0x14}}, .station = {S::None},
              .create = CreateType17, .check = CheckType17, .runsPob = R::k0, .runsPac = R::k0},
    /* 18 */ {.codes = {{0x15, 0}, {0x16, 1}}, .station = {S::None}, .create = CreateType18,
              .check = CheckType18, .runsPob = R::k12, .runsPac = R::k12},
    /* 19 */ {.codes = {{0xB0, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
              .listsStationInDecimal = true, .create = CreateType19, .check = CheckType19,
              .runsPob = R::k19, .runsPac = R::k19, .keepsLetterCase = true},
    /* 20 */ {.codes = {{0xC0, 0}, {0xC5, 1, 0xC4}}, .station = {S::Octal, 0, 0x37},
              .create = CreateType20, .check = CheckType20, .runsPob = R::k20, .runsPac = R::k20},
    /* 21 */ {.codes = {{0xD0, 0}, {0xD1, 1}, {0xD2, 2, 0xD1}}, .station = {S::Decimal, 1, 0x31},
              .create = CreateType21, .check = CheckType21, .runsPob = R::k21,
              .runsPac = R::k21Pac},
    /* 22 */ {.codes = {{0xE0, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType22,
              .check = CheckType22,
              .merge = Merged(NormaliseType22, MergeTestType22, Exceeds60A119,
                              MaxGap59A118, BuildFrameType22), .runsPob = R::k22,
              .runsPac = R::k22Pac},
    /* 23 */ {.codes = {{0xE1, 0}}, .station = {S::Decimal, 0, 0x90}, .create = CreateType23,
              .check = CheckType23,
              .merge = Merged(NormaliseType23, MergeTestType22, Exceeds110A128,
                              MaxGap76A127, BuildFrameType23), .runsPob = R::k22,
              .runsPac = R::k22Pac},
    /* 24 */ {.codes = {{0x51, 0}, {0x52, 1}}, .station = {S::ThreeDigits, 1, 0x247},
              .listsStationInDecimal = true, .create = CreateType24, .check = CheckType53,
              .runsPob = R::k5, .runsPac = R::k5},
    /* 25 */ {.codes = {{0x1A, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
              .listsStationInDecimal = true, .create = CreateType25, .check = CheckType0,
              .runsPob = R::k0, .runsPac = R::k0},
    /* 26 */ {.codes = {{0x1C, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
              .listsStationInDecimal = true, .create = CreateType26, .check = CheckType26,
              .runsPob = R::k26, .runsPac = R::k26},
    /* 27 */ {.codes = {{0x1B, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
              .listsStationInDecimal = true, .create = CreateType27, .check = CheckType12,
              .runsPob = R::k12, .runsPac = R::k12},
    /* 28 */ {.codes = {{0x99, 0}}, .station = {S::Decimal, 1, 0x32}, .create = CreateType28,
              .check = CheckType15, .runsPob = R::k15, .runsPac = R::k15},
    /* 29 */ {.codes = {{0x95, 0}, {0x96, 1}, {0x97, 2}, {0x98, 3}},
              .station = {S::Decimal, 1, 0x32}, .create = CreateType29, .check = CheckType9,
              .runsPob = R::k9, .runsPac = R::k9},
    /* 30 */ {.codes = {{0xC1, 0}}, .station = {S::Octal, 0, 0x37}, .create = CreateType30,
              .check = CheckType20, .runsPob = R::k20, .runsPac = R::k20},
    /* 31 */ {.codes = {{0x22, 0}}, .station = {S::Decimal, 0, 0x31}, .create = CreateType31,
              .check = CheckType2, .runsPob = R::k2, .runsPac = R::k2Pac},
    /* 32 */ {.codes = {{0x1D, 0}}, .station = {S::DecimalAsHex, 0, 0x31},
              .listsStationInDecimal = true, .create = CreateType32, .check = CheckType26,
              .runsPob = R::k26, .runsPac = R::k26},
    /* 33 */ {.codes = {{0x42, 0}}, .station = {S::Octal, 0, 0x37}, .create = CreateType33,
              .check = CheckType33, .runsPob = R::k33, .runsPac = R::k33},
    /* 34 */ {.codes = {{0x43, 0}}, .station = {S::None}, .create = CreateType34,
              .check = CheckType33, .runsPob = R::k33, .runsPac = R::k33},
    /* 35 */ {.codes = {{0xC3, 0}, {0xCF, 1, 0xC4}, {0xC4, 2}}, .station = {S::Octal, 0, 0x37},
              .create = CreateType35, .check = CheckType35, .runsPob = R::k35,
              .runsPac = R::k35Pac},
    /* 36 */ {.codes = {{0xE2, 0}, {0xE4, 1}}, .station = {S::Decimal, 1, 0x90},
              .create = CreateType36, .check = CheckType36, .runsPob = R::k36, .runsPac = R::k36},
    /* 37 */ {.codes = {{0xE3, 0}, {0xE5, 1}}, .station = {S::Decimal, 0, 0x90},
              .create = CreateType37, .check = CheckType36, .runsPob = R::k36, .runsPac = R::k36},
    /* 38 */ {.codes = {{0xE6, 0}, {0xE7, 1}, {0xE8, 2}, {0xE9, 3}},
              .station = {S::Decimal, 1, 0x90}, .create = CreateType38, .check = CheckType38,
              .runsPob = R::k38, .runsPac = R::k38},
    /* 39 */ {.codes = {{0xEA, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType39,
              .check = CheckType39, .runsPob = R::k39, .runsPac = R::k39},
    /* 40 */ {.codes = {{0x23, 0}}, .station = {S::Decimal, 0, 0x31}, .create = CreateType40,
              .check = CheckType40, .runsPob = R::k2, .runsPac = R::k2Pac},
    /* 41 */ {.codes = {{0x71, 0}}, .station = {S::ZeroOrFF}, .create = CreateType41,
              .check = CheckType41, .runsPob = R::k41, .runsPac = R::k41,
              .doubleWord = IsDoubleWordType41},
    /* 42 */ {.codes = {{0x44, 0}}, .station = {S::Decimal, 0, 0x99}, .create = CreateType42,
              .check = CheckType33, .runsPob = R::k33, .runsPac = R::k33},
    /* 43 */ {.codes = {{0xC2, 0}}, .station = {S::Octal, 0, 0x37}, .create = CreateType43,
              .check = CheckType43, .runsPob = R::k43, .runsPac = R::k43},
    /* 44 */ {.codes = {{0xEB, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType44,
              .check = CheckType44,
              .merge = Merged(NormaliseType44, CompareType44, Exceeds60A119,
                              MaxGap59A118, BuildFrameType44), .runsPob = R::k44},
    /* 45 */ {.codes = {{0xEC, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType45,
              .check = CheckType44,
              .merge = Merged(NormaliseType45, CompareType44, Exceeds110A128,
                              MaxGap76A127, BuildFrameType45), .runsPob = R::k44},
    /* 46 */ {.codes = {{0xED, 0}, {0xEE, 1}}, .station = {S::Decimal, 1, 0x90},
              .create = CreateType46, .check = CheckType46, .runsPob = R::k46},
    /* 47 */ {.codes = {{0xEF, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType47,
              .check = CheckType44, .runsPob = R::k44},
    /* 48 */ {.codes = {{0x81, 0}, {0x82, 1}}, .station = {S::DecimalAsHex, 1, 0x63},
              .listsStationInDecimal = true, .create = CreateType48, .check = CheckType1,
              .runsPob = R::k1},
    /* 49 */ {.codes = {{0x5F, 0}}, .station = {S::DecimalAsHex, 0, 0x99}, .create = CreateType49,
              .check = CheckType49, .runsPob = R::k49},
    /* 50 */ {.codes = {{0xBF, 0}, {0xBE, 1}}, .station = {S::DecimalAsHex, 0, 0x5E},
              .create = CreateType50, .check = CheckType50, .runsPob = R::k50},
    /* 51 */ {.codes = {{0xF0, 0, 0xEC}}, .station = {S::Decimal, 0, 0x90}, .create = CreateType51,
              .check = CheckType51,
              .merge = Merged(NormaliseType51, DistanceType51, Exceeds110,
                              MaxGap51, BuildFrameType51), .runsPob = R::k51},
    /* 52 */ {.codes = {{0x24, 0}}, .station = {S::Decimal, 0, 0x31}, .create = CreateType52,
              .check = CheckType52, .runsPob = R::k10},
    /* 53 */ {.codes = {{0x5E, 0}}, .station = {S::DecimalAsHex, 0, 0x99}, .create = CreateType53,
              .check = CheckType53, .runsPob = R::k5},
    /* 54 */ {.codes = {{0x64, 0}, {0x65, 1, 0x64}}, .station = {S::None}, .create = CreateType54,
              .check = CheckType54, .runsPob = R::k54},
    /* 55 */ {.codes = {{0xFF, 0}}, .station = {S::Decimal, 2, 0x10}, .create = CreateType55,
              .check = CheckType55, .runsPob = R::k55},
    /* 56 */ {.codes = {{0xF2, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType56,
              .check = CheckType56,
              .merge = Merged(NormaliseType56, MergeTestType56, Exceeds60A119,
                              MaxGap59A118, BuildFrameType56), .runsPob = R::k56},
    /* 57 */ {.codes = {{0xF3, 0}}, .station = {S::Decimal, 1, 0x90}, .create = CreateType57,
              .check = CheckType57,
              .merge = Merged(NormaliseType57, MergeTestType56, Exceeds110A128,
                              MaxGap76A127, BuildFrameType57), .runsPob = R::k56},
    /* 58 */ {.codes = {{0xFE, 0}}, .station = {S::ThreeDigits, 1, 0x254},
              .listsStationInDecimal = true, .create = CreateType58, .check = CheckType58,
              .runsPob = R::k58},
    /* 59 */ {.codes = {{0xFD, 0}}, .station = {S::ThreeDigits, 0, 0},
              .listsStationInDecimal = true, .create = CreateType59, .check = CheckType59,
              .runsPob = R::k59},
    /* 60 */ {.codes = {{0xC6, 0}, {0xC8, 1}, {0xCA, 2}, {0xCB, 3}},
              .station = {S::Decimal, 1, 0x90}, .create = CreateType60, .check = CheckType60,
              .merge = Merged(NormaliseType60, MergeTestType60, Exceeds60,
                              MaxGap59, BuildFrameType60), .runsPob = R::k60},
    /* 61 */ {.codes = {{0xC7, 0}, {0xC9, 1}, {0xCC, 3}}, .station = {S::Decimal, 1, 0x90},
              .create = CreateType61, .check = CheckType61,
              .merge = Merged(NormaliseType61, MergeTestType60, Exceeds110,
                              MaxGap76, BuildFrameType61), .runsPob = R::k60},
};

// Finds the type that owns a connection code, together with the matching entry, from which
// GetPlcType takes the variant. The returned pointer leads into the constant table, so it stays
// valid and must not be freed. Several codes may lead to one type: 0x60 and 0x62 both give type 3,
// while 0x61 and 0x63 give type 11.
PlcCodeMatch FindPlcCode(uint8_t code) {
  // The row's index is the type number, so rows can't be reordered or inserted in the middle
  // without renumbering the types after them. The search stops at the first match, so a code must
  // be listed in one row only; a second listing in a later row would not be reached. Only the code
  // member is compared: 0xC4 also appears as a further number inside an entry of row 20, yet the
  // search passes that row and returns type 35, where it is a code of its own.
  for (int type = 0; type < kPlcTypeCount; ++type)
    for (const PlcCode& c : kPlcTypes[type].codes)
      if (c.code == code) return {int16_t(type), &c};
  // Both members signal the miss. Callers can test the pointer, as GetPlcType does, and must do so
  // before reading the variant through it.
  return {-1, nullptr};
}

// Takes the code as text and is stricter than GetPlcType: it wants two capital hexadecimal digits,
// so "1E" is looked up but "1e" is refused, although GetPlcType accepts both. Malformed text and a
// well-formed code that no row lists give the same result, so a caller can't tell them apart from
// it.
PlcCodeMatch FindPlcCodeText(std::string_view text) {
  auto digit = [](char c) {
    // -1 marks a character that is not a digit. It has to be caught before the value is put
    // together, because the sum below would otherwise turn it into some other code.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  // The length test stands first so that neither index is read on an empty or one-character text.
  // Longer text is refused rather than cut to two characters.
  if (text.size() != 2 || digit(text[0]) < 0 || digit(text[1]) < 0) return {-1, nullptr};
  // "E6" gives 14 * 16 + 6 = 230, which is 0xE6 and leads to type 38. The largest value, from
  // "FF", is 255, so the narrowing to a byte loses nothing.
  return FindPlcCode(uint8_t(digit(text[0]) * 16 + digit(text[1])));
}

}  // namespace kiltrum
