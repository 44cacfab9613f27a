// The second stage of the first-generation path: PO3 files built from PAC files made in code.
#include <gtest/gtest.h>

#include <cstdio>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pac_writer.h"
#include "buildlib/screens/po3_converter.h"
#include "buildlib/screens/tests/po3_test_support.h"

namespace {

using namespace screens_test;
using namespace gen1_test;
using namespace kiltrum::screens;

// A PAC record: its u16 code and a body of the given size with little-endian words.
plat::Bytes Rec(uint16_t code, size_t size, std::initializer_list<std::pair<size_t, int32_t>> words = {}) {
  plat::Bytes r(2 + size, 0);
  plat::StoreU16(r.data(), code, plat::Endian::Little);
  for (auto [at, v] : words) plat::StoreU16(r.data() + 2 + at, uint16_t(v), plat::Endian::Little);
  return r;
}

void Text(plat::Bytes& r, size_t at, std::string_view t) { std::copy(t.begin(), t.end(), r.begin() + long(2 + at)); }

struct PacPart {
  std::string name = "P1";
  uint16_t kind = 0, group = 0;
  std::array<int16_t, 4> box{0, 0, 99, 49};
  uint8_t status = 0, removable = 0, aligned = 0, originX = 0, originY = 0;
  uint16_t width = 100, height = 50;
  std::vector<plat::Bytes> drawings, controls;
  std::string program;
};

struct PacScreen {
  std::vector<plat::Bytes> drawings;
  std::vector<PacPart> parts;
  std::string program;
};

void CountedBlock(plat::ByteWriter& w, const std::vector<plat::Bytes>& records) {
  size_t n = 2;
  for (const auto& r : records) n += r.size();
  w.u32(uint32_t(n));
  w.u16(uint16_t(records.size()));
  for (const auto& r : records) w.bytes(r);
}

void Program(plat::ByteWriter& w, const std::string& text) {
  w.u16(uint16_t(text.size()));
  w.bytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Key(size_t i) {
  return {char('0' + i / 100 % 10), char('0' + i / 10 % 10), char('0' + i % 10)};
}

plat::Bytes BuildPac(const PacScreen& s) {
  plat::ByteWriter w;
  EncodeSystemFileHeader(w, {3, ""});
  for (uint16_t p : kDefaultPacPalette) w.u16(p);
  CountedBlock(w, s.drawings);
  w.u32(uint32_t(2 + 32 * s.parts.size()));
  w.u16(uint16_t(s.parts.size()));
  for (size_t i = 0; i < s.parts.size(); ++i) {
    const PacPart& p = s.parts[i];
    w.u16(p.kind);
    w.u16(p.group);
    for (int16_t v : p.box) w.i16(v);
    w.fixedString(p.name, 10);
    w.fixedString(Key(i), 4);
    for (uint8_t b : {p.status, p.removable, p.aligned, p.originX, p.originY, uint8_t(0)}) w.u8(b);
  }
  w.u32(2);
  w.u16(0);
  Program(w, s.program);
  w.u16(uint16_t(s.parts.size()));
  for (size_t i = 0; i < s.parts.size(); ++i) {
    const PacPart& p = s.parts[i];
    plat::ByteWriter r;
    EncodeSystemFileHeader(r, {3, ""});
    r.u16(p.width);
    r.u16(p.height);
    r.u8(p.aligned);
    r.u8(p.originX);
    r.u8(p.originY);
    CountedBlock(r, p.drawings);
    CountedBlock(r, p.controls);
    r.u32(2);
    r.u16(0);
    Program(r, p.program);
    w.fixedString(Key(i), 4);
    w.u32(uint32_t(r.size()));
    w.bytes(r.data());
  }
  return w.take();
}

struct Po3Fixture : ::testing::Test {
  Project project{"po3", 300};
  FakePo3Compiler compiler;
  int16_t rc = 0, status = 0;
  bool global = false;

  void SetUp() override {
    project.options[0] = "..";
    LibraryState() = {};
  }
  void TearDown() override { LibraryState() = {}; }

  // Each run's own log lines: a log that is not flushed keeps its lines for the next call.
  plat::Bytes Run(const PacScreen& s, const std::string& name = "MAIN", bool writePac = true) {
    BufFree(project.session.log);
    project.Bind();
    if (writePac) WriteFile(project.Folder() + name + ".PAC", BuildPac(s));
    Po3Converter c(project.session, compiler);
    c.screenName = name;
    c.globalScreen = global;
    c.pacRebuilt = writePac;
    rc = c.MakePo3();
    status = c.status;
    return ReadFile(project.Folder() + name + ".PO3");
  }
  std::string Log() const { return std::string(project.session.log.text()); }

  // Sections of a written PO3 by the section table.
  struct View {
    plat::Bytes file;
    Po3File po3;
    std::span<const uint8_t> At(size_t entry, size_t n = SIZE_MAX) const {
      size_t from = po3.sectionTable[entry];
      return po3.body.subspan(from, std::min(n, po3.body.size() - from));
    }
    std::span<const uint8_t> Head() const { return At(5, po3.sectionTable[6] - po3.sectionTable[5]); }
  };
  View Open(plat::Bytes file) {
    View v;
    v.file = std::move(file);
    auto d = DecodePo3File(v.file);
    EXPECT_TRUE(d.ok());
    if (d) v.po3 = *d;
    return v;
  }
};

TEST_F(Po3Fixture, WholeFileOfAnEmptyScreen) {
  plat::Bytes po3 = Run({});
  ASSERT_EQ(rc, 0) << Log();
  const std::string header = std::string("0840") + "10000000" + "00000000" + "2E000000" + std::string(32, '0') +
                             "2E2E00" "303100" "303000" "303000" "303000" "303000" "303000" "303000" + "0201";
  const std::string memory = std::string(160, '0') + "11000000" "22000000";
  const std::string table = "1C000000" "28000000" "34000000" "44000000" "44000000" "44000000" "72000000";
  const std::string low = std::string(24, '0') + std::string(24, 'F');
  const std::string directory = "00000010" "00000000" "00000000" "00000000";
  const std::string head = "032E" "00000000" "0000" "000000000000"
                           "0000" "0F00" "000F" "0F0F" "00F0" "0FF0" "00FF" "0FFF"
                           "0000" "0966" "0DAA" "0FFF" "0F00" "000F" "00F0" "00FF";
  EXPECT_EQ(HexOf(po3), header + memory + table + low + directory + head + std::string(48, '0'));
  EXPECT_EQ(compiler.programs.size(), 1u);  // the screen's own program
}

TEST_F(Po3Fixture, FigureListRecords) {
  PacScreen s;
  plat::Bytes line = Rec(0x102, 13, {{0, 0x2345}, {2, 0x0001}, {4, 1}, {6, 2}, {8, 3}, {10, 4}});
  line[2 + 12] = 0x50;
  plat::Bytes text3 = Rec(0x10B, 16, {{0, 10}, {2, 20}});
  text3[2 + 8] = 7;
  text3[2 + 12] = 3;
  Text(text3, 13, "AB");
  plat::Bytes text4 = Rec(0x10B, 17, {{0, 10}, {2, 20}});
  text4[2 + 11] = 5;  // small font
  text4[2 + 12] = 4;
  Text(text4, 13, "ABC");
  plat::Bytes bitmap = Rec(0x10C, 18, {{0, 5}, {2, 6}, {4, 7}, {6, 8}});
  bitmap[2 + 8] = 0x53;
  Text(bitmap, 9, "BMP1");
  s.parts.push_back({});
  s.parts[0].drawings = {line, text3, text4, bitmap};
  View v = Open(Run(s));
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(HexOf(v.At(3, 16 + 14 + 16 + 12 + 2)),
            "0102" "00012345" "0001000200030004" "50" "00"
            "010B" "000A0014" "07" "00" "00" "00" "03" "414200"
            "010B" "000A0014" "00" "00" "00" "08" "04" "41424300" "00"
            "010C" "00050006" "53" "00" "FFFFFFFF"
            "FFFF");
  // The bitmap's number field is listed for the download build.
  const size_t refs = v.po3.sectionTable[0] + 2 + 2 + 2 + 2;  // three empty compiler tables, no names
  EXPECT_EQ(HexOf(v.po3.body.subspan(refs, 16)), "0100" "424D5031000000000000" "36000000");
}

TEST_F(Po3Fixture, VerticalProjectRotatesFiguresAndParts) {
  project.record.head.screenWidth = 240;
  project.record.head.screenHeight = 320;
  project.record.head.portrait = 1;
  PacScreen s;
  s.parts.push_back({});
  s.parts[0].box = {0, 0, 99, 49};
  s.parts[0].drawings = {Rec(0x103, 13, {{4, 1}, {6, 2}, {8, 11}, {10, 12}})};
  plat::Bytes sw = Rec(1024, 86, {{10, 0}, {12, 0}, {14, 1}, {16, 0}});
  Text(sw, 0, "SW");
  s.parts[0].controls = {sw};
  View v = Open(Run(s));
  ASSERT_EQ(rc, 0) << Log();
  // A switch of cells (0, 0)-(1, 0) in a part 50 dots high turns to x 30, 20 x 40 dots.
  EXPECT_EQ(HexOf(v.Head().subspan(46 + 8, 8)), "001E000000140028");
  // Rectangle inside the part (height 50): (1, 2, 11, 12) becomes (49 - 12, 1, 49 - 2, 11).
  EXPECT_EQ(HexOf(v.At(3, 14)), "0103" "00000000" "0025000100" "2F000B");
  // Part head: the box turned on the screen of 320 dots height.
  auto head = v.Head();
  EXPECT_EQ(HexOf(head.subspan(46 + 36 + 8, 8)), "010E0000013F0063");
}

TEST_F(Po3Fixture, PartBoxBeyondTheScreenFails) {
  for (int16_t right : {320, 321}) {
    PacScreen s;
    s.parts.push_back({});
    s.parts[0].box = {0, 0, right, 49};
    plat::Bytes po3 = Run(s);
    if (right == 320) {
      EXPECT_EQ(rc, 0) << Log();
      EXPECT_FALSE(po3.empty());
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_TRUE(po3.empty());
      EXPECT_FALSE(std::filesystem::exists(project.Folder() + "MAIN.PAC"));
      EXPECT_EQ(Log(), "Screen[MAIN].Parts[P1] : parts area go beyond screen.(EL000)\n");
    }
  }
}

plat::Bytes Lamp(std::string_view name, int16_t l, int16_t t, int16_t r, int16_t b, int16_t cols = 1,
                 int16_t rows = 1, int16_t gx = 0, int16_t gy = 0) {
  plat::Bytes rec = Rec(1292, 62, {{10, l}, {12, t}, {14, r}, {16, b}, {18, cols}, {22, rows}, {20, gx}, {24, gy}});
  Text(rec, 0, name);
  return rec;
}

// A damaged lamp whose ream makes more entries than a part's entry count can hold is refused as
// a damaged screen, by name, before the entries are grouped.
TEST_F(Po3Fixture, AReamOfMoreEntriesThanAPartCanCountIsRefusedByName) {
  PacScreen s;
  s.parts.push_back({});
  s.parts[0].controls = {Lamp("LA", 0, 0, 0, 0, 200, 200)};
  Run(s);
  EXPECT_NE(rc, 0);
  EXPECT_NE(Log().find("Failed to read Screen[MAIN].(EL008)"), std::string::npos) << Log();
}

TEST_F(Po3Fixture, SwitchGroupsFromOverlappingAreas) {
  struct Case {
    const char* what;
    std::vector<plat::Bytes> controls;
    uint16_t groups;
    std::string table;
  } cases[] = {
      {"shared edge dot, then one apart",
       {Lamp("A", 0, 0, 9, 9), Lamp("B", 9, 0, 19, 9), Lamp("C", 20, 0, 29, 9)}, 2, "0000" "8001" "8002"},
      {"A-B and B-C overlap: one group",
       {Lamp("A", 0, 0, 9, 9), Lamp("C", 20, 0, 29, 9), Lamp("B", 5, 0, 25, 9)}, 1, "0000" "0001" "8002"},
  };
  for (const Case& c : cases) {
    PacScreen s;
    s.parts.push_back({});
    s.parts[0].controls = c.controls;
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << c.what << Log();
    EXPECT_EQ(v.po3.header.switchGroups, c.groups) << c.what;
    EXPECT_EQ(v.po3.header.controlEntries, 3) << c.what;
    // The group table follows the figures (none here).
    EXPECT_EQ(HexOf(v.At(3, 6)), c.table) << c.what;
    // The first record is marked first of its group, group word 0.
    auto head = v.Head();
    EXPECT_EQ(HexOf(head.subspan(46 + 4, 4)), "00010000") << c.what;
  }
}

TEST_F(Po3Fixture, ReamsIndicatorsAndSwitches) {
  PacScreen s;
  s.parts.push_back({});
  PacPart& p = s.parts[0];
  p.originX = 100;
  p.originY = 40;
  p.box = {0, 0, 319, 239};
  p.width = 320;
  p.height = 240;
  plat::Bytes sw = Rec(1024, 86, {{10, 2}, {12, 3}, {14, 4}, {16, 3}});
  Text(sw, 0, "SW");
  plat::Bytes sel = Rec(1025, 86, {{10, 0}, {12, 0}, {14, 0}, {16, 0}, {18, 2}, {22, 3}, {20, 0}, {24, 0}});
  Text(sel, 0, "SEL");
  plat::Bytes ni = Rec(1280, 110, {{10, 0}, {12, 200}, {14, 1}, {18, 1}, {24, 1}, {38, 5}, {40, 2}});
  Text(ni, 0, "NI");
  p.controls = {sw, sel, ni, Lamp("LA", 200, 0, 209, 9, 3, 2, 5, 5)};
  View v = Open(Run(s));
  ASSERT_EQ(rc, 0) << Log();
  // Switch 1, selector head and six positions 7; the lamps' head and six instances.
  EXPECT_EQ(v.po3.header.tallies[0], 8);
  EXPECT_EQ(v.po3.header.controlEntries, 1 + 7 + 1 + 7);
  EXPECT_EQ(v.po3.memory[14], 168u);
  EXPECT_EQ(v.po3.memory[1], 24u + 6 * 36);
  auto head = v.Head();
  // The switch at cells (2, 3)-(4, 3) of a part at (100, 40).
  EXPECT_EQ(HexOf(head.subspan(46, 2)), "3D24");
  EXPECT_EQ(HexOf(head.subspan(46 + 8, 8)), "008C0064003C0014");
  // The selector head carries no group word.
  EXPECT_EQ(HexOf(head.subspan(46 + 36 + 6, 2)), "FFFF");
  // The number indicator: 5 digits, gap 2: 48 x 16, turned by its direction 1 to 16 x 48.
  const size_t niAt = 46 + 36 + 24 + 6 * 36;
  EXPECT_EQ(HexOf(head.subspan(niAt + 8, 8)), "000000C800100030");
  EXPECT_EQ(head[niAt + 33], 0);  // size byte
  // Lamp ream head: 24 bytes, six instances, group word 0xFFFF.
  const size_t lampAt = niAt + 34;
  EXPECT_EQ(head[lampAt], 0x40);
  EXPECT_EQ(head[lampAt + 1], 24);
  EXPECT_EQ(HexOf(head.subspan(lampAt + 6, 2)), "FFFF");
  EXPECT_EQ(HexOf(head.subspan(lampAt + 22, 2)), "0006");
}

TEST_F(Po3Fixture, SpecialSwitchChainAndOperationCode) {
  PacScreen s;
  s.parts.push_back({});
  std::vector<plat::Bytes> controls;
  for (const char* name : {"K1", "K2", "K3"}) {
    plat::Bytes r = Rec(1152, 58, {{18, 1}, {20, 5}});
    Text(r, 0, name);
    controls.push_back(r);
  }
  plat::Bytes ni = Rec(1280, 110, {{14, 1}, {18, 1}, {38, 1}, {44, 1}});
  Text(ni, 0, "NI");
  Text(ni, 50, "01~D100");
  Text(ni, 76, "X*2");
  controls.push_back(ni);
  s.parts[0].controls = controls;
  View v = Open(Run(s));
  ASSERT_EQ(rc, 0) << Log();
  auto head = v.Head();
  for (size_t k = 0; k < 3; ++k) {
    const size_t at = 46 + 44 * k;
    EXPECT_EQ(HexOf(head.subspan(at + 38, 2)), "0000") << k;
    EXPECT_EQ(HexOf(head.subspan(at + 40, 2)), k == 0 ? "0001" : k == 1 ? "0002" : "FFFF") << k;
  }
  // The code slot holds the distance from the record to its code (before the head buffer).
  const size_t niAt = 46 + 3 * 44;
  const int32_t distance = int32_t(plat::LoadU32(head.data() + niAt + 26, plat::Endian::Big));
  EXPECT_EQ(distance, -int32_t(niAt + 4));
  ASSERT_EQ(compiler.filters.size(), 1u);
  ASSERT_EQ(compiler.declared.size(), 1u);
  EXPECT_EQ(compiler.declared[0].device, "01~D100");
  EXPECT_EQ(compiler.declared[0].slotPosition, niAt + 16);
}

TEST_F(Po3Fixture, UpToDateRules) {
  PacScreen s;
  s.program = "X=1";
  compiler.programFlags = 2;  // the screen calls a global subroutine
  plat::Bytes first = Run(s);
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(plat::LoadU16(first.data(), plat::Endian::Little), 0x400A);
  // Unchanged: kept, not compiled again.
  Run(s, "MAIN", false);
  EXPECT_EQ(compiler.setups.size(), 1u);
  // The global subroutines changed: a screen that calls one is built again.
  LibraryState().globalChangeFlag = 1;
  Run(s, "MAIN", false);
  EXPECT_EQ(compiler.setups.size(), 2u);
  // Another connection option: built again.
  LibraryState().globalChangeFlag = 0;
  compiler.programFlags = 0;
  project.options[2] = "01";
  Run(s, "MAIN", false);
  EXPECT_EQ(compiler.setups.size(), 3u);
  Run(s, "MAIN", false);
  EXPECT_EQ(compiler.setups.size(), 3u);
  // A program with warnings only fails the screen: neither PAC nor PO3 remains.
  compiler.programResult = -1;
  project.options[2] = "02";
  EXPECT_TRUE(Run(s, "MAIN", false).empty());
  EXPECT_EQ(rc, -1);
  EXPECT_FALSE(std::filesystem::exists(project.Folder() + "MAIN.PAC"));
  // Without its PAC: EL006 (EL005 for the global screen).
  Run(s, "MAIN", false);
  // The fixture's screen file is not there either: the line after the message names it.
  const std::string missing = "  " + project.Folder() + "MAIN.PAD: No such file or directory\n";
  EXPECT_EQ(Log(), "Screen[MAIN] does not exist.(EL006)\n" + missing);
  global = true;
  Run(s, "MAIN", false);
  EXPECT_EQ(Log(), "Please save Screen[MAIN.PAD] again.(EL005)\n" + missing);
}

TEST_F(Po3Fixture, GlobalScreenHeadAndErrorDisplayPart) {
  global = true;
  PacScreen s;
  s.parts.push_back({});
  s.parts.push_back({});
  s.parts[1].name = "errpts";
  View v = Open(Run(s, "PRJ"));
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(v.po3.header.flags, 0x400C);
  auto head = v.Head();
  EXPECT_EQ(head[1], 54);
  EXPECT_EQ(head[17], 0x01);
  EXPECT_EQ(HexOf(head.subspan(18, 2)), "0001");
  // The object offset table: parts + entries + 1.
  const size_t objects = v.po3.sectionTable[0] + 2 + 2 + 2 + 2 + 2;
  EXPECT_EQ(plat::LoadU16(v.po3.body.data() + objects, plat::Endian::Little), 3);
  // A global screen with drawings of its own fails.
  s.drawings = {Rec(0x100, 8)};
  Run(s, "PRJ");
  EXPECT_EQ(rc, -1);
  EXPECT_NE(Log().find("Please save Screen[PRJ.PAD] again.(EL004)\n"), std::string::npos);
}

// A global screen whose PO3 is up to date is kept like any other, and the compiler hears of it:
// the screens after it number their devices after the global screen's, as after its compile.
TEST_F(Po3Fixture, AKeptGlobalScreenStillNumbersTheDevicesAfterIt) {
  global = true;
  PacScreen s;
  s.parts.push_back({});
  Run(s, "PRJ");
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(compiler.globalKept, 0);
  Run(s, "PRJ", false);
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(compiler.setups.size(), 1u);
  EXPECT_EQ(compiler.globalKept, 1);
}

TEST_F(Po3Fixture, TextureFigureFileNumbersItsBitmaps) {
  plat::ByteWriter fig;
  EncodeSystemFileHeader(fig, {3, ""});
  fig.u16(30);
  fig.u16(20);
  plat::Bytes a = Rec(0x10C, 18);
  Text(a, 9, "B1");
  plat::Bytes b = Rec(0x10C, 18);
  Text(b, 9, "b2");
  plat::Bytes c = Rec(0x10C, 18);
  Text(c, 9, "B2");
  fig.u16(3);
  for (const auto& r : {a, b, c}) fig.bytes(r);
  project.Bind();
  std::vector<std::pair<uint16_t, std::string>> names{{0, "B0"}};
  plat::Bytes out;
  ASSERT_EQ(ConvertFigureFilePac(project.session, fig.data(), out, names), 0);
  ASSERT_EQ(out.size(), 3u * 12 + 2);
  EXPECT_EQ(HexOf(std::span(out).subspan(8, 4)), "00000001");
  EXPECT_EQ(HexOf(std::span(out).subspan(20, 4)), "00000002");
  EXPECT_EQ(HexOf(std::span(out).subspan(32, 4)), "00000002");  // the same name in another case
  EXPECT_EQ(names.size(), 3u);
  // An empty texture still ends its list.
  plat::ByteWriter empty;
  EncodeSystemFileHeader(empty, {3, ""});
  empty.u16(30);
  empty.u16(20);
  empty.u16(0);
  out.clear();
  ASSERT_EQ(ConvertFigureFilePac(project.session, empty.data(), out, names), 0);
  EXPECT_EQ(HexOf(out), "FFFF");
}

TEST_F(Po3Fixture, DeviceTableOfAConnectedScreen) {
  // With a PLC selected the device table is built; a screen without devices gets none and its
  // device sections stay empty.
  project.options[0] = "50";
  PacScreen s;
  s.parts.push_back({});
  s.parts[0].controls = {Lamp("A", 0, 0, 9, 9)};
  View v = Open(Run(s));
  ASSERT_EQ(rc, 0) << Log();
  const size_t record = v.po3.sectionTable[6];
  EXPECT_EQ(HexOf(v.po3.body.subspan(record)), std::string(48, '0'));
  // A PLC code that names no PLC fails the screen.
  project.options[0] = "ZZ";
  EXPECT_TRUE(Run(s).empty());
  EXPECT_EQ(rc, -1);
}

TEST_F(Po3Fixture, RecordKindsSizesAndMemoryByCode) {
  struct Case {
    uint16_t code;
    std::initializer_list<std::pair<size_t, int32_t>> words;
    uint8_t kindByte, length;
    size_t counter;
    uint32_t memory;
  } cases[] = {
      {1024, {}, 61, 36, 0, 36},
      {1152, {}, 61, 38, 0, 38},
      {1536, {}, 77, 34, 0, 34},
      {1280, {{14, 1}, {18, 1}}, 4, 34, 2, 38},
      {1281, {{14, 1}, {18, 1}}, 8, 34, 3, 38},
      {1282, {}, 12, 60, 4, 60},
      {1283, {{18, 1}, {22, 1}}, 16, 28, 5, 32},
      {1284, {}, 20, 54, 6, 56},
      {1285, {}, 24, 56, 7, 58},
      {1286, {}, 28, 52, 8, 54},
      {1287, {}, 32, 24, 9, 24},
      {1288, {}, 36, 32, 10, 32},
      {1289, {}, 40, 38, 11, 42},
      {1290, {}, 44, 44, 12, 48},
      {1291, {}, 48, 48, 13, 52},
      {1292, {{18, 1}, {22, 1}}, 52, 24, 14, 24},
      {1293, {{10, -1}}, 56, 28, 15, 28},
      {1408, {}, 68, 32, 2, 32},
      {1409, {}, 72, 72, 3, 72},
  };
  static const size_t kBody[] = {86, 58, 50, 110, 154, 62, 72, 136, 370, 366, 306, 304, 96, 102, 98, 62, 84, 104, 156};
  size_t k = 0;
  for (const Case& c : cases) {
    PacScreen s;
    s.parts.push_back({});
    // The control and a lamp behind it: the lamp is read only when the body was consumed exactly.
    s.parts[0].controls = {Rec(c.code, kBody[k++], c.words), Lamp("END", 0, 0, 0, 0)};
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << c.code << Log();
    auto head = v.Head();
    EXPECT_EQ(head[46], c.kindByte) << c.code;
    EXPECT_EQ(head[47], c.length) << c.code;
    EXPECT_EQ(head[46 + c.length], 52) << c.code;  // the lamp follows
    EXPECT_EQ(v.po3.memory[c.counter] - (c.counter == 14 ? 24 : 0), c.memory) << c.code;
  }
  // An undefined code ends the part with EL001 and fails the screen.
  PacScreen s;
  s.parts.push_back({});
  s.parts[0].controls = {Rec(0x220, 50)};
  EXPECT_TRUE(Run(s).empty());
  EXPECT_EQ(Log(), "Abnormal control exists in Screen[MAIN].Parts[P1]. (EL001)\n");
}

// The number indicator of the first generation: display code and class bits by base and point,
// the BCD value, the cell by size indices and the colour bytes.
TEST_F(Po3Fixture, NumberIndicatorCodesAndCells) {
  struct Code {
    uint16_t base, mode, position;
    bool device, bcd;
    uint8_t code, flagA, byte4;
  } codes[] = {
      {0, 0, 0, false, false, 4, 0x20, 0}, {1, 0, 0, false, false, 5, 0x20, 0},
      {4, 0, 0, false, false, 6, 0x20, 0}, {2, 0, 0, false, false, 1, 0x10, 0},
      {2, 0, 3, false, false, 2, 0x00, 0}, {2, 1, 0, false, false, 0, 0x00, 0},
      {2, 2, 0, false, false, 3, 0x10, 0}, {3, 0, 0, false, false, 1, 0x20, 0},
      {3, 0, 3, false, false, 2, 0x00, 0}, {3, 2, 0, false, false, 3, 0x20, 0},
      {2, 1, 0, true, true, 0, 0x38, 2},   {2, 0, 0, true, true, 1, 0x38, 3},
      {0, 0, 0, true, true, 4, 0x38, 0},   {2, 0, 0, true, false, 1, 0x18, 0},
  };
  for (const Code& c : codes) {
    plat::Bytes ni = Rec(1280, 110, {{14, 1}, {18, 1}, {38, 1}, {42, c.base}, {26, c.mode},
                                     {28, c.position}, {44, c.device}, {74, c.bcd}});
    Text(ni, 0, "NI");
    if (c.device) Text(ni, 50, "01~D1");
    PacScreen s;
    s.parts.push_back({});
    s.parts[0].controls = {ni};
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << Log();
    auto head = v.Head();
    const std::string what = std::to_string(c.base) + "/" + std::to_string(c.mode) + "/" +
                             std::to_string(c.position) + (c.bcd ? " BCD" : "");
    EXPECT_EQ(head[46 + 24], c.code) << what;
    EXPECT_EQ(head[46 + 2], c.flagA) << what;
    EXPECT_EQ(head[46 + 4], c.byte4) << what;
  }
  struct Cell {
    uint16_t x, y, width, digits, gap;
    const char* area;  // width, height
    uint8_t size;
  } cells[] = {{0, 0, 0, 5, 2, "00300010", 0x00}, {1, 1, 1, 3, 1, "00620020", 0x11},
               {0, 5, 0, 1, 0, "00080008", 0x08}, {2, 4, 0, 1, 0, "00200100", 0x24}};
  for (const Cell& c : cells) {
    plat::Bytes ni = Rec(1280, 110, {{14, 1}, {18, 1}, {30, c.width}, {36, c.y}, {38, c.digits},
                                     {40, c.gap}, {108, 0x3127}});
    ni[2 + 34] = uint8_t(c.x);
    Text(ni, 0, "NI");
    PacScreen s;
    s.parts.push_back({});
    s.parts[0].controls = {ni};
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << Log();
    auto head = v.Head();
    EXPECT_EQ(HexOf(head.subspan(46 + 12, 4)), c.area) << c.x << " " << c.y;
    EXPECT_EQ(head[46 + 33], c.size) << c.x << " " << c.y;
    // Colour byte of the pair word, the low four bits of its second byte, and the font byte.
    EXPECT_EQ(HexOf(head.subspan(46 + 30, 3)), c.width ? "3201C7" : "320147") << c.x << " " << c.y;
  }
}

// Palette words of the ordinary screen head from the PAC colour words.
TEST_F(Po3Fixture, ScreenHeadPaletteWords) {
  PacScreen s;
  plat::Bytes pac = BuildPac(s);
  const uint16_t words[] = {0x08F1, 0x0F0F, 0x0123};
  for (size_t i = 0; i < 3; ++i) plat::StoreU16(pac.data() + 90 + 2 * i, words[i], plat::Endian::Little);
  WriteFile(project.Folder() + "MAIN.PAC", pac);
  View v = Open(Run(s, "MAIN", false));
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(HexOf(v.Head().subspan(14, 6)), "018F" "0FF0" "0312");
}

// Bytes 2 and 3 of the part head by entry kind, group, status, removable and alignment bytes.
TEST_F(Po3Fixture, PartHeadFlagBytes) {
  struct Case {
    uint16_t kind, group;
    uint8_t status, removable, aligned;
    const char* bytes;  // bytes 0-3
  } cases[] = {
      {0, 0, 3, 1, 1, "02123300"}, {0, 5, 0, 0, 0, "02120080"}, {1, 5, 2, 1, 0, "021412C0"},
      {256, 0, 2, 1, 0, "02121020"}, {256, 0, 3, 1, 0, "02123120"}, {256, 3, 0, 0, 0, "021220A0"},
  };
  for (const Case& c : cases) {
    PacScreen s;
    s.parts.push_back({});
    PacPart& p = s.parts[0];
    p.kind = c.kind;
    p.group = c.group;
    p.status = c.status;
    p.removable = c.removable;
    p.aligned = c.aligned;
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << c.kind << Log();
    EXPECT_EQ(HexOf(v.Head().subspan(46, 4)), c.bytes) << c.kind << " " << int(c.status);
  }
}

// The first-generation switch's flag byte A: the initial phase only for an alternate switch.
TEST_F(Po3Fixture, SwitchFlagByteA) {
  struct Case {
    uint16_t type, phase, background, status;
    uint8_t byte2;
  } cases[] = {{1, 1, 0, 0, 0x48}, {0, 1, 0, 0, 0x00}, {2, 1, 0, 0, 0x80}, {0, 0, 1, 2, 0x06}};
  for (const Case& c : cases) {
    plat::Bytes sw = Rec(1024, 86, {{14, 0}, {16, 0}, {18, c.type}, {46, c.phase}, {40, c.background},
                                    {48, c.status}});
    Text(sw, 0, "SW");
    PacScreen s;
    s.parts.push_back({});
    s.parts[0].controls = {sw};
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << Log();
    EXPECT_EQ(v.Head()[46 + 2], c.byte2) << c.type << " " << c.phase;
  }
}

// A part with one plain control: a group table of one entry, not filled up to four bytes.
TEST_F(Po3Fixture, OneControlGroupTableIsNotPadded) {
  PacScreen s;
  s.parts.push_back({});
  s.parts[0].controls = {Lamp("A", 0, 0, 9, 9)};
  View v = Open(Run(s));
  ASSERT_EQ(rc, 0) << Log();
  EXPECT_EQ(v.po3.sectionTable[4] - v.po3.sectionTable[3], 2u);
  EXPECT_EQ(HexOf(v.At(3, 2)), "8000");
}

// Flag byte B's 0x40 of the character indicator and the figure indicator (a word count of 1) and of
// the pipe (word 72 at 0) is set from those words alone, with a device or without one.
TEST_F(Po3Fixture, FlagByteBOfIndicatorsAndPipesWithAndWithoutADevice) {
  struct Case {
    uint16_t code;
    size_t body, deviceWord, deviceText, countWord;
    uint16_t count;
    bool device;
    uint8_t flagB;
  } cases[] = {
      {1281, 154, 42, 126, 146, 1, true, 0x40},  {1281, 154, 42, 126, 146, 1, false, 0x40},
      {1281, 154, 42, 126, 146, 2, true, 0x00},  {1281, 154, 42, 126, 146, 2, false, 0x00},
      {1283, 72, 32, 44, 64, 1, true, 0x40},     {1283, 72, 32, 44, 64, 1, false, 0x40},
      {1283, 72, 32, 44, 64, 2, true, 0x00},     {1283, 72, 32, 44, 64, 2, false, 0x00},
      {1293, 84, 48, 52, 72, 0, true, 0x40},     {1293, 84, 48, 52, 72, 0, false, 0x40},
      {1293, 84, 48, 52, 72, 1, true, 0x00},     {1293, 84, 48, 52, 72, 1, false, 0x00},
  };
  for (const Case& c : cases) {
    // One instance (columns and rows 1) of the indicators; a pipe without vertices.
    plat::Bytes rec = c.code == 1293 ? Rec(c.code, c.body, {{10, -1}})
                      : c.code == 1281 ? Rec(c.code, c.body, {{14, 1}, {18, 1}})
                                       : Rec(c.code, c.body, {{18, 1}, {22, 1}});
    plat::StoreU16(rec.data() + 2 + c.countWord, c.count, plat::Endian::Little);
    if (c.device) {
      plat::StoreU16(rec.data() + 2 + c.deviceWord, 1, plat::Endian::Little);
      Text(rec, c.deviceText, "01~D100");
    }
    Text(rec, 0, "C");
    PacScreen s;
    s.parts.push_back({});
    s.parts[0].controls = {rec};
    View v = Open(Run(s));
    ASSERT_EQ(rc, 0) << c.code << Log();
    EXPECT_EQ(v.Head()[46 + 3], c.flagB) << c.code << " count " << c.count << (c.device ? " device" : "");
  }
}

}  // namespace
