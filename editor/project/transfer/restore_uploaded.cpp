#include "editor/project/transfer/restore_uploaded.h"

#include <algorithm>
#include <vector>

#include "editor/app/upload_archive_record.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/project/backup/restore_project.h"
#include "editor/project/project_services.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/file.h"
#include "platform/lha/lha.h"
#include "platform/ui/cursor.h"

namespace {

constexpr const char* kTempFolder = "QX_TMP/";
constexpr const char* kScratchFile = "$TMP$TMP.BIN";
constexpr const char* kArchiveFile = "$TMP$UPX.LZH";

// Series names by upload file (YP5, YP3, YP6) and edition (1, other).
constexpr uint32_t kSeries[3][2] = {{18704, 18705}, {18706, 18707}, {18708, 18708}};

void CopyFailed(const std::string& file) { ShowWarningIdsWithText(msg::E011, file.c_str(), msg::WhyCopy); }

}  // namespace

std::vector<UploadedFile> ListUploadedFiles(const std::string& folder) {
  std::vector<UploadedFile> out;
  for (int k = 0; k < 3; ++k) {
    const std::string ext = std::string(kUploadFileKinds[k].file).substr(6);  // ".YP5", ...
    std::vector<std::string> names;
    ListFolderFiles(names, folder, ext.c_str());
    std::sort(names.begin(), names.end());
    for (std::string& n : names) out.push_back(UploadedFile{std::move(n), k});
  }
  return out;
}

std::string ExtractUploadedProject(ProjectServices& app, plat::Window* parent) {
  const std::string temp = app.programFolder() + kTempFolder;
  if (!FolderExists(temp) && !MakeFolder(temp)) return {};
  if (!DeleteFolderFiles(temp)) return {};

  // Each upload is named after the project name it was made under.
  const std::vector<UploadedFile> present = ListUploadedFiles(app.uploadFolder());
  if (present.empty()) {
    ShowWarning(msg::E249, msg::WhyNoUpload);
    return {};
  }
  size_t chosen = 0;
  if (present.size() > 1) {
    std::vector<std::string> lines;
    const int edition = app.editionNumber() == 1 ? 0 : 1;
    for (const UploadedFile& f : present)
      lines.push_back(ShownFileName(f.name) + qxres::LoadString(kSeries[f.kind][edition]));
    const plat::Rect at = parent ? parent->windowRect() : plat::Rect{};
    CDlgBrowse picker(at.left + 40, at.top + 40, 0, lines, parent);
    if (picker.DoModal() != plat::kIdOk || picker.selected < 0 || picker.selected >= static_cast<int>(present.size()))
      return {};
    chosen = static_cast<size_t>(picker.selected);
  }
  const UploadFileKind& upload = kUploadFileKinds[present[chosen].kind];

  plat::WaitCursor wait;
  const std::string file = app.uploadFolder() + present[chosen].name;
  const int64_t length = GetFileSizeByName(file);
  if (length < 0) {
    ShowFileError(msg::E002, file.c_str(), msg::WhyFile);
    return {};
  }
  const size_t recordSize = upload.firstGeneration ? kUploadRecordSizeFirst : kUploadRecordSize;
  const std::string scratch = temp + kScratchFile;
  if (length < static_cast<int64_t>(recordSize) ||
      !CopyFileTail(file, length - static_cast<int64_t>(recordSize), scratch)) {
    CopyFailed(file);
    return {};
  }
  std::vector<uint8_t> tail;
  if (!ReadFileBytes(tail, scratch, static_cast<uint32_t>(recordSize)) || tail.size() != recordSize) {
    ShowFileError(msg::E003, scratch.c_str(), msg::WhyFile);
    return {};
  }
  auto record = DecodeUploadArchiveRecord(tail);
  if (!record || record->firstGeneration != upload.firstGeneration) {
    ShowWarning(msg::E250, msg::WhyProjectNotTransmitted);
    return {};
  }
  // The offset and the length come from the panel: the archive must lie inside the file.
  const std::string archivePath = temp + kArchiveFile;
  const int64_t offset = record->archiveOffset, size = record->archiveLength;
  if (offset >= length || size > length - offset || !CopyFileTail(file, offset, scratch) ||
      !CopyFileHead(scratch, size, archivePath)) {
    CopyFailed(file);
    return {};
  }
  auto archive = plat::LoadFile(archivePath);
  if (!archive.ok() || !plat::lha::Extract(*archive, temp).ok()) {
    CopyFailed(archivePath);
    return {};
  }
  std::vector<std::string> projects;
  ListFolderFiles(projects, temp, upload.firstGeneration ? ".CFG" : ".PRO");
  if (projects.empty()) {
    ShowWarning(msg::E251, msg::WhyUploadDestroyed);
    return {};
  }
  return temp + projects[0];
}

void RestoreUploadedProject(ProjectServices& app, plat::Window* parent) {
  const std::string project = ExtractUploadedProject(app, parent);
  if (project.empty()) return;
  CDlgRestoreProject dlg(app, project, 0, parent);
  dlg.DoModal();
}
