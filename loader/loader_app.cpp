#include "loader/loader_app.h"

#include <sys/stat.h>

#include <chrono>
#include <system_error>

#include "loader/loader_strings.h"
#include "loader/serial_transfer.h"
#include "loader/test_hold.h"
#include "loader/usb_worker.h"
#include "model/transmission_check.h"
#include "platform/base/codepage.h"
#include "platform/base/command_line.h"
#include "platform/base/file.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace ferrandy {

LoaderApp::LoaderApp(LoaderView& view, PortOpener opener, plat::TickClock& clock)
    : view_(view), opener_(std::move(opener)), clock_(clock) {}

LoaderApp::~LoaderApp() {
  StopRunningTransfer();
  if (worker_.joinable()) worker_.join();
  if (port_) port_->CloseComPort();
}

void LoaderApp::Post(int id, uint64_t run) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back({id, run});
  }
  queueWake_.notify_all();
}

void LoaderApp::PostCommand(int id) { Post(id, 0); }

bool LoaderApp::NextCommand(int* id, uint32_t waitMs) {
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (!queueWake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !queue_.empty(); }))
    return false;
  Posted p = queue_.front();
  queue_.pop_front();
  lock.unlock();
  if (beforeCommand) beforeCommand();
  if (p.id == kBreakButton && p.run != 0) {
    BreakOrEnd(p.run);
    return NextCommand(id, 0);
  }
  *id = p.id;
  return true;
}

void LoaderApp::RefreshSettingsDisplay() {
  // The view takes texts in the code page; the command line named the files in UTF-8.
  view_.SetItemText(kFileNameField, plat::StoredPath(settings_.fileList));
  const char* mode = settings_.mode == kUpload     ? "Upload"
                     : settings_.mode == kDownload ? "Download"
                                                   : "Firm download";
  view_.SetItemText(kModeField, mode);
  SetDlgItemNumber(view_, kComPortField, settings_.comPort);
  SetDlgItemNumber(view_, kWidthField, settings_.width);
  SetDlgItemNumber(view_, kHeightField, settings_.height);
  SetDlgItemNumber(view_, kColourField, settings_.colourBits);
}

bool LoaderApp::OnInitDialog(const std::vector<std::string>& args) {
  ParseOutcome parsed = ParseCommandLine(args);
  for (const ParseMessage& m : parsed.messages) view_.MessageBox(m.text, m.caption, true);
  settings_ = parsed.settings;
  if (parsed.result == 0) {
    ended_ = true;
    return false;
  }
  // The names, and what is to be sent, must be sound before a port is opened or a transfer
  // started.
  if (!NamesUsable()) {
    ended_ = true;
    return false;
  }
  if (settings_.mode != kUpload && !FilesToSendExist()) {
    view_.MessageBox("The specified file do not exist", kCaptionError, true);
    ended_ = true;
    return false;
  }
  if (!ReadFilesToSend()) {
    ended_ = true;
    return false;
  }
  // The file an upload makes is checked before the panel is asked for anything: a folder, a pipe
  // or a device there is refused now, not after the whole upload.
  if (settings_.mode == kUpload) {
    struct stat st;
    const std::string target = plat::ResolvePath(plat::StoredPath(settings_.fileList));
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      view_.MessageBox(settings_.fileList + ": " + plat::NotPlainFileText(st.st_mode), kCaptionError, true);
      ended_ = true;
      return false;
    }
  }
  RefreshSettingsDisplay();
  view_.SetCheck(kRtsCheck, false);
  view_.SetCheck(kDtrCheck, false);
  view_.EnableItem(kBreakButton, true);
  view_.EnableItem(kStartButton, false);
  view_.SetFocus(kBreakButton);
  if (settings_.usb) {
    PostCommand(kStartButton);
    return true;
  }
  port_ = std::make_unique<ComPort>(view_, clock_, settings_);
  if (!port_->OpenComPort(opener_)) {
    ShowOpenFailure();
    port_.reset();
    ended_ = true;
    return false;
  }
  ShowStatus(view_, settings_.mode == kUpload ? 368 : 384);
  if (watchLines && !port_->StartWatchThread())
    ShowFailure(view_, settings_.diagnostics, "CTS watch thread failed!");
  PostCommand(kStartButton);
  return true;
}

// The port's box names the reason the opener gave: a device the user may not open (with the
// remedy), a missing device, one in use.
void LoaderApp::ShowOpenFailure() {
  std::string text = LoadLoaderString(785);
  if (port_ && !port_->openError().empty()) text += "\n\n" + port_->openError();
  view_.MessageBox(text, kCaption, true);
}

bool LoaderApp::ReopenPort() {
  reopen_ = false;
  port_->CloseComPort();
  if (!port_->OpenComPort(opener_)) {
    ShowOpenFailure();
    return false;
  }
  if (watchLines && !port_->StartWatchThread())
    ShowFailure(view_, settings_.diagnostics, "CTS watch thread failed!");
  return true;
}

bool LoaderApp::NamesUsable() {
  if (settings_.files.empty()) {
    nameProblem_ = "no file was named";
    view_.MessageBox(settings_.mode == kUpload ? "No file was named to receive the panel's data"
                                               : "The specified file do not exist",
                     kCaptionError, true);
    return false;
  }
  for (const std::string& f : settings_.files) {
    const std::string why = plat::UnusableNameText(f);
    if (why.empty()) continue;
    // A name too long to show is shown by its start.
    const std::string shown = plat::ShownUtf8(f.size() > 80 ? f.substr(0, 60) + "..." : f);
    nameProblem_ = f.empty() ? why : shown + ": " + why;
    view_.MessageBox(plat::StoredPath(nameProblem_), kCaptionError, true);
    return false;
  }
  return true;
}

// The user data of a serial download is a transmission file whatever its name; a USB download
// sends the transmission file beside other files, known by its extension. Every file is read once,
// bounded by what a download can count; a transmission file is checked from those bytes.
bool LoaderApp::ReadFilesToSend() {
  settings_.sent.clear();
  if (settings_.mode == kUpload) return true;
  SentFiles sent;
  for (const std::string& f : settings_.files) {
    const std::string ext = plat::LowerCase(plat::ExtensionOf(plat::FileNameOf(f)));
    const bool transmission =
        settings_.mode == kDownload && (!settings_.usb || ext == ".yp3" || ext == ".yp5" || ext == ".yp6");
    auto content = ReadFileToSend(f, kTransmissionFileLimit);
    if (!content) {
      const std::string why = "it cannot be read: " + content.error();
      view_.MessageBox(transmission ? TransmissionRefusalText(plat::StoredPath(f), why)
                                    : plat::StoredPath(f) + ": " + why,
                       kCaptionError, true);
      return false;
    }
    if (transmission) {
      const TransmissionExpectation expect =
          ExpectationFor(f, settings_.appconMode != 0, settings_.colourBitsGiven ? settings_.colourBits : 0);
      auto checked = CheckTransmissionFile((*content)->bytes, expect);
      if (!checked) {
        view_.MessageBox(TransmissionRefusalText(plat::StoredPath(f), checked.error()), kCaptionError, true);
        return false;
      }
    }
    sent[f] = *content;
  }
  // The files a USB download sends to the second panel folder: read once as well; one that cannot
  // be read is reported by the transfer when its turn comes, as the panel's own failures are.
  if (settings_.usb && settings_.mode == kDownload && !settings_.appconFile.empty()) {
    for (const std::string& f : SplitFileList(settings_.appconFile)) {
      if (sent.count(f)) continue;
      if (auto content = ReadFileToSend(f, kTransmissionFileLimit)) sent[f] = *content;
    }
  }
  settings_.sent = std::move(sent);
  return true;
}

bool LoaderApp::FilesToSendExist() const {
  if (settings_.files.empty()) return false;
  for (const std::string& f : settings_.files)
    if (!plat::IsFile(plat::StoredPath(f))) return false;  // named as the system names it (UTF-8)
  return true;
}

void LoaderApp::StartTransfer() {
  if (worker_.joinable()) {
    if (transferEnd_ == kTransferRuns) return;  // one transfer at a time
    worker_.join();
  }
  // The port's device was changed: the next transfer goes through the new one.
  if (!settings_.usb && port_ && reopen_ && !ReopenPort()) {
    view_.EnableItem(kStartButton, true);
    return;
  }
  // A Retry sends the file as it is now, read and checked again: one damaged since the start goes
  // no further.
  if (run_ != 0 && !ReadFilesToSend()) {
    view_.EnableItem(kStartButton, true);
    outcome_ = Outcome::Failed;
    return;
  }
  transferEnd_ = kTransferRuns;
  outcome_ = Outcome::None;
  view_.EnableItem(kBreakButton, true);
  view_.EnableItem(kStartButton, false);
  view_.SetItemText(kBreakButton, "Break");
  const uint64_t run = ++run_;
  std::function<int()> body;
  if (settings_.usb) {
    if (!usb.run) {
      ShowStatus(view_, 910);
      outcome_ = Outcome::Failed;
      transferEnd_ = kTransferFinished;
      Post(kBreakButton, run);
      return;
    }
    body = [this] { return usb.run(settings_, view_); };
  } else {
    port_->ClearStop();
    body = [this] { return SerialTransfer(*port_, settings_).Run(); };
  }
  HoldForTests("checked");
  try {
    worker_ = std::thread([this, run, body] {
      int result = body();
      outcome_ = result == 0 ? Outcome::Done : Outcome::Failed;
      transferEnd_ = kTransferFinished;
      Post(kBreakButton, run);
    });
  } catch (const std::system_error&) {
    ShowFailure(view_, settings_.diagnostics,
                settings_.usb ? "USB thread creation failed!" : "Com thread creation failed!");
    transferEnd_ = kTransferFinished;
    outcome_ = Outcome::Failed;
    Post(kBreakButton, run);
  }
}

// Asks a running transfer to stop and waits for its thread: the thread ends at its next wait
// with RTS off, and only then does the dialog change.
void LoaderApp::StopRunningTransfer() {
  if (!worker_.joinable()) return;
  if (transferEnd_ == kTransferRuns) {
    if (settings_.usb) {
      if (usb.cancel) usb.cancel();
    } else if (port_) {
      port_->RequestStop();
    }
  }
  worker_.join();
  if (!settings_.usb && port_) {
    port_->PurgePort();
    port_->SetRts(false);
    port_->ClearStop();
  }
}

void LoaderApp::BreakOrEnd(uint64_t run) {
  // A finish posted by an earlier run, or one that the user's Break has dealt with already.
  if (run != 0 && (run != run_ || transferEnd_ != kTransferFinished)) return;
  int32_t state = transferEnd_.load();
  if (state == kTransferRuns && worker_.joinable()) {
    StopRunningTransfer();
    if (outcome_ == Outcome::Done)
      state = kTransferFinished;  // it finished just before the Break came
    else
      outcome_ = Outcome::Cancelled;
    view_.SetProgressPos(0);
  } else if (worker_.joinable() && state == kTransferFinished) {
    worker_.join();
  }
  view_.EnableItem(kBreakButton, false);
  view_.EnableItem(kStartButton, true);
  if (state != kTransferRuns && state != kTransferFinished) {
    PostCommand(kCloseCommand);
    return;
  }
  // Still running means broken off: the user may start again or end.
  if (state == kTransferRuns) ShowStatus(view_, 133);
  view_.Beep();
  view_.EnableItem(kBreakButton, true);
  view_.SetItemText(kBreakButton, "End");
  view_.SetFocus(state == kTransferRuns ? kStartButton : kBreakButton);
  transferEnd_ = kTransferEndShown;
}

void LoaderApp::OnLineCheck(int id, bool ticked) {
  if (!port_) return;
  switch (id) {
    case kRtsCheck: port_->SetRts(ticked); break;
    case kDtrCheck: port_->SetDtr(ticked); break;
    case kCtsCheck: view_.SetCheck(kCtsCheck, port_->IsCtsOn() != 0); break;
    case kDsrCheck: view_.SetCheck(kDsrCheck, port_->IsDsrOn()); break;
    default: break;
  }
}

void LoaderApp::OnCommand(int id) {
  switch (id) {
    case kStartButton: StartTransfer(); break;
    case kBreakButton: BreakOrEnd(0); break;
    case kCloseCommand: OnClose(); break;
    default: break;
  }
}

void LoaderApp::OnClose() {
  StopRunningTransfer();
  if (port_) port_->CloseComPort();
  ended_ = true;
}

}  // namespace ferrandy
