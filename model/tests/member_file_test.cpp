// The one reading of a library member's stored file text, and the form the editor stores.
#include "model/member_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class MemberFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    program = (fs::path(QX_TEST_TMP) / ("member_file_" + std::string(info->name()))).string() + "/";
    fs::remove_all(program);
    fs::create_directories(program + "LIB/APT");
    std::ofstream(program + "LIB/APT/JP2.APT") << "part";
  }
  void TearDown() override { fs::remove_all(program); }
  std::string program;
};

TEST_F(MemberFile, StoredTextsReachTheirFile) {
  const std::string file = program + "LIB/APT/JP2.APT";
  for (const std::string& text : {std::string("LIB\\APT\\JP2.APT"), std::string("LIB/APT/JP2.APT"),
                                  std::string("lib\\apt\\jp2.apt"), file, program + "lib/Apt/jp2.APT"})
    EXPECT_EQ(ResolveMemberFile(program, text), file) << text;
  // A folder given without its separator, and a missing file keeping the case it was given.
  EXPECT_EQ(ResolveMemberFile(program.substr(0, program.size() - 1), "LIB\\APT\\JP2.APT"), file);
  EXPECT_EQ(ResolveMemberFile(program, "LIB\\APT\\New.APT"), program + "LIB/APT/New.APT");
  EXPECT_EQ(ResolveMemberFile(program, ""), "");
  // An absolute path outside the program folder stays as it is.
  EXPECT_EQ(ResolveMemberFile(program, "/elsewhere/X.BMP"), "/elsewhere/X.BMP");
}

TEST_F(MemberFile, FilesBelowTheProgramFolderAreStoredRelativeToIt) {
  struct Case {
    std::string path, stored;
  } cases[] = {
      {program + "LIB/APT/JP2.APT", "LIB\\APT\\JP2.APT"},
      {"/elsewhere/PICTURES/X.BMP", "/elsewhere/PICTURES/X.BMP"},
      {program.substr(0, program.size() - 1) + "X/LIB/A.APT", program.substr(0, program.size() - 1) + "X/LIB/A.APT"},
      {"LIB\\APT\\RSW1.APT", "LIB\\APT\\RSW1.APT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredMemberText(program, c.path), c.stored) << c.path;
    EXPECT_EQ(ResolveMemberFile(program, StoredMemberText(program, c.path)),
              ResolveMemberFile(program, c.path)) << c.path;
  }
  // Without a program folder nothing changes.
  EXPECT_EQ(StoredMemberText("", program + "LIB/APT/JP2.APT"), program + "LIB/APT/JP2.APT");
}

}  // namespace
