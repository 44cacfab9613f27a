// A project whose screens go through the library's own screen converter and script compiler
// before the download data build: the compiled screens are read as the converter writes them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_bodies.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace kiltrum {
namespace {

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

plat::Bytes GlobalScreen() {
  auto screen = fixtures::Screen(640, 480);
  screen->program.SetText("CONF\nDIM COUNT%\nCOUNT% = 1\nEND CONF\n");
  return EncodeScreenFile(*screen, kEverywhere, {}, true);
}

plat::Bytes MainScreen() {
  auto part = fixtures::LibraryPart(100, 50);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {99, 49}}, 3));
  AppendControl(part->controls, fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}));
  AppendControl(part->controls, fixtures::Lamp("LA", Rect16{{30, 0}, {49, 19}}));
  part->program.SetText("CONF\nX% = 1\nEND CONF\n");
  auto screen = fixtures::Screen(640, 480);
  AppendDrawing(screen->drawings, fixtures::Text({10, 200}, "TITLE"));
  AppendDrawing(screen->drawings, fixtures::TextureDrawing(Rect16{{0, 300}, {31, 331}}, "WALL"));
  AppendPart(screen->parts, fixtures::Part("P", Rect16{{0, 0}, {99, 49}}, *part));
  return EncodeScreenFile(*screen, kEverywhere, {});
}

TEST(ConvertedProject, ScreensConvertedThenLinkedIntoTheTransmissionFile) {
  for (uint32_t model : {450u, 650u}) {
    test::DownloadProject p("converted" + std::to_string(model), model);
    p.proj.head.comment = "Converted";
    auto texture = fixtures::Texture(32, 32);
    AppendDrawing(texture->drawings, fixtures::Line({0, 0}, {31, 31}));
    plat::Bytes tex = EncodeTextureFile(*texture, {});
    p.AddTexture(0, "WALL", tex);
    p.Register(0, "BASE");
    p.Register(1, "MAIN");
    test::Save(p.projectDir + "BASE.PAD", GlobalScreen());
    test::Save(p.projectDir + "MAIN.PAD", MainScreen());
    p.Bind();
    ASSERT_EQ(MakeScreenPob(p.session, (p.projectDir + "BASE.PAD").c_str()), 0) << p.Log();
    p.Bind();
    ASSERT_EQ(MakeScreenPob(p.session, (p.projectDir + "MAIN.PAD").c_str()), 0) << p.Log();
    p.proj.ext.logReset = 0;
    p.Bind();
    ASSERT_EQ(MakeYraData5(p.session), 1) << p.Log();
    const char* name = model == 650 ? "DEMO.YP6" : "DEMO.YP5";
    auto file = plat::LoadFile(p.Out(name));
    ASSERT_TRUE(file.ok());
    auto layout = DecodeYp5(*file, model == 650 ? plat::Endian::Little : plat::Endian::Big);
    ASSERT_TRUE(layout.ok()) << layout.error();
    EXPECT_EQ(layout->directory[3].offset + layout->directory[3].length, file->size());
    EXPECT_EQ(test::Slurp(p.Out("DEMO.USE")), "[TEX]\r\n0000=WALL\r\n\r\n[STR]\r\n\r\n[BMP]\r\n\r\n");
    std::string mem = test::Slurp(p.Out("DEMO.MEM"));
    EXPECT_NE(mem.find("\r\nBASE    ="), std::string::npos) << mem;
    EXPECT_NE(mem.find("\r\nMAIN    ="), std::string::npos) << mem;
    EXPECT_EQ(p.Log(), "");
  }
}

// A project of a global screen and one more, their screen files saved.
void MakeTwoScreens(test::DownloadProject& p) {
  auto texture = fixtures::Texture(32, 32);
  AppendDrawing(texture->drawings, fixtures::Line({0, 0}, {31, 31}));
  p.AddTexture(0, "WALL", EncodeTextureFile(*texture, {}));
  p.Register(0, "BASE");
  p.Register(1, "MAIN");
  test::Save(p.projectDir + "BASE.PAD", GlobalScreen());
  test::Save(p.projectDir + "MAIN.PAD", MainScreen());
}

// The screen calls of a build run, as the exports make them: the first registered screen
// starts the run, and each call keeps the file it writes for the run's link.
void ConvertInRun(test::DownloadProject& p) {
  p.proj.ext.logReset = 0;
  for (const char* screen : {"BASE", "MAIN"}) {
    const std::string pad = p.projectDir + screen + ".PAD";
    p.Bind();
    p.session.BeginScreenCall(pad.c_str());
    ASSERT_EQ(MakeScreenPob(p.session, pad.c_str()), 0) << p.Log();
  }
  ASSERT_EQ(p.session.keptImages.Count(), 2u);
}

TEST(ConvertedProject, LinkTakesTheFilesTheRunKeptAndMakesWhatReadingThemMakes) {
  test::DownloadProject p("converted_kept");
  MakeTwoScreens(p);
  ConvertInRun(p);
  p.Bind();
  ASSERT_EQ(MakeYraData5(p.session), 1) << p.Log();
  EXPECT_EQ(p.session.keptImages.Count(), 0u);  // each taken by the link
  const std::string fromMemory = test::Slurp(p.Out("DEMO.YP5"));
  ASSERT_FALSE(fromMemory.empty());
  // The same link with nothing kept reads every compiled screen from its file.
  ASSERT_TRUE(plat::RemoveFile(p.Out("DEMO.YP5")));
  p.Bind();
  ASSERT_EQ(MakeYraData5(p.session), 1) << p.Log();
  EXPECT_EQ(test::Slurp(p.Out("DEMO.YP5")), fromMemory);
}

TEST(ConvertedProject, AFileChangedOrRemovedAfterItsConversionIsWhatTheLinkReads) {
  struct Case {
    const char* what;
    bool remove;
    const char* line;
  } cases[] = {
      // Same size, other bytes: the file on the disk is linked, and found damaged.
      {"changed", false, "Compiled data of Screen[MAIN] is damaged. Please build again."},
      {"removed", true, "Cannot create data of Screen[MAIN].(EL009)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::DownloadProject p(std::string("converted_kept_") + c.what);
    MakeTwoScreens(p);
    ConvertInRun(p);
    const std::string pob = p.Out("MAIN.POB");
    const std::string written = test::Slurp(pob);
    if (c.remove)
      ASSERT_TRUE(plat::RemoveFile(pob));
    else
      test::Save(pob, plat::Bytes(written.size(), 0xFF));
    p.Bind();
    EXPECT_NE(MakeYraData5(p.session), 1);
    EXPECT_NE(p.Log().find(c.line), std::string::npos) << p.Log();
  }
}

// Waits until the file system's clock has passed the file's times: its status can then no
// longer miss a change.
void SettleTimes(const std::string& path) {
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
  auto nanos = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
  const int64_t latest = std::max(nanos(st.st_mtim), nanos(st.st_ctim));
  while (FileClockNow() <= latest) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The screen files the run converted go, as they were read, to whoever packs the project's files
// after the build: each once, found as a lookup finds it, and only while it is still the file
// that was read. A file whose status could miss a change is not kept.
TEST(ConvertedProject, ScreenFilesTheRunReadAreHandedOnOnceWhileUnchanged) {
  test::DownloadProject p("converted_read");
  MakeTwoScreens(p);
  p.Register(2, "LATE");
  test::Save(p.projectDir + "LATE.PAD", MainScreen());
  for (const char* screen : {"BASE", "MAIN", "LATE"}) SettleTimes(p.projectDir + screen + ".PAD");
  // Saved within the clock's tick of its read, as far as its times tell.
  const std::string late = p.projectDir + "LATE.PAD";
  auto st = plat::GetFileStatus(late);
  ASSERT_TRUE(st);
  ASSERT_TRUE(plat::SetFileTimes(late, st->accessed, FileClockNow() + 60'000'000'000));
  ConvertInRun(p);
  p.Bind();
  p.session.BeginScreenCall(late.c_str());
  ASSERT_EQ(MakeScreenPob(p.session, late.c_str()), 0) << p.Log();
  EXPECT_EQ(p.session.readImages.Count(), 2u);
  // A later step of the run (a bitmap's palette) reads a converted screen from those bytes and
  // leaves them for the packer.
  const plat::Bytes* asRead = p.session.ReadThisRun(p.projectDir + "BASE.PAD");
  ASSERT_NE(asRead, nullptr);
  EXPECT_EQ(std::string(asRead->begin(), asRead->end()), test::Slurp(p.projectDir + "BASE.PAD"));
  EXPECT_EQ(p.session.ReadThisRun(late), nullptr);
  EXPECT_EQ(p.session.readImages.Count(), 2u);
  // Saved again since, the same bytes under a new status: read from the disk.
  test::Save(p.projectDir + "MAIN.PAD", MainScreen());
  EXPECT_EQ(p.session.ReadThisRun(p.projectDir + "MAIN.PAD"), nullptr);
  p.Bind();
  ASSERT_EQ(MakeYraData5(p.session), 1) << p.Log();
  p.session.EndBuild();  // as the call that ends the build does
  EXPECT_EQ(p.session.readImages.Count(), 2u);

  const std::string base = p.projectDir + "BASE.PAD";
  auto bytes = p.session.TakeRead(p.projectDir + "base.pad");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), test::Slurp(base));
  EXPECT_FALSE(p.session.TakeRead(base)) << "handed on once";
  EXPECT_FALSE(p.session.TakeRead(late)) << "not kept";
  // Saved again since it was read: the packer reads it too.
  EXPECT_FALSE(p.session.TakeRead(p.projectDir + "MAIN.PAD"));
  EXPECT_EQ(p.session.readImages.Count(), 0u);
}

// The status the run took of each screen file serves the packer's plan between the screens and
// the link, but only for the very name the run looked at, never for a file the run wrote, and
// only while the run lasts.
TEST(ConvertedProject, StatusesTheRunTookServeTheVeryNameWhileTheRunLasts) {
  test::DownloadProject p("converted_status");
  MakeTwoScreens(p);
  ConvertInRun(p);
  const std::string base = p.projectDir + "BASE.PAD";
  struct stat st;
  ASSERT_EQ(::stat(base.c_str(), &st), 0);
  // Saved again after the run looked: the status stays the one the run took.
  test::Save(base, GlobalScreen());
  const std::optional<FileState> taken = p.session.StatusTakenThisRun(base);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->device, uint64_t(st.st_dev));
  EXPECT_EQ(taken->inode, uint64_t(st.st_ino));
  EXPECT_EQ(taken->size, int64_t(st.st_size));
  EXPECT_EQ(taken->modified, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  EXPECT_EQ(taken->changed, int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
  EXPECT_EQ(taken->mode, uint32_t(st.st_mode));
  EXPECT_FALSE(p.session.StatusTakenThisRun(p.projectDir + "base.pad")) << "another spelling";
  EXPECT_FALSE(p.session.StatusTakenThisRun(p.Out("MAIN.POB"))) << "written by the run";
  EXPECT_FALSE(p.session.StatusTakenThisRun(p.projectDir + "NONE.PAD")) << "never looked at";
  p.session.EndBuild();
  EXPECT_FALSE(p.session.StatusTakenThisRun(base)) << "the run is over";
}

}  // namespace
}  // namespace kiltrum
