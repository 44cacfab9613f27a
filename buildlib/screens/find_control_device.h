#pragma once
// The devices of a part's controls as the script compilers' built-ins look them up by control
// name while the part's program is compiled (both output families).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "buildlib/screens/screen_compiler.h"

namespace kiltrum::screens {

// Looks the control up in the part's control device list (u16 count, then 36-byte records:
// control name 10, device text 22, u16 count, u16 flags; little-endian), comparing the name
// without regard to case. Nothing when the list is empty or the name absent.
std::optional<ControlDeviceLookup> FindControlDevice(std::span<const uint8_t> list,
                                                     std::string_view control);

}  // namespace kiltrum::screens
