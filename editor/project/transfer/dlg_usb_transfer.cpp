/*
 * Turns a transfer request and the device picked in the dialog into a command line for the loader,
 * and starts it. OnOK gathers the values from the host's project services, the request and the
 * controls into a UsbLoaderValues, and UsbLoaderArguments alone decides their order and which are
 * left out. The dialog doesn't wait for the transfer: the started process is handed to the host.
 */
#include "editor/project/transfer/dlg_usb_transfer.h"

#include <algorithm>

#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/path.h"
#include "platform/ui/message_box.h"

namespace {

namespace usb = ctl::USBTransfer;
constexpr uint32_t kCaption = msg::UsbTransfer;
const char* const kFolders[] = {"\\YraCE"};
const char* const kDevices[] = {"\\Storage Card", "\\Storage Card2", "\\Storage Card3", "\\USB Storage"};

}  // namespace

std::vector<std::string> UsbLoaderArguments(const UsbLoaderValues& v) {
  // The longer side goes to /x whichever way the panel stands: 480 by 640 gives /x640 and /y480,
  // just as 640 by 480 does.
  std::vector<std::string> args = {v.loader,
                                   v.mode == 1 ? "/u" : "/d",
                                   "/usb",
                                   "/x" + std::to_string(std::max(v.width, v.height)),
                                   "/y" + std::to_string(std::min(v.width, v.height)),
                                   "/dir" + v.panelFolder};
  // Local files go to the loader by the names the file system shows.
  if (!v.localFile.empty()) args.push_back(plat::ResolvePath(v.localFile));
  if (v.mode != 1 && !v.linkLibrary.empty()) args.push_back(plat::ResolvePath(v.linkLibrary));
  if (!v.runtime.empty()) args.push_back(plat::ResolvePath(v.runtime));
  return args;
}

CDlgUsbTransfer::CDlgUsbTransfer(DownloadHost& host, const TransferRequest& request, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::USBTransfer), parent), host_(host), request_(request) {}

bool CDlgUsbTransfer::OnInitDialog() {
  SetCaption(qxres::LoadString(kCaption));
  for (const char* f : kFolders) Item(usb::Folder).AddString(f);
  for (const char* d : kDevices) Item(usb::Device).AddString(d);
  folderIndex = 0;
  deviceIndex = 0;
  plat::Dialog::OnInitDialog();
  if (request_.thirdGeneration) {
    Item(usb::Folder).Enable(false);
    Item(usb::Device).Enable(false);
  }
  return true;
}

bool CDlgUsbTransfer::DoDataExchange(plat::Exchange& dx) {
  dx.ComboIndex(usb::Folder, folderIndex).ComboIndex(usb::Device, deviceIndex);
  return dx.ok();
}

void CDlgUsbTransfer::OnOK() {
  if (!UpdateData(true)) return;
  ProjectServices& s = host_.services();
  UsbLoaderValues v;
  v.loader = host_.LoaderProgram();
  v.mode = request_.mode;
  const PanelModelTable& table = s.panelTable();
  // A panel code without a model leaves the 640 by 480 defaults of UsbLoaderValues.
  if (const PanelModel* m = table.GetModel(table.FindModel(s.project().panel))) {
    v.width = m->width;
    v.height = m->height;
  }
  // The clamp turns -1, no choice, into the first device: "\Storage Card\YraCE". Its upper bound
  // must follow the length of kDevices.
  v.panelFolder = std::string(kDevices[std::clamp(deviceIndex, 0, 3)]) + kFolders[0];
  // Modes 1 and 2 name the same file, so mode 2 sends back what an upload under that name fetched.
  v.localFile = request_.mode == 0 ? request_.file : s.uploadFolder() + request_.uploadName + ".YP6";
  if (request_.mode == 1) {
    if (!FolderExists(s.uploadFolder())) MakeFolder(s.uploadFolder());
    // Removed before the loader starts, so that a failed upload can't leave an older file to pass
    // for the new one.
    DeleteFileIfExists(v.localFile);
  }
  if (request_.mode != 1) FindPanelLinkLibrary(v.linkLibrary, s.programFolder(), s.project().options[0]);
  if (request_.ceRuntime) FindPanelRuntime(v.runtime, s.programFolder());
  ProcessInformation info;
  if (StartProcessArgs(v.loader.c_str(), UsbLoaderArguments(v), &info))
    host_.KeepLoaderProcess(info.process);
  else
    ShowFileError(msg::E239, v.loader.c_str(), msg::WhyStart);
  // Closes with OK after a failed start too: E239 has told the user, and the dialog that opened
  // this one closes with it.
  EndDialog(plat::kIdOk);
}

// kIdOk means that OK was carried through, not that the transfer succeeded: the loader may still
// be running.
int RunUsbTransferDialog(DownloadHost& host, const TransferRequest& request, plat::Window* parent) {
  CDlgUsbTransfer dlg(host, request, parent);
  return dlg.DoModal();
}
