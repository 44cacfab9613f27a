#pragma once
// The command-line build run from a test on a copy of the samples, and the project setting that
// keeps a build's own file comparable from one build to the next.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/base/file.h"

// The build's exit status and its output and errors.
struct BuildOutcome {
  int status = -1;
  std::string output;
};

// Runs the command-line build on a project of a program folder.
inline BuildOutcome BuildProject(const std::string& programFolder, const std::string& project) {
  BuildOutcome r;
  const std::string command = std::string("'") + BUILDPROJECT + "' '" + programFolder + "' " + project + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Builds the project's own file only: a project packed behind it for upload ("AddProj") holds
// the files' times, which differ from one build to the next.
inline void KeepProjectOut(const std::string& folder, const std::string& project) {
  const std::string pro = folder + "SYSTEM/" + project + ".PRO";
  auto bytes = plat::LoadFile(pro);
  ASSERT_TRUE(bytes.ok()) << pro;
  std::string text(bytes->begin(), bytes->end());
  const size_t at = text.find("AddProj=1");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 9, "AddProj=0");
  ASSERT_TRUE(plat::SaveFile(pro, plat::Bytes(text.begin(), text.end()))) << pro;
}
