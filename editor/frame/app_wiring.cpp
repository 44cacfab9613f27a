#include "editor/frame/app_wiring.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "editor/app/qx_app.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/qx_wnd.h"
#include "editor/view/view_environment.h"
#include "platform/base/path.h"

namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// The members of a library folder: the files of the extension, by their upper-case titles.
LibraryMemberList MembersOf(const std::string& folder, const std::string& extension) {
  LibraryMemberList list;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(plat::ResolvePath(folder), ec)) {
    if (!e.is_regular_file(ec) || Upper(e.path().extension().string()) != extension) continue;
    list.members.push_back({Upper(e.path().stem().string()), e.path().string()});
  }
  std::sort(list.members.begin(), list.members.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return list;
}

}  // namespace

AppWiring::AppWiring(CQxApp& app) : app_(app) {}

AppWiring::~AppWiring() {
  // The frames go while the main frame's work space still stands.
  windows_.clear();
  closed_.clear();
}

void AppWiring::Install() {
  auto makeFrame = app_.makeFrame;
  app_.makeFrame = [this, makeFrame](CQxApp& a) -> std::unique_ptr<AppFrame> {
    std::unique_ptr<AppFrame> f = makeFrame ? makeFrame(a) : std::make_unique<CMainFrame>(a);
    if (auto* main = dynamic_cast<CMainFrame*>(f.get())) {
      main->openEditWindow = [this](CMainFrame& frame, const EditWindowRequest& r) {
        return OpenEditWindow(frame, r);
      };
    }
    return f;
  };
  app_.openScreenFile = [this](const std::string& path, const std::string& screen) {
    auto* main = dynamic_cast<CMainFrame*>(app_.frame());
    if (!main) return;
    (void)path;  // the screen's file lies in the project folder under its name
    main->OpenEditWindow(EditWindowRequest{1, screen, 0, screen});
  };
}

void AppWiring::FillViewEnvironment(CMainFrame* frame) {
  ViewEnvironment& env = GetViewEnvironment();
  const PanelModel& m = app_.currentPanel;
  env.panel = ViewPanel{m.width, m.height, m.colorBits, m.cellPitch, m.displayKind};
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
  env.curXor = s.CurXor;
  env.drawingLineKind = app_.drawing.lineStyle;
  env.panelPalette = app_.GetPanelPalette();
  env.displayPaletteByIndex = [](int index) { return GetDisplayPaletteByIndex(index); };
  bitmaps_ = MembersOf(app_.bmpFolder, ".BMP");
  textures_ = MembersOf(app_.texFolder, ".TEX");
  env.bitmapMembers = &bitmaps_;
  env.textureMembers = &textures_;
  CQxApp* app = &app_;
  env.halftoneColor = [app] { return app->project.htColor; };
  CQxWnd::maximizeFirstFrame = s.ChildWnd != 0;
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
