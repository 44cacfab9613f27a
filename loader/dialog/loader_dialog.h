#pragma once
// The loader's main dialog "Upload/download" on the window model. The transfer threads write to
// it through the LoaderView routines from any thread: the changes wait in a queue that a 50 ms
// timer of the dialog applies on the user-interface thread, where it also runs the commands the
// buttons and the threads post. A thread's message box waits for that thread's turn; a Break or
// a close answers a waiting box with its default, so the dialog never waits for a thread that
// waits for the dialog.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loader/loader_app.h"
#include "loader/loader_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace ferrandy {

// The template of the main dialog (103).
const plat::DialogTemplate& LoaderDialogTemplate();

class LoaderDialog : public plat::Dialog, public LoaderView {
 public:
  LoaderDialog(std::vector<std::string> args, PortOpener opener, plat::TickClock& clock, UsbHooks usb = {});
  ~LoaderDialog() override;

  LoaderApp& app() { return app_; }

  bool OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void OnTimer(uint32_t id) override;

  // LoaderView
  void SetItemText(int id, const std::string& text) override;
  void SetCheck(int id, bool on) override;
  void EnableItem(int id, bool on) override;
  void SetFocus(int id) override;
  void LogLine(const std::string& text) override;
  void SetProgressRange(int n) override;
  void SetProgressPos(int pos) override;
  void StepProgress() override;
  void Beep() override;
  void MessageBox(const std::string& text, const std::string& caption, bool exclamation) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;

  // The settings file that names the serial port's device (the loader's, unless a test sets
  // another before the dialog opens) and the folder of the devices offered.
  std::string settingsFile;
  std::string devFolder = "/dev";

  static constexpr plat::CtrlId kPortDeviceLine = 1913;
  static constexpr plat::CtrlId kDeviceButton = 1914;
  static constexpr uint32_t kPumpTimer = 1;
  static constexpr int kLogLines = 101;

 private:
  struct PendingBox {
    plat::MessageBoxSpec spec;
    int answer = 0;
    bool done = false;
  };
  bool OnUiThread() const { return std::this_thread::get_id() == uiThread_; }
  void Post(std::function<void()> change);
  int ShowBox(const plat::MessageBoxSpec& spec);
  void Pump();
  // Applies the display changes the threads queued, in their order.
  void ApplyChanges();
  void StopQuestions();
  void ShowPortDevice();
  void OnDeviceClicked();

  std::vector<std::string> args_;
  LoaderApp app_;
  std::thread::id uiThread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::function<void()>> changes_;
  std::deque<std::shared_ptr<PendingBox>> boxes_;
  bool stopping_ = false;  // under m_: boxes asked now are answered with their default
  bool pumping_ = false;
  int progressRange_ = 0;
  int progressPos_ = 0;
};

}  // namespace ferrandy
