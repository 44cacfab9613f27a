// PLC type 51 (code F0), stations 00-90 sent as one byte. Registers "C" (Modbus address n), "H"
// (n + 4096) and "Z" (n + 2048), 0000-2047; register pairs "N" and "FP" (0000-1023) are stored as
// "H" and "Z" of twice their number; bits "F" (n + 4096), "O" (n) and the read-only inputs "I"
// (n), 0000-4095. Bit reads are read in groups of 16 bits.
#include "buildlib/plc/family_51.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/merge_blocks.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// F cannot be confused with "FP" here, because CheckType51 has already stored those names under Z.
bool IsBitDevice(char c) { return c == 'F' || c == 'O' || c == 'I'; }
uint32_t NumberOf(const char* name) { return ParseDecimalDigits(name + 1, 4); }

void EventJoin51(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  // The flag is true for written bits alone. Read bits already stand for groups of 16 after
  // NormaliseType51.
  JoinPoint(previous, item, units, !item.IsRead() && IsBitDevice(item.Name[0]));
}

const PlcFamily kFamily51 = {.normalise = NormaliseType51, .mergeTest = DistanceType51,
                             .buildFrame = BuildFrameType51, .frameLimit = 110,
                             .stationDecimal = true, .eventJoin = EventJoin51};

}  // namespace

// Checks the name and stores pairs as registers: "N0010" becomes "H0020" and "FP0003" becomes
// "Z0006". The highest pair, 1023, gives 2046, still inside the 2047 of H and Z, so a stored name
// passes a second check unchanged.
int16_t CheckType51(const BuildSession&, char* name) {
  const bool fp = name[0] == 'F' && name[1] == 'P';
  const size_t letters = fp ? 2 : 1;
  size_t length = NameLength(name);
  if (length > letters + 4 || PadDeviceDigits(name, length, letters + 4, letters) != 0) return -1;
  if (!AllChars(name, letters, letters + 4, IsDecimalChar)) return -1;
  const uint32_t n = ParseDecimalDigits(name + letters, 4);
  char letter = name[0];
  uint32_t maximum = 0;
  if (fp) {
    letter = 'Z';
    maximum = 1023;
  } else {
    switch (letter) {
      case 'C': case 'H': case 'Z': maximum = 2047; break;
      case 'N': letter = 'H'; maximum = 1023; break;
      case 'F': case 'O': case 'I': maximum = 4095; break;
      default: return -1;
    }
  }
  if (n > maximum) return -1;
  // Asks the name as entered, because letter has already been replaced for pairs.
  const bool pair = fp || name[0] == 'N';
  std::snprintf(name, 17, "%c%04u", letter, pair ? 2 * n : n);
  return 0;
}

// Sequence steps count registers, even for a device entered as a pair: "N0010" is stored as
// "H0020", and its second point is "H0021".
int16_t NormaliseType51(const DeviceTables& t, DeviceItem& item) {
  const char letter = item.Name[0];
  const uint16_t k = item.Sequence;
  if (k > 1) {
    SetNameF(item, "%c%04u", letter, NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType51) || k > (IsBitDevice(letter) ? 128 : 110))
      return kPointOutOfRange;
  }
  if (!item.IsRead() && letter == 'I') return kWriteProtected;
  item.BitMask = 0xFFFF;
  if (IsBitDevice(letter)) {
    const uint32_t n = NumberOf(item.Name);
    if (item.IsRead()) {
      // F0035 has 35 % 16 = 3, so it is read through F0032 with the mask 0x0008. A written bit
      // keeps its name, and its mask follows its place in the request: Sequence 18 gives 0x0002.
      item.BitMask = uint16_t(1u << (n % 16));
      SetNameF(item, "%c%04u", letter, n - n % 16);
    } else {
      item.BitMask = uint16_t(1u << ((k - 1u) % 16));
    }
  }
  return 0;
}

// Expects points in rising order, as a lower number than the previous one gives -1. For read bits
// both names are group starts: F0032 to F0096 is 64 / 16 = 4 units.
int16_t DistanceType51(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  const uint32_t a = NumberOf(previous.Name), b = NumberOf(item.Name);
  if (b < a) return -1;
  const uint32_t d = IsBitDevice(item.Name[0]) ? (b - a) / 16 : b - a;
  return d < 256 ? int16_t(d) : -1;
}

// The same gap for registers and bits; the point is not looked at.
uint8_t MaxGap51(const DeviceItem*) { return 76; }

plat::Bytes BuildFrameType51(const DeviceTables& t, const FrameRequest& r) {
  const char letter = r.name.empty() ? '\0' : r.name[0];
  // A name too short to hold four digits counts as number 0, which avoids reading past its end.
  const uint32_t n = r.name.size() >= 5 ? ParseDecimalDigits(r.name.data() + 1, 4) : 0;
  const bool bit = IsBitDevice(letter);
  const uint16_t address = uint16_t(letter == 'H' || letter == 'F' ? n + 4096 : letter == 'Z' ? n + 2048 : n);
  if (r.read) {
    const uint8_t function = letter == 'I' ? 2 : bit ? 1 : 3;
    // The count of a bit read is in groups of 16, so it is multiplied to give bits.
    return BuildFunctionFrame(t, true, r.station, function, address, uint16_t(bit ? 16 * r.count : r.count), 0);
  }
  // For written bits the count is already in bits, and the data bytes are rounded up: 8 bits take
  // 1 byte, 9 take 2.
  return BuildFunctionFrame(t, false, r.station, bit ? 15 : 16, address, r.count,
                            uint16_t(bit ? (r.count - 1) / 8 + 1 : 2 * r.count));
}

int16_t CreateType51(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // This path uses DistanceType51 as a distance, so points with gaps between them can still share
  // a block.
  return CreateMergedDevices(t, kFamily51, kind, items);
}

}  // namespace kiltrum
