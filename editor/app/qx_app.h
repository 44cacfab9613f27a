#pragma once
// The editor's application object: its folders, settings, panel table, open project, current
// panel and drawing settings; start-up in its fixed order with a message for every failure, and
// the shutdown save. The main frame and the document windows come from other modules: the
// application reaches them through AppFrame and the hooks below, which the program fills.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/app_settings.h"
#include "editor/app/drawing_defaults.h"
#include "editor/app/library_update.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "platform/base/process.h"
#include "platform/gdi/dib.h"
#include "platform/ui/control.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/window.h"
#include "editor/app/list_view_state.h"

class CDlgSplash;
namespace plat {
class ChildFrame;
}

// What opening an editing window asks for.
struct EditWindowRequest {
  uint32_t documentKind = 1;  // 1 screen, 2 library part, 3 library texture, 4 program text
  std::string title;
  int bigIcon = 0;            // resource id; 0 for none
  std::string documentName;
};

// What start-up and shutdown need of the main frame.
class AppFrame {
 public:
  virtual ~AppFrame() = default;
  // Builds the frame window with its menu, bars and panes; false when any of them fails (its
  // message has been shown).
  virtual bool LoadFrame() = 0;
  virtual plat::Window& window() = 0;
  virtual void MoveTo(int left, int top, int width, int height) = 0;
  virtual void ShowFrame(bool maximized) = 0;
  // The display's raster capabilities: 1 when they serve the editor.
  virtual int CheckVideoDriver() = 0;
  virtual void SetProjectField(const char* text) = 0;
  virtual void SetPanelField(const char* text) = 0;
  // Where the frame stands now, for the settings.
  virtual void GetPlacement(bool& maximized, bool& minimized, plat::Rect& rect) const = 0;
  // Opens an editing window of a document kind; nullptr (after E001) when it cannot.
  virtual plat::ChildFrame* OpenDocumentWindow(const EditWindowRequest& request) = 0;
};

// A panel palette: 256 colours.
using PanelPalette = std::array<plat::ColorRef, 256>;
// The palette of a display by colour bits and display kind ("EL", "LCD", "STN", "TFT").
const PanelPalette& GetDisplayPalette(int colorBits, std::string_view displayKind);
// 0 EL, 1 LCD, 4 STN/TFT, anything else the colour palette.
const PanelPalette& GetDisplayPaletteByIndex(int index);

// Start-up failure detail.
enum : uint32_t { kFailNone = 0, kFailSettings = 1, kFailProject = 2, kFailPanel = 3 };

class CQxApp : public plat::CommandTarget {
 public:
  static constexpr int kListViewSlots = 16;
  static constexpr int kCursorCount = 23;
  static constexpr uint16_t kClipboardFormatNumber = 1024;

  // programPath: the program file; the settings file is it with the extension ".INI", the program
  // folder is its folder.
  explicit CQxApp(std::string_view programPath);
  ~CQxApp() override;
  CQxApp(const CQxApp&) = delete;
  CQxApp& operator=(const CQxApp&) = delete;

  // ---- What the program fills before InitInstance ----
  std::function<std::unique_ptr<AppFrame>(CQxApp&)> makeFrame;
  // Merges installed library updates; the default asks through the "Construct library" dialog.
  std::function<int(const LibraryFolders&)> constructLibraries = ConstructLibraries;
  // Opens a screen file of the project in a screen window (the command line's screen request).
  std::function<void(const std::string& path, const std::string& screen)> openScreenFile;
  // Runs the project's download command (the command line's download request).
  std::function<void()> download;
  // The display the settings check the main frame against.
  SettingsEnvironment environment;

  // ---- Start-up and shutdown ----
  // 1: run the message loop; 0: end the program. argv[0] is the program name.
  int InitInstance(int argc, const char* const* argv);
  int InitResources();
  int ReadEntryFile();
  int OpenLastProject();
  int SelectPanelEntry();
  void UpdateProjectInfo();
  int CloseProjectAndSave();
  int LoadIconImageLists();
  // The loader started last: remembered so that shutdown can end it. It is reaped the moment it
  // ends (no finished loader waits as a zombie for the next one or the end of the editor).
  void SetLoaderProcess(plat::ProcessId id);
  // Ends the loader when it is still running (a finished loader's number, which the system may
  // have given to another process, is never signalled): 1 when it was ended.
  int TerminateLoader();
  bool loaderHeld() const { return loader_ != nullptr; }

  // ---- Services ----
  bool HasProject() const { return project.IsOpen(); }
  bool IsPanelCode200to399() const;
  bool IsPanelCode600to799() const;
  bool IsPanelCode600to699() const;
  int GetTextNumberLimit() const;
  // The library commands need the open project's library index read from its file; the index
  // keeps whether it was, whichever command opened the project.
  bool HasLibrary() const { return HasProject() && project.library.IsLoaded(); }
  // Kinds: 0 ENTRY.INI, 1 the project file, 2 the standard function file, 3 the user function file.
  int GetSystemFilePath(int kind, std::string& path) const;
  // Cursor resource id (or system shape) and icon resource id by index; out of range: entry 0.
  static int GetAppCursor(int index);
  static int GetAppIcon(int index);
  const PanelPalette& GetPanelPalette() const;
  int GetTabWidth() const;
  // The program editors' font: the "FontSys" size and character set, "FontSysTypeFace".
  plat::Font CreateSystemFont() const;
  // Editing windows: kinds 1 screen, 2 library part, 3 library texture; a program text window.
  plat::ChildFrame* OpenEditWindow(const std::string& title, int icon, const std::string& name, uint32_t kind);
  plat::ChildFrame* OpenProgramWindow(const std::string& title, int icon, const std::string& name);
  int SaveListViewState(const ListViewState& state);
  int LoadListViewState(ListViewState& state) const;
  void ClearListViewStates();

  // ---- State ----
  std::string programPath;
  std::string profilePath;  // "QX.INI" beside the program
  std::string programFolder, systemFolder, libraryFolder, aptFolder, texFolder, bmpFolder, aptmFolder,
      texmFolder, bmpmFolder, logFolder, tmpFolder, upxFolder;
  AppSettings settings;
  PanelModelTable panels;
  Project project;
  PanelModel currentPanel;
  DrawingDefaults drawing{4};
  uint32_t failureDetail = kFailNone;
  bool initialised = false;
  bool helpFilePresent = false;
  bool childMaximizeOnce = false;  // the next screen window shown is maximised
  int editionNumber = 1;
  uint32_t clipboardFormat = 0;
  // The icons of the library classes and members, 16 and 32 dots square, by icon number: the
  // pictures of the system folder's icon files, 16 to a file. The library dialogs and the icon
  // picker show these lists.
  plat::ImageList smallIcons{{16, 16}, {}}, bigIcons{{32, 32}, {}};
  AppFrame* frame() const { return frame_.get(); }
  CDlgSplash* splash = nullptr;  // cleared by the splash window when it goes
  ListViewState listViewStates[kListViewSlots];

 private:
  // The splash window over the main window, once that is on the screen.
  void OpenSplash();

  std::unique_ptr<AppFrame> frame_;
  std::unique_ptr<CDlgSplash> splashOwner_;
  std::unique_ptr<plat::WatchedProcess> loader_;
};

// The one application object while it exists (nullptr otherwise).
CQxApp* QxApp();
