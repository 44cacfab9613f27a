/*
 * Checks that ApplyUsbPanelId copies PanelId from a settings file's [Usb] section into the
 * environment variable, but leaves a value already there alone and sets nothing when the file does
 * not exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "loader/usb_library.h"

namespace ferrandy {
namespace {

TEST(UsbPanelId, TheSettingsNameThePanelUnlessTheEnvironmentDoes) {
  const std::string dir = std::string(QX_TEST_TMP) + "/usb_panel_id";
  std::filesystem::create_directories(dir);
  const std::string ini = dir + "/ferrandy.ini";
  std::ofstream(ini) << "[Serial]\nCOM1=/dev/ttyUSB0\n[Usb]\nPanelId=1a2b:0c3d\n";

  // A value inherited from the shell would win over the file.
  unsetenv(TORNEL_USB_ID_ENV);
  ApplyUsbPanelId(dir + "/none.ini");
  EXPECT_EQ(std::getenv(TORNEL_USB_ID_ENV), nullptr);
  ApplyUsbPanelId(ini);
  ASSERT_NE(std::getenv(TORNEL_USB_ID_ENV), nullptr);
  EXPECT_STREQ(std::getenv(TORNEL_USB_ID_ENV), "1a2b:0c3d");

  setenv(TORNEL_USB_ID_ENV, "ffff:0001", 1);
  ApplyUsbPanelId(ini);
  EXPECT_STREQ(std::getenv(TORNEL_USB_ID_ENV), "ffff:0001");
  unsetenv(TORNEL_USB_ID_ENV);
}

}  // namespace
}  // namespace ferrandy
