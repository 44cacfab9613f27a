// The lumisto program from its command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "listprint/print_settings.h"
#include "listprint/instance_lock.h"
#include "listprint/tests/test_support.h"

using namespace lumisto;
using namespace lumisto::test;

TEST(Program, PrintsIntoAPdfFile) {
  const std::string dir = ScratchFolder("prog_pdf");
  WriteText(dir + "/A.TXT", "hello\r\n");
  WriteText(dir + "/LIST.TXT", dir + "/A.TXT\r\n");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  std::string out, err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/out.pdf", dir + "/LIST.TXT"}, dir, &out, &err), 0) << err;
  EXPECT_EQ(out, "A.TXT printing...\nA.TXT print end\nWrote 1 page to " + dir + "/out.pdf\n");
  EXPECT_TRUE(plat::IsFile(dir + "/out.pdf"));

  // A failed file: status 1, and the run still writes the others.
  WriteText(dir + "/LIST.TXT", dir + "/GONE.TXT\r\n" + dir + "/A.TXT\r\n");
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "--output=" + dir + "/out2.pdf", dir + "/LIST.TXT"}, dir, &out, &err), 1);
  EXPECT_NE(out.find("GONE.TXT print fail: " + dir + "/GONE.TXT: No such file or directory\n"), std::string::npos) << out;
  EXPECT_TRUE(plat::IsFile(dir + "/out2.pdf"));
}

// The list names its files as the file system does; a PDF folder gets one file per printed file
// under the same name, and the listing's text (in the code page) reads right in it.
TEST(Program, PdfFolderNamesFilesAsTheFileSystemDoes) {
  const std::string dir = ScratchFolder("prog_folder");
  const std::string run = "\xe9\x81\x8b\xe8\xbb\xa2";  // 運転
  WriteText(dir + "/" + run + ".TXT", "Screen \x89\x5e\x93\x5d\r\n");
  // A stray byte is shown as a replacement character, never as a broken name.
  WriteText(dir + "/A\x89.TXT", "x\r\n");
  WriteText(dir + "/LIST.TXT", dir + "/" + run + ".TXT\r\n" + dir + "/A\x89.TXT\r\n");
  std::filesystem::create_directories(dir + "/pdf");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  std::string out, err;
  ASSERT_EQ(RunProgram({LUMISTO_EXE, "-d", dir + "/pdf", dir + "/LIST.TXT"}, dir, &out, &err), 0) << err;
  EXPECT_EQ(out, run + ".TXT printing...\n" + run + ".TXT print end\nA\xef\xbf\xbd.TXT printing...\nA\xef\xbf\xbd.TXT print end\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/pdf")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A\xef\xbf\xbd.TXT.pdf", run + ".TXT.pdf"}));
  std::string text;
  EXPECT_EQ(RunProgram({"pdftotext", dir + "/pdf/" + run + ".TXT.pdf", "-"}, dir, &text), 0);
  EXPECT_NE(text.find("Screen " + run), std::string::npos) << text;
}

// A bitmap page's date line names the file as the list does: the path is a file-system name, and
// the page shows it as it reads on disk (竹.BMP in the folder 表示, not its UTF-8 bytes read as the
// code page).
TEST(Program, BitmapDateLineShowsTheFileSystemName) {
  const std::string dir = ScratchFolder("prog_bmp_name") + "/\xe8\xa1\xa8\xe7\xa4\xba";  // 表示
  std::filesystem::create_directories(dir);
  const std::string bmp = dir + "/\xe7\xab\xb9.BMP";  // 竹.BMP
  BmpFields bf;
  bf.width = 40;
  bf.height = 20;
  WriteBytes(bmp, MakeBmp(bf, [](int, int) { return 0x00FF00u; }));
  WriteText(dir + "/LIST.TXT", bmp + "\r\n");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  std::string out, err;
  ASSERT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/out.pdf", dir + "/LIST.TXT"}, dir, &out, &err), 0) << err;
  std::string text;
  ASSERT_EQ(RunProgram({"pdftotext", dir + "/out.pdf", "-"}, dir, &text), 0);
  EXPECT_NE(text.find(bmp), std::string::npos) << text;
}

// A pipe, or a link to a device, named as the PDF file is no file to replace: it is refused with
// its name and what it is, and stays as it was.
TEST(Program, APdfFileThatIsNoPlainFileIsRefused) {
  const std::string dir = ScratchFolder("prog_special");
  WriteText(dir + "/A.TXT", "hello\r\n");
  WriteText(dir + "/LIST.TXT", dir + "/A.TXT\r\n");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  ASSERT_EQ(mkfifo((dir + "/pipe.pdf").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/null", dir + "/null.pdf");
  for (auto [name, what] : {std::pair{"pipe.pdf", "a pipe, not a plain file"}, {"null.pdf", "a device, not a plain file"}}) {
    SCOPED_TRACE(name);
    std::string out, err;
    EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/" + name, dir + "/LIST.TXT"}, dir, &out, &err), 1);
    EXPECT_NE((out + err).find(std::string(name) + ": " + what), std::string::npos) << out << err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pipe.pdf"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/null.pdf"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(Program, MessagesAndExitStatus) {
  const std::string dir = ScratchFolder("prog_msgs");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  std::string out, err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", dir + "/NOLIST.TXT"}, dir, &out, &err), 1);
  EXPECT_EQ(err, "lumisto: No exist list file. " + dir + "/NOLIST.TXT: No such file or directory\n");
  // A pipe, a device or a folder as the list: what it is, never a wait at it.
  ASSERT_EQ(::mkfifo((dir + "/PIPE.TXT").c_str(), 0644), 0);
  const struct {
    std::string list, why;
  } special[] = {{dir + "/PIPE.TXT", "a pipe, not a plain file"}, {"/dev/zero", "a device, not a plain file"}, {dir, "Is a directory"}};
  for (const auto& c : special) {
    EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", c.list}, dir, &out, &err), 1) << c.list;
    EXPECT_EQ(err, "lumisto: No exist list file. " + c.list + ": " + c.why + "\n");
  }
  // Empty or impossible names, and an empty --output before a missing list: wrong usage.
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "--output="}, dir, &out, &err), 2);
  EXPECT_EQ(err.rfind("lumisto: --output needs a file name\n", 0), 0u) << err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", ""}, dir, &out, &err), 2);
  EXPECT_EQ(err.rfind("lumisto: the list file: an empty file name\n", 0), 0u) << err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", std::string(10000, 'l')}, dir, &out, &err), 2);
  EXPECT_NE(err.find("a file name of 10000 bytes"), std::string::npos) << err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE}, dir, &out, &err), 2);
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", "a.pdf", "-d", dir, "x"}, dir, &out, &err), 2);
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "--paper=A3", "x"}, dir, &out, &err), 2);

  // No printer (the print server is pointed at nothing) and no PDF folder in the settings.
  WriteText(dir + "/LIST.TXT", "");
  setenv("CUPS_SERVER", (dir + "/no-cups.sock").c_str(), 1);
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "--no-window", dir + "/LIST.TXT"}, dir, &out, &err), 1);
  // It says where it looked: the settings file of the current folder (the build's lumisto).
  EXPECT_EQ(err, "lumisto: message: No printer found.\nThere is no default printer, and no PdfFolder in the "
                 "[Output] section of " + dir + "/Lumisto.ini.\n");
  // The settings file of the current folder names the PDF folder.
  WriteText(dir + "/Lumisto.ini", "[Output]\r\nPdfFolder=" + dir + "\r\n");
  WriteText(dir + "/A.TXT", "x\n");
  WriteText(dir + "/LIST.TXT", dir + "/A.TXT\n");
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "--no-window", dir + "/LIST.TXT"}, dir, &out, &err), 0) << err;
  EXPECT_TRUE(plat::IsFile(dir + "/A.TXT.pdf"));
  unsetenv("CUPS_SERVER");
}

// Every file the list printer reads has a bound no real file reaches, and passing it names the
// file and why: a list larger than any the editor writes is refused before a byte of it is read,
// a line longer than any path fails on its own without being echoed, and a text file larger than
// any listing fails instead of printing without end. The large files are sparse.
TEST(Program, FilesBeyondTheirBoundAreRefusedWithTheirNames) {
  const std::string dir = ScratchFolder("prog_bounds");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  const std::string list = dir + "/LIST.TXT";
  WriteText(list, "");
  std::filesystem::resize_file(list, 10ll << 30);
  std::string out, err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", list}, dir, &out, &err), 1);
  EXPECT_EQ(err, "lumisto: " + list + ": Fail to open. larger than such a file can be (at most 4196352 bytes)\n");
  EXPECT_EQ(out, "");

  WriteText(dir + "/BIG.TXT", "");
  std::filesystem::resize_file(dir + "/BIG.TXT", 10ll << 30);
  WriteText(dir + "/A.TXT", "x\r\n");
  WriteText(list, dir + "/BIG.TXT\r\n" + std::string(300000, 'n') + "\r\n" + dir + "/A.TXT\r\n");
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", list}, dir, &out, &err), 1);
  EXPECT_EQ(out, "BIG.TXT printing...\n"
                 "BIG.TXT print fail: " + dir + "/BIG.TXT: larger than such a file can be (at most 67108864 bytes)\n"
                 "LIST.TXT line 2 print fail: longer than a path can be (at most 4096 bytes)\n"
                 "A.TXT printing...\nA.TXT print end\n"
                 "Wrote 1 page to " + dir + "/o.pdf\n");
}

// A second start while one runs prints nothing and says so (in a box where windows show).
TEST(Program, SecondInstanceIsRefusedAloud) {
  const std::string dir = ScratchFolder("prog_single");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  WriteText(dir + "/LIST.TXT", "");
  SingleInstance first;
  ASSERT_FALSE(first.anotherRunning());
  EXPECT_TRUE(SingleInstance().anotherRunning());
  std::string out, err;
  EXPECT_EQ(RunProgram({LUMISTO_EXE, "-o", dir + "/o.pdf", dir + "/LIST.TXT"}, dir, &out, &err), 3);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err,
            "lumisto: Another list printer is running, and this list was not printed. Finish or close its "
            "\"Printing\" window, then print again.\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/o.pdf"));
}

TEST(Settings, DefaultsAndValues) {
  const std::string dir = ScratchFolder("settings");
  EXPECT_EQ(LoadPrintSettings(dir + "/Lumisto.ini"), PrintSettings{});
  WriteText(dir + "/LUMISTO.INI",
            "[Font]\r\nHeight=200\r\nWidth=90\r\nWeight=700\r\nItalic=1\r\n"
            "FaceName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r\n"
            "[Text]\r\nLeftSpace=10\r\nTopSpace=11\r\nBottomSpace=12\r\nLineSpace=3\r\n"
            "[Bitmap]\r\nReverse=0\r\nPosition=2\r\nTopSpace=5\r\nScale=150\r\n");
  const PrintSettings s = LoadPrintSettings(dir + "/Lumisto.ini");
  EXPECT_EQ(s.font, (FontSpec{200, 90, 700, true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}));  // 31 characters
  EXPECT_EQ(s.textLeftSpace, 10);
  EXPECT_EQ(s.textTopSpace, 11);
  EXPECT_EQ(s.textBottomSpace, 12);
  EXPECT_EQ(s.textLineSpace, 3);
  EXPECT_EQ(s.bitmapReverse, 0);
  EXPECT_EQ(s.bitmapPosition, 2);
  EXPECT_EQ(s.bitmapTopSpace, 5);
  EXPECT_EQ(s.bitmapScale, 150);
}
