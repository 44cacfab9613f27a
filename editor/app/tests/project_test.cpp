/*
 * Checks a whole project: the .PRO file with its settings, and the lists that it names, for
 * registrations, texts, functions, library and bitmap pads. Loading reads the settings first, then
 * finds the list files through the project folder and the library folder; saving goes the same way
 * back and leaves unchanged lists alone. A list that cannot be read makes the load return 0 and
 * show a box with a headline, the file and the line at fault. Most tests start from the small
 * working project that the fixture writes and change one thing in it.
 */
#include "editor/projectdata/project.h"

#include <filesystem>

#include "editor/projectdata/list_file.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/app/tests/app_fixture.h"

namespace {

const std::string kSep = "<******>------------------------\r\n";

class ProjectFiles : public AppFixture {
 protected:
  // Writes a project that loads without a message. DEMO.PLB and DEMO.BPL are left out on purpose,
  // since a project may lack them. The folder DEMO holds the registrations and texts, LIB the
  // function files.
  void SetUp() override {
    AppFixture::SetUp();
    std::filesystem::create_directories(dir + "SYSTEM");
    std::filesystem::create_directories(dir + "LIB");
    std::filesystem::create_directories(dir + "DEMO");
    Put("SYSTEM/DEMO.PRO",
        "[Page 1]\r\nComment=First line\r\nPanel=411\r\nHtColor=7\r\nCompress=1\r\nAddProj=0\r\nDir=" + dir +
            "DEMO/\r\nFilePAD=GLOBAL\r\nFilePLB=DEMO.PLB\r\nFileFNC=DEMO.FNC\r\nFileSTR=DEMO.STR\r\n"
            "FileREG=DEMO.REG\r\nGFont=\r\n[Page 2]\r\nOption00=A1\r\nOption01=..\r\n");
    Put("DEMO/DEMO.REG", "[PAD]\r\n0001=MAIN\r\n\r\n[STR]\r\n0001=HELLO\r\n\r\n[TEX]\r\n\r\n");
    Put("DEMO/DEMO.STR", "HELLO\r\n" + kSep + "Hello\r\n" + kSep);
    Put("LIB/GENERAL.FNC", "ABS, 1, 0, 1, 0\r\n" + kSep + "ABS = x\r\n" + kSep);
    Put("LIB/DEMO.FNC", "CALC, 1, 0, 0\r\n" + kSep + "CALC = 1\r\n" + kSep);
    project.libraryFolder = dir + "LIB/";
  }
  // Clears the project before loading, so that nothing from an earlier load remains. The name is
  // set after Clear and is not read from the .PRO file, which has no key for it.
  int Load(bool withLibrary = true) {
    project.Clear(withLibrary);
    project.name = "DEMO";
    return project.Load(dir + "SYSTEM/DEMO.PRO", withLibrary);
  }
  Project project;
};

TEST_F(ProjectFiles, LoadsTheFileAndItsLists) {
  ASSERT_EQ(Load(), 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(project.panel, "411");
  EXPECT_EQ(project.htColor, 7);
  EXPECT_EQ(project.addProj, 0);
  // The two object folders are not in the file; they are derived from Dir.
  EXPECT_EQ(project.objFolder, dir + "DEMO/OBJ/");
  EXPECT_EQ(project.obj3Folder, dir + "DEMO/OBJ3/");
  EXPECT_EQ(project.options[1], "..");
  EXPECT_STREQ(project.registrations.GetNameAt(1, kRegistrationScreen), "MAIN");
  EXPECT_EQ(project.texts.GetCount(), 1);
  // One function comes from GENERAL.FNC and one from DEMO.FNC; both files load into the same list.
  EXPECT_EQ(project.functions.GetCount(), 2);
  EXPECT_TRUE(project.library.IsChanged());  // no .PLB yet: the next save creates it
  EXPECT_TRUE(project.IsGlobalScreen("global"));
}

TEST_F(ProjectFiles, SavedProjectOpensAgainUnchanged) {
  ASSERT_EQ(Load(), 1);
  ASSERT_EQ(project.library.AddClass(10000000, 0, "Walls", 0, kLibraryTextures), 1);
  ASSERT_EQ(project.library.AddMember("BRICK", 10000000, "/x/BRICK.TEX", kLibraryTextures), 1);
  ASSERT_EQ(project.texts.Put("World", "WORLD"), 1);
  // Written out in full, the later lines would add a second Page 2 section and could change
  // Option00. The checks after reopening expect "First line" and A1.
  project.comment = "First line\r\n[Page 2]\r\nOption00=ZZ";  // only the first line is stored
  ASSERT_EQ(project.Save(dir + "SYSTEM/DEMO.PRO"), 1);
  // Read after the first save, as the state that the second save at the end must reproduce.
  const std::string reg = Get("DEMO/DEMO.REG"), str = Get("DEMO/DEMO.STR"), plb = Get("LIB/DEMO.PLB"),
                    pro = Get("SYSTEM/DEMO.PRO"), fnc = Get("LIB/DEMO.FNC");
  EXPECT_FALSE(Exists("DEMO/DEMO.RE_"));  // unchanged lists are not rewritten
  EXPECT_TRUE(Exists("DEMO/DEMO.ST_"));
  // The bitmap pad list was neither loaded nor changed, so no file is made for it.
  EXPECT_FALSE(Exists("DEMO/DEMO.BPL"));
  EXPECT_FALSE(Exists("LIB/GENERAL.FN_"));

  Project again;
  // Has to be set before Load, because the .PRO file does not store the folder in which the .PLB
  // and .FNC files are looked for.
  again.libraryFolder = dir + "LIB/";
  again.Clear(true);
  again.name = "DEMO";
  ASSERT_EQ(again.Load(dir + "SYSTEM/DEMO.PRO", true), 1);
  EXPECT_EQ(again.texts.Encode(), project.texts.Encode());
  EXPECT_EQ(again.library.Encode(), plb);
  EXPECT_EQ(again.comment, "First line");
  EXPECT_EQ(again.options[0], "A1");
  EXPECT_EQ(again.compress, 1);
  // Saving the unchanged project rewrites only the keys, which stay as they were.
  ASSERT_EQ(again.Save(dir + "SYSTEM/DEMO.PRO"), 1);
  EXPECT_EQ(Get("SYSTEM/DEMO.PRO"), pro);
  EXPECT_EQ(Get("DEMO/DEMO.REG"), reg);
  EXPECT_EQ(Get("DEMO/DEMO.STR"), str);
  EXPECT_EQ(Get("LIB/DEMO.FNC"), fnc);
}

// A folder given relative to the program folder stays relative when the property sheet hands the
// same folder back in its full form; another folder is stored as given.
TEST_F(ProjectFiles, RelativeFolderSurvivesTheSameFolderGivenInFull) {
  std::string pro = Get("SYSTEM/DEMO.PRO");
  // Replaces the full path by a relative one. The length is that of dir plus the five characters
  // of "DEMO/"; the line end after them stays.
  pro.replace(pro.find("Dir=") + 4, dir.size() + 5, "DEMO\\");
  Put("SYSTEM/DEMO.PRO", pro);
  ASSERT_EQ(Load(), 1);
  // In memory the folder is the full path with forward slashes; the relative spelling comes back
  // only in the saved file.
  ASSERT_EQ(project.dir, dir + "DEMO/");
  project.SetFolder(dir + "DEMO/");
  ASSERT_EQ(project.Save(dir + "SYSTEM/DEMO.PRO"), 1);
  EXPECT_NE(Get("SYSTEM/DEMO.PRO").find("\r\nDir=DEMO\\\r\n"), std::string::npos);
  std::filesystem::create_directories(dir + "OTHER");
  project.SetFolder(dir + "OTHER/");
  EXPECT_EQ(project.dir, dir + "OTHER/");
  ASSERT_EQ(project.Save(dir + "SYSTEM/DEMO.PRO"), 1);
  EXPECT_NE(Get("SYSTEM/DEMO.PRO").find("Dir=" + dir + "OTHER/\r\n"), std::string::npos);
}

TEST_F(ProjectFiles, LoadFailuresReportTheFileAndTheDetail) {
  struct Case {
    const char* file;
    std::string content;
    const char* headline;
  } cases[] = {
      {"DEMO/DEMO.REG", "[PAD]\r\n0000=X\r\n", "E106: Registration file invalid."},
      {"DEMO/DEMO.STR", "LONGNAME9\r\n", "E107: Text file invalid."},
      {"LIB/DEMO.PLB", "[APT]\r\nbad\r\n", "E108: Library (*.PLB) file invalid."},
      {"LIB/GENERAL.FNC", "X\r\n", "E109: Standard function file invalid."},
      {"LIB/DEMO.FNC", "X\r\n", "E110: User function file invalid."},
      {"DEMO/DEMO.BPL", "A, B, C\r\n", "E111: BMP-Pad file invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Writes the working .REG, .STR and .FNC files again, so that a file broken by one case does
    // not fail the next one first.
    SetUp();
    Put(c.file, c.content);
    // Drops the boxes of earlier cases, so that exactly one headline is expected from this load.
    boxes.Clear();
    EXPECT_EQ(Load(), 0);
    ASSERT_EQ(Headlines().size(), 1u);
    EXPECT_EQ(Headlines()[0], c.headline);
    EXPECT_NE(LastBox().find("File:" + dir + c.file + "\n"), std::string::npos) << LastBox();
  }
  // This is still the box of the last case, where "A, B, C" has three items instead of two.
  EXPECT_NE(LastBox().find("on 1 line, error (the number of items or value invalid) exists."), std::string::npos);
}

TEST_F(ProjectFiles, AnInvalidProjectFileLeavesTheProjectCleared) {
  // The empty FileSTR makes the file invalid although Panel is good. Panel must then be empty
  // again rather than 411, and addProj back at its cleared value 1.
  Put("SYSTEM/DEMO.PRO", "[Page 1]\r\nPanel=411\r\nFilePLB=DEMO.PLB\r\nFileREG=DEMO.REG\r\nFileSTR=\r\n");
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E105: Project file invalid."});
  EXPECT_EQ(project.panel, "");
  EXPECT_EQ(project.addProj, 1);
  boxes.Clear();
  EXPECT_EQ(project.Load(dir + "SYSTEM/NONE.PRO", true), 0);
  EXPECT_TRUE(boxes.shown().empty());  // the caller reports a missing file
}

TEST_F(ProjectFiles, WithoutAUserFunctionFileStepEIsSkipped) {
  Put("SYSTEM/DEMO.PRO", "[Page 1]\r\nPanel=411\r\nDir=" + dir +
                             "DEMO/\r\nFilePLB=DEMO.PLB\r\nFileFNC=\r\nFileSTR=DEMO.STR\r\nFileREG=DEMO.REG\r\n");
  // An empty FileFNC joined with the library folder and the extension could lead to this file. Its
  // broken content would fail the load if it were read, so success shows that the step was
  // skipped.
  Put("LIB/.FNC", "broken\r\n");
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(project.functions.GetCount(), 1);
}

TEST_F(ProjectFiles, PropertyListStopsAtAnOptionNotInItsCategory) {
  Put("ENTRY.INI",
      "[Summary]\r\n000=Panel, Panel\r\n001=PLC, Machine\r\n002=Port, Port\r\n[Panel]\r\n"
      "000=411, QX-10T, 640, 480, 20, TFT, 8\r\n[PLC]\r\n000=A1, Alpha PLC\r\n[Port]\r\n000=P1, COM\r\n");
  PanelModelTable table;
  ASSERT_EQ(table.Load(dir + "ENTRY.INI"), 1);
  ASSERT_EQ(Load(), 1);
  // A lone CR ends the first line too, so "Second" does not appear in the list.
  project.comment = "First line\rSecond";
  std::string text;
  EXPECT_EQ(project.FormatPropertyList(text, table), 0);  // option 1 ".." is not a Port choice
  // The text made before the stop is kept: option 0 is found as Alpha PLC and printed, then option
  // 1 fails and the Port line is missing.
  const std::string want =
      "+++++++++++ Property of project +++++++\r\n"
      "Project name      [DEMO]\r\n"
      "Comment           [First line]\r\n"
      "Panel             [QX-10T 640x480 TFT 256 colors Normal]\r\n"
      "Halftone color    [7]\r\n"
      "compress bitmap   [Yes]\r\n"
      "Project folder    [" + dir + "DEMO/]\r\n"
      "Global screen     [GLOBAL].PAD\r\n"
      "Library file      [DEMO.PLB]\r\n"
      "Function file     [DEMO.FNC]\r\n"
      "Text file         [DEMO.STR]\r\n"
      "Registration file [DEMO.REG]\r\n"
      "Machine          = [Alpha PLC]\r\n";
  EXPECT_EQ(text, want);
  // Choices are found without regard to case, so "p1" matches P1, and the label COM is printed
  // rather than the code.
  project.options[1] = "p1";
  text.clear();
  EXPECT_EQ(project.FormatPropertyList(text, table), 1);
  EXPECT_EQ(text, want + "Port             = [COM]\r\n");
}

}  // namespace
