#include "platform/base/process.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/path.h"

extern char** environ;

namespace plat {

unsigned UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
  return std::max(std::thread::hardware_concurrency(), 1u);
}
namespace {

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size()) {
      char c = s[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        size_t n = 0;
        while (i < s.size() && s[i] == '\\') {
          ++n;
          ++i;
        }
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += c;
      ++i;
    }
    out.push_back(std::move(arg));
  }
  return out;
}

std::string FindProgram(std::string_view name) {
  if (name.empty()) return std::string();
  if (name.find('/') != std::string_view::npos) return std::string(name);
  std::string folders;
  if (const char* path = std::getenv("PATH")) {
    folders = path;
  } else {
    const size_t n = confstr(_CS_PATH, nullptr, 0);
    if (n > 0) {
      folders.resize(n);
      confstr(_CS_PATH, folders.data(), n);
      folders.resize(n - 1);
    }
  }
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + (folder.back() == '/' ? "" : "/") + std::string(name);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

bool SpawnProcess(std::string_view program, const std::vector<std::string>& argv, ProcessId* id,
                  std::string* error) {
  std::string path = ResolvePath(program);
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  if (copy.empty()) copy.push_back(path);
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Nothing of the editor's open files reaches the new program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = path + ": " + std::strerror(rc);
    return false;
  }
  if (id) id->pid = pid;
  return true;
}

int WaitProcess(ProcessId id) {
  int status = 0;
  while (true) {
    pid_t r = waitpid(id.pid, &status, 0);
    if (r == id.pid) return ExitCode(status);
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool TryWaitProcess(ProcessId id, int* exitCode) {
  int status = 0;
  pid_t r = waitpid(id.pid, &status, WNOHANG);
  if (r != id.pid) return false;
  if (exitCode) *exitCode = ExitCode(status);
  return true;
}

bool TerminateProcess(ProcessId id) { return id.pid > 0 && kill(id.pid, SIGTERM) == 0; }

void DetachProcess(ProcessId id) {
  if (id.pid <= 0) return;
  // A thread of its own waits for this one child and reaps it the moment it ends, so that no
  // finished program lingers as a zombie while the caller runs on. Only this pid is waited for:
  // the caller's other children stay for their own waits.
  const pid_t pid = id.pid;
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: a later WaitProcess or the end of the caller reaps it.
  }
}

struct WatchedProcess::State {
  pid_t pid = 0;
  std::mutex m;
  std::condition_variable endedNow;
  bool ended = false;
  bool watched = false;  // the reaping thread runs
};

namespace {

// Whether the child has ended, without reaping it (its number stays its own until reaped).
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
  return info.si_pid == pid;
}

}  // namespace

WatchedProcess::WatchedProcess(ProcessId id) : state_(std::make_shared<State>()) {
  state_->pid = id.pid;
  if (id.pid <= 0) {
    state_->ended = true;
    return;
  }
  try {
    std::thread([s = state_] {
      // Wait for the end without reaping, then mark it ended and reap it under the lock: a
      // signal sent under the lock reaches this child or a zombie, never a stranger.
      siginfo_t info{};
      while (waitid(P_PID, static_cast<id_t>(s->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
      }
      std::lock_guard<std::mutex> lock(s->m);
      s->ended = true;
      int status = 0;
      while (waitpid(s->pid, &status, 0) < 0 && errno == EINTR) {
      }
      s->endedNow.notify_all();
    }).detach();
    state_->watched = true;
  } catch (const std::system_error&) {
    // No thread to spare: Terminate or the end of the caller reaps it.
  }
}

WatchedProcess::~WatchedProcess() = default;

ProcessId WatchedProcess::id() const { return ProcessId{state_->pid}; }

bool WatchedProcess::Running() const {
  std::lock_guard<std::mutex> lock(state_->m);
  return !state_->ended && !HasEnded(state_->pid);
}

bool WatchedProcess::Terminate() {
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.m);
  if (s.ended) return false;
  if (!s.watched) {
    s.ended = true;
    int code = 0;
    if (TryWaitProcess(ProcessId{s.pid}, &code)) return false;
    const bool signalled = kill(s.pid, SIGTERM) == 0;
    WaitProcess(ProcessId{s.pid});
    return signalled;
  }
  if (HasEnded(s.pid)) return false;  // its thread reaps it
  if (kill(s.pid, SIGTERM) != 0) return false;
  s.endedNow.wait(lock, [&] { return s.ended; });
  return true;
}

}  // namespace plat
