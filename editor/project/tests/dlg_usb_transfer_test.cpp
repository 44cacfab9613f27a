/*
 * Tests the loader's argument list for both transfer directions, then clicks through the USB
 * transfer dialog with a fake host, once with a loader that starts and once with one that cannot.
 */
#include "editor/project/dlg_usb_transfer.h"

#include <gtest/gtest.h>

#include "editor/project/tests/download_host_fixture.h"
#include "platform/ui/message_box.h"

TEST(UsbLoader, Arguments) {
  // The second value picks the direction, 0 for /d and 1 for /u. The third becomes /y and the
  // fourth /x, so 480, 640 gives /x640 /y480. An upload leaves out the last two paths.
  UsbLoaderValues v{"f", 0, 480, 640, "\\Storage Card\\YraCE", "/p/OBJ/A.YP6", "/l/QUELVO.dll", "/r/YraCE.exe"};
  EXPECT_EQ(UsbLoaderArguments(v), (std::vector<std::string>{"f", "/d", "/usb", "/x640", "/y480",
                                                             "/dir\\Storage Card\\YraCE", "/p/OBJ/A.YP6",
                                                             "/l/QUELVO.dll", "/r/YraCE.exe"}));
  v = UsbLoaderValues{"f", 1, 800, 600, "\\Storage Card\\YraCE", "/u/NONAME.YP6", "/l/QUELVO.dll", ""};
  EXPECT_EQ(UsbLoaderArguments(v), (std::vector<std::string>{"f", "/u", "/usb", "/x800", "/y600",
                                                             "/dir\\Storage Card\\YraCE", "/u/NONAME.YP6"}));
}

class UsbTransfer : public ProjectTest {};

TEST_F(UsbTransfer, UploadReplacesTheOldFileAndStartsTheLoader) {
  app.proj.panel = "610";
  FakeDownloadHost host(app);
  // The old file must exist beforehand, or its absence at the end would prove nothing.
  WriteFile(app.uploadFolder() + "NONAME.YP6", "old");
  CDlgUsbTransfer d(host, TransferRequest{1, true, true, "", false});
  plat::OpenDialog open(d);
  EXPECT_FALSE(d.Item(1036).enabled());
  EXPECT_EQ(d.Item(1036).curSel(), 0);
  d.UserClick(1);
  EXPECT_EQ(host.loaderStarts, 1);
  EXPECT_EQ(d.result(), plat::kIdOk);
  EXPECT_FALSE(std::filesystem::exists(app.uploadFolder() + "NONAME.YP6"));
}

TEST_F(UsbTransfer, ALoaderThatCannotStartKeepsTheDialogOpen) {
  FakeDownloadHost host(app);
  // This path names no file, so the start fails.
  host.loader = app.prog + "missing";
  CDlgUsbTransfer d(host, TransferRequest{0, true, true, "/p/A.YP6", false});
  plat::OpenDialog open(d);
  d.UserClick(1);
  EXPECT_TRUE(Shown("E239"));
  EXPECT_TRUE(d.IsOpen());
}
