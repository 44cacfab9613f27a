/*
 * Runs one dialog for two jobs: fetching a project from the panel, and sending an uploaded project
 * file to it. A change of panel, direction, name or way of transfer ends in UpdateControls, which
 * reads the controls back into the members and derives the file path and the enabled state from
 * them. OnOK acts on that state and refuses to go on until a model has been found. The work itself
 * is done by the card or USB dialog of the host, or by the loader process for a serial port.
 */
#include "editor/project/transfer/dlg_upload.h"

#include <algorithm>

#include "editor/app/app_settings.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/message_box.h"

namespace {

namespace up = ctl::Upload;

constexpr uint32_t kLabelFast = msg::N1154K, kLabelSmallPanel = msg::N576K, kAskOverwrite = msg::SpecifiedFileHasAlreadyExisted2;
constexpr uint32_t kCaptionUpload = msg::Upload, kCaptionSend = msg::DownloadUploadedProject;
constexpr uint32_t kNameInvalid = msg::NameInvalid;  // E200 "Name invalid."

// Text that doesn't start with a number gives 0, which belongs to no panel range.
int Code(const PanelModel& m) { return std::atoi(m.code.c_str()); }
bool InRange(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

// Both the serial file path and the card and USB requests take their name from here, so the ways
// agree on one file.
std::string UploadBaseName(const std::string& projectName) { return plat::UpperCase(projectName); }

// The program comes first, then /u to fetch or /d to send. The larger side goes to /x in either
// orientation. Indexes count from 0: comIndex 2 gives /c3, and speedIndex 1 gives /s2 because the
// speeds run in reverse.
std::vector<std::string> SerialUploadArguments(const std::string& loader, bool upload, const PanelModel& model,
                                               int comIndex, int speedIndex, const std::string& file) {
  std::vector<std::string> args = {
      loader,
      upload ? "/u" : "/d",
      "/x" + std::to_string(std::max(model.width, model.height)),
      "/y" + std::to_string(std::min(model.width, model.height)),
      "/b" + std::to_string(model.colorBits),
      "/c" + std::to_string(comIndex + 1),
      "/s" + std::to_string(3 - speedIndex),
  };
  if (InRange(Code(model), 200, 399)) args.push_back("/a");
  args.push_back(plat::ResolvePath(file));  // the loader finds the file by the name the system shows
  return args;
}

CDlgUpload::CDlgUpload(DownloadHost& host, bool uploadFlag, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Upload), parent), upload(uploadFlag), host_(host) {
  ProjectServices& s = host.services();
  // Settings outside the range are clamped, so each index names an existing button.
  speedIndex = std::clamp(s.settings().BaudRate, 0, 2);
  comIndex = std::clamp(s.settings().SerialPort, 0, 3);
  const Project& project = s.project();
  if (project.IsOpen()) {
    // A panel missing from the table gives a negative index, which is raised to the first pair so
    // that the list still has a selection.
    pairIndex = std::max(0, s.panelTable().FindPair(project.panel));
    direction = s.panelTable().IsPortraitModel(project.panel) ? 1 : 0;
  }
  usbTransfer = s.settings().Usb != 0;
  cardCopy = s.settings().Flash != 0;
  On(up::Panel, plat::Notify::SelChange, [this] { OnPanelChange(); });
  OnClicked(up::Normal, [this] { OnPanelChange(); });
  OnClicked(up::Vertical, [this] { OnPanelChange(); });
  OnClicked(up::Usb, [this] { OnUsbClicked(); });
  OnClicked(up::FromCard, [this] { OnCardClicked(); });
  On(up::ProjectName, plat::Notify::Changed, [this] { OnNameChange(); });
  portDevice.Wire(*this);
}

bool CDlgUpload::OnInitDialog() {
  SetCaption(qxres::LoadString(upload ? kCaptionUpload : kCaptionSend));
  const PanelModelTable& table = host_.services().panelTable();
  plat::Control& combo = Item(up::Panel);
  // The list is filled in table order, so a line's index is the pair index used for the lookups.
  // This comes before the base class call because an index can select only a line that is already
  // there.
  for (int i = 0; i < table.GetPairCount(); ++i) {
    std::string text;
    table.FormatPair(text, i);
    combo.AddString(text);
  }
  plat::Dialog::OnInitDialog();
  // Runs after the base class call, as it reads the selection and the direction back from the
  // controls.
  OnPanelChange();
  portDevice.Show(*this);
  // The path is derived from the name and the model, so the user can't type into it.
  Item(up::File).Enable(false);
  return true;
}

// The exchange works on converted copies. They are written back only when saving; on the way to
// the controls the stored name and path stay untouched instead of passing through the conversion
// twice.
bool CDlgUpload::DoDataExchange(plat::Exchange& dx) {
  // The project's name and the file are held in the code page and shown converted.
  std::string shownName = ShownFileName(projectName), shownFile = ShownFileName(filePath);
  dx.Radio(up::Speed115200, speedIndex)
      .Radio(up::Com1, comIndex)
      .Text(up::ProjectName, shownName)
      .Text(up::File, shownFile);
  if (dx.Saving()) {
    projectName = StoredFileName(shownName);
    filePath = plat::StoredPath(shownFile);
  }
  dx.ComboIndex(up::Panel, pairIndex)
      .Radio(up::Normal, direction)
      .Check(up::Usb, usbTransfer)
      .Check(up::FromCard, cardCopy);
  return dx.ok();
}

// The result is null if the pair has no model for the chosen direction, so callers test it.
const PanelModel* CDlgUpload::ChosenModel() const {
  return host_.services().panelTable().GetPairModel(pairIndex, direction);
}

// Finds the model for the selection, adjusts the speed caption and the USB box to it, and leaves
// the rest to UpdateControls.
void CDlgUpload::OnPanelChange() {
  const PanelModelTable& table = host_.services().panelTable();
  pairIndex = Item(up::Panel).curSel();
  direction = Item(up::Vertical).check() == 1 ? 1 : 0;
  const PanelModel* model = table.GetPairModel(pairIndex, direction);
  if (!model) {
    // The chosen direction has no model, so the other is tried. For panels 600-799 the direction
    // buttons follow: with direction 1 missing, 1 - 1 selects 0.
    model = table.GetPairModel(pairIndex, 1 - direction);
    if (model && InRange(Code(*model), 600, 799)) {
      direction = 1 - direction;
      // UpdateData(false) writes all members to the controls, so the boxes are read into theirs
      // first; otherwise it would put older states back.
      cardCopy = Item(up::FromCard).check() == 1;
      usbTransfer = Item(up::Usb).check() == 1;
      UpdateData(false);
    }
  }
  if (!model) return;
  const int larger = std::max(model->width, model->height), smaller = std::min(model->width, model->height);
  Item(up::Speed115200).SetText(qxres::LoadString(larger == 320 && smaller == 240 ? kLabelSmallPanel : kLabelFast));
  if (InRange(Code(*model), 600, 699)) {
    Item(up::Usb).Enable(true);
    // These panels need one of the two ways, and the card is the one taken when neither is
    // checked.
    if (Item(up::FromCard).check() != 1 && Item(up::Usb).check() != 1) Item(up::FromCard).SetCheck(1);
  } else {
    // Cleared as well as disabled, as a box left checked would still count as the chosen way in
    // UpdateControls.
    Item(up::Usb).SetCheck(0);
    Item(up::Usb).Enable(false);
  }
  Item(up::Normal).Enable(true);
  Item(up::Vertical).Enable(true);
  pairIndex = Item(up::Panel).curSel();
  UpdateControls();
}

// Brings members, file path and enabled controls in line with what is on screen. The name "demo"
// gives DEMO.YP3 for panel code 250, DEMO.YP5 for 500 and DEMO.YP6 for 650, in the upload folder.
// If no model fits, it returns before the path and the flags change.
void CDlgUpload::UpdateControls() {
  cardCopy = Item(up::FromCard).check() == 1;
  usbTransfer = Item(up::Usb).check() == 1;
  pairIndex = Item(up::Panel).curSel();
  direction = Item(up::Vertical).check() == 1 ? 1 : 0;
  const PanelModel* model = ChosenModel();
  if (!model) return;
  const int code = Code(*model);
  firstGeneration = InRange(code, 200, 399);
  thirdGeneration = InRange(code, 600, 799);
  usbCapable = InRange(code, 600, 699);
  // The file is named after the project name the user gives (by default "Noname").
  filePath = host_.services().uploadFolder() + UploadBaseName(projectName) +
             (firstGeneration ? ".YP3" : thirdGeneration ? ".YP6" : ".YP5");
  Item(up::File).SetText(ShownFileName(filePath));
  nonSerial = cardCopy || usbTransfer || thirdGeneration;
  // From here on OnOK accepts a press; the flag isn't cleared again.
  modelSelected = true;
  for (plat::CtrlId id : {up::PortGroup, up::Com1, up::Com2, up::Com3, up::Com4, up::PortDevice, up::PortDeviceButton,
                          up::SpeedGroup, up::Speed115200, up::Speed38400, up::Speed9600})
    Item(id).Enable(!nonSerial);
  // Comes after the loop, which enabled all speeds. Panels 200-399 don't take the fastest: if it
  // was checked, the next one is checked instead, and its button is then disabled.
  if (!nonSerial) {
    if (firstGeneration && Item(up::Speed115200).check() == 1) {
      Item(up::Speed115200).SetCheck(0);
      Item(up::Speed38400).SetCheck(1);
    }
    Item(up::Speed115200).Enable(!firstGeneration);
  }
}

// The box has already changed. Checking it clears the card box; clearing it is undone on a
// USB-capable panel, so a way of transfer remains and checking the card box is how to change over.
void CDlgUpload::OnUsbClicked() {
  if (Item(up::Usb).check() == 1)
    Item(up::FromCard).SetCheck(0);
  else if (usbCapable)
    Item(up::Usb).SetCheck(1);
  UpdateControls();
}

// The same rule for the card box, here for all panels 600-799.
void CDlgUpload::OnCardClicked() {
  if (Item(up::FromCard).check() == 1)
    Item(up::Usb).SetCheck(0);
  else if (thirdGeneration)
    Item(up::FromCard).SetCheck(1);
  UpdateControls();
}

// Keeps the stored name current while the user types, so that the file path shown follows it.
void CDlgUpload::OnNameChange() {
  projectName = StoredFileName(Item(up::ProjectName).text());
  UpdateControls();
}

// Checks the input, then takes the card or USB way if one is set and the serial way otherwise. A
// failure or a refusal leaves the dialog open.
void CDlgUpload::OnOK() {
  if (!modelSelected) return;
  if (!UpdateData(true)) return;
  // The name becomes the uploaded file's name: a name no file can have is refused here.
  if (!IsValidFileTitle(projectName)) {
    ShowWarning(msg::E200, kNameInvalid);
    SetFocusTo(up::ProjectName);
    return;
  }
  if (cardCopy || usbTransfer) {
    // Mode 1 fetches from the panel and mode 2 sends to it. The file stays empty in both, as these
    // ways go by uploadName.
    TransferRequest request{upload ? 1 : 2, thirdGeneration, usbCapable, std::string(), false};
    request.uploadName = UploadBaseName(projectName);
    if (const PanelModel* model = ChosenModel()) {
      request.modelCode = Code(*model);
      request.colourBits = model->colorBits;
    }
    const bool ok = cardCopy ? host_.RunCardCopy(request) : host_.RunUsbTransfer(request);
    if (ok) EndDialog(plat::kIdOk);
    return;
  }
  // Asked only when a serial upload would write over an existing file; any answer but Yes returns
  // to the dialog. For sending, the file is the source and nothing is overwritten.
  if (upload && FileExists(filePath) && AskYesNoText(qxres::LoadString(kAskOverwrite).c_str()) != plat::kIdYes) return;
  const PanelModel* model = ChosenModel();
  if (!model) return;
  std::string loader;
  GetShortPath(loader, host_.LoaderProgram());
  if (loader.empty()) loader = host_.LoaderProgram();
  // The upload folder may not exist yet on a new installation.
  const std::string folder = host_.services().uploadFolder();
  if (upload && !FolderExists(folder)) MakeFolder(folder);
  ProcessInformation info;
  // The port and speed come from the members that UpdateData(true) refreshed above. If the start
  // fails, the error names the loader and no process is handed to the host.
  if (!StartProcessArgs(loader.c_str(), SerialUploadArguments(loader, upload, *model, comIndex, speedIndex, filePath),
                        &info)) {
    ShowFileError(msg::E239, loader.c_str(), msg::WhyStart);
    return;
  }
  host_.KeepLoaderProcess(info.process);
  EndDialog(plat::kIdOk);
}

int RunUploadDialog(DownloadHost& host, bool upload, plat::Window* parent) {
  CDlgUpload dlg(host, upload, parent);
  return dlg.DoModal();
}
