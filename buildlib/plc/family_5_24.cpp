// PLC types 5 (code 50, Modbus ASCII) and 24 (codes 51, 52: variants 0, 1, Modbus RTU), stations
// 001-247 stored as two hexadecimal digits. A name is five digits: the table (0 coils, 1 discrete
// inputs, 3 input registers, 4 holding registers) and a number 0001-9999 whose Modbus address is
// the number less one. Inputs and input registers are read only. Type 24 reads coils and inputs
// in groups of 16.
#include "buildlib/plc/family_5_24.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_53.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

bool IsBitTable(const char* name) { return name[0] == '0' || name[0] == '1'; }
bool IsReadOnlyTable(const char* name) { return name[0] == '1' || name[0] == '3'; }
uint32_t NumberOf(const char* name) { return ParseDecimalDigits(name + 1, 4); }

// Tables 3 and 4 cross over: input registers are read with function 0x04, holding registers with
// 0x03. The default covers table 4.
uint8_t ReadFunction(const char* name) {
  switch (name[0]) {
    case '0': return 0x01;
    case '1': return 0x02;
    case '3': return 0x04;
    default: return 0x03;
  }
}

// Advances a later element and checks the run; shared by both types.
int16_t Advance(const DeviceTables& t, DeviceItem& item, uint16_t bitLimit, uint16_t registerLimit) {
  const uint16_t k = item.Sequence;
  // Element k lies k - 1 numbers behind the device named in the item: 40010 with Sequence 3
  // becomes 40012. The first element skips this block, so its name and the limits are not tested
  // here.
  if (k > 1) {
    SetNameF(item, "%c%04u", item.Name[0], NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType53) || k > (IsBitTable(item.Name) ? bitLimit : registerLimit))
      return kPointOutOfRange;
  }
  // Tested for the first element too, so a write to table 1 or 3 fails whatever its position.
  if (!item.IsRead() && IsReadOnlyTable(item.Name)) return kPointOutOfRange;
  item.BitMask = 0xFFFF;
  return 0;
}

// These limits must agree with those in CyclicLimit24v0 and CyclicLimit24v1, which CreateType24
// selects by the same variant.
uint16_t RegisterLimit24(const BuildSession& s) { return s.plcVariant == 1 ? 16 : 100; }

// Coil writes pack eight points to a data byte, so the position is the byte: Sequence 8 gives 1,
// Sequence 9 gives 2. Other points take the running unit count.
void EventJoin5(const DeviceItem&, DeviceItem& item, uint16_t& units) {
  ++units;
  item.FramePosition = !item.IsRead() && IsBitTable(item.Name) ? uint16_t((item.Sequence + 7u) / 8) : units;
}

void EventJoin24(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinPoint(previous, item, units, !item.IsRead() && IsBitTable(item.Name));
}

uint16_t CyclicLimit5(const DeviceItem& item) { return IsBitTable(item.Name) ? 128 : 32; }
// A type 24 bit unit is a group of 16, so 8 units cover 128 points, the number type 5 counts
// singly.
uint16_t CyclicLimit24v0(const DeviceItem& item) { return IsBitTable(item.Name) ? 8 : 100; }
uint16_t CyclicLimit24v1(const DeviceItem& item) { return IsBitTable(item.Name) ? 8 : 16; }

const PlcFamily kFamily5 = {.normalise = NormaliseType5, .mergeTest = MergeTestType53,
                            .buildFrame = BuildFrameType5, .cyclicLimit = CyclicLimit5,
                            .eventJoin = EventJoin5};
const PlcFamily kFamily24v0 = {.normalise = NormaliseType24, .mergeTest = MergeTestType24,
                               .buildFrame = BuildFrameType24, .cyclicLimit = CyclicLimit24v0,
                               .eventJoin = EventJoin24};
const PlcFamily kFamily24v1 = {.normalise = NormaliseType24, .mergeTest = MergeTestType24,
                               .buildFrame = BuildFrameType24, .cyclicLimit = CyclicLimit24v1,
                               .eventJoin = EventJoin24};

}  // namespace

int16_t NormaliseType5(const DeviceTables& t, DeviceItem& item) {
  int16_t r = Advance(t, item, 128, 32);
  // The bit lies within the byte that EventJoin5 works out: Sequence 10 gives mask 0x0002 in byte
  // 2.
  if (r == 0 && !item.IsRead() && IsBitTable(item.Name))
    item.BitMask = uint16_t(1u << ((item.Sequence - 1u) % 8));
  return r;
}

int16_t NormaliseType24(const DeviceTables& t, DeviceItem& item) {
  int16_t r = Advance(t, item, 128, RegisterLimit24(t.session));
  if (r != 0 || !IsBitTable(item.Name)) return r;
  if (item.IsRead()) {
    // The read is moved to the start of its group of 16 and the mask keeps the point: 00020 gives
    // 19 % 16 = 3, mask 0x0008 and name 00017. Points of one group then share a name, which
    // MergeTestType24 answers with 0.
    const uint32_t n = NumberOf(item.Name);
    item.BitMask = uint16_t(1u << ((n - 1) % 16));
    SetNameF(item, "%c%04u", item.Name[0], (n - 1) / 16 * 16 + 1);
  } else {
    // Writes are packed by position in the run, not by address, so the first coil is bit 0
    // whatever its number.
    item.BitMask = uint16_t(1u << ((item.Sequence - 1u) % 16));
  }
  return 0;
}

int16_t MergeTestType24(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item) || previous.Name[0] != item.Name[0]) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const uint32_t step = IsBitTable(item.Name) ? 16 : 1;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType5(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const bool bits = IsBitTable(name);
  char address[8];
  std::snprintf(address, sizeof address, "%04X", (NumberOf(name) - 1) & 0xFFFF);
  plat::Bytes body = {':'};
  AppendHexByte(body, r.station);
  AppendHexByte(body, r.read ? ReadFunction(name) : bits ? 0x0F : 0x10);
  AppendText(body, address);
  // The count's high byte is fixed; the limits of 128 points and 32 registers keep the count
  // within the low byte.
  AppendText(body, "00");
  AppendHexByte(body, uint8_t(r.count));
  if (!r.read) {
    // Ten coils need (10 + 7) / 8 = 2 bytes, three registers 6. Each byte takes two characters in
    // Modbus ASCII, hence the doubled length below.
    const uint16_t dataBytes = uint16_t(bits ? (r.count + 7) / 8 : 2 * r.count);
    AppendHexByte(body, uint8_t(dataBytes));
    body.insert(body.end(), size_t(2) * dataBytes, 0x80);
  }
  body.insert(body.end(), {0x87, 0x87, 0x0D, 0x0A});
  return Framed(t, body);
}

plat::Bytes BuildFrameType24(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const bool bits = IsBitTable(name);
  const uint16_t address = uint16_t(NumberOf(name) - 1);
  // Reads count bit tables in groups, so 3 units ask for 48 points. Writes count single coils and
  // pass r.count unchanged.
  if (r.read)
    return BuildFunctionFrame(t, true, r.station, ReadFunction(name), address,
                              uint16_t(bits ? 16 * r.count : r.count), 0);
  return BuildFunctionFrame(t, false, r.station, bits ? 0x0F : 0x10, address, r.count,
                            uint16_t(bits ? (r.count + 7) / 8 : 2 * r.count));
}

int16_t CreateType5(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily5, kind, items);
}

int16_t CreateType24(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, t.session.plcVariant == 1 ? kFamily24v1 : kFamily24v0, kind, items);
}

}  // namespace kiltrum
