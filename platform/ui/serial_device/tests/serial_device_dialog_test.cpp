// The serial device dialog on the headless back end, over a fake device folder.
#include "platform/ui/serial_device/serial_device_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/serial/serial_devices.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;

// Builds a small device folder and a scoped headless back end for each test. The dialogs run
// inside ChooseSerialDevice, so a test registers its OnModal handler first and then makes the call
// that opens the dialog.
struct DeviceDialog : ::testing::Test {
  void SetUp() override {
    // Each test works in a folder named after it, emptied first so that a file left by an earlier
    // run can't change the result.
    dir = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "dev/serial/by-id");
    for (const char* name : {"ttyS0", "ttyUSB0", "ttyACM1"}) std::ofstream(dir / "dev" / name);
    // The target is relative to the link's own folder: two levels up from dev/serial/by-id is dev,
    // so the link leads to the ttyUSB0 made above.
    fs::create_symlink("../../ttyUSB0", dir / "dev/serial/by-id/usb-Maker_Adapter-if00-port0");
    // The config folder is not created here, so a test that stores a choice also needs the folder
    // to be made on the way.
    ini = (dir / "config/ferrandy.ini").string();
    dev = (dir / "dev").string();
  }
  fs::path dir;
  std::string ini, dev;
  plat::HeadlessUi ui;
  plat::ScopedUiBackend scope{ui};
};

TEST_F(DeviceDialog, OffersTheFoundDevicesAndStoresTheChoice) {
  ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "Serial device");
    EXPECT_EQ(d.Item(kDevicePortLabel).text(), "Device of COM2:");
    plat::Control& list = d.Item(kDeviceChoice);
    EXPECT_EQ(list.text(), "/dev/ttyS1");  // the port's device so far
    // Three device files give four entries, because the USB adapter is offered under its by-id
    // link as well as under ttyUSB0.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.ItemText(0), dev + "/serial/by-id/usb-Maker_Adapter-if00-port0");
    EXPECT_EQ(list.ItemText(1), dev + "/ttyUSB0");
    EXPECT_EQ(list.ItemText(2), dev + "/ttyACM1");
    EXPECT_EQ(list.ItemText(3), dev + "/ttyS0");
    d.UserSelect(kDeviceChoice, 0);
    d.UserClick(plat::kIdOk);
  });
  EXPECT_TRUE(ChooseSerialDevice(2, ini, nullptr, dev));
  EXPECT_EQ(plat::SerialPortDevice(2, ini), dev + "/serial/by-id/usb-Maker_Adapter-if00-port0");
  // Nothing was stored for COM1, so its default is still there: the choice for one port leaves the
  // others alone.
  EXPECT_EQ(plat::SerialPortDevice(1, ini), "/dev/ttyS0");
  // The next time the dialog shows the stored device.
  ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(kDeviceChoice).text(), dev + "/serial/by-id/usb-Maker_Adapter-if00-port0");
    d.UserClick(plat::kIdCancel);
  });
  EXPECT_FALSE(ChooseSerialDevice(2, ini, nullptr, dev));
  EXPECT_EQ(plat::SerialPortDevice(2, ini), dev + "/serial/by-id/usb-Maker_Adapter-if00-port0");
}

TEST_F(DeviceDialog, ATypedPathMustBeAFullPath) {
  ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& d) {
    d.UserSetText(kDeviceChoice, "ttyUSB3");
    d.UserClick(plat::kIdOk);
    ASSERT_EQ(ui.boxes.shown().size(), 1u);
    EXPECT_EQ(ui.boxes.last().box.text, "Give the device as a full path, such as /dev/ttyUSB0.");
    EXPECT_TRUE(d.Item(kDeviceChoice).text() == "ttyUSB3");  // still open, the text kept
    // The blanks around the path are dropped before it is checked and stored.
    d.UserSetText(kDeviceChoice, " /dev/ttyAMA0 ");
    d.UserClick(plat::kIdOk);
  });
  EXPECT_TRUE(ChooseSerialDevice(4, ini, nullptr, dev));
  EXPECT_EQ(plat::SerialPortDevice(4, ini), "/dev/ttyAMA0");
}

TEST_F(DeviceDialog, WithoutDevicesThePathIsTyped) {
  ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(kDeviceChoice).count(), 0);
    EXPECT_NE(d.Item(kDeviceFoundLabel).text().find("No serial device was found"), std::string::npos);
    d.UserSetText(kDeviceChoice, "/dev/ttyUSB0");
    d.UserClick(plat::kIdOk);
  });
  // The folder "empty" is never created: a missing device folder counts as one without devices.
  EXPECT_TRUE(ChooseSerialDevice(1, ini, nullptr, (dir / "empty").string()));
  EXPECT_EQ(plat::SerialPortDevice(1, ini), "/dev/ttyUSB0");
}

TEST_F(DeviceDialog, AnUnwritableSettingsFileIsReported) {
  // A plain file stands where the settings folder would have to be, so the path below it can't be
  // created or opened, whatever the user's rights.
  std::ofstream(dir / "file");
  ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  EXPECT_FALSE(ChooseSerialDevice(1, (dir / "file/ferrandy.ini").string(), nullptr, dev));
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.last().box.text.find("could not be stored"), std::string::npos);
}

TEST(DeviceText, LongPathsKeepTheirEnd) {
  EXPECT_EQ(PortDeviceText(3, "/dev/ttyUSB0"), "COM3: /dev/ttyUSB0");
  EXPECT_EQ(CompactDevicePath("/dev/ttyUSB0", 12), "/dev/ttyUSB0");
  // The limit counts the ellipsis: of 11 characters one is "…" and ten are left for "if00-port0".
  // The 12 characters of the path before just fit and stay whole.
  EXPECT_EQ(CompactDevicePath("/dev/serial/by-id/usb-Maker-if00-port0", 11), "\u2026if00-port0");
  // No cut inside a character of more than one byte.
  EXPECT_EQ(CompactDevicePath("/dev/\u00e9tty", 5), "\u2026tty");
}

}  // namespace
}  // namespace ferrandy
