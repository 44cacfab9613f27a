#pragma once
// "USB transfer": starts the loader for a transfer with a USB panel, to or from its storage
// device and folder.
#include <string>
#include <vector>

#include "editor/project/transfer/dlg_download.h"

// The loader's arguments: the mode's option, "/usb", the screen size, "/dir" with the panel-side
// folder, then the local file and, towards the panel, the link library and the panel runtime.
struct UsbLoaderValues {
  std::string loader;
  int mode = 0;  // 0 the built file to the panel, 1 upload, 2 the uploaded file to the panel
  int width = 640, height = 480;
  std::string panelFolder;  // device name followed by the folder name
  std::string localFile, linkLibrary, runtime;
};
std::vector<std::string> UsbLoaderArguments(const UsbLoaderValues& v);

class CDlgUsbTransfer : public plat::Dialog {
 public:
  CDlgUsbTransfer(DownloadHost& host, const TransferRequest& request, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

  int folderIndex = -1, deviceIndex = -1;

 private:
  DownloadHost& host_;
  TransferRequest request_;
};

int RunUsbTransferDialog(DownloadHost& host, const TransferRequest& request, plat::Window* parent = nullptr);
