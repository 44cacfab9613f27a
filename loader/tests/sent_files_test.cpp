#include "loader/sent_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "loader/tests/yp3_fixture.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;

// A file to send is read whole through one open, up to the limit; what cannot be sent is
// refused with why, and a pipe at the name does not hold the loader up.
TEST(FileToSend, IsReadWholeOrRefusedWithWhy) {
  const fs::path dir = fs::path(QX_TEST_TMP) / "sent-files";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const plat::Bytes data = Filled(70000, 5);
  WriteFile((dir / "PROJ.YP5").string(), data);
  ASSERT_EQ(::mkfifo((dir / "pipe.YP5").c_str(), 0600), 0);

  auto whole = ReadFileToSend((dir / "PROJ.YP5").string(), 70000);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_TRUE((*whole)->bytes == data);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "PROJ.YP5").c_str(), &st), 0);
  EXPECT_EQ((*whole)->modified, st.st_mtime);

  struct Case {
    std::string name;
    int64_t limit;
    std::string why;  // a part of the refusal
  } cases[] = {
      {"PROJ.YP5", 69999, "at most 69999 bytes"},
      {"missing.YP5", 70000, "No such file"},
      {"pipe.YP5", 70000, "pipe"},
  };
  for (const Case& c : cases) {
    auto refused = ReadFileToSend((dir / c.name).string(), c.limit);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_NE(refused.error().find(c.why), std::string::npos) << c.name << ": " << refused.error();
  }
}

}  // namespace
}  // namespace ferrandy
