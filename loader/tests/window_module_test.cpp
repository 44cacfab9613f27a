// The real ferrandy program and its window module: with a display the dialog comes from the
// module next to the program; a program without its module still runs, in the terminal, and
// says why in one line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loader/tests/child_process.h"
#include "qx_install_dirs.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(WindowModule, AProgramWithoutItsModuleRunsInTheTerminalAndSaysWhy) {
  const fs::path dir = FreshRunFolder("window-");
  // A copy of the program in a folder of its own: no module beside it, no library folder.
  fs::create_directories(dir / "copy/bin");
  const fs::path program = dir / "copy/bin/ferrandy";
  fs::copy_file(QX_BINARY_DIR "/loader/ferrandy", program);
  // A display is named (the module is looked for before anything talks to it).
  Child loader({program.string(), "/d", (dir / "MISSING.YP5").string()},
               {"DISPLAY=:97", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_RUNTIME_DIR=" + (dir / "run").string()},
               dir / "loader.out", false);
  ASSERT_TRUE(loader.started());
  EXPECT_EQ(loader.Wait(std::chrono::seconds(20)), 1);
  const std::string out = Slurp(dir / "loader.out");
  EXPECT_EQ(Count(out, "ferrandy: no window (libferrandy_window.so is neither next to the program nor in " +
                           (dir / "copy/bin/").string()),
            1u)
      << out;
  EXPECT_EQ(Count(out, "): running in the terminal\n"), 1u) << out;
  // The terminal's own message for the file that is not there.
  EXPECT_NE(out.find("The specified file do not exist"), std::string::npos) << out;
}

TEST(WindowModule, WithADisplayTheDialogComesFromTheModuleNextToTheProgram) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  const fs::path dir = FreshRunFolder("window-");
  const fs::path boxes = dir / "boxes.log";
  Child loader({QX_BINARY_DIR "/loader/ferrandy", "/d", (dir / "MISSING.YP5").string()},
               {"QX_MESSAGE_LOG=" + boxes.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_RUNTIME_DIR=" + (dir / "run").string()},
               dir / "loader.out", false);
  ASSERT_TRUE(loader.started());
  // The windowed dialog shows its message in a box (the terminal would print it instead); the
  // box waits for a click, so the program is ended by the test.
  EXPECT_TRUE(WaitFor([&] { return Slurp(boxes).find("The specified file do not exist") != std::string::npos; },
                      std::chrono::seconds(60)))
      << Slurp(dir / "loader.out");
  const std::string out = Slurp(dir / "loader.out");
  EXPECT_EQ(out.find("no window"), std::string::npos) << out;
  EXPECT_EQ(out.find("The specified file do not exist"), std::string::npos) << out;
}

TEST(WindowModule, AnInstalledProgramFindsTheModuleInTheLibraryFolder) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  const fs::path dir = FreshRunFolder("window-");
  // The program in bin, the module in the library folder beside it, as an installation has them.
  const fs::path bin = dir / "prefix/bin", lib = bin / QX_LIBRARY_FOLDER_FROM_PROGRAM;
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file(QX_BINARY_DIR "/loader/ferrandy", bin / "ferrandy");
  fs::copy_file(QX_BINARY_DIR "/loader/libferrandy_window.so", lib / "libferrandy_window.so");
  const fs::path boxes = dir / "boxes.log";
  Child loader({(bin / "ferrandy").string(), "/d", (dir / "MISSING.YP5").string()},
               {"QX_MESSAGE_LOG=" + boxes.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_RUNTIME_DIR=" + (dir / "run").string()},
               dir / "loader.out", false);
  ASSERT_TRUE(loader.started());
  EXPECT_TRUE(WaitFor([&] { return Slurp(boxes).find("The specified file do not exist") != std::string::npos; },
                      std::chrono::seconds(60)))
      << Slurp(dir / "loader.out");
  EXPECT_EQ(Slurp(dir / "loader.out").find("no window"), std::string::npos) << Slurp(dir / "loader.out");
}

}  // namespace
}  // namespace ferrandy
