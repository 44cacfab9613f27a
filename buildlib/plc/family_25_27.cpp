// PLC types 25 (code 1A) and 27 (code 1B), stations 00-31 stored as two hexadecimal digits.
// Cyclic points of a station are registered in a word-unit list of up to 20 units and a bit-unit
// list of up to 40 bits; the cyclic pass then reads each list with one short execution frame.
#include "buildlib/plc/family_25_27.h"

#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_0_12_17.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Commands: read, write words, write bits, register words, register bits, execute words,
// execute bits.
struct Commands {
  const char* read;
  const char* writeWords;
  const char* writeBits;
  const char* registerWords;
  const char* registerBits;
  const char* executeWords;
  const char* executeBits;
};
constexpr Commands kCommands25 = {"WR", "WW", "BW", "WM", "BM", "MN", "MB"};
constexpr Commands kCommands27 = {"QR", "QW", "JW", "QM", "JM", "MQ", "MJ"};

plat::Bytes Frame(const DeviceTables& t, const FrameRequest& r, const Commands& c) {
  const bool words = (r.list & kListWordUnits) != 0;
  plat::Bytes body = {0x05};
  AppendHexByte(body, r.station);
  AppendText(body, "FF");
  if (r.list & kListRegistration) {
    AppendText(body, words ? c.registerWords : c.registerBits);
    AppendText(body, "1");
    AppendHexByte(body, uint8_t(r.entries.size()));
    for (const std::string& e : r.entries) AppendText(body, e);
  } else if (r.list & kListExecution) {
    AppendText(body, words ? c.executeWords : c.executeBits);
    AppendText(body, "1");
  } else {
    AppendRequestType0(body, r, c.read, c.writeWords, c.writeBits);
  }
  body.insert(body.end(), {0x82, 0x82, 0x0D, 0x0A});
  return Framed(t, body);
}

// The bit number of a point read through its word; its bit mask becomes 1.
uint32_t TakeBit(DeviceItem& item) {
  uint32_t b = 0;
  while (item.BitMask != 1 && item.BitMask != 0 && b < 16) {
    item.BitMask >>= 1;
    ++b;
  }
  return b;
}

void SetHexDigit(DeviceItem& item, size_t at, uint32_t b) {
  static const char kHex[] = "0123456789ABCDEF";
  item.Name[at] = kHex[b & 15];
}

const PlcFamily kFamily25 = {.normalise = NormaliseType0, .mergeTest = MergeTestType0,
                             .buildFrame = BuildFrameType25, .cyclicLimit = CyclicLimitType0};
const PlcFamily kFamily27 = {.normalise = NormaliseType12, .mergeTest = MergeTestType12,
                             .buildFrame = BuildFrameType27, .cyclicLimit = CyclicLimitType0};

}  // namespace

plat::Bytes BuildFrameType25(const DeviceTables& t, const FrameRequest& r) {
  return Frame(t, r, kCommands25);
}
plat::Bytes BuildFrameType27(const DeviceTables& t, const FrameRequest& r) {
  return Frame(t, r, kCommands27);
}

void RestoreBitType25(DeviceItem& item) {
  uint32_t b = TakeBit(item);
  switch (item.Name[0]) {
    case 'X': case 'Y': case 'B': SetHexDigit(item, 4, b); break;
    case 'M': case 'L': case 'S': case 'T': case 'C': case 'F': {
      char second = item.Name[1];
      if (second == '9' || second == 'S' || second == 'C')
        SetNameF(item, "%.2s%03u", item.Name, ParseDecimalDigits(item.Name + 2, 3) + b);
      else
        SetNameF(item, "%c%04u", item.Name[0], ParseDecimalDigits(item.Name + 1, 4) + b);
      break;
    }
    default: break;
  }
}

void RestoreBitType27(DeviceItem& item) {
  uint32_t b = TakeBit(item);
  switch (item.Name[0]) {
    case 'X': case 'Y': case 'B': SetHexDigit(item, 6, b); break;
    case 'M':
      if (item.Name[3] == '9') {
        SetNameF(item, "%.4s%03u", item.Name, ParseDecimalDigits(item.Name + 4, 3) + b);
        break;
      }
      [[fallthrough]];
    case 'L': case 'S': case 'T': case 'C': case 'F': {
      char second = item.Name[1];
      if (second == 'S' || second == 'C')
        SetNameF(item, "%.2s%05u", item.Name, ParseDecimalDigits(item.Name + 2, 5) + b);
      else
        SetNameF(item, "%c%06u", item.Name[0], ParseDecimalDigits(item.Name + 1, 6) + b);
      break;
    }
    default: break;
  }
}

int16_t CreateType25(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateListedDevices(t, kFamily25, kind, items, 0, 20, 40);
}
int16_t CreateType27(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateListedDevices(t, kFamily27, kind, items, 1, 20, 40);
}

}  // namespace kiltrum
