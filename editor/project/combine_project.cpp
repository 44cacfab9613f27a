/*
 * Packs a project's files into one archive and appends it to the built transmission file.
 * CombineProjectFile collects the files in an emptied work folder, packs that folder, has the
 * archive, its padding and a describing record appended, and then enters the new file size in the
 * build's memory report. The two record writers differ in padding, byte order and header layout
 * but share their steps. The section length in the header is raised last, once everything it
 * counts has been appended. CombineProjectAfterBuild hangs the whole run on a build as a callback.
 */
#include "editor/project/combine_project.h"

#include <span>

#include "editor/app/memory_report.h"
#include "editor/app/project.h"
#include "editor/app/upload_archive_record.h"
#include "editor/project/backup_files.h"
#include "editor/project/download_build.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/lha/lha.h"

namespace {

constexpr uint32_t kE003 = 16389, kE011 = 16397, kE015 = 16401, kW014 = 16719;
constexpr uint32_t kExplainRead = 16899, kExplainCopy = 16954, kExplainNoUse = 16966, kExplainFile = 16980;

constexpr const char* kArchiveName = "$TMP$UPX.LZH";
constexpr const char* kScratchName = "$TMP$TMP.BIN";

// Writes v as four bytes in the order asked for: 0x1020 becomes 20 10 00 00 with little set and 00
// 00 10 20 without.
void Put32(uint8_t* p, uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (little ? 8 * i : 24 - 8 * i));
}

// Raises the length kept in the file header by the appended byte count and renews its bitwise
// complement, as the two fields must agree. A length of 0x1000 raised by 0x20 gives 0x1020 with
// the complement 0xFFFFEFDF. Both fields must lie wholly within headerSize. The result is 0 when
// the file cannot be opened, read or written.
int ChangeSectionLength(std::string_view path, uint32_t appended, size_t headerSize, size_t lengthAt,
                        size_t complementAt, bool little) {
  CQxFile f(1);
  if (!f.Open(path, CQxFile::modeReadWrite)) return 0;
  std::vector<uint8_t> head(headerSize);
  if (!f.ReadBytes(head.data(), static_cast<uint32_t>(head.size()))) return 0;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= uint32_t{head[lengthAt + i]} << (little ? 8 * i : 24 - 8 * i);
  length += appended;
  Put32(head.data() + lengthAt, length, little);
  Put32(head.data() + complementAt, ~length, little);
  // Reading left the position behind the header; without going back the write would land on the
  // bytes that follow it.
  if (f.Seek(0, 0) != 0) return 0;
  return f.WriteBytes(head.data(), static_cast<uint32_t>(head.size())) ? 1 : 0;
}

// The steps shared by both record writers; false at the first that fails.
bool AppendArchive(std::string_view transmission, std::string_view archivePath, bool first, bool little,
                   std::string_view tempFolder) {
  // Taken before anything is appended, because this size is also the offset at which the archive
  // will start, and the record stores it.
  const int64_t s1 = GetFileSizeByName(transmission);
  auto archive = plat::LoadFile(archivePath);
  // The record and the section length work in 32 bits, so offset and archive size together may not
  // exceed 0xFFFFFFFF. A refusal here comes before the first byte is appended.
  if (s1 < 0 || !archive.ok() || s1 > 0xFFFFFFFFll || archive->size() > 0xFFFFFFFFu - uint64_t(s1)) return false;
  const uint32_t s2 = static_cast<uint32_t>(archive->size());
  if (!AppendFileTo(transmission, archivePath)) return false;
  const std::string scratch = std::string(tempFolder) + kScratchName;
  // The padding follows from the archive's own size, to an even count or to a multiple of four: 13
  // bytes get one zero in the first case and three in the second.
  const uint32_t padding = first ? s2 % 2 : (4 - s2 % 4) % 4;
  std::vector<uint8_t> summed = std::move(*archive);
  if (padding > 0) {
    std::vector<uint8_t> zeros(padding, 0);
    if (!WriteFileBytes(zeros, scratch) || !AppendFileTo(transmission, scratch)) return false;
    // The checksum covers the archive with its zeros, while the record keeps the size without
    // them.
    summed.insert(summed.end(), zeros.begin(), zeros.end());
  }
  UploadArchiveRecord rec{first, static_cast<uint32_t>(s1), s2};
  const bool checkLittle = !first && little;
  std::vector<uint8_t> record = EncodeUploadArchiveRecord(rec, Checksum16(summed, checkLittle), little);
  if (!WriteFileBytes(record, scratch) || !AppendFileTo(transmission, scratch)) return false;
  const uint32_t appended = s2 + padding + static_cast<uint32_t>(record.size());
  return first ? ChangeYp3SectionLength(transmission, appended) != 0
               : ChangeYp5SectionLength(transmission, appended, little) != 0;
}

int AppendWithReport(std::string_view transmission, std::string_view archive, bool first, bool little,
                     std::string_view tempFolder) {
  if (AppendArchive(transmission, archive, first, little, tempFolder)) return 1;
  ShowWarning(kE015, kExplainFile);
  return 0;
}

bool CopyInto(const std::string& source, const std::string& folder, const std::string& name) {
  return CopyFileKeepTime(source, folder + name) != 0;
}

// First-generation panels: the build's work folder, then the project's "*.SH?" and "*.S6?".
void CollectFirstGeneration(const Project& project, const std::string& temp) {
  std::vector<std::string> names;
  ListFolderFiles(names, project.obj3Folder, "*.*");
  for (const auto& n : names) CopyInto(project.obj3Folder + n, temp, n);
  for (const char* pattern : {"*.SH?", "*.S6?"}) {
    names.clear();
    ListFolderFiles(names, project.dir, pattern);
    for (const auto& n : names) CopyInto(project.dir + n, temp, n);
  }
}

// Later panels: the project definition and its user functions, then a backup file set of the
// project with the library members it uses (the list files, the project's files, the members'
// files). False after the report.
bool CollectProject(const Project& project, const CombineSettings& s, const std::string& temp) {
  const std::string output = plat::FolderOf(s.transmissionFile) + "/";
  BackupFileSet set(project, s.programFolder);
  set.SetFolders(temp, project.dir, true);
  const std::string useFile = output + project.name + ".USE";
  // Tested apart from reading, so that a list that does not exist gets another message than one
  // that cannot be read.
  if (!FileExists(useFile)) {
    ShowWarning(kW014, kExplainNoUse);
    return false;
  }
  if (!set.ReadUseFile(useFile)) {
    ShowFileError(kE003, useFile.c_str(), kExplainRead);
    return false;
  }
  // From here ok carries the first failure past the remaining steps to a single report. A project
  // without a user function file is no failure.
  bool ok = CopyInto(s.programFolder + "SYSTEM/" + project.name + ".PRO", temp, project.name + ".PRO");
  if (ok && !project.fileFnc.empty() && FileExists(project.UserFunctionFilePath()))
    ok = CopyInto(project.UserFunctionFilePath(), temp, project.fileFnc);
  ok = ok && set.WriteListFiles();
  while (ok && set.HasMore()) ok = set.CurrentFits() && set.CopyCurrent();
  if (!ok) {
    ShowWarning(kE011, kExplainCopy);
    return false;
  }
  return true;
}

}  // namespace

int ChangeYp5SectionLength(std::string_view path, uint32_t appended, bool littleEndian) {
  return ChangeSectionLength(path, appended, 108, 96, 104, littleEndian);
}

int ChangeYp3SectionLength(std::string_view path, uint32_t appended) {
  return ChangeSectionLength(path, appended, 100, 90, 96, false);
}

int AppendSysIdRecord(std::string_view transmission, std::string_view archive, bool littleEndian,
                      std::string_view tempFolder) {
  return AppendWithReport(transmission, archive, false, littleEndian, tempFolder);
}

int AppendDeVadaRecord(std::string_view transmission, std::string_view archive, std::string_view tempFolder) {
  return AppendWithReport(transmission, archive, true, false, tempFolder);
}


int CombineProjectFile(const Project& project, const CombineSettings& s) {
  const std::string temp = s.programFolder + "QX_TMP/";
  if (!FolderExists(temp) && !MakeFolder(temp)) return 0;
  // Leftovers of an earlier run, its archive and scratch file among them, would otherwise be
  // packed into the new archive.
  if (!DeleteFolderFiles(temp)) return 0;
  if (s.firstGeneration)
    CollectFirstGeneration(project, temp);
  else if (!CollectProject(project, s, temp))
    return 0;

  // The folder is packed in memory before the archive file is created in that same folder, so the
  // archive does not contain itself.
  auto archive = plat::lha::PackFolder(temp);
  const std::string archivePath = temp + kArchiveName;
  if (!archive.ok() || !WriteFileBytes(*archive, archivePath)) {
    ShowWarning(kE011, kExplainCopy);
    return 0;
  }
  if (!FileExists(s.transmissionFile)) return 0;
  const int appended = s.firstGeneration ? AppendDeVadaRecord(s.transmissionFile, archivePath, temp)
                                         : AppendSysIdRecord(s.transmissionFile, archivePath, s.littleEndian, temp);
  if (!appended) return 0;

  const std::string output = plat::FolderOf(s.transmissionFile) + "/";
  MemoryReport report;
  // Has to follow the append, as the size entered is that of the finished transmission file. A
  // report that cannot be read is left alone and does not fail the run.
  if (report.Read(output + project.name + ".MEM")) {
    report.dataSize = std::to_string(GetFileSizeByName(s.transmissionFile));
    report.Write(output + project.name + ".MEM");
  }
  return 1;
}

void CombineProjectAfterBuild(DownloadBuild& build, const Project& project, const std::string& programFolder,
                              bool pack) {
  if (!pack) {
    build.combineProject = nullptr;
    return;
  }
  const int code = TextToLong(project.panel);
  const bool first = IsPanelModel200To399(project.panel), little = code >= 600 && code <= 699;
  // The callback holds references to build and project, so both must outlive it; programFolder is
  // copied. The transmission file's path is asked for when the callback runs, not now.
  build.combineProject = [&build, &project, programFolder, first, little] {
    return CombineProjectFile(project, CombineSettings{programFolder, build.TransmissionFile(), first, little}) == 1;
  };
}
