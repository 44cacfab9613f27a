#pragma once
// The state of one call into the build library: the caller's records, the screen being built,
// the message log and the PLC selection. The exports hold one session and serve one call at a
// time; every routine of the library works on the session it is handed.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "buildlib/frame/build_inputs.h"
#include "buildlib/frame/kept_images.h"
#include "model/dbcs_map.h"
#include "buildlib/frame/grow_buffer.h"
#include "buildlib/kiltrum.h"
#include "platform/base/file.h"
#include "platform/base/path.h"

namespace kiltrum {

// A screen converted ahead of its own call on a worker thread of the build: what its conversion
// made and logged, and every file it read with the status that file had before the read. The
// screen's call takes it only while each of those files still has that status.
struct ConvertedScreen {
  std::string name;        // upper-cased, as the converter names the screen
  bool converted = false;  // false: left to its own call (its compiled file looked current)
  int16_t result = -1;     // the conversion's result (0 made) and the screen's status
  int16_t status = 0;
  plat::Bytes image;       // the compiled file
  std::string log;         // the lines the conversion logged
  std::vector<std::pair<int16_t, std::string>> named;  // kind and path of every file made
  std::vector<FileState> seen;  // the status each named file had before it was read
  std::optional<plat::Bytes> read;  // the screen file's bytes as read
};

// Work that a run keeps going on threads of its own between its calls; destroying it stops the
// threads and joins them.
class RunWorkers {
 public:
  virtual ~RunWorkers() = default;
};

class BuildSession;

// A deep copy of the records a build call bound, owned by the build: the caller's records are
// borrowed for one call only, and threads that work between the calls read this copy instead.
class RecordCopy {
 public:
  explicit RecordCopy(const BuildSession& s);
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;
  // Binds a worker's session to the copy, with the language and PLC selection of the session the
  // copy was taken from.
  void Bind(BuildSession& worker) const;
  // The caller's records the copy was taken from (compared by address, as a build's calls bind
  // the same records throughout).
  const std::array<const void*, 6>& Source() const { return source_; }

 private:
  const char* Keep(const char* text);
  template <typename Table>
  Table* Allocate(uint16_t count);

  std::array<const void*, 6> source_{};
  std::deque<std::string> texts_;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  MKC_PROJ99 project_{};
  bool hasProject_ = false, hasExtension_ = false;
  std::unique_ptr<MKC_REG> registrations_;
  MKC_STR* strings_ = nullptr;
  MKC_FNC* functions_ = nullptr;
  MKC_LIB* textures_ = nullptr;
  MKC_LIB* bitmaps_ = nullptr;
  MKC_BMPPAD* bitmapPad_ = nullptr;
  DbcsLanguage language_;
  uint16_t plcType_ = 0xFFFF, plcVariant_ = 0;
  int16_t deviceErrorFlag_ = 0;
};

class BuildSession {
 public:
  BuildSession();

  // Context set-ups, called first by every export. They bind the records (borrowed for one call),
  // remove the log file that the call starts afresh and take the system language again. A build
  // call removes COMPILE.ERR (the later models' descriptor only when its logReset word is not 0:
  // otherwise the call appends to the file), a device call DEVICE.ERR. The message log is not
  // emptied: lines that an earlier call could not write stay in front of this call's.
  void SetBuildContext99(MKC_PROJ99* project, MKC_REG* registrations, MKC_STR* texts,
                         MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                         MKC_BMPPAD* bitmapPad);
  void SetBuildContext(MKC_PROJ* project, MKC_REG* registrations, MKC_STR* texts,
                       MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                       MKC_BMPPAD* bitmapPad);
  void SetDeviceContext99(DEV_LIST99* list);
  void SetDeviceContext(DEV_LIST* list);
  // Binds only the project (for calls that name the project's files and log nothing).
  void BindProject99(MKC_PROJ99* project) {
    Bind(project ? &project->head : nullptr, project ? &project->ext : nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr);
  }

  // Message log: one whole line ending in LF per message.
  void Log(std::string_view line);
  // printf-style line; the format is always one of ours, the arguments may be user texts.
  void LogF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the log to COMPILE.ERR (appended, deviceOperation 0) or DEVICE.ERR (created anew) in
  // text mode (every LF as CR LF) and frees it. Returns 0, or -1 when the file cannot be written:
  // the lines then go to standard error and stay in the log, so that the next call's flush writes
  // them in front of its own.
  int16_t FlushErrorLog(uint16_t deviceOperation);

  // A build is the run of calls from its first screen to its download data. Its folders are
  // read once into paths (the exports install it for every call and check it against the
  // file system first), its outputs other than the transmission file are saved without a sync
  // (kind_files), and COMPILE.ERR stays open. EndBuild closes COMPILE.ERR (the message log keeps
  // what it holds) and forgets the listings.
  void EndBuild();
  // A folder that receives outputs saved without a sync. The first output of a build in a
  // folder clears the temporary files that killed builds left there.
  void NoteUnsynced(const std::string& folder) const;
  // Closes COMPILE.ERR when it is held open (before the file is removed).
  void CloseErrorLog() {
    errorLog_.abort();
    errorLogHasText_ = false;
  }
  // A screen converter starts COMPILE.ERR afresh for the screen it starts: the file is removed
  // (the flush at the end of the call makes it again), unless it is the one held open by this
  // build and nothing has been written to it since it was made.
  void RestartCompileLog();
  plat::PathCache paths;

  // Index of the first registered text whose name equals name without regard to case, or -1.
  int16_t FindTextIndex(const char* name) const;

  // Panel-model tests; without a model extension they answer for an unknown model.
  bool IsPacModel() const;
  bool IsLittleEndianModel() const;
  bool IsYp6Model() const;
  uint32_t GetBackupMemorySize() const;
  uint16_t GetTextLimit() const;
  uint16_t GetScreenModelWord() const;

  // Double-byte mapping of panel texts by the system language of the session.
  void MapDbcsToLocal(char* text, uint16_t length) const { MapPanelToLocal(language, text, length); }
  void MapLocalToDbcs(char* text, uint16_t length) const { MapLocalToPanel(language, text, length); }

  // The bound records. project points at the MKC_PROJ head of either descriptor.
  MKC_PROJ* project = nullptr;
  MKC_PROJ_EXT* modelExtension = nullptr;
  MKC_REG* registrations = nullptr;
  MKC_STR* texts = nullptr;
  MKC_FNC* functions = nullptr;
  MKC_LIB* textureLibrary = nullptr;
  MKC_LIB* bitmapLibrary = nullptr;
  MKC_BMPPAD* bitmapPad = nullptr;

  // Set by the screen converter for the screen being built.
  std::string screenName;
  bool isGlobalScreen = false;

  // The message log: lines wait here until FlushErrorLog writes them to their file.
  GrowBuffer log;

  // While a download data build records its files: every path the build makes, writes or
  // removes is noted here (kind_files).
  InputRecorder* inputs = nullptr;

  // The status of every file as the build first saw it (kind_files asks through it; a file the
  // build writes is asked again). A build runs its screens in slot order, then its download
  // data: the statuses are kept from the call of its first registered screen to the end of the
  // build, and forgotten by any call that is not part of such a run (a call that starts its log
  // afresh, a download data build that no screen call of a run went before).
  mutable FileStatusCache statuses;
  // Screen calls: the screen of padPath starts a run when it is the first registered screen.
  void BeginScreenCall(const char* padPath);
  // Download data calls: statuses of no run are forgotten.
  void BeginProjectCall();
  // Whether the calls since the first registered screen's form a run.
  bool runInProgress = false;
  // While set: every path made (kind and path), its status taken as it is named, so that a
  // cache of outputs can record what its inputs were before they were read.
  std::vector<std::pair<int16_t, std::string>>* named = nullptr;
  // The compiled screens' records of what each was made from (by upper-cased screen name),
  // loaded once per build; nothing until then.
  std::optional<std::unordered_map<std::string, OutputStamp>> screenStamps;
  // Records of compiled screens not yet appended to their file: a run appends them in batches
  // (and at its end), a call of no run before it returns. A batch lost with a killed build only
  // makes the next build convert its screens again.
  struct PendingAppend {
    std::string path;
    plat::Bytes bytes;
    size_t records = 0;
  } pendingStamps;
  static constexpr size_t kStampBatch = 64;
  // Adds one record for the file at path (the records pending for another file go to it first).
  void QueueStampRecord(const std::string& path, std::span<const uint8_t> record);
  // Appends the pending records to their file; false when that failed (they are dropped).
  bool FlushPendingStamps();
  // What a run keeps between its calls goes: the pending records to their file, the statuses,
  // the loaded records and the kept screens.
  void ForgetRun();
  // The converted screens written by the screen calls of the run in progress, for its link
  // (kind_files: KeepKindFileImage, ReadKindFileKept); let go with the statuses.
  mutable KeptImages keptImages;
  // The screen files that the screen calls of the run read, each with the status taken before
  // its read and by the path that status reached, for a caller that packs the project's files
  // right after the build (TakeBuildInput). They outlive the end of the build: any call that is
  // no part of a run lets go of them (ForgetRun, and the exports when no run is in progress).
  KeptImages readImages;
  // The buffer the screen calls read their screen files into, kept between the calls of a run
  // for its room (a buffer per screen would be taken and given back for every screen).
  plat::Bytes screenReadBuffer;
  // The screens converted ahead of their calls on worker threads that go on between the calls
  // (buildlib/screens); the slot after the last screen they were started for. Ending the run, a
  // call that does not come as expected and the session's end stop and join them.
  std::unique_ptr<RunWorkers> aheadWorkers;
  int aheadNextSlot = 0;
  // Whether the last screen call of the run converted its screen.
  bool lastScreenConverted = false;
  // threadLimit bounds the threads of a build (0: one for each processor the build may run on).
  unsigned threadLimit = 0;
  // Keeps the bytes of the file at path just read in this call (only while a run is in progress,
  // and not for a file whose status could miss a change).
  void KeepRead(const std::string& path, std::span<const uint8_t> bytes);
  // The bytes of the file a path reaches, when kept and the file's status now is the one they
  // were read with (one status call); let go either way.
  std::optional<plat::Bytes> TakeRead(const std::string& path);
  // The bytes of the file at path as a screen call of the run read them, while the file's
  // status in this call is the one it was read with; they stay kept for the packer.
  const plat::Bytes* ReadThisRun(const std::string& path) const;
  // The status a call of the run in progress took of the file at exactly path, found there
  // under that very name (no other spelling looked for), for a caller that would otherwise ask
  // the system again between the calls (BuildInputStatus); none for a file the run wrote.
  std::optional<FileState> StatusTakenThisRun(const std::string& path) const;

  // Set by a caller that finishes the transmission file itself (it packs the project behind it):
  // the download data build then leaves the file's bytes here instead of putting a file in place,
  // so that no file of the name ever holds the data without what follows it. The bytes of the
  // last build stay until the caller takes them or another project build begins.
  bool holdTransmission = false;
  // Why the last WriteKindFile that failed did (the file's path and the system's reason), for the
  // build's message.
  mutable std::string writeFailure;
  mutable std::optional<plat::Bytes> heldTransmission;

  // PLC selection (GetPlcType) and the device-error flag of the device tables.
  uint16_t plcType = 0xFFFF;
  uint16_t plcVariant = 0;
  int16_t deviceErrorFlag = 0;

  // Language of the double-byte mapping: the system's, taken again by every context set-up.
  DbcsLanguage language;

 private:
  friend class RecordCopy;
  // Binds the caller's records for one call; the device calls bind only the project.
  void Bind(MKC_PROJ* project, MKC_PROJ_EXT* extension, MKC_REG* registrations, MKC_STR* texts,
            MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps, MKC_BMPPAD* bitmapPad);
  void StartLog();
  // Appends the converted log to COMPILE.ERR, kept open between calls of a build.
  bool AppendCompileLog(std::span<const uint8_t> text);

  mutable std::set<std::string> unsyncedFolders_;
  plat::File errorLog_;
  std::pair<uint64_t, uint64_t> errorLogFile_;  // device and inode of the file held open
  bool errorLogHasText_ = false;  // the file held open may hold lines (written, or found so)
};

// Notes every file the session names while it lives, or until Take: kind and path, the status
// taken as the file is named (before it is read), so that a cache of outputs can record what
// its inputs were.
class NotedFiles {
 public:
  explicit NotedFiles(BuildSession& s) : s_(s) { s_.named = &files_; }
  ~NotedFiles() { s_.named = nullptr; }
  NotedFiles(const NotedFiles&) = delete;
  NotedFiles& operator=(const NotedFiles&) = delete;
  // Stops noting and hands over what was noted.
  std::vector<std::pair<int16_t, std::string>> Take() {
    s_.named = nullptr;
    return std::move(files_);
  }

 private:
  BuildSession& s_;
  std::vector<std::pair<int16_t, std::string>> files_;
};

// Upper-cases single-byte letters in place, leaving both bytes of every double-byte character
// untouched (plat::UpperCase).
void UpperSjis(char* name);

// True when the external character file's path has a separator as its fifth character from the
// end (a folder and an extension without a file title): no file is named.
bool NamesNoFile(std::string_view path);

// Returns the NUL-terminated text of a fixed field of n bytes, never reading past it.
std::string FieldText(const char* field, size_t n);

}  // namespace kiltrum
