/*
 * Drives the project property sheet as a user would, against a small model table, and checks the
 * proposed values, the messages, the focus and the values left behind on OK. A test fills the
 * sheet's definition page data, opens the sheet, types or selects through simulated user actions
 * and then presses OK. Message boxes gather in the fixture's shared list, and the answers to
 * questions are queued before the click that raises them. What a test writes under the program
 * folder stays there for its later steps, so the order of cases matters where folders are created.
 */
#include "editor/project/commands/proj_property.h"

#include <gtest/gtest.h>

#include "editor/project/tests/project_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace cm = ctl::ConnectMachinery;

// Pairs: 0 first-generation monochrome (landscape and portrait), 1 first-generation colour,
// 2 and 3 later-generation colour, 4 later-generation monochrome, 5 a portrait model alone.
const char* const kTable =
    "[Summary]\n000=Panel, Panel model\n001=Plc, Connect machinery\n002=Link, Link port\n"
    "[Panel]\n000=210, A-210, 320, 240, 16, LCD, 1\n001=211, A-210, 240, 320, 16, LCD, 1\n"
    "002=250, B-250, 320, 240, 16, TFT, 4\n003=410, C-410, 640, 480, 20, STN, 4\n"
    "004=450, D-450, 640, 480, 20, TFT, 8\n005=430, E-430, 640, 480, 20, EL, 1\n"
    "006=611, F-610, 600, 800, 40, TFT, 16\n"
    "[Plc]\n000=10, Series 10\n001=20, Series 20\n[Link]\n000=.., None\n001=R2, RS-232C\n";

constexpr plat::CtrlId kName = 1045, kFolder = 1023, kLibrary = 1000, kText = 1003, kRegistration = 1004,
                       kGlobal = 1002, kFunction = 1001, kHalftone = 1049, kPanel = 1077, kVertical = 1529;

// Supplies the two starting states of the sheet. Its constructor puts the test table in place, and
// the pair numbers used throughout are positions in the panel list built from it: the first two
// rows share the name A-210 and form pair 0, so seven rows give six entries.
class ProjProperty : public ProjectTest {
 protected:
  ProjProperty() { app.UseTable(kTable); }
  // A sheet for a new project as the new-project command prepares it.
  void PrepareNew(CProjProperty& sheet) {
    sheet.def.newProject = 1;
    sheet.def.halftone = 1;
    sheet.def.functionFile = "USER.FNC";
    sheet.def.direction = 0;
    // The table has two option categories, Plc and Link, so two choices are preset. The entries
    // after them are left to the sheet.
    for (int i = 0; i < 2; ++i) sheet.opt.options[i] = 0;
  }
  // A filled definition page of an existing project on the pair.
  void PrepareExisting(CProjProperty& sheet, const std::string& name, int pair) {
    CProjDef& d = sheet.def;
    d.newProject = 0;
    d.name = name;
    d.panel = pair;
    d.direction = 0;
    d.folder = app.prog + name + "/";
    d.globalScreen = name;
    d.libraryFile = "BCLIB.PLB";
    d.functionFile = "USER.FNC";
    d.textFile = name + ".STR";
    d.registrationFile = name + ".REG";
    // The folder must exist before OK is pressed, or the sheet would ask whether to create it and
    // the tests that expect no boxes would fail.
    std::filesystem::create_directories(d.folder);
  }
  std::string LastText() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }
};

TEST_F(ProjProperty, TypingANameProposesFolderAndFilesAndAPanelProposesTheLibrary) {
  CProjProperty sheet(app, "Create new property of project");
  PrepareNew(sheet);
  plat::OpenDialog open(sheet);
  CProjDef& d = sheet.def;
  EXPECT_EQ(d.Item(kName).limit(), 8u);
  EXPECT_FALSE(d.Item(kHalftone).enabled());  // no panel yet
  EXPECT_EQ(d.Item(kPanel).count(), 6);
  // Pair 5 has a portrait model alone, so in the landscape direction set by PrepareNew its entry
  // has no model name to show.
  EXPECT_EQ(d.Item(kPanel).ItemText(5), "???");
  // Typing as the user triggers the proposals: the folder, global screen, text and registration
  // names are all derived from PUMP.
  d.UserSetText(kName, "PUMP");
  EXPECT_EQ(d.Item(kFolder).text(), app.prog + "PUMP/");
  EXPECT_EQ(d.Item(kGlobal).text(), "PUMP");
  EXPECT_EQ(d.Item(kText).text(), "PUMP.STR");
  EXPECT_EQ(d.Item(kRegistration).text(), "PUMP.REG");
  d.UserSelect(kPanel, 2);
  EXPECT_EQ(d.Item(kLibrary).text(), "BCLIB.PLB");
  EXPECT_EQ(d.Item(kFolder).text(), app.prog + "PUMP/");
  EXPECT_TRUE(d.Item(kHalftone).enabled());
  EXPECT_EQ(d.Item(kHalftone).count(), 16);
  EXPECT_EQ(d.Item(kHalftone).curSel(), 15);  // the darkest colour
  d.UserSelect(kPanel, 0);                    // monochrome: three halftones
  EXPECT_EQ(d.Item(kHalftone).count(), 3);
  EXPECT_EQ(d.Item(kLibrary).text(), "BM3LIB.PLB");
  // On a first-generation panel the global screen and the user function file can't be edited.
  EXPECT_FALSE(d.Item(kGlobal).enabled());
  EXPECT_FALSE(d.Item(kFunction).enabled());
  EXPECT_TRUE(ui.boxes.shown().empty());  // the names follow the project name
}

// Each row gives the values entered, the message expected first and the control that must get the
// focus. Row four has both a folder without its closing slash and no panel, and expects the folder
// message, which fixes the order of those two checks. Pair 5 fails in direction 0 because it has
// no landscape model, and pair 1 fails in direction 1 because it has no portrait one.
TEST_F(ProjProperty, ValidationRunsItsChecksInOrder) {
  WriteFile(app.prog + "SYSTEM/TAKEN.PRO", "[Page 1]\n");
  struct Case {
    const char* name;
    const char* folder;  // relative to the program folder
    int pair, direction;
    const char* global;
    const char* library;
    const char* text;
    const char* registration;
    const char* message;
    plat::CtrlId focus;
  } cases[] = {
      {"logger", "X/", 2, 0, "A", "B.PLB", "C.STR", "D.REG", "Project name invalid.", kName},
      {"LIB", "X/", 2, 0, "A", "B.PLB", "C.STR", "D.REG", "Project name invalid.", kName},
      {"A/B", "X/", 2, 0, "A", "B.PLB", "C.STR", "D.REG", "Project name invalid.", kName},
      {"PUMP", "X", -1, 0, "A", "B.PLB", "C.STR", "D.REG", "Folder name invalid.", kFolder},
      {"TAKEN", "X/", 2, 0, "A", "B.PLB", "C.STR", "D.REG", "Inputted project name has already existed.", kName},
      {"PUMP", "X/", -1, 0, "A", "B.PLB", "C.STR", "D.REG", "Panel is unselected.", kPanel},
      {"PUMP", "X/", 5, 0, "A", "B.PLB", "C.STR", "D.REG", "E103: Cannot entry in panel.", kPanel},
      {"PUMP", "X/", 1, 1, "A", "B.PLB", "C.STR", "D.REG", "E103: Cannot entry in panel.", kPanel},
      {"PUMP", "X/", 2, 0, "TOOLONGNAME", "B.PLB", "C.STR", "D.REG", "Global screen name invalid.", kGlobal},
      {"PUMP", "X/", 2, 0, "A", "B.PLBX", "C.STR", "D.REG", "Library file name invalid (cannot use it).", kLibrary},
      {"PUMP", "X/", 2, 0, "A", "B.PLB", "C:STR", "D.REG", "Text file name invalid (cannot use it).", kText},
      {"PUMP", "X/", 2, 0, "A", "B.PLB", "C.STR", "", "Registration file name invalid (cannot use it).", kRegistration},
  };
  for (const Case& c : cases) {
    ui.boxes.Clear();
    CProjProperty sheet(app, "Create new property of project");
    PrepareNew(sheet);
    CProjDef& d = sheet.def;
    // The pair is set in the data before opening instead of being selected, since a selection
    // would propose a library; -1 stands for no panel.
    d.panel = c.pair;
    d.direction = c.direction;
    plat::OpenDialog open(sheet);
    // The name goes in first because typing it fills the folder and file fields; the row's own
    // values then replace those proposals.
    d.UserSetText(kName, c.name);
    d.Item(kFolder).SetText(app.prog + c.folder);
    d.Item(kGlobal).SetText(c.global);
    d.Item(kLibrary).SetText(c.library);
    d.Item(kText).SetText(c.text);
    d.Item(kRegistration).SetText(c.registration);
    sheet.UserClick(plat::kIdOk);
    EXPECT_TRUE(sheet.IsOpen()) << c.message;
    ASSERT_FALSE(ui.boxes.shown().empty()) << c.message;
    // The first box is compared, not the last. Folder X is never made here, so a folder question
    // asked ahead of these checks would show up as the first box and fail the row.
    EXPECT_NE(ui.boxes.shown()[0].box.text.find(c.message), std::string::npos) << ui.boxes.shown()[0].box.text;
    EXPECT_EQ(d.focus(), c.focus) << c.message;
  }
}

TEST_F(ProjProperty, AMissingFolderIsCreatedOnYesAcceptedOnNoAndKeptOpenOnCancel) {
  // Yes has to come last: it creates the folder on disk, and a later round would then no longer be
  // asked. Cancel and No leave the disk as it was.
  for (int answer : {plat::kIdCancel, plat::kIdNo, plat::kIdYes}) {
    CProjProperty sheet(app, "Create new property of project");
    PrepareNew(sheet);
    plat::OpenDialog open(sheet);
    sheet.def.UserSetText(kName, "PUMP");
    sheet.def.UserSelect(kPanel, 2);
    ui.boxes.QueueAnswer(answer);
    sheet.UserClick(plat::kIdOk);
    EXPECT_EQ(ui.boxes.last().box.text, "Do you want to create new project folder ?");
    EXPECT_EQ(sheet.IsOpen(), answer == plat::kIdCancel) << answer;
    // A subfolder is tested instead of the project folder itself, so Yes must build the folder
    // tree and not just its top.
    EXPECT_EQ(std::filesystem::is_directory(app.prog + "PUMP/OBJ3"), answer == plat::kIdYes) << answer;
  }
  CProjProperty again(app, "Create new property of project");
  PrepareNew(again);
  plat::OpenDialog open(again);
  again.def.UserSetText(kName, "PUMP");
  again.def.UserSelect(kPanel, 2);
  // The boxes of the loop are still in the list, so the count is compared before and after instead
  // of expecting none.
  size_t before = ui.boxes.shown().size();
  again.UserClick(plat::kIdOk);
  EXPECT_FALSE(again.IsOpen());
  EXPECT_EQ(ui.boxes.shown().size(), before);  // the folder exists now: no question
  EXPECT_EQ(again.def.name, "PUMP");
  EXPECT_EQ(again.def.libraryFile, "BCLIB.PLB");
  // PrepareNew set 1; selecting a 16-colour panel moved the choice to the last entry, 15, and OK
  // stored it.
  EXPECT_EQ(again.def.halftone, 15);
}

// The name logger is refused for a new project in the validation test, yet passes here: an
// existing project's name is locked and not held to that rule.
TEST_F(ProjProperty, AnExistingProjectKeepsItsNameAndMayBeginWithAProgramFolderName) {
  CProjProperty sheet(app, "Property of project");
  PrepareExisting(sheet, "logger", 2);
  plat::OpenDialog open(sheet);
  EXPECT_FALSE(sheet.def.Item(kName).enabled());
  EXPECT_EQ(sheet.def.Item(kPanel).curSel(), 2);
  sheet.UserClick(plat::kIdOk);
  EXPECT_FALSE(sheet.IsOpen());
  EXPECT_TRUE(ui.boxes.shown().empty());
}

// Every case starts with BCLIB.PLB, whatever the first panel is. A change between colour and
// monochrome proposes the new panel's library, so 0 to 1 gives BC3LIB.PLB. A change of generation
// between colour panels keeps the file and says so, and one within a generation is silent.
TEST_F(ProjProperty, TheLibraryProposalDependsOnThePanelBefore) {
  struct Case {
    int from, to;
    const char* library;
    bool notChanged;
  } cases[] = {
      {2, 3, "BCLIB.PLB", false},   // colour to colour of the same generation: nothing
      {2, 1, "BCLIB.PLB", true},    // later to first-generation colour: "Library is not changed."
      {2, 4, "BMLIB.PLB", false},   // to a monochrome panel
      {2, 0, "BM3LIB.PLB", false},
      {1, 2, "BCLIB.PLB", true},
      {0, 1, "BC3LIB.PLB", false},
  };
  for (const Case& c : cases) {
    ui.boxes.Clear();
    CProjProperty sheet(app, "Property of project");
    PrepareExisting(sheet, "B", c.from);
    sheet.def.globalScreen = "B";
    plat::OpenDialog open(sheet);
    // Boxes raised by opening the sheet are dropped, so that only those caused by the panel change
    // are judged.
    ui.boxes.Clear();
    sheet.def.UserSelect(kPanel, c.to);
    EXPECT_EQ(sheet.def.Item(kLibrary).text(), c.library) << c.from << "->" << c.to;
    EXPECT_EQ(Shown("Library is not changed."), c.notChanged) << c.from << "->" << c.to;
  }
}

// Project B has the text file A.STR on a first-generation panel, where the file names are tied to
// the project name. The mismatch is reported on opening and again when another first-generation
// panel is selected.
TEST_F(ProjProperty, FirstGenerationNamesThatDifferFromTheProjectAreReported) {
  CProjProperty sheet(app, "Property of project");
  PrepareExisting(sheet, "B", 0);
  sheet.def.textFile = "A.STR";
  plat::OpenDialog open(sheet);
  EXPECT_TRUE(Shown("At previous panel, cannot change global screen name"));
  EXPECT_FALSE(sheet.def.Item(kText).enabled());
  ui.boxes.Clear();
  sheet.def.UserSelect(kPanel, 1);
  EXPECT_TRUE(Shown("At previous panel"));
  // A missing first-generation library is only a notice.
  ui.boxes.Clear();
  sheet.UserClick(plat::kIdOk);
  EXPECT_TRUE(Shown("New library is created"));
  EXPECT_FALSE(sheet.IsOpen());
}

// With the landscape direction the pair offers no usable model, so selecting it leaves the typed
// library alone and the halftone list disabled. OK is refused until the vertical direction is
// chosen.
TEST_F(ProjProperty, APortraitOnlyPairChangesNothingAndNeedsVertical) {
  CProjProperty sheet(app, "Create new property of project");
  PrepareNew(sheet);
  plat::OpenDialog open(sheet);
  CProjDef& d = sheet.def;
  d.UserSetText(kName, "TALL");
  d.Item(kLibrary).SetText("OWN.PLB");
  d.UserSelect(kPanel, 5);
  EXPECT_EQ(d.Item(kLibrary).text(), "OWN.PLB");
  EXPECT_FALSE(d.Item(kHalftone).enabled());
  sheet.UserClick(plat::kIdOk);
  EXPECT_TRUE(Shown("E103"));
  d.UserClick(kVertical);
  // The folder question is reached only after the panel check passes, so its answer is queued for
  // this second OK.
  ui.boxes.QueueAnswer(plat::kIdYes);
  sheet.UserClick(plat::kIdOk);
  EXPECT_FALSE(sheet.IsOpen());
  EXPECT_EQ(d.direction, 1);
}

TEST_F(ProjProperty, TheOptionsPageShowsOneListPerCategory) {
  CProjProperty sheet(app, "Create new property of project");
  PrepareNew(sheet);
  plat::OpenDialog open(sheet);
  ASSERT_TRUE(sheet.SetActivePage(1) == false);  // the definition page's checks come first
  sheet.def.UserSetText(kName, "PUMP");
  sheet.def.UserSelect(kPanel, 2);
  // Leaving the definition page runs the same checks as OK, including the question about the
  // missing folder; No accepts the page without creating it.
  ui.boxes.QueueAnswer(plat::kIdNo);
  ASSERT_TRUE(sheet.SetActivePage(1));
  CProjOpt& o = sheet.opt;
  EXPECT_EQ(o.Item(cm::Category1).text(), "Connect machinery");
  // The category names are labels: the keyboard passes over them to the lists.
  EXPECT_EQ(o.Item(cm::Category1).kind(), plat::CtrlKind::Static);
  EXPECT_EQ(o.Item(cm::Category2).text(), "Link port");
  EXPECT_TRUE(o.Item(cm::Option1).visible());
  EXPECT_TRUE(o.Item(cm::Option2).visible());
  // One list is shown for each category in the table, and the third has none behind it.
  EXPECT_FALSE(o.Item(cm::Option3).visible());
  EXPECT_EQ(o.Item(cm::Option2).ItemText(1), "RS-232C");
  EXPECT_EQ(o.Item(cm::Option1).curSel(), 0);
  // The keyboard starts on the first list; Return in a list (which would open it) presses OK.
  EXPECT_EQ(o.focus(), cm::Option1);
  o.UserSelect(cm::Option2, 1);
  EXPECT_EQ(o.focus(), cm::Option2);
  o.UserKeyDown(0x0D, false, false);
  EXPECT_FALSE(sheet.IsOpen());
  EXPECT_EQ(o.options[1], 1);
  // A category that the table doesn't define is stored as -1, which keeps it apart from 0, the
  // first entry of a list.
  EXPECT_EQ(o.options[2], -1);
}

}  // namespace
