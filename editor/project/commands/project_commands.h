#pragma once
// The project menu's commands with their update handlers: new, open, close, property, delete and
// copy of projects, download, backup, device editing, bitmap pad, new text, the snapshot switch
// and help. They work on the application through ProjectServices.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/common/file_routines.h"
#include "platform/ui/window.h"

class ProjectServices;

// What a project deletion did: the folder refused (with the reason) and every file or folder
// that could not be removed.
struct ProjectDeletion {
  std::string refusedFolder;  // the "Dir" value when the folders were left alone
  std::vector<std::string> failures;
};

// Deletes the project: the plain files of its "OBJ3/", "OBJ/" and project folder, its project
// file, and with removeFolders the three folders. The folders are touched only when the project
// file's "Dir" names a folder of that project's own (see IsOwnProjectFolder).
ProjectDeletion DeleteProject(std::string_view programFolder, std::string_view systemFolder, std::string_view name,
                              bool removeFolders);
// The reason why a project's folder must not be cleared, empty when it may: the folder must be a
// real folder (no link) named without "..", neither the root, the home folder, the program folder
// or any folder above it, nor inside the program's SYSTEM, LIB, LOG, QX_TMP or QX_UPX folders;
// no other project may use it; and it must hold the project's OBJ or OBJ3 folder or one of the
// files its project file names.
std::string CheckOwnProjectFolder(std::string_view programFolder, std::string_view systemFolder,
                                  std::string_view name, std::string_view dirValue);

class CProjectCommands {
 public:
  explicit CProjectCommands(ProjectServices& app);

  // Adds the commands and their update handlers to the target (the application's).
  void Register(plat::CommandTarget& target);

  void OnNewProject();
  void OnOpenProject();
  void OnCloseProject();
  void OnProjectProperty();
  void OnDeleteProject();
  void OnCopyProject();
  void OnDownload();
  void OnBackup();
  // The "Restore project" dialog on a backup the user chooses; the restore of an uploaded project.
  // Both need no open project.
  void OnRestoreProject();
  void OnRestoreUploadedProject();
  void OnEditDevice();
  void OnBitmapPad();
  void OnNewText();
  void OnSnapshot();
  void OnHelp();
  void OnRestorePrevSystem();

  // Closes the editing windows, saves and empties the open project: false when a window refused.
  bool GiveUpProject();
  // Writes the open project's file and lists: false after E008.
  bool SaveProject();

  // Opens a document in the desktop's program for it (the user guide in its browser): whether it
  // is shown, nothing could open it, or the opener is missing. Tests put their own in its place.
  std::function<DesktopOpen(const std::string& path)> openDocument;

 private:
  std::string ProjectFile(std::string_view name) const;
  bool AskSaveEditors();
  ProjectServices& app_;
};
