/*
 * Drives a program on an X display from outside and observes what it does. Input goes through
 * xdotool, while windows, focus and menus are read back through short-lived Xlib connections, so
 * what ties these calls together is the DISPLAY variable, settled before main. Helper processes
 * are started with posix_spawn and reaped by the objects that hold their pids. Results come back
 * as files, log output, screen captures and a tab-separated window report that is parsed into
 * Report. Waiting is done by asking again until a deadline, since the program under test answers
 * in its own time.
 */
#include "editor/e2e/e2e_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/gdi/surface.h"
#include "platform/wx/screen_capture.h"

// Passed to posix_spawn so that started programs inherit the environment, DISPLAY included.
extern char** environ;

namespace e2e {

namespace {

// scripts/run-tests runs the end-to-end tests side by side, each on a display of its own with its
// own window manager: CTest hands each test one of the displays its resource list names
// (resource "displays", id "d" and the display's number) in CTEST_RESOURCE_GROUP_0_DISPLAYS
// ("id:d88,slots:1"). That display becomes the program's DISPLAY before any test runs, so that
// everything the test starts (the editor, xdotool) and every connection it opens goes there.
// Without that variable (a test run by hand, or one at a time) DISPLAY stays as it is.
[[maybe_unused]] const bool kDisplayTaken = [] {
  const char* groups = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
  const char* kind = std::getenv("CTEST_RESOURCE_GROUP_0");
  const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  // All of these must hold before DISPLAY is touched: at least one resource group, the first one
  // of the kind "displays", and an assignment for it.
  if (!groups || std::atoi(groups) < 1 || !kind || std::string(kind) != "displays" || !given) return false;
  const std::string text = given;
  const size_t at = text.find("id:d");
  if (at == std::string::npos) return false;
  const size_t end = text.find(',', at);
  // For "id:d88,slots:1" the match is at 0 and the comma at 6, so 6 - 0 - 4 = 2 characters after
  // "id:d" are taken: "88", which makes the display ":88".
  const std::string number = text.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}();

}  // namespace

// A file that can't be opened gives an empty string, the same as an empty file.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns whether the file exists when the wait ends, by arrival, by stop() or by the deadline.
// The notifications just shorten the sleep; the answer comes from looking at the file.
bool WaitForFile(const fs::path& file, double seconds, const std::function<bool()>& stop) {
  // The watch is set before the first look, so a file that arrives in between is seen either way.
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // The watch is on the directory, since the file may not exist yet. If that can't be watched
  // either, plain polling takes over.
  if (fd >= 0 && inotify_add_watch(fd, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
    close(fd);
    // The second look is needed because stop() may have ended the wait without the file.
    return Within(seconds, [&] { return fs::exists(file) || stop(); }) && fs::exists(file);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  bool there = false;
  for (;;) {
    // The file is looked for before stop() and before the deadline, so it counts even if it
    // arrives together with either, and a wait of zero seconds still looks once.
    if ((there = fs::exists(file)) || stop()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (fd < 0) {
      Pause(int(std::min<int64_t>(left.count(), 50)));
      continue;
    }
    pollfd p{fd, POLLIN, 0};
    // Capped at 50 ms so that stop() is asked regularly even when nothing happens in the
    // directory.
    if (poll(&p, 1, int(std::min<int64_t>(left.count(), 50))) > 0) {
      char events[4096];
      // Empties the queue; with events left in it the next poll would return at once and the loop
      // would spin. The descriptor is non-blocking, so the read fails when nothing is left.
      while (read(fd, events, sizeof events) > 0) {
      }
    }
  }
  if (fd >= 0) close(fd);
  return there;
}

namespace {

// Starts a program with an argument vector; its output goes to the file when one is named.
pid_t Spawn(const std::string& program, const std::vector<std::string>& argv, const char* log) {
  // The pointers refer to the strings in argv, which outlive the spawn call. The list must end
  // with a null pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Nothing of the test's open files (its X connections) reaches the program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (log) {
    // File actions run in the order they are added: standard output is opened on the log first,
    // then standard error is made a copy of it. Appending keeps what an earlier run wrote.
    posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Zero stands for a failed start, which is why callers test the pid like a flag.
  return rc == 0 ? pid : 0;
}

// Blocks until the program ends. Gives its exit code, -1 if it could not be started or waited for,
// or 128 plus the signal number, so a program ended by SIGTERM (15) gives 143.
int Run(const std::string& program, const std::vector<std::string>& argv) {
  pid_t pid = Spawn(program, argv, nullptr);
  if (!pid) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Windows come and go while the tree is read: a request about one that has just gone fails, and the
// failure only means that window is no longer there. Xlib's own handler would end the test program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The handler is set for the whole process, and again at each connection, before a request could
// fail. The null name makes Xlib read DISPLAY.
Display* OpenDisplay() {
  XSetErrorHandler(IgnoreXError);
  return XOpenDisplay(nullptr);
}

// Closes the connection at the end of the scope. d is null when the display can't be opened, so
// users check it before the first request.
struct XDisplay {
  Display* d = OpenDisplay();
  ~XDisplay() {
    if (d) XCloseDisplay(d);
  }
};

// A window property of 32-bit items (Xlib hands them as longs).
std::vector<unsigned long> Longs(Display* d, ::Window w, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // The length 4096 counts 32-bit units, so a longer property is cut there. An absent property or
  // one of another type leaves the result empty.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &n, &after,
                         &data) == Success &&
      data && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    out.assign(items, items + n);
  }
  // Outside the branch, because Xlib may hand back a buffer even when the format isn't the
  // expected one.
  if (data) XFree(data);
  return out;
}

std::string Title(Display* d, ::Window w) { return plat::WindowTitle(d, w); }

// A window manager that follows the EWMH hints announces itself by this property on the root
// window.
bool WindowManagerRuns() {
  XDisplay x;
  if (!x.d) return false;
  return !Longs(x.d, DefaultRootWindow(x.d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

void SendClientMessage(Display* d, ::Window w, const char* type, long a0, long a1) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, type, False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = a0;
  ev.xclient.data.l[1] = a1;
  // Requests to the window manager go to the root window with these two masks; the window they
  // concern is named inside the event. Without the flush the event could stay in Xlib's buffer.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XFlush(d);
}

}  // namespace

// The program's name goes in front as argv[0]. Waits for xdotool to finish, so calls made one
// after another keep their order.
bool Xdo(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return Run("/usr/bin/xdotool", args) == 0;
}

bool Key(const std::string& keys) { return Xdo({"key", "--clearmodifiers", keys}); }

namespace {

// The letters of a UTF-8 text, as code points (a broken sequence ends the text).
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = uint8_t(text[i]);
    // The leading bits give the length: 0xC3 >> 5 is 6, so two bytes. For C3 A9 the mask 0x7F >> 2
    // leaves 3, and (3 << 6) | 0x29 is 0xE9. Zero marks a byte that can't begin a letter.
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + size_t(n) > text.size()) break;
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (uint8_t(text[i + size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

}  // namespace

// Binds letters beyond ASCII to unused key codes, and the bindings stay on the display after the
// return. False means no connection or no free code for some letter; the remaining letters are
// still tried.
bool KeepKeysFor(const std::string& text) {
  XDisplay x;
  if (!x.d) return false;
  int low = 0, high = 0;
  XDisplayKeycodes(x.d, &low, &high);
  bool ok = true;
  for (uint32_t cp : CodePoints(text)) {
    if (cp < 0x80) continue;
    // Latin-1 letters are their own keysyms; the others are the code point plus 0x1000000, so
    // U+0416 becomes 0x1000416.
    const KeySym sym = cp < 0x100 ? KeySym(cp) : KeySym(0x1000000 + cp);
    if (XKeysymToKeycode(x.d, sym) != 0) continue;
    // A key code that has no symbols takes the letter, with and without shift.
    int per = 0;
    // Read again for each letter, because the one before may have taken a free code.
    KeySym* map = XGetKeyboardMapping(x.d, KeyCode(low), high - low + 1, &per);
    int spare = 0;
    // Searches down from the highest code and stops at the first whose columns are all empty. The
    // map holds per entries for each code, starting at low.
    for (int code = high; map && code >= low && !spare; --code) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty = empty && map[(code - low) * per + i] == NoSymbol;
      if (empty) spare = code;
    }
    if (map) XFree(map);
    if (!spare) {
      ok = false;
      continue;
    }
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(x.d, spare, 2, both, 1);
    // Waits until the server has handled the change, so the next letter's search sees that code as
    // taken.
    XSync(x.d, False);
  }
  return ok;
}

// Splits the text into runs of ASCII and other letters and sends each with its own xdotool
// command. "aéb" becomes type "a", key U00E9, type "b".
bool Type(const std::string& text, int delayMs) {
  // ASCII goes as typed text; every other letter as the key its own code was given (xdotool's
  // typing knows no letter beyond Latin-1 on a key, and would bind it for the moment).
  KeepKeysFor(text);
  const std::string delay = std::to_string(delayMs);
  bool ok = true;
  std::string ascii;
  std::vector<std::string> keys;
  auto flush = [&] {
    // The command stands before "&& ok" so that it still runs after an earlier one failed, while
    // the failure is remembered.
    if (!ascii.empty()) ok = Xdo({"type", "--delay", delay, ascii}) && ok;
    if (!keys.empty()) {
      keys.insert(keys.begin(), {"key", "--delay", delay});
      ok = Xdo(keys) && ok;
    }
    ascii.clear();
    keys.clear();
  };
  for (uint32_t cp : CodePoints(text)) {
    if (cp < 0x80) {
      // The other kind's run is sent before a new one begins, so at most one of the two buffers
      // holds anything and the letters keep their order.
      if (!keys.empty()) flush();
      ascii += char(cp);
    } else {
      if (!ascii.empty()) flush();
      char name[16];
      std::snprintf(name, sizeof name, "U%04X", unsigned(cp));
      keys.push_back(name);
    }
  }
  flush();
  return ok;
}

bool ClickAt(int x, int y, int count, int button) {
  return Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", std::to_string(count),
              "--delay", "60", std::to_string(button)});
}

// Lists what the window manager has in its client list, so without one the result is empty. Menus
// are left to MenusShown.
std::vector<XWin> ClientWindows() {
  std::vector<XWin> out;
  XDisplay x;
  if (!x.d) return out;
  const ::Window root = DefaultRootWindow(x.d);
  for (unsigned long w : Longs(x.d, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    XWindowAttributes a;
    // A window may close after the list was read; the attribute request then returns zero and the
    // window is skipped, as are unmapped ones.
    if (!XGetWindowAttributes(x.d, w, &a) || a.map_state != IsViewable) continue;
    XWin win;
    win.id = w;
    win.title = Title(x.d, w);
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame, so the window's own origin is translated to root coordinates.
    XTranslateCoordinates(x.d, w, root, 0, 0, &win.x, &win.y, &child);
    win.w = a.width;
    win.h = a.height;
    const std::vector<unsigned long> pid = Longs(x.d, w, "_NET_WM_PID", XA_CARDINAL);
    win.pid = pid.empty() ? 0 : int(pid[0]);
    out.push_back(win);
  }
  return out;
}

// Menus bypass the window manager (override_redirect) and so are missing from its client list;
// they are looked for among the root's direct children.
int MenusShown() {
  XDisplay x;
  if (!x.d) return 0;
  ::Window root = DefaultRootWindow(x.d), parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(x.d, root, &root, &parent, &children, &n)) return 0;
  const Atom dropdown = XInternAtom(x.d, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False);
  const Atom popup = XInternAtom(x.d, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  const Atom menu = XInternAtom(x.d, "_NET_WM_WINDOW_TYPE_MENU", False);
  int shown = 0;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.d, children[i], &a) || a.map_state != IsViewable || !a.override_redirect) continue;
    for (unsigned long t : Longs(x.d, children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM))
      if (t == dropdown || t == popup || t == menu) ++shown;
  }
  if (children) XFree(children);
  return shown;
}

// Asks the window to close, as a click on its close button would. True means the request was sent,
// not that the window has gone; the program may still ask the user first.
bool CloseWindow(unsigned long id) {
  XDisplay x;
  if (!x.d) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = id;
  ev.xclient.message_type = XInternAtom(x.d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(x.d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // Goes straight to the window, with no event mask, so that it reaches the client that created it
  // instead of the window manager.
  XSendEvent(x.d, id, False, NoEventMask, &ev);
  XFlush(x.d);
  return true;
}

// Sends the request and then waits up to three seconds for the keyboard focus to arrive, since the
// window manager acts on it later.
bool ActivateWindow(unsigned long id) {
  XDisplay x;
  if (!x.d) return false;
  // In the EWMH hints, source 2 marks a request from a pager, acting directly for the user.
  SendClientMessage(x.d, id, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  return Within(3, [&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.d, &focus, &revert);
    // The toolkit gives the keyboard to a child of its top-level window.
    for (::Window w = focus; w && w != PointerRoot;) {
      if (w == id) return true;
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned int n = 0;
      if (!XQueryTree(x.d, w, &root, &parent, &children, &n)) return false;
      if (children) XFree(children);
      // The climb from the focused window has reached a top-level window without meeting id, so
      // the focus is elsewhere for now.
      if (parent == root) return false;
      w = parent;
    }
    return false;
  });
}

// What the window manager calls active, while ActivateWindow asks the server where the focus is.
// Zero means none, or no answer.
unsigned long ActiveWindow() {
  XDisplay x;
  if (!x.d) return 0;
  const std::vector<unsigned long> active = Longs(x.d, DefaultRootWindow(x.d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

// From the bottom window to the topmost, as the hints define this list.
std::vector<unsigned long> StackingOrder() {
  XDisplay x;
  if (!x.d) return {};
  return Longs(x.d, DefaultRootWindow(x.d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

// X stores no clipboard text: the owner must answer requests for as long as the text is to be
// pasted. A thread with its own connection does so until the destructor runs.
ClipboardText::ClipboardText(std::string text) : text_(std::move(text)) {
  std::atomic<bool> owned{false};
  server_ = std::thread([this, &owned] {
    XDisplay x;
    if (!x.d) {
      // Reported even without a display, so that the constructor doesn't sit out its five seconds.
      owned = true;
      return;
    }
    Display* d = x.d;
    const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), targets = XInternAtom(d, "TARGETS", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    owned = true;
    while (!stop_) {
      while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != SelectionRequest) continue;
        const XSelectionRequestEvent& req = ev.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.time = req.time;
        // Older requestors may name no property; the convention is then to use the target's name.
        reply.xselection.property = req.property ? req.property : req.target;
        if (req.target == targets) {
          const Atom list[] = {targets, utf8};
          XChangeProperty(d, req.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list), 2);
        } else if (req.target == utf8) {
          XChangeProperty(d, req.requestor, reply.xselection.property, utf8, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text_.data()), int(text_.size()));
        } else {
          // No property in the reply tells the requestor that this format isn't offered.
          reply.xselection.property = None;
        }
        XSendEvent(d, req.requestor, False, NoEventMask, &reply);
        XFlush(d);
      }
      Pause(5);
    }
    XDestroyWindow(d, w);
  });
  // Holds the constructor until the thread owns the clipboard, so that a paste right afterwards
  // finds this text.
  Within(5, [&] { return owned.load(); });
}

ClipboardText::~ClipboardText() {
  // Set before the join; the thread leaves its loop on this flag, at the latest after its 5 ms
  // pause and pending events.
  stop_ = true;
  server_.join();
}

WindowManager::WindowManager() {
  // One that already runs is used as it is, and nothing is started.
  if (WindowManagerRuns()) {
    ok_ = true;
    return;
  }
  pid_ = Spawn("/usr/bin/openbox", {"openbox", "--sm-disable"}, "/dev/null");
  ok_ = pid_ && Within(20, [] { return WindowManagerRuns(); });
}

WindowManager::~WindowManager() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Collects the ended process, so no zombie remains and the display is free of its window manager
  // on return.
  waitpid(pid_, &status, 0);
}

VirtualDisplay::VirtualDisplay() {
  if (!fs::exists("/usr/bin/Xvfb")) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  // The server writes the number it took to the pipe once it accepts connections.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gives up the read end but keeps the write end under the number named in its
  // arguments. Spawn would not do here, as it closes descriptors from 3 up.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string fd = std::to_string(fds[1]);
  const std::string size = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", size, "-nolisten", "tcp", "-noreset"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  if (posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, args.data(), environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, the read below meets the end of the pipe if the server dies
  // early, instead of waiting for the whole 30 seconds.
  close(fds[1]);
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The number may arrive in pieces; the newline shows it is complete. "99" and a newline give the
  // name ":99".
  while (pid_ && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
  }
  close(fds[0]);
  if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

LoggedProcess::~LoggedProcess() { Stop(); }

bool LoggedProcess::Start(const std::string& program, const std::vector<std::string>& argv, const fs::path& log,
                          std::string* error) {
  Stop();
  log_ = log;
  // Taken before the start, because the log is appended to: NewOutput then begins with this run's
  // first byte.
  read_ = fs::exists(log) ? fs::file_size(log) : 0;
  code_ = -1;
  pid_ = Spawn(program, argv, log.c_str());
  if (!pid_ && error) *error = "cannot start " + program;
  return pid_ != 0;
}

// Also collects a process that has ended, so code_ holds its exit code afterwards.
bool LoggedProcess::Running() { return pid_ && WaitEnd(0) < 0; }

// Gives -1 while the process still runs, otherwise its exit code, or 128 plus the signal number.
// Later calls return the kept code.
int LoggedProcess::WaitEnd(double seconds) {
  if (!pid_) return code_;
  Within(seconds, [&] {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Once collected, the number may be given to another process, so it must not be signalled or
    // waited for again.
    pid_ = 0;
    return true;
  });
  return pid_ ? -1 : code_;
}

// Asks first and allows ten seconds for an orderly end, then kills.
void LoggedProcess::Stop() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  if (WaitEnd(10) < 0) {
    kill(pid_, SIGKILL);
    WaitEnd(10);
  }
}

std::string LoggedProcess::NewOutput() {
  std::ifstream in(log_, std::ios::binary);
  in.seekg(std::streamoff(read_));
  std::string out{std::istreambuf_iterator<char>(in), {}};
  // Moves on by what was really read, so the next call continues there. The text may end in the
  // middle of a line.
  read_ += out.size();
  return out;
}

std::vector<std::string> FaultLines(const std::string& output) {
  static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                       "Gtk-CRITICAL", "GLib-CRITICAL", "GLib-GObject-CRITICAL",
                                       "Gdk-CRITICAL", "AddressSanitizer:DEADLYSIGNAL"};
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    for (const char* m : kMarks)
      if (line.find(m) != std::string::npos) {
        out.push_back(line);
        // A line with several marks is listed once.
        break;
      }
  }
  return out;
}

// Keyed by the path relative to root, so snapshots of different folders can be compared. A root
// that can't be read gives an empty set, and an error on the way ends the walk with what was
// gathered.
FileSet Snapshot(const fs::path& root) {
  FileSet out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec)) out[fs::relative(it->path(), root).string()] = Slurp(it->path());
  }
  return out;
}

// From a and b to a changed b and a new c, the result holds "-a", "~b" and "+c".
std::vector<std::string> Changes(const FileSet& before, const FileSet& after) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end()) out.push_back("-" + name);
    else if (it->second != bytes) out.push_back("~" + name);
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) out.push_back("+" + name);
  return out;
}

bool Shot(const std::string& name, int x, int y, int w, int h) {
  x = std::max(0, x);
  y = std::max(0, y);
  // The size is cut after the corner is clamped, since the room left depends on it; a rectangle
  // wholly beyond the right or bottom edge has none.
  w = std::min(w, kScreenW - x);
  h = std::min(h, kScreenH - y);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> rgb;
  if (!plat::CaptureScreen(x, y, w, h, rgb)) return false;
  plat::Surface shot(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Three bytes a pixel, row by row: with w = 10, pixel (2, 1) starts at 3 * (10 + 2) = 36.
      const uint8_t* p = &rgb[size_t(3 * (j * w + i))];
      shot.Set(i, j, plat::Rgb(p[0], p[1], p[2]));
    }
  fs::create_directories(QX_BINARY_DIR "/screenshots");
  return plat::SavePng(shot, QX_BINARY_DIR "/screenshots/" + name + ".png").ok();
}

// Waits until two captures in a row are equal, for at most 20 rounds, and then takes the shot even
// if the screen is still changing.
bool SettledShot(const std::string& name, const std::function<bool()>& answered) {
  std::vector<uint8_t> rgb, before;
  if (!plat::CaptureScreen(0, 0, kScreenW, kScreenH, rgb)) return false;
  for (int i = 0; i < 20 && rgb != before; ++i) {
    // Asked between the captures, to give the program a chance to draw. A false answer ends the
    // waiting, not the shot.
    if (!answered()) break;
    before.swap(rgb);
    if (!plat::CaptureScreen(0, 0, kScreenW, kScreenH, rgb)) return false;
  }
  return Shot(name);
}

// ---- The window report ---------------------------------------------------------------------

namespace {

// Empty fields are kept, so columns stay in place, and an empty line still gives one field, which
// lets the parser read f[0] unchecked.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t tab = line.find('\t', from);
    out.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return out;
    from = tab + 1;
  }
}

int Int(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

// True if an "end" line was seen, which tells a complete report from one cut short. Lines with too
// few fields are passed over.
bool ParseReport(const std::string& text, Report& out) {
  out = Report{};
  std::istringstream in(text);
  bool ended = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = Split(line);
    if (f[0] == "end") ended = true;
    if (f[0] == "top" && f.size() >= 14) {
      Report::Top t;
      t.xid = std::stoul(f[1]);
      t.kind = f[2];
      t.modal = f[3] == "modal";
      t.owner = std::stoul(f[4]);
      t.x = Int(f[5]), t.y = Int(f[6]), t.w = Int(f[7]), t.h = Int(f[8]);
      t.cx = Int(f[9]), t.cy = Int(f[10]), t.cw = Int(f[11]), t.ch = Int(f[12]);
      t.title = f[13];
      out.tops.push_back(t);
    } else if (f[0] == "ctl" && f.size() >= 10) {
      Report::Ctl c;
      c.top = std::stoul(f[1]);
      c.id = Int(f[2]);
      c.kind = f[3];
      c.x = Int(f[4]), c.y = Int(f[5]), c.w = Int(f[6]), c.h = Int(f[7]);
      c.flags = f[8];
      c.value = f[9];
      out.ctls.push_back(c);
    } else if (f[0] == "row" && f.size() >= 6 && !out.ctls.empty()) {
      // A row carries on from the control line before it, so the order of the report's lines
      // matters.
      out.ctls.back().rows.push_back({Int(f[2]), Int(f[3]), Int(f[4]), Int(f[5])});
    } else if (f[0] == "menu" && f.size() >= 4) {
      out.menus[f[3]] = Report::MenuState{f[1] == "1", f[2] == "1"};
    } else if (f[0] == "child" && f.size() >= 4) {
      Report::Child c{f[1] == "1", f[2] == "1", f[3]};
      // The position fields are optional; a shorter line leaves them at their defaults.
      if (f.size() >= 10) {
        c.vx = Int(f[4]), c.vy = Int(f[5]), c.vw = Int(f[6]), c.vh = Int(f[7]);
        c.sx = Int(f[8]), c.sy = Int(f[9]);
      }
      c.focused = f.size() >= 11 && f[10] == "focus";
      out.children.push_back(c);
    }
  }
  return ended;
}

// This pointer, like those from the other lookups, leads into the report's own vectors and is lost
// when the report is parsed again or destroyed.
const Report::Top* Report::FindTop(unsigned long xid) const {
  for (const Top& t : tops)
    if (t.xid == xid) return &t;
  return nullptr;
}

const Report::Top* Report::Frame() const {
  for (const Top& t : tops)
    if (t.kind == "frame") return &t;
  return nullptr;
}

std::vector<const Report::Ctl*> Report::ControlsOf(unsigned long xid) const {
  std::vector<const Ctl*> out;
  for (const Ctl& c : ctls)
    if (c.top == xid) out.push_back(&c);
  return out;
}

const Report::Child* Report::ActiveChild() const {
  for (const Child& c : children)
    if (c.active) return &c;
  return nullptr;
}

}  // namespace e2e
