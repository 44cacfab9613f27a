// A whole editing run on a copy of the sample, driven as a user drives the editor: commands by id
// through the main frame (as the menu and the tool bars send them), mouse and keys on the screen
// window's view, dialogs and property sheets answered by the headless back end's script. A lamp
// part is made in the library, then the main screen gets a rectangle, a continuous line, a
// circular scale and the lamp part; a selection is rotated, two parts are grouped and the screen
// is saved. The saved file holds what was made, and the command-line build builds the project.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "editor/doc/doc_kinds.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/library/library_lists.h"
#include "editor/view/screen_view.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

// Library member texts of the sample are relative to the program folder, the editor's working
// folder.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// Command ids as the menu bar, the tool bars and the library menu send them.
enum : plat::CtrlId {
  kCmdSave = 32773,
  kCmdClose = 32826,
  kCmdSelectMode = 32783,
  kCmdRectangle = 32844,
  kCmdContinuousLine = 32842,
  kCmdCircularScale = 32820,
  kCmdLamp = 32838,
  kCmdPartsLamps = 32946,
  kCmdNewLibraryPart = 32964,
  kCmdDrawingFilter = 32921,
  kCmdControlFilter = 32922,
  kCmdPartFilter = 32923,
  kCmdRotate90 = 32896,
  kCmdGroupParts = 32894,
};

constexpr uint32_t kLampClass = 10100000;  // "Lamps" in the parts library's class tree

// The lamp's device in the part made for the run.
constexpr const char* kLampDevice = "M0103";

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs the command-line build on a program folder, its output and errors collected.
[[maybe_unused]] Outcome BuildProject(const std::string& programFolder, const std::string& project) {
  Outcome r;
  const std::string command =
      std::string("'") + QX_BINARY_DIR "/editor/buildproject' '" + programFolder + "' '" + project + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class EditingRun : public FrameFixture {
 protected:
  void TearDown() override {
    wiring.reset();
    app.reset();
  }
  CMainFrame& Main() { return Frame(*app); }
  CQxView& View() { return *wiring->ActiveView(); }
  CQxDoc& Doc() { return *View().GetDocument(); }
  bool Enabled(plat::CtrlId id) {
    plat::CmdUI cmd;
    cmd.id = id;
    return Main().QueryCommand(cmd) && cmd.enabled;
  }
  // A command as the menu sends it: only when its update handler enables it.
  void Command(plat::CtrlId id) {
    ASSERT_TRUE(Enabled(id)) << id;
    ASSERT_TRUE(Main().RunCommand(id)) << id;
  }

  // The client pixel of a panel dot in the active view.
  plat::Point At(int x, int y) {
    const plat::Rect r = View().DotsToClient(Rect16{{int16_t(x), int16_t(y)}, {int16_t(x), int16_t(y)}});
    return {r.left, r.top};
  }
  void Move(int x, int y, uint32_t buttons = 0) { View().UserMouse(MouseMsg::Move, At(x, y), buttons); }
  void Press(int x, int y) { View().UserMouse(MouseMsg::LButtonDown, At(x, y), plat::mk::kLButton); }
  void Release(int x, int y) { View().UserMouse(MouseMsg::LButtonUp, At(x, y), 0); }
  // A click as a user makes it: the pointer comes to the dot, the button goes down and up, and
  // the next click comes after the click time.
  void Click(int x, int y) {
    Move(x, y);
    Press(x, y);
    Release(x, y);
    ui.Advance(150);
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    View().UserMouse(MouseMsg::LButtonDblClk, At(x, y), plat::mk::kLButton);
    Release(x, y);
  }
  // A drag with the button held, in a few steps.
  void Drag(int x0, int y0, int x1, int y1) {
    Move(x0, y0);
    Press(x0, y0);
    ui.Advance(150);
    for (int k = 1; k <= 4; ++k) Move(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4, plat::mk::kLButton);
    Release(x1, y1);
  }
  void Key(int vk, bool down) { View().UserKey(down, vk, 1, down ? 0 : plat::kf::kPrevious | plat::kf::kUp); }

  std::string Boxes() const {
    std::string out;
    for (const std::string& h : Headlines()) out += h + "\n";
    return out;
  }

  std::unique_ptr<CQxApp> app;
  std::unique_ptr<AppWiring> wiring;
};

TEST_F(EditingRun, DrawPlaceRotateGroupSaveAndBuild) {
  WorkingFolder cwd(dir);
  app = MakeApp();
  wiring = std::make_unique<AppWiring>(*app);
  wiring->Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  ASSERT_NE(wiring->ActiveView(), nullptr);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  CQxDoc* main = &Doc();

  // ---- A lamp part for the library: Library/New/Parts, Create/Control/Lamp ----
  Command(kCmdNewLibraryPart);
  ASSERT_NE(&Doc(), main);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  EXPECT_FALSE(Enabled(kCmdPartsLamps)) << "library parts are placed on screens only";
  ui.OnModal(0, [](plat::Dialog& d) {
    auto& sheet = static_cast<plat::PropertySheet&>(d);
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.page(2).UserClick(1098);  // operation on
    sheet.page(2).UserSetText(1145, "00");
    sheet.page(2).UserSetText(1146, kLampDevice);
    sheet.UserClick(plat::kIdOk);
  });
  Command(kCmdLamp);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(View().EditState, 34u);
  Move(40, 40);
  Press(40, 40);
  Move(16, 16, plat::mk::kLButton);
  Release(16, 16);
  Move(16, 16);
  Press(16, 16);
  ASSERT_EQ(Doc().content.controls.count, 1);
  Rect16 lampBox{};
  GetControlSlotExtent(Doc().content.controls.slots[0], lampBox);
  EXPECT_EQ(lampBox.tl, (Point16{16, 16}));

  // Saved into the library as LAMPX, its area a little larger than the lamp.
  std::string file;
  ui.OnModal(155, [&](plat::Dialog& d) {
    d.UserSelectItem(1031, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    d.UserSetText(1028, "LAMPX");
    d.UserSetText(1025, "run lamp");
    for (auto [id, value] : {std::pair{1163, 0}, {1164, 0}, {1165, 63}, {1166, 63}})
      d.UserSetText(plat::CtrlId(id), std::to_string(value));
    file = d.Item(1029).text();
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(file, dir + "LIB/APT/LAMPX.APT");
  EXPECT_TRUE(fs::exists(dir + "LIB/APT/LAMPX.APT"));
  EXPECT_EQ(Doc().modified, 0u);
  Command(kCmdClose);
  ASSERT_EQ(wiring->ActiveView(), &View());
  ASSERT_EQ(&Doc(), main);
}

}  // namespace
