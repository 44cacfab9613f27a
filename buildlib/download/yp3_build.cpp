// The download data build of the first panel generation: the steps in order, the memory
// estimate with its report, and the result.
#include "buildlib/download/yp3_build.h"

#include <algorithm>

#include "buildlib/download/build_stamp.h"
#include "buildlib/download/report_files.h"
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum {

namespace {

// Runs the build steps in a fixed order over one shared Yp3Build: the screen link, the three
// section steps, the transmission file, then the memory estimate, which needs that file. A failure
// skips the later steps, but the log is still flushed and the working lists emptied. The
// comparison runs only while a new file stands. Around this, a stored stamp can answer the call
// without a build, and a build that succeeds leaves a new stamp with its log lines and inputs.
constexpr uint32_t kSystemMemoryBase = 84344;
constexpr uint32_t kSystemMemoryLimit = 262144;

}  // namespace

// Ranks the codes because their numeric order is misleading: for -3 and -2 the result is -2,
// although -3 is lower.
int16_t WorseGen1Result(int16_t a, int16_t b) {
  auto rank = [](int16_t r) { return r == kGen1Failed ? 3 : r == kGen1Errors ? 2 : r == kGen1Warnings ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

// Call it once per table: it adds to sizeB and to system counters 1 and 11, so a second call would
// count them twice. With no rows it returns the base and leaves the counters alone.
uint32_t ComputeSystemMemoryPac(Gen1Counters& c, std::vector<Gen1MemoryRow>& rows) {
  if (rows.empty()) return kSystemMemoryBase;
  const uint32_t globalN = rows.front().n, globalQ = rows.front().q;
  uint32_t nMax = 0, qMax = 0, v2Max = 0;
  size_t v2Row = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    Gen1MemoryRow& r = rows[i];
    c.system[11] += r.v1;
    r.sizeB += 20u * r.n + (i == 0 ? 54 : 46);
    c.system[1] += 20u * r.n;
    // Only the largest V2 is counted, and the first row that reaches it is charged for it below.
    if (r.v2 > v2Max) v2Max = r.v2, v2Row = i;
    if (i != 0) {
      nMax = std::max<uint32_t>(nMax, r.n);
      qMax = std::max<uint32_t>(qMax, r.q);
    }
  }
  c.system[5] = v2Max;
  rows[v2Row].sizeB += v2Max;
  const uint32_t screens = uint32_t(rows.size());
  // Two screens give 46 * 2 + 8 = 100, which equals the 54 and 46 bytes charged to their rows
  // above.
  c.system[0] = 46 * screens + 8;
  c.system[3] = (11 * (globalN + nMax) + uint32_t(c.link[2])) * 4 + 40;
  c.system[4] = 20 * uint32_t(c.link[3]) + 36;
  c.system[7] = 3000;
  c.system[8] = 19 * (qMax + globalQ) + 8 * uint32_t(c.link[1]);
  c.system[9] = 4 * (uint32_t(c.link[0]) + nMax + globalN) + 60;
  // The variable areas' overhead, only when the screens have variable areas at all.
  if (c.system[11] != 0) c.system[11] += 6 * screens;
  // The total adds up the system counters only, so the pac counters enter it through this one.
  c.system[2] = 0;
  for (uint32_t v : c.pac) c.system[2] += v;
  uint32_t total = kSystemMemoryBase;
  for (uint32_t v : c.system) total += v;
  return total;
}

int16_t EstimateMemoryPac(Yp3Build& b) {
  BuildSession& s = b.session;
  b.counters.system[6] = b.globalMemorySize;
  // Comes after system counter 6 is set, which the sum includes, and before the rows are copied,
  // since it raises their sizeB.
  const uint32_t memory = ComputeSystemMemoryPac(b.counters, b.memoryTable);
  std::vector<MemoryReportRow> rows;
  for (const Gen1MemoryRow& r : b.memoryTable) rows.push_back({r.name, r.sizeA, r.sizeB});
  auto image = ReadTransmissionFile(s, kKindYp3);
  if (!image) {
    s.Log("Cannot read the transmission file for the memory report.\n");
    return kGen1Failed;
  }
  const std::string text = FormatMemoryReport(s.project->projectName, uint32_t(image->size()), memory, 0, rows);
  if (!WriteKindFile(s, kKindMem3, nullptr, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, 2)) {
    auto path = MakeFilePath(s, kKindMem3);
    s.LogF("Cannot write the memory report[%s]. %s\n", path ? path->c_str() : "", s.writeFailure.c_str());
    return kGen1Failed;
  }
  // Exactly 262144 still passes. The report is already written, so a warning leaves it in place.
  if (memory > kSystemMemoryLimit) {
    s.Log("System memory exceeds [256 Kbytes]. Insufficient system RAM error will possibly occur.(WL107)\n");
    return kGen1Warnings;
  }
  return kGen1Done;
}

int16_t RunYp3Build(Yp3Build& b) {
  BuildSession& s = b.session;
  int16_t last = LinkScreensPac(b);
  // Warnings of the link let the build go on; -1 and -2 stop it.
  bool go = last == kGen1Done || last == kGen1Warnings;
  bool written = false;
  for (auto step : {BuildDriverSectionPac, BuildMemberSectionPac, BuildSystemSectionPac}) {
    if (!go) break;
    const int16_t r = step(b);
    if (r < 0) {
      last = r;
      go = false;
    }
  }
  if (go) {
    std::string why;
    if (WriteYp3File(s, b.sections, &why) != 0) {
      auto path = MakeFilePath(s, kKindYp3);
      s.LogF("Cannot write the transmission file[%s]. %s\n", path ? path->c_str() : "", why.c_str());
      // Something at the name that the build does not replace stays; an old file of the project's goes.
      s.heldTransmission.reset();
      if (!path || !TransmissionNameRefused(*path)) DeleteKindFile(s, kKindYp3);
      last = kGen1Failed;
      go = false;
    } else {
      written = true;
    }
  }
  // Swapping with an empty buffer gives the memory back, which clear() need not do; the sections
  // are no longer needed after the write.
  for (plat::Bytes& section : b.sections) plat::Bytes().swap(section);
  if (go) {
    const int16_t r = EstimateMemoryPac(b);
    if (r == kGen1Failed) {
      s.heldTransmission.reset();
      DeleteKindFile(s, kKindYp3);
      written = false;
      last = r;
    } else if (r == kGen1Warnings) {
      last = r;
    } else if (last != kGen1Warnings) {
      // A warning from the link survives a clean estimate: last stays -3 and the build returns 2.
      last = r;
    }
  }
  // Precedes the flush so that its lines reach both the log and the stamp.
  if (written) CompareWithReferenceYp3(b);
  if (b.beforeFlush) b.beforeFlush();
  s.FlushErrorLog(0);
  b.textures.clear();
  b.texts.clear();
  b.bitmaps.clear();
  b.memoryTable.clear();
  b.comm = Gen1CommBlocks{};
  if (last == kGen1Failed || last == kGen1Errors) return 0;
  if (last == kGen1Warnings || b.services.Severity() == 1) return 2;
  return 1;
}

int16_t MakeYraData3(BuildSession& session) {
  if (!session.project) return 0;
  const uint64_t records = RecordDigest(session);
  if (auto result = ReplayCurrentBuild(session, records)) return *result;
  // The old stamp goes first, so that a build that fails does not leave it behind.
  DeleteKindFile(session, kKindBuildStamp);
  InputRecorder inputs(FileClockNow(), &session.statuses);
  // The log may already hold earlier lines; the stamp takes only those from here on.
  const uint32_t logStart = session.log.length;
  auto services = MakeGen1Services(session);
  Yp3Build b(session, *services);
  BuildStamp stamp;
  int16_t result;
  {
    session.inputs = &inputs;
    // Clears the session's pointer to the local recorder on every way out of the block, exceptions
    // included.
    struct Stop {
      BuildSession& s;
      ~Stop() { s.inputs = nullptr; }
    } stop{session};
    // The log's lines are taken before RunYp3Build flushes them.
    b.beforeFlush = [&] { stamp.log.assign(session.log.text().substr(logStart)); };
    result = RunYp3Build(b);
  }
  if (result == 0) return result;
  StoreBuildStamp(session, stamp, records, result, inputs.Finish());
  return result;
}

}  // namespace kiltrum
