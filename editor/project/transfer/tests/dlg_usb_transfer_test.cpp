/*
 * Checks the command lines given to the loader program and the dialog that starts it for a USB
 * transfer. The argument builders are called directly with plain values. The dialog is opened on a
 * TransferRequest and confirmed, after which the host's start count, the upload folder and the
 * dialog result are compared. The default loader is /bin/true, so an old file that vanishes was
 * removed by the dialog and not by the loader. One test puts a shell script in its place to see
 * the arguments of a real start.
 */
#include "editor/project/transfer/dlg_usb_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor/project/transfer/dlg_download.h"
#include "editor/project/transfer/dlg_upload.h"
#include "editor/project/transfer/tests/download_host_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/ui/message_box.h"

namespace ut = ctl::USBTransfer;

// The size arrives as 480 by 640 and leaves as /x640 /y480, larger side first. A download ends
// with the transmission file, the .dll and the .exe; an upload ends with the file alone, even
// though a .dll path is set.
TEST(UsbLoader, Arguments) {
  UsbLoaderValues v{"f", 0, 480, 640, "\\Storage Card\\YraCE", "/p/OBJ/A.YP6", "/l/QUELVO.dll", "/r/YraCE.exe"};
  EXPECT_EQ(UsbLoaderArguments(v), (std::vector<std::string>{"f", "/d", "/usb", "/x640", "/y480",
                                                             "/dir\\Storage Card\\YraCE", "/p/OBJ/A.YP6",
                                                             "/l/QUELVO.dll", "/r/YraCE.exe"}));
  v = UsbLoaderValues{"f", 1, 800, 600, "\\Storage Card\\YraCE", "/u/NONAME.YP6", "/l/QUELVO.dll", ""};
  EXPECT_EQ(UsbLoaderArguments(v), (std::vector<std::string>{"f", "/u", "/usb", "/x800", "/y600",
                                                             "/dir\\Storage Card\\YraCE", "/u/NONAME.YP6"}));
}

// Each path the editor hands to the loader is the name the file system shows (UTF-8), not the
// code page's bytes the editor holds: serial download and upload, USB transfer.
TEST(LoaderArguments, PathsAreTheNamesTheFileSystemShows) {
  const std::string dir = std::string(QX_TEST_TMP) + "/loader_arguments/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "工場/OBJ");
  std::ofstream(dir + "工場/OBJ/工場.YP5") << "x";
  // The held form mixes slashes, backslashes and code page bytes, while the expected form has
  // slashes and UTF-8 throughout.
  const std::string held = dir + "\x8D\x48\x8F\xEA\\OBJ\\\x8D\x48\x8F\xEA.YP5";  // 工場 in the code page
  const std::string shown = dir + "工場/OBJ/工場.YP5";
  SerialLoaderValues serial{"f", 480, 640, 4, 0, 0, false, "", "", held};
  EXPECT_EQ(SerialLoaderArguments(serial).back(), shown);
  PanelModel model;
  model.code = "410";
  EXPECT_EQ(SerialUploadArguments("f", false, model, 0, 0, held).back(), shown);
  // The two empty paths at the end add no arguments, so the file path is the last one, where
  // back() finds it.
  UsbLoaderValues usb{"f", 0, 480, 640, "\\Storage Card\\YraCE", held, "", ""};
  EXPECT_EQ(UsbLoaderArguments(usb).back(), shown);
}

class UsbTransfer : public ProjectTest {};

TEST_F(UsbTransfer, UploadReplacesTheOldFileAndStartsTheLoader) {
  app.proj.panel = "610";
  FakeDownloadHost host(app);
  WriteFile(app.uploadFolder() + "NONAME.YP6", "old");
  CDlgUsbTransfer d(host, TransferRequest{1, true, true, "", false});
  plat::OpenDialog open(d);
  EXPECT_FALSE(d.Item(ut::Device).enabled());
  EXPECT_EQ(d.Item(ut::Device).curSel(), 0);
  d.UserClick(1);
  EXPECT_EQ(host.loaderStarts, 1);
  EXPECT_EQ(d.result(), plat::kIdOk);
  EXPECT_FALSE(std::filesystem::exists(app.uploadFolder() + "NONAME.YP6"));
}

// An upload under a project name of the user's replaces that name's file and no other.
TEST_F(UsbTransfer, UploadUnderANameReplacesThatNamesFile) {
  app.proj.panel = "610";
  FakeDownloadHost host(app);
  // Distinct contents tell an untouched file from one that was deleted and written again.
  WriteFile(app.uploadFolder() + "NONAME.YP6", "default");
  WriteFile(app.uploadFolder() + "LINE2.YP6", "old");
  TransferRequest request{1, true, true, "", false};
  request.uploadName = "LINE2";
  CDlgUsbTransfer d(host, request);
  plat::OpenDialog open(d);
  d.UserClick(1);
  EXPECT_EQ(host.loaderStarts, 1);
  EXPECT_FALSE(std::filesystem::exists(app.uploadFolder() + "LINE2.YP6"));
  EXPECT_EQ(ReadFile(app.uploadFolder() + "NONAME.YP6"), "default");
}

// A loader that cannot start is reported with E239, and the dialog still closes with OK.
TEST_F(UsbTransfer, ALoaderThatCannotStartIsReportedAndTheDialogCloses) {
  FakeDownloadHost host(app);
  host.loader = app.prog + "missing";
  CDlgUsbTransfer d(host, TransferRequest{0, true, true, "/p/A.YP6", false});
  plat::OpenDialog open(d);
  d.UserClick(1);
  EXPECT_TRUE(Shown("E239"));
  EXPECT_EQ(host.loaderStarts, 0);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.result(), plat::kIdOk);
}

// The loader gets the panel's screen size, larger side first; a panel the table does not know
// gives 640 x 480.
TEST_F(UsbTransfer, ScreenSizeOfThePanelOrTheFallback) {
  const std::string args = app.prog + "args.txt", loader = app.prog + "loader.sh";
  // Writes its arguments one per line. The host waits for the process to end in KeepLoaderProcess,
  // so args.txt is complete when it is read below.
  WriteFile(loader, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + "'\n");
  std::filesystem::permissions(loader, std::filesystem::perms::owner_all);
  for (const char* panel : {"610", "no such panel"}) {
    app.proj.panel = panel;
    FakeDownloadHost host(app);
    host.loader = loader;
    CDlgUsbTransfer d(host, TransferRequest{0, true, true, "/p/A.YP6", false});
    plat::OpenDialog open(d);
    d.UserClick(1);
    ASSERT_EQ(host.loaderStarts, 1) << panel;
    const PanelModel* m = app.table.GetModel(app.table.FindModel(panel));
    const int x = m ? std::max(m->width, m->height) : 640, y = m ? std::min(m->width, m->height) : 480;
    const std::string text = ReadFile(args);
    // The line breaks in the pattern pin the whole number and the order: for the unknown panel it
    // is /x640, then /y480 on the next line.
    EXPECT_NE(text.find("/x" + std::to_string(x) + "\n/y" + std::to_string(y) + "\n"), std::string::npos)
        << panel << ": " << text;
  }
}
