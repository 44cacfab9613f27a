// The end-to-end tests' own tools, where a fault of theirs would show as a fault of the program.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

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

// A report put in place whole by another program ends the wait at once; without it the wait
// ends at its bound, or as soon as the program it waits on has ended.
TEST(E2eSupport, WaitForFileEndsWhenTheFileIsPutInPlace) {
  const fs::path dir = fs::path(QX_BINARY_DIR) / "test-tmp/e2e_support_wait";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "report.txt";
  std::thread writer([&] {
    Pause(300);
    std::ofstream(dir / "report.txt.tmp") << "end\n";
    fs::rename(dir / "report.txt.tmp", file);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForFile(file, 20, [] { return false; }));
  writer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Slurp(file), "end\n");

  fs::remove(file);
  EXPECT_FALSE(WaitForFile(file, 0.3, [] { return false; }));
  const auto stopped = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForFile(file, 20, [] { return true; }));
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
  fs::remove_all(dir);
}

}  // namespace
