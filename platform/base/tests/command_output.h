#pragma once
// Runs a shell command line from a test and collects what it writes to its standard output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

// A command's exit status (-1 when it did not run or did not exit) and its output.
struct CommandOutcome {
  int status = -1;
  std::string output;
};

inline CommandOutcome RunCommand(const std::string& commandLine) {
  CommandOutcome r;
  FILE* p = popen(commandLine.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
