// Runs every program a user starts with the command lines people try first: --help, a bad option
// or value, and an interrupt.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Starts the program in the scratch folder without a display; its output and errors go to files.
  pid_t Start(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                    "XDG_RUNTIME_DIR=" + (dir / "run").string()};
    for (char** p = environ; *p; ++p) {
      const std::string e = *p;
      if (e.rfind("DISPLAY=", 0) && e.rfind("WAYLAND_DISPLAY=", 0) && e.rfind("XDG_", 0)) env.push_back(e);
    }
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int Run(const std::vector<std::string>& argv) {
    pid_t pid = Start(argv);
    return pid > 0 ? Wait(pid) : -1;
  }
  std::string Out() { return Slurp(dir / "out"); }
  std::string Err() { return Slurp(dir / "err"); }
  // What the program left in its working folder besides its output files.
  std::vector<std::string> Left() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      if (n != "out" && n != "err") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

const char* const kPrograms[] = {QX_EXE, LUMISTO_EXE, FERRANDY_EXE, SIMPANEL_EXE, BUILDPROJECT_EXE,
                                 MAKE_SAMPLE_FILES_EXE};

TEST_F(CommandLines, HelpPrintsTheUsageOnTheOutputAndSucceeds) {
  for (const char* program : kPrograms) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(program) + " " + help);
      EXPECT_EQ(Run({program, help}), 0);
      EXPECT_NE(Lower(Out()).find("usage"), std::string::npos) << Out();
      EXPECT_EQ(Err(), "");
      EXPECT_TRUE(Left().empty());  // no folder named --help, nothing else either
    }
  }
}

// Every program a user starts names itself and the one version of the build, without a display
// (Start clears DISPLAY) and without touching its working folder.
TEST_F(CommandLines, VersionPrintsTheProgramAndTheBuildsVersion) {
  const struct {
    const char* program;
    const char* name;
  } cases[] = {{QX_EXE, "qx"}, {LUMISTO_EXE, "lumisto"}, {FERRANDY_EXE, "ferrandy"},
               {SIMPANEL_EXE, "simpanel"}, {BUILDPROJECT_EXE, "buildproject"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run({c.program, "--version"}), 0);
    EXPECT_EQ(Out(), std::string(c.name) + " " + QX_PROJECT_VERSION + "\n");
    EXPECT_EQ(Err(), "");
    EXPECT_TRUE(Left().empty());
  }
}

TEST_F(CommandLines, BadOptionsFailWithAMessageNamingTheBadValue) {
  struct Case {
    std::vector<std::string> argv;
    const char* named;
  } cases[] = {
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--resolution", "7"}, "7"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--colours", "many"}, "many"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--kind", "huge"}, "huge"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--boot", "X,1"}, "X,1"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--fault", "block:2:explode"}, "block:2:explode"},
      {{SIMPANEL_EXE, "--usb", "sock", "--packet-size"}, "--packet-size"},
      {{SIMPANEL_EXE, "--frobnicate"}, "--frobnicate"},
      {{BUILDPROJECT_EXE, "--frobnicate", "PROJ"}, "--frobnicate"},
      {{MAKE_SAMPLE_FILES_EXE, "--frobnicate"}, "--frobnicate"},
      {{LUMISTO_EXE, "--paper=B5", "LIST.TXT"}, "B5"},
      {{LUMISTO_EXE, "--code-page=abc", "LIST.TXT"}, "abc"},
      {{LUMISTO_EXE, "--frobnicate", "LIST.TXT"}, "--frobnicate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0] + " ... " + c.argv.back());
    EXPECT_NE(Run(c.argv), 0);
    EXPECT_NE(Err().find(c.named), std::string::npos) << Err();
    EXPECT_TRUE(Left().empty());
  }
}

// The editor's own flags of another letter (/Z, -q) are passed over as its command line has
// them, but not in silence; an unknown option of the GNU form is wrong usage.
TEST_F(CommandLines, TheEditorWarnsOfFlagsItPassesOver) {
  const int plain = Run({QX_EXE});
  const std::string plainErr = Err();
  EXPECT_EQ(Run({QX_EXE, "/Z", "-q"}), plain);
  EXPECT_EQ(Err(), "qx: ignored option /Z\nqx: ignored option -q\n" + plainErr);
}

// The editor measures a name of its command line as the project keeps it (code-page bytes): a
// four-kanji screen fits the 8-character limit, a fifth kanji does not.
TEST_F(CommandLines, TheEditorMeasuresNamesAsStored) {
  const std::string hyouji = "\xe8\xa1\xa8\xe7\xa4\xba";                       // 表示
  const std::string suiiHyouji = "\xe6\xb0\xb4\xe4\xbd\x8d" + hyouji;          // 水位表示
  const std::string soft = "\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88";            // ソフト
  const int plain = Run({QX_EXE});
  const std::string plainErr = Err();
  EXPECT_EQ(Run({QX_EXE, "/V", hyouji, suiiHyouji}), plain);
  EXPECT_EQ(Err(), plainErr);
  EXPECT_EQ(Run({QX_EXE, "/D", soft}), plain);
  EXPECT_EQ(Err(), plainErr);
  const std::string tooLong = suiiHyouji + "\xe7\xab\xb9";  // 水位表示竹: 10 bytes as stored
  EXPECT_EQ(Run({QX_EXE, "/V", hyouji, tooLong}), plain);
  EXPECT_EQ(Err(), "qx: ignored argument " + tooLong + "\n" + plainErr);
}

// Arguments the editor can do nothing with are refused before its window or its toolkit (which
// would ask about text that is no UTF-8 in a box of its own): the usage status and what is wrong.
TEST_F(CommandLines, TheEditorRefusesNamesItCannotUse) {
  struct Case {
    std::vector<std::string> argv;
    std::string said;
  } cases[] = {
      {{QX_EXE, "/D", "\xff\xfe"}, "qx: argument 2 is not UTF-8 text"},
      {{QX_EXE, "--folder", "\xff"}, "qx: the folder is not UTF-8 text"},
      {{QX_EXE, "/V"}, "qx: /V needs a project name and a screen name"},
      {{QX_EXE, "/V", "SAMPLE"}, "qx: /V needs a project name and a screen name"},
      {{QX_EXE, "/V", "", ""}, "qx: an empty name"},
      {{QX_EXE, "/D", ""}, "qx: an empty name"},
      {{QX_EXE, "/D"}, "qx: /D needs a project name"},
      {{QX_EXE, "/D", "SAM\nPLE"}, "qx: the name \"SAM\nPLE\" holds a control character"},
      {{QX_EXE, "/D", "A*B"}, "qx: \"A*B\" is no name of a project or a screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(Run(c.argv), 2) << Err();
    EXPECT_EQ(Err().find(c.said), 0u) << Err();
    EXPECT_NE(Err().find("Try 'qx --help' for more information."), std::string::npos) << Err();
  }
}

// Usage errors of every program: the status 2, "PROGRAM: what is wrong", and the pointer to its
// help; other refusals name what is wrong with their own status.
TEST_F(CommandLines, UsageErrorsAreWordedAlike) {
  std::ofstream(dir / "LIST.TXT") << "a.txt\n";
  const std::string longPath = "/" + std::string(5000, 'x');
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string said;  // a whole line of the error stream
  } cases[] = {
      {{FERRANDY_EXE, "--frobnicate", "A.YP5"}, 2, "ferrandy: unknown option --frobnicate"},
      {{LUMISTO_EXE, "--frobnicate", "LIST.TXT"}, 2, "lumisto: unknown option --frobnicate"},
      {{LUMISTO_EXE, "-o", "", "LIST.TXT"}, 2, "lumisto: --output needs a file name"},
      {{LUMISTO_EXE, "--printer=", "LIST.TXT"}, 2, "lumisto: --printer needs a printer name"},
      {{LUMISTO_EXE, "LIST.TXT", "-o"}, 2, "lumisto: option -o needs a value"},
      {{LUMISTO_EXE, "--no-window"}, 2, "lumisto: no list file named"},
      {{LUMISTO_EXE, "--no-window", "-d", "LIST.TXT", "LIST.TXT"}, 2,
       "lumisto: LIST.TXT is not a folder: --pdf-folder names the folder to write into (--output writes one "
       "PDF file)"},
      {{SIMPANEL_EXE, "--frobnicate"}, 2, "simpanel: unknown option --frobnicate"},
      {{SIMPANEL_EXE, "--link=tty", "--lines=lines", "--kind=huge"}, 2, "simpanel: bad value for --kind: huge"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--rom-id", "ABCDEFGHIJKLMNOPQRST"}, 2,
       "simpanel: bad value for --rom-id: ABCDEFGHIJKLMNOPQRST (7 characters)"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "stray"}, 2, "simpanel: unexpected argument stray"},
      {{SIMPANEL_EXE, "--verbose=yes"}, 2, "simpanel: option --verbose takes no value"},
      {{SIMPANEL_EXE, "--usb", "sock", "--storage", "card"}, 1, "simpanel: no such folder: card"},
      {{QX_EXE, "--frobnicate"}, 2, "qx: unknown option --frobnicate"},
      {{QX_EXE, "--folder", ""}, 2, "qx: --folder needs a folder"},
      {{QX_EXE, "--folder="}, 2, "qx: --folder needs a folder"},
      {{QX_EXE, "--folder"}, 2, "qx: option --folder needs a value"},
      {{QX_EXE, "--folder", longPath}, 1, "qx: " + longPath + ": File name too long"},
      {{BUILDPROJECT_EXE, "--frobnicate", "PROG", "PROJ"}, 2, "buildproject: unknown option --frobnicate"},
      {{BUILDPROJECT_EXE, "PROG"}, 2, "buildproject: a PROGRAM_FOLDER and a PROJECT are needed"},
      {{BUILDPROJECT_EXE, "PROG", "PROJ", "MORE"}, 2, "buildproject: one project only: MORE"},
      // Names that can name nothing are refused before the folder is opened, each by what it is.
      {{BUILDPROJECT_EXE, "", "PROJ"}, 2, "buildproject: the PROGRAM_FOLDER is empty"},
      {{BUILDPROJECT_EXE, "PROG\x01", "PROJ"}, 2,
       "buildproject: the PROGRAM_FOLDER PROG\x01: a file name that holds a control character (code 1)"},
      {{BUILDPROJECT_EXE, longPath, "PROJ"}, 2,
       "buildproject: the PROGRAM_FOLDER " + longPath.substr(0, 60) +
           "...: a file name of 5001 bytes (a path holds at most 4095)"},
      {{BUILDPROJECT_EXE, ".", "SAM\nPLE"}, 2,
       "buildproject: the PROJECT SAM\nPLE: a file name that holds a control character (code 10)"},
      {{BUILDPROJECT_EXE, ".", "\xff\xfe"}, 2,
       "buildproject: the PROJECT \uFFFD\uFFFD: a file name that is not UTF-8"},
      {{BUILDPROJECT_EXE, ".", std::string(256, 'P')}, 2,
       "buildproject: the PROJECT " + std::string(60, 'P') + "...: a file name with an element of more than 255 bytes"},
      {{QX_EXE, "--help=x"}, 2, "qx: option --help takes no value"},
      {{LUMISTO_EXE, "--help=x"}, 2, "lumisto: option --help takes no value"},
      {{BUILDPROJECT_EXE, "--help=x"}, 2, "buildproject: option --help takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(Run(c.argv), c.status) << Err();
    const std::string program = c.said.substr(0, c.said.find(':'));
    const std::string expected =
        c.said + "\n" + (c.status == 2 ? "Try '" + program + " --help' for more information.\n" : "");
    EXPECT_NE(("\n" + Err()).find("\n" + expected), std::string::npos) << Err();
    EXPECT_EQ(Out(), "");
    EXPECT_FALSE(fs::exists(dir / "card"));
  }
}

// --version is an option wherever it stands, never an unknown one.
TEST_F(CommandLines, VersionWithFurtherArgumentsStillPrintsTheVersion) {
  EXPECT_EQ(Run({BUILDPROJECT_EXE, "--version", "extra"}), 0);
  EXPECT_EQ(Out(), std::string("buildproject ") + QX_PROJECT_VERSION + "\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(CommandLines, TheSimulatedPanelRemovesItsLinkAndLineFileWhenInterrupted) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    pid_t panel = Start({SIMPANEL_EXE, "--link", (dir / "tty").string(), "--lines", (dir / "lines").string()});
    ASSERT_GT(panel, 0);
    // It says where it is once it is ready to be stopped.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Out().find("simpanel: panel on") == std::string::npos && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::is_symlink(dir / "tty"));
    EXPECT_TRUE(fs::exists(dir / "lines"));
    kill(panel, sig);
    EXPECT_EQ(Wait(panel), 0);
    EXPECT_FALSE(fs::is_symlink(dir / "tty"));
    EXPECT_FALSE(fs::exists(dir / "lines"));
  }
}

// The simulated panel makes its link and line file itself: a path that is already there is
// refused and left exactly as it was, and what the panel made before refusing is gone again.
TEST_F(CommandLines, TheSimulatedPanelRefusesALinkOrLineFileThatExists) {
  struct Case {
    const char* name;
    bool link, lines;  // which of the two exist beforehand (as the user's files)
    bool linkIsSymlink;
  } cases[] = {{"both exist", true, true, false},
               {"the link path exists", true, false, false},
               {"the line file exists", false, true, false},
               {"the link path is someone's link", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path port = dir / "port", lines = dir / "lines.txt";
    if (c.linkIsSymlink)
      fs::create_symlink("/dev/null", port);
    else if (c.link)
      std::ofstream(port) << "the user's port notes\n";
    if (c.lines) std::ofstream(lines) << "the user's lines\n";
    EXPECT_EQ(Run({SIMPANEL_EXE, "--link", port.string(), "--lines", lines.string()}), 1);
    const fs::path refused = c.lines ? lines : port;
    EXPECT_NE(Err().find("simpanel: " + refused.string() + " already exists"), std::string::npos) << Err();
    if (c.linkIsSymlink) {
      EXPECT_EQ(fs::read_symlink(port), "/dev/null");
    } else if (c.link) {
      EXPECT_EQ(Slurp(port), "the user's port notes\n");
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(port)));
    }
    if (c.lines)
      EXPECT_EQ(Slurp(lines), "the user's lines\n");
    else
      EXPECT_FALSE(fs::exists(lines));
  }
}

// Files named as arguments that are folders or cannot be read end the programs with a message
// and a status, never with an uncaught exception (a signal's status).
TEST_F(CommandLines, AFolderOrUnreadableFileAsAFileArgumentGivesAMessage) {
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "LIST.TXT") << (dir / "folder").string() << "\n";
  struct Case {
    std::vector<std::string> argv;
    int status;
    const char* said;
  } cases[] = {
      {{SIMPANEL_EXE, "--link", "p", "--lines", "l", "--upload", "folder"}, 1, "simpanel: cannot read"},
      {{SIMPANEL_EXE, "--link", "p", "--lines", "l", "--upload", "missing"}, 1, "simpanel: cannot read"},
      {{SIMPANEL_EXE, "--usb", "sock", "--storage", "LIST.TXT"}, 1, "simpanel: not a folder"},
      {{FERRANDY_EXE, "/d", "folder"}, 1, "folder: not a file"},
      {{LUMISTO_EXE, "--no-window", "-d", ".", "folder"}, 1, "No exist list file."},
      {{LUMISTO_EXE, "--no-window", "-o", "out.pdf", "LIST.TXT"}, 1, ""},
      {{BUILDPROJECT_EXE, "folder", "NOSUCH"}, 2, "cannot"},
      {{BUILDPROJECT_EXE, "LIST.TXT", "NOSUCH"}, 2, "LIST.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0] + " ... " + c.argv.back());
    const int status = Run(c.argv);
    EXPECT_EQ(status, c.status) << Out() << Err();
    EXPECT_EQ(Err().find("terminate called"), std::string::npos) << Err();
    EXPECT_NE((Out() + Err()).find(c.said), std::string::npos) << Out() << Err();
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "p")));
    EXPECT_FALSE(fs::exists(dir / "l"));
  }
}

// Every program's --help has the shape manual pages are made from: a "Usage:" line naming the
// program, option lines, and the exit statuses, one per line.
TEST_F(CommandLines, HelpGivesTheUsageTheOptionsAndTheExitStatuses) {
  const struct {
    const char* program;
    const char* name;
    std::vector<int> statuses;
  } cases[] = {{QX_EXE, "qx", {0, 1, 2}},
               {LUMISTO_EXE, "lumisto", {0, 1, 2, 3}},
               {FERRANDY_EXE, "ferrandy", {0, 1, 2}},
               {SIMPANEL_EXE, "simpanel", {0, 1, 2}},
               {BUILDPROJECT_EXE, "buildproject", {0, 1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run({c.program, "--help"}), 0);
    const std::string help = Out();
    EXPECT_EQ(help.rfind(std::string("Usage: ") + c.name + " ", 0), 0u) << help;
    EXPECT_NE(help.find("\nOptions:\n  "), std::string::npos) << help;
    EXPECT_NE(help.find("  --version  "), std::string::npos) << help;
    const size_t exit = help.find("\nExit status:\n");
    ASSERT_NE(exit, std::string::npos) << help;
    for (int status : c.statuses)
      EXPECT_NE(help.find("\n  " + std::to_string(status) + "   ", exit), std::string::npos) << status << "\n" << help;
    for (size_t at = 0, end; at < help.size(); at = end + 1) {
      end = help.find('\n', at);
      if (end == std::string::npos) end = help.size();
      EXPECT_LE(end - at, 100u) << help.substr(at, end - at);
    }
  }
}

// The loader's options are each explained, not only named.
TEST_F(CommandLines, TheLoadersHelpSaysWhatEachOptionDoes) {
  ASSERT_EQ(Run({FERRANDY_EXE, "--help"}), 0);
  const std::string help = Out();
  for (const char* option : {"/u ", "/d ", "/f ", "/k ", "/xW ", "/yH ", "/bBITS ", "/cPORT ", "/sCODE ", "/a ",
                             "/e ", "/wSIZE ", "/vSIZE ", "/usb ", "/dirFOLDER "}) {
    const size_t at = help.find(std::string("\n  ") + option);
    ASSERT_NE(at, std::string::npos) << option << "\n" << help;
    const size_t end = help.find('\n', at + 1);
    const std::string line = help.substr(at + 1, end - at - 1);
    // The option, blanks, and a few words of what it does.
    EXPECT_GT(line.size(), 2 + std::string(option).size() + 20) << line;
  }
}

// The loader started without what it needs says so and points to --help; its own box text
// stays.
TEST_F(CommandLines, TheLoaderPointsToItsHelpWhenItsCommandLineIsWrong) {
  fs::create_directories(dir / "updir");
  ASSERT_EQ(mkfifo((dir / "uppipe").c_str(), 0644), 0);
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {{FERRANDY_EXE}, 2, {"The specified file do not exist", "no file was named", "ferrandy --help"}},
      {{FERRANDY_EXE, "--frobnicate"}, 2, {"unknown option --frobnicate", "ferrandy --help"}},
      {{FERRANDY_EXE, "-x", "A.YP5"}, 2, {"unknown option -x", "ferrandy --help"}},
      {{FERRANDY_EXE, "/q"}, 2, {"The ignored command line option : /q", "no file was named", "ferrandy --help"}},
      {{FERRANDY_EXE, "/d", "MISSING.YP5"}, 1, {"The specified file do not exist", "MISSING.YP5: no such file"}},
      {{FERRANDY_EXE, ""}, 2, {"ferrandy: an empty file name", "ferrandy --help"}},
      // An upload into a folder or a pipe is refused before any port is opened.
      {{FERRANDY_EXE, "/u", "updir"}, 1, {"updir: Is a directory"}},
      {{FERRANDY_EXE, "/u", "uppipe"}, 1, {"uppipe: a pipe, not a plain file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no arguments");
    EXPECT_EQ(Run(c.argv), c.status) << Out() << Err();
    for (const std::string& s : c.said) EXPECT_NE(Err().find(s), std::string::npos) << s << "\n" << Err();
  }
}

// The list printer names what is wrong with its output: a folder given as the PDF file is refused
// before anything is printed, never "lumisto: " with nothing after it.
TEST_F(CommandLines, TheListPrinterRefusesAFolderAsItsPdfFile) {
  fs::create_directories(dir / "outdir");
  std::ofstream(dir / "a.txt") << "hello\n";
  std::ofstream(dir / "LIST.TXT") << (dir / "a.txt").string() << "\n";
  EXPECT_EQ(Run({LUMISTO_EXE, "--no-window", "-o", "outdir", "LIST.TXT"}), 2);
  EXPECT_NE(Err().find("lumisto: outdir is a folder"), std::string::npos) << Err();
  EXPECT_EQ(Err().find("lumisto: \n"), std::string::npos) << Err();
  EXPECT_EQ(Out().find("print end"), std::string::npos) << Out();
  EXPECT_TRUE(fs::is_empty(dir / "outdir"));
}

}  // namespace
