// The download build loop: the order of screens, the messages of every outcome, the stop request,
// the colour raise, and one whole build of a small project through the real build library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/project/transfer/download_build.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

// What the fake library saw and what it answers.
struct FakeLibrary {
  std::vector<std::string> pads;
  std::vector<uint16_t> logResets, colourBits;
  std::vector<int> screenResults;  // one per call, then 1
  int projectResult = 1;
  int projectCalls = 0;
} fake;

// Notes the flags as they were on entry, then sets logReset to 1. The build has to clear it again
// before the next screen, or the next call records a 1. The call's number is taken before the pad
// is added, so the first call reads screenResults[0].
int FakeScreen(const char* pad, MKC_PROJ99* p, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*) {
  fake.logResets.push_back(p->ext.logReset);
  fake.colourBits.push_back(p->head.colorBits);
  p->ext.logReset = 1;
  size_t n = fake.pads.size();
  fake.pads.push_back(pad);
  return n < fake.screenResults.size() ? fake.screenResults[n] : 1;
}

int FakeProject(MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*, MKC_LIB*, MKC_BMPPAD*) {
  ++fake.projectCalls;
  return fake.projectResult;
}

// Feeds DownloadBuild hand-made records and the two fake library calls, so a test sets slot names
// and answers, runs the ticks and compares the log. The records point at proj and reg, and the
// folder fields at the text of out, all members of the fixture.
class DownloadBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fakes are plain functions with no argument for test data, so what they record lives in
    // one global object. Without this reset, calls of an earlier test would still be counted.
    fake = FakeLibrary{};
    fs::remove_all(out);
    fs::create_directories(out);
    std::memset(&proj, 0, sizeof proj);
    proj.head.projectName = "DEMO";
    proj.head.projectFolder = "/p/";
    proj.head.outputFolder = out.c_str();
    proj.head.colorBits = 4;
    proj.ext.workFolder = out.c_str();
    proj.ext.panelModel = 450;
    proj.ext.logReset = 1;
    records.project = &proj;
    records.registrations = reg.get();
    // An empty name marks a free slot, which the build passes over; tests fill in the slots they
    // need.
    for (auto& n : reg->names) n = "";
  }
  void TearDown() override { records.Clear(); }  // the records belong to the fixture

  // Runs the build to its end, each tick's result collected.
  std::vector<DownloadBuild::Tick> Run(DownloadBuild& b, bool thenTransmit = false) {
    b.Begin(thenTransmit);
    std::vector<DownloadBuild::Tick> ticks;
    // The limit ends a build that keeps asking for more, and leaves room for all 1024 screen slots
    // and the closing steps. The first tick is stored before the condition reads back(), so the
    // list is never empty there.
    do ticks.push_back(b.Step());
    while (ticks.back().more && ticks.size() < 2000);
    return ticks;
  }
  // Joins the fixture's records to the fake calls. Text goes to the shared log, which grows until
  // a test clears it.
  DownloadBuild Make(std::string displayKind = "TFT") {
    return DownloadBuild(records, std::move(displayKind), [this](std::string_view t, bool) { log += t; },
                         DownloadBuildCalls{FakeScreen, FakeProject});
  }

  const std::string out = std::string(QX_TEST_TMP) + "/loop/OBJ/";
  MKC_PROJ99 proj{};
  std::unique_ptr<MKC_REG> reg = std::make_unique<MKC_REG>();
  MakeStructureSet records;
  std::string log;
};

TEST_F(DownloadBuildTest, ScreensInSlotOrderThenTheProject) {
  reg->names[0] = "BASE";
  reg->names[2] = "MAIN";
  reg->names[1023] = "LAST";
  reg->names[1024] = "TEXTURE";  // a texture slot, not a screen
  fake.screenResults = {1, 2, 1};
  auto b = Make();
  auto ticks = Run(b);
  EXPECT_EQ(fake.pads, (std::vector<std::string>{"/p/BASE.PAD", "/p/MAIN.PAD", "/p/LAST.PAD"}));
  // Three zeros, although SetUp and the fake both leave logReset at 1: it is cleared before each
  // screen.
  EXPECT_EQ(fake.logResets, (std::vector<uint16_t>{0, 0, 0}));
  // Three screens and the project make four ticks; free slots cost none.
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[1].kind, DownloadBuild::Tick::kScreenDone);  // warnings of a screen do not stop
  EXPECT_EQ(ticks[3].kind, DownloadBuild::Tick::kProjectBuilt);
  EXPECT_EQ(ticks[3].result, 1);
  EXPECT_FALSE(ticks[3].beep);
  EXPECT_EQ(log,
            "Build start\r\nDeal with screen BASE\r\n..finished\r\nDeal with screen MAIN\r\n..finished\r\n"
            "Deal with screen LAST\r\n..finished\r\n....build was finished\r\n");
  EXPECT_EQ(b.mode(), DownloadBuild::kIdle);
  EXPECT_EQ(b.NextScreenIndex(), -1);
}

TEST_F(DownloadBuildTest, NoScreensGoesStraightToTheProjectBuild) {
  auto b = Make();
  auto ticks = Run(b, true);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(fake.projectCalls, 1);
  EXPECT_TRUE(fake.pads.empty());
  EXPECT_EQ(log, "Build and transmission start\r\n....build was finished\r\n");
  EXPECT_TRUE(ticks[0].startTransmission);
  EXPECT_TRUE(ticks[0].closeAfterStart);
}

TEST_F(DownloadBuildTest, FailedScreenEndsTheBuildWithTheCompileErrors) {
  reg->names[1] = "A";
  reg->names[2] = "B";
  reg->names[3] = "C";
  fake.screenResults = {1, 0};
  // When a screen fails, the loop copies this file's text into the log between the two dashed
  // lines.
  ASSERT_TRUE(plat::SaveFile(out + "COMPILE.ERR", plat::Bytes{'E', '1', '\r', '\n'}));
  auto b = Make();
  auto ticks = Run(b, true);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1].kind, DownloadBuild::Tick::kScreenFailed);
  EXPECT_TRUE(ticks[1].beep);
  EXPECT_TRUE(ticks[1].refreshReference);
  EXPECT_FALSE(ticks[1].startTransmission);
  // Slot 3 is not reached: the result 0 of the second screen ends the build, and the project call
  // is left out too.
  EXPECT_EQ(fake.pads.size(), 2u);
  EXPECT_EQ(fake.projectCalls, 0);
  EXPECT_EQ(log,
            "Build and transmission start\r\nDeal with screen A\r\n..finished\r\nDeal with screen B\r\n"
            "-- compilation error --\r\nE1\r\n-----------------------\r\n"
            "....error: operation failed, refer to compilation error");
  EXPECT_EQ(b.mode(), DownloadBuild::kIdle);
}

// A library answer of 1 is success, 2 a warning, and 0 or -1 a failure reported as 0. A warning
// still transmits but leaves closeAfterStart off. The combine is expected after an answer above 0,
// and its failure turns a good answer into 0 with no transmission, as in the last row.
TEST_F(DownloadBuildTest, ProjectResultsGiveTheirMessagesAndTransmission) {
  struct Case {
    int library;
    bool thenTransmit;
    bool combineOk;  // only asked when a combine is set
    bool combine;
    int result;
    const char* closing;
    bool transmit, close;
  } cases[] = {
      {1, false, true, false, 1, "....build was finished\r\n", false, false},
      {1, true, true, false, 1, "....build was finished\r\n", true, true},
      {2, true, true, false, 2,
       "....warning happened when building, refer to compilation error\r\n....please do necessary correct\r\n", true,
       false},
      {0, true, true, false, 0, "....error: creating failed, refer to compilation error\r\n", false, false},
      {-1, true, true, false, 0, "....error: creating failed, refer to compilation error\r\n", false, false},
      {1, true, true, true, 1, "....build was finished\r\n", true, true},
      {1, true, false, true, 0, "....error: creating failed, refer to compilation error\r\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.library << " " << c.thenTransmit << " " << c.combine << c.combineOk);
    // The packing text is looked for anywhere in the log, so the text of an earlier row must go or
    // it could satisfy the check.
    log.clear();
    fake.projectResult = c.library;
    auto b = Make();
    int combined = 0;
    if (c.combine) b.combineProject = [&] { ++combined; return c.combineOk; };
    auto ticks = Run(b, c.thenTransmit);
    // The project's files are packed in a step after the transmission file's.
    const bool combines = c.combine && c.library > 0;
    ASSERT_EQ(ticks.size(), combines ? 2u : 1u);
    if (combines) {
      EXPECT_EQ(ticks[0].kind, DownloadBuild::Tick::kTransmissionFileBuilt);
      EXPECT_TRUE(ticks[0].more);
      EXPECT_FALSE(ticks[0].startTransmission);
      EXPECT_FALSE(ticks[0].refreshReference);
    }
    const DownloadBuild::Tick& last = ticks.back();
    EXPECT_EQ(last.kind, DownloadBuild::Tick::kProjectBuilt);
    EXPECT_FALSE(last.more);
    EXPECT_EQ(last.result, c.result);
    EXPECT_EQ(last.startTransmission, c.transmit);
    EXPECT_EQ(last.closeAfterStart, c.close);
    EXPECT_EQ(last.beep, c.result != 1);
    EXPECT_TRUE(last.refreshReference);
    EXPECT_EQ(combined, combines ? 1 : 0);
    // Guards the subtraction in the next line: with a log shorter than the closing text the
    // unsigned result would wrap and substr would throw.
    ASSERT_GE(log.size(), std::string(c.closing).size());
    EXPECT_EQ(log.substr(log.size() - std::string(c.closing).size()), c.closing);
    if (combines) {
      // A failed packing has no ..finished line; its ....error is the start of the closing message
      // that follows.
      const std::string packed = c.combineOk ? "Project file is being combined.\r\n..finished\r\n"
                                             : "Project file is being combined.\r\n....error";
      EXPECT_NE(log.find(packed), std::string::npos);
    }
    EXPECT_EQ(b.mode(), DownloadBuild::kIdle);
  }
}

// A stop pressed once the transmission file is built keeps nothing from the end of the build: the
// project is packed behind the file, and the build ends as it would have.
TEST_F(DownloadBuildTest, StopAfterTheTransmissionFileStillPacksTheProject) {
  reg->names[1] = "A";
  auto b = Make();
  int combined = 0;
  // True on the first call only, so a second packing would turn the result into a failure as well
  // as raise the count.
  b.combineProject = [&] { return ++combined == 1; };
  b.Begin(true);
  EXPECT_TRUE(b.NextStepIsScreen());
  EXPECT_EQ(b.Step().kind, DownloadBuild::Tick::kScreenDone);
  EXPECT_FALSE(b.NextStepIsScreen());  // the transmission file comes next
  EXPECT_EQ(b.Step().kind, DownloadBuild::Tick::kTransmissionFileBuilt);
  EXPECT_FALSE(b.NextStepIsScreen());
  b.RequestStop();
  EXPECT_FALSE(b.NextStepIsScreen());  // the stop waits: the packing comes first
  const auto tick = b.Step();
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt);
  EXPECT_EQ(tick.result, 1);
  EXPECT_TRUE(tick.startTransmission);
  EXPECT_EQ(combined, 1);
  EXPECT_FALSE(b.stopRequested());
  EXPECT_EQ(b.mode(), DownloadBuild::kIdle);
  EXPECT_EQ(log,
            "Build and transmission start\r\nDeal with screen A\r\n..finished\r\n"
            "Project file is being combined.\r\n..finished\r\n....build was finished\r\n");
}

TEST_F(DownloadBuildTest, StopTakesEffectAtTheNextTick) {
  reg->names[1] = "A";
  reg->names[2] = "B";
  auto b = Make();
  b.RequestStop();  // idle: nothing to stop
  EXPECT_FALSE(b.stopRequested());
  b.Begin(false);
  EXPECT_TRUE(b.Step().more);
  b.RequestStop();
  // Slot 2 is waiting here, but the stop is taken first: the tick ends the build and screen B is
  // not compiled.
  auto tick = b.Step();
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kStopped);
  EXPECT_FALSE(tick.more);
  EXPECT_EQ(fake.pads.size(), 1u);
  EXPECT_FALSE(b.stopRequested());
  EXPECT_EQ(b.mode(), DownloadBuild::kIdle);
  EXPECT_EQ(log, "Build start\r\nDeal with screen A\r\n..finished\r\n....stopped\r\n");
  // A new build starts again from the first slot.
  Run(b);
  // One screen before the stop and two after it. The entry pads[1] is the first call of the second
  // run, again slot 1.
  EXPECT_EQ(fake.pads.size(), 3u);
  EXPECT_EQ(fake.pads[1], "/p/A.PAD");
}

// The model, the display kind and the bits together decide the raise from 1 bit to 4. Model 650
// with tft in lower case and 710 with STN are raised; the kind LCD, model 450 and a record already
// at 8 bits are left alone. The library sees the raised value during the tick, and the record
// holds its own value again afterwards.
TEST_F(DownloadBuildTest, MonochromeRecordOfAColourPanelIsRaisedForOneTick) {
  reg->names[1] = "A";
  struct Case {
    uint32_t model;
    uint16_t bits;
    const char* kind;
    uint16_t seen;
  } cases[] = {{650, 1, "tft", 4}, {710, 1, "STN", 4}, {650, 1, "LCD", 1}, {450, 1, "TFT", 1}, {650, 8, "TFT", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Name A stays registered for all rows, so without the reset colourBits would hold more than
    // one entry.
    fake = FakeLibrary{};
    proj.ext.panelModel = c.model;
    proj.head.colorBits = c.bits;
    auto b = Make(c.kind);
    Run(b);
    ASSERT_EQ(fake.colourBits.size(), 1u);
    EXPECT_EQ(fake.colourBits[0], c.seen);
    EXPECT_EQ(proj.head.colorBits, c.bits);
  }
}

TEST_F(DownloadBuildTest, CompileAllEmptiesTheOutputFolders) {
  const std::string work = std::string(QX_TEST_TMP) + "/loop/OBJ3/";
  fs::remove_all(work);
  // The work folder does not exist yet, so the first PrepareFolders call has to create it. With
  // false the old output stays; with true it is deleted.
  proj.ext.workFolder = work.c_str();
  ASSERT_TRUE(plat::SaveFile(out + "OLD.POB", plat::Bytes{1}));
  auto b = Make();
  b.PrepareFolders(false);
  EXPECT_TRUE(fs::is_directory(work));
  EXPECT_TRUE(fs::exists(out + "OLD.POB"));
  b.PrepareFolders(true);
  EXPECT_FALSE(fs::exists(out + "OLD.POB"));
}

// Model 399 still gives YP3, and 650 is the one row here with YP6; 710 and the zero model get YP5.
TEST(TransmissionFile, NameFollowsThePanelGeneration) {
  struct Case {
    uint32_t model;
    const char* path;
  } cases[] = {{210, "/o/P.YP3"}, {399, "/o/P.YP3"}, {450, "/o/P.YP5"},
               {650, "/o/P.YP6"}, {710, "/o/P.YP5"}, {0, "/o/P.YP5"}};
  for (const Case& c : cases) {
    MKC_PROJ99 p{};
    p.head.projectName = "P";
    p.head.outputFolder = "/o/";
    p.ext.panelModel = c.model;
    EXPECT_EQ(TransmissionFilePath(p), c.path) << c.model;
  }
}

// A small project made in code, its records filled by the editor and built by the build library.
TEST(DownloadBuildLibrary, SmallProjectBuildsItsTransmissionFile) {
  const std::string base = std::string(QX_TEST_TMP) + "/whole/";
  fs::remove_all(base);
  fs::create_directories(base + "LIB");
  fs::create_directories(base + "SYSTEM");
  Project project;
  project.libraryFolder = base + "LIB/";
  project.name = "TINY";
  project.panel = "450";
  project.SetFolder(base + "TINY/");
  for (auto& o : project.options) o = "..";
  // BASE is not registered as a screen. Naming it here is enough for the build to compile it, and
  // the log shows it ahead of MAIN.
  project.filePad = "BASE";
  fs::create_directories(project.dir);
  project.registrations.SetName("MAIN", 1, kRegistrationScreen);

  const Rect16 all{{-32000, -32000}, {32000, 32000}};
  auto global = fixtures::Screen(640, 480);
  global->program.SetText("CONF\nDIM COUNT%\nCOUNT% = 1\nEND CONF\n");
  ASSERT_TRUE(plat::SaveFile(project.dir + "BASE.PAD", EncodeScreenFile(*global, all, {}, true)));
  auto main = fixtures::Screen(640, 480);
  AppendDrawing(main->drawings, fixtures::Rectangle(Rect16{{10, 10}, {200, 100}}, 3));
  AppendDrawing(main->drawings, fixtures::Text({20, 40}, "HELLO"));
  ASSERT_TRUE(plat::SaveFile(project.dir + "MAIN.PAD", EncodeScreenFile(*main, all, {})));

  PanelModel panel{"450", "QX-450", 640, 480, 20, "TFT", 8};
  std::string programFolder = base, systemFolder = base + "SYSTEM/";
  // The context holds pointers to the locals above, so they must stay alive at least until the
  // records are filled.
  BuildContext ctx{&project, &panel, panel.colorBits, &programFolder, &systemFolder, 1};
  MakeStructureSet records;
  ASSERT_EQ(BuildMakeStructures(ctx, records), 1);
  std::string log;
  // No DownloadBuildCalls are given, so the screens and the project go through the real build
  // library.
  DownloadBuild b(records, panel.displayKind, [&](std::string_view t, bool) { log += t; });
  b.PrepareFolders(true);
  b.Begin(false);
  DownloadBuild::Tick tick;
  do tick = b.Step();
  while (tick.more);
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  EXPECT_EQ(tick.result, 1) << log;
  EXPECT_EQ(b.TransmissionFile(), project.objFolder + "TINY.YP5");
  auto file = plat::LoadFile(b.TransmissionFile());
  ASSERT_TRUE(file.ok());
  EXPECT_GT(file->size(), 108u);
  EXPECT_EQ(log,
            "Build start\r\nDeal with screen BASE\r\n..finished\r\nDeal with screen MAIN\r\n..finished\r\n"
            "....build was finished\r\n");
}

}  // namespace
