// The page keys of the control property sheets, typed on the display's keyboard under the window
// manager, with each kind of control of a page holding the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "editor/properties/ctrl_commands.h"
#include "editor/properties/ctrl_sheet.h"
#include "editor/properties/gui/sheet_windows.h"
#include "editor/res/control_ids.h"
#include "platform/ui/message_box.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"

// The leak check's suppressions come with sheets_gui_test.cpp, linked into the same program.

namespace {

class SheetKeys : public SheetWindowsTest {
 protected:
  void SetUp() override {
    SheetWindowsTest::SetUp();
    if (IsSkipped()) return;
    if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  }
};

// What the user set in a control: its text, its choice and its check.
std::string Value(const plat::Control& c) {
  return c.text() + "|" + std::to_string(c.curSel()) + "|" + std::to_string(c.check());
}

bool WaitFor(const std::function<bool()>& done) { return plat::PumpUntil(done); }

// The toolkit back end with its message boxes answered and kept: no page key may bring one up.
class KeptBoxes : public plat::WxUi {
 public:
  struct Boxes : plat::MessageBoxBackend {
    std::vector<std::string> texts;
    int Show(const plat::MessageBoxSpec& box) override {
      texts.push_back(box.text);
      return plat::ButtonCodes(box.buttons).front();
    }
  } boxes;
  plat::MessageBoxBackend& messageBoxes() override { return boxes; }
};

// Records that pass every page's checks.
void FillPlot(RecordBytes& r) {
  SetRecU16(r, 34, 1);
  SetRecF32(r, 40, 100);
  SetRecF32(r, 48, 100);
  SetRecU16(r, 52, 11);
  SetRecText(r, 104, 4, "01");
}

void FillBar(RecordBytes& r) {
  SetRecI16(r, 34, 10);
  SetRecF32(r, 40, 100);
  SetRecF32(r, 52, 100);
  for (size_t off : {62, 68, 74}) SetRecU16(r, off, 11);
  for (int i = 0; i < 3; ++i) {
    SetRecU16(r, 180 + size_t(6 * i), uint16_t(1 + i));
    SetRecU16(r, 182 + size_t(6 * i), uint16_t(11 + i));
    SetRecU16(r, 184 + size_t(6 * i), uint16_t(40 + i));
  }
  SetRecText(r, 124, 4, "01");
}

void FillNumberLamp(RecordBytes& r) {
  SetRecI16(r, 26, 1);
  SetRecI16(r, 30, 1);
  SetRecI16(r, 50, 3);
  SetRecI16(r, 54, 2);
  SetRecU16(r, 58, 11);
  SetRecI32(r, 72, 123);
  SetRecU16(r, 82, 1);
  SetRecText(r, 118, 4, "01");
  SetRecText(r, 122, 16, "D0100");
}

struct KeyCase {
  const char* what;
  uint16_t type;
  int16_t count;  // bars of a bar graph
  void (*fill)(RecordBytes&);
  int page;
  plat::CtrlId id;
  int restricted;  // opened from "Property of arrangement parts"
};

const KeyCase kCases[] = {
    {"drop-down list", kCtrlPlot, 0, FillPlot, 0, ctl::PlotAttribute::Rotation, 0},
    {"number field with arrows", kCtrlPlot, 0, FillPlot, 1, ctl::PlotArrangementColor::Left, 0},
    {"colour list", kCtrlPlot, 0, FillPlot, 1, ctl::PlotArrangementColor::PointColor, 0},
    {"check box", kCtrlPlot, 0, FillPlot, 2, ctl::PlotOperationParameter::Enable, 0},
    {"radio button", kCtrlPlot, 0, FillPlot, 2, ctl::PlotOperationParameter::DataTypeBin, 0},
    {"picture button", kCtrlPlot, 0, FillPlot, 2, ctl::PlotOperationParameter::DeviceKeyboard, 0},
    {"drawn list box", kCtrlBar, 3, FillBar, 1, ctl::BarArrangementColor::BarList, 0},
    {"restricted colour list", kCtrlNumberLamp, 0, FillNumberLamp, 1, ctl::NumberLampArrangementColor::ColorOff, 1},
};

// Ctrl+PageDown and Ctrl+Tab show the next page, Ctrl+PageUp and Ctrl+Shift+Tab the one before,
// round the ends; the control that had the keyboard keeps its value, and the keyboard goes to a
// control of the page shown.
TEST_F(SheetKeys, PageKeysTurnThePageAndLeaveTheControlAlone) {
  KeptBoxes ui;
  plat::ScopedUiBackend use(ui);
  for (const KeyCase& k : kCases) {
    SCOPED_TRACE(k.what);
    RecordBytes r = MakeControlRecord(k.type, k.count);
    r.resize(kControlBufferSize, 0);
    SetControlRecordName(r, "KEY001");
    SetRecRect(r, 18, Rect16{{40, 60}, {139, 119}});
    k.fill(r);
    // What OK stores of the record untouched (the sheet writes some fields in its own form).
    RecordBytes untouched = r;
    {
      std::unique_ptr<CCtrlSheet> plain = MakeControlSheet(k.type, &table, &untouched, &info, "Untouched", 0, k.restricted);
      ASSERT_TRUE(plain->LoadRecord());
      ASSERT_TRUE(plain->Create());
      ASSERT_TRUE(ui.SendClick(*plain, plat::kIdOk));
      plat::PumpWxEvents(3);
      ASSERT_EQ(plain->result(), plat::kIdOk);
      plain->StoreRecord();
      if (plain->created()) plain->DestroyWindow();
      plat::PumpWxEvents(5);
    }
    const std::string title = std::string("Page keys: ") + k.what;
    std::unique_ptr<CCtrlSheet> sheet = MakeControlSheet(k.type, &table, &r, &info, title, 0, k.restricted);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->LoadRecord());
    ASSERT_TRUE(sheet->Create());
    ASSERT_TRUE(sheet->SetActivePage(k.page));
    plat::Window& page = sheet->Page(k.page);
    // The device fields are enabled with the operation; the record then changes, and Cancel ends.
    const bool enable = !page.Item(k.id).enabled();
    if (enable) page.UserClick(ctl::PlotOperationParameter::Enable);
    ASSERT_TRUE(page.Item(k.id).enabled());
    ASSERT_EQ(plat::ActivateShownWindow(title), 0);
    ASSERT_TRUE(ui.FocusNative(page, k.id));
    plat::PumpWxEvents(5);
    ASSERT_TRUE(ui.HasNativeFocus(page, k.id));
    const std::string before = Value(page.Item(k.id));
    const int n = sheet->pageCount();
    const int next = (k.page + 1) % n, back = (k.page + n - 1) % n;

    struct Turn {
      const char* keys;
      int from, to;
    };
    for (const Turn& t : {Turn{"ctrl+Next", k.page, next}, Turn{"ctrl+Prior", next, k.page},
                          Turn{"ctrl+shift+Tab", k.page, back}, Turn{"ctrl+Tab", back, k.page}}) {
      SCOPED_TRACE(t.keys);
      if (t.from == k.page && sheet->activeIndex() == k.page) {
        ASSERT_TRUE(ui.FocusNative(page, k.id));
        plat::PumpWxEvents(3);
      }
      EXPECT_EQ(plat::Xdotool({"key", t.keys}), 0);
      EXPECT_TRUE(WaitFor([&] { return sheet->activeIndex() == t.to; })) << "shown: " << sheet->activeIndex();
      plat::PumpWxEvents(5);
      EXPECT_EQ(Value(page.Item(k.id)), before);
      plat::Window& shown = sheet->Page(sheet->activeIndex());
      EXPECT_NE(shown.focus(), 0u);
      EXPECT_TRUE(WaitFor([&] { return ui.HasNativeFocus(shown, shown.focus()); }));
    }
    // OK writes the record as OK does untouched: no key changed the user's data.
    ASSERT_TRUE(ui.SendClick(*sheet, enable ? plat::kIdCancel : plat::kIdOk));
    plat::PumpWxEvents(3);
    EXPECT_EQ(sheet->result(), enable ? plat::kIdCancel : plat::kIdOk);
    if (!enable) {
      sheet->StoreRecord();
      EXPECT_EQ(r, untouched);
    }
    if (sheet->created()) sheet->DestroyWindow();
    plat::PumpWxEvents(10);
    EXPECT_EQ(ui.boxes.texts, std::vector<std::string>{});
  }
}

// A colour list used with the mouse has the keyboard, as its focus mark shows: after a page round
// trip (Ctrl+PageDown, Ctrl+PageUp) the arrow keys step its colour, and the field that had the
// keyboard before the click (RightBottom X) keeps its number; OK writes exactly that.
// (The list's own window, made as it first opens, took away the list's ability to take the
// keyboard itself: once the page was turned back, the toolkit named the list while the display
// sent the keys to the page's first field.)
TEST_F(SheetKeys, AColourListClickedWithTheMouseKeepsTheKeysThroughAPageRoundTrip) {
  KeptBoxes ui;
  plat::ScopedUiBackend use(ui);
  namespace arr = ctl::PlotArrangementColor;
  RecordBytes r = MakeControlRecord(kCtrlPlot, 0);
  r.resize(kControlBufferSize, 0);
  SetControlRecordName(r, "KEY002");
  SetRecRect(r, 18, Rect16{{40, 60}, {139, 119}});
  FillPlot(r);
  const std::string title = "Page keys after the mouse";
  std::unique_ptr<CCtrlSheet> sheet = MakeControlSheet(kCtrlPlot, &table, &r, &info, title, 0, 0);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->LoadRecord());
  ASSERT_TRUE(sheet->Create());
  ASSERT_TRUE(sheet->SetActivePage(1));
  plat::Window& page = sheet->Page(1);
  ASSERT_EQ(plat::ActivateShownWindow(title), 0);
  // The user was in RightBottom X, then clicks the colour list open and closes it with Escape.
  ASSERT_TRUE(ui.FocusNative(page, arr::Right));
  plat::PumpWxEvents(5);
  ASSERT_TRUE(ui.HasNativeFocus(page, arr::Right));
  const std::string right = page.Item(arr::Right).text();
  const int colour = page.Item(arr::PointColor).curSel();
  const std::optional<plat::Rect> at = ui.ControlOnScreen(page, arr::PointColor);
  ASSERT_TRUE(at);
  EXPECT_EQ(plat::Xdotool({"mousemove", std::to_string(at->left + at->Width() / 3), std::to_string(at->top + at->Height() / 2)}), 0);
  plat::PumpWxEvents(3);
  EXPECT_EQ(plat::Xdotool({"click", "1"}), 0);
  EXPECT_TRUE(WaitFor([&] { return ui.DropDownShown(page, arr::PointColor); }));
  EXPECT_EQ(plat::Xdotool({"key", "Escape"}), 0);
  EXPECT_TRUE(WaitFor([&] { return !ui.DropDownShown(page, arr::PointColor); }));
  EXPECT_TRUE(WaitFor([&] { return ui.HasNativeFocus(page, arr::PointColor); })) << "the click left the keyboard elsewhere";
  EXPECT_FALSE(ui.HasNativeFocus(page, arr::Right));
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  const std::string shot = QX_BINARY_DIR "/screenshots/sheet_colour_list_focus.png";
  std::filesystem::remove(shot);
  EXPECT_TRUE(ui.SaveScreenshot(*sheet, shot));
  for (const char* key : {"ctrl+Next", "ctrl+Prior"}) {
    EXPECT_EQ(plat::Xdotool({"key", key}), 0);
    plat::PumpWxEvents(5);
  }
  EXPECT_TRUE(WaitFor([&] { return sheet->activeIndex() == 1; }));
  EXPECT_EQ(page.focus(), arr::PointColor);
  EXPECT_TRUE(WaitFor([&] { return ui.HasNativeFocus(page, arr::PointColor); }));
  EXPECT_EQ(plat::Xdotool({"key", "Up"}), 0);
  EXPECT_TRUE(WaitFor([&] { return page.Item(arr::PointColor).curSel() == colour - 1; }));
  EXPECT_EQ(page.Item(arr::Right).text(), right);
  ASSERT_TRUE(ui.SendClick(*sheet, plat::kIdOk));
  plat::PumpWxEvents(3);
  ASSERT_EQ(sheet->result(), plat::kIdOk);
  sheet->StoreRecord();
  EXPECT_EQ(RecI16(r, 22), 139) << "RightBottom X";
  EXPECT_EQ(RecU16(r, 52), colour - 1) << "point colour";
  if (sheet->created()) sheet->DestroyWindow();
  plat::PumpWxEvents(10);
  EXPECT_EQ(ui.boxes.texts, std::vector<std::string>{});
}

void FillLamp(RecordBytes& r) {
  SetRecI16(r, 26, 1);
  SetRecI16(r, 30, 1);
  SetRecU16(r, 40, 12);
  SetRecU16(r, 42, 3);
  SetRecU16(r, 50, 1);  // operates: the device fields and their "Set" button are enabled
  SetRecText(r, 86, 4, "01");
  SetRecText(r, 90, 16, "X0010");
}

void FillNumber(RecordBytes& r) {
  SetRecI16(r, 18, 40);  // base point
  SetRecI16(r, 20, 60);
  SetRecI16(r, 22, 1);
  SetRecI16(r, 26, 1);
  SetRecI16(r, 46, 5);
  SetRecI16(r, 50, 2);
  SetRecU16(r, 52, 11);
  SetRecText(r, 106, 4, "01");
  SetRecText(r, 110, 16, "D0100");
}

// How the user gave a control the keyboard: a click on it (a drop-down list is opened and closed
// again with Escape), or Shift+Tab away from it and Tab back.
enum class Reach { Mouse, Tab };

struct WalkCase {
  const char* what;
  uint16_t type;
  void (*fill)(RecordBytes&);
  int page;
  plat::CtrlId id;       // the control that has the keys
  plat::CtrlId clicked;  // what the mouse clicks to reach it (0: the control itself)
  const char* key;       // a key that changes its value, typed after the round trip
  Reach reach;
};

namespace plot = ctl::PlotArrangementColor;
namespace lamp1 = ctl::LampArrangementColor;
namespace num0 = ctl::NumberIndicatorAttribute;
namespace num1 = ctl::NumberIndicatorArrangementColor;

const WalkCase kWalks[] = {
    {"plot: number field", kCtrlPlot, FillPlot, 1, plot::Left, 0, "BackSpace", Reach::Mouse},
    {"plot: number field", kCtrlPlot, FillPlot, 1, plot::Left, 0, "BackSpace", Reach::Tab},
    {"plot: spin arrows", kCtrlPlot, FillPlot, 1, plot::Top, plot::TopSpin, "BackSpace", Reach::Mouse},
    {"plot: colour list", kCtrlPlot, FillPlot, 1, plot::PointColor, 0, "Down", Reach::Mouse},
    {"plot: colour list", kCtrlPlot, FillPlot, 1, plot::PointColor, 0, "Down", Reach::Tab},
    {"plot: tile list", kCtrlPlot, FillPlot, 1, plot::Tile, 0, "Down", Reach::Mouse},
    {"lamp: colour list", kCtrlLamp, FillLamp, 1, lamp1::ColorOn, 0, "Up", Reach::Mouse},
    {"lamp: colour list", kCtrlLamp, FillLamp, 1, lamp1::ColorOff, 0, "Up", Reach::Tab},
    {"lamp: radio button", kCtrlLamp, FillLamp, 1, lamp1::ImageOn, 0, nullptr, Reach::Mouse},
    {"lamp: radio button", kCtrlLamp, FillLamp, 1, lamp1::ImageOff, 0, nullptr, Reach::Tab},
    {"lamp: number field", kCtrlLamp, FillLamp, 1, lamp1::BoxLeft, 0, "BackSpace", Reach::Mouse},
    {"lamp: picture button", kCtrlLamp, FillLamp, 2, ctl::LampOperationParameter::DeviceSet, 0, nullptr, Reach::Tab},
    {"number display: check box", kCtrlNumber, FillNumber, 0, num0::ZeroPadding, 0, "space", Reach::Mouse},
    {"number display: check box", kCtrlNumber, FillNumber, 0, num0::ZeroPadding, 0, "space", Reach::Tab},
    {"number display: radio button", kCtrlNumber, FillNumber, 0, num0::CardinalHex, 0, nullptr, Reach::Mouse},
    {"number display: drop-down list", kCtrlNumber, FillNumber, 1, num1::Rotation, 0, "Down", Reach::Mouse},
    {"number display: drop-down list", kCtrlNumber, FillNumber, 1, num1::Rotation, 0, "Down", Reach::Tab},
    {"number display: colour list", kCtrlNumber, FillNumber, 1, num1::NumberColor, 0, "Down", Reach::Mouse},
    {"number display: text field", kCtrlNumber, FillNumber, 1, num1::Image, 0, "a", Reach::Mouse},
};

// Wherever the user left the keyboard on a page, by the mouse or by Tab, a page round trip
// (Ctrl+PageDown, Ctrl+PageUp) brings it back there: the display sends the keys to that control,
// as the toolkit says, and a key then changes that control and no other.
TEST_F(SheetKeys, APageRoundTripKeepsTheKeysWhereTheUserLeftThem) {
  KeptBoxes ui;
  plat::ScopedUiBackend use(ui);
  for (const WalkCase& k : kWalks) {
    SCOPED_TRACE(std::string(k.what) + (k.reach == Reach::Mouse ? " by the mouse" : " by Tab"));
    RecordBytes r = MakeControlRecord(k.type, 0);
    r.resize(kControlBufferSize, 0);
    SetControlRecordName(r, "KEY003");
    if (k.type != kCtrlNumber) SetRecRect(r, 18, Rect16{{40, 60}, {139, 119}});
    k.fill(r);
    const std::string title = std::string("Keys after a page round trip: ") + k.what;
    std::unique_ptr<CCtrlSheet> sheet = MakeControlSheet(k.type, &table, &r, &info, title, 0, 0);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->LoadRecord());
    ASSERT_TRUE(sheet->Create());
    ASSERT_TRUE(sheet->SetActivePage(k.page));
    plat::Window& page = sheet->Page(k.page);
    ASSERT_EQ(plat::ActivateShownWindow(title), 0);
    plat::PumpWxEvents(5);
    if (k.reach == Reach::Tab) {
      ASSERT_TRUE(ui.FocusNative(page, k.id));
      plat::PumpWxEvents(3);
      EXPECT_EQ(plat::Xdotool({"key", "shift+Tab"}), 0);
      EXPECT_TRUE(WaitFor([&] { return !ui.HasNativeFocus(page, k.id); }));
      EXPECT_EQ(plat::Xdotool({"key", "Tab"}), 0);
    } else {
      // A click on the spin arrows leaves the keyboard in their field.
      if (k.clicked != 0) {
        ASSERT_TRUE(ui.FocusNative(page, k.id));
      }
      const std::optional<plat::Rect> at = ui.ControlOnScreen(page, k.clicked != 0 ? k.clicked : k.id);
      ASSERT_TRUE(at);
      EXPECT_EQ(plat::Xdotool({"mousemove", std::to_string(at->left + at->Width() / 3),
                               std::to_string(at->top + at->Height() / 2)}), 0);
      plat::PumpWxEvents(3);
      EXPECT_EQ(plat::Xdotool({"click", "1"}), 0);
      // A list opens on the click and is closed again; no other kind opens anything to wait for.
      const bool opens = page.Item(k.id).kind() == plat::CtrlKind::ComboBox;
      if (opens && WaitFor([&] { return ui.DropDownShown(page, k.id); })) {
        EXPECT_EQ(plat::Xdotool({"key", "Escape"}), 0);
        EXPECT_TRUE(WaitFor([&] { return !ui.DropDownShown(page, k.id); }));
      }
    }
    EXPECT_TRUE(WaitFor([&] { return ui.HasNativeFocus(page, k.id); })) << "not reached";
    const int n = sheet->pageCount();
    for (int to : {(k.page + 1) % n, k.page}) {
      EXPECT_EQ(plat::Xdotool({"key", to == k.page ? "ctrl+Prior" : "ctrl+Next"}), 0);
      EXPECT_TRUE(WaitFor([&] { return sheet->activeIndex() == to; })) << "shown: " << sheet->activeIndex();
      plat::PumpWxEvents(5);
    }
    EXPECT_EQ(page.focus(), k.id);
    EXPECT_TRUE(WaitFor([&] { return ui.HasNativeFocus(page, k.id); })) << "the keys went elsewhere";
    if (k.key) {
      std::vector<std::string> before;
      for (const auto& c : page.controls()) before.push_back(Value(*c));
      const std::string was = Value(page.Item(k.id));
      EXPECT_EQ(plat::Xdotool({"key", k.key}), 0);
      EXPECT_TRUE(WaitFor([&] { return Value(page.Item(k.id)) != was; })) << k.key << " changed nothing";
      for (size_t i = 0; i < page.controls().size(); ++i) {
        const plat::Control& c = *page.controls()[i];
        if (c.id() != k.id) {
          EXPECT_EQ(Value(c), before[i]) << "control " << c.id();
        }
      }
    }
    ASSERT_TRUE(ui.SendClick(*sheet, plat::kIdCancel));
    plat::PumpWxEvents(3);
    if (sheet->created()) sheet->DestroyWindow();
    plat::PumpWxEvents(10);
    EXPECT_EQ(ui.boxes.texts, std::vector<std::string>{});
    ui.boxes.texts.clear();
  }
}

}  // namespace
