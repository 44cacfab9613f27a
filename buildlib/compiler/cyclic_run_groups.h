#pragma once
// The cyclic run groups: the handlers of the cyclic device expansion, one per group of PLC types
// whose runs of devices the compilers count alike (not the driver families of buildlib/plc). A
// PLC type's row (plc_type_table.h) names its group for each compiler; the first-generation
// compiler has groups of its own where its rows differ (the ...Pac handlers).
#include <cstdint>

#include "buildlib/compiler/cyclic_runs.h"

namespace kiltrum::compiler {

class CompilerPob;
struct DeclarationRecord;

// PLC types 0 to 32, by the lowest type of each run group.
void ExpandRunGroup0(CyclicRun& run);   // 0, 17, 25
void ExpandRunGroup1(CyclicRun& run);   // 1, 48
void ExpandRunGroup2(CyclicRun& run);   // 2, 31, 40
void ExpandRunGroup3(CyclicRun& run);   // 3, 11
void ExpandRunGroup4(CyclicRun& run);
void ExpandRunGroup5(CyclicRun& run);   // 5, 24, 53
void ExpandRunGroup6(CyclicRun& run);
void ExpandRunGroup7(CyclicRun& run);
void ExpandRunGroup8(CyclicRun& run);
void ExpandRunGroup9(CyclicRun& run);   // 9, 29
void ExpandRunGroup10(CyclicRun& run);  // 10, 52
void ExpandRunGroup12(CyclicRun& run);  // 12, 18, 27
void ExpandRunGroup13(CyclicRun& run);
void ExpandRunGroup14(CyclicRun& run);
void ExpandRunGroup15(CyclicRun& run);  // 15, 28
void ExpandRunGroup16(CyclicRun& run);
void ExpandRunGroup19(CyclicRun& run);
void ExpandRunGroup20(CyclicRun& run);  // 20, 30
void ExpandRunGroup21(CyclicRun& run);
void ExpandRunGroup22(CyclicRun& run);  // 22, 23
void ExpandRunGroup26(CyclicRun& run);  // 26, 32

// PLC types 33 to 61.
void ExpandRunGroup33(CyclicRun& run);  // 33, 34, 42
void ExpandRunGroup35(CyclicRun& run);
void ExpandRunGroup36(CyclicRun& run);  // 36, 37
void ExpandRunGroup38(CyclicRun& run);
void ExpandRunGroup39(CyclicRun& run);
void ExpandRunGroup41(CyclicRun& run);
void ExpandRunGroup43(CyclicRun& run);
void ExpandRunGroup44(CyclicRun& run);  // 44, 45, 47
void ExpandRunGroup46(CyclicRun& run);
void ExpandRunGroup49(CyclicRun& run);
void ExpandRunGroup50(CyclicRun& run);
void ExpandRunGroup51(CyclicRun& run);
void ExpandRunGroup54(CyclicRun& run);
void ExpandRunGroup55(CyclicRun& run);
void ExpandRunGroup56(CyclicRun& run);  // 56, 57
void ExpandRunGroup58(CyclicRun& run);
void ExpandRunGroup59(CyclicRun& run);
void ExpandRunGroup60(CyclicRun& run);  // 60, 61

// The first-generation compiler's handlers where its rows differ: 2 (A words with a bit take
// CYCLIC2), 3 (L followed by 1 at any length), 8 (words with a bit end at 31), 10 (two-letter
// rows of G and A only), 13 (F at offset 2), 21 (a refused name is out of range), 22 (CYCLIC2
// only for R), 35 (only E counts from offset 4; no EB row).
void ExpandRunGroup2Pac(CyclicRun& run);
void ExpandRunGroup3Pac(CyclicRun& run);
void ExpandRunGroup8Pac(CyclicRun& run);
void ExpandRunGroup10Pac(CyclicRun& run);
void ExpandRunGroup13Pac(CyclicRun& run);
void ExpandRunGroup21Pac(CyclicRun& run);
void ExpandRunGroup22Pac(CyclicRun& run);
void ExpandRunGroup35Pac(CyclicRun& run);

// The handler of the run group that a PLC type's row names for the POB compiler, and for the
// first-generation compiler (none for the types it does not know, 44 on); null for a number
// that is no PLC type.
RunGroupHandler RunGroupOfTypePob(uint16_t plcType);
RunGroupHandler RunGroupOfTypePac(uint16_t plcType);

// Expands one run for the POB compiler: names are checked with the compiler's device check,
// devices declared with DeclareRunDevice and messages reported without a line number.
void ExpandCyclicRunPob(CompilerPob& compiler, DeclarationRecord& record, uint16_t count,
                        uint16_t mode, uint16_t plcType);
// Fills the compiler's hook table with ExpandCyclicRunPob for every PLC type.
void InstallCyclicRunsPob(CompilerPob& compiler);

}  // namespace kiltrum::compiler
