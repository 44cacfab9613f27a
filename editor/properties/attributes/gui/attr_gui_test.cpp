// The attribute dialogs, the property dialogs and the print options in real windows, with a
// screenshot of each under the build folder (screenshots/attr_<template>.png), and the attribute
// panel docked beside a screen window (screenshots/attr_panel_beside_screen.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "editor/doc/drawing_attributes.h"
#include "editor/common/dialogs/print_options.h"
#include "editor/properties/attributes/attr_area_props.h"
#include "editor/properties/attributes/attr_bitmap_pad.h"
#include "editor/properties/attributes/attr_group_parts.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_panel.h"
#include "editor/properties/attributes/attr_screen_prop.h"
#include "editor/render/screen_render.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "platform/wx/screen_capture.h"
#include "model/drawing_record.h"
#include "model/record_access.h"
#include "platform/ui/frame.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"


QX_GUI_LEAK_SUPPRESSIONS

namespace {

class AttrWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
    // A 16-colour panel palette.
    const plat::ColorRef base[16] = {
        plat::Rgb(0, 0, 0),       plat::Rgb(0, 0, 255),     plat::Rgb(255, 0, 0),   plat::Rgb(255, 0, 255),
        plat::Rgb(0, 255, 0),     plat::Rgb(0, 255, 255),   plat::Rgb(255, 255, 0), plat::Rgb(255, 255, 255),
        plat::Rgb(128, 128, 128), plat::Rgb(0, 0, 128),     plat::Rgb(128, 0, 0),   plat::Rgb(128, 0, 128),
        plat::Rgb(0, 128, 0),     plat::Rgb(0, 128, 128),   plat::Rgb(128, 128, 0), plat::Rgb(192, 192, 192)};
    for (int i = 0; i < 256; ++i) palette[static_cast<size_t>(i)] = base[i % 16];
  }
  void Shoot(plat::Dialog& d, const std::function<void()>& prepare = {}) {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare();
    plat::PumpWxEvents(10);
    std::string path = QX_BINARY_DIR "/screenshots/attr_" + std::to_string(d.templateId()) + ".png";
    std::filesystem::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(d, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    d.DestroyWindow();
  }
  std::array<plat::ColorRef, 256> palette{};
  DrawingDefaults set{4};
};

TEST_F(AttrWindows, DrawingAttributeDialogs) {
  const uint16_t types[] = {kDrawLine, kDrawPolyline, kDrawArc,  kDrawSpline,
                            kDrawRect, kDrawParallelogram, kDrawEllipse, kDrawFill,
                            kDrawText, kDrawBitmap, kDrawTexture};
  set.arrowPosition = 3;
  set.fillPattern = 5;
  std::strcpy(set.text, "Pump 1");
  std::strcpy(set.textureName, "BRICK");
  for (uint16_t type : types) {
    auto dlg = MakeDrawAttrDialog(type, 1, nullptr, palette.data(), 16, set, nullptr);
    ASSERT_NE(dlg, nullptr);
    Shoot(*dlg);
  }
}

// Japanese typed key by key into the Character panel's field of a real window reaches the
// drawing attributes, and so the drawing and its file, in Shift-JIS.
TEST_F(AttrWindows, CharacterTextTypedInTheWindowIsKeptInShiftJis) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  DrawingDefaults current{4};
  auto dlg = MakeDrawAttrDialog(kDrawText, 0, nullptr, palette.data(), 16, current, nullptr);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(dlg->Create());
  plat::PumpWxEvents(10);
  ASSERT_TRUE(ui.TypeKeys(*dlg, ctl::CharacterDialog::Text, "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97"));  // ポンプ
  EXPECT_EQ(ui.NativeText(*dlg, ctl::CharacterDialog::Text), "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97");
  EXPECT_EQ(std::string(current.text), "\x83\x7C\x83\x93\x83\x76");
  RecordBytes drawing = MakeDrawingRecord(kDrawText);
  StoreDrawAttributes(drawing, current);
  EXPECT_EQ(RecText(drawing, kTextChars, 7), "\x83\x7C\x83\x93\x83\x76");
  const std::string path = QX_BINARY_DIR "/screenshots/attr_character_japanese.png";
  std::filesystem::remove(path);
  EXPECT_TRUE(ui.SaveScreenshot(*dlg, path));
  dlg->DestroyWindow();
  plat::PumpWxEvents(2);
}

TEST_F(AttrWindows, PropertyDialogs) {
  CDlgScreenProp screen;
  screen.name = "MAIN";
  screen.comment = "Main screen of line 1";
  screen.colorCount = 16;
  for (int i = 0; i < 16; ++i) screen.colors[static_cast<size_t>(i)] = palette[static_cast<size_t>(i)];
  Shoot(screen);
  CDlgLibPartProp part(640, 480, palette.data(), 16);
  part.name = "PUMP";
  part.comment = "Pump with its lamp";
  part.fileName = "PUMP.BPL";
  part.right = 99;
  part.bottom = 59;
  part.backColor = 7;
  part.textureName = "BRICK";
  Shoot(part);
  CDlgLibTextureProp texture(640, 480);
  texture.right = 31;
  texture.bottom = 31;
  Shoot(texture);
  CDlgArrangedPartProp arranged(640, 480, palette.data(), 16);
  arranged.name = "MAIN.B000";
  arranged.right = 99;
  arranged.bottom = 59;
  arranged.backColor = 3;
  Shoot(arranged);
  ScreenDisplayInfo display;
  display.colorBits = 4;
  display.palette = palette;
  CDlgGroupParts group(nullptr, &display);
  group.name = "GR000";
  Shoot(group);
  CDlgBitmapPad pad("/p/");
  pad.SetEntry("MAIN", "LOGO", 0);
  pad.SetEntry("", "ICON1", 1);
  Shoot(pad);
}

TEST_F(AttrWindows, PrintOptionDialogs) {
  std::vector<std::unique_ptr<CDlgPrintOptions>> dialogs;
  dialogs.push_back(std::make_unique<CDlgPrintScreen>());
  dialogs.push_back(std::make_unique<CDlgPrintLibParts>());
  dialogs.push_back(std::make_unique<CDlgPrintLibTexture>());
  dialogs.push_back(std::make_unique<CDlgPrintArrangeParts>());
  dialogs.push_back(std::make_unique<CDlgPrintProject>());
  for (auto& d : dialogs) {
    d->bitmapPath = "/home/user/qx/LOG/MAIN.BMP";
    d->textPath = "/home/user/qx/LOG/MAIN.TXT";
    d->names = {"GLOBAL", "LEVEL", "MAIN", "SETTING", "TREND"};
    d->options.selection[2] = 1;
    Shoot(*d);
  }
}

TEST_F(AttrWindows, PanelBesideAScreenWindow) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  // The screen window: the sample's main screen at 100 percent.
  plat::Surface picture;
  ASSERT_TRUE(RenderScreenFile(QX_SOURCE_DIR "/samples/SAMPLE/MAIN.PAD", 100, RenderOptions{}, picture));
  plat::DialogTemplate t;
  t.id = 9990;
  t.caption = "MAIN";
  const plat::Size unit = ui.DialogUnitsToPixels(plat::Size{400, 800});
  t.size = plat::Size{picture.width() * 400 / unit.cx, picture.height() * 800 / unit.cy};
  plat::ControlTemplate pic;
  pic.id = 100;
  pic.kind = plat::CtrlKind::Picture;
  pic.pos = plat::Rect{0, 0, t.size.cx, t.size.cy};
  t.controls.push_back(pic);
  plat::Dialog screen(t);
  ASSERT_TRUE(screen.Create());
  screen.Item(100).SetBitmap(std::make_shared<plat::Surface>(picture));
  // The panel stands where the last one was left: beside the screen window.
  const plat::Rect at = screen.windowRect();
  CAttrPanelHost host(set, nullptr, {[] { return true; }, [] { return plat::Rect{}; }, [] { return plat::Rect{}; }});
  set.windowLeft = at.right + 8;
  set.windowTop = at.top;
  set.windowRight = set.windowLeft + 10;
  set.fillPattern = 5;
  host.ShowPanel(kDrawRect, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  plat::PumpWxEvents(10);
  const plat::Rect p = host.panel()->windowRect();
  const int left = at.left - 8, top = at.top - 8;
  const plat::Size desk = ui.ScreenClientArea();
  const int width = std::min(p.right + 8, desk.cx) - left,
            height = std::min(std::max(p.bottom, at.bottom) + 8, desk.cy) - top;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plat::CaptureScreen(left, top, width, height, rgb));
  plat::Surface shot(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* px = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      shot.Set(x, y, plat::Rgb(px[0], px[1], px[2]));
    }
  EXPECT_TRUE(plat::SavePng(shot, QX_BINARY_DIR "/screenshots/attr_panel_beside_screen.png").ok());
  host.ClosePanel();
  screen.DestroyWindow();
}

TEST_F(AttrWindows, PanelEditsTheSetThroughTheToolkitAndClosesFromItsCloseBox) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CAttrPanelHost host(set, nullptr,
                      {[] { return true; },
                       [] {
                         return plat::Rect{0, 0, 800, 700};
                       },
                       [] { return plat::Rect{0, 0, 800, 676}; }});
  host.ShowPanel(kDrawRect, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  plat::PumpWxEvents(5);
  CDlgDrawAttr& panel = *host.panel();
  EXPECT_TRUE(ui.SendClick(panel, ctl::RectangleDialog::Chamfer));  // Chamfer(&R)
  EXPECT_EQ(set.rectChamfer, 1);
  EXPECT_TRUE(ui.SendText(panel, ctl::RectangleDialog::ChamferAmount, "45"));
  EXPECT_EQ(set.chamferAmount, 45);
  EXPECT_EQ(ui.NativeText(panel, ctl::RectangleDialog::ChamferAmount), "45");
  EXPECT_TRUE(ui.SendSpin(panel, ctl::RectangleDialog::ChamferAmountSpin, 1));
  EXPECT_EQ(set.chamferAmount, 46);
  const plat::Rect shown = panel.windowRect();
  panel.SendNotify(plat::kIdCancel, plat::Notify::Clicked);  // the close box
  plat::PumpWxEvents(5);
  EXPECT_EQ(host.panel(), nullptr);
  EXPECT_EQ(set.windowLeft, shown.left);
  EXPECT_EQ(set.windowBottom, shown.bottom);
  host.ShowPanel(kDrawRect, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  EXPECT_EQ(host.panel()->windowRect().left, shown.left);
  host.ClosePanel();
}

// Under a window manager the panel opens at the main window's bottom-left corner, and the place
// it showed at is the place the next panel takes (a panel moved there after it had shown kept the
// place where it was first put, the middle of the screen, and the next panel opened there).
TEST_F(AttrWindows, PanelsOpenWhereTheLastOneShowed) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  const plat::Size desk = ui.ScreenClientArea();
  // The panels belong to a main window over the whole screen, as the editor's do (the window
  // manager puts a dialog of a window over the middle of that window as it first shows it).
  plat::FrameWindow frame;
  ASSERT_TRUE(frame.Create("Panel main", plat::Rect{0, 0, desk.cx, desk.cy}));
  plat::PumpWxEvents(10);
  CAttrPanelHost host(set, &frame,
                      {[] { return true; }, [desk] { return plat::Rect{0, 0, desk.cx, desk.cy}; },
                       [desk] { return plat::Rect{0, 0, desk.cx, desk.cy - 24}; }});
  int x = 0, y = 0, w = 0, h = 0;
  host.ShowPanel(kDrawRect, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  plat::PumpWxEvents(40);
  ASSERT_TRUE(xtest::FindByTitlePrefix("Rectangle", x, y, w, h));
  EXPECT_LT(x, 16);
  EXPECT_LE(y + h, desk.cy - 24);
  EXPECT_GT(y + h, desk.cy - 24 - 40);
  host.ClosePanel();
  plat::PumpWxEvents(10);
  EXPECT_NEAR(set.windowLeft, x, 16);
  EXPECT_NEAR(set.windowTop, y, 40);
  host.ShowPanel(kDrawLine, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  plat::PumpWxEvents(40);
  int x2 = 0, y2 = 0;
  ASSERT_TRUE(xtest::FindByTitlePrefix("Straight line", x2, y2, w, h));
  EXPECT_NEAR(x2, x, 4);
  EXPECT_NEAR(y2, y, 4);
  host.ClosePanel();
  frame.DestroyWindow();
}

// The Character panel beside the main window, typed at as a user types: it opens without taking
// the keyboard from the main window (where the screen's view has it); a click in its field gives
// it the keyboard and the typed text goes in; Alt and a menu letter typed in the field (one of no
// control of the panel) open the main window's menu, whose command arrives, and no letter goes
// into the field.
TEST_F(AttrWindows, CharacterPanelTakesTheKeysWhenClickedAndLeavesTheMenusToTheMainWindow) {
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  static const plat::ResourceSet menus = plat::ParseResources(R"RES(
menu 1
  popup "Create(&D)"
    item 32844 "Rectangle(&R)"
  end
end
)RES");
  ASSERT_TRUE(menus.errors.empty());
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::FrameWindow frame;
  plat::CommandTarget target;
  int opened = 0;
  target.OnCommand(cmd::DrawRectangle, [&] { ++opened; });
  frame.SetActiveTarget(&target);
  frame.SetMenu(menus.menus.at(1));
  ASSERT_TRUE(frame.Create("Owner of the panel", plat::Rect{40, 40, 840, 640}));
  plat::PumpWxEvents(5);
  ASSERT_EQ(plat::ActivateShownWindow("Owner of the panel"), 0);
  CAttrPanelHost host(set, &frame,
                      {[] { return true; },
                       [] {
                         return plat::Rect{40, 40, 840, 640};
                       },
                       [] { return plat::Rect{40, 40, 840, 616}; }});
  host.ShowPanel(kDrawText, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  // The panel shows (the window manager has mapped and placed it, and given the keyboard to
  // whichever window it gives it) and the main window keeps the keyboard.
  const std::string caption = host.panel()->caption();
  int px = 0, py = 0, pw = 0, ph = 0;
  ASSERT_TRUE(xtest::PlacedWindow(caption, px, py, pw, ph, plat::WxTurn)) << caption;
  EXPECT_EQ(xtest::ActiveTitle(), "Owner of the panel");
  // A click in the panel's field.
  const plat::Rect units = host.panel()->Item(ctl::CharacterDialog::Text).pos();
  const plat::Size centre =
      ui.DialogUnitsToPixels(plat::Size{(units.left + units.right) / 2, (units.top + units.bottom) / 2});
  EXPECT_EQ(plat::Xdotool({"mousemove", std::to_string(px + centre.cx), std::to_string(py + centre.cy), "click", "1"}),
            0);
  plat::PumpUntil([&] { return xtest::ActiveTitle() != "Owner of the panel"; });
  EXPECT_NE(xtest::ActiveTitle(), "Owner of the panel");
  host.panel()->Item(ctl::CharacterDialog::Text).SetText("");
  plat::PumpWxEvents(2);
  EXPECT_EQ(plat::Xdotool({"type", "--delay", "30", "RUN"}), 0);
  plat::PumpUntil([&] { return host.panel()->Item(ctl::CharacterDialog::Text).text() == "RUN"; });
  EXPECT_EQ(host.panel()->Item(ctl::CharacterDialog::Text).text(), "RUN");
  // D is none of the panel's own access keys.
  EXPECT_TRUE(plat::MenuOpenedByKeys("alt+d"));
  EXPECT_EQ(plat::Xdotool({"key", "r"}), 0);
  plat::PumpUntil([&] { return opened != 0; });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(host.panel()->Item(ctl::CharacterDialog::Text).text(), "RUN");
  host.ClosePanel();
  frame.DestroyWindow();
}

// Escape in the panel's open colour list closes the list only: the panel stays, with the tool it
// belongs to, and the next Escape closes the panel. Real keys, as a user types them.
TEST_F(AttrWindows, EscapeInAnOpenColourListOfThePanelClosesTheListOnly) {
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::FrameWindow frame;
  ASSERT_TRUE(frame.Create("Owner of the rectangle panel", plat::Rect{40, 40, 840, 640}));
  plat::PumpWxEvents(5);
  CAttrPanelHost host(set, &frame,
                      {[] { return true; }, [] { return plat::Rect{40, 40, 840, 640}; },
                       [] { return plat::Rect{40, 40, 840, 616}; }});
  host.ShowPanel(kDrawRect, palette.data(), 16);
  ASSERT_NE(host.panel(), nullptr);
  const std::string caption = host.panel()->caption();
  plat::PumpUntil([&] { return xtest::HasTopLevel(caption); });
  ASSERT_TRUE(xtest::HasTopLevel(caption)) << caption;
  ASSERT_EQ(plat::ActivateShownWindow("" + caption + ""), 0);
  plat::PumpWxEvents(3);
  CDlgDrawAttr& panel = *host.panel();
  const auto open = [&] { return ui.DropDownShown(panel, ctl::RectangleDialog::PenColor); };
  panel.SetFocusTo(ctl::RectangleDialog::PenColor);
  plat::PumpWxEvents(3);
  EXPECT_EQ(plat::Xdotool({"key", "--clearmodifiers", "alt+Down"}), 0);
  plat::PumpUntil([&] { return open(); });
  ASSERT_TRUE(open());
  EXPECT_EQ(plat::Xdotool({"key", "--clearmodifiers", "Escape"}), 0);
  plat::PumpUntil([&] { return !open(); });
  EXPECT_FALSE(open());
  plat::PumpWxEvents(5);
  ASSERT_NE(host.panel(), nullptr) << "Escape in the open list closed the whole panel";
  // With the list closed, Escape is the panel's again.
  EXPECT_EQ(plat::Xdotool({"key", "--clearmodifiers", "Escape"}), 0);
  plat::PumpUntil([&] { return host.panel() == nullptr; });
  EXPECT_EQ(host.panel(), nullptr);
  host.ClosePanel();
  frame.DestroyWindow();
}

}  // namespace
