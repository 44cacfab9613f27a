// The command-line build against what else may be at its files: another build of the same
// project, special files and links among its inputs and outputs, names that leave their folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "tools/buildproject/tests/build_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

std::string CopySample(const std::string& name) {
  const std::string copy = std::string(QX_TEST_TMP) + "/guard-" + name + "/";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(kSamples, copy, fs::copy_options::recursive);
  return copy;
}

// Starts buildproject with its output and errors in a file; returns the process.
pid_t StartBuild(const std::string& folder, const std::string& project, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string program = BUILDPROJECT;
  std::vector<char*> argv = {program.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(project.c_str()),
                             nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, BUILDPROJECT, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::string& path) {
  auto bytes = plat::LoadFile(path);
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A build that finds its project's output folder held by another build stops at once with a
// message that names the other one, and leaves the other's files alone.
TEST(BuildGuard, ASecondBuildOfTheProjectStopsAndNamesTheFirst) {
  const std::string folder = CopySample("held");
  const std::string obj = folder + "SAMPLE/OBJ/";
  fs::create_directories(obj);
  const int held = ::open(obj.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("....error: the project is being built by "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(process " + std::to_string(getpid()) + ") in its output folder " + obj), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(obj + "SAMPLE.YP5"));
  EXPECT_FALSE(fs::exists(obj + "MAIN.POB"));
  // The holder gone (as a killed build's descriptors go), the next build runs.
  ::close(held);
  r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 0) << r.output;
}

// Two builds of one project started together: each either builds the whole file or stops naming
// the other, and the file left is the one a build alone makes.
TEST(BuildGuard, TwoBuildsStartedTogetherLeaveTheFileOfOne) {
  const std::string folder = CopySample("together");
  KeepProjectOut(folder, "SAMPLE");
  const std::string yp5 = folder + "SAMPLE/OBJ/SAMPLE.YP5";
  ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
  const std::string alone = Text(yp5);
  ASSERT_FALSE(alone.empty());
  int stopped = 0;
  for (int round = 0; round < 6; ++round) {
    fs::remove_all(folder + "SAMPLE/OBJ");
    const std::string logA = folder + "a.log", logB = folder + "b.log";
    const pid_t a = StartBuild(folder, "SAMPLE", logA), b = StartBuild(folder, "SAMPLE", logB);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int sa = ExitStatus(a), sb = ExitStatus(b);
    for (auto [status, log] : {std::pair{sa, logA}, std::pair{sb, logB}}) {
      const std::string out = Text(log);
      if (status == 0) continue;
      EXPECT_EQ(status, 1) << out;
      EXPECT_NE(out.find("the project is being built by buildproject (process "), std::string::npos) << out;
      ++stopped;
    }
    EXPECT_TRUE(sa == 0 || sb == 0);
    EXPECT_TRUE(Text(yp5) == alone) << "round " << round;
  }
  std::printf("builds stopped by the other build: %d of 6 rounds\n", stopped);
}

// The stamp file takes the records of converted screens as a file of its own: a second name of it
// (as a linked copy of the project folder leaves) or a symbolic link at its name is replaced, and
// the other file stays as it was.
TEST(BuildGuard, TheStampFileIsAFileOfItsOwn) {
  for (bool hard : {true, false}) {
    SCOPED_TRACE(hard);
    const std::string folder = CopySample(hard ? "stamps-hard" : "stamps-symbolic");
    const std::string obj = folder + "SAMPLE/OBJ/", pbs = obj + "SAMPLE.PBS", other = folder + "other.PBS";
    ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
    if (hard) {
      fs::create_hard_link(pbs, other);
    } else {
      fs::copy_file(pbs, other);
      fs::remove(pbs);
      fs::create_symlink(other, pbs);
    }
    const std::string before = Text(other);
    ASSERT_FALSE(before.empty());
    fs::remove(obj + "MAIN.POB");  // converted again, so its record is appended
    CommandOutcome r = BuildProject(folder, "SAMPLE");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Text(other), before);
    EXPECT_FALSE(fs::is_symlink(pbs));
    EXPECT_EQ(fs::hard_link_count(pbs), 1u);
    EXPECT_TRUE(fs::is_regular_file(pbs));
    EXPECT_NE(Text(pbs).find("MAIN"), std::string::npos);
    // The next build finds MAIN's record there and leaves the screen alone.
    const auto made = fs::last_write_time(obj + "MAIN.POB");
    ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
    EXPECT_EQ(fs::last_write_time(obj + "MAIN.POB"), made);
  }
}

// The project on the command line is a project's name: a path there is a usage error, and
// nothing is built or written anywhere.
TEST(BuildGuard, AProjectThatIsAPathIsRefused) {
  const std::string folder = CopySample("path-name");
  for (const char* name : {"../SYSTEM/SAMPLE", "SAMPLE/../SAMPLE", "..", "SUB\\SAMPLE"}) {
    SCOPED_TRACE(name);
    CommandOutcome r = BuildProject(folder, name);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(std::string("buildproject: the PROJECT is a project's name, not a path: ") + name),
              std::string::npos)
        << r.output;
  }
  EXPECT_FALSE(fs::exists(folder + "SAMPLE/OBJ"));
  EXPECT_FALSE(fs::exists(folder + "SAMPLE/SYSTEM"));
}

// Runs buildproject with a time limit: a build that waits at a pipe or reads without end is
// stopped (status 124) instead of holding up the tests.
CommandOutcome BuildWithin(const std::string& folder, const std::string& project) {
  return RunCommand("timeout -s KILL 120 '" + std::string(BUILDPROJECT) + "' '" + folder + "' '" + project + "' 2>&1");
}

// The inputs of a build that are read whole, with the kind of input each is.
struct WholeInput {
  const char* path;
  plat::InputKind kind;
};
const WholeInput kWholeInputs[] = {
    {"QX.INI", plat::InputKind::Settings},         {"SYSTEM/SAMPLE.PRO", plat::InputKind::Settings},
    {"SYSTEM/ENTRY.INI", plat::InputKind::Settings}, {"SYSTEM/COM10.PT5", plat::InputKind::Driver},
    {"SAMPLE/MAIN.PAD", plat::InputKind::DataFile},  {"SAMPLE/SAMPLE.REG", plat::InputKind::Registration},
    {"SAMPLE/SAMPLE.STR", plat::InputKind::Texts},   {"SAMPLE/SAMPLE.BPL", plat::InputKind::BitmapPad},
    {"LIB/SAMPLE.PLB", plat::InputKind::Library},
};

std::string LeafName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The output names the file and, after the name (on its line or the next, as a message box puts
// it), says why it was refused.
bool SaysWhy(const std::string& output, const std::string& path, const std::string& why) {
  const size_t named = output.find(LeafName(path));
  return named != std::string::npos && output.find(why, named) != std::string::npos;
}

// A pipe or an endless device among the build's inputs is refused at once and the build fails
// with a message that names the input and says what it is; none of them is waited at or read
// without end.
TEST(BuildGuard, AnInputThatIsNoPlainFileIsRefusedByName) {
  for (const WholeInput& in : kWholeInputs) {
    for (bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(in.path) + (pipe ? " as a pipe" : " linked to /dev/zero"));
      const std::string folder = CopySample("special-input");
      const std::string path = folder + in.path;
      fs::remove(path);
      if (pipe)
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      else
        fs::create_symlink("/dev/zero", path);
      CommandOutcome r = BuildWithin(folder, "SAMPLE");
      EXPECT_TRUE(r.status == 1 || r.status == 2) << r.status << "\n" << r.output;
      EXPECT_TRUE(SaysWhy(r.output, path, pipe ? "a pipe, not a plain file" : "a device, not a plain file"))
          << r.output;
    }
  }
}

// An input larger than its kind can be is refused by its size before it is read, with its name
// and that reason; one of exactly its kind's size is not refused for its size (its content may
// still fail the build). The files are sparse: their size costs no disk. A screen of its whole
// size would be built and packed, which takes long: the build library's own test reads one.
TEST(BuildGuard, AnInputLargerThanItsKindCanBeIsRefusedBeforeItIsRead) {
  for (const WholeInput& in : kWholeInputs) {
    const int64_t limit = plat::InputLimit(in.kind);
    for (int64_t size : {limit + 1, limit}) {
      if (size == limit && in.kind == plat::InputKind::DataFile) continue;
      SCOPED_TRACE(std::string(in.path) + " of " + std::to_string(size) + " bytes");
      const std::string folder = CopySample("large-input");
      const std::string path = folder + in.path;
      ASSERT_EQ(::truncate(path.c_str(), size), 0);
      CommandOutcome r = BuildWithin(folder, "SAMPLE");
      if (size > limit) {
        EXPECT_TRUE(r.status == 1 || r.status == 2) << r.status << "\n" << r.output;
        EXPECT_TRUE(SaysWhy(r.output, path, plat::TooLargeText(limit))) << r.output;
      } else {
        EXPECT_NE(r.status, 137) << r.output;  // stopped by the time limit
        EXPECT_EQ(r.output.find("larger than such a file can be"), std::string::npos) << r.output;
      }
    }
  }
}

// A pipe or a link to a device at an output of the build is never waited at nor written into: an
// intermediate file takes its place; the transmission file, saved whole and never renamed over
// such a node, fails the build with its name and leaves the node as it is, build after build.
TEST(BuildGuard, AnOutputThatIsNoPlainFileIsNeitherWaitedAtNorWrittenInto) {
  for (const char* output : {"SAMPLE.YP5", "SAMPLE.PBS", "SAMPLE.BLD", "MAIN.POB"}) {
    for (bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(output) + (pipe ? " as a pipe" : " linked to /dev/null"));
      const std::string folder = CopySample("special-output");
      const std::string obj = folder + "SAMPLE/OBJ/";
      fs::create_directories(obj);
      if (pipe)
        ASSERT_EQ(mkfifo((obj + output).c_str(), 0644), 0);
      else
        fs::create_symlink("/dev/null", obj + output);
      CommandOutcome r = BuildWithin(folder, "SAMPLE");
      if (std::string(output) == "SAMPLE.YP5") {
        for (int build = 0; build < 2; ++build) {
          EXPECT_EQ(r.status, 1) << r.output;
          EXPECT_NE(r.output.find("Cannot write the transmission file[" + obj + output + "]"), std::string::npos)
              << r.output;
          EXPECT_EQ(pipe, fs::is_fifo(fs::symlink_status(obj + output))) << r.output;
          EXPECT_EQ(!pipe, fs::is_symlink(fs::symlink_status(obj + output))) << r.output;
          r = BuildWithin(folder, "SAMPLE");
        }
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        continue;
      }
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(obj + output))) << r.output;
      EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
  }
}

// A write probe that a killed build left in an output folder is removed by the next build; a
// project file that is a link to a device is named as such, not as missing; a standard output
// that cannot be written is said on standard error.
TEST(BuildGuard, LeftoversDevicesAndALostOutputAreSaid) {
  const std::string folder = CopySample("leftovers");
  const std::string obj = folder + "SAMPLE/OBJ/";
  fs::create_directories(obj);
  ASSERT_TRUE(plat::SaveFile(obj + ".qx-write-check.99999", plat::Bytes{}));
  ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
  EXPECT_FALSE(fs::exists(obj + ".qx-write-check.99999"));

  CommandOutcome r = RunCommand("'" + std::string(BUILDPROJECT) + "' '" + folder + "' SAMPLE 2>&1 >/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("buildproject: cannot write the build's messages to the standard output"),
            std::string::npos)
      << r.output;

  fs::remove(folder + "SYSTEM/SAMPLE.PRO");
  fs::create_symlink("/dev/null", folder + "SYSTEM/SAMPLE.PRO");
  r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("SAMPLE.PRO: a device, not a plain file"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("there is no project file"), std::string::npos) << r.output;
}

}  // namespace
