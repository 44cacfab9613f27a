#include "buildlib/plc/plc_type.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_drivers.h"

namespace kiltrum {

const PlcCode kPlcCodes[] = {
    {0x10, 0, 0},  {0x80, 1, 0},  {0x20, 2, 0},  {0x60, 3, 0},  {0x62, 3, 2},  {0x30, 4, 0},
    {0x31, 4, 0},  {0x50, 5, 0},  {0x70, 6, 0},  {0x40, 7, 0},  {0xA0, 8, 0},  {0x90, 9, 0},
    {0x91, 9, 1},  {0x92, 9, 2},  {0x93, 9, 3},  {0x21, 10, 0}, {0x61, 11, 1}, {0x63, 11, 3},
    {0x11, 12, 0}, {0xA1, 13, 0}, {0x12, 14, 0}, {0x19, 14, 0}, {0x1E, 14, 1}, {0x94, 15, 0},
    {0x41, 16, 0}, {0x13, 17, 0}, {0x14, 17, 1}, {0x17, 17, 2}, {0x18, 17, 1}, {0x15, 18, 0},
    {0x16, 18, 1}, {0xB0, 19, 0}, {0xC0, 20, 0}, {0xC5, 20, 1}, {0xD0, 21, 0}, {0xD1, 21, 1},
    {0xD2, 21, 2}, {0xE0, 22, 0}, {0xE1, 23, 0}, {0x51, 24, 0}, {0x52, 24, 1}, {0x1A, 25, 0},
    {0x1C, 26, 0}, {0x1B, 27, 0}, {0x99, 28, 0}, {0x95, 29, 0}, {0x96, 29, 1}, {0x97, 29, 2},
    {0x98, 29, 3}, {0xC1, 30, 0}, {0x22, 31, 0}, {0x1D, 32, 0}, {0x42, 33, 0}, {0x43, 34, 0},
    {0xC3, 35, 0}, {0xCF, 35, 1}, {0xC4, 35, 2}, {0xE2, 36, 0}, {0xE4, 36, 1}, {0xE3, 37, 0},
    {0xE5, 37, 1}, {0xE6, 38, 0}, {0xE7, 38, 1}, {0xE8, 38, 2}, {0xE9, 38, 3}, {0xEA, 39, 0},
    {0x23, 40, 0}, {0x71, 41, 0}, {0x44, 42, 0}, {0xC2, 43, 0}, {0xEB, 44, 0}, {0xEC, 45, 0},
    {0xED, 46, 0}, {0xEE, 46, 1}, {0xEF, 47, 0}, {0x81, 48, 0}, {0x82, 48, 1}, {0x5F, 49, 0},
    {0xBF, 50, 0}, {0xBE, 50, 1}, {0xF0, 51, 0}, {0x24, 52, 0}, {0x5E, 53, 0}, {0x64, 54, 0},
    {0x65, 54, 1}, {0xFF, 55, 0}, {0xF2, 56, 0}, {0xF3, 57, 0}, {0xFE, 58, 0}, {0xFD, 59, 0},
    {0xC6, 60, 0}, {0xC8, 60, 1}, {0xCA, 60, 2}, {0xCB, 60, 3}, {0xC7, 61, 0}, {0xC9, 61, 1},
    {0xCC, 61, 3},
};
const size_t kPlcCodeCount = sizeof kPlcCodes / sizeof kPlcCodes[0];
static_assert(sizeof kPlcCodes / sizeof kPlcCodes[0] == 97, "97 supported connection codes");

namespace {

enum class Digits { DecimalAsHex, Decimal, Octal, Three };

struct StationRule {
  std::initializer_list<int> types;
  Digits digits;
  int16_t minimum;
  int16_t maximum;  // compared with the digits read as a hexadecimal number
};

const StationRule kStationRules[] = {
    {{0, 12, 19, 25, 26, 27, 32}, Digits::DecimalAsHex, 0, 0x31},
    {{1, 48}, Digits::DecimalAsHex, 1, 0x63},
    {{49, 53}, Digits::DecimalAsHex, 0, 0x99},
    {{50}, Digits::DecimalAsHex, 0, 0x5E},  // the digits read as hex: stations 00-59
    {{2, 3, 10, 31, 40, 52}, Digits::Decimal, 0, 0x31},
    {{21}, Digits::Decimal, 1, 0x31},
    {{6}, Digits::Decimal, 1, 0x63},
    {{7, 16, 42}, Digits::Decimal, 0, 0x99},
    {{8}, Digits::Decimal, 0, 0x15},
    {{9, 13, 15, 28, 29}, Digits::Decimal, 1, 0x32},
    {{22, 36, 38, 39, 44, 45, 46, 47, 56, 57, 60, 61}, Digits::Decimal, 1, 0x90},
    {{23, 37, 51}, Digits::Decimal, 0, 0x90},
    {{55}, Digits::Decimal, 2, 0x10},
    {{4}, Digits::Octal, 1, 0x37},
    {{20, 30, 33, 35, 43}, Digits::Octal, 0, 0x37},
    {{5, 24}, Digits::Three, 1, 0x247},
    {{58}, Digits::Three, 1, 0x254},
    {{59}, Digits::Three, 0, 0},
};

const StationRule* RuleOf(int type) {
  for (const StationRule& r : kStationRules)
    for (int t : r.types)
      if (t == type) return &r;
  return nullptr;
}

bool IsThreeDigitType(int type) { return type == 5 || type == 24 || type == 58 || type == 59; }

}  // namespace

int16_t GetPlcType(BuildSession& session) {
  session.plcVariant = 0;
  const char* option = session.project ? session.project->options[0] : nullptr;
  int value = -1;
  if (option && option[0] && option[1] && !option[2]) {
    int hi = HexValueAnyCase(option[0]);
    int lo = HexValueAnyCase(option[1]);
    if (hi >= 0 && lo >= 0) value = hi * 16 + lo;
  }
  for (size_t i = 0; value >= 0 && i < kPlcCodeCount; ++i) {
    if (kPlcCodes[i].code == value) {
      session.plcType = kPlcCodes[i].type;
      session.plcVariant = kPlcCodes[i].variant;
      return int16_t(session.plcType);
    }
  }
  session.plcType = kNoPlcType;
  session.Log("Connection machine(PLC) error : this PLC model is not supported.(EL060)\n");
  return -1;
}

int16_t CheckPlcDeviceName(const BuildSession& session, int16_t type, char* name) {
  if (type < 0 || type >= kPlcTypeCount || !name) return -1;
  CheckRoutine check = kPlcDrivers[type].check;
  if (!check) return -1;
  // Names longer than a device point can hold are never devices.
  if (strnlen(name, 17) > 16) return -1;
  return check(session, name) == 0 ? 0 : -1;
}

int16_t CheckStationNumber(int16_t type, std::string& text) {
  if (text.size() > 1 && text[1] == '~') text.insert(text.begin(), '0');
  if (IsThreeDigitType(type) && text.size() > 2 && text[2] == '~') text.insert(text.begin(), '0');
  if (type < 0 || type >= kPlcTypeCount) return -1;
  switch (type) {
    case 11: case 14: case 17: case 18: case 34: case 54:
      if (text.size() < 2) text.resize(2, '\0');
      text[0] = text[1] = '0';
      return 0;
    case 41:
      return text.compare(0, 2, "00") == 0 || text.compare(0, 2, "FF") == 0 ? 0 : -1;
    default: break;
  }
  const StationRule* rule = RuleOf(type);
  if (!rule) return -1;
  size_t p = rule->digits == Digits::Three ? 3 : 2;
  if (text.size() <= p || text[p] != '~') return -1;
  for (size_t i = 0; i < p; ++i) {
    char c = text[i];
    bool ok = rule->digits == Digits::Octal ? (c >= '0' && c <= '7') : (c >= '0' && c <= '9');
    if (!ok) return -1;
  }
  auto value = int16_t(ParseHexDigits16(text.data(), p));
  if (value < rule->minimum || value > rule->maximum) return -1;
  if (rule->digits == Digits::DecimalAsHex) {
    FormatHexByte(uint8_t(ParseDecimalDigits(text.data(), 2)), text.data());
  } else if (rule->digits == Digits::Three) {
    char hex[2];
    FormatHexByte(uint8_t(ParseDecimalDigits(text.data(), 3)), hex);
    text.replace(0, 3, hex, 2);
  }
  return int16_t(p);
}

uint32_t ParseHexDigits(const char* chars, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    int c = static_cast<unsigned char>(chars[i]);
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

void FormatDecimal3(uint8_t value, char* out) {
  out[0] = char('0' + value / 100);
  out[1] = char('0' + value / 10 % 10);
  out[2] = char('0' + value % 10);
}

void FormatDecimal2(uint8_t value, char* out) {
  out[0] = char('0' + value / 10 % 10);
  out[1] = char('0' + value % 10);
}

void FormatHexByte(uint8_t value, char* out) {
  static const char kHex[] = "0123456789ABCDEF";
  out[0] = kHex[value >> 4];
  out[1] = kHex[value & 15];
}

int16_t ToBcdByte(uint16_t value, uint8_t* out) {
  if (value > 99) return 0;
  *out = uint8_t(((value / 10) << 4) | (value % 10));
  return 1;
}

void InsertZeros(char* name, size_t length, size_t width, size_t letters) {
  size_t pad = width - length;
  std::memmove(name + letters + pad, name + letters, length - letters + 1);
  std::memset(name + letters, '0', pad);
}

int16_t PadDeviceDigits(char* name, size_t length, size_t width, size_t letters) {
  if (length >= width) return 0;
  if (length <= letters) return -1;
  InsertZeros(name, length, width, letters);
  return 0;
}

}  // namespace kiltrum
