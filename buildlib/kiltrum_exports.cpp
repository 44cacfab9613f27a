// The C exports of libkiltrum.so: thin shims over the build session. No exception leaves them.
#include <strings.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/download/build_stamp.h"
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/kiltrum.h"
#include "buildlib/plc/plc_type.h"
#include "model/reports.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/replace_file.h"

namespace {

kiltrum::BuildSession& Session() {
  static kiltrum::BuildSession session;
  return session;
}

// A download data build begun in pieces and not over yet.
std::unique_ptr<kiltrum::ProjectBuildPieces>& PendingProject() {
  static std::unique_ptr<kiltrum::ProjectBuildPieces> pending;
  return pending;
}

constexpr int kUnderWay = -1;

// Whether the call is the last of a build: its outputs go to the disk and the build's folder
// listings are forgotten when it returns. WhenOver: unless the call answers that the build in
// pieces goes on.
enum class Ends { Nothing, Build, WhenOver };
// A call that goes on with the build in pieces under way continues the call that began it: the
// folder listings and the statuses that call took serve it as they would serve one whole call.
enum class Call { Fresh, Continues };

// Runs one export; a failure that escaped its body (lack of memory, above all) ends the call as
// failed, with a line in the log that the call writes.
template <typename Body>
int Guard(uint16_t deviceOperation, Body body, Ends ends = Ends::Nothing, Call call = Call::Fresh) {
  // The screen-file readers shared with the editor report through message boxes there; inside
  // the build library the callers write their failures to the build log, so those reports are
  // kept quiet.
  ReportCapture quiet;
  kiltrum::BuildSession& session = Session();
  if (call == Call::Fresh && PendingProject()) {
    // A build in pieces that another call interrupts is given up as a killed build is.
    PendingProject()->Abandon();
    PendingProject().reset();
    session.EndBuild();
  }
  // The files a build read are kept only for the calls of the caller that packs them next.
  if (!session.runInProgress) session.readImages.Clear();
  if (call == Call::Fresh) {
    // Folders changed by others since the last call of the build are read again.
    session.paths.Revalidate();
    session.statuses.BeginCall();
  } else {
    session.statuses.ResumeCall();
  }
  plat::PathCacheScope paths(session.paths);
  int result = 0;
  struct EndOfBuild {
    kiltrum::BuildSession& session;
    Ends ends;
    const int& result;
    ~EndOfBuild() {
      session.statuses.EndCall();
      if (!session.runInProgress) session.FlushPendingStamps();
      if (ends == Ends::Build || (ends == Ends::WhenOver && result != kUnderWay)) {
        PendingProject().reset();
        session.EndBuild();
        // A held transmission file is asked for one build at a time.
        session.holdTransmission = false;
      }
    }
  } end{session, ends, result};
  try {
    result = body(session);
    return result;
  } catch (const std::exception& e) {
    try {
      kiltrum::BuildSession& s = Session();
      s.LogF("Build stopped: %s\n", e.what());
      s.FlushErrorLog(deviceOperation);
    } catch (...) {
      std::fputs("kiltrum: build stopped, the log could not be written\n", stderr);
    }
  } catch (...) {
    std::fputs("kiltrum: build stopped\n", stderr);
  }
  return 0;
}

// The project's name names its files in the output folder: a name that holds a separator, or is
// "." or "..", would put them elsewhere. Such a call is refused with a line in the log.
bool NameRefused(kiltrum::BuildSession& s, const MKC_PROJ& head) {
  const char* name = head.projectName ? head.projectName : "";
  if (plat::IsPlainName(name)) return false;
  s.LogF("Project name %s refused: a project name holds neither \\ nor / and is not . or ..\n", name);
  s.FlushErrorLog(0);
  return true;
}

// Takes a project build's inputs and starts its call; false when the project's name is refused.
bool BeginProjectCall99(kiltrum::BuildSession& s, MKC_PROJ99* project, MKC_REG* registrations, MKC_STR* texts,
                        MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps, MKC_BMPPAD* bitmapPad) {
  s.SetBuildContext99(project, registrations, texts, functions, textures, bitmaps, bitmapPad);
  if (NameRefused(s, project->head)) return false;
  s.BeginProjectCall();
  return true;
}

}  // namespace

extern "C" {

KILTRUM_API int MakePadtoPob99(const char* padPath, MKC_PROJ99* project, MKC_REG* registrations,
                               MKC_STR* texts, MKC_FNC* functions, MKC_LIB* textures) {
  if (!project || !padPath) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    s.SetBuildContext99(project, registrations, texts, functions, textures, nullptr, nullptr);
    if (NameRefused(s, project->head)) return 0;
    s.BeginScreenCall(padPath);
    int16_t r = s.IsPacModel() ? kiltrum::MakeScreenPo3(s, padPath) : kiltrum::MakeScreenPob(s, padPath);
    return r + 1;
  });
}

KILTRUM_API int MakePadtoPob(const char* padPath, MKC_PROJ* project, MKC_REG* registrations,
                             MKC_STR* texts, MKC_FNC* functions, MKC_LIB* textures) {
  if (!project || !padPath) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    s.SetBuildContext(project, registrations, texts, functions, textures, nullptr, nullptr);
    if (NameRefused(s, *project)) return 0;
    s.BeginScreenCall(padPath);
    return kiltrum::MakeScreenPob(s, padPath) + 1;
  });
}

KILTRUM_API int MakeYraData99(MKC_PROJ99* project, MKC_REG* registrations, MKC_STR* texts,
                              MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                              MKC_BMPPAD* bitmapPad) {
  if (!project) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    if (!BeginProjectCall99(s, project, registrations, texts, functions, textures, bitmaps, bitmapPad)) return 0;
    return int(s.IsPacModel() ? kiltrum::MakeYraData3(s) : kiltrum::MakeYraData5(s));
  }, Ends::Build);
}

KILTRUM_API int MakeYraData(MKC_PROJ* project, MKC_REG* registrations, MKC_STR* texts,
                            MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                            MKC_BMPPAD* bitmapPad) {
  if (!project) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    s.SetBuildContext(project, registrations, texts, functions, textures, bitmaps, bitmapPad);
    if (NameRefused(s, *project)) return 0;
    s.BeginProjectCall();
    return int(kiltrum::MakeYraData5(s));
  }, Ends::Build);
}

KILTRUM_API int BeginYraData99(MKC_PROJ99* project, MKC_REG* registrations, MKC_STR* texts,
                               MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                               MKC_BMPPAD* bitmapPad) {
  if (!project) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    if (!BeginProjectCall99(s, project, registrations, texts, functions, textures, bitmaps, bitmapPad)) return 0;
    PendingProject() = s.IsPacModel() ? kiltrum::BeginYraData3(s) : kiltrum::BeginYraData5(s);
    return kUnderWay;
  }, Ends::WhenOver);
}

KILTRUM_API int ContinueYraData99(int (*more)(void* context), void* context) {
  if (!PendingProject()) return 0;
  return Guard(0, [&](kiltrum::BuildSession&) {
    // A caller that goes between pieces is never kept waiting for the disk: while the
    // transmission file is on its way there, it is told to come back. Without one, the call
    // waits, as the build in one call does.
    kiltrum::ProjectBuildPieces& pieces = *PendingProject();
    std::optional<int16_t> result;
    while (!result && !(more && pieces.Busy())) {
      result = pieces.Step();
      if (more && !result && more(context) == 0) break;
    }
    return result ? int(*result) : kUnderWay;
  }, Ends::WhenOver, Call::Continues);
}

KILTRUM_API void StopYraData99(void) {
  if (!PendingProject()) return;
  // A fresh call that does nothing gives the build up.
  Guard(0, [](kiltrum::BuildSession&) { return 0; });
}

KILTRUM_API int HoldTransmissionSyncs(int hold) {
  if (hold >= 0) plat::HoldBackgroundSyncs(hold == 1, hold == 2);
  return plat::HeldBackgroundSyncs();
}

KILTRUM_API int KeepYraDataOutputs99(MKC_PROJ99* project) {
  if (!project) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    s.BindProject99(project);
    return kiltrum::KeepBuildOutputs(s) ? 1 : 0;
  });
}

KILTRUM_API int HoldTransmissionFile(int hold) {
  kiltrum::BuildSession& s = Session();
  const int was = s.holdTransmission ? 1 : 0;
  s.holdTransmission = hold != 0;
  return was;
}

KILTRUM_API int TakeTransmissionFile(KILTRUM_TAKE_BYTES take, void* context) {
  if (!take) return 0;
  try {
    std::optional<plat::Bytes> bytes = std::move(Session().heldTransmission);
    Session().heldTransmission.reset();
    if (!bytes || bytes->size() > 0xFFFFFFFFu) return 0;
    take(context, bytes->data(), static_cast<unsigned int>(bytes->size()));
    return 1;
  } catch (...) {
    return 0;
  }
}

KILTRUM_API int TakeBuildInput(const char* path, KILTRUM_TAKE_BYTES take, void* context) {
  if (!path || !take) return 0;
  try {
    auto bytes = Session().TakeRead(path);
    if (!bytes || bytes->size() > 0xFFFFFFFFu) return 0;
    take(context, bytes->data(), static_cast<unsigned int>(bytes->size()));
    return 1;
  } catch (...) {
    return 0;
  }
}

KILTRUM_API int BuildInputStatus(const char* path, KILTRUM_FILE_STATUS* status) {
  if (!path || !status) return 0;
  try {
    const std::optional<kiltrum::FileState> taken = Session().StatusTakenThisRun(path);
    if (!taken) return 0;
    *status = KILTRUM_FILE_STATUS{.device = taken->device,
                                  .inode = taken->inode,
                                  .size = taken->size,
                                  .modified = taken->modified,
                                  .changed = taken->changed,
                                  .mode = taken->mode};
    return 1;
  } catch (...) {
    return 0;
  }
}

KILTRUM_API int DeviceOperation99(DEV_LIST99* list) {
  if (!list) return 0;
  return Guard(1, [&](kiltrum::BuildSession& s) {
    s.SetDeviceContext99(list);
    int16_t r = s.IsPacModel() ? kiltrum::RemapDevicesPac(s, list->count, list->entries)
                               : kiltrum::RemapDevicesPad(s, list->count, list->entries);
    return r + 1;
  }, Ends::Build);
}

KILTRUM_API int DeviceOperation(DEV_LIST* list) {
  if (!list) return 0;
  return Guard(1, [&](kiltrum::BuildSession& s) {
    s.SetDeviceContext(list);
    return kiltrum::RemapDevicesPad(s, list->count, list->entries) + 1;
  }, Ends::Build);
}

KILTRUM_API int CheckDevice99(const MKC_PROJ99* project, const char* device) {
  if (!project || !device) return 0;
  try {
    // A session of its own: the check neither logs nor disturbs a build of the shared session.
    kiltrum::BuildSession s;
    MKC_PROJ head = project->head;
    MKC_PROJ_EXT ext = project->ext;
    s.project = &head;
    s.modelExtension = &ext;
    const int16_t type = kiltrum::GetPlcType(s);
    if (type < 0) return 0;
    std::string text = device;
    const size_t tilde = text.find('~');
    if (tilde == std::string::npos || tilde < 1 || tilde > 3) return 0;
    if (strncasecmp(text.c_str() + tilde + 1, "MTBL", 4) == 0) return 1;
    if (!kiltrum::NormaliseControlDevice(s, type, text)) return 0;
    if (s.IsPacModel() && text.size() > kiltrum::kFirstGenerationDeviceTextMax) return 0;
    return 1;
  } catch (...) {
    return 0;
  }
}

KILTRUM_API int ParseFunction(const char* errorPath, FNC_ENTRY* function, MKC_PROJ* project,
                              MKC_REG* registrations, MKC_STR* texts, MKC_FNC* functions,
                              MKC_LIB* textures, MKC_LIB* bitmaps) {
  if (!function) return 0;
  return Guard(0, [&](kiltrum::BuildSession& s) {
    return kiltrum::compiler::ParseFunctionImpl(s, errorPath, function, project, registrations,
                                                texts, functions, textures, bitmaps);
  }, Ends::Build);
}

}  // extern "C"
