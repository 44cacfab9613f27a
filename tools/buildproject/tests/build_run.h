#pragma once
// The command-line build run from a test on a copy of the samples, and the project setting that
// keeps a build's own file comparable from one build to the next.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/file.h"
#include "platform/base/tests/command_output.h"

// Runs buildproject on a project of a program folder: its exit status, its output and errors.
inline CommandOutcome BuildProject(const std::string& programFolder, const std::string& project) {
  return RunCommand(std::string("'") + BUILDPROJECT + "' '" + programFolder + "' '" + project + "' 2>&1");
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
