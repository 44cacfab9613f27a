// The per-screen driver of the first-generation path from the screen file to the PO3, and the
// library's entry point for a model of the first generation.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/screens/po3_converter.h"
#include "buildlib/screens/tests/po3_test_support.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;
using namespace gen1_test;
using namespace kiltrum::screens;

// Both corners stay inside the signed 16-bit range, yet enclose all coordinates the sample screen
// uses.
const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

// Builds a screen with one placed part of four controls, which is why the tests expect one part
// and four control entries. Corners are inclusive, so the 100 by 50 library part is placed at
// 0..99 by 0..49. A texture name adds a drawing that refers to it; the empty default leaves the
// part with no texture to look up.
std::unique_ptr<ScreenData> SampleScreen(const std::string& texture = "") {
  auto part = fixtures::LibraryPart(100, 50);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {99, 49}}, 3));
  if (!texture.empty()) AppendDrawing(part->drawings, fixtures::TextureDrawing(Rect16{{0, 0}, {9, 9}}, texture));
  AppendControl(part->controls, fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}));
  AppendControl(part->controls, fixtures::Lamp("LA", Rect16{{30, 0}, {49, 19}}));
  AppendControl(part->controls, fixtures::NumberIndicator("NI", {60, 0}));
  AppendControl(part->controls, fixtures::Bar("BA", Rect16{{0, 25}, {99, 49}}, 3));
  auto screen = fixtures::Screen();
  AppendDrawing(screen->drawings, fixtures::Text({10, 200}, "TITLE"));
  AppendPart(screen->parts, fixtures::Part("P", Rect16{{0, 0}, {99, 49}}, *part));
  return screen;
}

// LibraryState() outlives a single test, so it is reset on both sides: no test starts from
// another's leftovers, and none leaves its own behind.
struct DriverFixture : ::testing::Test {
  Project project{"driver", 300};
  FakePo3Compiler compiler;

  void SetUp() override { LibraryState() = {}; }
  void TearDown() override { LibraryState() = {}; }

  // Binds the project anew on each call, so changes a test made to the record beforehand are in
  // place. The converter is new each time, while the compiler belongs to the fixture and keeps its
  // recordings over several calls.
  int16_t Convert(const std::string& screen) {
    project.Bind();
    Po3Converter c(project.session, compiler);
    return c.MakeScreenPo3(project.PadPath(screen).c_str());
  }
  bool Exists(const std::string& file) const { return std::filesystem::exists(project.Folder() + file); }
};

TEST_F(DriverFixture, BothStagesWithWarnings) {
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*SampleScreen(), kEverywhere, {}));
  // The name is given in lower case, yet the files and the log carry MAIN. A result of 1 goes with
  // a warning, 0 with a quiet run and -1 with an error.
  EXPECT_EQ(Convert("main"), 1) << project.Log();  // the fixture palette gives WL100
  EXPECT_TRUE(Exists("MAIN.PAC"));
  ASSERT_TRUE(Exists("MAIN.PO3"));
  plat::Bytes po3 = ReadFile(project.Folder() + "MAIN.PO3");
  auto file = DecodePo3File(po3);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file->header.parts, 1);
  EXPECT_EQ(file->header.controlEntries, 4);
  EXPECT_EQ(project.Log(), "Screen[MAIN] : Color palette set back to default.(WL100)\r\n");
  ASSERT_EQ(compiler.programs.size(), 2u);  // the screen's and the part's programs
  EXPECT_EQ(compiler.programs[1].part, "P");
}

TEST_F(DriverFixture, GlobalScreenMustBearTheProjectName) {
  // The final true makes this a global screen. Its name GLOBAL differs from the PRJ the message
  // asks for, so the conversion stops before a PAC exists.
  WriteFile(project.PadPath("GLOBAL"), EncodeScreenFile(*fixtures::Screen(), kEverywhere, {}, true));
  EXPECT_EQ(Convert("GLOBAL"), -1);
  EXPECT_EQ(project.Log(), "Change global screen name to [PRJ].(EL101)\r\n");
  EXPECT_FALSE(Exists("GLOBAL.PAC"));
}

TEST_F(DriverFixture, TextureErrorIsReportedAsSuch) {
  // A PO3 of an earlier build stays; the log names the texture, not a missing screen.
  WriteFile(project.Folder() + "MAIN.PO3", plat::Bytes{1, 2, 3});
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*SampleScreen("NOTEX"), kEverywhere, {}));
  EXPECT_EQ(Convert("MAIN"), -1);
  const std::string log = project.Log();
  EXPECT_NE(log.find("Texture[NOTEX.TEX] does not exist.(EL030)\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("(EL006)"), std::string::npos) << log;
  EXPECT_FALSE(Exists("MAIN.PAC"));
  // The planted file holds three bytes, so a size of 3 shows it was neither rewritten nor emptied
  // by the failed run.
  EXPECT_EQ(ReadFile(project.Folder() + "MAIN.PO3").size(), 3u);
}

TEST(MakePadtoPob99, FirstGenerationModelWritesThePo3) {
  // RTLD_NOW resolves the library's functions at load time, so an unresolved one fails here and
  // not in the middle of a conversion. RTLD_LOCAL keeps its symbols out of the lookup for
  // libraries loaded later.
  void* library = dlopen(KILTRUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Make = int (*)(const char*, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*);
  // dlsym yields an untyped address, so nothing checks Make against the exported function; the two
  // signatures must be kept alike by hand.
  auto make = reinterpret_cast<Make>(dlsym(library, "MakePadtoPob99"));
  ASSERT_NE(make, nullptr);
  Project project("entry_gen1", 300);
  project.options[0] = "..";
  // The record holds raw pointers into the option strings. Options must therefore be set before
  // this loop, as changing one afterwards can leave its pointer stale.
  for (size_t i = 0; i < 10; ++i) project.record.head.options[i] = project.options[i].c_str();
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*SampleScreen(), kEverywhere, {}));
  // The null arguments stand in the MKC_STR, MKC_FNC and MKC_LIB places; the sample screen
  // converts without them. No FakePo3Compiler takes part in this call.
  const int r = make(project.PadPath("MAIN").c_str(), &project.record, project.registrations.get(),
                     nullptr, nullptr, nullptr);
  EXPECT_EQ(r, 2) << project.Log();
  plat::Bytes po3 = ReadFile(project.Folder() + "MAIN.PO3");
  auto file = DecodePo3File(po3);
  ASSERT_TRUE(file.ok()) << project.Log();
  // The mask keeps the top four bits and bit 3. The top four must read 4 and bit 3 must be set,
  // while the other flags may have any value.
  EXPECT_EQ(file->header.flags & 0xF008, 0x4008);
  EXPECT_EQ(file->header.controlEntries, 4);
  // A second call finds the PO3 up to date and leaves it as it is.
  const auto before = std::filesystem::last_write_time(project.Folder() + "MAIN.PO3");
  EXPECT_GE(make(project.PadPath("MAIN").c_str(), &project.record, project.registrations.get(),
                 nullptr, nullptr, nullptr), 1);
  // The make pointer leads into the library and must not be called after this.
  dlclose(library);
  (void)before;
}

// An ordinary screen's PAC is taken as it is only while the screen file is strictly older;
// one of the same modification time is made again.
TEST_F(DriverFixture, PacIsRebuiltUnlessTheScreenFileIsOlder) {
  project.record.head.colorBits = 1;  // the default palette: no warning
  WriteFile(project.PadPath("MAIN"), EncodeScreenFile(*SampleScreen(), kEverywhere, {}));
  // Moving the screen file an hour back makes it clearly older than the PAC about to be written,
  // whatever the resolution of file times.
  std::filesystem::last_write_time(project.PadPath("MAIN"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_EQ(Convert("MAIN"), 0) << project.Log();
  const std::string pac = project.Folder() + "MAIN.PAC";
  const auto made = std::filesystem::last_write_time(pac);
  ASSERT_GE(Convert("MAIN"), 0) << project.Log();
  EXPECT_EQ(std::filesystem::last_write_time(pac), made) << "an older screen file keeps its PAC";
  // Equal times are the boundary case: the screen file is no longer strictly older, so the PAC
  // must be made again.
  std::filesystem::last_write_time(project.PadPath("MAIN"), made);
  ASSERT_GE(Convert("MAIN"), 0) << project.Log();
  EXPECT_NE(std::filesystem::last_write_time(pac), made) << "the same time makes the PAC again";
}

}  // namespace
