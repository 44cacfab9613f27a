// What the bundled sample (SAMPLE, panel 410) builds into: the screens' converted files byte for
// byte, and the same project built for a little-endian 600-series panel.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "buildlib/download/transmission_file.h"
#include "platform/base/bytes.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;
using plat::Bytes;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

// A fresh copy of the bundled sample under the test's scratch folder.
std::string CopySample(const std::string& name) {
  const std::string copy = std::string(QX_TEST_TMP) + "/" + name + "/";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(kSamples, copy, fs::copy_options::recursive);
  return copy;
}

// Runs buildproject on the program folder; returns its exit status, its output in `output`.
int Build(const std::string& programFolder, std::string& output) {
  const std::string command = std::string("'") + BUILDPROJECT + "' '" + programFolder + "' SAMPLE 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes Load(const std::string& path) {
  auto file = plat::LoadFile(path);
  return file.ok() ? *file : Bytes{};
}

uint64_t Fnv1a64(const Bytes& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

TEST(SampleOutputs, ScreensConvertToThePinnedBytes) {
  const std::string folder = CopySample("pinned");
  std::string output;
  ASSERT_EQ(Build(folder, output), 0) << output;
  struct Pin {
    const char* screen;
    size_t size;
    uint64_t fnv1a;
  } pins[] = {
      {"GLOBAL", 477, 0x108FB9B0762B1A38ull},
      {"MAIN", 1400, 0xE70D130C60A74EE5ull},
      {"SETTING", 948, 0x24DE60CC1CA1B758ull},
      {"TREND", 795, 0xF0FA50736121EE45ull},
      {"LEVEL", 626, 0x9F6FED1168BBD21Full},
  };
  for (const Pin& pin : pins) {
    const Bytes pob = Load(folder + "SAMPLE/OBJ/" + pin.screen + ".POB");
    char got[64];
    std::snprintf(got, sizeof got, "{\"%s\", %zu, 0x%016llXull}", pin.screen, pob.size(),
                  static_cast<unsigned long long>(Fnv1a64(pob)));
    EXPECT_TRUE(pob.size() == pin.size && Fnv1a64(pob) == pin.fnv1a)
        << pin.screen << ".POB is not the pinned file. If the screen converter or samples/ changed on "
        << "purpose, check the new file and re-pin its row in this test as: " << got;
  }
}

// The bitmaps reach the panel in the colours of the screens the bitmap pad ties them to: LOGO (a
// red disc on white, on MAIN) and PLANT (cyan sky over green ground, on TREND) take the sample
// palette's red 12, white 15, cyan 11 and green 2.
TEST(SampleOutputs, BitmapsTakeTheColoursOfTheirScreens) {
  const std::string folder = CopySample("colours");
  std::string output;
  ASSERT_EQ(Build(folder, output), 0) << output;
  const Bytes yp5 = Load(folder + "SAMPLE/OBJ/SAMPLE.YP5");
  auto layout = kiltrum::DecodeYp5(yp5, plat::Endian::Big);
  ASSERT_TRUE(layout.ok()) << yp5.size();
  // Section 3: the bitmap list's entry at 16 (slot count, 0, pointer array); LOGO is slot 0 and
  // PLANT slot 1 (SAMPLE.USE); an item is its width, its height and 4-bit rows, top row first.
  const kiltrum::Yp5DirectoryEntry& e = layout->directory[2];
  ASSERT_LE(size_t(e.offset) + e.length, yp5.size());
  const std::span<const uint8_t> s(yp5.data() + e.offset, e.length);
  ASSERT_GE(s.size(), 28u);
  ASSERT_EQ(plat::LoadU16(s.data() + 16, plat::Endian::Big), 2u);
  const size_t pointers = plat::LoadU32(s.data() + 20, plat::Endian::Big);
  auto pixel = [&](size_t slot, size_t x, size_t y) -> int {
    if (pointers + 4 * slot + 4 > s.size()) return -1;
    const size_t item = pointers + plat::LoadU32(s.data() + pointers + 4 * slot, plat::Endian::Big);
    if (item + 4 > s.size()) return -1;
    const size_t width = plat::LoadU16(s.data() + item, plat::Endian::Big);
    const size_t at = item + 4 + y * ((width + 1) / 2) + x / 2;
    if (at >= s.size()) return -1;
    return x % 2 ? s[at] & 15 : s[at] >> 4;
  };
  EXPECT_EQ(pixel(0, 16, 16), 12);  // red
  EXPECT_EQ(pixel(0, 0, 0), 15);    // white
  EXPECT_EQ(pixel(1, 0, 0), 11);    // cyan
  EXPECT_EQ(pixel(1, 0, 63), 2);    // green
}

TEST(SampleOutputs, SixHundredSeriesPanelBuildsALittleEndianFileThatReadsBack) {
  const std::string folder = CopySample("panel610");
  // Panel 610 (800 x 600, 16 colour bits) holds the sample's 640 x 480 screens and their colours.
  const std::string pro = folder + "SYSTEM/SAMPLE.PRO";
  std::string text = [&] {
    const Bytes b = Load(pro);
    return std::string(b.begin(), b.end());
  }();
  const size_t at = text.find("Panel=410");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 9, "Panel=610");
  // The build's file alone: a project packed behind it would lengthen its last section.
  const size_t pack = text.find("AddProj=1");
  ASSERT_NE(pack, std::string::npos) << text;
  text.replace(pack, 9, "AddProj=0");
  ASSERT_TRUE(plat::SaveFile(pro, Bytes(text.begin(), text.end())));

  std::string output;
  ASSERT_EQ(Build(folder, output), 0) << output;
  const std::string obj = folder + "SAMPLE/OBJ/";
  EXPECT_NE(output.find(obj + "SAMPLE.YP6\n"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(obj + "SAMPLE.YP5"));
  for (const char* f : {"SAMPLE.MEM", "SAMPLE.USE"}) EXPECT_TRUE(fs::exists(obj + f)) << f;

  // The file reads back little-endian: the title is the comment's first 40 bytes, the four
  // sections follow the head back to back up to the file's end, and each carries its checks.
  const Bytes yp6 = Load(obj + "SAMPLE.YP6");
  auto layout = kiltrum::DecodeYp5(yp6, plat::Endian::Little);
  ASSERT_TRUE(layout.ok()) << yp6.size();
  const std::string comment = "Sample project: main, settings and trend";
  EXPECT_EQ(std::string(layout->title.begin(), layout->title.end()), comment.substr(0, kiltrum::kYp5TitleSize));
  EXPECT_EQ(layout->titleCheck, ~plat::LoadU32(layout->title.data(), plat::Endian::Big));
  size_t next = kiltrum::kYp5HeadSize;
  for (size_t k = 0; k < kiltrum::kYp5SectionCount; ++k) {
    const kiltrum::Yp5DirectoryEntry& e = layout->directory[k];
    EXPECT_EQ(e.offset, next) << k;
    EXPECT_GT(e.length, 0u) << k;
    EXPECT_EQ(e.notLength, ~e.length) << k;
    const std::span<const uint8_t> section(yp6.data() + e.offset, e.length);
    EXPECT_EQ(e.wordSum, kiltrum::SectionWordSum(section, plat::Endian::Little)) << k;
    EXPECT_EQ(e.checkCode, kiltrum::SectionCheckCode(section, plat::Endian::Little)) << k;
    next = e.offset + e.length;
  }
  EXPECT_EQ(next, yp6.size());

  // The memory report gives the project the size of the file it built.
  const Bytes memBytes = Load(obj + "SAMPLE.MEM");
  const std::string mem(memBytes.begin(), memBytes.end());
  const std::string size = std::to_string(yp6.size());
  EXPECT_EQ(mem.rfind("[PROJECT]\r\nSAMPLE  =" + std::string(8 - size.size(), ' ') + size + ",", 0), 0u) << mem;
}

}  // namespace

namespace {

// The sample's own texts fit the fields that edit them, so opening a property dialog and pressing
// OK changes nothing: the project comment takes at most 40 bytes.
TEST(SampleTexts, ProjectCommentsFitTheirField) {
  int projects = 0;
  for (const auto& entry : fs::directory_iterator(kSamples + "SYSTEM")) {
    if (entry.path().extension() != ".PRO") continue;
    ++projects;
    const plat::Bytes bytes = *plat::LoadFile(entry.path().string());
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("Comment=");
    ASSERT_NE(at, std::string::npos) << entry.path();
    const size_t end = text.find_first_of("\r\n", at);
    EXPECT_LE(end - at - 8, 40u) << text.substr(at, end - at);
  }
  EXPECT_EQ(projects, 2);
}

}  // namespace
