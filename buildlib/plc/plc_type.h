#pragma once
// PLC type selection from the project's connection option 0, device-name checks through the
// type's driver and the station prefix of device names, with the digit routines the drivers share.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kiltrum {

class BuildSession;

// The PLC types are numbered 0 to kPlcTypeCount - 1; plc_type_table.h holds one row for each.
constexpr int kPlcTypeCount = 62;
constexpr uint16_t kNoPlcType = 0xFFFF;

// Reads connection option 0 as a hexadecimal code and sets the session's PLC type and variant.
// An unsupported or unset code logs EL060, sets the type to 0xFFFF and returns -1.
int16_t GetPlcType(BuildSession& session);
// The type's check routine on a writable name (at least 17 bytes of room); 0 accepted, -1 not.
// The name may be rewritten into its normal form.
int16_t CheckPlcDeviceName(const BuildSession& session, int16_t type, char* name);
// Checks and normalises the station prefix "st~name" in place. Returns the position the "~" had
// (2 or 3), 0 for the types without a station, or -1 when the text is rejected.
int16_t CheckStationNumber(int16_t type, std::string& text);
// A control's device text "st~name" as the screen compilers take it: the name in capitals (the
// letters that the type keeps as written aside), checked and normalised by the type's check
// routine, then the station prefix by CheckStationNumber. On true text holds the normal form;
// false when the build refuses the device (EC035). The caller checks where the "~" stands.
bool NormaliseControlDevice(const BuildSession& session, int16_t type, std::string& text);
// The first generation's screens hold a control's normalised device text in at most this many
// bytes; a longer one is refused as well.
constexpr size_t kFirstGenerationDeviceTextMax = 19;

// Value of a hexadecimal digit of either case; -1 for any other character.
inline int HexValueAnyCase(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Digit routines; they read raw characters without checking them.
uint32_t ParseHexDigits(const char* chars, size_t n);
uint16_t ParseHexDigits16(const char* chars, size_t n);
uint32_t ParseOctalDigits(const char* chars, size_t n);
uint32_t ParseDecimalDigits(const char* chars, size_t n);
void FormatDecimal3(uint8_t value, char* out);
void FormatDecimal2(uint8_t value, char* out);
void FormatHexByte(uint8_t value, char* out);
// Packed BCD of 0-99 (returns 1); larger values store nothing and return 0.
int16_t ToBcdByte(uint16_t value, uint8_t* out);
// Pads the digits of a name to width: 0 when length is at least width (unchanged); -1 when the
// name has no digit behind its letters; otherwise inserts zeros behind the letters and returns 0.
// The buffer must have room for width + 1 bytes.
int16_t PadDeviceDigits(char* name, size_t length, size_t width, size_t letters);
void InsertZeros(char* name, size_t length, size_t width, size_t letters);

}  // namespace kiltrum
