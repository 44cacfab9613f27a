#pragma once
// "Make backup of project": copies the open project's definition file, user function file, own
// files and (when ticked) the library members the last build used into a folder, with the list
// files a restore needs. The copy runs on one-shot 100 ms ticks after OK; when the medium is full
// the dialog waits until the user has given the next one (the same folder with another medium in
// it, or another folder typed or chosen) and pressed OK, and goes on with the file that did not
// fit. A first-generation project is backed up from its build outputs inside the OK command.
//
// The message area, the one-shot timer and EnableOkButton are shared with the restore dialogs.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/backup_files.h"
#include "platform/ui/window.h"

class ProjectServices;

// Appends a text to the multi-line edit 1370: when the content would reach 32,768 characters it
// is replaced by the text. An outcome (select) is selected from its start, progress is not.
void AppendMessage(plat::Window& dlg, std::string_view text, bool select);
void AppendMessageId(plat::Window& dlg, uint32_t textId, bool select);
// Enables or disables the dialog's OK button.
void EnableOkButton(plat::Window& dlg, bool enable);

// A 100 ms window timer that fires once: every tick handler stops it first.
class OneShotTimer {
 public:
  void Start(plat::Window& w);
  void Stop(plat::Window& w);
  uint32_t id() const { return id_; }

 private:
  uint32_t id_ = 0;
};

class CDlgBackupProject : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = 290;
  CDlgBackupProject(ProjectServices& app, std::string targetFolder = {}, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;

  // 0 idle, 1 started (first tick pending), 2 waiting for the next medium.
  uint32_t state() const { return state_; }
  uint32_t timerId() const { return timer_.id(); }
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
  uint32_t state_ = 0;
  OneShotTimer timer_;
  bool firstGeneration_ = false;
};
