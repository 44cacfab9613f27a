// A function written in the function editor, checked by the build library, called from the
// sample's main screen through the program-text window, and the project built.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "editor/app/app_settings.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/tests/ui_fixture.h"
#include "editor/project/transfer/download_build.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/text/function_editor.h"
#include "editor/text/program_editor.h"
#include "editor/text/text_env.h"
#include "platform/ui/frame.h"

namespace {

namespace fs = std::filesystem;

constexpr plat::CtrlId kBody = ctl::NewFunction::Body;

// Works on a private copy of the samples, since the test saves the project and a screen and then
// builds. The project, the panel model and the build context are the real ones, and the editors
// reach them through the shared text environment.
class SampleFunction : public HeadlessTest {
 protected:
  void SetUp() override {
    program = std::string(QX_TEST_TMP) + "/sample_function/";
    // Leftovers of an earlier run would change the function count and the build, so the folder
    // starts empty.
    fs::remove_all(program);
    fs::create_directories(program);
    fs::copy(std::string(QX_SOURCE_DIR) + "/samples/", program, fs::copy_options::recursive);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Kept before the change of folder so that TearDown can return to it. It stays empty if SetUp
    // stops earlier, and TearDown then leaves the folder alone.
    back = cwd;
    ASSERT_EQ(chdir(program.c_str()), 0);
    ASSERT_EQ(table.Load(program + "SYSTEM/ENTRY.INI"), 1);
    project.libraryFolder = program + "LIB/";
    project.Clear(true);
    project.name = "SAMPLE";
    ASSERT_EQ(project.Load(program + "SYSTEM/SAMPLE.PRO", true), 1);
    // Needs both loads above: the project names its panel, and the table supplies the model for
    // it.
    panel = table.GetModel(table.FindModel(project.panel));
    ASSERT_NE(panel, nullptr);
    programFolder = program;
    systemFolder = program + "SYSTEM/";
    // The context keeps pointers to the project and the two folder strings, so these members must
    // be filled in first and live as long as it does.
    ctx = BuildContext{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};
    saved = GetTextEnvironment();
    GetTextEnvironment().project = &project;
    GetTextEnvironment().build = &ctx;
    // With this hook, saving in the function editor runs the build library's own grammar check.
    GetTextEnvironment().parseFunction = ParseFunction;
  }
  void TearDown() override {
    // The environment points at members of this fixture, so it must be put back before they are
    // destroyed.
    GetTextEnvironment() = saved;
    if (!back.empty()) (void)chdir(back.c_str());
  }
  // Saves the editor's body through "Save function".
  void Save(CDlgNewFunction& editor) {
    // The save dialog runs inside the click below, so its handler has to be registered first.
    ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
    editor.UserClick(ctl::NewFunction::Save);
  }

  std::string program, back, programFolder, systemFolder;
  PanelModelTable table;
  Project project;
  const PanelModel* panel = nullptr;
  BuildContext ctx;
  TextEnvironment saved;
};

TEST_F(SampleFunction, WrittenSavedCalledAndBuilt) {
  // New functions are added at the end, so this count is also the index of the one written here.
  const int before = project.functions.GetCount();
  {
    CDlgNewFunction editor;
    plat::OpenDialog open(editor);
    // A grammar error: E234, and the log names the line.
    editor.UserType(kBody, "FUNCTION TRIPLE%(A%)\r\nTRIPLE% = 1~D100\r\nEND FUNCTION\r\n");
    Save(editor);
    ASSERT_EQ(ui.boxes.shown().size(), 1u);
    EXPECT_NE(ui.boxes.last().box.text.find("E234: Grammar of function error."), std::string::npos);
    ASSERT_EQ(project.functions.GetCount(), before + 1);
    // A function that fails the check is still stored, so its text is not lost, but its empty
    // header marks it as unusable.
    EXPECT_STREQ(project.functions.GetHeaderAt(before), "");
    editor.UserClick(ctl::NewFunction::ErrorPane);
    const std::string log = editor.Item(ctl::NewFunction::Errors).text();
    EXPECT_NE(log.find("Line[2] : PLC device cannot be used in a library function.(EC041)"), std::string::npos) << log;
    // The unusable function goes by saving an empty body, then the right one is written.
    editor.UserSetText(kBody, "");
    // The question about deleting comes up inside Save, so its answer is queued beforehand.
    ui.boxes.QueueAnswer(plat::kIdOk);
    Save(editor);
    EXPECT_EQ(ui.boxes.last().box.text, "Function will be deleted, continue ?");
    ASSERT_EQ(project.functions.GetCount(), before);
    // Typed with the bare LFs of a text control: stored and checked with CR LF line ends.
    editor.UserType(kBody, "FUNCTION TRIPLE%(A%)\nTRIPLE% = A% * 3\nEND FUNCTION");
    Save(editor);
    // Still the two boxes from before, the grammar error and the delete question: the correct
    // function was saved without a message.
    EXPECT_EQ(ui.boxes.shown().size(), 2u) << ui.boxes.last().box.text;
    ASSERT_EQ(project.functions.GetCount(), before + 1);
    EXPECT_STREQ(project.functions.GetHeaderAt(before), "TRIPLE%, 1, 0, 1, 0");
    // The typed body had no line end after "END FUNCTION"; storing it adds the last CR LF as well.
    EXPECT_STREQ(project.functions.GetBodyAt(before), "FUNCTION TRIPLE%(A%)\r\nTRIPLE% = A% * 3\r\nEND FUNCTION\r\n");
    editor.UserClick(1);
    EXPECT_EQ(editor.result(), plat::kIdOk);
  }
  ASSERT_EQ(project.Save(program + "SYSTEM/SAMPLE.PRO"), 1);

  // The main screen's program calls it.
  plat::FrameWindow frame;
  ASSERT_TRUE(frame.Create("Qx", plat::Rect{0, 0, 1000, 800}));
  plat::MdiClient mdi(frame);
  mdi.SetArea(plat::Size{900, 700}, plat::Point{0, 60});
  const std::string pad = project.dir + "MAIN.PAD";
  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile(pad), 1);
  CEdWnd* w = OpenProgramWindow(mdi, doc, plat::Rect{0, 0, 600, 400});
  ASSERT_NE(w, nullptr);
  plat::Control& text = w->view().Item(ctl::ProgramForm::Text);
  size_t end = text.text().find("END CONF");
  // Must stop here if the text is not found, because the offset is converted to int next.
  ASSERT_NE(end, std::string::npos);
  // The caret goes in front of "END CONF", so the call becomes the last line inside the block.
  text.SetSel(static_cast<int>(end), static_cast<int>(end));
  w->view().UserType(ctl::ProgramForm::Text, "SHOWN% = TRIPLE%(SHOWN%)\r\n");
  EXPECT_TRUE(frame.RunCommand(cmd::Save));
  EXPECT_NE(doc.content.program.Text().find("SHOWN% = TRIPLE%(SHOWN%)"), std::string::npos);
  // The program was saved just above, so closing has nothing to ask and no answer is queued.
  EXPECT_TRUE(w->CloseEditor());
  const Rect16 all{{-32000, -32000}, {32000, 32000}};
  // Save in the window changes the document in memory; this call puts the new program into the
  // screen's file.
  ASSERT_EQ(WriteDocumentFile(doc, pad, all, {}, false), 1);

  // The project builds.
  MakeStructureSet records;
  ASSERT_EQ(BuildMakeStructures(ctx, records), 1);
  std::string log;
  // Collects the build's messages, both for the check at the end and to explain a failure.
  DownloadBuild build(records, panel->displayKind, [&](std::string_view t, bool) { log += t; });
  build.PrepareFolders(true);
  build.Begin(false);
  DownloadBuild::Tick tick;
  // Each step does one part of the build and tells whether more is to come, so the last tick holds
  // the outcome of the whole build.
  do tick = build.Step();
  while (tick.more);
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  EXPECT_EQ(tick.result, 1) << log << ReadCompileErrors(project.objFolder);
  EXPECT_NE(log.find("Deal with screen MAIN\r\n..finished"), std::string::npos) << log;
  // Lets go of the closed window while the frame, the MDI client and the document, all local to
  // this test, still exist.
  ReleaseClosedProgramWindows();
}

}  // namespace
