#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <tuple>

#include "buildlib/screens/tests/screen_test_support.h"
#include "model/record_fields.h"

namespace {

using namespace screens_test;
using kiltrum::screens::PobConverter;

void Op(RecordBytes& r, size_t enable, size_t station, std::string_view st, std::string_view dev) {
  SetRecU16(r, enable, 1);
  SetRecText(r, station, 4, st);
  SetRecText(r, station + 4, 16, dev);
}

RecordBytes NamedControl(uint16_t type, std::string_view name, int16_t count = 0) {
  RecordBytes r = MakeControlRecord(type, count);
  SetRecText(r, 8, 10, name);
  return r;
}

RecordBytes PlainSwitch(std::string_view name, Rect16 box) {
  RecordBytes r = NamedControl(0x200, name);
  SetRecRect(r, 18, box);
  SetRecU16(r, 26, 1);
  SetRecU16(r, 30, 1);
  return r;
}

struct ControlFixture : ::testing::Test {
  Project project{"controls"};
  FakeCompiler compiler;
  std::unique_ptr<PobConverter> cv;
  void Make() {
    project.Bind();
    cv = std::make_unique<PobConverter>(project.session, compiler);
  }
  const plat::Bytes& Head() { return cv->sections[20]; }
  std::string Log() { return std::string(project.session.log.text()); }
};

TEST_F(ControlFixture, SwitchRecordWithDevicesAndTextures) {
  Make();
  RecordBytes sw = PlainSwitch("SW1", Rect16{{10, 20}, {49, 59}});
  SetRecU16(sw, 34, 1);  // alternate
  SetRecText(sw, 36, 10, "TON");
  SetRecText(sw, 46, 10, "TOFF");
  for (size_t at : {56, 58, 60, 62}) SetRecU16(sw, at, 1);
  SetRecU16(sw, 64, 2);
  SetRecU16(sw, 66, 0x0102);
  SetRecU16(sw, 68, 5);
  SetRecU16(sw, 70, 6);
  SetRecU16(sw, 74, 2);  // BCD
  Op(sw, 78, 114, "01", "M100");
  SetRecU16(sw, 134, 1);
  SetRecI32(sw, 136, 12345);
  SetRecI32(sw, 140, 7);

  ASSERT_EQ(ConvertControls(*cv, {sw}), 1);
  EXPECT_EQ(Hex(Head()),
            "3D 28 7E C0 00 01 00 00 00 0A 00 14 00 28 00 28 FF FF 00 00 00 00 00 00 "
            "06 05 00 00 FF FF FF FF 01 02 FF FF 00 07 99 99");
  EXPECT_EQ(Hex(cv->sections[17]), "80 00 00 00");
  EXPECT_EQ(Hex(cv->sections[11]), "00 01 53 57 31 00 00 00 00 00 00 00");
  EXPECT_EQ(cv->tallies[0], 1);
  EXPECT_EQ(cv->memoryCounters[0], 40u);

  ASSERT_EQ(compiler.declared.size(), 2u);
  const ControlDeviceDeclaration& device = compiler.declared[0].decl;
  EXPECT_EQ(compiler.declared[0].part, "P1");
  EXPECT_EQ(device.device, "01~M100");
  EXPECT_EQ(device.deviceFlag, 2);
  EXPECT_EQ(device.patchOffset, 34u);
  EXPECT_EQ(device.ownerIndex, 0);
  const ControlDeviceDeclaration& sync = compiler.declared[1].decl;
  EXPECT_EQ(sync.secondFlag, 2);
  EXPECT_EQ(sync.patchOffset, 16u);

  // Texture references: the ON texture's slot first, then the OFF texture's.
  ASSERT_EQ(cv->sections[8].size(), 62u);
  EXPECT_EQ(Hex(cv->sections[8], 0, 19), "54 4F 4E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1E");
  EXPECT_EQ(Hex(cv->sections[8], 31, 19), "54 4F 46 46 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1C");

  // The part's control devices answer the built-ins that name a control.
  ASSERT_TRUE(compiler.finder);
  auto found = compiler.finder("sw1");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->device, "01~M100");
  EXPECT_EQ(found->count, 1);
  EXPECT_FALSE(compiler.finder("OTHER"));
}

TEST_F(ControlFixture, SwitchReamWritesGroupRecordAndSharesOneDevice) {
  Make();
  RecordBytes sw = NamedControl(0x200, "RM");
  SetRecRect(sw, 18, Rect16{{0, 0}, {9, 9}});
  SetRecU16(sw, 26, 2);
  SetRecU16(sw, 28, 2);
  SetRecU16(sw, 30, 2);
  SetRecU16(sw, 32, 3);
  Op(sw, 78, 114, "01", "X0");
  compiler.declareResult = 0;
  ASSERT_EQ(ConvertControls(*cv, {sw}), 5);
  EXPECT_EQ(Hex(Head(), 0, 28),
            "41 1C 00 00 00 00 FF FF 00 00 00 00 00 16 00 17 00 00 00 00 00 00 00 00 00 04 00 00");
  const std::pair<int, int> places[] = {{0, 0}, {12, 0}, {0, 13}, {12, 13}};
  for (size_t k = 0; k < 4; ++k) {
    size_t at = 28 + 40 * k;
    EXPECT_EQ(Hex(Head(), at, 16),
              Hex(plat::FromHex("3D 28 00 40 00 01 00 0" + std::to_string(k) + " 00 " +
                                plat::Hex(std::vector<uint8_t>{uint8_t(places[k].first)}) +
                                " 00 " +
                                plat::Hex(std::vector<uint8_t>{uint8_t(places[k].second)}) +
                                " 00 0A 00 0A")))
        << k;
  }
  EXPECT_EQ(Hex(cv->sections[17]), "80 01 80 02 80 03 80 04");
  ASSERT_EQ(compiler.declared.size(), 1u);
  EXPECT_EQ(compiler.declared[0].decl.deviceFlag, 6);
  EXPECT_EQ(compiler.declared[0].decl.instances, 4);
  EXPECT_EQ(compiler.declared[0].decl.stride, 40);
  EXPECT_EQ(compiler.declared[0].decl.patchOffset, 62u);
  EXPECT_EQ(cv->tallies[0], 5);
  EXPECT_EQ(cv->tallies[1], 4);
  // The name list holds the group record's name as well as the four instances'.
  EXPECT_EQ(cv->sections[11].size(), 2u + 5 * 10);
}

// A damaged switch whose ream makes more entries than a part's 16-bit entry words can count is
// refused as a damaged screen; its entries are never indexed past the group table.
TEST_F(ControlFixture, AReamOfMoreEntriesThanAPartCanCountIsRefused) {
  Make();
  RecordBytes sw = NamedControl(0x200, "RM");
  SetRecRect(sw, 18, Rect16{{0, 0}, {9, 9}});
  for (size_t at : {26, 28, 30, 32}) SetRecU16(sw, at, 200);
  Op(sw, 78, 114, "01", "X0");
  compiler.declareResult = 0;
  EXPECT_EQ(ConvertControls(*cv, {sw}), -1);
  EXPECT_NE(Log().find("(EL008)"), std::string::npos) << Log();
}

// A damaged number indicator whose ream makes more entries than a part's 16-bit entry words
// can count (its 16-bit instance count wrapped or not) is refused the same way.
TEST_F(ControlFixture, ANumberIndicatorReamOfMoreEntriesThanAPartCanCountIsRefused) {
  for (const auto& [columns, rows] : {std::pair{200, 200}, std::pair{256, 256}, std::pair{257, 255}}) {
    Make();
    const size_t logged = Log().size();
    RecordBytes ni = NamedControl(0x210, "NI");
    SetRecU16(ni, number_rec::kReam + ctrl_block::kReamX, uint16_t(columns));
    SetRecU16(ni, number_rec::kReam + ctrl_block::kReamY, uint16_t(rows));
    SetRecU16(ni, number_rec::kLength, 2);
    EXPECT_EQ(ConvertControls(*cv, {ni}), -1) << columns << "x" << rows;
    EXPECT_NE(Log().find("(EL008)", logged), std::string::npos) << columns << "x" << rows;
  }
}

// Damaged areas: boxes drawn backwards bring the average entry down to a dot, and one switch
// spans most of the plane. Grouping still compares that switch with every other entry (it takes
// in the small one, not the one beside it) and never lays a grid of a dot per cell under it. A
// part of few plain entries compares every pair, one of many goes through the grid: both group
// alike.
TEST_F(ControlFixture, ASwitchSpanningThePlaneAmongBackwardBoxesIsGroupedWithoutAGridUnderIt) {
  for (int boxes : {8, 40}) {
    Make();
    std::vector<RecordBytes> records;
    for (int k = 0; k < boxes; ++k)
      records.push_back(PlainSwitch("B" + std::to_string(k), Rect16{{int16_t(k), 30000}, {-30000, 0}}));
    records.push_back(PlainSwitch("BIG", Rect16{{0, 0}, {32000, 32000}}));
    records.push_back(PlainSwitch("IN", Rect16{{10, 10}, {19, 19}}));
    records.push_back(PlainSwitch("OUT", Rect16{{32100, 0}, {32200, 9}}));
    ASSERT_EQ(ConvertControls(*cv, records, 32767, 32767), boxes + 3) << boxes;
    // The group table ends with BIG and IN in one group, then OUT alone.
    const plat::Bytes& table = cv->sections[17];
    ASSERT_GE(table.size(), 8u);
    char expected[32];
    std::snprintf(expected, sizeof expected, "00 %02X 80 %02X 80 %02X 00 00", unsigned(boxes), unsigned(boxes + 1),
                  unsigned(boxes + 2));
    EXPECT_EQ(Hex(table, table.size() - 8, 8), expected) << boxes;
  }
}

// Chains of overlapping switches among many that touch nothing: the grid of a large part joins
// them as every pair would.
TEST_F(ControlFixture, OverlapChainsInALargePartFormTheirGroups) {
  Make();
  std::vector<RecordBytes> records;
  // A, B and C overlap in a chain (A does not touch C); D and E share an edge; 36 more stand apart.
  records.push_back(PlainSwitch("A", Rect16{{0, 0}, {9, 9}}));
  records.push_back(PlainSwitch("D", Rect16{{100, 100}, {109, 109}}));
  for (int k = 0; k < 36; ++k)
    records.push_back(PlainSwitch("S" + std::to_string(k), Rect16{{int16_t(1000 + 20 * k), 500}, {int16_t(1009 + 20 * k), 509}}));
  records.push_back(PlainSwitch("B", Rect16{{5, 0}, {14, 9}}));
  records.push_back(PlainSwitch("C", Rect16{{12, 0}, {21, 9}}));
  records.push_back(PlainSwitch("E", Rect16{{109, 100}, {118, 109}}));
  ASSERT_EQ(ConvertControls(*cv, records, 32767, 32767), 41);
  // Groups in list order of their first entries: {A, B, C}, {D, E}, then each of the others.
  const plat::Bytes& table = cv->sections[17];
  ASSERT_EQ(table.size(), 2u * 41 + 2);
  EXPECT_EQ(Hex(table, 0, 10), "00 00 00 26 80 27 00 01 80 28");
  for (int k = 0; k < 36; ++k) EXPECT_EQ(plat::LoadU16(table.data() + 10 + 2 * k, plat::Endian::Big), 0x8000 + 2 + k) << k;
  EXPECT_EQ(cv->switchGroupCount, 38);
}

TEST_F(ControlFixture, SelectorAlwaysWritesItsGroupRecord) {
  Make();
  RecordBytes sel = NamedControl(0x201, "SEL");
  SetRecRect(sel, 18, Rect16{{0, 0}, {19, 9}});
  SetRecU16(sel, 26, 1);
  SetRecU16(sel, 30, 1);
  for (size_t at : {54, 56, 58, 60}) SetRecU16(sel, at, 1);
  SetRecU16(sel, 62, 2);
  SetRecU16(sel, 64, 3);
  Op(sel, 72, 108, "01", "D5");
  SetRecU16(sel, 130, 1);
  ASSERT_EQ(ConvertControls(*cv, {sel}), 2);
  EXPECT_EQ(Hex(Head()),
            "41 1C E0 C0 00 00 FF FF 00 00 00 00 00 14 00 0A 00 00 00 00 00 00 00 00 00 01 00 00 "
            "3D 28 F5 C0 00 01 00 00 00 00 00 00 00 14 00 0A FF FF 00 00 00 00 00 00 "
            "03 02 00 00 FF FF FF FF 00 00 FF FF 00 00 00 01");
  ASSERT_EQ(compiler.declared.size(), 2u);
  EXPECT_EQ(compiler.declared[0].decl.patchOffset, 62u);
  EXPECT_EQ(compiler.declared[0].decl.continuous, 1);
  EXPECT_EQ(compiler.declared[1].decl.patchOffset, 44u);
  EXPECT_EQ(cv->memoryCounters[1], 68u);
  EXPECT_EQ(cv->tallies[0], 2);
  EXPECT_EQ(cv->tallies[1], 1);
}

TEST_F(ControlFixture, NumberLampRecord) {
  Make();
  RecordBytes lamp = NamedControl(0x21E, "NL");
  SetRecRect(lamp, 18, Rect16{{10, 10}, {59, 29}});
  SetRecU16(lamp, 46, 1);
  SetRecU16(lamp, 50, 3);
  SetRecU16(lamp, 52, 2);
  SetRecU16(lamp, 54, 4);  // HEX
  SetRecU16(lamp, 56, 0x13);
  SetRecU16(lamp, 58, 0x25);
  SetRecU16(lamp, 68, 2);
  SetRecU16(lamp, 70, 3);
  Op(lamp, 82, 118, "01", "N");
  SetRecText(lamp, 138, 4, "01");
  SetRecText(lamp, 142, 16, "L");
  ASSERT_EQ(ConvertControls(*cv, {lamp}), 1);
  EXPECT_EQ(Hex(Head()),
            "44 24 38 00 00 01 00 00 00 0A 00 0A 00 32 00 14 FF FF 00 00 00 00 00 00 "
            "FF FF 00 00 03 15 02 03 03 02 00 10");
  ASSERT_EQ(compiler.declared.size(), 2u);
  EXPECT_EQ(compiler.declared[0].decl.device, "01~L");
  EXPECT_EQ(compiler.declared[0].decl.patchOffset, 16u);
  EXPECT_EQ(compiler.declared[1].decl.device, "01~N");
  EXPECT_EQ(compiler.declared[1].decl.patchOffset, 24u);
}

TEST_F(ControlFixture, MemoryTableDeviceGivesTheSlotsTheirAddresses) {
  Make();
  RecordBytes sw = NamedControl(0x200, "RM");
  SetRecRect(sw, 18, Rect16{{0, 0}, {9, 9}});
  SetRecU16(sw, 26, 2);
  SetRecU16(sw, 28, 2);
  SetRecU16(sw, 30, 2);
  SetRecU16(sw, 32, 2);
  Op(sw, 78, 114, "00", "MTBL(100)");
  compiler.declareResult = 1;
  ASSERT_EQ(ConvertControls(*cv, {sw}), 5);
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(plat::LoadU16(Head().data() + 62 + 40 * k, plat::Endian::Big), k) << k;
}

TEST_F(ControlFixture, OverlappingSwitchesFormGroups) {
  Make();
  // A overlaps B, B overlaps C, A does not touch C; D stands alone; E only shares D's edge.
  ASSERT_EQ(ConvertControls(*cv, {PlainSwitch("A", Rect16{{0, 0}, {9, 9}}),
                                  PlainSwitch("D", Rect16{{100, 100}, {109, 109}}),
                                  PlainSwitch("B", Rect16{{5, 0}, {14, 9}}),
                                  PlainSwitch("C", Rect16{{12, 0}, {21, 9}}),
                                  PlainSwitch("E", Rect16{{109, 100}, {118, 109}})}),
            5);
  // Groups in list order of their first entries: {A, B, C} then {D, E}.
  EXPECT_EQ(Hex(cv->sections[17]), "00 00 00 02 80 03 00 01 80 04 00 00");
  const uint16_t words[] = {0, 3, 0, 0, 3};
  const uint8_t first[] = {1, 1, 0, 0, 0};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(Head()[40 * k + 5], first[k]) << k;
    EXPECT_EQ(plat::LoadU16(Head().data() + 40 * k + 6, plat::Endian::Big), words[k]) << k;
  }
  EXPECT_EQ(cv->switchGroupCount, 2);
}

TEST_F(ControlFixture, SpecialSwitchZonesAndLampNames) {
  Make();
  auto zone = [](std::string_view name, int16_t x, uint16_t z) {
    RecordBytes r = NamedControl(0x202, name);
    SetRecRect(r, 18, Rect16{{x, 0}, {int16_t(x + 9), 9}});
    SetRecU16(r, 34, 1);
    SetRecU16(r, 36, z);
    return r;
  };
  RecordBytes plain = NamedControl(0x202, "PL");
  SetRecRect(plain, 18, Rect16{{100, 0}, {109, 9}});
  SetRecU16(plain, 38, 1);
  SetRecText(plain, 42, 10, "lmp");
  RecordBytes lamp = NamedControl(0x21F, "LMP");
  SetRecRect(lamp, 18, Rect16{{200, 0}, {299, 31}});
  ASSERT_EQ(ConvertControls(*cv, {zone("Z1", 0, 3), zone("Z2", 20, 3), plain, lamp}), 4);
  EXPECT_EQ(Hex(Head(), 0, 4), "3D 30 40 04");
  EXPECT_EQ(Hex(Head(), 40, 8), "FF FF 00 00 00 01 FF FF");   // Z1: first of zone, next Z2
  EXPECT_EQ(Hex(Head(), 88, 8), "FF FF 00 00 FF FF FF FF");   // Z2: the last of its zone
  EXPECT_EQ(Hex(Head(), 96, 4), "3D 2C 20 42");
  EXPECT_EQ(Hex(Head(), 96 + 36, 6), "00 00 00 01 00 03");    // lamp found by name
  EXPECT_EQ(cv->memoryCounters[0], 48u + 48 + 44);
}

TEST_F(ControlFixture, NumberIndicatorOnBothByteOrders) {
  auto indicator = [](uint16_t dataType) {
    RecordBytes r = NamedControl(0x210, "N1");
    SetRecI16(r, 18, 100);
    SetRecI16(r, 20, 50);
    SetRecU16(r, 30, 2);
    SetRecU16(r, 46, 4);
    SetRecU16(r, 48, 2);
    SetRecU16(r, 50, 2);  // DEC
    SetRecU16(r, 52, 1);
    SetRecU16(r, 54, 3);
    SetRecU16(r, 56, 4);
    SetRecU16(r, 58, 5);
    Op(r, 70, 106, "01", "D100");
    SetRecU16(r, 128, 1);
    SetRecU16(r, 130, dataType);
    SetRecText(r, 132, 32, "X*2");
    return r;
  };
  Make();
  ASSERT_EQ(ConvertControls(*cv, {indicator(1)}), 1);
  EXPECT_EQ(Hex(Head()),
            "04 28 98 60 00 01 00 00 00 64 00 32 00 26 00 10 FF FF 00 00 00 00 00 00 "
            "04 02 01 00 1C 00 00 00 04 05 03 01 40 00 00 00");
  ASSERT_EQ(compiler.filters.size(), 1u);
  EXPECT_EQ(compiler.filters[0].kindFlag, 1);
  EXPECT_EQ(cv->codeReferences, std::vector<uint32_t>{28});
  EXPECT_EQ(Hex(cv->sections[19]), "00 00 09 00");

  // BCD: class 3 and the replaced class in byte 4.
  cv->sections[20].clear();
  ASSERT_EQ(ConvertControls(*cv, {indicator(2)}), 1);
  EXPECT_EQ(Hex(Head(), 2, 3), "B8 60 03");

  Project le("controls_le", 600);
  le.Bind();
  PobConverter cvle(le.session, compiler);
  ASSERT_EQ(ConvertControls(cvle, {indicator(1)}), 1);
  EXPECT_EQ(Hex(cvle.sections[20], 0, 16), "01 28 16 06 01 00 00 00 64 00 32 00 26 00 10 00");
}

TEST_F(ControlFixture, ClockAndCharacterIndicators) {
  Make();
  RecordBytes clock = NamedControl(0x212, "CLK");
  SetRecI16(clock, 18, 10);
  SetRecI16(clock, 20, 20);
  SetRecText(clock, 34, 32, "%H:%M");
  RecordBytes text = NamedControl(0x211, "TXT");
  SetRecI16(text, 18, 0);
  SetRecI16(text, 20, 100);
  SetRecU16(text, 38, 10);
  SetRecU16(text, 40, 2);
  SetRecU16(text, 42, 1);
  SetRecU16(text, 44, 4);
  Op(text, 146, 182, "01", "D0");
  SetRecU16(text, 202, 5);
  SetRecU16(text, 206, 7);
  ASSERT_EQ(ConvertControls(*cv, {clock, text}), 2);
  EXPECT_EQ(Hex(Head(), 0, 16), "0C 40 08 00 00 01 00 00 00 0A 00 14 00 28 00 10");
  EXPECT_EQ(Hex(Head(), 32, 6), "25 48 3A 25 4D 00");
  // 10 characters with interval 1: 89 dots; 2 lines with a gap of 4: 36 dots.
  EXPECT_EQ(Hex(Head(), 64, 16), "08 28 28 00 00 01 00 01 00 00 00 64 00 59 00 24");
  EXPECT_EQ(Hex(Head(), 64 + 34, 4), "00 05 00 07");
  EXPECT_EQ(cv->tallies[2], 5);
  EXPECT_EQ(cv->memoryCounters[3], 40u + 24);
}

TEST_F(ControlFixture, LampReamOrderAndMemory) {
  Make();
  RecordBytes lamp = NamedControl(0x21C, "L");
  SetRecRect(lamp, 18, Rect16{{0, 0}, {9, 9}});
  SetRecU16(lamp, 26, 3);
  SetRecU16(lamp, 28, 5);
  SetRecU16(lamp, 30, 2);
  SetRecU16(lamp, 32, 5);
  SetRecU16(lamp, 34, 1);
  SetRecU16(lamp, 36, 1);
  SetRecU16(lamp, 38, 1);
  SetRecU16(lamp, 40, 2);
  SetRecU16(lamp, 42, 3);
  Op(lamp, 50, 86, "01", "Y0");
  ASSERT_EQ(ConvertControls(*cv, {lamp}), 7);
  EXPECT_EQ(Hex(Head(), 0, 28),
            "40 1C 20 00 00 00 FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06 00 00");
  EXPECT_EQ(Hex(Head(), 28, 28),
            "34 1C 6C 40 00 01 00 00 00 00 00 00 00 0A 00 0A FF FF 00 00 00 00 00 00 03 02 10 00");
  const int16_t xs[] = {0, 15, 30, 0, 15, 30}, ys[] = {0, 0, 0, 15, 15, 15};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(int16_t(plat::LoadU16(Head().data() + 28 + 28 * k + 8, plat::Endian::Big)), xs[k]);
    EXPECT_EQ(int16_t(plat::LoadU16(Head().data() + 28 + 28 * k + 10, plat::Endian::Big)), ys[k]);
  }
  EXPECT_EQ(compiler.declared[0].decl.patchOffset, 44u);
  EXPECT_EQ(compiler.declared[0].decl.stride, 28);
  EXPECT_EQ(cv->memoryCounters[14], 7u * 28);
}

TEST_F(ControlFixture, GraphRecordSizesAndGeometry) {
  Make();
  struct Case {
    uint16_t type;
    int16_t entries;
    size_t bytes;
  } cases[] = {{0x215, 1, 68}, {0x215, 2, 68}, {0x215, 3, 72},
               {0x216, 3, 68}, {0x217, 3, 36}, {0x218, 1, 36}};
  for (const Case& c : cases) {
    cv->sections[20].clear();
    RecordBytes r = NamedControl(c.type, "G", c.entries);
    SetRecRect(r, 18, Rect16{{10, 5}, {30, 25}});
    SetRecU16(r, c.type == 0x218 ? 30 : 32, uint16_t(c.entries));
    ASSERT_EQ(ConvertControls(*cv, {r}), 1);
    EXPECT_EQ(Head().size(), c.bytes) << std::hex << c.type << " " << c.entries;
  }
  // The last case, a circle from (10, 5) to (30, 25): centre (20, 15), radius 10.
  EXPECT_EQ(Hex(Head(), 8, 8), "00 0A 00 05 00 15 00 15");
  EXPECT_EQ(Hex(Head(), 24, 6), "00 14 00 0F 00 0A");

  // A plot in integer format whose Y minimum is negative, without operation parameters.
  cv->sections[20].clear();
  RecordBytes plot = NamedControl(0x214, "PLT");
  SetRecU16(plot, 30, 1);
  SetRecF32(plot, 44, -1.0f);
  SetRecF32(plot, 48, 100.5f);
  ASSERT_EQ(ConvertControls(*cv, {plot}), 1);
  EXPECT_EQ(Head()[2], 0x10);
  EXPECT_EQ(Hex(Head(), 32, 8), "FF FF FF FF 00 00 00 64");

  // A pipe from (10, 10) to (50, 10) of thickness code 2, and one clamped at the part's edge.
  cv->sections[20].clear();
  RecordBytes pipe = NamedControl(0x21D, "PIP");
  SetRecPt(pipe, 18, {10, 10});
  SetRecPt(pipe, 22, {50, 10});
  SetRecU16(pipe, 50, 2);
  SetRecU16(pipe, 54, 2);
  ASSERT_EQ(ConvertControls(*cv, {pipe}), 1);
  EXPECT_EQ(Hex(Head(), 8, 8), "00 08 00 08 00 2D 00 05");
  EXPECT_EQ(Hex(Head(), 32), "00 0A 00 0A 00 32 00 0A");
  cv->sections[20].clear();
  SetRecPt(pipe, 18, {1, 10});
  SetRecU16(pipe, 54, 3);
  ASSERT_EQ(ConvertControls(*cv, {pipe}), 1);
  EXPECT_EQ(Hex(Head(), 8, 2), "00 00");
}

// A record whose entry count or text length claims more bytes than its part block holds is a
// damaged file, and so is a count word of 0x8000 and up, which no block holds either.
TEST_F(ControlFixture, CountBeyondThePartBlockIsADamagedFile) {
  Make();
  struct Case {
    uint16_t type;
    size_t countAt;
    uint16_t count;
  } cases[] = {{0x215, 32, 4}, {0x215, 32, 0x8000}, {0x216, 32, 0xFFFF}, {0x217, 32, 0x8001},
               {0x218, 30, 0x8000}, {0x220, 174, 0x8000}, {0x220, 174, 40}};
  for (const Case& c : cases) {
    const size_t logged = Log().size();
    RecordBytes r = NamedControl(c.type, "G", 3);
    SetRecU16(r, c.countAt, c.count);
    EXPECT_EQ(ConvertControls(*cv, {r}), -1) << std::hex << c.type << " " << c.count;
    EXPECT_NE(Log().find("(EL008)", logged), std::string::npos) << std::hex << c.type << " " << c.count << Log();
  }
}

TEST_F(ControlFixture, MeterGeometry) {
  using namespace kiltrum::screens;
  EXPECT_EQ(MeterAngle(0, -10), 0);
  EXPECT_EQ(MeterAngle(10, 0), 90);
  EXPECT_EQ(MeterAngle(0, 10), 180);
  EXPECT_EQ(MeterAngle(-10, 0), 270);
  // Clockwise from 270 to 90 degrees: the upper half.
  MeterGeometry upper = ComputeMeterGeometry(0, 0, 100, 100, 0, 50, 100, 50, 20);
  EXPECT_EQ(upper.start, 270);
  EXPECT_EQ(upper.end, 90);
  EXPECT_EQ(upper.inner, 10);
  EXPECT_EQ((std::array<int32_t, 4>{upper.x, upper.y, upper.w, upper.h}),
            (std::array<int32_t, 4>{0, 0, 101, 51}));
  // End before start in one quadrant: the whole square.
  MeterGeometry all = ComputeMeterGeometry(0, 0, 100, 100, 99, 42, 58, 0, 20);
  EXPECT_GT(all.start, all.end);
  EXPECT_EQ((std::array<int32_t, 4>{all.x, all.y, all.w, all.h}),
            (std::array<int32_t, 4>{0, 0, 101, 101}));
}

TEST_F(ControlFixture, SliderWithoutPointerAndMissingTexture) {
  Make();
  RecordBytes slider = NamedControl(0x21A, "SLD");
  SetRecRect(slider, 18, Rect16{{10, 10}, {100, 10}});
  ASSERT_EQ(ConvertControls(*cv, {slider}), 1);
  EXPECT_EQ(Hex(Head(), 8, 8), "00 0A 00 0A 00 5A 00 00");
  EXPECT_EQ(cv->status, 0);

  cv->sections[20].clear();
  SetRecText(slider, 32, 10, "KNOB");
  ASSERT_EQ(ConvertControls(*cv, {slider}), 1);
  EXPECT_EQ(cv->status, -1);
  EXPECT_NE(Log().find("Screen[].Parts[P1].Control[SLD] : no Texture[KNOB.TEX].(EL030)\n"),
            std::string::npos);
}

TEST_F(ControlFixture, CharacterLamps) {
  Make();
  RecordBytes lamp = NamedControl(0x21F, "CL");
  SetRecRect(lamp, 18, Rect16{{0, 0}, {99, 31}});
  SetRecU16(lamp, 34, 4);  // actuator
  SetRecU16(lamp, 74, 0x13);
  SetRecU16(lamp, 76, 2);
  SetRecText(lamp, 94, 42, "HELLO");
  Op(lamp, 136, 172, "01", "M1");
  ASSERT_EQ(ConvertControls(*cv, {lamp}), 1);
  EXPECT_EQ(Head().size(), 76u);
  EXPECT_EQ(Hex(Head(), 32, 2), "03 B2");
  EXPECT_EQ(Hex(Head(), 40, 6), "48 45 4C 4C 4F 00");
  ASSERT_EQ(compiler.declared.size(), 2u);
  EXPECT_EQ(compiler.declared[1].decl.patchOffset, 24u);  // flash device without a flash name

  // The large character lamp exists on little-endian panels only.
  RecordBytes large = NamedControl(0x220, "BIG", 5);
  SetRecU16(large, 174, 5);
  large.resize(176 + 5);
  std::copy_n("ABCDE", 5, large.begin() + 176);
  EXPECT_EQ(ConvertControls(*cv, {large}), -1);
  EXPECT_NE(Log().find("Abnormal control exists in Screen[].Parts[P1]. (EL001)\n"), std::string::npos);

  Project le("lamps_le", 600);
  le.Bind();
  PobConverter cvle(le.session, compiler);
  ASSERT_EQ(ConvertControls(cvle, {large}), 1);
  EXPECT_EQ(cvle.sections[20].size(), 44u + 8);
  EXPECT_EQ(Hex(cvle.sections[20], 42), "08 00 41 42 43 44 45 00 00 00");
}

TEST_F(ControlFixture, VerticalProjectTurnsControls) {
  project.record.head.portrait = 1;
  Make();
  RecordBytes number = NamedControl(0x210, "N1");
  SetRecI16(number, 18, 100);
  SetRecI16(number, 20, 50);
  SetRecU16(number, 46, 4);
  SetRecU16(number, 48, 2);
  RecordBytes figure = NamedControl(0x213, "F1");
  SetRecRect(figure, 18, Rect16{{0, 100}, {9, 119}});
  SetRecU16(figure, 36, 2);
  ASSERT_EQ(ConvertControls(*cv, {PlainSwitch("S", Rect16{{10, 20}, {49, 29}}), number, figure}), 3);
  EXPECT_EQ(Hex(Head(), 8, 8), "00 D2 00 0A 00 0A 00 28");           // switch turned as a box
  EXPECT_EQ(Hex(Head(), 40 + 2, 1), "21");                            // rotation turned once
  EXPECT_EQ(Hex(Head(), 40 + 8, 8), "00 BD 00 64 00 10 00 26");       // base point turned
  EXPECT_EQ(Hex(Head(), 80 + 2, 1), "22");                            // own rotation kept
  EXPECT_EQ(Hex(Head(), 80 + 8, 8), "00 78 00 00 00 14 00 0A");
}

TEST_F(ControlFixture, FilterThatDoesNotCompile) {
  Make();
  RecordBytes free = NamedControl(0x219, "FR");
  SetRecRect(free, 18, Rect16{{0, 0}, {9, 9}});
  Op(free, 62, 98, "01", "D1");
  SetRecText(free, 120, 32, "BAD");
  ASSERT_EQ(ConvertControls(*cv, {free}), 1);
  EXPECT_EQ(cv->status, -1);
  EXPECT_NE(Log().find("Screen[].Parts[P1].Control[FR] : incorrect operation code.(EL002)\n"),
            std::string::npos);
  EXPECT_EQ(Head().size(), 44u);  // the record is still written
}

}  // namespace

namespace {

TEST(FindControlDevice, LooksUpByNameWithoutCaseAndStaysInsideTheList) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(3);  // three records claimed, two present
  for (auto [name, device, count, flags] :
       {std::tuple{"LAMP", "01~Y10", 1, 0}, std::tuple{"Num", "00~MTBL(5)", 4, 0x8001}}) {
    w.fixedString(name, 10);
    w.fixedString(device, 22);
    w.u16(uint16_t(count));
    w.u16(uint16_t(flags));
  }
  const plat::Bytes list = w.take();
  using kiltrum::screens::FindControlDevice;
  auto num = FindControlDevice(list, "NUM");
  ASSERT_TRUE(num);
  EXPECT_EQ(num->device, "00~MTBL(5)");
  EXPECT_EQ(num->count, 4);
  EXPECT_EQ(num->flags, 0x8001);
  EXPECT_FALSE(FindControlDevice(list, "GONE"));
  EXPECT_FALSE(FindControlDevice({}, "LAMP"));
}

}  // namespace

namespace {

using namespace screens_test;

// Every control type on both byte orders: the head word (kind and sub-kind, record length) and
// the bytes written with an empty record of the type.
TEST(ControlKinds, HeadWordAndSizeOfEveryType) {
  struct Case {
    uint16_t type;
    unsigned kind, sub, length;
    size_t bigEndianBytes, littleEndianBytes;
  } cases[] = {
      {0x200, 15, 1, 40, 40, 40},  {0x201, 16, 1, 28, 68, 68},  {0x202, 15, 1, 44, 44, 44},
      {0x210, 1, 0, 40, 40, 40},   {0x211, 2, 0, 40, 40, 40},   {0x212, 3, 0, 64, 64, 64},
      {0x213, 4, 0, 32, 32, 32},   {0x214, 5, 0, 60, 60, 60},   {0x215, 6, 0, 62, 64, 64},
      {0x216, 7, 0, 60, 60, 60},   {0x217, 8, 0, 25, 28, 28},   {0x218, 9, 0, 33, 36, 36},
      {0x219, 10, 0, 44, 44, 44},  {0x21A, 11, 0, 48, 48, 48},  {0x21B, 12, 0, 52, 52, 52},
      {0x21C, 13, 0, 28, 28, 28},  {0x21D, 14, 0, 32, 32, 32},  {0x21E, 17, 0, 36, 36, 36},
      {0x21F, 18, 0, 76, 76, 48},  {0x220, 18, 0, 44, 0, 44},
  };
  // A kind without its case here has its converter's head word untested.
  ASSERT_EQ(std::size(cases), kControlKindCount);
  FakeCompiler compiler;
  for (uint32_t model : {500u, 600u}) {
    Project project("kinds", model);
    project.Bind();
    const bool le = model == 600;
    for (const Case& c : cases) {
      kiltrum::screens::PobConverter cv(project.session, compiler);
      RecordBytes r = MakeControlRecord(c.type);
      SetRecText(r, 8, 10, "C");
      const size_t expected = le ? c.littleEndianBytes : c.bigEndianBytes;
      const int16_t n = ConvertControls(cv, {r});
      if (expected == 0) {
        EXPECT_EQ(n, -1) << std::hex << c.type;
        continue;
      }
      ASSERT_GE(n, 1) << std::hex << c.type;
      const plat::Bytes& head = cv.sections[20];
      EXPECT_EQ(head.size(), expected) << std::hex << c.type << " model " << std::dec << model;
      ASSERT_GE(head.size(), 2u);
      const unsigned length = c.type == 0x21F && le ? 44 : c.length;
      const unsigned first = le ? (c.kind | c.sub << 6) : (c.kind * 4 + c.sub);
      EXPECT_EQ(head[0], first) << std::hex << c.type << " model " << std::dec << model;
      EXPECT_EQ(head[1], length) << std::hex << c.type << " model " << std::dec << model;
    }
  }
}

}  // namespace

namespace {

using namespace screens_test;
using kiltrum::screens::PobConverter;

// Bytes of one control converted alone on a panel model.
struct OneControl {
  FakeCompiler compiler;
  Project project;
  std::unique_ptr<PobConverter> cv;
  int16_t entries = 0;
  explicit OneControl(const RecordBytes& r, uint32_t model = 500, uint16_t colorBits = 4,
                      uint16_t portrait = 0)
      : project("one", model) {
    project.record.head.colorBits = colorBits;
    project.record.head.portrait = portrait;
    project.Bind();
    cv = std::make_unique<PobConverter>(project.session, compiler);
    entries = ConvertControls(*cv, {r});
  }
  const plat::Bytes& Head() const { return cv->sections[20]; }
  std::vector<uint32_t> Patches() const {
    std::vector<uint32_t> p;
    for (const auto& d : compiler.declared) p.push_back(d.decl.patchOffset);
    std::sort(p.begin(), p.end());
    return p;
  }
};

RecordBytes Control(uint16_t type, int16_t count = 0) {
  RecordBytes r = MakeControlRecord(type, count);
  SetRecText(r, 8, 10, "C");
  return r;
}

void Device(RecordBytes& r, size_t enable, size_t station, std::string_view device) {
  SetRecU16(r, enable, 1);
  SetRecText(r, station, 4, "01");
  SetRecText(r, station + 4, 16, device);
}

// Display code (byte 26), sign class (byte 2 bits 5-4) and the replaced class (byte 4) of the
// number indicator, with the corrections of the data type and the filter's kind.
TEST(NumberIndicatorCodes, DisplayCodeAndSignClass) {
  struct Case {
    uint16_t base, pointMode, position;
    bool operation;
    uint16_t dataType;
    const char* filter;
    uint8_t code, classBits, bcd;
    int kindFlag;  // -1: nothing compiled
  } cases[] = {
      {0, 0, 0, false, 0, "", 4, 0x20, 0, -1},   // BIN
      {1, 0, 0, false, 0, "", 5, 0x20, 0, -1},   // OCT
      {4, 0, 0, false, 0, "", 6, 0x20, 0, -1},   // HEX
      {2, 1, 0, false, 0, "", 0, 0x00, 0, -1},   // DEC, float point
      {2, 2, 0, false, 0, "", 3, 0x10, 0, -1},   // DEC, fixed2
      {2, 0, 0, false, 0, "", 1, 0x10, 0, -1},   // DEC, fixed at 0
      {2, 0, 2, false, 0, "", 2, 0x00, 0, -1},   // DEC, fixed at 2, no operation
      {2, 0, 2, true, 1, "", 2, 0x10, 0, -1},    // ... with operation and no filter
      {2, 0, 2, true, 1, "X", 2, 0x00, 0, 0},    // ... with a filter
      {3, 1, 0, false, 0, "", 0, 0x00, 0, -1},   // uDEC, float point
      {3, 2, 0, false, 0, "", 3, 0x20, 0, -1},   // uDEC, fixed2
      {3, 0, 0, false, 0, "", 1, 0x20, 0, -1},   // uDEC, fixed at 0
      {3, 0, 2, true, 0, "", 2, 0x20, 0, -1},    // uDEC, fixed at 2, operation, no filter
      {2, 0, 0, true, 0, "X", 1, 0x20, 0, 1},    // BIN data shown in DEC becomes uDEC
      {3, 0, 0, true, 1, "X", 1, 0x10, 0, 1},    // signed BIN data shown in uDEC becomes DEC
      {0, 0, 0, true, 2, "X", 4, 0x30, 0, 1},    // BCD replacing class 2
      {2, 1, 0, true, 2, "X", 0, 0x30, 2, 0},    // BCD replacing class 0
      {2, 0, 0, true, 2, "X", 1, 0x30, 3, 1},    // BCD replacing class 1
  };
  for (const Case& c : cases) {
    RecordBytes r = Control(0x210);
    SetRecU16(r, 46, 4);
    SetRecU16(r, 50, c.base);
    SetRecU16(r, 34, c.pointMode);
    SetRecU16(r, 36, c.position);
    if (c.operation) Device(r, 70, 106, "D0");
    SetRecU16(r, 130, c.dataType);
    SetRecText(r, 132, 32, c.filter);
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    const std::string what = std::to_string(c.base) + "/" + std::to_string(c.pointMode) + "/" +
                             std::to_string(c.position) + "/" + std::to_string(c.dataType);
    EXPECT_EQ(one.Head()[26], c.code) << what;
    EXPECT_EQ(one.Head()[2], c.classBits | (c.operation ? 0x08 : 0)) << what;
    EXPECT_EQ(one.Head()[4], c.bcd) << what;
    if (c.kindFlag < 0) {
      EXPECT_TRUE(one.compiler.filters.empty()) << what;
    } else {
      ASSERT_EQ(one.compiler.filters.size(), 1u) << what;
      EXPECT_EQ(one.compiler.filters[0].kindFlag, c.kindFlag) << what;
    }
  }
}

// The switch's flag byte A and its writing values, plain or as packed decimals.
TEST(SwitchRecordFields, FlagByteAndWritingValues) {
  struct Flags {
    uint16_t type, phase, background, status;
    uint8_t byte2;
  } flags[] = {{1, 1, 0, 0, 0x48}, {0, 1, 0, 0, 0x00}, {2, 1, 0, 0, 0x80},
               {1, 0, 0, 0, 0x40}, {0, 0, 1, 2, 0x06}};
  for (const Flags& f : flags) {
    RecordBytes r = Control(0x200);
    SetRecRect(r, 18, Rect16{{0, 0}, {9, 9}});
    SetRecU16(r, 26, 1);
    SetRecU16(r, 30, 1);
    SetRecU16(r, 34, f.type);
    SetRecU16(r, 62, f.phase);
    SetRecU16(r, 56, f.background);
    SetRecU16(r, 64, f.status);
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(one.Head()[2], f.byte2) << f.type << " " << f.phase;
  }
  struct Values {
    bool operation;
    uint16_t dataType;
    int32_t on, off;
    const char* bytes36;  // OFF then ON
  } values[] = {
      {true, 2, 999, 1000, "10 00 09 99"},  {true, 2, 9, 10, "00 10 00 09"},
      {true, 2, 10000, -3, "FF FD 99 99"},  {true, 0, 12345, 70000, "11 70 30 39"},
      {false, 2, 1234, 5678, "00 00 00 00"},
  };
  for (const Values& v : values) {
    RecordBytes r = Control(0x200);
    SetRecRect(r, 18, Rect16{{0, 0}, {9, 9}});
    SetRecU16(r, 26, 1);
    SetRecU16(r, 30, 1);
    SetRecU16(r, 74, v.dataType);
    if (v.operation) Device(r, 78, 114, "M0");
    SetRecI32(r, 136, v.on);
    SetRecI32(r, 140, v.off);
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(Hex(one.Head(), 36, 4), v.bytes36) << v.on << " " << v.off;
  }
}

// Number lamp cardinal byte and the character lamp's function bits and devices.
TEST(LampRecordFields, CardinalFunctionBitsAndDevices) {
  const uint8_t cardinals[] = {0xF0, 0x00, 0x10, 0x20, 0x30};
  for (uint16_t k = 0; k < 5; ++k) {
    RecordBytes r = Control(0x21E);
    SetRecRect(r, 18, Rect16{{0, 0}, {9, 9}});
    SetRecU16(r, 54, k);
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(one.Head()[2], cardinals[k]) << k;
  }
  struct Case {
    uint16_t function;
    bool flashName, lightName;
    const char* bytes32;
    std::vector<uint32_t> patches;  // light device at 16, flash device at 24
  } cases[] = {
      {0, false, false, "03 05", {}},       {0, true, false, "03 05", {24}},
      {0, false, true, "03 05", {16}},      {1, false, false, "13 15", {16}},
      {1, true, false, "13 35", {16, 24}},  {2, false, false, "03 05", {}},
      {3, false, false, "03 75", {16, 24}}, {4, false, false, "03 B5", {16, 24}},
      {5, false, false, "03 75", {16, 24}},
  };
  for (const Case& c : cases) {
    RecordBytes r = Control(0x21F);
    SetRecRect(r, 18, Rect16{{0, 0}, {99, 31}});
    SetRecU16(r, 34, c.function);
    SetRecU16(r, 74, 0x13);
    SetRecU16(r, 76, 0x25);
    SetRecU16(r, 136, 1);
    if (c.lightName) {
      SetRecText(r, 172, 4, "01");
      SetRecText(r, 176, 16, "Y1");
    }
    if (c.flashName) {
      SetRecText(r, 192, 4, "01");
      SetRecText(r, 196, 16, "Y2");
    }
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(Hex(one.Head(), 32, 2), c.bytes32) << c.function << c.flashName << c.lightName;
    EXPECT_EQ(one.Patches(), c.patches) << c.function << c.flashName << c.lightName;
  }
}

// The little-endian character lamp: its text length rounded up with its zero, margins limited.
TEST(LampRecordFields, LittleEndianCharacterLampTextAndMargins) {
  struct Case {
    const char* text;
    uint16_t marginX;
    size_t bytes;
    const char* tail;  // from byte 34
  } cases[] = {
      {"ABC", 300, 48, "FF 00 00 00 00 00 00 00 04 00 41 42 43 00"},
      {"HELLO", 255, 52, "FF 00 00 00 00 00 00 00 08 00 48 45 4C 4C 4F 00 00 00"},
      {"", 7, 48, "07 00 00 00 00 00 00 00 04 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    RecordBytes r = Control(0x21F);
    SetRecRect(r, 18, Rect16{{0, 0}, {99, 31}});
    SetRecU16(r, 86, c.marginX);
    SetRecText(r, 94, 42, c.text);
    OneControl one(r, 600);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(one.Head().size(), c.bytes) << c.text;
    EXPECT_EQ(Hex(one.Head(), 34), c.tail) << c.text;
  }
}

// Bar width byte, the break line's drift bit and the memory of both.
TEST(GraphRecordFields, BarWidthDriftAndMemory) {
  struct Bar {
    int16_t bars;
    uint16_t width;
    uint8_t widthByte;
    uint32_t memory;
  } bars[] = {{1, 254, 254, 76}, {3, 255, 255, 88}, {4, 300, 255, 96}};
  for (const Bar& b : bars) {
    RecordBytes r = Control(0x215, b.bars);
    SetRecRect(r, 18, Rect16{{0, 0}, {99, 49}});
    SetRecU16(r, 32, uint16_t(b.bars));
    SetRecU16(r, 34, b.width);
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(one.Head()[53], b.widthByte) << b.bars;
    EXPECT_EQ(one.cv->memoryCounters[7], b.memory) << b.bars;
  }
  struct Line {
    uint16_t drift;
    int16_t lines;
    uint16_t plots;
    uint8_t byte3;
    uint32_t memory;
  } lines[] = {{0, 3, 2, 0x10, 96}, {1, 3, 2, 0x00, 96}, {0, 1, 1, 0x50, 72}};
  for (const Line& l : lines) {
    RecordBytes r = Control(0x216, l.lines);
    SetRecRect(r, 18, Rect16{{0, 0}, {99, 49}});
    SetRecU16(r, 32, uint16_t(l.lines));
    SetRecU16(r, 34, l.plots);
    Device(r, 82, 118, "D0");
    SetRecU16(r, 142, l.drift);
    OneControl one(r);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(one.Head()[3], l.byte3) << l.drift << " " << l.lines;
    EXPECT_EQ(one.cv->memoryCounters[8], l.memory) << l.drift << " " << l.lines;
  }
  // A circle on a vertical project: the centre turned, the start angle a quarter on.
  RecordBytes circle = Control(0x218, 1);
  SetRecRect(circle, 18, Rect16{{10, 5}, {30, 25}});
  SetRecU16(circle, 30, 1);
  SetRecU16(circle, 32, 300);
  OneControl turned(circle, 500, 4, 1);
  ASSERT_EQ(turned.entries, 1);
  EXPECT_EQ(Hex(turned.Head(), 8, 8), "00 D6 00 0A 00 15 00 15");
  EXPECT_EQ(Hex(turned.Head(), 24, 8), "00 E0 00 14 00 0A 00 1E");
}

// Colours of controls on monochrome panels.
TEST(ControlColours, MonochromePanels) {
  struct Case {
    uint32_t model;
    uint16_t colorBits, on, off;
    const char* bytes24;  // OFF, ON
  } cases[] = {
      {500, 1, 3, 4, "07 0F"}, {500, 1, 0, 2, "07 00"}, {415, 1, 3, 4, "02 01"},
      {415, 1, 0, 5, "01 00"}, {500, 4, 0x103, 4, "04 03"},
  };
  for (const Case& c : cases) {
    RecordBytes r = Control(0x21C);
    SetRecRect(r, 18, Rect16{{0, 0}, {9, 9}});
    SetRecU16(r, 26, 1);
    SetRecU16(r, 30, 1);
    SetRecU16(r, 40, c.on);
    SetRecU16(r, 42, c.off);
    OneControl one(r, c.model, c.colorBits);
    ASSERT_EQ(one.entries, 1);
    EXPECT_EQ(Hex(one.Head(), 24, 2), c.bytes24) << c.model << " " << c.on << " " << c.off;
  }
}

// Switch groups of touching and nearly touching areas: the part's group table.
TEST(SwitchGroupTable, EdgesAndGaps) {
  struct Case {
    const char* what;
    Rect16 a, b;
    const char* table;
  } cases[] = {
      {"share a row of dots", Rect16{{0, 0}, {9, 9}}, Rect16{{0, 9}, {9, 18}}, "00 00 80 01"},
      {"one dot apart below", Rect16{{0, 0}, {9, 9}}, Rect16{{0, 10}, {9, 19}}, "80 00 80 01"},
      {"one dot apart beside", Rect16{{0, 0}, {9, 9}}, Rect16{{10, 0}, {19, 9}}, "80 00 80 01"},
      {"share one corner dot", Rect16{{0, 0}, {9, 9}}, Rect16{{9, 9}, {18, 18}}, "00 00 80 01"},
  };
  for (const Case& c : cases) {
    FakeCompiler compiler;
    Project project("groups");
    project.Bind();
    PobConverter cv(project.session, compiler);
    ASSERT_EQ(ConvertControls(cv, {PlainSwitch("A", c.a), PlainSwitch("B", c.b)}), 2) << c.what;
    EXPECT_EQ(Hex(cv.sections[17]), c.table) << c.what;
    const bool apart = std::string(c.table) == "80 00 80 01";
    EXPECT_EQ(cv.sections[20][40 + 5], apart ? 1 : 0) << c.what;
    EXPECT_EQ(Hex(cv.sections[20], 40 + 6, 2), apart ? "00 01" : "00 00") << c.what;
  }
}

}  // namespace
