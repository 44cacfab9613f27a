#pragma once
// The bodies behind the exports. Each returns -1 failed, 0 done or 1 done with warnings (the
// download-data bodies the export's own 0, 1 or 2) and writes its log file itself.
#include <cstdint>

#include "buildlib/kiltrum.h"

namespace kiltrum {

class BuildSession;

// One screen: the POB path and the first-generation path.
int16_t MakeScreenPob(BuildSession& session, const char* padPath);
int16_t MakeScreenPo3(BuildSession& session, const char* padPath);
// The project's download data: all generations but the first, and the first.
int16_t MakeYraData5(BuildSession& session);
int16_t MakeYraData3(BuildSession& session);
// Device re-mapping of ".PAD" screens and of first-generation ".PAC" screens.
int16_t RemapDevicesPad(BuildSession& session, uint32_t count, DEV_ENTRY* entries);
int16_t RemapDevicesPac(BuildSession& session, uint32_t count, DEV_ENTRY* entries);

}  // namespace kiltrum
