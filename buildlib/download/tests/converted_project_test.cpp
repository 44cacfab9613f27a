// A project whose screens go through the library's own screen converter and script compiler
// before the download data build: the compiled screens are read as the converter writes them.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kiltrum
