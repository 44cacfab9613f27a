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
  BufFree(s.log);
}

}  // namespace
}  // namespace kiltrum
