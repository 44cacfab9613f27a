/*
 * Turns numbers and times into fixed-width text. FormatNumberText picks a path by cardinal and
 * decimal point setting, leans on the binary, decimal and floating helpers for padding, and falls
 * back to the overflow text when the result is longer than the field. FormatClockText expands a
 * format byte by byte, keeping double-byte characters whole, and MeasureClockText formats the same
 * way before adding up cell widths. No state is kept between calls.
 */
#include "editor/render/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/geometry.h"
#include "platform/base/codepage.h"

namespace {

// Output beyond 511 characters is cut off, because snprintf reports the full length even when the
// buffer was too small; a formatting error gives an empty string.
std::string Printf(const char* fmt, auto... args) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0) return {};
  return std::string(buf, size_t(std::min<int>(n, int(sizeof buf) - 1)));
}

std::string Overflow(int length) { return Printf("%*s", length, "e"); }

// The panel's integers are 32 bits wide: a value is truncated to that before it is formatted.
int32_t ToLong(double v) {
  // Only NaN differs from itself. It and the out-of-range values are caught first because
  // converting them to int32_t is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Short text is padded on the left with the minus kept in front: "-1.5" in 6 places becomes
// "-001.5". Longer text loses decimals, so "3.14159" in 4 places is "3.14", but never whole digits
// or an exponent; such text goes back too long and the caller reports the overflow.
std::string FitFloat(std::string text, int length, bool zeroPadding) {
  const int n = int(text.size());
  if (n < length) {
    if (zeroPadding) {
      const bool minus = !text.empty() && text[0] == '-';
      return (minus ? "-" : "") + std::string(size_t(length - n), '0') + text.substr(minus ? 1 : 0);
    }
    return std::string(size_t(length - n), ' ') + text;
  }
  if (n == length) return text;
  const size_t point = text.find('.');
  const bool exponent = text.find('E') != std::string::npos;
  if (point != std::string::npos && int(point) < length && !exponent) return text.substr(0, size_t(length));
  return text;  // overflows
}

}  // namespace

bool FormatBinaryText(std::string& out, long long value, int length, bool blank) {
  // Only the low 32 bits count, so -1 needs 32 digits. The loop runs at least once, which gives
  // zero its single "0".
  uint32_t v = uint32_t(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + (v & 1)));
    v >>= 1;
  } while (v != 0);
  if (int(digits.size()) > length) return false;
  out = std::string(size_t(length) - digits.size(), blank ? ' ' : '0') + digits;
  return true;
}

bool PadDecimalText(std::string& out, std::string_view text, int length, bool blank) {
  if (int(text.size()) > length) return false;
  const size_t pad = size_t(length) - text.size();
  if (blank) {
    out = std::string(pad, ' ') + std::string(text);
  } else if (!text.empty() && text[0] == '-') {
    out = "-" + std::string(pad, '0') + std::string(text.substr(1));
  } else {
    out = std::string(pad, '0') + std::string(text);
  }
  return true;
}

std::string FormatNumberText(double value, int length, bool zeroPadding, int cardinal, int decimalPoint,
                             int decimals) {
  if (length < 1) length = 1;
  std::string text;
  switch (cardinal) {
    case kCardinalBin:
      if (!FormatBinaryText(text, ToLong(value), length, !zeroPadding)) return Overflow(length);
      return text;
    case kCardinalOct:
    case kCardinalHex: {
      // Negative values print as their 32-bit pattern: -1 in hexadecimal is FFFFFFFF and needs 8
      // places.
      const unsigned long u = uint32_t(ToLong(value));
      if (cardinal == kCardinalOct)
        text = zeroPadding ? Printf("%0*lo", length, u) : Printf("%*lo", length, u);
      else
        text = zeroPadding ? Printf("%0*lX", length, u) : Printf("%*lX", length, u);
      break;
    }
    case kCardinalDec:
    case kCardinalUDec: {
      if (decimalPoint == kPointFixed2) {
        // Fixed2 values are scaled integers: 1234 with 2 decimals becomes 12.34 and then follows
        // the ordinary fixed path.
        value /= std::pow(10.0, decimals);
        decimalPoint = kPointFixed;
      }
      if (decimalPoint == kPointFixed) {
        // Without decimals the fraction is cut, so 2.7 gives 2, whereas the %f path below rounds.
        // Signed and unsigned differ only here.
        if (decimals <= 0) {
          const std::string raw = cardinal == kCardinalDec ? Printf("%ld", long(ToLong(value)))
                                                           : Printf("%lu", (unsigned long)uint32_t(ToLong(value)));
          if (!PadDecimalText(text, raw, length, !zeroPadding)) return Overflow(length);
          return text;
        }
        text = zeroPadding ? Printf("%0*.*f", length, decimals, value) : Printf("%*.*f", length, decimals, value);
      } else if (decimalPoint == kPointFloat) {
        text = FitFloat(Printf("%G", value), length, zeroPadding);
      } else {
        return text;
      }
      break;
    }
    default:
      return text;
  }
  // A printf width is a minimum, so text that is too long arrives here uncut.
  if (int(text.size()) > length) return Overflow(length);
  return text;
}

std::string FormatClockText(std::string_view format, int font, const std::tm& t) {
  std::string out;
  auto put = [&](const std::string& s) {
    if (font == 0) {
      out += s;
      return;
    }
    for (char c : s) {  // full-width forms in the panel's double-byte code page
      // The digit's value is added to the second byte: '3' becomes 0x82 0x52. Anything but digits
      // and the colon turns into the pair 0x81 0x40.
      if (c >= '0' && c <= '9') {
        out += char(0x82);
        out += char(0x4F + (c - '0'));
      } else if (c == ':') {
        out += char(0x81);
        out += char(0x46);
      } else {
        out += char(0x81);
        out += char(0x40);
      }
    }
  };
  for (size_t i = 0; i < format.size() && format[i] != '\0';) {
    const uint8_t c = uint8_t(format[i]);
    // Both bytes are taken together so that the second is not examined as a lead byte itself.
    if (plat::IsLeadByte(c) && i + 1 < format.size()) {
      out += format.substr(i, 2);
      i += 2;
      continue;
    }
    if (c == '%' && i + 1 < format.size()) {
      switch (format[i + 1]) {
        case 'H': put(Printf("%2d", t.tm_hour)); break;
        // Noon and midnight both give "00", and 15 hours gives "03". "%H" pads with a blank
        // instead, so 7 hours is " 7".
        case 'h': put(Printf("%02d", t.tm_hour % 12)); break;
        case 'm': put(Printf("%02d", t.tm_min)); break;
        case 's': put(Printf("%02d", t.tm_sec)); break;
        case 'S': put((t.tm_sec & 1) ? ":" : " "); break;
        // An unknown letter vanishes together with its percent sign; a lone '%' at the very end is
        // copied.
        default: break;
      }
      i += 2;
      continue;
    }
    out += char(c);
    ++i;
  }
  if (out.size() > 64) out.resize(64);
  return out;
}

int CountTextColumns(std::string_view text, bool vertical) {
  int n = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\r' && text[i] != '\0';) {
    if (plat::IsLeadByte(uint8_t(text[i])) && i + 1 < text.size()) {
      n += vertical ? 1 : 2;
      i += 2;
    } else {
      n += 1;
      i += 1;
    }
  }
  return n;
}

int MeasureClockText(std::string_view format, int xScale, int yScale, int interval, int font, const std::tm& time) {
  const std::string text = FormatClockText(format, font, time);
  int width = 0, chars = 0;
  for (size_t i = 0; i < text.size();) {
    const bool wide = plat::IsLeadByte(uint8_t(text[i])) && i + 1 < text.size();
    width += GetTextCellSize(xScale, yScale, wide ? 1 : 0).x;
    ++chars;
    i += wide ? 2 : 1;
  }
  // Intervals lie between characters, not bytes: five characters have four intervals, and an empty
  // text measures 0.
  return chars > 0 ? width + (chars - 1) * interval : 0;
}
