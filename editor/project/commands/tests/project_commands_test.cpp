/*
 * Drives the editor's project commands (create, copy, delete, open, download, properties, help)
 * against a scratch program folder and checks what they leave on disk, in app.proj and in the
 * message boxes. A scripted user stands behind the tests: OnModal takes a function that plays the
 * user in a coming dialog and QueueAnswer holds the reply to a coming box, so the script has to be
 * in place before the command handler runs. Projects come either from the new-project sheet or
 * from HandProject, which writes the project file and its folder directly. The boxes shown pile up
 * over a test, so tests clear or count them where an earlier box could satisfy a later check.
 */
#include "editor/project/commands/project_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/common/file_routines.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "model/data_file.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/ini.h"

namespace fs = std::filesystem;

namespace {

namespace cpy = ctl::CopyProjectDialog;
namespace del = ctl::DeleteProject;
namespace opn = ctl::OpenProject;
namespace pd = ctl::ProjectDefinition;

// Reads the value from the file on disk, so a check sees what a command wrote and not what
// app.proj holds in memory.
std::string Key(const std::string& file, const char* section, const char* key) {
  return plat::GetProfileString(file, section, key, "", 1024);
}

// Registers the commands on a target, so a test can call a handler such as OnCopyProject directly
// or go by command id through target.Execute and target.Update.
class ProjectCommands : public ProjectTest {
 protected:
  ProjectCommands() : commands(app) {
    commands.Register(target);
    // The system folder's template of the global screen of colour panels.
    auto screen = fixtures::Screen(320, 240, 4);
    // The template is 320 by 240, while the tests expect a new project for panel 410 to get a
    // screen of 640 by 480. A plain copy of the template would therefore fail the size checks.
    plat::Bytes bytes = EncodeScreenFile(*screen, Rect16{0, 0, 320, 240}, Point16{0, 0}, true);
    // The string is built from both iterators because the encoded screen is binary: a zero byte in
    // it would end a C string early.
    WriteFile(app.systemFolder() + "GLBLC.PAD", std::string(bytes.begin(), bytes.end()));
  }

  // Creates a project through the sheet: name, panel pair of the code, "Yes" to the folder.
  void CreateThroughSheet(const std::string& name, const std::string& code) {
    CreateProjectThroughSheet(ui, app, commands, name, code);
  }

  // A project written by hand: its project file and folder with the named files.
  void HandProject(const std::string& name, const std::string& panel, const std::string& dir,
                   const std::vector<std::string>& files) {
    // The Dir entry is written just as given, while the folder made below is named after the
    // project. The two may differ, and the delete test uses this to point a project at a folder
    // that is not its own.
    WriteFile(app.systemFolder() + name + ".PRO",
              "[Page 1]\nComment=hand\nPanel=" + panel + "\nDir=" + dir + "\nFilePAD=" + name + "\nFilePLB=X.PLB\nFileSTR=" +
                  name + ".STR\nFileREG=" + name + ".REG\n");
    fs::create_directories(app.prog + name);
    // Each file holds its own first name, so a file can be traced after a copy renames it: NEW.STR
    // with "data of OLD.STR" came from OLD.STR.
    for (const std::string& f : files) WriteFile(app.prog + name + "/" + f, "data of " + f);
  }

  // Runs the copy dialog to its end. The new name goes in through UserSetText, as typing does,
  // because the dialog proposes the target folder in answer to that; the source name can simply be
  // set.
  void Copy(const std::string& from, const std::string& to) {
    ui.OnModal(ctl::dlg::CopyProjectDialog, [from, to, this](plat::Dialog& d) {
      d.Item(cpy::SourceName).SetText(from);
      d.UserSetText(cpy::NewName, to);
      // Queued before the click on OK, since the click itself brings up the question whether to
      // copy.
      ui.boxes.QueueAnswer(plat::kIdOk);
      d.UserClick(plat::kIdOk);
    });
    commands.OnCopyProject();
  }
  // The folder option starts checked in this dialog, so the script clicks it just to turn it off,
  // when folders is false.
  void Delete(const std::string& name, bool folders) {
    ui.OnModal(ctl::dlg::DeleteProject, [name, folders, this](plat::Dialog& d) {
      d.UserSetText(del::ProjectName, name);
      if (!folders) d.UserClick(del::DeleteFolder);
      ui.boxes.QueueAnswer(plat::kIdOk);
      d.UserClick(plat::kIdOk);
    });
    commands.OnDeleteProject();
  }

  // Declared before commands, so it is built first and destroyed last, after the object whose
  // handlers were registered on it.
  plat::CommandTarget target;
  CProjectCommands commands;
};

// Takes one project through creating, saving, copying and deleting the copy. Each step builds on
// the files the step before it left, which is why the existence checks are ASSERTs.
TEST_F(ProjectCommands, CreateCopyAndDeleteAProjectInAScratchProgramFolder) {
  // Lies beside the project folders. It is read again at the end to show that the delete did not
  // reach into the program folder itself.
  WriteFile(app.prog + "KEEP.TXT", "outside");
  CreateThroughSheet("PUMP", "410");
  std::string pro = app.systemFolder() + "PUMP.PRO";
  ASSERT_TRUE(fs::exists(pro)) << testing::PrintToString(Boxes());
  EXPECT_EQ(Key(pro, "Page 1", "Comment"), "made by the test");
  EXPECT_EQ(Key(pro, "Page 1", "Panel"), "410");
  // Below the program folder: stored relative to it, as the sample's project is.
  EXPECT_EQ(Key(pro, "Page 1", "Dir"), "PUMP\\");
  EXPECT_EQ(Key(pro, "Page 1", "FilePAD"), "PUMP");
  EXPECT_EQ(Key(pro, "Page 1", "FilePLB"), "BCLIB.PLB");
  EXPECT_EQ(Key(pro, "Page 1", "FileFNC"), "USER.FNC");
  EXPECT_EQ(Key(pro, "Page 1", "FileSTR"), "PUMP.STR");
  EXPECT_EQ(Key(pro, "Page 1", "FileREG"), "PUMP.REG");
  EXPECT_EQ(Key(pro, "Page 1", "HtColor"), "15");
  EXPECT_EQ(Key(pro, "Page 2", "Option00"), "10");
  EXPECT_EQ(Key(pro, "Page 2", "Option01"), "..");
  EXPECT_TRUE(fs::is_directory(app.prog + "PUMP/OBJ"));
  EXPECT_TRUE(fs::is_directory(app.prog + "PUMP/OBJ3"));
  uint32_t w = 0, h = 0;
  // Asserted first, because the width and height mean nothing when the size could not be read.
  ASSERT_EQ(ReadDataFileSize(w, h, app.prog + "PUMP/PUMP.PAD"), 1);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  EXPECT_EQ(app.proj.name, "PUMP");
  EXPECT_EQ(app.newScreens, 1);
  EXPECT_TRUE(app.proj.bitmapPads.IsChanged());

  // Gives the text list an entry, so that SaveProject has something to write to PUMP.STR, the file
  // the copy is compared by.
  app.proj.texts.Put("hello", "HI");
  ASSERT_TRUE(commands.SaveProject());
  ASSERT_TRUE(fs::exists(app.prog + "PUMP/PUMP.STR"));

  Copy("PUMP", "PUMP2");
  std::string copy = app.systemFolder() + "PUMP2.PRO";
  ASSERT_TRUE(fs::exists(copy)) << testing::PrintToString(Boxes());
  EXPECT_EQ(Key(copy, "Page 1", "Dir"), "PUMP2\\");
  EXPECT_EQ(Key(copy, "Page 1", "FileSTR"), "PUMP.STR");  // a later generation keeps the names
  EXPECT_EQ(ReadFile(app.prog + "PUMP2/PUMP.STR"), ReadFile(app.prog + "PUMP/PUMP.STR"));
  // Equal write times show that the copy carries over the time of the source file and does not
  // stamp it with the time of copying.
  EXPECT_EQ(fs::last_write_time(app.prog + "PUMP2/PUMP.PAD"), fs::last_write_time(app.prog + "PUMP/PUMP.PAD"));
  EXPECT_TRUE(fs::is_directory(app.prog + "PUMP2/OBJ3"));

  // Creating and copying have shown boxes of their own, so the delete is measured by the growth
  // from here: one box more.
  size_t boxes = ui.boxes.shown().size();
  Delete("PUMP2", true);
  EXPECT_EQ(ui.boxes.shown().size(), boxes + 1);  // only the question
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_FALSE(fs::exists(app.prog + "PUMP2"));
  EXPECT_TRUE(fs::exists(pro));
  // Copy and source use the same file names, PUMP.STR and PUMP.PAD. That these are still here
  // shows the delete kept to the folder of PUMP2.
  EXPECT_TRUE(fs::exists(app.prog + "PUMP/PUMP.STR"));
  EXPECT_TRUE(fs::exists(app.prog + "PUMP/PUMP.PAD"));
  EXPECT_EQ(ReadFile(app.prog + "KEEP.TXT"), "outside");
  EXPECT_TRUE(fs::exists(app.systemFolder() + "ENTRY.INI"));
}

// A project named in Japanese: its project file keeps the name, the folder and the file names in
// the code page, its files carry the name as this system reads it, and it opens again.
TEST_F(ProjectCommands, AJapaneseProjectNameIsKeptInTheCodePage) {
  // Two bytes a character: 93 FA and 96 7B. The sheet and the disk use UTF-8 for the name, while
  // the project file and app.proj hold these bytes, so the checks below switch between the two
  // forms.
  const std::string nihon = "\x93\xFA\x96\x7B";  // "日本" in CP932
  CreateThroughSheet("日本", "410");
  const std::string pro = app.systemFolder() + "日本.PRO";
  ASSERT_TRUE(fs::exists(pro)) << testing::PrintToString(Boxes());
  const std::string file = ReadFile(pro);
  for (const std::string& line : {"Dir=" + nihon + "\\", "FilePAD=" + nihon, "FileSTR=" + nihon + ".STR",
                                   "FileREG=" + nihon + ".REG"}) {
    // Searches the raw bytes of the file instead of reading it through Key, so no conversion on
    // reading can hide a wrong encoding.
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(app.proj.name, nihon);
  EXPECT_TRUE(fs::exists(app.prog + "日本/日本.PAD"));
  app.proj.texts.Put("hello", "HI");
  ASSERT_TRUE(commands.SaveProject());
  EXPECT_TRUE(fs::exists(app.prog + "日本/日本.STR"));
  // A fresh Project has nothing in memory from the creation, so what it reports after Load was
  // read from the disk. Its library folder is set before Load, as it is for app.proj in the other
  // tests.
  Project again;
  again.libraryFolder = app.prog + "LIB/";
  // The path holds the name in the code page although the file on disk has its UTF-8 name, so the
  // path has to be translated on the way to the disk.
  ASSERT_EQ(again.Load(app.systemFolder() + nihon + ".PRO", true), 1) << testing::PrintToString(Boxes());
  EXPECT_EQ(again.dir, app.prog + nihon + "/");
  // Put takes the text first and its name second, and Find looks up the name: "HI" is the name of
  // "hello".
  EXPECT_GE(again.texts.Find("HI"), 0);

  // A name the code page cannot hold is refused by its field, and nothing is made for it.
  ui.boxes.Clear();
  // The project sheet is met under dialog id 0. The cast holds because the dialog under that id is
  // the property sheet, and its page 0 carries the name and the panel.
  ui.OnModal(0, [&](plat::Dialog& d) {
    plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
    // The four UTF-8 bytes of U+1F600, a character CP932 has no code for.
    def.UserSetText(pd::ProjectName, "\xF0\x9F\x98\x80");
    def.UserSelect(pd::Panel, app.table.FindPair("410"));
    d.UserClick(plat::kIdOk);
    EXPECT_TRUE(d.IsOpen());
    // The refused OK leaves the sheet open, so the script has to cancel it for OnNewProject to
    // come back.
    d.UserClick(plat::kIdCancel);
  });
  commands.OnNewProject();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"E200: Invalid input value.\n\nProject name invalid."});
  EXPECT_FALSE(fs::exists(app.systemFolder() + "\xF0\x9F\x98\x80.PRO"));
  EXPECT_FALSE(fs::exists(app.prog + "\xF0\x9F\x98\x80"));
}

// Project > New in a folder that holds a screen file of the global screen's name (a restore put
// it there) asks before it replaces that screen; No, the default, keeps the user's file as it is.
TEST_F(ProjectCommands, NewProjectAsksBeforeItReplacesAScreenFile) {
  // Both names are hard on path code once they are in CP932. The first character of the first name
  // is 94 5C, whose second byte is that of a backslash; the second name is 92 7C, whose second
  // byte is that of a vertical bar. Code that looks at single bytes would split or refuse them.
  struct Case {
    const char* name;
    int answer;
    bool kept;
  } cases[] = {{"\xe8\x83\xbd\xe5\x8a\x9b", plat::kIdNo, true},  // 能力
               {"\xe7\xab\xb9", plat::kIdYes, false}};             // 竹
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const std::string screen = app.prog + name + "/" + name + ".PAD";
    fs::create_directories(app.prog + name);
    // Not a valid screen file on purpose: its text shows at once whether the file was kept, and
    // the size can be read just when a real screen has taken its place.
    WriteFile(screen, "the user's screen");
    ui.boxes.Clear();
    const int pair = app.table.FindPair("410");
    ui.OnModal(0, [&](plat::Dialog& d) {
      plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
      def.UserSetText(pd::ProjectName, name);
      def.UserSelect(pd::Panel, pair);
      ui.boxes.QueueAnswer(c.answer);
      d.UserClick(plat::kIdOk);
    });
    commands.OnNewProject();
    ASSERT_TRUE(fs::exists(app.systemFolder() + name + ".PRO")) << testing::PrintToString(Boxes());
    ASSERT_EQ(ui.boxes.shown().size(), 1u) << testing::PrintToString(Boxes());
    EXPECT_EQ(ui.boxes.shown()[0].box.text, "The screen file " + name +
                                                ".PAD exists already.\nReplace it with a new, empty global "
                                                "screen?\n(No keeps the existing screen.)");
    EXPECT_EQ(ui.boxes.shown()[0].box.defaultButton, 1);  // No
    if (c.kept) {
      EXPECT_EQ(ReadFile(screen), "the user's screen");
    } else {
      uint32_t w = 0, h = 0;
      // StoredPath gives the path with its name in the code page, the form app.proj uses, while
      // the checks through std::filesystem take the UTF-8 path.
      ASSERT_EQ(ReadDataFileSize(w, h, plat::StoredPath(screen)), 1);
      EXPECT_EQ(w, 640u);
    }
    EXPECT_EQ(app.proj.name, plat::StoredName(name));
  }
}

// Panel 210 stands for the first generation and 410 for a later one. Copying a first-generation
// project renames the files that carry the project's name, so OLD.BPL becomes NEW.BPL, while
// MAIN.PAD keeps its name. A later project keeps all its file names, as LATER.STR does in LATER2.
TEST_F(ProjectCommands, CopyOfAFirstGenerationProjectRenamesItsFiles) {
  HandProject("OLD", "210", "OLD\\", {"OLD.PAD", "OLD.STR", "OLD.REG", "OLD.BPL", "MAIN.PAD"});
  HandProject("LATER", "410", "LATER\\", {"LATER.PAD", "LATER.STR", "LATER.REG"});
  Copy("OLD", "NEW");
  std::string pro = app.systemFolder() + "NEW.PRO";
  EXPECT_FALSE(Shown("E242"));
  for (const char* f : {"NEW.PAD", "NEW.STR", "NEW.REG", "NEW.BPL", "MAIN.PAD"}) {
    EXPECT_TRUE(fs::exists(app.prog + "NEW/" + f)) << f;
  }
  EXPECT_FALSE(fs::exists(app.prog + "NEW/OLD.STR"));
  // The content proves that this is the source's text file under a new name and not a newly made
  // one.
  EXPECT_EQ(ReadFile(app.prog + "NEW/NEW.STR"), "data of OLD.STR");
  EXPECT_EQ(Key(pro, "Page 1", "FilePAD"), "NEW");
  EXPECT_EQ(Key(pro, "Page 1", "FileSTR"), "NEW.STR");
  EXPECT_EQ(Key(pro, "Page 1", "FileREG"), "NEW.REG");
  EXPECT_TRUE(fs::exists(app.prog + "OLD/OLD.STR"));  // the source is untouched

  Copy("LATER", "LATER2");
  EXPECT_TRUE(fs::exists(app.prog + "LATER2/LATER.STR"));
  EXPECT_EQ(Key(app.systemFolder() + "LATER2.PRO", "Page 1", "FileSTR"), "LATER.STR");
}

TEST_F(ProjectCommands, CopyIntoTheSourcesOwnFolderIsRefused) {
  HandProject("OLD", "210", "OLD\\", {"OLD.PAD", "OLD.STR"});
  // Scripted by hand instead of through Copy, because the folder has to be replaced after the name
  // is typed: typing the name fills in a proposed folder, which would overwrite an earlier value.
  ui.OnModal(ctl::dlg::CopyProjectDialog, [this](plat::Dialog& d) {
    d.Item(cpy::SourceName).SetText("OLD");
    d.UserSetText(cpy::NewName, "NEW");
    d.Item(cpy::NewFolder).SetText(app.prog + "OLD/");
    ui.boxes.QueueAnswer(plat::kIdOk);
    d.UserClick(plat::kIdOk);
  });
  commands.OnCopyProject();
  EXPECT_TRUE(Shown("E242: Project copying failed."));
  EXPECT_TRUE(fs::exists(app.prog + "OLD/OLD.STR"));
  // The refusal also has to come without a new project file, which would otherwise name the folder
  // of OLD as its own.
  EXPECT_FALSE(fs::exists(app.systemFolder() + "NEW.PRO"));
}

// A copy that cannot give the copied project its files says so: a source whose folder is gone
// makes no project at all, and a first-generation file that is not there to take the new name is
// reported.
TEST_F(ProjectCommands, CopyOfAProjectWithoutItsFilesIsReported) {
  HandProject("SOFT", "210", "SOFT\\", {"SOFT.PAD", "SOFT.STR", "SOFT.REG"});
  // Removes what HandProject just made, so the project file is left pointing at a folder that is
  // gone.
  fs::remove_all(app.prog + "SOFT");
  Copy("SOFT", "DISP");
  EXPECT_TRUE(Shown("E242: Project copying failed.")) << testing::PrintToString(Boxes());
  EXPECT_FALSE(fs::exists(app.systemFolder() + "DISP.PRO"));
  EXPECT_FALSE(fs::exists(app.prog + "DISP"));

  // The first half has shown E242 already; without the clearing, its box would satisfy the check
  // of the second half.
  ui.boxes.Clear();
  // The project file still names OLD.REG, as HandProject writes that entry whether or not the file
  // is in the list.
  HandProject("OLD", "210", "OLD\\", {"OLD.PAD", "OLD.STR"});  // no registration file
  Copy("OLD", "NEW");
  EXPECT_TRUE(Shown("E242: Project copying failed.")) << testing::PrintToString(Boxes());
  // The error does not undo the copy: the files that were there have been copied and renamed.
  EXPECT_TRUE(fs::exists(app.prog + "NEW/NEW.STR"));
}

// Deleting a project whose folder is gone deletes its project file and says nothing more: there
// is no folder to guard.
TEST_F(ProjectCommands, DeleteOfAProjectWhoseFolderIsGoneSaysNothing) {
  // Runs with the folder option on and off, since neither setting may add a warning about the
  // missing folder.
  for (bool folders : {true, false}) {
    ui.boxes.Clear();
    HandProject("DISP", "210", "DISP\\", {"DISP.PAD"});
    fs::remove_all(app.prog + "DISP");
    Delete("DISP", folders);
    EXPECT_EQ(ui.boxes.shown().size(), 1u) << testing::PrintToString(Boxes());  // only the question
    EXPECT_FALSE(fs::exists(app.systemFolder() + "DISP.PRO"));
  }
}

// Points a project at one forbidden folder after another and asks for the folder to be deleted
// too. Each time the project file has to go, the folder has to stay and a box has to say so. The
// marker files are read once at the end, so damage done in any round shows up there.
TEST_F(ProjectCommands, DeleteTouchesOnlyTheProjectsOwnFolders) {
  WriteFile(app.prog + "KEEP.TXT", "program folder");
  WriteFile(app.prog + "LIB/KEEP.PLB", "library");
  fs::path outside = fs::path(root) / "outside";
  WriteFile((outside / "KEEP.TXT").string(), "elsewhere");
  fs::create_directories(outside / "OBJ");
  // A second project that stays in the system folder and also names SHARED, so deleting VICTIM
  // would take away a folder SHARE still uses.
  HandProject("SHARE", "410", "SHARED\\", {});
  WriteFile(app.prog + "SHARED/SHARED.STR", "shared");
  fs::create_directories(app.prog + "SHARED/OBJ");
  // The link lies in the program folder but leads to a folder elsewhere. Its path looks harmless,
  // and a delete that followed it would destroy the files outside.
  fs::create_symlink(outside, app.prog + "LINKED");
  // The entries are the root, an empty entry, the parent folder, a path that climbs out, two
  // folders of the program, another project's folder, a link and a folder without project files.
  // The fourth goes into PROJ, back out with the first "..", and above the program folder with the
  // second, so its harmless beginning must not decide.
  struct Case {
    const char* dir;
  } cases[] = {{"/"}, {""}, {"..\\"}, {"PROJ\\..\\..\\"}, {"SYSTEM\\"}, {"LIB\\"}, {"SHARED\\"}, {"LINKED\\"}, {"NOMARK\\"}};
  WriteFile(app.prog + "NOMARK/KEEP.TXT", "no project files");
  for (const Case& c : cases) {
    ui.boxes.Clear();
    // Written anew in each round, because the delete before it removed the project file.
    HandProject("VICTIM", "410", c.dir, {});
    Delete("VICTIM", true);
    EXPECT_TRUE(Shown("The project folder is not deleted")) << c.dir;
    EXPECT_FALSE(fs::exists(app.systemFolder() + "VICTIM.PRO")) << c.dir;
  }
  EXPECT_EQ(ReadFile((outside / "KEEP.TXT").string()), "elsewhere");
  EXPECT_EQ(ReadFile(app.prog + "KEEP.TXT"), "program folder");
  EXPECT_EQ(ReadFile(app.prog + "LIB/KEEP.PLB"), "library");
  EXPECT_EQ(ReadFile(app.prog + "SHARED/SHARED.STR"), "shared");
  EXPECT_EQ(ReadFile(app.prog + "NOMARK/KEEP.TXT"), "no project files");
  EXPECT_TRUE(fs::exists(app.systemFolder() + "ENTRY.INI"));
  EXPECT_TRUE(fs::exists(app.systemFolder() + "SHARE.PRO"));
}

// With the option off, the files go but the folders stay, OBJ and OBJ3 included, and nothing is
// reported. With it on, the folder itself has to go, and one that cannot be removed is named in a
// box.
TEST_F(ProjectCommands, DeleteWithoutTheFolderOptionLeavesEmptyFoldersAndReportsFailures) {
  HandProject("P", "410", "P\\", {"P.STR", "P.PAD", "OBJ/P.YP5", "OBJ3/X"});
  Delete("P", false);
  EXPECT_TRUE(fs::is_directory(app.prog + "P/OBJ"));
  EXPECT_TRUE(fs::is_empty(app.prog + "P/OBJ"));
  EXPECT_TRUE(fs::is_empty(app.prog + "P/OBJ3"));
  EXPECT_FALSE(fs::exists(app.prog + "P/P.STR"));
  EXPECT_FALSE(Shown("could not be deleted"));

  // A folder of the user's inside the project folder keeps it from being removed: reported.
  HandProject("Q", "410", "Q\\", {"Q.STR", "OBJ/Q.YP5", "MINE/NOTE.TXT"});
  Delete("Q", true);
  // The box names the folder Q itself, which could not be removed while MINE was still in it.
  EXPECT_TRUE(Shown("These files or folders could not be deleted:\n" + app.prog + "Q/"));
  EXPECT_EQ(ReadFile(app.prog + "Q/MINE/NOTE.TXT"), "data of MINE/NOTE.TXT");
  // The project's own subfolder is gone all the same, so one obstacle does not stop the rest of
  // the delete.
  EXPECT_FALSE(fs::exists(app.prog + "Q/OBJ"));
}

TEST_F(ProjectCommands, UpdateHandlersFollowTheOpenProjectSnapshotAndHelp) {
  // Starts from a fresh CmdUI at each call, so no enabled or checked state is carried over from an
  // earlier question.
  auto state = [&](plat::CtrlId id) {
    plat::CmdUI u;
    u.id = id;
    target.Update(u);
    return u;
  };
  EXPECT_FALSE(state(cmd::CloseProject).enabled);
  EXPECT_FALSE(state(cmd::Download).enabled);
  EXPECT_FALSE(state(cmd::Help).enabled);
  // The name alone makes the project count as open for these handlers; nothing has to be loaded.
  app.proj.name = "P";
  EXPECT_TRUE(state(cmd::CloseProject).enabled);
  EXPECT_TRUE(state(cmd::BitmapPad).enabled);
  EXPECT_EQ(state(cmd::Snapshot).checked, 0);
  // Goes by the command id, so the registration is tested along with the handler. The setting and
  // the check mark both have to follow.
  target.Execute(cmd::Snapshot);
  EXPECT_EQ(app.appSettings.SnapOn, 1);
  EXPECT_EQ(state(cmd::Snapshot).checked, 1);

  app.help = root + "/README.md";
  WriteFile(app.help, "# guide");
  EXPECT_TRUE(state(cmd::Help).enabled);
  std::vector<std::string> opened;
  // Takes the place of the real opener, so no desktop program is started. It notes the path it was
  // asked to open and reports failure, which brings up the two messages checked below.
  commands.openDocument = [&](const std::string& path) {
    opened.push_back(path);
    return DesktopOpen::kFailed;  // nothing on the desktop opens it
  };
  target.Execute(cmd::Help);
  EXPECT_EQ(opened, (std::vector<std::string>{app.help}));
  EXPECT_TRUE(Shown("E002: File cannot be opened"));
  EXPECT_TRUE(Shown("Help cannot be shown"));
}

// Help > Topic index with the editor's own opener: xdg-open is the one PATH finds, wherever it
// is; without one on PATH the box names the package that provides it instead of blaming the
// guide, which is there.
TEST_F(ProjectCommands, HelpTakesTheOpenerFromPathAndNamesThePackageWhenThereIsNone) {
  // PATH belongs to the whole process, so later tests would inherit a changed one. The destructor
  // puts it back even when a failed ASSERT leaves the test early.
  struct PathGuard {
    std::string saved;
    // Tells an unset PATH from an empty one, so that an unset one is removed again and not left
    // behind as empty.
    bool had;
    PathGuard() : had(std::getenv("PATH") != nullptr) {
      // Copied into a string, since the pointer from getenv may no longer be valid after setenv.
      if (had) saved = std::getenv("PATH");
    }
    ~PathGuard() {
      if (had) ::setenv("PATH", saved.c_str(), 1);
      else ::unsetenv("PATH");
    }
  } pathGuard;
  app.proj.name = "P";
  app.help = root + "/doc/user-guide.html";
  WriteFile(app.help, "<html></html>");
  // The blank in the folder name checks that a PATH entry is taken whole and split at the colons
  // alone.
  const std::string bin = root + "/opener bin";
  const std::string record = root + "/opened.txt";
  // A small script in place of the real opener. It writes its arguments, joined by blanks, to the
  // record file, so an extra or a split argument would show there.
  WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" > '" + record + "'\n");
  // WriteFile makes a plain file; without the execute permission the script could not be run as a
  // program.
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);

  ::setenv("PATH", (root + "/empty:" + bin).c_str(), 1);
  // The first PATH entry, root/empty, was never created, so the search has to go on to the second
  // one to find the script.
  target.Execute(cmd::Help);
  // The record is read right after the command, which works because the script has finished by the
  // time Execute returns.
  EXPECT_EQ(ReadFile(record), app.help + "\n");
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();

  ::setenv("PATH", "", 1);
  target.Execute(cmd::Help);
  // Asserted because front() on an empty list is undefined.
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string box = Boxes().front();
  EXPECT_NE(box.find("Help cannot be shown: " + app.help), std::string::npos) << box;
  EXPECT_NE(box.find("xdg-open"), std::string::npos) << box;
  EXPECT_NE(box.find("xdg-utils"), std::string::npos) << box;
  EXPECT_EQ(box.find("E002"), std::string::npos) << box;
}

// Goes through the hurdles before a download in their order: first the initial screen, then the
// question about unsaved windows. Cancel stops the command, Yes saves everything and goes on, and
// No, tried with the backup, goes on without saving.
TEST_F(ProjectCommands, DownloadNeedsTheInitialScreenAndAsksAboutUnsavedWindows) {
  HandProject("P", "410", "P\\", {});
  app.proj.name = "P";
  app.proj.libraryFolder = app.libraryFolder();
  app.proj.Load(app.systemFolder() + "P.PRO", false);
  commands.OnDownload();
  EXPECT_TRUE(Shown("E246: Not registered initial screen."));
  EXPECT_EQ(app.downloads, 0);
  // With MAIN registered under 1, the initial screen is there and the command gets as far as the
  // question.
  app.proj.registrations.SetName("MAIN", 1, kRegistrationScreen);
  app.editorsModified = true;
  ui.boxes.QueueAnswer(plat::kIdCancel);
  commands.OnDownload();
  EXPECT_EQ(ui.boxes.last().box.text, "There are windows which were not be saved. save it?");
  EXPECT_EQ(app.downloads, 0);
  ui.boxes.QueueAnswer(plat::kIdYes);
  commands.OnDownload();
  EXPECT_EQ(app.saveAllCalls, 1);
  EXPECT_EQ(app.downloads, 1);
  ui.boxes.QueueAnswer(plat::kIdNo);
  commands.OnBackup();
  EXPECT_EQ(app.backups, 1);
  // Still 1 from the download: answering No to the backup's question saved nothing.
  EXPECT_EQ(app.saveAllCalls, 1);
}

TEST_F(ProjectCommands, EditDeviceAndBitmapPad) {
  HandProject("P", "410", "P\\", {});
  app.proj.libraryFolder = app.libraryFolder();
  app.proj.name = "P";
  app.proj.Load(app.systemFolder() + "P.PRO", false);
  app.editorActive = true;
  commands.OnEditDevice();
  EXPECT_TRUE(Shown("W016: Device editing cannot be started."));
  app.editorActive = false;
  app.deviceListReadable = false;
  commands.OnEditDevice();
  EXPECT_TRUE(Shown("E247: Cannot read from list file of device."));

  commands.OnBitmapPad();
  EXPECT_TRUE(Shown("W014: No library being used."));
  // This file tells which bitmaps the project uses, and the first call gave W014 before it was
  // there. Its [BMP] section names LOGO and PLANT, hence the two entries handed to the pad dialog.
  WriteFile(app.prog + "P/OBJ/P.USE", "[TEX]\n0001=BRICK\n\n[STR]\n\n[BMP]\n0001=LOGO\n0002=PLANT\n\n");
  // Added in lower case while the file says LOGO; entry 0 still has to show MAIN, so the bitmap
  // names are matched without regard to case.
  app.proj.bitmapPads.Add("MAIN", "logo");
  // Plays the user of the pad dialog: takes the screen away from LOGO, gives TREND to PLANT and
  // returns true for OK.
  app.bitmapPad = [](std::vector<BitmapPadEntry>& entries) {
    entries[0].screen.clear();
    entries[1].screen = "TREND";
    return true;
  };
  commands.OnBitmapPad();
  ASSERT_EQ(app.shownPad.size(), 2u);
  EXPECT_EQ(app.shownPad[0].bitmap, "LOGO");
  // shownPad holds the entries as they were handed to the dialog, so MAIN is still here although
  // the function cleared it.
  EXPECT_EQ(app.shownPad[0].screen, "MAIN");
  EXPECT_EQ(app.shownPad[1].screen, "");
  // LOGO lost its screen and is dropped, which leaves PLANT with TREND as the one pad of the
  // project.
  ASSERT_EQ(app.proj.bitmapPads.GetCount(), 1);
  EXPECT_STREQ(app.proj.bitmapPads.GetBitmapAt(0), "PLANT");
  EXPECT_STREQ(app.proj.bitmapPads.GetScreenAt(0), "TREND");
  EXPECT_TRUE(app.proj.bitmapPads.IsChanged());
}

TEST_F(ProjectCommands, OpenKeepsTheOldProjectWhenAnEditorRefusesToClose) {
  // NEXT is written before CUR, so finding it in row 1 depends on the list being sorted by name
  // and not on the order of writing.
  HandProject("NEXT", "410", "NEXT\\", {});
  HandProject("CUR", "410", "CUR\\", {});
  app.proj.libraryFolder = app.libraryFolder();
  app.proj.name = "CUR";
  app.proj.Load(app.systemFolder() + "CUR.PRO", false);
  auto choose = [this] {
    ui.OnModal(ctl::dlg::OpenProject, [](plat::Dialog& d) {
      d.UserSelect(opn::ProjectList, 1);  // CUR, NEXT
      d.UserClick(plat::kIdOk);
    });
  };
  // The refusal has to stop the command before it touches app.proj. The second run, with the same
  // choice and willing editors, shows that the refusal alone made the difference.
  app.editorsRefuse = true;
  choose();
  commands.OnOpenProject();
  EXPECT_EQ(app.proj.name, "CUR");
  app.editorsRefuse = false;
  choose();
  commands.OnOpenProject();
  EXPECT_EQ(app.proj.name, "NEXT");
  EXPECT_EQ(app.proj.panel, "410");
  EXPECT_EQ(app.proj.dir, app.prog + "NEXT/");
  EXPECT_FALSE(Shown("E103"));
}

TEST_F(ProjectCommands, PropertyReloadsTheListsOnlyWhenTheirFilesChange) {
  HandProject("P", "410", "P\\", {});
  // An entry is a name line, a separator, the text and another separator, so this file holds one
  // entry, T1 with the text "one".
  WriteFile(app.prog + "P/P.STR", "T1\r\n<******>------------------------\r\none\r\n<******>------------------------\r\n");
  app.proj.libraryFolder = app.libraryFolder();
  app.proj.name = "P";
  ASSERT_EQ(app.proj.Load(app.systemFolder() + "P.PRO", false), 1);
  ASSERT_EQ(app.proj.texts.GetCount(), 1);
  // Exists in memory alone, so the count tells what happened: 2 means the list was kept, 1 means
  // it was read again from the file.
  app.proj.texts.Put("in memory", "MEM");
  auto edit = [this](std::function<void(plat::PropertyPage&)> change) {
    ui.OnModal(0, [change](plat::Dialog& d) {
      plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
      change(def);
      d.UserClick(plat::kIdOk);
    });
    commands.OnProjectProperty();
  };
  edit([](plat::PropertyPage& def) { def.UserSetText(pd::Comment, "new comment"); });
  EXPECT_EQ(app.proj.comment, "new comment");
  // The confirmed values are in the project file at once, not only when the project closes.
  std::string stored;
  ReadIniString("Page 1", "Comment", stored, app.systemFolder() + "P.PRO");
  EXPECT_EQ(stored, "new comment");
  EXPECT_EQ(app.proj.texts.GetCount(), 2);  // nothing reloaded
  // A new folder without a text file: the list is kept and, marked changed, written there with
  // the project at OK.
  fs::create_directories(app.prog + "P2");
  // Takes away the mark left by Put above, so P.STR can appear in P2 just because the change of
  // folder marks the list again.
  app.proj.texts.SetChanged(false);
  edit([this](plat::PropertyPage& def) { def.Item(pd::ProjectFolder).SetText(app.prog + "P2/"); });
  EXPECT_EQ(app.proj.dir, app.prog + "P2/");
  EXPECT_EQ(app.proj.texts.GetCount(), 2);
  EXPECT_TRUE(fs::exists(app.prog + "P2/P.STR"));
  // Back to the old folder: its text file is read again (the save before wrote to P2).
  WriteFile(app.prog + "P/P.STR", "ONLY\r\n<******>------------------------\r\nx\r\n<******>------------------------\r\n");
  edit([this](plat::PropertyPage& def) { def.Item(pd::ProjectFolder).SetText(app.prog + "P/"); });
  // The two entries in memory have given way to the single one in the file, at index 0.
  EXPECT_EQ(app.proj.texts.GetCount(), 1);
  EXPECT_EQ(app.proj.texts.Find("ONLY"), 0);
}

TEST_F(ProjectCommands, AMonochromeLaterPanelAsksToConvertAndCancelChangesNothing) {
  // Gives the table two panels: row 0 is the 410 and row 1 the 630, so selecting row 1 on the
  // sheet moves the project from 410 to 630.
  app.UseTable(
      "[Summary]\n000=Panel, Panel model\n001=Plc, Connect machinery\n[Panel]\n000=410, C-410, 640, 480, 20, STN, 4\n"
      "001=630, M-630, 640, 480, 20, EL, 1\n[Plc]\n000=10, Series 10\n");
  HandProject("P", "410", "P\\", {"P.PAD"});
  app.proj.libraryFolder = app.libraryFolder();
  app.proj.name = "P";
  app.proj.Load(app.systemFolder() + "P.PRO", false);
  ui.OnModal(0, [this](plat::Dialog& d) {
    static_cast<plat::PropertySheet&>(d).page(0).UserSelect(pd::Panel, 1);
    d.UserClick(plat::kIdOk);
    ui.boxes.QueueAnswer(plat::kIdCancel);
  });
  commands.OnProjectProperty();
  EXPECT_EQ(ui.boxes.last().box.text, "Convert color");
  // The 630 was chosen and confirmed on the sheet, yet Cancel at the question drops it: the panel
  // and the library file are those HandProject wrote.
  EXPECT_EQ(app.proj.panel, "410");
  EXPECT_EQ(app.proj.filePlb, "X.PLB");
}

}  // namespace
