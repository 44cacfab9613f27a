/*
 * Finds a panel's uploaded file, cuts the project archive out of it and opens the restore dialog
 * on the unpacked project file. The extraction picks one upload, loads it whole, reads the record
 * at its tail to locate the archive, and unpacks that into a scratch folder owned by the caller.
 * Any step that fails shows its own message and returns an empty path, so the caller only has to
 * test for empty and stop.
 */
#include "editor/project/transfer/restore_uploaded.h"

#include <algorithm>
#include <span>
#include <vector>

#include "editor/projectdata/upload_archive_record.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/project/backup/restore_project.h"
#include "editor/project/project_services.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/file.h"
#include "platform/base/scratch_folder.h"
#include "platform/lha/lha.h"
#include "platform/ui/cursor.h"

namespace {

constexpr const char* kTempFolder = "QX_TMP/";

// Series names by upload file (YP5, YP3, YP6) and edition (1, other).
constexpr uint32_t kSeries[3][2] = {{msg::QD2series, msg::WL2000series}, {msg::QD1series, msg::WL1000series}, {msg::QD3series, msg::QD3series}};

// The text is not always a bare path: a failed folder creation passes its error, and a failed
// unpacking passes the path followed by the extractor's message.
void CopyFailed(const std::string& file) { ShowWarningIdsWithText(msg::E011, file.c_str(), msg::WhyCopy); }

}  // namespace

std::vector<UploadedFile> ListUploadedFiles(const std::string& folder) {
  std::vector<UploadedFile> out;
  for (int k = 0; k < 3; ++k) {
    // Position 6 is the dot because each default name in the table has a six-letter stem; a stem
    // of another length would give a wrong extension here.
    const std::string ext = std::string(kUploadFileKinds[k].file).substr(6);  // ".YP5", ...
    std::vector<std::string> names;
    ListFolderFiles(names, folder, ext.c_str());
    std::sort(names.begin(), names.end());
    for (std::string& n : names) out.push_back(UploadedFile{std::move(n), k});
  }
  return out;
}

std::string ExtractUploadedProject(ProjectServices& app, plat::ScratchFolder& folder, plat::Window* parent) {
  // The archive is extracted into a folder of this restore's own, made fresh inside the temporary
  // folder: nothing another process puts there is taken for a file of the upload.
  if (auto made = folder.make(app.programFolder() + kTempFolder, "restore"); !made) {
    CopyFailed(made.error());
    return {};
  }
  const std::string temp = folder.path();

  // Each upload is named after the project name it was made under.
  const std::vector<UploadedFile> present = ListUploadedFiles(app.uploadFolder());
  if (present.empty()) {
    ShowWarning(msg::E249, msg::WhyNoUpload);
    return {};
  }
  // A single upload is taken without asking.
  size_t chosen = 0;
  if (present.size() > 1) {
    std::vector<std::string> lines;
    const int edition = app.editionNumber() == 1 ? 0 : 1;
    for (const UploadedFile& f : present)
      lines.push_back(ShownFileName(f.name) + qxres::LoadString(kSeries[f.kind][edition]));
    const plat::Rect at = parent ? parent->windowRect() : plat::Rect{};
    CDlgBrowse picker(at.left + 40, at.top + 40, 0, lines, parent);
    // The lines were filled in the order of the list, so the picked row is also the index of the
    // upload. Cancelling returns empty without a message.
    if (picker.DoModal() != plat::kIdOk || picker.selected < 0 || picker.selected >= static_cast<int>(present.size()))
      return {};
    chosen = static_cast<size_t>(picker.selected);
  }
  const UploadFileKind& upload = kUploadFileKinds[present[chosen].kind];

  plat::WaitCursor wait;
  const std::string file = app.uploadFolder() + present[chosen].name;
  auto bytes = plat::LoadFile(file);
  if (!bytes.ok()) {
    ShowFileError(msg::E002, file.c_str(), msg::WhyFile);
    return {};
  }
  const int64_t length = static_cast<int64_t>(bytes->size());
  const size_t recordSize = upload.firstGeneration ? kUploadRecordSizeFirst : kUploadRecordSize;
  // This must come before the tail is taken, since last() with a count larger than the span is
  // undefined; an empty file ends here too.
  if (length < static_cast<int64_t>(recordSize)) {
    CopyFailed(file);
    return {};
  }
  const std::span<const uint8_t> tail = std::span<const uint8_t>(*bytes).last(recordSize);
  auto record = DecodeUploadArchiveRecord(tail);
  // The tail was cut to the size the extension implies, so a record of the other generation is
  // refused.
  if (!record || record->firstGeneration != upload.firstGeneration) {
    ShowWarning(msg::E250, msg::WhyProjectNotTransmitted);
    return {};
  }
  // The offset and the length come from the panel: the archive must lie inside the file.
  const int64_t offset = record->archiveOffset, size = record->archiveLength;
  // Comparing with the remaining bytes avoids a sum that could overflow. With a length of 1000 and
  // an offset of 900, a size of 100 passes and 101 is refused.
  if (offset >= length || size > length - offset) {
    CopyFailed(file);
    return {};
  }
  const std::span<const uint8_t> archive =
      std::span<const uint8_t>(*bytes).subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
  if (auto extracted = plat::lha::Extract(archive, temp); !extracted.ok()) {
    CopyFailed(file + ": " + extracted.error());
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
  // Declared before the dialog and so destroyed after it: the extracted files must last until the
  // restore has ended.
  plat::ScratchFolder folder;
  const std::string project = ExtractUploadedProject(app, folder, parent);
  if (project.empty()) return;
  CDlgRestoreProject dlg(app, project, 0, parent);
  dlg.DoModal();
}
