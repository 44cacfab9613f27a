// The generated sample files and the command-line build of a project.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/app/library_index.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/record_access.h"
#include "platform/base/file.h"
#include "tools/buildproject/sample_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs buildproject on the program folder, its output and errors collected.
Outcome BuildProject(const std::string& programFolder, const std::string& project) {
  Outcome r;
  const std::string command = std::string("'") + BUILDPROJECT + "' '" + programFolder + "' '" + project + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A fresh copy of the bundled sample under the test's scratch folder.
std::string CopySample(const std::string& name) {
  const std::string copy = std::string(QX_TEST_TMP) + "/" + name + "/";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(kSamples, copy, fs::copy_options::recursive);
  return copy;
}

TEST(SampleFiles, CommittedFilesAreTheGeneratedOnes) {
  // Regenerate with: make_sample_files samples/
  for (const SampleFile& f : MakeSampleFiles()) {
    auto committed = plat::LoadFile(kSamples + f.path);
    ASSERT_TRUE(committed.ok()) << f.path;
    EXPECT_TRUE(*committed == f.bytes) << f.path << " differs from what make_sample_files writes";
  }
}

TEST(SampleFiles, ScreensReadBackThroughTheEditor) {
  struct Case {
    const char* path;
    int width, height;
  } cases[] = {{"SAMPLE/GLOBAL", 640, 480},  {"SAMPLE/MAIN", 640, 480},  {"SAMPLE/SETTING", 640, 480},
               {"SAMPLE/TREND", 640, 480},   {"SAMPLE/LEVEL", 640, 480},  {"SAMPLE3/SAMPLE3", 320, 240},
               {"SAMPLE3/MAIN", 320, 240},   {"SAMPLE3/LEVEL", 320, 240}};
  for (const Case& c : cases) {
    ScreenData d;
    ASSERT_EQ(LoadScreenFile(kSamples + c.path + ".PAD", d), 1) << c.path;
    EXPECT_EQ(d.header.Width(), c.width) << c.path;
    EXPECT_EQ(d.header.Height(), c.height) << c.path;
  }
}

// The sample's LEVEL screen calls the library function SCALE, which the build compiles into
// the transmission file.
// Every member that a sample library index lists has a file of its kind that the editor reads:
// a library part with its control, a texture, a bitmap.
TEST(SampleFiles, EveryLibraryMemberHasAReadableFile) {
  int members[LibraryIndex::kKinds] = {};
  for (const char* index : {"LIB/SAMPLE.PLB", "LIB/SAMPLE3.PLB"}) {
    LibraryIndex lib;
    ASSERT_EQ(lib.Load(kSamples + index), 1) << index;
    for (int kind = 0; kind < LibraryIndex::kKinds; ++kind) {
      for (int i = 0; i < lib.GetMemberCount(kind); ++i, ++members[kind]) {
        const std::string name = lib.GetMemberNameAt(i, kind);
        std::string path = lib.GetMemberTextAt(i, kind);
        std::replace(path.begin(), path.end(), '\\', '/');
        SCOPED_TRACE(std::string(index) + " " + name + " " + path);
        ASSERT_TRUE(fs::is_regular_file(kSamples + path));
        if (kind == kLibraryParts) {
          LibraryPartData part;
          ASSERT_EQ(LoadLibraryPartFile(kSamples + path, part), 1);
          EXPECT_EQ(part.header.CellPitch(), 20);
          ASSERT_EQ(part.controls.count, 1);
          Rect16 box{};
          ASSERT_EQ(GetControlRecordBounds(part.controls.slots[0].record, box), 1);
          EXPECT_TRUE(box.tl.x >= 0 && box.tl.y >= 0 && box.br.x < part.header.Width() &&
                      box.br.y < part.header.Height())
              << "the control lies inside the part";
          EXPECT_GE(part.drawings.count, 2);
        } else if (kind == kLibraryTextures) {
          DrawingListData texture;
          ASSERT_EQ(LoadTextureFile(kSamples + path, texture), 1);
          EXPECT_GT(texture.drawings.count, 0);
        } else {
          uint32_t w = 0, h = 0;
          ASSERT_EQ(ReadBitmapFileSize(w, h, kSamples + path), 1);
          EXPECT_TRUE(w > 0 && h > 0);
        }
      }
    }
  }
  EXPECT_EQ(members[kLibraryParts], 2);
  EXPECT_EQ(members[kLibraryTextures], 3);
  EXPECT_EQ(members[kLibraryBitmaps], 3);
}

TEST(BuildProject, SampleBuildsItsTransmissionFile) {
  const std::string folder = CopySample("sample");
  Outcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output,
            "Build start\nDeal with screen GLOBAL\n..finished\nDeal with screen MAIN\n..finished\n"
            "Deal with screen SETTING\n..finished\nDeal with screen TREND\n..finished\n"
            "Deal with screen LEVEL\n..finished\n....build was finished\n" +
                folder + "SAMPLE/OBJ/SAMPLE.YP5\n");
  auto yp5 = plat::LoadFile(folder + "SAMPLE/OBJ/SAMPLE.YP5");
  ASSERT_TRUE(yp5.ok());
  EXPECT_GT(yp5->size(), 108u);
  for (const char* f : {"MAIN.POB", "SAMPLE.MEM", "SAMPLE.USE"})
    EXPECT_TRUE(fs::exists(folder + "SAMPLE/OBJ/" + f)) << f;
}

TEST(BuildProject, FailuresGiveTheirExitStatus) {
  const std::string folder = CopySample("broken");
  EXPECT_EQ(BuildProject(folder, "NOSUCH").status, 2);
  EXPECT_EQ(BuildProject(folder + "missing/", "SAMPLE").status, 2);
  Outcome usage = BuildProject(folder, "");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.output.find("usage: buildproject"), std::string::npos);

  // A screen that cannot be read ends the build at that screen.
  ASSERT_TRUE(plat::SaveFile(folder + "SAMPLE/SETTING.PAD", plat::Bytes{'X'}));
  Outcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Deal with screen SETTING\n-- compilation error --\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("....error: operation failed, refer to compilation error\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Deal with screen TREND"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder + "SAMPLE/OBJ/SAMPLE.YP5"));
}

// COMPILE.ERR holds the messages of the last build only: a screen's syntax error is reported by
// the build that meets it, and gone once the screen is mended, from the build that rebuilds the
// screen as from a later one that keeps every compiled screen.
TEST(BuildProject, AGoodBuildLeavesNoMessageOfAnEarlierOne) {
  const std::string folder = CopySample("mended");
  const std::string main = folder + "SAMPLE/MAIN.PAD";
  const std::string log = folder + "SAMPLE/OBJ/COMPILE.ERR";
  auto mended = plat::LoadFile(main);
  ASSERT_TRUE(mended.ok());
  ScreenData broken;
  ASSERT_EQ(LoadScreenFile(main, broken), 1);
  broken.program.SetText("CONF\r\nDIM A\r\nA = = 3\r\nEND CONF\r\n");
  const Rect16 everywhere{{-32768, -32768}, {32767, 32767}};
  ASSERT_TRUE(plat::SaveFile(main, EncodeScreenFile(broken, everywhere, Point16{})));

  Outcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  auto text = plat::LoadFile(log);
  ASSERT_TRUE(text.ok());
  EXPECT_NE(std::string(text->begin(), text->end()).find("Screen[MAIN].Parts[] Line[3] : Z-BASIC description error(EC006)"),
            std::string::npos)
      << std::string(text->begin(), text->end());

  ASSERT_TRUE(plat::SaveFile(main, *mended));
  for (const char* build : {"the screen rebuilt", "every screen kept"}) {
    r = BuildProject(folder, "SAMPLE");
    EXPECT_EQ(r.status, 0) << build << "\n" << r.output;
    EXPECT_EQ(r.output.find("compilation error"), std::string::npos) << build << "\n" << r.output;
    text = plat::LoadFile(log);
    ASSERT_TRUE(text.ok()) << build;
    EXPECT_EQ(std::string(text->begin(), text->end()), "") << build;
  }
}

}  // namespace
