#pragma once
// The family handlers of the cyclic device expansion, one per group of PLC types that count their
// devices alike, and the 62-entry table of the POB compiler that names them by PLC type. A
// compiler whose families differ in a few rows builds its own table from these handlers and its
// own rows (cyclic_runs.h).
#include <array>
#include <span>

#include "buildlib/compiler/cyclic_runs.h"

namespace kiltrum::compiler {

class CompilerPob;
struct DeclarationRecord;

// PLC types 0 to 32, by the lowest type of each family.
void CyclicFamily0(CyclicRun& run);   // 0, 17, 25
void CyclicFamily1(CyclicRun& run);   // 1, 48
void CyclicFamily2(CyclicRun& run);   // 2, 31, 40
void CyclicFamily3(CyclicRun& run);   // 3, 11
void CyclicFamily4(CyclicRun& run);
void CyclicFamily5(CyclicRun& run);   // 5, 24, 53
void CyclicFamily6(CyclicRun& run);
void CyclicFamily7(CyclicRun& run);
void CyclicFamily8(CyclicRun& run);
void CyclicFamily9(CyclicRun& run);   // 9, 29
void CyclicFamily10(CyclicRun& run);  // 10, 52
void CyclicFamily12(CyclicRun& run);  // 12, 18, 27
void CyclicFamily13(CyclicRun& run);
void CyclicFamily14(CyclicRun& run);
void CyclicFamily15(CyclicRun& run);  // 15, 28
void CyclicFamily16(CyclicRun& run);
void CyclicFamily19(CyclicRun& run);
void CyclicFamily20(CyclicRun& run);  // 20, 30
void CyclicFamily21(CyclicRun& run);
void CyclicFamily22(CyclicRun& run);  // 22, 23
void CyclicFamily26(CyclicRun& run);  // 26, 32

// PLC types 33 to 61.
void CyclicFamily33(CyclicRun& run);  // 33, 34, 42
void CyclicFamily35(CyclicRun& run);
void CyclicFamily36(CyclicRun& run);  // 36, 37
void CyclicFamily38(CyclicRun& run);
void CyclicFamily39(CyclicRun& run);
void CyclicFamily41(CyclicRun& run);
void CyclicFamily43(CyclicRun& run);
void CyclicFamily44(CyclicRun& run);  // 44, 45, 47
void CyclicFamily46(CyclicRun& run);
void CyclicFamily49(CyclicRun& run);
void CyclicFamily50(CyclicRun& run);
void CyclicFamily51(CyclicRun& run);
void CyclicFamily54(CyclicRun& run);
void CyclicFamily55(CyclicRun& run);
void CyclicFamily56(CyclicRun& run);  // 56, 57
void CyclicFamily58(CyclicRun& run);
void CyclicFamily59(CyclicRun& run);
void CyclicFamily60(CyclicRun& run);  // 60, 61

// The first-generation compiler's handlers where its rows differ: 2 (A words with a bit take
// CYCLIC2), 3 (L followed by 1 at any length), 8 (words with a bit end at 31), 10 (two-letter
// rows of G and A only), 13 (F at offset 2), 21 (a refused name is out of range), 22 (CYCLIC2
// only for R), 35 (only E counts from offset 4; no EB row).
void CyclicFamily2Pac(CyclicRun& run);
void CyclicFamily3Pac(CyclicRun& run);
void CyclicFamily8Pac(CyclicRun& run);
void CyclicFamily10Pac(CyclicRun& run);
void CyclicFamily13Pac(CyclicRun& run);
void CyclicFamily21Pac(CyclicRun& run);
void CyclicFamily22Pac(CyclicRun& run);
void CyclicFamily35Pac(CyclicRun& run);

// The POB compiler's handlers indexed by PLC type.
std::span<const FamilyHandler, 62> CyclicFamilyTablePob();
// The first-generation compiler's handlers for PLC types 0 to 43 (it has none beyond 43).
std::span<const FamilyHandler, 44> CyclicFamilyTablePac();

// Expands one run for the POB compiler: names are checked with the compiler's device check,
// devices declared with DeclareRunDevice and messages reported without a line number.
void ExpandCyclicRunPob(CompilerPob& compiler, DeclarationRecord& record, uint16_t count,
                        uint16_t mode, uint16_t plcType);
// Fills the compiler's hook table with ExpandCyclicRunPob for every PLC type.
void InstallCyclicFamiliesPob(CompilerPob& compiler);

}  // namespace kiltrum::compiler
