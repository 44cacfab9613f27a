// The images of written files kept for a later read of the same run: how much is kept, and
// that an image stands for its file only once and only while the file is the one written.
#include "buildlib/frame/kept_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

FileState PlainFile(const std::string& path, int64_t size) {
  FileState f;
  f.path = path;
  f.resolved = path;
  f.exists = true;
  f.device = 8;
  f.inode = 1000 + uint64_t(size);
  f.size = size;
  f.modified = 1700000000000000000;
  f.changed = f.modified;
  f.mode = S_IFREG | 0644;
  return f;
}

TEST(RecordedImages, ReadBackAsWrittenPointingIntoTheRecord) {
  const plat::Bytes a = {1, 2, 3}, b(5000, 7);
  const std::vector<RecordedImage> images = {{PlainFile("/p/OBJ/A.POB", 3), a},
                                             {PlainFile("/p/OBJ/B.POB", 5000), b},
                                             {PlainFile("/p/OBJ/E.POB", 0), {}}};
  const plat::Bytes record = EncodeRecordedImages(images);
  const RecordedImages read = DecodeRecordedImages(record);
  ASSERT_EQ(read.size(), 3u);
  for (const RecordedImage& image : images) {
    SCOPED_TRACE(image.state.path);
    const auto it = read.find(image.state.path);
    ASSERT_NE(it, read.end());
    EXPECT_TRUE(it->second.state.SameStatus(image.state));
    EXPECT_TRUE(std::equal(it->second.bytes.begin(), it->second.bytes.end(), image.bytes.begin(), image.bytes.end()));
    if (!image.bytes.empty()) {
      EXPECT_GE(it->second.bytes.data(), record.data());
      EXPECT_LE(it->second.bytes.data() + it->second.bytes.size(), record.data() + record.size());
    }
  }
  EXPECT_TRUE(DecodeRecordedImages(EncodeRecordedImages({})).empty());
}

// Any record that is not whole and of this form serves nothing: every file is read.
TEST(RecordedImages, ADamagedOrForeignRecordIsNone) {
  const plat::Bytes a = {1, 2, 3}, b = {4, 5, 6, 7};
  const plat::Bytes good = EncodeRecordedImages(std::vector<RecordedImage>{{PlainFile("/p/A.POB", 3), a},
                                                                           {PlainFile("/p/B.POB", 4), b}});
  ASSERT_EQ(DecodeRecordedImages(good).size(), 2u);
  auto changed = [&](const std::function<void(plat::Bytes&)>& f) {
    plat::Bytes r = good;
    f(r);
    return r;
  };
  FileState folder = PlainFile("/p/C.POB", 3);
  folder.mode = S_IFDIR | 0755;
  const struct {
    const char* what;
    plat::Bytes record;
  } cases[] = {
      {"empty", {}},
      {"another form", changed([](plat::Bytes& r) { r[7] = '2'; })},
      {"an image's byte changed", changed([](plat::Bytes& r) { r[r.size() - 10] ^= 1; })},
      {"cut", changed([](plat::Bytes& r) { r.pop_back(); })},
      {"a byte behind", changed([](plat::Bytes& r) { r.push_back(0); })},
      {"a count beyond its frames", changed([](plat::Bytes& r) { r[8] = 3; })},
      {"a path twice", EncodeRecordedImages(std::vector<RecordedImage>{{PlainFile("/p/A.POB", 3), a},
                                                                       {PlainFile("/p/A.POB", 3), a}})},
      {"bytes not of the recorded size", EncodeRecordedImages(std::vector<RecordedImage>{{PlainFile("/p/A.POB", 4), a}})},
      {"a status of no plain file", EncodeRecordedImages(std::vector<RecordedImage>{{folder, a}})},
  };
  for (const auto& c : cases) EXPECT_TRUE(DecodeRecordedImages(c.record).empty()) << c.what;
}

}  // namespace
}  // namespace kiltrum
