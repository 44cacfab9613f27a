// The register-to-project dialog: its three lists, in-place editing, Delete and the choosers.
#include "editor/library/register_to_project.h"
#include "editor/library/tests/library_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace rp = ctl::RegisterToProject;

using plat::kIdCancel;
using plat::kIdOk;

// Starts with one screen (MAIN, number 1), one text (HELLO, number 3) and the global screen name
// GLOBAL. Registration numbers begin at 1 while list rows begin at 0, so row 4 stands for number 5
// throughout these tests.
class RegisterTest : public LibraryTest {
 protected:
  RegisterTest() {
    project.filePad = "GLOBAL";
    project.registrations.SetName("MAIN", 1, kRegistrationScreen);
    project.registrations.SetName("HELLO", 3, kRegistrationText);
  }
  // Edits row r of list k in place; true when the row took the text.
  static bool Edit(CDlgRegisterToProject& d, int k, int row, const std::string& text) {
    // In these tests k is 0 for the screen list and 1 for the text list. An edit that cannot even
    // begin counts as refused.
    const plat::CtrlId id = CDlgRegisterToProject::kLists[k];
    if (!d.UserBeginLabelEdit(id, row)) return false;
    return d.UserEndLabelEdit(text);
  }
};

TEST_F(RegisterTest, ListsShowEveryNumber) {
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  EXPECT_EQ(d.Item(rp::ScreenList).rowCount(), 1023);
  EXPECT_EQ(d.Item(rp::TextList).rowCount(), 10240);
  EXPECT_EQ(d.Item(rp::TextureList).rowCount(), 1024);
  EXPECT_EQ(d.Item(rp::ScreenList).RowText(0, 0), "MAIN");
  EXPECT_EQ(d.Item(rp::ScreenList).RowText(1, 1), "2");
  EXPECT_EQ(d.Item(rp::ScreenCount).text(), "Exist 1 registrations.");
  EXPECT_EQ(d.Item(rp::TextList).RowText(2, 0), "HELLO");
  EXPECT_FALSE(d.Item(rp::DeleteScreen).enabled());
  // Selecting a screen row enables the buttons of that list alone; Delete for texts stays disabled
  // because its own list has no selection.
  d.UserSelect(rp::ScreenList, 4);
  EXPECT_TRUE(d.Item(rp::DeleteScreen).enabled());
  EXPECT_TRUE(d.Item(rp::ReferScreen).enabled());
  EXPECT_FALSE(d.Item(rp::DeleteText).enabled());
}

TEST_F(RegisterTest, FirstGenerationProjectsHaveFewerTexts) {
  // The panel is set before the dialog is built and opened, as it decides the length of the text
  // list: 1024 rows here against 10240 for the fixture's "410".
  project.panel = "210";
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  EXPECT_EQ(d.Item(rp::TextList).rowCount(), 1024);
}

// Walks through accepted and refused names. A refused edit must leave the row as it was, which the
// empty row 6 shows after several attempts.
TEST_F(RegisterTest, InPlaceEditsAreCheckedAndRegistered) {
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  EXPECT_TRUE(Edit(d, 0, 4, "LEVEL"));
  EXPECT_EQ(project.registrations.Find("LEVEL", kRegistrationScreen), 5);
  EXPECT_EQ(d.Item(rp::ScreenCount).text(), "Exist 2 registrations.");
  // A screen at a second number, even its own again, is refused.
  EXPECT_FALSE(Edit(d, 0, 6, "main"));
  EXPECT_EQ(Headlines().back(), "E241: Cannot be registered again.");
  EXPECT_FALSE(Edit(d, 0, 0, "MAIN"));
  EXPECT_FALSE(Edit(d, 0, 6, "GLOBAL"));
  EXPECT_EQ(Headlines().back(), "W017: Global screen cannot be registered.");
  EXPECT_FALSE(Edit(d, 0, 6, "TOO.LONG"));
  EXPECT_FALSE(Edit(d, 0, 6, ""));
  EXPECT_EQ(Headlines().back(), "E200: Invalid input value.");
  EXPECT_EQ(d.Item(rp::ScreenList).RowText(6, 0), "");
  // A text may take a second number after the question.
  ui.boxes.QueueAnswer(kIdCancel);
  // The answer is queued before the edit because the question is asked while the edit is being
  // ended.
  EXPECT_FALSE(Edit(d, 1, 9, "HELLO"));
  ui.boxes.QueueAnswer(kIdOk);
  EXPECT_TRUE(Edit(d, 1, 9, "HELLO"));
  EXPECT_EQ(LastBox(), "The specified name has already been registered. reregister ?");
  std::string name;
  // HELLO now stands at numbers 3 and 10, so a search by name could not prove the second
  // registration; the name is read back by number instead.
  project.registrations.GetName(name, 10, kRegistrationText);
  EXPECT_EQ(name, "HELLO");
  EXPECT_TRUE(project.registrations.IsChanged());
}

// Registered names are kept in the code page and shown in UTF-8; a name typed into a row is
// registered in the code page, and one the code page cannot hold is refused.
TEST_F(RegisterTest, JapaneseNamesShowInUtf8AndAreRegisteredInTheCodePage) {
  // The second byte of the first letter is 0x5C, which alone would be a backslash, so the name
  // must be converted as letters and not byte by byte.
  const std::string shown = "\x95\x5C\x8E\xA6";  // 表示
  project.registrations.SetName(shown, 2, kRegistrationScreen);
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  EXPECT_EQ(d.Item(rp::ScreenList).RowText(1, 0), "表示");
  EXPECT_TRUE(Edit(d, 0, 4, "竹ｱｸﾞ"));
  EXPECT_EQ(d.Item(rp::ScreenList).RowText(4, 0), "竹ｱｸﾞ");
  // The first letter takes two bytes and the three half-width ones take one each, so four letters
  // are stored as five bytes.
  EXPECT_EQ(project.registrations.Find("\x92\x7C\xB1\xB8\xDE", kRegistrationScreen), 5);
  EXPECT_FALSE(Edit(d, 0, 5, "表示"));  // the same name, found in its stored form
  EXPECT_EQ(Headlines().back(), "E241: Cannot be registered again.");
  EXPECT_FALSE(Edit(d, 1, 5, "€"));
  EXPECT_EQ(Headlines().back(), "E200: Invalid input value.");
  EXPECT_EQ(d.Item(rp::TextList).RowText(5, 0), "");
}

TEST_F(RegisterTest, DeleteClearsTheSelectedRow) {
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  d.UserSelect(rp::ScreenList, 0);
  d.UserClick(rp::DeleteScreen);
  EXPECT_EQ(d.registeredCount(0), 0);
  // Find gives 0 for a name that is not registered, which cannot be confused with a number because
  // numbers begin at 1.
  EXPECT_EQ(project.registrations.Find("MAIN", kRegistrationScreen), 0);
  d.UserClick(rp::DeleteScreen);  // already empty
  EXPECT_EQ(d.registeredCount(0), 0);
  EXPECT_EQ(d.focus(), rp::ScreenList);
}

// Starting at row 1, A1 takes number 2, GLOBAL is refused without using up a number, A2 takes
// number 3, and the empty answer ends the run with row 3 selected, the next one to fill.
TEST_F(RegisterTest, ReferenceFillsConsecutiveNumbersUntilCancel) {
  std::vector<std::optional<std::string>> answers = {"A1", "GLOBAL", "A2", std::nullopt};
  size_t next = 0;
  GetLibraryEnvironment().chooseScreen = [&](plat::Window*) { return answers[next++]; };
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  d.UserSelect(rp::ScreenList, 1);
  d.UserClick(rp::ReferScreen);
  EXPECT_EQ(next, 4u);
  EXPECT_EQ(project.registrations.Find("A1", kRegistrationScreen), 2);
  EXPECT_EQ(project.registrations.Find("A2", kRegistrationScreen), 3);  // GLOBAL asked again for 3
  EXPECT_EQ(FindSelectedListItem(d.Item(rp::ScreenList)), 3);
  EXPECT_EQ(Headlines().back(), "W017: Global screen cannot be registered.");
}

// This chooser does not cancel, so the end of the list must stop the run: row 1021 is number 1022,
// then 1023 follows, and a third question would have no row.
TEST_F(RegisterTest, ReferenceStopsAfterTheLastNumber) {
  int asked = 0;
  GetLibraryEnvironment().chooseScreen = [&](plat::Window*) { return "S" + std::to_string(++asked); };
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  d.UserSelect(rp::ScreenList, 1021);
  d.UserClick(rp::ReferScreen);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(project.registrations.Find("S2", kRegistrationScreen), 1023);
}

TEST_F(RegisterTest, TexturesAreChosenFromTheLibrary) {
  project.library.AddMember("BRICK", kSwitches, TextureFile("BRICK"), kLibraryTextures);
  // The handler is installed before the click, because the chooser runs modally inside UserClick
  // and is answered from there.
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& dlg) {
    EXPECT_EQ(dlg.caption(), "Select texture");
    dlg.UserSelectItem(ctl::LibrarySelect::ClassTree, ItemOf(kSwitches, kLibraryTextures));
    dlg.UserClick(ctl::LibrarySelect::Small1);
  });
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  d.UserSelect(rp::TextureList, 0);
  d.UserClick(rp::ReferTexture);
  EXPECT_EQ(project.registrations.Find("BRICK", kRegistrationTexture), 1);
  EXPECT_EQ(d.Item(rp::TextureList).RowText(0, 0), "BRICK");
}

// Of 1023 rows, 1021 have no name. Sorted ascending by name they fill rows 0 to 1020, leaving MAIN
// at 1021 and ZED at 1022. A further click on the number column reverses its order and brings
// number 1, MAIN, to the top.
TEST_F(RegisterTest, ColumnClicksSortByNameThenNumber) {
  project.registrations.SetName("ZED", 2, kRegistrationScreen);
  CDlgRegisterToProject d;
  plat::OpenDialog open(d);
  const plat::Control& list = d.Item(rp::ScreenList);
  d.UserColumnClick(rp::ScreenList, 0);  // ascending: empty names first
  EXPECT_EQ(list.RowText(1021, 0), "MAIN");
  EXPECT_EQ(list.RowText(1022, 0), "ZED");
  d.UserColumnClick(rp::ScreenList, 1);  // descending by number first
  EXPECT_EQ(list.RowText(0, 1), "1023");
  d.UserColumnClick(rp::ScreenList, 1);
  EXPECT_EQ(list.RowText(0, 0), "MAIN");
}

// Needs no library, only a bare list control. An empty list and a list without a selection both
// give -1, so callers cannot tell them apart by the result.
TEST(FindSelectedListItem, EmptyListGivesMinusOne) {
  plat::Window w;
  plat::ControlTemplate t;
  t.id = 1;
  t.kind = plat::CtrlKind::ListView;
  plat::Control& list = w.AddControl(t);
  EXPECT_EQ(FindSelectedListItem(list), -1);
  list.InsertRow(0, "A");
  list.InsertRow(1, "B");
  EXPECT_EQ(FindSelectedListItem(list), -1);
  list.SetRowSelected(1, true);
  EXPECT_EQ(FindSelectedListItem(list), 1);
}

}  // namespace
