#pragma once
// All that one PLC type is, in one row: its connection codes, its station rule, its driver
// routines and read-block merge hooks, and the names under which the compilers know it. Every
// list or switch over the PLC types reads this table; a new type is one row here and its driver
// family's file (family_*.cpp).
//
// Two groupings of the types must not be confused: a driver family (plc/family_*.cpp) is the
// file whose routines talk to a set of types; a cyclic run group (compiler/cyclic_run_groups*)
// is a set of types whose runs of cyclic devices the compilers count alike. The two do not
// coincide (types 17 and 25 share the run group of type 0, type 18 that of type 12).
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "buildlib/plc/merge_blocks.h"
#include "buildlib/plc/plc_routines.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

// One connection code (connection option 0, two hexadecimal digits) that selects the type.
struct PlcCode {
  uint8_t code;
  uint8_t variant;
  // The code whose panel driver file serves this code; 0: its own. The first generation's drivers
  // (".PT3") are shared by fewer codes than the later ones (".PT5").
  uint8_t driverCode = 0;
  uint8_t driverCodePac = 0;
};

// How the station prefix "st~" of a device text is written and stored (CheckStationNumber).
enum class StationForm : uint8_t {
  None,          // no station: the first two characters become "00"
  ZeroOrFF,      // only "00" or "FF", kept as written
  Decimal,       // two decimal digits, kept as written
  DecimalAsHex,  // two decimal digits, stored as two hexadecimal digits of their value
  Octal,         // two octal digits, kept as written
  ThreeDigits,   // three decimal digits, stored as two hexadecimal digits of their value
};

struct StationRule {
  StationForm form = StationForm::None;
  // Bounds of the digits read as a hexadecimal number (so 0x31 accepts "00" to "31").
  int16_t minimum = 0;
  int16_t maximum = 0;
};

// The compilers' cyclic run groups by name (compiler/cyclic_run_groups.h holds their handlers):
// kN is the group first written for type N; kNPac the first-generation compiler's own counting
// where it differs from kN; kNone: the compiler has no group for the type and refuses its runs.
enum class CyclicRunGroup : uint8_t {
  kNone, k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10, k12, k13, k14, k15, k16, k19, k20, k21,
  k22, k26, k33, k35, k36, k38, k39, k41, k43, k44, k46, k49, k50, k51, k54, k55, k56, k58, k59,
  k60, k2Pac, k3Pac, k8Pac, k10Pac, k13Pac, k21Pac, k22Pac, k35Pac,
  kCount
};

// Whether a device text ("st~name", upper case) names a 32-bit device of the type.
using DoubleWordTest = bool (*)(std::string_view deviceText);

struct PlcTypeRow {
  std::initializer_list<PlcCode> codes;
  StationRule station;
  // The device list (".PLC") shows a station stored as hexadecimal digits in decimal again: two
  // digits for the two-digit types that say so here, three for the three-digit types. Types 49,
  // 50 and 53 store their stations as hexadecimal digits too, but the list's format leaves them
  // out and lists the stored characters (0A~D100 for station 10): the station rule and the list
  // are two facts, kept apart so that the lists stay as they are.
  bool listsStationInDecimal = false;
  CreateRoutine create = nullptr;
  CheckRoutine check = nullptr;
  // The hooks of a type whose cyclic points are merged into read blocks; empty for the others.
  MergeHooks merge = {};
  CyclicRunGroup runsPob = CyclicRunGroup::kNone;  // the compiler of panels other than 200-399
  CyclicRunGroup runsPac = CyclicRunGroup::kNone;  // the first-generation compiler (200-399)
  // The type's 32-bit devices (null: it has none). A 32-bit device is two words; the list halves
  // its count, and the first-generation link steps from its high word to its low word.
  DoubleWordTest doubleWord = nullptr;
  // The compilers keep the case of the device letter (and of a following "i") of its names.
  bool keepsLetterCase = false;
};

extern const PlcTypeRow kPlcTypes[kPlcTypeCount];

// The row of a type, or null for a number outside 0 to kPlcTypeCount - 1.
inline const PlcTypeRow* PlcTypeRowOf(int type) {
  return type >= 0 && type < kPlcTypeCount ? &kPlcTypes[type] : nullptr;
}

// Whether the type has 32-bit devices, and whether the compilers keep its names' letter case.
inline bool HasDoubleWords(int type) {
  const PlcTypeRow* row = PlcTypeRowOf(type);
  return row && row->doubleWord;
}
inline bool KeepsLetterCase(int type) {
  const PlcTypeRow* row = PlcTypeRowOf(type);
  return row && row->keepsLetterCase;
}

// The type and code entry of a connection code; null when no type has it.
struct PlcCodeMatch {
  int16_t type;
  const PlcCode* code;
};
PlcCodeMatch FindPlcCode(uint8_t code);
// The same for a code written as exactly two upper-case hexadecimal digits (the driver file
// names compare the option's text as it stands, so "1e" is no code here).
PlcCodeMatch FindPlcCodeText(std::string_view text);

}  // namespace kiltrum
