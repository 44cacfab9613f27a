#pragma once
// The dialogs of the earlier-product restore: the overwrite question with its four answers, and
// "Restore previous system", which converts an earlier backup into a new project for a
// second-generation panel that the user chooses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/projectdata/library_index.h"
#include "editor/project/copy_run_dialog.h"
#include "editor/project/earlier/earlier_restore.h"
#include "platform/ui/window.h"

class ProjectServices;

// "Message": a member of the backup already exists in the library.
class CDlgOverwrite : public plat::Dialog {
 public:
  static constexpr int kWriteOverAll = 3;
  static constexpr int kNo = 4;

  explicit CDlgOverwrite(const char* question, plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  std::string question;
};

// Runs the overwrite question: 1 overwrite, 3 overwrite all, 4 keep, 2 stop.
int AskOverwrite(const std::string& question, plat::Window* parent);

class CDlgRestorePrevSystem : public CopyRunDialog {
 public:
  CDlgRestorePrevSystem(ProjectServices& app, plat::Window* parent = nullptr);
  ~CDlgRestorePrevSystem() override;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;

  void OnSelect();
  void OnConfirm();
  void OnSystemFileChanged();
  void OnPanelChanged();
  void OnPlacementClicked();
  void OnBitmapPad();

  int placement = 0;
  std::string systemFile, projectName, projectFolder, libraryFile;
  std::string earlierProjectName;
  std::string panelCode;
  uint32_t targetWidth = 0, targetHeight = 0, targetColorBits = 0;
  std::vector<int> pairList;
  uint32_t initialised = 0, confirmed = 0, restored = 0;
  std::string libraryPath;
  // The overwrite question; tests answer it in place of the dialog.
  OverwriteQuestion askOverwrite;

  RestoreEnv& env() { return *env_; }

 private:
  void SetMessage(const std::string& text);
  void AppendMessage(const std::string& text, bool selected) { ::AppendMessage(*this, text, selected); }
  void EnablePlacement(bool on);
  void ChooseMatchingPanel();
  void ApplyPanelChoice();
  const PanelModel* SelectedModel() const;
  void Start();
  void EndRun() { state_ = 0; }
  void ReleaseOwnIndex();

  ProjectServices& app_;
  std::unique_ptr<RestoreEnv> env_;
  LibraryIndex* index_ = nullptr;
  uint32_t ownIndexUsed_ = 0;
  LibraryIndex ownIndex_;
  std::string startHint_, readyHint_;
};
