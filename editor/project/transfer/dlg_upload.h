#pragma once
// The upload dialog: fetches a panel's transmission file into the upload folder ("Upload"), or
// sends an uploaded file back to a panel ("Download the uploaded project"), over a serial port
// (the loader), a memory card or USB. No build is involved, so the panel model is chosen here.
#include <string>

#include "editor/project/transfer/dlg_download.h"

class CDlgUpload : public plat::Dialog {
 public:
  CDlgUpload(DownloadHost& host, bool upload, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

  int speedIndex = 0, comIndex = 0;
  std::string projectName = "Noname";
  std::string filePath;
  int pairIndex = 0, direction = 0;
  bool usbTransfer = false, cardCopy = false;
  bool upload = true;
  bool modelSelected = false, nonSerial = false;
  bool firstGeneration = false, thirdGeneration = false, usbCapable = false;
  PortDeviceControls portDevice;

 private:
  const PanelModel* ChosenModel() const;
  void OnPanelChange();
  void UpdateControls();
  void OnUsbClicked();
  void OnCardClicked();
  void OnNameChange();

  DownloadHost& host_;
};

// The base name of the files an upload under the project name makes in the upload folder: the
// name upper-cased as the panel's files are named ("Noname" gives "NONAME").
std::string UploadBaseName(const std::string& projectName);

// The loader's arguments for an upload (or the sending of an uploaded file) over a serial port.
std::vector<std::string> SerialUploadArguments(const std::string& loader, bool upload, const PanelModel& model,
                                               int comIndex, int speedIndex, const std::string& file);

// Opens the upload dialog: upload set for the upload command, clear for sending an uploaded
// project back. The dialog's result.
int RunUploadDialog(DownloadHost& host, bool upload, plat::Window* parent = nullptr);
