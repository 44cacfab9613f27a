/*
 * Scans the records in stored order and returns the device data of the first one whose name
 * matches.
 */
#include "buildlib/screens/find_control_device.h"

#include "platform/base/bytes.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

std::optional<ControlDeviceLookup> FindControlDevice(std::span<const uint8_t> list,
                                                     std::string_view control) {
  if (list.size() < 2) return std::nullopt;
  plat::ByteReader r(list, plat::Endian::Little);
  uint16_t n = r.u16();
  // Both limits count: a list that claims 3 records but holds 80 bytes has room for two, and the
  // scan ends there.
  for (uint16_t i = 0; i < n && r.has(36); ++i) {
    std::string name = r.fixedString(10);
    std::string device = r.fixedString(22);
    uint16_t count = r.u16();
    uint16_t flags = r.u16();
    if (plat::EqualsNoCase(name, control)) return ControlDeviceLookup{device, count, flags};
  }
  return std::nullopt;
}

}  // namespace kiltrum::screens
