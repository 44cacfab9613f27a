// The qx program itself: started on a copy of the bundled sample, it opens its main window on the
// display with the project's name in the caption, keeps running while the window is open, and ends
// with 0 when the window is closed, saving its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "editor/render/screen_render.h"
#include "platform/base/process.h"
#include "platform/gdi/surface.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

namespace {

// Polls a condition (the program's or the window manager's word) for up to a minute, which only
// a test that would hang reaches: the program starts a toolkit under a sanitizer, on a machine
// that may be busy.
template <typename F>
bool WithinAMinute(F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The editor of the build tree placed in <prefix>/bin, as an install places it. Its run paths
// name the libraries' build folders relative to the program's own folder, so those folders are
// linked beside bin/.
void PlaceBuiltEditor(const std::filesystem::path& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_hard_link(QX_PROGRAM, prefix / "bin/qx", ec);
  if (ec) fs::copy_file(QX_PROGRAM, prefix / "bin/qx");
  for (const char* folder : {"buildlib", "restore"})
    fs::create_directory_symlink(fs::path(QX_BINARY_DIR) / folder, prefix / folder);
}

// A scratch copy of the sample folder (settings, system and library folders, the projects).
std::string SampleFolder() {
  namespace fs = std::filesystem;
  std::string dir = QX_BINARY_DIR "/test-tmp/qx_program/sample";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(QX_SOURCE_DIR "/samples", dir, fs::copy_options::recursive);
  // The loader and the list printer that the editor starts keep their single-instance locks in a
  // folder of this test's own, away from every other run on the machine.
  const std::string run = QX_BINARY_DIR "/test-tmp/qx_program/run";
  fs::create_directories(run);
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  return dir;
}

// Saves what the screen shows of the shown window with the title (with `around` dots of the screen
// around it) as screenshots/<name>.png, once the window has painted (no longer all black);
// false when there is no such window.
bool SaveWindowShot(const std::string& title, const std::string& name, int around = 0) {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool there = true;
  WithinAMinute([&] {
    there = plat::FindShownWindow(title, x, y, w, h) && plat::CaptureScreen(x, y, w, h, rgb);
    return !there || std::any_of(rgb.begin(), rgb.end(), [](uint8_t b) { return b != 0; });
  });
  if (!there) return false;
  if (around > 0) {
    x = std::max(x - around, 0);
    y = std::max(y - around, 0);
    w += 2 * around;
    h += 2 * around;
    if (!plat::CaptureScreen(x, y, w, h, rgb)) return false;
  }
  plat::Surface shot(w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const uint8_t* p = &rgb[size_t(3 * (r * w + c))];
      shot.Set(c, r, plat::Rgb(p[0], p[1], p[2]));
    }
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  return plat::SavePng(shot, QX_BINARY_DIR "/screenshots/" + name + ".png").ok();
}

// Ends a started editor that its test could not close.
void EndProgram(plat::ProcessId id, int* code) {
  if (WithinAMinute([&] { return plat::TryWaitProcess(id, code); })) return;
  plat::TerminateProcess(id);
  plat::WaitProcess(id);
  ADD_FAILURE() << "the editor did not end";
}

// Whether the window whose title starts with the text has the keys: the window manager names it
// active, and the X server gives it the keys (a little later).
bool HasKeys(const std::string& title) {
  return xtest::ActiveTitle().rfind(title, 0) == 0 && xtest::KeyboardTitle().rfind(title, 0) == 0;
}

// Which windows are there, for the message of a wait that failed: the active one, the one the X
// server gives the keys to, every shown window's title (topmost first), and the editor's own
// top-level windows from a report it writes for this (kind, modal, owner, place, client area,
// title).
std::string WindowsThere(plat::ProcessId id, const std::string& report) {
  std::string out = "active \"" + xtest::ActiveTitle() + "\", keys with \"" + xtest::KeyboardTitle() + "\"; shown:";
  for (const std::string& t : xtest::ShownTitles()) out += " \"" + t + "\"";
  std::filesystem::remove(report);
  std::string text;
  const bool written = WithinAMinute([&] {
    ::kill(id.pid, SIGUSR1);
    std::ifstream in(report, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !text.empty();
  });
  if (!written) return out + "; the editor wrote no report";
  out += "; the editor's windows:";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("top\t", 0) == 0) out += "\n  " + line;
  return out;
}

// Picks a command of the editor's main window from its menu with the keyboard, as a user does:
// the menu's access key, then the command's letter. The main window shows before its menu bar is
// made, and a key pressed before the menu has opened goes to the window: the menu's key is
// pressed once the editor's report (QX_WINDOW_REPORT, written by its event loop when asked with
// SIGUSR1) lists the command enabled, and the letter once a menu that was not there before is on
// the screen.
bool PickByKeys(plat::ProcessId id, const std::string& report, const std::string& menuKey, const std::string& label,
                const std::string& key) {
  const bool listed = WithinAMinute([&] {
    ::kill(id.pid, SIGUSR1);
    std::ifstream in(report, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("menu\t1\t", 0) == 0 && line.find(label) != std::string::npos) return true;
    return false;
  });
  if (!listed) {
    ADD_FAILURE() << "the editor's report never listed \"" << label << "\"";
    return false;
  }
  auto press = [](const std::string& keys) {
    plat::ProcessId tool;
    return plat::SpawnProcess("/usr/bin/xdotool", {"xdotool", "key", keys}, &tool) && plat::WaitProcess(tool) == 0;
  };
  const std::vector<unsigned long> before = xtest::ShownMenuWindows();
  if (!press(menuKey)) return false;
  const bool opened = WithinAMinute([&] {
    for (unsigned long w : xtest::ShownMenuWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) return true;
    return false;
  });
  if (!opened) {
    ADD_FAILURE() << "no menu opened on " << menuKey << "; active: " << xtest::ActiveTitle();
    return false;
  }
  return press(key);
}

TEST(QxProgram, RunsUntilItsMainWindowIsClosed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::string folder = SampleFolder();
  plat::ProcessId id;
  std::string error;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx", "--folder", folder}, &id, &error)) << error;
  // The opening window has the program's name for its title, and comes after the main window,
  // whose caption starts with the open project's name: it does not hold the main window up.
  bool mainFirst = false;
  EXPECT_TRUE(WithinAMinute([&] {
    const std::vector<std::string> titles = xtest::ShownTitles();
    if (std::find(titles.begin(), titles.end(), "Qx") == titles.end()) return false;
    mainFirst = std::find(titles.begin(), titles.end(), "SAMPLE ") != titles.end();
    return true;
  })) << "no opening window titled Qx";
  EXPECT_TRUE(mainFirst);
  // The sample's opening picture is 300 x 180 dots, and so is the frameless window that shows it.
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_TRUE(plat::FindShownWindow("Qx", x, y, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 180);
  SaveWindowShot("Qx", "qx_splash", 150);
  EXPECT_TRUE(WithinAMinute([] { return xtest::HasTopLevel("SAMPLE "); }));
  int code = -1;
  EXPECT_FALSE(plat::TryWaitProcess(id, &code));  // still running with its window open
  EXPECT_TRUE(xtest::CloseTopLevel("SAMPLE "));
  bool ended = WithinAMinute([&] { return plat::TryWaitProcess(id, &code); });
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

// An installed editor (a program in <prefix>/bin with the templates in <prefix>/share/qx) works
// in the user's folder, made from the templates at the first start, and writes nothing into the
// prefix; --folder still names another folder.
TEST(QxProgram, InstalledEditorWorksInTheUsersFolder) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  namespace fs = std::filesystem;
  SampleFolder();  // the run folder of the programs it starts
  const fs::path root = QX_BINARY_DIR "/test-tmp/qx_program/installed";
  fs::remove_all(root);
  fs::create_directories(root / "prefix/bin");
  fs::create_directories(root / "prefix/share");
  fs::copy(QX_SOURCE_DIR "/samples", root / "prefix/share/qx", fs::copy_options::recursive);
  PlaceBuiltEditor(root / "prefix");
  const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

  auto runUntilCaption = [&](const std::vector<std::string>& args) {
    plat::ProcessId id;
    std::string error;
    ASSERT_TRUE(plat::SpawnProcess((root / "prefix/bin/qx").string(), args, &id, &error)) << error;
    EXPECT_TRUE(WithinAMinute([] { return xtest::HasTopLevel("SAMPLE "); }));
    EXPECT_TRUE(xtest::CloseTopLevel("SAMPLE "));
    int code = -1;
    bool ended = WithinAMinute([&] { return plat::TryWaitProcess(id, &code); });
    if (!ended) {
      plat::TerminateProcess(id);
      plat::WaitProcess(id);
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(code, 0);
  };
  runUntilCaption({"qx"});
  const fs::path user = root / "data/qx";
  EXPECT_TRUE(fs::is_regular_file(user / "SAMPLE/MAIN.PAD"));
  EXPECT_TRUE(fs::is_directory(user / "QX_TMP"));
  std::ifstream ini(user / "QX.INI", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(ini), {});
  EXPECT_NE(text.find("[QxBars-Summary]"), std::string::npos);
  // The templates stay as installed.
  EXPECT_FALSE(fs::exists(root / "prefix/share/qx/QX_TMP"));
  std::ifstream installed(root / "prefix/share/qx/QX.INI", std::ios::binary);
  std::ifstream sample(QX_SOURCE_DIR "/samples/QX.INI", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installed), {}),
            std::string(std::istreambuf_iterator<char>(sample), {}));

  // --folder wins over the user's folder.
  const std::string other = SampleFolder();
  fs::remove_all(user / "QX_TMP");
  runUntilCaption({"qx", "--folder", other});
  EXPECT_TRUE(fs::is_directory(fs::path(other) / "QX_TMP"));
  EXPECT_FALSE(fs::exists(user / "QX_TMP"));

  if (oldData.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}

// Whether the captured screen holds the row of pixels somewhere.
bool ScreenHoldsRow(const std::vector<uint8_t>& rgb, int width, int height, const std::vector<plat::ColorRef>& row) {
  const int n = static_cast<int>(row.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x + n <= width; ++x) {
      int i = 0;
      for (; i < n; ++i) {
        const uint8_t* p = &rgb[size_t(3 * (y * width + x + i))];
        if (plat::Rgb(p[0], p[1], p[2]) != row[size_t(i)]) break;
      }
      if (i == n) return true;
    }
  return false;
}

TEST(QxProgram, ScreenRequestOpensTheScreenWindow) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  std::string folder = SampleFolder();
  // A row across the middle of the sample's main screen as the renderer draws it (the sample's
  // settings show faces and frames with the grid under the elements).
  RenderOptions o;
  o.controlView = 3;
  o.partView = 3;
  o.gridMode = 1;
  plat::Surface want;
  ASSERT_TRUE(RenderScreenFile(folder + "/SAMPLE/MAIN.PAD", 100, o, want));
  std::vector<plat::ColorRef> row;
  for (int x = 0; x < want.width(); ++x) row.push_back(want.Get(x, want.height() / 2));

  plat::ProcessId id;
  std::string error;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx", "--folder", folder, "/V", "SAMPLE", "MAIN"}, &id, &error)) << error;
  // The caption names the project, then the open screen.
  auto caption = [] {
    for (const std::string& t : xtest::ShownTitles())
      if (t.rfind("SAMPLE ", 0) == 0) return t;
    return std::string();
  };
  ASSERT_TRUE(WithinAMinute([&] { return caption().rfind("SAMPLE  - ", 0) == 0; })) << caption();
  constexpr int kW = 1600, kH = 1200;
  std::vector<uint8_t> rgb;
  bool shown =
      WithinAMinute([&] { return plat::CaptureScreen(0, 0, kW, kH, rgb) && ScreenHoldsRow(rgb, kW, kH, row); });
  plat::Surface shot(kW, kH);
  for (int y = 0; y < kH && !rgb.empty(); ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = &rgb[size_t(3 * (y * kW + x))];
      shot.Set(x, y, plat::Rgb(p[0], p[1], p[2]));
    }
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(plat::SavePng(shot, QX_BINARY_DIR "/screenshots/qx_screen_request.png").ok());
  EXPECT_TRUE(shown) << "the main screen is not on the display";
  EXPECT_TRUE(xtest::CloseTopLevel(caption()));
  int code = -1;
  bool ended = WithinAMinute([&] { return plat::TryWaitProcess(id, &code); });
  if (!ended) {
    plat::TerminateProcess(id);
    plat::WaitProcess(id);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(code, 0);
}

TEST(QxProgram, DownloadRequestShowsTheDownloadDialog) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  std::string folder = SampleFolder();
  plat::ProcessId id;
  std::string error;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx", "--folder", folder, "/D", "SAMPLE"}, &id, &error)) << error;
  bool shown = WithinAMinute([] { return xtest::HasTopLevel("Download"); });
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> rgb;
  // Captured once the dialog has painted (no longer all black).
  auto painted = [&] {
    return plat::FindShownWindow("Download", x, y, w, h) && plat::CaptureScreen(x, y, w, h, rgb) &&
           std::any_of(rgb.begin(), rgb.end(), [](uint8_t b) { return b != 0; });
  };
  if (shown && WithinAMinute(painted)) {
    EXPECT_TRUE(SaveWindowShot("Download", "qx_download_request"));
  }
  EXPECT_TRUE(shown);
  // The dialog's close box cancels it; then the main window closes the program.
  if (shown) {
    EXPECT_TRUE(xtest::CloseTopLevel("Download"));
  }
  EXPECT_TRUE(WithinAMinute([] { return !xtest::HasTopLevel("Download") && xtest::HasTopLevel("SAMPLE "); }));
  xtest::CloseTopLevel("SAMPLE ");
  int code = -1;
  bool ended = WithinAMinute([&] { return plat::TryWaitProcess(id, &code); });
  if (!ended) {
    plat::TerminateProcess(id);
    plat::WaitProcess(id);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(code, 0);
}

// Help > Topic index, chosen with the keyboard under a window manager, with no xdg-open on PATH:
// a box above the main window names what is missing, takes the keys, and Enter gives them back to
// the main window.
TEST(QxProgram, TopicIndexWithoutAnOpenerNamesThePackage) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  xtest::WindowManager wm;
  ASSERT_TRUE(wm.ok());
  const std::string folder = SampleFolder();
  const std::string empty = QX_BINARY_DIR "/test-tmp/qx_program/empty-bin";
  std::filesystem::create_directories(empty);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", empty.c_str(), 1);
  const std::string report = QX_BINARY_DIR "/test-tmp/qx_program/report-no-opener.txt";
  std::filesystem::remove(report);
  ::setenv("QX_WINDOW_REPORT", report.c_str(), 1);
  plat::ProcessId id;
  std::string error;
  const bool started = plat::SpawnProcess(QX_PROGRAM, {"qx", "--folder", folder}, &id, &error);
  ::setenv("PATH", path.c_str(), 1);
  ::unsetenv("QX_WINDOW_REPORT");
  ASSERT_TRUE(started) << error;
  auto keys = [](const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "100"};
    argv.insert(argv.end(), names.begin(), names.end());
    plat::ProcessId tool;
    return plat::SpawnProcess("/usr/bin/xdotool", argv, &tool) && plat::WaitProcess(tool) == 0;
  };
  auto mainActive = [] { return HasKeys("SAMPLE "); };
  // The opening window closes after two seconds; the keys go to the main window.
  EXPECT_TRUE(WithinAMinute([&] { return mainActive() && !xtest::HasTopLevel("Qx"); })) << WindowsThere(id, report);
  ASSERT_TRUE(PickByKeys(id, report, "alt+h", "Topic index", "i")) << WindowsThere(id, report);
  const bool boxShown = WithinAMinute([] { return HasKeys("Message"); });
  EXPECT_TRUE(boxShown) << WindowsThere(id, report);
  if (boxShown) {
    // Above the main window (the titles come topmost first).
    const std::vector<std::string> titles = xtest::ShownTitles();
    const auto box = std::find(titles.begin(), titles.end(), "Message");
    const auto main = std::find_if(titles.begin(), titles.end(), [](const std::string& t) { return t.rfind("SAMPLE ", 0) == 0; });
    EXPECT_TRUE(box < main) << "the box is below the main window";
    EXPECT_TRUE(SaveWindowShot("Message", "qx_help_no_opener"));
    ASSERT_TRUE(keys({"Return"}));
    EXPECT_TRUE(WithinAMinute([&] { return !xtest::HasTopLevel("Message") && mainActive(); }))
        << WindowsThere(id, report);
  }
  EXPECT_TRUE(xtest::CloseTopLevel("SAMPLE "));
  int code = -1;
  EndProgram(id, &code);
  EXPECT_EQ(code, 0);
}

// Help > Topic index of an editor installed under a folder with a Japanese name hands the guide to
// the opener on PATH by the name the file system shows.
TEST(QxProgram, TopicIndexHandsTheInstalledGuideByItsOwnName) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  namespace fs = std::filesystem;
  xtest::WindowManager wm;
  ASSERT_TRUE(wm.ok());
  SampleFolder();
  const fs::path root = fs::path(QX_BINARY_DIR "/test-tmp/qx_program") / "\xe8\xa1\xa8\xe7\xa4\xba";  // 表示
  fs::remove_all(root);
  fs::create_directories(root / "prefix/bin");
  fs::create_directories(root / "prefix/share");
  fs::copy(QX_SOURCE_DIR "/samples", root / "prefix/share/qx", fs::copy_options::recursive);
  fs::create_directories(root / "prefix/share/qx/doc");
  const fs::path guide = root / "prefix/share/qx/doc/user-guide.html";
  std::ofstream(guide) << "<html></html>\n";
  PlaceBuiltEditor(root / "prefix");
  // The opener records what it was given, whole, under its final name.
  const fs::path opener = root / "opener";
  fs::create_directories(opener);
  const fs::path record = root / "opened";
  std::ofstream(opener / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part' && /bin/mv '"
                                      << record.string() << ".part' '" << record.string() << "'\n";
  fs::permissions(opener / "xdg-open", fs::perms::owner_all);
  const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("PATH", opener.c_str(), 1);
  const std::string report = (root / "report.txt").string();
  ::setenv("QX_WINDOW_REPORT", report.c_str(), 1);
  plat::ProcessId id;
  std::string error;
  const bool started = plat::SpawnProcess((root / "prefix/bin/qx").string(), {"qx"}, &id, &error);
  ::setenv("PATH", path.c_str(), 1);
  ::unsetenv("QX_WINDOW_REPORT");
  if (oldData.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
  ASSERT_TRUE(started) << error;
  EXPECT_TRUE(WithinAMinute([] { return HasKeys("SAMPLE ") && !xtest::HasTopLevel("Qx"); }))
      << WindowsThere(id, report);
  ASSERT_TRUE(PickByKeys(id, report, "alt+h", "Topic index", "i")) << WindowsThere(id, report);
  EXPECT_TRUE(WithinAMinute([&] { return fs::exists(record); })) << WindowsThere(id, report);
  std::ifstream in(record, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), guide.lexically_normal().string());
  EXPECT_FALSE(xtest::HasTopLevel("Message"));
  EXPECT_TRUE(xtest::CloseTopLevel("SAMPLE "));
  int code = -1;
  EndProgram(id, &code);
  EXPECT_EQ(code, 0);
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
