#pragma once
// The two routines every driver family gives its PLC types: the device-name check and the create
// routine that turns a screen's points into request frames. The families define them; the type
// table (plc_type_table.h) names them by PLC type.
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

}  // namespace kiltrum
