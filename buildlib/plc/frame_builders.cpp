#include "buildlib/plc/frame_builders.h"

#include <cstring>
#include <vector>

#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Drops a point that failed its preparation together with the points of its declaration before
// it, and reports it.
void DropAndReport(DeviceTables& t, std::span<DeviceItem> items, size_t i, int16_t result) {
  size_t before = items[i].Sequence > 1 ? items[i].Sequence - 1u : 0u;
  size_t from = i >= before ? i - before : 0;
  for (size_t j = from; j <= i; ++j) items[j].GroupKind = kGroupDropped;
  if (result == -2)
    t.ReportDeviceError(items[i], 1);
  else if (result == -3)
    t.ReportDeviceError(items[i], 2);
  else
    t.ReportDeviceRange(items[i]);
}

// Places a frame at start, replacing what stood there from start on.
bool PutFrame(const plat::Bytes& frame, uint32_t start, uint8_t* buffer, uint32_t capacity,
              uint32_t& total) {
  if (uint64_t(start) + frame.size() > capacity) return false;
  std::memcpy(buffer + start, frame.data(), frame.size());
  total = start + uint32_t(frame.size());
  return true;
}

FrameRequest RequestOf(const DeviceItem& item, bool read) {
  FrameRequest r;
  r.read = read;
  r.station = uint8_t(ParseHexDigits(item.Station, 2));
  r.name = item.NameText();
  r.count = 1;
  return r;
}

}  // namespace

int32_t BuildEventFrames(DeviceTables& t, const PlcFamily& family, std::span<DeviceItem> items,
                         uint8_t* buffer, uint32_t capacity) {
  uint32_t total = 0;
  bool open = false;
  uint32_t openStart = 0;
  FrameRequest request;
  std::string openName;
  for (size_t i = 0; i < items.size(); ++i) {
    DeviceItem& item = items[i];
    int16_t r = family.normalise(t, item);
    if (r < 0) {
      DropAndReport(t, items, i, r);
      open = false;
      continue;
    }
    if (item.Sequence <= 1 || !open) {
      open = true;
      openStart = total;
      openName.assign(item.NameText());
      request = RequestOf(item, item.IsRead());
      item.FramePosition = 1;
    } else {
      const DeviceItem& previous = items[i - 1];
      if (item.BitMask == 0xFFFF || item.NameText() != previous.NameText()) {
        ++request.count;
        item.FramePosition = uint16_t(previous.FramePosition + 1);
      } else {
        item.FramePosition = previous.FramePosition;
      }
    }
    request.name = openName;
    item.FrameOffset = uint16_t(openStart);
    if (!PutFrame(family.buildFrame(t, request), openStart, buffer, capacity, total)) return -1;
  }
  return int32_t(total);
}

int32_t BuildCyclicFrames(DeviceTables& t, const PlcFamily& family, std::span<DeviceItem> items,
                          uint8_t* buffer, uint32_t capacity) {
  uint32_t total = 0;
  uint32_t openStart = 0;
  FrameRequest request;
  std::string openName;
  const DeviceItem* previous = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    DeviceItem& item = items[i];
    int16_t r = family.normalise(t, item);
    if (r < 0) {
      DropAndReport(t, items, i, r);
      continue;
    }
    int16_t join = previous ? family.mergeTest(*previous, item) : -1;
    if (join == 0) {
      item.FrameOffset = previous->FrameOffset;
      item.FramePosition = previous->FramePosition;
      item.DriverWordA = previous->DriverWordA;
      item.DriverWordB = previous->DriverWordB;
      previous = &item;
      continue;
    }
    if (join == 1 && request.count < family.frameLimit) {
      ++request.count;
      item.FramePosition = request.count;
    } else {
      openStart = total;
      openName.assign(item.NameText());
      request = RequestOf(item, true);
      item.FramePosition = 1;
    }
    request.name = openName;
    item.FrameOffset = uint16_t(openStart);
    if (!PutFrame(family.buildFrame(t, request), openStart, buffer, capacity, total)) return -1;
    previous = &item;
  }
  return int32_t(total);
}

int16_t CreateDevices(DeviceTables& t, const PlcFamily& family, uint16_t kind,
                      std::span<DeviceItem> items) {
  if (items.empty()) {
    EmitPlcDeviceTable(t, items, {});
    return 0;
  }
  uint64_t capacity = uint64_t(items.size()) * sizeof(DeviceItem);
  if (capacity > 0xFFFFFFFFu) return -1;
  std::vector<uint8_t> buffer(size_t(capacity), 0);
  int32_t length = kind == 0 ? BuildEventFrames(t, family, items, buffer.data(), uint32_t(capacity))
                             : BuildCyclicFrames(t, family, items, buffer.data(), uint32_t(capacity));
  if (length < 0) return -1;
  EmitPlcDeviceTable(t, items, {buffer.data(), size_t(length)});
  return 0;
}

plat::Bytes FrameWithLength(const DeviceTables& t, const plat::Bytes& body, uint16_t lengthWord) {
  plat::ByteWriter out(t.PanelEndian());
  out.u16(lengthWord);
  out.bytes(body);
  return out.take();
}

}  // namespace kiltrum
