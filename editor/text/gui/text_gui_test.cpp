// The function and program editors in real windows: each saves a screenshot under the build
// folder (screenshots/text_*.png), and typing through the toolkit reaches the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "editor/projectdata/project.h"
#include "editor/res/control_ids.h"
#include "editor/text/find_replace.h"
#include "editor/text/function_dialogs.h"
#include "editor/text/function_editor.h"
#include "editor/text/program_dialog.h"
#include "editor/text/program_editor.h"
#include "editor/text/text_env.h"
#include "platform/ui/frame.h"
#include "platform/ui/view.h"
#include "platform/base/process.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

const char kProgram[] =
    "' Main screen of line 1\r\nCONF\r\nDIM SHOWN%\r\nSHOWN% = TRIPLE%([START])\r\n\tIF SHOWN% > 3 THEN\r\n"
    "\t\tSHOWN% = 0\r\n\tEND IF\r\nEND CONF\r\n";

// Types the text with xdotool into the window that has the focus, while the toolkit runs.
bool XType(const std::string& text) {
  plat::ProcessId id{};
  if (!plat::SpawnProcess("/usr/bin/xdotool", {"xdotool", "type", "--delay", "80", text}, &id)) return false;
  int code = -1;
  if (!plat::PumpUntil([&] { return plat::TryWaitProcess(id, &code); })) {
    plat::TerminateProcess(id);
    plat::WaitProcess(id);
    return false;
  }
  // The X server has every key xdotool sent: the toolkit gets them all, then handles them.
  plat::WxTurn();
  plat::PumpWxEvents(2);
  return code == 0;
}

class TextGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (plat::HaveWx()) manager_ = new xtest::WindowManager;
  }
  static void TearDownTestSuite() {
    delete manager_;
    manager_ = nullptr;
  }
  static inline xtest::WindowManager* manager_ = nullptr;
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
    project.functions.Append("FUNCTION TRIPLE%(A%)\r\nTRIPLE% = A% * 3\r\nEND FUNCTION\r\n", 1, "TRIPLE%, 1, 0, 1, 0");
    saved = GetTextEnvironment();
    GetTextEnvironment().project = &project;
  }
  void TearDown() override { GetTextEnvironment() = saved; }
  std::string Shot(const std::string& name) { return QX_BINARY_DIR "/screenshots/text_" + name + ".png"; }
  // Shows the dialog modeless, lets prepare fill it, saves its picture and closes it.
  void Shoot(plat::Dialog& d, const std::string& name, const std::function<void(plat::WxUi&)>& prepare = {}) {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare(ui);
    plat::PumpWxEvents(10);
    std::filesystem::remove(Shot(name));
    EXPECT_TRUE(ui.SaveScreenshot(d, Shot(name)));
    EXPECT_GT(std::filesystem::file_size(Shot(name)), 1000u);
    d.DestroyWindow();
    plat::PumpWxEvents(2);
  }
  Project project;
  TextEnvironment saved;
};

TEST_F(TextGui, FunctionEditorWithItsErrorPane) {
  CDlgNewFunction d;
  Shoot(d, "function_editor", [&](plat::WxUi& ui) {
    EXPECT_TRUE(ui.SendText(d, ctl::NewFunction::Body, "FUNCTION TRIPLE%(A%)\nTRIPLE% = A% * 3\nEND FUNCTION\n"));
    plat::PumpWxEvents(3);
    EXPECT_NE(d.Item(ctl::NewFunction::Body).text().find("TRIPLE% = A% * 3"), std::string::npos);
    d.UserClick(ctl::NewFunction::ErrorPane);
    d.UpdatePositionText();
  });
}

TEST_F(TextGui, FunctionLists) {
  project.functions.Append("FUNCTION ABS%(A%)\r\nEND FUNCTION\r\n", 0, "ABS%, 1, 0, 1, 0");
  project.functions.Append("FUNCTION AVG!(A!, B!)\r\nEND FUNCTION\r\n", 1, "AVG!, 1, 1, 2, 1, 1");
  CDlgOpenFunction open;
  Shoot(open, "open_function", [&](plat::WxUi&) { open.UserSelect(ctl::OpenFunction::Functions, 1); });
  CDlgSaveFunction save("FUNCTION HALF%(A%)\r\nEND FUNCTION\r\n", "");
  Shoot(save, "save_function");
}

TEST_F(TextGui, FindAndReplaceDialogs) {
  std::array<std::string, 16> finds{"SHOWN%", "TRIPLE"}, replaces{"COUNT%"};
  CDlgFind find(&finds);
  Shoot(find, "find", [&](plat::WxUi& ui) {
    // Typing into the find combo reaches the model.
    EXPECT_TRUE(ui.SendText(find, ctl::Find::FindText, "START"));
    plat::PumpWxEvents(2);
    EXPECT_EQ(find.Item(ctl::Find::FindText).text(), "START");
  });
  CDlgReplace replace(&finds, &replaces);
  Shoot(replace, "replace");
  CDlgFinding finding;
  Shoot(finding, "finding", [&](plat::WxUi&) { finding.Item(ctl::Finding::Status).SetText("Finding 'SHOWN%'"); });
  CDlgReplacing replacing;
  Shoot(replacing, "replacing", [&](plat::WxUi&) {
    replacing.Item(ctl::Replacing::Status).SetText("Find 'SHOWN%' and replace with 'COUNT%'");
  });
}

TEST_F(TextGui, ProgramDialog) {
  CDlgProgram d;
  d.programText = kProgram;
  Shoot(d, "program_dialog", [&](plat::WxUi&) {
    d.Item(ctl::ProgramEditor::Text).SetSel(40, 45);
    d.UpdatePositionText();
  });
}

TEST_F(TextGui, ProgramTextWindowInTheWorkSpace) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::FrameWindow frame;
  ASSERT_TRUE(frame.Create("Qx - SAMPLE", plat::Rect{0, 0, 1000, 720}));
  plat::PumpWxEvents(3);
  std::optional<plat::MdiClient> mdi;
  mdi.emplace(frame);
  CQxDoc owner;
  owner.kind = kDocScreen;
  owner.name = "MAIN";
  owner.content.program.SetText(kProgram);
  CEdWnd* w = OpenProgramWindow(*mdi, owner, plat::Rect{20, 20, 700, 480});
  ASSERT_NE(w, nullptr);
  plat::PumpWxEvents(10);
  // The text shows in the toolkit's control and typing there reaches the model.
  plat::Control& text = w->view().Item(ctl::ProgramForm::Text);
  EXPECT_NE(ui.NativeText(w->view(), ctl::ProgramForm::Text).find("SHOWN% = TRIPLE%([START])"), std::string::npos);
  std::filesystem::remove(Shot("program_window"));
  EXPECT_TRUE(ui.SaveScreenshot(frame, Shot("program_window")));
  EXPECT_TRUE(ui.SendText(w->view(), ctl::ProgramForm::Text, std::string(kProgram) + "' checked\r\n"));
  plat::PumpWxEvents(3);
  EXPECT_NE(text.text().find("' checked"), std::string::npos);
  EXPECT_TRUE(w->IsModified());
  // A Tab pressed in the text types a tab at the caret instead of leaving the control.
  text.SetSel(0, 0);
  ASSERT_TRUE(ui.SendControlKey(w->view(), ctl::ProgramForm::Text, plat::vk::kTab));
  plat::PumpWxEvents(2);
  EXPECT_EQ(text.text().substr(0, 2), "\t'");
  EXPECT_EQ(ui.NativeText(w->view(), ctl::ProgramForm::Text).substr(0, 2), "\t'");
  // Maximised, the form follows the child's client area.
  ASSERT_TRUE(ui.SendChildClick(*w, plat::Point{w->maximizeBox().left + 3, w->maximizeBox().top + 3}));
  plat::PumpWxEvents(5);
  EXPECT_TRUE(w->IsZoomed());
  EXPECT_TRUE(ui.SaveScreenshot(frame, Shot("program_window_maximised")));
  EXPECT_TRUE(w->SaveIfModified());
  EXPECT_NE(owner.content.program.Text().find("' checked"), std::string::npos);
  EXPECT_TRUE(w->CloseEditor());
  plat::PumpWxEvents(3);
  ReleaseClosedProgramWindows();
  mdi.reset();
  frame.DestroyWindow();
  plat::PumpWxEvents(2);
}

// Keys typed one by one into the find and replace fields stay typed: taking the focus again for
// every key made the toolkit select the field's text, so "= =" became "=" and "Replace all"
// replaced "=" by "=" in the program, twice.
TEST_F(TextGui, ReplaceAllTakesTheTextTypedKeyByKey) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::FrameWindow frame;
  ASSERT_TRUE(frame.Create("Qx - SAMPLE", plat::Rect{0, 0, 1000, 720}));
  plat::PumpWxEvents(3);
  std::optional<plat::MdiClient> mdi;
  mdi.emplace(frame);
  CQxDoc owner;
  owner.kind = kDocScreen;
  owner.name = "MAIN";
  owner.content.program.SetText("CONF\r\nDIM A\r\nA = = 3\r\nEND CONF\r\n");
  CEdWnd* w = OpenProgramWindow(*mdi, owner, plat::Rect{20, 20, 700, 480});
  ASSERT_NE(w, nullptr);
  plat::PumpWxEvents(10);

  std::array<std::string, 16> finds{}, replaces{};
  CDlgReplace replace(&finds, &replaces, &w->view());
  ASSERT_TRUE(replace.Create());
  // Keys through the X server into the focused field, as the user types them, once the window
  // manager has given the dialog the keyboard.
  ASSERT_TRUE(plat::PumpUntil([&] { return xtest::ActiveTitle() == replace.caption(); })) << xtest::ActiveTitle();
  replace.SetFocusTo(ctl::Replace::FindText);
  plat::PumpWxEvents(5);
  ASSERT_TRUE(XType("= ="));
  replace.SetFocusTo(ctl::Replace::ReplaceText);
  plat::PumpWxEvents(5);
  ASSERT_TRUE(XType("="));
  EXPECT_EQ(replace.Item(ctl::Replace::FindText).text(), "= =");
  EXPECT_EQ(ui.NativeText(replace, ctl::Replace::FindText), "= =");
  EXPECT_EQ(replace.Item(ctl::Replace::ReplaceText).text(), "=");
  std::filesystem::remove(Shot("replace_typed"));
  EXPECT_TRUE(ui.SaveScreenshot(replace, Shot("replace_typed")));
  // What the dialog hands on is what "Replace all" replaces in the program window's text.
  ASSERT_TRUE(replace.UpdateData(true));
  replace.DestroyWindow();
  plat::PumpWxEvents(3);
  EXPECT_EQ(replace.findText, "= =");
  EXPECT_EQ(ReplaceAll(w->view().Item(ctl::ProgramForm::Text), replace.findText, replace.replaceText, false, false), 1);
  plat::PumpWxEvents(3);
  EXPECT_EQ(ui.NativeText(w->view(), ctl::ProgramForm::Text), "CONF\r\nDIM A\r\nA = 3\r\nEND CONF\r\n");
  EXPECT_TRUE(w->SaveIfModified());
  EXPECT_EQ(owner.content.program.Text(), "CONF\r\nDIM A\r\nA = 3\r\nEND CONF\r\n");
  EXPECT_TRUE(w->CloseEditor());
  plat::PumpWxEvents(3);
  ReleaseClosedProgramWindows();
  mdi.reset();
  frame.DestroyWindow();
  plat::PumpWxEvents(2);
}

// The program editors show their text in the settings' font.
TEST_F(TextGui, EditorsTakeTheSettingsFont) {
  plat::Font font;
  font.height = 20;
  font.face = "DejaVu Sans Mono";
  GetTextEnvironment().systemFont = [font] { return font; };
  GetTextEnvironment().tabWidth = [] { return 480; };
  CDlgProgram d;
  d.programText = kProgram;
  Shoot(d, "program_dialog_font", [&](plat::WxUi& ui) {
    EXPECT_EQ(ui.NativeFontFace(d, ctl::ProgramEditor::Text), "DejaVu Sans Mono");
  });
}

}  // namespace
