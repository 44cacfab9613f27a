#include "editor/frame/app_wiring.h"
#include "editor/frame/arrange_wiring.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "editor/projectdata/library_index.h"
#include "editor/app/qx_app.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/frame/frame_document_commands.h"
#include "editor/project/transfer/dlg_upload.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/oper_dialog.h"
#include "editor/properties/oper_panes.h"
#include "editor/text/program_dialog.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/qx_wnd.h"
#include "editor/library/lib_register.h"
#include "editor/library/lib_select.h"
#include "editor/library/library_lists.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/attributes/attr_bitmap_pad.h"
#include "editor/properties/attributes/attr_panel.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_sheet.h"
#include "editor/library/register_to_project.h"
#include "editor/project/backup/backup_dialog.h"
#include "editor/project/backup/backup_files.h"
#include "editor/project/commands/device_dialogs.h"
#include "editor/project/commands/screen_dialogs.h"
#include "editor/project/commands/text_dialogs.h"
#include "editor/text/program_editor.h"
#include "editor/text/text_env.h"
#include "editor/project/transfer/download_host.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/project_services.h"
#include "editor/project/transfer/restore_uploaded.h"
#include "editor/project/commands/screen_commands.h"
#include "editor/doc/qx_doc.h"
#include "platform/base/codepage.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/view/tool_commands.h"
#include "editor/view/view_environment.h"
#include "platform/base/path.h"
#include "platform/base/user_folders.h"

namespace {

constexpr uint32_t kDrawMenu = 165;  // the view's context menu "DRAW"

// The library browser in select mode on a kind (0 parts, 1 textures, 2 bitmaps) and a category
// slot (-1 none): the chosen member's name.
std::optional<std::string> SelectMember(uint32_t kind, ScreenDisplayInfo info, int category, plat::Window* parent,
                                        uint32_t mode = 1) {
  CDlgLibSelect dlg(kind, mode, &info, category, nullptr, parent);
  if (dlg.DoModal() != plat::kIdOk || dlg.chosenName.empty()) return std::nullopt;
  return dlg.chosenName;
}

// The bitmap or texture members of the open project's library index: a drawing names its bitmap
// or texture by its member name, and the member's text names its file (below the program
// folder when relative). The index is asked at each search, so what the library dialogs change
// is seen at once.
LibraryMemberList MembersOf(const CQxApp& app, int kind) {
  LibraryMemberList list;
  list.lookup = [&app, kind](std::string_view name) -> std::string {
    std::string text;
    if (!app.HasProject() || !app.project.library.GetMemberText(text, name, kind) || text.empty()) return {};
    return MemberFilePath(app.programFolder, text);
  };
  return list;
}

// The project commands' view of the application, the main frame and the screen windows.
class AppProjectServices : public ProjectServices {
 public:
  AppProjectServices(CQxApp& app, AppWiring& wiring) : app_(app), wiring_(wiring) {}

  Project& project() override { return app_.project; }
  const PanelModelTable& panelTable() const override { return app_.panels; }
  AppSettings& settings() override { return app_.settings; }
  std::string programFolder() const override { return app_.programFolder; }
  std::string systemFolder() const override { return app_.systemFolder; }
  std::string libraryFolder() const override { return app_.libraryFolder; }
  std::string uploadFolder() const override { return app_.upxFolder; }
  bool GetDisplayPalette(int colorBits, std::string_view kind, std::array<plat::ColorRef, 256>& palette) const override {
    palette = ::GetDisplayPalette(colorBits, kind);
    return true;
  }
  int GetTextNumberLimit() const override { return app_.GetTextNumberLimit(); }

  // The main frame covers the screen windows too.
  bool CloseAllEditors() override {
    CMainFrame* f = wiring_.mainFrame();
    return f ? f->CloseAllEditors() : wiring_.CloseAllScreens();
  }
  bool AnyEditorModified() const override {
    CMainFrame* f = wiring_.mainFrame();
    return f ? f->IsAnyChildModified() : wiring_.AnyScreenModified();
  }
  // The screen windows, then the frame's other editing windows: a screen window is saved once,
  // so one that cannot be saved is reported once.
  void SaveAllChildren() override {
    wiring_.SaveAllScreens();
    CMainFrame* f = wiring_.mainFrame();
    if (!f) return;
    std::vector<IEditFrame*> frames;
    f->CollectEditFrames(frames);
    for (IEditFrame* e : frames)
      if (!wiring_.IsScreenWindow(e->frame())) e->SaveDocument();
  }
  bool AnyEditorActive() const override {
    CMainFrame* f = wiring_.mainFrame();
    return wiring_.openWindowCount() > 0 || (f && f->GetActiveEditFrame());
  }

  bool SelectPanelEntry() override {
    const bool ok = app_.SelectPanelEntry() != 0;
    wiring_.RefreshEnvironments();  // the build's panel colours follow the panel
    return ok;
  }
  void UpdateProjectInfo() override { app_.UpdateProjectInfo(); }
  void CloseAttributePanel() override { wiring_.CloseAttributePanel(); }
  // A new project starts with a new screen window: the new-screen command, as the menu gives it.
  void OpenNewScreen() override { app_.Execute(cmd::NewScreen); }
  // Called when another project opens: the library dialogs' remembered class trees go too.
  void ClearListViewStates() override {
    app_.ClearListViewStates();
    GetLibraryEnvironment().tree.clear();
  }
  bool LoadListViewState(uint32_t dialogId, ListViewState& state) const override {
    state.dialogId = dialogId;
    return app_.LoadListViewState(state) != 0;
  }
  void SaveListViewState(const ListViewState& state) override { app_.SaveListViewState(state); }

  void RunDownload() override {
    CMainFrame* f = wiring_.mainFrame();
    Host host(*this, app_, f);
    RunDownloadDialog(host, f);
  }
  void RunBackup() override {
    CMainFrame* f = wiring_.mainFrame();
    CDlgBackupProject dlg(*this, std::string(), f ? &f->window() : nullptr);
    dlg.DoModal();
  }
  int editionNumber() const override { return app_.editionNumber; }
  bool RunEditDevice() override { return RunEditDeviceDialog(*this, wiring_.mainFrame()); }
  // The bitmap pad dialog over the project's screens; true after OK with the entries as left.
  bool RunBitmapPad(std::vector<BitmapPadEntry>& entries) override {
    CMainFrame* f = wiring_.mainFrame();
    CDlgBitmapPad dlg(project().dir, f ? &f->window() : nullptr);
    dlg.SetEntryCount(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) dlg.SetEntry(entries[i].screen, entries[i].bitmap, static_cast<int>(i));
    if (dlg.DoModal() != plat::kIdOk) return false;
    entries.resize(static_cast<size_t>(dlg.entryCount()));
    for (size_t i = 0; i < entries.size(); ++i) dlg.GetEntry(entries[i].screen, entries[i].bitmap, static_cast<int>(i));
    return true;
  }
  // The user guide as a page for the browser: an installed editor's is installed with its
  // templates, one of a build folder was made there; otherwise the README beside the program
  // folder or up to three folders above it (a build folder inside the checkout). The search runs
  // on the file system's names; the path found is handed on in the form the editor holds paths.
  std::string helpFile() const override {
    if (const std::string installed = plat::InstalledDataFolder(); !installed.empty()) {
      const std::string guide = plat::InstalledGuide(installed);
      return guide.empty() ? guide : plat::StoredPath(guide);
    }
    if (const std::string built = plat::BuiltGuide(plat::RunningProgramFolder()); !built.empty())
      return plat::StoredPath(built);
    std::filesystem::path at = std::filesystem::path(plat::DiskPath(plat::NativePath(programFolder()))).lexically_normal();
    if (at.filename().empty()) at = at.parent_path();
    for (int up = 0; up <= 3 && !at.empty(); ++up, at = at.parent_path()) {
      std::filesystem::path guide = at / "README.md";
      std::error_code ec;
      if (std::filesystem::is_regular_file(guide, ec)) return plat::StoredPath(guide.string());
      if (at == at.parent_path()) break;
    }
    return std::string();
  }

  // The upload dialog: fetching a panel's file (upload), or sending an uploaded one back.
  int RunUpload(bool upload) {
    CMainFrame* f = wiring_.mainFrame();
    Host host(*this, app_, f);
    return RunUploadDialog(host, upload, f);
  }

 private:
  // The download host with the application's panel, reference bar and loader process.
  class Host : public EditorDownloadHost {
   public:
    Host(ProjectServices& services, CQxApp& app, CMainFrame* frame)
        : EditorDownloadHost(frame), services_(services), app_(app), frame_(frame) {}
    ProjectServices& services() override { return services_; }
    const PanelModel* currentPanel() const override { return app_.HasProject() ? &app_.currentPanel : nullptr; }
    void RefreshReference() override {
      if (frame_) frame_->RefreshReference();
    }
    void KeepLoaderProcess(plat::ProcessId id) override { app_.SetLoaderProcess(id); }

   private:
    ProjectServices& services_;
    CQxApp& app_;
    CMainFrame* frame_;
  };

  CQxApp& app_;
  AppWiring& wiring_;
};

// The screen commands' view of the screen windows.
class AppScreenWindows : public ScreenWindows {
 public:
  AppScreenWindows(CQxApp& app, AppWiring& wiring) : app_(app), wiring_(wiring) {}
  CQxDoc* OpenEditWindow(const std::string&, uint32_t, const std::string& name, uint32_t kind) override {
    return wiring_.OpenHiddenWindow(kind, name);
  }
  bool ActivateEditFrame(const std::string& name, uint32_t kind) override { return wiring_.ActivateWindow(name, kind); }
  void CloseEditor(CQxDoc& doc) override { wiring_.CloseWindow(doc); }
  void ShowEditWindow(CQxDoc& doc, const Rect16&, bool placeAndGrow) override { wiring_.ShowWindow(doc, placeAndGrow); }
  bool HasLibrary() const override { return app_.HasLibrary(); }
  // The library browser in open mode.
  std::optional<std::string> SelectLibraryMember(int kind) override {
    return SelectMember(static_cast<uint32_t>(kind), GetScreenDisplayInfo(), -1, wiring_.mainFrame(), 0);
  }
  std::string MemberFile(const std::string& name, int kind) const override {
    return app_.project.library.GetMemberFile(name, kind);
  }
  ScreenDisplayInfo GetScreenDisplayInfo() override {
    ScreenDisplayInfo info;
    if (CMainFrame* f = wiring_.mainFrame()) f->GetScreenDisplayInfo(info, false);
    return info;
  }

 private:
  CQxApp& app_;
  AppWiring& wiring_;
};

}  // namespace

AppWiring::AppWiring(CQxApp& app)
    : app_(app),
      services_(std::make_unique<AppProjectServices>(app, *this)),
      projectCommands_(std::make_unique<CProjectCommands>(*services_)),
      screenWindows_(std::make_unique<AppScreenWindows>(app, *this)),
      screenCommands_(std::make_unique<CScreenCommands>(*services_, *screenWindows_)) {}

AppWiring::~AppWiring() {
  // The frames and the panel go while the main frame still stands.
  attrPanel_.reset();
  windows_.clear();
  closed_.clear();
  // Nothing is left pointing at the application or at this object.
  GetViewEnvironment() = ViewEnvironment{};
  GetTextEnvironment() = TextEnvironment{};
  GetLibraryEnvironment() = LibraryEnvironment{};
  SetAppIconLists(nullptr, nullptr);
  GetDocEnvironment() = DocEnvironment{};
  AttrEnv() = AttrServices{};
  GetSheetServices() = SheetServices{};
  GetControlCommandServices() = ControlCommandServices{};
  GetFrameDocumentServices() = FrameDocumentServices{};
  GetOperServices() = OperServices{};
  TextNumberLimit() = [] { return 0; };
  GetOtherSheetServices() = OtherSheetServices{};
  GetArrangeServices() = ArrangeServices{};
  GetToolCommandServices() = ToolCommandServices{};
  FillArrangeEnvironment(nullptr);
}

CMainFrame* AppWiring::mainFrame() const { return dynamic_cast<CMainFrame*>(app_.frame()); }

bool AppWiring::AnyScreenModified() const {
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->frame->IsAnyModified(); });
}

bool AppWiring::IsScreenWindow(const plat::ChildFrame& frame) const {
  return std::any_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w->frame.get() == &frame; });
}

bool AppWiring::SaveAllScreens() {
  bool ok = true;
  for (const auto& w : windows_) ok = w->frame->SaveAllModified() && ok;
  return ok;
}

bool AppWiring::CloseAllScreens() {
  // Closing moves the window to the closed list: walk a copy of the frames.
  std::vector<CQxWnd*> frames;
  for (const auto& w : windows_) frames.push_back(w->frame.get());
  for (CQxWnd* f : frames) {
    // A part's contents editor closes with its screen: only windows still open are asked.
    const bool open = std::any_of(windows_.begin(), windows_.end(), [f](const auto& w) { return w->frame.get() == f; });
    if (open && !f->CloseEditor()) return false;
  }
  return true;
}

void AppWiring::Install() {
  projectCommands_->Register(app_);
  screenCommands_->Register(app_);
  // "Register" of the project menu: library members registered to the project.
  app_.OnCommand(cmd::RegisterToProject, [this] {
    CDlgRegisterToProject dlg(mainFrame());
    dlg.DoModal();
  });
  app_.OnUpdate(cmd::RegisterToProject, [this](plat::CmdUI& ui) { ui.enabled = app_.HasLibrary(); });
  // The edit commands (cut to redo) reach the view of the active screen window.
  for (plat::CtrlId id : kEditCommands) {
    app_.OnCommand(id, [this, id] {
      if (CQxView* v = ActiveView()) v->RunEditCommand(id);
    });
    app_.OnUpdate(id, [this, id](plat::CmdUI& ui) {
      bool enabled = false;
      CQxView* v = ActiveView();
      ui.enabled = v && v->IsEditCommandEnabled(id, enabled) && enabled;
    });
  }
  // Printing and upload of the project menu.
  app_.OnCommand(cmd::PrintProject, [this] { OnPrintProject(); });
  app_.OnUpdate(cmd::PrintProject, [this](plat::CmdUI& ui) { ui.enabled = app_.HasProject(); });
  app_.OnCommand(cmd::Upload, [this] { OnUpload(true); });
  app_.OnCommand(cmd::DownloadUploaded, [this] { OnUpload(false); });
  FillLibraryEnvironment();
  RefreshEnvironments();
  auto makeFrame = app_.makeFrame;
  app_.makeFrame = [this, makeFrame](CQxApp& a) -> std::unique_ptr<AppFrame> {
    std::unique_ptr<AppFrame> f = makeFrame ? makeFrame(a) : std::make_unique<CMainFrame>(a);
    if (auto* main = dynamic_cast<CMainFrame*>(f.get())) {
      main->openEditWindow = [this](CMainFrame& frame, const EditWindowRequest& r) {
        return OpenEditWindow(frame, r);
      };
      // Closing the editor asks about changed screens before their windows go.
      main->screenWindowsModified = [this] { return AnyScreenModified(); };
      main->closeScreenWindows = [this] { return CloseAllScreens(); };
      // The frame's own closing closes the drawing-attribute panel, which the view tools open.
      main->closeAttributePanel = [this] { CloseAttributePanel(); };
      CAttrPanelHost::Hooks hooks;
      hooks.hasProject = [this] { return app_.HasProject(); };
      hooks.frameRect = [main] { return main->windowRect(); };
      hooks.workSpaceRect = [main] {
        plat::MdiClient* m = main->workSpace();
        if (!m) return main->windowRect();
        const plat::Point o = m->screenOrigin();
        return plat::Rect{o.x, o.y, o.x + m->area().cx, o.y + m->area().cy};
      };
      attrPanel_ = std::make_unique<CAttrPanelHost>(app_.drawing, main, std::move(hooks));
    }
    return f;
  };
  // The screen of the command line opens as Screen > Open opens it: a file that cannot be read
  // is reported with its path.
  app_.openScreenFile = [this](const std::string& path, const std::string& screen) {
    if (!dynamic_cast<CMainFrame*>(app_.frame())) return;
    RefreshEnvironments();
    screenCommands_->OpenScreenFile(path, screen);
  };
  app_.download = [this] {
    RefreshEnvironments();
    services_->RunDownload();
  };
}

void AppWiring::FillViewEnvironment(CMainFrame* frame) {
  ViewEnvironment& env = GetViewEnvironment();
  const PanelModel& m = app_.currentPanel;
  env.panel = ViewPanel{.width = m.width,
                        .height = m.height,
                        .colorBits = m.colorBits,
                        .cellPitch = m.cellPitch,
                        .displayKind = m.displayKind};
  const AppSettings& s = app_.settings;
  ViewSettings& v = env.settings;
  v.fontFace = s.FontDrawTypeFace;
  v.controlView = s.CtrlView;
  v.partView = s.PartView;
  v.gridMode = s.SwGrid;
  v.showPartBackground = s.BackTex;
  v.zoom = s.ChildZoom;
  v.rulers = s.ChildGauge;
  v.maximizeChild = s.ChildWnd;
  v.halftoneColor = app_.project.htColor;
  v.snapOn = s.SnapOn;
  v.snap = s.Snap;
  v.snapX = s.SnapX;
  v.snapY = s.SnapY;
  CQxApp* snapApp = &app_;
  env.settingsSnap = [snapApp] {
    const AppSettings& a = snapApp->settings;
    return std::array<int32_t, 4>{a.SnapOn, a.Snap, a.SnapX, a.SnapY};
  };
  env.curXor = s.CurXor;
  env.drawingLineKind = app_.drawing.lineStyle;
  env.panelPalette = app_.GetPanelPalette();
  env.displayPaletteByIndex = [](int index) { return GetDisplayPaletteByIndex(index); };
  bitmaps_ = MembersOf(app_, kLibraryBitmaps);
  textures_ = MembersOf(app_, kLibraryTextures);
  env.bitmapMembers = &bitmaps_;
  env.textureMembers = &textures_;
  CQxApp* app = &app_;
  env.halftoneColor = [app] { return app->project.htColor; };
  CQxWnd::maximizeFirstFrame = s.ChildWnd != 0;
  // The drawing tools' attribute panel, with the panel's colours.
  // The panel shows the colours of the view whose tool it serves: a screen's own palette.
  env.showDrawingAttributePanel = [this](uint16_t type, const ColorRef* palette, int colors) {
    if (attrPanel_) attrPanel_->ShowPanel(type, palette, colors);
  };
  env.closeDrawingAttributePanel = [this] { CloseAttributePanel(); };
  // The view's context menu: its entries as the menu bar's route enables them, and the chosen
  // command sent along that route (the view, its window, the frame, the application).
  env.showDrawMenu = [this](CQxView& view, plat::Point at) {
    CMainFrame* f = mainFrame();
    plat::MenuItem popup = qxres::Menu(kDrawMenu).items.at(0);
    auto update = [&](auto& self, std::vector<plat::MenuItem>& items) -> void {
      for (plat::MenuItem& item : items) {
        if (!item.items.empty()) {
          self(self, item.items);
          continue;
        }
        if (item.separator) continue;
        plat::CmdUI cmd;
        cmd.id = item.id;
        const bool known = f ? f->QueryCommand(cmd) : view.Update(cmd);
        item.grayed = !known || !cmd.enabled;
        item.checked = cmd.checked != 0;
        if (cmd.text) item.text = *cmd.text;
      }
    };
    update(update, popup.items);
    const plat::CtrlId chosen = plat::CurrentUi().TrackPopupMenu(popup, at, view);
    if (chosen == 0) return;
    if (f) f->RunCommand(chosen);
    else view.Execute(chosen);
  };
  // A screen's program text editor is the program-text window linked to it.
  env.programEditorModified = [](void* e) { return static_cast<CEdWnd*>(e)->IsModified(); };
  env.programEditorSaveIfModified = [](void* e) { return static_cast<CEdWnd*>(e)->SaveIfModified(); };
  env.programEditorClose = [](void* e) { return static_cast<CEdWnd*>(e)->CloseEditor(); };
  // The view's attribute commands: the modal attribute dialog of a drawing type, and whether
  // the drawing attribute panel is open.
  env.runDrawingAttributes = [this](uint16_t type, const std::string& title, const plat::ColorRef* palette,
                                    int colors, DrawingDefaults& block) {
    auto dlg = MakeDrawAttrDialog(type, 1, title.c_str(), palette, colors, block, mainFrame());
    return dlg && dlg->DoModal() == plat::kIdOk;
  };
  env.drawingAttributePanelOpen = [this] { return attrPanel_ && attrPanel_->panel(); };
  RefreshEnvironments();
  if (!frame) return;
  env.clearPositionText = [frame] { frame->ClearPositionText(); };
  env.setReferenceText = [frame](const std::string& t) { frame->SetReferenceText(t.c_str()); };
  env.setPositionText = [frame](const std::string& t) { frame->SetPaneText(CMainFrame::kPositionPane, t.c_str()); };
  env.showStatusMessage = [frame](const std::string& t) { frame->ShowStatusMessage(t.empty() ? nullptr : t.c_str()); };
}

plat::ChildFrame* AppWiring::OpenEditWindow(CMainFrame& frame, const EditWindowRequest& request) {
  ReleaseClosed();
  if (request.documentKind != 1 || !frame.workSpace() || !app_.HasProject()) return nullptr;
  FillViewEnvironment(&frame);
  std::unique_ptr<ScreenWindow> w = OpenScreenWindow(*frame.workSpace(), app_.project.dir, request.documentName);
  if (!w) return nullptr;
  w->frame->onDestroyed = [this](CQxWnd& f) { OnWindowDestroyed(f); };
  plat::ChildFrame* child = w->frame.get();
  windows_.push_back(std::move(w));
  return child;
}

void AppWiring::OnWindowDestroyed(CQxWnd& frame) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->frame.get() == &frame; });
  if (it == windows_.end()) return;
  closed_.push_back(std::move(*it));
  windows_.erase(it);
}

void AppWiring::ReleaseClosed() { closed_.clear(); }

CQxDoc* AppWiring::OpenHiddenWindow(uint32_t documentKind, const std::string& name) {
  ReleaseClosed();
  CMainFrame* frame = mainFrame();
  if (documentKind < 1 || documentKind > 3 || !frame || !frame->workSpace()) return nullptr;
  FillViewEnvironment(frame);
  auto w = std::make_unique<ScreenWindow>();
  w->doc = std::make_unique<CQxDoc>();
  w->doc->kind = documentKind;
  w->doc->name = name;
  w->doc->memberName = name;
  // A new screen is told from the others by a number in its title until it is saved.
  if (documentKind == kDocScreen && name.empty()) w->doc->untitledNumber = ++untitledScreens_;
  w->view = std::make_unique<CQxView>();
  w->frame = std::make_unique<CQxWnd>();
  if (!w->frame->CreateEditor(*frame->workSpace(), *w->doc, *w->view, plat::Rect{0, 0, 320, 240})) return nullptr;
  w->frame->onDestroyed = [this](CQxWnd& f) { OnWindowDestroyed(f); };
  CQxDoc* doc = w->doc.get();
  windows_.push_back(std::move(w));
  return doc;
}

bool AppWiring::ActivateWindow(const std::string& name, uint32_t documentKind) {
  CMainFrame* frame = mainFrame();
  if (!frame || !frame->workSpace()) return false;
  for (const auto& w : windows_) {
    // A part's contents editor carries the part's name, not a library member's.
    if (w->doc->owner || w->doc->kind != documentKind || !plat::EqualsNoCase(w->doc->name, name) ||
        !w->frame->visible())
      continue;
    return frame->workSpace()->Activate(*w->frame);
  }
  return false;
}

void AppWiring::CloseWindow(CQxDoc& doc) {
  for (const auto& w : windows_)
    if (w->doc.get() == &doc) {
      // The window leaves the list of open windows as a closed one does (kept until the next
      // open, since the caller still holds its document).
      CQxWnd& frame = *w->frame;
      frame.DestroyWindow();
      OnWindowDestroyed(frame);
      return;
    }
}

void AppWiring::ShowWindow(CQxDoc& doc, bool placeAndGrow) {
  CMainFrame* frame = mainFrame();
  if (!frame || !frame->workSpace()) return;
  for (const auto& w : windows_) {
    if (w->doc.get() != &doc) continue;
    w->view->SetupScreen(doc);
    const plat::Size s = w->frame->GetFrameSizeForScreen();
    const plat::Rect at = w->frame->restoreRect();
    frame->workSpace()->Move(*w->frame, plat::Rect{at.left, at.top, at.left + s.cx, at.top + s.cy});
    w->frame->InvalidateBars();
    w->frame->ShowEditor();
    if (!placeAndGrow) frame->workSpace()->Activate(*w->frame);
    w->view->Flush();
    return;
  }
}

void AppWiring::FillTextEnvironment() {
  TextEnvironment& env = GetTextEnvironment();
  build_.project = &app_.project;
  build_.panel = &app_.currentPanel;
  build_.panelColorBits = app_.currentPanel.colorBits;
  build_.programFolder = &app_.programFolder;
  build_.systemFolder = &app_.systemFolder;
  build_.editionNumber = app_.editionNumber;
  env.project = &app_.project;
  env.build = &build_;
  env.briefList = &app_.settings.BriefList;
  env.childEdit = &app_.settings.ChildEdit;
  env.listViewStates = &textListStates_;
  env.isPanelCode200to399 = [this] { return app_.IsPanelCode200to399(); };
  env.systemFont = [this] { return app_.CreateSystemFont(); };
  env.tabWidth = [this] { return app_.GetTabWidth(); };
  env.setPositionText = [this](PositionFormat format, int line, int column) {
    if (CMainFrame* f = mainFrame()) f->SetPositionText(static_cast<int>(format), plat::Point{column, line});
  };
  env.clearPositionText = [this] {
    if (CMainFrame* f = mainFrame()) f->ClearPositionText();
  };
}

void AppWiring::FillLibraryEnvironment() {
  LibraryEnvironment& env = GetLibraryEnvironment();
  env.project = &app_.project;
  env.settings = &app_.settings;
  env.libraryFolder = app_.programFolder + "LIB/";
  // The icon lists of the system folder: start-up fills them in place after this.
  env.smallIcons = &app_.smallIcons;
  env.bigIcons = &app_.bigIcons;
  SetAppIconLists(&app_.smallIcons, &app_.bigIcons);
  env.chooseScreen = [this](plat::Window* parent) -> std::optional<std::string> {
    // Registered screens are the project's own: only its folder is offered.
    CDlgScreen dlg(*services_, 1, app_.project.dir, nullptr, parent);
    dlg.folderLock = true;
    if (dlg.DoModal() != plat::kIdOk || dlg.chosenName.empty()) return std::nullopt;
    return dlg.chosenName;
  };
  env.chooseText = [this](plat::Window* parent) -> std::optional<std::string> {
    CDlgSelectText dlg(*services_, 1, nullptr, parent);
    if (dlg.DoModal() != plat::kIdOk || dlg.chosenName.empty()) return std::nullopt;
    return dlg.chosenName;
  };
  env.activeDisplayInfo = [this]() -> const ScreenDisplayInfo* {
    CMainFrame* f = mainFrame();
    if (!f) return nullptr;
    activeDisplay_ = ScreenDisplayInfo{};
    f->GetScreenDisplayInfo(activeDisplay_, true);
    return &activeDisplay_;
  };
}

void AppWiring::RefreshEnvironments() {
  FillTextEnvironment();
  FillPropertyEnvironments();
  FillDocEnvironment();
  FillDocumentCommandServices();
  FillOperationServices();
  FillPartEditorEnvironment();
}

ScreenDisplayInfo AppWiring::ActiveDisplay() const {
  ScreenDisplayInfo info;
  if (CMainFrame* f = mainFrame()) f->GetScreenDisplayInfo(info, true);
  return info;
}

void AppWiring::FillPropertyEnvironments() {
  AttrServices& attr = AttrEnv();
  attr.isPanelCode200to399 = [this] { return app_.IsPanelCode200to399(); };
  // The view's texture tool spreads textures and its polygon command is refused on the first
  // generation of panels.
  GetViewEnvironment().isPanelCode200to399 = [this] { return app_.IsPanelCode200to399(); };
  GetToolCommandServices().isPanelCode200to399 = [this] { return app_.IsPanelCode200to399(); };
  // Grouping parts asks for the group's name with the settings' naming rules.
  FillArrangeEnvironment(&app_.settings);
  attr.panelPalette = [this] { return app_.GetPanelPalette(); };
  attr.selectLibraryMember = [this](int kind, plat::Window* parent) {
    return SelectMember(static_cast<uint32_t>(kind), ActiveDisplay(), -1, parent);
  };
  attr.memberText = [this](std::string_view name, int kind) -> std::optional<std::string> {
    std::string text;
    if (!app_.HasLibrary() || !app_.project.library.GetMemberText(text, name, kind)) return std::nullopt;
    return text;
  };
  attr.selectScreen = [this](const std::string& folder) -> std::optional<std::string> {
    // A bitmap's screen is one of the given folder's.
    CDlgScreen dlg(*services_, 1, folder, nullptr, mainFrame());
    dlg.folderLock = true;
    if (dlg.DoModal() != plat::kIdOk || dlg.chosenName.empty()) return std::nullopt;
    return dlg.chosenName;
  };

  SheetServices& sheets = GetSheetServices();
  sheets.firstGeneration = [this] { return app_.IsPanelCode200to399(); };
  sheets.selectTexture = [this](const ScreenDisplayInfo& info) {
    return SelectMember(kLibraryTextures, info, -1, mainFrame());
  };
  sheets.activeDisplay = [this]() -> std::optional<ScreenDisplayInfo> {
    if (!mainFrame()) return std::nullopt;
    return ActiveDisplay();
  };

  ControlCommandServices& controls = GetControlCommandServices();
  controls.autoName = [this] { return app_.settings.AutoName != 0; };
  controls.editionNumber = app_.editionNumber;
  controls.firstGeneration = app_.IsPanelCode200to399();
  controls.selectPart = [this](const ScreenDisplayInfo& info, int category) {
    return SelectMember(kLibraryParts, info, category, mainFrame());
  };
  controls.arrangeProperty = [this](PartTable& parts, RecordBytes& record, const ScreenDisplayInfo& info) {
    CDlgArrangeProperty dlg(1, 0, "", &parts, &record, &info, mainFrame());
    return dlg.DoModal() == plat::kIdOk;
  };
}

CQxView* AppWiring::ActiveView() const {
  CMainFrame* frame = mainFrame();
  if (!frame || !frame->workSpace()) return nullptr;
  plat::ChildFrame* active = frame->workSpace()->active();
  for (const auto& w : windows_)
    if (w->frame.get() == active && w->frame->visible()) return w->view.get();
  return nullptr;
}

void AppWiring::FillDocEnvironment() {
  DocEnvironment& env = GetDocEnvironment();
  env.project = &app_.project;
  env.library = &app_.project.library;
  // The library's member texts name their files below the program folder (LIB\TEX\BRICK.TEX).
  env.libraryFolder = app_.programFolder;
  env.build = &build_;
  env.compile = app_.settings.Compile != 0;
  env.editionNumber = app_.editionNumber;
  env.clipboardFormat = app_.clipboardFormat;
  env.drawingDefaults = &app_.drawing;
  env.saveScreenDialog = [this](const ScreenSaveRequest& r) { return RunSaveScreenDialog(*services_, r, mainFrame()); };
  env.librarySaveDialog = RunLibrarySaveDialog;
  env.refreshReference = [this] {
    if (CMainFrame* f = mainFrame()) f->RefreshReference();
  };
}

void AppWiring::CloseAttributePanel() {
  if (attrPanel_) attrPanel_->ClosePanel();
}

// ---- Printing, upload and the screen window's document commands ---------------------------------

namespace {

// The log folder that prints are written into: made when the installation has none yet.
void MakeLogFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(plat::ResolvePath(folder), ec);
}

// The list printer of the program folder; when the folder has none (a work folder chosen with
// --folder), the one beside the running program or, in a build tree, the list printer's build.
std::string ListPrinterProgram(const std::string& programFolder) {
  const std::string own = programFolder + "lumisto";
  if (FileExists(own)) return own;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec || self.empty()) return own;
  for (const std::filesystem::path& p : {self / "lumisto", self / ".." / "listprint" / "lumisto"})
    if (std::filesystem::is_regular_file(p, ec)) return p.lexically_normal().string();
  return own;
}

}  // namespace

ListPrinterLauncher AppWiring::ListPrinter() const {
  ListPrinterLauncher launcher;
  launcher.program = ListPrinterProgram(app_.programFolder);
  launcher.logFolder = app_.logFolder;
  launcher.start = startListPrinter;
  return launcher;
}

void AppWiring::FillDocumentCommandServices() {
  FrameDocumentServices& s = GetFrameDocumentServices();
  s.logFolder = app_.logFolder;
  s.runListPrinter = [this](const std::string& listText) {
    MakeLogFolder(app_.logFolder);
    return RunListPrinter(listText, ListPrinter());
  };
  s.prepareLogFolder = [this] { MakeLogFolder(app_.logFolder); };
}

void AppWiring::FillOperationServices() {
  // The document's "Operation parameter" dialog with the colours of the view that shows it.
  GetDocEnvironment().operationParamDialog = [this](CQxDoc& doc) {
    const CQxView* view = CQxView::FirstViewOf(&doc);
    const ScreenDisplayInfo info = view ? view->displayInfo() : ActiveDisplay();
    return RunOperationParam(doc.content.templates, doc.content.controls, info);
  };
  // A library part about to be placed: "Property of arrangement parts" in arrange mode.
  GetControlCommandServices().arrangeProperty = [](PartTable& parts, RecordBytes& record,
                                                   const ScreenDisplayInfo& info) {
    CDlgArrangeProperty dlg(1, 0, std::string(), &parts, &record, &info);
    return dlg.DoModal() == plat::kIdOk;
  };
  // The sheets' pages and the panes take a text registration number up to the panel's limit.
  GetOperServices().textNumberLimit = [this] { return app_.GetTextNumberLimit(); };
  TextNumberLimit() = [this] { return app_.GetTextNumberLimit(); };
  // The slider measures its pointer texture in the open project's library.
  GetOtherSheetServices().textureDataFile = [this](const std::string& name) {
    return TextureDataFileOf(app_.project.library)(name);
  };
  GetArrangeServices().editProgram = [](const std::string& text) -> std::optional<std::string> {
    CDlgProgram dlg;
    dlg.programText = text;
    if (dlg.DoModal() != plat::kIdOk) return std::nullopt;
    return dlg.programText;
  };
}

void AppWiring::OnPrintProject() {
  if (!app_.HasProject()) return;
  MakeLogFolder(app_.logFolder);
  bitmaps_ = MembersOf(app_, kLibraryBitmaps);
  textures_ = MembersOf(app_, kLibraryTextures);
  ProjectPrint& job = projectPrint_;
  job.project = &app_.project;
  job.models = &app_.panels;
  job.image.fontFace = app_.settings.FontDrawTypeFace;
  job.image.halftoneColor = app_.project.htColor;
  job.image.partView = uint16_t(app_.settings.PartView);
  job.image.swGrid = uint16_t(app_.settings.SwGrid);
  job.image.bitmapMembers = &bitmaps_;
  job.image.textureMembers = &textures_;
  job.launcher = ListPrinter();
  PrintProject(job);
}

void AppWiring::OnUpload(bool upload) {
  if (!upload) {
    // An upload is named after the project name it was made under (by default "NONAME").
    if (ListUploadedFiles(app_.upxFolder).empty()) {
      ShowWarning(msg::E249, msg::WhyNoUpload);
      return;
    }
  }
  RefreshEnvironments();
  static_cast<AppProjectServices&>(*services_).RunUpload(upload);
}
