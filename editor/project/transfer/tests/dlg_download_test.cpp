#include "editor/project/transfer/dlg_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "editor/project/transfer/combine_project.h"
#include "editor/project/transfer/tests/download_host_fixture.h"
#include "editor/res/control_ids.h"
#include "model/builders/transmission_builders.h"
#include "platform/base/codepage.h"
#include "platform/ui/serial_device/serial_device_dialog.h"
#include "platform/base/ini.h"
#include "platform/ui/message_box.h"

namespace {

namespace dl = ctl::Download;

struct Library {
  std::vector<std::string> pads;
  std::vector<int> screenResults;  // one per call, then 1
  int projectResult = 1;
  int projectCalls = 0;
  std::string writeFile;  // the project build writes this file when set
  std::function<void()> duringScreen;  // runs while a screen is converted
} lib;

int FakeScreen(const char* pad, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*) {
  size_t n = lib.pads.size();
  lib.pads.push_back(pad);
  if (lib.duringScreen) lib.duringScreen();
  return n < lib.screenResults.size() ? lib.screenResults[n] : 1;
}
// A whole transmission file for the project's panel (its colours; the fixture's panels are big-endian).
plat::Bytes SoundFile(int colorBits) { return builders::TransmissionFileOfSize(TransmissionKind::Yp5, colorBits, 600, 100); }

void WriteBytes(const std::string& path, const plat::Bytes& b) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int FakeProject(MKC_PROJ99* project, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*, MKC_LIB*, MKC_BMPPAD*) {
  ++lib.projectCalls;
  if (!lib.writeFile.empty()) WriteBytes(lib.writeFile, SoundFile(project->head.colorBits));
  return lib.projectResult;
}

class DownloadDialog : public ProjectTest {
 protected:
  void SetUp() override {
    lib = Library{};
    UsePanel("450");
    app.proj.name = "DEMO";
    app.proj.comment = "\x83\x66\x83\x82 project";  // デモ in the code page
    app.proj.SetFolder(app.prog + "DEMO/");
    app.proj.registrations.SetName("MAIN", 1, 0);
    app.proj.registrations.SetName("LEVEL", 3, 0);
    lib.writeFile = app.prog + "DEMO/OBJ/DEMO.YP5";
    std::filesystem::create_directories(app.prog + "DEMO");
  }
  void UsePanel(const std::string& code) {
    app.proj.panel = code;
    panel = app.table.GetModel(app.table.FindModel(code));
  }
  std::unique_ptr<CDlgDownload> Make() {
    auto d = std::make_unique<CDlgDownload>(host, nullptr);
    d->calls = DownloadBuildCalls{FakeScreen, FakeProject};
    return d;
  }
  // Lets the timer run until the build is over (or a tick count is reached).
  void RunTicks(CDlgDownload& d, int limit = 100) {
    for (int i = 0; i < limit && d.timerId() != 0; ++i) ui.Advance(100);
  }
  // Registers screens S1..Sn in slots 1..n (in place of the fixture's two).
  void RegisterScreens(int n) {
    app.proj.registrations.Clear();
    for (int k = 1; k <= n; ++k) app.proj.registrations.SetName("S" + std::to_string(k), k, 0);
  }
  static std::string Messages(CDlgDownload& d) { return d.Item(dl::Messages).text(); }

  const PanelModel* panel = nullptr;
  FakeDownloadHost host{app, nullptr};
};

}  // namespace

// The card and USB boxes and the serial group for each panel generation.
TEST_F(DownloadDialog, ChannelRules) {
  struct Case {
    std::string code;
    int flash, usb;
    int card, usbBox;         // after set-up
    bool cardEnabled, usbEnabled, serialEnabled, fastEnabled, ceEnabled;
  } cases[] = {
      {"450", 0, 0, 0, 0, true, false, true, true, false},
      {"450", 1, 1, 1, 0, true, false, false, false, false},
      {"210", 0, 0, 0, 0, true, false, true, false, false},
      {"610", 0, 0, 1, 0, true, true, false, false, true},  // both clear: the card is ticked
      {"610", 0, 1, 0, 1, true, true, false, false, true},
      {"710", 0, 1, 1, 0, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " Flash " + std::to_string(c.flash) + " Usb " + std::to_string(c.usb));
    UsePanel(c.code);
    host.panel_ = panel;
    app.appSettings.Flash = c.flash;
    app.appSettings.Usb = c.usb;
    auto d = Make();
    plat::OpenDialog open(*d);
    EXPECT_EQ(d->Item(dl::ToCard).check(), c.card);
    EXPECT_EQ(d->Item(dl::Usb).check(), c.usbBox);
    EXPECT_EQ(d->Item(dl::ToCard).enabled(), c.cardEnabled);
    EXPECT_EQ(d->Item(dl::Usb).enabled(), c.usbEnabled);
    EXPECT_EQ(d->Item(dl::Com1).enabled(), c.serialEnabled);
    EXPECT_EQ(d->Item(dl::Speed115200).enabled(), c.fastEnabled);
    EXPECT_EQ(d->Item(dl::CeRuntime).enabled(), c.ceEnabled);
  }
}

TEST_F(DownloadDialog, CardAndUsbBoxesOfTheUsbPanelsAlwaysHoldOneTick) {
  UsePanel("610");
  host.panel_ = panel;
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(dl::Usb);  // USB on: the card goes off
  EXPECT_EQ(d->Item(dl::ToCard).check(), 0);
  EXPECT_EQ(d->Item(dl::Usb).check(), 1);
  d->UserClick(dl::Usb);  // USB off again is refused
  EXPECT_EQ(d->Item(dl::Usb).check(), 1);
  d->UserClick(dl::ToCard);
  EXPECT_EQ(d->Item(dl::ToCard).check(), 1);
  EXPECT_EQ(d->Item(dl::Usb).check(), 0);
}

TEST_F(DownloadDialog, SerialChoiceOfAFirstGenerationPanel) {
  UsePanel("210");
  host.panel_ = panel;
  app.appSettings.BaudRate = 0;
  auto d = Make();
  plat::OpenDialog open(*d);
  EXPECT_EQ(d->Item(dl::Speed115200).text(), "57.6K");  // a 320x240 panel
  EXPECT_EQ(d->Item(dl::Speed38400).check(), 1);        // 115.2K is never the chosen speed here
  EXPECT_FALSE(d->Item(dl::Speed115200).enabled());
  d->UserClick(dl::ToCard);  // the card: no serial group at all
  EXPECT_FALSE(d->Item(dl::Speed38400).enabled());
  d->UserClick(dl::ToCard);
  EXPECT_TRUE(d->Item(dl::Speed38400).enabled());
  EXPECT_FALSE(d->Item(dl::Speed115200).enabled());
}

TEST_F(DownloadDialog, BuildRunsEveryScreenThenTheProject) {
  host.panel_ = panel;
  auto d = Make();
  plat::OpenDialog open(*d);
  EXPECT_EQ(d->Item(dl::Comment).text(), "\xE3\x83\x87\xE3\x83\xA2 project");  // the comment, converted to be shown
  EXPECT_EQ(Messages(*d), "Please press any button of 'build' or 'transmit' or 'build->transmit'\r\n");
  d->UserClick(dl::Build);
  EXPECT_EQ(d->mode(), 1);
  EXPECT_EQ(Messages(*d), "Build start\r\n");
  EXPECT_TRUE(lib.pads.empty());  // the screens wait for the timer
  // The screens cost no time here: the first tick takes both, the project a tick of its own.
  ui.Advance(1);
  EXPECT_EQ(lib.pads, (std::vector<std::string>{app.prog + "DEMO/MAIN.PAD", app.prog + "DEMO/LEVEL.PAD"}));
  EXPECT_EQ(lib.projectCalls, 0);
  EXPECT_EQ(Messages(*d), "Build start\r\nDeal with screen MAIN\r\n..finished\r\nDeal with screen LEVEL\r\n..finished\r\n");
  EXPECT_FALSE(d->Item(dl::Build).enabled());
  EXPECT_EQ(d->defaultButton(), 5);
  EXPECT_NE(d->timerId(), 0u);
  ui.Advance(1);
  EXPECT_EQ(lib.projectCalls, 1);
  EXPECT_EQ(d->timerId(), 0u);
  EXPECT_EQ(Messages(*d),
            "Build start\r\nDeal with screen MAIN\r\n..finished\r\nDeal with screen LEVEL\r\n..finished\r\n"
            "....build was finished\r\n");
  EXPECT_EQ(d->mode(), 0);
  EXPECT_TRUE(d->Item(dl::Build).enabled());
  EXPECT_FALSE(d->Item(5).enabled());
  EXPECT_EQ(d->Item(2).text(), "Exit");
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_TRUE(d->IsOpen());
}

// A tick converts screens until its share of time is spent; the window shows their lines when
// the tick ends, and runs between two ticks.
TEST_F(DownloadDialog, ATickBuildsScreensUntilItsShareOfTimeIsSpent) {
  host.panel_ = panel;
  RegisterScreens(7);
  constexpr int64_t kScreenMs = CDlgDownload::kTickShareMs / 3 + 1;  // the third screen ends the share
  lib.duringScreen = [&] { ui.clock().Advance(kScreenMs); };
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(dl::Build);
  std::vector<size_t> perTick;
  std::vector<std::string> shown;
  std::vector<std::pair<int, int>> selections;
  for (int i = 0; i < 10 && d->timerId() != 0; ++i) {
    const size_t before = lib.pads.size();
    ui.Advance(1);
    perTick.push_back(lib.pads.size() - before);
    shown.push_back(Messages(*d));
    selections.emplace_back(d->Item(dl::Messages).selStart(), d->Item(dl::Messages).selEnd());
  }
  EXPECT_EQ(perTick, (std::vector<size_t>{3, 3, 1, 0}));  // the last tick builds the project
  EXPECT_EQ(lib.projectCalls, 1);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0],
            "Build start\r\nDeal with screen S1\r\n..finished\r\nDeal with screen S2\r\n..finished\r\n"
            "Deal with screen S3\r\n..finished\r\n");
  const int end0 = static_cast<int>(shown[0].size()), end3 = static_cast<int>(shown[3].size());
  EXPECT_EQ(selections[0], std::make_pair(end0, end0));  // the caret behind the last line
  EXPECT_EQ(shown[3].substr(shown[2].size()), "....build was finished\r\n");
  EXPECT_EQ(selections[3], std::make_pair(end3 - 24, end3));  // the closing line selected
}

// "Build stop(&S)" pressed while a screen is converted ends the build before the next screen of
// the same tick; pressed between two ticks, at the start of the next.
TEST_F(DownloadDialog, StopIsReadBetweenScreens) {
  host.panel_ = panel;
  RegisterScreens(4);
  for (bool withinTick : {true, false}) {
    SCOPED_TRACE(withinTick ? "within a tick" : "between ticks");
    lib = Library{};
    auto d = Make();
    plat::OpenDialog open(*d);
    if (withinTick) {
      lib.duringScreen = [&] {
        if (lib.pads.size() == 2) d->UserClick(5);
      };
    } else {
      lib.duringScreen = [&] { ui.clock().Advance(CDlgDownload::kTickShareMs); };  // a tick per screen
    }
    d->UserClick(dl::Build);
    ui.Advance(1);
    if (!withinTick) {
      ui.Advance(1);
      EXPECT_TRUE(d->Item(5).enabled());
      d->UserClick(5);
    }
    RunTicks(*d);
    EXPECT_EQ(lib.pads.size(), 2u);
    EXPECT_EQ(lib.projectCalls, 0);
    EXPECT_EQ(Messages(*d),
              "Build start\r\nDeal with screen S1\r\n..finished\r\nDeal with screen S2\r\n..finished\r\n"
              "....stopped\r\n");
    EXPECT_EQ(d->mode(), 0);
    EXPECT_EQ(d->timerId(), 0u);
    EXPECT_TRUE(d->Item(dl::Build).enabled());
    EXPECT_FALSE(d->Item(5).enabled());
  }
}

// The sample built through the dialog, many screens to a tick, writes the files and shows the
// lines of a build that takes one step at a time (as the command-line build does).
TEST_F(DownloadDialog, TicksOfManyScreensWriteWhatOneStepAtATimeWrites) {
  ASSERT_EQ(app.OpenSample(), 1);
  UsePanel(app.proj.panel);
  ASSERT_NE(panel, nullptr);
  host.panel_ = panel;
  std::string programFolder = app.prog, systemFolder = app.prog + "SYSTEM/";
  std::string stepLog;
  {
    BuildContext ctx{&app.proj, panel, panel->colorBits, &programFolder, &systemFolder, 1};
    MakeStructureSet records;
    ASSERT_EQ(BuildMakeStructures(ctx, records), 1);
    DownloadBuild b(records, panel->displayKind, [&](std::string_view t, bool) { stepLog += plat::ToUtf8(t); });
    CombineProjectAfterBuild(b, app.proj, programFolder, app.proj.addProj != 0);
    b.PrepareFolders(true);
    b.Begin(false);
    DownloadBuild::Tick tick;
    do tick = b.Step();
    while (tick.more);
    ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt);
    ASSERT_EQ(tick.result, 1) << stepLog;
  }
  // The build's records of its files hold times and inode numbers.
  auto outputs = [&] {
    auto files = FilesOf(app.proj.objFolder);
    std::erase_if(files, [](const auto& f) {
      const std::string ext = std::filesystem::path(f.first).extension().string();
      return ext == ".BLD" || ext == ".CMB" || ext == ".ENS" || ext == ".PBS" || ext == ".LZS" || ext == ".LNK";
    });
    return files;
  };
  const auto stepFiles = outputs();
  ASSERT_GT(stepFiles.size(), 5u);

  auto d = std::make_unique<CDlgDownload>(host, nullptr);
  plat::OpenDialog open(*d);
  d->UserClick(dl::CompileAll);  // compile every screen again: the output folder is emptied
  d->UserClick(dl::Build);
  RunTicks(*d);
  EXPECT_EQ(Messages(*d), stepLog);
  const auto tickFiles = outputs();
  EXPECT_EQ(tickFiles.size(), stepFiles.size());
  for (const auto& [name, bytes] : stepFiles) {
    auto it = tickFiles.find(name);
    ASSERT_NE(it, tickFiles.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name;
  }
}

// The transmission file's build and the packing, one piece a step (as ticks whose share is spent
// at once), write the files and the lines of the build that does each in one step, for both
// samples (the first generation's file is one piece); a build given up half-way through either
// leaves a later build to write them all the same.
TEST_F(DownloadDialog, ABuildInPiecesWritesWhatAWholeBuildWrites) {
  for (const std::string sample : {"SAMPLE", "SAMPLE3"}) {
    SCOPED_TRACE(sample);
    app.proj.Clear(true);
    ASSERT_EQ(app.OpenSample(sample), 1);
    UsePanel(app.proj.panel);
    ASSERT_NE(panel, nullptr);
    std::string programFolder = app.prog, systemFolder = app.prog + "SYSTEM/";
    BuildContext ctx{&app.proj, panel, panel->colorBits, &programFolder, &systemFolder, 1};
    MakeStructureSet records;
    ASSERT_EQ(BuildMakeStructures(ctx, records), 1);
    auto outputs = [&] {
      auto files = FilesOf(app.proj.objFolder);
      std::erase_if(files, [](const auto& f) {
        const std::string ext = std::filesystem::path(f.first).extension().string();
        return ext == ".BLD" || ext == ".CMB" || ext == ".ENS" || ext == ".PBS" || ext == ".LZS" || ext == ".LNK";
      });
      return files;
    };
    // A build (from nothing when clean); with pieces, one piece a step. The steps that went on
    // with the project's build or packing are counted. Given up after the given number of those
    // when set.
    struct Built {
      std::string log;
      int projectSteps = 0;
      DownloadBuild::Tick last;
    };
    auto build = [&](bool pieces, int stopAfter = -1, bool clean = true) {
      Built r;
      DownloadBuild b(records, panel->displayKind, [&](std::string_view t, bool) { r.log += t; });
      CombineProjectAfterBuild(b, app.proj, programFolder, app.proj.addProj != 0);
      if (pieces) b.inTime = [] { return false; };
      b.PrepareFolders(clean);
      b.Begin(false);
      do {
        r.last = b.Step();
        if (r.last.kind == DownloadBuild::Tick::kProjectUnderWay && ++r.projectSteps == stopAfter) {
          b.Abandon();
          break;
        }
      } while (r.last.more);
      return r;
    };
    const Built whole = build(false);
    ASSERT_EQ(whole.last.kind, DownloadBuild::Tick::kProjectBuilt) << whole.log;
    ASSERT_EQ(whole.last.result, 1) << whole.log;
    EXPECT_EQ(whole.projectSteps, 0);
    const auto wholeFiles = outputs();
    ASSERT_GT(wholeFiles.size(), 5u);
    const Built inPieces = build(true);
    EXPECT_EQ(inPieces.log, whole.log);
    // The later generations' link takes two pieces a screen; the packing more than one.
    if (sample == "SAMPLE") {
      EXPECT_GT(inPieces.projectSteps, 2 * app.proj.registrations.GetUsedCount(0));
    }
    EXPECT_TRUE(outputs() == wholeFiles);
    for (int stopAfter : {2, inPieces.projectSteps - 1}) {
      SCOPED_TRACE(stopAfter);
      build(true, stopAfter);
      // What the build given up left is built on, not removed first.
      const Built again = build(true, -1, false);
      EXPECT_EQ(again.log, whole.log);
      const auto files = outputs();
      EXPECT_EQ(files.size(), wholeFiles.size());
      for (const auto& [name, bytes] : wholeFiles) {
        auto it = files.find(name);
        ASSERT_NE(it, files.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name;
      }
    }
  }
}

// A second build with nothing changed keeps the transmission file with the project packed behind
// it as the first build left it: the packing, a tick after the file's, knows that it was kept.
TEST_F(DownloadDialog, ABuildWithNothingChangedKeepsThePackedFile) {
  ASSERT_EQ(app.OpenSample(), 1);
  ASSERT_EQ(app.proj.addProj, 1);
  UsePanel(app.proj.panel);
  host.panel_ = panel;
  std::string packed;
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    auto d = std::make_unique<CDlgDownload>(host, nullptr);
    plat::OpenDialog open(*d);
    d->UserClick(dl::Build);
    RunTicks(*d);
    ASSERT_NE(Messages(*d).find("Project file is being combined.\r\n..finished\r\n....build was finished"),
              std::string::npos)
        << Messages(*d);
    const std::string file = ReadFile(app.proj.objFolder + "SAMPLE.YP5");
    if (build == 0)
      packed = file;
    else
      EXPECT_TRUE(file == packed) << "first " << packed.size() << " bytes, then " << file.size();
  }
}

// The transmission file goes to the disk on the build library's worker thread, which the tests
// hold at its start (no timing): the dialog's ticks come and go while it waits, and the build is
// reported finished, and the project packed behind the file, only once the file is there.
class DownloadDialogSync : public DownloadDialog {
 protected:
  void SetUp() override {
    DownloadDialog::SetUp();
    ASSERT_EQ(app.OpenSample(), 1);
    UsePanel(app.proj.panel);
    host.panel_ = panel;
    transmission = app.proj.objFolder + "SAMPLE.YP5";
    HoldTransmissionSyncs(1);
  }
  void TearDown() override { HoldTransmissionSyncs(0); }
  // Presses Build with every screen compiled again (no transmission file left from before) and
  // runs ticks until the file's sync waits at the hold; each tick has returned to the test. The
  // project is not packed behind the file: the library puts that file in place itself (a packed
  // file is finished and put in place whole by the combine).
  void BuildUntilTheSyncWaits(CDlgDownload& d) {
    if (d.Item(dl::ProjectFile).check() == 1) d.UserClick(dl::ProjectFile);
    d.UserClick(dl::CompileAll);
    d.UserClick(dl::Build);
    for (int i = 0; i < 100 && HoldTransmissionSyncs(-1) == 0 && d.timerId() != 0; ++i) ui.Advance(100);
    ASSERT_EQ(HoldTransmissionSyncs(-1), 1) << Messages(d);
  }
  // The build's files in the output folder: no temporary of the transmission file is left.
  size_t Temporaries() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(app.proj.objFolder))
      if (e.path().filename().string().ends_with(".tmp")) ++n;
    return n;
  }
  // Lets the ticks run until the build is over once the held syncs were let go: the worker's end is
  // the word the build waits for, however long the disk takes on a busy machine (a minute at most).
  void RunTicksUntilOver(CDlgDownload& d) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (d.timerId() != 0 && std::chrono::steady_clock::now() < until) {
      ui.Advance(100);
      if (d.timerId() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::string transmission;
};

TEST_F(DownloadDialogSync, TicksGoOnWhileTheFileGoesToTheDisk) {
  auto d = std::make_unique<CDlgDownload>(host, nullptr);
  plat::OpenDialog open(*d);
  BuildUntilTheSyncWaits(*d);
  for (int i = 0; i < 3; ++i) {
    ui.Advance(100);
    EXPECT_NE(d->timerId(), 0u);
    EXPECT_NE(d->mode(), 0);
  }
  EXPECT_EQ(HoldTransmissionSyncs(-1), 1);
  EXPECT_EQ(Messages(*d).find("Project file is being combined."), std::string::npos) << Messages(*d);
  EXPECT_EQ(Messages(*d).find("....build was finished"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(transmission));
  // "Build stop" while the file waits: the tick that reads it returns too, and the project's
  // build, which a stop does not cut short, ends as it ends without one once the file is there.
  d->UserClick(dl::BuildStop);
  ui.Advance(100);
  EXPECT_NE(d->mode(), 0);
  HoldTransmissionSyncs(0);
  RunTicksUntilOver(*d);
  EXPECT_EQ(d->mode(), 0);
  EXPECT_EQ(d->timerId(), 0u);
  EXPECT_NE(Messages(*d).find("....build was finished"), std::string::npos) << Messages(*d);
  EXPECT_EQ(Messages(*d).find("....stopped"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(transmission));
  EXPECT_EQ(Temporaries(), 0u);
}

// Closing the dialog while the file waits gives the build up: the worker is called off and has
// ended when the dialog is gone, no temporary is left, and the next build builds all again.
TEST_F(DownloadDialogSync, ClosingWhileTheFileGoesToTheDiskEndsTheWorker) {
  {
    auto d = std::make_unique<CDlgDownload>(host, nullptr);
    plat::OpenDialog open(*d);
    BuildUntilTheSyncWaits(*d);
    ui.boxes.QueueAnswer(plat::kIdOk);
    d->UserClick(dl::Cancel);
    EXPECT_FALSE(d->IsOpen());
    EXPECT_EQ(d->timerId(), 0u);
  }
  EXPECT_EQ(HoldTransmissionSyncs(-1), 0);
  EXPECT_FALSE(std::filesystem::exists(transmission));
  EXPECT_EQ(Temporaries(), 0u);
  // A dialog dropped while the file waits (no close asked) lets the worker go as well.
  {
    auto d = std::make_unique<CDlgDownload>(host, nullptr);
    plat::OpenDialog open(*d);
    BuildUntilTheSyncWaits(*d);
  }
  EXPECT_EQ(HoldTransmissionSyncs(-1), 0);
  EXPECT_EQ(Temporaries(), 0u);
  HoldTransmissionSyncs(0);
  auto d = std::make_unique<CDlgDownload>(host, nullptr);
  plat::OpenDialog open(*d);
  d->UserClick(dl::Build);
  RunTicksUntilOver(*d);
  EXPECT_NE(Messages(*d).find("....build was finished"), std::string::npos) << Messages(*d);
  EXPECT_TRUE(std::filesystem::exists(transmission));
}

// A sync that fails fails the build as a failed write does: the log's line, the closing error,
// no transmission file and nothing packed.
TEST_F(DownloadDialogSync, AFailedSyncFailsTheBuild) {
  auto d = std::make_unique<CDlgDownload>(host, nullptr);
  plat::OpenDialog open(*d);
  BuildUntilTheSyncWaits(*d);
  HoldTransmissionSyncs(2);
  RunTicksUntilOver(*d);
  const std::string m = Messages(*d);
  EXPECT_NE(m.find("Cannot write the transmission file[" + transmission + "]."), std::string::npos) << m;
  EXPECT_NE(m.find("....error: creating failed, refer to compilation error"), std::string::npos) << m;
  EXPECT_EQ(m.find("Project file is being combined."), std::string::npos) << m;
  EXPECT_EQ(d->mode(), 0);
  EXPECT_FALSE(std::filesystem::exists(transmission));
  EXPECT_EQ(Temporaries(), 0u);
}

TEST_F(DownloadDialog, FailedScreenEndsTheBuildWithABeep) {
  host.panel_ = panel;
  lib.screenResults = {0};
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(dl::Build);
  RunTicks(*d);
  EXPECT_EQ(lib.projectCalls, 0);
  EXPECT_NE(Messages(*d).find("....error: operation failed, refer to compilation error"), std::string::npos);
  EXPECT_EQ(d->mode(), 0);
  EXPECT_EQ(d->Item(2).text(), "Cancel");
}

// Build->Transmit: a clean build starts the loader and closes the dialog; with warnings the
// loader starts and the dialog stays.
TEST_F(DownloadDialog, BuildThenTransmitStartsTheLoader) {
  host.panel_ = panel;
  for (int result : {1, 2}) {
    SCOPED_TRACE(result);
    lib.projectResult = result;
    host.loaderStarts = 0;
    auto d = Make();
    plat::OpenDialog open(*d);
    d->UserClick(4);
    RunTicks(*d);
    EXPECT_EQ(host.loaderStarts, 1);
    EXPECT_EQ(d->IsOpen(), result == 2);
  }
}

TEST_F(DownloadDialog, TransmitWithoutAFileSaysSo) {
  host.panel_ = panel;
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(3);
  EXPECT_EQ(Messages(*d), "Transmission start\r\nNo data which want to be transmitted, Create it and retry\r\n");
  EXPECT_EQ(host.loaderStarts, 0);
  EXPECT_TRUE(d->IsOpen());
}

TEST_F(DownloadDialog, ALoaderThatCannotStartShowsE239) {
  host.panel_ = panel;
  host.loader = app.prog + "no-such-loader";
  WriteBytes(lib.writeFile, SoundFile(panel->colorBits));
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(3);
  EXPECT_TRUE(Shown("E239"));
  EXPECT_TRUE(d->IsOpen());
}

TEST_F(DownloadDialog, CardChannelOpensTheCardCopy) {
  host.panel_ = panel;
  app.appSettings.Flash = 1;
  WriteBytes(lib.writeFile, SoundFile(panel->colorBits));
  auto d = Make();
  plat::OpenDialog open(*d);
  int modeDuringTransfer = -1;
  host.duringTransfer = [&] { modeDuringTransfer = d->mode(); };
  d->UserClick(3);
  EXPECT_EQ(modeDuringTransfer, 2);  // "Transmit" runs in mode 2 and leaves it idle
  EXPECT_EQ(d->mode(), 0);
  ASSERT_EQ(host.card.size(), 1u);
  EXPECT_EQ(host.card[0].file, lib.writeFile);
  EXPECT_EQ(host.card[0].mode, 0);
  // The card copy checks the file again as it copies it, for the project's own panel.
  EXPECT_EQ(host.card[0].modelCode, std::atoi(panel->code.c_str()));
  EXPECT_EQ(host.card[0].colourBits, panel->colorBits);
  EXPECT_EQ(d->result(), plat::kIdOk);
}

// A transmission file cut short (the build stopped after the head grew for the archive and before
// the archive came), changed since its build, or built for another panel goes nowhere: the box
// says what is wrong and that the project must be built again, and neither the loader nor a copy
// to the card starts.
TEST_F(DownloadDialog, ACutDamagedOrForeignFileIsRefusedBeforeTheLoaderStarts) {
  host.panel_ = panel;
  const plat::Bytes whole = builders::TransmissionFileOfSize(TransmissionKind::Yp5, panel->colorBits, 10256, 3000);
  plat::Bytes flipped = whole;
  flipped[4000] ^= 0x40;
  struct Case {
    const char* what;
    plat::Bytes file;
    bool card;
    const char* says;
  } cases[] = {
      {"cut", plat::Bytes(whole.begin(), whole.begin() + 6876), false,
       "it holds 6876 bytes where its head gives 10256: it was cut short"},
      {"a byte changed", flipped, false, "does not match its word sum"},
      {"a byte changed, to the card", flipped, true, "does not match its word sum"},
      {"another panel's", builders::TransmissionFileOfSize(TransmissionKind::Yp6, panel->colorBits, 4000, 0), false,
       "it was built for a panel with model codes 600-699 (.YP6)"},
      {"other colours", builders::TransmissionFileOfSize(TransmissionKind::Yp5, panel->colorBits == 1 ? 4 : 1, 4000, 0),
       false, "it was built for a display of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.appSettings.Flash = c.card ? 1 : 0;
    host.loaderStarts = 0;
    host.card.clear();
    WriteBytes(lib.writeFile, c.file);
    auto d = Make();
    plat::OpenDialog open(*d);
    const size_t before = Boxes().size();
    d->UserClick(3);
    ASSERT_EQ(Boxes().size(), before + 1);
    const std::string box = Boxes().back();
    EXPECT_NE(box.find("The transmission file " + lib.writeFile + " is not sent: "), std::string::npos) << box;
    EXPECT_NE(box.find(c.says), std::string::npos) << box;
    EXPECT_NE(box.find("Build the project again."), std::string::npos) << box;
    EXPECT_EQ(host.loaderStarts, 0);
    EXPECT_TRUE(host.card.empty());
    EXPECT_TRUE(d->IsOpen());
  }
  // The whole file goes.
  app.appSettings.Flash = 0;
  WriteBytes(lib.writeFile, whole);
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(3);
  EXPECT_EQ(host.loaderStarts, 1);
}

TEST_F(DownloadDialog, MessageAreaIsReplacedWhenFull) {
  host.panel_ = panel;
  auto d = Make();
  plat::OpenDialog open(*d);
  d->Item(dl::Messages).SetText(std::string(32760, 'm'));
  d->AppendMessageText("1234567");  // 32,767 characters fit
  EXPECT_EQ(d->Item(dl::Messages).text().size(), 32767u);
  d->Item(dl::Messages).SetText(std::string(32760, 'm'));
  d->AppendMessageText("12345678");
  EXPECT_EQ(d->Item(dl::Messages).text(), "12345678");
}

TEST_F(DownloadDialog, ClosingWhileBuildingAsks) {
  host.panel_ = panel;
  auto d = Make();
  plat::OpenDialog open(*d);
  d->UserClick(dl::Build);
  ui.boxes.QueueAnswer(plat::kIdCancel);
  d->UserClick(2);
  EXPECT_TRUE(d->IsOpen());
  ui.boxes.QueueAnswer(plat::kIdOk);
  d->UserClick(2);
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(d->timerId(), 0u);
}

TEST_F(DownloadDialog, ChoicesAreKeptForTheNextTime) {
  host.panel_ = panel;
  auto d = Make();
  {
    plat::OpenDialog open(*d);
    d->UserClick(dl::Com3);
    d->UserClick(dl::Speed9600);
    d->UserClick(dl::ProjectFile);
    d->UserClick(dl::ToCard);
  }
  EXPECT_EQ(app.appSettings.SerialPort, 2);
  EXPECT_EQ(app.appSettings.BaudRate, 2);
  EXPECT_EQ(app.proj.addProj, 1);
  EXPECT_EQ(app.appSettings.Flash, 1);
  EXPECT_EQ(app.appSettings.Usb, 0);
}

// Beside the COM buttons: the device each port stands for, set from the machine's devices.
TEST_F(DownloadDialog, PortDeviceIsShownAndSetFromTheMachinesDevices) {
  host.panel_ = panel;
  const std::string dev = app.prog + "dev", ini = app.prog + "config/qx/ferrandy.ini";
  std::filesystem::create_directories(dev);
  for (const char* name : {"ttyS0", "ttyUSB0"}) std::ofstream(dev + "/" + name);
  auto d = Make();
  d->portDevice.settingsFile = ini;
  d->portDevice.deviceFolder = dev;
  plat::OpenDialog open(*d);
  EXPECT_EQ(d->Item(dl::PortDevice).text(), "/dev/ttyS0");
  d->UserClick(dl::Com3);
  EXPECT_EQ(d->Item(dl::PortDevice).text(), "/dev/ttyS2");
  ui.OnModal(110, [&](plat::Dialog& dlg) {
    EXPECT_EQ(dlg.Item(1951).text(), "Device of COM3:");
    ASSERT_EQ(dlg.Item(1952).count(), 2);
    dlg.UserSelect(1952, 0);  // the USB adapter comes first
    dlg.UserClick(plat::kIdOk);
  });
  d->UserClick(dl::PortDeviceButton);
  EXPECT_EQ(d->Item(dl::PortDevice).text(), ferrandy::CompactDevicePath(dev + "/ttyUSB0", 20));  // long: its end
  EXPECT_EQ(plat::GetProfileString(ini, "Serial", "COM3", "", 4096), dev + "/ttyUSB0");
  d->UserClick(dl::Com1);
  EXPECT_EQ(d->Item(dl::PortDevice).text(), "/dev/ttyS0");
  // No serial port while the card is chosen.
  EXPECT_TRUE(d->Item(dl::PortDeviceButton).enabled());
  d->UserClick(dl::ToCard);
  EXPECT_FALSE(d->Item(dl::PortDeviceButton).enabled());
  EXPECT_FALSE(d->Item(dl::PortDevice).enabled());
}

TEST(SerialLoader, Arguments) {
  SerialLoaderValues v{"/opt/qx/ferrandy", 240, 320, 1, 1, 0, true, "", "", "/p/OBJ/A B.YP3"};
  EXPECT_EQ(SerialLoaderArguments(v), (std::vector<std::string>{"/opt/qx/ferrandy", "/d", "/x320", "/y240", "/b1",
                                                                 "/c2", "/s3", "/a", "/p/OBJ/A B.YP3"}));
  v = SerialLoaderValues{"f", 640, 480, 4, 3, 2, false, "1024", "2048", "/p/X.YP5"};
  EXPECT_EQ(SerialLoaderArguments(v),
            (std::vector<std::string>{"f", "/d", "/x640", "/y480", "/b4", "/c4", "/s1", "/w1024", "/v2048", "/p/X.YP5"}));
}
