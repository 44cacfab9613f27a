#pragma once
// Scanning steps that the lexers of both script languages share: a PLC device name's station
// prefix and characters, the digits of a radix literal, a comment up to its line end and a quoted
// text. Each step reads through the lexer's own `get` (the next byte, 0 at the end of the text)
// and `unget` (gives the last byte back), so that each language keeps its own line rule: which
// byte ends a line, and whether CR LF reads as one line feed.
#include <cstdint>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

namespace kiltrum::compiler::lex {

// A character of a PLC device name after its station prefix.
inline bool IsDeviceChar(int c) {
  return std::isalnum(c) || c == '#' || c == '.' || c == '/' || c == ':' || c == '@' || c == '~' || c == 0xBA;
}

// The station prefix of a PLC device name whose first character `first` was read: one or two
// hexadecimal digits, or a digit 0 to 2 and two more decimal digits, then "~". Returns the
// prefix's characters after `first` (empty for a one-character station) with the "~" read, or
// nothing, with every byte read given back (the end of the text is not).
template <class Get, class Unget>
std::optional<std::string> ScanStationPrefix(int first, Get&& get, Unget&& unget) {
  int got[3] = {0, 0, 0};
  int n = 0;
  size_t length = 0;  // of the station, "~" not counted
  got[n++] = get();
  if (got[0] == '~') {
    length = 1;
  } else {
    got[n++] = get();
    if (std::isxdigit(got[0]) && got[1] == '~') {
      length = 2;
    } else if (first >= '0' && first <= '2' && std::isdigit(got[0]) && std::isdigit(got[1])) {
      got[n++] = get();
      if (got[2] == '~') length = 3;
    }
  }
  if (length == 0) {
    for (int i = n - 1; i >= 0; --i)
      if (got[i]) unget();
    return std::nullopt;
  }
  std::string rest;
  for (size_t i = 0; i + 1 < length; ++i) rest.push_back(static_cast<char>(got[i]));
  return rest;
}

// The base of a radix literal from the letter after its "&": 16 for H, 8 for O, 0 for another.
inline int RadixOf(int letter) {
  return (letter == 'H' || letter == 'h') ? 16 : (letter == 'O' || letter == 'o') ? 8 : 0;
}

// The digits of a radix literal after "&H" or "&O": letters and digits up to the first other
// byte, which is given back (the end of the text is not). A digit outside the base is skipped;
// the value keeps its low 32 bits.
template <class Get, class Unget>
uint32_t ScanRadixDigits(int base, Get&& get, Unget&& unget) {
  uint32_t v = 0;
  for (int d = get();; d = get()) {
    if (!std::isalnum(d)) {
      if (d) unget();
      return v;
    }
    int digit = std::isdigit(d) ? d - '0' : (std::toupper(d) - 'A' + 10);
    if (digit < base) v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
}

// The operators both languages write alike: the adding and dividing operators, whose node keeps
// the character, and the relations of one or two characters. Each lexer gives them its grammar's
// tokens and node values.
enum class Operator : uint8_t {
  kNone,
  kPlus,          // +
  kMinus,         // -
  kDivide,        // /
  kIntDivide,     // a backslash: integer division
  kLess,          // <
  kLessEqual,     // <=
  kNotEqual,      // <>
  kGreater,       // >
  kGreaterEqual,  // >=
};

// The operator that starts with the byte `first`: a relation reads the byte after it and, when
// that byte does not belong to it, gives it back through `unget(byte)`, which decides what giving
// back the end of the text (0) means. kNone for a byte that starts no operator; nothing is read.
template <class Get, class Unget>
Operator ScanOperator(int first, Get&& get, Unget&& unget) {
  switch (first) {
    case '+': return Operator::kPlus;
    case '-': return Operator::kMinus;
    case '/': return Operator::kDivide;
    case '\\': return Operator::kIntDivide;
    case '<':
    case '>': {
      const int d = get();
      if (d == '=') return first == '<' ? Operator::kLessEqual : Operator::kGreaterEqual;
      if (first == '<' && d == '>') return Operator::kNotEqual;
      unget(d);
      return first == '<' ? Operator::kLess : Operator::kGreater;
    }
    default: return Operator::kNone;
  }
}

// A comment after its "'": every byte up to the line end `lineEnd`, which is read too, or up to
// the end of the text. Returns the byte that ended it (lineEnd or 0).
template <class Get>
int SkipComment(int lineEnd, Get&& get) {
  int c = get();
  while (c != lineEnd && c != 0) c = get();
  return c;
}

// A quoted text after its opening '"', up to the closing '"' (read and dropped) or to a line end
// (one of the bytes of `lineEnds`, given back) or the end of the text. The text keeps at most
// `limit` bytes; `tooLong` is called once, where the first byte beyond it is read.
struct QuotedText {
  std::string text;
  bool closed = false;  // false: a line end or the end of the text came first
};
template <class Get, class Unget, class TooLong>
QuotedText ScanQuoted(size_t limit, const char* lineEnds, Get&& get, Unget&& unget, TooLong&& tooLong) {
  QuotedText q;
  bool warned = false;
  for (;;) {
    int c = get();
    if (c == '"') {
      q.closed = true;
      return q;
    }
    if (c == 0 || std::strchr(lineEnds, c)) {
      if (c) unget();
      return q;
    }
    if (q.text.size() < limit) {
      q.text.push_back(static_cast<char>(c));
    } else if (!warned) {
      tooLong();
      warned = true;
    }
  }
}

}  // namespace kiltrum::compiler::lex
