// The bundled sample built from the command line: the devices its switches, lamps, indicators
// and programs are bound to reach the ".PLC" list and the PLC device block of the transmission
// file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

int Build(const std::string& programFolder, std::string& output) {
  const std::string command = std::string("'") + BUILDPROJECT + "' '" + programFolder + "' SAMPLE 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::string& path) {
  auto f = plat::LoadFile(path);
  return f ? std::string(f->begin(), f->end()) : std::string("(missing)");
}

uint16_t U16(const plat::Bytes& b, size_t at) {
  return at + 2 <= b.size() ? plat::LoadU16(b.data() + at, plat::Endian::Big) : 0;
}
uint32_t U32(const plat::Bytes& b, size_t at) {
  return at + 4 <= b.size() ? plat::LoadU32(b.data() + at, plat::Endian::Big) : 0;
}

TEST(SampleDeviceListLink, SampleDevicesReachTheListAndThePlcDeviceBlock) {
  const std::string folder = std::string(QX_TEST_TMP) + "/device-list-sample/";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(kSamples, folder, fs::copy_options::recursive);
  std::string output;
  ASSERT_EQ(Build(folder, output), 0) << output;
  const std::string obj = folder + "SAMPLE/OBJ/";

  EXPECT_EQ(Text(obj + "SAMPLE.PLC"),
            "[PLC DEVICE]\r\n"
            "000001=MAIN, PUMP1, RUN, 00~M0100, W, E, 1\r\n"
            "000002=MAIN, PUMP1, RUNNING, 00~M0101, R, C, 1\r\n"
            "000003=MAIN, FLOW1, FLOW, 00~D0100, R, C, 1\r\n"
            "000004=MAIN, FLOW1, , 00~D0100, R, C, 1\r\n"
            "000005=SETTING, LIMIT, LIMIT, 00~D0200, R, C, 1\r\n"
            "000006=SETTING, LIMIT, SET, 00~M0200, W, E, 1\r\n"
            "000007=TREND, ALARM, OVERLOAD, 00~M0102, R, C, 1\r\n");
  EXPECT_EQ(Text(obj + "COMPILE.ERR"), "");

  // The ".YP5" (panel 410, big-endian): section 2 starts with nine port entries; port 0's
  // driver is followed by the PLC device block, whose records carry the screens' registration
  // numbers (MAIN 1, SETTING 2, TREND 3): the switches' event devices and the cyclic devices of
  // the lamps, the indicators and the flow part's program.
  auto yp5 = plat::LoadFile(obj + "SAMPLE.YP5");
  auto driver = plat::LoadFile(kSamples + "SYSTEM/COM10.PT5");
  ASSERT_TRUE(yp5.ok());
  ASSERT_TRUE(driver.ok());
  const plat::Bytes& f = *yp5;
  const size_t section2 = U32(f, 44 + 16), length2 = U32(f, 44 + 16 + 4);
  ASSERT_LE(section2 + length2, f.size());
  ASSERT_EQ(U16(f, section2 + 8), 1);  // port 0 is present
  const size_t block = section2 + U32(f, section2 + 12) + driver->size();
  ASSERT_LT(block + 16, section2 + length2);
  std::vector<std::vector<uint16_t>> tags(4);
  for (size_t j = 0; j < 4; ++j) {
    const uint32_t start = U32(f, block + 4 * j);
    if (start == 0) continue;
    size_t end = section2 + length2;
    for (size_t k = j + 1; k < 4; ++k)
      if (U32(f, block + 4 * k) != 0) {
        end = block + U32(f, block + 4 * k);
        break;
      }
    for (size_t at = block + start; at + 20 <= end && U32(f, at) != 0xFFFFFFFF; at += 20)
      tags[j].push_back(U16(f, at));
  }
  EXPECT_EQ(tags, (std::vector<std::vector<uint16_t>>{{}, {}, {1, 2}, {1, 1, 1, 2, 3}}));
}

}  // namespace
