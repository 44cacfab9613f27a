#pragma once
// ASCII request frames written as text in the tests, shown as the builders' hex.
#include <cstdio>
#include <string>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum::test {

// The frame's bytes behind its length word, big-endian or little-endian.
inline std::string LengthPrefixed(const std::string& text, bool littleEndian = false) {
  char length[8];
  unsigned hi = unsigned(text.size() >> 8), lo = unsigned(text.size() & 0xFF);
  std::snprintf(length, sizeof length, "%02X %02X ", littleEndian ? lo : hi, littleEndian ? hi : lo);
  return length + HexText(text);
}

}  // namespace kiltrum::test
