// The qx program itself: it opens its main window on the display, keeps running while the window
// is open, and ends with 0 when the window is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/process.h"
#include "platform/wx/tests/x_windows.h"

namespace {

// Polls a condition for up to 30 s (the program starts a toolkit under a sanitizer).
template <typename F>
bool Within30s(F done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(QxProgram, RunsUntilItsMainWindowIsClosed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  plat::ProcessId id;
  std::string error;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx"}, &id, &error)) << error;
  EXPECT_TRUE(Within30s([] { return xtest::HasTopLevel("Qx"); }));
  int code = -1;
  EXPECT_FALSE(plat::TryWaitProcess(id, &code));  // still running with its window open
  EXPECT_TRUE(xtest::CloseTopLevel("Qx"));
  bool ended = Within30s([&] { return plat::TryWaitProcess(id, &code); });
  if (!ended) {
    plat::TerminateProcess(id);
    plat::WaitProcess(id);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(code, 0);
}

TEST(QxProgram, WithoutADisplaySaysSoAndEnds) {
  const char* display = std::getenv("DISPLAY");
  std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  plat::ProcessId id;
  bool started = plat::SpawnProcess(QX_PROGRAM, {"qx"}, &id);
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(plat::WaitProcess(id), 1);
}

}  // namespace
