// A project whose controls and programs are bound to PLC devices, converted by the library's own
// screen converter and linked: the device uses reach the ".PLC" list and the ".DT5" file, the
// screens' device tables reach the PLC device block of the transmission file, and a control's
// device in the list leads back to the control's fields in its screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/transmission_file.h"
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/grow_buffer.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace kiltrum {
namespace {

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};
constexpr size_t kDriverSize = 48;

RecordBytes Bound(RecordBytes rec, const char* device) {
  fixtures::BindDevice(rec, "00", device);
  return rec;
}

plat::Bytes GlobalScreen() {
  auto screen = fixtures::Screen(640, 480);
  screen->program.SetText("CONF\nCYCLIC 00~D0300\nEND CONF\n");
  return EncodeScreenFile(*screen, kEverywhere, {}, true);
}

plat::Bytes ScreenWith(const char* part, std::vector<RecordBytes> controls) {
  auto library = fixtures::LibraryPart(200, 100);
  for (RecordBytes& c : controls) AppendControl(library->controls, c);
  auto screen = fixtures::Screen(640, 480);
  AppendPart(screen->parts, fixtures::Part(part, Rect16{{0, 0}, {199, 99}}, *library));
  return EncodeScreenFile(*screen, kEverywhere, {});
}

// The device uses of a compiled screen file: the sixth table behind its device-section record.
// Nothing when the record does not lead to it.
plat::Bytes DeviceUses(const plat::Bytes& pob) {
  if (pob.size() < 144 + 28) return {};
  const size_t record = 144 + size_t(plat::LoadU32(pob.data() + 144 + 24, plat::Endian::Little));
  if (record > pob.size() || pob.size() - record < 24) return {};
  const uint32_t at = plat::LoadU32(pob.data() + record + 20, plat::Endian::Little);
  if (at == 0 || at > pob.size() - record) return {};
  return plat::Bytes(pob.begin() + long(record + at), pob.end());
}

// One sub-table of the PLC device block: the registration number and device index of each
// device record (the records end at the 0xFF record in front of the protocol data).
struct Tagged {
  uint16_t reg, index;
  bool operator==(const Tagged&) const = default;
};

std::vector<std::vector<Tagged>> PlcSubTables(std::span<const uint8_t> block, plat::Endian e) {
  std::vector<std::vector<Tagged>> out(4);
  if (block.size() < 16) return out;
  uint32_t start[4];
  for (size_t j = 0; j < 4; ++j) start[j] = plat::LoadU32(block.data() + 4 * j, e);
  for (size_t j = 0; j < 4; ++j) {
    if (start[j] == 0) continue;
    size_t end = block.size();
    for (size_t k = j + 1; k < 4; ++k)
      if (start[k] != 0) {
        end = start[k];
        break;
      }
    for (size_t at = start[j]; at + 20 <= end; at += 20) {
      const uint8_t* r = block.data() + at;
      if (plat::LoadU32(r, e) == 0xFFFFFFFF) break;
      out[j].push_back({plat::LoadU16(r, e), plat::LoadU16(r + 6, e)});
    }
  }
  return out;
}

TEST(DeviceListLink, DevicesOfControlsAndProgramsReachTheListAndTheCommunicationTables) {
  // Both byte orders: the compiled screens keep their bookkeeping in the PC's order on each.
  for (uint32_t model : {450u, 650u}) {
    SCOPED_TRACE(model);
    const plat::Endian e = model == 650 ? plat::Endian::Little : plat::Endian::Big;
    test::DownloadProject p("devicelist" + std::to_string(model), model);
    p.proj.head.options[0] = "10";
    plat::Bytes driver(kDriverSize, 0);
    test::Save(p.systemDir + "COM10.PT5", driver);
    p.Register(0, "BASE");
    p.Register(1, "MAIN");
    p.Register(3, "SUB");
    test::Save(p.projectDir + "BASE.PAD", GlobalScreen());
    test::Save(p.projectDir + "MAIN.PAD",
               ScreenWith("P", {Bound(fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}), "M0100"),
                                Bound(fixtures::Lamp("LA", Rect16{{30, 0}, {49, 19}}), "M0101")}));
    test::Save(p.projectDir + "SUB.PAD",
               ScreenWith("Q", {Bound(fixtures::NumberIndicator("NI", {60, 0}), "D0200")}));
    plat::Bytes uses;
    for (const char* screen : {"BASE", "MAIN", "SUB"}) {
      p.Bind();
      ASSERT_EQ(MakeScreenPob(p.session, (p.projectDir + screen + ".PAD").c_str()), 0) << p.Log();
      auto pob = plat::LoadFile(p.Out(std::string(screen) + ".POB"));
      ASSERT_TRUE(pob.ok());
      plat::Bytes u = DeviceUses(*pob);
      uses.insert(uses.end(), u.begin(), u.end());
    }
    p.proj.ext.logReset = 0;
    p.Bind();
    ASSERT_EQ(MakeYraData5(p.session), 1) << p.Log();
    EXPECT_EQ(p.Log(), "");

    // Every declared device, program devices with empty part and control names.
    EXPECT_EQ(test::Slurp(p.Out("DEMO.PLC")),
              "[PLC DEVICE]\r\n"
              "000001=BASE, , , 00~D0300, R, C, 1\r\n"
              "000002=MAIN, P, SW, 00~M0100, W, E, 1\r\n"
              "000003=MAIN, P, LA, 00~M0101, R, C, 1\r\n"
              "000004=SUB, Q, NI, 00~D0200, R, C, 1\r\n");
    // The device data file holds the screens' device-use records byte for byte.
    auto dt5 = plat::LoadFile(p.Out("DEMO.DT5"));
    ASSERT_TRUE(dt5.ok());
    EXPECT_FALSE(uses.empty());
    EXPECT_TRUE(*dt5 == uses);

    // Section 2: the PLC device block behind the port's driver, each record tagged with the
    // registration number of its screen: the global screen's cyclic device, the switch's
    // event device, the lamp's and the indicator's cyclic devices.
    auto file = plat::LoadFile(p.Out(model == 650 ? "DEMO.YP6" : "DEMO.YP5"));
    ASSERT_TRUE(file.ok());
    auto layout = DecodeYp5(*file, e);
    ASSERT_TRUE(layout.ok()) << layout.error();
    const Yp5DirectoryEntry& s2 = layout->directory[1];
    std::span<const uint8_t> section(file->data() + s2.offset, s2.length);
    ASSERT_GE(section.size(), 16u);
    ASSERT_EQ(plat::LoadU16(section.data() + 8, e), 1);  // port 0 is present
    const uint32_t driverAt = plat::LoadU32(section.data() + 12, e);
    ASSERT_LT(driverAt + kDriverSize, section.size());
    const auto sub = PlcSubTables(section.subspan(driverAt + kDriverSize), e);
    EXPECT_EQ(sub[0], std::vector<Tagged>{});                        // GLOBAL EVENT
    EXPECT_EQ(sub[1], (std::vector<Tagged>{{0, 0x8000}}));            // GLOBAL CYCLIC
    EXPECT_EQ(sub[2], (std::vector<Tagged>{{1, 0xC000}}));            // LOCAL EVENT
    EXPECT_EQ(sub[3], (std::vector<Tagged>{{1, 0xC001}, {3, 0xC000}}));  // LOCAL CYCLIC
  }
}

// The device list leads the device editing back to the control's fields in the screen file: a
// control device of the list, given a new text, is changed in the screen the build came from.
TEST(DeviceListLink, AControlDeviceOfTheListCanBeEditedInItsScreen) {
  test::DownloadProject p("deviceedit");
  p.proj.head.options[0] = "10";
  test::Save(p.systemDir + "COM10.PT5", plat::Bytes(kDriverSize, 0));
  p.Register(0, "BASE");
  p.Register(1, "MAIN");
  test::Save(p.projectDir + "BASE.PAD", GlobalScreen());
  test::Save(p.projectDir + "MAIN.PAD",
             ScreenWith("P", {Bound(fixtures::Lamp("LA", Rect16{{30, 0}, {49, 19}}), "M0101"),
                              Bound(fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}), "M0100")}));
  for (const char* screen : {"BASE", "MAIN"}) {
    p.Bind();
    ASSERT_EQ(MakeScreenPob(p.session, (p.projectDir + screen + ".PAD").c_str()), 0) << p.Log();
  }
  p.proj.ext.logReset = 0;
  p.Bind();
  ASSERT_EQ(MakeYraData5(p.session), 1) << p.Log();
  ASSERT_NE(test::Slurp(p.Out("DEMO.PLC")).find("=MAIN, P, SW, 00~M0100, W, E, 1\r\n"), std::string::npos);
  const plat::Bytes before = plat::LoadFile(p.projectDir + "MAIN.PAD").value();

  DEV_ENTRY entry{};
  std::strncpy(entry.screen, "MAIN", sizeof entry.screen);
  std::strncpy(entry.part, "P", sizeof entry.part);
  std::strncpy(entry.control, "SW", sizeof entry.control);
  std::strncpy(entry.originalDevice, "00~M0100", sizeof entry.originalDevice);
  std::strncpy(entry.newDevice, "01~M0300", sizeof entry.newDevice);
  entry.access = 1;
  entry.pointCount = 1;
  DEV_LIST99 list{};
  list.project = p.proj;
  BuildSession session;
  session.SetDeviceContext99(&list);
  const int16_t remapped = RemapDevicesPad(session, 1, &entry);
  const std::string log(session.log.text());
  BufFree(session.log);
  ASSERT_EQ(remapped, 0) << log << test::Slurp(p.Out("DEVICE.ERR"));

  // Only the switch's station and name fields changed; the lamp keeps its device.
  const plat::Bytes after = plat::LoadFile(p.projectDir + "MAIN.PAD").value();
  ASSERT_EQ(after.size(), before.size());
  const std::string text(after.begin(), after.end());
  const size_t name = text.find("M0300");
  ASSERT_NE(name, std::string::npos);
  EXPECT_EQ(text.substr(name - 4, 4), std::string("01\0\0", 4));
  EXPECT_EQ(text.find("M0100"), std::string::npos);
  EXPECT_NE(text.find("M0101"), std::string::npos);
  std::vector<size_t> differ;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) differ.push_back(i);
  ASSERT_FALSE(differ.empty());
  EXPECT_GE(differ.front(), name - 4);
  EXPECT_LT(differ.back(), name + 16);
}

}  // namespace
}  // namespace kiltrum
