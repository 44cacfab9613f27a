/*
 * Covers two helpers: a lock file that one copy holds while a second is asked whether to try
 * again, and the lookup of a serial device path by COM number. Both tests work on files under
 * QX_TEST_TMP.
 */
#include "loader/single_instance.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "loader/port_config.h"
#include "loader/tests/yp3_fixture.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;

TEST(SingleInstanceTest, ASecondCopyAsksAndGivesWayOnNo) {
  fs::create_directories(QX_TEST_TMP);
  const std::string lock = std::string(QX_TEST_TMP) + "/ferrandy.lock";
  auto first = std::make_unique<SingleInstance>(lock);
  int asked = 0;
  ASSERT_TRUE(first->Acquire([&] { return ++asked, false; }));
  EXPECT_EQ(asked, 0);

  SingleInstance second(lock);
  EXPECT_FALSE(second.Acquire([&] { return ++asked, false; }));
  EXPECT_EQ(asked, 1);
  // Yes, but the first copy does not let go: asked again, then No.
  EXPECT_FALSE(second.Acquire([&] { return ++asked < 3; }, 200));
  // Counting on from 1, the callback said yes at 2 and no at 3, so it ran twice.
  EXPECT_EQ(asked, 3);

  first.reset();
  EXPECT_TRUE(second.Acquire([&] { return ++asked, false; }));
  EXPECT_EQ(asked, 3);
}

TEST(PortConfig, DevicePathFromTheSettingsFileOrTheDefault) {
  fs::create_directories(QX_TEST_TMP);
  const std::string ini = std::string(QX_TEST_TMP) + "/ferrandy.ini";
  const std::string text = "[Serial]\nCOM2=/dev/ttyUSB0\n";
  testing::WriteFile(ini, plat::Bytes(text.begin(), text.end()));
  EXPECT_EQ(SerialDevicePath(2, ini), "/dev/ttyUSB0");
  // COM1 has no entry in this file, so the default applies: port n maps to ttyS(n-1).
  EXPECT_EQ(SerialDevicePath(1, ini), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(4, ini + ".missing"), "/dev/ttyS3");
  EXPECT_EQ(SerialDevicePath(0, ini), "");
}

}  // namespace
}  // namespace ferrandy
