// The shared class tree and member list, the register dialog, the add dialog and the maintenance
// dialog with its small dialogs, driven headless.
#include "editor/library/lib_add.h"
#include "editor/library/lib_maintenance.h"
#include "editor/library/lib_maintenance_dialogs.h"
#include "editor/library/lib_register.h"
#include "editor/library/tests/library_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace lr = ctl::LibraryRegister;
namespace lm = ctl::LibraryMaintenance;
namespace add = ctl::AddLibrary;

using plat::kIdCancel;
using plat::kIdOk;

// ---- Class tree and member list ------------------------------------------------------------

TEST_F(LibraryTest, TreeNestsClassesUnderEarlierParentsOnly) {
  // The orphan names a parent that is added only in the next line. As the tree looks for parents
  // among the classes already placed, the orphan ends up at the top level, which ParentItem
  // reports as 0.
  project.library.AddClass(12000000, 13000000, "Orphan", 1, kLibraryParts);  // parent comes later
  project.library.AddClass(13000000, 0, "\x83\x5E\x83\x93\x83\x4E", 1, kLibraryParts);  // タンク
  CDlgLibRegister d(kLibraryParts, 0, nullptr, nullptr, nullptr, 0, 4, nullptr);
  plat::OpenDialog open(d);
  const plat::Control& tree = d.Item(lr::ClassTree);
  EXPECT_EQ(tree.ParentItem(ItemOf(kRound)), ItemOf(kSwitches));
  EXPECT_EQ(tree.ParentItem(ItemOf(12000000)), 0u);
  EXPECT_EQ(tree.NodeText(ItemOf(kSwitches)), "Switches");
  EXPECT_EQ(tree.NodeText(ItemOf(13000000)), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF");  // shown converted
  // Class 0 was passed in and no class had been remembered, so nothing is selected at first.
  EXPECT_EQ(tree.selectedItem(), 0u);
}

// Sorting ignores case: by byte values b2 would come after C3. OTHER belongs to another class and
// must not appear. The list opens in ascending order, so the first click on the name heading
// already turns it round.
TEST_F(LibraryTest, MemberListSortsByNameAndTheFirstHeadingClickReverses) {
  AddPart("b2", kSwitches);
  AddPart("A1", kSwitches);
  AddPart("C3", kSwitches);
  AddPart("OTHER", kLamps);
  CDlgLibRegister d(kLibraryParts, kSwitches, nullptr, nullptr, nullptr, 0, 4, nullptr);
  plat::OpenDialog open(d);
  const plat::Control& list = d.Item(lr::Members);
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"A1", "b2", "C3"}));
  EXPECT_EQ(list.RowText(0, 1), "comment of A1");
  d.UserColumnClick(lr::Members, 0);
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"C3", "b2", "A1"}));
  d.UserColumnClick(lr::Members, 0);
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"A1", "b2", "C3"}));
}

TEST_F(LibraryTest, AMemberCommentIsShownConvertedFromTheCodePage) {
  const char* tank = "\x83\x5E\x83\x93\x83\x4E";  // タンク
  // The comment is stored in the member's file in code page bytes, while a row holds UTF-8. Column
  // 1 of the row is where the conversion shows.
  project.library.AddMember("TANK", kSwitches, PartFile("TANK", 60, 40, 2, tank), kLibraryParts);
  CDlgLibRegister d(kLibraryParts, kSwitches, nullptr, nullptr, nullptr, 0, 4, nullptr);
  plat::OpenDialog open(d);
  EXPECT_EQ(d.Item(lr::Members).RowText(0, 1), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF");
}

// A damaged member file gives its row "File destroyed..." and image 0, and no message: the
// lists are filled at every change of class.
TEST_F(LibraryTest, DamagedMemberFilesFillTheirRowsWithoutAMessage) {
  AddPart("GOOD", kSwitches);
  AddPart("CUT", kSwitches);
  AddPart("EMPTY", kSwitches);
  auto bytes = plat::LoadFile(dir + "LIB/APT/CUT.APT");
  ASSERT_TRUE(bytes.ok());
  // 150 bytes end inside the header. Together with the empty file below this covers both a header
  // cut short and none at all.
  bytes->resize(150);
  ASSERT_TRUE(plat::SaveFile(dir + "LIB/APT/CUT.APT", *bytes));
  ASSERT_TRUE(plat::SaveFile(dir + "LIB/APT/EMPTY.APT", plat::Bytes{}));
  CDlgLibRegister d(kLibraryParts, kSwitches, nullptr, nullptr, nullptr, 0, 4, nullptr);
  plat::OpenDialog open(d);
  plat::Control& list = d.Item(lr::Members);
  // The rows keep their names and their order, since both come from the library's list and not
  // from the files.
  ASSERT_EQ(RowNames(list), (std::vector<std::string>{"CUT", "EMPTY", "GOOD"}));
  EXPECT_EQ(list.RowText(0, 1), "File destroyed...");
  EXPECT_EQ(list.RowText(1, 1), "File destroyed...");
  EXPECT_EQ(list.Row(1)->image, 0);
  EXPECT_EQ(list.RowText(2, 1), "comment of GOOD");
  EXPECT_TRUE(ui.boxes.shown().empty()) << LastBox();
}

TEST_F(LibraryTest, TextureRowsShowTheirRegistrationAndSortByIt) {
  // The number 0 marks the texture that gets no registration; its row has an empty second column.
  for (auto [name, number] : {std::pair{"BRICK", 7}, {"STEEL", 3}, {"PLATE", 0}}) {
    project.library.AddMember(name, kSwitches, TextureFile(name), kLibraryTextures);
    if (number) project.registrations.SetName(name, number, kRegistrationTexture);
  }
  CDlgLibRegister d(kLibraryTextures, kSwitches, nullptr, nullptr, nullptr, 0, 0, nullptr);
  plat::OpenDialog open(d);
  const plat::Control& list = d.Item(lr::Members);
  ASSERT_EQ(list.columns().size(), 3u);
  EXPECT_EQ(list.RowText(0, 0), "BRICK");
  EXPECT_EQ(list.RowText(0, 1), "7");
  // The rows start in the order BRICK, PLATE, STEEL, so row 1 is the texture without a number.
  EXPECT_EQ(list.RowText(1, 1), "");
  d.UserColumnClick(lr::Members, 1);  // ascending by number first
  // Sorting by number puts the unregistered texture first, then 3 and then 7, the reverse of the
  // order by name.
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"PLATE", "STEEL", "BRICK"}));
}

TEST_F(LibraryTest, TreeStateAndSettingsSurviveTheDialog) {
  {
    // The inner block matters: the dialog is destroyed at its end, so the checks after it see what
    // was stored outside the dialog and not what it still holds.
    CDlgLibRegister d(kLibraryParts, kRound, nullptr, nullptr, nullptr, 0, 4, nullptr);
    plat::OpenDialog open(d);
    d.UserClick(lr::BigIcons);
    d.UserClick(lr::SimpleDisplay);
  }
  EXPECT_EQ(settings.LargeIcon, 1);
  EXPECT_EQ(settings.BriefList, 1);
  EXPECT_EQ(project.library.GetCategorySlot(0, kLibraryParts), kRound);
  // Class 0 asks for no particular class, so the selection found here can come only from the slot
  // that the first dialog left behind.
  CDlgLibRegister again(kLibraryParts, 0, nullptr, nullptr, nullptr, 0, 4, nullptr);
  plat::OpenDialog open(again);
  EXPECT_EQ(again.Item(lr::ClassTree).NodeData(again.Item(lr::ClassTree).selectedItem()), kRound);
  // Both choices act together on the list's style: large icons with the simple display give the
  // small-icon view.
  EXPECT_EQ(again.Item(lr::Members).style() & plat::style::kListViewMask, plat::style::kSmallIcon);
}

// ---- Register dialog -------------------------------------------------------------------------

TEST_F(LibraryTest, RegisterProposesTheFileOfTheKind) {
  // The kind decides both folder and extension. Parts and groups share a folder and differ in the
  // extension, while textures have a folder of their own.
  struct Case {
    uint32_t kind;
    const char* file;
  } cases[] = {{kLibraryParts, "LIB/APT/NEW.APT"}, {kLibraryGroup, "LIB/APT/NEW.GPT"},
               {kLibraryTextures, "LIB/TEX/NEW.TEX"}};
  for (const Case& c : cases) {
    CDlgLibRegister d(c.kind, 0, nullptr, nullptr, nullptr, 0, 4, nullptr);
    plat::OpenDialog open(d);
    d.UserSetText(lr::Name, "NEW");
    EXPECT_EQ(d.Item(lr::File).text(), dir + c.file);
  }
  // A panel with one colour bit keeps its parts in another folder, so the same name now leads to
  // APTM.
  project.panelColorBits = 1;
  CDlgLibRegister mono(kLibraryParts, 0, nullptr, nullptr, nullptr, 0, 4, nullptr);
  plat::OpenDialog open(mono);
  mono.UserSetText(lr::Name, "NEW");
  EXPECT_EQ(mono.Item(lr::File).text(), dir + "LIB/APTM/NEW.APT");
}

// A Japanese name is taken when it fits its 8 bytes in the code page and is kept in the code page,
// with its file proposed under the name as this system shows it; a name the code page cannot hold,
// or longer than 8 bytes there, is refused as an invalid name and proposes no file.
TEST_F(LibraryTest, RegisterKeepsAJapaneseNameInTheCodePage) {
  project.library.AddClass(kSwitches, 0, "Pumps", 0, kLibraryParts);
  const std::string pump = "\x83\x7C\x83\x93\x83\x76";  // "ポンプ" in CP932
  // A valid area to start from, so that a refusal below can be due to the name only.
  const int16_t area[4] = {10, 10, 50, 50};
  {
    CDlgLibRegister d(kLibraryParts, kSwitches, nullptr, nullptr, nullptr, 0, 4, area);
    plat::OpenDialog open(d);
    d.UserSetText(lr::Name, "ポンプ");
    // The field shows the name in UTF-8. Just the end of the path is compared, because the part
    // before it depends on where the test runs.
    const std::string proposed = d.Item(lr::File).text(), shown = "LIB/APT/ポンプ.APT";
    ASSERT_GE(proposed.size(), shown.size());
    EXPECT_EQ(proposed.substr(proposed.size() - shown.size()), shown);
    d.UserClick(1);
    EXPECT_FALSE(d.IsOpen()) << LastBox();
    // After confirming, the dialog hands out name and file in code page bytes, although both
    // fields showed UTF-8. Callers that display them have to convert them again.
    EXPECT_EQ(d.name, pump);
    const std::string stored = "LIB/APT/" + pump + ".APT";
    ASSERT_GE(d.file.size(), stored.size());
    EXPECT_EQ(d.file.substr(d.file.size() - stored.size()), stored);
  }
  for (const char* bad : {"\xF0\x9F\x98\x80", "ポンプです"}) {  // not in the code page; 10 bytes there
    ui.boxes.Clear();
    CDlgLibRegister d(kLibraryParts, kSwitches, nullptr, nullptr, nullptr, 0, 4, area);
    plat::OpenDialog open(d);
    d.Item(lr::Name).SetText(bad);
    // An unusable name must leave the file field empty, so that no file is proposed under a name
    // that confirming would refuse.
    EXPECT_EQ(d.Item(lr::File).text(), "") << bad;
    d.UserClick(1);
    EXPECT_TRUE(d.IsOpen()) << bad;
    EXPECT_EQ(LastBox(), "E200: Invalid input value.\n\nName invalid.") << bad;
    EXPECT_EQ(d.focus(), lr::Name) << bad;
  }
}

TEST_F(LibraryTest, RegisterChecksInOrderAndKeepsTheDialogOpen) {
  // Two registrations to collide with: number 5 belongs to another texture, and MINE already has
  // number 9.
  project.registrations.SetName("OTHER", 5, kRegistrationTexture);
  project.registrations.SetName("MINE", 9, kRegistrationTexture);
  project.library.AddClass(kSwitches, 0, "Walls", 0, kLibraryTextures);
  // The rows mark the limits. Number 1024 is accepted and 1025 refused, and 0000 passes as well.
  // The right edge may be 1599 but not 1600, nor 10, where it would equal the left edge. MINE
  // keeps its own number 9 without a question but is asked about when it is given 10.
  struct Case {
    const char* name;
    const char* number;
    const char* right;
    bool selectClass;
    std::vector<int> answers;
    const char* expect;  // the box's text starts so; empty: accepted
    plat::CtrlId focus;
  } cases[] = {
      {"NEW", "", "50", false, {}, "W002: Select class", 0},
      {"A.B", "", "50", true, {}, "E200: Invalid input value.\n\nName invalid.", lr::Name},
      {"CON", "", "50", true, {}, "E200: Invalid input value.\n\nName invalid.", lr::Name},
      {"NEW", "1025", "50", true, {}, "E200: Invalid input value.\n\nRegistration number is outside", lr::RegNo},
      {"NEW", "1024", "50", true, {}, "", 0},
      {"NEW", "0000", "50", true, {}, "", 0},
      {"NEW", "5", "50", true, {kIdCancel}, "The specified number has already been used by another texture.",
       lr::RegNo},
      {"MINE", "9", "50", true, {}, "", 0},
      {"MINE", "10", "50", true, {kIdCancel}, "The specified texture has already been registered", lr::RegNo},
      {"NEW", "", "1600", true, {}, "E200: Invalid input value.\n\nArea invalid.", lr::AreaLeft},
      {"NEW", "", "1599", true, {}, "", 0},
      {"NEW", "", "10", true, {}, "E200: Invalid input value.\n\nArea invalid.", lr::AreaLeft},
  };
  const int16_t area[4] = {10, 10, 50, 50};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.number + " " + c.right);
    ui.boxes.Clear();
    // The answers have to be queued before the click, because the questions are asked and answered
    // while it is being handled.
    for (int a : c.answers) ui.boxes.QueueAnswer(a);
    // Class 0 opens the dialog without a selection, which is the state that the first case needs.
    CDlgLibRegister d(kLibraryTextures, c.selectClass ? kSwitches : 0, nullptr, nullptr, nullptr, 0, 0, area);
    plat::OpenDialog open(d);
    d.UserSetText(lr::Name, c.name);
    d.UserSetText(lr::RegNo, c.number);
    d.UserSetText(lr::AreaRight, c.right);
    d.UserClick(1);
    if (*c.expect == 0) {
      EXPECT_FALSE(d.IsOpen());
      EXPECT_TRUE(ui.boxes.shown().empty()) << LastBox();
      EXPECT_EQ(d.name, c.name);
      EXPECT_EQ(d.classNumber, kSwitches);
    } else {
      EXPECT_TRUE(d.IsOpen());
      // A search that may match only at position 0 is a test for the start of the text, so the
      // table can leave out the rest of a long message.
      EXPECT_EQ(LastBox().rfind(c.expect, 0), 0u) << LastBox();
      // A focus of 0 in the table means that the case makes no claim about it.
      if (c.focus) {
        EXPECT_EQ(d.focus(), c.focus);
      }
    }
  }
}

TEST_F(LibraryTest, RegisterRefusesNumberFieldsWithoutANumber) {
  project.library.AddClass(kSwitches, 0, "Walls", 0, kLibraryTextures);
  const int16_t area[4] = {10, 10, 50, 50};
  // Each field meets each text: letters only, a number with a letter behind it, and a lone sign.
  // "12x" must be refused as a whole and not read as 12.
  for (plat::CtrlId field : {lr::RegNo, lr::AreaLeft, lr::AreaBottom}) {
    for (const char* text : {"abc", "12x", "-"}) {
      SCOPED_TRACE(std::to_string(field) + " " + text);
      ui.boxes.Clear();
      CDlgLibRegister d(kLibraryTextures, kSwitches, nullptr, nullptr, nullptr, 0, 0, area);
      plat::OpenDialog open(d);
      // A valid name is entered first, so the click is not stopped by the name and comes to the
      // number fields.
      d.UserSetText(lr::Name, "NEW");
      d.Item(field).SetText(text);  // as pasted: the digits-only edits take any text
      d.UserClick(1);
      EXPECT_TRUE(d.IsOpen());
      EXPECT_EQ(LastBox(), "E200: Invalid input value.\n\nEnter a whole number.");
      EXPECT_EQ(d.focus(), field);
    }
  }
}

TEST_F(LibraryTest, RegisterAsksBeforeOverwritingAMemberAndItsFile) {
  AddPart("USED", kSwitches);
  CDlgLibRegister d(kLibraryParts, kSwitches, nullptr, "note", nullptr, 0, 4, nullptr);
  plat::OpenDialog open(d);
  // The name differs from the existing member only in case, and that is enough for it to count as
  // taken.
  d.UserSetText(lr::Name, "used");  // proposes the existing file
  // Two questions follow one another, about the member and then about its file. OK to the first
  // and Cancel to the second leaves the dialog open with the focus on the file field, where
  // another path can be given.
  ui.boxes.QueueAnswer(kIdOk);
  ui.boxes.QueueAnswer(kIdCancel);
  d.UserClick(1);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(d.focus(), lr::File);
  ASSERT_EQ(ui.boxes.shown().size(), 2u);
  // The first OK was not remembered: the next attempt asks both questions again and needs two new
  // answers.
  ui.boxes.QueueAnswer(kIdOk);
  ui.boxes.QueueAnswer(kIdOk);
  d.UserClick(1);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.comment, "note");
  // No area was passed in, so its fields are disabled and the result is all zeros.
  EXPECT_EQ(d.area, (std::array<int16_t, 4>{0, 0, 0, 0}));
  EXPECT_FALSE(d.Item(lr::AreaLeft).enabled());
}

// ---- Small maintenance dialogs ---------------------------------------------------------------

TEST_F(LibraryTest, SmallDialogsCheckTheirNames) {
  AddPart("PUMP", kSwitches);
  {
    CDlgRename d(kLibraryParts, "PUMP");
    plat::OpenDialog open(d);
    // The comparison ignores case, so the old name typed in small letters already counts as used,
    // even though it belongs to the same member.
    d.UserSetText(ctl::RenameDialog::NewName, "pump");
    d.UserClick(1);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_NE(LastBox().find("Name has already been used."), std::string::npos);
    d.UserSetText(ctl::RenameDialog::NewName, "VALVE");
    d.UserClick(1);
    EXPECT_EQ(d.newName, "VALVE");
  }
  // A class name is kept in the code page: shown converted, a character it lacks refused.
  struct NameCase {
    const char* typed;
    bool ok;
    const char* stored;
  };
  for (auto c : {NameCase{"A,B", false, "x"}, {"A=B", false, "x"}, {"A B", false, "x"}, {"A_B", true, "A_B"},
                 {"", true, ""}, {"\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF", true, "\x83\x5E\x83\x93\x83\x4E"},
                 {"\xF0\x9F\x98\x80", false, "x"}}) {
    CDlgIconComment d(1, 3, "x");
    plat::OpenDialog open(d);
    d.UserSetText(ctl::IconComment::ClassName, c.typed);
    d.UserClick(1);
    EXPECT_EQ(d.IsOpen(), !c.ok) << c.typed;
    EXPECT_EQ(d.comment, c.stored) << c.typed;
  }
  {
    CDlgIconComment d(0, 3, "\x83\x5E\x83\x93\x83\x4E");
    plat::OpenDialog open(d);
    EXPECT_EQ(d.Item(ctl::IconComment::ClassName).text(), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF");
  }
  {
    CDlgFindMember d(kLibraryParts);
    plat::OpenDialog open(d);
    // Typing stops at eight characters, so the ninth letter is dropped. Text set in one piece is
    // checked when the button is pressed.
    d.UserType(ctl::FindMemberDialog::FindName, "ABCDEFGHI");
    EXPECT_EQ(d.Item(ctl::FindMemberDialog::FindName).text(), "ABCDEFGH");
    // Three outcomes in order: a name that is reserved for a device is invalid, a valid name
    // without a member gets its own message, and a member is found whatever the case. Only the
    // last closes the dialog.
    d.UserSetText(ctl::FindMemberDialog::FindName, "CON");
    d.UserClick(1);
    EXPECT_NE(LastBox().find("Name invalid."), std::string::npos);
    d.UserSetText(ctl::FindMemberDialog::FindName, "NONE");
    d.UserClick(1);
    EXPECT_EQ(LastBox(), "The inputted member name cannot be found.");
    d.UserSetText(ctl::FindMemberDialog::FindName, "pump");
    d.UserClick(1);
    EXPECT_FALSE(d.IsOpen());
  }
  {
    // "Set" opens the keyboard under the button, centred on its left edge, its top on the button's
    // bottom edge (the button's place on the screen: the dialog's client area and its layout), so
    // that the name field stays in view; the keyboard's text replaces the field's.
    CDlgFindMember d(kLibraryParts);
    plat::OpenDialog open(d);
    d.UserSetText(ctl::FindMemberDialog::FindName, "pu");
    // The button's place is relative to the client area and in dialog units. Both corners are
    // converted to pixels and then moved by the origin, as the keyboard's window is measured on
    // the screen.
    const plat::Point origin = plat::ClientOrigin(d);
    const plat::Rect& p = d.Item(ctl::FindMemberDialog::Set).pos();
    const plat::Size leftTop = ui.DialogUnitsToPixels(plat::Size{p.left, p.top});
    const plat::Size rightBottom = ui.DialogUnitsToPixels(plat::Size{p.right, p.bottom});
    // The keyboard's place and first text are copied out inside the script, since its dialog
    // exists only while the script runs.
    plat::Rect keyboard;
    std::string shown;
    ui.OnModal(ctl::dlg::Keyboard, [&](plat::Dialog& kb) {
      keyboard = kb.windowRect();
      shown = kb.Item(ctl::Keyboard::Text).text();
      kb.Item(ctl::Keyboard::Text).SetText("pump");
      kb.UserClick(kIdOk);
    });
    d.UserClick(ctl::FindMemberDialog::Set);
    EXPECT_EQ(shown, "pu");
    // The middle of the keyboard, not its left side, is compared with the left edge of the button.
    EXPECT_EQ(keyboard.left + keyboard.Width() / 2, origin.x + leftTop.cx);
    EXPECT_EQ(keyboard.top, origin.y + rightBottom.cy);
    EXPECT_EQ(d.Item(ctl::FindMemberDialog::FindName).text(), "pump");
    EXPECT_EQ(d.focus(), ctl::FindMemberDialog::FindName);
  }
  {
    // No answer is queued for this dialog: a single click on the button must be enough to close
    // it.
    CDlgDeleteClass d(4, "Empty", false);
    plat::OpenDialog open(d);
    d.UserClick(1);
    EXPECT_FALSE(d.IsOpen());
  }
}

// ---- Maintenance -----------------------------------------------------------------------------

class MaintenanceTest : public LibraryTest {
 protected:
  // Each test starts with three members in Switches and one in Lamps, all with real files, so that
  // the effect on the disk can be checked too.
  void SetUp() override {
    for (const char* n : {"M1", "M2", "M3"}) AddPart(n, kSwitches);
    AddPart("L1", kLamps);
  }
  // Opens the dialog and selects a class.
  void Open(CDlgLibMaintenance& d, uint32_t cls) {
    // The dialog is opened without a modal loop, so a test can act and check in turn; the tests
    // close it themselves at the end.
    d.Open(true);
    d.UserSelectItem(lm::ClassTree, ItemOf(cls));
  }
};

TEST_F(MaintenanceTest, DeletingSelectedMembersStopsAtTheFirstCancel) {
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  // Renaming needs a selection, so the button is off until a row is chosen.
  EXPECT_FALSE(d.Item(lm::Rename).enabled());
  for (int r = 0; r < 3; ++r) d.UserToggleSelect(lm::Members, r);
  EXPECT_TRUE(d.Item(lm::DeleteMember).enabled());
  // The rows are handled from the top: M1 is confirmed and deleted, and the Cancel for M2 ends the
  // run, so M3 is not asked about. What was already deleted stays deleted.
  ui.boxes.QueueAnswer(kIdOk);
  ui.boxes.QueueAnswer(kIdCancel);
  d.UserClick(lm::DeleteMember);
  EXPECT_EQ(ui.boxes.shown().front().box.text, "Do you want to delete M1?");
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{"M2", "M3"}));
  EXPECT_FALSE(project.library.HasMember("M1", kLibraryParts));
  EXPECT_TRUE(project.library.HasMember("M2", kLibraryParts));
  // The file goes together with its member, and the file of the refused member stays.
  EXPECT_FALSE(std::filesystem::exists(dir + "LIB/APT/M1.APT"));
  EXPECT_TRUE(std::filesystem::exists(dir + "LIB/APT/M2.APT"));
  d.Close();
}

// Another library list of the program folder naming a member's file keeps the file when the
// member is deleted (the question says so); a file no other list names goes with its member. The
// project's own list is not "another".
TEST_F(MaintenanceTest, AFileAnotherLibraryListNamesIsKept) {
  // The project's own list is saved under the name the project knows, so it lies in the same
  // folder as the other list. It names both files, and M2's file must still be deleted.
  project.library.SetProgramFolder(dir);
  project.filePlb = "TEST.PLB";
  ASSERT_EQ(project.library.Save(dir + "LIB/TEST.PLB"), 1);
  LibraryIndex other;
  other.AddClass(kSwitches, 0, "Switches", 4, kLibraryParts);
  // The other list uses another member name and a relative path with backslashes. The match must
  // therefore be made on the file that is meant, not on the member's name or on the text of the
  // path.
  other.AddMember("LAMP1", kSwitches, "LIB\\APT\\M1.APT", kLibraryParts);
  ASSERT_EQ(other.Save(dir + "LIB/OTHER.PLB"), 1);
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  d.UserToggleSelect(lm::Members, 0);  // M1
  d.UserToggleSelect(lm::Members, 1);  // M2
  ui.boxes.QueueAnswer(kIdOk);
  ui.boxes.QueueAnswer(kIdOk);
  d.UserClick(lm::DeleteMember);
  ASSERT_EQ(ui.boxes.shown().size(), 2u);
  EXPECT_EQ(ui.boxes.shown()[0].box.text,
            "Do you want to delete M1?\nIts file stays, since the library list OTHER.PLB also names it.");
  EXPECT_EQ(ui.boxes.shown()[1].box.text, "Do you want to delete M2?");
  EXPECT_FALSE(project.library.HasMember("M1", kLibraryParts));
  // Both members leave the library. The other list decides only about the file.
  EXPECT_FALSE(project.library.HasMember("M2", kLibraryParts));
  EXPECT_TRUE(std::filesystem::exists(dir + "LIB/APT/M1.APT"));
  EXPECT_FALSE(std::filesystem::exists(dir + "LIB/APT/M2.APT"));
  d.Close();
}

TEST_F(MaintenanceTest, DeletingAClassTakesItsMembersAndFiles) {
  // The sub class has its number inside the range of Switches and names it as parent, so it is not
  // a top class and may be deleted.
  project.library.AddClass(10010000, kSwitches, "Sub", 4, kLibraryParts);
  AddPart("S1", 10010000);
  AddPart("S2", 10010000);
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  d.UserClick(lm::DeleteClass);  // a top class
  // A top class is refused at once, before the dialog that asks for confirmation; its script is
  // registered only afterwards.
  EXPECT_EQ(Headlines().back(), "W013: Selected class cannot be deleted.");
  EXPECT_NE(LastBox().find("cannot delete the highest class."), std::string::npos);
  ui.OnModal(ctl::dlg::DeleteClassDialog, [](plat::Dialog& dlg) { dlg.UserClick(1); });
  // A class with members needs two confirmations, the dialog's button and then this question.
  ui.boxes.QueueAnswer(kIdOk);  // "Member will be deleted also,do it?"
  d.UserSelectItem(lm::ClassTree, ItemOf(10010000));
  d.UserClick(lm::DeleteClass);
  EXPECT_FALSE(project.library.HasClass(10010000, kLibraryParts));
  EXPECT_FALSE(project.library.HasMember("S1", kLibraryParts));
  EXPECT_FALSE(project.library.HasMember("S2", kLibraryParts));
  EXPECT_FALSE(std::filesystem::exists(dir + "LIB/APT/S1.APT"));
  // Deleting the sub class must not reach up to its parent: the members of Switches stay.
  EXPECT_TRUE(project.library.HasMember("M1", kLibraryParts));
  d.Close();
}

TEST_F(MaintenanceTest, NewSubClassesAndClassChanges) {
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  ui.OnModal(ctl::dlg::IconComment, [](plat::Dialog& dlg) {
    dlg.UserSetText(ctl::IconComment::ClassName, "Red");
    dlg.UserClick(1);
  });
  // Switches already has the sub class Round (11,000,000): the next is 12,000,000.
  d.UserClick(lm::NewClass);
  // Sub classes of a top class are numbered in steps of one million from its own number. The first
  // step is taken by Round, so the new class is two steps above Switches.
  const uint32_t red = kSwitches + 2000000;
  ASSERT_TRUE(project.library.HasClass(red, kLibraryParts));
  EXPECT_EQ(project.library.FindClass(red, kLibraryParts)->parent, kSwitches);
  const plat::Control& tree = d.Item(lm::ClassTree);
  // The new class is selected straight away, and the change further down relies on that: it acts
  // on the selected class without another click in the tree.
  EXPECT_EQ(tree.NodeText(tree.selectedItem()), "Red");
  EXPECT_EQ(tree.ParentItem(tree.selectedItem()), ItemOf(kSwitches));
  ui.OnModal(ctl::dlg::IconComment, [](plat::Dialog& dlg) {
    dlg.UserSetText(ctl::IconComment::ClassName, "Crimson");
    dlg.UserClick(1);
  });
  d.UserClick(lm::ChangeClass);
  // The class is looked up under the same number as before, so a change replaces the name and
  // keeps the number that members and sub classes refer to.
  EXPECT_EQ(project.library.FindClass(red, kLibraryParts)->name, "Crimson");
  EXPECT_EQ(tree.NodeText(tree.selectedItem()), "Crimson");
  d.Close();
}

TEST_F(MaintenanceTest, RenamingTwoMembersRenamesBoth) {
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  // Rows 0 and 2 are M1 and M3, with an unselected row between them that must keep its name.
  d.UserToggleSelect(lm::Members, 0);
  d.UserToggleSelect(lm::Members, 2);
  // One dialog opens for each selected row, and the scripts are used in the order they were
  // registered: M1 becomes Z1 and then M3 becomes A3.
  ui.OnModal(ctl::dlg::RenameDialog, [](plat::Dialog& dlg) {
    dlg.UserSetText(ctl::RenameDialog::NewName, "Z1");
    dlg.UserClick(1);
  });
  ui.OnModal(ctl::dlg::RenameDialog, [](plat::Dialog& dlg) {
    dlg.UserSetText(ctl::RenameDialog::NewName, "A3");
    dlg.UserClick(1);
  });
  d.UserClick(lm::Rename);
  EXPECT_TRUE(project.library.HasMember("Z1", kLibraryParts));
  EXPECT_TRUE(project.library.HasMember("A3", kLibraryParts));
  EXPECT_FALSE(project.library.HasMember("M1", kLibraryParts));
  // Renaming changes the entry in the library only. The file keeps its old name, so a member's
  // name and its file name need not agree.
  EXPECT_EQ(project.library.FindMember("Z1", kLibraryParts)->text, dir + "LIB/APT/M1.APT");
  // Sorted in the direction the name heading's next click would use.
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{"Z1", "M2", "A3"}));
  d.Close();
}

// A member's name is kept in the code page: the list shows it converted, and renaming, finding
// and deleting reach the member through the row that shows it.
TEST_F(MaintenanceTest, AJapaneseMemberNameIsShownAndReachedThroughItsRow) {
  const std::string pumpStored = "\x83\x7C\x83\x93\x83\x76", tankStored = "\x83\x5E\x83\x93\x83\x4E";
  const std::string pump = "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97", tank = "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF";
  // The file has a plain name while the member's name is Japanese, which shows that the row takes
  // its text from the entry and not from the path.
  project.library.AddMember(pumpStored, kLamps, PartFile("PUMP"), kLibraryParts);
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kLamps);
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{"L1", pump}));
  d.UserToggleSelect(lm::Members, 1);
  std::string shownOld;
  ui.OnModal(ctl::dlg::RenameDialog, [&](plat::Dialog& dlg) {
    // The old name is read inside the script. It has to be the converted text, although the row
    // stands for a member stored in code page bytes.
    shownOld = dlg.Item(ctl::RenameDialog::OldName).text();
    dlg.UserSetText(ctl::RenameDialog::NewName, tank);
    dlg.UserClick(1);
  });
  d.UserClick(lm::Rename);
  EXPECT_EQ(shownOld, pump);
  // The typed UTF-8 name must be entered in its code page form, and the old entry must be gone
  // under its stored bytes as well.
  EXPECT_TRUE(project.library.HasMember(tankStored, kLibraryParts));
  EXPECT_FALSE(project.library.HasMember(pumpStored, kLibraryParts));
  // Sorted again in the direction the name heading's next click would use.
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{tank, "L1"}));
  ui.OnModal(ctl::dlg::FindMemberDialog, [&](plat::Dialog& dlg) {
    dlg.UserSetText(ctl::FindMemberDialog::FindName, tank);
    dlg.UserClick(1);
  });
  d.UserClick(lm::FindMember);
  EXPECT_EQ(d.Item(lm::ClassTree).selectedItem(), ItemOf(kLamps));
  // Brings the selection to exactly the renamed row, whatever finding it left selected: a row is
  // toggled when its state differs from the wanted one, so a row that is already right is not
  // switched off.
  for (int r = 0; r < d.Item(lm::Members).rowCount(); ++r)
    if (d.Item(lm::Members).Row(r)->selected != (d.Item(lm::Members).RowText(r, 0) == tank))
      d.UserToggleSelect(lm::Members, r);
  ui.boxes.QueueAnswer(kIdOk);
  d.UserClick(lm::DeleteMember);
  ASSERT_FALSE(ui.boxes.shown().empty());
  // The question shows the name converted, while the deletion behind it works on the stored bytes.
  EXPECT_EQ(ui.boxes.shown().back().box.text, "Do you want to delete " + tank + "?");
  EXPECT_FALSE(project.library.HasMember(tankStored, kLibraryParts));
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{"L1"}));
  d.Close();
}

TEST_F(MaintenanceTest, DraggingMembersOntoAClassMovesThem) {
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  plat::Control& tree = d.Item(lm::ClassTree);
  // Finds a point on the label of a tree item by trying the heights 0 to 399 at a fixed distance
  // from the left. An item that is not hit gives (-1, -1).
  auto pointOf = [&](plat::TreeItem item) {
    const auto rows = tree.VisibleItems();
    for (size_t i = 0; i < rows.size(); ++i)
      for (int y = 0; y < 400; ++y) {
        uint32_t where = 0;
        // Being on the item's row is not enough for this search: the hit must also lie on its
        // label.
        if (tree.HitTest({tree.indent() * 2 + 30, y}, &where) == item && (where & plat::kTreeOnLabel))
          return plat::Point{tree.indent() * 2 + 30, y};
      }
    return plat::Point{-1, -1};
  };
  // Onto the class the members are in: asked, nothing moves.
  d.UserToggleSelect(lm::Members, 1);
  d.UserBeginDrag(lm::Members, 1, {5, 5});
  // Once a drag starts in the list, the tree holds the mouse. That is why the moves and the
  // release below are sent to the tree and not to the list.
  EXPECT_EQ(d.capturedControl(), lm::ClassTree);
  d.UserControlMouse(lm::ClassTree, plat::MouseAction::Move, pointOf(ItemOf(kSwitches)));
  EXPECT_EQ(tree.dropHilight(), ItemOf(kSwitches));
  ui.boxes.QueueAnswer(kIdOk);
  d.UserControlMouse(lm::ClassTree, plat::MouseAction::LeftUp, pointOf(ItemOf(kSwitches)));
  EXPECT_EQ(LastBox(), "The selected member will be moved, ok ?");
  // Dropping members onto their own class still asks the question, but all three rows stay. The
  // highlight and the captured mouse must be given back in this case too.
  EXPECT_EQ(d.Item(lm::Members).rowCount(), 3);
  EXPECT_EQ(tree.dropHilight(), 0u);
  EXPECT_EQ(d.capturedControl(), 0u);
  // Onto another class: the selected rows go.
  d.UserToggleSelect(lm::Members, 2);
  d.UserBeginDrag(lm::Members, 2, {5, 5});
  d.UserControlMouse(lm::ClassTree, plat::MouseAction::Move, pointOf(ItemOf(kLamps)));
  ui.boxes.QueueAnswer(kIdOk);
  d.UserControlMouse(lm::ClassTree, plat::MouseAction::LeftUp, pointOf(ItemOf(kLamps)));
  // The list still shows the old class, so the moved members disappear from it at once.
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{"M1"}));
  EXPECT_EQ(project.library.GetMemberClass("M2", kLibraryParts), kLamps);
  EXPECT_EQ(project.library.GetMemberClass("M3", kLibraryParts), kLamps);
  EXPECT_TRUE(project.library.IsChanged());
  // Released over empty space: nothing asked.
  const size_t boxes = ui.boxes.shown().size();
  d.UserToggleSelect(lm::Members, 0);
  d.UserBeginDrag(lm::Members, 0, {5, 5});
  // The point lies far below the last class. No answer is queued, and the number of boxes must
  // stay the same.
  d.UserControlMouse(lm::ClassTree, plat::MouseAction::LeftUp, {300, 900});
  EXPECT_EQ(ui.boxes.shown().size(), boxes);
  d.Close();
}

TEST_F(MaintenanceTest, FindMemberSelectsItsClass) {
  CDlgLibMaintenance d(kLibraryParts);
  Open(d, kSwitches);
  ui.OnModal(ctl::dlg::FindMemberDialog, [](plat::Dialog& dlg) {
    // The name is typed in small letters and belongs to a class that is not shown, so the search
    // has to ignore case and cover the whole kind, not just the current list.
    dlg.UserSetText(ctl::FindMemberDialog::FindName, "l1");
    dlg.UserClick(1);
  });
  d.UserClick(lm::FindMember);
  EXPECT_EQ(d.Item(lm::ClassTree).selectedItem(), ItemOf(kLamps));
  EXPECT_EQ(RowNames(d.Item(lm::Members)), (std::vector<std::string>{"L1"}));
  d.Close();
}

// ---- Add library -----------------------------------------------------------------------------

TEST_F(LibraryTest, AddProposesNameAndFileFromTheSource) {
  const std::string source = dir + "PROJ/LAMP1.APT";
  // The source is placed outside the library's folder, so that the proposed target differs from
  // it.
  std::filesystem::copy_file(PartFile("LAMPX"), source);
  CDlgAddLibrary d(kLibraryParts, kSwitches, nullptr, nullptr);
  plat::OpenDialog open(d);
  EXPECT_EQ(d.Item(add::SourceGroup).text(), "Original parts file");
  d.UserSetText(add::Source, source);
  EXPECT_EQ(d.Item(add::Name).text(), "LAMP1");
  EXPECT_EQ(d.Item(add::File).text(), dir + "LIB/APT/LAMP1.APT");
  // The box starts ticked, and this click clears it. Without a copy the member uses the source
  // where it lies, so the file field shows that path and can no longer be edited.
  d.UserClick(add::CopyToFolder);
  EXPECT_FALSE(d.Item(add::File).enabled());
  EXPECT_EQ(d.Item(add::File).text(), source);
  d.UserClick(1);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.file, source);
  EXPECT_FALSE(d.copy);
}

TEST_F(LibraryTest, AddRefusesLongNamesAndUnreadableSources) {
  // The file's name has nine characters, one more than a member's name may have. The name proposed
  // from it is refused until a shorter one is typed.
  const std::string source = dir + "PROJ/LONGNAME9.APT";
  std::filesystem::copy_file(PartFile("LAMPX"), source);
  CDlgAddLibrary d(kLibraryParts, kSwitches, nullptr, nullptr);
  plat::OpenDialog open(d);
  d.UserSetText(add::Source, source);
  d.UserClick(1);
  EXPECT_NE(LastBox().find("Name invalid."), std::string::npos);
  d.UserSetText(add::Name, "OK1");
  d.UserSetText(add::Source, dir + "PROJ/NONE.APT");
  // The name is entered again after the source, because a change of the source can propose a name
  // of its own over the typed one.
  d.UserSetText(add::Name, "OK1");
  d.UserClick(1);
  EXPECT_NE(LastBox().find("No file or not PTS file."), std::string::npos);
  // The name is valid this time, so the check goes on to the source and leaves the focus there.
  EXPECT_EQ(d.focus(), add::Source);
  // A texture passes the check of a parts source (any readable data-file header does).
  d.UserSetText(add::Source, TextureFile("T1"));
  d.UserSetText(add::Name, "OK1");
  d.UserClick(1);
  EXPECT_FALSE(d.IsOpen());
}

// A source that is not of the kind is refused with one box, E200 with "No file or not ... file.":
// the file's reader adds no box of its own ("Contents of file invalid"), and the dialog stays
// open with the focus on the source.
TEST_F(LibraryTest, AddRefusesASourceOfAnotherKindWithOneBox) {
  project.library.AddClass(kSwitches, 0, "Pictures", 0, kLibraryBitmaps);
  const std::string bitmap = dir + "PROJ/PIC.BMP";
  // The smallest picture the test needs: the two letters of a bitmap's signature and a width and
  // height of 4 at their places in the header, with zeros elsewhere.
  plat::Bytes bmp(70, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[18] = 4, bmp[22] = 4;
  ASSERT_TRUE(plat::SaveFile(bitmap, bmp));
  struct Case {
    uint32_t kind;
    std::string source;
    const char* refusal;
  } cases[] = {
      {kLibraryTextures, bitmap, "No file or not TEX file."},
      {kLibraryParts, bitmap, "No file or not PTS file."},
      {kLibraryBitmaps, TextureFile("T1"), "No file or not BMP file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    ui.boxes.Clear();
    CDlgAddLibrary d(c.kind, kSwitches, nullptr, nullptr);
    plat::OpenDialog open(d);
    d.UserSetText(add::Source, c.source);
    d.UserSetText(add::Name, "OK1");
    d.UserClick(1);
    // The exact count matters: a box from the file's reader in addition to the dialog's own would
    // make it two.
    ASSERT_EQ(ui.boxes.shown().size(), 1u) << LastBox();
    EXPECT_EQ(LastBox().rfind("E200: Invalid input value.", 0), 0u) << LastBox();
    EXPECT_NE(LastBox().find(c.refusal), std::string::npos) << LastBox();
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.focus(), add::Source);
  }
}

TEST_F(LibraryTest, AddCommandCopiesTheFileAndEntersTheMember) {
  const std::string source = dir + "PROJ/NEWPART.APT";
  std::filesystem::copy_file(PartFile("LAMPX"), source);
  // The script chooses a class and a source but types no name, so the member is entered under the
  // name and file the dialog proposed.
  ui.OnModal(ctl::dlg::AddLibrary, [&](plat::Dialog& d) {
    d.UserSelectItem(add::ClassTree, ItemOf(kLamps));
    d.UserSetText(add::Source, source);
    d.UserClick(1);
  });
  EXPECT_EQ(AddLibraryMember(kLibraryParts), 1);
  // The copy in the library's folder and the entry in the chosen class are separate steps, and
  // both are checked.
  EXPECT_TRUE(std::filesystem::exists(dir + "LIB/APT/NEWPART.APT"));
  EXPECT_EQ(project.library.GetMemberClass("NEWPART", kLibraryParts), kLamps);
}

// The source field holds a path as the file system names it: a part in a folder 表示 named 能力
// (second bytes "\\") is proposed under that name, copied into the library's folder under the
// same name on disk, and entered with its name in the code page.
TEST_F(LibraryTest, AddCommandTakesASourceWithAJapaneseName) {
  std::filesystem::create_directories(dir + "PROJ/表示");
  const std::string source = dir + "PROJ/表示/能力.APT";
  std::filesystem::copy_file(PartFile("LAMPX"), source);
  ui.OnModal(ctl::dlg::AddLibrary, [&](plat::Dialog& d) {
    d.UserSelectItem(add::ClassTree, ItemOf(kLamps));
    d.UserSetText(add::Source, source);
    // The fields follow as soon as the source is set, so they can be read before the button is
    // pressed. The name must be the part after the last real separator.
    EXPECT_EQ(d.Item(add::Name).text(), "能力");
    EXPECT_EQ(d.Item(add::File).text(), dir + "LIB/APT/能力.APT");
    d.UserClick(1);
  });
  EXPECT_EQ(AddLibraryMember(kLibraryParts), 1) << LastBox();
  EXPECT_TRUE(std::filesystem::exists(dir + "LIB/APT/能力.APT"));
  // The entry is looked up by its code page bytes, whereas the copied file above is found under
  // the name as the disk has it.
  EXPECT_EQ(project.library.GetMemberClass("\x94\x5C\x97\xCD", kLibraryParts), kLamps);
}

// A copy that fails names both files and gives the explanation of the copy failure.
TEST_F(LibraryTest, AddCommandReportsAFailedCopyWithItsExplanation) {
  const std::string source = dir + "PROJ/NEWPART.APT";
  std::filesystem::copy_file(PartFile("LAMPX"), source);
  std::filesystem::create_directories(dir + "LIB/APT/NEWPART.APT");  // a folder where the copy goes
  ui.OnModal(ctl::dlg::AddLibrary, [&](plat::Dialog& d) {
    d.UserSelectItem(add::ClassTree, ItemOf(kLamps));
    d.UserSetText(add::Source, source);
    d.UserClick(1);
  });
  // Boxes shown earlier are removed first, so the texts checked below belong to this command.
  ui.boxes.Clear();
  EXPECT_EQ(AddLibraryMember(kLibraryParts), 0);
  ASSERT_FALSE(ui.boxes.shown().empty());
  EXPECT_NE(LastBox().find("E011: Copying file failed"), std::string::npos) << LastBox();
  EXPECT_NE(LastBox().find(source), std::string::npos) << LastBox();
  EXPECT_NE(LastBox().find("Explanation: please confirm if folder name and file name copying"), std::string::npos)
      << LastBox();
  // The member is entered only after the copy has succeeded; otherwise the library would name a
  // file that is not there.
  EXPECT_FALSE(project.library.HasMember("NEWPART", kLibraryParts));
}

}  // namespace
