// Device re-mapping of a first-generation screen: the edited device texts reach the PAC's
// program text and control records at the places the device data names.
#include <gtest/gtest.h>

#include <cstring>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_list.h"
#include "buildlib/screens/pac_format.h"
#include "buildlib/screens/pac_writer.h"
#include "buildlib/screens/tests/po3_test_support.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;
using namespace gen1_test;
using namespace kiltrum::screens;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

// Packs one reference by byte position: the station text from 0, its kind at 4 and its position in
// 5 and 6, then the name from 7, its kind at 26 and its position in 27 and 28. Texts are cut to 3
// and 18 characters; the zero fill keeps bytes 3 and 25 as their ends.
kiltrum::DeviceReferenceBytes Place(const std::string& station, uint8_t stationKind, uint16_t stationPos,
                                    const std::string& name, uint8_t nameKind, uint16_t namePos) {
  kiltrum::DeviceReferenceBytes r{};
  std::copy_n(station.begin(), std::min<size_t>(station.size(), 3), r.begin());
  r[4] = stationKind;
  plat::StoreU16(r.data() + 5, stationPos, plat::Endian::Little);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 18), r.begin() + 7);
  r[26] = nameKind;
  plat::StoreU16(r.data() + 27, namePos, plat::Endian::Little);
  return r;
}

DEV_ENTRY Entry(const char* part, const char* control, const char* original, const char* replacement) {
  DEV_ENTRY e{};
  std::strncpy(e.screen, "MAIN", sizeof e.screen);
  std::strncpy(e.part, part, sizeof e.part);
  std::strncpy(e.control, control, sizeof e.control);
  std::strncpy(e.originalDevice, original, sizeof e.originalDevice);
  std::strncpy(e.newDevice, replacement, sizeof e.newDevice);
  e.access = 1;
  e.pointCount = 1;
  return e;
}

TEST(PacRemap, ProgramTextAndControlFieldsAreRewritten) {
  Project project("remap", 300);
  auto part = fixtures::LibraryPart(100, 50);
  RecordBytes sw = fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}});
  fixtures::BindDevice(sw, "01", "D100");
  AppendControl(part->controls, sw);
  part->program.SetText("A=01~D100");
  auto screen = fixtures::Screen();
  AppendPart(screen->parts, fixtures::Part("P", Rect16{{0, 0}, {99, 49}}, *part));
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*screen, kEverywhere, {}));
  project.Bind();
  {
    PacWriter w(project.session);
    w.screenName = "MAIN";
    ASSERT_EQ(w.MakePadToPac(), 0);
  }
  // The remap accepts a one-byte PO3 here. Writing it after the PAC keeps it from being the older
  // of the two, which the last check shows to be a ground for refusal.
  WriteFile(project.Folder() + "MAIN.PO3", plat::Bytes{0});
  // The device text of the switch: past the part's 97-byte head, its drawing block (count only),
  // the control block's length and count and the record's code: R+54.
  const uint32_t field = 97 + 4 + 2 + 6 + 2 + 54;
  plat::ByteWriter data(plat::Endian::Little);
  kiltrum::DeviceListRecord control{"MAIN", "P", "SW", "01~D100", 'W', 'E', 1, {}};
  // A control's place is one 32-bit file offset split over the two position fields, the high half
  // with the station and the low half with the name: 165 gives 0 and 165.
  control.references.push_back(Place("01", 2, uint16_t(field >> 16), "D100", 2, uint16_t(field)));
  kiltrum::EncodeDeviceListRecord(data, control);
  kiltrum::DeviceListRecord program{"MAIN", "P", "", "01~D100", 'W', 'E', 1, {}};
  // A program's places are character positions in its text: in A=01~D100 the station starts at 2
  // and the name at 5. The control name of such a record is empty.
  program.references.push_back(Place("01", 0, 2, "D100", 0, 5));
  kiltrum::EncodeDeviceListRecord(data, program);
  WriteFile(project.Folder() + "PRJ.DT4", data.data());

  // The new text is two characters shorter, so the checks below also show that nothing of the old
  // one runs on behind it.
  DEV_ENTRY entries[] = {Entry("P", "SW", "01~D100", "02~M5"), Entry("P", "", "01~D100", "02~M5")};
  ASSERT_EQ(kiltrum::RemapDevicesPac(project.session, 2, entries), 0)
      << std::string(project.session.log.text());
  auto pac = DecodePacFile(ReadFile(project.Folder() + "MAIN.PAC"));
  ASSERT_TRUE(pac.ok()) << pac.error();
  EXPECT_EQ(pac->parts[0].program, "A=02~M5");
  const plat::Bytes& controls = pac->parts[0].controls;
  // The decoded block starts at its count, without the length field, so the text lies behind two
  // bytes of count, two of code and 54 of the record.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(controls.data() + 2 + 2 + 54)), "02~M5");
  EXPECT_TRUE(std::filesystem::exists(project.Folder() + "MAIN.PA_"));
  // A successful remap removes the device data, so the second call needs it written again.
  EXPECT_FALSE(std::filesystem::exists(project.Folder() + "PRJ.DT4"));

  // A PAC newer than its PO3 is refused.
  WriteFile(project.Folder() + "PRJ.DT4", data.data());
  std::filesystem::last_write_time(project.Folder() + "MAIN.PO3",
                                   std::filesystem::last_write_time(project.Folder() + "MAIN.PAC") -
                                       std::chrono::seconds(10));
  DEV_ENTRY again[] = {Entry("P", "SW", "02~M5", "03~M6")};
  EXPECT_EQ(kiltrum::RemapDevicesPac(project.session, 1, again), -1);
}

}  // namespace
