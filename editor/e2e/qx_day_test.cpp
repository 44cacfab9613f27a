// One engineer's day with the real qx program, driven from outside the process the way a user
// drives it: menus through their Alt keys, dialog fields by Tab and typing, clicks in the screen
// windows, all through xdotool on the test's display. Each step checks the files it leaves and
// keeps a screenshot of the display under the build folder's screenshots/ (qx_day_<step>.png).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/e2e/e2e_support.h"
#include "editor/res/control_ids.h"
#include "platform/base/process.h"
#include "platform/gdi/surface.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/x_windows.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"

namespace fs = std::filesystem;

namespace {

using e2e::kScreenH;
using e2e::kScreenW;
using e2e::Slurp;
using e2e::Within;
using e2e::Xdo;

// How long a step waits for the window, text or file it needs: the program runs under the
// sanitizers, on a machine that may be busy with other work.
constexpr int kDeadline = 60;
// More than the toolkit's double-click time (GTK: 400 ms): two clicks at one place further apart
// are two clicks.
constexpr auto kDoubleClickGap = std::chrono::milliseconds(600);
// How long a key may take before the test looks whether it reached the program at all.
constexpr int kKeyDeadline = 20;
// Fields of the drawing attribute panels, by their ids in the templates: the bitmap's member name
// and the character tool's text.
constexpr int kMemberNameField = ctl::BitmapDialog::MemberName;
constexpr int kCharacterTextField = ctl::CharacterDialog::Text;
// The upload dialog's project name and its transmission file.
constexpr int kUploadProjectNameField = ctl::Upload::ProjectName;
constexpr int kUploadFileField = ctl::Upload::File;

// A line of the test's own output: what it did besides the plan (a key pressed a second time).
void Note(const std::string& text) { std::cout << "[qx-day] " << text << std::endl; }

// A key or chord (xdotool's names: "alt+p", "Tab", "Return"). The display keeps the keys in
// order, so keys for one window need no pause between them; a step waits only where a key makes
// another window come or go.
void Key(const std::string& keys) { EXPECT_TRUE(Xdo({"key", keys})) << keys; }

// Types a text at a typist's pace. (Keys much faster than a person types, or queued up by a busy
// machine, lose characters in the window layer's text fields: a field's selection comes back
// from before the keys.)
void Type(const std::string& text) {
  e2e::KeepKeysFor(text);
  EXPECT_TRUE(Xdo({"type", "--delay", "120", text})) << text;
}

// Types the lines, each ended by Return (xdotool types no line break for a '\n').
void TypeLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    Type(line);
    Key("Return");
  }
}

std::string Listed(const std::vector<std::string>& titles) {
  std::string text;
  for (const std::string& t : titles) text += (text.empty() ? "" : ", ") + ("\"" + t + "\"");
  return text.empty() ? "none" : text;
}

// What the display shows, for a step's failure message.
std::string DisplayState() { return "windows shown: " + Listed(xtest::ShownTitles()); }

// The title of the shown window whose title starts with the text, or "".
std::string TitleStartingWith(const std::string& start) {
  for (const std::string& t : xtest::ShownTitles())
    if (t.rfind(start, 0) == 0) return t;
  return "";
}

// Gives the keyboard to the shown window whose title starts with the text and waits until it has
// it (through the window manager when one runs, as a user's click would).
// The main window's caption follows its active child window, so the title is matched by its start
// both in the search and in the wait.
bool Activate(const std::string& titleStart) {
  if (TitleStartingWith(titleStart).empty()) return false;
  std::string pattern = "^";
  for (char c : titleStart) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  const char* how = xtest::WindowManagerRuns() ? "windowactivate" : "windowfocus";
  for (int attempt = 0; attempt < 2; ++attempt) {
    Xdo({"search", "--onlyvisible", "--name", pattern, how});
    if (Within(attempt ? kDeadline : 5, [&] { return xtest::ActiveTitle().rfind(titleStart, 0) == 0; })) return true;
  }
  return false;
}

// The message boxes that the programs showed, in order, from the log they keep for the test.
struct Box {
  std::string caption, text;
};

std::vector<Box> LoggedBoxes(const fs::path& log) {
  std::vector<Box> boxes;
  std::istringstream lines(Slurp(log));
  std::string line;
  while (std::getline(lines, line)) {
    Box box;
    const size_t tab = line.find('\t');
    box.caption = line.substr(0, tab);
    const std::string raw = tab == std::string::npos ? "" : line.substr(tab + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        box.text += raw[i];
        continue;
      }
      const char c = raw[++i];
      box.text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Where a screen window's dot (0, 0) stands on the display (at 100 %), and the window's title.
struct Canvas {
  int x = 0, y = 0;
  std::string title;
};

// The record's bytes hold the text.
bool RecordHolds(RecordView rec, const std::string& text) {
  return std::string(reinterpret_cast<const char*>(rec.data()), rec.size()).find(text) != std::string::npos;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

// The message boxes the day meets, by words of their texts.
const char* const kMakeFolder = "Do you want to create new project folder";
const std::vector<std::string> kSaveScreenQuestions = {"*"};
const std::vector<std::string> kBackupQuestions = {"*"};
const std::vector<std::string> kRestoreQuestions = {"*"};
const std::vector<std::string> kExitQuestions = {"*"};

class QxDay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
    // A folder of the display's own, named by its number: cases may run at the same time, each
    // on a display of its own. (The editor takes no folder name of more than 8 letters in the
    // paths the cases type.)
    std::string display = std::getenv("DISPLAY");
    display.erase(std::remove_if(display.begin(), display.end(), [](char c) { return !std::isalnum(uint8_t(c)); }),
                  display.end());
    root = fs::path(QX_BINARY_DIR) / "test-tmp/qx_day" / display.substr(0, 8);
    fs::remove_all(root);
    fs::create_directories(root / "config/qx");
    // The text fields' caret stands still (the toolkit's own setting, read from the test's
    // configuration folder): a blinking one keeps a window's pixels from settling until the
    // toolkit stops the blinking, some ten seconds later, and the waits for a settled window or
    // display would last that long.
    fs::create_directories(root / "config/gtk-3.0");
    std::ofstream(root / "config/gtk-3.0/settings.ini") << "[Settings]\ngtk-cursor-blink = false\n";
    fs::create_directories(root / "run");
    prog = root / "prog";
    fs::copy(QX_SOURCE_DIR "/samples", prog, fs::copy_options::recursive);
    // The loader that the download dialog starts finds its serial port 1 on the panel's
    // pseudo-terminal; the loader and the list printer keep their single-instance locks in a
    // folder of this test's own; every message box the programs show is logged for the test.
    tty = (root / "tty").string();
    boxLog = root / "boxes.log";
    std::ofstream(root / "config/qx/ferrandy.ini") << "[Serial]\nCOM1=" << tty << "\n";
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("QX_SERIAL_LINES", (root / "lines").c_str(), 1);
    ::setenv("QX_MESSAGE_LOG", boxLog.c_str(), 1);
    // The editor reports its windows when asked: where each screen window's view stands.
    ::setenv("QX_WINDOW_REPORT", (root / "report.txt").c_str(), 1);
    if (!xtest::WindowManagerRuns()) Note("no window manager runs on the display");
  }
  void TearDown() override {
    if (qx.pid && !plat::TryWaitProcess(qx, nullptr)) {
      // The end of a session asks about windows that hold unsaved changes (a new library part has
      // no name to be saved under), and a question the test does not answer would keep the editor
      // up: what has not ended by then is killed.
      plat::TerminateProcess(qx);
      if (!Within(10, [&] { return plat::TryWaitProcess(qx, nullptr); })) {
        kill(qx.pid, SIGKILL);
        plat::WaitProcess(qx);
      }
    }
    panel.Stop();
  }

  // Whether the editor still runs.
  bool EditorRuns() {
    int code = 0;
    if (!qx.pid) return false;
    if (plat::TryWaitProcess(qx, &code)) {
      qx = {};
      ended = code;
      return false;
    }
    return true;
  }
  // What went wrong around a step: the windows shown, a message box's text, an ended editor.
  std::string State() {
    std::string text = DisplayState();
    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    if (boxes.size() > answered) text += "; message box: \"" + boxes.back().text + "\"";
    if (!EditorRuns() && ended >= 0) text += "; the editor ended with status " + std::to_string(ended);
    return text;
  }

  // Waits for a window whose title starts with the text and gives it the keyboard.
  bool Opens(const std::string& titleStart) {
    if (!Within(kDeadline, [&] { return !TitleStartingWith(titleStart).empty() || BoxShown(); }) ||
        TitleStartingWith(titleStart).empty()) {
      ADD_FAILURE() << "\"" << titleStart << "\" did not open; " << State();
      return false;
    }
    if (!Activate(titleStart)) {
      ADD_FAILURE() << "\"" << titleStart << "\" did not get the keyboard; " << State();
      return false;
    }
    Settles(titleStart);
    return true;
  }
  // Waits until the window whose title starts with the text has come to its place and the editor
  // has handled what came before: the window manager has placed it and moves it no more, and the
  // editor's report, which its event loop writes after the events that came before the request
  // (the window shown, the keyboard put into its first field), lists it. Keys typed now reach
  // that field.
  void Settles(const std::string& titleStart) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!xtest::PlacedWindow(titleStart, x, y, w, h, {})) return;  // gone already: the next step says so
    Within(kDeadline, [&] {
      e2e::Report r;
      if (!Ask(r)) return true;  // the editor has ended: the next step says so
      for (const e2e::Report::Top& t : r.tops)
        if (t.title.rfind(titleStart, 0) == 0) return true;
      return false;
    });
  }
  // Presses a key that changes what the window shows (a page, a check box, the focus), waits for
  // the change and for the window to settle: the next key then reaches the field it is meant for.
  void KeyInto(const std::string& titleStart, const std::string& key) {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> before, now;
    ASSERT_TRUE(xtest::FindByTitlePrefix(titleStart, x, y, w, h)) << State();
    ASSERT_TRUE(plat::CaptureScreen(x, y, w, h, before));
    ASSERT_TRUE(Press(key, "\"" + titleStart + "\" changes", [&] {
      return plat::CaptureScreen(x, y, w, h, now) && now != before;
    }));
    Settles(titleStart);
  }
  // Picks a menu command that changes what the window shows (a window inside it opens or closes)
  // and waits for the change and for the window to settle.
  bool MenuInto(const std::string& titleStart, std::initializer_list<const char*> keys) {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> before, now;
    if (!xtest::FindByTitlePrefix(titleStart, x, y, w, h) || !plat::CaptureScreen(x, y, w, h, before)) return false;
    if (!Menu(keys)) return false;
    if (!Within(kDeadline, [&] { return plat::CaptureScreen(x, y, w, h, now) && now != before; })) {
      ADD_FAILURE() << "the command changed nothing in \"" << titleStart << "\"; " << State();
      return false;
    }
    Settles(titleStart);
    return true;
  }
  // Waits for the window with the title (its start) to go.
  bool Closes(const std::string& titleStart) {
    if (Within(kDeadline, [&] { return TitleStartingWith(titleStart).empty() || BoxShown(); }) &&
        TitleStartingWith(titleStart).empty())
      return true;
    ADD_FAILURE() << "\"" << titleStart << "\" did not close; " << State();
    return false;
  }

  // A message box not answered yet is on the screen.
  bool BoxShown() {
    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    return boxes.size() > answered && xtest::HasTopLevel(boxes[answered].caption);
  }

  // Answers the message box that the step expects (its text holds the words) with the key; any
  // other box fails the step with its text.
  bool AnswerBox(const std::string& words, const std::string& key) {
    if (!Within(kDeadline, [&] { return BoxShown(); })) {
      ADD_FAILURE() << "no message box \"" << words << "...\" came; " << State();
      return false;
    }
    const Box box = LoggedBoxes(boxLog)[answered];
    if (words == "*") Note("BOX: " + box.text);
    if (words != "*" && box.text.find(words) == std::string::npos) {
      ADD_FAILURE() << "a message box said \"" << box.text << "\" where \"" << words << "...\" was expected";
      return false;
    }
    ++answered;
    if (!Activate(box.caption)) {
      ADD_FAILURE() << "the message box \"" << box.text << "\" did not get the keyboard; " << State();
      return false;
    }
    Key(key);
    // The box is gone when no box shows, or when the next one has been logged: the program shows
    // its boxes one at a time, so a second question under the same caption follows the answer.
    if (!Within(kDeadline, [&] {
          return !xtest::HasTopLevel(box.caption) || LoggedBoxes(boxLog).size() > answered;
        })) {
      ADD_FAILURE() << "the message box \"" << box.text << "\" stayed after " << key;
      return false;
    }
    return true;
  }

  // Waits for the condition, answering with Return (their default button: "Yes" to a backup's or
  // a restore's questions) the message boxes whose texts hold one of the expected words; another
  // box fails the wait with its text.
  template <typename F>
  bool WithinAnswering(int seconds, std::vector<std::string> expected, F done) {
    std::string unexpected;
    const bool met = Within(seconds, [&] {
      if (done()) return true;
      if (!BoxShown()) return false;
      const Box box = LoggedBoxes(boxLog)[answered];
      bool known = false;
      for (const std::string& words : expected) known |= words == "*" || box.text.find(words) != std::string::npos;
      if (!known) {
        unexpected = box.text;
        return true;
      }
      if (expected.size() == 1 && expected[0] == "*") Note("BOX: " + box.text);
      AnswerBox(box.text, "Return");
      return false;
    });
    if (!unexpected.empty()) {
      Shot("failed");
      ADD_FAILURE() << "a message box said \"" << unexpected << "\"";
      return false;
    }
    if (!met) {
      Shot("failed");
      ADD_FAILURE() << "waited " << seconds << " s in vain; " << State();
    }
    return met;
  }

  // Presses a key that must make something visible happen (a window opens or closes, a menu
  // opens or closes). When nothing on the display changed by the deadline (the same windows, no
  // menu opened or closed, no message box) the key was lost on its way to the program: it is
  // pressed once more, and the test's output says so. A second loss fails the step.
  template <typename F>
  bool Press(const std::string& key, const std::string& expect, F happened) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::vector<std::string> before = xtest::ShownTitles();
      const int menus = xtest::ShownMenus();
      Key(key);
      if (Within(kKeyDeadline, [&] { return happened() || BoxShown(); }) && !BoxShown()) return true;
      if (BoxShown()) {
        ADD_FAILURE() << key << " (" << expect << ") brought a message box instead; " << State();
        return false;
      }
      if (!EditorRuns()) {
        ADD_FAILURE() << key << " (" << expect << "): " << State();
        return false;
      }
      if (xtest::ShownTitles() != before || xtest::ShownMenus() != menus) {
        ADD_FAILURE() << key << " (" << expect << ") did not do that within " << kKeyDeadline
                      << " s, and the display changed; " << State();
        return false;
      }
      if (attempt == 0)
        Note("second try: the key " + key + " (" + expect + ") changed nothing on the display within " +
             std::to_string(kKeyDeadline) + " s, so it was lost on its way to the program; pressing it again");
    }
    ADD_FAILURE() << key << " (" << expect << ") was lost twice; " << State();
    return false;
  }

  // Opens a menu by its Alt key and picks its entries by their letters, each key once the menu it
  // goes to is on the screen; the last key closes the menus.
  bool Menu(std::initializer_list<const char*> keys) {
    const std::vector<const char*> list(keys);
    const int closed = xtest::ShownMenus();  // pop-ups that are there without a menu open
    for (size_t i = 0; i < list.size(); ++i) {
      const int menus = xtest::ShownMenus();
      const bool last = i + 1 == list.size();
      if (!Press(list[i], last ? "the menu's command" : "a menu opens",
                 [&] { return last ? xtest::ShownMenus() <= closed : xtest::ShownMenus() > menus; }))
        return false;
    }
    return true;
  }

  // The whole display as a PNG under screenshots/, once what it shows has settled: the editor
  // answers for its report between two looks.
  void Shot(const std::string& step) {
    EXPECT_TRUE(e2e::SettledShot("qx_day_" + step, [&] {
      e2e::Report r;
      return Ask(r);
    })) << step;
  }

  // A tool's band from the canvas's dot (x0, y0) to (x1, y1): a click at the first corner, then
  // the pointer moved to the second until the band shows there (the pointer nudged by a dot now
  // and then, as a hand does, so that a move the program took before the press counts). A first
  // click that the band never follows was lost on its way to the program (the window manager
  // takes a click while it gives the window the keyboard): the corner is clicked once more, and
  // the test's output says so. The second corner is left to the caller.
  bool BandFollows(const Canvas& c, int x0, int y0, int x1, int y1) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      ClickDot(c, x0, y0);
      Xdo({"mousemove", std::to_string(c.x + (x0 + x1) / 2), std::to_string(c.y + (y0 + y1) / 2)});
      std::vector<uint8_t> before, now;
      if (!plat::CaptureScreen(c.x + x1 - 40, c.y + y1 - 40, 80, 80, before)) return false;
      int nudge = 0;
      if (Within(attempt ? kDeadline : kKeyDeadline, [&] {
            Xdo({"mousemove", std::to_string(c.x + x1 - (nudge++ & 1)), std::to_string(c.y + y1)});
            return plat::CaptureScreen(c.x + x1 - 40, c.y + y1 - 40, 80, 80, now) && now != before;
          }))
        return true;
      if (attempt == 0)
        Note("second try: the band did not follow the pointer within " + std::to_string(kKeyDeadline) +
             " s, so the first corner's click was lost on its way to the program; clicking it again");
    }
    ADD_FAILURE() << "the band did not follow the pointer; " << State();
    return false;
  }

  // The editor's report of its windows; false when it does not answer (it has ended).
  bool Ask(e2e::Report& r) {
    const fs::path path = root / "report.txt";
    for (int attempt = 0; attempt < 2; ++attempt) {
      fs::remove(path);
      if (!EditorRuns()) return false;
      ::kill(qx.pid, SIGUSR1);
      if (e2e::WaitForFile(path, 20, [&] { return !EditorRuns(); }) &&
          e2e::ParseReport(Slurp(path), r))
        return true;
    }
    return false;
  }
  // The display pixel of the dot (0, 0) of the active screen window of the main window with the
  // title's start, wherever that window has opened, once its view shows.
  Canvas CanvasOf(const std::string& titleStart) {
    Canvas c;
    e2e::Report r;
    const bool shown = Within(kDeadline, [&] {
      if (!Ask(r)) return false;
      const e2e::Report::Child* active = r.ActiveChild();
      if (!active || active->vw <= 0 || active->vh <= 0) return false;
      c = Canvas{active->vx - active->sx, active->vy - active->sy, active->caption};
      return true;
    });
    EXPECT_TRUE(shown) << "no screen window is active in \"" << titleStart << "\"; " << State();
    return c;
  }
  // The top-level window of the report with the title's start, or nullptr.
  static const e2e::Report::Top* TopOf(const e2e::Report& r, const std::string& titleStart) {
    for (const e2e::Report::Top& t : r.tops)
      if (t.title.rfind(titleStart, 0) == 0) return &t;
    return nullptr;
  }
  // A dialog stands centred over the client area of the window it belongs to, as far as the
  // display lets it (the client area is where the X server puts it every time, whatever the
  // window manager's frame).
  void ExpectCentredOnOwner(const std::string& titleStart) {
    e2e::Report r;
    ASSERT_TRUE(Ask(r)) << State();
    const e2e::Report::Top* d = TopOf(r, titleStart);
    ASSERT_NE(d, nullptr) << State();
    const e2e::Report::Top* owner = r.FindTop(d->owner);
    ASSERT_NE(owner, nullptr) << "\"" << d->title << "\" belongs to no window";
    const int x = std::clamp(owner->cx + (owner->cw - d->w) / 2, 0, std::max(kScreenW - d->w, 0));
    const int y = std::clamp(owner->cy + (owner->ch - d->h) / 2, 0, std::max(kScreenH - d->h, 0));
    EXPECT_NEAR(d->x, x, 8) << "\"" << d->title << "\" is not centred over \"" << owner->title << "\"";
    EXPECT_NEAR(d->y, y, 8) << "\"" << d->title << "\" is not centred over \"" << owner->title << "\"";
  }
  // A click where the pointer is moved to.
  void Click(int x, int y) { EXPECT_TRUE(Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"})); }
  // A click at a screen window's dot.
  void ClickDot(const Canvas& c, int x, int y) { Click(c.x + x, c.y + y); }
  // Places what a tool or a command has prepared at a screen window's dot: the first click shows
  // its outline at the pointer, the second puts it there.
  // The second click waits for the outline (the pixels around the pointer change) and comes
  // later than the toolkit's double-click time after the first, or the two would be a
  // double-click.
  void PlaceAtDot(const Canvas& c, int x, int y) {
    std::vector<uint8_t> before, now;
    const int left = std::max(0, c.x + x - 40), top = std::max(0, c.y + y - 40);
    EXPECT_TRUE(plat::CaptureScreen(left, top, 120, 120, before));
    const auto first = std::chrono::steady_clock::now();
    ClickDot(c, x, y);
    Xdo({"mousemove", std::to_string(c.x + x + 8), std::to_string(c.y + y + 8)});
    EXPECT_TRUE(Within(kDeadline, [&] { return plat::CaptureScreen(left, top, 120, 120, now) && now != before; }))
        << "no outline showed at the pointer; " << State();
    std::this_thread::sleep_until(first + kDoubleClickGap);
    ClickDot(c, x, y);
  }
  // Clicks at a pixel of the shown window with the title, counted from its top left corner.
  bool ClickIn(const std::string& title, int dx, int dy) {
    int left = 0, top = 0, width = 0, height = 0;
    if (!plat::FindShownWindow(title, left, top, width, height)) return false;
    return Xdo({"mousemove", std::to_string(left + dx), std::to_string(top + dy), "click", "1"});
  }
  // Clicks a dialog's button where its template puts it: (x, y, w, h) in the dialog's units of a
  // dialog of the given size in units, on the shown window with the title.
  bool ClickButton(const std::string& title, int unitsW, int unitsH, int x, int y, int w, int h) {
    int left = 0, top = 0, width = 0, height = 0;
    if (!plat::FindShownWindow(title, left, top, width, height)) return false;
    const int px = left + width * (2 * x + w) / (2 * unitsW), py = top + height * (2 * y + h) / (2 * unitsH);
    return Xdo({"mousemove", std::to_string(px), std::to_string(py), "click", "1"});
  }
  // Clicks into a control of the window whose title starts with the text, found by its id in the
  // window report, as a user gives a field the keyboard; true once the report says it has it.
  bool ClickControl(const std::string& titleStart, int id) {
    e2e::Report r;
    if (!Ask(r)) return false;
    const e2e::Report::Top* top = TopOf(r, titleStart);
    if (!top) return false;
    const e2e::Report::Ctl* field = nullptr;
    for (const e2e::Report::Ctl* c : r.ControlsOf(top->xid))
      if (c->id == id) field = c;
    if (!field) return false;
    Click(field->x + field->w / 2, field->y + field->h / 2);
    return Within(kDeadline, [&] {
      e2e::Report now;
      if (!Ask(now) || !(top = TopOf(now, titleStart))) return false;
      for (const e2e::Report::Ctl* c : now.ControlsOf(top->xid))
        if (c->id == id) return c->Has("focus");
      return false;
    });
  }
  // Replaces the text of the field under a window's pixel with the typed one.
  // The Save parts dialog's area (left, top, right, bottom), each field found by its id, clicked
  // and typed over.
  void TypeSavePartsArea(const std::array<const char*, 4>& values) {
    const int ids[] = {ctl::LibraryRegister::AreaLeft, ctl::LibraryRegister::AreaTop, ctl::LibraryRegister::AreaRight,
                       ctl::LibraryRegister::AreaBottom};
    for (size_t i = 0; i < values.size(); ++i) {
      ASSERT_TRUE(ClickControl("Save parts", ids[i]))
          << "the area field " << ids[i] << " did not get the keyboard; " << State();
      Key("ctrl+a");
      Type(values[i]);
    }
  }

  // The simulated panel on the pseudo-terminal, with its further options, once it says it is
  // there; its output goes to panel.log.
  void StartPanel(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"simpanel", "--link", tty, "--lines", (root / "lines").string(),
                                     "--kind", "large", "--resolution", "2", "--colours", "2"};
    args.insert(args.end(), more.begin(), more.end());
    panelSaid.clear();
    std::string error;
    ASSERT_TRUE(panel.Start(QX_BINARY_DIR "/tools/simpanel/simpanel", args, root / "panel.log", &error)) << error;
    ASSERT_TRUE(Within(30, [&] { return PanelSays("simpanel: panel on " + tty + " "); })) << panelSaid;
  }
  // Whether the panel started last has said the text.
  bool PanelSays(const std::string& text) {
    panelSaid += panel.NewOutput();
    return panelSaid.find(text) != std::string::npos;
  }
  void StopPanel() {
    panel.Stop();
    fs::remove(tty);
  }
  // Waits until a transferred file is there whole (as the writer says: the panel's line for what
  // it received; the loader puts a fetched file in its place only once all of it is in), keeps a
  // screenshot of that moment, and checks the two files are equal.
  void ExpectTransferred(const fs::path& arrived, const fs::path& source, bool toPanel, const std::string& shot,
                         const std::string& failure) {
    const bool done = Within(120, [&] {
      return toPanel ? PanelSays("simpanel: download of ") : fs::exists(arrived);
    });
    Shot(shot);
    ASSERT_TRUE(done) << failure << "; " << State() << "; the panel said: " << panelSaid;
    EXPECT_EQ(Slurp(arrived), Slurp(source));
  }
  // The loader's window stays with its result until it is closed; then the panel stops.
  void CloseLoaderAndStopPanel() {
    ASSERT_TRUE(Opens("Upload/download"));
    ASSERT_TRUE(Press("Escape", "the loader's window closes", [] { return !xtest::HasTopLevel("Upload/download"); }));
    StopPanel();
  }

  // The editor started on the program folder (with further arguments), its main window on the
  // sample project that its settings name.
  // Starts the editor with the arguments and waits for its window of the project (the title's start).
  void StartEditor(const std::vector<std::string>& more = {}, const std::string& window = "SAMPLE ") {
    std::vector<std::string> args = {"qx", "--folder", prog.string()};
    args.insert(args.end(), more.begin(), more.end());
    std::string error;
    ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, args, &qx, &error)) << error;
    ASSERT_TRUE(Opens(window));
  }
  // A control's sheet, open: its device on the third page ("Operation parameter": Enable, then
  // the device field after the station).
  void NameDevice(const std::string& sheet, const std::string& device) {
    ASSERT_NO_FATAL_FAILURE(KeyInto(sheet, "ctrl+Page_Down"));
    ASSERT_NO_FATAL_FAILURE(KeyInto(sheet, "ctrl+Page_Down"));
    ASSERT_NO_FATAL_FAILURE(KeyInto(sheet, "space"));  // Enable(P)
    ASSERT_NO_FATAL_FAILURE(KeyInto(sheet, "Tab"));
    ASSERT_NO_FATAL_FAILURE(KeyInto(sheet, "Tab"));
    Type(device);
  }
  // Create > Parts > Switches: the first member picked by its picture, "Arrangement" in its
  // properties, then two clicks place it at a screen window's dot in the main window with the
  // title's start. The shots, where named, keep the part list and the properties.
  void PlaceFirstSwitchPart(const std::string& window, const Canvas& c, int x, int y,
                            const std::string& listShot = "", const std::string& propertyShot = "") {
    ASSERT_TRUE(Menu({"alt+d", "p", "s"}));
    ASSERT_TRUE(Opens("Select parts"));
    if (!listShot.empty()) Shot(listShot);
    ASSERT_TRUE(ClickIn("Select parts", 375, 110));  // the first member's picture
    ASSERT_TRUE(Opens("Property of arrangement parts"));
    if (!propertyShot.empty()) Shot(propertyShot);
    ASSERT_TRUE(Press("Return", "the part's properties close",  // Arrangement
                      [] { return !xtest::HasTopLevel("Property of arrangement parts"); }));
    ASSERT_TRUE(Closes("Select parts"));
    ASSERT_TRUE(Activate(window));
    PlaceAtDot(c, x, y);
  }
  // Screen > Save: the screen as NAME (with its number, when one is given) into the project's
  // folder, waiting for the file and for the dialog to close. The shot, where named, keeps the
  // filled dialog.
  void SaveScreenAs(const std::string& project, const std::string& name, const std::string& number = "",
                    const std::string& shot = "") {
    ASSERT_TRUE(Menu({"alt+s", "s"}));
    ASSERT_TRUE(Opens("Save screen"));
    Key("alt+n");
    Type(name);
    if (!number.empty()) {
      Key("alt+r");
      Key("ctrl+a");
      Type(number);
    }
    if (!shot.empty()) Shot(shot);
    Key("Return");
    const fs::path file = prog / project / (name + ".PAD");
    ASSERT_TRUE(WithinAnswering(kDeadline, kSaveScreenQuestions,
                                [&] { return fs::exists(file) && !xtest::HasTopLevel("Save screen"); }));
  }
  // Project > Download, Build->Transmit(A), the simulated panel started: the project's
  // transmission file (its extension given) reaches the panel byte for byte; the loader's window
  // is then closed and the panel stops. The shots, where named, keep the dialog and the end.
  void DownloadToPanel(const std::string& project, const std::string& extension, const std::string& doneShot,
                       const std::string& dialogShot = "") {
    ASSERT_TRUE(Menu({"alt+p", "d"}));
    ASSERT_TRUE(Opens("Download"));
    if (!dialogShot.empty()) Shot(dialogShot);
    Key("alt+a");  // Build->Transmit(A)
    ASSERT_NO_FATAL_FAILURE(ExpectTransferred(root / "received", prog / project / "OBJ" / (project + extension),
                                              true, doneShot,
                                              "the transmission file of " + project + " did not reach the panel"));
    ASSERT_NO_FATAL_FAILURE(CloseLoaderAndStopPanel());
  }
  // Project > Upload > Upload...: the panel, started on what the last download left, gives it
  // back into the upload folder (under the project name typed into the dialog, "Noname" when
  // none is given, and the file upper-cased); the loader's window is then closed and the panel
  // stops.
  void UploadFromPanel(const std::string& window, const std::string& doneShot, const std::string& dialogShot = "",
                       const std::string& name = "") {
    ASSERT_NO_FATAL_FAILURE(StartPanel({"--upload", (root / "received").string()}));
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Menu({"alt+p", "u", "u"}));
    ASSERT_TRUE(Opens("Upload"));
    std::string file = "NONAME.YP5";
    if (!name.empty()) {
      ASSERT_TRUE(ClickControl("Upload", kUploadProjectNameField)) << "the project name did not get the keys; " << State();
      Key("ctrl+a");
      Type(name);
      file = name + ".YP5";
      std::transform(file.begin(), file.end(), file.begin(), [](char c) { return char(std::toupper(uint8_t(c))); });
      ASSERT_TRUE(Within(kDeadline, [&] {
        e2e::Report r;
        const e2e::Report::Top* dialog = Ask(r) ? TopOf(r, "Upload") : nullptr;
        if (dialog)
          for (const e2e::Report::Ctl* c : r.ControlsOf(dialog->xid))
            if (c->id == kUploadFileField) return c->value.ends_with(file);
        return false;
      })) << "the transmission file did not follow the name; " << State();
    }
    if (!dialogShot.empty()) Shot(dialogShot);
    Key("alt+t");  // OK(T)
    ASSERT_NO_FATAL_FAILURE(ExpectTransferred(prog / "QX_UPX" / file, root / "received", false, doneShot,
                                              "nothing came back from the panel"));
    ASSERT_NO_FATAL_FAILURE(CloseLoaderAndStopPanel());
  }
  // Screen > Exit application from the main window with the title's start, its questions
  // answered, until the editor has ended.
  void ExitEditor(const std::string& window) {
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Menu({"alt+s", "x"}));
    ASSERT_TRUE(WithinAnswering(kDeadline, kExitQuestions, [&] { return !EditorRuns(); }));
  }

  fs::path root, prog, boxLog;
  std::string tty;
  plat::ProcessId qx;
  e2e::LoggedProcess panel;
  std::string panelSaid;  // what the panel started last has said so far
  size_t answered = 0;  // message boxes answered so far
  int ended = -1;       // the editor's exit status once it has ended
};

TEST_F(QxDay, OneEngineersDay) {
  // ---- The editor starts on the sample project that its settings name.
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  Shot("01_started");

  // ---- Project > New: a project DAY for a QX-410 (400 series) linked to a series 10 PLC.
  ASSERT_TRUE(Menu({"alt+p", "n"}));
  ASSERT_TRUE(Opens("Create new property of project"));
  Type("DAY");
  Key("Tab");
  Type("One day");
  Key("Tab");
  // The panel list holds the models in the order of the panel table: QX-210, QX-230E, QX-410.
  for (int i = 0; i < 3; ++i) Key("Down");
  Shot("02_new_project");
  // To the second page: the first one asks whether to make the project folder ("Yes").
  Key("ctrl+Page_Down");
  ASSERT_TRUE(AnswerBox(kMakeFolder, "Return"));
  ASSERT_TRUE(Activate("Create new property of project"));
  Settles("Create new property of project");
  Shot("03_connect_machinery");
  // OK: the series 10 CPU link is the first choice of the connection.
  ASSERT_TRUE(Press("Return", "the project is made", [] { return !TitleStartingWith("DAY ").empty(); }));
  ASSERT_TRUE(Closes("Create new property of project"));
  ASSERT_TRUE(Activate("DAY "));
  Shot("04_project_made");
  {
    const std::string pro = Slurp(prog / "SYSTEM/DAY.PRO");
    EXPECT_NE(pro.find("Comment=One day"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Panel=410"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Option00=10"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Option02=.."), std::string::npos) << "an unused port is '..'\n" << pro;
    EXPECT_NE(pro.find("FilePAD=DAY"), std::string::npos) << pro;
    EXPECT_TRUE(fs::is_regular_file(prog / "DAY/DAY.PAD"));  // the global screen, from the template
  }
  // The new project's screen is the run's first new one.
  const Canvas first = CanvasOf("DAY ");
  EXPECT_EQ(first.title, "Screen1");

  // ---- The new project has opened a screen window; Screen > New: a second one, titled with the
  // next number, a step down and right of the first (not over it, where it would not be seen).
  ASSERT_TRUE(MenuInto("DAY ", {"alt+s", "n"}));
  Shot("05_two_screens");
  Canvas canvas = CanvasOf("DAY ");
  EXPECT_EQ(canvas.title, "Screen2");
  EXPECT_EQ(canvas.x - first.x, 24);
  EXPECT_EQ(canvas.y - first.y, 24);

  // ---- Create > Rectangle on the second screen: a click at one corner, a click at the other.
  ASSERT_TRUE(Menu({"alt+d", "r"}));
  // The tool is at work once its attribute panel shows: on a busy machine the panel can come up
  // after the first click, and the window manager's focus change then takes the band's pointer.
  ASSERT_TRUE(Within(kDeadline, [] { return !TitleStartingWith("Rectangle").empty(); }))
      << "the rectangle's attribute panel did not open; " << State();
  // The second corner is clicked once the band has followed the pointer there.
  ASSERT_TRUE(BandFollows(canvas, 96, 96, 304, 208));
  ClickDot(canvas, 304, 208);
  Shot("06_rectangle");

  // ---- The tool is still at work: a click starts a second rectangle, and between its clicks the
  // pointer is free to reach the Draw bar. Its arrow (Select mode, the bar's first button)
  // abandons the figure: no rectangle is made (the saved screen below holds three drawings), the
  // tool ends and its panel closes.
  ClickDot(canvas, 400, 300);
  Xdo({"mousemove", std::to_string(canvas.x + 460), std::to_string(canvas.y + 340)});
  {
    e2e::Report r;
    ASSERT_TRUE(Ask(r)) << State();
    const e2e::Report::Top* frame = r.Frame();
    ASSERT_NE(frame, nullptr);
    // The Draw bar is docked along the left edge of the main window's client area, a narrow
    // upright strip.
    const e2e::Report::Ctl* bar = nullptr;
    for (const e2e::Report::Ctl* c : r.ControlsOf(frame->xid))
      if (c->x == frame->cx && c->w > 0 && c->w < 60 && c->h > 5 * c->w) bar = c;
    ASSERT_NE(bar, nullptr) << "the report shows no Draw bar";
    // The buttons are square: the first one's middle lies half the bar's thickness in.
    const int half = std::min(bar->w, bar->h) / 2;
    Click(bar->x + half, bar->y + half);
  }
  ASSERT_TRUE(Within(kDeadline, [] { return TitleStartingWith("Rectangle").empty(); }))
      << "the arrow did not end the rectangle tool; " << State();
  Shot("06_arrow_abandons_the_figure");

  // ---- Create > Character: the text goes into the drawing attribute panel that the tool opens
  // beside the screen (a click into its field gives it the keyboard), then one click shows the
  // text's box at the pointer and a second puts it there. The panel's caption is the tool's name
  // between spaces.
  ASSERT_TRUE(Menu({"alt+d", "s"}));
  ASSERT_TRUE(Within(kDeadline, [] { return xtest::HasTopLevel(" Character "); })) << State();
  Settles(" Character");
  ASSERT_TRUE(ClickControl(" Character", kCharacterTextField)) << "the text field did not get the keyboard; " << State();
  Type("DAY ONE");
  Shot("07_character_panel");
  PlaceAtDot(canvas, 96, 40);
  Shot("08_text");

  // ---- A second text in Japanese, typed as a Japanese user's keyboard sends it: ポンプ (pump).
  // The screen file keeps it in the project's code page, CP932.
  {
    xtest::ScopedKeysFor kana({0x30DD, 0x30F3, 0x30D7});
    ASSERT_TRUE(kana.ok()) << "no free key codes for the Japanese characters";
    ASSERT_TRUE(Activate("DAY "));
    ASSERT_TRUE(Menu({"alt+d", "s"}));
    ASSERT_TRUE(Within(kDeadline, [] { return xtest::HasTopLevel(" Character "); })) << State();
    ASSERT_TRUE(ClickControl(" Character", kCharacterTextField)) << "the text field did not get the keyboard; " << State();
    Key("ctrl+a");
    Type("ポンプ");
    Shot("08_japanese_panel");
    PlaceAtDot(canvas, 400, 40);
    Shot("08_japanese_text");
  }

  // ---- Library > New > Parts: a part with a switch, a lamp and a number indicator, each
  // placed after its sheet has named its device (third page, "Operation parameter": Enable, then
  // the device field after the station).
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(Menu({"alt+d", "d"}));  // Select mode: the character tool ends
  ASSERT_TRUE(Closes(" Character"));
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(MenuInto("DAY ", {"alt+l", "n", "p"}));
  // The part's window opens in a place of its own: its controls go where its view now is.
  const Canvas screen = canvas;
  canvas = CanvasOf("DAY ");
  EXPECT_EQ(canvas.title, "Library parts");
  struct Control {
    const char* key;
    const char* sheet;
    const char* device;
    int x, y;
  };
  const Control controls[] = {{"s", "Switch", "M0100", 100, 300},
                              {"l", "Lamp", "M0101", 140, 300},
                              {"n", "Number indicator", "D0100", 200, 300}};
  for (const Control& c : controls) {
    ASSERT_TRUE(Activate("DAY "));
    ASSERT_TRUE(Menu({"alt+d", "c", c.key}));
    ASSERT_TRUE(Opens(c.sheet));
    ASSERT_NO_FATAL_FAILURE(NameDevice(c.sheet, c.device));
    Shot(std::string("09_sheet_") + c.key);
    // Arrangement
    ASSERT_TRUE(Press("Return", "the sheet closes", [&] { return TitleStartingWith(c.sheet).empty(); })) << c.sheet;
    ASSERT_TRUE(Activate("DAY "));
    PlaceAtDot(canvas, c.x, c.y);
  }
  Shot("10_library_part");

  // ---- Screen > Save of the library part: the class "Switches", the name PANEL1, the part's
  // area around the three controls.
  ASSERT_TRUE(Menu({"alt+s", "s"}));
  ASSERT_TRUE(Opens("Save parts"));
  ExpectCentredOnOwner("Save parts");
  ASSERT_TRUE(ClickIn("Save parts", 70, 48));  // the class "Switches"
  Key("alt+n");
  Type("PANEL1");
  Key("alt+c");
  Type("switch lamp number");
  ASSERT_NO_FATAL_FAILURE(TypeSavePartsArea({"88", "288", "255", "351"}));
  Shot("11_save_part");
  ASSERT_TRUE(Press("alt+s", "the part is saved", [&] { return fs::exists(prog / "LIB/APT/PANEL1.APT"); }));
  ASSERT_TRUE(Closes("Save parts"));
  Shot("12_part_saved");
  {
    LibraryPartData part;
    const std::string bytes = Slurp(prog / "LIB/APT/PANEL1.APT");
    ASSERT_EQ(ReadLibraryPartData(part, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                  "PANEL1.APT"),
              1);
    ASSERT_EQ(part.controls.count, 3);
  }
  // Screen > Close: back to the screen.
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(MenuInto("DAY ", {"alt+s", "c"}));
  canvas = CanvasOf("DAY ");
  EXPECT_EQ(canvas.x, screen.x);
  EXPECT_EQ(canvas.y, screen.y);

  // ---- Create > Parts > Switches: PANEL1 picked by its picture; its properties show the
  // controls' devices; "Arrangement", then two clicks place it under the rectangle.
  ASSERT_NO_FATAL_FAILURE(PlaceFirstSwitchPart("DAY ", canvas, 96, 260, "13_select_parts", "14_part_property"));
  Shot("15_part_placed");

  // ---- Edit > Edit program: the screen's program declares and calls a function DOUBLE; the
  // program window's Program > Save puts it into the screen. The program window opens inside the
  // main window with the keyboard in its text; its menu bar has the Program menu.
  ASSERT_TRUE(MenuInto("DAY ", {"alt+e", "b"}));
  // Nothing is typed before the editor says the program's text has the keyboard: on a loaded
  // display the window shows before its text takes the keys, and a first letter went astray.
  ASSERT_TRUE(Within(kDeadline, [&] {
    e2e::Report r;
    if (!Ask(r)) return false;
    for (const e2e::Report::Ctl& c : r.ctls)
      if (c.kind == "edit" && c.Has("multiline") && c.Has("focus")) return true;
    return false;
  })) << "the program's text did not get the keyboard; " << State();
  Key("ctrl+a");
  TypeLines({"DECLARE DOUBLE(X)", "CONF", "DIM TWICE", "TWICE = DOUBLE(2.5)", "END CONF"});
  Shot("16_program");
  ASSERT_TRUE(Menu({"alt+b", "s"}));  // Program > Save

  // ---- Edit > Function library: DOUBLE written, its grammar checked and stored in the project.
  ASSERT_TRUE(Menu({"alt+e", "x"}));
  ASSERT_TRUE(Opens("New function"));
  TypeLines({"FUNCTION DOUBLE(X)", " DOUBLE = X * 2", "END FUNCTION"});
  const fs::path log = prog / "DAY/OBJ/COMPILE.ERR";
  // SAVE, the third picture of the button row along the top.
  ASSERT_TRUE(ClickIn("New function", 69, 20));
  ASSERT_TRUE(Opens("Save function"));
  Shot("17_save_function");
  // Save(S): the grammar check. The function as typed passes: no E234, nothing in the compiler's
  // log, no message box.
  ASSERT_TRUE(Press("alt+s", "the function is saved", [] { return !xtest::HasTopLevel("Save function"); }))
      << Slurp(log);
  EXPECT_EQ(Slurp(log), "");
  ASSERT_TRUE(Activate("New function"));
  ASSERT_TRUE(ClickButton("New function", 320, 214, 263, 192, 50, 14));  // OK
  ASSERT_TRUE(Closes("New function"));
  // Program > Close: the saved program window goes without a question.
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(Menu({"alt+b", "c"}));
  EXPECT_FALSE(BoxShown()) << State();
  // The screen's menus are back once its window is the active one again: the caption names it.
  ASSERT_TRUE(Within(kDeadline, [] { return !TitleStartingWith("DAY  - Screen2").empty(); }))
      << "the program window did not close; " << State();

  // ---- Screen > Save: the new screen as TOP, number 1.
  ASSERT_NO_FATAL_FAILURE(SaveScreenAs("DAY", "TOP", "1", "18_save_screen"));
  Shot("19_saved");
  {
    ScreenData top;
    ASSERT_EQ(LoadScreenFile((prog / "DAY/TOP.PAD").string(), top), 1);
    ASSERT_EQ(top.drawings.count, 3);
    const RecordView rect(top.drawings.slots[0].record);
    EXPECT_EQ(RecType(rect), kDrawRect);
    // Where the clicks were, give or take the grid.
    const Point16 tl = RecPt(rect, kDrawPoints), br = RecPt(rect, kDrawPoints + 4);
    EXPECT_NEAR(tl.x, 96, 4);
    EXPECT_NEAR(tl.y, 96, 4);
    EXPECT_NEAR(br.x, 304, 4);
    EXPECT_NEAR(br.y, 208, 4);
    const RecordView text(top.drawings.slots[1].record);
    EXPECT_EQ(RecType(text), kDrawText);
    EXPECT_TRUE(RecordHolds(text, "DAY ONE"));
    // The Japanese text in CP932 (ポ 83 7C, ン 83 93, プ 83 76), as the panel shows it.
    const RecordView japanese(top.drawings.slots[2].record);
    EXPECT_EQ(RecType(japanese), kDrawText);
    EXPECT_TRUE(RecordHolds(japanese, "\x83\x7C\x83\x93\x83\x76"))
        << "the typed text is not stored in CP932; the record holds "
        << Hex(std::string(reinterpret_cast<const char*>(japanese.data()), japanese.size()));
    EXPECT_EQ(top.program.Text(), "DECLARE DOUBLE(X)\nCONF\nDIM TWICE\nTWICE = DOUBLE(2.5)\nEND CONF\n");
    // The part carries the library part's three controls on their devices.
    ASSERT_EQ(top.parts.count, 1);
    LibraryPartData content;
    ASSERT_EQ(ReadLibraryPartData(content, GetPartRecordImage(top.parts.slots[0].record), "PANEL1"), 1);
    ASSERT_EQ(content.controls.count, 3);
    const uint16_t types[] = {kCtrlSwitch, kCtrlLamp, kCtrlNumber};
    for (int i = 0; i < 3; ++i) {
      const RecordView control(content.controls.slots[size_t(i)].record);
      EXPECT_EQ(RecType(control), types[i]) << i;
      EXPECT_TRUE(RecordHolds(control, controls[i].device)) << controls[i].device;
    }
  }

  // ---- Project > Download of DAY: its screen number 1 is the initial screen, so the project
  // builds and goes to the simulated panel over the pseudo-terminal byte for byte.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_NO_FATAL_FAILURE(DownloadToPanel("DAY", ".YP5", "21_downloaded", "20_download"));
  // The download dialog ends when its transfer has started.
  EXPECT_TRUE(Closes("Download"));
  // The download saved the project, and with it the project's function file.
  EXPECT_EQ(Slurp(prog / "LIB/USER.FNC"),
            "DOUBLE, 1, 1, 1, 1\r\n<******>------------------------\r\n"
            "FUNCTION DOUBLE(X)\r\n DOUBLE = X * 2\r\nEND FUNCTION\r\n\r\n"
            "<******>------------------------\r\n");

  // ---- Project > Upload > Upload...: the panel gives back what it holds (DAY's transmission file
  // with the project packed behind it) into the upload folder.
  ASSERT_NO_FATAL_FAILURE(UploadFromPanel("DAY ", "23_uploaded", "22_upload_dialog"));

  // ---- Project > Backup: DAY into a folder.
  const fs::path backup = root / "backup";
  fs::create_directories(backup);
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(Menu({"alt+p", "k"}));
  ASSERT_TRUE(Opens("Make backup of project"));
  Type(backup.string() + "/");
  Key("alt+e");  // OK(E)
  ASSERT_TRUE(WithinAnswering(kDeadline, kBackupQuestions, [&] {
    return fs::exists(backup / "DAY.PRO") && fs::exists(backup / "TOP.PAD") && fs::exists(backup / "DAY.PAD");
  }));
  Shot("24_backup");
  for (const char* name : {"TOP.PAD", "DAY.PAD"}) EXPECT_EQ(Slurp(backup / name), Slurp(prog / "DAY" / name)) << name;
  // "Exit" closes the finished backup (Escape does not).
  ASSERT_TRUE(Activate("Make backup of project"));
  ASSERT_TRUE(ClickButton("Make backup of project", 300, 186, 243, 166, 50, 14));
  ASSERT_TRUE(Closes("Make backup of project"));

  // ---- Project > Restore: the backup into a second project folder.
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(Menu({"alt+p", "s"}));
  ASSERT_TRUE(Opens("Restore project"));
  Type((backup / "DAY.PRO").string());
  Key("Tab");  // Select(S)...
  Key("Tab");  // Folder(D), proposed from the backup
  Key("ctrl+a");
  const fs::path second = prog / "SECOND";
  Type(second.string() + "/");
  Shot("25_restore");
  Key("alt+e");  // OK(E)
  ASSERT_TRUE(WithinAnswering(kDeadline, kRestoreQuestions, [&] {
    return fs::exists(second / "TOP.PAD") && fs::exists(second / "DAY.PAD") &&
           Slurp(second / "TOP.PAD") == Slurp(prog / "DAY/TOP.PAD");
  }));
  Shot("26_restored");
  EXPECT_EQ(Slurp(second / "DAY.PAD"), Slurp(prog / "DAY/DAY.PAD"));
  ASSERT_TRUE(Activate("Restore project"));
  ASSERT_TRUE(ClickButton("Restore project", 300, 200, 243, 180, 50, 14));
  ASSERT_TRUE(Closes("Restore project"));
  // The restore rewrote DAY's project file (it names SECOND now) and so closed DAY: no exit writes
  // the old folder back. Started again on DAY, the editor opens the restored project.
  ASSERT_TRUE(Within(kDeadline, [] { return TitleStartingWith("DAY ").empty(); })) << State();
  EXPECT_NE(Slurp(prog / "SYSTEM/DAY.PRO").find("Dir=SECOND\\\r\n"), std::string::npos);
  ASSERT_TRUE(Menu({"alt+s", "x"}));
  ASSERT_TRUE(WithinAnswering(kDeadline, kExitQuestions, [&] { return !EditorRuns(); }));
  EXPECT_NE(Slurp(prog / "SYSTEM/DAY.PRO").find("Dir=SECOND\\\r\n"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(StartEditor({"/V", "DAY", "TOP"}, "DAY "));

  // ---- Project > Print project...: the listing and the screens through the list printer, into
  // PDF files (the list printer reads its settings from the editor's folder).
  const fs::path pdf = root / "pdf";
  fs::create_directories(pdf);
  std::ofstream(prog / "Lumisto.ini") << "[Output]\nPdfFolder=" << pdf.string() << "\n";
  ASSERT_TRUE(Activate("DAY "));
  ASSERT_TRUE(Menu({"alt+p", "l"}));
  ASSERT_TRUE(Opens("Print project"));
  Shot("27_print_project");
  Key("Return");  // OK: the project's properties and every screen
  ASSERT_TRUE(Opens("Printing"));
  Key("alt+s");  // Start(S); the window closes when every file is printed
  ASSERT_TRUE(WithinAnswering(120, {}, [&] { return fs::exists(pdf / "DAY.TXT.pdf") && !xtest::HasTopLevel("Printing"); }));
  Shot("28_printed");
  // The screens' pictures carry the project's name before the screen's; each PDF tells which it is.
  EXPECT_TRUE(fs::exists(pdf / "DAY.DAY.BMP.pdf"));
  EXPECT_TRUE(fs::exists(pdf / "DAY.TOP.BMP.pdf"));
  EXPECT_FALSE(fs::exists(pdf / "DAY.TXT-2.pdf"));
  {
    plat::ProcessId text;
    ASSERT_TRUE(plat::SpawnProcess("/usr/bin/pdftotext", {"pdftotext", (pdf / "DAY.TXT.pdf").string(),
                                                          (root / "listing.txt").string()}, &text));
    ASSERT_EQ(plat::WaitProcess(text), 0);
    const std::string listing = Slurp(root / "listing.txt");
    EXPECT_NE(listing.find("Project document : DAY"), std::string::npos) << listing;
    EXPECT_NE(listing.find("One day"), std::string::npos) << listing;
  }

  // ---- Screen > Exit application: the settings name the project for the next start.
  ASSERT_NO_FATAL_FAILURE(ExitEditor("DAY "));
  EXPECT_EQ(ended, 0);
  EXPECT_NE(Slurp(prog / "QX.INI").find("Project=DAY"), std::string::npos);
}

}  // namespace

namespace {

// A bitmap registered under a name of its own and drawn: Library > Add from external file >
// Bitmap takes TST.BMP as the member TST1; Create > Bitmap refuses the file's own name TST,
// which is no member, and draws TST1; the project then builds and goes to the panel. On the way,
// the texture library refuses the bitmap with its one message, and Escape still closes it.
TEST_F(QxDay, BitmapRegisteredUnderItsOwnNameIsDrawn) {
  const fs::path external = root / "ext";
  fs::create_directories(external);
  fs::copy_file(prog / "LIB/BMP/LOGO.BMP", external / "TST.BMP");
  ASSERT_NO_FATAL_FAILURE(StartEditor());

  // ---- Library > Add from external file > Bitmap: the file, the class "Pictures", the name TST1.
  ASSERT_TRUE(Menu({"alt+l", "a", "b"}));
  ASSERT_TRUE(Opens("Add bitmap"));
  Type((external / "TST.BMP").string());
  ASSERT_TRUE(ClickIn("Add bitmap", 70, 48));  // the class "Pictures"
  Key("alt+n");
  Key("ctrl+a");
  Type("TST1");
  Shot("40_add_bitmap");
  ASSERT_TRUE(Press("alt+s", "the bitmap is added", [] { return TitleStartingWith("Add bitmap").empty(); }));
  EXPECT_TRUE(fs::exists(prog / "LIB/BMP/TST.BMP"));

  // ---- Library > Add from external file > Texture with the bitmap: one message, E200 "No file
  // or not TEX file.", and Escape then closes the dialog.
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(Menu({"alt+l", "a", "t"}));
  ASSERT_TRUE(Opens("Add texture"));
  Type((external / "TST.BMP").string());
  ASSERT_TRUE(ClickIn("Add texture", 70, 48));  // the class "Walls"
  Key("alt+s");
  ASSERT_TRUE(AnswerBox("No file or not TEX file.", "Return"));
  ASSERT_TRUE(Activate("Add texture"));
  Shot("41_add_texture_refused");
  ASSERT_TRUE(Press("Escape", "the dialog closes", [] { return TitleStartingWith("Add texture").empty(); }));

  // ---- Screen > New, Create > Bitmap: TST is refused (E225), TST1 is drawn.
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+s", "n"}));
  const Canvas canvas = CanvasOf("SAMPLE ");
  // The tool's panel opens beside the screen, which keeps the keyboard: the name is typed into
  // the panel's field once a click has given it the keys.
  ASSERT_TRUE(Menu({"alt+d", "b"}));
  ASSERT_TRUE(Within(kDeadline, [] { return xtest::HasTopLevel(" Bitmap "); })) << State();
  Settles(" Bitmap");
  ASSERT_TRUE(ClickControl(" Bitmap", kMemberNameField)) << "the name field did not get the keyboard; " << State();
  Key("ctrl+a");
  Type("TST");
  ClickDot(canvas, 100, 100);
  ASSERT_TRUE(AnswerBox("E225: Name of bitmap is not inputted.", "Return"));
  ASSERT_TRUE(ClickControl(" Bitmap", kMemberNameField)) << "the name field did not get the keyboard; " << State();
  Key("ctrl+a");
  Type("TST1");
  PlaceAtDot(canvas, 100, 100);
  Shot("42_bitmap_drawn");
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(Menu({"alt+d", "d"}));  // Select mode: the bitmap tool ends
  ASSERT_TRUE(Closes(" Bitmap"));

  // ---- Screen > Save as BMPS, number 5: the file holds the bitmap drawing by its member name.
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_NO_FATAL_FAILURE(SaveScreenAs("SAMPLE", "BMPS", "5"));
  {
    ScreenData screen;
    ASSERT_EQ(LoadScreenFile((prog / "SAMPLE/BMPS.PAD").string(), screen), 1);
    ASSERT_EQ(screen.drawings.count, 1);
    const RecordView bitmap(screen.drawings.slots[0].record);
    EXPECT_EQ(RecType(bitmap), kDrawBitmap);
    EXPECT_TRUE(RecordHolds(bitmap, "TST1"));
  }

  // ---- Project > Download, Build->Transmit: the build finds the member's file, and the file
  // reaches the simulated panel.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_NO_FATAL_FAILURE(DownloadToPanel("SAMPLE", ".YP5", "43_bitmap_downloaded"));
  EXPECT_TRUE(Closes("Download"));
  EXPECT_EQ(Slurp(prog / "SAMPLE/OBJ/COMPILE.ERR").find("EL040"), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(ExitEditor("SAMPLE "));
  EXPECT_EQ(ended, 0);
}

// A first-generation project whose screen holds a switch: a new project for a QX-210 gets the
// first-generation library, whose class "Switches" takes a part with a switch; the part is placed
// on a screen, and the project is built and sent to the simulated first-generation panel.
TEST_F(QxDay, FirstGenerationScreenWithASwitchIsBuiltAndSent) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());

  // ---- Project > New: GEN1 for a QX-210, the first entry of the panel list.
  ASSERT_TRUE(Menu({"alt+p", "n"}));
  ASSERT_TRUE(Opens("Create new property of project"));
  Type("GEN1");
  Key("Tab");
  Type("First generation");
  Key("Tab");
  Key("Down");
  Shot("50_new_first_generation");
  Key("ctrl+Page_Down");
  ASSERT_TRUE(AnswerBox(kMakeFolder, "Return"));
  ASSERT_TRUE(Activate("Create new property of project"));
  Settles("Create new property of project");
  ASSERT_TRUE(Press("Return", "the project is made", [] { return !TitleStartingWith("GEN1 ").empty(); }));
  ASSERT_TRUE(Closes("Create new property of project"));
  ASSERT_TRUE(Activate("GEN1 "));
  {
    const std::string pro = Slurp(prog / "SYSTEM/GEN1.PRO");
    EXPECT_NE(pro.find("Panel=210"), std::string::npos) << pro;
    EXPECT_NE(pro.find("FilePLB=BM3LIB.PLB"), std::string::npos) << pro;
  }

  // ---- Screen > New, Library > New > Parts, Create > Control > Switch on the device M0100.
  ASSERT_TRUE(MenuInto("GEN1 ", {"alt+s", "n"}));
  const Canvas screen = CanvasOf("GEN1 ");
  ASSERT_TRUE(MenuInto("GEN1 ", {"alt+l", "n", "p"}));
  const Canvas part = CanvasOf("GEN1 ");
  ASSERT_TRUE(Menu({"alt+d", "c", "s"}));
  ASSERT_TRUE(Opens("Switch"));
  ASSERT_NO_FATAL_FAILURE(NameDevice("Switch", "M0100"));
  ASSERT_TRUE(Press("Return", "the sheet closes", [] { return TitleStartingWith("Switch").empty(); }));
  ASSERT_TRUE(Activate("GEN1 "));
  PlaceAtDot(part, 32, 32);
  Shot("51_first_generation_part");

  // ---- Screen > Save of the part: the first-generation library offers the class "Switches".
  ASSERT_TRUE(Menu({"alt+s", "s"}));
  ASSERT_TRUE(Opens("Save parts"));
  ASSERT_TRUE(ClickIn("Save parts", 70, 48));  // the class "Switches"
  Key("alt+n");
  Type("SW1");
  ASSERT_NO_FATAL_FAILURE(TypeSavePartsArea({"0", "0", "119", "119"}));
  Shot("52_save_first_generation_part");
  ASSERT_TRUE(Press("alt+s", "the part is saved", [&] { return fs::exists(prog / "LIB/APTM/SW1.APT"); }));
  ASSERT_TRUE(Closes("Save parts"));
  ASSERT_TRUE(Activate("GEN1 "));
  ASSERT_TRUE(MenuInto("GEN1 ", {"alt+s", "c"}));

  // ---- Create > Parts > Switches: SW1 placed on the screen.
  ASSERT_NO_FATAL_FAILURE(PlaceFirstSwitchPart("GEN1 ", screen, 96, 64));
  Shot("53_first_generation_switch_placed");

  // ---- Screen > Save as TOP, number 1: the screen holds the part with its switch.
  ASSERT_NO_FATAL_FAILURE(SaveScreenAs("GEN1", "TOP", "1"));
  {
    ScreenData top;
    ASSERT_EQ(LoadScreenFile((prog / "GEN1/TOP.PAD").string(), top), 1);
    ASSERT_EQ(top.parts.count, 1);
    LibraryPartData content;
    ASSERT_EQ(ReadLibraryPartData(content, GetPartRecordImage(top.parts.slots[0].record), "SW1"), 1);
    ASSERT_EQ(content.controls.count, 1);
    const RecordView control(content.controls.slots[0].record);
    EXPECT_EQ(RecType(control), kCtrlSwitch);
    EXPECT_TRUE(RecordHolds(control, "M0100"));
  }

  // ---- Project > Download, Build->Transmit: the ".YP3" goes to the simulated first-generation
  // panel (the loader's first-generation protocol) byte for byte.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--kind", "first", "--resolution", "1", "--colours", "1", "--save",
                                      (root / "received").string()}));
  ASSERT_TRUE(Activate("GEN1 "));
  ASSERT_NO_FATAL_FAILURE(
      DownloadToPanel("GEN1", ".YP3", "55_first_generation_downloaded", "54_first_generation_download"));
  EXPECT_TRUE(Closes("Download"));
  // The download saved the project, and with it the library's new member in its class.
  EXPECT_NE(Slurp(prog / "LIB/BM3LIB.PLB").find("SW1=10000000"), std::string::npos) << Slurp(prog / "LIB/BM3LIB.PLB");

  ASSERT_NO_FATAL_FAILURE(ExitEditor("GEN1 "));
  EXPECT_EQ(ended, 0);
}

}  // namespace

namespace {

// The member line of a name in a library list file ("NAME=class, file").
std::string MemberLineOf(const fs::path& plb, const std::string& name) {
  const std::string text = Slurp(plb);
  const size_t at = text.find("\n" + name + "=");
  if (at == std::string::npos) return std::string();
  return text.substr(at + 1, text.find('\r', at + 1) - at - 1);
}

// ---- The main window opens at the place and the size the settings keep; the desktop's end of
// the session (SIGTERM, as at logout) ends the editor as a close does, its settings (the user's
// size among them) and project saved.
TEST_F(QxDay, KeptPlaceAndSizeAndTheEndOfTheSession) {
  std::ofstream(prog / "QX.INI", std::ios::binary) << "[QxApp]\r\nProject=SAMPLE\r\nMainFrame=0, 100, 100, 800, 600\r\n";
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(Within(kDeadline, [&] {
    return xtest::FindByTitlePrefix("SAMPLE ", x, y, w, h) && w <= 800 && h <= 600;
  })) << "the main window shows " << w << "x" << h;
  Shot("kept_size");
  EXPECT_GT(w, 700) << "the window's own area, its frame taken off the kept size";
  EXPECT_GT(h, 500);
  ASSERT_EQ(kill(qx.pid, SIGTERM), 0);
  int code = -1;
  ASSERT_TRUE(Within(kDeadline, [&] { return plat::TryWaitProcess(qx, &code); })) << State();
  qx = {};
  EXPECT_EQ(code, 0) << "the editor ends by itself";
  const std::string ini = Slurp(prog / "QX.INI");
  EXPECT_NE(ini.find("MainFrame=0, 100, 100, 800, 600"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Project=SAMPLE"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Snap="), std::string::npos) << "every setting is written: " << ini;
}

// ---- A stretch driven by keys alone, wherever the editor gives keys: each kind of drawing tool
// chosen from the Create menu by its letters leaves the keyboard in the screen window, where the
// arrows move the point and Return takes it; Tab and Shift+Tab stay in the screen window; F6
// reaches the reference bar and Escape (or F6) comes back; the drawing attribute panel takes the
// keyboard only when clicked, and once closed by Escape it does not come back with it. Then a
// control's property sheet is opened, a field changed and the sheet closed, by keys.
TEST_F(QxDay, KeysAloneReachTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+s", "n"}));
  const Canvas canvas = CanvasOf("SAMPLE ");
  // The main window's caption names the project, then its active window (which changes below).
  auto mainIsActive = [] { return xtest::ActiveTitle().rfind("SAMPLE  - ", 0) == 0; };
  // The screen window's view has the keyboard: the main window is the active one and its active
  // child's view has the focus.
  auto viewHasKeys = [&] {
    e2e::Report r;
    return mainIsActive() && Ask(r) && r.ActiveChild() && r.ActiveChild()->focused;
  };
  // A field of the reference bar along the main window's bottom has the keyboard.
  auto barHasKeys = [&] {
    e2e::Report r;
    if (!Ask(r) || !r.Frame()) return false;
    for (const e2e::Report::Ctl* c : r.ControlsOf(r.Frame()->xid))
      if (c->Has("focus") && (c->id == 1101 || c->id == 1102 || c->id == 1079 || c->id == 1001 || c->id == 1383 ||
                              c->id == 1002))
        return true;
    return false;
  };
  auto expectViewHasKeys = [&](const std::string& after) {
    EXPECT_TRUE(Within(kDeadline, viewHasKeys))
        << "after " << after << " the screen window lost the keyboard; active: \"" << xtest::ActiveTitle() << "\"; "
        << State();
  };
  // Each step of a tool: the arrows pressed so many times move the point (x to the right, y
  // down; negative the other way), then Return takes it.
  auto step = [&](int x, int y) {
    const auto press = [](int times, const char* key) {
      if (times != 0) {
        EXPECT_TRUE(Xdo({"key", "--delay", "15", "--repeat", std::to_string(std::abs(times)), key}));
      }
    };
    press(x, x > 0 ? "Right" : "Left");
    press(y, y > 0 ? "Down" : "Up");
    Key("Return");
  };
  auto drawn = [&](const std::string& what, const std::function<void()>& steps) {
    std::vector<uint8_t> before, now;
    ASSERT_TRUE(plat::CaptureScreen(canvas.x, canvas.y, 600, 400, before));
    steps();
    EXPECT_TRUE(Within(kDeadline,
                       [&] { return plat::CaptureScreen(canvas.x, canvas.y, 600, 400, now) && now != before; }))
        << what << " drew nothing by keys; " << State();
  };
  // The pointer rests over the screen (no click): the keys move the point from there.
  auto pointAt = [&](int x, int y) { Xdo({"mousemove", std::to_string(canvas.x + x), std::to_string(canvas.y + y)}); };

  struct Tool {
    const char* key;
    const char* panel;
    int x, y;
    std::vector<std::pair<int, int>> steps;  // the moves before each Return
  };
  const Tool tools[] = {
      {"l", "Straight line", 40, 40, {{0, 0}, {40, 30}}},
      {"r", "Rectangle", 120, 40, {{0, 0}, {40, 40}}},
      {"e", "Circle/ellipse", 200, 40, {{0, 0}, {40, 40}}},
      {"q", "Parallelogram", 280, 40, {{0, 0}, {40, 0}, {20, 40}}},
      {"a", "Arc", 380, 40, {{0, 0}, {48, 48}, {-48, -20}, {20, -28}}},
  };
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.panel);
    ASSERT_TRUE(Activate("SAMPLE "));
    pointAt(t.x, t.y);
    ASSERT_TRUE(Menu({"alt+d", t.key}));
    ASSERT_TRUE(Within(kDeadline, [&] { return xtest::HasTopLevel(t.panel); })) << State();
    expectViewHasKeys(std::string("Create > ") + t.panel);
    if (std::string(t.key) == "r") {
      // Tab and Shift+Tab keep the keyboard in the screen window.
      Key("Tab");
      Key("shift+Tab");
      Key("Tab");
      expectViewHasKeys("Tab");
      EXPECT_FALSE(barHasKeys());
    }
    drawn(t.panel, [&] {
      for (const auto& [x, y] : t.steps) step(x, y);
    });
  }
  Shot("keys_01_tools");

  // ---- F6 goes to the reference bar, Escape comes back; so does a second F6.
  ASSERT_TRUE(Menu({"alt+d", "r"}));
  expectViewHasKeys("Create > Rectangle");
  Key("F6");
  EXPECT_TRUE(Within(kDeadline, barHasKeys)) << "F6 did not reach the reference bar; " << State();
  Shot("keys_02_bar");
  Key("Escape");
  expectViewHasKeys("Escape in the reference bar");
  Key("F6");
  EXPECT_TRUE(Within(kDeadline, barHasKeys)) << "F6 did not reach the reference bar; " << State();
  Key("F6");
  expectViewHasKeys("F6 in the reference bar");
  pointAt(40, 160);
  drawn("a rectangle after the bar", [&] {
    step(0, 0);
    step(40, 40);
  });

  // ---- The reference bar's button shows the reference window beside the screen, which keeps the
  // keyboard; hidden and shown again, the window keeps the size the user gave it (narrow enough
  // to leave the button free: it stands over the bar's top edge).
  {
    e2e::Report r;
    ASSERT_TRUE(Ask(r) && r.Frame()) << State();
    const e2e::Report::Ctl* popup = nullptr;
    for (const e2e::Report::Ctl* c : r.ControlsOf(r.Frame()->xid))
      if (c->id == 1383) popup = c;
    ASSERT_NE(popup, nullptr);
    const int px = popup->x + popup->w / 2, py = popup->y + popup->h / 2;
    Click(px, py);
    ASSERT_TRUE(Within(kDeadline, [] { return xtest::HasTopLevel("Reference"); })) << State();
    // The main window, whose button was clicked, keeps the keyboard.
    auto mainKeepsKeys = [&] { return mainIsActive(); };
    EXPECT_TRUE(Within(5, mainKeepsKeys)) << "the reference window took the keyboard; " << State();
    EXPECT_TRUE(Xdo({"search", "--name", "^Reference$", "windowsize", "--sync", "240", "300"}));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(Within(kDeadline, [&] { return xtest::FindByTitlePrefix("Reference", x, y, w, h) && w == 240; }));
    Click(px, py);
    ASSERT_TRUE(Within(kDeadline, [] { return !xtest::HasTopLevel("Reference"); })) << State();
    Click(px, py);
    ASSERT_TRUE(Within(kDeadline, [] { return xtest::HasTopLevel("Reference"); })) << State();
    ASSERT_TRUE(Within(kDeadline, [&] { return xtest::FindByTitlePrefix("Reference", x, y, w, h); }));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 300);
    Shot("keys_03_reference");
    EXPECT_TRUE(Within(5, mainKeepsKeys)) << "the reference window took the keyboard; " << State();
    Click(px, py);
    ASSERT_TRUE(Within(kDeadline, [] { return !xtest::HasTopLevel("Reference"); })) << State();
    // The click left the keyboard on the bar's button: Escape takes it back to the screen.
    Key("Escape");
    expectViewHasKeys("Escape on the reference bar's button");
  }

  // ---- The Character tool: a click in its panel's field gives the panel the keyboard and the
  // text goes in; Escape closes the panel, which does not come back when the screen window gets
  // the keyboard again; Return and the arrows then place the text.
  ASSERT_TRUE(Menu({"alt+d", "s"}));
  ASSERT_TRUE(Within(kDeadline, [] { return xtest::HasTopLevel(" Character "); })) << State();
  expectViewHasKeys("Create > Character");
  Settles(" Character ");  // the panel has come to its place
  ASSERT_TRUE(ClickControl(" Character ", kCharacterTextField)) << "the text field did not get the keyboard; " << State();
  ASSERT_TRUE(Within(kDeadline, [] { return xtest::ActiveTitle() == " Character "; })) << State();
  Key("ctrl+a");
  Type("KEYS");
  Shot("keys_04_character_panel");
  ASSERT_TRUE(Press("Escape", "the panel closes", [] { return !xtest::HasTopLevel(" Character "); }));
  if (!Within(5, mainIsActive)) {
    ASSERT_TRUE(Activate("SAMPLE "));
  }
  expectViewHasKeys("Escape in the panel");
  EXPECT_FALSE(xtest::HasTopLevel(" Character ")) << "the closed panel came back";
  pointAt(200, 160);
  drawn("the text", [&] {
    step(0, 0);
    step(8, 0);
  });
  EXPECT_FALSE(BoxShown()) << State();
  Shot("keys_05_text");

  // ---- The screen as saved holds what the keys drew.
  ASSERT_TRUE(Menu({"alt+d", "d"}));  // Select mode
  ASSERT_NO_FATAL_FAILURE(SaveScreenAs("SAMPLE", "KEYS"));
  {
    ScreenData keys;
    ASSERT_EQ(LoadScreenFile((prog / "SAMPLE/KEYS.PAD").string(), keys), 1);
    std::map<uint16_t, int> kinds;
    for (int i = 0; i < keys.drawings.count; ++i) ++kinds[RecType(RecordView(keys.drawings.slots[size_t(i)].record))];
    EXPECT_EQ(kinds[kDrawLine], 1);
    EXPECT_EQ(kinds[kDrawRect], 2);
    EXPECT_EQ(kinds[kDrawEllipse], 1);
    EXPECT_EQ(kinds[kDrawParallelogram], 1);
    EXPECT_EQ(kinds[kDrawArc], 1);
    ASSERT_EQ(kinds[kDrawText], 1);
    for (int i = 0; i < keys.drawings.count; ++i) {
      const RecordView rec(keys.drawings.slots[size_t(i)].record);
      if (RecType(rec) == kDrawText) {
        EXPECT_TRUE(RecordHolds(rec, "KEYS"));
      }
    }
  }

  // ---- Library > New > Parts, Create > Control > Switch: its sheet by keys (the name changed),
  // Arrangement, and Return places the switch; the sheet opened again by Edit > Change attribute
  // (Alt+Return) shows the name, and Escape closes it.
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+l", "n", "p"}));
  const Canvas part = CanvasOf("SAMPLE ");
  Xdo({"mousemove", std::to_string(part.x + 100), std::to_string(part.y + 100)});
  ASSERT_TRUE(Menu({"alt+d", "c", "s"}));
  ASSERT_TRUE(Opens("Switch"));
  Key("alt+n");
  Key("ctrl+a");
  Type("KEYSW1");
  Shot("keys_06_sheet");
  ASSERT_TRUE(Press("Return", "the sheet closes", [] { return TitleStartingWith("Switch").empty(); }));
  expectViewHasKeys("the switch's sheet");
  step(0, 0);
  step(4, 0);
  ASSERT_TRUE(Menu({"alt+d", "d"}));  // Select mode
  Key("ctrl+a");
  ASSERT_TRUE(Press("alt+Return", "the sheet opens", [] { return !TitleStartingWith("Switch").empty(); }));
  ASSERT_TRUE(Opens("Switch"));
  {
    e2e::Report r;
    ASSERT_TRUE(Ask(r));
    const e2e::Report::Top* sheet = TopOf(r, "Switch");
    ASSERT_NE(sheet, nullptr);
    std::string name;
    for (const e2e::Report::Ctl* c : r.ControlsOf(sheet->xid))
      if (c->id == 1045) name = c->value;
    EXPECT_EQ(name, "KEYSW1");
  }
  Shot("keys_07_sheet_again");
  ASSERT_TRUE(Press("Escape", "the sheet closes", [] { return TitleStartingWith("Switch").empty(); }));
  expectViewHasKeys("Escape in the sheet");
}

// ---- A part saved to the library, closed, opened again from Library > Open, changed, saved
// again and placed on a screen.
TEST_F(QxDay, LibraryPartRoundTrip) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  // A rectangle from one corner to the other in the active window, once the tool's panel has
  // shown and the band has followed the pointer.
  auto rectangle = [&](int x0, int y0, int x1, int y1) {
    const Canvas canvas = CanvasOf("SAMPLE ");
    ASSERT_TRUE(Activate("SAMPLE "));
    ASSERT_TRUE(Menu({"alt+d", "r"}));
    ASSERT_TRUE(Within(kDeadline, [] { return !TitleStartingWith("Rectangle").empty(); })) << State();
    ASSERT_TRUE(BandFollows(canvas, x0, y0, x1, y1));
    ClickDot(canvas, x1, y1);
    ASSERT_TRUE(Activate("SAMPLE "));
    ASSERT_TRUE(Menu({"alt+d", "d"}));  // Select mode: the tool ends
  };

  // ---- Library > New > Parts: a rectangle, saved as JP2 in the class "Switches".
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+l", "n", "p"}));
  ASSERT_NO_FATAL_FAILURE(rectangle(40, 40, 160, 100));
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(Menu({"alt+s", "s"}));
  ASSERT_TRUE(Opens("Save parts"));
  ASSERT_TRUE(ClickIn("Save parts", 70, 48));  // the class "Switches"
  Key("alt+n");
  Type("JP2");
  Shot("lib_01_save_part");
  ASSERT_TRUE(Press("alt+s", "the part is saved", [&] { return fs::exists(prog / "LIB/APT/JP2.APT"); }));
  ASSERT_TRUE(Closes("Save parts"));
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+s", "c"}));  // Screen > Close

  // ---- Library > Open > Parts: JP2 by its picture opens without a message.
  ASSERT_TRUE(Menu({"alt+l", "o", "p"}));
  ASSERT_TRUE(Opens("Open parts"));
  ASSERT_TRUE(ClickIn("Open parts", 70, 48));  // the class "Switches": JP2 is its only member
  Settles("Open parts");
  Shot("lib_02_open_part");
  ASSERT_TRUE(ClickIn("Open parts", 375, 110));  // the first member's picture
  ASSERT_TRUE(WithinAnswering(kDeadline, {}, [] { return !xtest::HasTopLevel("Open parts"); }));
  ASSERT_TRUE(Activate("SAMPLE "));
  Settles("SAMPLE ");
  EXPECT_FALSE(BoxShown()) << State();
  Shot("lib_03_part_opened");

  // ---- Saved again with no change: the part keeps its area and its rectangle stays where it was.
  const std::string savedFirst = Slurp(prog / "LIB/APT/JP2.APT");
  ASSERT_TRUE(Menu({"alt+s", "s"}));
  ASSERT_TRUE(Opens("Save parts"));
  Key("alt+s");
  ASSERT_TRUE(WithinAnswering(kDeadline, {"overwrite"}, [] { return !xtest::HasTopLevel("Save parts"); }));
  {
    LibraryPartData before, after;
    const std::string bytes = Slurp(prog / "LIB/APT/JP2.APT");
    ASSERT_EQ(ReadLibraryPartData(before, std::span(reinterpret_cast<const uint8_t*>(savedFirst.data()),
                                                    savedFirst.size()), "JP2.APT"),
              1);
    ASSERT_EQ(ReadLibraryPartData(after, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                  "JP2.APT"),
              1);
    EXPECT_EQ(after.header.Width(), before.header.Width());
    EXPECT_EQ(after.header.Height(), before.header.Height());
    ASSERT_EQ(after.drawings.count, 1);
    EXPECT_EQ(after.drawings.slots[0].record, before.drawings.slots[0].record) << "the rectangle moved";
  }
  ASSERT_TRUE(Activate("SAMPLE "));

  // ---- Changed (a second rectangle) and saved again over JP2.
  ASSERT_NO_FATAL_FAILURE(rectangle(40, 120, 160, 150));
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(Menu({"alt+s", "s"}));
  ASSERT_TRUE(Opens("Save parts"));
  Shot("lib_04_save_again");
  Key("alt+s");
  // The name and the file exist: both overwrite questions are answered OK.
  ASSERT_TRUE(WithinAnswering(kDeadline, {"overwrite"}, [] { return !xtest::HasTopLevel("Save parts"); }));
  {
    LibraryPartData part;
    const std::string bytes = Slurp(prog / "LIB/APT/JP2.APT");
    ASSERT_EQ(ReadLibraryPartData(part, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                  "JP2.APT"),
              1);
    EXPECT_EQ(part.drawings.count, 2);
  }
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+s", "c"}));

  // ---- Placed on a new screen from Create > Parts > Switches, and the screen saved as JP2SCR.
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+s", "n"}));
  ASSERT_NO_FATAL_FAILURE(PlaceFirstSwitchPart("SAMPLE ", CanvasOf("SAMPLE "), 200, 200, "lib_05_select_parts"));
  Shot("lib_06_placed");
  ASSERT_NO_FATAL_FAILURE(SaveScreenAs("SAMPLE", "JP2SCR"));
  ScreenData screen;
  ASSERT_EQ(LoadScreenFile((prog / "SAMPLE/JP2SCR.PAD").string(), screen), 1);
  ASSERT_EQ(screen.parts.count, 1);
  LibraryPartData content;
  ASSERT_EQ(ReadLibraryPartData(content, GetPartRecordImage(screen.parts.slots[0].record), "JP2"), 1);
  EXPECT_EQ(content.drawings.count, 2);
  // Screen > Exit application saves the project with its library list.
  ASSERT_NO_FATAL_FAILURE(ExitEditor("SAMPLE "));
  // Stored as the sample's members are, relative to the program folder.
  EXPECT_EQ(MemberLineOf(prog / "LIB/SAMPLE.PLB", "JP2"), "JP2=10000000, LIB\\APT\\JP2.APT");
}

// ---- A group of parts saved to the library from MAIN (its two parts) and placed on another screen.
TEST_F(QxDay, GroupOfPartsPlacedOnAnotherScreen) {
  ASSERT_NO_FATAL_FAILURE(StartEditor({"/V", "SAMPLE", "MAIN"}));
  ScreenData main;
  ASSERT_EQ(LoadScreenFile((prog / "SAMPLE/MAIN.PAD").string(), main), 1);
  ASSERT_GT(main.parts.count, 1);

  // ---- Everything of MAIN selected, its parts saved as the group GRPA1.
  ASSERT_TRUE(Activate("SAMPLE "));
  Key("ctrl+a");
  ASSERT_TRUE(Menu({"alt+l", "s"}));
  ASSERT_TRUE(Opens("Save parts"));
  ASSERT_TRUE(ClickIn("Save parts", 70, 48));  // the class "Switches"
  Key("alt+n");
  Type("GRPA1");
  Shot("grp_01_save_group");
  ASSERT_TRUE(Press("alt+s", "the group is saved", [&] { return fs::exists(prog / "LIB/APT/GRPA1.GPT"); }));
  ASSERT_TRUE(Closes("Save parts"));

  // ---- A new screen: Create > Parts > Switches shows the group's picture without a message,
  // and the group is placed.
  ASSERT_TRUE(MenuInto("SAMPLE ", {"alt+s", "n"}));
  const Canvas canvas = CanvasOf("SAMPLE ");
  ASSERT_TRUE(Menu({"alt+d", "p", "s"}));
  ASSERT_TRUE(Opens("Select parts"));
  Shot("grp_02_select_parts");
  EXPECT_FALSE(BoxShown()) << State();
  ASSERT_TRUE(ClickIn("Select parts", 375, 110));  // the first member's picture: GRPA1
  ASSERT_TRUE(WithinAnswering(kDeadline, {}, [] { return !xtest::HasTopLevel("Select parts"); }));
  ASSERT_TRUE(Activate("SAMPLE "));
  PlaceAtDot(canvas, 20, 20);
  Shot("grp_03_placed");
  EXPECT_FALSE(BoxShown()) << State();
  ASSERT_NO_FATAL_FAILURE(SaveScreenAs("SAMPLE", "GRPSCR"));
  ScreenData placed;
  ASSERT_EQ(LoadScreenFile((prog / "SAMPLE/GRPSCR.PAD").string(), placed), 1);
  EXPECT_EQ(placed.parts.count, main.parts.count);

  // ---- The project still downloads: the library's group is no fault of the build.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_NO_FATAL_FAILURE(DownloadToPanel("SAMPLE", ".YP5", "grp_04_downloaded"));
  for (const Box& box : LoggedBoxes(boxLog)) EXPECT_EQ(box.text.find("GRPA1"), std::string::npos) << box.text;
  // Screen > Exit application saves the project with its library list.
  ASSERT_NO_FATAL_FAILURE(ExitEditor("SAMPLE "));
  EXPECT_EQ(MemberLineOf(prog / "LIB/SAMPLE.PLB", "GRPA1"), "GRPA1=10000000, LIB\\APT\\GRPA1.GPT");
}

// ---- A backup restored over the open project, in its own folder: the restore replaces the open
// project, and neither the exit nor the next start writes the old project back. The program
// folder, copied elsewhere, then builds into the copy: the project file names its folder
// relative to the program folder.
TEST_F(QxDay, BackupRestoredOverTheOpenProjectIsKept) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  // ---- Project > Backup: SAMPLE into a folder.
  const fs::path backup = root / "backup";
  fs::create_directories(backup);
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(Menu({"alt+p", "k"}));
  ASSERT_TRUE(Opens("Make backup of project"));
  Type(backup.string() + "/");
  // SAMPLE has not been built: there is no list of the library members it uses.
  Key("alt+l");  // Library member being used is made a backup also(L): off
  Key("alt+e");  // OK(E)
  ASSERT_TRUE(WithinAnswering(kDeadline, kBackupQuestions, [&] {
    return fs::exists(backup / "SAMPLE.PRO") && fs::exists(backup / "MAIN.PAD");
  }));
  ASSERT_TRUE(Activate("Make backup of project"));
  ASSERT_TRUE(ClickButton("Make backup of project", 300, 186, 243, 166, 50, 14));
  ASSERT_TRUE(Closes("Make backup of project"));
  // The project as it was backed up differs from the one the editor holds: its comment.
  {
    std::string pro = Slurp(backup / "SAMPLE.PRO");
    const size_t at = pro.find("Comment=");
    ASSERT_NE(at, std::string::npos) << pro;
    pro.replace(at, pro.find('\r', at) - at, "Comment=As backed up");
    std::ofstream(backup / "SAMPLE.PRO", std::ios::binary) << pro;
  }

  // ---- Project > Restore: the backup into the project's own folder, which the dialog proposes.
  ASSERT_TRUE(Activate("SAMPLE "));
  ASSERT_TRUE(Menu({"alt+p", "s"}));
  ASSERT_TRUE(Opens("Restore project"));
  Type((backup / "SAMPLE.PRO").string());
  Shot("rs_01_restore");
  Key("alt+e");  // OK(E)
  // The questions: SAMPLE exists (OK), it is open (OK), the user functions (Yes).
  ASSERT_TRUE(WithinAnswering(kDeadline, kRestoreQuestions, [&] {
    return Slurp(prog / "SYSTEM/SAMPLE.PRO").find("Comment=As backed up") != std::string::npos;
  }));
  Shot("rs_02_restored");
  ASSERT_TRUE(Activate("Restore project"));
  ASSERT_TRUE(ClickButton("Restore project", 300, 200, 243, 180, 50, 14));  // Exit
  ASSERT_TRUE(Closes("Restore project"));
  // The restore closed the project it replaced: the main window names none.
  ASSERT_TRUE(Within(kDeadline, [] { return TitleStartingWith("SAMPLE ").empty(); })) << State();
  const std::string restored = Slurp(prog / "SYSTEM/SAMPLE.PRO");
  EXPECT_NE(restored.find("Dir=SAMPLE\\\r\n"), std::string::npos) << restored;

  // ---- Screen > Exit application writes nothing over the restored project.
  ASSERT_TRUE(Menu({"alt+s", "x"}));
  ASSERT_TRUE(WithinAnswering(kDeadline, kExitQuestions, [&] { return !EditorRuns(); }));
  EXPECT_EQ(Slurp(prog / "SYSTEM/SAMPLE.PRO"), restored);

  // ---- Started again on SAMPLE: the restored project opens, and its exit keeps it.
  ASSERT_NO_FATAL_FAILURE(StartEditor({"/V", "SAMPLE", "MAIN"}));
  Shot("rs_03_started_again");
  ASSERT_NO_FATAL_FAILURE(ExitEditor("SAMPLE "));
  {
    const std::string pro = Slurp(prog / "SYSTEM/SAMPLE.PRO");
    EXPECT_NE(pro.find("Comment=As backed up"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Dir=SAMPLE\\\r\n"), std::string::npos) << pro;
  }

  // ---- The program folder copied elsewhere builds into the copy and leaves the original alone.
  const fs::path copy = root / "copy";
  fs::copy(prog, copy, fs::copy_options::recursive);
  const e2e::FileSet before = e2e::Snapshot(prog);
  plat::ProcessId build;
  ASSERT_TRUE(plat::SpawnProcess(BUILDPROJECT, {"buildproject", copy.string(), "SAMPLE"}, &build));
  EXPECT_EQ(plat::WaitProcess(build), 0);
  EXPECT_TRUE(fs::exists(copy / "SAMPLE/OBJ/SAMPLE.YP5"));
  EXPECT_EQ(e2e::Changes(before, e2e::Snapshot(prog)), std::vector<std::string>{});
}

// ---- An upload restored into a new folder: the existing project is replaced only when the user
// agrees, and the library keeps its members' stored form.
TEST_F(QxDay, UploadRestoredIntoANewFolder) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  // SAMPLE to the panel and back into the upload folder.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));
  ASSERT_NO_FATAL_FAILURE(DownloadToPanel("SAMPLE", ".YP5", "up_01_downloaded"));
  EXPECT_TRUE(Closes("Download"));
  // The upload is made under a project name of the user's: the restore finds it by that name.
  ASSERT_NO_FATAL_FAILURE(UploadFromPanel("SAMPLE ", "up_02_uploaded", "up_02_upload_dialog", "Upday"));
  EXPECT_TRUE(fs::exists(prog / "QX_UPX/UPDAY.YP5"));
  EXPECT_FALSE(fs::exists(prog / "QX_UPX/NONAME.YP5"));

  const std::string pro = Slurp(prog / "SYSTEM/SAMPLE.PRO"), plb = Slurp(prog / "LIB/SAMPLE.PLB");
  const fs::path target = prog / "UPNEW";
  // Project > Upload > Restore uploading project, into UPNEW/.
  auto restore = [&] {
    ASSERT_TRUE(Activate("SAMPLE "));
    ASSERT_TRUE(Menu({"alt+p", "u", "r"}));
    ASSERT_TRUE(Opens("Restore project"));
    Key("alt+d");  // Folder(D)
    Key("ctrl+a");
    Type(target.string() + "/");
    Key("alt+e");  // OK(E)
  };

  // ---- Cancel at the question about SAMPLE: nothing of SAMPLE changes.
  ASSERT_NO_FATAL_FAILURE(restore());
  ASSERT_TRUE(AnswerBox("Project SAMPLE already exist. overwrite ?", "Escape"));
  Shot("up_03_refused");
  EXPECT_EQ(Slurp(prog / "SYSTEM/SAMPLE.PRO"), pro);
  EXPECT_EQ(Slurp(prog / "LIB/SAMPLE.PLB"), plb);
  EXPECT_FALSE(fs::exists(target / "MAIN.PAD"));
  ASSERT_TRUE(Activate("Restore project"));
  ASSERT_TRUE(Press("Escape", "the restore closes", [] { return !xtest::HasTopLevel("Restore project"); }));

  // ---- OK: the project goes to UPNEW; its members stay relative to the program folder.
  ASSERT_NO_FATAL_FAILURE(restore());
  ASSERT_TRUE(AnswerBox("Project SAMPLE already exist. overwrite ?", "Return"));
  ASSERT_TRUE(WithinAnswering(kDeadline, kRestoreQuestions, [&] {
    return fs::exists(target / "MAIN.PAD") && Slurp(prog / "SYSTEM/SAMPLE.PRO").find("UPNEW") != std::string::npos;
  }));
  Shot("up_04_restored");
  EXPECT_EQ(Slurp(target / "MAIN.PAD"), Slurp(prog / "SAMPLE/MAIN.PAD"));
  // Escape closes the finished restore, wherever its questions left the focus.
  ASSERT_TRUE(Activate("Restore project"));
  ASSERT_TRUE(Press("Escape", "the finished restore closes", [] { return !xtest::HasTopLevel("Restore project"); }));
  // The restore rewrote SAMPLE's project file and so closed SAMPLE; the exit writes nothing over it.
  ASSERT_TRUE(Within(kDeadline, [] { return TitleStartingWith("SAMPLE ").empty(); })) << State();
  const std::string restored = Slurp(prog / "SYSTEM/SAMPLE.PRO");
  ASSERT_TRUE(Menu({"alt+s", "x"}));
  ASSERT_TRUE(WithinAnswering(kDeadline, kExitQuestions, [&] { return !EditorRuns(); }));
  EXPECT_EQ(Slurp(prog / "SYSTEM/SAMPLE.PRO"), restored);

  for (const char* name : {"RSW1", "LAMP1"})
    EXPECT_EQ(MemberLineOf(prog / "LIB/SAMPLE.PLB", name), MemberLineOf(fs::path(QX_SOURCE_DIR "/samples/LIB/SAMPLE.PLB"), name))
        << name;
  for (const char* name : {"PLATE", "BADGE", "BRICK", "STEEL", "LOGO", "PLANT"}) {
    const std::string line = MemberLineOf(prog / "LIB/SAMPLE.PLB", name);
    if (!line.empty()) {
      EXPECT_EQ(line.find('/'), std::string::npos) << line;
    }
  }
}

}  // namespace
