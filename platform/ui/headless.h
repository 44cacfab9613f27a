#pragma once
// The headless back end: everything in-process and without a display. Tests script modal dialogs,
// answer message boxes, pop-up menus and file dialogs, move a virtual clock to fire timers, and
// read what was shown.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <set>

#include "platform/base/clock.h"
#include "platform/gdi/surface.h"
#include "platform/ui/backend.h"
#include "platform/ui/window.h"

namespace plat {

class HeadlessUi : public UiBackend {
 public:
  // Modal dialogs: the next script queued for the template id runs while the dialog is open (set
  // fields, press buttons). A dialog still open afterwards, or one without script, ends with
  // Cancel. Every run is recorded.
  using DialogScript = std::function<void(Dialog&)>;
  void OnModal(uint32_t templateId, DialogScript script) { scripts_[templateId].push_back(std::move(script)); }
  struct ModalRun {
    uint32_t templateId = 0;
    std::string caption;
    int result = 0;
    bool scripted = false;
  };
  const std::vector<ModalRun>& modalRuns() const { return runs_; }
  const std::vector<Dialog*>& modeless() const { return modeless_; }

  // Pop-up menus: queued answers (a command id, or 0 for a menu closed without choice); an
  // unanswered menu closes without choice. Every menu is recorded with its items' states.
  void QueuePopupAnswer(CtrlId id) {
    popupAnswers_.push_back([id] { return id; });
  }
  // An answer that runs while the menu is shown (the user doing more first).
  void QueuePopupAction(std::function<CtrlId()> action) { popupAnswers_.push_back(std::move(action)); }
  struct PopupShown {
    MenuItem popup;
    Point at;
    Window* owner = nullptr;
  };
  const std::vector<PopupShown>& popups() const { return popups_; }

  // File dialogs: queued answers (a path for OK, nullopt for Cancel); unanswered: Cancel.
  void QueueFileAnswer(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }
  const std::vector<FileDialogSpec>& fileDialogs() const { return fileDialogs_; }
  // Folder choosers: queued answers (a folder for OK, nullopt for Cancel); unanswered: Cancel.
  void QueueFolderAnswer(std::optional<std::string> folder) { folderAnswers_.push_back(std::move(folder)); }
  const std::vector<FolderDialogSpec>& folderDialogs() const { return folderDialogs_; }

  // Timers run on a virtual clock. Advance moves it, firing due timers in time order; the count.
  VirtualClock& clock() override { return clock_; }
  int Advance(int64_t ms);
  // At most n timers run at once; further starts are refused (as by a system out of timers).
  void SetTimerCapacity(size_t n) { capacity_ = n; }
  bool TimerRunning(const Window& w, uint32_t id) const;
  size_t timerCount() const { return timers_.size(); }

  // Every top-level window opened (kind "frame", "dialog" (modal), "modeless", "message box",
  // "file dialog" or "folder dialog"), with the sizes of the program icon it was given.
  struct TopLevelShown {
    std::string kind;
    std::string caption;
    std::vector<int> iconSizes;
  };
  const std::vector<TopLevelShown>& topLevels() const { return topLevels_; }

  int beeps() const { return beeps_; }
  void SetScreenClientArea(Size s) { screen_ = s; }

  // Views: the picture each shows on the screen (nullptr for an unknown view) and the client
  // rectangles of its latest presentation.
  const Surface* Shown(const ScrollView& v) const;
  const std::vector<Rect>& lastPresented(const ScrollView& v) const;

  // The keyboard: a key pressed on a view as a keyboard gives it (a key already down arrives
  // with the repeat flag, the keys off the keypad with the extended flag) and released; the keys
  // held are what IsKeyHeld answers.
  void KeyDown(ScrollView& v, int virtualKey);
  void KeyUp(ScrollView& v, int virtualKey);
  void SetKeyHeld(int virtualKey, bool held);
  bool KeyHeld(int virtualKey) const override { return held_.count(virtualKey) != 0; }
  void SetKeyToggled(int virtualKey, bool on) { on ? (void)toggled_.insert(virtualKey) : (void)toggled_.erase(virtualKey); }
  bool KeyToggled(int virtualKey) const override { return toggled_.count(virtualKey) != 0; }

  // The main loop runs the queued actions in order (the user's input while the loop waits),
  // updating the frame's bars after each, until the frame is destroyed: 0. Actions running out
  // with the frame still open end the loop with -1.
  void QueueLoopAction(std::function<void()> action) { loopActions_.push_back(std::move(action)); }
  int RunMainLoop(FrameWindow& main) override;
  int loopDepth() const { return loopDepth_; }

  HeadlessMessageBoxes boxes;

  // UiBackend
  void SetProgramIcon(IconBundle icon) override;
  bool CreateFrame(FrameWindow& f) override;
  int RunModal(Dialog& d) override;
  bool CreateModeless(Dialog& d) override;
  void DestroyModeless(Dialog& d) override;
  void WindowDestroyed(Window& w) override;
  CtrlId TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) override;
  int RunFileDialog(FileDialogSpec& spec) override;
  int RunFolderDialog(FolderDialogSpec& spec) override;
  MessageBoxBackend& messageBoxes() override { return boxes; }
  Clipboard& clipboard() override { return clip_; }
  void Beep(uint32_t) override { ++beeps_; }
  Size ScreenClientArea() const override { return screen_; }
  bool StartTimer(Window& w, uint32_t id, uint32_t periodMs) override;
  bool StopTimer(Window& w, uint32_t id) override;
  void DestroyView(ScrollView& v) override;
  void ViewChanged(ScrollView& v) override;
  void PresentView(ScrollView& v, const std::vector<Rect>& rects) override;

 private:
  struct Timer {
    Window* window;
    uint32_t id;
    uint32_t period;
    int64_t due;
    uint64_t order;  // start order, for timers due at the same time
  };
  std::map<uint32_t, std::deque<DialogScript>> scripts_;
  std::vector<ModalRun> runs_;
  std::vector<TopLevelShown> topLevels_;
  std::vector<Dialog*> modeless_;
  std::deque<std::function<CtrlId()>> popupAnswers_;
  std::vector<PopupShown> popups_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::vector<FileDialogSpec> fileDialogs_;
  std::deque<std::optional<std::string>> folderAnswers_;
  std::vector<FolderDialogSpec> folderDialogs_;
  VirtualClock clock_;
  std::vector<Timer> timers_;
  uint64_t timerOrder_ = 0;
  size_t capacity_ = 1000;
  int beeps_ = 0;
  Size screen_{1024, 740};
  Clipboard clip_;
  struct ShownView {
    Surface picture;
    std::vector<Rect> last;
  };
  std::map<const ScrollView*, ShownView> shown_;
  std::set<int> held_;
  std::set<int> toggled_;  // lock keys that are on
  std::deque<std::function<void()>> loopActions_;
  int loopDepth_ = 0;
};

// Opens a dialog for a test to drive directly (as if modal), and closes it at the end of scope.
class OpenDialog {
 public:
  explicit OpenDialog(Dialog& d) : d_(d) { d_.Open(true); }
  ~OpenDialog() { d_.Close(); }
  OpenDialog(const OpenDialog&) = delete;
  OpenDialog& operator=(const OpenDialog&) = delete;
  Dialog* operator->() const { return &d_; }

 private:
  Dialog& d_;
};

}  // namespace plat
