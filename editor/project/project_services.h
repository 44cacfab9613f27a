#pragma once
// What the project commands and dialogs need of the application: the open project, the settings,
// the panel table, the program's folders, the editing windows, the list states of the list
// dialogs and the dialogs that other parts of the editor provide. The application object
// implements it; tests fill it with a fake.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "editor/app/list_view_state.h"

class Project;
class PanelModelTable;
struct AppSettings;

// One used bitmap of the bitmap pad: the bitmap and the screen whose palette it takes.
struct BitmapPadEntry {
  std::string bitmap;
  std::string screen;
};

class ProjectServices {
 public:
  virtual ~ProjectServices() = default;

  virtual Project& project() = 0;
  virtual const PanelModelTable& panelTable() const = 0;
  virtual AppSettings& settings() = 0;

  // Folders, each with its trailing "/": the program folder, and below it "SYSTEM/" (project
  // files, templates), "LIB/" and the upload folder.
  virtual std::string programFolder() const = 0;
  virtual std::string systemFolder() const = 0;
  virtual std::string libraryFolder() const = 0;
  virtual std::string uploadFolder() const = 0;

  // The palette of a display (colour bits and display kind): false when there is none.
  virtual bool GetDisplayPalette(int colorBits, std::string_view displayKind,
                                 std::array<plat::ColorRef, 256>& palette) const = 0;
  // 1024 for a first-generation panel, else 10240.
  virtual int GetTextNumberLimit() const = 0;

  // Editing windows: close them all (false when one refuses), whether one holds changes, save them
  // all, whether one is active.
  virtual bool CloseAllEditors() = 0;
  virtual bool AnyEditorModified() const = 0;
  virtual void SaveAllChildren() = 0;
  virtual bool AnyEditorActive() const = 0;

  // The application's follow-ups of a project change.
  virtual bool SelectPanelEntry() = 0;  // false when the panel code has no entry
  virtual void UpdateProjectInfo() = 0;
  virtual void CloseAttributePanel() = 0;
  virtual void OpenNewScreen() = 0;
  virtual void ClearListViewStates() = 0;
  virtual bool LoadListViewState(uint32_t dialogId, ListViewState& state) const = 0;
  virtual void SaveListViewState(const ListViewState& state) = 0;

  // Dialogs that other parts of the editor build; each shows its own reports.
  virtual void RunDownload() = 0;
  virtual void RunBackup() = 0;
  // Reads the device list: false when that fails (the command reports it); otherwise shows the
  // device editor.
  virtual bool RunEditDevice() = 0;
  // Shows the bitmap pad with the entries; true after OK with the entries as the user left them.
  virtual bool RunBitmapPad(std::vector<BitmapPadEntry>& entries) = 0;

  // The program's edition (1 for the first series): the restore of an uploaded project names the
  // upload files' series by it.
  virtual int editionNumber() const { return 1; }

  // The user guide that the help command shows (a file that may be missing).
  virtual std::string helpFile() const = 0;
};
