// The screens of a build converted on several threads that go on between the calls: every call
// reports, writes and stops as the build on one thread does, a call that comes out of order or a
// build started at once after a stopped one finds what the build on one thread finds, and a
// screen changed after its conversion ahead is converted again in its call.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/screens/pob_converter.h"
#include "buildlib/screens/tests/screen_test_support.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/path.h"

namespace {

using namespace screens_test;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};
constexpr int kScreens = 40;

// A screen with a part of a switch and a lamp, and a program; a broken program fails it.
plat::Bytes ScreenFile(int n, bool broken) {
  auto part = fixtures::LibraryPart(200, 100);
  RecordBytes sw = fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}});
  fixtures::BindDevice(sw, "1", "M" + std::to_string(10 + n));
  AppendControl(part->controls, sw);
  RecordBytes lamp = fixtures::Lamp("LM", Rect16{{0, 40}, {19, 59}});
  fixtures::BindDevice(lamp, "1", "M" + std::to_string(200 + n));
  AppendControl(part->controls, lamp);
  part->program.SetText("CONF\nY% = " + std::to_string(n) + "\nEND CONF\n");
  auto screen = fixtures::Screen();
  AppendPart(screen->parts, fixtures::Part("P", Rect16{{0, 0}, {199, 99}}, *part));
  std::string program = "CONF\nCYCLIC 1~D" + std::to_string(100 + n) + " * 2\nX% = " + std::to_string(n) + "\n";
  if (broken) program += "Z% = (X% +\n";
  screen->program.SetText(program + "END CONF\n");
  return EncodeScreenFile(*screen, kEverywhere, {});
}

std::string ScreenName(int n) { return "S" + std::to_string(1000 + n); }

// Until the file system's clock has passed the file's times: a status taken from then on can
// no longer miss a change of it, so the build trusts what it read of it.
void SettleTimes(const std::string& path) {
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const int64_t changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  while (kiltrum::FileClockNow() <= changed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct Build {
  std::vector<int> results;        // each call's
  std::vector<std::string> logs;   // COMPILE.ERR after each call
  std::map<std::string, plat::Bytes> outputs;  // every file the build left but its records
};

// A project of kScreens registered screens, those of broken failing.
struct AheadProject {
  AheadProject(const std::string& name, const std::vector<int>& broken) : p(name, 450) {
    p.options[0] = "FE";
    names.push_back("");
    for (int n = 1; n <= kScreens; ++n) {
      names.push_back(ScreenName(n));
      p.WritePad(names.back(), ScreenFile(n, std::find(broken.begin(), broken.end(), n) != broken.end()));
    }
    for (size_t slot = 0; slot < names.size(); ++slot) p.registrations->names[slot] = names[slot].c_str();
    SettleTimes(p.PadPath(names.back()));
  }

  // The screen calls of a build as the exports make them, in slot order (or the order of
  // slots); a build stops at its first failing screen unless goOn. after runs after each call.
  // A build that does not end leaves its run as a caller that stops without a word does.
  Build Run(unsigned threads, bool goOn, const std::function<void(int)>& after = {}, std::vector<int> slots = {},
            bool end = true) {
    kiltrum::BuildSession& s = p.session;
    s.threadLimit = threads;
    if (slots.empty())
      for (int slot = 1; slot <= kScreens; ++slot) slots.push_back(slot);
    Build b;
    for (int slot : slots) {
      const std::string pad = p.PadPath(names[size_t(slot)]);
      s.paths.Revalidate();
      s.statuses.BeginCall();
      {
        plat::PathCacheScope scope(s.paths);
        p.Bind();
        s.BeginScreenCall(pad.c_str());
        b.results.push_back(kiltrum::MakeScreenPob(s, pad.c_str()));
        s.statuses.EndCall();
      }
      b.logs.push_back(p.Log());
      if (after) after(slot);
      if (b.results.back() < 0 && !goOn) break;
    }
    if (end) s.EndBuild();
    for (const auto& e : std::filesystem::directory_iterator(p.folder)) {
      const std::string file = e.path().filename().string();
      if (file.ends_with(".PAD") || file.ends_with(".PBS")) continue;
      std::ifstream f(e.path(), std::ios::binary);
      b.outputs[file] = plat::Bytes(std::istreambuf_iterator<char>(f), {});
    }
    return b;
  }

  // The caller lets go of its registrations and makes new ones of the same names (the records
  // are borrowed for one call only).
  void RenewRegistrations() {
    std::vector<std::string> fresh(names.begin(), names.end());
    auto table = std::make_unique<MKC_REG>();
    for (size_t slot = 0; slot < fresh.size(); ++slot) table->names[slot] = fresh[slot].c_str();
    p.registrations = std::move(table);
    names = std::move(fresh);
  }

  Project p;
  std::vector<std::string> names;
};

TEST(ScreensAhead, EveryCallReportsWritesAndStopsAsOnOneThread) {
  // Four screens fail within the first batch of eight threads, one in the next.
  const std::vector<int> broken{7, 9, 10, 12, 36};
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "a build that goes on" : "a build that stops");
    AheadProject one("one" + std::to_string(goOn), broken);
    const Build reference = one.Run(1, goOn);
    ASSERT_EQ(reference.results.size(), goOn ? size_t(kScreens) : 7u);
    EXPECT_EQ(reference.results.back(), goOn ? 0 : -1);
    EXPECT_NE(reference.logs[6].find("Screen[S1007]"), std::string::npos) << reference.logs[6];
    EXPECT_EQ(reference.outputs.count("S1008.POB"), goOn ? 1u : 0u);
    for (unsigned threads : {2u, 8u}) {
      SCOPED_TRACE(threads);
      AheadProject many("many" + std::to_string(goOn) + std::to_string(threads), broken);
      const Build b = many.Run(threads, goOn, [&](int slot) {
        // The second call started the conversion of the screens after it.
        if (slot == 2) {
          const std::vector<std::string> expected(many.names.begin() + 3, many.names.end());
          EXPECT_EQ(kiltrum::screens::ScreensExpectedAhead(many.p.session), expected);
        }
      });
      EXPECT_EQ(b.results, reference.results);
      EXPECT_EQ(b.logs, reference.logs);
      EXPECT_EQ(b.outputs, reference.outputs);
      // A second build finds every screen it made current, as the one on one thread does.
      const Build again = many.Run(threads, goOn);
      EXPECT_EQ(again.results, reference.results);
      EXPECT_EQ(again.outputs, reference.outputs);
    }
  }
}

TEST(ScreensAhead, AScreenChangedAfterItsConversionAheadIsConvertedAgain) {
  AheadProject project("changed", {});
  // Screen 4 breaks once the workers have converted it ahead of its call.
  const Build b = project.Run(8, true, [&](int slot) {
    if (slot != 2) return;
    ASSERT_TRUE(kiltrum::screens::WaitConvertedAhead(project.p.session, ScreenName(4)));
    project.p.WritePad(ScreenName(4), ScreenFile(4, true));
  });
  ASSERT_EQ(b.results.size(), size_t(kScreens));
  EXPECT_EQ(b.results[3], -1);
  EXPECT_NE(b.logs[3].find("Screen[S1004]"), std::string::npos) << b.logs[3];
  EXPECT_EQ(b.outputs.count("S1004.POB"), 0u);
  EXPECT_EQ(b.outputs.count("S1005.POB"), 1u);
}

TEST(ScreensAhead, ACallOutOfOrderFindsWhatTheBuildOnOneThreadFinds) {
  // Screen 20 is called between 5 and 6 (its file is then made, and its own call later finds
  // it current); screen 9 fails, the build goes on.
  std::vector<int> slots;
  for (int slot = 1; slot <= kScreens; ++slot) {
    slots.push_back(slot);
    if (slot == 5) slots.push_back(20);
  }
  AheadProject one("order1", {9});
  const Build reference = one.Run(1, true, {}, slots);
  for (unsigned threads : {2u, 8u}) {
    SCOPED_TRACE(threads);
    AheadProject many("order" + std::to_string(threads), {9});
    const Build b = many.Run(threads, true, {}, slots);
    EXPECT_EQ(b.results, reference.results);
    EXPECT_EQ(b.logs, reference.logs);
    EXPECT_EQ(b.outputs, reference.outputs);
  }
}

TEST(ScreensAhead, ABuildStartedAtOnceAfterOneThatStoppedBuildsAsOnOneThread) {
  // The first build stops at screen 7 while the workers go on converting the screens after it;
  // the caller lets go of its records, mends screen 7 and builds again at once.
  auto twoBuilds = [](AheadProject& project, unsigned threads) {
    const Build first = project.Run(threads, false, {}, {}, false);
    EXPECT_EQ(first.results.size(), 7u);
    project.RenewRegistrations();
    project.p.WritePad(ScreenName(7), ScreenFile(7, false));
    SettleTimes(project.p.PadPath(ScreenName(7)));
    return project.Run(threads, false);
  };
  AheadProject one("stop1", {7, 30});
  const Build reference = twoBuilds(one, 1);
  ASSERT_EQ(reference.results.size(), 30u);
  for (unsigned threads : {2u, 8u}) {
    SCOPED_TRACE(threads);
    AheadProject many("stop" + std::to_string(threads), {7, 30});
    const Build b = twoBuilds(many, threads);
    EXPECT_EQ(b.results, reference.results);
    EXPECT_EQ(b.logs, reference.logs);
    EXPECT_EQ(b.outputs, reference.outputs);
  }
}

TEST(ScreensAhead, TheWorkersGoWhenTheScreensThatNeedConvertingEnd) {
  // A second build in which screens 2 and 3, and 20 to 22, were saved again: the workers
  // started for 3 are let go at 4, which is current, and others start for 21 and go at 23.
  const std::vector<int> saved{2, 3, 20, 21, 22};
  auto secondBuild = [&](AheadProject& project, unsigned threads, const std::function<void(int)>& after) {
    project.Run(threads, true);
    for (int n : saved) project.p.WritePad(ScreenName(n), ScreenFile(n, false));
    SettleTimes(project.p.PadPath(ScreenName(22)));
    return project.Run(threads, true, after);
  };
  AheadProject one("again1", {});
  const Build reference = secondBuild(one, 1, {});
  AheadProject many("again8", {});
  std::map<int, size_t> expectedAfter;
  const Build b = secondBuild(many, 8, [&](int slot) {
    expectedAfter[slot] = kiltrum::screens::ScreensExpectedAhead(many.p.session).size();
  });
  EXPECT_EQ(expectedAfter[3], size_t(kScreens - 3));
  EXPECT_EQ(expectedAfter[4], 0u) << "the workers went on past a current screen";
  EXPECT_EQ(expectedAfter[21], size_t(kScreens - 21));
  EXPECT_EQ(expectedAfter[23], 0u);
  EXPECT_EQ(b.results, reference.results);
  EXPECT_EQ(b.logs, reference.logs);
  EXPECT_EQ(b.outputs, reference.outputs);
}

}  // namespace
