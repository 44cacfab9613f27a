// The images of written files kept for a later read of the same run: how much is kept, and
// that an image stands for its file only once and only while the file is the one written.
#include "buildlib/frame/kept_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/file.h"

namespace kiltrum {
namespace {

TEST(KeptImages, KeepsUpToItsLimitAndHandsAnImageOverOnce) {
  const std::string dir = std::string(QX_TEST_TMP) + "/kept_images/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const plat::Bytes four = {1, 2, 3, 4};
  for (const char* name : {"A.POB", "B.POB"}) ASSERT_TRUE(plat::SaveFile(dir + name, four));
  FileStatusCache statuses;
  KeptImages kept(6);
  EXPECT_FALSE(kept.Keep(dir + "A.POB", statuses.Status(dir + "A.POB"), {1, 2, 3}));  // not the file's size
  EXPECT_TRUE(kept.Keep(dir + "A.POB", statuses.Status(dir + "A.POB"), four));
  EXPECT_FALSE(kept.Keep(dir + "B.POB", statuses.Status(dir + "B.POB"), four));  // past the limit
  EXPECT_EQ(kept.KeptBytes(), 4u);
  EXPECT_EQ(kept.Take(dir + "A.POB", statuses), four);
  EXPECT_EQ(kept.Take(dir + "A.POB", statuses), std::nullopt);
  EXPECT_EQ(kept.KeptBytes(), 0u);
  // The room given back serves the next file; a file replaced since its write is not answered
  // for, and its image goes.
  ASSERT_TRUE(kept.Keep(dir + "B.POB", statuses.Status(dir + "B.POB"), four));
  ASSERT_TRUE(plat::SaveFile(dir + "B.POB", plat::Bytes{4, 3, 2, 1}));
  EXPECT_EQ(kept.Take(dir + "B.POB", statuses), std::nullopt);
  EXPECT_EQ(kept.Count(), 0u);
}

}  // namespace
}  // namespace kiltrum
