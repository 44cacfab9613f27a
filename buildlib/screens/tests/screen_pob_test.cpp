/*
 * Converts small screens built in code from .PAD to .POB through MakeScreenPobWith and checks the
 * bytes that come out. Each test fills a scratch Project, writes an encoded screen, converts it
 * with a FakeCompiler and compares the file, the log or the recorded compiler calls with expected
 * values. The known-answer tests spell out the file in order; others find a record through the
 * section table at byte 144 and check a few of its bytes. Headers and section table are
 * little-endian on both panel orders, while the directory and heads follow the panel: big-endian
 * for model 500, little-endian for model 600.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/tests/screen_test_support.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;
using kiltrum::screens::MakeScreenPobWith;

// Far wider than the coordinates used in these tests, so no part or drawing here lies outside it.
const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

plat::Bytes Encode(const ScreenData& screen) { return EncodeScreenFile(screen, kEverywhere, {}); }

// A part of 100 x 50 dots with one rectangle, one switch and a program.
std::unique_ptr<LibraryPartData> SwitchPart() {
  auto part = fixtures::LibraryPart(100, 50);
  PartInfo info;
  // Comes back as 0x20 in byte 2 of the converted part head; without it the 0x31 expected below
  // would be 0x11.
  info.aligned = 1;
  part->header.SetPartInfo(info);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {9, 9}}, 1));
  AppendControl(part->controls, fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}));
  part->program.SetText("A%=1\n");
  return part;
}

RecordBytes PlacedPart(std::string_view name, Rect16 box, const LibraryPartData& part,
                       uint16_t removable = 1) {
  RecordBytes r = fixtures::Part(name, box, part);
  // Bytes 28 and 30 are the status and the removable flag, which end up together in byte 2 of the
  // part head: status 1, removable 1 and an aligned part give 0x01 + 0x10 + 0x20 = 0x31.
  SetRecU16(r, 28, 1);
  SetRecU16(r, 30, removable);
  SetRecU16(r, 32, 0);
  return r;
}

void AppendU32s(plat::ByteWriter& w, std::initializer_list<uint32_t> values) {
  // The byte order is the writer's, so one helper fills both the little-endian section table and
  // the big-endian directory.
  for (uint32_t v : values) w.u32(v);
}

// The static builders produce expected bytes independently of the converter. Headers A and B take
// 72 bytes each, which is why the section table starts at 144 and why its offsets are counted from
// there.
struct ScreenFixture : ::testing::Test {
  Project project{"screen"};
  FakeCompiler compiler;

  int16_t Convert(const std::string& screen) {
    // Binding again on each call picks up options assigned since the last one, because the bound
    // record holds pointers into the option strings.
    project.Bind();
    return MakeScreenPobWith(project.session, project.PadPath(screen).c_str(), compiler);
  }
  // The header A that every test screen of this fixture shares, but for its variable words.
  static plat::Bytes HeaderA(uint16_t flags, uint32_t lengthA, uint32_t head,
                             std::array<uint16_t, 8> counts) {
    // Offsets: flags 0, length from directory to control records 2, operation code length 6,
    // length of the control records 10, counts 14, options 30, model word 54, global init offset
    // 56. The closing zeros bring it to 72 bytes.
    plat::ByteWriter w(plat::Endian::Little);
    w.u16(flags);
    AppendU32s(w, {lengthA, 0, head});
    for (uint16_t c : counts) w.u16(c);
    // These are the first eight default options of Project. Each takes three bytes, so together
    // they fill 30 to 53, up to the model word.
    for (const char* o : {"50", "01", "00", "00", "00", "00", "00", "00"}) w.fixedString(o, 3);
    w.u16(0x0102);  // 320 + 240 dots, colour
    // Bit 0 of the flags marks the global screen; 14 is what FakeCompiler::GlobalInitOffset
    // returns.
    w.u32(flags & 1 ? 14 : 0);
    w.zeros(12);
    return w.take();
  }
  static plat::Bytes HeaderB(uint32_t switchMemory = 0) {
    plat::ByteWriter w(plat::Endian::Little);
    w.u32(switchMemory);
    w.zeros(60);
    // The two values that FakeCompiler::End reports, in the order largest, table.
    AppendU32s(w, {0x11, 0x22});
    return w.take();
  }
  static void ScreenHead(plat::ByteWriter& w, uint16_t parts) {
    // The head proper is 16 bytes, and the 16 palette words after it make 80, the distance to the
    // first control record.
    for (uint8_t b : {3, 16, 1, 4, 0, 0, 0, 0}) w.u8(b);
    w.u16(parts);
    w.zeros(6);
    // The default palette holds four levels, four entries each, with the level repeated in three
    // six-bit fields. Entry 5 has level 5 >> 2 = 1 and gives 0x1000 + 0x40 + 1 = 0x1041.
    for (uint32_t i = 0; i < 16; ++i) w.u32((i >> 2) << 12 | (i >> 2) << 6 | (i >> 2));
  }
};

TEST_F(ScreenFixture, EmptyScreenKnownAnswer) {
  project.WritePad("MAIN", Encode(*fixtures::Screen()));
  // The name is given in lower case although the file was written as MAIN.PAD, and the result must
  // still be MAIN.POB.
  ASSERT_EQ(Convert("main"), 0);
  plat::ByteWriter w(plat::Endian::Big);
  w.bytes(HeaderA(0, 16, 80, {}));
  w.bytes(HeaderB());
  {
    plat::ByteWriter t(plat::Endian::Little);
    // Offsets from byte 144: the table takes 28 bytes, the empty counts 22 (50), the name list 12
    // (62), the directory 16 (78). Figures and code are empty, so 78 repeats until the 80-byte
    // screen head ends at 158. With the 24-byte device record the file has 144 + 158 + 24 = 326
    // bytes.
    AppendU32s(t, {28, 50, 62, 78, 78, 78, 158});
    w.bytes(t.data());
  }
  w.zeros(22);                       // sections 0-10, each an empty count
  for (int i = 0; i < 12; ++i) w.u8(0xFF);  // the name list of a screen without parts
  AppendU32s(w, {16, 0, 0, 0});      // directory: the head only
  ScreenHead(w, 0);
  w.zeros(24);                       // no device sections
  EXPECT_EQ(Hex(project.Pob("MAIN")), Hex(w.data()));
  // The screen's own program goes to the compiler even when it is empty, under an empty part name.
  ASSERT_EQ(compiler.programs.size(), 1u);
  EXPECT_EQ(compiler.programs[0].part, "");
  EXPECT_EQ(project.Log(), "");
}

TEST_F(ScreenFixture, ScreenWithOnePartKnownAnswer) {
  auto screen = fixtures::Screen();
  auto part = SwitchPart();
  AppendPart(screen->parts, PlacedPart("P", Rect16{{10, 10}, {109, 59}}, *part));
  project.WritePad("MAIN", Encode(*screen));
  ASSERT_EQ(Convert("MAIN"), 0) << project.Log();

  plat::ByteWriter w(plat::Endian::Big);
  // 72 is the directory with its lists (44), the figures with the switch groups (24) and the code
  // (4). 140 is the screen head (80), the switch (40) and the part head (20).
  w.bytes(HeaderA(0, 72, 140, {1, 1, 1, 1, 1, 0, 0, 0}));
  w.bytes(HeaderB(40));
  {
    plat::ByteWriter t(plat::Endian::Little);
    // Each offset is the previous one plus that block's size: 28 + 30 = 58, + 34 names = 92, + 44
    // directory and lists = 136, + 24 figures = 160, + 4 code = 164, + 140 control records = 304.
    AppendU32s(t, {28, 58, 92, 136, 160, 164, 304});
    t.zeros(20);                     // sections 0-9
    t.u16(2);                        // object offsets: the part entry and the control slot
    // Counted from the start of the directory: 16 bytes of directory and 4 of offset list put the
    // part entry at 20, and its 20 bytes put the control slot at 40.
    AppendU32s(t, {20, 40});
    w.bytes(t.data());
  }
  w.fixedString("P", 10);            // name list
  w.u16(1);
  w.fixedString("SW", 10);
  for (int i = 0; i < 12; ++i) w.u8(0xFF);
  // Counted from the directory: the screen head comes after 72 bytes, and the part offset list
  // directly after these four words.
  AppendU32s(w, {72, 0, 0, 16});     // directory: no screen code or figures
  AppendU32s(w, {4});                // part offset list
  // All five are counted from the start of this entry, which is at directory + 20. The head is at
  // 20 + 172 = 192, which is 72 + 80 + 40; code is at 68, figures at 44, the control slot at 40
  // and the groups at 64.
  AppendU32s(w, {172, 48, 24, 20, 44});  // part entry: head, code, figures, controls, groups
  // Counted from the slot itself: 40 + 112 = 152, which is the screen head at 72 plus its 80
  // bytes.
  AppendU32s(w, {112});              // control slot
  // Figures: the part's rectangle and the terminator.
  for (uint8_t b : {1, 3, 0, 0, 0, 0, 1, 0}) w.u8(b);
  for (uint16_t v : {0, 0, 9, 9}) w.u16(v);
  w.u32(0xFFFFFFFF);
  w.u32(0x80000000);                 // switch groups: one group of one, padded
  // The last byte is the number of programs compiled so far. It is 2 because the screen's own
  // program went first; being empty, that one left no code bytes.
  for (uint8_t b : {0xC0, 0xDE, 0x00, 0x02}) w.u8(b);  // the part's code
  ScreenHead(w, 1);
  // The switch, first of its group.
  for (uint8_t b : {0x3D, 0x28, 0x20, 0x00, 0x00, 0x01}) w.u8(b);  // the fixture's switch buzzes
  // The box corners are inclusive, so 0 to 19 becomes a size of 20 by 20.
  for (uint16_t v : {0, 0, 0, 20, 20, 0xFFFF}) w.u16(v);
  w.zeros(6);
  const plat::Bytes pad = project.Pob("MAIN");
  // The expected bytes stop 24 bytes into the 40-byte switch record; the 16 bytes left are
  // skipped, not compared.
  ASSERT_GE(pad.size(), w.size() + 16);
  EXPECT_EQ(Hex(pad, 0, w.size()), Hex(w.data()));
  // The part head after the switch record, then the empty device-section record.
  const size_t head = w.size() + 16;
  // The second byte, 0x14, is the head's own length of 20. From byte 8 come the box corners in
  // panel order: 10, 10, 109, 59.
  EXPECT_EQ(Hex(pad, head, 20), "02 14 31 00 00 00 00 01 00 0A 00 0A 00 6D 00 3B 00 01 00 00");
  EXPECT_EQ(pad.size(), head + 20 + 24);

  ASSERT_EQ(compiler.programs.size(), 2u);
  EXPECT_EQ(compiler.programs[1].part, "P");
  // The stored text ends its line with a bare line feed; the compiler gets carriage return and
  // line feed, plus one empty line.
  EXPECT_EQ(compiler.programs[1].source, "A%=1\r\n\r\n");
}

TEST_F(ScreenFixture, OperationCodeFieldPointsBackToItsCode) {
  auto part = fixtures::LibraryPart(100, 50);
  AppendControl(part->controls, fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}));
  RecordBytes number = fixtures::NumberIndicator("NI", {60, 0});
  fixtures::BindDevice(number, "01", "40001");
  SetRecText(number, 132, 32, "X*2");
  AppendControl(part->controls, number);
  auto screen = fixtures::Screen();
  AppendPart(screen->parts, PlacedPart("P", Rect16{{0, 0}, {99, 49}}, *part));
  project.WritePad("MAIN", Encode(*screen));
  ASSERT_EQ(Convert("MAIN"), 0) << project.Log();
  plat::Bytes pob = project.Pob("MAIN");
  const uint32_t opLength = plat::LoadU32(pob.data() + 6, plat::Endian::Little);
  EXPECT_EQ(opLength, 4u);
  // The number indicator follows the screen head (80 bytes) and the switch (40 bytes); its code
  // lies just before the control records.
  const size_t heads = 144 + plat::LoadU32(pob.data() + 144 + 20, plat::Endian::Little);
  // 80 bytes of screen head plus 40 of switch record.
  const size_t record = heads + 120;
  EXPECT_EQ(pob[record], 0x04);
  const int32_t field = int32_t(plat::LoadU32(pob.data() + record + 28, plat::Endian::Big));
  // The distance is signed and counted from the start of the record, not from the field: back over
  // 120 bytes of switch and screen head, then over the 4 bytes of code, giving -124.
  EXPECT_EQ(field, -int32_t(120 + opLength));
  EXPECT_EQ(Hex(pob, size_t(int64_t(record) + field), 4), "00 00 09 00");
}

TEST_F(ScreenFixture, LittleEndianPanelKeepsTheBookkeepingLittleEndian) {
  auto screen = fixtures::Screen();
  auto part = SwitchPart();
  AppendPart(screen->parts, PlacedPart("P", Rect16{{10, 10}, {109, 59}}, *part));
  project.WritePad("MAIN", Encode(*screen));
  ASSERT_EQ(Convert("MAIN"), 0);
  const plat::Bytes big = project.Pob("MAIN");

  // A second folder name is needed because the fixture's project is still in use within the same
  // test.
  Project le("screen_le", 600);
  le.WritePad("MAIN", Encode(*screen));
  le.Bind();
  // The compiler is shared with the first conversion and writes its running program count into the
  // code, so the code bytes differ between the two files. Only chosen ranges are compared for that
  // reason.
  ASSERT_EQ(MakeScreenPobWith(le.session, le.PadPath("MAIN").c_str(), compiler), 0) << le.Log();
  const plat::Bytes little = le.Pob("MAIN");
  ASSERT_EQ(little.size(), big.size());
  // Headers and section table: the same little-endian words but for the model word.
  EXPECT_EQ(Hex(little, 0, 54), Hex(big, 0, 54));
  // The word is 0x8102, the 0x0102 of model 500 with 0x8000 added.
  EXPECT_EQ(Hex(little, 54, 2), "02 81");
  EXPECT_EQ(Hex(little, 144, 28), Hex(big, 144, 28));
  // Directory, part offset list and part entry: the same values, panel order.
  const size_t directory = 144 + plat::LoadU32(big.data() + 144 + 8, plat::Endian::Little);
  // Four directory words, one list word, five of the part entry and one control slot: the 44 bytes
  // between the directory and the figures.
  for (size_t word = 0; word < 4 + 1 + 5 + 1; ++word) {
    const size_t at = directory + 4 * word;
    EXPECT_EQ(plat::LoadU32(little.data() + at, plat::Endian::Little),
              plat::LoadU32(big.data() + at, plat::Endian::Big))
        << word;
  }
  EXPECT_EQ(Hex(little, directory + 20, 4), "AC 00 00 00");
  EXPECT_EQ(Hex(big, directory + 20, 4), "00 00 00 AC");
}

TEST_F(ScreenFixture, WithoutPlcTheCompilersDeviceListsStayAsTheyAre) {
  project.options[0] = "..";
  project.WritePad("MAIN", Encode(*fixtures::Screen()));
  struct ListingCompiler : FakeCompiler {
    int16_t End(uint32_t& largest, uint32_t& table) override {
      // Filled in End because Init clears all sections at the start of a conversion; anything set
      // earlier would be lost.
      sections[22] = {1, 2};
      sections[25] = {0xAA, 0xBB, 0xCC};
      sections[26] = {0xDD};
      return FakeCompiler::End(largest, table);
    }
  } listing;
  project.Bind();
  ASSERT_EQ(MakeScreenPobWith(project.session, project.PadPath("MAIN").c_str(), listing), 0);
  const plat::Bytes pob = project.Pob("MAIN");
  const size_t record = 144 + plat::LoadU32(pob.data() + 144 + 24, plat::Endian::Little);
  ASSERT_EQ(pob.size(), record + 24 + 6);
  // The record is in the PC's order on every model, as the link reads it.
  EXPECT_EQ(Hex(pob, record),
            "00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 1A 00 00 00 1D 00 00 00 "
            "01 02 AA BB CC DD");
}

TEST_F(ScreenFixture, UpToDateTest) {
  project.WritePad("MAIN", Encode(*fixtures::Screen()));
  ASSERT_EQ(Convert("MAIN"), 0);
  // Init records one entry per conversion, so the length of inits tells whether a screen was
  // really converted or its old file kept.
  ASSERT_EQ(compiler.inits.size(), 1u);
  EXPECT_EQ(Convert("MAIN"), 0);
  EXPECT_EQ(compiler.inits.size(), 1u) << "an unchanged screen is not converted again";

  struct Case {
    int option;
    const char* value;
    bool rebuilt;
  } cases[] = {{3, "07", false}, {5, "07", false}, {7, "07", false},
               {0, "51", true},  {1, "02", true},  {2, "01", true},
               {4, "01", true},  {6, "01", true}};
  // Options 3, 5 and 7 may change without a new conversion; a change to 0, 1, 2, 4 or 6 forces
  // one.
  for (const Case& c : cases) {
    size_t before = compiler.inits.size();
    std::string old = project.options[size_t(c.option)];
    project.options[size_t(c.option)] = c.value;
    EXPECT_EQ(Convert("MAIN"), 0);
    EXPECT_EQ(compiler.inits.size() > before, c.rebuilt) << "option " << c.option;
    project.options[size_t(c.option)] = old;
    // Converting with the old value restores the file, so the next case differs from it in one
    // option only.
    Convert("MAIN");
  }

  // A file shorter than its header is made anew without a message.
  {
    std::ofstream f(project.PobPath("MAIN"), std::ios::binary | std::ios::trunc);
    f << "short";
  }
  size_t before = compiler.inits.size();
  EXPECT_EQ(Convert("MAIN"), 0);
  EXPECT_EQ(compiler.inits.size(), before + 1);
  // The full size of an empty screen, as in EmptyScreenKnownAnswer, shows that the five bytes were
  // replaced by a complete file.
  EXPECT_EQ(project.Pob("MAIN").size(), 326u);

  // A file made for an ordinary screen is not taken once the screen is the global screen, nor
  // the other way round.
  before = compiler.inits.size();
  // The first registered name is the global screen, so this turns MAIN into one without touching
  // its .PAD file.
  project.registrations->names[0] = "MAIN";
  EXPECT_EQ(Convert("MAIN"), 0);
  EXPECT_EQ(compiler.inits.size(), before + 1);
  project.registrations->names[0] = "GLOBAL";
  EXPECT_EQ(Convert("MAIN"), 0);
  EXPECT_EQ(compiler.inits.size(), before + 2);
}

TEST_F(ScreenFixture, GlobalScreenRules) {
  auto part = SwitchPart();
  auto screen = fixtures::Screen();
  AppendPart(screen->parts, PlacedPart("main", Rect16{{0, 0}, {99, 49}}, *part));
  AppendPart(screen->parts, PlacedPart("errPts", Rect16{{0, 100}, {99, 149}}, *part));
  project.WritePad("GLOBAL", Encode(*screen));
  ASSERT_EQ(Convert("GLOBAL"), 0) << project.Log();
  plat::Bytes pob = project.Pob("GLOBAL");
  EXPECT_EQ(plat::LoadU16(pob.data(), plat::Endian::Little), 5);  // global + error parts
  EXPECT_EQ(plat::LoadU32(pob.data() + 56, plat::Endian::Little), 14u);
  // The screen head is the first record of the control-record section.
  const size_t head = 144 + plat::LoadU32(pob.data() + 144 + 20, plat::Endian::Little);
  // 0x3C = 60 bytes come before the palette of a global screen, against 16 for an ordinary one.
  EXPECT_EQ(Hex(pob, head, 4), "03 3C 01 04");
  EXPECT_EQ(Hex(pob, head + 8, 2), "00 02");
  // The index counts from zero, so errPts, the second part, is 1. The byte 0x21 is 0x20 for 320 x
  // 240 plus 1 for the error part.
  EXPECT_EQ(Hex(pob, head + 18, 4), "08 21 00 01");  // halftone; size class + error part; index

  // A drawing on the global screen, or a part that is not removable, is refused.
  AppendDrawing(screen->drawings, fixtures::Line({0, 0}, {5, 5}));
  plat::Bytes withDrawing = EncodeScreenFile(*screen, kEverywhere, {}, false);
  project.WritePad("GLOBAL", withDrawing);
  // The .POB was written a moment ago; a time one hour ahead makes the .PAD newer whatever the
  // clock resolution, so the old result is not kept as up to date.
  std::filesystem::last_write_time(project.PadPath("GLOBAL"),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(Convert("GLOBAL"), -1);
  EXPECT_FALSE(project.PobExists("GLOBAL"));
  EXPECT_NE(project.Log().find("Please save Screen[GLOBAL.PAD] again.(EL004)\r\n"), std::string::npos);
}

TEST_F(ScreenFixture, PartAreaChecks) {
  auto part = SwitchPart();
  auto screen = fixtures::Screen();
  // A right edge equal to the screen width of 320 is still accepted; the screen below moves the
  // part one dot further, to 321, and must fail.
  AppendPart(screen->parts, PlacedPart("EDGE", Rect16{{220, 0}, {320, 49}}, *part));
  project.WritePad("MAIN", Encode(*screen));
  EXPECT_EQ(Convert("MAIN"), 0) << project.Log();

  auto beyond = fixtures::Screen();
  AppendPart(beyond->parts, PlacedPart("Far", Rect16{{221, 0}, {321, 49}}, *part));
  project.WritePad("OUT", Encode(*beyond));
  EXPECT_EQ(Convert("OUT"), -1);
  EXPECT_FALSE(project.PobExists("OUT"));
  EXPECT_NE(project.Log().find("Screen[OUT].Parts[Far] : parts area go beyond screen.(EL000)\r\n"),
            std::string::npos);
}

TEST_F(ScreenFixture, VerticalProjectRotatesThePartArea) {
  project.record.head.screenWidth = 240;
  project.record.head.screenHeight = 320;
  project.record.head.portrait = 1;
  auto part = SwitchPart();
  auto screen = fixtures::Screen(240, 320);
  AppendPart(screen->parts, PlacedPart("P", Rect16{{0, 0}, {239, 100}}, *part));
  project.WritePad("TALL", Encode(*screen));
  ASSERT_EQ(Convert("TALL"), 0) << project.Log();
  plat::Bytes pob = project.Pob("TALL");
  const size_t heads = 144 + plat::LoadU32(pob.data() + 144 + 20, plat::Endian::Little);
  const size_t partHead = heads + 80 + 40;
  // The box is turned onto the 320 x 240 panel: the new x is 319 - y and the new y is the old x.
  // So y 0 to 100 becomes x 219 to 319 (0x00DB to 0x013F), and x 0 to 239 becomes y 0 to 239.
  EXPECT_EQ(Hex(pob, partHead + 8, 8), "00 DB 00 00 01 3F 00 EF");
}

TEST_F(ScreenFixture, FailedScreensLeaveNoFile) {
  project.WritePad("MAIN", Encode(*fixtures::Screen()));
  ASSERT_EQ(Convert("MAIN"), 0);
  ASSERT_TRUE(project.PobExists("MAIN"));
  // A program with warnings only fails the screen and removes its old file.
  compiler.programResult = -1;
  // Changing option 0 forces a new conversion; otherwise the existing file would count as up to
  // date and the failing compiler would never be asked.
  project.options[0] = "51";
  EXPECT_EQ(Convert("MAIN"), -1);
  EXPECT_FALSE(project.PobExists("MAIN"));

  EXPECT_EQ(Convert("NONE"), -1);
  EXPECT_NE(project.Log().find("Screen[NONE] does not exist.(EL006)\r\n"), std::string::npos);
  // Once the missing screen is the registered global screen the message changes from EL006 to
  // EL005. The registered name is in lower case, so the match ignores case.
  project.registrations->names[0] = "none";
  EXPECT_EQ(Convert("NONE"), -1);
  EXPECT_NE(project.Log().find("Please save Screen[NONE.PAD] again.(EL005)\r\n"), std::string::npos);
}

TEST_F(ScreenFixture, DamagedScreenFileIsReportedNotRead) {
  auto screen = fixtures::Screen();
  auto part = SwitchPart();
  AppendPart(screen->parts, PlacedPart("P", Rect16{{10, 10}, {109, 59}}, *part));
  plat::Bytes full = Encode(*screen);
  // The cuts range from a file that ends before its palette at byte 288 to one that lacks just its
  // last byte.
  for (size_t cut : {size_t(100), size_t(1320), full.size() - 40, full.size() - 1}) {
    plat::Bytes shortFile(full.begin(), full.begin() + std::ptrdiff_t(cut));
    project.WritePad("CUT", shortFile);
    EXPECT_EQ(Convert("CUT"), -1) << cut;
    EXPECT_FALSE(project.PobExists("CUT"));
  }
  // Every conversion starts a new log, so this sees only the message for the last cut, the file
  // one byte short.
  EXPECT_NE(project.Log().find("Failed to read Screen[CUT].(EL008)\r\n"), std::string::npos);
}

// Each screen the converter starts begins the log afresh, with the log-reset word and without.
TEST_F(ScreenFixture, EachScreenStartsTheLogAfresh) {
  auto missing = [this](const std::string& name) {
    return "Screen[" + name + "] does not exist.(EL006)\r\n  " + project.PadPath(name) + ": No such file or directory\r\n";
  };
  EXPECT_EQ(Convert("FIRST"), -1);
  // Comparing the whole log, not searching in it, is what proves that nothing from an earlier
  // screen is left.
  EXPECT_EQ(project.Log(), missing("FIRST"));
  EXPECT_EQ(Convert("SECOND"), -1);
  EXPECT_EQ(project.Log(), missing("SECOND"));
  project.record.ext.logReset = 1;
  EXPECT_EQ(Convert("THIRD"), -1);
  EXPECT_EQ(project.Log(), missing("THIRD"));
}

// The screen model word of header A and the global screen head's byte 19 by screen size,
// orientation, colour and panel model.
TEST(ScreenModelWord, HeaderAndGlobalHeadBySize) {
  // The word adds 0x8000 for model 650, 0x1000 for portrait, the size class in bits 8 to 11 and 2
  // for colour: portrait 800 x 600 on model 650 gives 0x8000 + 0x1000 + 0x0300 + 0x02 = 0x9302.
  // Byte 19 has a size class of its own in the high four bits, plus 2 for portrait, so 240 x 320
  // gives 0x22.
  struct Case {
    int16_t w, h;
    uint16_t portrait, colorBits;
    uint32_t model;
    uint16_t word;
    uint8_t byte19;
  } cases[] = {
      {320, 240, 0, 4, 500, 0x0102, 0x20}, {640, 480, 0, 4, 500, 0x0202, 0x10},
      {800, 600, 1, 4, 650, 0x9302, 0x32}, {1024, 768, 0, 4, 500, 0x0402, 0x40},
      {800, 480, 0, 4, 500, 0x0002, 0x00}, {240, 320, 1, 4, 500, 0x1102, 0x22},
      {640, 480, 0, 1, 500, 0x0200, 0x10},
  };
  for (const Case& c : cases) {
    Project project("model", c.model);
    project.record.head.screenWidth = c.w;
    project.record.head.screenHeight = c.h;
    project.record.head.portrait = c.portrait;
    project.record.head.colorBits = c.colorBits;
    project.WritePad("GLOBAL", Encode(*fixtures::Screen(c.w, c.h)));
    project.Bind();
    FakeCompiler compiler;
    ASSERT_EQ(MakeScreenPobWith(project.session, project.PadPath("GLOBAL").c_str(), compiler), 0)
        << project.Log();
    const plat::Bytes pob = project.Pob("GLOBAL");
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.model);
    EXPECT_EQ(plat::LoadU16(pob.data() + 54, plat::Endian::Little), c.word) << what;
    const size_t head = 144 + plat::LoadU32(pob.data() + 144 + 20, plat::Endian::Little);
    EXPECT_EQ(pob[head + 19], c.byte19) << what;
    // Byte 10 of header A. With colour the head is 60 bytes plus a palette of 16 x 4 = 64, so 124;
    // with one colour bit the palette is left out.
    const size_t headBytes = plat::LoadU32(pob.data() + 10, plat::Endian::Little);
    EXPECT_EQ(headBytes, c.colorBits == 4 ? 124u : 60u) << what;
  }
}

// Palette words of the screen head: six bits of bytes 0, 1 and 2 of each screen file entry.
TEST(ScreenPalette, EntriesByByteAndPanelOrder) {
  struct Case {
    uint32_t model;
    const char* entry1;
    const char* entry2;
  } cases[] = {{500, "00 03 F8 01", "00 00 10 BF"}, {600, "01 F8 03 00", "BF 10 00 00"}};
  for (const Case& c : cases) {
    Project project("palette", c.model);
    plat::Bytes pad = Encode(*fixtures::Screen());
    // Each byte loses its low two bits, and the fourth byte is ignored. FC 80 04 becomes 0x3F,
    // 0x20, 0x01, packed as 0x3F << 12 | 0x20 << 6 | 0x01 = 0x0003F801; model 600 stores the same
    // word with its bytes reversed.
    const uint8_t one[] = {0xFC, 0x80, 0x04, 0x02}, two[] = {0x04, 0x08, 0xFF, 0x02};
    std::copy(one, one + 4, pad.begin() + 288 + 4);
    std::copy(two, two + 4, pad.begin() + 288 + 8);
    project.WritePad("MAIN", pad);
    project.Bind();
    FakeCompiler compiler;
    ASSERT_EQ(MakeScreenPobWith(project.session, project.PadPath("MAIN").c_str(), compiler), 0)
        << project.Log();
    const plat::Bytes pob = project.Pob("MAIN");
    const size_t head = 144 + plat::LoadU32(pob.data() + 144 + 20, plat::Endian::Little);
    EXPECT_EQ(Hex(pob, head + 16 + 4, 4), c.entry1) << c.model;
    EXPECT_EQ(Hex(pob, head + 16 + 8, 4), c.entry2) << c.model;
  }
}

// Bytes 0-3 of the part head by part type, status, removable flag and alignment flag.
TEST(PartHead, TypeAndFlagBytesOnBothByteOrders) {
  // Byte 2 packs status, removable (0x10) and aligned (0x20): 3 + 0x10 + 0x20 = 0x33. The top two
  // bits of byte 3 depend on the type: C0 for 0x301, 80 for 0x302, 00 for 0x300. On model 600 the
  // bits of both bytes run the other way, so 33 C0 becomes CC 03; the first byte changes from 02
  // to 80 and the length 0x14 stays.
  struct Case {
    uint16_t type, status, removable, aligned;
    uint32_t model;
    const char* bytes;
  } cases[] = {
      {0x301, 3, 1, 1, 500, "02 14 33 C0"}, {0x302, 0, 0, 0, 500, "02 14 00 80"},
      {0x300, 15, 1, 0, 500, "02 14 1F 00"}, {0x302, 0, 0, 0, 600, "80 14 00 01"},
      {0x301, 3, 1, 1, 600, "80 14 CC 03"},
  };
  for (const Case& c : cases) {
    auto part = fixtures::LibraryPart(100, 50);
    PartInfo info;
    info.aligned = c.aligned;
    part->header.SetPartInfo(info);
    RecordBytes placed = fixtures::Part("P", Rect16{{0, 0}, {99, 49}}, *part);
    SetRecU16(placed, 0, c.type);
    SetRecU16(placed, 28, c.status);
    SetRecU16(placed, 30, c.removable);
    auto screen = fixtures::Screen();
    AppendPart(screen->parts, placed);
    Project project("parthead", c.model);
    project.WritePad("MAIN", Encode(*screen));
    project.Bind();
    FakeCompiler compiler;
    ASSERT_EQ(MakeScreenPobWith(project.session, project.PadPath("MAIN").c_str(), compiler), 0)
        << project.Log();
    const plat::Bytes pob = project.Pob("MAIN");
    const size_t head = 144 + plat::LoadU32(pob.data() + 144 + 20, plat::Endian::Little);
    EXPECT_EQ(Hex(pob, head + 80, 4), c.bytes) << std::hex << c.type << " " << std::dec << c.model;
  }
}

}  // namespace
