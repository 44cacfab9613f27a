// The operation-parameter panes and the template pane driven as a user drives them: what each
// writes into its record when it goes (and what it leaves), the records whose size follows a
// count, the checks, and the keys that close nothing.
#include <gtest/gtest.h>

#include <set>

#include "editor/common/tests/ui_fixture.h"
#include "editor/elements/owner_draw_items.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/properties/oper_panes.h"
#include "editor/properties/template_pane.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "model/control_record.h"
#include "model/record_fields.h"

namespace {

// Both ids are used on each pane the tests open, whatever its kind, so a pane has to keep these
// two for its first station and device.
constexpr plat::CtrlId kStation = ctl::Station, kDevice = ctl::DeviceEdit;

// The number of record bytes a bound field takes: a text its own size, an Int32 four, any other
// binding a 16-bit word. A binding of another width needs a case here, or PaneRecord would cover
// the wrong number of its bytes.
size_t FieldBytes(const FieldMap& f) {
  switch (f.bind) {
    case Bind::Text: return f.size;
    case Bind::Int32: return 4;
    default: return 2;
  }
}

// A record of the pane's type with a station and device, valid counts, and 0xEE in every byte
// past the head that the pane does not edit.
RecordBytes PaneRecord(uint16_t type) {
  // The type must have a pane, because the result is dereferenced at once.
  const PaneDef& def = *FindParamPane(type);
  int16_t count = type == kCtrlBar || type == kCtrlBand || type == kCtrlCircle ? 3
                  : type == kCtrlBreakLine                                    ? 2
                                                                              : 0;
  RecordBytes r = MakeControlRecord(type, count);
  std::set<size_t> mine;
  auto cover = [&](size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i) mine.insert(i);
  };
  cover(def.stationAt, 4);
  cover(def.deviceAt, 16);
  for (const FieldMap& f : def.fields) cover(f.offset, FieldBytes(f));
  // Bytes the pane edits keep what MakeControlRecord gave them, and the rest becomes 0xEE, so a
  // write outside the pane's own fields shows as a changed byte. The first eight bytes are left
  // alone as the record's head.
  for (size_t i = 8; i < r.size(); ++i)
    if (!mine.count(i)) r[i] = 0xEE;
  // This has to follow the fill, which can reach the count words. Plots and BarWidth have range
  // rules like the counts but are no number of entries, so they get values of their own, 5 and 10.
  for (const CountRule& c : def.counts)
    SetRecI16(r, c.offset, c.ctrl == ctl::BreakLinePane::Plots ? 5 : c.ctrl == ctl::BarPane::BarWidth ? 10 : count);
  SetRecText(r, def.stationAt, 4, "01");
  SetRecText(r, def.deviceAt, 16, "D100");
  return r;
}

// A pane writes to slot.record when its window is destroyed, so a test opens, edits, calls Close()
// and only then reads the record.
class PaneTest : public HeadlessTest {
 protected:
  PaneTest() {
    // Red equals the index, so no two entries are alike; entry 10 is (10, 245, 5).
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = plat::Rgb(i, 255 - i, i / 2);
    // The services are shared by the whole program, so they are reset before and after each test
    // to keep one test's settings out of the next.
    GetOperServices() = OperServices{};
  }
  ~PaneTest() override { GetOperServices() = OperServices{}; }

  // Opens the pane of the slot's control; the test edits it and Close() writes it back.
  CParamPane& Open(const RecordBytes& rec, int colorCount = 256) {
    // The record goes into the slot before the pane is made from it. The checks are EXPECT because
    // ASSERT returns without a value, which a function returning a reference can't do. The
    // reference is good until Close().
    slot.record = rec;
    pane = MakeParamPane(slot, palette.data(), colorCount, nullptr);
    EXPECT_TRUE(pane);
    EXPECT_TRUE(pane->Create());
    return *pane;
  }
  // DestroyWindow makes the pane write its fields back; the reset then frees it, so a reference
  // from Open() must not be used afterwards.
  void Close() {
    pane->DestroyWindow();
    pane.reset();
  }
  std::string LastBox() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }

  std::array<ColorRef, 256> palette{};
  ElementSlot slot;
  // Declared after palette and slot, so it is destroyed before the data it was given.
  std::unique_ptr<CParamPane> pane;
};

TEST_F(PaneTest, EveryPaneLeavesItsRecordAsItWasWhenNothingIsEdited) {
  for (const ControlKindEntry& kind : ControlKinds()) {
    if (!kind.row->pane) continue;
    SCOPED_TRACE(kind.Letters());
    RecordBytes rec = PaneRecord(kind.type);
    CParamPane& p = Open(rec);
    // Shows that the pane did load the record; without this, a pane that neither read nor wrote
    // anything would pass too.
    EXPECT_EQ(p.Item(kStation).text(), "01");
    EXPECT_EQ(p.Item(kDevice).text(), "D100");
    Close();
    EXPECT_EQ(slot.record, rec);
    // The boxes are not cleared between kinds, so one box fails this check for its own kind and
    // for those after it.
    EXPECT_EQ(ui.boxes.shown().size(), 0u) << LastBox();
  }
}

TEST_F(PaneTest, SwitchPaneWritesItsFieldsInPlace) {
  RecordBytes rec = PaneRecord(kCtrlSwitch);
  SetRecU16(rec, 134, 5);  // any non-zero synchronize word
  CParamPane& p = Open(rec);
  EXPECT_EQ(p.Item(ctl::SwitchPane::Synchronize).check(), 1);
  p.UserSetText(kStation, "2");
  p.UserSetText(kDevice, "M10");
  p.UserSetText(ctl::SwitchPane::ValueOn, "-5");
  // 70000 does not fit 16 bits (it would wrap to 4464), so this proves that the whole four-byte
  // value is stored.
  p.UserSetText(ctl::SwitchPane::ValueOff, "70000");
  Close();
  // The expected record starts as a copy of the input, so comparing whole records also catches a
  // write beyond the five fields, which lie back to back from 114 to 143.
  RecordBytes expected = rec;
  SetRecText(expected, 114, 4, "2");
  SetRecText(expected, 118, 16, "M10");
  // The box was not touched, yet the 5 comes back as 1: a check box writes its state, not the word
  // it was loaded from.
  SetRecU16(expected, 134, 1);
  SetRecI32(expected, 136, -5);
  SetRecI32(expected, 140, 70000);
  EXPECT_EQ(slot.record, expected);
}

TEST_F(PaneTest, AFieldLeftInvalidKeepsItsValueAndTheFieldsAfterItAreStillTaken) {
  RecordBytes rec = PaneRecord(kCtrlSwitch);
  // A known old value, so that keeping 11 can be told from writing 0 for text that is no number.
  SetRecI32(rec, 136, 11);
  CParamPane& p = Open(rec);
  p.UserSetText(ctl::SwitchPane::ValueOn, "abc");
  p.UserSetText(ctl::SwitchPane::ValueOff, "7");
  p.UserSetText(kDevice, "X20");
  Close();
  EXPECT_EQ(RecI32(slot.record, 136), 11);
  EXPECT_EQ(RecI32(slot.record, 140), 7);
  EXPECT_EQ(RecText(slot.record, 118, 16), "X20");
  // One box for the one bad field; the good fields after it add none.
  EXPECT_EQ(ui.boxes.shown().size(), 1u);
}

// A station is a number: letters typed into it are refused in every pane, and the digits keep
// their places ("M0999" used to show "M09").
TEST_F(PaneTest, StationFieldsTakeDigitsOnly) {
  for (const ControlKindEntry& kind : ControlKinds()) {
    if (!kind.row->pane) continue;
    SCOPED_TRACE(kind.Letters());
    const PaneDef& def = *kind.row->pane;
    CParamPane& p = Open(PaneRecord(kind.type));
    std::vector<plat::CtrlId> stations{kStation};
    for (const FieldMap& f : def.fields)
      if (f.ctrl == ctl::SecondStation && f.bind == Bind::Text) stations.push_back(f.ctrl);  // a lamp's second device
    for (plat::CtrlId station : stations) {
      p.UserSetText(station, "M0999");
      // The letter has to go before the text is cut to three characters: M0999 becomes 0999 and
      // then 099. Cutting first would give M09 and leave only 09.
      EXPECT_EQ(p.Item(station).text(), "099") << station;
    }
    Close();
  }
}

// The rule of the sheets' Operation parameter pages: a station is a text taken as entered, an
// empty one too (PLC types without stations have none), and a lamp's second station likewise; a
// number field that holds no number is refused before the pane closes, naming the field, with the
// focus on it and the pane kept.
TEST_F(PaneTest, AStationIsTakenAsEnteredAndABadNumberIsRefusedNamingItsField) {
  for (const ControlKindEntry& kind : ControlKinds()) {
    if (!kind.row->pane) continue;
    SCOPED_TRACE(kind.Letters());
    const PaneDef& def = *kind.row->pane;
    CParamPane& p = Open(PaneRecord(kind.type));
    p.UserSetText(kStation, "");
    for (const FieldMap& f : def.fields)
      if (f.ctrl == ctl::SecondStation && f.bind == Bind::Text) p.UserSetText(ctl::SecondStation, "");
    EXPECT_TRUE(p.CheckValues()) << LastBox();
    Close();
    EXPECT_EQ(RecText(slot.record, def.stationAt, 4), "");
  }
  // Drops what the loop may have shown, so LastBox() below can only be the switch pane's message.
  ui.boxes.Clear();
  CParamPane& p = Open(PaneRecord(kCtrlSwitch));
  // A number followed by a letter: the whole text has to be a number, not just its start.
  p.UserSetText(ctl::SwitchPane::ValueOn, "1x");
  EXPECT_FALSE(p.CheckValues());
  EXPECT_EQ(LastBox(), "E200: Invalid input value.\n\nEnter a whole number in \"Writing when ON\".");
  EXPECT_EQ(p.focus(), ctl::SwitchPane::ValueOn);
  EXPECT_TRUE(p.IsOpen());
  // The same pane is corrected and passes, so a refusal leaves it usable.
  p.UserSetText(ctl::SwitchPane::ValueOn, "-7");
  EXPECT_TRUE(p.CheckValues());
  Close();
  EXPECT_EQ(RecI32(slot.record, switch_rec::kValueOn), -7);
}

// The station has the four bytes from 106 and the device starts right behind it at 110, so a
// station that is too long would run into the device name.
TEST_F(PaneTest, StationNumberNeverReachesTheDeviceName) {
  CParamPane& p = Open(PaneRecord(kCtrlNumber));
  p.UserSetText(kStation, "12345");
  EXPECT_EQ(p.Item(kStation).text(), "123");
  p.UserSetText(kStation, "999");
  // A step up from 999 would need a fourth digit, so the spin button stops there.
  p.UserSpinStep(ctl::NumberIndicatorPane::StationSpin, 1);
  EXPECT_EQ(p.Item(kStation).text(), "999");
  Close();
  EXPECT_EQ(RecText(slot.record, 106, 4), "999");
  EXPECT_EQ(RecText(slot.record, 110, 16), "D100");
}

// `size` is the length of the whole record after the pane has closed, not the change.
struct SizeCase {
  uint16_t type;
  plat::CtrlId edit;
  const char* typed;
  size_t size;
};

// Each zone, bar or line takes six bytes at the record's end. A band is 100 + 6 x zones, so 5
// zones give 130 bytes and 127 give 862.
TEST_F(PaneTest, VariableRecordsFollowTheirNewCount) {
  const SizeCase cases[] = {
      {kCtrlBand, ctl::BandPane::Zones, "5", 130},    // 3 zones -> 5: twelve bytes more
      {kCtrlBand, ctl::BandPane::Zones, "2", 112},    // -> 2: six bytes less
      {kCtrlBand, ctl::BandPane::Zones, "127", 862},  // the largest band
      {kCtrlCircle, ctl::CirclePane::Zones, "5", 130},
      {kCtrlBar, ctl::BarPane::Bars, "4", 204},               // 180 + 6 x bars
      {kCtrlBreakLine, ctl::BreakLinePane::Lines, "3", 194},  // 176 + 6 x lines
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::string(GetControlTypeLetters(c.type)) + " " + c.typed);
    RecordBytes rec = PaneRecord(c.type);
    CParamPane& p = Open(rec);
    p.UserSetText(c.edit, c.typed);
    EXPECT_TRUE(p.CheckValues());
    Close();
    ASSERT_EQ(slot.record.size(), c.size);
    // The part both lengths share: for 3 zones to 5 the first 118 bytes, for 3 to 2 the first 112.
    size_t common = std::min(rec.size(), c.size);
    // The first count rule must be the one that sets the size, as it is for the field typed into
    // here; its two bytes are the only ones in the shared part allowed to change.
    const CountRule& count = *FindParamPane(c.type)->counts.begin();
    for (size_t i = 0; i < common; ++i) {
      if (i == count.offset || i == count.offset + 1u) continue;
      ASSERT_EQ(slot.record[i], rec[i]) << "byte " << i;
    }
    // Entries added at the end start as zeros. When the record shrinks, common equals c.size and
    // nothing is left to compare.
    for (size_t i = common; i < c.size; ++i) ASSERT_EQ(slot.record[i], 0) << "byte " << i;
  }
}

// Band and circle records grow alike but hold the count at different offsets, so mixing the two up
// would not show in the record's size.
TEST_F(PaneTest, CircleKeepsItsZoneCountAtThirtyAndBandAtThirtyTwo) {
  CParamPane& c = Open(PaneRecord(kCtrlCircle));
  c.UserSetText(ctl::CirclePane::Zones, "4");
  Close();
  EXPECT_EQ(RecI16(slot.record, 30), 4);
  CParamPane& b = Open(PaneRecord(kCtrlBand));
  b.UserSetText(ctl::BandPane::Zones, "4");
  Close();
  EXPECT_EQ(RecI16(slot.record, 32), 4);
}

// `why` is the part of the message after the common E200 heading.
struct CheckCase {
  uint16_t type;
  plat::CtrlId edit;
  const char* typed;
  const char* why;
};

TEST_F(PaneTest, CountChecksNameTheFieldAndKeepThePane) {
  const CheckCase cases[] = {
      {kCtrlBar, ctl::BarPane::Bars, "0", "The number of bars is outside."},
      {kCtrlBar, ctl::BarPane::BarWidth, "0", "Width of bar is outside."},
      {kCtrlBreakLine, ctl::BreakLinePane::Lines, "128", "The number of break lines is outside."},
      {kCtrlBreakLine, ctl::BreakLinePane::Plots, "1", "Plot number of break lines is outside."},
      {kCtrlBand, ctl::BandPane::Zones, "0", "The number of zones is outside."},
      {kCtrlCircle, ctl::CirclePane::Zones, "200", "The number of zones is outside."},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.why);
    CParamPane& p = Open(PaneRecord(c.type));
    p.UserSetText(c.edit, c.typed);
    EXPECT_FALSE(p.CheckValues());
    EXPECT_EQ(LastBox(), std::string("E200: Invalid input value.\n\n") + c.why);
    EXPECT_EQ(p.focus(), c.edit);
    EXPECT_TRUE(p.IsOpen());
    Close();  // the owner was cancelled: the count is clamped into range
    // Bars and break lines have two count rules each, so the rule is looked up by its control
    // instead of taking the first.
    const CountRule* rule = nullptr;
    for (const CountRule& r : FindParamPane(c.type)->counts)
      if (r.ctrl == c.edit) rule = &r;
    ASSERT_TRUE(rule);
    int v = RecI16(slot.record, rule->offset);
    EXPECT_TRUE(v >= rule->lower && v <= rule->upper) << v;
  }
}

TEST_F(PaneTest, LargeCharacterLampUsesItsOwnOffsetsAndCaption) {
  RecordBytes rec = PaneRecord(kCtrlLargeCharLamp);
  CParamPane& p = Open(rec);
  EXPECT_EQ(p.caption(), "Large character lamp");
  p.UserSetText(ctl::CharacterLampPane::SecondStation, "3");
  p.UserSetText(ctl::CharacterLampPane::SecondDeviceEdit, "Y7");
  Close();
  // The first pair must still be what PaneRecord set: the second station and device lie directly
  // behind it, at 154 and 158.
  EXPECT_EQ(RecText(slot.record, 134, 4), "01");
  EXPECT_EQ(RecText(slot.record, 138, 16), "D100");
  EXPECT_EQ(RecText(slot.record, 154, 4), "3");
  EXPECT_EQ(RecText(slot.record, 158, 16), "Y7");
  CParamPane& q = Open(PaneRecord(kCtrlCharLamp));
  EXPECT_EQ(q.caption(), "Character lamp");
  Close();
}

// Opening and closing alone changes this record: with 16 colours, index 20 is out of range and is
// folded, while 2 is in range and stays. The expected value comes from FoldColorIndex itself, so
// the test pins that the pane folds, not what the folding yields.
TEST_F(PaneTest, ColourIndexBeyondTheCountIsWrittenFolded) {
  RecordBytes rec = PaneRecord(kCtrlLamp);
  SetRecU16(rec, 40, 20);
  SetRecU16(rec, 42, 2);
  Open(rec, 16);
  Close();
  EXPECT_EQ(RecU16(slot.record, 40), FoldColorIndex(20, 16));
  EXPECT_EQ(RecU16(slot.record, 42), 2);
}

// Enter in a pane does nothing; Esc hands the keyboard back to the owner dialog, on the control of
// its own that last had it (its list when that one can no longer take it), and closes nothing.
TEST_F(PaneTest, EnterAndEscCloseNothingAndEscGivesTheOwnerTheKeyboard) {
  plat::Dialog owner(qxres::Dialog(ctl::dlg::OperationParameterDialog));
  plat::OpenDialog open(owner);
  slot.record = PaneRecord(kCtrlSwitch);
  // Made here and not through Open(), which passes no owner.
  pane = MakeParamPane(slot, palette.data(), 256, &owner);
  ASSERT_TRUE(pane->Create());
  // `ownerHad` is the owner's control that last had the focus, and `disabled` says whether OK is
  // disabled after that.
  struct Case {
    plat::CtrlId ownerHad;
    bool disabled;
    plat::CtrlId expected;
  };
  for (const Case& c : {Case{plat::kIdOk, false, plat::kIdOk}, Case{plat::kIdOk, true, ctl::OperationList},
                        Case{ctl::OperationList, false, ctl::OperationList}}) {
    // The case before may have left OK disabled, so it is enabled before it gets the focus.
    // Disabling comes after, to leave the owner remembering a control that can no longer take the
    // keyboard.
    owner.Item(plat::kIdOk).Enable(true);
    owner.SetFocusTo(c.ownerHad);
    owner.Item(plat::kIdOk).Enable(!c.disabled);
    pane->SetFocusTo(kDevice);
    pane->UserSetText(kDevice, "M7");
    pane->UserKeyDown(0x0D);
    EXPECT_TRUE(pane->IsOpen());
    EXPECT_TRUE(owner.IsOpen());
    EXPECT_FALSE(pane->Item(ctl::PaneDefault).visible());
    EXPECT_TRUE(pane->UserKeyDown(0x1B));
    EXPECT_TRUE(pane->IsOpen());
    EXPECT_TRUE(owner.IsOpen());
    EXPECT_EQ(owner.focus(), c.expected);
    // Esc does not undo the typing either.
    EXPECT_EQ(pane->Item(kDevice).text(), "M7");
  }
  // The pane was given the owner's address and lives in the fixture, so it has to be closed while
  // the local owner still exists.
  Close();
  EXPECT_EQ(RecText(slot.record, 118, 16), "M7");
}

TEST_F(PaneTest, NoPaneForTheClockIndicator) {
  // Built directly, because PaneRecord needs a type that has a pane.
  slot.record = MakeControlRecord(kCtrlClock);
  EXPECT_EQ(MakeParamPane(slot, palette.data(), 256, nullptr), nullptr);
}

// ---- The template pane ---------------------------------------------------------------------

class TemplatePaneTest : public HeadlessTest {
 protected:
  TemplatePaneTest() {
    // Nine pairs, N0/v0 to N8/v8.
    for (int i = 0; i < 9; ++i) table.Add("N" + std::to_string(i), "v" + std::to_string(i));
  }
  TemplateTable table;
};

TEST_F(TemplatePaneTest, LastGroupShowsItsPairAndEmptyRows) {
  // 8 is the index of the first pair shown, so only row 1 has a pair and the rows after it stay
  // empty.
  CParamTemplate pane(&table, 8, nullptr);
  ASSERT_TRUE(pane.Create());
  EXPECT_EQ(pane.Item(ctl::TemplatePane::RowName1).text(), "N8");
  EXPECT_EQ(pane.Item(ctl::TemplatePane::RowValue1).text(), "v8");
  EXPECT_EQ(pane.Item(ctl::TemplatePane::RowName2).text(), "");
  // Row 2 has no pair behind it, so this text is dropped and the table keeps its nine entries. The
  // empty value in row 1 is a real edit and is stored.
  pane.UserSetText(ctl::TemplatePane::RowValue2, "lost");
  pane.UserSetText(ctl::TemplatePane::RowValue1, "");
  pane.DestroyWindow();
  std::string name, value;
  ASSERT_EQ(table.GetCount(), 9);
  table.GetAt(8, name, value);
  EXPECT_EQ(name, "N8");
  EXPECT_EQ(value, "");
}

TEST_F(TemplatePaneTest, ValuesReachTheTableOnlyWhenThePaneGoes) {
  CParamTemplate pane(&table, 0, nullptr);
  ASSERT_TRUE(pane.Create());
  EXPECT_TRUE(pane.Item(ctl::TemplatePane::RowName1).style() & plat::style::kEditReadOnly);
  // The edit cuts the 40 characters to 32 while typing, so the table later gets just what the user
  // saw.
  pane.UserSetText(ctl::TemplatePane::RowValue2, std::string(40, 'x'));
  EXPECT_EQ(pane.Item(ctl::TemplatePane::RowValue2).text().size(), 32u);
  pane.UserKeyDown(0x0D);
  pane.UserKeyDown(0x1B);
  EXPECT_TRUE(pane.IsOpen());
  std::string name, value;
  // With the first pair at index 0, row 2 is entry 1. It still has its old value after the typing,
  // Enter and Esc.
  table.GetAt(1, name, value);
  EXPECT_EQ(value, "v1");
  pane.DestroyWindow();
  table.GetAt(1, name, value);
  EXPECT_EQ(name, "N1");
  EXPECT_EQ(value, std::string(32, 'x'));
}

}  // namespace
