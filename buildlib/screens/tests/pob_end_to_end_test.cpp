// A screen whose controls and programs use PLC devices, converted by the library's own compiler
// and device tables into its panel file; the file is read back section by section.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "buildlib/compiler/opcode_expr.h"
#include "buildlib/frame/build_bodies.h"
#include "buildlib/screens/tests/screen_test_support.h"
#include "model/record_access.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};
constexpr size_t kSectionTable = 144;

// Read access to a finished panel file: the PC-order bookkeeping and the panel-order data.
struct PobFile {
  plat::Bytes b;
  plat::Endian e;

  uint16_t Le16(size_t at) const { return plat::LoadU16(b.data() + at, plat::Endian::Little); }
  uint32_t Le32(size_t at) const { return plat::LoadU32(b.data() + at, plat::Endian::Little); }
  uint16_t U16(size_t at) const { return plat::LoadU16(b.data() + at, e); }
  uint32_t U32(size_t at) const { return plat::LoadU32(b.data() + at, e); }
  size_t Table(size_t i) const { return kSectionTable + Le32(kSectionTable + 4 * i); }
  size_t Directory() const { return Table(2); }
  size_t Head() const { return Table(5); }
  size_t OperationCode() const { return Head() - Le32(6); }
  // The screen's own program and the first part's entry, program and control records.
  size_t ScreenProgram() const { return Directory() + U32(Directory() + 4); }
  size_t PartEntry() const { return Directory() + 16 + U32(Directory() + 16); }
  size_t PartProgram() const { return PartEntry() + U32(PartEntry() + 4); }
  size_t Control(size_t k) const {
    const size_t slots = PartEntry() + U32(PartEntry() + 12);
    return slots + U32(slots + 4 * k);
  }
  // Sections 25 and 26 through the device-section record (PC order on every model).
  size_t DeviceSection(size_t i) const { return Table(6) + Le32(Table(6) + 4 * (i - 21)); }
};

struct DeviceRecord {
  uint16_t kind, part, control, index, frameOffset, framePosition, bitMask;
  bool operator==(const DeviceRecord&) const = default;
};

// One of the device tables: its records and its request frames, each without its length word.
struct DeviceTable {
  std::vector<DeviceRecord> records;
  std::vector<std::string> frames;
};

DeviceTable ReadDeviceTable(const PobFile& f, size_t& at) {
  DeviceTable t;
  const uint32_t recordBytes = f.Le32(at), dataLength = f.Le32(at + 4);
  at += 8;
  for (size_t r = 0; r < recordBytes / 20; ++r, at += 20) {
    EXPECT_EQ(f.U16(at + 18), 0xAAAA);
    t.records.push_back({f.U16(at), f.U16(at + 2), f.U16(at + 4), f.U16(at + 6), f.U16(at + 12),
                         f.U16(at + 14), f.U16(at + 16)});
  }
  const size_t end = at + dataLength;
  while (at + 2 <= end) {
    const uint16_t n = f.U16(at);
    t.frames.emplace_back(f.b.begin() + long(at + 2), f.b.begin() + long(at + 2 + n));
    at += 2 + n;
  }
  EXPECT_EQ(at, end);
  return t;
}

struct ListedDevice {
  std::string part;
  std::optional<std::string> control;  // not compared when empty
  std::string device;
  char access, update;
  uint16_t points, references;
};

std::vector<ListedDevice> ReadDeviceList(const PobFile& f, size_t at) {
  std::vector<ListedDevice> out;
  auto text = [&](size_t from, size_t n) {
    std::string s(f.b.begin() + long(from), f.b.begin() + long(from + n));
    return s.substr(0, s.find('\0'));
  };
  while (at + 58 <= f.b.size()) {
    EXPECT_EQ(text(at, 10), "MAIN");
    out.push_back({text(at + 10, 10), text(at + 20, 10), text(at + 30, 22), char(f.b[at + 52]),
                   char(f.b[at + 53]), f.Le16(at + 54), f.Le16(at + 56)});
    at += 58 + 29 * size_t(out.back().references);
  }
  EXPECT_EQ(at, f.b.size());
  return out;
}

std::string Frame(const std::string& body) { return "\x02" + body + "\x82\x82\x03"; }

std::unique_ptr<ScreenData> DeviceScreen(const std::string& filter,
                                          const std::string& indicatorDevice = "D100") {
  auto part = fixtures::LibraryPart(200, 100);
  RecordBytes sw = fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}});
  fixtures::BindDevice(sw, "1", "M10");
  SetRecU16(sw, 134, 1);  // synchronised: the switch also reads its device, as a second kind
  AppendControl(part->controls, sw);
  RecordBytes ni = fixtures::NumberIndicator("NI", {60, 0});
  fixtures::BindDevice(ni, "1", indicatorDevice);
  SetRecText(ni, 132, 32, filter);
  AppendControl(part->controls, ni);
  RecordBytes lamp = fixtures::Lamp("LM", Rect16{{0, 40}, {19, 59}});
  fixtures::BindDevice(lamp, "1", "MTBL(5)");
  AppendControl(part->controls, lamp);
  part->program.SetText("CONF\nY% = 1~D500\nEND CONF\n");
  auto screen = fixtures::Screen();
  AppendPart(screen->parts, fixtures::Part("P", Rect16{{0, 0}, {199, 99}}, *part));
  screen->program.SetText("CONF\nCYCLIC 1~D200 * 2\nX% = 1~D300\nEND CONF\n");
  return screen;
}

TEST(PobEndToEnd, DevicesFiltersAndProgramsOfAScreenReachItsPanelFile) {
  for (uint32_t model : {450u, 650u}) {
    SCOPED_TRACE(model);
    Project project("devices" + std::to_string(model), model);
    project.options[0] = "FE";  // a PLC of type 58
    project.options[6] = "01";  // a host with memory tables
    project.WritePad("MAIN", EncodeScreenFile(*DeviceScreen("X*0.1+5"), kEverywhere, {}));
    project.Bind();
    ASSERT_EQ(kiltrum::MakeScreenPob(project.session, project.PadPath("MAIN").c_str()), 0)
        << project.Log();
    EXPECT_EQ(project.Log(), "");
    const plat::Endian e = model == 650 ? plat::Endian::Little : plat::Endian::Big;
    PobFile f{project.Pob("MAIN"), e};
    ASSERT_GT(f.b.size(), kSectionTable + 28);

    // Device indices of a local screen count from 16384, with bit 15 set. Events first, in the
    // order the compiler numbered them: D300 of the screen's program, the switch's M10 and D500
    // of the part's program; then the cyclic points by name, the second kind last.
    size_t at = f.DeviceSection(25);
    const uint16_t listed = f.Le16(at);
    ASSERT_EQ(listed, 1);
    const uint16_t listedIndex = f.Le16(at + 2);
    const uint32_t listedPlace = f.Le32(at + 4);
    at += 8;
    const DeviceTable events = ReadDeviceTable(f, at);
    const DeviceTable cyclic = ReadDeviceTable(f, at);
    const DeviceTable second = ReadDeviceTable(f, at);
    EXPECT_EQ(at, f.DeviceSection(26));
    EXPECT_EQ(events.records, (std::vector<DeviceRecord>{
                                  {0x1234, 0, 0xFFFF, 0xC000, 0, 0x0001, 0xFFFF},
                                  {0x1234, 1, 0, 0xC001, 18, 0x8001, 0xFFFF},
                                  {0x1234, 1, 0xFFFF, 0xC002, 36, 0x0001, 0xFFFF},
                              }));
    EXPECT_EQ(events.frames, (std::vector<std::string>{Frame("014601D00300"),
                                                       Frame("014501M0010\x80"),
                                                       Frame("014601D00500")}));
    EXPECT_EQ(cyclic.records, (std::vector<DeviceRecord>{
                                  {0x1234, 1, 1, 0xC003, 0, 0x0001, 0xFFFF},
                                  {0x1234, 0, 0xFFFF, 0xC004, 18, 0x0001, 0xFFFF},
                                  {0x1234, 0, 0xFFFF, 0xC005, 18, 0x0002, 0xFFFF},
                              }));
    EXPECT_EQ(cyclic.frames,
              (std::vector<std::string>{Frame("014601D00100"), Frame("014602D00200")}));
    // The switch's second device is read as the word that holds bit 10.
    EXPECT_EQ(second.records,
              (std::vector<DeviceRecord>{{0x2345, 1, 0x8000, 0xC006, 0, 0x0001, 0x0400}}));
    EXPECT_EQ(second.frames, (std::vector<std::string>{Frame("014601WM0000")}));

    // The indices reached the controls' device slots and the programs' device words.
    const size_t sw = f.Control(0), ni = f.Control(1), lamp = f.Control(2);
    EXPECT_EQ(f.U16(sw + 34), 0xC001);
    EXPECT_EQ(f.U16(sw + 16), 0xC006);
    EXPECT_EQ(f.U16(ni + 16), 0xC003);
    EXPECT_EQ(f.U16(lamp + 16), 5);  // a memory-table device: its table number
    const uint32_t d300 = model == 650 ? 0xC000000E : 0xB000C000;
    EXPECT_EQ(f.U16(f.ScreenProgram() + 12), 0x0200);
    EXPECT_EQ(f.U32(f.ScreenProgram() + 14), d300);
    EXPECT_EQ(f.U16(f.PartProgram() + 12), 0x0200);
    EXPECT_EQ(f.U32(f.PartProgram() + 14), d300 + (model == 650 ? 0x20000 : 2));
    // The listed reference names the switch's second slot, counted from the directory.
    EXPECT_EQ(listedIndex, 0xC006);
    EXPECT_EQ(listedPlace, sw + 16 - f.Directory());

    // The filter's code lies where the indicator's code field points, in the panel's order.
    const int32_t distance = int32_t(f.U32(ni + 28));
    const size_t code = size_t(int64_t(ni) + distance);
    kiltrum::compiler::OperationCode expected =
        kiltrum::compiler::CompileOperationCode("X*0.1+5", kiltrum::compiler::kOperationInteger, e);
    ASSERT_EQ(expected.result, 0);
    ASSERT_GE(code, f.OperationCode());
    ASSERT_LE(code + expected.code.size(), f.Head());
    EXPECT_EQ(plat::Bytes(f.b.begin() + long(code), f.b.begin() + long(code + expected.code.size())),
              expected.code);

    // The device list names where each device is used, a control's device with the place of
    // its fields in the screen file.
    const std::vector<ListedDevice> list = ReadDeviceList(f, f.DeviceSection(26));
    const std::vector<ListedDevice> want{
        {"", "", "001~D00300", 'R', 'E', 1, 1}, {"", "", "001~D00200", 'R', 'C', 2, 1},
        {"P", "SW", "001~M0010", 'W', 'E', 1, 1}, {"P", std::nullopt, "001~M0010", 'R', 'C', 1, 1},
        {"P", "NI", "001~D00100", 'R', 'C', 1, 1}, {"P", "", "001~D00500", 'R', 'E', 1, 1},
    };
    ASSERT_EQ(list.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(list[i].part, want[i].part);
      if (want[i].control) {
        EXPECT_EQ(list[i].control, want[i].control);
      }
      EXPECT_EQ(list[i].device, want[i].device);
      EXPECT_EQ(list[i].access, want[i].access);
      EXPECT_EQ(list[i].update, want[i].update);
      EXPECT_EQ(list[i].points, want[i].points);
      EXPECT_EQ(list[i].references, want[i].references);
    }
  }
}

TEST(PobEndToEnd, AControlThatDoesNotCompileFailsTheScreenWithItsLine) {
  struct Case {
    const char* filter;
    const char* device;
    const char* log;
  };
  const Case cases[] = {
      {"X*(2", "D100", "Screen[MAIN].Parts[P].Control[NI] : incorrect operation code.(EL002)\r\n"},
      {"X*0.1+5", "D3072",  // beyond the PLC's data registers
       "Screen[MAIN].Parts[P] Control[NI] : Invalid device name declaration.(EC035)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Project project(std::string("bad") + c.device);
    project.options[0] = "FE";
    project.options[6] = "01";
    project.WritePad("MAIN", EncodeScreenFile(*DeviceScreen(c.filter, c.device), kEverywhere, {}));
    project.Bind();
    EXPECT_EQ(kiltrum::MakeScreenPob(project.session, project.PadPath("MAIN").c_str()), -1);
    EXPECT_EQ(project.Log(), c.log);
    EXPECT_FALSE(project.PobExists("MAIN"));
  }
}

}  // namespace
