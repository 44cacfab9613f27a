#pragma once
// The up-to-date test of the download data build. A build that succeeds leaves beside its
// transmission file a record (the output folder's "<project>.BLD") of what it was made from: a
// digest of the call's build records, the state of every file the build looked at or wrote,
// its result, and the lines it logged. The next build whose records and files all match takes
// that result and logs the same lines without building again, leaving the transmission file and
// its companion files as they are; any difference builds everything anew.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "buildlib/frame/build_inputs.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class BuildSession;

struct BuildStamp {
  uint64_t records = 0;      // RecordDigest of the call
  int16_t result = 0;        // 1 done, 2 done with warnings
  uint16_t rotationBase = 0;  // the project record's scratch field as the build left it
  std::string log;           // the lines the build logged
  std::vector<FileState> files;
};

plat::Bytes EncodeBuildStamp(const BuildStamp& stamp);
// Nothing for bytes that are not a whole stamp of this version.
std::optional<BuildStamp> DecodeBuildStamp(std::span<const uint8_t> bytes);

// Digest of everything of the call that is not a file: the bound records (with every text they
// point at), the panel model, the language of the text mapping, the code page of double-byte
// texts (the PLC selection follows from the project record).
uint64_t RecordDigest(const BuildSession& session);

// The stamp of the output folder when it belongs to records and every file it names is as it
// was; else nothing.
std::optional<BuildStamp> CurrentBuildStamp(BuildSession& session, uint64_t records);

// A build whose records and files are all as the last successful build found them would write
// the same files again: that build's log lines are logged again and its result given, and the
// files are left as they are. Nothing when the build must run.
std::optional<int16_t> ReplayCurrentBuild(BuildSession& session, uint64_t records);

// A successful build's stamp (its log lines already in stamp.log) with its records, its result
// and the files it read and wrote, for the next build to compare with.
void StoreBuildStamp(BuildSession& session, BuildStamp& stamp, uint64_t records, int16_t result,
                     std::vector<FileState> files);

// The caller changed the transmission file and the memory report after the build (it packed the
// project behind the file): the stamp of the output folder takes their states as they are now.
// False when there is no stamp, or it names no transmission file.
bool KeepBuildOutputs(BuildSession& session);

}  // namespace kiltrum
