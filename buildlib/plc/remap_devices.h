#pragma once
// Device re-mapping: carries the device texts that the user edited in the device list into the
// project's screens, at every place that the device data of the last build names (program text,
// template values, control device fields). Screens are changed only when every change of the
// call can be applied; each changed screen keeps its old version under its backup name.
#include <cstdint>
#include <string>

#include "buildlib/kiltrum.h"

namespace kiltrum {

class BuildSession;

// A new device text must hold exactly one "~" at position 2 or 3 and fewer than 16 characters
// behind it. Returns 0 when it does, 1 when only the length is over, 2 for any other fault.
int CheckConvertedDevice(const std::string& text);

}  // namespace kiltrum
