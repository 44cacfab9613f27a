#pragma once
// The two 62-entry routine tables of the PLC drivers, indexed by PLC type. A driver family is one
// source file defining its check and create routines plus one row in plc_drivers.cpp.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

// Accepts (0) or rejects (-1) a device name without its station prefix and may rewrite it in
// place to its normal form. The buffer has room for 17 bytes.
using CheckRoutine = int16_t (*)(const BuildSession& session, char* name);
// Turns the sorted points of one kind (0 event, 0x80 cyclic) into request frames and emits the
// device records through EmitPlcDeviceTable; 0, or -1 when the frames do not fit.
using CreateRoutine = int16_t (*)(DeviceTables& tables, uint16_t kind,
                                  std::span<DeviceItem> items);

struct PlcDriver {
  CreateRoutine create;  // set for every one of the 62 types, as is check
  CheckRoutine check;
};

extern const PlcDriver kPlcDrivers[62];

}  // namespace kiltrum
