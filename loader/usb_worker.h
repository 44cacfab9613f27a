#pragma once
// The USB side of a transfer: a worker that runs one file operation at a time on its own thread,
// the walk over the panel folder and the local files, and the thread body that turns the
// client's result into a status text.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loader/loader_settings.h"
#include "loader/loader_view.h"
#include "loader/usb_client.h"

namespace ferrandy {

// Requests to the worker thread.
enum UsbRequest : int { kRequestGet = 1025, kRequestPut = 1026, kRequestChangeDir = 1027,
                        kRequestMakeDir = 1028 };

class UsbWorker : public UsbFileClient {
 public:
  // Connects the client (null library: USB unavailable) and starts the worker thread.
  UsbWorker(std::unique_ptr<TornelLibrary> library, plat::TickClock& clock);
  // Cancels the running operation and waits for the thread to end.
  ~UsbWorker() override;

  void RequestGet(const std::string& local, const std::string& remote);
  // Sends content when given (the file as it was read before), else the file by name.
  void RequestPut(const std::string& local, const std::string& remote,
                  std::shared_ptr<const FileContent> content = nullptr);
  void RequestChangeDir(const std::string& folder);
  void RequestMakeDir(const std::string& folder);

  // The client's state, progress and error; 1 while the last request runs, 0 once it is done.
  int GetProgress(int32_t* state, int32_t* progress, int32_t* error);
  // Waits up to ms (real time) for the last request to be done; true once it is.
  bool WaitDone(uint32_t ms);

 private:
  struct Message {
    int id;
    std::string first;
    std::string second;
    std::shared_ptr<const FileContent> content;
  };
  void Post(Message m);
  void MessageLoop();
  void OnThreadMessage(const Message& m);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Message> queue_;
  bool quit_ = false;
  std::atomic<bool> done_{true};  // the completion event (manual reset)
  std::condition_variable doneSignal_;
  std::thread thread_;
};

// The name a local file has on the panel: "userdata.yp6" for a ".YP6" file, "sysmode.ys6" for a
// ".YS6" file (any case), otherwise its own name (the text after the last "/" or "\"); empty for
// an entry that ends in a separator.
std::string PanelFileName(const std::string& local);

// The entries of a file list: separated by blanks, an entry in double quotes may hold blanks.
std::vector<std::string> SplitFileList(const std::string& list);

// The steps that make a panel folder one level at a time: "\A\B" gives "\A", "B".
std::vector<std::string> FolderSteps(const std::string& folder);

// What the user is told when the panel could not be opened (error as UsbPipeClient::connectError
// gives it): no panel id set, no panel with the id found, or access to it denied, with what to
// do; empty for other failures.
std::string UsbConnectFailureText(int error, const std::string& panelId, const std::string& settingsFile);

// One USB transfer of a Start or Retry: the folder steps and the file walk, shown in the view.
class UsbTransfer {
 public:
  UsbTransfer(UsbWorker& worker, LoaderView& view, plat::TickClock& clock,
              const LoaderSettings& settings, const std::atomic<bool>& stop);

  // Moves the files of `files` into (download) or out of (upload) `folder`: 1 when every file
  // was transferred, 0 otherwise.
  int UsbTransferFiles(const std::string& folder, const std::string& files);

  // The thread body up to its end: shows the outcome and returns the status text shown (0 when
  // a stop request ended it and nothing was shown). The caller then marks the transfer as ended
  // and posts Break.
  int Run();

  static constexpr uint32_t kFolderDeadlineMs = 30000;
  static constexpr uint32_t kPollMs = 100;

 private:
  // Waits for the running request, looking at its progress every 100 ms; 0 when the stop
  // request or the deadline ended the wait.
  int Wait(bool fileOperation);
  void ShowMemory();

  UsbWorker& worker_;
  LoaderView& view_;
  plat::TickClock& clock_;
  const LoaderSettings& settings_;
  const std::atomic<bool>& stop_;
  bool deadlineSet_ = false;
  uint32_t deadline_ = 0;
};

// The status text of a client error after the last operation.
int UsbResultText(int32_t error);

}  // namespace ferrandy
