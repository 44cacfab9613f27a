#pragma once
// The compiler's numbered messages: the exact text of each code and its severity. Both output
// families look their texts up here; a family passes its own table.
#include <cstdint>
#include <span>

namespace kiltrum::compiler {

enum Severity : uint16_t { kError = 1, kWarning = 2 };

struct MessageRow {
  uint16_t code;
  uint16_t severity;
  const char* text;
};

// Messages EC001-EC082 of the compiler of the POB output family.
extern const MessageRow kMessagesPob[];
extern const size_t kMessagesPobCount;

// The row of a code, or null.
const MessageRow* FindMessage(std::span<const MessageRow> table, uint16_t code);
std::span<const MessageRow> MessagesPob();

}  // namespace kiltrum::compiler
