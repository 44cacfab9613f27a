#include "platform/base/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/base/path.h"

extern char** environ;

namespace plat {
namespace {

std::mutex g_detachedMutex;
std::vector<int> g_detached;

void ReapDetached() {
  std::lock_guard<std::mutex> lock(g_detachedMutex);
  for (size_t i = 0; i < g_detached.size();) {
    int status = 0;
    pid_t r = waitpid(g_detached[i], &status, WNOHANG);
    if (r == g_detached[i] || (r < 0 && errno == ECHILD)) {
      g_detached.erase(g_detached.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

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

bool SpawnProcess(std::string_view program, const std::vector<std::string>& argv, ProcessId* id,
                  std::string* error) {
  ReapDetached();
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
  {
    std::lock_guard<std::mutex> lock(g_detachedMutex);
    g_detached.push_back(id.pid);
  }
  ReapDetached();
}

}  // namespace plat
