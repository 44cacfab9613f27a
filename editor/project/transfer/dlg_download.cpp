/*
 * Runs the download dialog, from building the transmission file to handing it over. A press of a
 * build button prepares the folders and arms a timer; a tick then steps the build, shows its
 * messages and arms the next tick while work remains. The finished file goes through one common
 * check and then to the card copy, the USB transfer or the loader process. PrepareBuildData must
 * have succeeded before a build can start, since it fills the records that the build works on. The
 * card and USB boxes exclude each other, and with neither checked the serial controls apply.
 */
#include "editor/project/transfer/dlg_download.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "editor/app/app_settings.h"
#include "editor/projectdata/memory_report.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/project/transfer/combine_project.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/transmission_check.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/serial_device/serial_device_dialog.h"
#include "platform/serial/serial_devices.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"

namespace {

namespace dl = ctl::Download;

constexpr uint32_t kPleasePress = msg::PressAnyButtonBuildOr, kTransmissionStart = msg::TransmissionStart, kNoData = msg::NoDataWhichWantTransmitted, kAskStop = msg::DoYouWantStopBuilding;
constexpr uint32_t kLabelFast = msg::N1154K, kLabelSmallPanel = msg::N576K, kLabelExit = msg::Exit;

constexpr size_t kMessageLimit = 32768;
// The next tick of the build follows as soon as the window is through with what arrived during
// the last one, so that the build keeps the pace of the build library.
constexpr uint32_t kTickMs = 1;

// Both ends belong to the range: 600 and 799 are in 600-799, 599 and 800 are not.
bool InRange(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

std::string DefaultLoaderProgram() {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the text is taken by the returned length. When the
  // link can't be read, the bare name is returned.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "ferrandy";
  // The system names the program in UTF-8; the editor holds paths in the code page.
  std::string folder = plat::StoredPath(std::string_view(self, static_cast<size_t>(n)));
  // Keeps the slash at the end, so that names can be appended directly. Without a slash, npos + 1
  // wraps to 0 and the folder becomes empty.
  folder.erase(folder.find_last_of('/') + 1);
  if (FileExists(folder + "ferrandy")) return folder + "ferrandy";
  if (FileExists(folder + "../loader/ferrandy")) return folder + "../loader/ferrandy";
  // Neither place has the loader: the path beside the program is returned all the same, and
  // starting it then fails with an error that names it.
  return folder + "ferrandy";
}

// The larger side goes to /x whatever the orientation, so a 240 by 320 panel gives /x320 /y240.
// The indexes count from 0 and the loader's numbers from 1, the speed in reverse: comIndex 0 gives
// /c1, speedIndex 0 gives /s3 and speedIndex 2 gives /s1.
std::vector<std::string> SerialLoaderArguments(const SerialLoaderValues& v) {
  std::vector<std::string> args = {
      v.loader,
      "/d",
      "/x" + std::to_string(std::max(v.width, v.height)),
      "/y" + std::to_string(std::min(v.width, v.height)),
      "/b" + std::to_string(v.colorBits),
      "/c" + std::to_string(v.comIndex + 1),
      "/s" + std::to_string(3 - v.speedIndex),
  };
  if (v.firstGeneration) args.push_back("/a");
  // The two sizes travel as a pair: if just one is known, the other switch is still sent, with
  // nothing behind its letter.
  if (!v.systemSize.empty() || !v.backupSize.empty()) {
    args.push_back("/w" + v.systemSize);
    args.push_back("/v" + v.backupSize);
  }
  args.push_back(plat::ResolvePath(v.file));  // the loader finds the file by the name the system shows
  return args;
}

PortDeviceControls::PortDeviceControls() : settingsFile(plat::SerialSettingsFile()) {}

// The handlers keep this object's address and a reference to the dialog, so the object must stay
// in place and live as long as the dialog can call them. The four COM buttons must have
// consecutive ids, in port order.
void PortDeviceControls::Wire(plat::Dialog& dlg) {
  for (plat::CtrlId radio = ctl::Com1; radio < ctl::Com1 + 4; ++radio)
    dlg.OnClicked(radio, [this, &dlg] { Show(dlg); });
  dlg.OnClicked(ctl::PortDeviceButton, [this, &dlg] {
    if (ferrandy::ChooseSerialDevice(ChosenComPort(dlg), settingsFile, &dlg, deviceFolder)) Show(dlg);
  });
}

// Looks the device up in the settings file at each call, so a device just chosen is shown without
// any copy to refresh. The path is shortened to fit the line.
void PortDeviceControls::Show(plat::Window& dlg) const {
  const std::string device = plat::SerialPortDevice(ChosenComPort(dlg), settingsFile);
  dlg.Item(ctl::PortDevice).SetText(ferrandy::CompactDevicePath(device, 20));
}

int PortDeviceControls::ChosenComPort(plat::Window& dlg) {
  for (plat::CtrlId i = 0; i < 4; ++i)
    if (dlg.Item(ctl::Com1 + i).check() == 1) return static_cast<int>(i) + 1;
  return 1;
}

bool IsCardCopyChecked(plat::Window& dlg) { return dlg.Item(dl::ToCard).check() == 1; }
void SetCardCopyCheck(plat::Window& dlg, int state) { dlg.Item(dl::ToCard).SetCheck(state); }
bool IsUsbTransferChecked(plat::Window& dlg) { return dlg.Item(dl::Usb).check() == 1; }
void SetUsbTransferCheck(plat::Window& dlg, int state) { dlg.Item(dl::Usb).SetCheck(state); }

// Takes the dialog's first values from the project and the settings and wires the buttons. The
// panel code decides the generation flags; a panel text that doesn't start with a number gives 0,
// which lies in none of the ranges.
CDlgDownload::CDlgDownload(DownloadHost& host, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Download), parent), host_(host) {
  ProjectServices& s = host.services();
  const Project& project = s.project();
  const AppSettings& settings = s.settings();
  panelCode_ = std::atoi(project.panel.c_str());
  firstGeneration = InRange(panelCode_, 200, 399);
  thirdGeneration = InRange(panelCode_, 600, 799);
  usbCapable = InRange(panelCode_, 600, 699);
  projectName = ShownFileName(project.name);  // shown only
  comment = ShownText(project.comment);  // shown only
  const PanelModelTable& table = s.panelTable();
  table.FormatModel(targetPanel, table.FindModel(project.panel));
  screenCount = project.registrations.GetUsedCount(0);
  // Stored settings may lie outside the buttons' range; clamped, they name an existing button, so
  // a stored port of 7 becomes index 3.
  comIndex = std::clamp(settings.SerialPort, 0, 3);
  speedIndex = std::clamp(settings.BaudRate, 0, 2);
  projectTransmission = project.addProj != 0;
  // These panels have no serial way, so exactly one of the two boxes must end up set. With Usb and
  // Flash both on, the card wins and usbTransfer is cleared; with both off, the card is chosen;
  // Usb alone leaves the USB transfer.
  if (usbCapable) {
    usbTransfer = settings.Usb != 0;
    cardCopy = settings.Flash != 0 || !usbTransfer;
    if (cardCopy && usbTransfer) usbTransfer = false;
  } else if (InRange(panelCode_, 700, 799)) {
    // Panels 700-799 take the card whatever the settings say; OnInitDialog locks the box to match.
    cardCopy = true;
  } else {
    cardCopy = settings.Flash != 0;
  }
  if (const PanelModel* panel = host.currentPanel()) {
    const int larger = std::max(panel->width, panel->height), smaller = std::min(panel->width, panel->height);
    // Decides just the caption of the fastest speed button; the index behind it stays 0.
    smallPanel = larger == 320 && smaller == 240;
  }
  OnClicked(dl::Build, [this] { StartBuild(false); });
  OnClicked(dl::BuildTransmit, [this] { StartBuild(true); });
  // Sends the file of an earlier build without building again. BeginTransmit and EndTransmit
  // enclose the attempt however StartTransmission returns, and true closes the dialog once the
  // loader runs.
  OnClicked(dl::Transmit, [this] {
    if (mode() != 0 || (build_ && build_->stopRequested())) return;
    Item(dl::Messages).SetText("");
    AppendMessage(kTransmissionStart);
    build_->BeginTransmit();
    StartTransmission(true);
    build_->EndTransmit();
  });
  OnClicked(dl::BuildStop, [this] {
    if (build_) build_->RequestStop();
  });
  portDevice.Wire(*this);
  OnClicked(dl::ToCard, [this] { OnCardCopyClicked(); });
  OnClicked(dl::Usb, [this] { OnUsbClicked(); });
}

CDlgDownload::~CDlgDownload() = default;

// Fills the records and creates the build that works on them. On failure no new build is made and
// false is returned, which makes OnInitDialog close the dialog.
bool CDlgDownload::PrepareBuildData() {
  ProjectServices& s = host_.services();
  const PanelModel* panel = host_.currentPanel();
  const std::string program = s.programFolder(), system = s.systemFolder();
  // The context gets the addresses of these members, not of the local strings, which end with this
  // function. Don't assign the members anew while the records are in use.
  programFolder_ = program;
  systemFolder_ = system;
  BuildContext ctx{&s.project(), panel, panel ? panel->colorBits : 0, &programFolder_, &systemFolder_, 1};
  recordsBuilt = BuildMakeStructures(ctx, records_) != 0;
  if (recordsBuilt) {
    // The callback holds this dialog's address. As build_ is declared after records_, it is
    // destroyed first and doesn't outlive the records it was given.
    build_ = std::make_unique<DownloadBuild>(
        records_, panel ? panel->displayKind : std::string(),
        [this](std::string_view text, bool select) { AppendMessageText(text, select); }, calls);
  }
  return recordsBuilt;
}

bool CDlgDownload::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // A caller may have prepared the data before opening the dialog; it is then not built a second
  // time.
  if (!recordsBuilt && !PrepareBuildData()) {
    EndDialog(plat::kIdCancel);
    return true;
  }
  Item(dl::Speed115200).SetText(qxres::LoadString(smallPanel ? kLabelSmallPanel : kLabelFast));
  EnableBuildButtons(true);
  Item(dl::Messages).SetText("");
  AppendMessage(kPleasePress);
  if (InRange(panelCode_, 700, 799)) Item(dl::ToCard).Enable(false);
  // Must come before UpdateTransferControls, which does nothing until this is set and so can't
  // read the boxes before they hold their values.
  setUpDone = true;
  portDevice.Show(*this);
  UpdateTransferControls();
  if (!usbCapable) Item(dl::CeRuntime).Enable(false);
  return true;
}

bool CDlgDownload::DoDataExchange(plat::Exchange& dx) {
  // Panels 200-399 don't offer the fastest speed, whose button is disabled for them, so index 0
  // moves to 1 on the way to the controls. When saving, the index is taken as the buttons give it.
  if (!dx.Saving() && firstGeneration && speedIndex == 0) speedIndex = 1;
  dx.Text(dl::ProjectName, projectName)
      .Text(dl::Comment, comment)
      .Text(dl::TargetPanel, targetPanel)
      .Int(dl::Screens, screenCount);
  dx.Radio(dl::Com1, comIndex).Radio(dl::Speed115200, speedIndex);
  dx.Check(dl::ToCard, cardCopy).Check(dl::Usb, usbTransfer).Check(dl::CompileAll, compileAll);
  dx.Check(dl::ProjectFile, projectTransmission).Check(dl::CeRuntime, ceRuntime);
  return dx.ok();
}

// Copies the two boxes into the members, then enables the port and speed controls if the serial
// way is in use. The box handlers call it after they have settled the boxes.
void CDlgDownload::UpdateTransferControls() {
  if (!setUpDone) return;
  cardCopy = IsCardCopyChecked(*this);
  usbTransfer = IsUsbTransferChecked(*this);
  const bool serial = !thirdGeneration && !cardCopy && !usbTransfer;
  for (plat::CtrlId id : {dl::PortGroup, dl::Com1, dl::Com2, dl::Com3, dl::Com4, dl::PortDevice,
                          dl::PortDeviceButton, dl::SpeedGroup, dl::Speed115200, dl::Speed38400, dl::Speed9600})
    Item(id).Enable(serial);
  // Must follow the loop, which has just enabled the whole speed group.
  if (!cardCopy && !usbTransfer && firstGeneration) Item(dl::Speed115200).Enable(false);
  if (!usbCapable) Item(dl::Usb).Enable(false);
}

// The box already has its new state here. Checking it clears USB; clearing it is undone for panels
// 600-799, which would otherwise be left without a way. The user of a 600-699 panel changes over
// by checking the USB box instead.
void CDlgDownload::OnCardCopyClicked() {
  if (IsCardCopyChecked(*this))
    SetUsbTransferCheck(*this, 0);
  else if (thirdGeneration)
    SetCardCopyCheck(*this, 1);
  UpdateTransferControls();
}

// Mirror of OnCardCopyClicked: on a panel that can use USB, clearing the box sets it again, and
// checking the card box is the way out of it.
void CDlgDownload::OnUsbClicked() {
  if (IsUsbTransferChecked(*this))
    SetCardCopyCheck(*this, 0);
  else if (usbCapable)
    SetUsbTransferCheck(*this, 1);
  UpdateTransferControls();
}

// Swaps the dialog between idle and building. The default style is taken from one button before
// the other gets it, so that Enter has one target, and the focus moves there too because the
// button just pressed may now be disabled.
void CDlgDownload::EnableBuildButtons(bool idle) {
  for (plat::CtrlId id : {dl::Build, dl::Transmit, dl::BuildTransmit}) Item(id).Enable(idle);
  Item(dl::BuildStop).Enable(!idle);
  const plat::CtrlId def = idle ? dl::Cancel : dl::BuildStop, other = idle ? dl::BuildStop : dl::Cancel;
  Item(other).ModifyStyle(plat::style::kDefault, 0);
  Item(def).ModifyStyle(0, plat::style::kDefault);
  SetFocusTo(def);
}

bool CDlgDownload::StartTimer(uint32_t ms) {
  timerId_ = SetFreeTimer(*this, ms);
  return timerId_ != 0;
}

// Setting the id to 0 also makes OnTimer ignore an event of the old timer that arrives late.
void CDlgDownload::StopTimer() {
  if (timerId_ != 0) KillTimer(timerId_);
  timerId_ = 0;
}

// Ignored while a build runs or a stop is pending. The old messages are cleared and the build
// begun after the timer exists, so a failed start leaves the message area as it was.
void CDlgDownload::StartBuild(bool thenTransmit) {
  if (!build_ || mode() != 0 || build_->stopRequested()) return;
  build_->PrepareFolders(Item(dl::CompileAll).check() == 1);
  if (!StartTimer(kTickMs)) {
    build_->Abandon();  // lets the output folder go again
    return;
  }
  Item(dl::Messages).SetText("");
  build_->Begin(thenTransmit);
}

void CDlgDownload::OnTimer(uint32_t id) {
  if (id == timerId_) BuildTimerStep();
}

// One timer event builds screens until its share of time is spent; the project's own build
// begins in a tick of its own, and its ticks go on with the transmission file and the packing of
// the project behind it, both in pieces, until the share is spent.
void CDlgDownload::BuildTimerStep() {
  // No timer runs during the tick, so a slow step or a message box opened from here can't bring a
  // second tick in on top of this one. The next is armed near the end.
  StopTimer();
  ProjectServices& s = host_.services();
  if (!build_->stopRequested()) EnableBuildButtons(false);
  // Whether the project goes with the file follows the box as it is when the file's build
  // begins; the pieces of that build and the packing that follows are the same combine's, which
  // knows what the file's build found.
  if (!build_->ProjectUnderWay())
    CombineProjectAfterBuild(*build_, s.project(), s.programFolder(), Item(dl::ProjectFile).check() == 1);
  DownloadBuild::Tick tick;
  {
    plat::WaitCursor wait;
    const plat::Clock& clock = plat::CurrentUi().clock();
    const int64_t start = clock.NowMs();
    // Asked after a step, not before it: steps of 15 ms end at 15, 30 and 45 ms, so three run
    // before the share of 40 ms is spent. A single longer step still runs, so the build moves on
    // in each tick.
    auto inTime = [&clock, start] { return clock.NowMs() - start < kTickShareMs; };
    build_->inTime = inTime;
    // The screens' lines are shown together at the end of the tick, the area being set once.
    const bool screens = build_->NextStepIsScreen();
    holdMessages_ = screens;
    // A step that waits for the transmission file to reach the disk ends the tick: the next
    // tick looks again, and the window is never held while the disk is busy.
    do tick = build_->Step();
    while (tick.more && !tick.waiting && inTime() && build_->NextStepIsScreen() == screens);
    // The hold is lifted before the lines are shown, so that later messages, such as those of
    // StartTransmission, appear at once. The time test refers to a local of this block and must be
    // removed before the block ends.
    holdMessages_ = false;
    build_->inTime = nullptr;
    ShowMessages();
  }
  if (tick.beep) plat::MessageBeep();
  if (tick.refreshReference) host_.RefreshReference();
  if (tick.kind == DownloadBuild::Tick::kProjectBuilt) {
    if (tick.startTransmission) StartTransmission(tick.closeAfterStart);
    Item(dl::Cancel).SetText(qxres::LoadString(kLabelExit));
  }
  if (tick.more && !StartTimer(kTickMs)) build_->Abandon();
  // The mode is read after the timer has been armed or the build abandoned, so both a finished and
  // an abandoned build can give the buttons back.
  if (build_->mode() == 0) EnableBuildButtons(true);
}

void CDlgDownload::AppendMessageText(std::string_view stored, bool select) {
  // The build's lines carry names and compiler reports in the code page; the area shows UTF-8.
  const std::string text = plat::ToUtf8(stored);
  // The first line since the last display fetches the area's text; further held lines are added to
  // this copy without touching the control.
  if (!pending_) pending_ = PendingMessages{Item(dl::Messages).text()};
  std::string& messages = pending_->text;
  // Sizes are bytes of UTF-8. With 32760 held, 7 more are appended, while 8 more would reach the
  // limit and replace the text. A single text above the limit is still taken whole.
  if (messages.size() + text.size() < kMessageLimit)
    messages += text;
  else
    messages = std::string(text);
  pending_->selEnd = static_cast<int>(messages.size());
  pending_->selStart = select ? pending_->selEnd - static_cast<int>(text.size()) : pending_->selEnd;
  if (!holdMessages_) ShowMessages();
}

// The text is set first because the selection counts positions in it. Clearing pending_ makes the
// next line start from what the area then shows.
void CDlgDownload::ShowMessages() {
  if (!pending_) return;
  plat::Control& area = Item(dl::Messages);
  area.SetText(pending_->text);
  area.SetSel(pending_->selStart, pending_->selEnd);
  area.ScrollCaret();
  pending_.reset();
}

void CDlgDownload::AppendMessage(uint32_t textId, bool select) { AppendMessageText(qxres::LoadString(textId), select); }

// Hands the built file on by the way the boxes show. Every refusal returns with the dialog still
// open, so the user can build again or choose another way. closeAfterStart matters for the serial
// way alone; a card copy or USB transfer that ends with OK closes the dialog in any case.
void CDlgDownload::StartTransmission(bool closeAfterStart) {
  if (!build_) return;
  const std::string file = build_->TransmissionFile();
  if (!FileExists(file)) {
    AppendMessage(kNoData);
    return;
  }
  // Only the whole file built for this project's panel goes on, by any way: one cut short or
  // changed since its build is refused here, before the loader starts or a card is written.
  const MKC_PROJ& built = records_.project->head;
  auto checked = CheckTransmissionFileAt(file, ExpectationForModel(panelCode_, built.colorBits));
  if (!checked) {
    ShowWarningShownTexts(TransmissionRefusalText(plat::DiskPath(file), checked.error()).c_str(), nullptr, nullptr);
    return;
  }
  if (IsCardCopyChecked(*this) || IsUsbTransferChecked(*this)) {
    // Brings the controls into the members first, since cardCopy and ceRuntime are read from them
    // below.
    UpdateData(true);
    TransferRequest request{0, thirdGeneration, usbCapable, file, ceRuntime};
    // The card copy checks the file again as it copies it, for this panel.
    request.modelCode = panelCode_;
    request.colourBits = built.colorBits;
    const bool ok = cardCopy ? host_.RunCardCopy(request) : host_.RunUsbTransfer(request);
    if (ok) EndDialog(plat::kIdOk);
    return;
  }
  const MKC_PROJ& head = records_.project->head;
  SerialLoaderValues v;
  GetShortPath(v.loader, host_.LoaderProgram());
  // An empty short path falls back to the full one.
  if (v.loader.empty()) v.loader = host_.LoaderProgram();
  v.width = head.screenWidth;
  v.height = head.screenHeight;
  v.colorBits = head.colorBits;
  // This branch doesn't call UpdateData, so the buttons are read directly; the member counts if
  // none is checked.
  v.comIndex = Item(dl::Com1).check()   ? 0
               : Item(dl::Com2).check() ? 1
               : Item(dl::Com3).check() ? 2
               : Item(dl::Com4).check() ? 3
                                        : comIndex;
  v.speedIndex = Item(dl::Speed115200).check()  ? 0
                 : Item(dl::Speed38400).check() ? 1
                 : Item(dl::Speed9600).check()  ? 2
                                                : speedIndex;
  v.firstGeneration = firstGeneration;
  MemoryReport report;
  // The names may be null, and a std::string must not be made from a null pointer. The parts are
  // joined without a separator, so the folder has to end with a slash.
  const std::string output = head.outputFolder ? head.outputFolder : "";
  // Without a readable report both sizes stay empty and SerialLoaderArguments leaves out /w and
  // /v.
  if (report.Read(output + (head.projectName ? head.projectName : "") + ".MEM")) {
    v.systemSize = report.systemSize;
    v.backupSize = report.backupSize;
  }
  v.file = file;
  // The arguments go to the loader one by one, so that a path with blanks stays one argument.
  ProcessInformation info;
  if (!StartProcessArgs(v.loader.c_str(), SerialLoaderArguments(v), &info)) {
    ShowFileError(msg::E239, v.loader.c_str(), msg::WhyStart);
    return;
  }
  // Reached only with a started process, which the host keeps after this dialog is gone.
  host_.KeepLoaderProcess(info.process);
  if (closeAfterStart) EndDialog(plat::kIdCancel);
}

// During a build the user is asked first, and any answer but OK leaves the build running.
// Otherwise the build is abandoned before the timer stops and the dialog closes.
void CDlgDownload::OnCancel() {
  if (mode() != 0) {
    if (AskOkCancelText(qxres::LoadString(kAskStop).c_str()) != plat::kIdOk) return;
    build_->Abandon();
  }
  StopTimer();
  EndDialog(plat::kIdCancel);
}

// Stores the choices however the dialog was closed, Cancel included. A group with no button
// checked leaves its setting unchanged.
void CDlgDownload::OnDestroy() {
  ProjectServices& s = host_.services();
  AppSettings& settings = s.settings();
  // The controls may not exist at this point; without them there is nothing to read, but the timer
  // is still stopped.
  if (Find(dl::Com1)) {
    for (int i = 0; i < 4; ++i)
      if (Item(dl::Com1 + i).check() == 1) settings.SerialPort = i;
    for (int i = 0; i < 3; ++i)
      if (Item(dl::Speed115200 + i).check() == 1) settings.BaudRate = i;
    s.project().addProj = Item(dl::ProjectFile).check() == 1 ? 1 : 0;
    settings.Flash = IsCardCopyChecked(*this) ? 1 : 0;
    settings.Usb = IsUsbTransferChecked(*this) ? 1 : 0;
  }
  StopTimer();
}

int RunDownloadDialog(DownloadHost& host, plat::Window* parent) {
  CDlgDownload dlg(host, parent);
  return dlg.DoModal();
}
