#pragma once
// Small helpers that the driver families share: character classes, reading and writing the number
// inside a point's name, and checking a rewritten name again.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/plc_routines.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

inline bool IsDecimalChar(char c) { return c >= '0' && c <= '9'; }
inline bool IsOctalChar(char c) { return c >= '0' && c <= '7'; }
// Upper-case hexadecimal digits only: every later step reads digits as upper case.
inline bool IsHexChar(char c) { return IsDecimalChar(c) || (c >= 'A' && c <= 'F'); }

// Whether characters [from, to) of the text all pass the test.
inline bool AllChars(const char* text, size_t from, size_t to, bool (*test)(char)) {
  for (size_t i = from; i < to; ++i)
    if (!test(text[i])) return false;
  return true;
}

inline size_t NameLength(const char* name) { return strnlen(name, 16); }

// Rewrites the point's name from a format (the letters and the number); a result too long for the
// name field leaves a name that no checker accepts.
inline void SetNameF(DeviceItem& item, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void SetNameF(DeviceItem& item, const char* format, ...) {
  char buf[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (std::strlen(buf) >= sizeof item.Name) {
    std::memset(item.Name, 0, sizeof item.Name);
    std::memset(item.Name, '?', sizeof item.Name - 1);
    return;
  }
  item.SetName(buf);
}

// Runs a check routine on the point's name and takes its normal form; false when refused.
inline bool Recheck(const DeviceTables& t, DeviceItem& item, CheckRoutine check) {
  char name[32] = {};
  std::memcpy(name, item.Name, sizeof item.Name);
  if (check(t.session, name) != 0 || strnlen(name, sizeof name) >= sizeof item.Name) return false;
  item.SetName(name);
  return true;
}

// Same group kind and station characters (read as hexadecimal, which compares them exactly).
inline bool SameGroupAndStation(const DeviceItem& a, const DeviceItem& b) {
  return a.GroupKind == b.GroupKind && std::memcmp(a.Station, b.Station, 2) == 0;
}

// A point that reads the place of the point before it takes that point's frame offset, frame
// position and driver words.
inline void ShareFrameSlot(DeviceItem& item, const DeviceItem& previous) {
  item.FrameOffset = previous.FrameOffset;
  item.FramePosition = previous.FramePosition;
  item.DriverWordA = previous.DriverWordA;
  item.DriverWordB = previous.DriverWordB;
}

}  // namespace kiltrum
