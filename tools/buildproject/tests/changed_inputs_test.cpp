// A build after a change that whole-second modification times do not show (contents replaced
// with the time put back, a save within the second of the last build, a link to a changed copy,
// a library bitmap replaced by an older file) writes the same transmission file as a build from
// nothing of the same files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "model/data_file.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "tools/buildproject/tests/build_run.h"

namespace {

namespace fs = std::filesystem;

const Rect16 kEverywhere{Point16{-32768, -32768}, Point16{32767, 32767}};

Rect16 Box(int l, int t, int r, int b) { return Rect16{MakePoint16(l, t), MakePoint16(r, b)}; }

// A screen of the sample's kind: a title bar when asked, a text naming n, a part whose switch is on
// M0<n>, and the program.
plat::Bytes SwitchScreen(int n, bool titleBar, const std::string& program) {
  auto s = fixtures::Screen(640, 480, 4, 16);
  if (titleBar) AppendDrawing(s->drawings, fixtures::Rectangle(Box(0, 0, 639, 39), 1, 1, 1, 1));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(16, 12), "Screen " + std::to_string(n), 15));
  auto part = fixtures::LibraryPart(400, 100, 4, 16);
  auto sw = fixtures::Switch("RUN", Box(20, 20, 99, 79));
  fixtures::BindDevice(sw, "00", "M0" + std::to_string(n));
  AppendControl(part->controls, sw);
  AppendPart(s->parts, fixtures::Part("P1", Box(40, 120, 439, 219), *part));
  s->program.SetText(program);
  return EncodeScreenFile(*s, kEverywhere, {});
}

// A screen of drawings, a part with controls bound to the sample's devices and a short
// program; screens of different n have the same size and different contents.
plat::Bytes NumberedScreen(int n) {
  return SwitchScreen(n, true, "CONF\nDIM A%\nA% = A% + " + std::to_string(n) + "\nEND CONF\n");
}

void Save(const std::string& path, const plat::Bytes& bytes) {
  ASSERT_TRUE(plat::SaveFile(path, bytes)) << path;
}

// Sets a file's modification time (the link itself is never changed).
void SetTime(const std::string& path, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

timespec TimeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

constexpr timespec kLongAgo{978307200, 0};  // 2001-01-01

struct Case {
  const char* what;
  std::function<void(const std::string& folder)> change;
};

// A new copy of the samples below the root, the project's outputs kept out of it; its folder.
std::string FreshSamples(const std::string& root, const std::string& project) {
  const std::string folder = root + "project/";
  fs::remove_all(root);
  fs::create_directories(folder);
  fs::copy(std::string(QX_SOURCE_DIR) + "/samples/", folder, fs::copy_options::recursive);
  KeepProjectOut(folder, project);
  return folder;
}

// For each case: a copy of the samples with the project's screens saved long ago (prepare),
// built, changed, built again; the transmission file must be the one a build from nothing of
// the changed files writes.
void ExpectEveryChangeSent(const std::string& project, const char* transmission,
                           const std::function<void(const std::string& folder)>& prepare,
                           std::span<const Case> cases) {
  const std::string root = std::string(QX_TEST_TMP) + "/changed-inputs/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = FreshSamples(root, project);
    prepare(folder);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string output = folder + project + "/OBJ/" + transmission;

    CommandOutcome first = BuildProject(folder, project);
    ASSERT_EQ(first.status, 0) << first.output;
    auto before = plat::LoadFile(output);
    ASSERT_TRUE(before.ok());
    c.change(folder);
    if (::testing::Test::HasFatalFailure()) return;
    CommandOutcome next = BuildProject(folder, project);
    ASSERT_EQ(next.status, 0) << next.output;
    auto built = plat::LoadFile(output);
    ASSERT_TRUE(built.ok());

    fs::remove_all(folder + project + "/OBJ");
    fs::remove_all(folder + project + "/OBJ3");
    CommandOutcome clean = BuildProject(folder, project);
    ASSERT_EQ(clean.status, 0) << clean.output;
    auto fromNothing = plat::LoadFile(output);
    ASSERT_TRUE(fromNothing.ok());
    EXPECT_NE(*fromNothing, *before) << "the change does not show in the transmission file";
    EXPECT_TRUE(*built == *fromNothing) << "the build after the change sent stale data";
  }
}

TEST(ChangedInputs, TheNextBuildWritesWhatABuildFromNothingWrites) {
  const Case cases[] = {
      {"a screen rewritten in place with its size kept and its time put back",
       [](const std::string& f) {
         const std::string pad = f + "SAMPLE/SETTING.PAD";
         const timespec before = TimeOf(pad);
         Save(pad, NumberedScreen(202));
         SetTime(pad, before);
       }},
      {"a screen saved within the second in which its compiled file was written",
       [](const std::string& f) {
         const std::string pad = f + "SAMPLE/SETTING.PAD";
         Save(pad, NumberedScreen(202));
         timespec pob = TimeOf(f + "SAMPLE/OBJ/SETTING.POB");
         pob.tv_nsec = 999999999;
         SetTime(pad, pob);
       }},
      {"a screen replaced by a link to a changed copy with an old time",
       [](const std::string& f) {
         const std::string copy = f + "elsewhere.PAD";
         Save(copy, NumberedScreen(202));
         SetTime(copy, kLongAgo);
         fs::remove(f + "SAMPLE/SETTING.PAD");
         fs::create_symlink(copy, f + "SAMPLE/SETTING.PAD");
       }},
      {"a library bitmap replaced by another with an older time",
       [](const std::string& f) {
         const std::string logo = f + "LIB/BMP/LOGO.BMP";
         auto other = plat::LoadFile(f + "LIB/BMP/PLANT.BMP");
         ASSERT_TRUE(other.ok());
         Save(logo, *other);
         SetTime(logo, kLongAgo);
       }},
  };
  ExpectEveryChangeSent("SAMPLE", "SAMPLE.YP5",
                        [](const std::string& folder) {
                          Save(folder + "SAMPLE/SETTING.PAD", NumberedScreen(201));
                          SetTime(folder + "SAMPLE/SETTING.PAD", kLongAgo);
                        },
                        cases);
}

// A screen of the sample's kind whose part runs program (a later screen's addresses of the
// global variables move with the variables of the screens before it).
plat::Bytes ScreenWithProgram(int n, const std::string& program) { return SwitchScreen(n, false, program); }

// Flips one byte of a file in place, its size and modification time kept.
void FlipByte(const std::string& path, size_t at) {
  const timespec before = TimeOf(path);
  auto bytes = plat::LoadFile(path);
  ASSERT_TRUE(bytes.ok()) << path;
  ASSERT_LT(at, bytes->size()) << path;
  (*bytes)[at] ^= 0x5A;
  Save(path, *bytes);
  SetTime(path, before);
}

// The link takes the compiled screens it read last time from its record ("<project>.LNK")
// while their files are as recorded: after each change the build writes what a build from
// nothing of the same files writes.
TEST(ChangedInputs, ALinkFromItsRecordWritesWhatABuildFromNothingWrites) {
  auto program = [](const std::string& globals, const std::string& uses) {
    return "CONF\nGLOBAL " + globals + "\nDIM A%\nA% = 1\n" + uses + "END CONF\n";
  };
  auto setting = [&](const std::string& globals, const std::string& uses) {
    return [=](const std::string& f) { Save(f + "SAMPLE/SETTING.PAD", ScreenWithProgram(2, program(globals, uses))); };
  };
  auto removeLevel = [](const std::string& f) {
    const std::string reg = f + "SAMPLE/SAMPLE.REG";
    auto bytes = plat::LoadFile(reg);
    ASSERT_TRUE(bytes.ok());
    std::string text(bytes->begin(), bytes->end());
    const size_t at = text.find("0004=LEVEL\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.erase(at, 12);
    Save(reg, plat::Bytes(text.begin(), text.end()));
  };
  struct LinkCase {
    const char* what;
    std::function<void(const std::string& folder)> change;
    bool shows;  // the change reaches the transmission file
  };
  const LinkCase cases[] = {
      {"a screen that adds a global variable", setting("G1%, G2%", "G1% = 2\nG2% = 3\n"), true},
      {"a screen that removes a global variable", setting("G2%", "G2% = 3\n"), true},
      {"a screen that renames a global variable", setting("H1%", "H1% = 2\n"), true},
      {"a screen removed from the project", removeLevel, true},
      {"a screen compiled by a build that stopped before its link",
       [&](const std::string& f) {
         setting("G1%, G2%", "G2% = 5\n")(f);
         const std::string trend = f + "SAMPLE/TREND.PAD";
         auto kept = plat::LoadFile(trend);
         ASSERT_TRUE(kept.ok());
         Save(trend, ScreenWithProgram(3, "CONF\nA% = (\nEND CONF\n"));
         CommandOutcome failed = BuildProject(f, "SAMPLE");
         ASSERT_NE(failed.status, 0) << failed.output;
         ASSERT_NE(failed.output.find("Deal with screen SETTING"), std::string::npos) << failed.output;
         Save(trend, *kept);
       },
       true},
      {"a screen compiled by a build whose link left the record as it was",
       [&](const std::string& f) {
         // One screen of thirteen changed: the record keeps its old image of SETTING.
         setting("G1%, G2%", "G2% = 6\n")(f);
         CommandOutcome between = BuildProject(f, "SAMPLE");
         ASSERT_EQ(between.status, 0) << between.output;
         Save(f + "SAMPLE/TREND.PAD", ScreenWithProgram(3, program("G1%, G3%", "G3% = 7\n")));
       },
       true},
      {"a compiled screen changed with its size and time put back",
       [](const std::string& f) { FlipByte(f + "SAMPLE/OBJ/TREND.POB", 200); }, false},
      {"a damaged record, and a screen changed",
       [&](const std::string& f) {
         setting("G1%", "G1% = 4\n")(f);
         const std::string record = f + "SAMPLE/OBJ/SAMPLE.LNK";
         for (size_t at = 64; at < fs::file_size(record); at += 997) FlipByte(record, at);
       },
       true},
  };
  const std::string root = std::string(QX_TEST_TMP) + "/changed-inputs/";
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = FreshSamples(root, "SAMPLE");
    setting("G1%", "G1% = 2\n")(folder);
    Save(folder + "SAMPLE/TREND.PAD", ScreenWithProgram(3, program("G1%, G3%", "G3% = G1%\n")));
    // Eight screens more, so that a build of one changed screen keeps the record as it is.
    {
      const std::string reg = folder + "SAMPLE/SAMPLE.REG";
      auto bytes = plat::LoadFile(reg);
      ASSERT_TRUE(bytes.ok());
      std::string text(bytes->begin(), bytes->end()), more;
      for (int n = 5; n <= 12; ++n) {
        const std::string name = "MORE" + std::to_string(n);
        more += "00" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "=" + name + "\r\n";
        Save(folder + "SAMPLE/" + name + ".PAD", ScreenWithProgram(n, program("G1%", "A% = " + std::to_string(n) + "\n")));
      }
      const size_t at = text.find("0004=LEVEL\r\n");
      ASSERT_NE(at, std::string::npos) << text;
      text.insert(at + 12, more);
      Save(reg, plat::Bytes(text.begin(), text.end()));
    }
    const std::string output = folder + "SAMPLE/OBJ/SAMPLE.YP5";

    CommandOutcome first = BuildProject(folder, "SAMPLE");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(folder + "SAMPLE/OBJ/SAMPLE.LNK"));
    auto before = plat::LoadFile(output);
    ASSERT_TRUE(before.ok());
    c.change(folder);
    if (HasFatalFailure()) return;
    CommandOutcome next = BuildProject(folder, "SAMPLE");
    ASSERT_EQ(next.status, 0) << next.output;
    auto built = plat::LoadFile(output);
    ASSERT_TRUE(built.ok());

    fs::remove_all(folder + "SAMPLE/OBJ");
    CommandOutcome clean = BuildProject(folder, "SAMPLE");
    ASSERT_EQ(clean.status, 0) << clean.output;
    auto fromNothing = plat::LoadFile(output);
    ASSERT_TRUE(fromNothing.ok());
    EXPECT_EQ(*fromNothing != *before, c.shows) << "the change shows (or not) in the transmission file";
    EXPECT_TRUE(*built == *fromNothing) << "the build after the change sent stale data";
  }
}

// The first-generation panels' screens go through two converted files (PAC, then PO3).
TEST(ChangedInputs, AFirstGenerationBuildWritesWhatABuildFromNothingWrites) {
  // MAIN takes LEVEL's contents (a different screen of the same project).
  auto swap = [](const std::string& f) {
    auto level = plat::LoadFile(f + "SAMPLE3/LEVEL.PAD");
    ASSERT_TRUE(level.ok());
    Save(f + "SAMPLE3/MAIN.PAD", *level);
  };
  const Case cases[] = {
      {"a screen rewritten in place with its time put back",
       [&](const std::string& f) {
         const std::string pad = f + "SAMPLE3/MAIN.PAD";
         const timespec before = TimeOf(pad);
         swap(f);
         SetTime(pad, before);
       }},
      {"a screen replaced by a link to a changed copy with an old time",
       [](const std::string& f) {
         const std::string copy = f + "elsewhere.PAD";
         fs::copy_file(f + "SAMPLE3/LEVEL.PAD", copy);
         SetTime(copy, kLongAgo);
         fs::remove(f + "SAMPLE3/MAIN.PAD");
         fs::create_symlink(copy, f + "SAMPLE3/MAIN.PAD");
       }},
  };
  ExpectEveryChangeSent("SAMPLE3", "SAMPLE3.YP3",
                        [](const std::string& folder) {
                          for (const auto& e : fs::directory_iterator(folder + "SAMPLE3"))
                            SetTime(e.path().string(), timespec{kLongAgo.tv_sec + 60, 0});
                        },
                        cases);
}

}  // namespace
