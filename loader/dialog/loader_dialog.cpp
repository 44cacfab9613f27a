/*
 * Carries display changes, questions and commands between the transfer's threads and the
 * user-interface thread. Calls from other threads become closures in changes_ or entries in
 * boxes_, both guarded by m_; on each timer tick Pump applies the changes, shows at most one box
 * and hands the posted commands to app_. A thread that asks a question sleeps on cv_ until its
 * answer is in or stopping_ is set; a Start command clears that flag again. Calls made on the
 * user-interface thread act at once.
 */
#include "loader/dialog/loader_dialog.h"

#include <stdexcept>

#include "platform/ui/serial_device/serial_device_dialog.h"
#include "loader/loader_strings.h"
#include "loader/port_config.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"

namespace ferrandy {
namespace {

// The main dialog, 249 x 123 dialog units. Labels take ids from 1901 on, which no code uses.
constexpr const char kTemplate[] = R"(
dialog 103 "Upload/download" size=249,139
  static 1901 "Status:" pos=7,9,26,8
  edit 1000 pos=36,7,206,13 readonly autohscroll
  progress 1001 pos=7,23,235,15
  static 1902 "0%" pos=7,39,20,8
  static 1903 "50%" pos=114,39,20,8 center
  static 1904 "100%" pos=220,39,22,8 right
  group 1905 "Memory" pos=7,50,180,66
  static 1906 "Data" pos=56,60,38,8 center
  static 1907 "Data&&System" pos=96,60,46,8 center
  static 1908 "Backup" pos=144,60,38,8 center
  static 1909 "Usage :" pos=12,72,42,8
  static 1910 "Capacity:" pos=12,84,42,8
  static 1911 "kbytes" pos=12,92,42,8
  static 1912 "%" pos=12,104,42,8
  static 1002 "" pos=56,72,38,8 right
  static 1003 "" pos=96,72,44,8 right
  static 1026 "" pos=144,72,38,8 right
  static 1025 "" pos=56,84,38,8 right
  static 1012 "" pos=96,84,44,8 right
  static 1014 "" pos=144,84,38,8 right
  static 1027 "" pos=56,104,38,8 right
  static 1013 "" pos=96,104,44,8 right
  static 1016 "" pos=144,104,38,8 right
  button 1015 "Retry" pos=194,62,48,14 tabstop
  button 1018 "Break" pos=194,84,48,14 tabstop default
  static 1913 "" pos=7,124,184,8
  button 1914 "Device..." pos=194,121,48,14 tabstop
end
)";

}  // namespace

const plat::DialogTemplate& LoaderDialogTemplate() {
  // Parsed at the first call and kept, so the returned reference stays valid; if the parse throws,
  // the next call tries again.
  static const plat::DialogTemplate t = [] {
    plat::ResourceSet set = plat::ParseResources(kTemplate);
    auto it = set.dialogs.find(103);
    if (!set.errors.empty() || it == set.dialogs.end())
      throw std::logic_error("the loader's dialog template does not parse");
    return it->second;
  }();
  return t;
}

LoaderDialog::LoaderDialog(std::vector<std::string> args, PortOpener opener, plat::TickClock& clock,
                           UsbHooks usb)
    : plat::Dialog(LoaderDialogTemplate()), args_(std::move(args)), app_(*this, std::move(opener), clock) {
  app_.usb = std::move(usb);
  // Changes made on this thread skip the queue; flushing it first keeps them from being
  // overwritten later by older ones that threads queued.
  app_.beforeCommand = [this] { ApplyChanges(); };
  uiThread_ = std::this_thread::get_id();
  OnClicked(kStartButton, [this] { app_.PostCommand(kStartButton); });
  OnClicked(kBreakButton, [this] {
    // Done at the click and not left to the command, so a thread waiting for an answer is released
    // without waiting for the next Pump.
    StopQuestions();
    app_.PostCommand(kBreakButton);
  });
  OnClicked(kDeviceButton, [this] { OnDeviceClicked(); });
  for (int id : {kRtsCheck, kDtrCheck, kCtsCheck, kDsrCheck})
    OnClicked(static_cast<plat::CtrlId>(id), [this, id] {
      if (plat::Control* c = Find(static_cast<plat::CtrlId>(id))) app_.OnLineCheck(id, c->check() == 1);
    });
}

LoaderDialog::~LoaderDialog() { StopQuestions(); }

bool LoaderDialog::OnInitDialog() {
  // Taken again because the thread that opens the dialog need not be the one that constructed it.
  uiThread_ = std::this_thread::get_id();
  // Runs before app_ starts, since changes and boxes from its threads are only handled on this
  // timer's ticks.
  SetTimer(kPumpTimer, 50);
  if (settingsFile.empty()) settingsFile = LoaderSettingsFile();
  // A refused start closes the dialog with kIdCancel, which DoModal then returns.
  if (!app_.OnInitDialog(args_)) {
    EndDialog(plat::kIdCancel);
    return true;
  }
  ShowPortDevice();
  return true;
}

// Which device the serial port stands for; a USB transfer has no port line.
void LoaderDialog::ShowPortDevice() {
  const bool serial = !app_.settings().usb;
  const int port = app_.settings().comPort;
  // The path is read from the settings file each time. With no entry for COM2 the line reads
  // "Serial port COM2: /dev/ttyS1".
  Item(kPortDeviceLine).SetText(serial ? "Serial port " + PortDeviceText(port, CompactDevicePath(SerialDevicePath(port, settingsFile), 26)) : "");
  Item(kDeviceButton).Show(serial);
}

void LoaderDialog::OnDeviceClicked() {
  if (app_.settings().usb) return;
  // The choice is stored in settingsFile, where ShowPortDevice reads it back; a cancelled choice
  // changes nothing. The new device is opened at the next start, not here.
  if (!ChooseSerialDevice(app_.settings().comPort, settingsFile, this, devFolder)) return;
  ShowPortDevice();
  app_.ReopenPortAtNextStart();
}

void LoaderDialog::OnCancel() {
  // The close box: the dialog closes once a running transfer has stopped.
  StopQuestions();
  // Only posts the close: Pump ends the dialog once app_ reports that it has ended.
  app_.PostCommand(kCloseCommand);
}

void LoaderDialog::StopQuestions() {
  std::lock_guard<std::mutex> lock(m_);
  // Set under the mutex that ShowBox's wait uses, so no wake-up is lost. It stays set, so later
  // questions get their default too until the next Start.
  stopping_ = true;
  cv_.notify_all();
}

void LoaderDialog::OnTimer(uint32_t id) {
  if (id == kPumpTimer) Pump();
}

// Changes come first, so that a box appears over an up-to-date display. One box is shown per tick,
// and while it is up further ticks return at once, so the queue waits until it is closed.
void LoaderDialog::Pump() {
  if (pumping_) return;  // a box shown below runs its own event loop
  pumping_ = true;
  ApplyChanges();
  // Shared with the asking thread, which may leave with the default answer while the box is still
  // on screen; the answer written below then still has a place to go.
  std::shared_ptr<PendingBox> box;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!boxes_.empty()) {
      box = boxes_.front();
      boxes_.pop_front();
    }
  }
  if (box) {
    // Shown without m_ held: a Break clicked in the box's own event loop calls StopQuestions,
    // which would deadlock on the lock, and threads could not queue changes.
    int answer = plat::ShowMessageBox(box->spec);
    std::lock_guard<std::mutex> lock(m_);
    box->answer = answer;
    box->done = true;
    cv_.notify_all();
  }
  int command = 0;
  // IsOpen is tested every round because a command may close the dialog.
  while (IsOpen() && app_.NextCommand(&command, 0)) {
    if (command == kStartButton) {
      std::lock_guard<std::mutex> lock(m_);
      // Cleared before OnCommand starts the transfer, or its first question would be answered with
      // the default.
      stopping_ = false;
    } else if (command == kBreakButton || command == kCloseCommand) {
      // Needed although the buttons did it already: a Start queued ahead of the Break may just
      // have cleared the flag.
      StopQuestions();
    }
    app_.OnCommand(command);
  }
  if (app_.Ended() && IsOpen()) EndDialog(plat::kIdOk);
  pumping_ = false;
}

void LoaderDialog::ApplyChanges() {
  std::vector<std::function<void()>> changes;
  {
    std::lock_guard<std::mutex> lock(m_);
    // Taken out under the lock and run without it, so threads can go on queueing while the
    // controls are updated.
    changes.swap(changes_);
  }
  for (auto& c : changes) c();
}

void LoaderDialog::Post(std::function<void()> change) {
  if (OnUiThread()) {
    change();
    return;
  }
  std::lock_guard<std::mutex> lock(m_);
  changes_.push_back(std::move(change));
}

int LoaderDialog::ShowBox(const plat::MessageBoxSpec& spec) {
  if (OnUiThread()) return plat::ShowMessageBox(spec);
  auto box = std::make_shared<PendingBox>();
  box->spec = spec;
  std::unique_lock<std::mutex> lock(m_);
  // Checked under the same lock as the push, so a stop cannot slip in between and leave the thread
  // waiting.
  if (stopping_) return plat::DefaultAnswer(spec);
  boxes_.push_back(box);
  cv_.wait(lock, [&] { return box->done || stopping_; });
  // A real answer wins even when a stop arrived as well.
  return box->done ? box->answer : plat::DefaultAnswer(spec);
}

void LoaderDialog::SetItemText(int id, const std::string& text) {
  // The text is captured by value because the closure may run after the caller has returned.
  Post([this, id, text] {
    if (plat::Control* c = Find(static_cast<plat::CtrlId>(id))) c->SetText(plat::ToUtf8(text));
  });
}

void LoaderDialog::SetCheck(int id, bool on) {
  Post([this, id, on] {
    if (plat::Control* c = Find(static_cast<plat::CtrlId>(id))) c->SetCheck(on ? 1 : 0);
  });
}

void LoaderDialog::EnableItem(int id, bool on) {
  Post([this, id, on] {
    if (plat::Control* c = Find(static_cast<plat::CtrlId>(id))) c->Enable(on);
    // The port's device may change while Start may be pressed: not during a transfer.
    if (id == kStartButton)
      if (plat::Control* c = Find(kDeviceButton)) c->Enable(on);
  });
}

void LoaderDialog::SetFocus(int id) {
  Post([this, id] { SetFocusTo(static_cast<plat::CtrlId>(id)); });
}

void LoaderDialog::LogLine(const std::string& text) {
  Post([this, text] {
    plat::Control* list = Find(kLogList);
    if (!list) return;
    list->AddString(text);
    while (list->count() > kLogLines) list->DeleteString(0);
    list->SetCurSel(list->count() - 1);
  });
}

void LoaderDialog::SetProgressRange(int n) {
  Post([this, n] {
    // Range and position are touched only inside posted changes, hence on the user-interface
    // thread alone, and need no lock.
    progressRange_ = n;
    progressPos_ = 0;
    if (plat::Control* c = Find(kProgress)) {
      c->SetRange(0, n);
      c->SetPosition(0);
    }
  });
}

void LoaderDialog::SetProgressPos(int pos) {
  Post([this, pos] {
    progressPos_ = pos;
    if (plat::Control* c = Find(kProgress)) c->SetPosition(pos);
  });
}

void LoaderDialog::StepProgress() {
  Post([this] {
    // Stops at the range: after SetProgressRange(4) a fifth step leaves the bar at 4.
    if (progressPos_ < progressRange_) ++progressPos_;
    if (plat::Control* c = Find(kProgress)) c->SetPosition(progressPos_);
  });
}

void LoaderDialog::Beep() {
  Post([] { plat::MessageBeep(0x40); });  // the information beep
}

// The loader's texts name files and panels in the code page; the window shows them in UTF-8.
void LoaderDialog::MessageBox(const std::string& text, const std::string& caption, bool exclamation) {
  plat::MessageBoxSpec spec;
  spec.text = plat::ToUtf8(text);
  spec.caption = caption;
  spec.icon = exclamation ? plat::BoxIcon::Exclamation : plat::BoxIcon::None;
  spec.buttons = plat::BoxButtons::Ok;
  ShowBox(spec);
}

bool LoaderDialog::AskYesNo(const std::string& text, const std::string& caption) {
  plat::MessageBoxSpec spec;
  spec.text = plat::ToUtf8(text);
  spec.caption = caption;
  spec.buttons = plat::BoxButtons::YesNo;
  spec.defaultButton = 1;  // a box answered for a Break says No
  return ShowBox(spec) == plat::kIdYes;
}

}  // namespace ferrandy
