#pragma once
// The built-in function (89 rows) and command (152 rows) tables of the POB output family.
#include <cstddef>

#include "buildlib/compiler/common/builtin_row.h"

namespace kiltrum::compiler {

extern const BuiltinRow kBuiltinFunctionsPob[];
extern const size_t kBuiltinFunctionsPobCount;
extern const BuiltinRow kBuiltinCommandsPob[];
extern const size_t kBuiltinCommandsPobCount;

}  // namespace kiltrum::compiler
