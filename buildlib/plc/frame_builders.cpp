/*
 * Turns a list of device points into request frames laid end to end in one buffer, and records in
 * each point the frame and position where its value is found. The create routines size the buffer,
 * run one builder loop over a family's hooks and emit the table. The loops share OpenFrame, which
 * builds the whole frame again whenever a unit joins and writes it over the earlier bytes, so
 * total marks the end of the valid output. Points must be prepared before they are compared,
 * because preparation can rename them. A frame that cannot be built or placed ends the run with
 * -1.
 */
#include "buildlib/plc/frame_builders.h"

#include <cstring>
#include <vector>

#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/registration_blocks.h"

namespace kiltrum {

namespace {

// Drops a point that failed its preparation together with the points of its declaration before
// it, and reports it.
void DropAndReport(DeviceTables& t, std::span<DeviceItem> items, size_t i, int16_t result) {
  // Sequence tells how many points of the declaration stand before this one: index 5 with Sequence
  // 3 drops indexes 3 to 5. This works only while the items are in declaration order, so it has to
  // happen before any sorting.
  size_t before = items[i].Sequence > 1 ? items[i].Sequence - 1u : 0u;
  size_t from = i >= before ? i - before : 0;
  for (size_t j = from; j <= i; ++j) items[j].GroupKind = kGroupDropped;
  switch (result) {
    case kWriteProtected: t.ReportDeviceError(items[i], 1); break;
    case kReadProtected: t.ReportDeviceError(items[i], 2); break;
    case kInvalidPoint: t.ReportDeviceError(items[i], 0); break;
    default: t.ReportDeviceRange(items[i]); break;
  }
}

// Places a frame at start, replacing what stood there from start on. An empty frame is one the
// family could not build.
bool PutFrame(const plat::Bytes& frame, uint32_t start, uint8_t* buffer, uint32_t capacity,
              uint32_t& total) {
  // The sum is taken in 64 bits so that it cannot wrap and slip past the capacity test.
  if (frame.empty() || uint64_t(start) + frame.size() > capacity) return false;
  std::memcpy(buffer + start, frame.data(), frame.size());
  // The end is counted from start, not from the old total, since the new bytes replace the shorter
  // frame that stood there.
  total = start + uint32_t(frame.size());
  return true;
}

void StandardEventJoin(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  // Relies on both points being prepared. If 20 bit points are read in groups of 16 from the start
  // of a group, the first 16 share a name and unit 1, and the other four share unit 2.
  if (item.BitMask == 0xFFFF || item.NameText() != previous.NameText()) ++units;
  item.FramePosition = units;
}

// The frame in progress: where it starts in the buffer, its request and its first point's name.
struct OpenFrame {
  uint32_t start = 0;
  FrameRequest request;
  // Owns the text that request.name refers to, so the frame keeps its starting device while later
  // points are added.
  std::string name;

  // Starts a new frame at total with item as its first point.
  void Begin(const PlcFamily& family, DeviceItem& item, bool read, uint32_t total) {
    start = total;
    name.assign(item.NameText());
    // A fresh request has a count of 1, which matches the position given to the first point.
    request = FrameRequest();
    request.read = read;
    request.station = StationValue(family, item);
    item.FramePosition = 1;
  }

  // Builds the frame again with item added, over its bytes from start on.
  bool Put(DeviceTables& t, const PlcFamily& family, DeviceItem& item, uint8_t* buffer,
           uint32_t capacity, uint32_t& total) {
    request.name = name;
    request.item = &item;
    // For a new frame start equals total, so this span is empty; later it holds the frame as last
    // written. It points into the output buffer and is valid only until PutFrame overwrites those
    // bytes.
    request.current = {buffer + start, total - start};
    item.FrameOffset = uint16_t(start);
    if (!PutFrame(family.buildFrame(t, request), start, buffer, capacity, total)) return false;
    if (family.afterFrame) family.afterFrame(t, item);
    return true;
  }
};

// The merging cyclic builder from point `from` on, appending behind total.
int32_t PackCyclic(DeviceTables& t, const PlcFamily& family, std::span<DeviceItem> items,
                   size_t from, bool prepare, uint8_t* buffer, uint32_t capacity, uint32_t total) {
  OpenFrame frame;
  frame.start = total;
  // Null means that no frame is open, so the next point starts one.
  DeviceItem* previous = nullptr;
  for (size_t i = from; i < items.size(); ++i) {
    DeviceItem& item = items[i];
    if (prepare) {
      int16_t r = family.normalise(t, item);
      if (r < 0) {
        DropAndReport(t, items, i, r);
        if (previous) total = frame.start;  // the frame in progress is dropped
        previous = nullptr;
        continue;
      }
    }
    int16_t join = previous ? family.mergeTest(*previous, item) : -1;
    // The same unit needs no further space: the point takes over the place of its predecessor, and
    // neither the count nor the frame changes. The afterFrame hook is not called for it.
    if (join == 0) {
      ShareFrameSlot(item, *previous);
      previous = &item;
      continue;
    }
    uint16_t limit = family.cyclicLimit ? family.cyclicLimit(item) : family.frameLimit;
    // The hook is asked only when the merge test wants another frame, and its consent still has to
    // pass the limit below.
    if (join < 0 && previous && family.randomJoin && family.randomJoin(t, *previous, item)) join = 1;
    // With a limit of 64, the 65th consecutive unit fails this test and opens a new frame directly
    // behind the full one.
    if (join == 1 && frame.request.count < limit) {
      ++frame.request.count;
      item.FramePosition = frame.request.count;
    } else {
      frame.Begin(family, item, true, total);
    }
    if (!frame.Put(t, family, item, buffer, capacity, total)) return -1;
    previous = &item;
  }
  return int32_t(total);
}

}  // namespace

uint8_t StationValue(const PlcFamily& family, const DeviceItem& item) {
  // The same two characters differ by family: "10" is station 10 when read as decimal and 16 when
  // read as hexadecimal.
  return uint8_t(family.stationDecimal ? ParseDecimalDigits(item.Station, 2)
                                       : ParseHexDigits(item.Station, 2));
}

int32_t BuildEventFrames(DeviceTables& t, const PlcFamily& family, std::span<DeviceItem> items,
                         uint8_t* buffer, uint32_t capacity) {
  uint32_t total = 0;
  bool open = false;
  OpenFrame frame;
  for (size_t i = 0; i < items.size(); ++i) {
    DeviceItem& item = items[i];
    int16_t r = family.normalise(t, item);
    // If the failed point is the first of its declaration, total stays, because the open frame
    // belongs to the declaration before and is complete. Otherwise the partial frame is given up.
    if (r < 0) {
      DropAndReport(t, items, i, r);
      // The output returns to the start of the declaration's frame.
      if (open && item.Sequence > 1) total = frame.start;
      open = false;
      continue;
    }
    if (family.afterNormalise) family.afterNormalise(t, item);
    // An open frame implies that the item before was prepared and belongs to it, so the join can
    // compare against items[i - 1].
    if (item.Sequence <= 1 || !open) {
      open = true;
      frame.Begin(family, item, item.IsRead(), total);
    } else {
      (family.eventJoin ? family.eventJoin : StandardEventJoin)(items[i - 1], item, frame.request.count);
    }
    if (!frame.Put(t, family, item, buffer, capacity, total)) return -1;
  }
  return int32_t(total);
}

int32_t BuildCyclicFrames(DeviceTables& t, const PlcFamily& family, std::span<DeviceItem> items,
                          uint8_t* buffer, uint32_t capacity) {
  return PackCyclic(t, family, items, 0, true, buffer, capacity, 0);
}

int32_t BuildSortedCyclicFrames(DeviceTables& t, const PlcFamily& family,
                                std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity) {
  // All points are prepared before the sort, as the order depends on their final names, and
  // dropping needs the declaration order that the sort destroys.
  for (size_t i = 0; i < items.size(); ++i) {
    int16_t r = family.normalise(t, items[i]);
    if (r < 0) DropAndReport(t, items, i, r);
  }
  SortCyclicItems(items);
  // Dropped points sort last and get no frame.
  size_t kept = 0;
  while (kept < items.size() && items[kept].GroupKind != kGroupDropped) ++kept;
  // Preparation is switched off here because a second run could advance the names again.
  return PackCyclic(t, family, items.first(kept), 0, false, buffer, capacity, 0);
}

int32_t BuildListedCyclicFrames(DeviceTables& t, const PlcFamily& family,
                                std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity) {
  uint32_t total = 0;
  size_t i = 0;
  while (i < items.size() && items[i].GroupKind < 0x1000) {
    const uint16_t kind = items[i].GroupKind;
    // The high byte of the group kind tells word lists (0x02) from bit lists; the complete kind
    // identifies one list.
    const bool words = (kind & 0xFF00) == 0x200;
    FrameRequest request;
    request.read = true;
    request.list = uint8_t(kListExecution | (words ? kListWordUnits : 0));
    request.station = StationValue(family, items[i]);
    request.name = items[i].NameText();
    const uint32_t start = total;
    if (!PutFrame(family.buildFrame(t, request), start, buffer, capacity, total)) return -1;
    uint16_t entry = 0;
    size_t j = i;
    for (; j < items.size() && items[j].GroupKind == kind; ++j) {
      DeviceItem& p = items[j];
      // A flagged point shares the entry of the point before it: clear, set, clear gives positions
      // 1, 1, 2. The first point of a list always opens entry 1. The flag must be read before the
      // driver words are overwritten below.
      bool repeat = j > i && (p.DriverWordA & (words ? 0x0001 : 0x0002)) != 0;
      if (!repeat) ++entry;
      p.FrameOffset = uint16_t(start);
      p.FramePosition = entry;
      p.DriverWordA = 0xFFFF;
      p.DriverWordB = 0xFFFF;
      if (family.afterFrame) family.afterFrame(t, p);
    }
    i = j;
  }
  // The kinds are reset only after the last list, since they are what separates one list from the
  // next.
  for (size_t k = 0; k < i; ++k) items[k].GroupKind = kGroupFirst;
  // The planner's work words mean nothing to the panel.
  for (size_t k = i; k < items.size(); ++k) {
    items[k].DriverWordA = 0xFFFF;
    items[k].DriverWordB = 0xFFFF;
  }
  // The remaining points go behind the execution frames, and are prepared here only if that has
  // not been done already.
  return PackCyclic(t, family, items, i, !t.cyclicPrepared, buffer, capacity, total);
}

int16_t CreateWith(DeviceTables& t, const PlcFamily& family, FrameBuilder builder,
                   std::span<DeviceItem> items, uint32_t bytesPerItem) {
  // A table is emitted even without points.
  if (items.empty()) {
    EmitPlcDeviceTable(t, items, {});
    return 0;
  }
  uint64_t capacity = uint64_t(items.size()) * bytesPerItem;
  if (capacity > 0xFFFFFFFFu) return -1;
  std::vector<uint8_t> buffer(size_t(capacity), 0);
  int32_t length = builder(t, family, items, buffer.data(), uint32_t(capacity));
  if (length < 0) return -1;
  // Only the part up to length is passed on; bytes of dropped frames may still lie behind it.
  EmitPlcDeviceTable(t, items, {buffer.data(), size_t(length)});
  return 0;
}

int16_t CreateDevices(DeviceTables& t, const PlcFamily& family, uint16_t kind,
                      std::span<DeviceItem> items) {
  return CreateWith(t, family, kind == 0 ? BuildEventFrames : BuildCyclicFrames, items);
}

int16_t CreateListedDevices(DeviceTables& t, const PlcFamily& family, uint16_t kind,
                            std::span<DeviceItem> items, uint16_t protocol, uint16_t wordUnitLimit,
                            uint16_t bitUnitLimit) {
  // The cyclic points are planned during the event pass, so kind 0 has to run before the cyclic
  // pass. BuildListedCyclicFrames then reads the plan from the points' GroupKind and DriverWordA.
  if (kind == 0 && t.cyclicItems && !t.cyclicItems->empty() &&
      PlanRegistrationBlocks(t, protocol, wordUnitLimit, bitUnitLimit) < 0) {
    FreeRegistrationBlocks(t);
    return -1;
  }
  int16_t r = CreateWith(t, family, kind == 0 ? BuildEventFrames : BuildListedCyclicFrames, items);
  FreeRegistrationBlocks(t);
  return r;
}

plat::Bytes FrameWithLength(const DeviceTables& t, const plat::Bytes& body, uint16_t lengthWord) {
  plat::ByteWriter out(t.PanelEndian());
  out.u16(lengthWord);
  out.bytes(body);
  return out.take();
}

plat::Bytes Framed(const DeviceTables& t, const plat::Bytes& body) {
  // The length word does not count itself: a body of 20 bytes gives the value 20 and a frame of 22
  // bytes.
  return FrameWithLength(t, body, uint16_t(body.size()));
}

void AppendText(plat::Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void AppendHexByte(plat::Bytes& out, uint8_t value) {
  char hex[2];
  FormatHexByte(value, hex);
  out.insert(out.end(), hex, hex + 2);
}

}  // namespace kiltrum
