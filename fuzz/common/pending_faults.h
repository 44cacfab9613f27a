#pragma once
// Faults that the targets found and whose mends are under way. Each target passes over the
// inputs that would reach one of them, so that a fuzz run looks for new faults; the inputs wait in
// fuzz/regressions/pending/<target>/. When a mend lands, its guard goes and its inputs move to
// fuzz/regressions/<target>/.
#include <cstddef>
#include <cstdint>

namespace qxfuzz::pending {

inline bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The POB lexer loops for ever on a double-byte lead byte at the end of the text (the end of the
// input, or a NUL).
inline bool PobLexerTrailingLeadByte(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (IsLeadByte(data[i]) && (i + 1 == size || data[i + 1] == 0)) return true;
  return false;
}

// A lone CR (not followed by LF) changes an INI text on a round trip.
inline bool IniLoneCr(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')) return true;
  return false;
}

}  // namespace qxfuzz::pending
