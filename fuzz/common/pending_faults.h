#pragma once
// Faults that the targets found and whose mends are under way. Each target passes over the
// inputs that would reach one of them, so that a fuzz run looks for new faults; the inputs wait in
// fuzz/regressions/pending/<target>/. When a mend lands, its guard goes and its inputs move to
// fuzz/regressions/<target>/.
#include <cstddef>
#include <cstdint>

// (The overflows of model/geometry.cpp cannot be told from the input; fuzz/CMakeLists.txt builds
// that file without those checks until their mend lands.)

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

// The first-generation compiler reads past the argument types of JUMP when its argument is an
// error (`JUMP .`); any text with the word JUMP is passed over.
inline bool PacJumpErrorArgument(const uint8_t* data, size_t size) {
  static const char word[] = "JUMP";
  for (size_t i = 0; i + 4 <= size; ++i) {
    size_t k = 0;
    while (k < 4 && (data[i + k] & 0xDF) == word[k]) ++k;
    if (k == 4) return true;
  }
  return false;
}

// Restore conversions that report success for files the editor then refuses, by kind of earlier
// file (1: screens, 2: textures, 3: bitmaps, 7: parts). The read-back check is left out for these kinds.
inline bool RestoreReadBackPending(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 7; }

}  // namespace qxfuzz::pending
