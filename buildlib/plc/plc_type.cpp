/*
 * Works out which PLC type a project uses and brings device texts of the form "station~name" into
 * the form the type's driver expects. GetPlcType looks the project's code up in the type table and
 * leaves type and variant in the session; the other checks take the type as an argument and read
 * its table row. NormaliseControlDevice ties them together: it capitalises the name, has the
 * type's check routine accept or rewrite it, and then checks and converts the station. The digit
 * routines at the end do no validation, so their callers must test the characters first.
 */
#include "buildlib/plc/plc_type.h"

#include <cctype>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type_table.h"
#include "platform/base/codepage.h"

namespace kiltrum {

int16_t GetPlcType(BuildSession& session) {
  // Cleared before the lookup, so a failed selection does not leave the variant of an earlier one
  // behind.
  session.plcVariant = 0;
  const char* option = session.project ? session.project->options[0] : nullptr;
  int value = -1;
  // Exactly two characters are accepted. Testing them from left to right keeps the reads from
  // going past the terminator of a shorter option.
  if (option && option[0] && option[1] && !option[2]) {
    int hi = HexValueAnyCase(option[0]);
    int lo = HexValueAnyCase(option[1]);
    // Either case is accepted: "1e" gives 1 * 16 + 14 = 30, which is 0x1E. One bad digit leaves
    // the value at -1 and ends in the error below.
    if (hi >= 0 && lo >= 0) value = hi * 16 + lo;
  }
  if (value >= 0) {
    PlcCodeMatch match = FindPlcCode(uint8_t(value));
    if (match.code) {
      session.plcType = uint16_t(match.type);
      session.plcVariant = match.code->variant;
      return match.type;
    }
  }
  session.plcType = kNoPlcType;
  session.Log("Connection machine(PLC) error : this PLC model is not supported.(EL060)\n");
  return -1;
}

int16_t CheckPlcDeviceName(const BuildSession& session, int16_t type, char* name) {
  if (type < 0 || type >= kPlcTypeCount || !name) return -1;
  CheckRoutine check = kPlcTypes[type].check;
  if (!check) return -1;
  // Names longer than a device point can hold are never devices.
  if (strnlen(name, 17) > 16) return -1;
  // Whatever non-zero value the driver's routine returns becomes -1. The name may have been
  // rewritten by then, so a caller that needs the original must keep a copy.
  return check(session, name) == 0 ? 0 : -1;
}

// Run this once per text. For the forms that convert to hexadecimal a second run changes the
// station again: "16" becomes "10", which would then be read as decimal 10 and become "0A". A
// rejected text may already have had zeros put in front.
int16_t CheckStationNumber(int16_t type, std::string& text) {
  const PlcTypeRow* row = PlcTypeRowOf(type);
  // Short stations get leading zeros first: "5~" becomes "05~", and for the three-digit form the
  // next test makes that "005~". The fixed-width checks below rely on it.
  if (text.size() > 1 && text[1] == '~') text.insert(text.begin(), '0');
  if (row && row->station.form == StationForm::ThreeDigits && text.size() > 2 && text[2] == '~')
    text.insert(text.begin(), '0');
  if (!row) return -1;
  const StationRule& rule = row->station;
  switch (rule.form) {
    case StationForm::None:
      // A type without stations has whatever was written there replaced by "00"; the text is
      // lengthened first so that both characters exist.
      if (text.size() < 2) text.resize(2, '\0');
      text[0] = text[1] = '0';
      return 0;
    case StationForm::ZeroOrFF:
      // These stations are compared as text, so "FF" must be in capitals. A single "0" passes
      // because it was padded above.
      return text.compare(0, 2, "00") == 0 || text.compare(0, 2, "FF") == 0 ? 0 : -1;
    default: break;
  }
  size_t p = rule.form == StationForm::ThreeDigits ? 3 : 2;
  if (text.size() <= p || text[p] != '~') return -1;
  for (size_t i = 0; i < p; ++i) {
    char c = text[i];
    bool ok = rule.form == StationForm::Octal ? (c >= '0' && c <= '7') : (c >= '0' && c <= '9');
    if (!ok) return -1;
  }
  // Decimal digits are read as hexadecimal on purpose, because the limits in the table are written
  // that way: station "31" becomes 0x31 and is compared with a maximum such as 0x31. As each
  // character is known to be a digit, the order is the same as for the decimal values.
  auto value = int16_t(ParseHexDigits16(text.data(), p));
  if (value < rule.minimum || value > rule.maximum) return -1;
  if (rule.form == StationForm::DecimalAsHex) {
    // Rewrites the two digits in place, "31" becoming "1F". The "~" does not move.
    FormatHexByte(uint8_t(ParseDecimalDigits(text.data(), 2)), text.data());
  } else if (rule.form == StationForm::ThreeDigits) {
    char hex[2];
    FormatHexByte(uint8_t(ParseDecimalDigits(text.data(), 3)), hex);
    // Three digits shrink to two, so "247~" becomes "F7~" and the "~" moves from 3 to 2. The value
    // fits a byte because the table's limits for this form end at 254.
    text.replace(0, 3, hex, 2);
  }
  // This is where the "~" stood after padding but before the three-digit form was shortened, so it
  // is not always its place in the returned text.
  return int16_t(p);
}

bool NormaliseControlDevice(const BuildSession& session, int16_t type, std::string& text) {
  const size_t tilde = text.find('~');
  if (tilde == std::string::npos) return false;
  const std::string station = text.substr(0, tilde);
  std::string part = text.substr(tilde + 1);
  // Steps by whole characters, because the second byte of a double-byte character can look like an
  // ASCII letter and must not be capitalised.
  for (size_t i = 0; i < part.size(); i += plat::CharLength(part, i)) {
    const unsigned char ch = static_cast<unsigned char>(part[i]);
    // For the types that keep letter case, the first character stays as written, and so does an
    // "i" directly behind it; everything later is still capitalised.
    const bool keep = KeepsLetterCase(type) && (i == 0 || (i == 1 && part[1] == 'i'));
    if (ch < 0x80 && !keep) part[i] = static_cast<char>(std::toupper(ch));
  }
  // Must come before the copy: 16 characters leave the zero-filled buffer terminated and with room
  // for the check routine to rewrite the name.
  if (part.size() > 16) return false;
  char buf[32] = {};
  std::memcpy(buf, part.data(), part.size());
  if (CheckPlcDeviceName(session, type, buf) != 0) return false;
  std::string full = station + "~" + std::string(buf, strnlen(buf, 16));
  // The station is checked on a new string built from the rewritten name. The caller's text is
  // replaced only after both checks have passed, so a refusal leaves it untouched.
  if (CheckStationNumber(type, full) < 0) return false;
  text = std::move(full);
  return true;
}

uint32_t ParseHexDigits(const char* chars, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    int c = static_cast<unsigned char>(chars[i]);
    // 55 is 'A' - 10, so letters must be capitals; "1F" gives 1 * 16 + 15 = 31. With more than
    // eight digits the leading ones are shifted out.
    v = v * 16 + uint32_t(c > '9' ? c - 55 : c - '0');
  }
  return v;
}

uint16_t ParseHexDigits16(const char* chars, size_t n) { return uint16_t(ParseHexDigits(chars, n)); }

uint32_t ParseOctalDigits(const char* chars, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 8 + uint32_t(chars[i] - '0');
  return v;
}

uint32_t ParseDecimalDigits(const char* chars, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + uint32_t(chars[i] - '0');
  return v;
}

// Writes exactly three characters with leading zeros, 7 giving "007", and no terminator.
void FormatDecimal3(uint8_t value, char* out) {
  out[0] = char('0' + value / 100);
  out[1] = char('0' + value / 10 % 10);
  out[2] = char('0' + value % 10);
}

void FormatDecimal2(uint8_t value, char* out) {
  // The hundreds are dropped, so 123 is written as "23".
  out[0] = char('0' + value / 10 % 10);
  out[1] = char('0' + value % 10);
}

// Two capital digits and no terminator, which is what allows CheckStationNumber to overwrite the
// station in the middle of a text.
void FormatHexByte(uint8_t value, char* out) {
  static const char kHex[] = "0123456789ABCDEF";
  out[0] = kHex[value >> 4];
  out[1] = kHex[value & 15];
}

// Each decimal digit takes one half of the byte: 47 becomes 0x47. Note that 1 means success here,
// unlike the check routines, where 0 does.
int16_t ToBcdByte(uint16_t value, uint8_t* out) {
  if (value > 99) return 0;
  *out = uint8_t(((value / 10) << 4) | (value % 10));
  return 1;
}

// Needs letters <= length <= width; with a smaller width the unsigned difference would wrap.
void InsertZeros(char* name, size_t length, size_t width, size_t letters) {
  size_t pad = width - length;
  // Moves the digits together with the terminator, hence the + 1, before the zeros go in; the
  // ranges can overlap. "D12" with width 5 and one letter becomes "D0012".
  std::memmove(name + letters + pad, name + letters, length - letters + 1);
  std::memset(name + letters, '0', pad);
}

int16_t PadDeviceDigits(char* name, size_t length, size_t width, size_t letters) {
  // Comes before the digit test, so a name that is already long enough is accepted here without a
  // look at what follows its letters.
  if (length >= width) return 0;
  if (length <= letters) return -1;
  InsertZeros(name, length, width, letters);
  return 0;
}

}  // namespace kiltrum
