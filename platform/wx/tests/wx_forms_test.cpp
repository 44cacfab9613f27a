// Window forms in real windows: a frame with a dialog bar along its bottom, a frameless splash,
// a pane inside a dialog.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/ui/frame.h"
#include "platform/base/tests/stderr_capture.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"
#include "platform/wx/wx_ui.h"

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 130 "" size=400,20
  static 1380 "Project: SAMPLE" pos=4,5,60,10
  edit 1079 pos=66,3,200,14 readonly
  button 1002 "Update" pos=300,3,40,14
end
dialog 100 "" size=120,60 frameless
  static 1 "Starting" pos=10,25,100,10 center
end
dialog 101 "Sized splash" size=120,60 frameless
  picture 1000 pos=0,0,120,60
end
dialog 102 "Opening picture" size=120,60 frameless
  picture 1000 pos=2,2,116,56
end
dialog 176 "Pane owner" size=314,245
  edit 1045 pos=60,7,60,12
  group 0xFFFF "Operation parameter" pos=7,150,300,88
  listbox 1142 pos=13,161,92,72
end
dialog 190 "Narrow" size=200,60
  group 0xFFFF "Serial port" pos=7,7,110,24
  radio 1001 "COM1" pos=12,17,24,10 group
  radio 1002 "COM2" pos=38,17,24,10
  radio 1003 "COM3" pos=64,17,24,10
  check 1004 "Copy to CF card(F)" pos=7,36,40,10
end
dialog 177 "Pane" size=194,89 child
  static 0xFFFF "Value" pos=4,6,40,8
  edit 1149 pos=48,4,65,12
  button 1293 "Set" pos=120,4,26,14
end
)RES");
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors.front());
  return set;
}

class GuiForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWx()) GTEST_SKIP() << "no display";
  }
};

// The edit takes what the button leaves; the button keeps to the right edge.
class Bar : public Dialog {
 public:
  Bar() : Dialog(Res().dialogs.at(130)) {}
  int sizes = 0;
  void OnSize(Size client) override {
    ++sizes;
    Size unit = CurrentUi().DialogUnitsToPixels(Size{4, 8});
    int w = client.cx * 4 / unit.cx;
    Item(1002).SetPos(Rect{w - 44, 3, w - 4, 17});
    Item(1079).SetPos(Rect{66, 3, w - 48, 17});
  }
};

TEST_F(GuiForms, DialogBarDocksAtTheBottomAndLaysItselfOutAgain) {
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  Bar bar;
  ASSERT_TRUE(frame.Create("QX", Rect{10, 10, 700, 400}));
  frame.SetDialogBar(&bar, 61221);
  PumpWxEvents(3);
  auto* button = static_cast<wxWindow*>(ui.NativeControl(bar, 1002));
  ASSERT_NE(button, nullptr);
  wxFrame* top = dynamic_cast<wxFrame*>(wxGetTopLevelParent(button));
  ASSERT_NE(top, nullptr);
  wxWindow* panel = button->GetParent();
  EXPECT_EQ(panel->GetParent(), top);
  EXPECT_NEAR(panel->GetPosition().y + panel->GetSize().y, top->GetClientSize().y, 2) << "docked at the bottom";
  EXPECT_GE(bar.sizes, 1);
  EXPECT_NEAR(button->GetPosition().x + button->GetSize().x, panel->GetClientSize().x, 12);

  top->SetSize(top->GetSize() + wxSize(250, 0));
  PumpWxEvents(3);
  EXPECT_NEAR(button->GetPosition().x + button->GetSize().x, panel->GetClientSize().x, 12) << "moved with the width";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/dialog_bar.png"));
  frame.DestroyWindow();
  EXPECT_FALSE(bar.created());
}

// (Closing on the window's own timer is covered on the headless back end.)
TEST_F(GuiForms, SplashShowsWithoutFrame) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog s(Res().dialogs.at(100));
  ASSERT_TRUE(s.Create());
  auto* dlg = dynamic_cast<wxDialog*>(wxGetTopLevelParent(static_cast<wxWindow*>(ui.NativeControl(s, 1))));
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(dlg->HasFlag(wxCAPTION));
  EXPECT_TRUE(dlg->HasFlag(wxBORDER_NONE));
  PumpWxEvents(2);
  s.DestroyWindow();
}

// A box asked for without an owner while the opening picture has the keyboard (the user clicked it
// as the program started) belongs to the main window: the picture closes by itself a moment
// later, and took the box with it (the box was freed under its own modal loop).
TEST_F(GuiForms, BoxAskedForOverTheOpeningPictureBelongsToTheMainWindow) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Starting program", Rect{40, 40, 640, 480}));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(xtest::PlacedWindow("Starting program", x, y, w, h, WxTurn));
  Dialog splash(Res().dialogs.at(102), &frame);
  ASSERT_TRUE(splash.Create());
  wxWindow* picture = wxGetTopLevelParent(static_cast<wxWindow*>(ui.NativeControl(splash, 1000)));
  ASSERT_NE(picture, nullptr);
  // The user clicks the picture while the program starts.
  ASSERT_EQ(ActivateShownWindow("Opening picture"), 0);
  ASSERT_TRUE(PumpUntil([&] { return wxGetActiveWindow() && wxGetTopLevelParent(wxGetActiveWindow()) == picture; }))
      << "the opening picture never had the keyboard";

  // Once the box shows, the picture closes and is gone; the box is looked at then, and answered.
  std::string owner = "(no box)";
  bool outlived = false;
  auto there = [](wxWindow* w) {
    return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) != wxTopLevelWindows.end();
  };
  std::function<void()> look = [&] {
    wxGenericMessageDialog* box = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
      if (auto* m = dynamic_cast<wxGenericMessageDialog*>(top); m && m->IsShown()) box = m;
    if (!box) return wxTheApp->CallAfter(look);
    owner = box->GetParent() ? std::string(box->GetParent()->GetLabel().utf8_str()) : "(none)";
    splash.DestroyWindow();
    PumpUntil([&] { return !there(picture); });
    outlived = there(box) && box->IsShown();
    if (outlived) box->EndModal(wxID_OK);
  };
  wxTheApp->CallAfter(look);
  MessageBoxSpec s;
  s.text = "Asked for while the program starts";
  s.caption = "Starting question";
  EXPECT_EQ(ShowMessageBox(s), kIdOk);
  EXPECT_EQ(owner, "Starting program");
  EXPECT_TRUE(outlived) << "the box went with the opening picture";
  frame.DestroyWindow();
  PumpWxEvents(2);
}

// A frameless window that gives itself a size in dots as it opens (a splash window the size of
// its picture, which no whole number of dialog units need give) has exactly that size on the
// display: no border or caption of the model's framed dialogs is added or taken off, and neither
// the toolkit nor the window manager keeps the template's size.
class SizedSplash : public Dialog {
 public:
  static constexpr Size kDots{301, 187};
  SizedSplash() : Dialog(Res().dialogs.at(101)) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    MoveWindow(Rect{40, 50, 40 + kDots.cx, 50 + kDots.cy});
    SetClientSize(kDots);
    return true;
  }
};

TEST_F(GuiForms, FramelessWindowTakesTheSizeItGivesItselfInDots) {
  WxUi ui;
  ScopedUiBackend use(ui);
  SizedSplash s;
  ASSERT_TRUE(s.Create());
  auto* dlg = dynamic_cast<wxDialog*>(wxGetTopLevelParent(static_cast<wxWindow*>(ui.NativeControl(s, 1000))));
  ASSERT_NE(dlg, nullptr);
  PumpWxEvents(5);
  EXPECT_EQ(dlg->GetClientSize(), wxSize(SizedSplash::kDots.cx, SizedSplash::kDots.cy));
  EXPECT_EQ(dlg->GetSize(), dlg->GetClientSize());
  EXPECT_EQ(s.windowRect().Width(), SizedSplash::kDots.cx);
  EXPECT_EQ(s.windowRect().Height(), SizedSplash::kDots.cy);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(FindShownWindow("Sized splash", x, y, w, h));
  EXPECT_EQ(w, SizedSplash::kDots.cx);
  EXPECT_EQ(h, SizedSplash::kDots.cy);
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(s, QX_BINARY_DIR "/screenshots/frameless_sized.png"));
  s.DestroyWindow();
}

// Shows a pane beside its list, top-aligned with it, as the property dialogs do: the pane is
// taller than the room below the list's top.
class PaneOwner : public Dialog {
 public:
  PaneOwner() : Dialog(Res().dialogs.at(176)) {}
  std::unique_ptr<Dialog> pane;
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    pane = std::make_unique<Dialog>(Res().dialogs.at(177), this);
    pane->Create();
    PlacePane();
    return true;
  }
  void OnMove() override { PlacePane(); }
  void PlacePane() {
    if (!pane || !pane->created()) return;
    Point origin = ClientOrigin(*this);
    Size at = CurrentUi().DialogUnitsToPixels(Size{13 + 92, 161});
    const Rect& r = pane->windowRect();
    int left = origin.x + at.cx + 8, top = origin.y + at.cy;
    pane->MoveWindow(Rect{left, top, left + r.Width(), top + r.Height()});
  }
};

TEST_F(GuiForms, PaneIsAChildWindowInsideItsDialogsClientArea) {
  WxUi ui;
  ScopedUiBackend use(ui);
  PaneOwner owner;
  ASSERT_TRUE(owner.Create());
  PumpWxEvents(5);
  ASSERT_TRUE(owner.pane && owner.pane->created());
  auto* dlg = dynamic_cast<wxDialog*>(wxGetTopLevelParent(static_cast<wxWindow*>(ui.NativeControl(owner, 1142))));
  auto* edit = static_cast<wxWindow*>(ui.NativeControl(*owner.pane, 1149));
  ASSERT_NE(dlg, nullptr);
  ASSERT_NE(edit, nullptr);
  wxWindow* panel = edit->GetParent();
  EXPECT_FALSE(panel->IsTopLevel());
  EXPECT_EQ(panel->GetParent(), dlg) << "the pane lies in the dialog itself";
  EXPECT_EQ(wxGetTopLevelParent(edit), dlg);
  for (wxWindow* top : wxTopLevelWindows) EXPECT_NE(top->GetLabel(), "Pane") << "no window of its own";

  auto inside = [&](const char* when) {
    wxRect client(wxPoint(0, 0), dlg->GetClientSize());
    wxRect pane = panel->GetRect();
    EXPECT_TRUE(client.Contains(pane)) << when << ": pane " << pane.x << "," << pane.y << " " << pane.width << "x"
                                       << pane.height << " in " << client.width << "x" << client.height;
    // The pane lies right of the list, and on the screen inside the dialog.
    wxWindow* list = static_cast<wxWindow*>(ui.NativeControl(owner, 1142));
    EXPECT_GE(pane.x, list->GetRect().GetRight()) << when;
    EXPECT_TRUE(dlg->GetScreenRect().Contains(panel->GetScreenRect())) << when;
  };
  inside("shown");
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(owner, QX_BINARY_DIR "/screenshots/dialog_pane.png"));

  // Dragged by the user: the pane goes with the dialog.
  wxPoint before = panel->GetPosition();
  dlg->Move(dlg->GetPosition() + wxPoint(40, 30));
  PumpWxEvents(5);
  EXPECT_EQ(panel->GetPosition(), before);
  inside("moved");

  // Typing goes into the pane's field, not the dialog's.
  ASSERT_TRUE(ui.SendText(*owner.pane, 1149, "D100"));
  EXPECT_EQ(owner.pane->Item(1149).text(), "D100");
  EXPECT_EQ(owner.Item(1045).text(), "");

  // The dialog taken down with its pane still open: the pane's model goes later, alone.
  owner.DestroyWindow();
  PumpWxEvents(3);
  owner.pane->DestroyWindow();
  owner.pane.reset();
  PumpWxEvents(3);
}

// Radio buttons and check boxes narrower in the template than their label: the toolkit shows
// them without a complaint.
TEST_F(GuiForms, NarrowRadioButtonsAndCheckBoxesShowWithoutToolkitComplaints) {
  WxUi ui;
  ScopedUiBackend use(ui);
  StderrCapture err;
  Dialog d(Res().dialogs.at(190));
  ASSERT_TRUE(d.Create());
  PumpWxEvents(5);
  d.DestroyWindow();
  PumpWxEvents(2);
  std::string said = err.Stop();
  EXPECT_EQ(said.find("Gtk-CRITICAL"), std::string::npos) << said;
  EXPECT_EQ(said.find("Gtk-WARNING"), std::string::npos) << said;
}

// Under a window manager the toolkit makes a frame some time before it shows it (it waits for the
// manager's border sizes); its tool bars and status bar are laid out at the frame's own size all
// along, without complaints on standard error.
TEST_F(GuiForms, FrameWithBarsShowsUnderAWindowManagerWithoutToolkitComplaints) {
  static const ResourceSet set = ParseResources(R"RES(
toolbar 2
  button 57635 "Cut"
  button 57634 "Copy"
  separator
  button 57636 "Paste"
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  xtest::WindowManager wm;
  ASSERT_TRUE(wm.ok()) << "no window manager runs and openbox did not start";
  WxUi ui;
  ScopedUiBackend use(ui);
  StderrCapture err;
  FrameWindow frame;
  frame.AddToolBar(set.toolBars.at(2), 61218, "Standard", DockSide::Top);
  frame.AddToolBar(set.toolBars.at(2), 61219, "Edit", DockSide::Top);
  frame.AddToolBar(set.toolBars.at(2), 61220, "Tools", DockSide::Left);
  frame.CreateStatusBar({{"Ready", 0, kPaneStretch}, {"CAP", 40, 0}, {"12:34", 50, 0}});
  ASSERT_TRUE(frame.Create("Frame under a window manager", Rect{30, 30, 830, 630}));
  // Until the window manager has shown it at its size and nothing moves it any more.
  int x = 0, y = 0, width = 0, height = 0;
  EXPECT_TRUE(xtest::PlacedWindow("Frame under a window manager", x, y, width, height, WxTurn));
  EXPECT_NEAR(frame.windowRect().Width(), 800, 20);
  EXPECT_NEAR(frame.windowRect().Height(), 600, 40);
  frame.DestroyWindow();
  PumpWxEvents(2);
  const std::string said = err.Stop();
  EXPECT_EQ(said.find("Gtk-CRITICAL"), std::string::npos) << said;
  EXPECT_EQ(said.find("Gtk-WARNING"), std::string::npos) << said;
}

// With the bars held until the frame shows (the editor's main window), a frame under a window
// manager ends with its menu bar, tool bars, dialog bar and status bar in place as one made
// without the hold: the menu's entries there, the dialog bar docked at the bottom above the
// status bar, the buttons' states shown. A tool state or a menu entry asked for before the frame
// has shown makes them at once.
TEST_F(GuiForms, HeldBarsArriveOnceTheFrameHasShown) {
  static const ResourceSet set = ParseResources(R"RES(
menu 1
  popup "Edit(&E)"
    item 57635 "Cut(&T)"
    item 57634 "Copy(&C)"
  end
end
toolbar 2
  button 57635 "Cut"
  button 57634 "Copy"
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  xtest::WindowManager wm;
  ASSERT_TRUE(wm.ok()) << "no window manager runs and openbox did not start";
  WxUi ui;
  ScopedUiBackend use(ui);
  ui.HoldFrameBarsUntilShown(true);
  StderrCapture err;
  {
    FrameWindow frame;
    CommandTarget view;
    view.OnCommand(57635, [] {});
    view.OnCommand(57634, [] {});
    frame.SetActiveTarget(&view);
    frame.SetMenu(set.menus.at(1));
    frame.AddToolBar(set.toolBars.at(2), 61218, "Standard", DockSide::Top);
    ASSERT_TRUE(frame.Create("Held bars asked for", Rect{30, 30, 530, 330}));
    EXPECT_EQ(ui.MenuEnabled(frame, 57634), 1) << "the menu bar is made when an entry is asked for";
    EXPECT_EQ(ui.ToolState(frame, 57635), 0) << "the bar is made when its state is asked for";
    frame.DestroyWindow();
  }
  FrameWindow frame;
  Bar bar;
  CommandTarget view;
  int cuts = 0;
  view.OnCommand(57635, [&] { ++cuts; });
  view.OnCommand(57634, [] {});
  frame.SetActiveTarget(&view);
  frame.SetMenu(set.menus.at(1));
  frame.AddToolBar(set.toolBars.at(2), 61218, "Standard", DockSide::Top);
  frame.CreateStatusBar({{"Ready", 0, kPaneStretch}, {"CAP", 40, 0}});
  ASSERT_TRUE(frame.Create("Held bars", Rect{30, 30, 730, 430}));
  frame.SetDialogBar(&bar, 61221);
  wxWindow* button = nullptr;
  PumpUntil([&] { return (button = static_cast<wxWindow*>(ui.NativeControl(bar, 1002))) != nullptr; });
  ASSERT_NE(button, nullptr) << "the dialog bar never came";
  PumpWxEvents(5);
  auto* top = dynamic_cast<wxFrame*>(wxGetTopLevelParent(button));
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->GetStatusBar(), nullptr);
  EXPECT_EQ(top->GetStatusBar()->GetStatusText(0), "Ready");
  wxWindow* panel = button->GetParent();
  EXPECT_NEAR(panel->GetPosition().y + panel->GetSize().y, top->GetClientSize().y, 2) << "docked at the bottom";
  EXPECT_GE(bar.sizes, 1);
  EXPECT_EQ(ui.ToolState(frame, 57635), 0);
  ASSERT_NE(top->GetMenuBar(), nullptr) << "the menu bar never came";
  ASSERT_EQ(top->GetMenuBar()->GetMenuCount(), 1u);
  EXPECT_EQ(top->GetMenuBar()->GetMenu(0)->GetMenuItemCount(), 2u);
  EXPECT_TRUE(ui.SendMenu(frame, 57635));
  EXPECT_EQ(cuts, 1);
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/held_bars.png"));
  frame.DestroyWindow();
  PumpWxEvents(2);
  const std::string said = err.Stop();
  EXPECT_EQ(said.find("Gtk-CRITICAL"), std::string::npos) << said;
  EXPECT_EQ(said.find("Gtk-WARNING"), std::string::npos) << said;
}

// A dialog, resizable or not, asks the window manager for neither a minimise nor a maximise
// button (function bits 0x08 and 0x10, decoration bits 0x20 and 0x40 of its hints).
TEST_F(GuiForms, DialogsAskForNeitherMinimiseNorMaximise) {
  static const ResourceSet set = ParseResources(R"RES(
dialog 31 "Fixed dialog" size=120,60
  button 1 "OK" pos=35,40,50,14 default
end
dialog 32 "Resizable dialog" size=120,60 resizable
  button 1 "OK" pos=35,40,50,14 default
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  for (uint32_t id : {31u, 32u}) {
    Dialog d(set.dialogs.at(id));
    ASSERT_TRUE(d.Create());
    PumpWxEvents(3);
    unsigned long functions = 0, decorations = 0;
    ASSERT_TRUE(xtest::MotifHints(set.dialogs.at(id).caption, functions, decorations)) << id;
    EXPECT_EQ(functions & 0x19, 0u) << id << " functions " << functions;  // all, minimise, maximise
    EXPECT_EQ(decorations & 0x61, 0u) << id << " decorations " << decorations;
    d.DestroyWindow();
    PumpWxEvents(2);
  }
}

// A frame maximised at start is maximised by the window manager: its caption and borders lie
// outside of the work area's edges no more, and its status bar ends inside the work area (a frame
// merely sized to the work area ran its status bar past the bottom by its caption's height).
TEST_F(GuiForms, MaximisedFrameKeepsItsStatusBarInsideTheWorkArea) {
  xtest::WindowManager wm;
  ASSERT_TRUE(wm.ok()) << "no window manager runs and openbox did not start";
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  frame.CreateStatusBar({{"Ready", 0, kPaneStretch}, {"12:34", 50, 0}});
  ASSERT_TRUE(frame.Create("Maximised frame", Rect{30, 30, 630, 430}));
  frame.Maximize();
  const wxRect work = wxGetClientDisplayRect();
  // Until the window manager says the frame is maximised (its state) and has placed it so.
  EXPECT_TRUE(PumpUntil([&] { return frame.IsMaximized(); }));
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(xtest::PlacedWindow("Maximised frame", x, y, width, height, WxTurn));
  EXPECT_GE(x, work.x);
  EXPECT_GT(y, work.y) << "the window manager's caption is above the client area";
  EXPECT_LE(x + width, work.x + work.width);
  EXPECT_LE(y + height, work.y + work.height) << "the status bar ends inside the work area";
  EXPECT_GE(width, work.width * 9 / 10);
  EXPECT_GE(height, work.height * 8 / 10);
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/frame_maximised.png"));
  frame.DestroyWindow();
  PumpWxEvents(2);
}

}  // namespace
}  // namespace plat
