/*
 * Carries out panel file operations one at a time on a worker thread and drives a whole transfer
 * from the calling thread. A request goes into queue_ under mutex_ and clears done_; MessageLoop
 * takes it out, and OnThreadMessage runs the client call to its end and sets done_ once the queue
 * is empty. UsbTransfer::Run checks the connection, then UsbTransferFiles posts one request after
 * another, lets Wait poll, and reads the client's error before it chooses the next step. The error
 * left by the last operation becomes the status text.
 */
#include "loader/usb_worker.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>

#include "loader/loader_strings.h"
#include "loader/port_config.h"
#include "loader/test_hold.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"

namespace ferrandy {

// ---- UsbWorker -------------------------------------------------------------------------------

UsbWorker::UsbWorker(std::unique_ptr<TornelLibrary> library, plat::TickClock& clock)
    : UsbFileClient(std::move(library), clock) {
  // Started in the body, when the base client and the mutex, queue and flags the loop uses have
  // been built.
  thread_ = std::thread([this] { MessageLoop(); });
}

UsbWorker::~UsbWorker() {
  // The join below waits for the operation in progress, so that is told to stop first.
  Cancel();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    queue_.clear();  // requests not yet started are dropped
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// done_ is cleared under the same lock that guards the queue, before the message can be taken. A
// caller that waits right after posting therefore cannot mistake the end of an earlier request for
// the end of this one.
void UsbWorker::Post(Message m) {
  {
    std::lock_guard lock(mutex_);
    done_ = false;
    queue_.push_back(std::move(m));
  }
  wake_.notify_all();
}

void UsbWorker::RequestGet(const std::string& local, const std::string& remote) {
  Post({kRequestGet, local, remote, nullptr});
}
void UsbWorker::RequestPut(const std::string& local, const std::string& remote,
                           std::shared_ptr<const FileContent> content) {
  Post({kRequestPut, local, remote, std::move(content)});
}
void UsbWorker::RequestChangeDir(const std::string& folder) {
  Post({kRequestChangeDir, folder, {}, nullptr});
}
void UsbWorker::RequestMakeDir(const std::string& folder) { Post({kRequestMakeDir, folder, {}, nullptr}); }

int UsbWorker::GetProgress(int32_t* state, int32_t* progress, int32_t* error) {
  bool done = done_.load();  // read first: once done, the values below are final
  GetState(state, progress, error);
  return done ? 0 : 1;
}

// The lock is held only while a message is taken out. The operation itself runs unlocked, so other
// threads can post or set quit_ meanwhile; quit_ wins over requests still queued.
void UsbWorker::MessageLoop() {
  for (;;) {
    Message m;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      m = std::move(queue_.front());
      queue_.pop_front();
    }
    OnThreadMessage(m);
  }
}

void UsbWorker::OnThreadMessage(const Message& m) {
  ResetState();
  switch (m.id) {
    case kRequestGet: GetFile(m.first, m.second); break;
    case kRequestPut:
      if (m.content)
        PutContent(*m.content, m.second);
      else
        PutFile(m.first, m.second);
      break;
    case kRequestChangeDir: ChangeDir(m.first); break;
    case kRequestMakeDir: MakeDir(m.first); break;
    default: break;
  }
  {
    std::lock_guard lock(mutex_);
    // With two requests queued, the end of the first leaves done_ false, and WaitDone goes on
    // waiting although it is notified.
    if (queue_.empty()) done_ = true;
  }
  doneSignal_.notify_all();
}

bool UsbWorker::WaitDone(uint32_t ms) {
  std::unique_lock lock(mutex_);
  return doneSignal_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done_.load(); });
}

// ---- names and lists -------------------------------------------------------------------------

namespace {
bool EndsWithNoCase(const std::string& s, const char* tail) {
  size_t n = std::char_traits<char>::length(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // Only the text is folded, so the tail must be given in lower case. The cast keeps bytes above
    // 127 from reaching tolower as negative values.
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  }
  return true;
}
}  // namespace

std::string PanelFileName(const std::string& local) {
  if (EndsWithNoCase(local, ".yp6")) return "userdata.yp6";
  if (EndsWithNoCase(local, ".ys6")) return "sysmode.ys6";
  // The local path is named as the system names it (UTF-8); the panel holds names in the code page.
  return std::string(plat::FileNameOf(plat::StoredPath(local)));
}

// A quote opens an entry only as its first character: a.yp3 "b c.ys6" gives a.yp3 and b c.ys6,
// while a"b c gives a"b and c. A quote that is not closed takes in the rest of the list.
std::vector<std::string> SplitFileList(const std::string& list) {
  std::vector<std::string> entries;
  size_t i = 0;
  while (i < list.size()) {
    if (list[i] == ' ') {
      ++i;
      continue;
    }
    size_t end;
    if (list[i] == '"') {
      end = list.find('"', i + 1);
      if (end == std::string::npos) end = list.size();
      entries.push_back(list.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      end = list.find(' ', i);
      if (end == std::string::npos) end = list.size();
      entries.push_back(list.substr(i, end - i));
      i = end;
    }
  }
  return entries;
}

std::vector<std::string> FolderSteps(const std::string& folder) {
  std::vector<std::string> steps;
  size_t i = 0;
  while (i < folder.size()) {
    size_t end = plat::FindChar(folder, '\\', i);
    if (end == std::string::npos) end = folder.size();
    // Doubled or trailing separators give no empty step.
    if (end > i) steps.push_back(folder.substr(i, end - i));
    i = end + 1;
  }
  // Only the first step gets the leading backslash back; the later ones are plain names, each
  // relying on the change into the step before it.
  if (!steps.empty() && folder[0] == '\\') steps[0] = "\\" + steps[0];
  return steps;
}

std::string UsbConnectFailureText(int error, const std::string& panelId, const std::string& settingsFile) {
  switch (error) {
    case ENODEV:
    case ENOENT:
      if (panelId.empty())
        return "No USB panel id is set. Name the panel's vendor and product id as lsusb shows them, as "
               "PanelId=VVVV:PPPP in the section [Usb] of " + settingsFile + ".";
      return "No USB panel with the id " + panelId +
             " was found. Check that the panel is connected and switched on, and that the id (PanelId "
             "in " + settingsFile + ") is the one lsusb shows for it.";
    case EACCES:
    case EPERM:
      return "You may not use the USB panel " + panelId +
             " (access denied). Copy the rule file 60-qx-panel.rules that comes with the programs "
             "to /etc/udev/rules.d, put the panel's id in it, run \"sudo udevadm control --reload\", "
             "then unplug the panel and plug it in again.";
    default: return std::string();
  }
}

// UsbSession::Run takes 388, and no other text, as success. Both missing-folder codes share 915,
// though only kUsbNoFolder makes UsbTransferFiles create folders.
int UsbResultText(int32_t error) {
  switch (error) {
    case 0: return 388;
    case kUsbBrokenOff: return 926;
    case kUsbTooLarge: return 927;
    case kUsbSequenceError: return 928;
    case kUsbSumError: return 929;
    case kUsbFileStatusError: return 930;
    case kUsbApplicationError: return 931;
    case kUsbGetBrokenOff: return 919;
    case kUsbNoSuchFile: return 920;
    case kUsbPanelAppError: return 924;
    case kUsbNoFolder:
    case kUsbNoFolder2: return 915;
    case kUsbCannotMakeFolder: return 916;
    case kUsbCannotCreate: return 932;
    default: return 911;
  }
}

// ---- UsbTransfer -----------------------------------------------------------------------------

UsbTransfer::UsbTransfer(UsbWorker& worker, LoaderView& view, plat::TickClock& clock,
                         const LoaderSettings& settings, const std::atomic<bool>& stop)
    : worker_(worker), view_(view), clock_(clock), settings_(settings), stop_(stop) {}

// A result of 1 means only that the request ended, not that it succeeded, so callers look at the
// error next. A finished request is noticed before the stop flag and the deadline. After a 0 the
// worker may still be busy with the request.
int UsbTransfer::Wait(bool fileOperation) {
  bool storingShown = false;
  for (;;) {
    int32_t state = 0, progress = 0, error = 0;
    bool running = worker_.GetProgress(&state, &progress, &error) != 0;
    if (fileOperation) {
      view_.SetProgressPos(progress);
      if (state == kUsbStoring && !storingShown) {
        // A file the panel is storing cannot be broken off.
        ShowStatus(view_, 933);
        view_.EnableItem(kBreakButton, false);
        storingShown = true;
      }
    }
    if (!running) return 1;
    if (stop_) return 0;
    // The signed difference stays right when the tick count wraps: a deadline set at 0xFFFFFFF0 is
    // 0x7520, and the difference at that moment is -30000, not a huge positive number.
    if (deadlineSet_ && static_cast<int32_t>(clock_.NowMs() - deadline_) >= 0) return 0;
    // Returns as soon as the request is done, so short operations do not cost a full poll
    // interval.
    worker_.WaitDone(kPollMs);
  }
}

// The percentage comes from the values already divided by 1024: 2000000 and 500000 become 1953 and
// 488, which gives 24. A capacity below 1024 becomes 0 and shows 0 percent instead of dividing by
// zero.
void UsbTransfer::ShowMemory() {
  int64_t capacity = worker_.Capacity() / 1024;
  int64_t usage = worker_.Used() / 1024;
  SetDlgItemNumber(view_, kDataSystemCapacity, static_cast<int32_t>(capacity));
  SetDlgItemNumber(view_, kDataSystemUsage, static_cast<int32_t>(usage));
  SetDlgItemNumber(view_, kDataSystemPercent,
                   capacity ? static_cast<int32_t>(usage * 100 / capacity) : 0);
}

int UsbTransfer::UsbTransferFiles(const std::string& folder, const std::string& files) {
  const bool upload = settings_.mode == kUpload;
  int32_t error = 0;
  // Also stores the code in error, so the conditions below must call it before they look at error.
  auto lastError = [&] {
    worker_.GetProgress(nullptr, nullptr, &error);
    return error;
  };

  // One limit of 30 seconds covers all the folder steps together, not each step.
  deadline_ = clock_.NowMs() + kFolderDeadlineMs;
  deadlineSet_ = true;
  if (!folder.empty()) {
    worker_.RequestChangeDir(folder);
    if (!Wait(false)) return 0;
    if (lastError() != 0) {
      // Only a download may create folders. The error stays in the client, where Run picks it up
      // for the status text.
      if (error != kUsbNoFolder || upload) return 0;
      // The folder is missing: make it one level at a time.
      std::vector<std::string> steps = FolderSteps(folder);
      if (steps.empty()) return 0;
      worker_.ResetState();
      worker_.RequestChangeDir(steps[0]);
      if (!Wait(false)) return 0;
      // A missing top folder ends the walk unless its name begins with the 13 characters compared
      // here; "\Storage Card2" passes too.
      if (lastError() == kUsbNoFolder && steps[0].compare(0, 13, "\\Storage Card") != 0) return 0;
      // For "\A\B" this makes and enters "\A", then makes and enters "B". A refused make is
      // tolerated because the folder may exist already; the change after it settles whether the
      // walk can go on.
      for (const auto& step : steps) {
        worker_.ResetState();
        worker_.RequestMakeDir(step);
        if (!Wait(false)) return 0;
        if (lastError() != 0 && error != kUsbCannotMakeFolder) return 0;
        worker_.ResetState();
        worker_.RequestChangeDir(step);
        if (!Wait(false) || lastError() != 0) return 0;
      }
    }
  }
  // File operations have no time limit; they run until they end or a stop request comes.
  deadlineSet_ = false;
  ShowMemory();

  for (const auto& entry : SplitFileList(files)) {
    std::string name = PanelFileName(entry);
    if (name.empty()) return 1;
    if (upload) {
      ShowStatus(view_, 369);
      worker_.RequestGet(entry, name);
    } else if (settings_.mode == kDownload) {
      ShowStatus(view_, 385);
      HoldForTests("sending");
      // The bytes read (and checked) before the transfer; a file that could not be read then is
      // tried by name now, and its failure shown as the panel's are.
      const auto sent = settings_.sent.find(entry);
      worker_.RequestPut(entry, name, sent != settings_.sent.end() ? sent->second : nullptr);
    } else {
      continue;
    }
    // Wait disables the button while the panel stores a file, so it is enabled again for each
    // file.
    view_.EnableItem(kBreakButton, true);
    if (!Wait(true)) return 0;
    if (lastError() != 0) return 0;  // progress keeps showing what was sent
    view_.SetProgressPos(100);
  }
  return 1;
}

int UsbTransfer::Run() {
  const bool upload = settings_.mode == kUpload;
  view_.SetProgressRange(100);
  view_.SetProgressPos(0);
  ShowStatus(view_, upload ? 369 : 385);
  int32_t state = kUsbNotConnected;
  worker_.GetState(&state, nullptr, nullptr);
  // Nothing is requested from a client that is not ready. The box adds advice to status 910 only
  // for failures that have a text.
  if (state != kUsbReady) {
    ShowStatus(view_, 910);
    const char* id = std::getenv(TORNEL_USB_ID_ENV);
    std::string why = UsbConnectFailureText(worker_.connectError(), id ? id : "", LoaderSettingsFile());
    if (!why.empty()) view_.MessageBox(why, kCaption, true);
    return 910;
  }
  worker_.ResetState();
  int ok = UsbTransferFiles(settings_.remoteFolder, settings_.fileList);
  // The second walk needs both names and a first walk that succeeded; it gets a new folder
  // deadline of its own.
  if (ok && settings_.mode == kDownload && !settings_.appconFolder.empty() &&
      !settings_.appconFile.empty()) {
    ok = UsbTransferFiles(settings_.appconFolder, settings_.appconFile);
  }
  if (stop_) return 0;
  view_.SetProgressPos(0);
  int32_t error = 0;
  worker_.GetProgress(nullptr, nullptr, &error);
  // A folder step that times out with error 0 would map to 388, the success text; the check below
  // turns it into 911.
  int text = UsbResultText(error);
  // A folder step that ran out of time, or a fetch that stopped on a broken packet, failed.
  if (!ok && error == 0) text = 911;
  ShowStatus(view_, text);
  return text;
}

}  // namespace ferrandy
