#pragma once
// The dialogs with which a project is chosen by name: "Open project" lists the projects of the
// system folder, "Delete project" asks for the project to delete and whether its folders go too,
// "Copy project" for a source project and the name and folder of the copy. They choose and
// check; the project commands do the work.
#include <memory>
#include <string>

#include "platform/ui/window.h"

class ProjectServices;
class ListItemBuffer;

class CDlgOpenProject : public plat::Dialog {
 public:
  // Mode 0: "Open project", 1: "Select project", other modes keep the template's caption.
  CDlgOpenProject(ProjectServices& app, int mode, plat::Window* parent = nullptr);
  ~CDlgOpenProject() override;

  std::string chosenName;
  std::string chosenFile;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void OnColumnClick();
  void SortBy(int column, int order);
  ProjectServices& app_;
  int simpleDisplay_ = 0;
  std::string searchFolder_;
  std::string caption_;
  std::unique_ptr<ListItemBuffer> records_;
  int nextOrder_[3] = {0, 1, 1};
  int sortColumn_ = 0;
};

class CDlgDeleteProject : public plat::Dialog {
 public:
  explicit CDlgDeleteProject(ProjectServices& app, plat::Window* parent = nullptr);

  int deleteFolder = 1;
  std::string projectName;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

 private:
  ProjectServices& app_;
};

class CDlgCopyProject : public plat::Dialog {
 public:
  explicit CDlgCopyProject(ProjectServices& app, plat::Window* parent = nullptr);

  std::string sourceName;
  std::string newName;
  std::string newFolder;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

 private:
  ProjectServices& app_;
  bool setupDone_ = false;
};
