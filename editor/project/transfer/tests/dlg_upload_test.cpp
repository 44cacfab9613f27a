/*
 * Drives the upload dialog as a user would, then checks what its controls show and what reaches
 * the host. The panel code chosen in the combo box sets the channels and the file suffix, the
 * typed project name sets the file's base name, and OK starts the loader or hands over a card
 * request. FakeDownloadHost counts the starts and keeps the requests. Answers to message boxes and
 * scripts for nested dialogs have to be queued before the click that needs them.
 */
#include "editor/project/transfer/dlg_upload.h"

#include <gtest/gtest.h>

#include "editor/project/transfer/tests/download_host_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/ui/message_box.h"

namespace {

namespace up = ctl::Upload;

class UploadDialog : public ProjectTest {
 protected:
  // Chooses the pair of the model code in the combo box, as the user does.
  void Choose(CDlgUpload& d, const std::string& code) { d.UserSelect(up::Panel, app.table.FindPair(code)); }
  FakeDownloadHost host{app};
};

}  // namespace

TEST_F(UploadDialog, PanelChoiceSetsChannelsAndFile) {
  struct Case {
    std::string code;
    int card, usb;
    bool usbEnabled, serialEnabled, fastEnabled;
    std::string file;
  } cases[] = {
      {"410", 0, 0, false, true, true, "NONAME.YP5"},
      {"210", 0, 0, false, true, false, "NONAME.YP3"},
      {"610", 1, 0, true, false, false, "NONAME.YP6"},  // neither ticked: the card is
      {"710", 0, 0, false, false, false, "NONAME.YP6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CDlgUpload d(host, true);
    plat::OpenDialog open(d);
    EXPECT_EQ(d.caption(), "Upload");
    Choose(d, c.code);
    EXPECT_EQ(d.Item(up::FromCard).check(), c.card);
    EXPECT_EQ(d.Item(up::Usb).check(), c.usb);
    EXPECT_EQ(d.Item(up::Usb).enabled(), c.usbEnabled);
    EXPECT_EQ(d.Item(up::Com1).enabled(), c.serialEnabled);
    EXPECT_EQ(d.Item(up::Speed115200).enabled(), c.fastEnabled);
    EXPECT_EQ(d.Item(up::File).text(), app.uploadFolder() + c.file);
  }
}

// The port's device beside the COM buttons, as in the download dialog.
TEST_F(UploadDialog, PortDeviceFollowsThePortAndIsSetHere) {
  // Ports count from zero in the settings: 1 is the COM2 button and, with no device set, shows
  // /dev/ttyS1.
  app.appSettings.SerialPort = 1;
  const std::string ini = app.prog + "config/qx/ferrandy.ini";
  CDlgUpload d(host, true);
  d.portDevice.settingsFile = ini;
  d.portDevice.deviceFolder = app.prog + "nodev";
  plat::OpenDialog open(d);
  Choose(d, "410");
  EXPECT_EQ(d.Item(ctl::PortDevice).text(), "/dev/ttyS1");
  ui.OnModal(110, [](plat::Dialog& dlg) {
    dlg.UserSetText(1952, "/dev/ttyACM0");
    dlg.UserClick(plat::kIdOk);
  });
  d.UserClick(ctl::PortDeviceButton);
  EXPECT_EQ(d.Item(ctl::PortDevice).text(), "/dev/ttyACM0");
  // The entered device belongs to one port: COM4 still shows its default /dev/ttyS3, and going
  // back to COM2 brings /dev/ttyACM0 again.
  d.UserClick(up::Com4);
  EXPECT_EQ(d.Item(ctl::PortDevice).text(), "/dev/ttyS3");
  d.UserClick(up::Com2);
  EXPECT_EQ(d.Item(ctl::PortDevice).text(), "/dev/ttyACM0");
  Choose(d, "710");  // no serial port for these panels
  EXPECT_FALSE(d.Item(ctl::PortDeviceButton).enabled());
}

TEST_F(UploadDialog, FirstGenerationUploadOverSerial) {
  app.appSettings.BaudRate = 0;
  app.appSettings.SerialPort = 1;
  CDlgUpload d(host, true);
  plat::OpenDialog open(d);
  Choose(d, "210");
  EXPECT_EQ(d.Item(up::Speed38400).check(), 1);  // 115.2K gives way to 38.4K
  EXPECT_EQ(d.Item(up::Speed115200).text(), "57.6K");
  d.UserClick(1);
  EXPECT_EQ(host.loaderStarts, 1);
  EXPECT_EQ(d.result(), plat::kIdOk);
  const PanelModel* m = app.table.GetModel(app.table.FindModel("210"));
  // The host's loader is /bin/true, which keeps no arguments, so the list is checked by calling
  // the builder directly. The file path closes the list.
  EXPECT_EQ(SerialUploadArguments("f", true, *m, 1, 1, "/u/NONAME.YP3"),
            (std::vector<std::string>{"f", "/u", "/x320", "/y240", "/b1", "/c2", "/s2", "/a", "/u/NONAME.YP3"}));
}

TEST_F(UploadDialog, ExistingFileIsOverwrittenOnlyWhenTheUserSaysYes) {
  CDlgUpload d(host, true);
  plat::OpenDialog open(d);
  Choose(d, "410");
  WriteFile(app.uploadFolder() + "NONAME.YP5", "old");
  // With No the dialog stays open and no loader starts, so the same dialog can be confirmed again
  // with Yes. The count of 1 at the end covers both clicks.
  ui.boxes.QueueAnswer(plat::kIdNo);
  d.UserClick(1);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(host.loaderStarts, 0);
  ui.boxes.QueueAnswer(plat::kIdYes);
  d.UserClick(1);
  EXPECT_EQ(host.loaderStarts, 1);
}

TEST_F(UploadDialog, CardModesFollowTheDirection) {
  for (bool upload : {true, false}) {
    CDlgUpload d(host, upload);
    plat::OpenDialog open(d);
    EXPECT_EQ(d.caption(), upload ? "Upload" : "Download the uploaded project");
    Choose(d, "710");
    d.UserClick(up::FromCard);  // the card cannot be cleared for these panels
    EXPECT_EQ(d.Item(up::FromCard).check(), 1);
    d.UserClick(1);
  }
  // Both rounds share one host, so entry 0 is the upload and entry 1 the download of the uploaded
  // project. The assert ends the test before the indexing if a request is absent.
  ASSERT_EQ(host.card.size(), 2u);
  EXPECT_EQ(host.card[0].mode, 1);
  EXPECT_EQ(host.card[1].mode, 2);
  EXPECT_TRUE(host.card[0].thirdGeneration);
}

// The project name the user types names the uploaded file, on every channel; a name no file can
// have is refused at OK (E200 "Name invalid.", the field has the keyboard, the dialog stays).
TEST_F(UploadDialog, TheTypedProjectNameNamesTheUpload) {
  {
    CDlgUpload d(host, true);
    plat::OpenDialog open(d);
    Choose(d, "410");
    EXPECT_EQ(d.Item(up::ProjectName).text(), "Noname");
    EXPECT_TRUE(d.Item(up::ProjectName).enabled());
    d.UserSetText(up::ProjectName, "line2");
    EXPECT_EQ(d.Item(up::File).text(), app.uploadFolder() + "LINE2.YP5");
    d.UserClick(1);
    EXPECT_EQ(host.loaderStarts, 1);
    EXPECT_EQ(d.filePath, app.uploadFolder() + "LINE2.YP5");
  }
  for (bool upload : {true, false}) {
    CDlgUpload d(host, upload);
    plat::OpenDialog open(d);
    Choose(d, "710");
    d.UserClick(up::FromCard);                                   // over the card
    d.UserSetText(up::ProjectName, "\xE8\x83\xBD\xE5\x8A\x9B");  // 能力
    EXPECT_EQ(d.Item(up::File).text(), app.uploadFolder() + "\xE8\x83\xBD\xE5\x8A\x9B.YP6");
    d.UserClick(1);
  }
  ASSERT_EQ(host.card.size(), 2u);
  // The field works in UTF-8, but the request carries code page bytes. The second byte of the
  // first character is 5C, the value of a backslash, so code that splits paths byte by byte would
  // cut this name.
  EXPECT_EQ(host.card[0].uploadName, "\x94\x5C\x97\xCD");  // as stored, in the code page
  EXPECT_EQ(host.card[1].uploadName, "\x94\x5C\x97\xCD");
  // In turn: an empty name, a dot, nine characters, a reserved device name and a character that
  // Windows file names cannot hold.
  for (const char* bad : {"", "A.B", "NINECHARS", "CON", "A|B"}) {
    SCOPED_TRACE(bad);
    CDlgUpload d(host, true);
    plat::OpenDialog open(d);
    Choose(d, "610");
    d.UserSetText(up::ProjectName, bad);
    ui.boxes.Clear();
    d.UserClick(1);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(Shown("Name invalid."));
    EXPECT_EQ(d.focus(), up::ProjectName);
  }
  // Still the two requests of the loop above: a refused name reaches neither the card nor the USB
  // channel.
  EXPECT_EQ(host.card.size(), 2u);
  EXPECT_TRUE(host.usb.empty());
}
