/*
 * Exercises RemapDevicesPad, which replaces device names inside saved screen files, by running it
 * on small projects written to a temporary directory. A test writes a screen and its built
 * counterpart, then the device data that lists where each device stands, and passes entries
 * pairing an old device with a new one. It then compares the return value, the text of DEVICE.ERR
 * and the bytes of the screen file. The files must exist before the call, and the built file must
 * be newer than the screen, or the call is refused. Most failure cases also check that the screen
 * file is byte for byte as it was.
 */
#include "buildlib/plc/remap_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_list.h"
#include "buildlib/plc/tests/declaration_fixture.h"
#include "model/part_record.h"
#include "model/data_file.h"
#include "model/part_content.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"

namespace kiltrum {
namespace {

namespace fs = std::filesystem;

const Rect16 kAll{{-32768, -32768}, {32767, 32767}};
const char kProgram[] = "A=DEV(01~D00100)\rB=DEV(01~D00100)\r";  // D00100 at 9 and 26

// A file that cannot be opened gives an empty string, so a result of "" does not tell an absent
// file from an empty one. Tests that care about the difference ask fs::exists.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A place in a device reference: the kinds and positions of the station and the name.
DeviceReferenceBytes Reference(const std::string& station, uint8_t stationKind, uint16_t stationPos,
                               const std::string& name, uint8_t nameKind, uint16_t namePos) {
  // ProgramReference fills in the whole reference, and the two kind bytes are then overwritten at
  // offsets 4 (station) and 26 (name). In these tests kind 0 is a place in a program text, 1 a
  // place in a template value and 2 a place in a part's record image.
  DeviceReferenceBytes r = test::ProgramReference(station, stationPos, name, namePos);
  r[4] = stationKind;
  r[26] = nameKind;
  return r;
}

DEV_ENTRY Entry(const char* screen, const char* part, const char* control, const char* original,
                const char* replacement, uint16_t access, uint16_t update, uint16_t count) {
  // The entry starts zeroed and strncpy copies at most the size of each field, so a text that
  // fills its field exactly is left without a terminator.
  DEV_ENTRY e{};
  std::strncpy(e.screen, screen, sizeof e.screen);
  std::strncpy(e.part, part, sizeof e.part);
  std::strncpy(e.control, control, sizeof e.control);
  std::strncpy(e.originalDevice, original, sizeof e.originalDevice);
  std::strncpy(e.newDevice, replacement, sizeof e.newDevice);
  e.access = access;
  e.update = update;
  e.pointCount = count;
  return e;
}

// Each test gets its own project and session. The members list, controlPlace and padBytes carry
// state from the writing helpers to Run and to the checks, so WriteScreen has to come before
// WriteDeviceData, which needs controlPlace for the switch's reference.
class Remap : public testing::Test {
 protected:
  Remap() : project(QX_TEST_TMP "/remap") {}
  ~Remap() override { BufFree(session.log); }

  // Screen MAIN: its program uses 01~D00100 twice, template T1 holds "01~D00100"; part P1 holds
  // switch SW1 bound to 01~D00200 and a program using 01~D00200.
  void WriteScreen(const std::string& name, const std::string& templateValue = "01~D00100") {
    auto screen = fixtures::Screen();
    screen->program.SetText(kProgram);
    screen->templates.Add("T1", templateValue);
    auto lib = fixtures::LibraryPart(64, 64);
    RecordBytes sw = fixtures::Switch("SW1", Rect16{{0, 0}, {15, 15}});
    fixtures::BindDevice(sw, "01", "D00200");
    AppendControl(lib->controls, sw);
    lib->program.SetText("C=DEV(01~D00200)\r");
    AppendPart(screen->parts, fixtures::Part("P1", Rect16{{16, 16}, {79, 79}}, *lib));
    plat::Bytes image = fixtures::PartImage(*lib);
    // The bound device is found by searching the encoded part, which avoids a fixed offset here.
    // The search takes the first match, so the switch's record must stand ahead of the part's
    // program, whose text also contains D00200.
    const std::string device = "D00200";
    auto at = std::search(image.begin(), image.end(), device.begin(), device.end());
    // The name field follows a station field of 4 bytes, so stepping back 4 from the name gives
    // the start of the station. A name found at 200 gives a controlPlace of 196.
    controlPlace = uint32_t(at - image.begin()) - 4;
    padBytes = EncodeScreenFile(*screen, kAll, Point16{}, false);
    ASSERT_TRUE(plat::SaveFile(project.projectDir + name + ".PAD", padBytes));
    ASSERT_TRUE(plat::SaveFile(project.outputDir + name + ".POB", plat::Bytes{1}));
    // The screen file is made 100 seconds older than the built file, which is how a screen
    // unchanged since its build looks. Without this the two times would be nearly equal and the
    // result would depend on the clock.
    Age(project.projectDir + name + ".PAD", 100);
  }

  void Age(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(seconds));
  }

  // Writes the two files that a successful call deletes. The records must agree with the texts of
  // WriteScreen, since a place that does not hold its device makes the call fail.
  void WriteDeviceData(const std::string& screen) {
    std::vector<DeviceListRecord> records(2);
    // The record names the station with three digits, 001, while the screen holds 01, so matching
    // has to allow for both spellings. The program stations are at 6 and 23, three characters
    // before their names at 9 and 26. In the template reference, the 3 in the high byte of 0x0300
    // is the offset of D00100 in 01~D00100.
    records[0] = {screen, "", "", "001~D00100", 'R', 'E', 1,
                  {Reference("01", 0, 6, "D00100", 0, 9), Reference("01", 0, 23, "D00100", 0, 26),
                   Reference("01", 1, 0x0000, "D00100", 1, 0x0300)}};
    // An offset into the part image needs 32 bits, so for kind 2 the station position carries its
    // high half and the name position its low half. The second reference is to the part's own
    // program, with positions counted from the start of that text.
    records[1] = {screen, "P1", "SW1", "001~D00200", 'W', 'E', 1,
                  {Reference("01", 2, uint16_t(controlPlace >> 16), "D00200", 2, uint16_t(controlPlace)),
                   Reference("01", 0, 6, "D00200", 0, 9)}};
    plat::ByteWriter w;
    for (const auto& r : records) EncodeDeviceListRecord(w, r);
    ASSERT_TRUE(plat::SaveFile(project.outputDir + "DEMO.DT5", w.data()));
    ASSERT_TRUE(plat::SaveFile(project.outputDir + "DEMO.PLC", plat::Bytes{'x'}));
  }

  int16_t Run(std::vector<DEV_ENTRY> entries) {
    // The list is reset for each call, so one test can call Run several times without an earlier
    // call's contents leaking in. It is a member because the session is handed its address.
    list = DEV_LIST99{};
    list.project = project.proj;
    session.SetDeviceContext99(&list);
    return RemapDevicesPad(session, uint32_t(entries.size()), entries.data());
  }

  std::unique_ptr<ScreenData> Load(const std::string& name) {
    auto d = std::make_unique<ScreenData>();
    std::string path = project.projectDir + name + ".PAD";
    auto bytes = plat::LoadFile(path);
    EXPECT_TRUE(bytes);
    EXPECT_TRUE(ReadScreenData(*d, *bytes, path));
    return d;
  }

  std::string DeviceErr() { return Slurp(project.outputDir + "DEVICE.ERR"); }

  test::ProjectFixture project;
  BuildSession session;
  DEV_LIST99 list{};
  uint32_t controlPlace = 0;
  plat::Bytes padBytes;
};

// Covers the three kinds of place in one call, one entry for the screen itself and one for a
// control in a part.
TEST_F(Remap, RewritesProgramTemplatesAndControlFields) {
  WriteScreen("MAIN");
  WriteDeviceData("MAIN");
  ASSERT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1),
                 Entry("MAIN", "P1", "SW1", "001~D00200", "03~D00300", 1, 0, 1)}),
            0)
      << session.log.text();
  EXPECT_EQ(DeviceErr(), "");
  auto d = Load("MAIN");
  // Both uses change although the new text is shorter. Replacing nine characters by six moves the
  // second station from 23 to 20, so the recorded positions refer to the old text and cannot be
  // used unadjusted after the first replacement.
  EXPECT_EQ(d->program.Text(), "A=DEV(002~W7)\rB=DEV(002~W7)\r");
  std::string name, value;
  ASSERT_TRUE(d->templates.GetAt(0, name, value));
  EXPECT_EQ(value, "002~W7");
  LibraryPartData part;
  ASSERT_TRUE(LoadPartContent(d->parts.slots[0].record, part));
  // The entry names control SW1, yet the part's program changes too, because the device record for
  // that entry also lists a place in the program.
  EXPECT_EQ(part.program.Text(), "C=DEV(03~D00300)\r");
  RecordView image = GetPartRecordImage(d->parts.slots[0].record);
  // In a control the new device is split at the tilde into its two fields, and the tilde itself is
  // not stored.
  EXPECT_EQ(RecText(image, controlPlace, 4), "03");
  EXPECT_EQ(RecText(image, controlPlace + 4, 16), "D00300");
  // The backup must equal the file as it was before the call, not the rewritten one.
  auto backup = plat::LoadFile(project.projectDir + "MAIN.PA_");
  ASSERT_TRUE(backup);
  EXPECT_EQ(*backup, padBytes);
  // The device data describes positions in the old texts, so it must not outlive a successful
  // change.
  EXPECT_FALSE(fs::exists(project.outputDir + "DEMO.DT5"));
  EXPECT_FALSE(fs::exists(project.outputDir + "DEMO.PLC"));
}

// The device data lists the control field alone, so the part's program keeps 01~D00200 and the
// file keeps its length.
TEST_F(Remap, ControlFieldChangeLeavesEveryOtherByte) {
  WriteScreen("MAIN");
  DeviceListRecord r{"MAIN", "P1", "SW1", "001~D00200", 'W', 'E', 1,
                     {Reference("01", 2, uint16_t(controlPlace >> 16), "D00200", 2,
                                uint16_t(controlPlace))}};
  plat::ByteWriter w;
  EncodeDeviceListRecord(w, r);
  ASSERT_TRUE(plat::SaveFile(project.outputDir + "DEMO.DT5", w.data()));
  ASSERT_EQ(Run({Entry("MAIN", "P1", "SW1", "001~D00200", "07~X1", 1, 0, 1)}), 0)
      << session.log.text();
  plat::Bytes after = plat::LoadFile(project.projectDir + "MAIN.PAD").value();
  ASSERT_EQ(after.size(), padBytes.size());
  std::vector<size_t> differ;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != padBytes[i]) differ.push_back(i);
  ASSERT_FALSE(differ.empty());
  // Station and name take 4 + 16 = 20 bytes side by side, so the first and last changed bytes can
  // be at most 19 apart. A wider spread would mean that something outside the two fields was
  // touched.
  EXPECT_LE(differ.back() - differ.front(), 20u) << "only the station and name fields change";
}

// No device data is written here, so a result of 0 shows that an entry whose old and new devices
// are equal, or an empty list, ends the call before that data is needed.
TEST_F(Remap, NothingChangedReturnsAtOnce) {
  WriteScreen("MAIN");
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "001~D00100", 0, 0, 1)}), 0);
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(fs::exists(project.outputDir + "DEVICE.ERR"));
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), padBytes);
}

// The results are 0 for a usable text, 1 for a name that is too long and 2 for a bad form. Up to
// 15 characters may follow the tilde: D0123456789ABCD has 15 and passes, one more gives 1. The
// form needs exactly one tilde, at index 2 or 3, while an empty name behind it is accepted.
TEST_F(Remap, ConvertedTextsAreCheckedFirst) {
  EXPECT_EQ(CheckConvertedDevice("05~D0123456789ABCD"), 0);
  EXPECT_EQ(CheckConvertedDevice("05~D0123456789ABCDE"), 1);
  EXPECT_EQ(CheckConvertedDevice("05~D0123456789ABCDEF"), 1);
  EXPECT_EQ(CheckConvertedDevice("005~D1"), 0);
  EXPECT_EQ(CheckConvertedDevice("5~D1"), 2);
  EXPECT_EQ(CheckConvertedDevice("05D1"), 2);
  EXPECT_EQ(CheckConvertedDevice("05~D~1"), 2);
  EXPECT_EQ(CheckConvertedDevice(""), 2);
  // Three station digits: the same limit behind the tilde; a tilde at 0, 1 or 4 is refused.
  EXPECT_EQ(CheckConvertedDevice("005~D0123456789ABCD"), 0);
  EXPECT_EQ(CheckConvertedDevice("005~D0123456789ABCDE"), 1);
  EXPECT_EQ(CheckConvertedDevice("0005~D1"), 2);
  EXPECT_EQ(CheckConvertedDevice("~D1"), 2);
  EXPECT_EQ(CheckConvertedDevice("05~"), 0);

  WriteScreen("MAIN");
  WriteDeviceData("MAIN");
  // Both entries are wrong in different ways, and both messages are expected, so the check goes on
  // after the first bad entry and still leaves the screen alone.
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "05~D0123456789ABCDEF", 0, 0, 1),
                 Entry("MAIN", "P1", "SW1", "001~D00200", "D00300", 1, 0, 1)}),
            -1);
  EXPECT_EQ(DeviceErr(),
            "Screen[MAIN].Parts[].Control[] : Converted device description[05~D0123456789ABCDEF] "
            "too long.\r\n"
            "Screen[MAIN].Parts[P1].Control[SW1] : error in a converted device description[D00300].\r\n");
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), padBytes);
}

TEST_F(Remap, ScreenEditedSinceItsBuildIsRefused) {
  WriteScreen("MAIN");
  WriteDeviceData("MAIN");
  // The built file becomes 200 seconds older while the screen is 100 older, so the screen now
  // looks edited 100 seconds after its build. The positions in the device data can then no longer
  // be relied on.
  Age(project.outputDir + "MAIN.POB", 200);
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1)}), -1);
  EXPECT_EQ(DeviceErr(), "Cannot convert Screen[MAIN] for it has been updated.\r\n");
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), padBytes);
}

TEST_F(Remap, NoScreenIsChangedWhenALaterScreenFails) {
  WriteScreen("MAIN");
  // The next WriteScreen overwrites padBytes, so MAIN's bytes are kept aside first.
  plat::Bytes main = padBytes;
  WriteScreen("SUB");
  Age(project.outputDir + "SUB.POB", 200);
  WriteDeviceData("MAIN");
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1),
                 Entry("SUB", "", "", "001~D00100", "002~W7", 0, 0, 1)}),
            -1);
  // MAIN comes first and could be converted by itself, yet it has neither new contents nor a
  // backup. Screens must therefore not be saved until the later ones have passed, and the device
  // data stays for another attempt.
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), main);
  EXPECT_FALSE(fs::exists(project.projectDir + "MAIN.PA_"));
  EXPECT_TRUE(fs::exists(project.outputDir + "DEMO.DT5"));
}

// The new name has 10 characters after the tilde and so passes the limit of 15. The refusal comes
// from the whole template value, which has to fit its field with the unchanged text behind the
// device.
TEST_F(Remap, TemplateValueThatWouldOutgrowItsFieldIsRefused) {
  WriteScreen("MAIN", "01~D00100,ABCDEFGHIJKLMNOPQRST");  // 30 characters, 34 after the change
  WriteDeviceData("MAIN");
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "01~D001000000", 0, 0, 1)}), -1);
  EXPECT_NE(DeviceErr().find("Converted device description[01~D001000000] too long."), std::string::npos);
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), padBytes);
}

TEST_F(Remap, PlaceThatNoLongerHoldsItsDeviceIsReported) {
  // The template now holds D00199 where the device data expects D00100. The two places in the
  // program still match, but one mismatch is enough to stop the change to the whole screen.
  WriteScreen("MAIN", "01~D00199");
  WriteDeviceData("MAIN");
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1)}), -1);
  EXPECT_EQ(DeviceErr(),
            "Screen[MAIN].Parts[].Control[] : original device description[001~D00100] unsuitable "
            "for converting convention.\r\n");
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), padBytes);
}

TEST_F(Remap, MissingDeviceDataOrScreenFails) {
  EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1)}), -1);
  WriteScreen("MAIN");
  WriteDeviceData("MAIN");
  EXPECT_EQ(Run({Entry("GONE", "", "", "001~D00100", "002~W7", 0, 0, 1)}), -1);
  EXPECT_EQ(DeviceErr(), "Screen[GONE] does not exist.\r\n");
  EXPECT_EQ(Run({Entry("MAIN", "P9", "SW1", "001~D00200", "03~D00300", 1, 0, 1)}), 0)
      << "a part pass without references in the device data is skipped";
}

// A place the compiler marked as not convertible (kind 128) on either place stops the call.
TEST_F(Remap, PlaceThatCannotBeConvertedIsReported) {
  // Both rounds use the same project, and the second expects exactly one message again, so
  // DEVICE.ERR is started afresh by each call and not appended to.
  for (bool onName : {false, true}) {
    WriteScreen("MAIN");
    DeviceListRecord r{"MAIN", "", "", "001~D00100", 'R', 'E', 1,
                       {Reference("01", onName ? 0 : 128, 6, "D00100", onName ? 128 : 0, 9)}};
    plat::ByteWriter w;
    EncodeDeviceListRecord(w, r);
    ASSERT_TRUE(plat::SaveFile(project.outputDir + "DEMO.DT5", w.data()));
    EXPECT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1)}), -1);
    EXPECT_EQ(DeviceErr(),
              "Screen[MAIN].Parts[].Control[] : original device description[001~D00100] unsuitable "
              "for converting convention.\r\n");
    EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), padBytes);
    EXPECT_TRUE(fs::exists(project.outputDir + "DEMO.DT5"));
  }
}

// A screen file laid out byte by byte as the data-file format gives it (header, colour table,
// drawing, part, template and program blocks), re-mapped: the new file differs only in the
// template and program blocks, whose lengths follow their new texts.
TEST_F(Remap, ScreenFileBytesKnownAnswer) {
  // The block head is 16 bytes, and the length field counts the body without the head. It is
  // written by hand so that the expected bytes do not depend on the encoder under test.
  auto block = [](uint16_t type, const plat::Bytes& body, uint16_t count) {
    plat::ByteWriter w(plat::Endian::Little);
    w.u16(type);
    w.u16(0);
    w.u32(uint32_t(body.size()));
    w.u16(count);
    w.u16(0);
    w.u32(0);
    w.bytes(body);
    return w.take();
  };
  auto text = [](const std::string& s) { return plat::Bytes(s.begin(), s.end()); };
  // Both lengths include the terminating zero. With 01~D00100 the body has 4 + 3 + 4 + 10 = 21
  // bytes, and with 002~W7 it has 18.
  auto templates = [&](const std::string& value) {
    plat::ByteWriter w(plat::Endian::Little);
    w.u32(3);
    // The explicit length of 3 keeps the terminator, which a string built from the literal alone
    // would drop.
    w.bytes(text(std::string("T1", 3)));
    w.u32(uint32_t(value.size() + 1));
    w.bytes(text(value + '\0'));
    return w.take();
  };
  plat::ByteWriter head(plat::Endian::Little);
  head.bytes(text(std::string("QXSYSID", 8)));
  head.zeros(258);
  for (uint16_t v : {1, 0x0400, 640, 480, 0, 4, 16, 3}) head.u16(v);
  head.zeros(6);
  for (int i = 0; i < 256; ++i) head.u32(i < 16 ? 0x02000000u + uint32_t(i) * 0x010101u : 0);
  plat::Bytes fixed = head.take();
  plat::Bytes tail = block(1, {}, 0);
  plat::Bytes parts = block(3, {}, 0);
  tail.insert(tail.end(), parts.begin(), parts.end());
  auto file = [&](const std::string& value, const std::string& program) {
    plat::Bytes out = fixed;
    out.insert(out.end(), tail.begin(), tail.end());
    plat::Bytes t = block(4, templates(value), 1);
    plat::Bytes p = block(5, text(program + '\0'), 1);
    out.insert(out.end(), t.begin(), t.end());
    out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // Guards the hand-made layout itself: 8 + 258 + 16 + 6 + 1024 = 1312 bytes before the first
  // block.
  ASSERT_EQ(fixed.size(), 1312u);
  plat::Bytes before = file("01~D00100", "A=DEV(01~D00100)\r");
  ASSERT_TRUE(plat::SaveFile(project.projectDir + "MAIN.PAD", before));
  ASSERT_TRUE(plat::SaveFile(project.outputDir + "MAIN.POB", plat::Bytes{1}));
  Age(project.projectDir + "MAIN.PAD", 100);
  DeviceListRecord r{"MAIN", "", "", "001~D00100", 'R', 'E', 1,
                     {Reference("01", 0, 6, "D00100", 0, 9), Reference("01", 1, 0x0000, "D00100", 1, 0x0300)}};
  plat::ByteWriter w;
  EncodeDeviceListRecord(w, r);
  ASSERT_TRUE(plat::SaveFile(project.outputDir + "DEMO.DT5", w.data()));
  ASSERT_EQ(Run({Entry("MAIN", "", "", "001~D00100", "002~W7", 0, 0, 1)}), 0) << session.log.text();
  // The same builder makes the expected file from the new texts, so the block lengths must follow:
  // the program body shrinks from 18 to 15 bytes. Comparing as hex makes a difference readable in
  // the failure output.
  EXPECT_EQ(plat::Hex(plat::LoadFile(project.projectDir + "MAIN.PAD").value(), true),
            plat::Hex(file("002~W7", "A=DEV(002~W7)\r"), true));
  EXPECT_EQ(plat::LoadFile(project.projectDir + "MAIN.PA_").value(), before);
}

}  // namespace
}  // namespace kiltrum
