#pragma once
// "Restore project": restores a backup into a project folder. An own backup is named by its
// project definition file (".PRO"): the definition file, the user function file, the project's
// files and the backed-up library members come back through the list files on one-shot 100 ms
// ticks; when the next file is not in the backup folder the dialog waits for the next medium (the
// same folder with another medium in it, or another folder the user names in the path field) and
// OK. A backup of the earlier product generation is named by its system file (".CFG") and is
// converted inside the OK command (editor/project/earlier/earlier_restore.h).
//
// Mode 0: the path is given by the opener (the restore of an uploaded project) and cannot be
// changed; any other mode lets the user choose it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/projectdata/library_index.h"
#include "editor/project/backup/backup_files.h"
#include "editor/project/copy_run_dialog.h"
#include "editor/project/earlier/earlier_restore.h"
#include "platform/ui/window.h"

class ProjectServices;

class CDlgRestoreProject : public CopyRunDialog {
 public:
  static constexpr uint32_t kTemplateId = 291;
  CDlgRestoreProject(ProjectServices& app, std::string backupFile, uint32_t mode, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;

  bool restored() const { return restored_; }

  std::string backupFile;
  std::string projectFolder;

 private:
  void OnSelect();
  void OnPathChanged();
  void ProposeFolder();
  void StartOwnRestore();
  void ContinueWithNextMedium();
  bool ChooseIndex();
  void Tick();
  bool FirstTick();
  void Failed();
  void FinishOwnRestore();
  void RestoreEarlier();
  void OnBitmapPad();
  void ReleaseOwnIndex();
  void RemoveMadeFolders();

  ProjectServices& app_;
  uint32_t mode_;
  RestoreFileSet set_;
  std::string backupFolder_, projectName_, libraryFile_;
  LibraryIndex* index_ = nullptr;
  bool ownIndexInUse_ = false;
  std::unique_ptr<LibraryIndex> ownIndex_;
  std::unique_ptr<EarlierRestoreContext> earlier_;
  bool restored_ = false;
  std::string proposedFolder_;
  std::vector<std::string> madeFolders_;
};
