// A screen window follows the settings the main frame's dialogs change while it is open: the
// "Display" dialog sets the active window's rulers, zoom and display modes (and the window is
// drawn again at the new zoom), and the "Option" dialog's and the "Snapshot" command's snap holds
// for the next figure drawn. Driven on the real editor over a copy of the sample, headless.
#include <optional>

#include "editor/frame/app_wiring.h"
#include "editor/frame/qx_wnd.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "model/drawing_record.h"
#include "model/slot_table.h"
#include "platform/base/tests/working_folder.h"
#include "platform/gdi/surface.h"

namespace {

using plat::MouseMsg;

enum : plat::CtrlId {
  kCmdDisplay = cmd::Display,
  kCmdOption = cmd::Option,
  kCmdSnapshot = cmd::Snapshot,
  kCmdRectangle = cmd::DrawRectangle,
};
// The "Display" dialog's controls.
constexpr plat::CtrlId kGauge = ctl::Display::Gauge, kGridNone = ctl::Display::GridNone,
                       kParts = ctl::Display::PartsNone, kControls = ctl::Display::ControlNone,
                       kBackground = ctl::Display::Background;
constexpr plat::CtrlId kZoom50 = ctl::Display::Zoom50, kZoom100 = ctl::Display::Zoom100,
                       kZoom200 = ctl::Display::Zoom200;

class ScreenWindowSettings : public FrameFixture {
 protected:
  void TearDown() override {
    wiring.reset();
    app.reset();
    cwd.reset();
  }
  void StartOnMain() {
    cwd.emplace(dir);
    app = MakeApp();
    wiring = std::make_unique<AppWiring>(*app);
    wiring->Install();
    ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
    ASSERT_NE(wiring->ActiveView(), nullptr);
  }
  CMainFrame& Main() { return Frame(*app); }
  CQxView& View() { return *wiring->ActiveView(); }
  CQxWnd& Window() { return *CQxWnd::FrameOf(View().GetDocument()); }
  void Command(plat::CtrlId id) {
    ASSERT_TRUE(CommandEnabled(Main(), id)) << id;
    ASSERT_TRUE(Main().RunCommand(id)) << id;
  }
  // A click at a panel dot of the view, as a user makes it.
  void Click(int x, int y) {
    const plat::Rect r = View().DotsToClient(Rect16{{int16_t(x), int16_t(y)}, {int16_t(x), int16_t(y)}});
    const plat::Point at{r.left, r.top};
    View().UserMouse(MouseMsg::Move, at, 0);
    View().UserMouse(MouseMsg::LButtonDown, at, plat::mk::kLButton);
    View().UserMouse(MouseMsg::LButtonUp, at, 0);
    ui.Advance(150);
  }
  // The pixels of the view that a fresh paint changes: a change not shown.
  int StaleOnScreen() {
    View().Flush();
    const plat::Surface before = *ui.Shown(View());
    View().Invalidate();
    View().Flush();
    const plat::Surface after = *ui.Shown(View());
    if (before.width() != after.width() || before.height() != after.height()) return -1;
    int n = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x) n += before.Get(x, y) != after.Get(x, y);
    return n;
  }
  // The box of the newest drawing.
  Rect16 LastBox() {
    const DrawingTable& t = View().GetDocument()->content.drawings;
    Rect16 box{};
    if (t.count > 0) GetDrawingRecordBox(t.slots[size_t(t.count - 1)].record, box);
    return box;
  }

  std::optional<WorkingFolder> cwd;
  std::unique_ptr<CQxApp> app;
  std::unique_ptr<AppWiring> wiring;
};

TEST_F(ScreenWindowSettings, DisplayDialogSetsTheActiveScreenWindowAndRedrawsItAtTheNewZoom) {
  ASSERT_NO_FATAL_FAILURE(StartOnMain());
  ASSERT_EQ(View().displayInfo().zoom, 100u);
  ASSERT_TRUE(Window().AreRulersVisible());
  const plat::Size total100 = View().totalSize();

  bool ran = false;
  ui.OnModal(ctl::dlg::Display, [&](plat::Dialog& d) {
    ran = true;
    for (plat::CtrlId id : {kGauge, kGridNone, kParts, kControls, kZoom50, kZoom200})
      EXPECT_TRUE(d.Item(id).enabled()) << id;
    EXPECT_FALSE(d.Item(kBackground).enabled()) << "a screen, not a library part";
    EXPECT_EQ(d.Item(kZoom100).check(), 1);
    EXPECT_EQ(d.Item(kGauge).check(), 1);
    // The zoom and the rulers change at once.
    d.UserClick(kZoom200);
    EXPECT_EQ(View().displayInfo().zoom, 200u);
    d.UserClick(kGauge);
    EXPECT_FALSE(Window().AreRulersVisible());
    d.UserClick(kGridNone);
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdDisplay);
  ASSERT_TRUE(ran);
  EXPECT_EQ(View().displayInfo().zoom, 200u);
  EXPECT_EQ(View().displayInfo().gridMode, 0u);
  EXPECT_EQ(View().totalSize(), (plat::Size{total100.cx * 2, total100.cy * 2}));
  EXPECT_EQ(StaleOnScreen(), 0) << "the window still shows the screen at the old zoom";

  // The close box puts the zoom the dialog found back, and the window shows it.
  ui.OnModal(ctl::dlg::Display, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(kZoom200).check(), 1);
    d.UserClick(kZoom50);
    EXPECT_EQ(View().displayInfo().zoom, 50u);
    d.OnCancel();  // the close box
  });
  Command(kCmdDisplay);
  EXPECT_EQ(View().displayInfo().zoom, 200u);
  EXPECT_EQ(StaleOnScreen(), 0);
}

TEST_F(ScreenWindowSettings, NewDrawingsFollowTheSnapSetWhileTheWindowIsOpen) {
  ASSERT_NO_FATAL_FAILURE(StartOnMain());
  ASSERT_EQ(app->settings.SnapOn, 0);
  ui.OnModal(ctl::dlg::Options, [](plat::Dialog& d) {
    d.UserClick(ctl::Options::SnapOn);
    d.UserSetText(ctl::Options::Snap, "40");
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdOption);
  ASSERT_EQ(app->settings.SnapOn, 1);
  ASSERT_EQ(app->settings.Snap, 40);

  struct Case {
    const char* what;
    bool toggleSnapshot;
    Rect16 box;
  } cases[] = {
      {"snap on, pitch 40", false, Rect16{{120, 320}, {200, 360}}},
      {"snapshot command turned it off", true, Rect16{{113, 302}, {217, 377}}},
      {"and on again", true, Rect16{{120, 320}, {200, 360}}},
  };
  Command(kCmdRectangle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.toggleSnapshot) Command(kCmdSnapshot);
    const int before = View().GetDocument()->content.drawings.count;
    Click(113, 302);
    Click(217, 377);
    ASSERT_EQ(View().GetDocument()->content.drawings.count, before + 1);
    EXPECT_EQ(LastBox(), c.box);
  }
}

}  // namespace
