/*
 * Expands a run, given as a first device name and a count, into one declaration per device.
 * ExpandByRows applies the group's CYCLIC2 rule and takes the first row whose pattern fits; RunRow
 * then calls the expansion for the row's kind. Each expansion reads the first number and fills a
 * RunPlan, which names device i and says whether the run passes its maximum. CarryOutRun turns the
 * plan into declarations and at most one out-of-range report, whereas RefuseRun reports and
 * declares nothing.
 */
#include "buildlib/compiler/cyclic_runs.h"

#include <algorithm>

namespace kiltrum::compiler {

namespace {

// Gives -1 for a character that is no digit in this base, such as 8 in octal, which is where
// ReadNumber stops.
int DigitValue(char c, NumberBase base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  const int radix = base == NumberBase::Hex ? 16 : base == NumberBase::Octal ? 8 : 10;
  return v < radix ? v : -1;
}

// A piece of text that may begin past the end of the text.
std::string_view Slice(std::string_view s, size_t from, size_t n = std::string_view::npos) {
  if (from >= s.size()) return {};
  return s.substr(from, n);
}

std::string Head(std::string_view part, size_t offset) {
  return std::string(part.substr(0, std::min(offset, part.size())));
}

// The plan of a counted number run; shared by the number, long, byte-word and hole-checked runs.
RunPlan NumberPlan(const CyclicRun& run, const NumberRunSpec& spec, uint64_t& first) {
  const std::string part = run.Part();
  // A digit count of 0 means no limit of its own: reading goes on to the first character that is
  // not a digit. The result goes out through first because ExpandHoleCheckedRun needs it too.
  first = ReadNumber(Slice(part, spec.offset, spec.digits ? spec.digits : std::string_view::npos),
                     spec.base);
  const uint64_t step = spec.step ? spec.step : 1;
  RunPlan plan;
  // The lambda holds copies, as it is called from CarryOutRun after this function has returned.
  // Numbers are written anew by the format, so D5 with %04X is declared as D0005.
  plan.partOf = [head = Head(part, spec.offset), format = spec.format, first, step](uint32_t i) {
    return head + FormatNumbers(format, first + step * i);
  };
  // Tests the last number, not the count: a run of 4 from 94 in steps of 2 ends at 94 + 2 x 3 =
  // 100 and is beyond 99.
  plan.beyond = first + step * (run.count - 1u) > spec.maximum;
  return plan;
}

}  // namespace

// The prefix keeps its "~", so Prefix() followed by Part() gives the whole first name again.
// Without a "~" the prefix is empty and Part() is the full name.
std::string CyclicRun::Prefix() const {
  size_t t = first.find('~');
  return t == std::string::npos ? std::string() : first.substr(0, t + 1);
}

std::string CyclicRun::Part() const {
  size_t t = first.find('~');
  return t == std::string::npos ? first : first.substr(t + 1);
}

// The pattern need only fit the beginning of the text, so an empty pattern fits everything. [..]
// is one character of a set, [!..] one outside it, ? any character and # a decimal digit.
bool MatchesPrefix(std::string_view text, std::string_view pattern) {
  size_t t = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    const char c = t < text.size() ? text[t] : '\0';
    if (pattern[p] == '[') {
      size_t close = pattern.find(']', p + 1);
      if (close == std::string_view::npos) return false;
      std::string_view set = pattern.substr(p + 1, close - p - 1);
      bool negated = !set.empty() && set[0] == '!';
      if (negated) set.remove_prefix(1);
      // The end of the text counts as not listed. A negated set therefore accepts it, and S alone
      // fits S[!P], whereas a plain set or ? fails there.
      const bool listed = c != '\0' && set.find(c) != std::string_view::npos;
      if (listed == negated) return false;
      p = close;
    } else if (pattern[p] == '?') {
      if (c == '\0') return false;
    } else if (pattern[p] == '#') {
      if (c < '0' || c > '9') return false;
    } else if (c != pattern[p]) {
      return false;
    }
    if (t < text.size()) ++t;
  }
  return true;
}

// Handles a small part of the printf syntax: a width, which always pads with zeros and never cuts,
// and the letters X, x and o; any other letter writes decimal. The format %03d.%01o with 12 and 5
// gives 012.5.
std::string FormatNumbers(std::string_view format, uint64_t first, uint64_t second) {
  std::string out;
  int used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    size_t width = 0;
    ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
      width = width * 10 + static_cast<size_t>(format[i++] - '0');
    while (i < format.size() && format[i] == 'l') ++i;
    if (i >= format.size()) break;
    const char conv = format[i];
    // The first conversion takes first and any later one takes second.
    uint64_t v = used++ == 0 ? first : second;
    const unsigned radix = conv == 'X' || conv == 'x' ? 16 : conv == 'o' ? 8 : 10;
    const char* digits = conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string s;
    // The body runs at least once so that 0 still produces a digit. Digits arrive lowest first,
    // hence the padding at the end and the reversed append.
    do {
      s.push_back(digits[v % radix]);
      v /= radix;
    } while (v != 0);
    while (s.size() < width) s.push_back('0');
    out.append(s.rbegin(), s.rend());
  }
  return out;
}

uint64_t ReadNumber(std::string_view text, NumberBase base, size_t* digits) {
  const uint64_t radix = base == NumberBase::Hex ? 16 : base == NumberBase::Octal ? 8 : 10;
  uint64_t v = 0;
  size_t n = 0;
  // Twelve digits are at most 48 bits in hexadecimal, so v cannot overflow. Text without a leading
  // digit gives 0, and only the digits count tells this from a real 0.
  while (n < text.size() && n < 12) {
    int d = DigitValue(text[n], base);
    if (d < 0) break;
    v = v * radix + static_cast<uint64_t>(d);
    ++n;
  }
  if (digits) *digits = n;
  return v;
}

uint16_t RunAttribute(uint16_t mode, uint32_t i) {
  switch (mode) {
    case kExpandCyclic: return i == 0 ? 0x0081 : 0x0091;
    // After the first device the value depends on whether i is odd or even, so the devices
    // alternate in pairs.
    case kExpandCyclic2: return i == 0 ? 0x01A1 : (i % 2 ? 0x01D1 : 0x01B1);
    default: return 0x0000;
  }
}

uint16_t RunMask(uint16_t mode) { return mode == kExpandPlain ? 15 : 495; }

void CarryOutRun(CyclicRun& run, const RunPlan& plan) {
  // Must come first, because the last device is found with count - 1, which wraps round for 0.
  if (run.count == 0) return;
  const std::string prefix = run.Prefix();
  const std::string last = plan.partOf(run.count - 1u);
  bool outside = plan.beyond;
  if (plan.checkLast &&
      !run.target.IsPlcDevice(run.plcType, prefix + (plan.tested.empty() ? last : plan.tested)))
    outside = true;
  // One report covers the whole run and does not stop it; the loop below still declares each
  // device.
  if (outside) run.target.Report(kMsgOutOfRange, plan.detail.empty() ? prefix + last : plan.detail);
  for (uint32_t i = 0; i < run.count; ++i)
    run.target.Declare(prefix + plan.partOf(i), RunAttribute(run.mode, i), RunMask(run.mode),
                       run.mode == kExpandPlain && i > 0);
}

void RefuseRun(CyclicRun& run, uint16_t code) { run.target.Report(code, run.first); }

void ExpandNumberRun(CyclicRun& run, const NumberRunSpec& spec) {
  uint64_t first = 0;
  CarryOutRun(run, NumberPlan(run, spec, first));
}

// Word and bit are joined into one count of 16 bits per word, so a run moves on to the next word
// by itself. D0010.05 becomes 10 x 16 + 5 = 165; eleven devices later 176 gives word 11, bit 0,
// written D0011.00.
void ExpandWordBitRun(CyclicRun& run, uint8_t wordOffset, uint8_t bitOffset, const char* wordFormat,
                      uint64_t maximum, bool hexBit) {
  const std::string part = run.Part();
  size_t wordDigits = 0;
  const size_t wordLength = bitOffset > wordOffset ? size_t(bitOffset - wordOffset) : 0;
  const uint64_t word = ReadNumber(Slice(part, wordOffset, wordLength), NumberBase::Decimal, &wordDigits);
  // Keeps the text between the word digits and the bit, such as a dot, so that each name can
  // repeat it.
  const std::string between(Slice(part, wordOffset + wordDigits, wordLength - wordDigits));
  const uint64_t bit = ReadNumber(Slice(part, bitOffset, hexBit ? 1 : 2),
                                  hexBit ? NumberBase::Hex : NumberBase::Decimal);
  const uint64_t first = word * 16 + bit;
  RunPlan plan;
  plan.partOf = [head = Head(part, wordOffset), wordFormat, between, first, hexBit](uint32_t i) {
    const uint64_t n = first + i;
    return head + FormatNumbers(wordFormat, n / 16) + between +
           FormatNumbers(hexBit ? "%01X" : "%02d", n % 16);
  };
  plan.beyond = (first + run.count - 1u) / 16 > maximum;
  CarryOutRun(run, plan);
}

void ExpandSuffixRun(CyclicRun& run, uint8_t offset, const char* format, NumberBase base,
                     uint64_t maximum, char suffix) {
  std::string body = run.Part();
  if (!body.empty()) body.pop_back();
  const uint64_t first = ReadNumber(Slice(body, offset), base);
  const char s = suffix >= 'a' && suffix <= 'z' ? char(suffix - 'a' + 'A') : suffix;
  // L and H are the two halves of one number, so the run counts halves. From 0010H the names are
  // 0010H, 0011L and 0011H, which is why an H start begins at 1.
  const bool halves = s == 'L' || s == 'H';
  const uint64_t start = halves && s == 'H' ? 1 : 0;
  RunPlan plan;
  plan.partOf = [head = Head(body, offset), format, first, start, halves, s](uint32_t i) {
    if (!halves) return head + FormatNumbers(format, first + i) + s;
    const uint64_t k = start + i;
    return head + FormatNumbers(format, first + k / 2) + (k % 2 ? 'H' : 'L');
  };
  const uint64_t lastNumber = halves ? first + (start + run.count - 1u) / 2 : first + run.count - 1u;
  plan.beyond = lastNumber > maximum;
  CarryOutRun(run, plan);
}

void ExpandOctalByteRun(CyclicRun& run, uint8_t offset, uint64_t maximum) {
  const std::string part = run.Part();
  // Clearing the low three bits moves the start down to the first bit of its byte, so octal 17
  // becomes 10.
  const uint64_t start = ReadNumber(Slice(part, offset), NumberBase::Octal) & ~uint64_t(7);
  const std::string head = Head(part, offset);
  RunPlan plan;
  plan.partOf = [head, start](uint32_t i) { return head + FormatNumbers("%04oB", start + 8u * i); };
  const uint64_t last = start + 8u * (run.count - 1u);
  // The last byte is tested by the plain address of its first bit, without the B.
  plan.tested = head + FormatNumbers("%04o", last);
  plan.beyond = last > maximum;
  CarryOutRun(run, plan);
}

void ExpandBitWordRun(CyclicRun& run, uint8_t offset, uint64_t maximum) {
  // Reading stops at the W by itself, as it is no hexadecimal digit, and the format puts it back:
  // IN00FW is followed by IN010W.
  NumberRunSpec spec{offset, "%03XW", NumberBase::Hex, maximum};
  ExpandNumberRun(run, spec);
}

void ExpandHoleCheckedRun(CyclicRun& run, const NumberRunSpec& spec,
                          std::span<const AddressRange> valid) {
  uint64_t first = 0;
  RunPlan plan = NumberPlan(run, spec, first);
  // The ranges are held against the first number; NumberPlan has already compared the last one
  // with the maximum.
  const bool inside = std::any_of(valid.begin(), valid.end(), [first](const AddressRange& r) {
    return first >= r.from && first <= r.to;
  });
  if (!inside) plan.beyond = true;
  CarryOutRun(run, plan);
}

void ExpandDottedHexRun(CyclicRun& run, uint8_t offset, const char* format, uint64_t maximum) {
  const std::string part = run.Part();
  std::string digits(Slice(part, offset));
  // Without the dot, word and bit digit form one hexadecimal number, so the carry comes for free:
  // 000F.F is FF, the next is 100, written 0010.0 once the dot is put back before the last digit.
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const uint64_t first = ReadNumber(digits, NumberBase::Hex);
  RunPlan plan;
  plan.partOf = [head = Head(part, offset), format, first](uint32_t i) {
    std::string s = FormatNumbers(format, first + i);
    s.insert(s.size() - 1, ".");
    return head + s;
  };
  plan.beyond = first + run.count - 1u > maximum;
  CarryOutRun(run, plan);
}

// Both offsets are fixed positions in the part, so the byte number must have its full width. The
// byte is decimal and the bit octal: M09.7 is 9 x 8 + 7 = 79, and 80 gives M10.0. The format needs
// two conversions, byte first.
void ExpandByteBitRun(CyclicRun& run, uint8_t byteOffset, uint8_t dotOffset, const char* format,
                      uint64_t maximum) {
  const std::string part = run.Part();
  const size_t byteLength = dotOffset > byteOffset ? size_t(dotOffset - byteOffset) : 0;
  const uint64_t byte = ReadNumber(Slice(part, byteOffset, byteLength), NumberBase::Decimal);
  const uint64_t bit = ReadNumber(Slice(part, size_t(dotOffset) + 1, 1), NumberBase::Octal);
  const uint64_t first = byte * 8 + bit;
  RunPlan plan;
  plan.partOf = [head = Head(part, byteOffset), format, first](uint32_t i) {
    return head + FormatNumbers(format, (first + i) / 8, (first + i) % 8);
  };
  plan.beyond = (first + run.count - 1u) / 8 > maximum;
  CarryOutRun(run, plan);
}

void RunRow(CyclicRun& run, const CyclicRow& row) {
  if (((row.flags & kRowCyclicOnly) && run.mode != kExpandCyclic) ||
      ((row.flags & kRowNoCyclic2) && run.mode == kExpandCyclic2)) {
    RefuseRun(run);
    return;
  }
  NumberRunSpec spec{row.offset, row.format, row.base, row.maximum, row.digits, 1};
  switch (row.kind) {
    case RunKind::Number: ExpandNumberRun(run, spec); break;
    case RunKind::ByteWord:
      // A word covers two bytes, so neighbouring words do not overlap only if the address grows by
      // 2.
      spec.step = 2;
      ExpandNumberRun(run, spec);
      break;
    case RunKind::WordBit: ExpandWordBitRun(run, row.offset, row.second, row.format, row.maximum, false); break;
    case RunKind::WordHexBit: ExpandWordBitRun(run, row.offset, row.second, row.format, row.maximum, true); break;
    case RunKind::Suffix: {
      const std::string part = run.Part();
      ExpandSuffixRun(run, row.offset, row.format, row.base, row.maximum, part.empty() ? 'W' : part.back());
      break;
    }
    case RunKind::OctalByte: ExpandOctalByteRun(run, row.offset, row.maximum); break;
    case RunKind::BitWord: ExpandBitWordRun(run, row.offset, row.maximum); break;
    case RunKind::HoleChecked: ExpandHoleCheckedRun(run, spec, row.valid); break;
    case RunKind::DottedHex: ExpandDottedHexRun(run, row.offset, row.format, row.maximum); break;
    case RunKind::ByteBit: ExpandByteBitRun(run, row.offset, row.second, row.format, row.maximum); break;
    case RunKind::Nothing: break;
  }
}

void ExpandByRows(CyclicRun& run, const RunGroupRows& group) {
  const std::string part = run.Part();
  if (run.mode == kExpandCyclic2) {
    const bool listed = std::any_of(group.cyclic2.begin(), group.cyclic2.end(),
                                    [&](const char* p) { return MatchesPrefix(part, p); });
    // Refuses a listed device under RefuseListed and an unlisted one under the other rule. The two
    // other modes skip this test.
    if (listed == (group.rule == Cyclic2Rule::RefuseListed)) {
      RefuseRun(run);
      return;
    }
  }
  // Rows are tried in table order and only the first match runs. If none fits, the run ends
  // without a declaration or a report.
  for (const CyclicRow& row : group.rows) {
    if (MatchesPrefix(part, row.pattern)) {
      RunRow(run, row);
      return;
    }
  }
}

}  // namespace kiltrum::compiler
