#include "buildlib/frame/kind_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "buildlib/frame/build_inputs.h"
#include "buildlib/frame/build_session.h"
#include "model/member_file.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/replace_file.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace kiltrum {

namespace {

// The first generation's transmission file (its kinds are those of yp3_build.h).
constexpr int16_t kKindFirstGenerationYp3 = 120;

enum class Folder { Program, Project, Output, System, Work, None };

struct KindPath {
  int16_t kind;
  Folder folder;
  const char* fixedName;  // a file name of its own, or null
  const char* extension;  // appended to the name part
  bool projectName;       // the name part is the project name instead of the argument
};

// Kinds that join a folder of the project record with a name and an extension.
const KindPath kKindPaths[] = {
    {0, Folder::Program, "Kiltrum.DLL", nullptr, false},
    {1, Folder::Project, nullptr, ".PAD", false},
    {2, Folder::Output, nullptr, ".POB", false},
    {5, Folder::Project, nullptr, ".PA_", false},
    {7, Folder::System, nullptr, ".PT5", false},
    {10, Folder::Output, nullptr, ".YP5", true},
    {11, Folder::Output, nullptr, ".ENT", true},
    {12, Folder::Output, nullptr, ".FSB", true},
    {13, Folder::Output, nullptr, ".MEM", true},
    {123, Folder::Output, nullptr, ".MEM", true},
    {14, Folder::Output, nullptr, ".DT5", true},
    {15, Folder::Output, nullptr, ".USE", true},
    {125, Folder::Output, nullptr, ".USE", true},
    {16, Folder::Output, nullptr, ".PLC", true},
    {126, Folder::Output, nullptr, ".PLC", true},
    {20, Folder::Output, "COMPILE.ERR", nullptr, false},
    {30, Folder::Output, "DEVICE.ERR", nullptr, false},
    {40, Folder::Output, nullptr, ".YP6", true},
    {50, Folder::Output, nullptr, ".BLD", true},
    {51, Folder::Output, nullptr, ".PBS", true},
    {52, Folder::Output, nullptr, ".ENS", true},
    {53, Folder::Output, nullptr, ".LNK", true},
    {101, Folder::Work, nullptr, ".PAC", false},
    {102, Folder::Work, nullptr, ".FIG", false},
    {103, Folder::Work, nullptr, ".BTM", false},
    {104, Folder::Work, nullptr, ".CHR", true},
    {105, Folder::Work, nullptr, ".SRV", true},
    {106, Folder::Work, nullptr, ".CFG", true},
    {107, Folder::Work, nullptr, ".FON", false},
    {108, Folder::Output, nullptr, ".PO3", false},
    {109, Folder::System, nullptr, ".PT3", false},
    {110, Folder::Work, "EDIR.TMP", nullptr, false},
    {111, Folder::Output, nullptr, ".PA_", false},
    {120, Folder::Output, nullptr, ".YP3", true},
    {121, Folder::Output, nullptr, ".EN3", true},
    {122, Folder::Work, nullptr, ".FSB", true},
    {124, Folder::Output, nullptr, ".DT4", true},
    {127, Folder::Output, nullptr, ".GSB", true},
    {130, Folder::Project, nullptr, ".YP3", true},
};

const char* FolderOf(const BuildSession& s, Folder f) {
  const MKC_PROJ* p = s.project;
  if (!p) return nullptr;
  switch (f) {
    case Folder::Program: return p->programFolder;
    case Folder::Project: return p->projectFolder;
    case Folder::Output: return p->outputFolder;
    case Folder::System: return p->systemFolder;
    case Folder::Work: return s.modelExtension ? s.modelExtension->workFolder : nullptr;
    case Folder::None: return nullptr;
  }
  return nullptr;
}

// The member's file: its stored text as the library index holds it, a relative one below the
// program folder.
std::optional<std::string> LibraryMember(const MKC_LIB* lib, const char* name, const char* programFolder) {
  if (!lib || !name) return std::nullopt;
  for (uint16_t i = 0; i < lib->count; ++i) {
    const MKC_LIB_ENTRY& e = lib->entries[i];
    if (e.name && e.file && plat::EqualsNoCase(e.name, name))
      return ResolveMemberFile(programFolder ? programFolder : "", e.file);
  }
  return std::nullopt;
}

// The folder a kind's path is made in; None for the kinds with paths of their own.
Folder FolderOfKind(int16_t kind) {
  for (const KindPath& k : kKindPaths)
    if (k.kind == kind) return k.folder;
  return Folder::None;
}

}  // namespace

namespace {

std::optional<std::string> PathOfKind(const BuildSession& s, int16_t kind, const char* name) {
  if (kind == kKindYp5 && s.IsLittleEndianModel()) kind = kKindYp6;
  const char* program = s.project ? s.project->programFolder : nullptr;
  if (kind == kKindTextureFile) return LibraryMember(s.textureLibrary, name, program);
  if (kind == kKindBitmapFile) return LibraryMember(s.bitmapLibrary, name, program);
  if (!s.project) return std::nullopt;
  if (kind == 6) {
    const char* o = s.project->options[9];
    return o ? std::optional<std::string>(o) : std::nullopt;
  }
  if (kind == 8) {
    const char* f = s.project->externalCharFile;
    return f ? std::optional<std::string>(f) : std::nullopt;
  }
  for (const KindPath& k : kKindPaths) {
    if (k.kind != kind) continue;
    const char* folder = FolderOf(s, k.folder);
    if (!folder) return std::nullopt;
    std::string path(folder);
    if (k.fixedName) return path + k.fixedName;
    const char* part = k.projectName ? s.project->projectName : name;
    if (!part) return std::nullopt;
    return path + part + k.extension;
  }
  return std::nullopt;
}

// Notes a file written, removed or renamed by a build that records its files.
void NoteWritten(const BuildSession& s, const std::string& path) {
  if (s.inputs) s.inputs->Written(path);
  s.statuses.Wrote(path);
}

}  // namespace

std::optional<std::string> MakeFilePath(const BuildSession& s, int16_t kind, const char* name) {
  auto path = PathOfKind(s, kind, name);
  if (!path || path->empty()) return path;
  // The build logs and the build's own records of its files are no inputs of the build.
  if (kind == kKindCompileErr || kind == kKindDeviceErr || kind == kKindBuildStamp ||
      kind == kKindScreenStamps || kind == kKindMemberStamp || kind == kKindLinkImages)
    return path;
  if (s.inputs) s.inputs->Named(*path);
  if (s.named) {
    s.statuses.Status(*path);
    s.named->emplace_back(kind, *path);
  }
  return path;
}

namespace {

// The most bytes an input of the kind may hold; -1 for the build's own files.
int64_t LimitOfKind(int16_t kind) {
  switch (kind) {
    case kKindPad:
    case kKindPadBackup:
    case kKindTextureFile: return plat::InputLimit(plat::InputKind::DataFile);
    case kKindDriver:
    case kKindDriverPac: return plat::InputLimit(plat::InputKind::Driver);
    default: return -1;
  }
}

// Reads a whole file; the reason of a file there that is refused goes into *why. A file of
// exactly the name made is the one the case-blind lookup would find: it is opened without asking
// for its folder first (a screen's file is opened, read and closed, and nothing else).
bool LoadWholeFileInto(const std::string& path, int64_t limit, plat::Bytes& data, std::string* why) {
  const std::string disk = plat::DiskPath(plat::NativePath(path));
  std::string reason;
  struct stat st;
  std::string opened = disk;
  // The descriptor stays non-blocking: a plain file's reads do not wait either way, and one that
  // would (a file system of its own rules) is made blocking then.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK;
  int fd = plat::OpenPlainFile(disk, kFlags, &reason, limit, &st);
  if (fd < 0 && errno == ENOENT) {
    opened = plat::ResolvePath(path);
    if (opened != disk) fd = plat::OpenPlainFile(opened, kFlags, &reason, limit, &st);
  }
  if (fd < 0) {
    if (why && plat::PathExists(path)) *why = path + ": " + reason;
    return false;
  }
  data.resize(size_t(st.st_size));
  size_t got = 0;
  bool blocking = false;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && !blocking) {
      blocking = true;
      if (fcntl(fd, F_SETFL, O_RDONLY) == 0) continue;
    }
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      if (why) *why = opened + ": " + std::strerror(e);
      return false;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  ::close(fd);
  data.resize(got);
  return true;
}

std::optional<plat::Bytes> LoadWholeFile(const std::string& path, int64_t limit, std::string* why) {
  plat::Bytes data;
  if (!LoadWholeFileInto(path, limit, data, why)) return std::nullopt;
  return data;
}

// Reads a whole file of a kind; the reason of a file there that is refused goes into *why.
std::optional<plat::Bytes> LoadKindFile(const std::string& path, int16_t kind, std::string* why) {
  return LoadWholeFile(path, LimitOfKind(kind), why);
}

}  // namespace

std::optional<plat::Bytes> ReadKindFile(const BuildSession& s, int16_t kind, const char* name, std::string* why) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return std::nullopt;
  return LoadKindFile(*path, kind, why);
}

bool ReadKindFileInto(const BuildSession& s, int16_t kind, const char* name, plat::Bytes& into, std::string* why) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return false;
  return LoadWholeFileInto(*path, LimitOfKind(kind), into, why);
}

void KeepKindFileImage(const BuildSession& s, int16_t kind, const char* name, plat::Bytes image) {
  if (!s.runInProgress) return;
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return;
  // The status taken since the write (the write made the cache forget the one before it).
  if (!s.statuses.WroteThisBuild(*path)) return;
  s.keptImages.Keep(*path, s.statuses.Status(*path), std::move(image));
}

void KeepKindFileRead(BuildSession& s, int16_t kind, const char* name, std::span<const uint8_t> bytes) {
  if (!s.runInProgress) return;
  // The path as MakeFilePath made it for the read, without noting it once more.
  auto path = PathOfKind(s, kind, name);
  if (!path || path->empty()) return;
  s.KeepRead(*path, bytes);
}

std::optional<plat::Bytes> ReadKindFileAsRead(const BuildSession& s, int16_t kind, const char* name) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return std::nullopt;
  if (const plat::Bytes* read = s.ReadThisRun(*path)) return *read;
  return LoadWholeFile(*path, -1, nullptr);
}

std::optional<plat::Bytes> ReadKindFileKept(const BuildSession& s, int16_t kind, const char* name) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return std::nullopt;
  if (auto kept = s.keptImages.Take(*path, s.statuses)) return kept;
  return LoadKindFile(*path, kind, nullptr);
}

std::optional<KindFileImage> ReadKindFileRecorded(const BuildSession& s, int16_t kind, const char* name,
                                                  const RecordedImages& record) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return std::nullopt;
  KindFileImage image;
  if (auto kept = s.keptImages.Take(*path, s.statuses)) {
    // The status the build's own write left, which the image was just compared with.
    image.owned = std::move(*kept);
    image.bytes = image.owned;
    image.state = s.statuses.Status(*path);
    image.settled = true;
    return image;
  }
  const FileState& now = s.statuses.Status(*path, false);
  if (auto it = record.find(*path); it != record.end() && now.exists && now.SameStatus(it->second.state)) {
    image.bytes = it->second.bytes;
    image.state = now;
    image.recorded = true;
    image.settled = true;
    return image;
  }
  // The status is taken before the read: a file changed after it shows a status of its own to
  // the next build, which reads it again.
  image.state = now;
  auto read = LoadKindFile(*path, kind, nullptr);
  if (!read) return std::nullopt;
  image.owned = std::move(*read);
  image.bytes = image.owned;
  image.settled = now.exists && now.size == int64_t(image.owned.size()) &&
                  (s.statuses.WroteThisBuild(*path) || !IsRacy(now));
  return image;
}

namespace {

// Opens a kind's file for reading: a file of exactly the name made is the one the case-blind
// lookup would find. -1 when it cannot be opened.
int OpenForReading(const std::string& path) {
  const std::string native = plat::NativePath(path);
  // A pipe or a device at the name is refused without waiting at it or reading it without end.
  int fd = plat::OpenPlainFile(native, O_RDONLY);
  if (fd < 0 && errno == ENOENT) {
    const std::string resolved = plat::ResolvePath(native);
    if (resolved != native) fd = plat::OpenPlainFile(resolved, O_RDONLY);
  }
  return fd;
}

// Reads up to limit bytes from the start of an open file; false on a read error (a folder
// among them).
bool ReadHead(int fd, size_t limit, plat::Bytes& head) {
  head.resize(limit);
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, head.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += size_t(n);
  }
  head.resize(got);
  return true;
}

}  // namespace

std::optional<plat::Bytes> ReadKindFileHead(const BuildSession& s, int16_t kind, const char* name,
                                            size_t limit) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return std::nullopt;
  const int fd = OpenForReading(*path);
  if (fd < 0) return std::nullopt;
  plat::Bytes head;
  const bool ok = ReadHead(fd, limit, head);
  ::close(fd);
  if (!ok) return std::nullopt;
  return head;
}

std::optional<KindFileHead> ReadKindFileHeadAndTime(const BuildSession& s, int16_t kind,
                                                    const char* name, size_t limit) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return std::nullopt;
  const int fd = OpenForReading(*path);
  if (fd < 0) return std::nullopt;
  KindFileHead out;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    out.time = st.st_mtim.tv_sec;
    ok = ReadHead(fd, limit, out.head);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

namespace {

// Notes why a write failed, for the caller's message.
bool WriteFailed(const BuildSession& s, std::string why) {
  s.writeFailure = std::move(why);
  return false;
}

}  // namespace

bool WriteKindFile(const BuildSession& s, int16_t kind, const char* name,
                   std::span<const uint8_t> bytes, int16_t mode) {
  s.writeFailure.clear();
  if (mode < 1 || mode > 4) return WriteFailed(s, "no such way of writing");
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return WriteFailed(s, "the project's folders and names make no path for it");
  // Modes 2 and 3 write text lines with CR LF ends; 1 and 4 the bytes as they are.
  plat::Bytes lines;
  if (mode == 2 || mode == 3) {
    // The text between line ends is copied a run at a time (a build's lists run to megabytes).
    lines.reserve(bytes.size() + bytes.size() / 8);
    for (size_t at = 0; at < bytes.size();) {
      const void* found = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
      const size_t end = found ? size_t(static_cast<const uint8_t*>(found) - bytes.data()) : bytes.size();
      lines.insert(lines.end(), bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(end));
      if (!found) break;
      lines.push_back('\r');
      lines.push_back('\n');
      at = end + 1;
    }
  }
  const std::span<const uint8_t> out = mode == 2 || mode == 3 ? std::span<const uint8_t>(lines) : bytes;
  if (mode < 3) {
    // What the build makes in its output and work folders it can make again from the project,
    // and the records of the build name each such file's size, inode and times: a file that a
    // crash of the system left empty, short, old or missing no longer matches its record and is
    // made again by the next build. Those files are written in place without waiting for the
    // disk. The transmission file, which leaves the computer for the panel, and the user's own
    // files (screens, their backups, libraries) reach the disk before they take their names.
    if (kind == kKindYp5 && s.IsLittleEndianModel()) kind = kKindYp6;
    const Folder folder = FolderOfKind(kind);
    NoteWritten(s, *path);
    const bool transmission = kind == kKindYp5 || kind == kKindYp6 || kind == kKindFirstGenerationYp3;
    if (transmission || (folder != Folder::Output && folder != Folder::Work)) {
      auto saved = plat::SaveFile(*path, out);
      return saved ? true : WriteFailed(s, saved.error());
    }
    plat::WrittenStatus written;
    if (auto put = plat::WriteInPlace(*path, out, &written); !put) return WriteFailed(s, put.error());
    // The status the write left stands for the file in this call: it is not asked for again.
    FileState state;
    state.path = *path;
    state.resolved = std::move(written.path);
    state.exists = true;
    state.device = written.device;
    state.inode = written.inode;
    state.size = written.size;
    state.modified = written.modified;
    state.changed = written.changed;
    state.mode = written.mode;
    state.seenAt = FileClockNow();
    s.statuses.Written(*path, state);
    s.NoteUnsynced(plat::FolderOf(plat::NativePath(*path)));
    return true;
  }
  NoteWritten(s, *path);
  // An append follows no symbolic link planted at the name: such a file is refused.
  if (plat::AppendToFile(*path, out)) return true;
  return WriteFailed(s, plat::ResolvePath(*path) + ": " + std::strerror(errno ? errno : EIO));
}

bool BeginTransmissionFile(const BuildSession& s, std::span<const uint8_t> bytes, plat::PendingFile& file,
                           std::string* why) {
  const std::span<const uint8_t> pieces[1] = {bytes};
  return BeginTransmissionFile(s, std::span<const std::span<const uint8_t>>(pieces), file, why);
}

bool BeginTransmissionFile(const BuildSession& s, std::span<const std::span<const uint8_t>> pieces,
                           plat::PendingFile& file, std::string* why) {
  auto path = MakeFilePath(s, kKindYp5);
  if (!path || path->empty()) {
    if (why) *why = "the project's output folder and name make no path";
    return false;
  }
  NoteWritten(s, *path);
  auto begun = file.begin(*path);
  if (!begun) {
    if (why) *why = begun.error();
    return false;
  }
  bool written = true;
  for (const std::span<const uint8_t>& piece : pieces)
    if (!(written = file.write(piece.data(), piece.size()))) break;
  if (!written) {
    // The write's reason is kept by the file and told by its commit.
    auto told = file.commit();
    if (why) *why = told ? plat::ResolvePath(*path) + ": " + std::strerror(EIO) : told.error();
    file.discard();
    return false;
  }
  file.startSync();
  return true;
}

plat::Result<bool> WriteTransmissionFile(const BuildSession& s, int16_t kind, std::span<const uint8_t> bytes) {
  if (s.holdTransmission) return WriteTransmissionFile(s, kind, plat::Bytes(bytes.begin(), bytes.end()));
  auto path = MakeFilePath(s, kind);
  if (!path || path->empty()) return plat::Fail("the project's output folder and name make no path");
  NoteWritten(s, *path);
  return plat::SaveFile(*path, bytes);
}

plat::Result<bool> WriteTransmissionFile(const BuildSession& s, int16_t kind, plat::Bytes&& bytes) {
  auto path = MakeFilePath(s, kind);
  if (!path || path->empty()) return plat::Fail("the project's output folder and name make no path");
  NoteWritten(s, *path);
  if (s.holdTransmission) {
    // What the caller's rename would not replace is refused now, as the file's own write refuses it.
    const std::string native = plat::ResolvePath(*path);
    struct stat st;
    if (::stat(native.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return plat::Fail(native + ": " + std::strerror(EISDIR));
      if (!S_ISREG(st.st_mode)) return plat::Fail(native + ": " + plat::NotPlainFileText(st.st_mode));
      if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(native.c_str(), W_OK) != 0)
        return plat::Fail(native + ": " + std::strerror(EACCES));
    }
    // The bytes are kept as they are, not copied.
    s.heldTransmission.emplace(std::move(bytes));
    return true;
  }
  return plat::SaveFile(*path, bytes);
}

bool TransmissionNameRefused(const std::string& path) {
  struct stat st;
  const std::string native = plat::ResolvePath(path);
  if (::stat(native.c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode) || ::access(native.c_str(), W_OK) != 0;
}

std::optional<plat::Bytes> ReadTransmissionFile(const BuildSession& s, int16_t kind) {
  if (s.holdTransmission) return s.heldTransmission;
  return ReadKindFile(s, kind, nullptr);
}

int DeleteKindFile(const BuildSession& s, int16_t kind, const char* name) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return -1;
  NoteWritten(s, *path);
  return plat::RemoveFile(*path) ? 0 : -1;
}

const FileState* KindFileStatus(const BuildSession& s, int16_t kind, const char* name) {
  auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) return nullptr;
  return &s.statuses.Status(*path);
}

int AccessKindFile(const BuildSession& s, int16_t kind, const char* name) {
  auto status = KindFileStatus(s, kind, name);
  return status && status->exists ? 0 : -1;
}

std::optional<int64_t> GetKindFileTime(const BuildSession& s, int16_t kind, const char* name) {
  auto status = KindFileStatus(s, kind, name);
  if (!status || !status->exists) return std::nullopt;
  return status->modified / 1000000000;
}

int RenameKindFile(const BuildSession& s, int16_t fromKind, int16_t toKind, const char* name) {
  auto from = MakeFilePath(s, fromKind, name);
  auto to = MakeFilePath(s, toKind, name);
  if (!from || !to || from->empty() || to->empty()) return -1;
  NoteWritten(s, *from);
  NoteWritten(s, *to);
  return plat::RenameFile(*from, *to) ? 0 : -1;
}

void LogKindFileWhy(BuildSession& s, int16_t kind, const char* name, std::string_view damaged) {
  const auto path = MakeFilePath(s, kind, name);
  if (!path || path->empty()) {
    if (kind == kKindTextureFile || kind == kKindBitmapFile)
      s.LogF("  %s is not in the project's %s list\n", name ? name : "",
             kind == kKindTextureFile ? "texture" : "bitmap");
    return;
  }
  // The path as the records hold it (in the code page, as the log is written), made whole with
  // the working folder that a relative project folder is taken from.
  std::string shown = plat::NativePath(*path);
  if (shown.empty() || shown[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) shown = plat::StoredPath(cwd) + "/" + shown;
  }
  const std::string disk = plat::ResolvePath(*path);
  std::string why = plat::ReadRefusal(disk);
  struct stat st;
  if (why.empty() && ::stat(disk.c_str(), &st) != 0) why = std::strerror(errno);
  if (why.empty()) why = damaged;
  if (!why.empty()) s.LogF("  %s: %s\n", shown.c_str(), why.c_str());
}

}  // namespace kiltrum
