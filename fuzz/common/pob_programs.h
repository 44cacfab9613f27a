#pragma once
// Program texts of the POB language for the compiler seeds: each a well-formed program that
// reaches a different part of the compiler.
#include <vector>

#include "fuzz/common/build_project.h"

namespace qxfuzz {

inline std::vector<Input> PobPrograms() {
  return {
      ProgramText({"CONF", "DIM A%(3), B!, S$ * 8 = \"AB\"", "A%(1) = 2 * (B! + 1.5E3) ' comment", "END CONF"}),
      ProgramText({"CONST #TEN# = 10", "CONF", "X% = #TEN#", "FOR I% = 1 TO 10 STEP 2", "X% = X% + I%", "NEXT I%",
                   "WHILE X% < 3", "X% = X% + 1", "WEND", "END CONF"}),
      ProgramText({"FUNCTION F(A%, B%)", "F = A% + B%", "END FUNCTION", "CONF", "X! = F(1, 2)", "END CONF"}),
      ProgramText({"SUB1:", "RETURN", "EVNT", "SELECT CASE A%", "CASE 1, 2", "GOSUB SUB1", "CASE ELSE",
                   "GOTO L1", "END SELECT", "L1: IF A% = 1 THEN B% = 2 ELSE B% = 3", "END EVNT"}),
      ProgramText({"INIT", "X% = 1~D100 + 01~d100", "01~D100 = 1", "Y% = 1~MTBL(3)", "END INIT"}),
      ProgramText({"CONF", "FIELD 2", "STATIC A%, B$ * 9", "END FIELD", "LOCALCHECK 1", "LOCAL Y%",
                   "DIM M%(1, 1) = {{1, 2}, {3, 4}}", "END CONF"}),
      ProgramText({"DECLARE G(A%)", "CONF", "OPENPARALLEL 3, 1", "IF [DEV] = 1 THEN", "G(2)", "END IF", "END CONF"}),
  };
}

}  // namespace qxfuzz
