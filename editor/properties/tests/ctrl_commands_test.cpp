// The control commands of the editing view: editing a control through its sheet (undo, redraw,
// being-edited mark), preparing new controls for placement, and the error-part names.
#include "editor/properties/ctrl_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/projectdata/library_index.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "model/part_record.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "editor/properties/tests/sheet_fixture.h"

namespace {

namespace attr = ctl::SwitchAttribute;
namespace arr = ctl::SwitchArrangementColor;

// The view as the commands see it; it records what they asked of it.
class FakeView : public ControlCommandView {
 public:
  explicit FakeView(const ScreenDisplayInfo& info) : info_(info) {}
  CQxDoc& Document() override { return doc; }
  const ScreenDisplayInfo& DisplayInfo() const override { return info_; }
  Placement& PreparedPlacement() override { return placement; }
  void RepaintArea(const Rect16& area) override { repainted.push_back(area); }
  void SetSnapSource() override { ++snapSourceSet; }
  void BeginPlacement() override { ++placementsBegun; }

  CQxDoc doc;
  Placement placement;
  std::vector<Rect16> repainted;
  int snapSourceSet = 0;
  int placementsBegun = 0;

 private:
  const ScreenDisplayInfo& info_;
};

class ControlCommands : public SheetTest {
 protected:
  // `view` binds to the inherited `info` by reference, so a test that changes `info` later changes
  // what the commands read. The command services are global, so they are cleared here and again in
  // the destructor to keep one test's replacements from reaching the next.
  ControlCommands() : view(info) {
    GetControlCommandServices() = ControlCommandServices{};
    view.doc.kind = kDocLibraryPart;
    RecordBytes sw = MakeControlRecord(kCtrlSwitch);
    SetControlRecordName(sw, "SWT000");
    SetRecRect(sw, 18, Rect16{{0, 0}, {19, 19}});
    SetRecI16(sw, 26, 1);
    SetRecI16(sw, 30, 1);
    AppendControl(view.doc.content.controls, sw);
    original = sw;
  }
  // Service lambdas set by the tests capture locals by reference and would dangle once the test
  // has ended.
  ~ControlCommands() override { GetControlCommandServices() = ControlCommandServices{}; }
  ElementSlot& Slot() { return view.doc.content.controls.slots[0]; }

  FakeView view;
  RecordBytes original;
};

// The script runs while the sheet is modal, which is when the being-edited mark can be seen set.
// Grid cells count from 0 and corners are inclusive, so with 20-dot cells right cell 2 ends at (2
// + 1) * 20 - 1 = 59. The undo entry has to hold the old record and its index, which together are
// enough to put the control back.
TEST_F(ControlCommands, ConfirmedEditReplacesTheRecordWithOneUndoEntry) {
  bool markedWhileOpen = false;
  Script([&](CCtrlSheet& s) {
    markedWhileOpen = (Slot().flags & kSlotBeingEdited) != 0;
    EXPECT_EQ(s.caption(), "Switch");
    Type(s, 1, arr::GridRight, "2");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(EditControlProperties(view, 0), 1) << LastBox();
  EXPECT_TRUE(markedWhileOpen);
  EXPECT_FALSE(Slot().flags & kSlotBeingEdited);
  EXPECT_EQ(RecRect(Slot().record, 18), (Rect16{{0, 0}, {59, 19}}));
  EXPECT_EQ(Slot().record.size(), 144u);
  ASSERT_EQ(view.doc.undo.At(0).kind, kUndoControlProperties);
  ASSERT_EQ(view.doc.undo.At(0).p[0]->controls.size(), 1u);
  EXPECT_EQ(view.doc.undo.At(0).p[0]->controls[0].slot.record, original);
  EXPECT_EQ(view.doc.undo.At(0).p[0]->controls[0].index, 0u);
  // The new rectangle, 60 dots wide, covers the old one of 20 dots, so a single repaint takes in
  // both.
  EXPECT_EQ(view.repainted, (std::vector<Rect16>{Rect16{{0, 0}, {59, 19}}}));
  EXPECT_EQ(view.doc.modified, 1u);
}

// A field is changed before Cancel to show that edits stay in the sheet until OK. The being-edited
// mark has to be cleared on this path too.
TEST_F(ControlCommands, CancelledEditChangesNothing) {
  Script([](CCtrlSheet& s) {
    Type(s, 1, arr::GridRight, "2");
    s.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(EditControlProperties(view, 0), 0);
  EXPECT_EQ(Slot().record, original);
  EXPECT_EQ(Slot().flags & kSlotBeingEdited, 0);
  EXPECT_TRUE(view.doc.IsUndoEmpty());
  EXPECT_TRUE(view.repainted.empty());
  EXPECT_EQ(view.doc.modified, 0u);
}

TEST_F(ControlCommands, UnchangedConfirmStillRecordsUndoAndClearsRedo) {
  // The planted redo entry makes the clearing visible. OK counts as an edit even with no field
  // changed, so the undo entry and the modified mark do not depend on comparing records.
  view.doc.redo.Push(UndoEntry{kUndoMove, {MakeIndexes(), nullptr, nullptr}});
  Script([](CCtrlSheet& s) { s.UserClick(plat::kIdOk); });
  EXPECT_EQ(EditControlProperties(view, 0), 1);
  EXPECT_EQ(view.doc.undo.At(0).kind, kUndoControlProperties);
  EXPECT_TRUE(view.doc.IsRedoEmpty());
  EXPECT_EQ(view.doc.modified, 1u);
}

TEST_F(ControlCommands, AnIndexPastTheTableOpensNothing) {
  EXPECT_EQ(EditControlProperties(view, 1), 0);
  EXPECT_EQ(EditControlProperties(view, -1), 0);
  EXPECT_TRUE(ui.modalRuns().empty());
}

TEST_F(ControlCommands, NewSwitchIsNamedSetUpInArrangeModeAndSnappedToTheGrid) {
  std::string name, okText;
  Script([&](CCtrlSheet& s) {
    name = s.Page(0).Item(attr::Name).text();
    okText = s.Item(plat::kIdOk).text();
    Type(s, 1, arr::GridRight, "0");  // over SWT000: not tested before placement
    // Bottom cell 1 spans cells 0 to 1, so the height is 2 * 20 = 40 dots, while right cell 0
    // gives 20 dots of width: the size (20, 40) checked below.
    s.Page(1).UserSetText(arr::GridBottom, "1");
    s.UserClick(plat::kIdOk);
  });
  PlaceNewControl(view, kCtrlSwitch);
  EXPECT_EQ(name, "SWT001");
  EXPECT_EQ(okText, "Arrangement");
  const Placement& pl = view.placement;
  EXPECT_EQ(pl.kind, 3);
  ASSERT_EQ(pl.control.size(), kControlBufferSize);
  EXPECT_EQ(RecType(pl.control), kCtrlSwitch);
  EXPECT_EQ(GetControlRecordName(pl.control), "SWT001");
  EXPECT_EQ(pl.size, (Point16{20, 40}));
  EXPECT_TRUE(pl.snap.on);
  EXPECT_EQ(pl.snap.pitch, 20);
  EXPECT_EQ(view.snapSourceSet, 1);
  EXPECT_EQ(view.placementsBegun, 1);
  EXPECT_EQ(view.doc.content.controls.count, 1);  // placed later, by the placement states
}

TEST_F(ControlCommands, CancelledNewControlLeavesNothingPrepared) {
  // With false as the answer the Name field opens empty instead of showing a generated name such
  // as SWT001.
  GetControlCommandServices().autoName = [] { return false; };
  std::string name = "?";
  Script([&](CCtrlSheet& s) {
    name = s.Page(0).Item(ctl::SelectorSwitchAttribute::Name).text();
    s.UserClick(plat::kIdCancel);
  });
  PlaceNewControl(view, kCtrlSelector);
  EXPECT_EQ(name, "");
  // The empty record is the sign that nothing is prepared; the kind is no such sign, since it
  // keeps its value after Cancel.
  EXPECT_TRUE(view.placement.control.empty());
  EXPECT_EQ(view.placement.kind, 4);  // set before the sheet ran
  EXPECT_EQ(view.placementsBegun, 0);
}

// The document kind gates the two commands in opposite ways: new controls need a library part,
// library members a screen. The wrong kind has to return before a dialog opens, so `asked` stays 0
// until the last call.
TEST_F(ControlCommands, ControlsArePreparedOnlyInLibraryParts) {
  view.doc.kind = kDocScreen;
  PlaceNewControl(view, kCtrlSwitch);
  EXPECT_TRUE(ui.modalRuns().empty());
  int asked = 0;
  GetControlCommandServices().selectPart = [&](const ScreenDisplayInfo&, int) {
    ++asked;
    return std::optional<std::string>();
  };
  view.doc.kind = kDocLibraryPart;
  PlaceLibraryMember(view, 3);
  EXPECT_EQ(asked, 0);
  view.doc.kind = kDocScreen;
  PlaceLibraryMember(view, 3);
  EXPECT_EQ(asked, 1);
}

TEST_F(ControlCommands, AMemberMissingFromTheLibraryIsReported) {
  view.doc.kind = kDocScreen;
  GetControlCommandServices().selectPart = [](const ScreenDisplayInfo&, int) {
    return std::optional<std::string>("NOPART");
  };
  PlaceLibraryMember(view, 0);
  EXPECT_EQ(LastBox().substr(0, LastBox().find('\n')), "E232: Data not exist in library.");
  EXPECT_EQ(view.placementsBegun, 0);
}

// Execute returns true although the sheet is cancelled, so it tells that the command was handled,
// not that something was prepared. The kind, which outlives Cancel, shows which control was asked
// for: 19 is 3 + 16, the entry at index 16 of the kinds table.
TEST_F(ControlCommands, CommandsReachTheirTypesAndCategories) {
  plat::CommandTarget target;
  RegisterControlCommands(view, target);
  Script([](CCtrlSheet& s) { s.UserClick(plat::kIdCancel); });
  EXPECT_TRUE(target.Execute(cmd::CreateSpecialSwitch));
  EXPECT_EQ(view.placement.kind, 19);
  int category = -1;
  GetControlCommandServices().selectPart = [&](const ScreenDisplayInfo&, int c) {
    category = c;
    return std::optional<std::string>();
  };
  view.doc.kind = kDocScreen;
  EXPECT_TRUE(target.Execute(cmd::PartsHostCommand));
  EXPECT_EQ(category, 12);
}

// The keyword with its '#' may have text before or after it. The flag chooses the set that counts:
// false takes #CAA100 and #MAA100, true takes #MT1A and #CT1A. A keyword from the other set does
// not match, as the third and sixth cases show.
TEST(ErrorPartName, KeywordsByGenerationInAnyCase) {
  EXPECT_TRUE(IsErrorPartName("ab#caa100", false));
  EXPECT_TRUE(IsErrorPartName("#MAA100X", false));
  EXPECT_FALSE(IsErrorPartName("#MT1A", false));
  EXPECT_TRUE(IsErrorPartName("x#mt1a", true));
  EXPECT_TRUE(IsErrorPartName("#CT1A", true));
  EXPECT_FALSE(IsErrorPartName("#CAA100", true));
  EXPECT_FALSE(IsErrorPartName("PUMP", false));
}

}  // namespace

namespace {

// "Property of arrangement parts" opens the sheets restricted on the part's own table.
TEST_F(ControlCommands, ControlsInsideAPartAreEditedRestrictedOnThePartsTable) {
  // This table is separate from the document's. EditControlInTable is given no view, so the undo
  // entry and repaint of EditControlProperties play no part here.
  ControlTable partTable;
  AppendControl(partTable, original);
  bool reamGreyed = false;
  Script([&](CCtrlSheet& s) {
    reamGreyed = !s.Page(0).Item(attr::ReamX).enabled();
    s.Page(0).UserSetText(attr::Name, "SWT009");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(EditControlInTable(partTable, 0, info, true), 1);
  EXPECT_TRUE(reamGreyed);
  EXPECT_EQ(GetControlRecordName(partTable.slots[0].record), "SWT009");
  EXPECT_EQ(partTable.slots[0].flags & kSlotBeingEdited, 0);

  // A clock is not editable in restricted mode: the call returns 0 before a sheet opens, so the
  // number of modal runs stays at the 1 from the switch.
  AppendControl(partTable, MakeControlRecord(kCtrlClock));
  EXPECT_EQ(EditControlInTable(partTable, 1, info, true), 0);
  EXPECT_EQ(ui.modalRuns().size(), 1u);
}

}  // namespace

namespace {

TEST_F(ControlCommands, EachBuiltSheetHasThePagesOfTheSheetTable) {
  for (const ControlKindEntry& entry : ControlKinds()) {
    RecordBytes rec = MakeControlRecord(entry.type);
    auto sheet = MakeControlSheet(entry.type, &table, &rec, &info, "", 0, 0);
    ASSERT_TRUE(sheet) << entry.Letters();
    int pages = entry.row->pages[2] ? 3 : 2;
    ASSERT_EQ(sheet->pageCount(), pages) << entry.Letters();
    for (int i = 0; i < pages; ++i) EXPECT_EQ(sheet->Page(i).templateId(), entry.row->pages[i]) << entry.Letters();
    EXPECT_EQ(sheet->type(), entry.type);
  }
  EXPECT_EQ(FindControlKind(kCtrlLargeCharLamp)->pages[1], 311u);
  // For a type without a row both the lookup and the sheet factory answer null, so a caller has to
  // test the result.
  EXPECT_EQ(FindControlKind(0x221), nullptr);
  EXPECT_FALSE(MakeControlSheet(0x221, &table, nullptr, &info, "", 0, 0));
}

// The kinds stand in the order of the Control bar and the Create > Control menu, which their
// placement kinds follow from 3: the bar offers every kind, the menu those that are not newer.
TEST(ControlKinds, FollowTheControlBarAndTheControlMenu) {
  std::vector<plat::CtrlId> all, older;
  CQxDoc part, screen;
  part.kind = kDocLibraryPart;
  screen.kind = kDocScreen;
  for (size_t i = 0; i < ControlKinds().size(); ++i) {
    const ControlKindEntry& k = ControlKinds()[i];
    // The placement kind is the table index plus 3: index 0 gives 3, index 1 gives 4. Moving a row
    // therefore changes its number, and the bar and menu comparisons below fail unless they move
    // with it.
    EXPECT_EQ(k.placementKind, int(3 + i)) << k.Letters();
    EXPECT_EQ(FindControlKindOfPlacement(k.placementKind), &k);
    EXPECT_EQ(PlacementKindOf(k.type), k.placementKind);
    EXPECT_EQ(FindControlKind(k.type), k.row);
    all.push_back(k.row->createCommand);
    if (!k.row->newer) older.push_back(k.row->createCommand);
    // Its Create command has its row (command_rows.cpp): offered in library parts only.
    EXPECT_TRUE(part.IsCommandEnabled(k.row->createCommand)) << k.Letters();
    EXPECT_FALSE(screen.IsCommandEnabled(k.row->createCommand)) << k.Letters();
  }
  for (const PartCategoryCommand& c : kPartCategoryCommands) {
    EXPECT_TRUE(screen.IsCommandEnabled(c.command)) << c.category;
    EXPECT_FALSE(part.IsCommandEnabled(c.command)) << c.category;
  }
  EXPECT_EQ(FindControlKindOfPlacement(2), nullptr);
  EXPECT_EQ(FindControlKindOfPlacement(int(3 + kControlKindCount)), nullptr);
  std::vector<plat::CtrlId> buttons;
  const plat::ToolBarTemplate* bar = qxres::ToolBar(191);
  ASSERT_NE(bar, nullptr);
  for (const auto& b : bar->buttons)
    if (!b.separator()) buttons.push_back(b.command);
  EXPECT_EQ(buttons, all);
  std::vector<plat::CtrlId> items;
  for (const auto& popup : qxres::Menu(128).items)
    for (const auto& sub : popup.items)
      if (sub.text == "Control(&C)")
        for (const auto& item : sub.items) items.push_back(item.id);
  EXPECT_EQ(items, older);
}

}  // namespace

namespace {

// A screen, a part library with one part file (members' texts below the program folder), and the
// browser's and dialog's answers.
class LibraryMembers : public ControlCommands {
 protected:
  LibraryMembers() {
    folder = std::string(QX_TEST_TMP) + "/members/";
    // Files from an earlier run are removed first; GONE.APT in particular must not exist.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto part = fixtures::LibraryPart(60, 40, 4, 16);
    EXPECT_TRUE(plat::SaveFile(folder + "PUMP.APT", fixtures::PartImage(*part)));
    library.SetProgramFolder(folder);
    library.AddClass(1, 0, "Switches", 3, 0);
    // The first two names share one file, so an error part and a plain part can be compared with
    // the same contents. GONE has an index entry but no file, which is reported as E245, while a
    // name absent from the index is reported as E232.
    library.AddMember("P#caa100", 1, "PUMP.APT", 0);
    library.AddMember("PUMP", 1, "PUMP.APT", 0);
    library.AddMember("GONE", 1, "GONE.APT", 0);
    // The environment keeps a pointer to a member of this fixture. The destructor body resets it
    // before the members are destroyed.
    GetDocEnvironment().library = &library;
    GetDocEnvironment().libraryFolder = folder;
    view.doc.kind = kDocScreen;
    auto& s = GetControlCommandServices();
    // `member` is read at the time of the call, so a test can change the answer between two
    // placements.
    s.selectPart = [this](const ScreenDisplayInfo&, int) { return std::optional<std::string>(member); };
    s.arrangeProperty = [this](PartTable&, RecordBytes& rec, const ScreenDisplayInfo&) {
      arranged = rec;
      return true;
    };
  }
  ~LibraryMembers() override { GetDocEnvironment() = DocEnvironment{}; }
  std::string Headline() const { return LastBox().substr(0, LastBox().find('\n')); }

  std::string folder, member;
  LibraryIndex library;
  RecordBytes arranged;
};

TEST_F(LibraryMembers, APartIsPreparedWithItsImageAndTheScreensDepthAndPitch) {
  member = "PUMP";
  PlaceLibraryMember(view, 3);
  const Placement& pl = view.placement;
  ASSERT_EQ(pl.kind, 1) << LastBox();
  auto file = plat::LoadFile(folder + "PUMP.APT");
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(pl.part.size(), file->size() + 42);
  // The record seen by the property step is the one prepared, so it must be complete by then.
  EXPECT_EQ(pl.part, arranged);
  EXPECT_EQ(RecU16(pl.part, 0), 0x300);
  EXPECT_EQ(GetPartRecordName(pl.part), "B000");
  EXPECT_EQ(RecU32(pl.part, 36), file->size());
  EXPECT_EQ(RecRect(pl.part, 18), (Rect16{{0, 0}, {59, 39}}));
  EXPECT_EQ(RecU16(pl.part, 316), 8);   // the screen's depth code
  EXPECT_EQ(RecU16(pl.part, 318), 20);  // and switch pitch
  EXPECT_EQ(pl.size, (Point16{60, 40}));
  EXPECT_EQ(view.placementsBegun, 1);
}

// The name contains #caa100, which matches in any letter case. The part is therefore named ERRPTS,
// where the same file placed as PUMP gets the generated name B000.
TEST_F(LibraryMembers, AnErrorPartIsNamedAndClosed) {
  member = "P#caa100";
  PlaceLibraryMember(view, 9);
  ASSERT_EQ(view.placement.kind, 1) << LastBox();
  EXPECT_EQ(GetPartRecordName(view.placement.part), "ERRPTS");
  EXPECT_EQ(RecU16(view.placement.part, 28), 3);
  EXPECT_EQ(RecU16(view.placement.part, 30), 1);
}

TEST_F(LibraryMembers, MissingOrOversizedMembersAreReported) {
  member = "GONE";
  PlaceLibraryMember(view, 0);
  EXPECT_EQ(Headline(), "E245: Cannot refer file to library.");
  member = "PUMP";
  // Columns 0 to 58 are 59 dots against the part's 60. The view holds `info` by reference, so the
  // next call sees the new area. Of the three calls only the last may begin a placement.
  info.area = Rect16{{0, 0}, {58, 479}};  // one dot narrower than the part
  PlaceLibraryMember(view, 0);
  EXPECT_EQ(Headline(), "E215: Cannot be arranged because size out of side.");
  info.area = Rect16{{0, 0}, {59, 479}};  // exactly as wide
  PlaceLibraryMember(view, 0);
  EXPECT_EQ(view.placement.kind, 1);
  EXPECT_EQ(view.placementsBegun, 1);
}

}  // namespace
