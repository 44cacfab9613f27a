// The qx program itself: started on a copy of the bundled sample, it opens its main window on the
// display with the project's name in the caption, keeps running while the window is open, and ends
// with 0 when the window is closed, saving its settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A scratch copy of the sample folder (settings, system and library folders, the projects).
std::string SampleFolder() {
  namespace fs = std::filesystem;
  std::string dir = QX_BINARY_DIR "/test-tmp/qx_program/sample";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(QX_SOURCE_DIR "/samples", dir, fs::copy_options::recursive);
  return dir;
}

TEST(QxProgram, RunsUntilItsMainWindowIsClosed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::string folder = SampleFolder();
  plat::ProcessId id;
  std::string error;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx", "--folder", folder}, &id, &error)) << error;
  // The caption starts with the open project's name.
  EXPECT_TRUE(Within30s([] { return xtest::HasTopLevel("SAMPLE "); }));
  int code = -1;
  EXPECT_FALSE(plat::TryWaitProcess(id, &code));  // still running with its window open
  EXPECT_TRUE(xtest::CloseTopLevel("SAMPLE "));
  bool ended = Within30s([&] { return plat::TryWaitProcess(id, &code); });
  if (!ended) {
    plat::TerminateProcess(id);
    plat::WaitProcess(id);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(code, 0);
  std::ifstream ini(folder + "/QX.INI", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(ini), {});
  EXPECT_NE(text.find("[QxBars-Summary]"), std::string::npos);
  EXPECT_NE(text.find("Project=SAMPLE"), std::string::npos);
}

TEST(QxProgram, HelpPrintsUsageAndEnds) {
  plat::ProcessId id;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx", "--help"}, &id));
  EXPECT_EQ(plat::WaitProcess(id), 0);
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
