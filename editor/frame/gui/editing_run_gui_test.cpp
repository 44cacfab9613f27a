// The editing run in real windows: the editor on a copy of the sample, commands sent as the menu
// and the tool bars send them, mouse and keys through the toolkit's own events, each dialog shown
// and answered while it is open. A lamp part is made in the library; the main screen gets a
// rectangle, a continuous line, a circular scale and the lamp part; a selection is turned, two
// parts are grouped and the screen is saved. Screenshots under the build folder:
// screenshots/editing_run_rubber_band.png (a rectangle being drawn), editing_run_band_select.png
// (the selection band) and editing_run_result.png (the saved screen).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "editor/app/qx_app.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/library/lib_select.h"
#include "editor/library/library_lists.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/slot_table.h"
#include "platform/base/tests/working_folder.h"
#include "platform/ui/headless.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

// The leak check's suppressions come with main_frame_gui_test.cpp, linked into the same program.

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

// The toolkit's key codes of Shift and Ctrl.
constexpr int WXK_SHIFT = 306, WXK_CONTROL = 308;
constexpr uint32_t kLampClass = 10100000;  // "Lamps" in the parts library's class tree

std::string Shot(const std::string& name) { return QX_BINARY_DIR "/screenshots/" + name + ".png"; }

// The toolkit back end with a script for the modal dialogs of a template: the dialog shows, then
// the script fills it in and presses its button through the toolkit, as a user would.
class ScriptedWxUi : public plat::WxUi {
 public:
  using Script = std::function<void(plat::Dialog&)>;
  void OnModal(uint32_t templateId, Script script) { scripts_[templateId].push_back(std::move(script)); }
  int RunModal(plat::Dialog& d) override {
    ++runs[d.templateId()];
    auto it = scripts_.find(d.templateId());
    // A dialog the run does not expect is cancelled, so that a fault never leaves it waiting.
    dialog_ = &d;
    script_ = [this](plat::Dialog& d) { ADD_FAILURE() << "unexpected dialog " << d.templateId(); };
    if (it != scripts_.end() && !it->second.empty()) {
      script_ = std::move(it->second.front());
      it->second.erase(it->second.begin());
    }
    timer_.ui = this;
    timer_.SetTimer(1, 1);
    const int result = plat::WxUi::RunModal(d);
    if (dialog_ == &d) dialog_ = nullptr;
    return result;
  }

  std::map<uint32_t, int> runs;

 private:
  struct Timer : plat::Window {
    ScriptedWxUi* ui = nullptr;
    void OnTimer(uint32_t id) override {
      KillTimer(id);
      // Once the window manager has placed the dialog and nothing moves it any more.
      int x = 0, y = 0, width = 0, height = 0;
      if (ui->dialog_ && !ui->dialog_->caption().empty()) xtest::PlacedWindow(ui->dialog_->caption(), x, y, width, height, plat::WxTurn);
      ui->RunScript();
    }
  };
  void RunScript() {
    if (!dialog_) return;
    plat::Dialog& d = *dialog_;
    Script script = std::move(script_);
    script(d);
    // A script that leaves the dialog open is a fault of the run: the dialog goes with Cancel.
    if (dialog_ == &d && d.IsOpen()) SendClick(d, plat::kIdCancel);
  }

  std::map<uint32_t, std::vector<Script>> scripts_;
  plat::Dialog* dialog_ = nullptr;
  Script script_;
  Timer timer_;
};

class EditingRunGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    dir = CopySampleProgram("editing_run");
    cwd.emplace(dir);  // library member texts are relative to the program folder
    use.emplace(ui);
    answers.emplace(boxes);
    InstallEditorResources();
  }
  void TearDown() override {
    if (!use) return;
    if (app && app->frame()) {
      Main().UserClose();
      plat::PumpWxEvents(5);
    }
    wiring.reset();
    app.reset();
    answers.reset();
    use.reset();
    cwd.reset();
  }

  CMainFrame& Main() { return *static_cast<CMainFrame*>(app->frame()); }
  CQxView& View() { return *wiring->ActiveView(); }
  CQxDoc& Doc() { return *View().GetDocument(); }
  void Command(plat::CtrlId id) {
    ASSERT_TRUE(ui.SendMenu(Main(), id)) << id;
    plat::PumpWxEvents(3);
  }
  plat::Point At(int x, int y) {
    const plat::Rect r = View().DotsToClient(Rect16{{int16_t(x), int16_t(y)}, {int16_t(x), int16_t(y)}});
    return {r.left, r.top};
  }
  void Mouse(MouseMsg m, int x, int y, uint32_t flags = 0) {
    ASSERT_TRUE(ui.SendMouse(View(), m, At(x, y), flags));
    plat::PumpWxEvents(1);
  }
  // Handles events until the view's click timer (a real timer here) has run out, as the view
  // itself says.
  void Later() {
    EXPECT_TRUE(plat::PumpUntil([&] { return !View().clickTimerRunning(); })) << "the view's click timer still runs";
    plat::PumpWxEvents(1);
  }
  void Click(int x, int y, uint32_t mods = 0) {
    Mouse(MouseMsg::Move, x, y, mods);
    Mouse(MouseMsg::LButtonDown, x, y, mods | plat::mk::kLButton);
    Mouse(MouseMsg::LButtonUp, x, y, mods);
    Later();
  }
  // A selection band dragged with Shift and Ctrl held (every place of the sample's screens lies
  // on a drawing, where a plain press would pick the drawing); a picture taken while it shows.
  void Band(int x0, int y0, int x1, int y1, const std::string& shot = "") {
    Key(WXK_SHIFT, true);
    Key(WXK_CONTROL, true);
    const uint32_t mods = plat::mk::kShift | plat::mk::kControl;
    Mouse(MouseMsg::Move, x0, y0, mods);
    Mouse(MouseMsg::LButtonDown, x0, y0, mods | plat::mk::kLButton);
    Later();
    Mouse(MouseMsg::Move, (x0 + x1) / 2, (y0 + y1) / 2, mods | plat::mk::kLButton);
    Mouse(MouseMsg::Move, x1, y1, mods | plat::mk::kLButton);
    plat::PumpWxEvents(3);
    if (!shot.empty()) {
      EXPECT_TRUE(ui.SaveScreenshot(Main(), Shot(shot)));
    }
    Mouse(MouseMsg::LButtonUp, x1, y1, mods);
    Key(WXK_CONTROL, false);
    Key(WXK_SHIFT, false);
  }
  void Key(int code, bool down) {
    ASSERT_TRUE(ui.SendKey(View(), code, down));
    plat::PumpWxEvents(1);
  }
  // What the screen shows of the view once it has settled: the view has presented every change
  // it holds, the X server has done every request the toolkit sent (the capture reads the screen
  // over a connection of its own), the window manager has done all it was asked (a dialog's frame
  // gone, say), and nothing of that has left the toolkit an event to handle (an exposure still on
  // its way is not taken for a fault).
  bool SettledView(std::vector<uint8_t>& rgb) {
    const plat::Point o = ui.ViewToScreen(View(), {0, 0});
    const plat::Size size = View().clientSize();
    const bool manager = xtest::WindowManagerRuns();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    do {
      plat::PumpWxEvents(1);
      View().Flush();
      plat::SyncWxDisplay();
      if (manager && !xtest::WindowManagerCaughtUp()) return false;
      plat::SyncWxDisplay();
    } while (plat::WxEventsPending() && std::chrono::steady_clock::now() < end);
    return plat::CaptureScreen(o.x, o.y, size.cx, size.cy, rgb);
  }
  // The pixels of the view on the screen that a fresh paint of the view changes: marks or rubber
  // bands left behind, or a change not shown. The opening window, over the middle of the main
  // window for its two seconds after the start, goes first, as it says: what it covers is not the
  // view's, and it would leave while the screen is looked at.
  int StaleOnScreen() {
    EXPECT_TRUE(plat::PumpUntil([&] { return app->splash == nullptr; })) << "the opening window is still there";
    std::vector<uint8_t> before, after;
    if (!SettledView(before)) return -1;
    View().Invalidate();
    if (!SettledView(after) || after.size() != before.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < before.size(); i += 3) n += before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
    return n;
  }
  std::string Boxes() const {
    std::string out;
    for (const auto& s : boxes.shown()) out += s.box.text.substr(0, s.box.text.find('\n')) + "\n";
    return out;
  }

  // The editor started on screen MAIN, which is changed and whose file is read-only.
  void StartOnMainChangedAndReadOnly() {
    app = std::make_unique<CQxApp>(dir + "QX");
    wiring = std::make_unique<AppWiring>(*app);
    ASSERT_EQ(StartEditor(*app, ui, {"/V", "SAMPLE", "MAIN"}, wiring.get()), 1);
    plat::PumpWxEvents(20);
    ASSERT_EQ(wiring->openWindowCount(), 1u);
    std::filesystem::permissions(dir + "SAMPLE/MAIN.PAD", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    Doc().modified = 1;
  }

  ScriptedWxUi ui;
  std::optional<plat::ScopedUiBackend> use;
  plat::HeadlessMessageBoxes boxes;
  std::optional<plat::ScopedMessageBoxBackend> answers;
  std::string dir;
  std::optional<WorkingFolder> cwd;
  std::unique_ptr<CQxApp> app;
  std::unique_ptr<AppWiring> wiring;
};

TEST_F(EditingRunGui, DrawPlaceRotateGroupAndSave) {
  app = std::make_unique<CQxApp>(dir + "QX");
  wiring = std::make_unique<AppWiring>(*app);
  ASSERT_EQ(StartEditor(*app, ui, {"/V", "SAMPLE", "MAIN"}, wiring.get()), 1);
  plat::PumpWxEvents(20);
  ASSERT_NE(wiring->ActiveView(), nullptr);
  CQxDoc* main = &Doc();

  // ---- The lamp part: Library/New/Parts, Create/Control/Lamp with its device, Save ----
  Command(cmd::NewPart);
  ASSERT_NE(&Doc(), main);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  ui.OnModal(0, [&](plat::Dialog& d) {
    auto& sheet = static_cast<plat::PropertySheet&>(d);
    ASSERT_TRUE(sheet.SetActivePage(2));
    plat::PumpWxEvents(2);
    sheet.page(2).UserClick(ctl::LampOperationParameter::Enable);
    sheet.page(2).UserSetText(ctl::LampOperationParameter::StationNo, "00");
    sheet.page(2).UserSetText(ctl::LampOperationParameter::DeviceEdit, "M0103");
    plat::PumpWxEvents(2);
    ui.SendClick(d, plat::kIdOk);
  });
  Command(cmd::CreateLamp);
  ASSERT_EQ(View().editState(), kEditPlaceWaiting) << Boxes();
  Mouse(MouseMsg::Move, 40, 40);
  Mouse(MouseMsg::LButtonDown, 40, 40, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 40, 40);
  Later();
  Mouse(MouseMsg::Move, 16, 16);
  Mouse(MouseMsg::LButtonDown, 16, 16, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 16, 16);
  ASSERT_EQ(Doc().content.controls.count, 1);
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    for (auto [id, text] : {std::pair<plat::CtrlId, std::string>{ctl::LibraryRegister::Name, "LAMPX"},
                            {ctl::LibraryRegister::Comment, "run lamp"},
                            {ctl::LibraryRegister::AreaLeft, "0"},
                            {ctl::LibraryRegister::AreaTop, "0"},
                            {ctl::LibraryRegister::AreaRight, "63"},
                            {ctl::LibraryRegister::AreaBottom, "63"}})
      ui.SendText(d, id, text);
    plat::PumpWxEvents(2);
    ui.SendClick(d, plat::kIdOk);
  });
  Command(cmd::Save);
  ASSERT_TRUE(boxes.shown().empty()) << Boxes();
  ASSERT_TRUE(fs::exists(dir + "LIB/APT/LAMPX.APT"));
  Command(cmd::CloseEditingWindow);
  plat::PumpWxEvents(5);
  ASSERT_EQ(&Doc(), main);

  // ---- Rectangle (with a screenshot of its rubber band), continuous line, circular scale ----
  const int drawings = Doc().content.drawings.count;
  Command(cmd::DrawRectangle);
  Click(60, 250);
  Mouse(MouseMsg::Move, 100, 270);
  Mouse(MouseMsg::Move, 140, 290);
  plat::PumpWxEvents(3);
  EXPECT_TRUE(ui.SaveScreenshot(Main(), Shot("editing_run_rubber_band")));
  Click(140, 290);
  Command(cmd::DrawPolyline);
  Click(60, 310);
  Click(100, 340);
  Click(140, 310);
  Mouse(MouseMsg::LButtonDblClk, 140, 310, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 140, 310);
  ui.OnModal(ctl::dlg::PropertyScale, [&](plat::Dialog& d) {
    ui.SendText(d, ctl::PropertyScale::Divisions, "6");
    ui.SendClick(d, plat::kIdOk);
  });
  Command(cmd::CircularScale);
  for (auto [x, y] : {std::pair{200, 250}, {300, 350}, {220, 270}, {330, 300}, {250, 380}}) Click(x, y);
  EXPECT_TRUE(boxes.shown().empty()) << Boxes();
  EXPECT_EQ(Doc().content.drawings.count, drawings + 9);
  EXPECT_EQ(StaleOnScreen(), 0) << "rubber bands left on the screen";
  Command(cmd::SelectMode);

  // ---- A band with Shift and Ctrl held selects the rectangle and the line; Rotate 90 deg ----
  Band(50, 240, 150, 360, "editing_run_band_select");
  EXPECT_EQ(Doc().CountSelected(true), 2);
  Command(cmd::Rotate90);
  EXPECT_EQ(StaleOnScreen(), 0);

  // ---- Create/Parts/Lamps: LAMPX picked by its picture, placed with two clicks ----
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibrarySelect::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    plat::PumpWxEvents(2);
    const std::vector<std::string>& names = static_cast<CDlgLibSelect&>(d).memberNames();
    const auto at = std::find(names.begin(), names.end(), "LAMPX");
    ASSERT_NE(at, names.end());
    EXPECT_TRUE(ui.SendClick(d, CDlgLibSelect::kSmallIds[at - names.begin()]));
  });
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [&](plat::Dialog& d) { ui.SendClick(d, plat::kIdOk); });
  const int parts = Doc().content.parts.count;
  Command(cmd::PartsLamp);
  ASSERT_EQ(View().editState(), kEditPlaceWaiting) << Boxes();
  Click(400, 300);
  Mouse(MouseMsg::Move, 360, 260);
  Mouse(MouseMsg::LButtonDown, 360, 260, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 360, 260);
  ASSERT_EQ(Doc().content.parts.count, parts + 1);

  // ---- PUMP1 added to the selection with Shift; Group parts ----
  Key(WXK_SHIFT, true);
  Click(150, 200, plat::mk::kShift);
  Key(WXK_SHIFT, false);
  EXPECT_EQ(Doc().CountSelectedParts(), 2);
  ui.OnModal(ctl::dlg::GroupPartsDialog, [&](plat::Dialog& d) {
    ui.SendText(d, ctl::GroupPartsDialog::Comment, "pump and lamp");
    ui.SendClick(d, plat::kIdOk);
  });
  Command(cmd::GroupParts);
  EXPECT_EQ(Doc().content.parts.count, parts + 2);
  EXPECT_EQ(StaleOnScreen(), 0);

  // ---- Screen/Save over MAIN ----
  ui.OnModal(ctl::dlg::SaveScreen, [&](plat::Dialog& d) { ui.SendClick(d, plat::kIdOk); });
  boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  Command(cmd::Save);
  EXPECT_EQ(Doc().modified, 0u) << Boxes();
  // A band over an empty place takes the marks away, then the picture of the result.
  Band(500, 400, 520, 420);
  EXPECT_EQ(Doc().CountSelected(), 0);
  EXPECT_EQ(StaleOnScreen(), 0);
  EXPECT_TRUE(ui.SaveScreenshot(Main(), Shot("editing_run_result")));

  ScreenData saved;
  ASSERT_EQ(LoadScreenFile(dir + "SAMPLE/MAIN.PAD", saved), 1);
  EXPECT_EQ(saved.drawings.count, drawings + 9);
  ASSERT_EQ(saved.parts.count, parts + 2);
  int heads = 0, members = 0;
  std::string device;
  for (int i = 0; i < saved.parts.count; ++i) {
    const PartSlot& slot = saved.parts.slots[size_t(i)];
    heads += GetPartType(slot) == kPartGroupHead;
    members += GetPartType(slot) == kPartGroupMember;
    LibraryPartData content;
    if (GetPartName(slot) == "B000" && ReadLibraryPartData(content, GetPartRecordImage(slot.record), "B000") &&
        content.controls.count == 1)
      device = RecText(content.controls.slots[0].record, 90, 16);
  }
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(members, 2);
  EXPECT_EQ(device, "M0103") << "the lamp's device, set on its sheet";
  for (uint32_t id : {0u, 155u, 256u, 282u, 176u, 255u, 153u}) EXPECT_EQ(ui.runs[id], 1) << id;
}

// The main frame's dialogs set the screen window that is open and active: "Option" turns the snap
// on for the next rectangle, "Display" offers the window's group (not greyed) and its zoom
// redraws the window on the screen at once. Screenshot: screenshots/display_zoom_200.png.
TEST_F(EditingRunGui, OptionSnapAndDisplayZoomReachTheOpenScreenWindow) {
  app = std::make_unique<CQxApp>(dir + "QX");
  wiring = std::make_unique<AppWiring>(*app);
  ASSERT_EQ(StartEditor(*app, ui, {"/V", "SAMPLE", "MAIN"}, wiring.get()), 1);
  plat::PumpWxEvents(20);
  ASSERT_NE(wiring->ActiveView(), nullptr);
  // A click into the screen first, as a user would before opening the dialogs.
  Click(600, 20);

  ui.OnModal(ctl::dlg::Options, [&](plat::Dialog& d) {
    ui.SendClick(d, ctl::Options::SnapOn);
    ui.SendText(d, ctl::Options::Snap, "40");
    plat::PumpWxEvents(2);
    ui.SendClick(d, plat::kIdOk);
  });
  Command(cmd::Option);
  ASSERT_EQ(app->settings.SnapOn, 1);
  Command(cmd::DrawRectangle);
  const int drawings = Doc().content.drawings.count;
  Click(113, 302);
  Click(217, 377);
  ASSERT_EQ(Doc().content.drawings.count, drawings + 1);
  Rect16 box{};
  GetDrawingRecordBox(Doc().content.drawings.slots[size_t(drawings)].record, box);
  EXPECT_EQ(box, (Rect16{{120, 320}, {200, 360}})) << "the rectangle's corners on the 40-dot grid";
  Command(cmd::SelectMode);

  bool offered = false;
  ui.OnModal(ctl::dlg::Display, [&](plat::Dialog& d) {
    for (plat::CtrlId id : {ctl::Display::Gauge, ctl::Display::GridNone, ctl::Display::PartsNone,
                            ctl::Display::ControlNone, ctl::Display::Zoom50, ctl::Display::Zoom200})
      EXPECT_TRUE(d.Item(id).enabled()) << id << " greyed";
    offered = true;
    ui.SendClick(d, ctl::Display::Zoom200);
    plat::PumpWxEvents(3);
    ui.SendClick(d, plat::kIdOk);
  });
  Command(cmd::Display);
  ASSERT_TRUE(offered);
  EXPECT_EQ(View().displayInfo().zoom, 200u);
  EXPECT_EQ(StaleOnScreen(), 0) << "the window still shows the old zoom";
  EXPECT_TRUE(ui.SaveScreenshot(Main(), Shot("display_zoom_200")));
  boxes.QueueAnswer(plat::kIdNo);  // the screen is not saved
}

// In a library part's window a click on a placed lamp selects it, "Change attribute" follows,
// and a double click opens its property sheet.
TEST_F(EditingRunGui, LampInALibraryPartIsSelectedByAClick) {
  app = std::make_unique<CQxApp>(dir + "QX");
  wiring = std::make_unique<AppWiring>(*app);
  ASSERT_EQ(StartEditor(*app, ui, {"/V", "SAMPLE", "MAIN"}, wiring.get()), 1);
  plat::PumpWxEvents(20);
  Command(cmd::NewPart);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  ui.OnModal(0, [&](plat::Dialog& d) { ui.SendClick(d, plat::kIdOk); });
  Command(cmd::CreateLamp);
  ASSERT_EQ(View().editState(), kEditPlaceWaiting) << Boxes();
  Click(40, 40);
  Mouse(MouseMsg::Move, 16, 16);
  Mouse(MouseMsg::LButtonDown, 16, 16, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 16, 16);
  Later();
  ASSERT_EQ(Doc().content.controls.count, 1);
  Rect16 lamp{};
  GetControlSlotExtent(Doc().content.controls.slots[0], lamp);
  const Point16 mid = MidPoint16(lamp.tl, lamp.br);
  auto changeAttribute = [&] {
    plat::CmdUI cmd;
    cmd.id = cmd::ChangeAttribute;
    return Main().QueryCommand(cmd) && cmd.enabled;
  };

  Click(200, 200);  // empty space: nothing selected
  ASSERT_EQ(Doc().CountSelected(), 0);
  EXPECT_FALSE(changeAttribute());
  Click(mid.x, mid.y);
  EXPECT_EQ(Doc().CountSelected(), 1) << "a click on the lamp";
  EXPECT_TRUE(changeAttribute());
  EXPECT_EQ(StaleOnScreen(), 0);

  Click(200, 200);
  ASSERT_EQ(Doc().CountSelected(), 0);
  bool opened = false;
  ui.OnModal(0, [&](plat::Dialog& d) {
    opened = true;
    ui.SendClick(d, plat::kIdCancel);
  });
  Click(mid.x, mid.y);
  Mouse(MouseMsg::LButtonDblClk, mid.x, mid.y, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, mid.x, mid.y);
  plat::PumpWxEvents(5);
  EXPECT_TRUE(opened) << "a double click on the lamp opens its sheet";
  boxes.QueueAnswer(plat::kIdNo);  // the new part is not kept
}

// Started without a last project, or on one that cannot be read, the editor opens the sample with
// Project > Open: the library's new and open entries show enabled in the menu bar as the toolkit
// opens it.
TEST_F(EditingRunGui, LibraryMenuFollowsAProjectOpenedFromTheMenu) {
  std::ofstream(dir + "SYSTEM/BROKEN.PRO", std::ios::binary) << "[Page 1]\r\nComment=no panel\r\n";
  constexpr plat::CtrlId kLibraryNewAndOpen[] = {cmd::NewPart, cmd::NewTexture, cmd::OpenPart, cmd::OpenTexture};
  for (const char* last : {"", "BROKEN"}) {
    SCOPED_TRACE(std::string("last project: '") + last + "'");
    std::ofstream(dir + "QX.INI", std::ios::binary) << "[QxApp]\r\nProject=" << last << "\r\n";
    app = std::make_unique<CQxApp>(dir + "QX");
    wiring = std::make_unique<AppWiring>(*app);
    ASSERT_EQ(StartEditor(*app, ui, {}, wiring.get()), 1);
    plat::PumpWxEvents(20);
    ASSERT_FALSE(app->HasProject());
    for (plat::CtrlId id : kLibraryNewAndOpen) EXPECT_EQ(ui.MenuEnabled(Main(), id), 0) << id;
    ui.OnModal(ctl::dlg::OpenProject, [&](plat::Dialog& d) {
      const plat::Control& list = d.Item(ctl::OpenProject::ProjectList);
      for (int row = 0; row < list.rowCount(); ++row)
        if (list.RowText(row, 0) == "SAMPLE") d.UserSelect(ctl::OpenProject::ProjectList, row);
      plat::PumpWxEvents(2);
      ui.SendClick(d, plat::kIdOk);
    });
    Command(cmd::OpenProject);
    ASSERT_EQ(app->project.name, "SAMPLE") << Boxes();
    for (plat::CtrlId id : kLibraryNewAndOpen) EXPECT_EQ(ui.MenuEnabled(Main(), id), 1) << id;
    EXPECT_TRUE(ui.SaveScreenshot(Main(), Shot(std::string("project_opened_from_") + (*last ? last : "nothing"))));
    Main().UserClose();
    plat::PumpWxEvents(5);
    wiring.reset();
    app.reset();
  }
}

// Screen > Save over a read-only screen file reports it once, with the file and the system's
// reason, as the toolkit delivers the command.
TEST_F(EditingRunGui, SavingOverAReadOnlyScreenIsReportedOnce) {
  ASSERT_NO_FATAL_FAILURE(StartOnMainChangedAndReadOnly());
  const std::string file = dir + "SAMPLE/MAIN.PAD";
  ui.OnModal(ctl::dlg::SaveScreen, [&](plat::Dialog& d) { ui.SendClick(d, plat::kIdOk); });
  boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  Command(cmd::Save);
  plat::PumpWxEvents(10);
  int failures = 0;
  for (const auto& b : boxes.shown()) failures += b.box.text.rfind("E008", 0) == 0;
  EXPECT_EQ(failures, 1) << Boxes();
  EXPECT_NE(boxes.shown().empty() ? std::string::npos : boxes.last().box.text.find(file), std::string::npos) << Boxes();
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  boxes.QueueAnswer(plat::kIdNo);  // the changed screen is not kept at the close
}

// Project > Backup, answered Yes to saving the changed windows, tries a screen over a read-only
// file once: one save dialog and one E008, as the toolkit delivers the command.
TEST_F(EditingRunGui, SavingTheWindowsBeforeABackupTriesAReadOnlyScreenOnce) {
  constexpr plat::CtrlId kBackup = cmd::Backup;
  ASSERT_NO_FATAL_FAILURE(StartOnMainChangedAndReadOnly());
  const std::string file = dir + "SAMPLE/MAIN.PAD";
  int saveDialogs = 0;
  for (int i = 0; i < 2; ++i)
    ui.OnModal(ctl::dlg::SaveScreen, [&](plat::Dialog& d) {
      ++saveDialogs;
      ui.SendClick(d, plat::kIdOk);
    });
  boxes.QueueAnswer(plat::kIdYes);  // save the changed windows
  boxes.QueueAnswer(plat::kIdOk);   // overwrite MAIN (a second question takes its default, OK)
  ui.OnModal(ctl::dlg::MakeBackupProject,
             [&](plat::Dialog& d) { ui.SendClick(d, plat::kIdCancel); });  // the backup itself
  Command(kBackup);
  plat::PumpWxEvents(10);
  int failures = 0;
  for (const auto& b : boxes.shown()) failures += b.box.text.rfind("E008", 0) == 0;
  EXPECT_EQ(saveDialogs, 1);
  EXPECT_EQ(failures, 1) << Boxes();
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  boxes.QueueAnswer(plat::kIdNo);  // the changed screen is not kept at the close
}

// The commands of an editing window show greyed in the menu bar while none is open: at start-up
// on the sample, and again once the screen window that was opened has closed.
TEST_F(EditingRunGui, WindowCommandsAreGreyedWithNoWindowOpen) {
  constexpr plat::CtrlId kWindowCommands[] = {cmd::Save, cmd::CloseEditingWindow, cmd::ScreenPrint,
                                              cmd::LibraryPrint};  // Save, Close, Print, Print member
  app = std::make_unique<CQxApp>(dir + "QX");
  wiring = std::make_unique<AppWiring>(*app);
  ASSERT_EQ(StartEditor(*app, ui, {}, wiring.get()), 1);
  plat::PumpWxEvents(20);
  ASSERT_TRUE(app->HasProject());
  ASSERT_EQ(wiring->openWindowCount(), 0u);
  for (plat::CtrlId id : kWindowCommands) EXPECT_EQ(ui.MenuEnabled(Main(), id), 0) << id;
  Command(cmd::NewScreen);  // Screen > New
  ASSERT_EQ(wiring->openWindowCount(), 1u);
  for (plat::CtrlId id : {cmd::Save, cmd::CloseEditingWindow, cmd::ScreenPrint})
    EXPECT_EQ(ui.MenuEnabled(Main(), plat::CtrlId(id)), 1) << id;
  boxes.QueueAnswer(plat::kIdNo);  // nothing to keep
  Command(cmd::CloseEditingWindow);
  plat::PumpWxEvents(5);
  ASSERT_EQ(wiring->openWindowCount(), 0u) << Boxes();
  for (plat::CtrlId id : kWindowCommands) EXPECT_EQ(ui.MenuEnabled(Main(), id), 0) << id;
}

}  // namespace
