#include "platform/base/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(QX_TEST_TMP) / ("scratch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "TMP");
  }
  fs::path dir;
};

// A job's folder stays while its job runs, in another process or in this one, and goes once that
// job has ended without removing it (killed): the next job of the same kind removes it, and only
// the folders of its own kind whose lock nobody holds. Nothing a link leads to is touched.
TEST_F(Scratch, ALaterJobRemovesTheFoldersOfEndedJobsOnly) {
  const fs::path tmp = dir / "TMP";
  std::ofstream(dir / "victim") << "keep";
  fs::create_directories(dir / "outside");
  std::ofstream(dir / "outside/file") << "keep";
  // Left by a job of an earlier version, or one that could not remove it: no lock.
  fs::create_directories(tmp / "combine.Dead01/deep");
  std::ofstream(tmp / "combine.Dead01/deep/x") << "left";
  fs::create_symlink(dir / "victim", tmp / "combine.Dead01/link");
  fs::create_directory_symlink(dir / "outside", tmp / "combine.Dead01/folder-link");
  // Held by a job that runs: another open of the folder with its lock.
  fs::create_directories(tmp / "combine.Held02");
  const int held = ::open((tmp / "combine.Held02").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Not of this kind, or not a name of this kind's form, or a link to a folder: none are taken.
  fs::create_directories(tmp / "restore.Dead03");
  fs::create_directories(tmp / "combine.seven77");
  fs::create_directory_symlink(dir / "outside", tmp / "combine.Link04");

  // A job in another process, which then is killed.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t job = ::fork();
  ASSERT_GE(job, 0);
  if (job == 0) {
    plat::ScratchFolder mine;
    const bool made = mine.make(tmp.string(), "combine").ok();
    const std::string said = made ? mine.path() : "-";
    (void)!::write(ready[1], said.data(), said.size());
    ::close(ready[1]);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char buf[4096];
  const ssize_t n = ::read(ready[0], buf, sizeof buf);
  ::close(ready[0]);
  ASSERT_GT(n, 1);
  const fs::path killed(std::string(buf, size_t(n)));
  ASSERT_TRUE(fs::is_directory(killed)) << killed;
  EXPECT_FALSE(fs::exists(tmp / "combine.Dead01")) << "the job in the other process cleared it";

  plat::ScratchFolder running;
  ASSERT_TRUE(running.make(tmp.string(), "combine").ok());
  EXPECT_TRUE(fs::is_directory(killed)) << "a running job's folder was taken";
  ASSERT_EQ(::kill(job, SIGKILL), 0);
  ASSERT_EQ(::waitpid(job, nullptr, 0), job);
  EXPECT_TRUE(fs::is_directory(killed));

  plat::ScratchFolder later;
  ASSERT_TRUE(later.make(tmp.string(), "combine").ok());
  EXPECT_FALSE(fs::exists(killed)) << "the killed job's folder stays";
  EXPECT_TRUE(fs::is_directory(running.path()));
  EXPECT_TRUE(fs::is_directory(later.path()));
  EXPECT_TRUE(fs::is_directory(tmp / "combine.Held02"));
  EXPECT_TRUE(fs::is_directory(tmp / "restore.Dead03"));
  EXPECT_TRUE(fs::is_directory(tmp / "combine.seven77"));
  EXPECT_TRUE(fs::is_symlink(tmp / "combine.Link04"));
  EXPECT_TRUE(fs::exists(dir / "outside/file"));
  std::ifstream victim(dir / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");

  // Its lock let go, the held folder goes with the next job too.
  ::close(held);
  const std::string runningPath = running.path();
  running.remove();
  EXPECT_FALSE(fs::exists(runningPath));
  plat::ScratchFolder last;
  ASSERT_TRUE(last.make(tmp.string(), "combine").ok());
  EXPECT_FALSE(fs::exists(tmp / "combine.Held02"));
  EXPECT_TRUE(fs::is_directory(later.path()));
}

}  // namespace
