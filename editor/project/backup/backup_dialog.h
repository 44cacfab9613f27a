#pragma once
// "Make backup of project": copies the open project's definition file, user function file, own
// files and (when ticked) the library members the last build used into a folder, with the list
// files a restore needs. The copy runs on one-shot 100 ms ticks after OK; when the medium is full
// the dialog waits until the user has given the next one (the same folder with another medium in
// it, or another folder typed or chosen) and pressed OK, and goes on with the file that did not
// fit. A first-generation project is backed up from its build outputs inside the OK command.
//
// The message area, the one-shot timer and EnableOkButton are shared with the restore dialogs
// (editor/project/copy_run_dialog.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/backup/backup_files.h"
#include "editor/project/copy_run_dialog.h"
#include "platform/ui/window.h"

class ProjectServices;

class CDlgBackupProject : public CopyRunDialog {
 public:
  static constexpr uint32_t kTemplateId = 290;
  CDlgBackupProject(ProjectServices& app, std::string targetFolder = {}, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;

  // Free space of a medium; tests give each folder a size.
  FreeBytesQuery freeBytes;

  std::string targetFolder;
  bool withMembers = true;

 private:
  void OnSelectFolder();
  bool CheckFolder();
  void Start();
  void Tick();
  void FirstGenerationBackup();
  bool CopyWithMediumCheck(const std::string& source, const std::string& destination);
  void Failed();

  ProjectServices& app_;
  BackupFileSet set_;
  bool firstGeneration_ = false;
};
