#include "platform/wx/tests/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace xtest {

namespace {

// The shown top-level window with the title, or 0.
::Window Find(Display* d, const std::string& title) {
  ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// Whether a window manager has announced itself on the display's root window.
bool WindowManagerRuns() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                 False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
              count == 1;
  if (data) XFree(data);
  XCloseDisplay(d);
  return runs;
}

}  // namespace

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
  for (int i = 0; pid_ && i < 200 && !ok_; ++i) {
    ok_ = WindowManagerRuns();
    if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

WindowManager::~WindowManager() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool HasTopLevel(const std::string& title) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool found = Find(d, title) != 0;
  XCloseDisplay(d);
  return found;
}

bool CloseTopLevel(const std::string& title) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  ::Window w = Find(d, title);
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

}  // namespace xtest
