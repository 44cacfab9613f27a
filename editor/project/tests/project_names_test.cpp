#include "editor/project/project_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The "Dir" a project file keeps: a folder below the program folder relative to it, any other
// folder as given.
TEST(StoredProjectFolder, BelowTheProgramFolderRelativeElseAsGiven) {
  const std::string prog = "/opt/qx/";
  struct Case {
    const char* folder;
    const char* stored;
  } cases[] = {
      {"/opt/qx/PUMP/", "PUMP\\"},
      {"/opt/qx/PUMP", "PUMP\\"},
      {"/opt/qx/A/B/", "A\\B\\"},
      {"/opt/qx/./PUMP/", "PUMP\\"},
      {"/opt/qx/", "/opt/qx/"},
      {"/opt/qxother/PUMP/", "/opt/qxother/PUMP/"},
      {"/srv/PUMP/", "/srv/PUMP/"},
      {"SAMPLE\\", "SAMPLE\\"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredProjectFolder(prog, c.folder), c.stored) << c.folder;
}

}  // namespace
