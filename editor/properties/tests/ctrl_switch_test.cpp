// The switch sheet driven as a user drives it: record bytes after OK and Cancel, the checks with
// their messages and focus, the modes, and the page set-up.
#include <gtest/gtest.h>

#include "editor/common/dialogs/pickers.h"
#include "editor/doc/new_control.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/tests/sheet_fixture.h"

namespace {

// A switch record as the file holds it, with bytes no page edits set to 0xEE.
RecordBytes SwitchRecord(const std::string& name, Rect16 dots, int reamX = 1, int intervalX = 0, int reamY = 1,
                         int intervalY = 0) {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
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

class SwitchSheet : public SheetTest {
 protected:
  SwitchSheet() {
    record = SwitchRecord("SWT001", Rect16{{40, 60}, {79, 99}}, 1, 40);  // cells (2,3)-(3,4)
    SetRecI16(record, 34, 1);           // alternate
    SetRecText(record, 36, 10, "BRICK");
    SetRecText(record, 46, 10, "PLATE");
    SetRecI16(record, 56, 1);           // replace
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
    buffer.resize(kControlBufferSize, 0x55);
  }
  int Run(uint32_t arrange = 0, int32_t restricted = 0) {
    CCtrlSWT sheet(&table, &buffer, &info, "Switch", arrange, restricted);
    return sheet.DoModal();
  }
  RecordBytes Head() const { return RecordBytes(buffer.begin(), buffer.begin() + 144); }

  RecordBytes record, buffer;
};

TEST_F(SwitchSheet, OkWritesEveryEditedFieldAndZeroesTheRest) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, 1045, "START");
    s.Page(0).UserSetText(1134, "2");
    s.Page(0).UserClick(1189);  // auto repeat
    Type(s, 1, 1165, "1");      // right-bottom X left of left-top X
    s.Page(1).UserSelect(1282, 7);
    s.Page(1).UserSetText(1201, "STEEL");
    Type(s, 2, 1145, "2");
    s.Page(2).UserSetText(1146, "M10");
    s.Page(2).UserSetText(1147, "-5");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  RecordBytes expected = record;
  std::fill(expected.begin() + 74, expected.begin() + 78, 0);
  std::fill(expected.begin() + 80, expected.begin() + 114, 0);
  SetControlRecordName(expected, "START");
  SetRecI16(expected, 30, 2);
  SetRecI16(expected, 34, 2);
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
  RecordBytes before = buffer;
  Script([](CCtrlSheet& s) {
    Type(s, 0, 1045, "OTHER");
    Type(s, 1, 1163, "9");
    s.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(Run(), plat::kIdCancel);
  EXPECT_EQ(buffer, before);
}

TEST_F(SwitchSheet, PagesNeverOpenedStoreTheirLoadedValues) {
  SetRecRect(record, 18, Rect16{{45, 61}, {83, 99}});  // not on the grid
  buffer = record;
  Script([](CCtrlSheet& s) { s.UserClick(plat::kIdOk); });
  ASSERT_EQ(Run(), plat::kIdOk);
  RecordBytes expected = record;
  std::fill(expected.begin() + 74, expected.begin() + 78, 0);
  std::fill(expected.begin() + 80, expected.begin() + 114, 0);
  SetRecU16(expected, 58, 1);
  SetRecRect(expected, 18, Rect16{{40, 60}, {99, 99}});  // truncated cells, written cell-aligned
  EXPECT_EQ(Head(), expected);
}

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
  struct Case {
    int page;
    plat::CtrlId field;
    const char* text;
    const char* message;
    plat::CtrlId focus;
  } cases[] = {
      {0, 1045, "", "Name invalid.", 1045},
      {0, 1045, "A:B", "Name invalid.", 1045},
      {0, 1045, "swt002", "Name has already been used.", 1045},
      {0, 1132, "0", "Ream X is outside.", 1132},
      {0, 1134, "0", "Ream Y is outside.", 1134},
      {0, 1132, "", "Enter a whole number.", 1132},
      {0, 1132, "2", "Switch area overlap with the other switch.", 1132},  // copies at 2 and 6
      {1, 1165, "6", "Switch area overlap with the other switch.", 1163},  // cells 2..6
      {1, 1163, "", "Enter a whole number.", 1163},
      {2, 1147, "1x", "Enter a whole number.", 1147},
  };
  for (const Case& c : cases) {
    ui.boxes.Clear();
    RecordBytes before = buffer;
    bool stayed = false;
    plat::CtrlId focus = 0;
    Script([&](CCtrlSheet& s) {
      Type(s, c.page, c.field, c.text);
      s.UserClick(plat::kIdOk);
      stayed = s.IsOpen() && s.activeIndex() == c.page;
      focus = s.Page(c.page).focus();
    });
    EXPECT_EQ(Run(), plat::kIdCancel) << c.text;
    EXPECT_EQ(LastBox(), Invalid(c.message)) << c.field << " " << c.text;
    EXPECT_TRUE(stayed) << c.text;
    EXPECT_EQ(focus, c.focus) << c.text;
    EXPECT_EQ(buffer, before);
  }
}

TEST_F(SwitchSheet, AnUnchangedNamePassesBecauseTheSlotIsBeingEdited) {
  Add(SwitchRecord("SWT001", Rect16{{40, 60}, {79, 99}}, 1, 40));
  table.slots[1].flags |= kSlotBeingEdited;
  Script([](CCtrlSheet& s) {
    Type(s, 1, 1163, "2");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(), plat::kIdOk) << LastBox();
}

TEST_F(SwitchSheet, LeavingAPageRunsItsChecks) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, 1134, "0");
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
    Type(s, 0, 1132, "2");  // over SWT002
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(1), plat::kIdOk) << LastBox();
  EXPECT_EQ(okText, "Arrangement");
  EXPECT_EQ(RecI16(buffer, 26), 2);
}

TEST_F(SwitchSheet, RestrictedModeGreysTheGeometryAndTheEnableBox) {
  Script([](CCtrlSheet& s) {
    for (plat::CtrlId id : {1405, 1132, 1133, 1205, 1134, 1207, 1411}) EXPECT_FALSE(s.Page(0).Item(id).enabled()) << id;
    EXPECT_TRUE(s.Page(0).Item(1045).enabled());
    ASSERT_TRUE(s.SetActivePage(1));
    for (plat::CtrlId id : {1398, 1163, 1195, 1166, 1198}) EXPECT_FALSE(s.Page(1).Item(id).enabled()) << id;
    EXPECT_TRUE(s.Page(1).Item(1199).enabled());
    EXPECT_TRUE(s.Page(1).Item(1282).enabled());
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(1098).enabled());
    EXPECT_TRUE(s.Page(2).Item(1146).enabled());  // operation is enabled in the record
  });
  Run(0, 1);
}

TEST_F(SwitchSheet, FirstGenerationGreysTheReamEditsAndKeepsTheirValues) {
  GetSheetServices().firstGeneration = [] { return true; };
  Script([](CCtrlSheet& s) {
    for (plat::CtrlId id : {1132, 1133, 1205, 1206, 1134, 1135, 1207, 1208}) EXPECT_FALSE(s.Page(0).Item(id).enabled()) << id;
    EXPECT_TRUE(s.Page(0).Item(1406).enabled());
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
    EXPECT_TRUE(p.Item(1147).enabled());
    p.UserClick(1098);
    for (plat::CtrlId id : {1348, 1145, 1168, 1146, 1293, 1108, 1147, 1295}) EXPECT_FALSE(p.Item(id).enabled()) << id;
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk);
  EXPECT_EQ(RecU16(buffer, 78), 0);
  EXPECT_EQ(RecText(buffer, 118, 16), "D100");
}

TEST_F(SwitchSheet, PioOutputIsShownAsSixteenBitsAndReadFromItsFirstCharacter) {
  std::string shown;
  Script([&](CCtrlSheet& s) {
    shown = s.Page(0).Item(1163).text();
    s.Page(0).UserSetText(1163, "1x1");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk);
  EXPECT_EQ(shown, "1000000000000001");
  EXPECT_EQ(RecU16(buffer, 66), 7);  // any character but '0' is a one
}

TEST_F(SwitchSheet, SetUpFollowsTheDisplay) {
  Script([](CCtrlSheet& s) {
    const plat::Window& a = s.Page(0);
    EXPECT_EQ(a.Item(1133).upper(), 32);
    EXPECT_EQ(a.Item(1135).upper(), 24);
    EXPECT_EQ(a.Item(1206).upper(), 30);
    EXPECT_EQ(a.Item(1208).upper(), 22);
    EXPECT_EQ(a.Item(1132).limit(), 3u);
    EXPECT_TRUE(a.Item(1132).style() & plat::style::kEditNumber);
    EXPECT_EQ(a.Item(1163).limit(), 16u);
    ASSERT_TRUE(s.SetActivePage(1));
    EXPECT_EQ(s.Page(1).Item(1195).upper(), 31);
    EXPECT_EQ(s.Page(1).Item(1198).upper(), 23);
    EXPECT_EQ(s.Page(1).Item(1164).text(), "3");
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_EQ(s.Page(2).Item(1168).upper(), 999);  // the station keeps to its three digits
    EXPECT_EQ(s.Page(2).Item(1146).limit(), 15u);
    EXPECT_EQ(s.Page(2).Item(1293).tip(), "Input from keyboard");
    EXPECT_EQ(s.Page(2).Item(1294).tip(), "Input value from ten-key");
    EXPECT_NE(s.Page(2).Item(1294).bitmap(), nullptr);
  });
  Run();
}

TEST_F(SwitchSheet, ColourCombosOfferTheDisplaysColours) {
  for (auto [bits, count] : {std::pair{1, 3}, {4, 16}, {8, 256}}) {
    info.colorBits = int16_t(bits);
    int offered = 0, selected = -1;
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(1));
      offered = s.Page(1).Item(1284).count();
      selected = s.Page(1).Item(1284).curSel();
    });
    Run();
    EXPECT_EQ(offered, count) << bits;
    EXPECT_EQ(selected, FoldColorIndex(4, count)) << bits;
  }
}

TEST_F(SwitchSheet, TextsAreStoredInTheCodePageAndCutOnCharacterBoundaries) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, 1045, "\xE6\x97\xA5\xE6\x9C\xAC");  // two kanji in UTF-8
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).Item(1146).SetText("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"
                                 "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F");  // eight kana: 16 bytes
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecText(buffer, 8, 10), "\x93\xFA\x96\x7B");
  EXPECT_EQ(RecText(buffer, 118, 16).size(), 14u);  // seven whole characters
}

TEST_F(SwitchSheet, ACharacterTheCodePageLacksIsRefusedByName) {
  plat::CtrlId focus = 0;
  Script([&](CCtrlSheet& s) {
    Type(s, 0, 1045, "A\xF0\x9F\x98\x80");
    s.UserClick(plat::kIdOk);
    focus = s.Page(0).focus();
  });
  EXPECT_EQ(Run(), plat::kIdCancel);
  EXPECT_EQ(LastBox(), Invalid("The character \"\xF0\x9F\x98\x80\" cannot be stored in the project's code page."));
  EXPECT_EQ(focus, 1045u);
}

TEST_F(SwitchSheet, GridValuesWhoseDotsLeaveSixteenBitsAreRefused) {
  info.cellPitch = 40;
  Script([](CCtrlSheet& s) {
    Type(s, 1, 1165, "900");  // 901 * 40 - 1 wraps
    s.UserClick(plat::kIdOk);
    EXPECT_EQ(s.Page(1).focus(), 1165u);
    s.Page(1).UserSetText(1165, "1");
    Type(s, 0, 1205, "999");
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
  ui.OnModal(294, [](plat::Dialog& d) {  // bit browse: bit 1 on
    d.UserClick(CDlgBitBrowse::BitButton(1));
    d.UserClick(plat::kIdOk);
  });
  ui.OnModal(257, [](plat::Dialog& d) {  // ten-key: 8
    d.UserClick(1330);
    d.UserClick(1319);
    d.UserClick(plat::kIdOk);
  });
  bool noApply = false;
  Script([&](CCtrlSheet& s) {
    noApply = s.Find(plat::kIdApply) == nullptr;
    s.Page(0).UserClick(1290);
    ASSERT_TRUE(s.SetActivePage(1));
    s.Page(1).UserClick(1124);
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(1295);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  EXPECT_TRUE(noApply);
  EXPECT_EQ(RecU16(buffer, 66), 0x8003);
  EXPECT_EQ(RecText(buffer, 46, 10), "STEEL");
  EXPECT_EQ(RecText(buffer, 36, 10), "BRICK");
  EXPECT_EQ(RecI32(buffer, 140), 8);
}

TEST(SheetCounts, CountsFromAFileAreClampedToThePageTable) {
  RecordBytes rec(64, 0);
  for (auto [stored, expected] : {std::pair{5, 5}, {127, 127}, {128, 127}, {30000, 127}, {-3, 0}}) {
    SetRecI16(rec, 50, int16_t(stored));
    EXPECT_EQ(ClampedCount(rec, 50), expected) << stored;
  }
}

// Every sheet with grid positions takes X in 0..W/u-1 and Y in 0..H/u-1: on the 640 x 480 screen
// with a pitch of 20, 0..31 and 0..23.
using GridSheets = SheetTest;

TEST_F(GridSheets, GridPositionsLieOnTheScreen) {
  struct Case {
    plat::CtrlId field;
    const char* text;
    bool ok;
  } cases[] = {{1163, "999", false}, {1163, "32", false}, {1163, "31", true}, {1164, "24", false},
               {1164, "23", true},   {1165, "-1", false}, {1165, "0", true},  {1166, "24", false}};
  for (uint16_t type : {kCtrlSwitch, kCtrlSelector, kCtrlSpecialSwitch}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(type) + " " + std::to_string(c.field) + " " + c.text);
      ui.boxes.Clear();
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
        if (s.IsOpen()) s.UserClick(plat::kIdCancel);
      });
      auto sheet = MakeControlSheet(type, &table, &buffer, &info, "Switch", 0, 0);
      int result = sheet->DoModal();
      if (c.ok) {
        EXPECT_EQ(result, plat::kIdOk) << LastBox();
        Rect16 r = RecRect(buffer, 18);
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
  SetRecRect(buffer, 18, Rect16{{700, 0}, {719, 19}});
  buffer.resize(kControlBufferSize, 0);
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    s.UserClick(plat::kIdOk);
  });
  auto sheet = MakeControlSheet(kCtrlSwitch, &table, &buffer, &info, "Switch", 0, 1);
  EXPECT_EQ(sheet->DoModal(), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecRect(buffer, 18).tl.x, 700);
}

}  // namespace
