#pragma once
// Operation-code expressions: a control's filter, a short arithmetic expression over X (the
// value read from the control's device) such as "X*0.1+5", compiled into the 32-bit words of
// the panel's small accumulator-and-stack machine. Constant sub-expressions are folded first.
//
// Instruction word: bits 7-0 the operation (0 load or convert, 1 add, 2 subtract, 3 multiply,
// 4 divide, 5 negate), bits 28-8 the operand mode, bit 31 left operand real, bit 30 right operand
// real, bit 29 result real. A word with a constant operand is followed by the constant's four
// bytes; the code ends with the word 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

namespace kiltrum {
class BuildSession;
}

namespace kiltrum::compiler {

// Requested result kinds (the callers' flag).
enum : int { kOperationReal = 0, kOperationInteger = 1 };

struct OperationCode {
  int16_t result = 0;   // 0 compiled, -1 refused
  plat::Bytes code;     // words and constants in the requested byte order; empty when refused
  std::string reason;   // why the expression was refused
};

// Compiles one expression; kindFlag 0 asks for a real result, 1 for an integer result.
OperationCode CompileOperationCode(std::string_view text, int kindFlag, plat::Endian order);

// The screen converter's entries. The POB form writes in the panel's byte order (little-endian
// on the little-endian models), the first-generation form always big-endian. 0 and the code,
// or -1 and no code; the caller reports a refused expression.
int16_t CompileOperationCodePob(const BuildSession& session, const std::string& text, int kindFlag,
                                plat::Bytes& code);
int16_t CompileOperationCodePac(const std::string& text, int kindFlag, plat::Bytes& code);

}  // namespace kiltrum::compiler
