#include "editor/project/transfer/combine_project.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "editor/projectdata/memory_report.h"
#include "editor/projectdata/packed_sources.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/upload_archive_record.h"
#include "editor/project/backup/backup_files.h"
#include "editor/project/transfer/download_build.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/message_ids.h"
#include "platform/base/file.h"
#include "platform/base/codepage.h"
#include "platform/base/ini.h"
#include "platform/base/path.h"
#include "platform/base/replace_file.h"
#include "platform/base/scratch_folder.h"
#include "platform/lha/lha.h"

namespace {

// The status of the file a path reaches as FileExists reaches it: a file of exactly the name
// given is the one the case-blind lookup would find.
bool StatReached(const std::string& path, struct stat& st) {
  return ::stat(plat::DiskPath(plat::NativePath(path)).c_str(), &st) == 0 ||
         ::stat(plat::ResolvePath(path).c_str(), &st) == 0;
}

// The file's identity and times as one text ("-" for none): any write, rename or touch of the
// file changes it.
std::string StateText(const struct stat* st) {
  if (!st) return "-";
  // Device, inode and size in hexadecimal, the times' seconds and nanoseconds in decimal, each
  // after a dot but the first (as "%llx.%llx.%llx.%lld.%ld.%lld.%ld" prints them).
  std::string text;
  text.reserve(112);
  char digits[24];  // a 64-bit number's digits and sign
  auto hex = [&](unsigned long long v) { text.append(digits, std::to_chars(digits, digits + sizeof digits, v, 16).ptr); };
  auto dec = [&](long long v) { text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr); };
  auto dot = [&] { text += '.'; };
  hex(static_cast<unsigned long long>(st->st_dev));
  dot();
  hex(static_cast<unsigned long long>(st->st_ino));
  dot();
  hex(static_cast<unsigned long long>(st->st_size));
  dot();
  dec(static_cast<long long>(st->st_mtim.tv_sec));
  dot();
  dec(st->st_mtim.tv_nsec);
  dot();
  dec(static_cast<long long>(st->st_ctim.tv_sec));
  dot();
  dec(st->st_ctim.tv_nsec);
  return text;
}

// The file system's clock now, in nanoseconds since 1970, as it stamps the files it changes (the
// coarse clock: the fine one may run ahead of it within a tick).
int64_t FileClockNow() {
  timespec t{};
  if (clock_gettime(CLOCK_REALTIME_COARSE, &t) != 0) clock_gettime(CLOCK_REALTIME, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Whether a status speaks for its file's bytes: a plain file whose modification and change times
// are older than from, the clock before the status was taken. A file changed later gets later
// times; a file with times not older could still change within the same tick of the clock
// without its times moving. Times in whole seconds (file systems of coarse times, such as FAT)
// are taken to move in steps of two seconds.
bool Settled(const struct stat* st, int64_t from) {
  auto older = [from](const timespec& t) {
    const int64_t nanos = int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
    return nanos < (t.tv_nsec == 0 ? from - int64_t{2000000000} : from);
  };
  return st && S_ISREG(st->st_mode) && older(st->st_mtim) && older(st->st_ctim);
}

// The status that the build under way took of the file, when it took one under the very name
// that StatReached would look at first (the screen files it checked): the file is not asked again.
bool StatTakenByBuild(const std::string& path, struct stat& st) {
  if (plat::DiskPath(plat::NativePath(path)) != path) return false;
  KILTRUM_FILE_STATUS taken{};
  if (BuildInputStatus(path.c_str(), &taken) != 1) return false;
  // Nanoseconds since 1970 back into seconds and the nanoseconds of the second, for times before
  // 1970 too.
  auto time = [](int64_t nanos) {
    constexpr int64_t kSecond = 1000000000;
    int64_t seconds = nanos / kSecond, rest = nanos % kSecond;
    if (rest < 0) {
      rest += kSecond;
      --seconds;
    }
    timespec t{};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>(rest);
    return t;
  };
  st = {};
  st.st_dev = static_cast<dev_t>(taken.device);
  st.st_ino = static_cast<ino_t>(taken.inode);
  st.st_size = static_cast<off_t>(taken.size);
  st.st_mode = static_cast<mode_t>(taken.mode);
  st.st_mtim = time(taken.modified);
  st.st_ctim = time(taken.changed);
  return true;
}

// The status of each file that a plan names, taken once: the plan's state texts and the space
// check of the combine that follows answer from it. A file the build under way has just looked
// at (every screen file) is taken from the build: the plan runs between the screens and the
// download data, and a file saved since the build looked is recorded with its older status, so
// the next build packs it again, as it converts it again.
class SourceStates {
 public:
  // The status, or null when no file is there.
  const struct stat* Of(const std::string& path) {
    auto [it, added] = known_.try_emplace(path);
    if (added) {
      struct stat st;
      if (StatTakenByBuild(path, st) || StatReached(path, st)) it->second = st;
    }
    return it->second ? &*it->second : nullptr;
  }

 private:
  std::unordered_map<std::string, std::optional<struct stat>> known_;
};

}  // namespace

// What the plan of a combine found, for the combine that follows it at once: the status of every
// file it named and, when the plan could be made, the files it named (the first generation's) or
// the project's backup set with its use file read and its files collected.
struct CombineScan {
  SourceStates states;
  std::optional<std::vector<std::pair<std::string, std::string>>> firstCopies;
  std::unique_ptr<BackupFileSet> set;
};

namespace {

void Put32(uint8_t* p, uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (little ? 8 * i : 24 - 8 * i));
}

// The section length at lengthAt and its complement at complementAt of the head grow by appended.
bool GrowSectionLength(std::vector<uint8_t>& file, uint32_t appended, size_t headerSize, size_t lengthAt,
                       size_t complementAt, bool little) {
  if (file.size() < headerSize) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= uint32_t{file[lengthAt + i]} << (little ? 8 * i : 24 - 8 * i);
  length += appended;
  Put32(file.data() + lengthAt, length, little);
  Put32(file.data() + complementAt, ~length, little);
  return true;
}

bool GrowYp5(std::vector<uint8_t>& file, uint32_t appended, bool little) {
  return GrowSectionLength(file, appended, 108, 96, 104, little);
}

bool GrowYp3(std::vector<uint8_t>& file, uint32_t appended) { return GrowSectionLength(file, appended, 100, 90, 96, false); }

// The transmission file's bytes with the archive, its padding and its record behind them and the
// header's length of the last section grown by what they add; false when the file is too short
// for its header or the sizes do not fit the record's numbers.
bool AddArchive(std::vector<uint8_t>& file, std::span<const uint8_t> archive, bool first, bool little) {
  const uint64_t s1 = file.size();
  if (s1 > 0xFFFFFFFFull || archive.size() > 0xFFFFFFFFull - s1) return false;
  const uint32_t s2 = static_cast<uint32_t>(archive.size());
  const uint32_t padding = first ? s2 % 2 : (4 - s2 % 4) % 4;
  UploadArchiveRecord rec{first, static_cast<uint32_t>(s1), s2};
  const bool checkLittle = !first && little;
  // The record's sum covers the archive with its padding, whose zero bytes add nothing to it.
  const std::vector<uint8_t> record = EncodeUploadArchiveRecord(rec, Checksum16(archive, checkLittle), little);
  const uint32_t appended = s2 + padding + static_cast<uint32_t>(record.size());
  if (!(first ? GrowYp3(file, appended) : GrowYp5(file, appended, little))) return false;
  file.reserve(file.size() + appended);
  file.insert(file.end(), archive.begin(), archive.end());
  file.insert(file.end(), padding, 0);
  file.insert(file.end(), record.begin(), record.end());
  return true;
}

// The transmission file's bytes with the archive behind them as AddArchive makes them, written as
// PutWhole writes a file without gathering them in one buffer first: the file's head with the
// length of its last section grown, the rest of its bytes as they stand, the archive, its padding
// and its record. Nothing when the file is too short for its head or too long with the archive (as
// AddArchive answers false), else what PutWhole answers; size receives the file's size.
std::optional<plat::Result<bool>> PutWithArchive(std::string_view transmission, std::span<const uint8_t> file,
                                  std::span<const uint8_t> archive, bool first, bool little, size_t& size) {
  const uint64_t s1 = file.size();
  if (s1 > 0xFFFFFFFFull || archive.size() > 0xFFFFFFFFull - s1) return std::nullopt;
  const uint32_t s2 = static_cast<uint32_t>(archive.size());
  const uint32_t padding = first ? s2 % 2 : (4 - s2 % 4) % 4;
  UploadArchiveRecord rec{first, static_cast<uint32_t>(s1), s2};
  const std::vector<uint8_t> record = EncodeUploadArchiveRecord(rec, Checksum16(archive, !first && little), little);
  const uint32_t appended = s2 + padding + static_cast<uint32_t>(record.size());
  const size_t headSize = std::min<size_t>(file.size(), first ? 100 : 108);
  std::vector<uint8_t> head(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headSize));
  if (!(first ? GrowYp3(head, appended) : GrowYp5(head, appended, little))) return std::nullopt;
  plat::PendingFile out;
  if (auto made = out.begin(transmission, plat::Durability::Unsynced); !made) return made;
  const uint8_t zeros[4] = {};
  out.write(head.data(), head.size());
  out.write(file.data() + headSize, file.size() - headSize);
  out.write(archive.data(), archive.size());
  out.write(zeros, padding);
  out.write(record.data(), record.size());
  size = file.size() + appended;
  return out.commit();
}

// Whether the bytes end in the record that a packed project leaves behind it.
bool HoldsPackedProject(std::span<const uint8_t> file) {
  return file.size() >= kUploadRecordSize && DecodeUploadArchiveRecord(file.last(kUploadRecordSize)).ok();
}

// Puts the whole file in place of the transmission file: written to a temporary file of its own
// and renamed over the name, so that the name never holds a part of it and nothing at the name (a
// link planted there above all) is written through. The build makes the file again from its
// inputs, and a file a crash of the system left short or old is told by the combine's record
// (its size and times) and by the file's own section length and archive record, so the rename
// does not wait for the disk: a build of one changed screen would wait for megabytes.
plat::Result<bool> PutWhole(std::string_view transmission, std::span<const uint8_t> file) {
  return plat::SaveFile(transmission, file, plat::Durability::Unsynced);
}

// The steps shared by both record writers; false at the first that fails.
bool AppendArchive(std::string_view transmission, std::string_view archivePath, bool first, bool little) {
  auto file = plat::LoadFile(transmission);
  auto archive = plat::LoadFile(archivePath);
  if (!file.ok() || !archive.ok()) return false;
  std::vector<uint8_t> whole = std::move(*file);
  return AddArchive(whole, *archive, first, little) && PutWhole(transmission, whole).ok();
}

int AppendWithReport(std::string_view transmission, std::string_view archive, bool first, bool little) {
  if (AppendArchive(transmission, archive, first, little)) return 1;
  ShowWarning(msg::E015, msg::WhyFileOperation);
  return 0;
}

// The files of a combine packed straight from where they lie, without copies in the temporary
// folder. The archive is the one PackFolder makes of that folder after the copies (each member
// under the name the file system shows, sorted by it) as long as the folder starts empty and
// every file goes in under a name of its own: no two names meet in one file there without regard
// to case (nor in the earlier disk form a case-blind lookup also tries), and each source is a
// file that reads. Add answers false for anything else, before anything is shown, and so does
// Pack for a file that does not read; the combine then copies through the folder as before.
class DirectPack {
 public:
  DirectPack(const CombineSettings& s, SourceStates& states, int64_t racyFrom)
      : builtInput_(s.builtInput), states_(states), racyFrom_(racyFrom) {}
  // The record of the last combine's files, for the files whose status is still the recorded one.
  void UseRecord(const PackedSources* known) { known_ = known; }
  // The file is read when the archive is made (Pack fails when it cannot be), unless the build
  // that has just ended read it and hands over its bytes, or the record vouches for its bytes by
  // its status and the earlier cache keeps their packed form. The status is taken before the
  // bytes are read (the build's, taken before its read, where it has one).
  bool AddFile(const std::string& source, const std::string& name) {
    std::string disk;
    if (!Claim(name, disk)) return false;
    plat::lha::Entry e;
    e.name = std::move(disk);
    const struct stat* st = states_.Of(source);
    const bool settled = Settled(st, racyFrom_);
    std::string state = settled ? StateText(st) : std::string();
    if (!builtInput_ || !builtInput_(source, e.data)) {
      e.source = source;
      if (known_ && settled) {
        const auto it = known_->find(source);
        if (it != known_->end() && it->second.state == state) {
          e.knownDigest = it->second.digest;
          e.knownLength = it->second.length;
        }
      }
    }
    if (settled) statesByName_[e.name] = {source, std::move(state)};
    entries_.push_back(std::move(e));
    return true;
  }
  // After the packer made the archive of Sorted(): the record of the files packed from where they
  // lie whose statuses speak for their bytes.
  PackedSources Record(const plat::lha::Packer& packer) const {
    PackedSources out;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const auto it = statesByName_.find(entries_[i].name);
      if (it == statesByName_.end()) continue;
      const size_t length = packer.LengthOf(i);
      if (length > 0xFFFFFFFFu) continue;
      out[it->second.first] = PackedSource{it->second.second, packer.DigestOf(i), static_cast<uint32_t>(length)};
    }
    return out;
  }
  bool AddText(std::string_view text, const std::string& name) {
    std::string disk;
    if (!Claim(name, disk)) return false;
    entries_.push_back(plat::lha::Entry{std::move(disk), std::vector<uint8_t>(text.begin(), text.end())});
    return true;
  }
  // The members in the order of the archive.
  std::span<const plat::lha::Entry> Sorted() {
    std::sort(entries_.begin(), entries_.end(),
              [](const plat::lha::Entry& a, const plat::lha::Entry& b) { return a.name < b.name; });
    return entries_;
  }

 private:
  bool Claim(const std::string& name, std::string& disk) {
    const std::string native = plat::NativePath(name);
    if (native.empty() || native == "." || native == ".." || native.find('/') != std::string::npos) return false;
    disk = plat::DiskPath(native);
    const std::string earlier = plat::EarlierDiskPath(native);
    if (!keys_.insert(plat::UpperCase(disk)).second) return false;
    return earlier == disk || keys_.insert(plat::UpperCase(earlier)).second;
  }
  const std::function<bool(const std::string&, std::vector<uint8_t>&)>& builtInput_;
  SourceStates& states_;
  const int64_t racyFrom_;
  const PackedSources* known_ = nullptr;
  // By member name: the file's path and its status text, for the files whose status is settled.
  std::unordered_map<std::string, std::pair<std::string, std::string>> statesByName_;
  std::vector<plat::lha::Entry> entries_;
  std::unordered_set<std::string> keys_;
};

enum class Direct { kPacked, kFailed, kLongWay };

bool CopyInto(const std::string& source, const std::string& folder, const std::string& name) {
  return CopyFileKeepTime(source, folder + name) != 0;
}

// First-generation panels: the build's work folder, then the project's "*.SH?" and "*.S6?"; each
// file with the name it takes in the pack.
std::vector<std::pair<std::string, std::string>> FirstGenerationCopies(const Project& project) {
  std::vector<std::pair<std::string, std::string>> copies;
  std::vector<std::string> names;
  ListFolderFiles(names, project.obj3Folder, "*.*");
  for (const auto& n : names) copies.emplace_back(project.obj3Folder + n, n);
  for (const char* pattern : {"*.SH?", "*.S6?"}) {
    names.clear();
    ListFolderFiles(names, project.dir, pattern);
    for (const auto& n : names) copies.emplace_back(project.dir + n, n);
  }
  return copies;
}

void CollectFirstGeneration(const Project& project, const std::string& temp) {
  for (const auto& [source, name] : FirstGenerationCopies(project)) CopyInto(source, temp, name);
}

Direct CollectFirstGenerationDirect(const Project& project, DirectPack& pack, const CombineScan* scan) {
  const auto copies = scan && scan->firstCopies ? *scan->firstCopies : FirstGenerationCopies(project);
  for (const auto& [source, name] : copies)
    if (!pack.AddFile(source, name)) return Direct::kLongWay;
  return Direct::kPacked;
}

// Reads the build's ".USE" file of the project into its backup file set; false after the report.
bool ReadProjectUse(BackupFileSet& set, const Project& project, const CombineSettings& s) {
  const std::string useFile = plat::FolderOf(s.transmissionFile) + "/" + project.name + ".USE";
  if (!FileExists(useFile)) {
    ShowWarning(msg::W014, msg::WhyNoLibraryList);
    return false;
  }
  if (!set.ReadUseFile(useFile)) {
    ShowFileError(msg::E003, useFile.c_str(), msg::WhyFile);
    return false;
  }
  return true;
}

// The project definition and, when the project has one, its user functions, each with the name it
// takes in the pack.
std::vector<std::pair<std::string, std::string>> DefinitionCopies(const Project& project, const CombineSettings& s) {
  std::vector<std::pair<std::string, std::string>> copies{
      {s.programFolder + "SYSTEM/" + project.name + ".PRO", project.name + ".PRO"}};
  if (!project.fileFnc.empty() && FileExists(project.UserFunctionFilePath()))
    copies.emplace_back(project.UserFunctionFilePath(), project.fileFnc);
  return copies;
}

// Later panels: the project definition and its user functions, then a backup file set of the
// project with the library members it uses (the list files, the project's files, the members'
// files). False after the report.
bool CollectProject(const Project& project, const CombineSettings& s, const std::string& temp) {
  BackupFileSet set(project, s.programFolder);
  set.SetFolders(temp, project.dir, true);
  if (!ReadProjectUse(set, project, s)) return false;
  bool ok = true;
  for (const auto& [source, name] : DefinitionCopies(project, s)) ok = ok && CopyInto(source, temp, name);
  ok = ok && set.WriteListFiles();
  while (ok && set.HasMore()) ok = set.CurrentFits() && set.CopyCurrent();
  if (!ok) {
    ShowWarning(msg::E011, msg::WhyCopy);
    return false;
  }
  return true;
}

// CollectProject's files into a direct pack, with the same checks and messages; kLongWay (before
// anything is shown) for a file the direct pack cannot take as the copies would. After a plan, its
// set (the use file read and the files collected just before) and the status it took of each file
// serve again.
Direct CollectProjectDirect(const Project& project, const CombineSettings& s, const std::string& temp,
                            DirectPack& pack, CombineScan* scan) {
  const bool planned = scan && scan->set;
  BackupFileSet own(project, s.programFolder);
  BackupFileSet& set = planned ? *scan->set : own;
  if (planned) {
    set.sourceSize = [&states = scan->states](const std::string& path) -> std::optional<int64_t> {
      const struct stat* st = states.Of(path);
      if (!st) return std::nullopt;
      return static_cast<int64_t>(st->st_size);
    };
  } else {
    set.SetFolders(temp, project.dir, true);
  }
  // Nothing is written into the folder while the files are checked: its free space is asked once.
  set.freeBytes = [ask = set.freeBytes, known = std::optional<long>()](std::string_view folder) mutable {
    if (!known) known = ask ? ask(folder) : -1;
    return *known;
  };
  if (!planned && !ReadProjectUse(set, project, s)) return Direct::kFailed;
  for (const auto& [source, name] : DefinitionCopies(project, s))
    if (!pack.AddFile(source, name)) return Direct::kLongWay;
  std::vector<std::pair<std::string, std::string>> lists;
  bool ok = set.ListFileTexts(lists, !planned);
  for (const auto& [name, text] : lists)
    if (ok && !pack.AddText(text, name)) return Direct::kLongWay;
  while (ok && set.HasMore()) {
    ok = set.CurrentFits();
    std::string source, destination;
    if (ok && !(set.GetCurrentPaths(source, destination) && pack.AddFile(source, plat::LeafOf(destination))))
      return Direct::kLongWay;
    if (ok) set.Skip();
  }
  if (!ok) {
    ShowWarning(msg::E011, msg::WhyCopy);
    return Direct::kFailed;
  }
  return Direct::kPacked;
}

}  // namespace

int ChangeYp5SectionLength(std::string_view path, uint32_t appended, bool littleEndian) {
  auto file = plat::LoadFile(path);
  return file.ok() && GrowYp5(*file, appended, littleEndian) && PutWhole(path, *file).ok() ? 1 : 0;
}

int ChangeYp3SectionLength(std::string_view path, uint32_t appended) {
  auto file = plat::LoadFile(path);
  return file.ok() && GrowYp3(*file, appended) && PutWhole(path, *file).ok() ? 1 : 0;
}

int AppendSysIdRecord(std::string_view transmission, std::string_view archive, bool littleEndian) {
  return AppendWithReport(transmission, archive, false, littleEndian);
}

int AppendDeVadaRecord(std::string_view transmission, std::string_view archive) {
  return AppendWithReport(transmission, archive, true, false);
}


namespace {

// The project's own cache of its archive's packed members: "<project>.LZC" beside the
// transmission file, in the output folder that a clean build empties. Empty for a first-generation
// pack whose work folder (packed whole) would hold it.
std::string PackCacheFile(const Project& project, const CombineSettings& s) {
  const std::string output = plat::FolderOf(s.transmissionFile) + "/";
  if (s.transmissionFile.empty() || (s.firstGeneration && plat::UpperCase(output) == plat::UpperCase(project.obj3Folder)))
    return {};
  return output + project.name + ".LZC";
}

// The record of the files packed ("<project>.LZS"), beside the cache; empty without a cache.
std::string PackedSourcesFile(const std::string& cacheFile) {
  return cacheFile.empty() ? std::string() : cacheFile.substr(0, cacheFile.size() - 4) + ".LZS";
}

// The record as the last combine left it: a missing, unreadable, oversized or damaged one is an
// empty record, and every file is read.
PackedSources LoadPackedSources(const std::string& path) {
  auto bytes = plat::LoadFile(path, int64_t{256} << 20);
  return bytes.ok() ? DecodePackedSources(*bytes) : PackedSources{};
}

// The cache as the last combine left it: a missing, unreadable, oversized or damaged one is an
// empty cache (PackCache::Decode takes nothing it cannot check).
plat::lha::PackCache LoadPackCache(const std::string& path) {
  if (path.empty()) return {};
  auto bytes = plat::LoadFile(path, int64_t{256} << 20);
  return bytes.ok() ? plat::lha::PackCache::Decode(*bytes) : plat::lha::PackCache{};
}

}  // namespace

// The combine in pieces: the collection of the files up to the packer, the members packed a few
// at a time, then the archive appended to the transmission file. Each Step does the next piece
// and answers ProjectCombine::kUnderWay while one is left, else the combine's result.
class CombinePieces {
 public:
  CombinePieces(const Project& project, const CombineSettings& s, CombineScan* scan)
      : project_(project), s_(s), scan_(scan), shared_(s.programFolder + "QX_TMP/"),
        pack_(s, scan ? scan->states : ownStates_, s.racyFrom ? s.racyFrom : FileClockNow()),
        cacheFile_(PackCacheFile(project, s)), sourcesFile_(PackedSourcesFile(cacheFile_)) {}

  // whole: no caller waits between pieces, so the packer takes every member left at once.
  int Step(bool whole) {
    if (!started_) {
      started_ = true;
      return Start();
    }
    if (packer_ && !whole && packer_->PackSome()) return ProjectCombine::kUnderWay;
    std::optional<plat::Result<std::vector<uint8_t>>> packed;
    if (packer_) {
      // A file that does not read goes the long way too, which reports it as the copy does.
      if (auto made = packer_->Finish(); made.ok()) {
        packed.emplace(std::move(made));
        kept_ = packer_->Kept();
        sources_ = pack_.Record(*packer_);
      }
      packer_.reset();
    }
    if (!packed) {
      if (s_.firstGeneration)
        CollectFirstGeneration(project_, temp_);
      else if (!CollectProject(project_, s_, temp_))
        return 0;
      packed.emplace(plat::lha::PackFolder(temp_));
    }
    const int r = Append(*packed);
    scratch_.remove();
    // The members' packed forms are kept for the next combine, which packs only what changed.
    // Without them (a folder packed the long way, a failed append) the old ones go: they may no
    // longer be this project's.
    if (r == 1 && kept_ && !cacheFile_.empty()) {
      const std::vector<uint8_t> bytes = kept_->Encode();
      if (!plat::SaveFile(cacheFile_, bytes, plat::Durability::Unsynced)) plat::RemoveFile(cacheFile_);
      // The record of the files goes with the cache (a record without one serves nothing).
      const std::vector<uint8_t> record = EncodePackedSources(sources_);
      if (!plat::SaveFile(sourcesFile_, record, plat::Durability::Unsynced)) plat::RemoveFile(sourcesFile_);
    } else if (!cacheFile_.empty()) {
      for (const std::string& file : {cacheFile_, sourcesFile_})
        if (FileExists(file)) plat::RemoveFile(file);
    }
    return r;
  }

 private:
  int Start() {
    // The files are collected in a folder of this combine's own inside the temporary folder, made
    // fresh: nothing that another build or process puts into the temporary folder reaches the pack.
    if (auto made = scratch_.make(shared_, "combine"); !made) {
      ShowWarningIdsWithText(msg::E011, made.error().c_str(), msg::WhyCopy);
      return 0;
    }
    temp_ = scratch_.path();
    // The record of the last combine's files is read before the files are collected, each of
    // which it may vouch for.
    if (!sourcesFile_.empty()) {
      known_ = LoadPackedSources(sourcesFile_);
      pack_.UseRecord(&known_);
    }
    // The files go straight into the archive when each takes a name of its own there; else they
    // are copied into the folder and the folder is packed.
    const Direct direct = s_.firstGeneration ? CollectFirstGenerationDirect(project_, pack_, scan_)
                                             : CollectProjectDirect(project_, s_, temp_, pack_, scan_);
    if (direct == Direct::kFailed) {
      scratch_.remove();
      return 0;
    }
    if (direct == Direct::kPacked) {
      earlier_ = LoadPackCache(cacheFile_);
      packer_.emplace(pack_.Sorted(), &earlier_);
    }
    return ProjectCombine::kUnderWay;
  }

  int Append(const plat::Result<std::vector<uint8_t>>& archive) {
    if (!archive.ok()) {
      ShowWarningIdsWithText(msg::E011, archive.error().c_str(), msg::WhyCopy);
      return 0;
    }
    // The file the build held, finished here and put in place whole, written from the build's
    // bytes; without one, the file the build left under its name (a file that carries a packed
    // project already is not packed twice).
    std::optional<std::optional<plat::Result<bool>>> put;
    size_t size = 0;
    auto finish = [&](std::span<const uint8_t> held) {
      put.emplace(PutWithArchive(s_.transmissionFile, held, *archive, s_.firstGeneration, s_.littleEndian, size));
    };
    if (!(s_.builtTransmission && s_.builtTransmission(finish) && put)) {
      if (!FileExists(s_.transmissionFile)) return 0;
      auto read = plat::LoadFile(s_.transmissionFile);
      if (!read.ok()) {
        ShowWarningIdsWithText(msg::E015, read.error().c_str(), msg::WhyFileOperation);
        return 0;
      }
      if (HoldsPackedProject(*read)) {
        const std::string why = plat::ResolvePath(s_.transmissionFile) + ": it carries a packed project already";
        ShowWarningIdsWithText(msg::E015, why.c_str(), msg::WhyFileOperation);
        return 0;
      }
      put.emplace(PutWithArchive(s_.transmissionFile, *read, *archive, s_.firstGeneration, s_.littleEndian, size));
    }
    if (!*put) {
      const std::string why = plat::ResolvePath(s_.transmissionFile) + ": too short for its header, or too long";
      ShowWarningIdsWithText(msg::E015, why.c_str(), msg::WhyFileOperation);
      return 0;
    }
    if (!**put) {
      ShowWarningIdsWithText(msg::E015, (*put)->error().c_str(), msg::WhyFileOperation);
      return 0;
    }

    const std::string output = plat::FolderOf(s_.transmissionFile) + "/";
    MemoryReport report;
    if (report.Read(output + project_.name + ".MEM")) {
      report.dataSize = std::to_string(size);
      report.Write(output + project_.name + ".MEM");
    }
    return 1;
  }

  const Project& project_;
  const CombineSettings& s_;
  CombineScan* scan_;
  const std::string shared_;  // the program's temporary folder
  plat::ScratchFolder scratch_;
  std::string temp_;  // the combine's own folder in it
  bool started_ = false;
  SourceStates ownStates_;  // the statuses of the files, without a plan's
  DirectPack pack_;
  const std::string cacheFile_;       // the members' packed forms, or empty when none are kept
  const std::string sourcesFile_;     // the record of the files packed, beside it
  PackedSources known_;               // as the last combine left it
  PackedSources sources_;             // as this one packed them
  plat::lha::PackCache earlier_;      // as the last combine left them
  std::optional<plat::lha::PackCache> kept_;  // as this one packed them
  std::optional<plat::lha::Packer> packer_;
};

namespace {

int Combine(const Project& project, const CombineSettings& s, CombineScan* scan) {
  CombinePieces pieces(project, s, scan);
  int r;
  while ((r = pieces.Step(true)) == ProjectCombine::kUnderWay) {
  }
  return r;
}

}  // namespace

int CombineProjectFile(const Project& project, const CombineSettings& s) { return Combine(project, s, nullptr); }

namespace {

std::string StateText(const std::string& path) {
  struct stat st;
  return StateText(StatReached(path, st) ? &st : nullptr);
}

uint64_t Feed(uint64_t h, std::string_view text) {
  for (char c : text) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001B3ull;
  }
  // A separator that no text holds, so that two texts never run into one.
  h ^= 0x100;
  return h * 0x100000001B3ull;
}

// Whether the file ends in the record that a packed project leaves behind it.
bool EndsInPackedProject(const std::string& path) {
  plat::File f;
  if (!f.open(path, plat::OpenMode::Read)) return false;
  const int64_t length = f.length();
  std::vector<uint8_t> tail(kUploadRecordSize);
  size_t got = 0;
  const bool read = length >= int64_t(tail.size()) && f.seek(length - int64_t(tail.size()), plat::SeekOrigin::Begin) >= 0 &&
                    f.read(tail.data(), tail.size(), &got) && got == tail.size();
  f.abort();
  return read && DecodeUploadArchiveRecord(tail).ok();
}

}  // namespace

ProjectCombine::ProjectCombine(const Project& project, CombineSettings settings, bool pack)
    : project_(project), settings_(std::move(settings)), pack_(pack) {
  // Made before the build whose statuses of the files the combine takes.
  if (settings_.racyFrom == 0) settings_.racyFrom = FileClockNow();
  const std::string output = plat::FolderOf(settings_.transmissionFile) + "/";
  stampFile_ = output + project_.name + ".CMB";
  memoryReport_ = output + project_.name + ".MEM";
}

std::optional<std::string> ProjectCombine::Plan(CombineScan* scan) const {
  SourceStates ownStates;
  SourceStates& states = scan ? scan->states : ownStates;
  auto stateOf = [&states](const std::string& path) { return StateText(states.Of(path)); };
  uint64_t h = 0xCBF29CE484222325ull;
  if (settings_.firstGeneration) {
    h = Feed(Feed(h, "first"), settings_.transmissionFile);
    auto copies = FirstGenerationCopies(project_);
    for (const auto& [source, name] : copies) h = Feed(Feed(Feed(h, source), name), stateOf(source));
    if (scan) scan->firstCopies = std::move(copies);
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return std::string(text);
  }
  const std::string output = plat::FolderOf(settings_.transmissionFile) + "/";
  const std::string useFile = output + project_.name + ".USE";
  if (!FileExists(useFile)) return std::nullopt;
  auto set = std::make_unique<BackupFileSet>(project_, settings_.programFolder);
  set->SetFolders(settings_.programFolder + "QX_TMP/", project_.dir, true);
  std::string lists;
  std::vector<std::pair<std::string, std::string>> copies;
  if (!set->ReadUseFile(useFile) || !set->PlanCopies(lists, copies)) return std::nullopt;
  h = Feed(h, settings_.littleEndian ? "little" : "big");
  h = Feed(h, settings_.transmissionFile);
  h = Feed(h, lists);
  const std::string pro = settings_.programFolder + "SYSTEM/" + project_.name + ".PRO";
  h = Feed(Feed(h, pro), stateOf(pro));
  if (!project_.fileFnc.empty()) {
    const std::string fnc = project_.UserFunctionFilePath();
    h = Feed(Feed(Feed(h, fnc), project_.fileFnc), stateOf(fnc));
  }
  for (const auto& [source, destination] : copies)
    h = Feed(Feed(Feed(h, source), plat::LeafOf(destination)), stateOf(source));
  if (scan) scan->set = std::move(set);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::string(text);
}

bool ProjectCombine::StampHolds(const std::string& plan) const {
  // The record is read once for its three keys.
  plat::IniReadScope once;
  auto value = [this](const char* key) { return plat::GetProfileString(stampFile_, "Combine", key, "", 256); };
  const std::string file = StateText(settings_.transmissionFile);
  return file != "-" && value("Plan") == plan && value("File") == file && value("Memory") == StateText(memoryReport_);
}

void ProjectCombine::BeforeBuild() {
  // A combine given up half-way is forgotten.
  pieces_.reset();
  scan_.reset();
  combinePlan_.reset();
  kept_ = false;
  plan_.reset();
  // Without a record (a build from nothing) no plan could match one: none is made.
  if (pack_ && FileExists(stampFile_)) {
    // The files' states are kept for the combine after the build: the build writes none of the
    // files a second-generation combine packs, and a file saved meanwhile is recorded with its
    // older state, so the next build packs it again. A first-generation combine packs the build's
    // work folder, which the build is about to write.
    if (!settings_.firstGeneration) scan_ = std::make_unique<CombineScan>();
    plan_ = Plan(scan_.get());
    kept_ = plan_ && StampHolds(*plan_);
  }
  if (kept_) return;
  // A file that holds a packed project this build would not pack (none now, or other files) is
  // removed, so that the build makes it anew rather than keep it.
  const std::string file = StateText(settings_.transmissionFile);
  if (file == "-") return;
  const bool stamped = plat::GetProfileString(stampFile_, "Combine", "File", "", 256) == file;
  if (stamped || EndsInPackedProject(settings_.transmissionFile)) plat::RemoveFile(settings_.transmissionFile);
  if (FileExists(stampFile_)) plat::RemoveFile(stampFile_);
}

ProjectCombine::~ProjectCombine() = default;

int ProjectCombine::AfterBuild(const std::function<bool()>& keepOutputs) {
  int r;
  while ((r = AfterBuildPiece(keepOutputs, nullptr)) == kUnderWay) {
  }
  return r;
}

int ProjectCombine::AfterBuildPiece(const std::function<bool()>& keepOutputs, const std::function<bool()>& inTime) {
  if (!pieces_) {
    if (!pack_) return 1;
    // The build kept the file: it still holds the very project a combine would pack now.
    if (kept_ && StampHolds(*plan_)) return 1;
    if (FileExists(stampFile_)) plat::RemoveFile(stampFile_);
    // The combine takes what the plan found just before: the project's files, listed and asked once.
    // The states the check before the build took, when it took them; the lists are read anew.
    if (scan_) {
      scan_->firstCopies.reset();
      scan_->set.reset();
    } else {
      scan_ = std::make_unique<CombineScan>();
    }
    combinePlan_ = Plan(scan_.get());
    pieces_ = std::make_unique<CombinePieces>(project_, settings_, scan_.get());
    if (inTime && !inTime()) return kUnderWay;
  }
  int r;
  do r = pieces_->Step(!inTime);
  while (r == kUnderWay && (!inTime || inTime()));
  if (r == kUnderWay) return r;
  pieces_.reset();
  scan_.reset();
  const std::optional<std::string> plan = std::move(combinePlan_);
  combinePlan_.reset();
  if (r != 1 || !plan || !keepOutputs || !keepOutputs()) return r;
  const std::string text = "[Combine]\r\nPlan=" + *plan + "\r\nFile=" + StateText(settings_.transmissionFile) +
                           "\r\nMemory=" + StateText(memoryReport_) + "\r\n";
  // Without the record the next build packs the project again.
  (void)plat::SaveFile(stampFile_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                       plat::Durability::Unsynced);
  return r;
}

void CombineProjectAfterBuild(DownloadBuild& build, const Project& project, const std::string& programFolder,
                              bool pack) {
  const int code = TextToLong(project.panel);
  const bool first = IsPanelModel200To399(project.panel), little = code >= 600 && code <= 699;
  // The screen files the build has just converted are packed from the bytes it read.
  auto builtInput = [](const std::string& path, std::vector<uint8_t>& bytes) {
    return TakeBuildInput(
               path.c_str(),
               [](void* to, const unsigned char* b, unsigned int n) {
                 static_cast<std::vector<uint8_t>*>(to)->assign(b, b + n);
               },
               &bytes) == 1;
  };
  // The file the build held rather than put in place, finished by the combine from the build's
  // own bytes.
  auto builtTransmission = [](const std::function<void(std::span<const uint8_t>)>& use) {
    return TakeTransmissionFile(
               [](void* to, const unsigned char* b, unsigned int n) {
                 (*static_cast<const std::function<void(std::span<const uint8_t>)>*>(to))(std::span(b, n));
               },
               const_cast<std::function<void(std::span<const uint8_t>)>*>(&use)) == 1;
  };
  auto combine = std::make_shared<ProjectCombine>(
      project, CombineSettings{.programFolder = programFolder,
                               .transmissionFile = build.TransmissionFile(),
                               .firstGeneration = first,
                               .littleEndian = little,
                               .builtInput = builtInput,
                               .builtTransmission = builtTransmission,
                               .racyFrom = build.StartedAt()}, pack);
  build.beforeProject = [combine, pack] {
    combine->BeforeBuild();
    // A file that the project is packed behind is finished whole by the combine and put in place
    // by one rename: the build leaves its bytes for it rather than a file without the project.
    HoldTransmissionFile(pack ? 1 : 0);
  };
  if (!pack) {
    build.combineProject = nullptr;
    return;
  }
  build.combineProject = [combine, &build, paths = std::shared_ptr<plat::PathCache>()]() mutable {
    // The path cache reads each folder of the copies once, however many files go into it, over
    // all the pieces of the combine.
    if (!paths) paths = std::make_shared<plat::PathCache>();
    int r;
    {
      plat::PathCacheScope scope(*paths);
      r = combine->AfterBuildPiece([&build] { return build.KeepProjectOutputs(); }, build.inTime);
    }
    if (r != ProjectCombine::kUnderWay) paths.reset();
    return r;
  };
}
