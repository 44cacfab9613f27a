// Japanese names through the editor's own commands, one name at a time on a copy of the sample,
// driven as a user drives the editor (commands by id as the menus send them, dialogs answered by
// the headless back end's script): Project > New of that name, a screen saved under it with
// "Compile when saving", a library class and a part of that name, a text and a function holding
// it; the project closed and opened again, built through the Download dialog and printed to a
// folder of PDF files. The names are the letters whose second code-page byte is "\" (表 能 ソ 十)
// or "|" (竹), 蟶置 whose code-page bytes happen to be well-formed UTF-8, half-width katakana and
// a name of the fields' full 8 bytes. Files carry the names as the file system shows them (UTF-8),
// the records keep them in the code page, and nothing is written to standard error.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/doc/doc_kinds.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/editing_run_fixture.h"
#include "editor/library/library_lists.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/commands/screen_commands.h"
#include "editor/project/transfer/dlg_download.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/text/editor_parts.h"
#include "platform/base/codepage.h"
#include "platform/base/tests/stderr_capture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kNewProjectSheet = 0, kSaveScreen = ctl::dlg::SaveScreen, kOpenProject = ctl::dlg::OpenProject,
                   kOpenScreen = ctl::dlg::Screen, kDownload = ctl::dlg::Download,
                   kMaintenance = ctl::dlg::LibraryMaintenance, kClassName = ctl::dlg::IconComment,
                   kSaveMember = ctl::dlg::LibraryRegister, kTextEditor = ctl::dlg::NewText,
                   kSaveText = ctl::dlg::SaveText, kFunctionEditor = ctl::dlg::NewFunction,
                   kSaveFunction = ctl::dlg::SaveFunction, kPrintProject = ctl::dlg::PrintProject;

// The first node of a tree whose text is the given one, or 0.
plat::TreeItem FindNode(const plat::Control& tree, const std::string& text, plat::TreeItem from = 0) {
  for (plat::TreeItem item = tree.ChildItem(from); item != 0; item = tree.NextSiblingItem(item)) {
    if (tree.NodeText(item) == text) return item;
    if (plat::TreeItem below = FindNode(tree, text, item)) return below;
  }
  return 0;
}

// The row of a list whose first column shows the text, or -1.
int FindRow(const plat::Control& list, const std::string& text) {
  for (int r = 0; r < list.rowCount(); ++r)
    if (list.RowText(r, 0) == text) return r;
  return -1;
}

class JapaneseNameRun : public EditingRunFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Boxes() const {
    std::string out;
    for (const auto& s : ui.boxes.shown()) out += s.box.text + "\n";
    return out;
  }
  std::string Slurp(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::vector<std::string>> started;
};

TEST_P(JapaneseNameRun, ThroughTheEditorsCommands) {
  const std::string shown = GetParam();  // as typed and as the file system names it
  const std::optional<std::string> converted = plat::FromUtf8(shown);
  ASSERT_TRUE(converted);
  const std::string stored = *converted;  // as the records keep it
  ASSERT_LE(stored.size(), 8u);
  StderrCapture errors(dir + "stderr.txt");

  cwd.emplace(dir);
  app = MakeApp();
  wiring = std::make_unique<AppWiring>(*app);
  wiring->startListPrinter = [this](const std::string&, const std::vector<std::string>& argv) {
    started.push_back(argv);
    return 1;
  };
  wiring->Install();
  ASSERT_EQ(Start(*app), 1);
  ui.boxes.Clear();

  // ---- Project > New: the project and its folder of that name ----
  const int pair = app->panels.FindPair("410");
  ASSERT_GE(pair, 0);
  ui.OnModal(kNewProjectSheet, [&](plat::Dialog& d) {
    plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
    def.UserSetText(ctl::ProjectDefinition::ProjectName, shown);
    def.UserSetText(ctl::ProjectDefinition::Comment, shown + " project");
    def.UserSelect(ctl::ProjectDefinition::Panel, pair);
    // the global screen, so that the screen of the name can be registered
    def.UserSetText(ctl::ProjectDefinition::GlobalScreen, "GLOBAL");
    EXPECT_EQ(def.Item(ctl::ProjectDefinition::ProjectFolder).text(), dir + shown + "/")
        << "the folder as the file system names it";
    ui.boxes.QueueAnswer(plat::kIdYes);  // make the project's folder
    d.UserClick(plat::kIdOk);
  });
  Command(cmd::NewProject);
  ASSERT_EQ(app->project.name, stored) << Boxes();
  EXPECT_EQ(app->project.comment, stored + " project");
  EXPECT_TRUE(fs::is_regular_file(dir + "SYSTEM/" + shown + ".PRO"));
  EXPECT_TRUE(fs::is_regular_file(dir + shown + "/GLOBAL.PAD")) << "the global screen";
  ASSERT_NE(wiring->ActiveView(), nullptr);

  // ---- Screen > Save of the new screen under that name, compiled on saving ----
  Command(kCmdRectangle);
  Click(20, 20);
  Move(120, 80);
  Click(120, 80);
  ui.OnModal(kSaveScreen, [&](plat::Dialog& d) {
    d.UserSetText(ctl::SaveScreen::Name, shown);
    d.UserSetText(ctl::SaveScreen::Number, "1");
    d.UserSetText(ctl::SaveScreen::Comment, shown);
    if (!d.Item(ctl::SaveScreen::CompileOnSave).check()) d.UserClick(ctl::SaveScreen::CompileOnSave);
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  EXPECT_EQ(Doc().name, stored);
  EXPECT_EQ(Doc().modified, 0u) << Boxes();
  for (const auto& s : ui.boxes.shown()) EXPECT_EQ(s.box.text.find("E207"), std::string::npos) << s.box.text;
  EXPECT_EQ(Slurp(dir + shown + "/OBJ/COMPILE.ERR").find("EL006"), std::string::npos);
  Command(kCmdClose);
  ui.boxes.Clear();

  // ---- Library: a class of that name (Library > Maintenance), a part of that name in it ----
  ui.OnModal(kMaintenance, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryMaintenance::ClassTree,
                     GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    ui.OnModal(kClassName, [&](plat::Dialog& c) {
      c.UserSetText(ctl::IconComment::ClassName, shown);
      c.UserClick(plat::kIdOk);
    });
    d.UserClick(ctl::LibraryMaintenance::NewClass);
    EXPECT_NE(FindNode(d.Item(ctl::LibraryMaintenance::ClassTree), shown), 0u) << "the class shows its name";
    d.UserClick(plat::kIdCancel);
  });
  Command(cmd::PartMaintenance);
  Command(kCmdNewLibraryPart);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  Command(kCmdRectangle);
  Click(10, 10);
  Move(40, 30);
  Click(40, 30);
  std::string proposed;
  ui.OnModal(kSaveMember, [&](plat::Dialog& d) {
    const plat::TreeItem cls = FindNode(d.Item(ctl::LibraryRegister::ClassTree), shown);
    ASSERT_NE(cls, 0u);
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, cls);
    d.UserSetText(ctl::LibraryRegister::Name, shown);
    d.UserSetText(ctl::LibraryRegister::Comment, shown);
    proposed = d.Item(ctl::LibraryRegister::File).text();
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  EXPECT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(proposed, dir + "LIB/APT/" + shown + ".APT");
  EXPECT_TRUE(fs::is_regular_file(dir + "LIB/APT/" + shown + ".APT"));
  Command(kCmdClose);

  // ---- Project > Text: a text of that name holding it ----
  ui.OnModal(kTextEditor, [&](plat::Dialog& d) {
    d.UserType(ctl::NewText::Text, shown + " text");
    ui.OnModal(kSaveText, [&](plat::Dialog& s) {
      s.UserSetText(ctl::SaveText::Name, shown);
      s.UserClick(plat::kIdOk);
    });
    d.UserClick(ctl::NewText::Save);
    EXPECT_EQ(d.Item(ctl::NewText::Name).text(), shown);
    d.UserClick(plat::kIdCancel);
  });
  Command(cmd::NewText);
  EXPECT_GE(app->project.texts.Find(stored), 0) << Boxes();

  // ---- The function editor: a user function whose text holds the name ----
  const std::string function = "FUNCTION JPN%(A%)\r\n' " + shown + "\r\nJPN% = A% * 2\r\nEND FUNCTION\r\n";
  ui.OnModal(kFunctionEditor, [&](plat::Dialog& d) {
    d.UserType(ctl::NewFunction::Body, function);
    ui.OnModal(kSaveFunction, [](plat::Dialog& s) { s.UserClick(plat::kIdOk); });
    d.UserClick(ctl::NewFunction::Save);
    d.UserClick(plat::kIdCancel);
  });
  ASSERT_TRUE(RunFunctionLibrary());
  EXPECT_TRUE(ui.boxes.shown().empty()) << Boxes();

  // ---- Project > Close (saving it), Project > Open of that name ----
  ui.boxes.QueueAnswer(plat::kIdYes);  // save the changed project
  Command(cmd::CloseProject);
  EXPECT_FALSE(app->project.IsOpen());
  ui.boxes.Clear();
  ui.OnModal(kOpenProject, [&](plat::Dialog& d) {
    const int row = FindRow(d.Item(ctl::OpenProject::ProjectList), shown);
    ASSERT_GE(row, 0) << "the project list shows the name";
    d.UserSelect(ctl::OpenProject::ProjectList, row);
    d.UserClick(plat::kIdOk);
  });
  Command(cmd::OpenProject);
  ASSERT_EQ(app->project.name, stored) << Boxes();
  EXPECT_GE(app->project.texts.Find(stored), 0);
  EXPECT_NE(app->project.library.FindMember(stored, kLibraryParts), nullptr);
  EXPECT_EQ(app->project.registrations.Find(stored, kRegistrationScreen), 1);
  bool functionKept = false;
  for (int i = 0; i < app->project.functions.GetCount(); ++i) {
    std::string body, header;
    uint16_t flag = 0;
    app->project.functions.GetAt(body, flag, header, i);
    functionKept |= body.find("' " + stored + "\r\n") != std::string::npos;
  }
  EXPECT_TRUE(functionKept);
  // Screen > Open finds the screen under its name.
  ui.OnModal(kOpenScreen, [&](plat::Dialog& d) {
    const int row = FindRow(d.Item(ctl::Screen::ScreenList), shown);
    ASSERT_GE(row, 0);
    d.UserSelect(ctl::Screen::ScreenList, row);
    d.UserClick(plat::kIdOk);
  });
  Command(cmd::OpenScreen);
  ASSERT_NE(wiring->ActiveView(), nullptr) << Boxes();
  EXPECT_EQ(Doc().name, stored);
  EXPECT_EQ(Doc().content.drawings.count, 1);

  // ---- Project > Download: Build ----
  std::string messages;
  ui.OnModal(kDownload, [&](plat::Dialog& d) {
    d.UserClick(ctl::Download::Build);
    auto& download = static_cast<CDlgDownload&>(d);
    for (int i = 0; i < 600 && download.timerId() != 0; ++i) ui.Advance(100);
    messages = d.Item(ctl::Download::Messages).text();
    d.UserClick(plat::kIdCancel);
  });
  Command(cmd::Download);
  EXPECT_NE(messages.find("Deal with screen " + shown + "\r\n..finished\r\n"), std::string::npos) << messages;
  EXPECT_NE(messages.find("....build was finished"), std::string::npos) << messages;
  EXPECT_TRUE(fs::is_regular_file(dir + shown + "/OBJ/" + shown + ".YP5")) << messages;

  // ---- Project > Print project, the list printed into a folder of PDF files ----
  const std::string log = app->logFolder;
  ui.OnModal(kPrintProject, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PrintProject::ListingFile).text(), log + shown + ".TXT");
    d.UserClick(plat::kIdOk);
  });
  Command(cmd::PrintProject);
  EXPECT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(started.size(), 1u);
  const std::string pdfs = dir + "PDF/";
  fs::create_directories(pdfs);
  fs::create_directories(dir + "run");
  const CommandOutcome printed =
      RunCommand("XDG_RUNTIME_DIR='" + dir + "run' '" + QX_BINARY_DIR "/listprint/lumisto' --no-window -d '" + pdfs +
                 "' '" + log + "$PRN$LIS.TXT' 2>&1");
  EXPECT_EQ(printed.status, 0) << printed.output;
  EXPECT_TRUE(fs::is_regular_file(pdfs + shown + ".TXT.pdf")) << printed.output;

  TearDown();
  EXPECT_EQ(errors.Stop(), "");
}

INSTANTIATE_TEST_SUITE_P(Names, JapaneseNameRun,
                         ::testing::Values("表示", "能力", "ソフト", "十字", "竹", "蟶置", "ｱｸﾞ", "表示能力"));

}  // namespace
