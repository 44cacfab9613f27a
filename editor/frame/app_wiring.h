#pragma once
// Connects the application object and the main frame to the editing windows: the screen windows
// the frame opens, the view environment they read, and the command line's screen request. The
// program makes one after the application object and drops it before it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/projectdata/build_records.h"
#include "editor/app/list_view_state.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/project/commands/project_listing.h"
#include "editor/res/command_ids.h"
#include "editor/render/library_members.h"

class CQxApp;
class CAttrPanelHost;
class CProjectCommands;
class CScreenCommands;
class CQxDoc;
class ScreenWindows;
class ProjectServices;
class CMainFrame;
class CQxWnd;
class CQxView;
struct EditWindowRequest;
struct ScreenWindow;
namespace plat {
class ChildFrame;
}

class AppWiring {
 public:
  explicit AppWiring(CQxApp& app);
  ~AppWiring();
  AppWiring(const AppWiring&) = delete;
  AppWiring& operator=(const AppWiring&) = delete;

  // Fills the application's hooks and, once the frame is made, the frame's.
  void Install();

  // Opens a screen of the project folder in a screen window: nullptr (the frame reports it) when
  // the frame, the request's kind or the file does not serve.
  plat::ChildFrame* OpenEditWindow(CMainFrame& frame, const EditWindowRequest& request);
  // The view environment from the application's settings, panel and palettes.
  void FillViewEnvironment(CMainFrame* frame);

  size_t openWindowCount() const { return windows_.size(); }
  // The screen windows open now: whether one holds changes; saves them all; closes them all
  // (false when one refuses).
  bool AnyScreenModified() const;
  bool SaveAllScreens();
  // Whether a child window is one of the screen windows open now.
  bool IsScreenWindow(const plat::ChildFrame& frame) const;
  bool CloseAllScreens();
  CMainFrame* mainFrame() const;
  // Closes the drawing-attribute panel when it is open.
  void CloseAttributePanel();
  ProjectServices& services() { return *services_; }

  // The screen commands' windows: a hidden window over a fresh document of a kind (1 screen,
  // 2 library part, 3 library texture), shown once the command has filled it.
  CQxDoc* OpenHiddenWindow(uint32_t documentKind, const std::string& name);
  bool ActivateWindow(const std::string& name, uint32_t documentKind);
  void CloseWindow(CQxDoc& doc);
  void ShowWindow(CQxDoc& doc, bool placeAndGrow);
  // The areas' environments from the application's project, panel and settings: again whenever
  // these may have changed (the project opened, a window opened).
  void RefreshEnvironments();
  void FillTextEnvironment();
  void FillLibraryEnvironment();
  void FillPropertyEnvironments();
  void FillDocEnvironment();
  // The edit commands: delete, copy, cut, paste, select all, undo, redo.
  static constexpr uint32_t kEditCommands[] = {cmd::Delete,    cmd::Copy, cmd::Cut, cmd::Paste,
                                               cmd::SelectAll, cmd::Undo, cmd::Redo};
  // The view of the active screen window, or nullptr.
  CQxView* ActiveView() const;
  // The main frame's display record of the active screen.
  ScreenDisplayInfo ActiveDisplay() const;

  // ---- Printing, upload and the screen window's document commands ----
  // The list printer beside the program, on the list file of the log folder.
  ListPrinterLauncher ListPrinter() const;
  // The services of the screen window's document commands, the operation parameter dialog and
  // the arrangement parts dialog with their program and text-number services.
  void FillDocumentCommandServices();
  void FillOperationServices();
  // "Print project", "Upload" and "Download uploading project" (the upload folder must hold an
  // uploaded file).
  void OnPrintProject();
  void OnUpload(bool upload);
  // Tests put their own list printer start here (empty: the program's own process start).
  std::function<int(const std::string& program, const std::vector<std::string>& argv)> startListPrinter;

  // ---- Part contents and program editors opened from a screen window ----
  // Opens the contents editor of the part at `index` of the view's screen in a window of its own
  // over the part; false when the document refused (its message shown) or no window could be made.
  bool OpenPartEditor(CQxView& ownerView, int index);
  // Brings an open contents editor (a part slot's editor pointer) to the top.
  void ActivatePartEditor(void* editor);
  // The program-text window of a screen, library part or part's contents, titled as given, linked
  // to the document; nullptr when it could not be made.
  void* OpenProgramEditor(CQxDoc& doc, const std::string& title);
  // The view's and the documents' hooks for these editors.
  void FillPartEditorEnvironment();

 private:
  void OnWindowDestroyed(CQxWnd& frame);
  void ReleaseClosed();

  CQxApp& app_;
  std::vector<std::unique_ptr<ScreenWindow>> windows_;
  // Windows whose frame is gone: freed on the next opening or at the end, never inside the frame's
  // own destruction.
  std::vector<std::unique_ptr<ScreenWindow>> closed_;
  // New screens opened so far: the next one is titled with the number after it.
  int untitledScreens_ = 0;
  LibraryMemberList bitmaps_, textures_;
  BuildContext build_;
  std::map<uint32_t, ListViewState> textListStates_;
  ScreenDisplayInfo activeDisplay_;
  std::unique_ptr<ProjectServices> services_;
  std::unique_ptr<CProjectCommands> projectCommands_;
  std::unique_ptr<ScreenWindows> screenWindows_;
  // The drawing-attribute panel of the main frame, made with the frame.
  std::unique_ptr<CAttrPanelHost> attrPanel_;
  std::unique_ptr<CScreenCommands> screenCommands_;
  // "Print project": the listing file of the last print is proposed again.
  ProjectPrint projectPrint_;
};
