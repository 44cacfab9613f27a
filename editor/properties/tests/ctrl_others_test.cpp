// The free control, slider, meter and pipe sheets: record bytes after OK and Cancel, the f32
// ranges, the meter's ring sector, the slider's texture size and the pipe's passed points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/projectdata/library_index.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"
#include "model/curve_geometry.h"
#include "model/data_file.h"

namespace {

namespace fre0 = ctl::FreeControlAttribute;
namespace fre1 = ctl::FreeControlArrangementColor;
namespace fre2 = ctl::FreeControlOperationParameter;
namespace sld0 = ctl::SliderAttribute;
namespace sld1 = ctl::SliderArrangementColor;
namespace sld2 = ctl::SliderOperationParameter;
namespace mtr0 = ctl::MeterAttribute;
namespace mtr1 = ctl::MeterArrangementColor;
namespace mtr2 = ctl::MeterOperationParameter;
namespace pip0 = ctl::PipeAttribute;
namespace pip1 = ctl::PipeArrangementColor;
namespace pip2 = ctl::PipeOperationParameter;

// One fixture for the free control, slider, meter and pipe. Ok presses OK on a copy of a record
// and returns the stored bytes, which the tests compare with a freshly built record plus the
// changes they expect.
class OtherSheets : public RecordSheetTest {
 protected:
  OtherSheets() : RecordSheetTest("Control") {}
  // The slider test installs a texture lookup that works on a library local to that test. Default
  // services are put back so that a later test cannot call it after the library is gone.
  ~OtherSheets() override { GetOtherSheetServices() = OtherSheetServices{}; }
  template <typename Sheet>
  void ExpectCancelUntouched(const RecordBytes& record) {
    RecordBytes buffer = record;
    Script([](CCtrlSheet& s) {
      // The template runs for four different sheets, so the field on page 0 is named by the raw id
      // 1045 instead of by one sheet's constant.
      Type(s, 0, 1045, "CHANGED");
      s.UserClick(plat::kIdCancel);
    });
    EXPECT_EQ(Run<Sheet>(buffer), plat::kIdCancel);
    EXPECT_EQ(buffer, record);
  }
};

// The operation parameter fields of the free control, slider and meter.
void SetFilterOperation(RecordBytes& r) {
  // These offsets are common to the three records that call this; the pipe has its operation
  // fields elsewhere and sets them in its own function.
  SetRecU16(r, 62, 1);
  SetRecText(r, 98, 4, "01");
  SetRecText(r, 102, 16, "D0100");
  SetRecI16(r, 118, 1);
  SetRecText(r, 120, 32, "AVG");
}

// ---- Free control ----------------------------------------------------------------------------------

RecordBytes FreeRecord() {
  // The two colour sets follow each other, each as tile, fore and back: bytes 40 to 45 for the
  // zone and 46 to 51 for the rest. Six different values make a write to the wrong set visible.
  RecordBytes r = MakeControlRecord(kCtrlFree);
  SetControlRecordName(r, "FRE001");
  SetRecRect(r, 18, Rect16{{10, 20}, {109, 69}});
  SetRecI16(r, 26, 1);
  SetRecI16(r, 28, 2);
  SetRecF32(r, 32, 0.0f);
  SetRecF32(r, 36, 100.0f);
  SetRecU16(r, 40, 3);  // zone: tile 3, fore 4, back 5
  SetRecU16(r, 42, 4);
  SetRecU16(r, 44, 5);
  SetRecU16(r, 46, 6);  // not zone
  SetRecU16(r, 48, 7);
  SetRecU16(r, 50, 8);
  SetRecF32(r, 52, 12.5f);
  SetFilterOperation(r);
  return r;
}

TEST_F(OtherSheets, FreeControlOkWritesEveryField) {
  RecordBytes record = FreeRecord();
  // Fills bytes 56 to 61 and 64 to 97, on both sides of word 62. The expected record is built
  // without the filler, so OK has to clear it.
  std::fill(record.begin() + 56, record.begin() + 62, 0xEE);
  std::fill(record.begin() + 64, record.begin() + 98, 0xEE);
  std::string range;
  RecordBytes after = Ok<CCtrlFRE>(record, [&](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(0));
    // Read before anything is typed, so it is the stored 100 as the page shows it, with six
    // decimals.
    range = s.Page(0).Item(fre0::RangeTo).text();
    s.Page(0).UserSelect(fre0::InternalRotation, 3);
    Type(s, 0, fre0::RangeFrom, "5");
    Type(s, 0, fre0::RangeTo, "0");  // a falling range is accepted
    Type(s, 1, fre1::BoxLeft, "200");
    // The list decides which colour set the fields edit, so it must be set before the colour is
    // chosen. The 9 then lands at 50, and the zone's back colour at 44 keeps its 5.
    s.Page(1).UserSelect(fre1::ZoneList, 1);  // "Not zone"
    s.Page(1).UserSelect(fre1::ZoneBack, 9);
    Type(s, 1, fre1::Image, "-7.5");
    Type(s, 2, fre2::Filter, "NEW");
  });
  EXPECT_EQ(range, "100.000000");
  RecordBytes expected = FreeRecord();
  SetRecI16(expected, 28, 3);
  SetRecF32(expected, 32, 5.0f);
  SetRecF32(expected, 36, 0.0f);
  // The typed left 200 passes the right edge 109, so the two trade places.
  SetRecRect(expected, 18, Rect16{{109, 20}, {200, 69}});
  SetRecU16(expected, 50, 9);
  SetRecF32(expected, 52, -7.5f);
  SetRecText(expected, 120, 32, "NEW");
  EXPECT_EQ(Differences(after, expected), std::vector<size_t>{});
}

TEST_F(OtherSheets, FreeControlCancelAndZeroRange) {
  ExpectCancelUntouched<CCtrlFRE>(FreeRecord());
  // The record's range starts at 0, so an end of 0.0 makes it zero. The focus goes to the first
  // range field although the second was typed. The 1e-50 tried next is smaller than any nonzero
  // 32-bit float and rounds to 0 as well.
  ExpectRefused<CCtrlFRE>(FreeRecord(), 0, fre0::RangeTo, "0.0", "Range invalid. (0 range)", fre0::RangeFrom);
  // Two texts that give the same 32-bit float are one value.
  ExpectRefused<CCtrlFRE>(FreeRecord(), 0, fre0::RangeTo, "1e-50", "Range invalid. (0 range)", fre0::RangeFrom);
}

// ---- Slider -------------------------------------------------------------------------------------------

RecordBytes SliderRecord() {
  // The end points run from x 300 down to 100. The texture size at 42 starts as 99, 99, which
  // matches no file in the tests, so a size measured by OK always shows as a change.
  RecordBytes r = MakeControlRecord(kCtrlSlider);
  SetControlRecordName(r, "SLD001");
  SetRecPt(r, 18, Point16{300, 40});
  SetRecPt(r, 22, Point16{100, 40});  // right to left
  SetRecText(r, 32, 10, "KNOB");
  SetRecPt(r, 42, Point16{99, 99});
  SetRecF32(r, 46, -10.0f);
  SetRecF32(r, 50, 10.0f);
  SetFilterOperation(r);
  return r;
}

TEST_F(OtherSheets, SliderKeepsItsDirectionAndMeasuresItsTexture) {
  std::string dir = std::string(QX_TEST_TMP) + "/slider/";
  std::filesystem::create_directories(dir);
  std::string file = dir + "KNOB.DAT";
  {
    // Writes a data file that is a header alone, with the size 24 by 16. The block closes the
    // stream at its end, so the file is complete on disk before a sheet measures it.
    DataFileHeader h;
    ASSERT_TRUE(h.Create("knob", kFileTexture, 0, 24, 16, 0, 8, 8, 0, nullptr));
    plat::ByteWriter w;
    h.ToMemory(w);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.data().data()), std::streamsize(w.data().size()));
  }
  LibraryIndex library;
  ASSERT_GT(library.AddClass(1, 0, "Parts", 0, 1), 0);
  ASSERT_GT(library.AddMember("KNOB", 1, file, 1), 0);
  // Through this lookup the sheet gets from a texture name to its file. `library` has to stay
  // alive for every Ok below.
  GetOtherSheetServices().textureDataFile = TextureDataFileOf(library);
  // OK measures the texture even though nothing was typed. The size at 42 is the one change
  // expected, so the end points must still run right to left.
  RecordBytes after = Ok<CCtrlSLD>(SliderRecord());
  RecordBytes expected = SliderRecord();
  SetRecPt(expected, 42, Point16{24, 16});
  EXPECT_EQ(Differences(after, expected), std::vector<size_t>{});
  // The texture's file replaced by one of another size: storing again refreshes the size.
  ASSERT_TRUE(WriteDataFileSize(32, 8, file));
  // Starts from the bytes of the first OK, so 24, 16 has to give way to 32, 8 although the name is
  // still KNOB.
  after = Ok<CCtrlSLD>(after);
  EXPECT_EQ(RecPt(after, 42), (Point16{32, 8}));
  // A texture the library lacks is no error: the size is 0, 0.
  after = Ok<CCtrlSLD>(SliderRecord(), [](CCtrlSheet& s) { Type(s, 0, sld0::PointerTexture, "NONE"); });
  EXPECT_EQ(RecPt(after, 42), (Point16{0, 0}));
}

TEST_F(OtherSheets, SliderChecks) {
  ExpectCancelUntouched<CCtrlSLD>(SliderRecord());
  ExpectRefused<CCtrlSLD>(SliderRecord(), 0, sld0::PointerTexture, "", "Name of pointer texture is not inputted.",
                          sld0::PointerTexture);
  // The record's range starts at -10, so the same value as its end gives a zero range.
  ExpectRefused<CCtrlSLD>(SliderRecord(), 0, sld0::RangeTo, "-10", "Range invalid. (0 range)", sld0::RangeFrom);
}

// ---- Meter ----------------------------------------------------------------------------------------------

RecordBytes MeterRecord() {
  RecordBytes r = MakeControlRecord(kCtrlMeter);
  SetControlRecordName(r, "MTR001");
  // Needle end points off the whole-degree positions.
  SetRecRing(r, 18, RingSector{{100, 100}, {199, 199}, {103, 171}, {197, 163}, {40, 40}});
  SetRecF32(r, 42, 0.0f);
  SetRecF32(r, 46, 50.0f);
  SetRecI16(r, 50, 1);
  SetRecU16(r, 52, 4);
  SetFilterOperation(r);
  return r;
}

TEST_F(OtherSheets, MeterKeepsItsRingSectorUnlessTheGeometryChanges) {
  RecordBytes record = MeterRecord();
  // Turning the needle points into whole degrees and back would move them, so a sheet that rebuilt
  // the sector on every OK would fail here.
  RecordBytes untouched = Ok<CCtrlMTR>(record);
  EXPECT_EQ(Differences(untouched, record), std::vector<size_t>{});
  RecordBytes colour = Ok<CCtrlMTR>(record, [](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    s.Page(1).UserSelect(mtr1::NeedleColor, 9);
  });
  // Colours 4 and 9 differ only in the low byte of the word at 52, so exactly one byte may change,
  // although the page with the geometry was opened.
  EXPECT_EQ(Differences(colour, record), std::vector<size_t>{52});
  // Once an angle is typed, the whole sector is rebuilt from numbers: corner, diameters and end
  // angle are read from the original points, and 90 takes the place of the start angle.
  RingAngles a = RingSectorToAngles(RecRing(record, 18));
  RecordBytes moved = Ok<CCtrlMTR>(record, [](CCtrlSheet& s) { Type(s, 1, mtr1::StartAngle, "90"); });
  EXPECT_EQ(RecRing(moved, 18), RingSectorFromAngles(a.left, a.top, a.diameter, a.inner.x, 90, a.endDegrees));
}

TEST_F(OtherSheets, MeterChecks) {
  ExpectCancelUntouched<CCtrlMTR>(MeterRecord());
  // Taken from the record's own sector, so outer + 1 is the smallest inner diameter that must be
  // refused. The focus goes to the outer diameter although the inner one was typed.
  int outer = RingSectorToAngles(RecRing(MeterRecord(), 18)).diameter;
  ExpectRefused<CCtrlMTR>(MeterRecord(), 1, mtr1::InnerDiameter, std::to_string(outer + 1),
                          "The diameter of the outside circle is smaller than the inside circle.", mtr1::OuterDiameter);
  ExpectRefused<CCtrlMTR>(MeterRecord(), 1, mtr1::StartAngle, "361", "The start angle is outside.", mtr1::StartAngle);
  ExpectRefused<CCtrlMTR>(MeterRecord(), 1, mtr1::EndAngle, "361", "The end angle is outside.", mtr1::EndAngle);
  ExpectRefused<CCtrlMTR>(MeterRecord(), 0, mtr0::RangeTo, "0", "Range invalid. (0 range)", mtr0::RangeFrom);
  ExpectRefused<CCtrlMTR>(MeterRecord(), 0, mtr0::RangeTo, "abc", "Enter a number in \"Range\".", mtr0::RangeTo);  // Range(B)
  // The accepted side of the limits: an inner diameter equal to the outer, a start angle of 360
  // where 361 was refused, and an end angle below the start.
  RecordBytes after = Ok<CCtrlMTR>(MeterRecord(), [&](CCtrlSheet& s) {
    Type(s, 1, mtr1::InnerDiameter, std::to_string(outer));  // equal diameters
    Type(s, 1, mtr1::StartAngle, "360");
    Type(s, 1, mtr1::EndAngle, "0");
  });
  EXPECT_EQ(RecRing(after, 18).inner, (Point16{int16_t(outer), int16_t(outer)}));
}

// ---- Pipe -------------------------------------------------------------------------------------------------

RecordBytes PipeRecord() {
  RecordBytes r = MakeControlRecord(kCtrlPipe);
  SetControlRecordName(r, "PIP001");
  // Point i, counted from 0, lies at 18 + 4 * i, so the second point is (10, 6) at 22 with its y
  // at 24. All eight are filled although the count at 50 is 3, so that the tests can see what
  // becomes of the points beyond it.
  for (int i = 0; i < 8; ++i) SetRecPt(r, 18 + 4 * size_t(i), Point16{int16_t(10 * i), int16_t(5 * i + 1)});
  SetRecI16(r, 50, 3);
  SetRecI16(r, 54, 2);
  SetRecU16(r, 58, 1);
  SetRecU16(r, 60, 2);
  SetRecU16(r, 62, 3);
  SetRecU16(r, 64, 4);
  SetRecI16(r, 66, 2);
  SetRecU16(r, 72, 1);
  SetRecText(r, 108, 4, "01");
  SetRecText(r, 112, 16, "M0100");
  SetRecI16(r, 128, 1);
  return r;
}

TEST_F(OtherSheets, PipeRowsFollowThePassedPoints) {
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    CCtrlPage& p = s.Page(1);
    EXPECT_TRUE(p.Item(pip1::Point3X).enabled());      // 3rd X
    EXPECT_FALSE(p.Item(pip1::Point4X).enabled());     // 4th X
    EXPECT_FALSE(p.Item(pip1::Point8Y).enabled());     // 8th Y
    EXPECT_TRUE(p.Item(pip1::Point4Label).enabled());  // labels stay
    // The rows follow the count as soon as its text changes, without OK or a change of page.
    p.UserSetText(pip1::PassedPoints, "5");
    EXPECT_TRUE(p.Item(pip1::Point4Y).enabled());  // 4th Y, the station spin's id on another page
    EXPECT_TRUE(p.Item(pip1::Point5Y).enabled());  // 5th Y
    EXPECT_FALSE(p.Item(pip1::Point6X).enabled());
    // Without a number in the count field even the first row is greyed.
    p.UserSetText(pip1::PassedPoints, "");
    EXPECT_FALSE(p.Item(pip1::Point1X).enabled());
    s.UserClick(plat::kIdCancel);
  });
  // The script runs only inside Run, so the buffer can be made after it. Both runs share it
  // because each ends in Cancel.
  RecordBytes buffer = PipeRecord();
  Run<CCtrlPIP>(buffer);
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    s.Page(1).UserSetText(pip1::PassedPoints, "8");
    EXPECT_FALSE(s.Page(1).Item(pip1::Point1X).enabled());  // restricted: greyed whatever the count
    EXPECT_FALSE(s.Page(1).Item(pip1::PassedPoints).enabled());
    s.UserClick(plat::kIdCancel);
  });
  Run<CCtrlPIP>(buffer, 1);
}

TEST_F(OtherSheets, PipeOkKeepsThePointsBeyondTheCount) {
  RecordBytes record = PipeRecord();
  // Fills bytes 68 to 71 and 74 to 107, on both sides of word 72, to see OK clear them.
  std::fill(record.begin() + 68, record.begin() + 72, 0xEE);
  std::fill(record.begin() + 74, record.begin() + 108, 0xEE);
  RecordBytes after = Ok<CCtrlPIP>(record, [](CCtrlSheet& s) {
    // A count of 2 takes the third point out of the pipe but not out of the record: points 3 to 8
    // must keep their bytes.
    Type(s, 1, pip1::PassedPoints, "2");
    Type(s, 1, pip1::Point2Y, "300");  // 2nd Y
    s.Page(1).UserClick(pip1::ImageOn1);
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(pip2::DeviceWord);
  });
  RecordBytes expected = PipeRecord();
  SetRecI16(expected, 50, 2);
  // The y of the second point: 18 + 4 + 2 = 24.
  SetRecI16(expected, 24, 300);
  SetRecI16(expected, 66, 1);
  SetRecI16(expected, 128, 0);
  EXPECT_EQ(Differences(after, expected), std::vector<size_t>{});
}

TEST_F(OtherSheets, PipeChecks) {
  ExpectCancelUntouched<CCtrlPIP>(PipeRecord());
  // 9 and 1 fail the range check, while 2 passes in the test above. An empty field is no number
  // and gets the other message, with the focus on the same field.
  ExpectRefused<CCtrlPIP>(PipeRecord(), 1, pip1::PassedPoints, "9", "The number of being passed points is outside.",
                          pip1::PassedPoints);
  ExpectRefused<CCtrlPIP>(PipeRecord(), 1, pip1::PassedPoints, "1", "The number of being passed points is outside.",
                          pip1::PassedPoints);
  ExpectRefused<CCtrlPIP>(PipeRecord(), 1, pip1::PassedPoints, "", "Enter a whole number in \"Passed points\".", pip1::PassedPoints);
}

TEST_F(OtherSheets, RestrictedOperationPagesGreyTheEnableBox) {
  // The pipe is checked along with the three sheets that share their operation offsets, so the
  // greying is covered for both record layouts.
  ExpectRestrictedEnableBoxGreyed<CCtrlFRE>(FreeRecord(), 226);
  ExpectRestrictedEnableBoxGreyed<CCtrlSLD>(SliderRecord(), 229);
  ExpectRestrictedEnableBoxGreyed<CCtrlMTR>(MeterRecord(), 232);
  ExpectRestrictedEnableBoxGreyed<CCtrlPIP>(PipeRecord(), 238);
}

}  // namespace
