#include "editor/project/transfer/download_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "editor/common/file_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/path.h"

namespace {

const char* OrEmpty(const char* s) { return s ? s : ""; }

// Whether a file can be made in the folder, by making one: the folder's mode alone does not say
// (a read-only file system, another owner, root's rights); empty when it can, else the reason.
// The probe is a file without a name where the file system has them, so that a build killed here
// leaves nothing behind; elsewhere it is named. Named probes that killed builds left are removed
// first (the build holds its project's folders, so no other build is probing them).
std::string WriteProblem(const std::string& folder) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  if (auto entries = plat::ListFolder(base)) {
    for (const plat::FolderEntry& e : *entries)
      if (e.name.rfind(".qx-write-check.", 0) == 0 && !(e.attributes & plat::kAttrFolder))
        plat::RemoveFile(base + e.name);
  }
  const std::string native = plat::ResolvePath(base);
  int fd = ::open(native.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return std::strerror(errno);
  const std::string probe = plat::ResolvePath(base + ".qx-write-check." + std::to_string(::getpid()));
  fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno != EEXIST) return std::strerror(errno);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
  }
  return {};
}

}  // namespace

std::string TransmissionFilePath(const MKC_PROJ99& project) {
  const uint32_t code = project.ext.panelModel;
  const char* ext = code >= 200 && code <= 399 ? ".YP3" : code >= 600 && code <= 699 ? ".YP6" : ".YP5";
  return std::string(OrEmpty(project.head.outputFolder)) + OrEmpty(project.head.projectName) + ext;
}

std::string ReadCompileErrors(std::string_view outputFolder) {
  auto file = plat::LoadFile(std::string(outputFolder) + "COMPILE.ERR");
  if (!file.ok()) return {};
  std::string text = "-- compilation error --\r\n";
  text.append(file->begin(), file->end());
  text += "-----------------------\r\n";
  return text;
}

DownloadBuild::DownloadBuild(MakeStructureSet& records, std::string displayKind, MessageSink sink,
                             DownloadBuildCalls calls)
    : records_(records), displayKind_(std::move(displayKind)), sink_(std::move(sink)), calls_(calls) {}

DownloadBuild::~DownloadBuild() {
  if (projectUnderWay_ && calls_.stopProject) calls_.stopProject();
}

void DownloadBuild::PrepareFolders(bool compileAll) {
  // The build starts whatever happens here: the build library reports every output it cannot
  // write in its own log.
  folderProblem_.clear();
  outputLock_.release();
  // Two builds of one project would write the same files at once and leave a transmission file
  // of both; the second is refused with the name of the first rather than made to wait, since a
  // build waiting in the editor would freeze its window for as long as the other build runs.
  const char* output = records_.project->head.outputFolder;
  if (!output || !*output) output = records_.project->ext.workFolder;
  if (output && *output) {
    if (!FolderExists(output)) MakeFolder(output);
    if (auto locked = outputLock_.tryLock(output); !locked && FolderExists(output)) {
      folderProblem_ = std::string("the project is being built by ") + locked.error() + " in its output folder " +
                       output + "; build again when that build has ended";
      return;
    }
  }
  for (const char* folder : {records_.project->head.outputFolder, records_.project->ext.workFolder}) {
    if (!folder || !*folder) continue;
    if (!FolderExists(folder)) MakeFolder(folder);
    if (compileAll) DeleteFolderFiles(folder);
    if (!folderProblem_.empty()) continue;
    if (!FolderExists(folder))
      folderProblem_ = std::string("the output folder ") + folder + " cannot be made";
    else if (const std::string why = WriteProblem(folder); !why.empty())
      folderProblem_ = std::string("the output folder ") + folder + " cannot be written: " + why;
  }
}

void DownloadBuild::Begin(bool thenTransmit) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) clock_gettime(CLOCK_REALTIME, &now);
  startedAt_ = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  Append(thenTransmit ? "Build and transmission start\r\n" : "Build start\r\n");
  mode_ = thenTransmit ? kBuildTransmit : kBuild;
  nextSlot_ = 0;
  projectUnderWay_ = false;
  combinePending_ = false;
}

int DownloadBuild::NextScreenIndex() {
  for (int slot = nextSlot_; slot <= kLastScreenSlot; ++slot) {
    const char* name = records_.registrations->names[slot];
    if (name && *name) {
      nextSlot_ = slot + 1;
      return slot;
    }
  }
  nextSlot_ = kLastScreenSlot + 1;
  return -1;
}

bool DownloadBuild::NextStepIsScreen() const {
  if (ProjectUnderWay()) return false;
  if (stopRequested_) return true;
  for (int slot = nextSlot_; slot <= kLastScreenSlot; ++slot) {
    const char* name = records_.registrations->names[slot];
    if (name && *name) return true;
  }
  return false;
}

bool DownloadBuild::ColourRaiseApplies() const {
  const MKC_PROJ99& p = *records_.project;
  return p.ext.panelModel >= 600 && p.ext.panelModel <= 799 && p.head.colorBits == 1 &&
         (plat::EqualsNoCase(displayKind_, "TFT") || plat::EqualsNoCase(displayKind_, "STN"));
}

DownloadBuild::Tick DownloadBuild::Step() {
  // The project build, once under way, goes to its end: a stop is read between screens only.
  if (combinePending_) return CombineProject();
  if (projectUnderWay_) {
    const bool raise = ColourRaiseApplies();
    if (raise) records_.project->head.colorBits = 4;
    Tick tick = ContinueProject();
    if (raise) records_.project->head.colorBits = 1;
    return tick;
  }
  if (stopRequested_) {
    Append("....stopped\r\n");
    stopRequested_ = false;
    End();
    return {};
  }
  if (!folderProblem_.empty()) {
    // Nothing of the build, not even its log, could be kept.
    Append("....error: " + folderProblem_, true);
    End();
    Tick tick;
    tick.kind = Tick::kScreenFailed;
    tick.beep = true;
    return tick;
  }
  // A colour panel of the later generations that the project still describes as monochrome is
  // built with 16 colours, for this tick only.
  const bool raise = ColourRaiseApplies();
  if (raise) records_.project->head.colorBits = 4;
  const int slot = NextScreenIndex();
  Tick tick = slot >= 0 ? BuildScreen(slot) : BuildProject();
  if (raise) records_.project->head.colorBits = 1;
  return tick;
}

void DownloadBuild::AppendCompileErrors() {
  std::string text = ReadCompileErrors(OrEmpty(records_.project->head.outputFolder));
  if (!text.empty()) Append(text);
}

DownloadBuild::Tick DownloadBuild::BuildScreen(int slot) {
  const std::string name = records_.registrations->names[slot];
  Append("Deal with screen " + name + "\r\n");
  records_.project->ext.logReset = 0;
  const std::string pad = std::string(OrEmpty(records_.project->head.projectFolder)) + name + ".PAD";
  Tick tick;
  tick.result = calls_.makeScreen(pad.c_str(), records_.project, records_.registrations, records_.texts,
                                  records_.functions, records_.textures);
  if (tick.result == 1 || tick.result == 2) {
    Append("..finished\r\n");
    tick.kind = Tick::kScreenDone;
    tick.more = true;
    return tick;
  }
  tick.kind = Tick::kScreenFailed;
  tick.result = 0;
  tick.beep = true;
  tick.refreshReference = true;
  AppendCompileErrors();
  Append("....error: operation failed, refer to compilation error", true);
  End();
  return tick;
}

DownloadBuild::Tick DownloadBuild::BuildProject() {
  if (beforeProject) beforeProject();
  if (calls_.makeProject)
    return ProjectLinked(calls_.makeProject(records_.project, records_.registrations, records_.texts,
                                            records_.functions, records_.textures, records_.bitmaps,
                                            records_.bitmapPad));
  const int begun = calls_.beginProject(records_.project, records_.registrations, records_.texts,
                                        records_.functions, records_.textures, records_.bitmaps, records_.bitmapPad);
  if (begun != kUnderWay) return ProjectLinked(begun);
  projectUnderWay_ = true;
  return ContinueProject();
}

DownloadBuild::Tick DownloadBuild::ContinueProject() {
  auto more = [](void* self) { return static_cast<DownloadBuild*>(self)->InTime() ? 1 : 0; };
  // Without a share of time the library does all that is left, waiting for the disk too.
  const int result = calls_.continueProject(inTime ? +more : nullptr, this);
  if (result == kUnderWay) {
    Tick tick;
    tick.kind = Tick::kProjectUnderWay;
    tick.more = true;
    // Given back with time left: the library waits for the transmission file's sync.
    tick.waiting = InTime();
    return tick;
  }
  projectUnderWay_ = false;
  return ProjectLinked(result);
}

DownloadBuild::Tick DownloadBuild::ProjectLinked(int result) {
  Tick tick;
  tick.kind = Tick::kProjectBuilt;
  tick.result = result;
  // Anything the library may return beyond its three results counts as a failure.
  if (tick.result != 1 && tick.result != 2) tick.result = 0;
  if (tick.result != 0 && combineProject) {
    // The project's files are packed in a step of their own, so that neither step keeps the
    // window waiting for the other; the message stands while the packing runs.
    Append("Project file is being combined.\r\n");
    combinePending_ = true;
    projectResult_ = tick.result;
    Tick linked;
    linked.kind = Tick::kTransmissionFileBuilt;
    linked.result = tick.result;
    linked.more = true;
    return linked;
  }
  return FinishProject(tick);
}

DownloadBuild::Tick DownloadBuild::CombineProject() {
  const int combined = combineProject ? combineProject() : 0;
  Tick tick;
  if (combined == kUnderWay) {
    tick.kind = Tick::kProjectUnderWay;
    tick.result = projectResult_;
    tick.more = true;
    return tick;
  }
  combinePending_ = false;
  tick.kind = Tick::kProjectBuilt;
  tick.result = projectResult_;
  if (combined == 1)
    Append("..finished\r\n");
  else
    tick.result = 0;
  // A stop pressed while the project was built has nothing left to stop.
  stopRequested_ = false;
  return FinishProject(tick);
}

DownloadBuild::Tick DownloadBuild::FinishProject(Tick tick) {
  tick.refreshReference = true;
  if (tick.result != 1) {
    tick.beep = true;
    AppendCompileErrors();
  }
  static const char* const kClosing[] = {
      "....error: creating failed, refer to compilation error\r\n",
      "....build was finished\r\n",
      "....warning happened when building, refer to compilation error\r\n....please do necessary correct\r\n",
  };
  Append(kClosing[tick.result], true);
  if (tick.result != 0 && mode_ == kBuildTransmit) {
    tick.startTransmission = true;
    tick.closeAfterStart = tick.result == 1;
  }
  End();
  return tick;
}
