/*
 * Converts text between one process-wide code page and UTF-8 through iconv, and measures, compares
 * and upper-cases text with double-byte characters in mind. The code page is an atomic global read
 * anew by the calls that need it, so setting it changes how the same bytes are understood. ASCII
 * text skips iconv in both directions. On a character that does not convert, ToUtf8 puts in a
 * replacement and goes on, while FromUtf8 gives up the whole text. The well-formedness checks rest
 * on WellFormedLength and do not depend on the code page.
 */
#include "platform/base/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/base/mbcs_name.h"

namespace plat {
namespace {

std::atomic<int> g_codePage{kDefaultCodePage};

// A null name means no converter: ToUtf8 then keeps only the ASCII bytes and replaces the others,
// and FromUtf8 refuses any text that is not ASCII.
const char* IconvName(int cp) {
  switch (cp) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    default: return nullptr;
  }
}

// Every code page here keeps the 7-bit range as it is, as UTF-8 does: such a text needs no converter.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Runs one whole conversion; on an unconvertible sequence calls onBad, which may append a
// replacement and must say how many input bytes to skip (0 stops the conversion as failed).
template <typename OnBad>
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, OnBad onBad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), static_cast<size_t>(dst - buf.data()));
    if (r != static_cast<size_t>(-1)) continue;
    // A full buffer is no error: its contents are already in out, and the next pass starts again
    // at the front of buf.
    if (errno == E2BIG) continue;
    // iconv has stopped with src at the sequence it could not take, so skipping from there passes
    // over just that. The skip must not exceed srcLeft, which would wrap round below zero.
    size_t skip = onBad(out, srcLeft);
    if (skip == 0) { ok = false; break; }
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

void SetCodePage(int codePage) { g_codePage.store(codePage); }
int CodePage() { return g_codePage.load(); }

bool IsLeadByteIn(int codePage, uint8_t b) {
  switch (codePage) {
    // The gap from 0xA0 to 0xDF is where 932 keeps its single-byte half-width katakana.
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

bool IsLeadByte(uint8_t b) { return IsLeadByteIn(CodePage(), b); }

bool IsTrailByteIn(int codePage, uint8_t b) {
  switch (codePage) {
    // Second bytes start at 0x40, so one can equal an ASCII letter or a backslash (0x5C). That is
    // why text must be stepped through from a character's start, not searched byte by byte.
    case 932: return b >= 0x40 && b <= 0xFC && b != 0x7F;
    case 936:
    case 949:
    case 950: return b >= 0x40 && b <= 0xFE && b != 0x7F;
    default: return false;
  }
}

size_t CharLength(std::string_view s, size_t i) {
  if (i + 1 < s.size() && IsLeadByte(static_cast<uint8_t>(s[i])) &&
      IsTrailByteIn(CodePage(), static_cast<uint8_t>(s[i + 1])))
    return 2;
  return 1;
}

std::string ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  const char* name = IconvName(CodePage());
  if (name) {
    bool ok = Convert("UTF-8", name, text, out, [&text](std::string& o, size_t left) -> size_t {
      o += "\xEF\xBF\xBD";
      // A double-byte character that does not convert is replaced whole.
      size_t at = text.size() - left;
      // left counts the unconverted bytes, so with 10 bytes and 3 left the failing one is at index
      // 7. Asking for left >= 2 keeps the skip within the input.
      return (left >= 2 && IsLeadByte(static_cast<uint8_t>(text[at]))) ? 2 : 1;
    });
    if (ok) return out;
    out.clear();
  }
  // Reached when the page has no converter name or iconv_open fails, as the callback above never
  // returns 0. Each byte from 0x80 up gets its own U+FFFD.
  for (char c : text) {
    if (static_cast<uint8_t>(c) < 0x80) out += c;
    else out += "\xEF\xBF\xBD";
  }
  return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  const char* name = IconvName(CodePage());
  if (!name) {
    for (char c : utf8) {
      if (static_cast<uint8_t>(c) >= 0x80) return std::nullopt;
      out += c;
    }
    return out;
  }
  // Returning 0 ends the conversion at the first bad character, so a partly converted text is
  // never handed back.
  if (!Convert(name, "UTF-8", utf8, out, [](std::string&, size_t) -> size_t { return 0; }))
    return std::nullopt;
  return out;
}

namespace {

// Bytes of the well-formed UTF-8 sequence at text[i], 0 when none starts there.
size_t WellFormedLength(std::string_view text, size_t i) {
  const size_t n = text.size();
  const auto b = static_cast<uint8_t>(text[i]);
  if (b < 0x80) return 1;
  size_t len = 0;
  uint32_t min = 0;
  uint32_t c = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and above would pass U+10FFFF, so none
  // of them opens a sequence.
  if (b >= 0xC2 && b <= 0xDF) len = 2, min = 0x80, c = b & 0x1F;
  else if ((b & 0xF0) == 0xE0) len = 3, min = 0x800, c = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, min = 0x10000, c = b & 0x07;
  else return 0;
  if (i + len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto t = static_cast<uint8_t>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  // min catches overlong forms the first byte lets through: E0 80 AF decodes to 0x2F, below 0x800.
  // ED A0 80 decodes to 0xD800, a surrogate.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string ShownUtf8(std::string_view utf8) {
  if (IsUtf8(utf8)) return std::string(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const size_t len = WellFormedLength(utf8, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on one byte only, so a cut-off E3 81 at the end gives two U+FFFD, and a good
      // character right after a bad byte is kept.
      ++i;
    } else {
      out.append(utf8.substr(i, len));
      i += len;
    }
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = WellFormedLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

size_t Utf8CharLength(std::string_view utf8, size_t i) {
  if (i >= utf8.size()) return 0;
  auto b = static_cast<uint8_t>(utf8[i]);
  // Goes by the first byte's bits alone and does not check the bytes that follow. The min below
  // shortens a cut-off sequence: E3 81 at the end counts 2, not 3.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  return std::min(n, utf8.size() - i);
}

// Counts without converting, so a character the code page cannot hold still gets a width.
size_t CodePageLength(std::string_view utf8) {
  const int cp = CodePage();
  const bool doubleByte = cp == 932 || cp == 936 || cp == 949 || cp == 950;
  size_t total = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = Utf8CharLength(utf8, i);
    size_t width = 1;
    if (doubleByte && n > 1) {
      width = 2;
      if (cp == 932 && n == 3) {
        // U+FF61..U+FF9F, the half-width katakana, take one byte in 932.
        uint32_t c = (uint32_t(uint8_t(utf8[i]) & 0x0F) << 12) | (uint32_t(uint8_t(utf8[i + 1]) & 0x3F) << 6) |
                     (uint8_t(utf8[i + 2]) & 0x3F);
        // EF BD B1 comes to 0xF000 | 0xF40 | 0x31 = 0xFF71, which is in the range and counts 1.
        if (c >= 0xFF61 && c <= 0xFF9F) width = 1;
      }
    }
    total += width;
    i += n;
  }
  return total;
}

std::string FirstUnconvertible(std::string_view utf8) {
  if (FromUtf8(utf8)) return {};
  for (size_t i = 0; i < utf8.size();) {
    size_t n = Utf8CharLength(utf8, i);
    std::string_view ch = utf8.substr(i, n);
    if (!FromUtf8(ch)) return std::string(ch);
    i += n;
  }
  // Every piece converted alone yet the whole did not; returning the whole text keeps this from
  // looking like success, which is the empty string.
  return std::string(utf8);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    bool trail = false;
    char ca = FoldAscii(a[i]);
    char cb = FoldAscii(b[i]);
    // Compared as unsigned bytes, so those from 0x80 up sort after ASCII. Since letters fold to
    // upper case, "_" (0x5F) sorts after them.
    if (ca != cb) return static_cast<uint8_t>(ca) < static_cast<uint8_t>(cb) ? -1 : 1;
    // Both texts hold the same byte here, as folding leaves bytes from 0x80 up alone, so testing a
    // is enough. In 932, 83 41 and 83 61 differ although 41 and 61 would fold together.
    if (IsLeadByte(static_cast<uint8_t>(a[i])) && i + 1 < a.size() && i + 1 < b.size()) {
      trail = true;
      if (a[i + 1] != b[i + 1])
        return static_cast<uint8_t>(a[i + 1]) < static_cast<uint8_t>(b[i + 1]) ? -1 : 1;
    }
    i += trail ? 2 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Folding never changes a length, so unequal sizes settle it without a comparison.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLength(out, i);
    // Only single-byte characters fold; in 932 the pair 83 61 is stepped over whole and keeps its
    // 61.
    if (n == 1) out[i] = FoldAscii(out[i]);
    i += n;
  }
  return out;
}

}  // namespace plat
