// The library dialogs in real windows under the virtual display: screenshots of each (saved as
// screenshots/library_<what>.png under the build folder), with a small library of parts,
// textures and bitmaps made in code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "editor/app/app_settings.h"
#include "editor/projectdata/project.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/library/lib_add.h"
#include "editor/library/lib_maintenance.h"
#include "editor/library/lib_maintenance_dialogs.h"
#include "editor/library/lib_register.h"
#include "editor/library/lib_select.h"
#include "editor/library/register_to_project.h"
#include "editor/library/tests/display_info.h"
#include "editor/res/control_ids.h"
#include "editor/res/pictures.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "platform/ui/frame.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

namespace fs = std::filesystem;

class LibraryWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    fs::create_directories(QX_BINARY_DIR "/screenshots");
    dir = QX_BINARY_DIR "/test-tmp/library_gui/";
    fs::remove_all(dir);
    for (const char* f : {"LIB/APT", "LIB/TEX", "PROJ"}) fs::create_directories(dir + f);
    for (bool b : {false, true}) {
      plat::ImageList& l = b ? big : small;
      l = qxres::ListImages(b);
      while (l.images.size() < 16) l.images.push_back(l.images[l.images.size() % 7]);
    }
    project.libraryFolder = dir + "LIB/";
    project.name = "DEMO";
    project.panel = "410";
    project.panelColorBits = 4;
    project.SetFolder(dir + "PROJ/");
    project.filePad = "GLOBAL";
    LibraryIndex& lib = project.library;
    lib.AddClass(10000000, 0, "Switches", 2, kLibraryParts);
    lib.AddClass(11000000, 10000000, "Round switches", 2, kLibraryParts);
    lib.AddClass(10100000, 0, "Lamps", 2, kLibraryParts);
    lib.AddClass(10200001, 0, "Meters (large)", 2, kLibraryParts);
    lib.AddClass(10000000, 0, "Walls", 3, kLibraryTextures);
    const char* names[] = {"PUMP", "VALVE", "FAN", "MOTOR", "TANK", "PIPE", "HEATER"};
    for (int i = 0; i < 7; ++i) AddPart(names[i], 10000000, i);
    AddPart("GAUGE1", 10200001, 3);
    AddPart("GAUGE2", 10200001, 5);
    AddPart("RED", 10100000, 1);
    auto tex = fixtures::Texture(48, 24);
    AppendDrawing(tex->drawings, fixtures::Rectangle(Rect16{{0, 0}, {47, 23}}, 12, 1, 4, 4));
    AppendDrawing(tex->drawings, fixtures::Line({0, 12}, {47, 12}, 15));
    ASSERT_TRUE(plat::SaveFile(dir + "LIB/TEX/BRICK.TEX", EncodeTextureFile(*tex, {0, 0})));
    lib.AddMember("BRICK", 10000000, dir + "LIB/TEX/BRICK.TEX", kLibraryTextures);
    project.registrations.SetName("BRICK", 1, kRegistrationTexture);
    project.registrations.SetName("MAIN", 1, kRegistrationScreen);
    project.registrations.SetName("SETTING", 2, kRegistrationScreen);
    project.registrations.SetName("TITLE", 1, kRegistrationText);
    LibraryEnvironment& env = GetLibraryEnvironment();
    env = LibraryEnvironment{};
    env.project = &project;
    env.settings = &settings;
    env.libraryFolder = project.libraryFolder;
    env.smallIcons = &small;
    env.bigIcons = &big;
    info = TestDisplayInfo();
    InstallDialogCheckMessages();
  }
  void TearDown() override { GetLibraryEnvironment() = LibraryEnvironment{}; }

  // A part of 120 x 80 with a frame, a filled body in a colour of its own and a label.
  void AddPart(const std::string& name, uint32_t cls, int i) {
    auto part = fixtures::LibraryPart(120, 80, 4, 16, "Part " + name + " of the demo library");
    AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {119, 79}}, 15, 1, uint16_t(1 + i % 14), 0));
    AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{20, 14}, {99, 49}}, 0, 1, 15, 0));
    AppendControl(part->controls, fixtures::Lamp("L" + name.substr(0, 5), Rect16{{40, 56}, {79, 72}}, 10, 2));
    const std::string path = dir + "LIB/APT/" + name + ".APT";
    ASSERT_TRUE(plat::SaveFile(path, fixtures::PartImage(*part)));
    project.library.AddMember(name, cls, path, kLibraryParts);
  }

  // Shows the dialog modeless, lets the test prepare it, saves its picture and closes it.
  void Shoot(plat::Dialog& d, const std::string& what, const std::function<void()>& prepare = {}) {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare();
    plat::PumpWxEvents(10);
    const std::string path = QX_BINARY_DIR "/screenshots/library_" + what + ".png";
    fs::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(d, path)) << path;
    EXPECT_GT(fs::file_size(path), 1000u) << path;
    d.DestroyWindow();
  }
  plat::TreeItem ItemOf(uint32_t cls, uint32_t kind = kLibraryParts) {
    return GetLibraryEnvironment().Memory(kind, cls).item;
  }

  std::string dir;
  plat::ImageList small, big;
  AppSettings settings;
  Project project;
  ScreenDisplayInfo info;
};

// Where the window manager has put a window titled so, once nothing moves it any more.
bool SettledPlace(const std::string& title, int& x, int& y) {
  int w = 0, h = 0;
  return xtest::PlacedWindow(title, x, y, w, h, plat::WxTurn);
}

// The browse dialog is taller than an 800 x 600 main window at the display's top: centred over
// it, its caption bar would stand above the display, out of the user's reach. It stays on the
// display, its caption as far down as its owner's.
TEST_F(LibraryWindows, BrowseOverASmallMainWindowKeepsItsCaptionOnTheDisplay) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::FrameWindow frame;
  ASSERT_TRUE(frame.Create("Small owner", plat::Rect{0, 0, 800, 600}));
  int ox = -1, oy = -1;
  ASSERT_TRUE(SettledPlace("Small owner", ox, oy));
  CDlgLibSelect d(kLibraryParts, 0, &info, -1, nullptr, &frame);
  ASSERT_TRUE(d.Create());
  int x = -1, y = -1;
  ASSERT_TRUE(SettledPlace("Open parts", x, y));
  EXPECT_GE(x, 0);
  EXPECT_GE(y, oy) << "the caption bar is above the display";
  d.DestroyWindow();
  frame.DestroyWindow();
  plat::PumpWxEvents(20);
}

TEST_F(LibraryWindows, BrowseSmallPreviews) {
  settings.AutoScale = 1;
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  Shoot(d, "browse_small", [&] { d.Item(ctl::LibrarySelect::ClassTree).SelectItem(ItemOf(10000000)); });
}

TEST_F(LibraryWindows, BrowseLargePreviews) {
  CDlgLibSelect d(kLibraryParts, 0, &info, -1, nullptr);
  Shoot(d, "browse_large", [&] { d.Item(ctl::LibrarySelect::ClassTree).SelectItem(ItemOf(10200001)); });
}

// The comment field follows the pointer: over a picture it shows that member's comment, over the
// dialog away from the pictures it empties, as the mouse moves it in the real window.
TEST_F(LibraryWindows, BrowseCommentFollowsThePointer) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  ASSERT_TRUE(d.Create());
  d.UserSelectItem(ctl::LibrarySelect::ClassTree, ItemOf(10000000));
  plat::PumpWxEvents(5);
  namespace sel = ctl::LibrarySelect;
  ASSERT_TRUE(ui.SendMouseMove(d, sel::Small2, plat::Point{20, 20}));  // HEATER, the second by name
  plat::PumpWxEvents(2);
  EXPECT_EQ(d.Item(sel::Comment).text(), "Part HEATER of the demo library");
  EXPECT_EQ(ui.NativeText(d, sel::Comment), "Part HEATER of the demo library");
  // Between two pictures the pointer is still among them: the comment stays.
  const plat::Size between = ui.DialogUnitsToPixels(
      plat::Size{(d.Item(sel::Small1).pos().right + d.Item(sel::Small2).pos().left) / 2, d.Item(sel::Small1).pos().top + 4});
  ASSERT_TRUE(ui.SendMouseMove(d, 0, plat::Point{between.cx, between.cy}));
  EXPECT_EQ(d.Item(sel::Comment).text(), "Part HEATER of the demo library");
  // Beside the tree, far from the pictures, it goes.
  const plat::Size away = ui.DialogUnitsToPixels(plat::Size{d.Item(sel::Small1).pos().left - 4, 4});
  ASSERT_TRUE(ui.SendMouseMove(d, 0, plat::Point{away.cx, away.cy}));
  plat::PumpWxEvents(2);
  EXPECT_EQ(d.Item(sel::Comment).text(), "");
  EXPECT_EQ(ui.NativeText(d, sel::Comment), "");
  d.DestroyWindow();
}

// The member pictures take the keyboard as buttons do: Tab from the check box before them reaches
// the first picture, which frames itself in red and shows its member's comment; Tab on hands the
// frame and the comment to the next one, and the space bar chooses the member that has the keyboard.
TEST_F(LibraryWindows, BrowsePicturesTakeTheKeyboard) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  namespace sel = ctl::LibrarySelect;
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  ASSERT_TRUE(d.Create());
  d.UserSelectItem(sel::ClassTree, ItemOf(10000000));
  ASSERT_EQ(plat::ActivateShownWindow("Select parts"), 0);
  ASSERT_TRUE(ui.FocusNative(d, sel::AutoScale));
  plat::PumpWxEvents(5);
  // The colour of the picture's focus frame, on its left edge halfway down.
  auto frameColour = [&](plat::CtrlId id) {
    std::vector<uint8_t> rgb;
    const std::optional<plat::Rect> r = ui.ControlOnScreen(d, id);
    if (!r || !plat::CaptureScreen(r->left, r->top, r->Width(), r->Height(), rgb)) return std::string("none");
    const size_t at = (static_cast<size_t>(r->Height() / 2) * static_cast<size_t>(r->Width()) + 2) * 3;
    char text[16];
    std::snprintf(text, sizeof text, "%d,%d,%d", rgb[at], rgb[at + 1], rgb[at + 2]);
    return std::string(text);
  };
  ASSERT_NE(frameColour(sel::Small1), "255,0,0");
  ASSERT_EQ(plat::Xdotool({"key", "Tab"}), 0);
  plat::PumpWxEvents(5);
  ASSERT_TRUE(ui.HasNativeFocus(d, sel::Small1));
  EXPECT_EQ(frameColour(sel::Small1), "255,0,0");
  EXPECT_EQ(ui.NativeText(d, sel::Comment), "Part FAN of the demo library");
  ASSERT_EQ(plat::Xdotool({"key", "Tab"}), 0);
  plat::PumpWxEvents(5);
  ASSERT_TRUE(ui.HasNativeFocus(d, sel::Small2));
  EXPECT_NE(frameColour(sel::Small1), "255,0,0");
  EXPECT_EQ(frameColour(sel::Small2), "255,0,0");
  EXPECT_EQ(ui.NativeText(d, sel::Comment), "Part HEATER of the demo library");
  ASSERT_EQ(plat::Xdotool({"key", "space"}), 0);
  plat::PumpWxEvents(5);
  EXPECT_EQ(d.result(), plat::kIdOk);
  EXPECT_EQ(d.chosenName, "HEATER");
  if (d.created()) d.DestroyWindow();
  plat::PumpWxEvents(20);
}

TEST_F(LibraryWindows, Maintenance) {
  CDlgLibMaintenance d(kLibraryParts);
  Shoot(d, "maintenance", [&] {
    d.Item(ctl::LibraryMaintenance::ClassTree).Expand(ItemOf(10000000), true);
    d.Item(ctl::LibraryMaintenance::ClassTree).SelectItem(ItemOf(10000000));
    d.Item(ctl::LibraryMaintenance::Members).SetRowSelected(1, true);
    d.SendNotify(ctl::LibraryMaintenance::Members, plat::Notify::SelChange);
  });
}

// The area fields show the largest area a panel takes whole, four digits each.
TEST_F(LibraryWindows, Register) {
  const int16_t area[4] = {1000, 1100, 1599, 1199};
  CDlgLibRegister d(kLibraryTextures, 10000000, "BRICK", "Red bricks", nullptr, 1, 3, area);
  Shoot(d, "register", [&] {
    auto& ui = static_cast<plat::WxUi&>(plat::CurrentUi());
    for (plat::CtrlId id : {ctl::LibraryRegister::AreaLeft, ctl::LibraryRegister::AreaTop,
                            ctl::LibraryRegister::AreaRight, ctl::LibraryRegister::AreaBottom})
      EXPECT_TRUE(ui.NativeTextShownWhole(d, id)) << "the area field " << id << " cuts \"" << ui.NativeText(d, id) << "\"";
  });
}

TEST_F(LibraryWindows, RegisterParts) {
  CDlgLibRegister d(kLibraryParts, 10000000, nullptr, "Part PUMP2", nullptr, 0, 2, nullptr);
  Shoot(d, "register_parts", [&] { d.UserSetText(ctl::LibraryRegister::Name, "PUMP2"); });
}

TEST_F(LibraryWindows, Add) {
  CDlgAddLibrary d(kLibraryParts, 10100000, nullptr, nullptr);
  Shoot(d, "add", [&] { d.UserSetText(ctl::AddLibrary::Source, dir + "PROJ/LAMP1.APT"); });
}

TEST_F(LibraryWindows, SmallDialogs) {
  CDlgIconComment icon(1, 2, "New class");
  Shoot(icon, "icon_comment");
  CDlgDeleteClass del(2, "Lamps", true);
  Shoot(del, "delete_class");
  CDlgRename rename(kLibraryParts, "PUMP");
  Shoot(rename, "rename");
  CDlgFindMember find(kLibraryParts);
  Shoot(find, "find_member");
}

TEST_F(LibraryWindows, RegisterToProject) {
  project.panel = "210";  // fewer text rows keep the window quick
  CDlgRegisterToProject d;
  Shoot(d, "register_to_project", [&] { d.Item(ctl::RegisterToProject::ScreenList).SetRowSelected(1, true); });
}

}  // namespace

// The member pictures scroll with the real wheel over the bar, a click on its track and a drag of
// its thumb, to the last member of a class of seven and of one of twenty: the toolkit moves its
// thumb itself and tells these as thumb movements, and the bar must stay where the user put it
// until the pictures follow.
TEST_F(LibraryWindows, BrowseScrollsToTheLastMemberByWheelTrackAndThumb) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  namespace sel = ctl::LibrarySelect;
  constexpr uint32_t kSeven = 10300000, kTwenty = 10400000;
  project.library.AddClass(kSeven, 0, "Seven", 2, kLibraryParts);
  project.library.AddClass(kTwenty, 0, "Twenty", 2, kLibraryParts);
  for (int i = 1; i <= 7; ++i) AddPart("LMP" + std::to_string(i), kSeven, i);
  for (int i = 1; i <= 20; ++i) AddPart((i < 10 ? "N0" : "N") + std::to_string(i), kTwenty, i);
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  ASSERT_TRUE(d.Create());
  ASSERT_EQ(plat::ActivateShownWindow("Select parts"), 0);
  auto shown = [&](const std::string& name) {
    for (plat::CtrlId label : {sel::SmallLabel1, sel::SmallLabel2, sel::SmallLabel3, sel::SmallLabel4,
                               sel::SmallLabel5, sel::SmallLabel6})
      if (d.Item(label).text() == name) return true;
    return false;
  };
  auto at = [](int x, int y) { return plat::Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}); };
  for (auto [cls, last] : {std::pair{kSeven, "LMP7"}, {kTwenty, "N20"}}) {
    struct Gesture {
      const char* what;
      std::function<void(const plat::Rect&)> act;
    } gestures[] = {
        {"wheel", [&](const plat::Rect& bar) {
           at((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
           for (int i = 0; i < 12 && !shown(last); ++i) plat::Xdotool({"click", "5"});
         }},
        {"track", [&](const plat::Rect& bar) {
           at((bar.left + bar.right) / 2, bar.bottom - 4);
           for (int i = 0; i < 5 && !shown(last); ++i) plat::Xdotool({"click", "1"});
         }},
        {"thumb", [&](const plat::Rect& bar) {
           // The thumb stands at the top of the track and covers a page of the members.
           const int x = (bar.left + bar.right) / 2;
           const int y = bar.top + bar.Height() * 6 / (d.memberCount() + 1) / 2;
           at(x, y);
           plat::Xdotool({"mousedown", "1"});
           for (int step = 1; step <= 4; ++step) at(x, y + (bar.bottom + 20 - y) * step / 4);
           plat::Xdotool({"mouseup", "1"});
         }},
    };
    for (const Gesture& g : gestures) {
      d.UserSelectItem(sel::ClassTree, ItemOf(cls));
      d.UserScroll(sel::Scroll, plat::ScrollCode::Top);  // from the first member
      plat::PumpWxEvents(5);
      ASSERT_EQ(d.firstIndex(), 0);
      ASSERT_FALSE(shown(last));
      const std::optional<plat::Rect> bar = ui.ControlOnScreen(d, sel::Scroll);
      ASSERT_TRUE(bar.has_value());
      g.act(*bar);
      plat::PumpWxEvents(5);
      EXPECT_TRUE(shown(last)) << g.what << " in a class of " << d.memberCount() << ": first " << d.firstIndex();
      EXPECT_EQ(d.Item(sel::Scroll).position(), d.firstIndex()) << g.what;
      if (cls == kTwenty && std::string(g.what) == "thumb") {
        const std::string path = QX_BINARY_DIR "/screenshots/library_browse_scrolled.png";
        EXPECT_TRUE(ui.SaveScreenshot(d, path));
      }
    }
  }
  d.DestroyWindow();
  plat::PumpWxEvents(20);
}

// The page keys on the picture that has the keyboard page through the class: End shows the last
// page (VALVE, the seventh by name), Page Up and Home go back to the first.
TEST_F(LibraryWindows, BrowsePageKeysOnAPicture) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  namespace sel = ctl::LibrarySelect;
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  ASSERT_TRUE(d.Create());
  d.UserSelectItem(sel::ClassTree, ItemOf(10000000));
  ASSERT_EQ(plat::ActivateShownWindow("Select parts"), 0);
  ASSERT_TRUE(ui.FocusNative(d, sel::AutoScale));
  plat::PumpWxEvents(5);
  ASSERT_EQ(plat::Xdotool({"key", "Tab"}), 0);
  plat::PumpWxEvents(5);
  ASSERT_TRUE(ui.HasNativeFocus(d, sel::Small1));
  std::vector<std::string> firstShown;
  for (const char* key : {"End", "Prior", "Next", "Home"}) {
    ASSERT_EQ(plat::Xdotool({"key", key}), 0);
    plat::PumpWxEvents(5);
    firstShown.push_back(ui.NativeText(d, sel::SmallLabel1));
  }
  EXPECT_EQ(firstShown, (std::vector<std::string>{"VALVE", "FAN", "VALVE", "FAN"}));
  EXPECT_TRUE(d.created()) << "a page key chose a member";
  if (d.created()) d.DestroyWindow();
  plat::PumpWxEvents(20);
}

namespace {

// The drag of the maintenance dialog in real windows: the tree's hit tests come from the shown
// tree, the rows from the shown list.
TEST_F(LibraryWindows, DraggingAMemberOntoAnotherClassInRealWindows) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::HeadlessMessageBoxes boxes;
  plat::ScopedMessageBoxBackend answer(boxes);
  CDlgLibMaintenance d(kLibraryParts);
  ASSERT_TRUE(d.Create());
  plat::PumpWxEvents(5);
  d.UserSelectItem(ctl::LibraryMaintenance::ClassTree, ItemOf(10000000));
  plat::PumpWxEvents(5);
  ASSERT_EQ(d.Item(ctl::LibraryMaintenance::Members).rowCount(), 7);
  const plat::Control& tree = d.Item(ctl::LibraryMaintenance::ClassTree);
  plat::Point onLamps{-1, -1};
  for (int y = 0; y < 300 && onLamps.x < 0; ++y)
    for (int x = 0; x < 200 && onLamps.x < 0; x += 2) {
      uint32_t where = 0;
      if (tree.HitTest({x, y}, &where) == ItemOf(10100000) && (where & plat::kTreeOnLabel)) onLamps = {x, y};
    }
  ASSERT_GE(onLamps.x, 0);
  d.UserToggleSelect(ctl::LibraryMaintenance::Members, 0);
  d.UserBeginDrag(ctl::LibraryMaintenance::Members, 0, {4, 4});
  d.UserControlMouse(ctl::LibraryMaintenance::ClassTree, plat::MouseAction::Move, onLamps);
  EXPECT_EQ(tree.dropHilight(), ItemOf(10100000));
  boxes.QueueAnswer(plat::kIdOk);
  d.UserControlMouse(ctl::LibraryMaintenance::ClassTree, plat::MouseAction::LeftUp, onLamps);
  plat::PumpWxEvents(5);
  EXPECT_EQ(d.Item(ctl::LibraryMaintenance::Members).rowCount(), 6);
  EXPECT_EQ(project.library.GetMemberClass("FAN", kLibraryParts), 10100000u);
  d.DestroyWindow();
}

}  // namespace
