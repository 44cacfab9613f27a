// The indicator sheets (number, character, clock, figure): record bytes after OK and Cancel,
// their checks, the float image value, the tile fallback, the spins that follow the display and
// the clock's format picker.
#include <gtest/gtest.h>

#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace num0 = ctl::NumberIndicatorAttribute;
namespace num1 = ctl::NumberIndicatorArrangementColor;
namespace num2 = ctl::NumberIndicatorOperationParameter;
namespace str0 = ctl::CharacterIndicatorAttribute;
namespace str1 = ctl::CharacterIndicatorArrangementColor;
namespace str2 = ctl::CharacterIndicatorOperationParameter;
namespace clk0 = ctl::ClockIndicatorAttribute;
namespace clk1 = ctl::ClockIndicatorArrangementColor;
namespace fig0 = ctl::FigureIndicatorAttribute;
namespace fig1 = ctl::FigureIndicatorArrangementColor;
namespace fig2 = ctl::FigureIndicatorOperationParameter;

// Common base of the four indicator fixtures. A test queues the user's actions with Script and
// then calls Run, which opens the sheet modally on `buffer` and plays them, so an expectation
// inside a script is not checked before Run. The derived fixtures keep the starting bytes in
// `record` and compare the two afterwards.
class IndicatorSheet : public SheetTest {
 protected:
  // TextNumberLimit returns a reference to a hook that outlives the test, and one test installs a
  // lambda that refers to its loop variable. Putting back a lambda without captures keeps a later
  // test from reading a variable that is gone.
  ~IndicatorSheet() override { TextNumberLimit() = [] { return 0; }; }
  template <typename Sheet>
  int Run(int32_t restricted = 0) {
    // The sheet works on the fixture's members through pointers, so after an accepted OK the new
    // bytes are in `buffer`. A nonzero `restricted` opens it in restricted mode.
    Sheet sheet(&table, &buffer, &info, "Indicator", 0, restricted);
    return sheet.DoModal();
  }
  // Runs the failing script and reports what the user saw.
  template <typename Sheet>
  void ExpectRefused(int page, plat::CtrlId field, const std::string& text, const std::string& message,
                     plat::CtrlId focusOn) {
    // Boxes of an earlier call are dropped, so the LastBox compared below can only stem from this
    // run.
    ui.boxes.Clear();
    RecordBytes before = buffer;
    plat::CtrlId focus = 0;
    Script([&](CCtrlSheet& s) {
      Type(s, page, field, text);
      s.UserClick(plat::kIdOk);
      // A refused OK must leave the sheet open. The focus is read before the Cancel, while it is
      // still on the rejected field, and the Cancel is needed to end the modal run.
      EXPECT_TRUE(s.IsOpen());
      focus = s.Page(page).focus();
      s.UserClick(plat::kIdCancel);
    });
    EXPECT_EQ(Run<Sheet>(), plat::kIdCancel) << text;
    EXPECT_EQ(LastBox(), Invalid(message)) << text;
    EXPECT_EQ(focus, focusOn) << text;
    // A refused OK must not store any field, not even the valid ones of the other pages.
    EXPECT_EQ(buffer, before);
  }
  RecordBytes buffer;
};

// ---- Number indicator ------------------------------------------------------------------------

class NumberSheet : public IndicatorSheet {
 protected:
  // Builds a record the sheet accepts as it stands, so a refusal comes from the value a test
  // typed. `record` stays the reference while the sheet edits the copy in `buffer`.
  NumberSheet() {
    record = MakeControlRecord(kCtrlNumber);
    SetControlRecordName(record, "NUM001");
    SetRecI16(record, 18, 100);
    SetRecI16(record, 20, 50);
    SetRecI16(record, 22, 1);
    SetRecI16(record, 26, 1);
    SetRecI16(record, 46, 5);
    SetRecI16(record, 50, 2);
    SetRecU16(record, 52, 11);
    SetRecU16(record, 54, 3);
    // The filler covers bytes 64 to 69 and, on the next line, 72 to 105, so the zeros expected
    // after OK cannot simply be those the record began with. Word 70 between them is left out
    // because the test below expects a 1 there.
    std::fill(record.begin() + 64, record.begin() + 70, 0xEE);  // bytes no page edits
    std::fill(record.begin() + 72, record.begin() + 106, 0xEE);
    SetRecText(record, 106, 4, "01");
    SetRecText(record, 110, 16, "D0100");
    buffer = record;
  }
  RecordBytes record;
};

// Fields on all three pages are changed before a single OK, so the test also shows that values
// typed on one page survive the change to the next and are stored together.
TEST_F(NumberSheet, OkWritesEveryPageAndClearsTheUneditedBytes) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, num0::PointPosition, "3");
    s.Page(0).UserClick(num0::PointFloat);  // float point
    s.Page(0).UserClick(num0::ZeroPadding);
    s.Page(0).UserClick(num0::CardinalHex);
    Type(s, 1, num1::Figures, "8");
    s.Page(1).UserSelect(num1::SizeX, 2);     // x4
    s.Page(1).UserSelect(num1::SizeY, 5);     // half
    // The rotation is stored as its list index plus one, so index 3 becomes 4 at offset 50. The
    // two size lists and the tile list store the index itself: 2, 5 and 7.
    s.Page(1).UserSelect(num1::Rotation, 3);  // 270 degrees
    s.Page(1).UserSelect(num1::Tile, 7);
    s.Page(1).UserSetText(num1::Image, "12.5");
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(num2::Enable);
    s.Page(2).UserClick(num2::DeviceTypeDoubleWord);
    s.Page(2).UserClick(num2::EndianBig);             // big endian
    s.Page(2).UserSetText(num2::Filter, "x*10");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlNUM>(), plat::kIdOk) << LastBox();
  // The expected bytes start as a copy of the original, so a byte that is not set below must come
  // back unchanged. Differences lists the offsets that differ, which points to the wrong field
  // when the test fails.
  RecordBytes expected = record;
  std::fill(expected.begin() + 64, expected.begin() + 70, 0);
  std::fill(expected.begin() + 72, expected.begin() + 106, 0);
  SetRecI16(expected, 32, 3);
  SetRecI16(expected, 34, 1);
  SetRecI16(expected, 36, 3);
  SetRecU16(expected, 40, 1);
  SetRecI16(expected, 42, 2);
  SetRecI16(expected, 44, 5);
  SetRecI16(expected, 46, 8);
  SetRecI16(expected, 50, 4);
  SetRecU16(expected, 54, 7);
  SetRecF32(expected, 60, 12.5f);
  SetRecU16(expected, 70, 1);
  SetRecI16(expected, 126, 1);
  SetRecI16(expected, 128, 1);
  SetRecText(expected, 132, 32, "x*10");
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

TEST_F(NumberSheet, CancelLeavesTheRecordUntouched) {
  ScriptTypeThenCancel(0, num0::Name, "OTHER");
  EXPECT_EQ(Run<CCtrlNUM>(), plat::kIdCancel);
  EXPECT_EQ(buffer, record);
}

TEST_F(NumberSheet, TheImageValueShowsAsAFloatAndTextThatIsNoNumberIsRefused) {
  SetRecF32(buffer, 60, 12.5f);
  std::string shown;
  int refusals = 0;
  Script([&](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    // The stored 12.5 is shown with six decimals, the form that printf gives with %f.
    shown = s.Page(1).Item(num1::Image).text();
    s.Page(1).UserSetText(num1::Image, "abc");
    s.UserClick(plat::kIdOk);
    // Counts the refusal only when the sheet is still open and the focus is on the image field.
    // The same sheet then gets a valid value, so one refusal must not stop a later OK.
    if (s.IsOpen() && s.Page(1).focus() == num1::Image) ++refusals;
    s.Page(1).UserSetText(num1::Image, "-0.25");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlNUM>(), plat::kIdOk) << LastBox();
  EXPECT_EQ(shown, "12.500000");
  EXPECT_EQ(refusals, 1);
  // The accepted second OK raises no box of its own, so the last one is still the refusal.
  EXPECT_EQ(LastBox(), Invalid("Enter a number in \"Image\"."));
  // -0.25 has an exact binary form, so the stored float can be compared without a tolerance.
  EXPECT_EQ(RecF32(buffer, 60), -0.25f);
}

// The position 25 is one above the 24 that the next test accepts, and the figures are refused at 0
// as well as at 25. A refused sheet leaves `buffer` as it was, so the calls can follow each other
// without a reset.
TEST_F(NumberSheet, ChecksRefuseThePointPositionAndTheFigures) {
  ExpectRefused<CCtrlNUM>(0, num0::PointPosition, "25", "Decimal point position is outside.", num0::PointPosition);
  ExpectRefused<CCtrlNUM>(0, num0::ReamX, "0", "Ream X is outside.", num0::ReamX);
  ExpectRefused<CCtrlNUM>(0, num0::Name, "", "Name invalid.", num0::Name);
  ExpectRefused<CCtrlNUM>(1, num1::Figures, "0", "The number of figures is outside.", num1::Figures);
  ExpectRefused<CCtrlNUM>(1, num1::Figures, "25", "The number of figures is outside.", num1::Figures);
}

TEST_F(NumberSheet, PointPositionsAtTheBoundsPass) {
  for (const char* point : {"0", "24"}) {
    // OK stores the position, so the second pass needs the original bytes again.
    buffer = record;
    Script([&](CCtrlSheet& s) {
      Type(s, 0, num0::PointPosition, point);
      s.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(Run<CCtrlNUM>(), plat::kIdOk) << point << LastBox();
    EXPECT_EQ(RecI16(buffer, 36), std::stoi(point));
  }
}

// A tile index beyond the sixteen tiles shows tile 0; it is stored only from an opened page.
TEST_F(NumberSheet, ATileOutsideTheTilesSelectsTileZeroOnceThePageIsOpened) {
  // The fallback belongs to filling the page's controls. In the first pass page 1 stays closed and
  // OK keeps the 40; in the second the list shows tile 0 and OK writes that 0 over the 40.
  for (bool open : {false, true}) {
    buffer = record;
    SetRecU16(buffer, 54, 40);
    // Starts at -1 so that a script that never read the list cannot pass for tile 0.
    int shown = -1;
    Script([&](CCtrlSheet& s) {
      if (open) {
        ASSERT_TRUE(s.SetActivePage(1));
        shown = s.Page(1).Item(num1::Tile).curSel();
      }
      s.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(Run<CCtrlNUM>(), plat::kIdOk) << LastBox();
    EXPECT_EQ(RecU16(buffer, 54), open ? 0 : 40);
    if (open) {
      EXPECT_EQ(shown, 0);
    }
  }
}

TEST_F(NumberSheet, SpinsFollowTheDisplayAndRestrictedModeGreysTheArrangement) {
  Script([](CCtrlSheet& s) {
    // The upper limits in this test hold for the display this fixture describes; another display
    // would need other numbers.
    EXPECT_EQ(s.Page(0).Item(num0::ReamXSpin).upper(), 80);
    EXPECT_EQ(s.Page(0).Item(num0::ReamYSpin).upper(), 30);
    EXPECT_EQ(s.Page(0).Item(num0::IntervalXSpin).upper(), 639);
    EXPECT_FALSE(s.Page(0).Item(num0::ReamX).enabled());
    ASSERT_TRUE(s.SetActivePage(1));
    EXPECT_EQ(s.Page(1).Item(num1::IntervalSpin).upper(), 624);
    EXPECT_FALSE(s.Page(1).Item(num1::Rotation).enabled());
    // Rotation is greyed and the tile is not, so restricted mode works field by field and not on
    // the page as a whole.
    EXPECT_TRUE(s.Page(1).Item(num1::Tile).enabled());
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_EQ(s.Page(2).Item(num2::StationSpin).upper(), 999);  // three digits: the station field's room
    EXPECT_FALSE(s.Page(2).Item(num2::Enable).enabled());
    s.UserClick(plat::kIdCancel);
  });
  Run<CCtrlNUM>(1);
}

// ---- Character indicator ---------------------------------------------------------------------

class CharacterSheet : public IndicatorSheet {
 protected:
  // The head number at 206 starts at 1025, above the limit of 1024 tried below. With operation off
  // it is accepted all the same, so the layout test can press OK without touching the third page.
  CharacterSheet() {
    record = MakeControlRecord(kCtrlCharacter);
    SetControlRecordName(record, "STR001");
    SetRecI16(record, 22, 1);
    SetRecI16(record, 26, 1);
    SetRecI16(record, 38, 8);
    SetRecI16(record, 40, 1);
    SetRecText(record, 182, 4, "01");
    SetRecI16(record, 202, 1);
    SetRecI16(record, 206, 1025);
    buffer = record;
  }
  // Sets the head number with operation on or off and presses OK.
  int RunHead(bool enabled, const char* head) {
    buffer = record;
    ui.boxes.Clear();
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(2));
      if (enabled) s.Page(2).UserClick(str2::Enable);
      s.Page(2).Item(str2::HeadText).SetText(head);
      s.UserClick(plat::kIdOk);
      // After a refusal the sheet is still open. This Cancel ends the modal run and makes the
      // result kIdCancel; after an accepted OK it is skipped.
      if (s.IsOpen()) s.UserClick(plat::kIdCancel);
    });
    return Run<CCtrlSTR>();
  }
  RecordBytes record;
};

TEST_F(CharacterSheet, TheHeadTextNumberIsTestedOnlyWhileOperationIsEnabled) {
  // 1025 is refused at a limit of 1024 and accepted at 10240, and 0 is too low even where the
  // limit allows numbers. With operation off, 1025 and 4000 pass although both exceed their
  // limits.
  struct Case {
    int limit;
    bool enabled;
    const char* head;
    int result;
  } cases[] = {
      {0, true, "1", plat::kIdCancel},          // no project: every number is refused
      {1024, true, "1025", plat::kIdCancel},    // first generation
      {10240, true, "1025", plat::kIdOk},
      {1024, true, "0", plat::kIdCancel},
      {1024, false, "1025", plat::kIdOk},
      {0, false, "4000", plat::kIdOk},
  };
  for (const Case& c : cases) {
    TextNumberLimit() = [&c] { return c.limit; };
    EXPECT_EQ(RunHead(c.enabled, c.head), c.result) << c.limit << " " << c.head;
    if (c.result == plat::kIdOk) {
      EXPECT_EQ(RecI16(buffer, 206), std::stoi(c.head));
    } else {
      EXPECT_EQ(LastBox(), Invalid("registration No is outside."));
      EXPECT_EQ(buffer, record);
    }
  }
}

TEST_F(CharacterSheet, OkStoresTheImageTextWholeAndTheLayout) {
  // Eighty characters fit the 88-byte field at 58, which runs to byte 145, with room for the
  // closing zero.
  const std::string image(80, 'A');
  Script([&](CCtrlSheet& s) {
    s.Page(0).UserClick(str0::DirectionVertical);
    s.Page(0).UserClick(str0::FormatRight);
    Type(s, 1, str1::Image, image);
    s.Page(1).UserSetText(str1::LengthY, "3");
    s.Page(1).UserSetText(str1::IntervalY, "2");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlSTR>(), plat::kIdOk) << LastBox();
  RecordBytes expected = record;
  SetRecI16(expected, 46, 1);
  SetRecI16(expected, 48, 2);
  SetRecI16(expected, 40, 3);
  SetRecI16(expected, 44, 2);
  SetRecText(expected, 58, 88, image);
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
  // 58 + 80 = 138 is the first byte after the text, so this pins the closing zero.
  EXPECT_EQ(buffer[58 + 80], 0);
}

// ---- Clock indicator -------------------------------------------------------------------------

class ClockSheet : public IndicatorSheet {
 protected:
  // The format takes 34 bytes from 34 and ends right before the word at 68. Bytes 76 to 79 get the
  // filler so that the browse test can see OK clear them.
  ClockSheet() {
    record = MakeControlRecord(kCtrlClock);
    SetControlRecordName(record, "CLK001");
    SetRecText(record, 34, 34, "%H:%m");
    SetRecU16(record, 68, 11);
    std::fill(record.begin() + 76, record.begin() + 80, 0xEE);
    buffer = record;
  }
  RecordBytes record;
};

TEST_F(ClockSheet, BrowseTakesTheChosenFormatAndCancelKeepsTheEdit) {
  for (bool choose : {true, false}) {
    buffer = record;
    std::vector<std::string> offered;
    // Sets what the user does in the format dialog: note all rows, pick the eighth, leave by OK or
    // Cancel. It must be in place before the sheet runs, because the browse button opens that
    // dialog from inside the script.
    ui.OnModal(ctl::dlg::Browse, [&](plat::Dialog& d) {
      for (int i = 0; i < d.Item(ctl::Browse::List).count(); ++i)
        offered.push_back(d.Item(ctl::Browse::List).ItemText(i));
      d.UserSelect(ctl::Browse::List, 7);
      d.UserClick(choose ? plat::kIdOk : plat::kIdCancel);
    });
    std::string shown;
    plat::CtrlId focus = 0;
    Script([&](CCtrlSheet& s) {
      // The click returns once the nested dialog has closed, so the next lines already see its
      // effect on the edit.
      s.Page(0).UserClick(clk0::FormatBrowse);
      shown = s.Page(0).Item(clk0::Format).text();
      focus = s.Page(0).focus();
      s.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(Run<CCtrlCLK>(), plat::kIdOk) << LastBox();
    // Stops the test on a short list before row 7 is read. The list shows a sample, "12hour00min",
    // while the edit receives the format behind it, "%hhour%mmin".
    ASSERT_EQ(offered.size(), 8u);
    EXPECT_EQ(offered[7], "12hour00min");
    EXPECT_EQ(shown, choose ? "%hhour%mmin" : "%H:%m");
    // The focus ends on the format edit whichever button closed the dialog.
    EXPECT_EQ(focus, clk0::Format);
    EXPECT_EQ(RecText(buffer, 34, 34), shown);
    EXPECT_EQ(RecU32(buffer, 76), 0u);  // not edited: zero after OK
  }
}

TEST_F(ClockSheet, AFormatOfThirtyTwoCharactersIsStoredWhole) {
  // 32 characters and a closing zero take 33 of the field's 34 bytes.
  const std::string format(32, 'h');
  Script([&](CCtrlSheet& s) {
    Type(s, 0, clk0::Format, format);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlCLK>(), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecText(buffer, 34, 34), format);
}

// ---- Figure indicator ------------------------------------------------------------------------

class FigureSheet : public IndicatorSheet {
 protected:
  // The head texture number at 122 starts at 1, so a 1025 found there after OK must come from the
  // typed text.
  FigureSheet() {
    record = MakeControlRecord(kCtrlFigure);
    SetControlRecordName(record, "FIG001");
    SetRecRect(record, 18, Rect16{{0, 0}, {39, 39}});
    SetRecI16(record, 26, 1);
    SetRecI16(record, 30, 1);
    SetRecText(record, 46, 10, "BRICK");
    SetRecText(record, 98, 4, "01");
    SetRecI16(record, 118, 1);
    SetRecI16(record, 122, 1);
    buffer = record;
  }
  RecordBytes record;
};

// Each axis is ordered by itself: 200 and 100 become left 100 and right 200, 150 and 50 become top
// 50 and bottom 150.
TEST_F(FigureSheet, CornersTypedRightBottomFirstAreStoredOrdered) {
  Script([](CCtrlSheet& s) {
    Type(s, 1, fig1::Left, "200");
    s.Page(1).UserSetText(fig1::Top, "150");
    s.Page(1).UserSetText(fig1::Right, "100");
    s.Page(1).UserSetText(fig1::Bottom, "50");
    s.Page(0).UserClick(fig0::Trace);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlFIG>(), plat::kIdOk) << LastBox();
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(RecRect(buffer, 18), (Rect16{{100, 50}, {200, 150}}));
}

// The texture limit holds for every panel generation.
TEST_F(FigureSheet, TheHeadTextureNumberIsTestedOnlyWhileOperationIsEnabled) {
  for (bool enabled : {true, false}) {
    buffer = record;
    ui.boxes.Clear();
    plat::CtrlId focus = 0;
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(2));
      if (enabled) s.Page(2).UserClick(fig2::Enable);
      s.Page(2).Item(fig2::HeadTexture).SetText("1025");
      s.UserClick(plat::kIdOk);
      // Read in both passes but compared only where OK was refused, since after an accepted OK the
      // sheet has closed.
      focus = s.Page(2).focus();
      if (s.IsOpen()) s.UserClick(plat::kIdCancel);
    });
    int result = Run<CCtrlFIG>();
    if (enabled) {
      EXPECT_EQ(result, plat::kIdCancel);
      EXPECT_EQ(LastBox(), Invalid("registration No is outside."));
      EXPECT_EQ(focus, fig2::HeadTexture);
    } else {
      EXPECT_EQ(result, plat::kIdOk) << LastBox();
      EXPECT_EQ(RecI16(buffer, 122), 1025);
    }
  }
}

}  // namespace
