#pragma once
// Running the real programs in the end-to-end tests: a child process with its output in a file,
// waiting for a condition in real time, and the scratch folder and environment of a loader run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ferrandy::testing {

// True as soon as `what` holds, false when it still does not after the time.
inline bool WaitFor(const std::function<bool()>& what, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (what()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return what();
}

// A child process with its output (and errors) in a file and, when asked, its input from a pipe.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const std::filesystem::path& out, bool pipeInput) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int in[2] = {-1, -1};
    if (pipeInput && ::pipe2(in, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&fa, in[0], 0);
      input_ = in[1];
    } else {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // The variables given here come first, so they win over the test's own.
    std::vector<std::string> envs = env;
    for (char** p = environ; *p; ++p) envs.push_back(*p);
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    if (in[0] >= 0) ::close(in[0]);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    CloseInput();
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  void Type(const std::string& line) {
    std::string l = line + "\n";
    ASSERT_EQ(::write(input_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  void Terminate() {
    if (pid_ > 0 && !done_) ::kill(pid_, SIGTERM);
  }
  // True once the child has stopped itself (a hold of the loader's, FERRANDY_TEST_HOLD); false
  // when it ended or did not stop within the time.
  bool WaitStopped(std::chrono::seconds limit) {
    bool stopped = false;
    WaitFor(
        [&] {
          int s = 0;
          if (done_ || ::waitpid(pid_, &s, WNOHANG | WUNTRACED) != pid_) return done_;
          if (WIFSTOPPED(s)) return stopped = true;
          done_ = true;
          return true;
        },
        limit);
    return stopped;
  }
  void Continue() {
    if (pid_ > 0 && !done_) ::kill(pid_, SIGCONT);
  }
  // The exit status, or -1 when it has not ended within the time.
  int Wait(std::chrono::seconds limit) {
    int status = -1;
    WaitFor(
        [&] {
          int s = 0;
          if (done_ || ::waitpid(pid_, &s, WNOHANG) != pid_) return done_;
          done_ = true;
          status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
          return true;
        },
        limit);
    return status;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool done_ = false;
};

// An emptied scratch folder named after the running test, with the loader's configuration and
// runtime folders in it.
inline std::filesystem::path FreshRunFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(QX_TEST_TMP) /
                 (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config/qx");
  fs::create_directories(dir / "run");
  return dir;
}

// The loader's environment for a run in dir, then the extra variables.
inline std::vector<std::string> LoaderEnvironment(const std::filesystem::path& dir,
                                                  const std::vector<std::string>& extra) {
  // No display: the loader runs in the terminal even where the tests have one.
  std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                  "XDG_RUNTIME_DIR=" + (dir / "run").string()};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace ferrandy::testing
