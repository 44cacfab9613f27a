// A project with a Japanese name through the programs it passes: the command-line build prints
// its lines in UTF-8 and names the file it wrote as the file system shows it; the loader, given
// that name, sends the file to the simulated panel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "loader/tests/child_process.h"
#include "loader/tests/sim_panels.h"
#include "platform/base/bytes.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "tools/buildproject/tests/build_run.h"
#include "tools/buildproject/tests/renamed_sample.h"

namespace {

namespace fs = std::filesystem;
using ferrandy::testing::Child;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(JapaneseProject, BuiltWithUtf8LinesAndSentThroughTheLoaderToThePanel) {
  const std::string root = std::string(QX_TEST_TMP) + "/japanese_project/";
  const std::string prog = root + "prog/";
  fs::remove_all(root);
  fs::create_directories(prog);
  fs::copy(QX_SOURCE_DIR "/samples", prog, fs::copy_options::recursive);
  CopySampleProjectAs(prog, "\x8D\x48\x8F\xEA");  // 工場
  // The screen LEVEL becomes 水位: its file and its entry in the project's screen list.
  fs::rename(prog + "工場/LEVEL.PAD", prog + "工場/水位.PAD");
  std::string reg = Slurp(prog + "工場/工場.REG");
  reg.replace(reg.find("0004=LEVEL"), 10, "0004=\x90\x85\x88\xCA");
  std::ofstream(prog + "工場/工場.REG", std::ios::binary) << reg;

  const CommandOutcome built = BuildProject(prog, "工場");
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_TRUE(plat::IsUtf8(built.output)) << built.output;
  EXPECT_NE(built.output.find("Deal with screen 水位\n..finished\n"), std::string::npos) << built.output;
  const std::string file = prog + "工場/OBJ/工場.YP5";
  EXPECT_TRUE(built.output.ends_with("....build was finished\n" + file + "\n")) << built.output;
  ASSERT_TRUE(fs::exists(file));

  fs::create_directories(root + "config/qx");
  fs::create_directories(root + "run");
  std::ofstream(root + "config/qx/ferrandy.ini") << "[Serial]\nCOM1=" << root << "tty\n";
  auto panel = ferrandy::testing::StartSerialPanel(
      root + "tty", root + "lines", root + "panel.out",
      {"--kind", "large", "--resolution", "2", "--colours", "2", "--save", root + "received"});
  ASSERT_TRUE(panel) << Slurp(root + "panel.out");
  // The loader is given the path as the build printed it, as the editor hands it over.
  Child loader({FERRANDY, "/d", "/x640", "/y480", "/b4", "/c1", "/s3", file},
               {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + root + "config", "XDG_RUNTIME_DIR=" + root + "run",
                "QX_SERIAL_LINES=" + root + "lines"},
               root + "loader.out", false);
  // The loader ends once the panel has answered the end of the download, which it does only
  // once it holds what it received.
  ASSERT_EQ(loader.Wait(std::chrono::seconds(120)), 0) << Slurp(root + "loader.out");
  EXPECT_EQ(Slurp(root + "received"), Slurp(file));
  EXPECT_TRUE(plat::IsUtf8(Slurp(root + "loader.out")));
}

}  // namespace
