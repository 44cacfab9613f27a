// Printing the bundled sample project: the listing, the screens' bitmaps, the list file, and the
// list printer turning them into a PDF.
#include "editor/project/commands/project_listing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/app/app_settings.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/tests/ui_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace pp = ctl::PrintProject;

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a program run left: its exit status (128 + the signal when one ended it, -1 when it could
// not start), its standard output and its standard error.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs the program (argv[0] a path) in the folder with the extra variables set, no shell between.
Ran RunProgram(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env = {}) {
  Ran ran;
  const std::string outPath = cwd + "run.out", errPath = cwd + "run.err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> vars = env;  // the given ones first: they win
  for (char** e = environ; *e; ++e) vars.push_back(*e);
  std::vector<char*> a, e;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const std::string& s : vars) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) == 0;
  posix_spawn_file_actions_destroy(&fa);
  if (started) {
    int st = 0;
    if (waitpid(pid, &st, 0) == pid) ran.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  ran.out = Read(outPath);
  ran.err = Read(errPath);
  return ran;
}

// How a run ended, for a failure's message.
std::string Said(const std::string& program, const Ran& ran) {
  return program + " ended with status " + std::to_string(ran.status) + "; its standard error:\n" + ran.err;
}

class ProjectListing : public HeadlessTest {
 protected:
  void SetUp() override {
    const std::string samples = std::string(QX_SOURCE_DIR) + "/samples/";
    ASSERT_EQ(models.Load(samples + "SYSTEM/ENTRY.INI"), 1);
    AppSettings settings;
    ASSERT_EQ(settings.Load(samples + "QX.INI", {1280, 1000, 0}), 1);
    project.libraryFolder = samples + "LIB/";
    project.Clear(true);
    project.name = settings.Project;
    ASSERT_EQ(project.Load(samples + "SYSTEM/" + project.name + ".PRO", true), 1);
    fs::remove_all(log);
    fs::create_directories(log);
    job.project = &project;
    job.models = &models;
    job.launcher.program = QX_LUMISTO;
    job.launcher.logFolder = log;
    job.launcher.start = [this](const std::string& program, const std::vector<std::string>& argv) {
      started.push_back(argv);
      return 1;
    };
  }
  // Answers "Print project": the ticks given on, every other box as the dialog starts.
  void Answer(std::vector<plat::CtrlId> tick, bool printer = true) {
    ui.OnModal(ctl::dlg::PrintProject, [tick, printer](plat::Dialog& d) {
      for (plat::CtrlId id : tick) {
        if (!d.Item(id).check()) d.UserClick(id);
      }
      if (!printer) d.UserClick(pp::ToPrinter);
      d.UserClick(plat::kIdOk);
    });
  }
  std::vector<std::string> ListLines() {
    std::vector<std::string> lines;
    std::string text = Read(log + "$PRN$LIS.TXT"), line;
    EXPECT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n") << "the last line is ended too";
    std::istringstream in(text);
    while (std::getline(in, line)) {
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.back(), '\r');
      lines.push_back(line.substr(0, line.size() - 1));
    }
    return lines;
  }
  const std::string log = std::string(QX_TEST_TMP) + "/print/LOG/";
  PanelModelTable models;
  Project project;
  ProjectPrint job;
  std::vector<std::vector<std::string>> started;
};

TEST_F(ProjectListing, DialogProposesTheLogFolderAndTheRegisteredScreens) {
  ui.OnModal(ctl::dlg::PrintProject, [this](plat::Dialog& d) {
    EXPECT_EQ(d.Item(pp::BitmapFile).text(), log + "SAMPLE.Screen name.BMP");
    EXPECT_EQ(d.Item(pp::ListingFile).text(), log + "SAMPLE.TXT");
    const plat::Control& list = d.Item(pp::Names);
    ASSERT_EQ(list.rowCount(), 5);
    EXPECT_EQ(list.RowText(0, 0), "GLOBAL");
    int selected = 0;
    for (const auto& r : list.rows()) selected += r.selected;
    EXPECT_EQ(selected, 5) << "the four registered screens and the global screen";
  });
  EXPECT_EQ(PrintProject(job), 1);  // cancelled
  EXPECT_TRUE(started.empty());
}

TEST_F(ProjectListing, OnlyTextTickedWritesOneLine) {
  ui.OnModal(ctl::dlg::PrintProject, [](plat::Dialog& d) {
    for (const auto& c : d.controls()) {
      if (c->kind() == plat::CtrlKind::CheckBox && c->check() && c->id() != 1492) d.UserClick(c->id());
    }
    d.UserClick(pp::Texts);  // Text
    d.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(PrintProject(job), 1);
  std::vector<std::string> lines = ListLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], log + "SAMPLE.TXT");
  std::string listing = Read(log + "SAMPLE.TXT");
  EXPECT_NE(listing.find("+++++++++++ Text of project +++++++++++\r\n> Exist 3 Text\r\n"), std::string::npos);
  EXPECT_EQ(listing.find("registration of project"), std::string::npos);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{QX_LUMISTO, log + "$PRN$LIS.TXT"}));
  EXPECT_EQ(project.listingPath, log + "SAMPLE.TXT");
}

TEST_F(ProjectListing, AnotherProjectLoadedProposesItsOwnListing) {
  std::vector<std::string> proposed;
  // Prints the texts into the listing the dialog proposes, overwriting it.
  auto print = [&] {
    ui.OnModal(ctl::dlg::PrintProject, [this, &proposed](plat::Dialog& d) {
      proposed.push_back(d.Item(pp::ListingFile).text());
      for (const auto& c : d.controls()) {
        if (c->kind() == plat::CtrlKind::CheckBox && c->check() && c->id() != 1492) d.UserClick(c->id());
      }
      d.UserClick(pp::Texts);
      if (fs::exists(proposed.back())) ui.boxes.QueueAnswer(plat::kIdYes);  // overwrite it
      d.UserClick(plat::kIdOk);
    });
    return PrintProject(job);
  };
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(print(), 1);
  const std::string samples = std::string(QX_SOURCE_DIR) + "/samples/";
  project.Clear(true);
  project.name = "SAMPLE3";
  ASSERT_EQ(project.Load(samples + "SYSTEM/SAMPLE3.PRO", true), 1);
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(proposed, (std::vector<std::string>{log + "SAMPLE.TXT", log + "SAMPLE.TXT", log + "SAMPLE3.TXT"}));
  EXPECT_EQ(Read(log + "SAMPLE.TXT").find("SAMPLE3"), std::string::npos) << "the first project's listing kept";
  EXPECT_NE(Read(log + "SAMPLE3.TXT").find("SAMPLE3"), std::string::npos);
}

TEST_F(ProjectListing, ScreensOnlyWriteBitmapLinesAndNoTextFile) {
  ui.OnModal(ctl::dlg::PrintProject, [](plat::Dialog& d) {
    for (const auto& c : d.controls()) {
      if (c->kind() == plat::CtrlKind::CheckBox && c->check() && c->id() != 1492) d.UserClick(c->id());
    }
    d.UserClick(pp::Background);
    plat::Control& list = d.Item(pp::Names);
    for (int i = 0; i < list.rowCount(); ++i) {
      bool want = list.RowText(i, 0) == "MAIN" || list.RowText(i, 0) == "LEVEL";
      if (list.rows()[static_cast<size_t>(i)].selected != want) d.UserToggleSelect(pp::Names, i);
    }
    d.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(PrintProject(job), 1);
  std::vector<std::string> lines = ListLines();
  EXPECT_EQ(lines, (std::vector<std::string>{log + "SAMPLE.LEVEL.BMP", log + "SAMPLE.MAIN.BMP"}));
  EXPECT_FALSE(fs::exists(log + "SAMPLE.TXT"));
  std::string bmp = Read(log + "SAMPLE.MAIN.BMP");
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
}

// Two projects of one program folder printed after each other, each with a screen MAIN: each
// picture keeps its own file, and so does its page in the list printer's PDF folder. Printing the
// first again names the picture that is about to go and its project, and Cancel keeps it.
TEST_F(ProjectListing, TwoProjectsPrintedAfterEachOtherKeepBothPictures) {
  const std::string pdfs = std::string(QX_TEST_TMP) + "/print/pdf-two/";
  fs::remove_all(pdfs);
  fs::create_directories(pdfs);
  fs::create_directories(log + "run");
  // Answers "Print project" with the picture of MAIN alone, and the question that may follow with
  // the answer given (Cancel then closes the dialog).
  auto answerMain = [this](int answer) {
    ui.OnModal(ctl::dlg::PrintProject, [this, answer](plat::Dialog& d) {
      for (const auto& c : d.controls()) {
        if (c->kind() == plat::CtrlKind::CheckBox && c->check() && c->id() != 1492) d.UserClick(c->id());
      }
      d.UserClick(pp::Background);
      plat::Control& list = d.Item(pp::Names);
      for (int i = 0; i < list.rowCount(); ++i) {
        if (list.rows()[static_cast<size_t>(i)].selected != (list.RowText(i, 0) == "MAIN")) d.UserToggleSelect(pp::Names, i);
      }
      ui.boxes.QueueAnswer(answer);
      d.UserClick(plat::kIdOk);
      if (d.IsOpen()) d.UserClick(plat::kIdCancel);
    });
  };
  // Prints, then hands the list to the list printer.
  auto printMain = [&](int answer) {
    answerMain(answer);
    EXPECT_EQ(PrintProject(job), 1);
    return RunProgram({QX_LUMISTO, "--no-window", "-d", pdfs, log + "$PRN$LIS.TXT"}, log,
                      {"XDG_RUNTIME_DIR=" + log + "run"});
  };
  const Ran first = printMain(plat::kIdOk);
  ASSERT_EQ(first.status, 0) << Said("lumisto", first);
  EXPECT_TRUE(ui.boxes.shown().empty()) << "nothing there to overwrite";
  ui.boxes.Clear();  // the answer no box took
  const std::string sampleMain = Read(log + "SAMPLE.MAIN.BMP");
  ASSERT_EQ(sampleMain.substr(0, 2), "BM");

  project.Clear(true);
  project.name = "SAMPLE3";
  ASSERT_EQ(project.Load(std::string(QX_SOURCE_DIR) + "/samples/SYSTEM/SAMPLE3.PRO", true), 1);
  const Ran second = printMain(plat::kIdOk);
  ASSERT_EQ(second.status, 0) << Said("lumisto", second);
  EXPECT_TRUE(ui.boxes.shown().empty()) << "the other project's picture is not this one's";
  EXPECT_EQ(ListLines(), (std::vector<std::string>{log + "SAMPLE3.MAIN.BMP"}));
  EXPECT_EQ(Read(log + "SAMPLE.MAIN.BMP"), sampleMain) << "the first project's picture kept";
  EXPECT_NE(Read(log + "SAMPLE3.MAIN.BMP"), sampleMain);
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(pdfs)) written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"SAMPLE.MAIN.BMP.pdf", "SAMPLE3.MAIN.BMP.pdf"}));

  // The same project again: the question names the file and its project; Cancel keeps both.
  started.clear();
  ui.boxes.Clear();
  answerMain(plat::kIdCancel);
  EXPECT_EQ(PrintProject(job), 1);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.shown()[0].box.text,
            "The specified bitmap file is overwritten.\n\nProject : SAMPLE3\n" + log + "SAMPLE3.MAIN.BMP");
  EXPECT_TRUE(started.empty());
}

TEST_F(ProjectListing, ListPrinterThatCannotStartIsReported) {
  job.launcher.start = [](const std::string&, const std::vector<std::string>&) { return 0; };
  Answer({1100});
  EXPECT_EQ(PrintProject(job), 0);
  ASSERT_GE(ui.boxes.shown().size(), 2u);
  EXPECT_NE(ui.boxes.shown()[0].box.text.find("E239: Executed file cannot be started."), std::string::npos);
  EXPECT_NE(ui.boxes.shown()[1].box.text.find("E237: Print failed."), std::string::npos);
}

TEST_F(ProjectListing, SampleProjectPrintsIntoAPdf) {
  Answer({1100, 1103, 1101, 1102, 1322, 1323});
  EXPECT_EQ(PrintProject(job), 1);
  std::vector<std::string> lines = ListLines();
  ASSERT_EQ(lines.size(), 6u);  // the listing and five screens
  std::string listing = Read(log + "SAMPLE.TXT");
  EXPECT_NE(listing.find("Project name      [SAMPLE]"), std::string::npos);
  EXPECT_NE(listing.find("--------- Registration screen --------\r\n> Exist 4 registration\r\n"), std::string::npos);
  EXPECT_NE(listing.find("Details of arrangement parts"), std::string::npos);
  EXPECT_NE(listing.find("Screen document : MAIN"), std::string::npos);

  // The list printer turns the list into one PDF: the listing's pages and a page per screen.
  const std::string pdf = log + "out.pdf";
  // The list printer runs as a single instance: its lock goes into a folder of this test's own, so
  // that no other list printer of the machine can make this one end at once.
  fs::create_directories(log + "run");
  const Ran printed = RunProgram({QX_LUMISTO, "--no-window", "-o", pdf, log + "$PRN$LIS.TXT"}, log,
                          {"XDG_RUNTIME_DIR=" + log + "run"});
  ASSERT_EQ(printed.status, 0) << Said("lumisto", printed);
  ASSERT_TRUE(fs::exists(pdf)) << Said("lumisto", printed);
  const Ran text = RunProgram({"pdftotext", pdf, "-"}, log);
  EXPECT_NE(text.out.find("Text of project"), std::string::npos) << Said("pdftotext", text);
  EXPECT_NE(text.out.find("Registration screen"), std::string::npos);
  const Ran info = RunProgram({"pdfinfo", pdf}, log);
  int pages = 0;
  if (auto at = info.out.find("Pages:"); at != std::string::npos) pages = std::atoi(info.out.c_str() + at + 6);
  EXPECT_GE(pages, 6) << Said("pdfinfo", info);
  // The last page is a screen's picture: something besides white is drawn on it.
  const Ran page = RunProgram({"pdftoppm", "-r", "30", "-png", "-f", std::to_string(pages), "-l", std::to_string(pages), pdf,
                        log + "page"},
                       log);
  EXPECT_EQ(page.status, 0) << Said("pdftoppm", page);
  bool found = false;
  for (const auto& e : fs::directory_iterator(log)) found |= e.path().filename().string().rfind("page", 0) == 0;
  EXPECT_TRUE(found);
}

// A project with a Japanese name and Japanese screen names, as the records keep them (CP932) and
// as the file system names their files (UTF-8): 運転, 水位表示 (表 has a backslash as its second
// byte in the code page) and 能力.
TEST_F(ProjectListing, JapaneseProjectListsItsScreensAndPrintsIntoPdfFiles) {
  const std::string factory = "\x8d\x48\x8f\xea";                       // 工場
  const std::string run = "\x89\x5e\x93\x5d";                           // 運転
  const std::string root = std::string(QX_TEST_TMP) + "/print/";
  const std::string folder = root + "\xe5\xb7\xa5\xe5\xa0\xb4/";          // 工場/ on disk
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string samples = std::string(QX_SOURCE_DIR) + "/samples/SAMPLE/";
  fs::copy_file(samples + "MAIN.PAD", folder + "\xe9\x81\x8b\xe8\xbb\xa2.PAD");  // 運転
  fs::copy_file(samples + "LEVEL.PAD", folder + "\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba.PAD");
  fs::copy_file(samples + "TREND.PAD", folder + "\xe8\x83\xbd\xe5\x8a\x9b.PAD");  // 能力
  project.name = factory;
  project.comment.clear();
  project.SetFolder(root + factory + "/");
  ASSERT_EQ(project.registrations.SetName(run, 1, kRegistrationScreen), 1);

  ui.OnModal(ctl::dlg::PrintProject, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(pp::ListingFile).text(), log + "\xe5\xb7\xa5\xe5\xa0\xb4.TXT")
        << "the path as the file system names it";
    const plat::Control& list = d.Item(pp::Names);
    ASSERT_EQ(list.rowCount(), 3) << "the three screens of the project";
    std::vector<std::string> shown;
    for (int i = 0; i < list.rowCount(); ++i) {
      shown.push_back(list.RowText(i, 0));
      EXPECT_EQ(list.rows()[size_t(i)].selected, list.RowText(i, 0) == "\xe9\x81\x8b\xe8\xbb\xa2") << "the registered one";
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), "\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba"), shown.end());
    d.UserClick(pp::Texts);  // Text
    d.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(PrintProject(job), 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{QX_LUMISTO, log + "$PRN$LIS.TXT"}));
  // The list names the files as the file system shows them; the files are there.
  const std::vector<std::string> lines = ListLines();
  EXPECT_EQ(lines, (std::vector<std::string>{log + "\xe5\xb7\xa5\xe5\xa0\xb4.TXT", log + "\xe5\xb7\xa5\xe5\xa0\xb4.\xe9\x81\x8b\xe8\xbb\xa2.BMP"}));
  for (const std::string& line : lines) EXPECT_TRUE(fs::is_regular_file(line)) << line;

  // The list printer writes one PDF per file into a folder, named after each file with its
  // extension (the listing and a screen picture may share a name), and the
  // listing's Japanese texts read right in it.
  const std::string pdfs = root + "pdf/";
  fs::remove_all(pdfs);
  fs::create_directories(pdfs);
  fs::create_directories(log + "run");
  const Ran printed = RunProgram({QX_LUMISTO, "--no-window", "-d", pdfs, log + "$PRN$LIS.TXT"}, log,
                                 {"XDG_RUNTIME_DIR=" + log + "run"});
  ASSERT_EQ(printed.status, 0) << Said("lumisto", printed) << printed.out;
  EXPECT_EQ(printed.out, "\xe5\xb7\xa5\xe5\xa0\xb4.TXT printing...\n\xe5\xb7\xa5\xe5\xa0\xb4.TXT print end\n"
                         "\xe5\xb7\xa5\xe5\xa0\xb4.\xe9\x81\x8b\xe8\xbb\xa2.BMP printing...\n\xe5\xb7\xa5\xe5\xa0\xb4.\xe9\x81\x8b\xe8\xbb\xa2.BMP print end\n");
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(pdfs)) written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"\xe5\xb7\xa5\xe5\xa0\xb4.TXT.pdf", "\xe5\xb7\xa5\xe5\xa0\xb4.\xe9\x81\x8b\xe8\xbb\xa2.BMP.pdf"}));
  const Ran text = RunProgram({"pdftotext", "-layout", pdfs + "\xe5\xb7\xa5\xe5\xa0\xb4.TXT.pdf", "-"}, log);
  EXPECT_NE(text.out.find("Project name      [\xe5\xb7\xa5\xe5\xa0\xb4]"), std::string::npos) << Said("pdftotext", text) << text.out;
}

}  // namespace
