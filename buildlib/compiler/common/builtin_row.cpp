/*
 * A linear scan whose result points into the caller's table, so that table must outlive it.
 */
#include "buildlib/compiler/common/builtin_row.h"

#include <strings.h>

namespace kiltrum::compiler {

const BuiltinRow* FindBuiltin(std::span<const BuiltinRow> table, const char* name) {
  for (const BuiltinRow& row : table)
    if (strcasecmp(row.name, name) == 0) return &row;
  return nullptr;
}

}  // namespace kiltrum::compiler
