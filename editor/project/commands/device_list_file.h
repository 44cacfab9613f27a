#pragma once
// The device list of the last build (the "<project>.PLC" file of the output folder) as the
// device editor reads and edits it, and the text operations that the editor applies to the new
// device of an entry. The record crosses to the build library's DeviceOperation99.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "buildlib/kiltrum.h"

inline constexpr uint32_t kDeviceListCapacity = 8192;
inline constexpr size_t kDeviceNameMax = 22;

// Sets the count to 0 and allocates the zeroed entry array (none when the allocation fails).
void InitDeviceList(DEV_LIST99& list);
void FreeDeviceList(DEV_LIST99& list);

// Reads the device list file into the entries: 1 when read completely, 0 otherwise. A missing
// file, a malformed line or more entries than the array holds fail silently; an unopenable or
// unreadable file is reported. The project record is left alone.
int ReadDeviceListFile(DEV_LIST99& list, const std::string& path);

// The characters of a radix: 0 octal, 1 decimal, 2 hexadecimal (either case).
bool IsRadixDigit(char c, int radix);
// The start of the longest run of radix digits at the end of the device; the device's length when
// it does not end in such a digit.
size_t FindTrailingNumber(std::string_view device, int radix);
// The device with its trailing number raised by value in the radix, printed with at least as many
// digits as before (upper-case hexadecimal; a negative octal or hexadecimal result as its 32-bit
// pattern) and cut to 22 characters; false and the device unchanged when it ends in no digit.
bool AddToDevice(std::string& device, int radix, int32_t value);
// The first occurrence of find replaced by replacement, cut to 22 characters; false when the
// device does not contain find.
bool ReplaceInDevice(std::string& device, std::string_view find, std::string_view replacement);

// Whether an entry passes the squeeze filter of a method (0 all, 1 screen, 2 screen and part,
// 3 device, 4 screen and device); the device test looks at the device as read.
bool PassesSqueeze(const DEV_ENTRY& entry, int method, std::string_view screen, std::string_view part,
                   std::string_view device);

// Copies a text into a fixed zero-terminated field, cut to fit.
template <size_t N>
void SetEntryText(char (&field)[N], std::string_view text) {
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  for (size_t i = n; i < N; ++i) field[i] = '\0';
}
template <size_t N>
std::string EntryText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}
