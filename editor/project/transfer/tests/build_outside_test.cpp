// The command-line build seen from outside, as another process sees its files: two projects of one
// program folder built at once while a third process writes into the program's temporary folder,
// builds killed at each rename and at points between, and what stands at the transmission file's
// name. Every transmission file under its name is whole and equal to a lone build's, or absent.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Starts argv with standard output and error into out; the process id.
pid_t Start(const std::vector<std::string>& argv, const fs::path& out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The exit status, or 128 + the signal that ended it.
int Wait(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunProcess(const std::vector<std::string>& argv, const fs::path& out) { return Wait(Start(argv, out)); }

// Files whose bytes hold the time they were made: the build's records, not its outputs.
bool TimeStamped(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".BLD" || e == ".CMB" || e == ".ENS" || e == ".PBS" || e == ".LZS" || e == ".LNK";
}

// Every output of a project's output folders by name (time-stamped records aside).
std::map<std::string, std::string> Outputs(const fs::path& project) {
  std::map<std::string, std::string> out;
  for (const char* folder : {"OBJ", "OBJ3"}) {
    if (!fs::is_directory(project / folder)) continue;
    for (const auto& e : fs::directory_iterator(project / folder))
      if (e.is_regular_file() && !TimeStamped(e.path()))
        out[std::string(folder) + "/" + e.path().filename().string()] = Slurp(e.path());
  }
  return out;
}

// A count the environment may set for a longer run (QX_OUTSIDE_TRIES=100), else the suite's own.
int CountFromEnvironment(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return *end == '\0' && n > 0 && n <= 100000 ? static_cast<int>(n) : fallback;
}

// Another process that keeps writing the scratch files of the program's temporary folder, plants a
// dot-file and a link to a file outside there, from its start until it is stopped. It says it has
// begun by the file "begun" once each file was written at least once.
class OutsideWriter {
 public:
  OutsideWriter(const fs::path& tmp, const fs::path& outside, const fs::path& work) : stop_(work / "stop-writer") {
    fs::remove(stop_);
    const fs::path begun = work / "writer-begun";
    fs::remove(begun);
    const std::string script =
        "d=\"$1\"; i=0; ln -sf \"$4\" \"$d/.LINK.TXT\"; while [ ! -e \"$2\" ]; do "
        "printf 'from outside %d' $i > \"$d/\\$TMP\\$TMP.BIN\"; printf 'ZZZ%d' $i > \"$d/\\$TMP\\$UPX.LZH\"; "
        "printf '[planted]\\r\\n' > \"$d/SAMPLE.PRO\"; printf 'planted %d' $i > \"$d/.STRAY.TXT\"; "
        "[ $i = 0 ] && : > \"$3\"; i=$((i+1)); done";
    fs::create_directories(tmp);
    pid_ = Start({"sh", "-c", script, "sh", tmp.string(), stop_.string(), begun.string(), outside.string()},
                 work / "writer.txt");
    // The builds start once the writer has said it has begun (or has ended, which the test sees).
    while (pid_ > 0 && !fs::exists(begun) && ::waitpid(pid_, nullptr, WNOHANG) == 0) std::this_thread::yield();
  }
  ~OutsideWriter() { Stop(); }
  // The writer's exit status (0 when it wrote until told to stop).
  int Stop() {
    if (pid_ <= 0) return status_;
    Spit(stop_, "");
    status_ = Wait(pid_);
    pid_ = -1;
    return status_;
  }

 private:
  fs::path stop_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// The leak check of a sanitized build does not work under a tracer.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool StraceWorks(const fs::path& dir) {
  return RunProcess({"strace", "-f", "-o", "/dev/null", "true"}, dir / "strace-check.txt") == 0;
}

class BuildOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(QX_TEST_TMP) / ("outside-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  // A fresh copy of the bundled samples.
  fs::path Fresh(const std::string& name) {
    const fs::path prog = root / name;
    fs::remove_all(prog);
    fs::copy(fs::path(QX_SOURCE_DIR) / "samples", prog, fs::copy_options::recursive);
    return prog;
  }
  int Build(const fs::path& prog, const std::string& project, const std::string& log = "build.txt") {
    return RunProcess({BUILDPROJECT, prog.string(), project}, root / log);
  }
  // The outputs of lone builds of SAMPLE and SAMPLE3.
  void LoneBuilds() {
    const fs::path prog = Fresh("lone");
    ASSERT_EQ(Build(prog, "SAMPLE"), 0) << Slurp(root / "build.txt");
    ASSERT_EQ(Build(prog, "SAMPLE3"), 0) << Slurp(root / "build.txt");
    lone = Outputs(prog / "SAMPLE");
    lone3 = Outputs(prog / "SAMPLE3");
    ASSERT_TRUE(lone.count("OBJ/SAMPLE.YP5"));
    ASSERT_TRUE(lone3.count("OBJ/SAMPLE3.YP3"));
  }
  std::string Output(const std::string& log = "build.txt") { return Slurp(root / log); }

  fs::path root;
  std::map<std::string, std::string> lone, lone3;
};

// Two projects of one program folder built at once, while another process keeps writing the
// scratch files of the temporary folder and plants a dot-file and a link there: each build packs
// its own project only, and every output equals a lone build's. QX_OUTSIDE_TRIES sets how often
// (the suite tries 30 times).
TEST_F(BuildOutside, TwoProjectsBuiltAtOnceEqualLoneBuilds) {
  ASSERT_NO_FATAL_FAILURE(LoneBuilds());
  Spit(root / "outside.txt", "bytes from outside the project\n");
  const int tries = CountFromEnvironment("QX_OUTSIDE_TRIES", 30);
  int equal = 0;
  for (int t = 0; t < tries; ++t) {
    const fs::path prog = Fresh("both");
    OutsideWriter writer(prog / "QX_TMP", root / "outside.txt", root);
    const pid_t a = Start({BUILDPROJECT, prog.string(), "SAMPLE"}, root / "a.txt");
    // The second build starts 0 to 80 ms after the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(t * 37 % 81));
    const pid_t b = Start({BUILDPROJECT, prog.string(), "SAMPLE3"}, root / "b.txt");
    const int ra = Wait(a), rb = Wait(b);
    ASSERT_EQ(writer.Stop(), 0) << Output("writer.txt");
    ASSERT_EQ(ra, 0) << "try " << t << "\n" << Output("a.txt");
    ASSERT_EQ(rb, 0) << "try " << t << "\n" << Output("b.txt");
    const auto got = Outputs(prog / "SAMPLE"), got3 = Outputs(prog / "SAMPLE3");
    for (const auto& [name, bytes] : lone) ASSERT_EQ(got.count(name) ? got.at(name) : "-", bytes) << "try " << t << " " << name;
    for (const auto& [name, bytes] : lone3) ASSERT_EQ(got3.count(name) ? got3.at(name) : "-", bytes) << "try " << t << " " << name;
    EXPECT_EQ(got.size(), lone.size()) << "try " << t;
    EXPECT_EQ(got3.size(), lone3.size()) << "try " << t;
    // The builds leave nothing of their own in the temporary folder.
    for (const auto& e : fs::directory_iterator(prog / "QX_TMP"))
      EXPECT_EQ(e.path().filename().string().rfind("combine.", 0), std::string::npos) << e.path();
    equal += !HasFailure();
  }
  std::printf("two projects built at once: %d tries, every output equal to a lone build's in %d\n", tries, equal);
}

// Builds one after another while another process keeps writing the temporary folder's scratch
// files, a dot-file and a link: each equals a lone build, and the outside file is not packed.
TEST_F(BuildOutside, BuildsWhileAnotherProcessWritesTheTemporaryFolderEqualALoneBuild) {
  ASSERT_NO_FATAL_FAILURE(LoneBuilds());
  const std::string outside = "bytes from outside the project, never packed\n";
  Spit(root / "outside.txt", outside);
  const int builds = CountFromEnvironment("QX_OUTSIDE_WRITER_BUILDS", 10);
  const fs::path prog = Fresh("written");
  OutsideWriter writer(prog / "QX_TMP", root / "outside.txt", root);
  for (int n = 0; n < builds; ++n) {
    // Each build starts from no output, as the first build of a project does.
    fs::remove_all(prog / "SAMPLE/OBJ");
    fs::remove_all(prog / "SAMPLE/OBJ3");
    ASSERT_EQ(Build(prog, "SAMPLE"), 0) << "build " << n << "\n" << Output();
    const auto got = Outputs(prog / "SAMPLE");
    for (const auto& [name, bytes] : lone) ASSERT_EQ(got.count(name) ? got.at(name) : "-", bytes) << "build " << n << " " << name;
    EXPECT_EQ(got.size(), lone.size()) << "build " << n;
    EXPECT_EQ(got.at("OBJ/SAMPLE.YP5").find("from outside"), std::string::npos);
  }
  EXPECT_EQ(writer.Stop(), 0) << Output("writer.txt");
}

// strace of a build: the transmission file's name is never opened for writing; the file is made
// under a temporary name and renamed into place once.
TEST_F(BuildOutside, NoOpenOfTheFinalNameForWriting) {
  if (!StraceWorks(root)) GTEST_SKIP() << "strace cannot trace here";
  for (const char* project : {"SAMPLE", "SAMPLE3"}) {
    const fs::path prog = Fresh(project);
    const fs::path trace = root / (std::string(project) + ".trace");
    ASSERT_EQ(RunProcess({"strace", "-E", kNoLeakCheck, "-f", "-o", trace.string(), "-e", "trace=open,openat,openat2,rename,renameat,renameat2",
                   BUILDPROJECT, prog.string(), project},
                  root / "build.txt"),
              0)
        << Output();
    const std::string name = std::string(project) + (std::string(project) == "SAMPLE" ? ".YP5\"" : ".YP3\"");
    std::istringstream lines(Slurp(trace));
    int renamedInto = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("OBJ/" + name) == std::string::npos) continue;
      if (line.find("open") != std::string::npos) {
        EXPECT_EQ(line.find("O_WRONLY"), std::string::npos) << line;
        EXPECT_EQ(line.find("O_RDWR"), std::string::npos) << line;
      }
      if (line.find("rename") != std::string::npos && line.find(", \"") != std::string::npos &&
          line.rfind("OBJ/" + name) > line.find(", \""))
        ++renamedInto;
    }
    EXPECT_EQ(renamedInto, 1) << project;
  }
}

// What a traced call wrote or renamed, as a kill point is named: the file a write went to or the
// name a rename put in place, without the process number and count of a temporary file's name.
std::string KillPointName(const std::string& line) {
  static const std::regex written("^write\\(\\d+<([^>]*)>"), renamed("^rename\\w*\\(.*\"([^\"]*)\"\\)"),
      temporary("\\.\\d+\\.\\d+\\.tmp$");
  std::smatch m;
  std::string name;
  if (std::regex_search(line, m, written)) {
    const std::string target = m[1];
    name = "write " + (target.rfind("pipe:", 0) == 0 ? std::string("pipe") : fs::path(target).filename().string());
  } else if (std::regex_search(line, m, renamed)) {
    name = "rename to " + fs::path(std::string(m[1])).filename().string();
  } else {
    return "?";
  }
  return std::regex_replace(name, temporary, ".*.tmp");
}

// Builds killed at every rename and at writes chosen at random, about 30 in all
// (QX_OUTSIDE_KILLS sets how many; QX_OUTSIDE_KILL_SEED repeats a run's choice): the transmission
// file's name holds a whole file equal to a lone build's, or nothing; the next build makes it
// whole. Prints how often each kill point was hit.
TEST_F(BuildOutside, AKilledBuildLeavesAWholeFileOrNone) {
  if (!StraceWorks(root)) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_NO_FATAL_FAILURE(LoneBuilds());
  // Every call of a whole build, in order, each by the point it names.
  std::map<std::string, std::vector<std::string>> calls;
  {
    const fs::path prog = Fresh("count");
    const fs::path trace = root / "count.trace";
    ASSERT_EQ(RunProcess({"strace", "-E", kNoLeakCheck, "-y", "-o", trace.string(), "-e", "trace=rename,renameat,renameat2,write",
                   BUILDPROJECT, prog.string(), "SAMPLE"},
                  root / "build.txt"),
              0);
    std::istringstream lines(Slurp(trace));
    const std::regex call("^(rename|renameat|renameat2|write)\\(");
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
      if (std::regex_search(line, m, call)) calls[m[1]].push_back(KillPointName(line));
  }
  // Every rename, and writes at random so that about 30 builds are killed in all.
  struct Point {
    std::string call;
    int n;
    std::string name;
  };
  std::vector<Point> points;
  int renames = 0;
  for (const char* r : {"rename", "renameat", "renameat2"})
    for (size_t n = 1; n <= calls[r].size(); ++n, ++renames) points.push_back({r, int(n), calls[r][n - 1]});
  const std::vector<std::string>& writes = calls["write"];
  const int kills = CountFromEnvironment("QX_OUTSIDE_KILLS", 30);
  const int spread = std::max(1, kills - renames);
  const unsigned seed = static_cast<unsigned>(CountFromEnvironment("QX_OUTSIDE_KILL_SEED", int(std::random_device{}() % 100000 + 1)));
  std::mt19937 random(seed);
  for (int k = 0; k < spread && !writes.empty(); ++k) {
    const int n = std::uniform_int_distribution<int>(1, int(writes.size()))(random);
    points.push_back({"write", n, writes[size_t(n - 1)]});
  }
  ASSERT_FALSE(points.empty());
  struct Hits {
    int hit = 0, killed = 0, whole = 0, none = 0;
  };
  std::map<std::string, Hits> byPoint;
  int killed = 0, whole = 0, none = 0, point = 0;
  for (const Point& p : points) {
    ++point;
    const std::string at = p.call + " " + std::to_string(p.n) + " (" + p.name + ")";
    const fs::path prog = Fresh("killed");
    // An earlier whole file of the project stands under the name when the build starts.
    fs::create_directories(prog / "SAMPLE/OBJ");
    const std::string before = lone.at("OBJ/SAMPLE.YP5");
    Spit(prog / "SAMPLE/OBJ/SAMPLE.YP5", before);
    const int r = RunProcess({"strace", "-E", kNoLeakCheck, "-o", "/dev/null", "-e", "trace=" + p.call,
                       "-e", "inject=" + p.call + ":signal=KILL:when=" + std::to_string(p.n), BUILDPROJECT,
                       prog.string(), "SAMPLE"},
                      root / "build.txt");
    Hits& h = byPoint[p.name];
    ++h.hit;
    killed += r != 0;
    h.killed += r != 0;
    const fs::path file = prog / "SAMPLE/OBJ/SAMPLE.YP5";
    if (fs::exists(file)) {
      ++whole;
      ++h.whole;
      // Killed before its rename the earlier file stays; killed after it, the new one is whole.
      const std::string left = Slurp(file);
      ASSERT_TRUE(left == before || left == lone.at("OBJ/SAMPLE.YP5")) << at << ": a file not whole under the name";
    } else {
      ++none;
      ++h.none;
    }
    // The next build mends what the killed one left (checked after every rename and some writes).
    if (p.call != "write" || point % 5 == 0) {
      ASSERT_EQ(Build(prog, "SAMPLE"), 0) << at << "\n" << Output();
      ASSERT_EQ(Slurp(file), lone.at("OBJ/SAMPLE.YP5")) << at << ": the next build";
    }
  }
  std::printf("kill points: %zu (%d renames, %d writes chosen of %zu, seed %u), builds killed %d; whole file left %d, none %d\n",
              points.size(), renames, spread, writes.size(), seed, killed, whole, none);
  for (const auto& [name, h] : byPoint)
    std::printf("  %-32s hit %2d, killed %2d, whole file left %2d, none %2d\n", name.c_str(), h.hit, h.killed, h.whole,
                h.none);
  EXPECT_GT(killed, 0);
}

// What stands at the transmission file's name and is no file the build replaces (a pipe, a link to
// a pipe, a read-only file) stays, and the build fails naming it with the reason; a link to a plain
// file is replaced by the file, and what it reached is left alone.
TEST_F(BuildOutside, WhatTheBuildDoesNotReplaceAtTheNameStays) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    const char* reason;
  };
  const fs::path victim = root / "victim.txt";
  const std::vector<Case> cases = {
      {"pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "pipe"},
      {"link to a pipe",
       [this](const fs::path& f) {
         ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
         fs::create_symlink(root / "fifo", f);
       },
       "pipe"},
      {"read-only file",
       [](const fs::path& f) {
         Spit(f, "mine");
         fs::permissions(f, fs::perms::owner_read);
       },
       "ermission denied"},
  };
  for (const Case& c : cases) {
    fs::remove(root / "fifo");
    const fs::path prog = Fresh("name");
    fs::create_directories(prog / "SAMPLE/OBJ");
    const fs::path file = prog / "SAMPLE/OBJ/SAMPLE.YP5";
    c.plant(file);
    if (::geteuid() == 0 && std::string(c.what) == "read-only file") continue;  // root writes anyway
    struct stat before;
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    EXPECT_EQ(Build(prog, "SAMPLE"), 1) << c.what << "\n" << Output();
    struct stat after;
    ASSERT_EQ(::lstat(file.c_str(), &after), 0) << c.what << ": removed";
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    const std::string out = Output();
    EXPECT_NE(out.find("Cannot write the transmission file["), std::string::npos) << out;
    EXPECT_NE(out.find("SAMPLE.YP5: "), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << "\n" << out;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
  }
  // A link to a plain file elsewhere: the build puts its file in place of the link.
  Spit(victim, "victim");
  const fs::path prog = Fresh("link");
  fs::create_directories(prog / "SAMPLE/OBJ");
  fs::create_symlink(victim, prog / "SAMPLE/OBJ/SAMPLE.YP5");
  EXPECT_EQ(Build(prog, "SAMPLE"), 0) << Output();
  EXPECT_FALSE(fs::is_symlink(prog / "SAMPLE/OBJ/SAMPLE.YP5"));
  EXPECT_EQ(Slurp(victim), "victim");
}

// The temporary folder replaced by a pipe, a file or a link that reaches nothing: the build fails
// and says which folder and why; a settings file that is a folder is refused by name.
TEST_F(BuildOutside, AnUnusableTemporaryFolderIsNamed) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "named pipe, not a folder"},
      {"file", [](const fs::path& f) { Spit(f, "x"); }, "a file, not a folder"},
      {"dangling link", [](const fs::path& f) { fs::create_symlink("/nonexistent/qx-tmp", f); }, "symbolic link"},
  };
  for (const Case& c : cases) {
    const fs::path prog = Fresh("tmp");
    fs::remove_all(prog / "QX_TMP");
    c.plant(prog / "QX_TMP");
    EXPECT_EQ(Build(prog, "SAMPLE"), 1) << c.what << "\n" << Output();
    const std::string out = Output();
    EXPECT_NE(out.find("QX_TMP: "), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << "\n" << out;
    EXPECT_FALSE(fs::exists(prog / "SAMPLE/OBJ/SAMPLE.YP5")) << c.what;
  }
  const fs::path prog = Fresh("ini");
  fs::remove(prog / "QX.INI");
  fs::create_directories(prog / "QX.INI");
  EXPECT_EQ(Build(prog, "SAMPLE"), 2);
  EXPECT_NE(Output().find("QX.INI: Is a directory"), std::string::npos) << Output();
}

// The calls of the kinds named (strace's -e trace=) that a whole build makes, in order, as strace
// shows them with the files of their descriptors (-y).
std::vector<std::string> TracedCalls(const fs::path& prog, const std::string& project, const std::string& calls,
                                     const fs::path& trace, const fs::path& out) {
  std::vector<std::string> lines;
  if (RunProcess({"strace", "-E", kNoLeakCheck, "-y", "-o", trace.string(), "-e", "trace=" + calls, BUILDPROJECT,
                  prog.string(), project},
                 out) < 0)
    return lines;
  std::istringstream in(Slurp(trace));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) lines.push_back(line);
  return lines;
}

// The 1-based number among the calls of its own kind of the first call (or the last, from the
// end) whose line matches; 0 when none does.
int CallNumber(const std::vector<std::string>& lines, const std::string& call, const std::regex& match, bool last = false) {
  int n = 0, found = 0;
  for (const std::string& line : lines) {
    if (line.rfind(call + "(", 0) != 0) continue;
    ++n;
    if (std::regex_search(line, match)) {
      found = n;
      if (!last) break;
    }
  }
  return found;
}

// A build stopped by strace just after the n-th call of a kind (a SIGSTOP sent as that call
// returns), held while whileStopped runs, then let go to its end. The build's exit status; -1 when
// it never reached the call.
int BuildStoppedAfter(const fs::path& prog, const std::string& project, const std::string& call, int n,
                      const std::function<void()>& whileStopped, const fs::path& out) {
  const fs::path trace = out.string() + ".trace";
  fs::remove(trace);
  const pid_t tracer = Start({"strace", "-E", kNoLeakCheck, "-o", trace.string(), "-e", "trace=" + call, "-e",
                              "inject=" + call + ":signal=STOP:when=" + std::to_string(n), BUILDPROJECT, prog.string(),
                              project},
                             out);
  if (tracer < 0) return -1;
  // strace's word that the build has stopped, or strace's end when the build never got there.
  for (;;) {
    if (Slurp(trace).find("--- stopped by SIGSTOP ---") != std::string::npos) break;
    int status = 0;
    if (::waitpid(tracer, &status, WNOHANG) == tracer) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::string children = Slurp("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
  const pid_t build = static_cast<pid_t>(std::atoi(children.c_str()));
  whileStopped();
  if (build > 0) ::kill(build, SIGCONT);
  return Wait(tracer);
}

// The program's scratch folders of the combine (QX_TMP/combine.XXXXXX).
std::vector<fs::path> CombineFolders(const fs::path& prog) {
  std::vector<fs::path> found;
  if (!fs::is_directory(prog / "QX_TMP")) return found;
  for (const auto& e : fs::directory_iterator(prog / "QX_TMP"))
    if (e.path().filename().string().rfind("combine.", 0) == 0) found.push_back(e.path());
  return found;
}

// A second name of a file outside swapped in at the build log while the build runs, after the
// screens and before the project's messages: the messages go into a log of the build's own, and
// the outside file keeps its bytes. (Planted before the build, the name is made anew as well.)
TEST_F(BuildOutside, ALinkSwappedInAtTheLogDuringABuildTakesNoMessage) {
  if (!StraceWorks(root)) GTEST_SKIP() << "strace cannot trace here";
  // A bitmap the project shows is missing: the project's link logs it, after every screen.
  auto fixture = [this](const std::string& name) {
    const fs::path prog = Fresh(name);
    fs::remove(prog / "LIB/BMP/LOGO.BMP");
    return prog;
  };
  const std::vector<std::string> calls =
      TracedCalls(fixture("count"), "SAMPLE", "openat,write", root / "count.trace", root / "build.txt");
  ASSERT_NE(Output().find("Bitmap[LOGO.BMP] does not exist"), std::string::npos) << Output();
  // The last file the screens read: the last screen file opened.
  const int after = CallNumber(calls, "openat", std::regex("\\.PAD\""), true);
  ASSERT_GT(after, 0);
  const std::string outside = "bytes of a file outside the project\n";
  int tries = 0, kept = 0;
  for (const bool planted : {false, true}) {
    SCOPED_TRACE(planted ? "planted before the build" : "swapped in during the build");
    ++tries;
    const fs::path prog = fixture("log");
    Spit(root / "outside.txt", outside);
    const fs::path log = prog / "SAMPLE/OBJ/COMPILE.ERR";
    auto swap = [&] {
      fs::create_directories(log.parent_path());
      fs::remove(log);
      fs::create_hard_link(root / "outside.txt", log);
    };
    int r;
    if (planted) {
      swap();
      r = Build(prog, "SAMPLE");
    } else {
      r = BuildStoppedAfter(prog, "SAMPLE", "openat", after, swap, root / "build.txt");
    }
    EXPECT_EQ(r, 1) << Output();
    EXPECT_EQ(Slurp(root / "outside.txt"), outside);
    EXPECT_EQ(fs::hard_link_count(root / "outside.txt"), 1u);
    EXPECT_EQ(fs::hard_link_count(log), 1u);
    EXPECT_NE(Slurp(log).find("Bitmap[LOGO.BMP] does not exist.(EL040)"), std::string::npos) << Slurp(log);
    kept += !HasFailure();
  }
  std::printf("a second name of an outside file at the build log: %d tries, outside file kept in %d\n", tries, kept);
}

// Another process swaps the transmission file's temporary for a link to a file outside (or a file
// of its own) while the build runs: before the build's last look at its temporary, or between that
// look and the rename. The build fails and says so; no link and no file of the other process
// stands under the name, and what the link leads to keeps its bytes. The next build is whole.
TEST_F(BuildOutside, ATemporarySwappedDuringABuildIsNotPutInPlace) {
  if (!StraceWorks(root)) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_NO_FATAL_FAILURE(LoneBuilds());
  const std::string statCalls = "newfstatat,lstat,statx";
  const std::vector<std::string> calls = TracedCalls(Fresh("count"), "SAMPLE", statCalls, root / "count.trace", root / "build.txt");
  // The looks at the temporary name of the transmission file, which follow no link.
  const std::regex temporary("\"[^\"]*/\\.SAMPLE\\.YP5\\.\\d+\\.\\d+\\.tmp\".*AT_SYMLINK_NOFOLLOW");
  struct Point {
    std::string call;
    int n;
    const char* what;
  };
  std::vector<Point> points;
  for (const std::string& call : {std::string("newfstatat"), std::string("lstat"), std::string("statx")}) {
    const int first = CallNumber(calls, call, temporary), last = CallNumber(calls, call, temporary, true);
    if (first > 0) points.push_back({call, first, "after the first look"});
    if (last > first) points.push_back({call, last, "after the last look"});
  }
  ASSERT_FALSE(points.empty()) << Slurp(root / "count.trace");
  const std::string outside = "bytes of a file outside the project\n";
  int tries = 0, refused = 0;
  for (const Point& p : points) {
    for (const bool link : {true, false}) {
      SCOPED_TRACE(std::string(p.what) + (link ? ": a link" : ": a file"));
      ++tries;
      const fs::path prog = Fresh("swap");
      Spit(root / "outside.txt", outside);
      const fs::path obj = prog / "SAMPLE/OBJ";
      auto swap = [&] {
        for (const auto& e : fs::directory_iterator(obj)) {
          const std::string leaf = e.path().filename().string();
          if (leaf.rfind(".SAMPLE.YP5.", 0) != 0) continue;
          fs::rename(e.path(), root / "moved.tmp");
          if (link)
            fs::create_symlink(root / "outside.txt", e.path());
          else
            Spit(e.path(), outside);
        }
      };
      EXPECT_EQ(BuildStoppedAfter(prog, "SAMPLE", p.call, p.n, swap, root / "build.txt"), 1) << Output();
      EXPECT_NE(Output().find("replaced by another process"), std::string::npos) << Output();
      EXPECT_FALSE(fs::is_symlink(obj / "SAMPLE.YP5"));
      EXPECT_NE(Slurp(obj / "SAMPLE.YP5"), outside);
      EXPECT_EQ(Slurp(root / "outside.txt"), outside);
      ASSERT_EQ(Build(prog, "SAMPLE"), 0) << Output();
      EXPECT_EQ(Slurp(obj / "SAMPLE.YP5"), lone.at("OBJ/SAMPLE.YP5"));
      refused += !HasFailure();
    }
  }
  std::printf("a temporary swapped during the build: %d tries, refused and named in %d\n", tries, refused);
}

// A build killed while its combine folder stands leaves it; a later build removes it, but not the
// folder of a build that is still running (held stopped meanwhile), nor anything else in the
// temporary folder. A folder that another process keeps writing into while its build ends is
// removed by a later build once the writing has stopped.
TEST_F(BuildOutside, ALaterBuildRemovesTheScratchFoldersOfEndedBuildsOnly) {
  if (!StraceWorks(root)) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_NO_FATAL_FAILURE(LoneBuilds());
  const std::vector<std::string> calls =
      TracedCalls(Fresh("count"), "SAMPLE", "rename,renameat,renameat2", root / "count.trace", root / "build.txt");
  // The combine puts the transmission file with the project in place while its folder stands.
  std::string call;
  int n = 0;
  for (const char* c : {"rename", "renameat", "renameat2"})
    if (!n) {
      n = CallNumber(calls, c, std::regex("/SAMPLE\\.YP5\"[^\"]*$"), true);
      call = c;
    }
  ASSERT_GT(n, 0) << Slurp(root / "count.trace");

  const fs::path prog = Fresh("scratch");
  fs::create_directories(prog / "QX_TMP");
  Spit(prog / "QX_TMP/KEEP.TXT", "another program's file");
  EXPECT_EQ(RunProcess({"strace", "-E", kNoLeakCheck, "-o", "/dev/null", "-e", "trace=" + call, "-e",
                        "inject=" + call + ":signal=KILL:when=" + std::to_string(n), BUILDPROJECT, prog.string(), "SAMPLE"},
                       root / "build.txt"),
            128 + SIGKILL);
  const std::vector<fs::path> killed = CombineFolders(prog);
  ASSERT_EQ(killed.size(), 1u) << "the killed build's folder";

  // A build of the other project while SAMPLE's build is held at the same point (the held build
  // starts from no output, as the counted one did).
  fs::remove_all(prog / "SAMPLE/OBJ");
  fs::remove_all(prog / "SAMPLE/OBJ3");
  std::vector<fs::path> whileHeld;
  int other = -1;
  const int held = BuildStoppedAfter(
      prog, "SAMPLE", call, n,
      [&] {
        other = Build(prog, "SAMPLE3", "other.txt");
        whileHeld = CombineFolders(prog);
      },
      root / "held.txt");
  EXPECT_EQ(other, 0) << Output("other.txt");
  EXPECT_EQ(held, 0) << Output("held.txt");
  ASSERT_EQ(whileHeld.size(), 1u) << "only the held build's folder stands while it is held";
  EXPECT_NE(whileHeld[0], killed[0]);
  EXPECT_EQ(Slurp(prog / "SAMPLE/OBJ/SAMPLE.YP5"), lone.at("OBJ/SAMPLE.YP5"));
  EXPECT_TRUE(CombineFolders(prog).empty());

  // Another process that keeps writing into every combine folder while a build runs.
  const fs::path stop = root / "stop-filler";
  const pid_t filler = Start({"sh", "-c",
                              "i=0; while [ ! -e \"$2\" ]; do for d in \"$1\"/combine.*/; do "
                              "[ -d \"$d\" ] && printf x > \"$d/f$i\" 2>/dev/null; done; i=$((i+1)); done",
                              "sh", (prog / "QX_TMP").string(), stop.string()},
                             root / "filler.txt");
  EXPECT_EQ(Build(prog, "SAMPLE3", "filled.txt"), 0) << Output("filled.txt");
  Spit(stop, "");
  EXPECT_EQ(Wait(filler), 0);
  const size_t leftAfterFilling = CombineFolders(prog).size();
  EXPECT_EQ(Build(prog, "SAMPLE"), 0) << Output();
  EXPECT_TRUE(CombineFolders(prog).empty());
  EXPECT_EQ(Slurp(prog / "QX_TMP/KEEP.TXT"), "another program's file");
  std::printf("scratch folders: killed build's removed by the next, held build's kept; a filled folder left by "
              "its build %zu time(s), removed by the next build\n",
              leftAfterFilling);
}

}  // namespace
