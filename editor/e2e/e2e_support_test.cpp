// The end-to-end tests' own tools, where a fault of theirs would show as a fault of the program.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "editor/e2e/e2e_support.h"

namespace {

using namespace e2e;

// Letters that the display's keyboard map lacks (Japanese ones) reach a program that reads its
// keys late, as a busy one does: the key each came on still means that letter then.
TEST(E2eSupport, LettersOutsideTheKeyMapReachABusyProgram) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 20, 20, 120, 80, 0, 0, 0);
  XSelectInput(d, w, KeyPressMask | StructureNotifyMask | FocusChangeMask);
  XMapRaised(d, w);
  XEvent ev;
  do XNextEvent(d, &ev);
  while (ev.type != MapNotify);
  ASSERT_TRUE(Within(5, [&] {
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus == w;
  }));
  const std::string text = "ポンプポンプポンプ";
  const KeySym typed[] = {0x10030DD, 0x10030F3, 0x10030D7};
  ASSERT_TRUE(Type(text, 0));
  // Busy until xdotool has ended (its word that every key and every change of the keyboard map
  // is with the display): the keys, and the map they are read with, are read only now.
  std::vector<KeySym> got;
  Within(5, [&] {
    while (XPending(d)) {
      XNextEvent(d, &ev);
      if (ev.type == MappingNotify) XRefreshKeyboardMapping(&ev.xmapping);
      if (ev.type == KeyPress) got.push_back(XLookupKeysym(&ev.xkey, 0));
    }
    return got.size() >= 9;
  });
  ASSERT_EQ(got.size(), 9u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], typed[i % 3]) << "letter " << i;
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}

}  // namespace
