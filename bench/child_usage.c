// child_usage REPORT PROGRAM [ARGUMENTS...]: runs the program to its end and writes one line to the
// file REPORT: its wall time in seconds, its peak resident memory in KiB and its exit status (128 +
// the signal's number when a signal ended it; 127 when it could not be started).
//
// The peak is the program's own only when it is started from a small process. The kernel keeps a
// process's peak across an exec: the memory the process had before the exec counts as its own. A
// child of posix_spawn shares its parent's memory until the exec (vfork), and a forked one starts
// with a copy of its parent's page tables, so the ru_maxrss that wait4 and RUSAGE_CHILDREN report
// for a program started from a large process (a benchmark) is at least that process's size. Forked
// from this program, which holds a few hundred KiB, the child's peak is the program's.
#include <errno.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: child_usage REPORT PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) {
    perror("child_usage: fork");
    return 1;
  }
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) != pid) {
    if (errno != EINTR) {
      perror("child_usage: wait4");
      return 1;
    }
  }
  const double seconds = Now() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  FILE* report = fopen(argv[1], "w");
  if (!report) {
    perror("child_usage: the report");
    return 1;
  }
  fprintf(report, "%.9f %ld %d\n", seconds, usage.ru_maxrss, code);
  return fclose(report) == 0 ? 0 : 1;
}
