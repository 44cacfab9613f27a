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

}  // namespace
}  // namespace kiltrum
