#pragma once
// The screen files of a folder as a list (registration number, size, date, comment): "Screen"
// opens or picks one, with a preview of all listed screens; "Save screen" asks for the name,
// comment and registration number a screen is saved under.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "platform/ui/window.h"

class Project;
class ProjectServices;
class ListItemBuffer;

// The five columns "Name", "Register", "Size", "Date", "Comment".
void InsertScreenListColumns(plat::Control& list);
// Lists every screen file of the folder: its title, registration number among the project's
// screens, size, time and the comment of its header; rows carry the next records of the buffer.
// Sorted by name.
void FillScreenFileList(plat::Control& list, const std::string& folder, const Project& project,
                        ListItemBuffer& records);
// The display record of the current panel for previews.
ScreenDisplayInfo MakePanelDisplayInfo(ProjectServices& app);

class CDlgScreen : public plat::Dialog {
 public:
  // Mode 0 "Open screen ", 1 "Select screen", other modes keep "Screen". A placement with a
  // positive size is where the dialog opens, and gets the dialog's rectangle back on closing.
  CDlgScreen(ProjectServices& app, int mode, const std::string& folder, plat::Rect* placement,
             plat::Window* parent = nullptr);
  ~CDlgScreen() override;

  bool folderLock = false;
  // The display record of the previews: the main frame's; the current panel's when not set.
  std::function<ScreenDisplayInfo()> displayInfo;
  std::string chosenName;
  std::string chosenPath;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void Refill();
  void OnFolderLeft();
  void OnSelectFolder();
  void OnPreview();
  void OnColumnClick();
  void OnSelChange();

  ProjectServices& app_;
  std::string caption_;
  std::string folder_;
  plat::Rect* placement_;
  int simpleDisplay_ = 0;
  std::unique_ptr<ListItemBuffer> records_;
  int nextOrder_[5] = {0, 1, 1, 1, 1};
  int sortColumn_ = 0;
};

class CDlgSaveScreen : public plat::Dialog {
 public:
  CDlgSaveScreen(ProjectServices& app, const std::string& folder, const std::string& name, const std::string& comment,
                 int registration, plat::Window* parent = nullptr);
  ~CDlgSaveScreen() override;

  std::string name, path, comment;
  int registration = 0;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void Refill();
  void OnFolderLeft();
  void OnSelectFolder();
  void OnColumnClick();

  ProjectServices& app_;
  std::string folder_;
  int simpleDisplay_ = 0;
  int compile_ = 1;
  std::unique_ptr<ListItemBuffer> records_;
  int nextOrder_[5] = {0, 1, 1, 1, 1};
};

// The "Save screen" dialog for a screen document's save: the answer after OK.
std::optional<ScreenSaveAnswer> RunSaveScreenDialog(ProjectServices& app, const ScreenSaveRequest& request,
                                                    plat::Window* parent = nullptr);
