#include "buildlib/plc/device_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"

namespace kiltrum {
namespace {

DeviceListRecord Sample() {
  DeviceListRecord r;
  r.screen = "MAIN";
  r.device = "10~X0010";
  r.access = 'W';
  r.update = 'E';
  r.pointCount = 3;
  DeviceReferenceBytes ref{};
  ref[0] = '1';
  ref[28] = 0x7F;
  r.references = {ref, ref};
  return r;
}

TEST(DeviceListRecord, RoundTripAndLayout) {
  plat::ByteWriter w;
  EncodeDeviceListRecord(w, Sample());
  DeviceListRecord second = Sample();
  second.part = "PART1";
  second.control = "SW1";
  second.references.clear();
  EncodeDeviceListRecord(w, second);
  ASSERT_EQ(w.size(), 58u + 2 * 29 + 58);
  EXPECT_EQ(w.data()[52], 'W');
  EXPECT_EQ(w.data()[54], 3);
  EXPECT_EQ(w.data()[56], 2);
  auto back = DecodeDeviceListRecords(w.data());
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].device, "10~X0010");
  EXPECT_EQ((*back)[0].references[1][28], 0x7F);
  EXPECT_EQ((*back)[1].control, "SW1");
  plat::Bytes cut = w.data();
  cut.resize(58 + 29);
  EXPECT_FALSE(DecodeDeviceListRecords(cut)) << "a reference beyond the end";
}

TEST(DeviceListRecord, LongTextsKeepTheirTerminator) {
  DeviceListRecord r = Sample();
  r.screen = "ABCDEFGHIJKL";
  r.device = std::string(30, 'D');
  plat::ByteWriter w;
  EncodeDeviceListRecord(w, r);
  EXPECT_EQ(w.data()[9], 0);
  EXPECT_EQ(w.data()[51], 0);
}

TEST(DeviceListText, StationsByType) {
  EXPECT_EQ(DeviceListText(0, "0A~X0010"), "10~X0010");
  EXPECT_EQ(DeviceListText(58, "FE~D00001"), "254~D00001");
  EXPECT_EQ(DeviceListText(7, "05~D100"), "05~D100");
}

// Every type of the two station lists, and types whose stations are stored as hexadecimal
// digits but listed as they stand (49, 50, 53 are in neither list).
TEST(DeviceListText, KnownAnswers) {
  struct Case {
    uint16_t type;
    const char* in;
    const char* out;
  } cases[] = {
      {1, "63~D0001", "99~D0001"},    {48, "01~D0001", "01~D0001"},  {12, "1F~D000001", "31~D000001"},
      {19, "0A~D1", "10~D1"},         {25, "00~D0100", "00~D0100"},  {26, "1F~D000100", "31~D000100"},
      {27, "10~D000100", "16~D000100"}, {32, "09~M000000", "09~M000000"},
      {5, "F7~40001", "247~40001"},   {24, "01~40001", "001~40001"},  {59, "00~X001", "000~X001"},
      {58, "0A~D00001", "010~D00001"}, {49, "63~D0001", "63~D0001"},  {50, "3B~D1", "3B~D1"},
      {53, "63~40001", "63~40001"},   {2, "31~DM0001", "31~DM0001"},  {41, "FF~IN001", "FF~IN001"},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceListText(c.type, c.in), c.out) << c.type << " " << c.in;
}

TEST(PlcDeviceList, FileText) {
  test::ProjectFixture p(QX_TEST_TMP "/plclist");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::string file = p.outputDir + "DEMO.PLC";
  auto read = [&] {
    std::ifstream f(file, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  };
  ASSERT_EQ(WritePlcDeviceList(s, {}), 0);
  EXPECT_EQ(read(), "[PLC DEVICE]\r\n");
  plat::ByteWriter w;
  DeviceListRecord a = Sample();
  DeviceListRecord b = Sample();
  b.part = "P";
  b.control = "C";
  b.update = 'C';
  b.pointCount = 1;
  EncodeDeviceListRecord(w, a);
  EncodeDeviceListRecord(w, b);
  ASSERT_EQ(WritePlcDeviceList(s, w.data()), 0);
  EXPECT_EQ(read(),
            "[PLC DEVICE]\r\n"
            "000001=MAIN, , , 10~X0010, W, E, 3\r\n"
            "000002=MAIN, P, C, 10~X0010, W, C, 1\r\n");
  plat::Bytes bad = w.data();
  bad.pop_back();
  EXPECT_EQ(WritePlcDeviceList(s, bad), -1);
  EXPECT_NE(read().find("000002"), std::string::npos) << "a failed write keeps the old list";
  // A record cut within its fixed part fails the list as well.
  bad = w.data();
  bad.resize(58 + 2 * 29 + 57);
  EXPECT_EQ(WritePlcDeviceList(s, bad), -1);
  EXPECT_NE(read().find("000002"), std::string::npos);
  // Fields that fill their whole width without a NUL (as another writer may leave them) are
  // listed whole, and nothing of the next field comes with them.
  plat::Bytes full(58, 0);
  const std::string texts = std::string("SCREEN0123") + "PARTPART01" + "CONTROL_01" + "00~D0100_ABCDEFGHIJKLM";
  std::copy(texts.begin(), texts.end(), full.begin());
  full[52] = 'R';
  full[53] = 'C';
  full[54] = 0x34;
  full[55] = 0x12;  // 4660 points
  ASSERT_EQ(WritePlcDeviceList(s, full), 0);
  EXPECT_EQ(read(), "[PLC DEVICE]\r\n000001=SCREEN0123, PARTPART01, CONTROL_01, 00~D0100_ABCDEFGHIJKLM, R, C, 4660\r\n");
  // A line feed inside a field (damaged names) ends its line with CR LF as every line of the
  // text file does.
  plat::Bytes fed(58, 0);
  const std::string odd = "S\nX";
  std::copy(odd.begin(), odd.end(), fed.begin());
  fed[30] = 'D';
  fed[52] = '\n';
  fed[53] = 'E';
  ASSERT_EQ(WritePlcDeviceList(s, fed), 0);
  EXPECT_EQ(read(), "[PLC DEVICE]\r\n000001=S\r\nX, , , D, \r\n, E, 0\r\n");
  BufFree(s.log);
}

}  // namespace
}  // namespace kiltrum
