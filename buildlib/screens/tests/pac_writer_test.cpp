// The first stage of the first-generation path: the PAC file, its drawing records and its control
// records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pac_format.h"
#include "buildlib/screens/pac_writer.h"
#include "buildlib/screens/tests/po3_test_support.h"
#include "model/control_kinds.h"
#include "model/record_fields.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;
using namespace gen1_test;
using namespace kiltrum::screens;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

// A raw record of a type and size with little-endian words set at byte offsets.
RecordBytes Raw(uint16_t type, size_t size, std::initializer_list<std::pair<size_t, int32_t>> words = {}) {
  // Bytes without a word stay zero, so a case lists only the fields it depends on. A word's offset
  // plus 2 may not pass the size, since nothing here checks it. Values are cut to 16 bits, which
  // keeps negative coordinates as two's complement.
  RecordBytes r(size, 0);
  plat::StoreU16(r.data(), type, plat::Endian::Little);
  plat::StoreU32(r.data() + 4, uint32_t(size), plat::Endian::Little);
  for (auto [at, v] : words) plat::StoreU16(r.data() + at, uint16_t(v), plat::Endian::Little);
  return r;
}

// Writes no terminator and does not grow the record: the caller must keep the text inside its
// field and leave a zero byte behind it where one is needed. With ABC at 36 in a 40-byte record,
// byte 39 stays zero and ends the text.
void PutText(RecordBytes& r, size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), r.begin() + long(at));
}

// Holds the project that the tests convert in. googletest builds a new fixture for each test, so a
// changed colour depth does not reach the next test, but within a test it lasts until it is set
// again.
struct PacFixture : ::testing::Test {
  Project project{"pac", 300};

  // Runs one block of the given kind through the writer; the output after the length field.
  std::string Block(int kind, const std::vector<RecordBytes>& records, int16_t* status = nullptr,
                    int16_t originX = 0, int16_t originY = 0) {
    project.Bind();
    PacWriter w(project.session);
    w.screenName = "S";
    w.partName = "P";
    w.originX = originX;
    w.originY = originY;
    w.pad = screens_test::Block(records);
    // Two results come back. The return code goes to rc, where -1 means that the block was
    // stopped; the writer's status can be negative while rc is 0, for a problem that was logged
    // and passed over, as with the switch ream.
    rc = w.ConvertPadBlockToPac(kind);
    if (status) *status = w.status;
    const plat::Bytes& out = w.out.data();
    // The first four bytes are the block's length. Output too short to hold them gives an empty
    // string instead of a span cut out of range.
    return out.size() >= 4 ? HexOf(std::span(out).subspan(4)) : "";
  }
  std::string Log() const { return std::string(project.session.log.text()); }
  int16_t rc = 0;
};

// An empty screen leaves only the fixed pieces, so all 144 bytes can be compared: 10 bytes of
// head, 80 of title, the 16 palette words from 90, three blocks at 122, 128 and 134, the program
// at 140 and the part count at 142.
TEST_F(PacFixture, WholeFileOfAnEmptyScreen) {
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*fixtures::Screen(), kEverywhere, {}));
  project.Bind();
  PacWriter w(project.session);
  w.screenName = "MAIN";
  ASSERT_EQ(w.MakePadToPac(), 0) << Log();
  // The fixture's palette is dark: words 8-15 return to the default with WL100.
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(Log(), "Screen[MAIN] : Color palette set back to default.(WL100)\n");
  const std::string expected = "59524153595346000300" + std::string(160, '0') +
                               std::string(32, '0') + "00006906AD0AFF0F0F00F000000FF00F" +
                               "020000000000" +  // drawings: length 2, count 0
                               "020000000000" +  // part entries: length 2, count 0
                               "020000000000" +  // templates
                               "0000" +          // program: no text
                               "0000";           // part count
  EXPECT_EQ(HexOf(ReadFile(project.Folder() + "MAIN.PAC")), expected);
}

TEST_F(PacFixture, PaletteRules) {
  auto pad = EncodeScreenFile(*fixtures::Screen(), kEverywhere, {});
  // Writes a 12-bit colour word into palette entry i of the encoded screen, where entries of 4
  // bytes start at 288. It undoes PacColourWord: the high digit goes to the top of byte 1, the
  // middle one to byte 0 and the low one to byte 2. For 0x123, bytes 0 to 2 become 20 10 30.
  auto entry = [&](size_t i, uint16_t w) {
    uint8_t* e = pad.data() + 288 + 4 * i;
    e[1] = uint8_t((w >> 8) << 4);
    e[0] = uint8_t(((w >> 4) & 15) << 4);
    e[2] = uint8_t((w & 15) << 4);
  };
  // Starting from the default words keeps the reset of words 8 to 15 out of play, so only the
  // three entries changed next can make a difference.
  for (size_t i = 0; i < 16; ++i) entry(i, kDefaultPacPalette[i]);
  entry(3, 0x123);  // words 0-7 are free
  entry(9, 0x658);  // the old forms of words 9 and 10 are taken as the default's
  entry(10, 0x99C);
  WriteFile(project.PadPath("MAIN"), pad);
  for (uint16_t bits : {4, 1}) {
    project.record.head.colorBits = bits;
    project.Bind();
    PacWriter w(project.session);
    w.screenName = "MAIN";
    ASSERT_EQ(w.MakePadToPac(), 0);
    EXPECT_EQ(w.status, 0);
    plat::Bytes pac = ReadFile(project.Folder() + "MAIN.PAC");
    // The palette starts at byte 90 with two bytes a word, so word 3 is at 96, word 9 at 108 and
    // word 10 at 110. In monochrome the screen's own 0x123 is not carried over.
    EXPECT_EQ(plat::LoadU16(pac.data() + 90 + 6, plat::Endian::Little), bits == 1 ? 0x0FF : 0x123);
    EXPECT_EQ(plat::LoadU16(pac.data() + 90 + 18, plat::Endian::Little), 0x669);
    EXPECT_EQ(plat::LoadU16(pac.data() + 90 + 20, plat::Endian::Little), 0xAAD);
  }
}

TEST_F(PacFixture, DrawingRecords) {
  struct Case {
    const char* what;
    RecordBytes rec;
    std::string hex;  // count, then the records
  };
  // The text starts at (100, 50). The expected corner fits three characters of 8 pixels running
  // down and one height of 16 to the left, both ends counted: 50 + 24 - 1 = 73 and 100 - 16 + 1 =
  // 85.
  RecordBytes text = Raw(0x130, 40, {{16, 1}, {18, 2}, {22, 4}, {28, 100}, {30, 50}});
  PutText(text, 36, "ABC");
  RecordBytes closed(32 + 4 * 48, 0);
  // Codes and words are spelled low byte first, so 0201 is code 0x0102. The arrow byte 50 is
  // position 2 in bits 5 to 7 plus the bit for 90 degrees. The ellipse turns its rectangle (0, 0)
  // to (10, 10) into centre and radii, four times 5.
  const Case cases[] = {
      {"line with arrow",
       Raw(0x100, 40, {{8, 2}, {10, 1}, {12, 3}, {22, 2}, {24, 90}, {26, 12}, {32, 1}, {34, 2}, {36, 3}, {38, 4}}),
       "0100" "0201" "05020000" "0100020003000400" "50"},
      {"point", Raw(0x100, 40, {{8, 1}, {30, 1}, {32, 7}, {34, 8}, {36, 7}, {38, 8}}),
       "0100" "0001" "00010000" "07000800"},
      {"rectangle, rounded corner class 2",
       Raw(0x110, 40, {{8, 3}, {14, 2}, {16, 4}, {30, 5}, {36, 9}, {38, 19}}),
       "0100" "0301" "00230000" "0000000009001300" "02"},
      {"circle without the circle flag is an ellipse", Raw(0x112, 40, {{8, 1}, {36, 10}, {38, 10}}),
       "0100" "0701" "00010000" "0500050005000500"},
      {"fill", Raw(0x120, 36, {{8, 1}, {14, 1}, {16, 2}, {32, 5}, {34, 6}}),
       "0100" "0101" "10120000" "05000600"},
      {"text direction 1: box corner (85, 73)", text,
       "0100" "0B01" "6400" "3200" "5500" "4900" "02" "01" "00" "00" "04" "41424300"},
      {"bitmap", [] {
         RecordBytes r = Raw(0x140, 34, {{10, 0}, {12, 3}, {14, 2}, {16, 1}, {18, 2}, {20, 3}, {22, 4}});
         PutText(r, 24, "BMP1");
         return r;
       }(),
       "0100" "0C01" "0100020003000400" "53" "424D50310000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Block(kPacDrawings, {c.rec}), c.hex) << c.what;
    EXPECT_EQ(rc, 0) << c.what;
    // The fill colour 4 differs from the line colour 3, and only the 3 is found in the expected
    // attributes, beside pattern 2. That loss is what the log has to report.
    if (std::string(c.what).starts_with("rectangle")) {
      EXPECT_EQ(Log(), "Screen[S].Parts[P] : Rectangle forehand color[4] will be changed to line "
                       "color[3].(WL105)\n");
    }
  }
}

TEST_F(PacFixture, PolylinePointsShadowsAndMonochrome) {
  // A closed line of 48 points gets the first point again; one of 49 stays.
  for (uint16_t n : {48, 49}) {
    // Points start at byte 32 and take 4 bytes each; word 20 is their count and word 28 marks the
    // line as closed. All of them are (0, 0), so first and last already coincide, and 48 points
    // still get one more: their equality does not prevent it.
    RecordBytes r = Raw(0x101, 32 + 4 * size_t(n), {{8, 1}, {20, n}, {28, 1}});
    std::string hex = Block(kPacDrawings, {r});
    const uint16_t m = n == 48 ? 49 : 49;
    // Both lengths end at 49 points: 2 bytes of count, 2 of code, 7 of head and 4 x 49 of points
    // make 207. The point count is the last two bytes of that head.
    EXPECT_EQ(hex.size(), 2 * (2 + 2 + 7 + 4 * size_t(m)));
    EXPECT_EQ(hex.substr(4 + 4 + 8 + 2, 4), "3100");
  }
  // A shadow doubles the text (shadow first) and the count; a background adds a rectangle.
  RecordBytes text = Raw(0x130, 38, {{18, 1}, {20, 2}, {22, 2}, {26, 3}, {28, 10}, {30, 20}});
  PutText(text, 36, "A");
  std::string hex = Block(kPacDrawings, {text});
  EXPECT_EQ(hex.substr(0, 4), "0300");
  EXPECT_EQ(hex.substr(4, 4), "0301");  // background rectangle
  // The background rectangle takes 15 bytes: code 2, attributes 4, corners 8, corner class 1. The
  // shadow's record follows it, one pixel right of and below the text's own (10, 20).
  EXPECT_EQ(hex.substr(4 + 2 * 15, 4), "0B01");
  EXPECT_EQ(hex.substr(4 + 2 * 15 + 4, 8), "0B001500");  // shadow at (11, 21)
  EXPECT_NE(Log().find("Screen[S].Parts[P] : Text[A] shadow was realized overlaying two text elements.(WL104)"),
            std::string::npos);
  // Monochrome: colour 1 becomes 7, colour 2 stays.
  project.record.head.colorBits = 1;
  // The pen in word 8 is folded and the background in word 18 is not, as its value is 2: the
  // attribute bytes 00 01 02 00 become 00 07 02 00.
  EXPECT_EQ(Block(kPacDrawings, {Raw(0x110, 40, {{8, 1}, {18, 2}})}),
            "0100" "0301" "00070200" "0000000000000000" "00");
  // An unknown element stops the block.
  EXPECT_EQ(Block(kPacDrawings, {Raw(0x170, 40)}).substr(0, 4), "0100");
  // The count of 1 is in the output although the element was refused, so a caller has to go by the
  // return code.
  EXPECT_EQ(rc, -1);
  EXPECT_NE(Log().find("(EL003)"), std::string::npos);
}

// Ungrouping replaces the texture element by the texture's own records, repeated for each cell.
// Here a 10 x 10 texture with one line is laid out 2 across and 3 down, which gives 6 lines of 15
// bytes.
TEST_F(PacFixture, TextureIsUngroupedIntoCopies) {
  auto texture = fixtures::Texture(10, 10);
  AppendDrawing(texture->drawings, fixtures::Line({0, 0}, {9, 9}, 2));
  const std::string tex = project.Folder() + "T1.TEX";
  WriteFile(tex, EncodeTextureFile(*texture, {}));
  Library lib{{"T1", tex.c_str()}};
  RecordBytes element = Raw(0x150, 42, {{8, 2}, {10, 3}, {24, 0}, {26, 0}, {28, 9}, {30, 9}});
  PutText(element, 32, "T1");
  project.Bind();
  project.session.textureLibrary = lib.get();
  PacWriter w(project.session);
  w.screenName = "S";
  w.partName = "P";
  w.pad = screens_test::Block({element});
  ASSERT_EQ(w.ConvertPadBlockToPac(kPacDrawings), 0);
  EXPECT_EQ(w.status, 1);
  const plat::Bytes& out = w.out.data();
  EXPECT_EQ(plat::LoadU16(out.data() + 4, plat::Endian::Little), 6);  // 6 copies of 1 record
  EXPECT_EQ(out.size(), 6u + 6 * 15);
  // The copy of column 1, row 2 starts at (10, 20).
  const size_t last = 6 + 5 * 15;
  // The code and the attributes take the first 6 bytes of the copy, then come its points: the
  // texture's line from (0, 0) to (9, 9) is moved to (10, 20) and (19, 29).
  EXPECT_EQ(HexOf(std::span(out).subspan(last + 6, 8)), "0A0014001300" "1D00");
  const std::string log = Log();
  EXPECT_EQ(log.find("Screen[S].Parts[P] : Texture[T1.TEX] was ungrouped.(WL102)\n"), 0u);
  // A missing texture: EL030 and a failed status, the block itself goes on.
  PutText(element, 32, "T9");
  PacWriter w2(project.session);
  w2.screenName = "S";
  w2.pad = screens_test::Block({element});
  // An unknown element type stops its block with -1; here the call returns 0 and only the status
  // and the log tell of the failure.
  EXPECT_EQ(w2.ConvertPadBlockToPac(kPacDrawings), 0);
  EXPECT_EQ(w2.status, -1);
  EXPECT_NE(Log().find("Texture[T9.TEX] does not exist.(EL030)\n"), std::string::npos);
}

// A switch with its rectangle in words 18 to 24 and the device 01~D100 in two text fields. The
// name has the 10 bytes from 8 to 17, so a longer one would run into the rectangle. A reamX above
// 1 makes it a ream, which the writer reports as EL100.
RecordBytes PadSwitch(std::string_view name, int16_t x, int16_t y, int16_t x2, int16_t y2, uint16_t reamX = 1) {
  RecordBytes r = Raw(0x200, 144, {{18, x}, {20, y}, {22, x2}, {24, y2}, {26, reamX}, {30, 1}, {70, 1}, {66, 5}, {68, 1}});
  PutText(r, 8, name);
  PutText(r, 114, "01");
  PutText(r, 118, "D100");
  return r;
}

TEST_F(PacFixture, SwitchRecordCellsAndReams) {
  // Cells are 20 pixels and count from the part's origin, here (5, 0), with the rest dropped: (45
  // - 5) / 20 = 2, 60 / 20 = 3, (84 - 5) / 20 = 3 and 99 / 20 = 4.
  std::string hex = Block(kPacControls, {PadSwitch("SW", 45, 60, 84, 99)}, nullptr, 5, 0);
  ASSERT_EQ(hex.size(), 2 * (2 + 2 + 86));
  const std::string rec = hex.substr(8);
  EXPECT_EQ(rec.substr(0, 20), "53570000000000000000");          // name
  EXPECT_EQ(rec.substr(20, 16), "0200030003000400");             // cells
  EXPECT_EQ(rec.substr(2 * 54, 20), "30317E4431303000" "0000");    // "01~D100"
  EXPECT_EQ(rec.substr(2 * 74, 4), "0100");                       // P+134 is 0
  EXPECT_EQ(rec.substr(2 * 80, 12), "050001000100");               // P+66..69, folded, P+70
  // Monochrome: colour 1 of P+68 and P+70 become 7.
  project.record.head.colorBits = 1;
  hex = Block(kPacControls, {PadSwitch("SW", 45, 60, 84, 99)}, nullptr, 5, 0);
  EXPECT_EQ(hex.substr(8 + 2 * 80, 12), "050007000700");
  // A ream of 2 x 1: EL100, status -2, the record is written and the next control converted.
  int16_t status = 0;
  // The first switch is reported as a ream, yet both records of 88 bytes, code included, are in
  // the output. The status keeps its -2 after the second switch has converted without trouble.
  hex = Block(kPacControls, {PadSwitch("R2", 0, 0, 19, 19, 2), PadSwitch("NEXT", 0, 0, 19, 19)}, &status);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(hex.size(), 2 * (2 + 2 * 88));
  EXPECT_NE(Log().find("Screen[S].Parts[P].Control[R2] : Switch ream cannot be used.(EL100)\n"),
            std::string::npos);
}

TEST_F(PacFixture, OtherControlRecords) {
  // Number indicator colours: attribute 3, colours 1, 2, 1.
  RecordBytes ni = Raw(0x210, 164, {{54, 3}, {52, 1}, {56, 2}, {58, 1}, {130, 5}});
  // The four nibbles read 2, 1, 3, 1 at 4 bits. In monochrome both 1s turn into 7, while colour 2
  // and the attribute 3 stay.
  for (uint16_t bits : {1, 4}) {
    project.record.head.colorBits = bits;
    std::string hex = Block(kPacControls, {ni});
    ASSERT_EQ(hex.size(), 2 * (2 + 2 + 110));
    EXPECT_EQ(hex.substr(8 + 2 * 108, 4), bits == 1 ? "2737" : "2131");
    EXPECT_EQ(hex.substr(8 + 2 * 74, 4), "0400");  // minus-one word
  }
  project.record.head.colorBits = 4;
  // A bar of 3 segments reads 198 bytes and writes 370.
  RecordBytes bar = Raw(0x215, 198, {{32, 3}, {180, 1}, {182, 2}, {184, 3}});
  RecordBytes lamp = Raw(0x21C, 108, {{40, 1}});
  std::string hex = Block(kPacControls, {bar, lamp});
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(hex.size(), 2 * (2 + 2 + 370 + 2 + 62));
  // Segments take 6 bytes each from 180, so three of them end the record at 198. The words 1, 2
  // and 3 of the first are packed into two bytes at 114. The bar's 370 bytes of output are the
  // same with no segments at all, as the size table further down shows.
  EXPECT_EQ(hex.substr(8 + 2 * 114, 4), "2013");
  // The lamp's code right behind the bar shows that the bar was read as exactly 198 bytes;
  // otherwise the next type would have been looked for in the wrong place.
  EXPECT_EQ(hex.substr(8 + 2 * 370, 4), "0C05");
  // A meter: start point straight above the centre is angle 0, straight right 90.
  RecordBytes meter = Raw(0x21B, 152, {{18, 0}, {20, 0}, {22, 100}, {24, 100}, {26, 50}, {28, 0}, {30, 100}, {32, 50}});
  hex = Block(kPacControls, {meter});
  // The rectangle (0, 0) to (100, 100) becomes centre (50, 50) and radius 50. Seen from there,
  // (50, 0) is straight up and (100, 50) straight right, and 90 is written as 5A 00.
  EXPECT_EQ(hex.substr(8 + 2 * 10, 12), "320032003200");
  EXPECT_EQ(hex.substr(8 + 2 * 22, 8), "00005A00");
  // Refused: the large character lamp and a segment list beyond 127.
  for (const RecordBytes& r : {Raw(0x220, 200), Raw(0x217, 100 + 6 * 128, {{32, 128}})}) {
    // The segment list has its full 100 + 6 x 128 bytes, so it is the count of 128 that is refused
    // and not a record cut short.
    Block(kPacControls, {r});
    EXPECT_EQ(rc, -1);
  }
  EXPECT_NE(Log().find("Abnormal control exists in Screen[S].Parts[P]. (EL001)\n"), std::string::npos);
}

TEST_F(PacFixture, PartsEntriesAndSections) {
  auto part = fixtures::LibraryPart(100, 40, 4, 16, "LINE1\r\nLINE2");
  PartInfo info;
  info.aligned = 1;
  info.gridX = 3;
  info.gridY = 4;
  part->header.SetPartInfo(info);
  part->program.SetText("A=1");
  auto plain = fixtures::LibraryPart(20, 20);
  auto screen = fixtures::Screen(320, 240, 4, 16, "TITLE\r\nX");
  AppendPart(screen->parts, fixtures::Part("HEAD", Rect16{{0, 0}, {19, 19}}, *plain, kPartGroupHead));
  AppendPart(screen->parts, fixtures::Part("MEM", Rect16{{10, 20}, {109, 59}}, *part, kPartGroupMember));
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*screen, kEverywhere, {}));
  project.Bind();
  PacWriter w(project.session);
  w.screenName = "MAIN";
  ASSERT_EQ(w.MakePadToPac(), 0) << Log();
  plat::Bytes pac = ReadFile(project.Folder() + "MAIN.PAC");
  // The screen's own title keeps its CR LF.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + 10)), "TITLE\r\nX");
  // The drawing block takes 6 bytes from 122, so the entry block has its length at 128, its count
  // at 132 and its first entry at 134. Entries are 32 bytes long.
  const size_t entries = 132 + 2;  // no drawings
  EXPECT_EQ(plat::LoadU32(pac.data() + 128, plat::Endian::Little), 2u + 32 * 2);
  EXPECT_EQ(plat::LoadU16(pac.data() + 132, plat::Endian::Little), 2);
  // The group head's entry has its alignment byte raised by the aligned member.
  EXPECT_EQ(HexOf(std::span(pac).subspan(entries, 2)), "0100");
  EXPECT_EQ(HexOf(std::span(pac).subspan(entries + 4, 8)), "0000000013001300");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + entries + 12)), "HEAD");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + entries + 22)), "000");
  // Only the member was made aligned in this test, so the head's 1 was carried up from there.
  EXPECT_EQ(pac[entries + 28], 1);
  const size_t member = entries + 32;
  EXPECT_EQ(HexOf(std::span(pac).subspan(member, 2)), "0000");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + member + 22)), "001");
  EXPECT_EQ(HexOf(std::span(pac).subspan(member + 28, 4)), "01030400");
  // The parts section: keys restart at "000"; the member's record: title, size, flags.
  size_t at = member + 32 + 6 + 2 + 2;  // template block, program block, part count
  // The offset lies behind two entries and the three short pieces after them, 134 + 64 + 10 = 208,
  // with the count of parts just before it.
  EXPECT_EQ(plat::LoadU16(pac.data() + at - 2, plat::Endian::Little), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + at)), "000");
  // A part record is a 4-byte key, a 4-byte length and as many bytes as the length tells, which is
  // how the second part is reached without knowing the size of the first.
  at += 8 + plat::LoadU32(pac.data() + at + 4, plat::Endian::Little);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + at)), "001");
  // A part's title has its CR and LF turned into a blank each, so its length does not change,
  // while the screen's title is kept as it was.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pac.data() + at + 8 + 10)), "LINE1  LINE2");
  EXPECT_EQ(HexOf(std::span(pac).subspan(at + 8 + 90, 7)), "6400280001" "0304");
  // Its program block ends the record: "A=1".
  const size_t end = at + 8 + plat::LoadU32(pac.data() + at + 4, plat::Endian::Little);
  // The span runs on to the end of the file, so it matches only when nothing follows the last
  // part: a length word of 3, low byte first, and the three characters.
  EXPECT_EQ(HexOf(std::span(pac).subspan(end - 5)), "0300413D31");
  EXPECT_EQ(end, pac.size());

  // The reader gives the same file back to the writer; damaged files are refused.
  auto decoded = DecodePacFile(pac);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  ASSERT_EQ(decoded->parts.size(), 2u);
  EXPECT_EQ(decoded->parts[1].program, "A=1");
  EXPECT_EQ(decoded->parts[1].header.title, "LINE1  LINE2");
  // Encoding what was decoded must give the same bytes, so the reader may not lose or tidy
  // anything on the way.
  EXPECT_EQ(EncodePacFile(*decoded), pac);
  // The cuts fall in the screen's title, inside the length field at 128 to 131, and before the
  // last character of the last program, so even one lost byte must be noticed.
  for (size_t cut : {size_t(50), size_t(130), pac.size() - 1}) {
    plat::Bytes shorter(pac.begin(), pac.begin() + long(cut));
    EXPECT_FALSE(DecodePacFile(shorter).ok()) << cut;
  }
}

TEST_F(PacFixture, EveryControlTypeConsumesAndWritesItsSize) {
  // The screen size covers the whole record, while the PAC size leaves out the 2-byte code. The
  // bar, 0x215, and the other list at 0x217 stand here with no segments, so their screen sizes are
  // the bare ones; the bar's PAC size is already the 370 bytes it has with three.
  struct Case {
    uint16_t padType;
    size_t padSize;
    uint16_t pacCode;
    size_t pacSize;
  } cases[] = {
      {0x200, 144, 0x400, 86}, {0x201, 132, 0x401, 86}, {0x202, 112, 0x480, 58},
      {0x210, 164, 0x500, 110}, {0x211, 208, 0x501, 154}, {0x212, 80, 0x502, 62},
      {0x213, 124, 0x503, 72}, {0x214, 192, 0x504, 136}, {0x215, 180, 0x505, 370},
      {0x216, 176, 0x506, 366}, {0x217, 100, 0x507, 306}, {0x218, 100, 0x508, 304},
      {0x219, 152, 0x509, 96}, {0x21A, 152, 0x50A, 102}, {0x21B, 152, 0x50B, 98},
      {0x21C, 108, 0x50C, 62}, {0x21D, 132, 0x50D, 84}, {0x21E, 160, 0x580, 104},
      {0x21F, 212, 0x581, 156},
  };
  for (const Case& c : cases) {
    // The record and a lamp behind it: the lamp converts only when the size was consumed exactly.
    std::string hex = Block(kPacControls, {Raw(c.padType, c.padSize), Raw(0x21C, 108)});
    ASSERT_EQ(rc, 0) << std::hex << c.padType;
    ASSERT_EQ(hex.size(), 2 * (2 + 2 + c.pacSize + 2 + 62)) << std::hex << c.padType;
    plat::Bytes out = plat::FromHex(hex);
    EXPECT_EQ(plat::LoadU16(out.data() + 2, plat::Endian::Little), c.pacCode);
    EXPECT_EQ(plat::LoadU16(out.data() + 4 + c.pacSize, plat::Endian::Little), 0x50C);
  }
}

// The attribute words, arrow byte, corner class and point rule of the drawing records.
TEST_F(PacFixture, DrawingAttributeWordsArrowsAndCorners) {
  // The first byte holds the style in bits 2 and 3 and a width class below: widths 1, 3, 5 and 7
  // give 0, 1, 2 and 3, and 9 gives 0 like 1. Style 1 with width 3 is thus 4 + 1 = 05. The second
  // byte has the pattern above the pen, so 2 and 5 give 25, and the third is the background.
  struct Attr {
    uint16_t style, width, pen, pattern, back;
    const char* word;
  } attrs[] = {{1, 3, 5, 2, 6, "05250600"},   {3, 7, 15, 15, 15, "0FFF0F00"},
               {0, 1, 0, 0, 0, "00000000"},   {0, 9, 1, 0, 0, "00010000"},
               {2, 5, 1, 1, 0, "0A110000"}};
  for (const Attr& a : attrs) {
    // Pen and fill colour get the same value, so no fill colour is lost in these cases.
    RecordBytes r = Raw(0x110, 40, {{8, a.pen}, {10, a.style}, {12, a.width}, {14, a.pattern},
                                    {16, a.pen}, {18, a.back}, {36, 9}, {38, 9}});
    EXPECT_EQ(Block(kPacDrawings, {r}).substr(8, 8), a.word) << a.style << " " << a.width;
  }
  // The fill's own word: pen colour in bits 4-7 and its fill colour in bits 8-11.
  EXPECT_EQ(Block(kPacDrawings, {Raw(0x120, 36, {{8, 3}, {10, 1}, {12, 5}, {14, 1}, {16, 4}, {18, 2}})})
                .substr(8, 8),
            "31140200");

  // Bits 5 to 7 are the position, bit 4 is set for an angle of 90, and bits 2 and 3 are a size
  // class that depends on the line width: with width 1 it is 1 from size 10 and 2 at size 20, with
  // width 3 it is still 0 at 14 and 1 at 15. Position 7 at 90 degrees gives E0 + 10 = F0.
  struct Arrow {
    uint16_t width, position, angle, size;
    const char* byte;
  } arrows[] = {{1, 0, 30, 9, "00"},  {1, 0, 30, 10, "04"}, {1, 0, 30, 19, "04"},
                {1, 0, 30, 20, "08"}, {3, 0, 30, 14, "00"}, {3, 0, 30, 15, "04"},
                {3, 0, 30, 5, "00"},  {1, 7, 90, 0, "F0"},  {1, 2, 60, 0, "40"}};
  for (const Arrow& a : arrows) {
    RecordBytes r = Raw(0x100, 40, {{8, 1}, {12, a.width}, {22, a.position}, {24, a.angle},
                                    {26, a.size}, {36, 5}, {38, 5}});
    const std::string hex = Block(kPacDrawings, {r});
    ASSERT_EQ(hex.substr(4, 4), "0201");
    EXPECT_EQ(hex.substr(4 + 4 + 8 + 16, 2), a.byte) << a.width << " " << a.size << " " << a.angle;
  }

  // Samples on both sides of the class limits. At a height of 20, value 1 gives class 0, values 2
  // and 3 give 1, and 4 gives 2; at a height of 30, value 2 gives 1 and 5 gives 2. The width of
  // 100 is the longer side in each case.
  struct Corner {
    int16_t bottom;
    uint16_t value;
    const char* byte;
  } corners[] = {{19, 1, "00"}, {19, 2, "01"}, {19, 3, "01"}, {19, 4, "02"},
                 {29, 2, "01"}, {29, 5, "02"}, {9, 0, "00"}};
  for (const Corner& c : corners) {
    RecordBytes r = Raw(0x110, 40, {{8, 1}, {16, 1}, {30, c.value}, {36, 99}, {38, c.bottom}});
    EXPECT_EQ(Block(kPacDrawings, {r}).substr(4 + 4 + 8 + 16, 2), c.byte) << c.bottom << " " << c.value;
  }

  // A line becomes a point, code 0x0100, when its position word is 0, its flag is 1 and both ends
  // are the same. Each row after the first breaks one of these conditions and stays a line,
  // 0x0102.
  struct Point {
    uint16_t position, flag;
    int16_t x2;
    const char* code;
  } points[] = {{0, 1, 7, "0001"}, {0, 0, 7, "0201"}, {1, 1, 7, "0201"}, {0, 1, 8, "0201"}};
  for (const Point& p : points) {
    RecordBytes r = Raw(0x100, 40, {{8, 1}, {22, p.position}, {30, p.flag}, {32, 7}, {34, 8},
                                    {36, p.x2}, {38, 8}});
    EXPECT_EQ(Block(kPacDrawings, {r}).substr(4, 4), p.code) << p.position << " " << p.flag << " " << p.x2;
  }
}

// Colour words of the PAC palette: the top four bits of bytes 1, 0 and 2 of an entry.
TEST(PacPalette, ColourWordOfAnEntry) {
  // The low four bits are dropped without rounding, 7F giving 7 and 0F giving 0, and byte 3 has no
  // influence. For a, bytes 1, 0 and 2 are 80, FF and 10, which gives the digits 8, F and 1.
  const uint8_t a[] = {0xFF, 0x80, 0x10, 0x02}, b[] = {0x0F, 0xF0, 0xF0, 0x00}, c[] = {0x7F, 0x00, 0x00, 0x02};
  EXPECT_EQ(PacColourWord(a), 0x08F1);
  EXPECT_EQ(PacColourWord(b), 0x0F0F);
  EXPECT_EQ(PacColourWord(c), 0x0070);
}

// Field maps of the control records: cells left of the part's origin, words lowered by one,
// divided intervals and diameters, centres and radii of odd rectangles.
TEST_F(PacFixture, ControlFieldMapBoundaries) {
  // With origin 5, a left edge at 0 gives -5 / 20 = 0 and not -1. The selector's intervals of 45
  // and 19 are 2 and 0 cells, and a diameter of 21 gives 10. The circle's rectangle (1, 2) to (4,
  // 7) has its centre at 5 / 2 = 2 and 9 / 2 = 4; its radius 3 / 2 = 1 fits the width, the shorter
  // side.
  struct Case {
    const char* what;
    RecordBytes rec;
    int16_t originX, originY;
    size_t at;
    // Lowering by one stops at 0 instead of wrapping to FFFF: lamp data types 0 and 1 both give 0
    // and can no longer be told apart in this word.
    const char* hex;
  } cases[] = {
      {"switch cells truncate toward zero", PadSwitch("SW", 0, 0, 19, 19), 5, 5, 10, "0000000000000000"},
      {"switch cells one grid on", PadSwitch("SW", 25, 20, 44, 39), 5, 0, 10, "0100010001000100"},
      {"lamp data type 0 stays 0", Raw(0x21C, 108, {{106, 0}}), 0, 0, 56, "0000"},
      {"lamp data type 1 becomes 0", Raw(0x21C, 108, {{106, 1}}), 0, 0, 56, "0000"},
      {"lamp data type 3 becomes 2", Raw(0x21C, 108, {{106, 3}}), 0, 0, 56, "0200"},
      {"selector interval in cells", Raw(0x201, 132, {{26, 2}, {28, 45}, {30, 1}, {32, 19}}), 0, 0, 18,
       "0200020001000000"},
      {"meter inside diameter halved", Raw(0x21B, 152, {{34, 21}}), 0, 0, 16, "0A00"},
      {"circle centre and radius", Raw(0x218, 100, {{18, 1}, {20, 2}, {22, 4}, {24, 7}}), 0, 0, 10,
       "020004000100"},
  };
  for (const Case& c : cases) {
    const std::string hex = Block(kPacControls, {c.rec}, nullptr, c.originX, c.originY);
    ASSERT_EQ(rc, 0) << c.what;
    EXPECT_EQ(hex.substr(8 + 2 * c.at, std::strlen(c.hex)), c.hex) << c.what;
  }
}

// Each named field of a control's PAC record holds the screen file's field of the same meaning:
// the second stage and the restore read the PAC by these names. Every screen file field gets a
// value of its own, so a name pointing at the wrong place reads another field's value.
TEST_F(PacFixture, NamedPacFieldsCarryTheNamedScreenFileFields) {
  using F = std::pair<size_t, size_t>;  // screen file field, PAC field
  namespace blk = ctrl_block;
  // A pair belongs in words only if the writer copies the field as it is; a computed or lowered
  // one, such as a cell number, would fail the comparison. The clock is given no device, so its
  // last two values are 0.
  struct Case {
    uint16_t type;
    size_t size;
    std::vector<F> words;  // copied as they stand
    size_t operation, device;  // the operation block and the PAC's device text; 0 for none
  } cases[] = {
      {kCtrlSwitch, switch_rec::kSize,
       {{switch_rec::kKind, pac_switch::kKind}, {switch_rec::kBackgroundMode, pac_switch::kBackgroundMode},
        {switch_rec::kReverseWhenOn, pac_switch::kReverseWhenOn}, {switch_rec::kBuzzWhenOn, pac_switch::kBuzzWhenOn},
        {switch_rec::kInitialPhase, pac_switch::kInitialPhase}, {switch_rec::kStatus, pac_switch::kStatus},
        {switch_rec::kOperation, pac_switch::kOperation}, {switch_rec::kImage, pac_switch::kImage},
        {switch_rec::kValueOn, pac_switch::kValueOn}, {switch_rec::kValueOff, pac_switch::kValueOff},
        {switch_rec::kPioOutput, pac_switch::kPioOutput}, {switch_rec::kColorOn, pac_switch::kColorOn},
        {switch_rec::kColorOff, pac_switch::kColorOff}},
       switch_rec::kOperation, pac_switch::kDevice},
      {kCtrlSelector, selector_rec::kSize,
       {{selector_rec::kReam + blk::kReamX, pac_selector::kColumns},
        {selector_rec::kReam + blk::kReamY, pac_selector::kRows},
        {selector_rec::kTextureOn, pac_selector::kTextureOn}, {selector_rec::kTextureOff, pac_selector::kTextureOff},
        {selector_rec::kBackgroundMode, pac_selector::kBackgroundMode},
        {selector_rec::kReverseWhenOn, pac_selector::kReverseWhenOn},
        {selector_rec::kBuzzWhenOn, pac_selector::kBuzzWhenOn}, {selector_rec::kStatus, pac_selector::kStatus},
        {selector_rec::kOperation, pac_selector::kOperation}, {selector_rec::kImage, pac_selector::kImage},
        {selector_rec::kDeviceType, pac_selector::kDeviceType}, {selector_rec::kColorOn, pac_selector::kColorOn},
        {selector_rec::kColorOff, pac_selector::kColorOff}},
       selector_rec::kOperation, pac_selector::kDevice},
      {kCtrlSpecialSwitch, special_switch_rec::kSize,
       {{special_switch_rec::kKind, pac_special_switch::kKind}, {special_switch_rec::kZone, pac_special_switch::kZone},
        {special_switch_rec::kBuzzWhenOn, pac_special_switch::kBuzzWhenOn},
        {special_switch_rec::kOperation, pac_special_switch::kOperation},
        {special_switch_rec::kCharacterLamp, pac_special_switch::kCharacterLamp}},
       special_switch_rec::kOperation, pac_special_switch::kDevice},
      {kCtrlNumber, number_rec::kSize,
       {{number_rec::kBase, pac_number::kBaseX}, {number_rec::kBase + blk::kPointY, pac_number::kBaseY},
        {number_rec::kReam + blk::kReamX, pac_number::kReam + pac_ream::kColumns},
        {number_rec::kReam + blk::kIntervalX, pac_number::kReam + pac_ream::kGapX},
        {number_rec::kReam + blk::kReamY, pac_number::kReam + pac_ream::kRows},
        {number_rec::kReam + blk::kIntervalY, pac_number::kReam + pac_ream::kGapY},
        {number_rec::kAction, pac_number::kAction}, {number_rec::kRotation, pac_number::kRotation},
        {number_rec::kDecimalPoint, pac_number::kDecimalPoint}, {number_rec::kDecimals, pac_number::kDecimals},
        {number_rec::kFont, pac_number::kFont}, {number_rec::kZeroPadding, pac_number::kZeroPadding},
        {number_rec::kScaleX, pac_number::kScaleX}, {number_rec::kScaleY, pac_number::kScaleY},
        {number_rec::kLength, pac_number::kLength}, {number_rec::kInterval, pac_number::kInterval},
        {number_rec::kCardinal, pac_number::kCardinal}, {number_rec::kOperation, pac_number::kOperation},
        {number_rec::kImage, pac_number::kImage}, {number_rec::kDeviceType, pac_number::kDeviceType},
        {number_rec::kEndian, pac_number::kEndian}, {number_rec::kFilter, pac_number::kFilter}},
       number_rec::kOperation, pac_number::kDevice},
      {kCtrlCharacter, character_rec::kSize,
       {{character_rec::kAction, pac_character::kAction}, {character_rec::kRotation, pac_character::kRotation},
        {character_rec::kScaleX, pac_character::kScaleX}, {character_rec::kScaleY, pac_character::kScaleY},
        {character_rec::kLengthX, pac_character::kLengthX}, {character_rec::kLengthY, pac_character::kLengthY},
        {character_rec::kIntervalX, pac_character::kIntervalX},
        {character_rec::kIntervalY, pac_character::kIntervalY}, {character_rec::kStroke, pac_character::kStroke},
        {character_rec::kFormat, pac_character::kFormat}, {character_rec::kOperation, pac_character::kOperation},
        {character_rec::kContinuous, pac_character::kContinuous},
        {character_rec::kHeadRegister, pac_character::kHeadRegister}},
       character_rec::kOperation, pac_character::kDevice},
      {kCtrlClock, clock_rec::kSize,
       {{clock_rec::kBase, pac_clock::kBaseX}, {clock_rec::kAction, pac_clock::kAction},
        {clock_rec::kRotation, pac_clock::kRotation}, {clock_rec::kFont, pac_clock::kFont},
        {clock_rec::kScaleX, pac_clock::kScaleX}, {clock_rec::kScaleY, pac_clock::kScaleY},
        {clock_rec::kInterval, pac_clock::kInterval}},
       0, 0},
      {kCtrlFigure, figure_rec::kSize,
       {{figure_rec::kReam + blk::kReamY, pac_figure::kReam + pac_ream::kRows},
        {figure_rec::kAction, pac_figure::kAction}, {figure_rec::kRotation, pac_figure::kRotation},
        {figure_rec::kTrace, pac_figure::kTrace}, {figure_rec::kOperation, pac_figure::kOperation},
        {figure_rec::kImage, pac_figure::kImage}, {figure_rec::kContinuous, pac_figure::kContinuous},
        {figure_rec::kHeadRegister, pac_figure::kHeadRegister}},
       figure_rec::kOperation, pac_figure::kDevice},
      {kCtrlPlot, plot_rec::kSize,
       {{graph_rec::kAction, pac_graph::kAction}, {graph_rec::kRotation, pac_graph::kRotation},
        {graph_rec::kCalculate, pac_graph::kCalculate}, {plot_rec::kPointSize, pac_plot::kPointSize},
        {plot_rec::kMaxPlots, pac_plot::kMaxPlots}, {plot_rec::kXFrom, pac_plot::kXFrom},
        {plot_rec::kOperation, pac_plot::kOperation}, {plot_rec::kSampleTime, pac_plot::kDoubleWord},
        {plot_rec::kXFilter, pac_plot::kXFilter}, {plot_rec::kYFilter, pac_plot::kYFilter}},
       plot_rec::kOperation, pac_plot::kDevice},
      {kCtrlBar, bar_rec::kSize,
       {{bar_rec::kWidth, pac_bar::kWidth}, {bar_rec::kFrom, pac_bar::kFrom}, {bar_rec::kTo, pac_bar::kTo},
        {bar_rec::kBaseLevel, pac_bar::kBaseLevel}, {bar_rec::kOperation, pac_bar::kOperation},
        {bar_rec::kSampleTime, pac_bar::kDoubleWord}, {bar_rec::kFilter, pac_bar::kFilter}},
       bar_rec::kOperation, pac_bar::kDevice},
      {kCtrlBreakLine, break_line_rec::kSize,
       {{break_line_rec::kPlots, pac_break_line::kPlots}, {break_line_rec::kFrom, pac_break_line::kFrom},
        {break_line_rec::kOperation, pac_break_line::kOperation},
        {break_line_rec::kSampleTime, pac_break_line::kDoubleWord},
        {break_line_rec::kDrift, pac_break_line::kDrift}, {break_line_rec::kFilter, pac_break_line::kFilter}},
       break_line_rec::kOperation, pac_break_line::kDevice},
      {kCtrlBand, band_rec::kSize, {{band_rec::kOperation, pac_band::kOperation}}, band_rec::kOperation,
       pac_band::kDevice},
      {kCtrlCircle, circle_rec::kSize,
       {{circle_rec::kAction, pac_circle::kAction}, {circle_rec::kCalculate, pac_circle::kCalculate},
        {circle_rec::kStartAngle, pac_circle::kStartAngle}, {circle_rec::kOperation, pac_circle::kOperation}},
       circle_rec::kOperation, pac_circle::kDevice},
      {kCtrlFree, free_rec::kSize,
       {{free_rec::kFrom, pac_free::kFrom}, {free_rec::kTo, pac_free::kTo}, {free_rec::kImage, pac_free::kImage},
        {free_rec::kOperation, pac_free::kOperation}, {free_rec::kFilter, pac_free::kFilter}},
       free_rec::kOperation, pac_free::kDevice},
      {kCtrlSlider, slider_rec::kSize,
       {{slider_rec::kPointer, pac_slider::kPointer}, {slider_rec::kFrom, pac_slider::kFrom},
        {slider_rec::kTo, pac_slider::kTo}, {slider_rec::kImage, pac_slider::kImage},
        {slider_rec::kOperation, pac_slider::kOperation}, {slider_rec::kFilter, pac_slider::kFilter}},
       slider_rec::kOperation, pac_slider::kDevice},
      {kCtrlMeter, meter_rec::kSize,
       {{meter_rec::kAction, pac_meter::kAction}, {meter_rec::kCalculate, pac_meter::kCalculate},
        {meter_rec::kFrom, pac_meter::kFrom}, {meter_rec::kTo, pac_meter::kTo}, {meter_rec::kNeedle, pac_meter::kNeedle},
        {meter_rec::kImage, pac_meter::kImage}, {meter_rec::kOperation, pac_meter::kOperation},
        {meter_rec::kFilter, pac_meter::kFilter}},
       meter_rec::kOperation, pac_meter::kDevice},
      {kCtrlLamp, lamp_rec::kSize,
       {{lamp_rec::kReam + blk::kReamX, pac_lamp::kReam + pac_ream::kColumns},
        {lamp_rec::kAction, pac_lamp::kAction}, {lamp_rec::kShape, pac_lamp::kShape},
        {lamp_rec::kInitialPhase, pac_lamp::kInitialPhase}, {lamp_rec::kOperation, pac_lamp::kOperation},
        {lamp_rec::kImage, pac_lamp::kImage}, {lamp_rec::kColorOn, pac_lamp::kColorOn},
        {lamp_rec::kColorOff, pac_lamp::kColorOff}},
       lamp_rec::kOperation, pac_lamp::kDevice},
      {kCtrlPipe, pipe_rec::kSize,
       {{pipe_rec::kPoints, pac_pipe::kPoints}, {pipe_rec::kPoints + blk::kPointEntrySize, pac_pipe::kPoints +
                                                                                         pac_pipe::kPointSize},
        {pipe_rec::kAction, pac_pipe::kAction}, {pipe_rec::kThickness, pac_pipe::kThickness},
        {pipe_rec::kInitialPhase, pac_pipe::kInitialPhase}, {pipe_rec::kOperation, pac_pipe::kOperation},
        {pipe_rec::kImage, pac_pipe::kImage}, {pipe_rec::kDeviceType, pac_pipe::kDeviceType},
        {pipe_rec::kColor, pac_pipe::kColor}, {pipe_rec::kColorOff, pac_pipe::kColorOff},
        {pipe_rec::kColorOn1, pac_pipe::kColorOn1}, {pipe_rec::kColorOn2, pac_pipe::kColorOn2}},
       pipe_rec::kOperation, pac_pipe::kDevice},
      {kCtrlNumberLamp, number_lamp_rec::kSize,
       {{number_lamp_rec::kAction, pac_number_lamp::kAction}, {number_lamp_rec::kRotation, pac_number_lamp::kRotation},
        {number_lamp_rec::kFont, pac_number_lamp::kFont}, {number_lamp_rec::kZeroPadding, pac_number_lamp::kZeroPadding},
        {number_lamp_rec::kScaleX, pac_number_lamp::kScaleX}, {number_lamp_rec::kScaleY, pac_number_lamp::kScaleY},
        {number_lamp_rec::kLength, pac_number_lamp::kLength}, {number_lamp_rec::kInterval, pac_number_lamp::kInterval},
        {number_lamp_rec::kCardinal, pac_number_lamp::kCardinal},
        {number_lamp_rec::kOperation, pac_number_lamp::kOperation},
        {number_lamp_rec::kNumberImage, pac_number_lamp::kNumberImage},
        {number_lamp_rec::kLampImage, pac_number_lamp::kLampImage},
        {number_lamp_rec::kMarginX, pac_number_lamp::kMarginX}, {number_lamp_rec::kMarginY, pac_number_lamp::kMarginY},
        {number_lamp_rec::kColorOff, pac_number_lamp::kColorOff}, {number_lamp_rec::kColorOn, pac_number_lamp::kColorOn},
        {number_lamp_rec::kFurtherColors, pac_number_lamp::kFurtherColors}},
       number_lamp_rec::kValueDevice - blk::kStation, pac_number_lamp::kValueDevice},
      {kCtrlCharLamp, char_lamp_rec::kSize,
       {{char_lamp_rec::kFunction, pac_char_lamp::kFunction}, {char_lamp_rec::kTextureOn, pac_char_lamp::kTextureOn},
        {char_lamp_rec::kTextureOff, pac_char_lamp::kTextureOff}, {char_lamp_rec::kAction, pac_char_lamp::kAction},
        {char_lamp_rec::kRotation, pac_char_lamp::kRotation}, {char_lamp_rec::kScaleX, pac_char_lamp::kScaleX},
        {char_lamp_rec::kScaleY, pac_char_lamp::kScaleY}, {char_lamp_rec::kLengthX, pac_char_lamp::kLengthX},
        {char_lamp_rec::kLengthY, pac_char_lamp::kLengthY}, {char_lamp_rec::kIntervalX, pac_char_lamp::kIntervalX},
        {char_lamp_rec::kIntervalY, pac_char_lamp::kIntervalY}, {char_lamp_rec::kFormat, pac_char_lamp::kFormat},
        {char_lamp_rec::kColorOff, pac_char_lamp::kColorOff}, {char_lamp_rec::kColorOn, pac_char_lamp::kColorOn},
        {char_lamp_rec::kFurtherColors, pac_char_lamp::kFurtherColors},
        {char_lamp_rec::kMarginX, pac_char_lamp::kMarginX}, {char_lamp_rec::kMarginY, pac_char_lamp::kMarginY},
        {char_lamp_rec::kFigureImage, pac_char_lamp::kFigureImage},
        {char_lamp_rec::kLampImage, pac_char_lamp::kLampImage}, {char_lamp_rec::kText, pac_char_lamp::kText},
        {char_lamp_rec::kOperation, pac_char_lamp::kOperation}},
       char_lamp_rec::kLightDevice - blk::kStation, pac_char_lamp::kLightDevice},
  };
  for (const Case& c : cases) {
    RecordBytes rec = Raw(c.type, c.size);
    // Values 0x0102, 0x0203, ... that no colour folding or minus-one rule changes.
    for (size_t k = 0; k < c.words.size(); ++k)
      plat::StoreU16(rec.data() + c.words[k].first, uint16_t(0x0102 + 0x0101 * k), plat::Endian::Little);
    // The operation offset is where the block with the station and device texts starts. The number
    // lamp and the character lamp pass a device offset less kStation instead, so that adding
    // kStation here lands on the wanted text.
    if (c.device != 0) {
      PutText(rec, c.operation + blk::kStation, "01");
      PutText(rec, c.operation + blk::kDevice, "D100");
    }
    const std::string hex = Block(kPacControls, {rec});
    ASSERT_EQ(rc, 0) << c.type;
    const std::string body = hex.substr(8);  // behind the block's count and the record's code
    for (size_t k = 0; k < c.words.size(); ++k) {
      char want[5];
      // The low byte comes first: field k was given 0x0102 + k * 0x0101, so field 0 reads 0201 and
      // field 3 reads 0504.
      std::snprintf(want, sizeof want, "%02X%02X", unsigned(2 + k), unsigned(1 + k));
      EXPECT_EQ(body.substr(2 * c.words[k].second, 4), want) << c.type << " field " << c.words[k].first;
    }
    if (c.device != 0) {
      // Station and device leave the screen record as two texts and arrive as one, 01~D100 with
      // its zero byte, eight bytes in all.
      EXPECT_EQ(body.substr(2 * c.device, 16), "30317E4431303000") << c.type;
    }
  }
}

}  // namespace
