#include "platform/wx/tests/x_windows.h"

#include "platform/wx/screen_capture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace xtest {

namespace {

// Windows come and go while the tree is read: a request about one that has just gone fails, and
// the failure only means that window is no longer there.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

Display* Open() {
  XSetErrorHandler(IgnoreError);
  return XOpenDisplay(nullptr);
}

std::string TitleOf(Display* d, ::Window w) { return plat::WindowTitle(d, w); }

// Visits every shown, titled window from the root down, topmost first, until the visitor says
// stop: the root's children, and below a window manager's frames their children (a titled window
// ends the descent: its own children are parts of it).
bool Visit(Display* d, ::Window w, int depth, const std::function<bool(::Window, const std::string&)>& visit) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
  bool stop = false;
  for (unsigned i = n; i-- > 0 && !stop;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    const std::string title = TitleOf(d, children[i]);
    if (!title.empty())
      stop = visit(children[i], title);
    else if (depth < 3)
      stop = Visit(d, children[i], depth + 1, visit);
  }
  if (children) XFree(children);
  return stop;
}

// The shown window whose title passes the test, or 0.
::Window Find(Display* d, const std::function<bool(const std::string&)>& matches) {
  ::Window found = 0;
  Visit(d, DefaultRootWindow(d), 0, [&](::Window w, const std::string& title) {
    if (matches(title)) found = w;
    return found != 0;
  });
  return found;
}

// Reads the connection's events until one passes the test; false when none has by the deadline.
bool AwaitEvent(Display* d, std::chrono::steady_clock::time_point end, const std::function<bool(const XEvent&)>& wanted) {
  for (;;) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (wanted(e)) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
}

// Whether the window manager has taken the window: it stands in the manager's frame, and the
// manager has told it the frame's extents.
bool Framed(Display* d, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
  if (children) XFree(children);
  if (parent == root) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  const bool set = XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                                      &data) == Success &&
                   data && count == 4;
  if (data) XFree(data);
  return set;
}

// Where the shown window whose title starts with the text stands; with `framed`, only once the
// window manager has taken it.
bool WindowByTitlePrefix(const std::string& prefix, bool framed, int& x, int& y, int& width, int& height) {
  Display* d = Open();
  if (!d) return false;
  bool ok = false;
  if (::Window w = Find(d, [&](const std::string& t) { return t.rfind(prefix, 0) == 0; }); w && (!framed || Framed(d, w))) {
    XWindowAttributes a;
    ::Window child = 0;
    if (XGetWindowAttributes(d, w, &a) && XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
      width = a.width;
      height = a.height;
      ok = true;
    }
  }
  XCloseDisplay(d);
  return ok;
}

bool TakenWindow(const std::string& prefix, int& x, int& y, int& width, int& height) {
  return WindowByTitlePrefix(prefix, true, x, y, width, height);
}

}  // namespace

bool AwaitWindowManager(pid_t pid) {
  Display* d = Open();
  if (!d) return false;
  // The manager announces itself with a property of the root window; changes to the root's
  // properties are watched before the first look, so that the announcement cannot be missed.
  XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
  XSync(d, False);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool runs = WindowManagerRuns();
  while (!runs && std::chrono::steady_clock::now() < end) {
    // A manager that ended will never announce itself: it is looked after once a second.
    runs = AwaitEvent(d, std::min(end, std::chrono::steady_clock::now() + std::chrono::seconds(1)),
                      [&](const XEvent& e) { return e.type == PropertyNotify && e.xproperty.atom == check; }) ||
           WindowManagerRuns();
    int status = 0;
    if (!runs && waitpid(pid, &status, WNOHANG) == pid) break;
  }
  XCloseDisplay(d);
  return runs;
}

bool WindowManagerCaughtUp() {
  Display* d = Open();
  if (!d) return false;
  const ::Window root = DefaultRootWindow(d);
  // A window of ours that nobody maps: the manager answers the request by setting the property.
  const ::Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, probe, PropertyChangeMask);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  XEvent ask{};
  ask.xclient.type = ClientMessage;
  ask.xclient.window = probe;
  ask.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  ask.xclient.format = 32;
  XSendEvent(d, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &ask);
  XFlush(d);
  const bool answered = AwaitEvent(d, std::chrono::steady_clock::now() + std::chrono::minutes(1), [&](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.window == probe && e.xproperty.atom == extents;
  });
  XDestroyWindow(d, probe);
  XCloseDisplay(d);
  return answered;
}

bool PlacedWindow(const std::string& prefix, int& x, int& y, int& width, int& height,
                  const std::function<void()>& turn) {
  // Each round lets the program do what it has to (and the X server with it), then waits until the
  // window manager has done all that was asked of it; a round after which the window stands where
  // it stood after the one before has nothing left that moves it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  if (!WindowManagerRuns()) {
    // No manager: the window stands where the program put it once the X server shows it.
    while (std::chrono::steady_clock::now() < end) {
      if (turn) turn();
      if (FindByTitlePrefix(prefix, x, y, width, height)) return true;
    }
    return false;
  }
  bool taken = false;
  while (std::chrono::steady_clock::now() < end) {
    if (turn) turn();
    if (!WindowManagerCaughtUp()) return false;
    int nx = 0, ny = 0, nw = 0, nh = 0;
    if (!TakenWindow(prefix, nx, ny, nw, nh)) {
      taken = false;
      continue;
    }
    if (taken && nx == x && ny == y && nw == width && nh == height) return true;
    taken = true;
    x = nx;
    y = ny;
    width = nw;
    height = nh;
  }
  return false;
}

StoppedWindowManager::StoppedWindowManager() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !WindowManagerRuns()) return;
  const std::string wanted = std::string("DISPLAY=") + display;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (!std::getline(comm, command) || command != "openbox") continue;
    // Its environment names the display it manages (NUL-separated entries).
    std::ifstream variables(entry.path() / "environ", std::ios::binary);
    std::string variable;
    bool ours = false;
    while (!ours && std::getline(variables, variable, '\0')) ours = variable == wanted;
    if (!ours) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (kill(pid, SIGSTOP) == 0) pid_ = pid;
    return;
  }
}

StoppedWindowManager::~StoppedWindowManager() {
  if (pid_) kill(pid_, SIGCONT);
}

WindowManager::WindowManager() {
  if (WindowManagerRuns()) {
    ok_ = true;
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  char name[] = "openbox", option[] = "--sm-disable";
  char* argv[] = {name, option, nullptr};
  if (posix_spawn(&pid_, "/usr/bin/openbox", &actions, nullptr, argv, environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  if (pid_) ok_ = AwaitWindowManager(pid_);
}

WindowManager::~WindowManager() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool HasTopLevel(const std::string& title) {
  Display* d = Open();
  if (!d) return false;
  bool found = Find(d, [&](const std::string& t) { return t == title; }) != 0;
  XCloseDisplay(d);
  return found;
}

unsigned long ShownWindow(const std::string& title, bool prefix) {
  Display* d = Open();
  if (!d) return 0;
  const ::Window w = Find(d, [&](const std::string& t) { return prefix ? t.rfind(title, 0) == 0 : t == title; });
  XCloseDisplay(d);
  return w;
}

bool CloseTopLevel(const std::string& title) {
  Display* d = Open();
  if (!d) return false;
  ::Window w = Find(d, [&](const std::string& t) { return t == title; });
  if (w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

std::vector<std::string> ShownTitles() {
  std::vector<std::string> titles;
  Display* d = Open();
  if (!d) return titles;
  Visit(d, DefaultRootWindow(d), 0, [&](::Window, const std::string& title) {
    titles.push_back(title);
    return false;
  });
  XCloseDisplay(d);
  return titles;
}

bool FindByTitlePrefix(const std::string& prefix, int& x, int& y, int& width, int& height) {
  return WindowByTitlePrefix(prefix, false, x, y, width, height);
}

std::vector<unsigned long> ShownMenuWindows() {
  std::vector<unsigned long> menus;
  Display* d = Open();
  if (!d) return menus;
  const Atom typeAtom = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  const Atom tooltip = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || !a.override_redirect) continue;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      bool isTip = false;
      if (XGetWindowProperty(d, children[i], typeAtom, 0, 1, False, XA_ATOM, &type, &format, &items, &after, &data) ==
              Success &&
          data && items == 1)
        isTip = *reinterpret_cast<Atom*>(data) == tooltip;
      if (data) XFree(data);
      if (!isTip) menus.push_back(children[i]);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(d);
  return menus;
}

int ShownMenus() { return static_cast<int>(ShownMenuWindows().size()); }

namespace {
// The window the window manager names active on the root window, or 0.
::Window ActiveWindowOn(Display* d) {
  ::Window w = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1)
    w = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return w;
}
}  // namespace

unsigned long ActiveWindow() {
  Display* d = Open();
  if (!d) return 0;
  const ::Window w = ActiveWindowOn(d);
  XCloseDisplay(d);
  return w;
}

namespace {
// The window or its nearest titled ancestor (the focus may rest on a part of a window), or 0.
::Window TitledAncestor(Display* d, ::Window w) {
  while (w && w != DefaultRootWindow(d) && w != PointerRoot) {
    if (!TitleOf(d, w).empty()) return w;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) break;
    if (children) XFree(children);
    w = parent;
  }
  return 0;
}

::Window FocusedWindow(Display* d) {
  ::Window w = 0;
  int revert = 0;
  XGetInputFocus(d, &w, &revert);
  return w;
}
}  // namespace

std::string ActiveTitle() {
  Display* d = Open();
  if (!d) return "";
  const ::Window active = ActiveWindowOn(d);
  const ::Window w = TitledAncestor(d, active ? active : FocusedWindow(d));
  const std::string title = w ? TitleOf(d, w) : "";
  XCloseDisplay(d);
  return title;
}

unsigned long KeyboardWindow(std::string* title) {
  if (title) title->clear();
  Display* d = Open();
  if (!d) return 0;
  const ::Window w = TitledAncestor(d, FocusedWindow(d));
  if (w && title) *title = TitleOf(d, w);
  XCloseDisplay(d);
  return w;
}

std::string KeyboardTitle() {
  std::string title;
  KeyboardWindow(&title);
  return title;
}

ScopedKeysFor::ScopedKeysFor(const std::vector<unsigned>& codePoints) {
  Display* d = Open();
  if (!d) return;
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &perCode);
  // Free key codes: no key symbol in any column, taken from the top of the range.
  for (int code = high; code >= low && codes_.size() < codePoints.size(); --code) {
    bool free = true;
    for (int c = 0; c < perCode; ++c) free &= map[(code - low) * perCode + c] == NoSymbol;
    if (free) codes_.push_back(code);
  }
  XFree(map);
  if (codes_.size() == codePoints.size()) {
    for (size_t i = 0; i < codes_.size(); ++i) {
      KeySym sym[2] = {static_cast<KeySym>(0x1000000 + codePoints[i]), static_cast<KeySym>(0x1000000 + codePoints[i])};
      XChangeKeyboardMapping(d, codes_[i], 2, sym, 1);
    }
    ok_ = true;
  } else {
    codes_.clear();
  }
  XSync(d, False);
  XCloseDisplay(d);
}

ScopedKeysFor::~ScopedKeysFor() {
  if (codes_.empty()) return;
  Display* d = Open();
  if (!d) return;
  for (int code : codes_) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(d, code, 2, none, 1);
  }
  XSync(d, False);
  XCloseDisplay(d);
}

bool MotifHints(const std::string& prefix, unsigned long& functions, unsigned long& decorations) {
  Display* d = Open();
  if (!d) return false;
  bool ok = false;
  if (::Window w = Find(d, [&](const std::string& t) { return t.rfind(prefix, 0) == 0; })) {
    const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 3) {
      const auto* words = reinterpret_cast<const unsigned long*>(data);
      functions = words[1];
      decorations = words[2];
      ok = true;
    }
    if (data) XFree(data);
  }
  XCloseDisplay(d);
  return ok;
}

bool WindowManagerRuns() {
  Display* d = Open();
  if (!d) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const bool runs = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                       &after, &data) == Success &&
                    data && count == 1;
  if (data) XFree(data);
  XCloseDisplay(d);
  return runs;
}

}  // namespace xtest
