#pragma once
// What the end-to-end tests share: they drive the real qx program from outside, as a user does,
// through xdotool on the test's display under a window manager, read the window report the
// program writes when asked (platform/wx/window_report.h), watch its standard error and the files
// of its project, and keep screenshots under the build folder's screenshots/.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

constexpr int kScreenW = 1600, kScreenH = 1200;

std::string Slurp(const fs::path& p);

void Pause(int ms);

// Polls a condition every 50 ms until it holds or the seconds have passed.
template <typename F>
bool Within(double seconds, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Waits until the file is there, or `stop` holds, for up to the seconds; true when it is there.
// A program that puts the file in place whole (it renames it there) ends the wait at once: the
// folder's notice of the new name wakes the wait, which checks `stop` at least every 50 ms.
bool WaitForFile(const fs::path& file, double seconds, const std::function<bool()>& stop);

// Runs xdotool with the arguments; true when it ended with 0.
bool Xdo(std::vector<std::string> args);
// A key or chord in xdotool's names ("alt+p", "Escape").
bool Key(const std::string& keys);
// Gives every letter of the text that the display's keyboard map lacks a key code of its own,
// kept for the display's life. (xdotool binds such a letter to a spare code for each key and
// takes the binding back at once: a program that reads the map after that, as a busy one does,
// finds no letter on the key and the letter is lost.)
bool KeepKeysFor(const std::string& text);
// Types a text (UTF-8) into the window with the keyboard.
bool Type(const std::string& text, int delayMs = 2);
// Clicks (count 1 or 2) a button (1 the first, 3 the second) at a display pixel.
bool ClickAt(int x, int y, int count = 1, int button = 1);

// A top-level window as the window manager lists it (_NET_CLIENT_LIST).
struct XWin {
  unsigned long id = 0;
  std::string title;
  int x = 0, y = 0, w = 0, h = 0;  // the window's own area on the display, frame not included
  int pid = 0;                     // _NET_WM_PID, 0 when not set
};
std::vector<XWin> ClientWindows();
// How many pop-up menus are shown now.
int MenusShown();
// Asks a top-level window to close, as the title bar's close button does.
bool CloseWindow(unsigned long id);
// Gives the keyboard to a top-level window through the window manager.
bool ActivateWindow(unsigned long id);
// The top-level window that has the keyboard (the window manager's active window), or 0.
unsigned long ActiveWindow();
// The top-level windows from the bottom of the stack to its top (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> StackingOrder();

// Holds a text on the display's clipboard (for a paste with ctrl+v) while it lives.
class ClipboardText {
 public:
  explicit ClipboardText(std::string text);
  ~ClipboardText();
  ClipboardText(const ClipboardText&) = delete;
  ClipboardText& operator=(const ClipboardText&) = delete;

 private:
  std::string text_;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

// Starts openbox on the display when no window manager runs there; stops it when it goes.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = 0;
  bool ok_ = false;
};

// A display of its own for a worker of a test: an Xvfb server at the test display's size, on a
// free display number the server picks. Empty (ok() false) when Xvfb is not installed.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":5"

 private:
  pid_t pid_ = 0;
  std::string name_;
};

// A program started with its standard output and error going to a log file.
class LoggedProcess {
 public:
  LoggedProcess() = default;
  ~LoggedProcess();
  bool Start(const std::string& program, const std::vector<std::string>& argv, const fs::path& log,
             std::string* error);
  bool Running();
  // Waits for the end for up to the seconds; the exit code (128 + signal), or -1 when still running.
  int WaitEnd(double seconds);
  void Stop();
  pid_t pid() const { return pid_; }
  // What the program wrote since the last call.
  std::string NewOutput();

 private:
  pid_t pid_ = 0;
  int code_ = -1;
  fs::path log_;
  size_t read_ = 0;
};

// The lines of a program's output that report a fault: a sanitizer's report, a toolkit's
// critical message.
std::vector<std::string> FaultLines(const std::string& output);

// Every file under a folder with its bytes, by path relative to it.
using FileSet = std::map<std::string, std::string>;
FileSet Snapshot(const fs::path& root);
// The files added, removed or changed from one snapshot to the other ("+A", "-B", "~C").
std::vector<std::string> Changes(const FileSet& before, const FileSet& after);

// A part of the display as a PNG under the build folder's screenshots/ (name without ".png").
bool Shot(const std::string& name, int x = 0, int y = 0, int w = kScreenW, int h = kScreenH);

// The whole display as a PNG like Shot, once what it shows has settled: two looks on either side
// of the program's answer to a request (its event loop has run, with what it had to draw) see the
// same pixels; after 20 answers, or when the program no longer answers, as it stands.
bool SettledShot(const std::string& name, const std::function<bool()>& answered);

// The program's window report, parsed.
struct Report {
  struct Top {
    unsigned long xid = 0, owner = 0;
    std::string kind;  // frame, dialog, window
    bool modal = false;
    int x = 0, y = 0, w = 0, h = 0;       // the window with its frame, on the display
    int cx = 0, cy = 0, cw = 0, ch = 0;   // its client area
    std::string title;
  };
  struct Ctl {
    unsigned long top = 0;
    int id = 0;
    std::string kind;  // edit text combo choice check radio button static notebook list tree window
    int x = 0, y = 0, w = 0, h = 0;
    std::string flags;  // "multiline", "disabled", "focus"
    std::string value;
    struct Row {
      int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Row> rows;
    bool Has(const std::string& flag) const { return flags.find(flag) != std::string::npos; }
  };
  struct MenuState {
    bool enabled = false, checked = false;
  };
  struct Child {
    bool active = false, shown = false;
    std::string caption;
    int vx = 0, vy = 0, vw = 0, vh = 0;  // its view's drawing area on the display (empty: none shown)
    int sx = 0, sy = 0;                  // the view's scroll position
    bool focused = false;                // the view has the keyboard
  };
  std::vector<Top> tops;
  std::vector<Ctl> ctls;
  std::map<std::string, MenuState> menus;  // by the path of labels, "Screen(&S)|Open(&O)..."
  std::vector<Child> children;

  const Top* FindTop(unsigned long xid) const;
  const Top* Frame() const;
  std::vector<const Ctl*> ControlsOf(unsigned long xid) const;
  const Child* ActiveChild() const;
};
bool ParseReport(const std::string& text, Report& out);

}  // namespace e2e
