/*
 * Checks how declarations and references of one screen become the panel's device tables. A run
 * overwrites its own input: declarations turns into the reference table followed by the event,
 * cyclic and second device tables, and references turns into the device list records. It also
 * writes device indexes into the program and control bytes. A test that runs several cases must
 * therefore encode or clear both buffers before each run. The part table decoder and the table
 * emitter are called directly, without the fixture.
 */
#include "buildlib/plc/device_tables.h"

#include <gtest/gtest.h>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_list.h"
#include "buildlib/plc/tests/declaration_fixture.h"

namespace kiltrum {
namespace {

using plat::FromHex;
using plat::Hex;
using test::Decl;
using test::Group;
using test::Ref;

// Holds the project, session and buffers that one test works on. project is declared before
// session, so it is built first and destroyed last; the session reads the project through the
// pointer given in Bind, which is why a test can change the model after binding.
class ScreenDevices : public testing::Test {
 protected:
  ScreenDevices() : project(QX_TEST_TMP "/screen") { Bind(); }
  ~ScreenDevices() override { BufFree(session.log); }

  // Each case's own log lines: a log that is not flushed keeps its lines for the next call.
  void Bind() {
    BufFree(session.log);
    session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    session.screenName = "MAIN";
    // Bind resets the flag, so a case for a global screen must set it after Bind, not before.
    session.isGlobalScreen = false;
  }

  int16_t Run(bool pac = false) {
    // The buffers refer to the fixture's own vectors. A run patches these in place, and the tests
    // then look at program and controls directly.
    buffers.programCode = program;
    buffers.controlData = controls;
    return pac ? MakeScreenDevicesPac(session, buffers, sections)
               : MakeScreenDevicesPob(session, buffers, sections);
  }

  // The first device record's address word (behind the reference table and the first head).
  uint16_t FirstIndex(bool bigEndian = true) {
    // Reads the low byte of the count word alone, so it holds for up to 255 listed references.
    // With none, the address word is at 2 + 8 + 6 = 16.
    size_t refTable = 2 + size_t(buffers.declarations[0]) * 6;
    return plat::LoadU16(buffers.declarations.data() + refTable + 8 + 6,
                         bigEndian ? plat::Endian::Big : plat::Endian::Little);
  }

  test::ProjectFixture project;
  BuildSession session;
  ScreenDeviceBuffers buffers;
  // Entry 2 is the base for program places and entry 4 the base for control places in the
  // reference table: control place 6 is listed as 200 + 6 = 206 (0xCE).
  std::vector<uint32_t> sections = {0, 0, 100, 0, 200, 300};
  std::vector<uint8_t> program = std::vector<uint8_t>(16, 0);
  std::vector<uint8_t> controls = std::vector<uint8_t>(16, 0);
};

TEST_F(ScreenDevices, Type58EndToEnd) {
  auto ref = test::ProgramReference("01", 10, "D00100", 13);
  // Four declarations give five points: D00100 takes indexes 0xC000 and 0xC001, M0005 0xC002,
  // D00200 0xC003 and D00300 0xC004. Bit 7 in flags 0x81 moves D00200 to the cyclic table, and
  // kind 0x2345 moves D00300 to the second table.
  buffers.declarations = test::EncodeDeclarations({
      {0x1234, 0xFFFF, 0xFFFF,
       {{"01", "D00100", 10, 2, 0x01, {ref}}, {"01", "M0005", 20, 1, 0x00, {}}}},
      {0x1234, 0, 1, {{"01", "D00200", 30, 1, 0x81, {}}}},
      {0x2345, 0, 0, {{"01", "D00300", 40, 1, 0x81, {}}}},
  });
  // The address ties an entry to its device: 10 is D00100, 30 is D00200, 40 is D00300. Bit 15 of
  // the word puts the place into the reference table, and the low part is added to the control
  // index, so 0x8002 turns control 1 into 3. The last entry lacks bit 15: its place is patched but
  // not listed.
  buffers.references = test::EncodeReferences({
      {0xFFFF, 0xFFFF, 0x8000, 10, 4},
      {0, 1, 0x8002, 30, 6},
      {0, 0, 0x0000, 40, 0},
  });
  buffers.parts = {{"PART1", {"SW1", "LAMP1"}}};

  ASSERT_EQ(Run(), 0) << session.log.text();
  EXPECT_EQ(session.log.length, 0u);

  // Both points of D00100 share the frame at offset 0, at positions 1 and 2. M0005 has the next
  // frame, at offset 18 (0x12), and bit 15 of its position word (0x8001) marks it as written.
  std::string expected =
      // reference table: two listed places, device index | 0x8000 and the rebased offset
      "02 00 00 C0 6A 00 00 00 03 C0 CE 00 00 00 "
      // event table: 3 records of 20 bytes, 36 bytes of frames
      "3C 00 00 00 24 00 00 00 "
      "12 34 FF FF FF FF C0 00 FF FF FF FF 00 00 00 01 FF FF AA AA "
      "12 34 FF FF FF FF C0 01 FF FF FF FF 00 00 00 02 FF FF AA AA "
      "12 34 FF FF FF FF C0 02 FF FF FF FF 00 12 80 01 FF FF AA AA "
      "00 10 02 30 31 34 36 30 32 44 30 30 31 30 30 82 82 03 "
      "00 10 02 30 31 34 35 30 31 4D 30 30 30 35 80 82 82 03 "
      // cyclic table: the 0x1234 point, control index 1 + slot offset 2
      "14 00 00 00 12 00 00 00 "
      "12 34 00 00 00 03 C0 03 FF FF FF FF 00 00 00 01 FF FF AA AA "
      "00 10 02 30 31 34 36 30 31 44 30 30 32 30 30 82 82 03 "
      // second table: the 0x2345 point with its frame
      "14 00 00 00 12 00 00 00 "
      "23 45 00 00 00 00 C0 04 FF FF FF FF 00 00 00 01 FF FF AA AA "
      "00 10 02 30 31 34 36 30 31 44 30 30 33 30 30 82 82 03";
  EXPECT_EQ(Hex(buffers.declarations, true), expected);
  // A program place is patched 2 bytes behind the given one: place 4 puts 0xC000 into bytes 6 and
  // 7, listed as 100 + 6 = 106 (0x6A).
  EXPECT_EQ(Hex(program, true), "00 00 00 00 00 00 C0 00 00 00 00 00 00 00 00 00");
  // Control places are patched exactly where they are given, here at 0 and 6.
  EXPECT_EQ(Hex(controls, true), "C0 04 00 00 00 00 C0 03 00 00 00 00 00 00 00 00");

  // The list has one record for each declaration, not for each point, in the order of declaration.
  // Part and control numbers are replaced by their names from parts.
  auto records = DecodeDeviceListRecords(buffers.references);
  ASSERT_TRUE(records) << records.error();
  ASSERT_EQ(records->size(), 4u);
  const DeviceListRecord& a = (*records)[0];
  EXPECT_EQ(a.screen, "MAIN");
  EXPECT_EQ(a.part, "");
  EXPECT_EQ(a.control, "");
  // The list writes station 01 with three digits for this device type; the frames keep two.
  EXPECT_EQ(a.device, "001~D00100");
  EXPECT_EQ(a.access, 'R');
  EXPECT_EQ(a.update, 'E');
  EXPECT_EQ(a.pointCount, 2);
  ASSERT_EQ(a.references.size(), 1u);
  EXPECT_EQ(a.references[0], ref);
  EXPECT_EQ((*records)[1].access, 'W');
  EXPECT_EQ((*records)[2].part, "PART1");
  EXPECT_EQ((*records)[2].control, "LAMP1");
  EXPECT_EQ((*records)[2].update, 'C');
  EXPECT_EQ((*records)[3].control, "SW1");
}

TEST_F(ScreenDevices, LittleEndianModelKeepsHeadsAndReferencesLittleEndian) {
  project.proj.ext.panelModel = 650;
  buffers.declarations =
      test::EncodeDeclarations({{0x1234, 0xFFFF, 0xFFFF, {{"01", "D00100", 10, 1, 0x01, {}}}}});
  buffers.references = test::EncodeReferences({{0xFFFF, 0xFFFF, 0x8000, 10, 0}});
  ASSERT_EQ(Run(), 0) << session.log.text();
  // Record words and the first word of the frame swap their bytes here. That first word, 0x0010,
  // equals the 16 bytes behind it. The 16 zero bytes at the end are the heads of the empty cyclic
  // and second tables, which are written even without records.
  EXPECT_EQ(Hex(buffers.declarations, true),
            "01 00 00 C0 66 00 00 00 "
            "14 00 00 00 12 00 00 00 "
            "34 12 FF FF FF FF 00 C0 FF FF FF FF 00 00 01 00 FF FF AA AA "
            "10 00 02 30 31 34 36 30 31 44 30 30 31 30 30 82 82 03 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(program[2], 0x00);
  EXPECT_EQ(program[3], 0xC0);
}

// On either path a local screen starts above a global one: 0xC000 over 0x8000, and 0xC800 over
// 0xC000 for the models below 400.
TEST_F(ScreenDevices, FirstDeviceIndexByScreenAndPath) {
  struct Case {
    uint32_t model;
    bool global;
    uint16_t index;
  } cases[] = {{450, true, 0x8000}, {450, false, 0xC000}, {350, true, 0xC000}, {350, false, 0xC800}};
  for (const Case& c : cases) {
    project.proj.ext.panelModel = c.model;
    Bind();
    session.isGlobalScreen = c.global;
    // The run before has replaced the declarations with its tables, so every case needs them
    // encoded anew.
    buffers.declarations =
        test::EncodeDeclarations({{0x1234, 0xFFFF, 0xFFFF, {{"01", "D00100", 10, 1, 0x01, {}}}}});
    // Drops the list records of the previous run, which would otherwise be read as references.
    buffers.references.clear();
    ASSERT_EQ(Run(c.model < 400), 0) << session.log.text();
    EXPECT_EQ(FirstIndex(), c.index) << c.model << " global " << c.global;
  }
}

// Device records are in the panel's byte order (little-endian only for models 600-699); the
// table heads stay little-endian on every model.
TEST_F(ScreenDevices, RecordByteOrderAtTheModelRangeEnds) {
  // Heads that begin with 0x12 belong to the Pac path: its records take 18 bytes instead of 20
  // because they lack the closing AA AA.
  struct Case {
    uint32_t model;
    bool global;
    const char* head;  // the first table's head and the first record's first eight bytes
  } cases[] = {
      {599, true, "14 00 00 00 12 00 00 00 12 34 FF FF FF FF 80 00"},
      {600, true, "14 00 00 00 12 00 00 00 34 12 FF FF FF FF 00 80"},
      {699, false, "14 00 00 00 12 00 00 00 34 12 FF FF FF FF 00 C0"},
      {700, false, "14 00 00 00 12 00 00 00 12 34 FF FF FF FF C0 00"},
      {750, true, "14 00 00 00 12 00 00 00 12 34 FF FF FF FF 80 00"},
      {200, false, "12 00 00 00 12 00 00 00 12 34 FF FF FF FF C8 00"},
      {399, true, "12 00 00 00 12 00 00 00 12 34 FF FF FF FF C0 00"},
  };
  for (const Case& c : cases) {
    project.proj.ext.panelModel = c.model;
    Bind();
    session.isGlobalScreen = c.global;
    buffers.declarations =
        test::EncodeDeclarations({{0x1234, 0xFFFF, 0xFFFF, {{"01", "D00100", 10, 1, 0x01, {}}}}});
    buffers.references.clear();
    ASSERT_EQ(Run(c.model < 400), 0) << session.log.text();
    // An empty reference list: the table is its count word alone.
    ASSERT_GE(buffers.declarations.size(), 18u);
    // With no references the first table starts at offset 2. Its head gives the byte sizes of the
    // records and of the frames.
    EXPECT_EQ(Hex({buffers.declarations.data(), 2}, true), "00 00") << c.model;
    EXPECT_EQ(Hex({buffers.declarations.data() + 2, 16}, true), c.head) << c.model;
  }
}

TEST_F(ScreenDevices, PerScreenLimits) {
  // The limits are inclusive: 64 * 250 = 16000 and 8 * 250 + 48 = 2048 points pass, and one point
  // more fails.
  struct Case {
    bool pac;
    uint16_t declarations;
    uint16_t extra;
    const char* message;
  } cases[] = {
      {false, 64, 0, nullptr},
      {false, 64, 1, "Screen[MAIN] : Total device number exceeds limit (16000/screen).(EL061)\n"},
      {true, 8, 48, nullptr},
      {true, 8, 49, "Screen[MAIN] : Total device number exceeds limit (2048/screen).(EC105)\n"},
  };
  for (const Case& c : cases) {
    project.proj.ext.panelModel = c.pac ? 350 : 450;
    Bind();
    Group g{0x1234, 0xFFFF, 0xFFFF, {}};
    // The same device is declared again and again under different addresses. Its points count each
    // time, or the sum would never reach the limit.
    for (uint16_t i = 0; i < c.declarations; ++i)
      g.decls.push_back({"01", "M0000", uint16_t(i), 250, 0x01, {}});
    if (c.extra) g.decls.push_back({"01", "D00000", 999, c.extra, 0x01, {}});
    buffers.declarations = test::EncodeDeclarations({g});
    buffers.references.clear();
    int16_t r = Run(c.pac);
    if (c.message) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(session.log.text(), c.message);
      // A failed run must not leave the raw declarations behind, where they could be taken for
      // finished tables.
      EXPECT_TRUE(buffers.declarations.empty());
    } else {
      EXPECT_EQ(r, 0) << session.log.text();
    }
  }
}

TEST_F(ScreenDevices, NoDevicesAndUnsupportedCodes) {
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(buffers.declarations.empty());
  EXPECT_EQ(session.log.length, 0u);
  // The device code is checked even when the screen has no devices: the same empty input that
  // passed above now fails.
  project.proj.head.options[0] = "..";
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(session.log.text(),
            "Connection machine(PLC) error : this PLC model is not supported.(EL060)\n");
}

// The first bad name ends the work: the log has no line for D99999 behind it. The message shows
// the station as declared, with two digits, and both buffers end up empty.
TEST_F(ScreenDevices, RejectedNameReportsOnceAndFails) {
  buffers.declarations = test::EncodeDeclarations(
      {{0x1234, 0xFFFF, 0xFFFF,
        {{"01", "Q12345", 1, 1, 0x01, {}}, {"01", "D99999", 2, 1, 0x01, {}}}}});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(session.log.text(), "Screen[MAIN] Device[01~Q12345] : Invalid device name declaration.(EC035)\n");
  EXPECT_TRUE(buffers.declarations.empty());
  EXPECT_TRUE(buffers.references.empty());
}

// Three points from D03070 reach D03072. The message names that point, the first one out of range,
// and not the start of the declaration.
TEST_F(ScreenDevices, DriverErrorsDiscardTheTables) {
  buffers.declarations = test::EncodeDeclarations(
      {{0x1234, 0xFFFF, 0xFFFF, {{"01", "D03070", 1, 3, 0x01, {}}, {"01", "D00001", 2, 1, 0x01, {}}}}});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(session.log.text(),
            "Screen [MAIN] : continuous figure of device[01~D03072] is out of range.(EL062)\n");
  EXPECT_TRUE(buffers.declarations.empty());
}

TEST_F(ScreenDevices, ChainedCyclicDeclarationsMakeOneListRecord) {
  auto r1 = test::ProgramReference("01", 1, "D00100", 4);
  auto r2 = test::ProgramReference("01", 20, "D00101", 23);
  auto r3 = test::ProgramReference("01", 40, "D00102", 43);
  // Flags 0x91 are read, continued and cyclic; 0x81 has no continued bit and so ends the chain.
  // The chain's record takes its device text from this last declaration and counts 1 + 1 + 1 = 3
  // points. D00200 is not cyclic and gets a record of its own.
  buffers.declarations = test::EncodeDeclarations({{0x1234, 0xFFFF, 0xFFFF,
                                                    {{"01", "D00100", 1, 1, 0x91, {r1}},
                                                     {"01", "D00101", 2, 1, 0x91, {r2}},
                                                     {"01", "D00102", 3, 1, 0x81, {r3}},
                                                     {"01", "D00200", 4, 3, 0x01, {}}}}});
  ASSERT_EQ(Run(), 0) << session.log.text();
  auto records = DecodeDeviceListRecords(buffers.references);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  const DeviceListRecord& chain = (*records)[0];
  EXPECT_EQ(chain.device, "001~D00102");
  EXPECT_EQ(chain.pointCount, 3);
  ASSERT_EQ(chain.references.size(), 3u);
  EXPECT_EQ(chain.references[0], r3) << "newest first; the last one is not continued";
  // References from continued declarations get 0x80 in bytes 4 and 26, the bytes ahead of the two
  // positions. That is why these entries cannot be compared with r2 and r1 as a whole.
  EXPECT_EQ(chain.references[1][4], 0x80);
  EXPECT_EQ(chain.references[1][26], 0x80);
  EXPECT_EQ(chain.references[2][7], 'D');
  EXPECT_EQ((*records)[1].pointCount, 3) << "an event declaration counts its points";
}

// The point count of a cyclic chain of a double-word device is halved (integer division); an
// event declaration keeps its count.
TEST_F(ScreenDevices, DoubleWordChainsCountHalf) {
  // Treats a device as double-word when its text contains D00, so the D chains are halved and the
  // M chain is not.
  buffers.isDoubleWordDevice = [](const BuildSession&, const char* text) {
    return std::string(text).find("D00") != std::string::npos;
  };
  // Four list records come out of eight declarations: chains of 3, 2 and 2 points, and one event
  // declaration between them.
  buffers.declarations = test::EncodeDeclarations({{0x1234, 0xFFFF, 0xFFFF,
                                                    {{"01", "D00100", 1, 1, 0x91, {}},
                                                     {"01", "D00101", 2, 1, 0x91, {}},
                                                     {"01", "D00102", 3, 1, 0x81, {}},
                                                     {"01", "D00200", 4, 1, 0x91, {}},
                                                     {"01", "D00201", 5, 1, 0x81, {}},
                                                     {"01", "D00300", 6, 3, 0x01, {}},
                                                     {"01", "M0000", 7, 1, 0x91, {}},
                                                     {"01", "M0016", 8, 1, 0x81, {}}}}});
  ASSERT_EQ(Run(), 0) << session.log.text();
  auto records = DecodeDeviceListRecords(buffers.references);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 4u);
  EXPECT_EQ((*records)[0].pointCount, 1) << "3 chained, halved";
  EXPECT_EQ((*records)[1].pointCount, 1) << "2 chained, halved";
  EXPECT_EQ((*records)[2].pointCount, 3) << "an event declaration keeps its count";
  EXPECT_EQ((*records)[3].pointCount, 2) << "no double word";
}

// On models 200-399 a program place gets the index with bits 15 and 14 at its own offset (no
// step of 2), a control place bit 15 alone; the reference table lists both little-endian.
TEST_F(ScreenDevices, FirstGenerationReferencesKnownAnswers) {
  project.proj.ext.panelModel = 350;
  Bind();
  buffers.declarations = test::EncodeDeclarations({
      {0x1234, 0xFFFF, 0xFFFF, {{"01", "D00100", 10, 1, 0x01, {}}}},
      {0x1234, 0, 1, {{"01", "D00200", 30, 1, 0x01, {}}}},
  });
  buffers.references = test::EncodeReferences({
      {0xFFFF, 0xFFFF, 0x8000, 10, 4},
      {0, 1, 0x8000, 30, 6},
  });
  buffers.parts = {{"PART1", {"SW1", "LAMP1"}}};
  ASSERT_EQ(Run(true), 0) << session.log.text();
  // The first device has index 0xC800, written at place 4 itself and listed as 100 + 4 = 104
  // (0x68).
  EXPECT_EQ(Hex(program, true), "00 00 00 00 C8 00 00 00 00 00 00 00 00 00 00 00");
  // The second device follows with 0xC801; without bit 14 this is 0x8801.
  EXPECT_EQ(Hex(controls, true), "00 00 00 00 00 00 88 01 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex({buffers.declarations.data(), 14}, true), "02 00 00 C8 68 00 00 00 01 88 CE 00 00 00");
}

TEST(ScreenPartTable, DecodesPartsAndControls) {
  plat::ByteWriter w(plat::Endian::Little);
  // The 12 leading bytes yield no part. No part count is written either: a part is a 10-byte name,
  // a count word and that many 10-byte control names.
  w.zeros(12);
  w.fixedString("P1", 10);
  w.u16(2);
  w.fixedString("C1", 10);
  w.fixedString("C2", 10);
  auto parts = DecodeScreenPartTable(w.data());
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 1u);
  EXPECT_EQ((*parts)[0].controls[1], "C2");
  plat::Bytes cut = w.data();
  // One byte less cuts the name of C2, and the whole table is refused instead of being returned
  // with one control.
  cut.pop_back();
  EXPECT_FALSE(DecodeScreenPartTable(cut));
}

}  // namespace
}  // namespace kiltrum

namespace kiltrum {
namespace {

// Calls the emitter with hand-made items to show how block records share indexes and frame space
// with the items of the first table.
TEST(EmitPlcDeviceTable, BlockRecordsAndDataLeadTheFirstTable) {
  test::ProjectFixture project(QX_TEST_TMP "/emit");
  BuildSession session;
  session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  DeviceTables t(session);
  t.NextDeviceIndex = 5;
  DeviceItem block;
  block.GroupKind = kGroupFirst;
  DeviceItem unused;
  // A block record of kind 0xFFFF is not written and takes no index: the block gets 5 and the
  // first item gets 6.
  unused.GroupKind = 0xFFFF;
  t.BlockRecords = {block, unused};
  t.BlockData = {0xB1, 0xB2, 0xB3, 0xB4};
  std::vector<DeviceItem> items(2);
  items[0].GroupKind = kGroupFirst;
  items[0].ControlIndex = 0xFFFF;
  // Bits 5 and 6 move to bits 13 and 14 of the position word, and the read bit keeps bit 15 clear:
  // with position 1 this gives 0x6001.
  items[0].Flags = 0x61;  // read, bits 5-6 set
  items[0].FramePosition = 1;
  items[1].GroupKind = kGroupSecond;
  items[1].ControlIndex = 7;
  // The offset counts within the shared frames, while the output counts within each table. F1 and
  // F2 go to the first table, so offset 2 becomes 0 in the second. In the first table the 4 bytes
  // of block data come ahead, so offset 0 becomes 4.
  items[1].FrameOffset = 2;
  items[1].FramePosition = 1;  // write
  const uint8_t frames[] = {0xF1, 0xF2, 0xF3};
  EmitPlcDeviceTable(t, items, frames);
  EXPECT_EQ(Hex(t.firstTable, true),
            "3C 00 00 00 06 00 00 00 "
            "12 34 00 00 00 00 80 05 FF FF FF FF 00 00 00 00 00 00 AA AA "
            "12 34 00 00 FF FF 80 06 FF FF FF FF 00 04 60 01 00 00 AA AA "
            "B1 B2 B3 B4 F1 F2");
  EXPECT_EQ(Hex(t.secondTable, true),
            "14 00 00 00 01 00 00 00 "
            "23 45 00 00 45 45 80 07 FF FF FF FF 00 00 80 01 00 00 AA AA "
            "F3");
  EXPECT_EQ(t.NextDeviceIndex, 8);

  // The same tables object is used again: the index runs on from 8 and now carries bit 14 as well
  // (0xC008), and firstTable is replaced, not extended.
  t.pac = true;
  t.BlockRecords.clear();
  t.BlockData.clear();
  std::vector<DeviceItem> one(1);
  one[0].GroupKind = kGroupFirst;
  one[0].Flags = 1;
  EmitPlcDeviceTable(t, one, {});
  EXPECT_EQ(Hex(t.firstTable, true),
            "12 00 00 00 00 00 00 00 12 34 00 00 45 45 C0 08 FF FF FF FF 00 00 00 00 00 00");
  BufFree(session.log);
}

}  // namespace
}  // namespace kiltrum
