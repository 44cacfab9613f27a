#pragma once
// The bodies behind the exports. Each returns -1 failed, 0 done or 1 done with warnings (the
// download-data bodies the export's own 0, 1 or 2) and writes its log file itself.
#include <cstdint>
#include <memory>
#include <optional>

#include "buildlib/kiltrum.h"

namespace kiltrum {

class BuildSession;

// One screen: the POB path and the first-generation path.
int16_t MakeScreenPob(BuildSession& session, const char* padPath);
int16_t MakeScreenPo3(BuildSession& session, const char* padPath);
// The project's download data: all generations but the first, and the first.
int16_t MakeYraData5(BuildSession& session);
int16_t MakeYraData3(BuildSession& session);

// The project's download data in pieces, for a caller that goes back to its own work between
// them: each Step does the next piece (for the later generations a screen of the link, a section,
// the file or the memory check; the first generation's build is one piece) and gives the body's
// result once the build is over. The pieces write what the whole call writes, in the same order.
class ProjectBuildPieces {
 public:
  virtual ~ProjectBuildPieces() = default;
  virtual std::optional<int16_t> Step() = 0;
  // The next Step would wait for work that runs beside the caller (the transmission file on its
  // way to the disk): a caller that must not wait comes back later.
  virtual bool Busy() const { return false; }
  // The build is given up between two pieces: the lines it logged are dropped.
  virtual void Abandon() {}
};
std::unique_ptr<ProjectBuildPieces> BeginYraData5(BuildSession& session);
std::unique_ptr<ProjectBuildPieces> BeginYraData3(BuildSession& session);
// Device re-mapping of ".PAD" screens and of first-generation ".PAC" screens.
int16_t RemapDevicesPad(BuildSession& session, uint32_t count, DEV_ENTRY* entries);
int16_t RemapDevicesPac(BuildSession& session, uint32_t count, DEV_ENTRY* entries);

}  // namespace kiltrum
