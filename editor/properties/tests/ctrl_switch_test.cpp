// The switch sheet driven as a user drives it: record bytes after OK and Cancel, the checks with
// their messages and focus, the modes, and the page set-up.
#include <gtest/gtest.h>

#include "editor/common/dialogs/pickers.h"
#include "editor/doc/new_control.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace attr = ctl::SwitchAttribute;
namespace arr = ctl::SwitchArrangementColor;
namespace oper = ctl::SwitchOperationParameter;

// A switch record as the file holds it, with bytes no page edits set to 0xEE.
RecordBytes SwitchRecord(const std::string& name, Rect16 dots, int reamX = 1, int intervalX = 0, int reamY = 1,
                         int intervalY = 0) {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
  // The filler is non-zero so that the tests can see OK clear these ranges.
  std::fill(r.begin() + 74, r.begin() + 78, 0xEE);
  std::fill(r.begin() + 80, r.begin() + 114, 0xEE);
  SetControlRecordName(r, name);
  SetRecRect(r, 18, dots);
  SetRecI16(r, 26, int16_t(reamX));
  SetRecI16(r, 28, int16_t(intervalX));
  SetRecI16(r, 30, int16_t(reamY));
  SetRecI16(r, 32, int16_t(intervalY));
  return r;
}

// Fixture for the switch sheet. record holds the bytes as loaded and buffer is the copy the sheet
// edits. The neighbour SWT002 in the table gives the name and overlap checks something to hit.
// Tests queue their user actions with Script, call Run, and then look at buffer and at the message
// boxes shown. Changing record alone has no effect on the sheet; a test that alters it must copy
// it to buffer again.
class SwitchSheet : public SheetTest {
 protected:
  SwitchSheet() {
    // The interval of 40 dots is two cells. With ream X at 2 the second copy would start at column
    // 2 + 2 + 2 = 6, exactly where SWT002 stands, and several tests rely on this.
    record = SwitchRecord("SWT001", Rect16{{40, 60}, {79, 99}}, 1, 40);  // cells (2,3)-(3,4)
    SetRecI16(record, 34, 1);           // alternate
    SetRecText(record, 36, 10, "BRICK");
    SetRecText(record, 46, 10, "PLATE");
    SetRecI16(record, 56, 1);           // replace
    // OK writes this word back as 1, so the expected records below have to change it even where no
    // one clicks the box.
    SetRecU16(record, 58, 5);           // reverse: any non-zero word
    SetRecU16(record, 60, 1);
    SetRecI16(record, 62, 1);
    SetRecI16(record, 64, 2);
    SetRecU16(record, 66, 0x8001);
    SetRecU16(record, 68, 3);
    SetRecU16(record, 70, 4);
    SetRecI16(record, 72, 1);
    SetRecU16(record, 78, 1);
    SetRecText(record, 114, 4, "01");
    SetRecText(record, 118, 16, "D100");
    SetRecU16(record, 134, 1);
    SetRecI32(record, 136, 1);
    SetRecI32(record, 140, 0);
    Add(SwitchRecord("SWT002", Rect16{{120, 60}, {139, 79}}));  // cell (6,3)
    buffer = record;
    // The buffer is longer than the record, and its tail of 0x55 shows any write past the record's
    // end.
    buffer.resize(kControlBufferSize, 0x55);
  }
  int Run(uint32_t arrange = 0, int32_t restricted = 0) {
    CCtrlSWT sheet(&table, &buffer, &info, "Switch", arrange, restricted);
    return sheet.DoModal();
  }
  // The first 144 bytes are the switch record itself, cut out so that they compare with record
  // without the tail.
  RecordBytes Head() const { return RecordBytes(buffer.begin(), buffer.begin() + 144); }

  RecordBytes record, buffer;
};

TEST_F(SwitchSheet, OkWritesEveryEditedFieldAndZeroesTheRest) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::Name, "START");
    s.Page(0).UserSetText(attr::ReamY, "2");
    s.Page(0).UserClick(attr::TypeAutoRepeat);
    // The loaded left column is 2, so the corners now arrive in reverse order. The sheet sorts
    // them instead of refusing them.
    Type(s, 1, arr::GridRight, "1");            // right-bottom X left of left-top X
    s.Page(1).UserSelect(arr::ColorOn, 7);
    s.Page(1).UserSetText(arr::TextureOff, "STEEL");
    Type(s, 2, oper::Station, "2");
    s.Page(2).UserSetText(oper::DeviceEdit, "M10");
    s.Page(2).UserSetText(oper::ValueOn, "-5");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  RecordBytes expected = record;
  std::fill(expected.begin() + 74, expected.begin() + 78, 0);
  std::fill(expected.begin() + 80, expected.begin() + 114, 0);
  SetControlRecordName(expected, "START");
  SetRecI16(expected, 30, 2);
  SetRecI16(expected, 34, 2);
  // Columns 1 to 2 give dots 1 * 20 = 20 to 3 * 20 - 1 = 59. The rows stay at 3 to 4, dots 60 to
  // 99.
  SetRecRect(expected, 18, Rect16{{20, 60}, {59, 99}});  // cells 1..2 ordered
  SetRecU16(expected, 58, 1);
  SetRecU16(expected, 68, 7);
  SetRecText(expected, 46, 10, "STEEL");
  SetRecText(expected, 114, 4, "2");
  SetRecText(expected, 118, 16, "M10");
  SetRecI32(expected, 136, -5);
  EXPECT_EQ(Head(), expected);
  EXPECT_EQ(buffer[144], 0x55);  // the buffer beyond the record is not the sheet's
}

TEST_F(SwitchSheet, CancelLeavesTheBufferUntouched) {
  // The whole buffer is kept here, not just its head, so the bytes after the record are compared
  // too.
  RecordBytes before = buffer;
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::Name, "OTHER");
    Type(s, 1, arr::GridLeft, "9");
    s.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(Run(), plat::kIdCancel);
  EXPECT_EQ(buffer, before);
}

TEST_F(SwitchSheet, PagesNeverOpenedStoreTheirLoadedValues) {
  // Each corner is divided by the pitch and truncated: 45 and 61 fall in column 2 and row 3, 83
  // and 99 in column 4 and row 4. Written back as whole cells, the left edge moves to 40, the top
  // to 60 and the right edge to 5 * 20 - 1 = 99.
  SetRecRect(record, 18, Rect16{{45, 61}, {83, 99}});  // not on the grid
  buffer = record;
  // Pages 1 and 2 are never activated, yet OK must still write their fields from the loaded values
  // and not as blanks or zeros.
  Script([](CCtrlSheet& s) { s.UserClick(plat::kIdOk); });
  ASSERT_EQ(Run(), plat::kIdOk);
  RecordBytes expected = record;
  std::fill(expected.begin() + 74, expected.begin() + 78, 0);
  std::fill(expected.begin() + 80, expected.begin() + 114, 0);
  SetRecU16(expected, 58, 1);
  SetRecRect(expected, 18, Rect16{{40, 60}, {99, 99}});  // truncated cells, written cell-aligned
  EXPECT_EQ(Head(), expected);
}

// Both refusals come before any window opens: DoModal returns 0, which is neither the OK nor the
// Cancel result, and no modal run is recorded.
TEST_F(SwitchSheet, DoModalRefusesAMissingBufferOrAnotherType) {
  CCtrlSWT none(&table, nullptr, &info, "Switch", 0, 0);
  EXPECT_EQ(none.DoModal(), 0);
  RecordBytes lamp = MakeControlRecord(kCtrlLamp);
  CCtrlSWT other(&table, &lamp, &info, "Switch", 0, 0);
  EXPECT_EQ(other.DoModal(), 0);
  EXPECT_TRUE(ui.modalRuns().empty());
}

// Each failed check shows its message, focuses its field and keeps the sheet open.
TEST_F(SwitchSheet, FailedChecksShowTheirMessageAndFocusTheField) {
  // One row is one bad entry: the page and field to type in, the text, the message expected, and
  // the field that must have the focus afterwards. The last differs from the typed field when a
  // wider area overlaps, since that is reported on the left grid edit. The name row in lower case
  // shows that names are compared without regard to case.
  struct Case {
    int page;
    plat::CtrlId field;
    const char* text;
    const char* message;
    plat::CtrlId focus;
  } cases[] = {
      {0, attr::Name, "", "Name invalid.", attr::Name},
      {0, attr::Name, "A:B", "Name invalid.", attr::Name},
      {0, attr::Name, "swt002", "Name has already been used.", attr::Name},
      {0, attr::ReamX, "0", "Ream X is outside.", attr::ReamX},
      {0, attr::ReamY, "0", "Ream Y is outside.", attr::ReamY},
      {0, attr::ReamX, "", "Enter a whole number in \"Ream and interval X\".", attr::ReamX},
      {0, attr::ReamX, "2", "Switch area overlap with the other switch.", attr::ReamX},       // copies at 2 and 6
      {1, arr::GridRight, "6", "Switch area overlap with the other switch.", arr::GridLeft},  // cells 2..6
      {1, arr::GridLeft, "", "Enter a whole number in \"LeftTop grid\".", arr::GridLeft},
      {2, oper::ValueOn, "1x", "Enter a whole number in \"Writing when ON\".", oper::ValueOn},
  };
  for (const Case& c : cases) {
    // Without this, LastBox could return the message of an earlier row and hide a check that
    // showed nothing.
    ui.boxes.Clear();
    RecordBytes before = buffer;
    bool stayed = false;
    plat::CtrlId focus = 0;
    Script([&](CCtrlSheet& s) {
      Type(s, c.page, c.field, c.text);
      s.UserClick(plat::kIdOk);
      // These are read inside the script, while the sheet is still open. Once Run returns, the
      // local sheet is gone.
      stayed = s.IsOpen() && s.activeIndex() == c.page;
      focus = s.Page(c.page).focus();
    });
    // The script stops with the sheet still open after the refused OK, and the run then ends as a
    // cancel. That keeps buffer as loaded for the next row.
    EXPECT_EQ(Run(), plat::kIdCancel) << c.text;
    EXPECT_EQ(LastBox(), Invalid(c.message)) << c.field << " " << c.text;
    EXPECT_TRUE(stayed) << c.text;
    EXPECT_EQ(focus, c.focus) << c.text;
    EXPECT_EQ(buffer, before);
  }
}

TEST_F(SwitchSheet, AnUnchangedNamePassesBecauseTheSlotIsBeingEdited) {
  // This entry has the same name and the same cells as the record being edited. Without the flag
  // set on the next line it would fail both the name check and the overlap check against itself.
  Add(SwitchRecord("SWT001", Rect16{{40, 60}, {79, 99}}, 1, 40));
  // Slot 0 is SWT002, added by the fixture, so the entry just added is slot 1.
  table.slots[1].flags |= kSlotBeingEdited;
  Script([](CCtrlSheet& s) {
    Type(s, 1, arr::GridLeft, "2");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(), plat::kIdOk) << LastBox();
}

TEST_F(SwitchSheet, LeavingAPageRunsItsChecks) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::ReamY, "0");
    // Switching pages runs the checks of the page being left, and a failure keeps that page
    // active. A script must therefore put a bad value right before it moves on.
    EXPECT_FALSE(s.SetActivePage(1));
    EXPECT_EQ(s.activeIndex(), 0);
  });
  Run();
  EXPECT_EQ(LastBox(), Invalid("Ream Y is outside."));
}

TEST_F(SwitchSheet, ArrangeModeRenamesOkAndSkipsTheOverlapTest) {
  std::string okText;
  Script([&](CCtrlSheet& s) {
    okText = s.Item(plat::kIdOk).text();
    // The second copy starts at column 6, which is refused outside arrange mode.
    Type(s, 0, attr::ReamX, "2");  // over SWT002
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(1), plat::kIdOk) << LastBox();
  EXPECT_EQ(okText, "Arrangement");
  EXPECT_EQ(RecI16(buffer, 26), 2);
}

// Restricted mode locks position, repetition and the enable box, but leaves name, textures,
// colours and the device open to editing.
TEST_F(SwitchSheet, RestrictedModeGreysTheGeometryAndTheEnableBox) {
  Script([](CCtrlSheet& s) {
    for (plat::CtrlId id : {attr::ReamStepGroup, attr::ReamX, attr::ReamXSpin, attr::IntervalX, attr::ReamY,
                            attr::IntervalY, attr::IntervalYCaption})
      EXPECT_FALSE(s.Page(0).Item(id).enabled()) << id;
    EXPECT_TRUE(s.Page(0).Item(attr::Name).enabled());
    ASSERT_TRUE(s.SetActivePage(1));
    for (plat::CtrlId id :
         {arr::ArrangementInformationGroup, arr::GridLeft, arr::GridLeftSpin, arr::GridBottom, arr::GridBottomSpin})
      EXPECT_FALSE(s.Page(1).Item(id).enabled()) << id;
    EXPECT_TRUE(s.Page(1).Item(arr::TextureOn).enabled());
    EXPECT_TRUE(s.Page(1).Item(arr::ColorOn).enabled());
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(oper::Enable).enabled());
    // Only the enable box itself is locked. The fields it governs still follow its loaded state,
    // which is on here.
    EXPECT_TRUE(s.Page(2).Item(oper::DeviceEdit).enabled());  // operation is enabled in the record
  });
  Run(0, 1);
}

TEST_F(SwitchSheet, FirstGenerationGreysTheReamEditsAndKeepsTheirValues) {
  GetSheetServices().firstGeneration = [] { return true; };
  Script([](CCtrlSheet& s) {
    for (plat::CtrlId id : {attr::ReamX, attr::ReamXSpin, attr::IntervalX, attr::IntervalXSpin, attr::ReamY,
                            attr::ReamYSpin, attr::IntervalY, attr::IntervalYSpin})
      EXPECT_FALSE(s.Page(0).Item(id).enabled()) << id;
    EXPECT_TRUE(s.Page(0).Item(attr::ReamIntervalXLabel).enabled());
    // Greyed edits must still be stored, so OK has to bring back the loaded ream of 1 and interval
    // of 40 dots.
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk);
  EXPECT_EQ(RecI16(buffer, 26), 1);
  EXPECT_EQ(RecI16(buffer, 28), 40);
}

TEST_F(SwitchSheet, EnableBoxGreysTheOperationFieldsWhichKeepTheirValues) {
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(2));
    plat::Window& p = s.Page(2);
    EXPECT_TRUE(p.Item(oper::ValueOn).enabled());
    // The record loads with operation enabled, so one click turns it off.
    p.UserClick(oper::Enable);
    for (plat::CtrlId id : {oper::StationDeviceLabel, oper::Station, oper::StationSpin, oper::DeviceEdit,
                            oper::DeviceKeyboard, oper::Synchronize, oper::ValueOn, oper::ValueOffTenKey})
      EXPECT_FALSE(p.Item(id).enabled()) << id;
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk);
  EXPECT_EQ(RecU16(buffer, 78), 0);
  // Turning operation off clears its flag but not the device text, so the setting is still there
  // if it is enabled again.
  EXPECT_EQ(RecText(buffer, 118, 16), "D100");
}

TEST_F(SwitchSheet, PioOutputIsShownAsSixteenBitsAndReadFromItsFirstCharacter) {
  std::string shown;
  Script([&](CCtrlSheet& s) {
    shown = s.Page(0).Item(attr::PioOutput).text();
    // The three characters are read as the binary digits 111, which gives 7. A short text fills
    // the low bits and is not padded on the right to sixteen.
    s.Page(0).UserSetText(attr::PioOutput, "1x1");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk);
  EXPECT_EQ(shown, "1000000000000001");
  EXPECT_EQ(RecU16(buffer, 66), 7);  // any character but '0' is a one
}

TEST_F(SwitchSheet, SetUpFollowsTheDisplay) {
  Script([](CCtrlSheet& s) {
    const plat::Window& a = s.Page(0);
    // The screen is 640 x 480 with a pitch of 20, so 32 columns and 24 rows fit. The ream spins
    // stop at those counts, while the grid spins stop one lower because positions start at 0.
    EXPECT_EQ(a.Item(attr::ReamXSpin).upper(), 32);
    EXPECT_EQ(a.Item(attr::ReamYSpin).upper(), 24);
    EXPECT_EQ(a.Item(attr::IntervalXSpin).upper(), 30);
    EXPECT_EQ(a.Item(attr::IntervalYSpin).upper(), 22);
    EXPECT_EQ(a.Item(attr::ReamX).limit(), 3u);
    EXPECT_TRUE(a.Item(attr::ReamX).style() & plat::style::kEditNumber);
    EXPECT_EQ(a.Item(attr::PioOutput).limit(), 16u);
    ASSERT_TRUE(s.SetActivePage(1));
    EXPECT_EQ(s.Page(1).Item(arr::GridLeftSpin).upper(), 31);
    EXPECT_EQ(s.Page(1).Item(arr::GridBottomSpin).upper(), 23);
    // The top edge at dot 60 is shown as its row, 60 / 20 = 3.
    EXPECT_EQ(s.Page(1).Item(arr::GridTop).text(), "3");
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_EQ(s.Page(2).Item(oper::StationSpin).upper(), 999);  // the station keeps to its three digits
    // One less than the 16 bytes the device field has in the record.
    EXPECT_EQ(s.Page(2).Item(oper::DeviceEdit).limit(), 15u);
    EXPECT_EQ(s.Page(2).Item(oper::DeviceKeyboard).tip(), "Input from keyboard");
    EXPECT_EQ(s.Page(2).Item(oper::ValueOnTenKey).tip(), "Input value from ten-key");
    EXPECT_NE(s.Page(2).Item(oper::ValueOnTenKey).bitmap(), nullptr);
  });
  Run();
}

TEST_F(SwitchSheet, ColourCombosOfferTheDisplaysColours) {
  // Pairs of colour depth and entries offered. One bit gives three entries rather than two, so the
  // count cannot be taken as a plain power of two.
  for (auto [bits, count] : {std::pair{1, 3}, {4, 16}, {8, 256}}) {
    info.colorBits = int16_t(bits);
    int offered = 0, selected = -1;
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(1));
      offered = s.Page(1).Item(arr::ColorOff).count();
      selected = s.Page(1).Item(arr::ColorOff).curSel();
    });
    Run();
    EXPECT_EQ(offered, count) << bits;
    // The stored OFF colour is 4, which a list of three entries does not have. The selection must
    // be the folded index, not the stored number.
    EXPECT_EQ(selected, FoldColorIndex(4, count)) << bits;
  }
}

// Edits hold UTF-8 while the record holds the project's code page, so a text's length in bytes
// changes on the way to the record.
TEST_F(SwitchSheet, TextsAreStoredInTheCodePageAndCutOnCharacterBoundaries) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::Name, "\xE6\x97\xA5\xE6\x9C\xAC");  // two kanji in UTF-8
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2)
        .Item(oper::DeviceEdit)
        .SetText(
            "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"
            "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F");  // eight kana: 16 bytes
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  // The two kanji take six bytes in UTF-8 and four in the Shift-JIS form stored here.
  EXPECT_EQ(RecText(buffer, 8, 10), "\x93\xFA\x96\x7B");
  // Each kana takes two bytes in the record, so eight would need all 16. The last one is dropped
  // whole, leaving 14 bytes, because a cut at 15 would leave half a character.
  EXPECT_EQ(RecText(buffer, 118, 16).size(), 14u);  // seven whole characters
}

TEST_F(SwitchSheet, ACharacterTheCodePageLacksIsRefusedByName) {
  plat::CtrlId focus = 0;
  Script([&](CCtrlSheet& s) {
    // The letter A can be stored but the emoji after it cannot. The message must quote the whole
    // four-byte character, and the name is refused rather than stored with a substitute.
    Type(s, 0, attr::Name, "A\xF0\x9F\x98\x80");
    s.UserClick(plat::kIdOk);
    focus = s.Page(0).focus();
  });
  EXPECT_EQ(Run(), plat::kIdCancel);
  EXPECT_EQ(LastBox(), Invalid("The character \"\xF0\x9F\x98\x80\" cannot be stored in the project's code page."));
  EXPECT_EQ(focus, attr::Name);
}

TEST_F(SwitchSheet, GridValuesWhoseDotsLeaveSixteenBitsAreRefused) {
  info.cellPitch = 40;
  Script([](CCtrlSheet& s) {
    // 901 * 40 - 1 is 36039, above the 32767 that a signed 16-bit coordinate can hold.
    Type(s, 1, arr::GridRight, "900");  // 901 * 40 - 1 wraps
    s.UserClick(plat::kIdOk);
    EXPECT_EQ(s.Page(1).focus(), arr::GridRight);
    // The right column goes back in range first; otherwise its check would fail again and hide the
    // one for the interval.
    s.Page(1).UserSetText(arr::GridRight, "1");
    // The edit takes cells but the record takes dots: 999 * 40 = 39960 does not fit in 16 bits
    // either.
    Type(s, 0, attr::IntervalX, "999");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(), plat::kIdCancel);
  ASSERT_EQ(ui.boxes.shown().size(), 2u);
  EXPECT_EQ(ui.boxes.shown()[0].box.text, Invalid("Arrangement grid is outside."));
  EXPECT_EQ(ui.boxes.shown()[1].box.text, Invalid("Interval X is outside."));
}

}  // namespace

namespace {

TEST_F(SwitchSheet, ButtonsOpenTheirInputRoutinesForTheirEdits) {
  GetSheetServices().selectTexture = [](const ScreenDisplayInfo&) { return std::optional<std::string>("STEEL"); };
  ui.OnModal(ctl::dlg::BitBrowse, [](plat::Dialog& d) {  // bit browse: bit 1 on
    d.UserClick(CDlgBitBrowse::BitButton(1));
    d.UserClick(plat::kIdOk);
  });
  ui.OnModal(ctl::dlg::TenKey, [](plat::Dialog& d) {  // ten-key: 8
    d.UserClick(ctl::TenKey::ClearAll);
    d.UserClick(ctl::TenKey::Digit8);
    d.UserClick(plat::kIdOk);
  });
  bool noApply = false;
  Script([&](CCtrlSheet& s) {
    noApply = s.Find(plat::kIdApply) == nullptr;
    s.Page(0).UserClick(attr::PioBrowse);
    ASSERT_TRUE(s.SetActivePage(1));
    s.Page(1).UserClick(arr::TextureOffSelect);
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(oper::ValueOffTenKey);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  EXPECT_TRUE(noApply);
  // Bit 1 is added to the loaded 0x8001. Bits 0 and 15 survive, which shows that the dialog starts
  // from the value in the edit.
  EXPECT_EQ(RecU16(buffer, 66), 0x8003);
  EXPECT_EQ(RecText(buffer, 46, 10), "STEEL");
  // The texture for ON keeps its loaded value, so the button filled only the edit it belongs to.
  EXPECT_EQ(RecText(buffer, 36, 10), "BRICK");
  EXPECT_EQ(RecI32(buffer, 140), 8);
}

TEST(SheetCounts, CountsFromAFileAreClampedToThePageTable) {
  RecordBytes rec(64, 0);
  // Pairs of stored count and expected result. 127 and 128 stand on either side of the upper
  // limit, and a negative count becomes 0.
  for (auto [stored, expected] : {std::pair{5, 5}, {127, 127}, {128, 127}, {30000, 127}, {-3, 0}}) {
    SetRecI16(rec, 50, int16_t(stored));
    EXPECT_EQ(ClampedCount(rec, 50), expected) << stored;
  }
}

// Every sheet with grid positions takes X in 0..W/u-1 and Y in 0..H/u-1: on the 640 x 480 screen
// with a pitch of 20, 0..31 and 0..23.
using GridSheets = SheetTest;

TEST_F(GridSheets, GridPositionsLieOnTheScreen) {
  // Values just inside and just outside each limit, with the result expected from OK. The field
  // ids are shared, so one table serves all three kinds of sheet.
  struct Case {
    plat::CtrlId field;
    const char* text;
    bool ok;
  } cases[] = {{ctl::AreaLeft, "999", false}, {ctl::AreaLeft, "32", false},  {ctl::AreaLeft, "31", true},
               {ctl::AreaTop, "24", false},   {ctl::AreaTop, "23", true},    {ctl::AreaRight, "-1", false},
               {ctl::AreaRight, "0", true},   {ctl::AreaBottom, "24", false}};
  for (uint16_t type : {kCtrlSwitch, kCtrlSelector, kCtrlSpecialSwitch}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(type) + " " + std::to_string(c.field) + " " + c.text);
      ui.boxes.Clear();
      // A new record for each case, so a position accepted in one does not carry over to the next.
      RecordBytes buffer = InitNewControlRecord(type, NewControlArea{640, 480, 8, 20}, 1);
      SetControlRecordName(buffer, "G1");
      if (type == kCtrlSpecialSwitch) SetRecText(buffer, 42, 14, "SLA001");
      buffer.resize(kControlBufferSize, 0);
      const RecordBytes before = buffer;
      plat::CtrlId focus = 0;
      Script([&](CCtrlSheet& s) {
        ASSERT_TRUE(s.SetActivePage(1));
        s.Page(1).Item(c.field).SetText(c.text);  // as pasted: a digits-only edit takes the sign too
        s.UserClick(plat::kIdOk);
        focus = s.Page(1).focus();
        // An accepted OK has already closed the sheet, so Cancel is clicked only after a refusal.
        if (s.IsOpen()) s.UserClick(plat::kIdCancel);
      });
      auto sheet = MakeControlSheet(type, &table, &buffer, &info, "Switch", 0, 0);
      int result = sheet->DoModal();
      if (c.ok) {
        EXPECT_EQ(result, plat::kIdOk) << LastBox();
        Rect16 r = RecRect(buffer, 18);
        // The limits are inclusive: column 31 ends on dot 32 * 20 - 1 = 639 and row 23 on dot 479.
        EXPECT_TRUE(r.tl.x >= 0 && r.tl.y >= 0 && r.br.x <= 639 && r.br.y <= 479);
      } else {
        EXPECT_EQ(result, plat::kIdCancel);
        EXPECT_EQ(LastBox(), Invalid("Arrangement grid is outside."));
        EXPECT_EQ(focus, c.field);
        EXPECT_EQ(buffer, before);
      }
    }
  }
}

TEST_F(GridSheets, AGreyedGridOffTheScreenDoesNotBlockOk) {
  // In an arrangement part the positions cannot be edited: a switch from a larger screen keeps
  // them through OK.
  RecordBytes buffer = InitNewControlRecord(kCtrlSwitch, NewControlArea{640, 480, 8, 20}, 1);
  SetControlRecordName(buffer, "G1");
  // Dot 700 is column 35, beyond the last column of 31. It lies on a cell boundary, so truncation
  // to whole cells does not move it and the value can be compared exactly.
  SetRecRect(buffer, 18, Rect16{{700, 0}, {719, 19}});
  buffer.resize(kControlBufferSize, 0);
  Script([](CCtrlSheet& s) {
    // The arrangement page is opened on purpose, so that OK is clicked with the greyed positions
    // on the active page.
    ASSERT_TRUE(s.SetActivePage(1));
    s.UserClick(plat::kIdOk);
  });
  // The last argument turns on restricted mode, which greys the grid edits. A user could not
  // correct the position there, so a refusal would leave Cancel as the only way out.
  auto sheet = MakeControlSheet(kCtrlSwitch, &table, &buffer, &info, "Switch", 0, 1);
  EXPECT_EQ(sheet->DoModal(), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecRect(buffer, 18).tl.x, 700);
}

}  // namespace
