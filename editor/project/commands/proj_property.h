#pragma once
// The project property sheet: page " Project definition " (name, comment, panel, direction,
// halftone colour, compression, folder and the names of the project's files) and page " Connect
// machinery " (one choice per connection option category). The commands fill the pages' members,
// show the sheet and read the members back after OK; the sheet validates, proposes defaults and
// may create the project folder.
#include <array>
#include <string>

#include "editor/elements/owner_draw_items.h"
#include "platform/ui/window.h"

class PanelModelTable;
class Project;
class ProjectServices;

class CProjDef : public plat::PropertyPage {
 public:
  explicit CProjDef(ProjectServices& app);

  std::string name;
  std::string comment;
  std::string folder;
  int compress = 0;
  std::string libraryFile;
  std::string registrationFile;
  std::string textFile;
  int halftone = -1;
  std::string functionFile;
  std::string globalScreen;
  int direction = -1;  // 0 landscape ("Normal"), 1 portrait ("Vertical")
  int panel = -1;      // pair index of the panel table
  int newProject = 1;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  void OnChangeProjectName();
  void OnSelChangePanel();
  void UpdateFirstGenerationFields(int pair);
  static bool IsAllowedNewProjectName(std::string_view name);

 private:
  bool ValidateData(plat::Exchange& dx);
  void LoadHalftoneList(int pair, bool selectDarkest);
  ProjectServices& app_;
  std::array<plat::ColorRef, 256> palette_{};
  OwnerDrawTables tables_;
  bool setupDone_ = false;
};

class CProjOpt : public plat::PropertyPage {
 public:
  static constexpr int kCategories = 10;
  explicit CProjOpt(ProjectServices& app);

  int options[kCategories];  // the chosen entry of each category; -1 none

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

 private:
  ProjectServices& app_;
};

class CProjProperty : public plat::PropertySheet {
 public:
  CProjProperty(ProjectServices& app, std::string caption, plat::Window* parent = nullptr, int firstPage = 0);
  // Fills both pages from an open project, as Project > Property shows it.
  void FillFrom(const Project& project, const PanelModelTable& table);
  CProjDef def;
  CProjOpt opt;
};
