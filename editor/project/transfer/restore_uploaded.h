#pragma once
// "Restore uploading project": a transmission file uploaded from a panel (a ".YP5", ".YP3" or
// ".YP6" file in the upload folder, named after the upload's project name, by default "NONAME")
// may carry the project it was built from, as
// an LZH archive appended behind a tagged record. The archive is cut out, extracted into a folder
// of the restore's own inside the program's "QX_TMP/" folder and its project file handed to the
// "Restore project" dialog.
//
// The file comes from the panel: the record's offset and length are checked against the file, and
// the archive's member names are confined to the folder (extraction in-process, no shell).
#include <string>
#include <vector>

#include "platform/base/scratch_folder.h"
#include "platform/ui/window.h"

class ProjectServices;

// The kinds of upload files in the order they are offered, and the record behind each.
struct UploadFileKind {
  const char* file;       // the name of an upload under the default project name
  bool firstGeneration;  // 58-byte "DEVADA001" record, ".CFG" inside
};
inline constexpr UploadFileKind kUploadFileKinds[3] = {
    {"NONAME.YP5", false}, {"NONAME.YP3", true}, {"NONAME.YP6", false}};

// An uploaded file of the upload folder: its name as stored and its kind (an index of
// kUploadFileKinds, by its extension).
struct UploadedFile {
  std::string name;
  int kind = 0;
};
// The uploaded files of the folder in the order they are offered: by kind, then by name.
std::vector<UploadedFile> ListUploadedFiles(const std::string& folder);

// Finds the upload file (asking which when there are several), extracts its project into a
// folder of its own made fresh inside the temporary folder (folder, which the caller keeps while
// it uses the files and which removes them when dropped) and gives the path of the extracted
// project file (".PRO", or ".CFG" for the first generation); empty after the failure was reported
// or the choice cancelled.
std::string ExtractUploadedProject(ProjectServices& app, plat::ScratchFolder& folder, plat::Window* parent = nullptr);

// The whole command: the extraction, then the restore dialog on the extracted file (the path
// cannot be changed there).
void RestoreUploadedProject(ProjectServices& app, plat::Window* parent = nullptr);
