#pragma once
// One PLC device point of a screen: filled by the device-table collector, completed by the PLC
// type's driver and emitted (its first 10 or 9 words) into the screen's device table.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kiltrum {

constexpr uint16_t kGroupFirst = 0x1234;   // first table
constexpr uint16_t kGroupSecond = 0x2345;  // second table
constexpr uint16_t kGroupDropped = 0xFFFF; // dropped by the driver, not emitted

struct DeviceItem {
  uint16_t GroupKind = 0;
  uint16_t PartIndex = 0;
  uint16_t ControlIndex = 0;
  uint16_t Address = 0;
  uint16_t DriverWordA = 0xFFFF;
  uint16_t DriverWordB = 0xFFFF;
  uint16_t FrameOffset = 0;
  uint16_t FramePosition = 0;
  uint16_t BitMask = 0;
  uint16_t Flags = 0;     // bit 0 read (else write), bits 5-6 passed on, bit 7 cyclic
  uint16_t Sequence = 0;  // event: k-th point of its declaration; cyclic: the count word
  char Station[2] = {0, 0};
  char Name[16] = {};      // NUL-terminated

  bool IsRead() const { return (Flags & 1) != 0; }
  std::string_view NameText() const { return {Name, strnlen(Name, sizeof Name)}; }
  // Sets the name, cut to 15 characters so that it always ends in NUL.
  void SetName(std::string_view name) {
    std::memset(Name, 0, sizeof Name);
    std::memcpy(Name, name.data(), name.size() < sizeof Name ? name.size() : sizeof Name - 1);
  }
};
static_assert(sizeof(DeviceItem) == 40, "DeviceItem is a 40-byte record");

}  // namespace kiltrum
