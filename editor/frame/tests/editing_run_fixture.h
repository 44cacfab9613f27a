#pragma once
// An editing run on the scratch copy of the sample, driven as a user drives the editor: the
// editor with its wiring started in the program folder on a screen of a project, commands by id
// through the main frame (as the menus and the tool bars send them), the mouse on the active
// screen window's view. Also the command-line build that such a run ends with.
#include <memory>
#include <optional>
#include <string>

#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/view/screen_view.h"
#include "platform/base/tests/command_output.h"
#include "platform/base/tests/working_folder.h"

// Runs the command-line build on a project of a program folder: its exit status, its output and
// errors.
inline CommandOutcome BuildProject(const std::string& programFolder, const std::string& project) {
  return RunCommand(std::string("'") + QX_BINARY_DIR "/editor/buildproject' '" + programFolder + "' '" + project +
                    "' 2>&1");
}

class EditingRunFixture : public FrameFixture {
 protected:
  // Command ids as the menu bar, the tool bars and the library menu send them.
  enum : plat::CtrlId {
    kCmdSave = cmd::Save,
    kCmdClose = cmd::CloseEditingWindow,
    kCmdSelectMode = cmd::SelectMode,
    kCmdRectangle = cmd::DrawRectangle,
    kCmdLamp = cmd::CreateLamp,
    kCmdPartsLamps = cmd::PartsLamp,
    kCmdNewLibraryPart = cmd::NewPart,
    kCmdGroupParts = cmd::GroupParts,
  };
  static constexpr uint32_t kLampClass = 10100000;  // "Lamps" in the sample's parts library

  void TearDown() override {
    wiring.reset();
    app.reset();
    cwd.reset();
  }
  // The editor with its wiring started on a screen of a project, in the program folder; an
  // editor started before ends first.
  void StartOn(const char* project, const char* screen) {
    TearDown();
    cwd.emplace(dir);
    app = MakeApp();
    wiring = std::make_unique<AppWiring>(*app);
    wiring->Install();
    ASSERT_EQ(Start(*app, {"/V", project, screen}), 1);
    ASSERT_NE(wiring->ActiveView(), nullptr);
  }
  CMainFrame& Main() { return Frame(*app); }
  CQxView& View() { return *wiring->ActiveView(); }
  CQxDoc& Doc() { return *View().GetDocument(); }
  bool Enabled(plat::CtrlId id) { return CommandEnabled(Main(), id); }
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
  void Move(int x, int y, uint32_t buttons = 0) { View().UserMouse(plat::MouseMsg::Move, At(x, y), buttons); }
  void Press(int x, int y) { View().UserMouse(plat::MouseMsg::LButtonDown, At(x, y), plat::mk::kLButton); }
  void Release(int x, int y) { View().UserMouse(plat::MouseMsg::LButtonUp, At(x, y), 0); }
  // A click as a user makes it: the pointer comes to the dot, the button goes down and up, and
  // the next click comes after the click time.
  void Click(int x, int y) {
    Move(x, y);
    Press(x, y);
    Release(x, y);
    ui.Advance(150);
  }

  std::optional<WorkingFolder> cwd;
  std::unique_ptr<CQxApp> app;
  std::unique_ptr<AppWiring> wiring;
};
