/*
 * Holds the text and number helpers of the editor: splitting and joining lines and fields,
 * converting line ends, checking short file names, and turning numbers into text and back. Most
 * are independent functions that write to an out parameter and report by a count, length or flag.
 * File name checks build on one another, from single characters up to name and extension. Texts
 * may hold double-byte characters, so code that looks for a character or cuts a file name or text
 * steps by whole characters where a second byte could mislead it. Number parsing does not fail:
 * unusable input gives 0 and large input is clamped or wraps, depending on the routine.
 */
#include "editor/common/number_string.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "editor/common/messages.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/keys.h"

namespace {

constexpr size_t kMaxFieldLine = 256;
constexpr size_t kMaxLinesText = 2000;
// Counts the separators too: a caption of four lines uses three carriage returns and leaves 34
// bytes for text.
constexpr size_t kMaxCaption = 37;

// The row is the style and the column the state, with the text for a non-zero value first.
constexpr uint32_t kBoolTextIds[3][2] = {{msg::Ok, msg::Ng}, {msg::On, msg::Off}, {msg::True, msg::False}};
constexpr uint32_t kUnknownBoolText = msg::SymQuestion2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The leading decimal number of a model code, as the C runtime's atoi reads it.
long ModelValue(std::string_view code) { return TextToLong(code); }

// Strips blanks and tabs only; line ends stay. The result is a view into the caller's characters.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Skips C white space and takes an optional sign; gives the position after them.
size_t SkipSpaceAndSign(std::string_view s, bool* negative) {
  // For "  -12" this returns 3 with `negative` set. Only one sign is taken, so "+-5" stops at the
  // minus and its callers read 0.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  *negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    *negative = s[i] == '-';
    ++i;
  }
  return i;
}

// Answers 0 to 15 without knowing the base; -1 is what stops ParseDigits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IsPanelModel200To399(std::string_view code) {
  // Only leading digits count: "450X" is 450, while a code starting with a letter reads as 0 and
  // falls in no range.
  long v = ModelValue(code);
  return v >= 200 && v <= 399;
}
bool IsPanelModel400To599(std::string_view code) {
  long v = ModelValue(code);
  return v >= 400 && v <= 599;
}
bool IsPanelModel600To799(std::string_view code) {
  long v = ModelValue(code);
  return v >= 600 && v <= 799;
}
bool IsPanelModel600To699(std::string_view code) {
  long v = ModelValue(code);
  return v >= 600 && v <= 699;
}

// Splits at commas and equal signs into at most n trimmed fields: "A=1,B" gives "A", "1" and "B".
// Nothing between two separators makes no field, so "a,,b" gives two, but a lone blank there makes
// an empty one. Only the slots below the returned count are written; later slots may keep older
// contents. An overlong line returns 0 and leaves `fields` alone.
int SplitFields(std::vector<std::string>& fields, std::string_view line, int n) {
  if (line.size() > kMaxFieldLine) return 0;
  if (n < 0) n = 0;
  fields.resize(static_cast<size_t>(n));
  int count = 0;
  size_t start = std::string_view::npos;  // start of the open field
  // Running one step past the last character lets the end of the line close the last field like a
  // separator.
  for (size_t i = 0; i <= line.size() && count < n; ++i) {
    bool end = i == line.size();
    char c = end ? '\0' : line[i];
    if (end || c == ',' || c == '=') {
      if (start != std::string_view::npos) {
        TrimBlanks(fields[static_cast<size_t>(count)], line.substr(start, i - start));
        ++count;
        start = std::string_view::npos;
      }
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  return count;
}

int TrimBlanks(std::string& out, std::string_view text) {
  if (text.size() > kMaxFieldLine) {
    out.clear();
    return 0;
  }
  // The copy is finished before `out` changes, so `text` may be a view of `out` itself.
  out = std::string(TrimView(text));
  return 1;
}

bool HasNoFieldSeparator(std::string_view text) {
  return text.find_first_of(",=") == std::string_view::npos;
}

// A carriage return at the end opens one more, empty line: "a\rb\r" gives "a", "b" and "". An
// empty text gives one empty line. `text` must not point into `lines`, which is cleared first.
int SplitLines(std::vector<std::string>& lines, std::string_view text) {
  if (text.size() > kMaxLinesText) return 0;
  lines.clear();
  size_t i = 0;
  while (true) {
    size_t cr = text.find('\r', i);
    if (cr == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, cr - i));
    i = cr + 1;
  }
  return 1;
}

// A separator is written when any later line has text, so inner empty lines keep their place: "A",
// "", "C", "" gives "A\r\rC". On false, `out` still holds the overlong caption.
bool JoinCaptionLines(std::string& out, std::string_view line1, std::string_view line2,
                      std::string_view line3, std::string_view line4) {
  out = std::string(line1);
  if (!line2.empty() || !line3.empty() || !line4.empty()) out += '\r';
  out += line2;
  if (!line3.empty() || !line4.empty()) out += '\r';
  out += line3;
  if (!line4.empty()) out += '\r';
  out += line4;
  return out.size() <= kMaxCaption;
}

// Undoes JoinCaptionLines; lines the caption lacks come back empty. An overlong caption returns 0
// with the four strings untouched. The caption must not be a view of one of them, as they are
// cleared before it is read.
int SplitCaptionLines(std::string& line1, std::string& line2, std::string& line3, std::string& line4,
                      std::string_view caption) {
  if (caption.size() > kMaxCaption) return 0;
  std::string* lines[4] = {&line1, &line2, &line3, &line4};
  for (std::string* l : lines) l->clear();
  size_t k = 0;
  size_t i = 0;
  while (true) {
    size_t cr = caption.find('\r', i);
    std::string_view piece = caption.substr(i, cr == std::string_view::npos ? std::string_view::npos : cr - i);
    // A fifth line is refused only when reached, so the first four are already filled when 0 is
    // returned.
    if (k == 4) return 0;
    *lines[k++] = std::string(piece);
    if (cr == std::string_view::npos) break;
    i = cr + 1;
  }
  return 1;
}

// Expects bare carriage returns as line ends; a text with CR LF pairs would gain a second line
// feed. `out` is replaced only once the result is complete, so it keeps its value if memory runs
// out.
int CrToCrLf(std::string& out, std::string_view text) {
  try {
    std::string r;
    r.reserve(text.size() + text.size() / 8 + 1);
    for (char c : text) {
      r += c;
      if (c == '\r') r += '\n';
    }
    out = std::move(r);
    return 1;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

int LfToCrLf(std::string& out, std::string_view text) {
  try {
    std::string r;
    r.reserve(text.size() + text.size() / 8 + 1);
    for (size_t i = 0; i < text.size(); ++i) {
      // A line feed that already follows a carriage return is left alone, so running the
      // conversion twice changes nothing more.
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) r += '\r';
      r += text[i];
    }
    out = std::move(r);
    return 1;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

int CrLfToCr(std::string& out, std::string_view text) {
  try {
    std::string r;
    r.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      r += text[i];
      // Only the LF of a CR LF pair goes; whatever else follows a CR is text and stays.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    out = std::move(r);
    return 1;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

// Replaces byte for byte, so the length stays the same and a CR LF pair becomes two dots.
void FlattenLineBreaks(std::string& out, std::string_view text) {
  std::string r(text);
  for (char& c : r)
    if (c == '\r' || c == '\n') c = '.';
  out = std::move(r);
}

// A negative n means no limit. With n = 3 and two double-byte characters, the first ends at 2 and
// fits, the second would end at 4, so the cut falls at 2.
int TruncateText(std::string& out, std::string_view text, int n) {
  if (n < 0 || static_cast<size_t>(n) >= text.size()) {
    out = std::string(text);
    return static_cast<int>(out.size());
  }
  size_t cut = static_cast<size_t>(n);
  for (size_t i = 0; i < text.size();) {
    size_t len = plat::CharLength(text, i);
    if (i + len > cut) {
      cut = i;  // the character at the cut would be split: cut at its start
      break;
    }
    i += len;
  }
  out = std::string(text.substr(0, cut));
  return static_cast<int>(out.size());
}

// Without a carriage return, find gives npos and substr then takes the whole text.
int CutAtCarriageReturn(std::string& out, std::string_view text) {
  out = std::string(text.substr(0, text.find('\r')));
  return static_cast<int>(out.size());
}

int LoadStringList(std::vector<std::string>& out, uint32_t id1, uint32_t id2, uint32_t id3, uint32_t id4,
                   uint32_t id5, uint32_t id6, uint32_t id7, uint32_t id8) {
  out.clear();
  for (uint32_t id : {id1, id2, id3, id4, id5, id6, id7, id8}) {
    // The first 0 ends the list, so ids after a gap are not loaded.
    if (id == 0) break;
    out.push_back(qxres::LoadString(id));
  }
  return 1;
}

const char* GetLineEnd() { return "\r\n"; }

// The slash is not refused here; IsValidFileTitle does that.
bool IsFileNameChar(uint8_t c) {
  if (c < 33) return false;
  return std::strchr(",.:;<=>?[\\]|", c) == nullptr;
}

// The limit of 8 is in bytes, so four double-byte characters fill a name.
bool IsValidBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (size_t i = 0; i < name.size();) {
    uint8_t c = static_cast<uint8_t>(name[i]);
    if (plat::IsLeadByte(c)) {
      if (i + 1 >= name.size()) return false;  // half of a double-byte character
      // The second byte is stepped over unchecked, as it may equal a refused character without
      // being one.
      i += 2;
      continue;
    }
    if (!IsFileNameChar(c)) return false;
    ++i;
  }
  return true;
}

bool IsReservedDeviceName(std::string_view name) {
  static const char* const kNames[] = {"CON",  "AUX",  "PRN",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3",
                                       "COM4", "LPT1", "LPT2", "LPT3", "AUX1",   "AUX2", "CLOCK"};
  // The whole name must match, in any case: "com1" is reserved, "COM10" is not.
  for (const char* n : kNames)
    if (plat::EqualsNoCase(name, n)) return true;
  return false;
}

// A title that becomes a file's name (a screen, a library member, a project) holds no slash: here
// it would name a folder. No double-byte character has a slash as its second byte.
bool IsValidFileTitle(std::string_view name) {
  return IsValidBaseName(name) && !IsReservedDeviceName(name) && name.find('/') == std::string_view::npos;
}

// The 12 bytes are a name of 8, a dot and an extension of 3. The first dot splits the name; a
// second lands in the extension and is refused there, so "A.B.C" fails. The extension passes the
// device name check too, so "A.CON" fails.
bool IsValidShortFileName(std::string_view name) {
  if (name.size() > 12) return false;
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < name.size(); i += plat::CharLength(name, i)) {
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  if (dot == std::string_view::npos) return IsValidFileTitle(name);
  std::string_view ext = name.substr(dot + 1);
  return IsValidFileTitle(name.substr(0, dot)) && !ext.empty() && ext.size() <= 3 && IsValidFileTitle(ext);
}

// Walks from the start, because the last byte alone does not tell whether it is the second half of
// a double-byte character. A slash counts as well.
bool EndsWithBackslash(std::string_view path) {
  if (path.empty()) return false;
  size_t last = 0;
  for (size_t i = 0; i < path.size(); i += plat::CharLength(path, i)) last = i;
  if (plat::CharLength(path, last) != 1) return false;  // the trail byte of a double-byte character
  return path[last] == '\\' || path[last] == '/';
}

uint16_t SwapBytes16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t SwapBytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Adds 16-bit words and keeps the low 16 bits; an odd last byte is paired with a zero. Bytes 01 02
// 03 give 0x0201 + 0x0003 = 0x0204 in little-endian order and 0x0102 + 0x0300 = 0x0402 otherwise.
uint16_t Checksum16(std::span<const uint8_t> data, bool littleEndian) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < data.size(); i += 2)
    sum += littleEndian ? (data[i] | (data[i + 1] << 8)) : ((data[i] << 8) | data[i + 1]);
  if (i < data.size()) sum += littleEndian ? data[i] : (data[i] << 8);
  return static_cast<uint16_t>(sum);
}

uint16_t Checksum16(const void* data, long n, bool littleEndian) {
  if (!data || n < 1) return 0;
  return Checksum16(std::span<const uint8_t>(static_cast<const uint8_t*>(data), static_cast<size_t>(n)),
                    littleEndian);
}

int32_t TextToLong(std::string_view text) {
  bool negative = false;
  size_t i = SkipSpaceAndSign(text, &negative);
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 0x80000000LL) v = 0x80000000LL;  // saturate; the clamp below gives the limit
  }
  // The loop caps at 2147483648, one above the largest positive value, so that the smallest
  // negative one can still be reached. Only the positive side needs a clamp after this.
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

int TextToInt(std::string_view text) { return TextToLong(text); }

double TextToDouble(std::string_view text) {
  bool negative = false;
  size_t i = SkipSpaceAndSign(text, &negative);
  std::string_view rest = text.substr(i);
  // Only decimal notation, whatever locale the program runs in.
  if (rest.empty() || !((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.')) return 0.0;
  // Created on the first call and kept, so later calls skip the cost.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  // strtod_l reads up to a terminating zero, which a view need not have.
  std::string copy(rest);
  double v = strtod_l(copy.c_str(), nullptr, cLocale);
  return negative ? -v : v;
}

const char* IntToText(int value) {
  // The buffer is shared by all calls: the next one overwrites the text, so copy it before
  // converting another number. LongToText has a buffer of its own.
  static char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return buf;
}

const char* LongToText(long value) {
  static char buf[24];
  std::snprintf(buf, sizeof buf, "%ld", value);
  return buf;
}

// Reads from the right and stops at the first character that is no digit, so a prefix does no
// harm: "&H1F" in base 16 is 15 + 16 = 31. The sum wraps at 32 bits, so "FFFFFFFF" gives -1. Any
// minus sign is ignored.
int32_t ParseDigits(std::string_view text, int base) {
  uint32_t result = 0;
  uint32_t weight = 1;
  for (size_t i = text.size(); i > 0; --i) {
    int d = DigitValue(text[i - 1]);
    if (d < 0) break;
    result += static_cast<uint32_t>(d) * weight;
    weight *= static_cast<uint32_t>(base);
  }
  return static_cast<int32_t>(result);
}

// The first character ends up as the highest bit and anything but '0' counts as one: "101" gives
// 5. Characters after the sixteenth are ignored.
uint16_t ParseBitString(std::string_view text) {
  uint16_t v = 0;
  for (size_t i = 0; i < text.size() && i < 16 && text[i] != '\0'; ++i)
    v = static_cast<uint16_t>((v << 1) | (text[i] != '0' ? 1 : 0));
  return v;
}

// Always writes 16 digits, highest bit first, so 5 comes back as "0000000000000101".
void FormatBitString(std::string& out, uint16_t value) {
  out.assign(16, '0');
  for (int b = 0; b < 16; ++b)
    if (value & (1u << (15 - b))) out[static_cast<size_t>(b)] = '1';
}

void FormatBasicNumber(std::string& out, bool hex, double value) {
  char buf[400];
  if (hex) {
    double a = std::trunc(std::fabs(value));
    // The hexadecimal form holds 32 bits.
    uint32_t whole = std::isfinite(a) && a < 4294967296.0 ? static_cast<uint32_t>(a) : 0xFFFFFFFFu;
    // The sign stands before the prefix and the fraction is dropped: -31.7 gives " -&H1F ".
    std::snprintf(buf, sizeof buf, " %c&H%X ", value >= 0 ? ' ' : '-', whole);
  } else if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18) {
    // The bound keeps the value inside the range of long long, where the cast is defined.
    std::snprintf(buf, sizeof buf, " %lld ", static_cast<long long>(value));
  } else {
    // Six decimals with a point, whatever locale the program runs in.
    char num[380];
    // The largest double takes 309 digits, a point, six decimals and a sign, 317 characters, so
    // the buffer suffices. One byte is held back for the terminator.
    auto r = std::to_chars(num, num + sizeof num - 1, value, std::chars_format::fixed, 6);
    *r.ptr = '\0';
    std::snprintf(buf, sizeof buf, " %s ", num);
  }
  out = buf;
}

const char* GetBoolText(int style, int value) {
  // Loaded once and kept for the rest of the run.
  static const std::string texts[3][2] = {
      {qxres::LoadString(kBoolTextIds[0][0]), qxres::LoadString(kBoolTextIds[0][1])},
      {qxres::LoadString(kBoolTextIds[1][0]), qxres::LoadString(kBoolTextIds[1][1])},
      {qxres::LoadString(kBoolTextIds[2][0]), qxres::LoadString(kBoolTextIds[2][1])}};
  static const std::string unknown = qxres::LoadString(kUnknownBoolText);
  // An unknown style gets its own text, never null, so callers can use the pointer directly. It
  // stays valid between calls, unlike those of IntToText.
  if (style < 0 || style > 2) return unknown.c_str();
  return texts[style][value != 0 ? 0 : 1].c_str();
}

bool IsKeyDown(int virtualKey) { return plat::IsKeyHeld(virtualKey); }

namespace {
// A negative size empties the array. Growing adds empty strings or zeros. std::length_error is
// caught as well because a size beyond the vector's maximum raises that instead of std::bad_alloc.
template <typename V>
int Resize(V& a, int n) {
  try {
    a.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
}
}  // namespace

int SetStringArraySize(std::vector<std::string>& a, int n) { return Resize(a, n); }
int SetDWordArraySize(std::vector<uint32_t>& a, int n) { return Resize(a, n); }
int SetWordArraySize(std::vector<uint16_t>& a, int n) { return Resize(a, n); }

// The size follows the source, so no SetWordArraySize is needed beforehand.
int CopyWordArray(std::vector<uint16_t>& dst, const std::vector<uint16_t>& src) {
  try {
    dst = src;
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
