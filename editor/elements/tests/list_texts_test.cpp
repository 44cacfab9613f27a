/*
 * Checks the text listings made from drawing, control and part records: one-line descriptions,
 * full detail blocks and operation parameter blocks. A test builds a record, writes fields at
 * fixed byte offsets, runs the describing or writing function, then compares the text letter for
 * letter or searches it for a passage. The words come from one shared string table reached through
 * Lookup; the detail tests first load them into a ListWordTable, without which no detail is
 * written. A result of 1 means listed and 0 means refused, and refusals are tested beside the
 * accepted cases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/elements/control_listing.h"
#include "editor/elements/list_texts.h"
#include "platform/ui/res_script.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

// The element texts of the resource folder, looked up the way the editor's table gives them.
const plat::StringTable& Strings() {
  // Built once, on the first call, and kept until the program ends, so the character pointers that
  // Lookup hands out do not dangle between tests.
  static const plat::StringTable table = [] {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/editor/res/strings_elements.txt");
    std::stringstream all;
    // If the file cannot be opened, inserting its empty buffer sets the stream's fail state and
    // the words added below are dropped too. The table is then empty, and the loaded check in the
    // first test fails.
    all << in.rdbuf();
    // The list words that the editor's main table holds for other users as well.
    all << "20516 \"x1\"\n20517 \"x2\"\n20518 \"x4\"\n20519 \"x8\"\n20520 \"x16\"\n20521 \"Half\"\n"
        << "20523 \"None\"\n20524 \"90deg\"\n20525 \"180deg\"\n20526 \"270deg\"\n";
    return plat::StringTable(all.str());
  }();
  return table;
}

// Gives null for an id the table lacks, which is how the loaders learn that a text is missing.
const char* Lookup(uint32_t id) {
  const std::string* s = Strings().Find(id);
  return s ? s->c_str() : nullptr;
}

TEST(ListTexts, ResourceFileParses) {
  EXPECT_TRUE(Strings().errors().empty());
  ListWordTable words = LoadListWords(Lookup);
  ASSERT_TRUE(words.loaded);
  EXPECT_EQ(words.Word(1), "No");
  EXPECT_EQ(words.Word(34), "Half");
  EXPECT_EQ(words.Word(73), "Close");
  EXPECT_EQ(words.Word(79), "Alternate");
  // A lookup that finds no text must leave loaded false, so that callers can tell an unusable word
  // table from a good one.
  EXPECT_FALSE(LoadListWords([](uint32_t) -> const char* { return nullptr; }).loaded);
  std::string name;
  ASSERT_EQ(LoadControlTypeName(kCtrlBand, name, Lookup), 1);
  EXPECT_EQ(name, "Band");
  // 0x221 follows 0x220, the highest type listed in the tests below, and is no control type.
  EXPECT_EQ(LoadControlTypeName(0x221, name, Lookup), 0);
}

TEST(ListTexts, DrawingLines) {
  RecordBytes line = MakeDrawingRecord(kDrawLine);
  // Points take four bytes, x then y, so the second end of the line starts at 36. Coordinates are
  // padded to three places: 5 prints as "  5", while -12 and 300 already fill the field.
  SetRecPt(line, 32, Pt(5, 7));
  SetRecPt(line, 36, Pt(-12, 300));
  // Only the second of the three points is set; the first prints as zeros. The text stops after
  // two points and shows the rest as "...".
  RecordBytes poly = MakeDrawingRecord(kDrawPolyline, 3);
  SetRecPt(poly, 36, Pt(4, 4));
  RecordBytes tex = MakeDrawingRecord(kDrawTexture);
  SetRecText(tex, kTextureName, 10, "TEX1");
  SetRecRect(tex, kTextureBox, Rc(0, 0, 9, 9));
  struct Case {
    RecordBytes rec;
    const char* text;
  } cases[] = {
      {line, "Straight line (  5,  7)-(-12,300)"},
      {poly, "Continud straight line 3 point (  0,  0)-(  4,  4)-..."},
      {tex, "Texture TEX1 (  0,  0)-(  9,  9)"},
      {MakeDrawingRecord(kDrawFill), "Fill (  0,  0)"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_EQ(DescribeDrawingRecord(c.rec, out, 0), 1);
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  // Mode 2 is refused for the same record that mode 0 has just described.
  EXPECT_EQ(DescribeDrawingRecord(line, out, 2), 0);
}

TEST(ListTexts, ControlLines) {
  RecordBytes sw = MakeControlRecord(kCtrlSwitch);
  SetControlRecordName(sw, "SWT000");
  // Switch corners are listed in grid cells, rounded down: with the grid of 32 used below, 32/32 =
  // 1 and 64/32 = 2, and the inclusive corner 63, 95 falls in the same cell 1, 2. The other three
  // kinds here keep plain dots.
  SetRecRect(sw, 18, Rc(32, 64, 63, 95));
  RecordBytes band = MakeControlRecord(kCtrlBand, 1);
  SetControlRecordName(band, "BLT000");
  SetRecRect(band, 18, Rc(1, 2, 3, 4));
  RecordBytes circle = MakeControlRecord(kCtrlCircle, 1);
  SetControlRecordName(circle, "CIR000");
  // The size in the text counts both edges: 49 - 10 + 1 = 40.
  SetRecRect(circle, 18, Rc(10, 10, 49, 49));
  RecordBytes meter = MakeControlRecord(kCtrlMeter);
  SetControlRecordName(meter, "MTR000");
  // The box from 0 to 99 gives the outer size 100 and the last point gives the 40. The two points
  // at mid height on the left and right edges are listed as the angles 270 and 90.
  SetRecRing(meter, 18, RingSector{Pt(0, 0), Pt(99, 99), Pt(0, 49), Pt(99, 49), Pt(40, 40)});
  struct Case {
    RecordBytes rec;
    const char* text;
  } cases[] = {
      {sw, "Switch SWT000   (  1,  2)-(  1,  2)"},
      {band, "Bend BLT000   (  1,  2)-(  3,  4)"},
      {circle, "Circle CIR000   ( 10, 10) ( 40)"},
      {meter, "Meter MTR000   (  0,  0) (100)( 40) (270)-(90)"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_EQ(DescribeControlRecord(c.rec, out, 32, 0), 1);
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  // The switch's corners are divided by the grid, so a grid of 0 has to be refused.
  EXPECT_EQ(DescribeControlRecord(sw, out, 0, 0), 0);
}

// Every kind of the model has its listing row: a name and a one-line text.
TEST(ListTexts, EveryControlKindHasANameAndALine) {
  int kinds = 0;
  for (uint16_t t = 0x100; t <= 0x300; ++t) {
    std::string name, line;
    // The record is made for numbers that are no control type as well, so that the refusal by
    // DescribeControlRecord is tested too.
    const RecordBytes rec = MakeControlRecord(t);
    const bool kind = IsControlType(t) != 0;
    EXPECT_EQ(LoadControlTypeName(t, name, Lookup), kind ? 1 : 0) << std::hex << t;
    EXPECT_EQ(DescribeControlRecord(rec, line, 16, 0), kind ? 1 : 0) << std::hex << t;
    if (!kind) continue;
    ++kinds;
    EXPECT_FALSE(name.empty()) << std::hex << t;
    EXPECT_FALSE(line.empty()) << std::hex << t;
  }
  // Without this count the loop would also pass if the type check and both listing functions
  // agreed on leaving a kind out.
  EXPECT_EQ(kinds, int(kControlKindCount));
}

TEST(ListTexts, PartLineAndDetail) {
  plat::Bytes image(400, 0);
  // Eleven bytes are copied without a terminator; the zero fill of the image ends the text. The
  // same holds for the texture name below.
  std::memcpy(image.data() + 8, "Pump\rsecond", 11);       // comment of the embedded header
  std::memcpy(image.data() + 288 + 6, "BACK", 4);           // background texture
  image[288 + 16] = 7;                                       // background colour
  RecordBytes part = MakePartRecord(kPartGroupMember, "B001", Rc(10, 20, 109, 69), image);
  SetRecU16(part, kPartRemovable, 1);
  SetRecU16(part, kPartStatus, kPartHalftone);
  std::string out;
  // Mode 0 puts the whole comment on the line, carriage return included, while mode 1 below lists
  // it only up to that character, as "Pump".
  ASSERT_EQ(DescribePartRecord(part, out, 0, Lookup), 1);
  EXPECT_EQ(out, "Parts B001     g ( 10, 20)-(109, 69) Removable Pump\rsecond");
  ASSERT_EQ(DescribePartRecord(part, out, 1, Lookup), 1);
  EXPECT_EQ(out,
            "*************** Arrangement parts ****************\r\n"
            "LeftTop             (10,20)\r\n"
            "RightBottom         (109,69)\r\n"
            "Name                [B001    ]\r\n"
            "Comment             [Pump]\r\n"
            "Parts status        [Halftone]\r\n"
            "Removable           [Yes]\r\n"
            "Background texture  [BACK    ]\r\n"
            "Background color    [7]\r\n");
  // A status word of 4 has no text, so the detail is refused as a whole.
  SetRecU16(part, kPartStatus, 4);
  EXPECT_EQ(DescribePartRecord(part, out, 1, Lookup), 0);
}

// Returns a fresh record on each call, so a test can spoil its own copy and still pass an intact
// one to the later checks.
RecordBytes SwitchRecord() {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
  SetControlRecordName(r, "SWT001");
  SetRecRect(r, 18, Rc(16, 32, 47, 63));
  SetRecU16(r, 26, 2);
  // Intervals are stored in dots and listed in grid cells: 32 dots at grid 16 print as [2]grid.
  // The Y interval is left unset and prints as [0]grid.
  SetRecU16(r, 28, 32);
  SetRecU16(r, 30, 1);
  SetRecU16(r, 34, 1);
  SetRecU16(r, 60, 1);
  // Listed as four hexadecimal digits, unlike the colours, which are decimal.
  SetRecU16(r, 66, 0xBEEF);
  SetRecText(r, 36, 10, "TEXON");
  SetRecU16(r, 68, 2);
  SetRecU16(r, 70, 3);
  return r;
}

TEST(ControlListing, SwitchDetail) {
  ListWordTable words = LoadListWords(Lookup);
  RecordBytes r = SwitchRecord();
  std::string out;
  ASSERT_EQ(WriteControlDetail(words, out, r, 16, Lookup), 1);
  EXPECT_EQ(out,
            "-------------- Switch --------------\r\n"
            "Name                [SWT001  ]\r\n"
            "Ream and interval X [2]ream [2]grid\r\n"
            "Ream and interval Y [1]ream [0]grid\r\n"
            "Type                [Alternate]\r\n"
            "Mode of background  [Draw]\r\n"
            "Reverse when ON     [No]\r\n"
            "Buzz when ON        [Yes]\r\n"
            "Initial phase       [OFF]\r\n"
            "Initial status      [Normal]\r\n"
            "PIO output          [BEEF]\r\n"
            "LeftTop grid        (  1,  2)\r\n"
            "RightBottom grid    (  2,  3)\r\n"
            "Texture when ON     [TEXON   ]\r\n"
            "Color when ON       [2]\r\n"
            "Texture when OFF    [        ]\r\n"
            "Color when OFF      [3]\r\n"
            "Image               [OFF]\r\n"
            "Operation parameter enable [No]\r\n");
  // Enabled: the operation fields follow.
  SetRecU16(r, 78, 1);
  // For the switch the operation block starts at 78, so the station is at 78 + 36 = 114 in a field
  // of 4 bytes and the device follows at 118.
  SetRecText(r, 114, 4, "01");
  SetRecText(r, 118, 16, "D100");
  // The written value is a signed 32-bit number and must keep its sign in the listing.
  SetRecI32(r, 136, -5);
  ASSERT_EQ(WriteControlDetail(words, out, r, 16, Lookup), 1);
  EXPECT_NE(out.find("Operation parameter enable [Yes]\r\n"
                     "Station Device         [01][D100]\r\n"
                     "Synchronize and operate[No]\r\n"
                     "Writing value when ON  [-5]\r\n"
                     "Writing value when OFF [0]\r\n"),
            std::string::npos);
  // A type word out of range: no listing, the text stays.
  SetRecU16(r, 34, 3);
  // The marker text shows that the type word is checked before the output is touched.
  out = "unchanged";
  EXPECT_EQ(WriteControlDetail(words, out, r, 16, Lookup), 0);
  EXPECT_EQ(out, "unchanged");
  // A fresh record is used from here on, so that the refusal comes from the zero grid, and in the
  // next call from the word table that was never loaded, not from the bad type word in r.
  EXPECT_EQ(WriteControlDetail(words, out, SwitchRecord(), 0, Lookup), 0);
  EXPECT_EQ(WriteControlDetail(ListWordTable{}, out, SwitchRecord(), 16, Lookup), 0);
}

TEST(ControlListing, RepeatedLines) {
  ListWordTable words = LoadListWords(Lookup);
  auto barLines = [&](int16_t n) {
    RecordBytes bar = MakeControlRecord(kCtrlBar, n);
    // Each bar takes six bytes. The differing fore colours, 10, 11 and 12, show that the listing
    // steps from one bar to the next by that distance.
    for (int k = 0; k < n; ++k) SetRecU16(bar, 182 + 6 * size_t(k), uint16_t(10 + k));
    std::string out;
    // An ASSERT would not compile here: it returns without a value, and this lambda returns a
    // string.
    EXPECT_EQ(WriteControlDetail(words, out, bar, 16, Lookup), 1);
    std::string lines;
    // Cuts out each matching line with its line feed, so that the other lines of the detail do not
    // matter to the comparison.
    for (size_t at = out.find("Bar No."); at != std::string::npos; at = out.find("Bar No.", at + 1))
      lines += out.substr(at, out.find('\n', at) - at + 1);
    return lines;
  };
  // No bars is a valid count: the detail still succeeds and simply has no bar lines.
  EXPECT_EQ(barLines(0), "");
  EXPECT_EQ(barLines(3),
            "Bar No.  1 color    tile[0] fore[10] back[0]\r\n"
            "Bar No.  2 color    tile[0] fore[11] back[0]\r\n"
            "Bar No.  3 color    tile[0] fore[12] back[0]\r\n");
  RecordBytes plot = MakeControlRecord(kCtrlPlot);
  // The four limits lie in a row, lower and upper X, then lower and upper Y. The chosen values are
  // exact in binary, so the six printed decimals are exact too.
  SetRecF32(plot, 36, 1.5f);
  SetRecF32(plot, 40, 2.0f);
  SetRecF32(plot, 44, -3.0f);
  SetRecF32(plot, 48, 4.25f);
  std::string out;
  ASSERT_EQ(WriteControlDetail(words, out, plot, 16, Lookup), 1);
  EXPECT_NE(out.find("Range of X axis     [1.500000]to[2.000000]\r\n"
                     "Range of Y axis     [-3.000000]to[4.250000]\r\n"),
            std::string::npos);
}

TEST(ControlListing, LampTexts) {
  ListWordTable words = LoadListWords(Lookup);
  RecordBytes lamp = MakeControlRecord(kCtrlCharLamp);
  SetRecText(lamp, 94, 38, "AB\rCD");
  SetRecU16(lamp, 136, 1);
  SetRecU16(lamp, 34, 9);  // out of range: refused even though the lamps return 1 otherwise
  std::string out;
  EXPECT_EQ(WriteControlDetail(words, out, lamp, 16, Lookup), 0);
  SetRecU16(lamp, 34, 1);
  ASSERT_EQ(WriteControlDetail(words, out, lamp, 16, Lookup), 1);
  EXPECT_NE(out.find("Lamp function       [Lamp]\r\n"), std::string::npos);
  // There are four cells of eight places; a carriage return moves to the next cell and unused
  // cells stay blank.
  EXPECT_NE(out.find("Display character   [AB      ][CD      ][        ][        ]\r\n"), std::string::npos);
  // The field holds 41 bytes and the zero: a fourth line that ends past byte 38 is listed whole.
  SetRecText(lamp, 94, 42, "ABCDEFGHIJ\rABCDEFGHIJ\rABCDEFGHIJ\rWXYZ1234");
  // Three lines of ten characters with their separators take 33 bytes, so the fourth line occupies
  // bytes 33 to 40 of the field.
  ASSERT_EQ(WriteControlDetail(words, out, lamp, 16, Lookup), 1);
  EXPECT_NE(out.find("[WXYZ1234]\r\n"), std::string::npos) << out;
  RecordBytes large = MakeControlRecord(kCtrlLargeCharLamp, 6);
  // The field of 6 holds the five characters and the closing zero. This kind lists its text on
  // lines of its own instead of in bracketed cells.
  SetRecText(large, 176, 6, "ab\rcd");
  ASSERT_EQ(WriteControlDetail(words, out, large, 16, Lookup), 1);
  EXPECT_NE(out.find("Display character\r\nab\r\ncd\r\n"), std::string::npos);
}

TEST(ControlListing, OperationParameters) {
  ListWordTable words = LoadListWords(Lookup);
  RecordBytes band = MakeControlRecord(kCtrlBand, 2);
  SetControlRecordName(band, "BLT000");
  SetRecText(band, 82, 16, "D7");
  std::string out;
  ASSERT_EQ(WriteControlOperationParams(words, out, band, Lookup), 1);  // listed although disabled
  EXPECT_EQ(out,
            "> Operation parameter of bend BLT000\r\n"
            "Station Device      [][D7]\r\n"
            "Data type           [BIN]\r\n"
            "The number of zones [2]\r\n");
  EXPECT_EQ(WriteControlOperationParams(words, out, MakeControlRecord(kCtrlClock), Lookup), 0);
  SetRecU16(band, 98, 3);  // data type out of range
  EXPECT_EQ(WriteControlOperationParams(words, out, band, Lookup), 0);
  // The heading is written before the data type is checked, so it remains after a refusal.
  // WriteControlDetail differs here: it left the text unchanged.
  EXPECT_EQ(out, "> Operation parameter of bend BLT000\r\n");
}

TEST(ControlListing, EveryTypeLists) {
  ListWordTable words = LoadListWords(Lookup);
  for (uint16_t t : {0x200, 0x201, 0x202, 0x210, 0x211, 0x212, 0x213, 0x214, 0x215, 0x216, 0x217, 0x218,
                     0x219, 0x21A, 0x21B, 0x21C, 0x21D, 0x21E, 0x21F, 0x220}) {
    RecordBytes r = MakeControlRecord(t, 1);
    // An offset of 0 stands for a type without an operation block; the writes and searches for it
    // are skipped then.
    size_t op = GetControlOperationOffset(t);
    if (op) {
      // The record's own operation block: the enable word, then station and device 36 bytes on.
      SetRecU16(r, op, 1);
      SetRecText(r, op + 40, 16, "D7");
    }
    std::string out;
    EXPECT_EQ(WriteControlDetail(words, out, r, 16, Lookup), 1) << std::hex << t;
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << std::hex << t;
    // A percent sign in the text would mean a format placeholder that was never filled in.
    EXPECT_EQ(out.find("%"), std::string::npos) << std::hex << t;
    if (op) {
      EXPECT_NE(out.find("Operation parameter enable [Yes]"), std::string::npos) << std::hex << t;
      EXPECT_NE(out.find("[D7]"), std::string::npos) << std::hex << t << "\n" << out;
    }
    EXPECT_EQ(WriteControlOperationParams(words, out, r, Lookup), t == 0x212 ? 0 : 1) << std::hex << t;
    if (op) {
      EXPECT_NE(out.find("[D7]"), std::string::npos) << std::hex << t << "\n" << out;
    }
  }
}

}  // namespace
