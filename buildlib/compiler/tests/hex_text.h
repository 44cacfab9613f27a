#pragma once
// Bytes as hexadecimal text, and expected hexadecimal written with spaces, for comparing code.
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/base/bytes.h"

namespace kiltrum::compiler::testing {

// The bytes from..to as upper-case hexadecimal.
inline std::string Hex(const plat::Bytes& b, size_t from = 0, size_t to = SIZE_MAX) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = from; i < b.size() && i < to; ++i) {
    s.push_back(d[b[i] >> 4]);
    s.push_back(d[b[i] & 15]);
  }
  return s;
}
// "0200 40400000" -> "020040400000": spaces dropped, letters upper-cased.
inline std::string Packed(const std::string& s) {
  std::string o;
  for (char c : s)
    if (c != ' ') o.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return o;
}

}  // namespace kiltrum::compiler::testing
