#include "buildlib/frame/build_session.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "buildlib/frame/kind_files.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/replace_file.h"
#include "platform/base/stale_temporaries.h"

namespace kiltrum {

BuildSession::BuildSession() : language(SystemDbcsLanguage()) {}

// Every call takes the system language as it is now. The log keeps the lines of an earlier call
// that could not reach their file: this call appends behind them and its flush writes them too.
// (A log holding nothing is allocated by its first line: most calls of a build have nothing to say.)
void BuildSession::StartLog() {
  language = SystemDbcsLanguage();
  if (log.capacity != 0) BufInit(log, 0x4000);
}

void BuildSession::Bind(MKC_PROJ* proj, MKC_PROJ_EXT* ext, MKC_REG* regs, MKC_STR* strs, MKC_FNC* fncs,
                        MKC_LIB* textures, MKC_LIB* bitmaps, MKC_BMPPAD* pad) {
  project = proj;
  modelExtension = ext;
  registrations = regs;
  texts = strs;
  functions = fncs;
  textureLibrary = textures;
  bitmapLibrary = bitmaps;
  bitmapPad = pad;
}

void BuildSession::SetBuildContext99(MKC_PROJ99* proj, MKC_REG* regs, MKC_STR* strs,
                                     MKC_FNC* fncs, MKC_LIB* textures, MKC_LIB* bitmaps,
                                     MKC_BMPPAD* pad) {
  Bind(proj ? &proj->head : nullptr, proj ? &proj->ext : nullptr, regs, strs, fncs, textures, bitmaps, pad);
  if (modelExtension && modelExtension->logReset != 0) {
    // A call that starts its log afresh is no part of a build in progress.
    ForgetRun();
    runInProgress = false;
    CloseErrorLog();
    DeleteKindFile(*this, kKindCompileErr);
  }
  StartLog();
}

void BuildSession::SetBuildContext(MKC_PROJ* proj, MKC_REG* regs, MKC_STR* strs, MKC_FNC* fncs,
                                   MKC_LIB* textures, MKC_LIB* bitmaps, MKC_BMPPAD* pad) {
  Bind(proj, nullptr, regs, strs, fncs, textures, bitmaps, pad);
  CloseErrorLog();
  DeleteKindFile(*this, kKindCompileErr);
  StartLog();
}

void BuildSession::SetDeviceContext99(DEV_LIST99* list) {
  Bind(list ? &list->project.head : nullptr, list ? &list->project.ext : nullptr, nullptr, nullptr, nullptr,
       nullptr, nullptr, nullptr);
  DeleteKindFile(*this, kKindDeviceErr);
  StartLog();
}

void BuildSession::SetDeviceContext(DEV_LIST* list) {
  Bind(list ? &list->project : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  DeleteKindFile(*this, kKindDeviceErr);
  StartLog();
}

void BuildSession::Log(std::string_view line) {
  BufAppend(log, line.data(), uint32_t(line.size()));
}

void BuildSession::LogF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::string line(size_t(n), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    Log(line);
  }
  va_end(args);
}

int16_t BuildSession::FlushErrorLog(uint16_t deviceOperation) {
  int16_t kind = deviceOperation ? kKindDeviceErr : kKindCompileErr;
  int16_t mode = deviceOperation ? 2 : 3;
  bool ok = deviceOperation ? WriteKindFile(*this, kind, nullptr, log.bytes(), mode) : AppendCompileLog(log.bytes());
  if (!ok) {
    // The lines stay for the next call's flush; they are shown now as well.
    if (log.length != 0)
      std::fprintf(stderr, "kiltrum: cannot write the build log now; its lines follow\n%.*s",
                   int(log.length), reinterpret_cast<const char*>(log.data.get()));
    return -1;
  }
  BufFree(log);
  return 0;
}

bool BuildSession::AppendCompileLog(std::span<const uint8_t> text) {
  auto path = MakeFilePath(*this, kKindCompileErr);
  if (!path || path->empty()) return false;
  plat::Bytes out;
  out.reserve(text.size() + text.size() / 8);
  for (uint8_t b : text) {
    if (b == '\n') out.push_back('\r');
    out.push_back(b);
  }
  // Most calls of a build have nothing to add: the file held open stands for the log as it is,
  // and nothing is asked of the file system.
  if (errorLog_.isOpen() && out.empty()) return true;
  struct stat st;
  if (errorLog_.isOpen()) {
    // Lines go only into the file of the output folder named now; a log removed or replaced
    // meanwhile (a clean of the folder) is started again.
    const bool named = StatFound(*path, st);
    if (!(named && st.st_dev == errorLogFile_.first && st.st_ino == errorLogFile_.second)) CloseErrorLog();
  }
  if (!errorLog_.isOpen()) {
    // Only the log's own file is appended to: a symbolic link, a second name of a file elsewhere
    // or another user's file at the name (planted before the build or swapped in during it) is
    // replaced by a new log, and what it reached stays as it was.
    if (!errorLog_.open(*path, plat::OpenMode::AppendOwn)) return false;
    if (!StatFound(errorLog_.path(), st)) {
      CloseErrorLog();
      return false;
    }
    errorLogFile_ = {st.st_dev, st.st_ino};
    errorLogHasText_ = errorLog_.lengthAtOpen() > 0;  // a file found may hold lines of another call
  }
  if (out.empty()) return true;
  errorLogHasText_ = true;
  if (errorLog_.seek(0, plat::SeekOrigin::End) < 0 || !errorLog_.write(out.data(), out.size())) {
    CloseErrorLog();
    return false;
  }
  return true;
}

void BuildSession::NoteUnsynced(const std::string& folder) const {
  if (unsyncedFolders_.insert(folder).second) plat::RemoveStaleTemporaries(folder);
}

void BuildSession::RestartCompileLog() {
  if (errorLog_.isOpen() && !errorLogHasText_) return;
  // A log file without lines has none to lose: it stays as it is.
  if (!errorLog_.isOpen()) {
    const FileState* log = KindFileStatus(*this, kKindCompileErr, nullptr);
    if (log && log->exists && log->size == 0) return;
  }
  CloseErrorLog();
  DeleteKindFile(*this, kKindCompileErr);
}

void BuildSession::QueueStampRecord(const std::string& path, std::span<const uint8_t> record) {
  if (pendingStamps.path != path) {
    FlushPendingStamps();
    pendingStamps.path = path;
  }
  pendingStamps.bytes.insert(pendingStamps.bytes.end(), record.begin(), record.end());
  if (++pendingStamps.records >= kStampBatch) FlushPendingStamps();
}

bool BuildSession::FlushPendingStamps() {
  if (pendingStamps.bytes.empty()) return true;
  PendingAppend batch = std::move(pendingStamps);
  pendingStamps = {};
  if (inputs) inputs->Written(batch.path);
  statuses.Wrote(batch.path);
  // An append follows no symbolic link planted at the name: such a file is refused.
  return plat::AppendToFile(batch.path, batch.bytes);
}

void BuildSession::ForgetRun() {
  FlushPendingStamps();
  statuses.Clear();
  screenStamps.reset();
  keptImages.Clear();
  readImages.Clear();
  screenReadBuffer = plat::Bytes();
  aheadWorkers.reset();
  aheadNextSlot = 0;
  lastScreenConverted = false;
}

const char* RecordCopy::Keep(const char* text) {
  if (!text) return nullptr;
  if (!*text) return "";
  return texts_.emplace_back(text).c_str();
}

// A table of count entries behind its head (the records' flexible arrays), zeroed.
template <typename Table>
Table* RecordCopy::Allocate(uint16_t count) {
  using Entry = std::remove_reference_t<decltype(std::declval<Table>().entries[0])>;
  const size_t bytes = sizeof(Table) + size_t(count) * sizeof(Entry);
  const size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  blocks_.push_back(std::make_unique<std::max_align_t[]>(units));
  std::memset(static_cast<void*>(blocks_.back().get()), 0, units * sizeof(std::max_align_t));
  return reinterpret_cast<Table*>(blocks_.back().get());
}

RecordCopy::RecordCopy(const BuildSession& s)
    : source_{s.project, s.modelExtension, s.registrations, s.texts, s.functions, s.textureLibrary},
      language_(s.language),
      plcType_(s.plcType),
      plcVariant_(s.plcVariant),
      deviceErrorFlag_(s.deviceErrorFlag) {
  if (s.project) {
    hasProject_ = true;
    MKC_PROJ& p = project_.head;
    p = *s.project;
    for (const char** text : {&p.projectName, &p.projectFolder, &p.externalCharFile, &p.comment, &p.programFolder,
                              &p.outputFolder, &p.systemFolder})
      *text = Keep(*text);
    for (const char*& option : p.options) option = Keep(option);
  }
  if (s.modelExtension) {
    hasExtension_ = true;
    project_.ext = *s.modelExtension;
    project_.ext.workFolder = Keep(project_.ext.workFolder);
  }
  if (s.registrations) {
    registrations_ = std::make_unique<MKC_REG>();
    for (int k = 0; k < MKC_REG_SLOTS; ++k) registrations_->names[k] = Keep(s.registrations->names[k]);
  }
  if (s.texts) {
    strings_ = Allocate<MKC_STR>(s.texts->count);
    strings_->changeTime = s.texts->changeTime;
    strings_->count = s.texts->count;
    for (uint16_t i = 0; i < s.texts->count; ++i)
      strings_->entries[i] = {Keep(s.texts->entries[i].name), Keep(s.texts->entries[i].text)};
  }
  if (s.functions) {
    functions_ = Allocate<MKC_FNC>(s.functions->count);
    functions_->standardTime = s.functions->standardTime;
    functions_->userTime = s.functions->userTime;
    functions_->count = s.functions->count;
    for (uint16_t i = 0; i < s.functions->count; ++i) {
      functions_->entries[i] = s.functions->entries[i];
      functions_->entries[i].body = Keep(s.functions->entries[i].body);
    }
  }
  auto library = [this](const MKC_LIB* from) -> MKC_LIB* {
    if (!from) return nullptr;
    MKC_LIB* to = Allocate<MKC_LIB>(from->count);
    to->count = from->count;
    for (uint16_t i = 0; i < from->count; ++i) to->entries[i] = {Keep(from->entries[i].name), Keep(from->entries[i].file)};
    return to;
  };
  textures_ = library(s.textureLibrary);
  bitmaps_ = library(s.bitmapLibrary);
  if (s.bitmapPad) {
    bitmapPad_ = Allocate<MKC_BMPPAD>(s.bitmapPad->count);
    bitmapPad_->count = s.bitmapPad->count;
    for (uint16_t i = 0; i < s.bitmapPad->count; ++i)
      bitmapPad_->entries[i] = {Keep(s.bitmapPad->entries[i].bitmap), Keep(s.bitmapPad->entries[i].screen)};
  }
}

void RecordCopy::Bind(BuildSession& w) const {
  // The worker only reads the records (the copy is shared by the workers of a run).
  auto* project = const_cast<MKC_PROJ99*>(&project_);
  w.Bind(hasProject_ ? &project->head : nullptr, hasExtension_ ? &project->ext : nullptr, registrations_.get(),
         strings_, functions_, textures_, bitmaps_, bitmapPad_);
  w.language = language_;
  w.plcType = plcType_;
  w.plcVariant = plcVariant_;
  w.deviceErrorFlag = deviceErrorFlag_;
}

void BuildSession::KeepRead(const std::string& path, std::span<const uint8_t> bytes) {
  if (!runInProgress) return;
  const FileState& read = statuses.Status(path);
  if (IsRacy(read)) return;
  readImages.Keep(read.resolved, read, plat::Bytes(bytes.begin(), bytes.end()));
}

std::optional<plat::Bytes> BuildSession::TakeRead(const std::string& path) {
  if (readImages.Count() == 0) return std::nullopt;
  // Outside a call a status is taken afresh: the file as it is now.
  FileStatusCache statuses;
  const FileState now = statuses.Status(path);
  return readImages.Take(now.resolved, now);
}

const plat::Bytes* BuildSession::ReadThisRun(const std::string& path) const {
  if (!runInProgress || readImages.Count() == 0) return nullptr;
  const FileState& now = statuses.Status(path);
  return readImages.Peek(now.resolved, now);
}

std::optional<FileState> BuildSession::StatusTakenThisRun(const std::string& path) const {
  if (!runInProgress || statuses.WroteThisBuild(path)) return std::nullopt;
  const FileState* taken = statuses.Taken(path);
  if (!taken || !taken->exists || taken->resolved != path) return std::nullopt;
  return *taken;
}

void BuildSession::EndBuild() {
  // What the run read stays for the caller that packs the project's files next.
  KeptImages read = std::move(readImages);
  ForgetRun();
  readImages = std::move(read);
  CloseErrorLog();
  unsyncedFolders_.clear();
  paths.Clear();
  runInProgress = false;
}

void BuildSession::BeginScreenCall(const char* padPath) {
  if (modelExtension && modelExtension->logReset != 0) return;
  const std::string name(plat::TitleOf(padPath ? padPath : ""));
  const char* first = nullptr;
  for (int slot = 0; registrations && slot < MKC_REG_SLOTS && !first; ++slot)
    if (registrations->names[slot] && *registrations->names[slot]) first = registrations->names[slot];
  const bool starts = first && plat::EqualsNoCase(name, first);
  if (starts || !runInProgress) {
    ForgetRun();
    // The log file held open is trusted only within a run: a run, or a call of none, starts
    // with the file the output folder holds now.
    CloseErrorLog();
  }
  if (starts) runInProgress = true;
}

void BuildSession::BeginProjectCall() {
  heldTransmission.reset();
  if (runInProgress) return;
  ForgetRun();
}

int16_t BuildSession::FindTextIndex(const char* name) const {
  if (!texts || !name) return -1;
  for (uint16_t i = 0; i < texts->count; ++i) {
    const char* n = texts->entries[i].name;
    if (n && plat::EqualsNoCase(n, name)) return int16_t(i);
  }
  return -1;
}

namespace {
bool InRange(const MKC_PROJ_EXT* ext, uint32_t lo, uint32_t hi) {
  return ext && ext->panelModel >= lo && ext->panelModel <= hi;
}
}  // namespace

bool BuildSession::IsPacModel() const { return InRange(modelExtension, 200, 399); }
bool BuildSession::IsLittleEndianModel() const { return InRange(modelExtension, 600, 699); }
bool BuildSession::IsYp6Model() const { return InRange(modelExtension, 600, 699); }

uint32_t BuildSession::GetBackupMemorySize() const {
  if (InRange(modelExtension, 500, 509)) return 0;
  if (InRange(modelExtension, 400, 499) || InRange(modelExtension, 510, 699)) return 0x3FC00;
  return 0xFC00;
}

uint16_t BuildSession::GetTextLimit() const {
  return modelExtension && modelExtension->edition != 0 ? 10241 : 1025;
}

uint16_t BuildSession::GetScreenModelWord() const {
  if (!project) return 0;
  uint16_t word = 0;
  switch (int(project->screenWidth) + int(project->screenHeight)) {
    case 560: word = 0x100; break;
    case 1120: word = 0x200; break;
    case 1400: word = 0x300; break;
    case 1792: word = 0x400; break;
    default: break;
  }
  if (project->colorBits != 1) word += 2;
  if (project->portrait != 0) word += 0x1000;
  if (IsLittleEndianModel()) word += 0x8000;
  return word;
}

void UpperSjis(char* name) {
  if (!name) return;
  const std::string upper = plat::UpperCase(name);
  std::copy(upper.begin(), upper.end(), name);
}

bool NamesNoFile(std::string_view path) {
  return path.size() >= 5 && plat::FindCharOf(path, "/\\", path.size() - 5) == path.size() - 5;
}

std::string FieldText(const char* field, size_t n) {
  size_t len = 0;
  while (len < n && field[len]) ++len;
  return std::string(field, len);
}

}  // namespace kiltrum
