#include "editor/render/file_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/render/tests/render_test_support.h"

namespace {

struct FileCacheTest : ::testing::Test {
  void SetUp() override {
    dir = render_test::TempDir("file_cache");
    for (const char* name : {"A", "B", "C"}) Write(name, std::string(100, name[0]));
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  void Write(const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  // What the loader was asked for, in order, and what the cache gave back.
  std::string Get(FileCache<std::string>& cache, const char* name) {
    auto v = cache.Get(Path(name), [&](const std::string& path) -> std::optional<std::string> {
      loads += std::filesystem::path(path).filename().string();
      std::ifstream in(path, std::ios::binary);
      if (!in) return std::nullopt;
      return std::string(std::istreambuf_iterator<char>(in), {});
    });
    return v->has_value() ? (*v)->substr(0, 1) : "-";
  }
  std::filesystem::path dir;
  std::string loads;
};

TEST_F(FileCacheTest, KeepsTheRecentFilesWithinItsLimits) {
  struct Case {
    size_t entries;
    int64_t bytes;
    const char* gets;
    const char* loads;
  } cases[] = {
      {2, 1000, "AABAB", "AB"},
      {2, 1000, "ABCAB", "ABCAB"},  // A dropped for C, then B for A, C for B
      {2, 1000, "ABACB", "ABCB"},   // A used again, so B is the one dropped
      {9, 150, "ABAB", "ABAB"},     // room for one file of 100 bytes only
      {1, 10, "AA", "A"},           // the newest file stays whatever its size
  };
  for (const Case& c : cases) {
    FileCache<std::string> cache(c.entries, c.bytes);
    loads.clear();
    std::string got;
    for (const char* g = c.gets; *g; ++g) got += Get(cache, std::string(1, *g).c_str());
    EXPECT_EQ(got, c.gets) << c.gets;
    EXPECT_EQ(loads, c.loads) << c.gets;
  }
}

TEST_F(FileCacheTest, ChangedReplacedOrMissingFilesAreReadAgain) {
  FileCache<std::string> cache(8, 1 << 20);
  EXPECT_EQ(Get(cache, "A"), "A");
  // Same size, time moved on.
  const auto t = std::filesystem::last_write_time(dir / "A");
  Write("A", std::string(100, 'X'));
  std::filesystem::last_write_time(dir / "A", t + std::chrono::seconds(2));
  EXPECT_EQ(Get(cache, "A"), "X");
  // Replaced by another file of the same size and time.
  Write("A.new", std::string(100, 'Y'));
  std::filesystem::last_write_time(dir / "A.new", t + std::chrono::seconds(2));
  std::filesystem::rename(dir / "A.new", dir / "A");
  EXPECT_EQ(Get(cache, "A"), "Y");
  EXPECT_EQ(Get(cache, "A"), "Y");
  std::filesystem::remove(dir / "A");
  EXPECT_EQ(Get(cache, "A"), "-");
  EXPECT_EQ(Get(cache, "A"), "-");
  EXPECT_EQ(loads, "AAAAA");
}

}  // namespace
