// The graph sheets (plot, bar, break line, band, circle): record bytes after OK and Cancel, the
// zero-range test on 32-bit floats, and the entry tables of the records that grow or shrink with
// their count, including counts from a file beyond the 127 the table holds.
#include <gtest/gtest.h>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace plt0 = ctl::PlotAttribute;
namespace plt1 = ctl::PlotArrangementColor;
namespace plt2 = ctl::PlotOperationParameter;
namespace bar0 = ctl::BarAttribute;
namespace bar1 = ctl::BarArrangementColor;
namespace bar2 = ctl::BarOperationParameter;
namespace lne0 = ctl::BreakLineAttribute;
namespace lne1 = ctl::BreakLineArrangementColor;
namespace lne2 = ctl::BreakLineOperationParameter;
namespace blt0 = ctl::BandAttribute;
namespace blt1 = ctl::BandArrangementColor;
namespace blt2 = ctl::BandOperationParameter;
namespace cir0 = ctl::CircleAttribute;
namespace cir1 = ctl::CircleArrangementColor;
namespace cir2 = ctl::CircleOperationParameter;

class GraphSheet : public SheetTest {
 protected:
  // The sheet loads from `buffer` and writes back to it on OK, so a test fills the buffer and sets
  // its script first and afterwards reads the result from the same place.
  template <typename Sheet>
  int Run() {
    Sheet sheet(&table, &buffer, &info, "Graph", 0, 0);
    return sheet.DoModal();
  }
  using Typed = std::vector<std::pair<plat::CtrlId, std::string>>;
  template <typename Sheet>
  void ExpectRefused(int page, plat::CtrlId field, const std::string& text, const std::string& message,
                     plat::CtrlId focusOn) {
    ExpectRefused<Sheet>(page, Typed{{field, text}}, message, focusOn);
  }
  // Types the fields, presses OK and expects the sheet to stay open. The focus has to be read
  // before Cancel, and Cancel is needed to end the modal run. Old boxes are cleared first so that
  // LastBox() belongs to this call, and the buffer must come out unchanged.
  template <typename Sheet>
  void ExpectRefused(int page, const Typed& typed, const std::string& message, plat::CtrlId focusOn) {
    ui.boxes.Clear();
    RecordBytes before = buffer;
    plat::CtrlId focus = 0;
    const std::string text = typed.back().second;
    const plat::CtrlId field = typed.back().first;
    Script([&](CCtrlSheet& s) {
      for (const auto& [id, t] : typed) Type(s, page, id, t);
      s.UserClick(plat::kIdOk);
      EXPECT_TRUE(s.IsOpen());
      focus = s.Page(page).focus();
      s.UserClick(plat::kIdCancel);
    });
    EXPECT_EQ(Run<Sheet>(), plat::kIdCancel) << field << " " << text;
    EXPECT_EQ(LastBox(), Invalid(message)) << field << " " << text;
    EXPECT_EQ(focus, focusOn) << text;
    EXPECT_EQ(buffer, before);
  }
  // Checks that the value is let through, not what it is stored as. The buffer is put back so that
  // the next case starts from the same record.
  template <typename Sheet>
  void ExpectAccepted(int page, plat::CtrlId field, const std::string& text) {
    RecordBytes before = buffer;
    Script([&](CCtrlSheet& s) {
      Type(s, page, field, text);
      s.UserClick(plat::kIdOk);
    });
    EXPECT_EQ(Run<Sheet>(), plat::kIdOk) << field << " " << text << LastBox();
    buffer = before;
  }
  // The caller's buffer as the editor hands it over: the record at the front of 2178 bytes.
  static RecordBytes InBuffer(RecordBytes r) {
    r.resize(kControlBufferSize, 0);
    return r;
  }
  RecordBytes buffer;
};

// ---- Plot ------------------------------------------------------------------------------------

class PlotSheet : public GraphSheet {
 protected:
  PlotSheet() {
    record = MakeControlRecord(kCtrlPlot);
    SetControlRecordName(record, "PLT001");
    SetRecRect(record, 18, Rect16{{0, 0}, {39, 39}});
    SetRecI16(record, 30, 1);
    SetRecU16(record, 34, 1);
    SetRecF32(record, 36, 1.5f);
    SetRecF32(record, 40, 100);
    SetRecF32(record, 48, 100);
    SetRecU16(record, 52, 11);
    // OK is expected to zero these bytes; the 0xEE fill makes that visible.
    std::fill(record.begin() + 60, record.begin() + 68, 0xEE);
    SetRecText(record, 104, 4, "01");
    buffer = record;
  }
  RecordBytes record;
};

// The ends are compared as the 32-bit floats that get stored, not as typed. Near 0.1 neighbouring
// floats lie about 7.5e-9 apart, so 0.1 and 0.1000000001 become the same value and the range is
// zero. In the Y cases the X range stays at its loaded 1.5 to 100 and passes.
TEST_F(PlotSheet, ARangeWhoseEndsAreOneFloatIsRefused) {
  for (auto [a, b] : {std::pair{"0", "0"}, {"0.5", "0.5"}, {"0.1", "0.1000000001"}}) {
    ExpectRefused<CCtrlPLT>(0, Typed{{plt0::XFrom, a}, {plt0::XTo, b}}, "X axis range valid. (0 range)", plt0::XFrom);
    ExpectRefused<CCtrlPLT>(0, Typed{{plt0::YFrom, a}, {plt0::YTo, b}}, "Y axis range valid. (0 range)", plt0::YFrom);
  }
}

TEST_F(PlotSheet, ChecksOfTheAttributePage) {
  // 70000 is too large for the 16-bit field at offset 34; the next test stores its highest value,
  // 65535.
  ExpectRefused<CCtrlPLT>(0, plt0::MaxPlots, "70000", "The maximal number of plots is outside", plt0::MaxPlots);
  ExpectRefused<CCtrlPLT>(0, plt0::XFrom, "abc", "Enter a number in \"Range of X axis\".", plt0::XFrom);  // range of the X axis
  ExpectAccepted<CCtrlPLT>(0, plt0::MaxPlots, "0");
  ExpectAccepted<CCtrlPLT>(0, plt0::XFrom, "200");  // a reversed range is accepted
}

TEST_F(PlotSheet, OkStoresTheRangesAsFloatsAndTheOrderedRectangle) {
  std::string shown;
  Script([&](CCtrlSheet& s) {
    shown = s.Page(0).Item(plt0::XFrom).text();
    s.Page(0).UserSetText(plt0::XTo, "-2.25");
    s.Page(0).UserSetText(plt0::YFrom, "0");
    s.Page(0).UserSetText(plt0::MaxPlots, "65535");
    // Left 100 lies beyond the right edge at 39, so the two change places and the stored rectangle
    // runs from 39 to 100.
    Type(s, 1, plt1::Left, "100");
    s.Page(1).UserSelect(plt1::Tile, 15);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlPLT>(), plat::kIdOk) << LastBox();
  EXPECT_EQ(shown, "1.500000");
  // The expected record is the loaded one plus the known changes, compared byte by byte, so a
  // stray write elsewhere in the record also fails the test.
  RecordBytes expected = record;
  std::fill(expected.begin() + 60, expected.begin() + 68, 0);
  SetRecF32(expected, 40, -2.25f);
  SetRecU16(expected, 34, 65535);
  SetRecRect(expected, 18, Rect16{{39, 0}, {100, 39}});
  SetRecU16(expected, 54, 15);
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

// ---- Bar -------------------------------------------------------------------------------------

class BarSheet : public GraphSheet {
 protected:
  // The bar entries start at offset 180 and take 6 bytes each: tile, fore colour and back colour
  // as 16-bit values. The count is at 32 and the bar width at 34. Bar 1 is thus at 186.
  BarSheet() {
    record = MakeControlRecord(kCtrlBar, 2);
    SetControlRecordName(record, "BAR001");
    SetRecRect(record, 18, Rect16{{0, 0}, {149, 99}});
    SetRecI16(record, 30, 1);
    SetRecI16(record, 34, 1);
    SetRecF32(record, 40, 100);
    SetRecF32(record, 52, 100);
    for (size_t off : {62, 68, 74}) {
      SetRecU16(record, off, 11);
      SetRecU16(record, off + 4, 3);  // line widths other than 1
    }
    SetRecU16(record, 180, 1);  // bar 0: tile 1, colour 11
    SetRecU16(record, 182, 11);
    SetRecU16(record, 186, 2);  // bar 1: tile 2, colours 5 and 6
    SetRecU16(record, 188, 5);
    SetRecU16(record, 190, 6);
    SetRecText(record, 124, 4, "01");
    buffer = InBuffer(record);
  }
  RecordBytes record;
};

// Selecting a bar in the list loads its tile and colours into the three combos, and changing a
// combo changes the selected bar. The count goes from 2 to 4, so bar 2 is a new entry.
TEST_F(BarSheet, MoreBarsGrowTheRecordWithTheColoursSetInTheList) {
  std::vector<int> shownForBar1;
  Script([&](CCtrlSheet& s) {
    Type(s, 0, bar0::BarCount, "4");
    ASSERT_TRUE(s.SetActivePage(1));
    CCtrlPage& p = s.Page(1);
    p.UserSelect(bar1::BarList, 1);
    for (plat::CtrlId id : {bar1::BarTile, bar1::BarForeColor, bar1::BarBackColor})
      shownForBar1.push_back(p.Item(id).curSel());
    p.UserSelect(bar1::BarList, 2);  // bar 2: tile 9, colours 3 and 4; bar 3 never set
    p.UserSelect(bar1::BarTile, 9);
    p.UserSelect(bar1::BarForeColor, 3);
    p.UserSelect(bar1::BarBackColor, 4);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlBAR>(), plat::kIdOk) << LastBox();
  EXPECT_EQ(shownForBar1, (std::vector<int>{2, 5, 6}));
  // The size is 180 + 6 * 127 = 942 whatever the count is. The record in use is shorter, 180 + 6 *
  // 4 = 204 bytes, so its length has to come from GetControlRecordSize, not from size().
  ASSERT_EQ(buffer.size(), 942u);  // a fresh block with room for 127 bars
  EXPECT_EQ(GetControlRecordSize(buffer), 180u + 6 * 4);
  RecordBytes expected = MakeControlRecord(kCtrlBar, 4);
  // Takes over the head and the two loaded bars, 192 bytes; bar 2 then starts at 192.
  std::copy_n(record.begin(), 180 + 12, expected.begin());
  SetRecU32(expected, 4, RecU32(record, 4));  // the head as loaded
  SetRecI16(expected, 32, 4);
  for (size_t off : {66, 72, 78}) SetRecU16(expected, off, 1);  // widths always 1
  SetRecU16(expected, 192, 9);
  SetRecU16(expected, 194, 3);
  SetRecU16(expected, 196, 4);
  buffer.resize(expected.size());
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

TEST_F(BarSheet, FewerBarsDropTheEntriesBeyondTheCount) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, bar0::BarCount, "1");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlBAR>(), plat::kIdOk) << LastBox();
  // One bar leaves 180 + 6 = 186 bytes. Bar 1 had tile 2 at 186, and the zero there shows that no
  // old entry is left behind the record.
  EXPECT_EQ(GetControlRecordSize(buffer), 186u);
  EXPECT_EQ(RecU16(buffer, 180), 1);
  EXPECT_EQ(RecU16(buffer, 186), 0);
}

// Bars that do not fit are narrowed to the extent divided by their count. Ten bars of 20 need 200
// dots: 150 dots of width give 15, and 100 dots of height give 10 when turned. In the last case
// left 300 and right 151 are ordered to 151 to 300, again 150 dots; unordered, the extent would be
// negative.
TEST_F(BarSheet, TheBarWidthFitsTheExtentAlongTheBars) {
  struct Case {
    const char* rotation;  // combo index
    const char* left;
    int width;
  } cases[] = {
      {"0", "0", 15},    // 10 bars of 20 in 150 dots
      {"1", "0", 10},    // turned: the 100-dot height decides
      {"0", "300", 15},  // typed right of the right edge: the rectangle is ordered first
  };
  for (const Case& c : cases) {
    buffer = InBuffer(record);
    Script([&](CCtrlSheet& s) {
      Type(s, 0, bar0::BarCount, "10");
      s.Page(0).UserSetText(bar0::BarWidth, "20");
      s.Page(0).UserSelect(bar0::Rotation, std::stoi(c.rotation));
      Type(s, 1, bar1::Left, c.left);
      if (std::string(c.left) == "300") s.Page(1).UserSetText(bar1::Right, "151");
      s.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(Run<CCtrlBAR>(), plat::kIdOk) << LastBox();
    EXPECT_EQ(RecI16(buffer, 34), c.width) << c.rotation << " " << c.left;
  }
}

TEST_F(BarSheet, ChecksOfTheAttributePage) {
  ExpectRefused<CCtrlBAR>(0, bar0::BarCount, "0", "The number of bars is outside.", bar0::BarCount);
  ExpectRefused<CCtrlBAR>(0, bar0::BarCount, "128", "The number of bars is outside.", bar0::BarCount);
  ExpectRefused<CCtrlBAR>(0, bar0::BarWidth, "0", "Width of bar is outside.", bar0::BarWidth);
  // The start of the range is 0 as loaded, so an end of 0 makes it empty. The focus goes to the
  // start field even though the end was typed.
  ExpectRefused<CCtrlBAR>(0, bar0::RangeTo, "0", "Range invalid. (0 range)", bar0::RangeFrom);
}

// The larger count would need a new block on OK; after Cancel even the buffer's length has to be
// the old one.
TEST_F(BarSheet, CancelLeavesTheBufferUntouched) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, bar0::BarCount, "5");
    s.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(Run<CCtrlBAR>(), plat::kIdCancel);
  EXPECT_EQ(buffer, InBuffer(record));
}

// ---- Break line ------------------------------------------------------------------------------

class BreakLineSheet : public GraphSheet {
 protected:
  // The line entries start at offset 176 and take 6 bytes each: colour, style and width. The
  // widths are loaded as 4 because OK is expected to store 1 for each line.
  BreakLineSheet() {
    record = MakeControlRecord(kCtrlBreakLine, 3);
    SetControlRecordName(record, "LNE001");
    SetRecRect(record, 18, Rect16{{0, 0}, {39, 39}});
    SetRecI16(record, 34, 2);
    SetRecF32(record, 40, 100);
    SetRecI16(record, 52, 7);
    for (int i = 0; i < 3; ++i) {
      SetRecU16(record, 176 + size_t(6 * i), uint16_t(10 + i));
      SetRecU16(record, 178 + size_t(6 * i), 2);
      SetRecU16(record, 180 + size_t(6 * i), 4);
    }
    // The two filled runs leave out offset 82, which holds a value the sheet stores; the bytes
    // around it are expected to be zeroed on OK.
    std::fill(record.begin() + 74, record.begin() + 82, 0xEE);
    std::fill(record.begin() + 84, record.begin() + 118, 0xEE);
    buffer = InBuffer(record);
  }
  RecordBytes record;
};

TEST_F(BreakLineSheet, MoreLinesAddEntriesAsTheListShowsThem) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, lne0::LineCount, "5");
    ASSERT_TRUE(s.SetActivePage(1));
    s.Page(1).UserSelect(lne1::BreakLineList, 4);
    s.Page(1).UserSelect(lne1::BreakLineStyle, 3);
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(lne2::Enable);
    s.Page(2).UserClick(lne2::FlowRight);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlLNE>(), plat::kIdOk) << LastBox();
  // The block has room for 127 lines: 176 + 6 * 127 = 938. Five lines use 176 + 30 = 206 bytes of
  // it.
  ASSERT_EQ(buffer.size(), 938u);
  EXPECT_EQ(GetControlRecordSize(buffer), 176u + 6 * 5);
  RecordBytes expected = record;
  expected.resize(176 + 30, 0);
  std::fill(expected.begin() + 74, expected.begin() + 82, 0);
  std::fill(expected.begin() + 84, expected.begin() + 118, 0);
  SetRecI16(expected, 32, 5);
  SetRecU16(expected, 66, 1);
  SetRecU16(expected, 72, 1);
  SetRecU16(expected, 82, 1);
  SetRecI16(expected, 142, 1);
  for (int i = 0; i < 5; ++i) SetRecU16(expected, 180 + size_t(6 * i), 1);
  SetRecU16(expected, 176 + 24 + 2, 3);  // line 5: colour 0, style 3
  buffer.resize(expected.size());
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

TEST_F(BreakLineSheet, ChecksOfTheAttributePage) {
  ExpectRefused<CCtrlLNE>(0, lne0::LineCount, "128", "The number of break lines is outside.", lne0::LineCount);
  // At least two plots are needed per line, and the loaded value at offset 34 is exactly 2.
  ExpectRefused<CCtrlLNE>(0, lne0::PlotNumber, "1", "Plot number of break lines is outside.", lne0::PlotNumber);
  ExpectRefused<CCtrlLNE>(0, lne0::RangeFrom, "100", "Range invalid. (0 range)", lne0::RangeFrom);
  ExpectAccepted<CCtrlLNE>(0, lne0::RangeFrom, "200");  // 200 to 100
}

// Greying a field must not lose its value: the 7 loaded at offset 52 is still there after OK,
// although the user could not edit it.
TEST_F(BreakLineSheet, FirstGenerationPanelsGreyTheDisplayPlots) {
  GetSheetServices().firstGeneration = [] { return true; };
  Script([](CCtrlSheet& s) {
    for (plat::CtrlId id : {lne0::StartPlot, lne0::EndPlot, lne0::StartPlotSpin, lne0::EndPlotSpin})
      EXPECT_FALSE(s.Page(0).Item(id).enabled()) << id;
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlLNE>(), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecI16(buffer, 52), 7);
}

// ---- Band and circle ---------------------------------------------------------------------------

class ZoneSheet : public GraphSheet {
 protected:
  RecordBytes Band(int16_t zones) {
    RecordBytes r = MakeControlRecord(kCtrlBand, zones);
    SetControlRecordName(r, "BLT001");
    SetRecRect(r, 18, Rect16{{0, 0}, {39, 39}});
    // Tiles run from 1 to 15 and repeat, so neighbouring zones differ: index 125 gets 1 + 125 % 15
    // = 6 and index 126 gets 7.
    for (int i = 0; i < zones; ++i) SetRecU16(r, 100 + size_t(6 * i), uint16_t(1 + i % 15));
    std::fill(r.begin() + 34, r.begin() + 42, 0xEE);
    std::fill(r.begin() + 44, r.begin() + 78, 0xEE);
    return r;
  }
  RecordBytes Circle(int16_t zones) {
    RecordBytes r = MakeControlRecord(kCtrlCircle, zones);
    SetControlRecordName(r, "CIR001");
    // Inclusive corners 10 to 49 and 20 to 59 make a square of 40 dots, which the sheet shows as
    // diameter 40.
    SetRecRect(r, 18, Rect16{{10, 20}, {49, 59}});
    SetRecI16(r, 32, 90);
    for (int i = 0; i < zones; ++i) SetRecU16(r, 100 + size_t(6 * i), 3);
    return r;
  }
};

TEST_F(ZoneSheet, AMoreZonedBandStoresTheNewZonesAndClearsTheUneditedBytes) {
  RecordBytes record = Band(2);
  buffer = InBuffer(record);
  Script([](CCtrlSheet& s) {
    Type(s, 0, blt0::ZoneCount, "3");
    ASSERT_TRUE(s.SetActivePage(1));
    // The list holds 127 zones whatever the count field says, so a zone can be set up
    // independently of the count.
    EXPECT_EQ(s.Page(1).Item(blt1::ZoneList).count(), 127);
    s.Page(1).UserSelect(blt1::ZoneList, 2);
    s.Page(1).UserSelect(blt1::ZoneForeColor, 12);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlBLT>(), plat::kIdOk) << LastBox();
  ASSERT_EQ(buffer.size(), 862u);
  RecordBytes expected = record;
  expected.resize(118, 0);
  std::fill(expected.begin() + 34, expected.begin() + 42, 0);
  std::fill(expected.begin() + 44, expected.begin() + 78, 0);
  SetRecI16(expected, 32, 3);
  SetRecU16(expected, 114, 12);  // zone 3: tile 0, fore colour 12
  buffer.resize(expected.size());
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

// A count from a file beyond the table: the sheet holds 127 zones and stores 127.
TEST_F(ZoneSheet, ACountAbove127FromAFileIsHeldTo127) {
  RecordBytes record = Band(200);
  buffer = record;  // larger than the caller's usual buffer
  int shownCount = 0;
  Script([&](CCtrlSheet& s) {
    shownCount = std::stoi(s.Page(0).Item(blt0::ZoneCount).text());
    ASSERT_TRUE(s.SetActivePage(1));
    // Index 126 is the last of the 127 zones. Its tile changes from 7 to 4, while index 125 has to
    // keep its tile, which shows that holding the count down leaves the remaining zones as loaded.
    s.Page(1).UserSelect(blt1::ZoneList, 126);
    s.Page(1).UserSelect(blt1::ZoneTile, 4);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlBLT>(), plat::kIdOk) << LastBox();
  EXPECT_EQ(shownCount, 127);
  ASSERT_EQ(buffer.size(), 862u);
  EXPECT_EQ(RecI16(buffer, 32), 127);
  EXPECT_EQ(GetControlRecordSize(buffer), 862u);
  EXPECT_EQ(RecU16(buffer, 100 + 6 * 125), RecU16(record, 100 + 6 * 125));
  EXPECT_EQ(RecU16(buffer, 100 + 6 * 126), 4);
}

// The zone count is tried on both sides of its limits, 1 and 127 being the last accepted values.
// For the start angle 360 still passes and 361 does not.
TEST_F(ZoneSheet, ChecksOfTheZoneCountsAngleAndDiameter) {
  buffer = InBuffer(Band(2));
  ExpectRefused<CCtrlBLT>(0, blt0::ZoneCount, "0", "The number of zones is outside.", blt0::ZoneCount);
  ExpectRefused<CCtrlBLT>(0, blt0::ZoneCount, "128", "The number of zones is outside.", blt0::ZoneCount);
  ExpectAccepted<CCtrlBLT>(0, blt0::ZoneCount, "1");
  ExpectAccepted<CCtrlBLT>(0, blt0::ZoneCount, "127");
  buffer = InBuffer(Circle(2));
  ExpectRefused<CCtrlCIR>(0, cir0::ZoneCount, "128", "The number of zones is outside.", cir0::ZoneCount);
  ExpectRefused<CCtrlCIR>(0, cir0::StartAngle, "361", "The start angle is outside.", cir0::StartAngle);
  ExpectAccepted<CCtrlCIR>(0, cir0::StartAngle, "360");
  ExpectRefused<CCtrlCIR>(1, cir1::Diameter, "0", "Diameter of circle is outside.", cir1::Diameter);
}

// The right edge is left + diameter - 1, so 10 + 40 - 1 = 49 and a diameter of 1 gives 10. The
// bottom follows in the same way from the top at 20, which is why it is the right edge plus 10.
// The start angle and the zones must not change with the size.
TEST_F(ZoneSheet, TheCircleIsASquareFromItsCornerAndDiameter) {
  for (auto [diameter, right] : {std::pair{"1", 10}, {"40", 49}, {"700", 709}}) {
    buffer = InBuffer(Circle(2));
    std::string shown;
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(1));
      shown = s.Page(1).Item(cir1::Diameter).text();
      s.Page(1).UserSetText(cir1::Diameter, diameter);
      s.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(Run<CCtrlCIR>(), plat::kIdOk) << LastBox();
    EXPECT_EQ(shown, "40");
    EXPECT_EQ(RecRect(buffer, 18), (Rect16{{10, 20}, {int16_t(right), int16_t(right + 10)}})) << diameter;
    EXPECT_EQ(RecI16(buffer, 32), 90);
    EXPECT_EQ(RecU16(buffer, 106), 3);
  }
}

}  // namespace

namespace {

// Every id a page's set-up tables name is a control of its template: a missing one would stop
// the greying or enabling of the rest of its list.
TEST_F(GraphSheet, TheSetUpTablesNameOnlyControlsOfTheTemplates) {
  for (uint16_t type : {kCtrlNumber, kCtrlCharacter, kCtrlClock, kCtrlFigure, kCtrlPlot, kCtrlBar, kCtrlBreakLine,
                        kCtrlBand, kCtrlCircle}) {
    const ControlKind* kind = FindControlKind(type);
    ASSERT_NE(kind, nullptr);
    // A template id of 0 ends the page list of kinds with fewer than three pages.
    for (int i = 0; i < 3 && kind->pages[i]; ++i) {
      buffer = MakeControlRecord(type, 1);
      Script([&](CCtrlSheet& s) {
        CCtrlPage& p = s.Page(i);
        const PageDef& d = p.def();
        EXPECT_EQ(p.templateId(), kind->pages[i]);
        // EnableDlgItems stops at an id it does not find, so a result of 1 tells that the whole
        // list was worked through.
        EXPECT_EQ(EnableDlgItems(p, d.restricted.rows, d.restricted.count, 1), 1) << d.templateId;
        EXPECT_EQ(EnableDlgItems(p, d.operation.rows, d.operation.count, 1), 1) << d.templateId;
        EXPECT_EQ(EnableDlgItems(p, d.firstGeneration.rows, d.firstGeneration.count, 1), 1) << d.templateId;
        for (const FieldMap& f : d.fields) {
          // Rows with control id 0 belong to no control and are skipped.
          if (f.ctrl) {
            EXPECT_NE(p.Find(f.ctrl), nullptr) << d.templateId << " " << f.ctrl;
          }
        }
        s.UserClick(plat::kIdCancel);
      });
      auto sheet = MakeControlSheet(type, &table, &buffer, &info, "Graph", 0, 1, nullptr, i);
      ASSERT_NE(sheet, nullptr) << type;
      EXPECT_EQ(sheet->DoModal(), plat::kIdCancel) << type;
    }
  }
}

// Restricted mode (a control inside an arrangement part) greys the circle's square and keeps
// its zone colours and attributes editable.
TEST_F(ZoneSheet, RestrictedModeGreysOnlyTheCirclesSquare) {
  // The zone count and the zone colours stay enabled, while position, diameter and the Enable box
  // of the third page are greyed.
  buffer = InBuffer(Circle(2));
  Script([](CCtrlSheet& s) {
    EXPECT_TRUE(s.Page(0).Item(cir0::ZoneCount).enabled());
    ASSERT_TRUE(s.SetActivePage(1));
    for (plat::CtrlId id : {cir1::Left, cir1::Top, cir1::Diameter, cir1::DiameterSpin, cir1::DiameterCaption})
      EXPECT_FALSE(s.Page(1).Item(id).enabled()) << id;
    for (plat::CtrlId id : {cir1::ZoneList, cir1::ZoneTile, cir1::ZoneForeColor, cir1::ZoneBackColor})
      EXPECT_TRUE(s.Page(1).Item(id).enabled()) << id;
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(cir2::Enable).enabled());
    s.UserClick(plat::kIdCancel);
  });
  // Built here instead of through Run, which passes 0 as the last argument; 1 opens the sheet
  // restricted.
  CCtrlCIR sheet(&table, &buffer, &info, "Circle", 0, 1);
  EXPECT_EQ(sheet.DoModal(), plat::kIdCancel);
}

}  // namespace
