#pragma once
// Starting other programs: posix_spawn with an argument vector, never a shell, so no text of a
// command line can become a command of its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Splits a command line into arguments by the rules programs of the editor's origin use: blanks
// and tabs separate, double quotes group (a doubled quote inside quotes is one quote), 2n
// backslashes before a quote give n backslashes and the quote acts, 2n+1 give n backslashes and a
// literal quote, other backslashes stand as they are.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

struct ProcessId {
  int pid = 0;
};

// The program a command search finds for a name: with a '/' in it the name itself; otherwise the
// first executable file of that name in the folders of PATH (when PATH is not set, the system's
// default folders). Empty and relative folders of PATH are passed over: they would take the
// program from whatever folder the caller works in. Empty when nothing is found.
std::string FindProgram(std::string_view name);

// Starts program (found without regard to case) with argv (argv[0] included) in the caller's
// environment and working folder; only the standard input, output and error are inherited. On
// failure gives false and, when error is given, the reason.
bool SpawnProcess(std::string_view program, const std::vector<std::string>& argv, ProcessId* id,
                  std::string* error = nullptr);

// How many processors this process may run on (its affinity; every processor the system has when
// that cannot be read), at least 1.
unsigned UsableProcessors();

// Waits for the process to end; its exit code, or -1 when it cannot be waited for (128 + signal
// when a signal ended it).
int WaitProcess(ProcessId id);
// True with the exit code when the process has ended; false while it runs.
bool TryWaitProcess(ProcessId id, int* exitCode);
bool TerminateProcess(ProcessId id);
// Hands the process over to be reaped when it ends; the caller will not wait for it.
void DetachProcess(ProcessId id);

// A started program kept to be ended later: a thread of its own reaps it the moment it ends, so
// it never lingers as a zombie, while its number is never signalled once reaped (the system may
// have given it to another process). The watch goes on after the object goes.
class WatchedProcess {
 public:
  explicit WatchedProcess(ProcessId id);
  ~WatchedProcess();
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

  ProcessId id() const;
  // True while the program runs.
  bool Running() const;
  // Ends the program when it still runs (SIGTERM) and waits for its end: true when it was running.
  bool Terminate();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace plat
