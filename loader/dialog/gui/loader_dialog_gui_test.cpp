// The loader's dialog template in a real window, its progress bar half way.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/serial_device/serial_device_dialog.h"
#include "loader/dialog/loader_dialog.h"
#include "loader/loader_view.h"
#include "platform/wx/tests/gui_support.h"

// Builds the loader's two dialogs with the real widget toolkit, checks a few controls and saves a
// screenshot of each below the build folder. Each test installs a WxUi as the back end for its own
// scope before it constructs a dialog, pumps some events so that the window is drawn before the
// picture is taken, and destroys the window at the end. Without a display both skip.
QX_GUI_LEAK_SUPPRESSIONS

namespace ferrandy {
namespace {

TEST(LoaderWindow, ProgressBarShowsTheTransferHalfWay) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::Dialog d(LoaderDialogTemplate());
  ASSERT_TRUE(d.Create());
  ASSERT_EQ(d.Item(kProgress).kind(), plat::CtrlKind::Progress);
  d.Item(kStatusLine).SetText("Transmitting user data");
  d.Item(LoaderDialog::kPortDeviceLine).SetText("Serial port COM1: /dev/ttyUSB0");
  d.Item(kProgress).SetRange(0, 4);
  // Position 2 in a range of 0 to 4 fills half the bar.
  d.Item(kProgress).SetPosition(2);
  plat::PumpWxEvents(3);
  EXPECT_NE(ui.NativeControl(d, kProgress), nullptr);
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/loader_progress.png"));
  d.DestroyWindow();
}

// The device dialog over the devices of a machine with two USB adapters.
TEST(LoaderWindow, SerialDeviceDialog) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  // The current device, /dev/ttyS1, is not among the four offered, so the check below covers a
  // path that the list does not hold.
  SerialDeviceDialog d(2, "/dev/ttyS1",
                       {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZ3XY-if00-port0", "/dev/ttyUSB0", "/dev/ttyACM0",
                        "/dev/ttyS0"});
  ASSERT_TRUE(d.Create());
  plat::PumpWxEvents(3);
  EXPECT_EQ(d.Item(kDeviceChoice).text(), "/dev/ttyS1");
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/serial_device.png"));
  d.DestroyWindow();
}

}  // namespace
}  // namespace ferrandy
