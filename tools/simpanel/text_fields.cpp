/*
 * Cuts a text into pieces and reads whole texts as numbers.
 */
#include "tools/simpanel/text_fields.h"

#include <charconv>

namespace simpanel {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    // When no separator is left, at is npos and the length runs past the end, so substr gives the
    // whole tail; "a," ends with an empty piece.
    parts.push_back(s.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool Number(const std::string& s, long long* out, bool hex) {
  const char* b = s.data();
  const char* e = b + s.size();
  int base = 10;
  if (hex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    b += 2;
  }
  if (b == e) return false;
  auto [p, ec] = std::from_chars(b, e, *out, base);
  // "12x" stops at x and is refused, though *out already holds 12.
  return ec == std::errc() && p == e;
}

}  // namespace simpanel
