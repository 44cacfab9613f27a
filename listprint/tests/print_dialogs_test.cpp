/*
 * Drives the list printer's dialogs without a screen: a headless backend runs a script for a modal
 * dialog, and the script clicks, types and reads controls as a user would. The fixture's tests
 * first call MakeList, which sets the folder for the list and the settings file; scripts are
 * registered with OnModal before DoModal runs them. Printing moves on as a script advances the
 * backend's clock, so a test can look at a run between two files. Results are then read from the
 * dialog, the settings file, the recorded message boxes and the PDF files.
 */
#include "listprint/print_dialogs.h"

#include <gtest/gtest.h>

#include "listprint/tests/test_support.h"
#include "platform/base/ini.h"
#include "platform/ui/headless.h"

using namespace lumisto;
using namespace lumisto::test;

namespace {

// GoogleTest builds a new fixture for each test, so scripts, recorded boxes and the folder name do
// not carry over.
class Dialogs : public ::testing::Test {
 protected:
  // The reporter is set for the whole process, so TearDown takes it out again before the next
  // test.
  void SetUp() override { InstallInputReporter(); }
  void TearDown() override { plat::SetInvalidInputReporter(nullptr); }

  // A folder with a list of two text files; documents go into PDF files there.
  void MakeList(const std::string& name, const std::string& lines) {
    // Sets dir and empties the folder, so paths built from dir are only good after this call.
    dir = ScratchFolder(name);
    WriteText(dir + "/A.TXT", "a\r\n");
    WriteText(dir + "/B.TXT", "b\r\n");
    std::string content;
    // Each letter gives one line of the list, in order: "xAB" names MISSING.TXT, which is not
    // created, then A.TXT and B.TXT. An empty string gives an empty list.
    for (char c : lines) content += c == 'x' ? dir + "/MISSING.TXT\r\n" : dir + "/" + c + ".TXT\r\n";
    WriteText(dir + "/LIST.TXT", content);
  }
  FindPrinter PdfFolder() {
    // The folder name is copied into the finder at this call, so MakeList has to run first.
    return [d = dir](const PrintSettings&) { return Destination{OutputKind::PdfFolder, d}; };
  }
  // Runs the printing dialog only to open the options dialog, which `options` drives, and exit.
  void RunOptions(PrintingDialog& dlg, plat::HeadlessUi::DialogScript options) {
    // Registered before DoModal, since the click on Option opens this dialog from inside the
    // printing dialog's script. Exit is clicked only once the options dialog has closed.
    ui.OnModal(ctl::dlg::Options, std::move(options));
    ui.OnModal(ctl::dlg::Printing, [](plat::Dialog& d) {
      d.UserClick(ctl::Printing::Option);
      d.UserClick(ctl::Printing::Exit);
    });
    dlg.DoModal();
  }
  std::vector<std::string> StatusLines(plat::Dialog& d) {
    std::vector<std::string> out;
    for (const auto& item : d.Item(ctl::Printing::StatusList).items()) out.push_back(item.text);
    return out;
  }

  plat::HeadlessUi ui;
  // Declared after ui so that it is destroyed first, while the backend it refers to still exists.
  plat::ScopedUiBackend use{ui};
  std::string dir;
};

}  // namespace

TEST_F(Dialogs, RunWithoutFailuresEndsTheProgram) {
  MakeList("dlg_ok", "AB");
  PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini", PdfFolder());
  ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
    EXPECT_TRUE(d.Item(ctl::Printing::Start).enabled());
    EXPECT_FALSE(d.Item(ctl::Printing::Stop).enabled());
    // The click only starts the run: the files are printed as the clock advances, so the controls
    // can be checked here in their running state.
    d.UserClick(ctl::Printing::Start);
    EXPECT_FALSE(d.Item(ctl::Printing::Start).enabled());
    EXPECT_FALSE(d.Item(ctl::Printing::Option).enabled());
    EXPECT_FALSE(d.Item(ctl::Printing::Exit).enabled());
    EXPECT_TRUE(d.Item(ctl::Printing::Stop).enabled());
    ui.Advance(1000);
    EXPECT_EQ(StatusLines(d), (std::vector<std::string>{"A.TXT print end", "B.TXT print end"}));
  });
  // The script never closes the dialog: OK comes from the dialog itself after a run without
  // failures.
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_TRUE(plat::IsFile(dir + "/A.TXT.pdf"));
  EXPECT_TRUE(plat::IsFile(dir + "/B.TXT.pdf"));
  EXPECT_TRUE(ui.boxes.shown().empty());
}

// The status list shows a Japanese file name as the list and the file system name it.
TEST_F(Dialogs, StatusListShowsJapaneseNames) {
  MakeList("dlg_japanese", "");
  const std::string run = "\xe9\x81\x8b\xe8\xbb\xa2";  // 運転
  // The name is UTF-8, as on disk, while the file's text holds the same two characters in the code
  // page.
  WriteText(dir + "/" + run + ".TXT", "\x89\x5e\x93\x5d\r\n");
  WriteText(dir + "/LIST.TXT", dir + "/" + run + ".TXT\r\n");
  PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini", PdfFolder());
  ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
    d.UserClick(ctl::Printing::Start);
    ui.Advance(1000);
    EXPECT_EQ(StatusLines(d), (std::vector<std::string>{run + ".TXT print end"}));
  });
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/" + run + ".TXT.pdf"));
}

TEST_F(Dialogs, FailureKeepsTheDialogOpenAndStopWaitsForTheNextFile) {
  MakeList("dlg_fail", "xAB");
  PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini", PdfFolder());
  ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
    d.UserClick(ctl::Printing::Start);
    ui.Advance(100);  // the missing file
    // Advance(100) covers the missing file but not A.TXT, so Stop falls between two files.
    d.UserClick(ctl::Printing::Stop);
    EXPECT_TRUE(d.IsOpen());  // Stop does not close
    ui.Advance(1000);
    // The cancel entry has no file name before it, and neither A.TXT nor B.TXT appears: the run
    // ended before the next file began.
    EXPECT_EQ(StatusLines(d), (std::vector<std::string>{"MISSING.TXT print fail: " + dir + "/MISSING.TXT: No such file or directory",
                                                         " print canceled"}));
    EXPECT_TRUE(d.Item(ctl::Printing::Start).enabled());
    EXPECT_FALSE(d.Item(ctl::Printing::Stop).enabled());
    // A second run prints everything, but the failure of the first keeps the dialog open.
    d.UserClick(ctl::Printing::Start);
    ui.Advance(1000);
    // The list is not cleared between runs: 2 entries from the first and 3 from the second, one
    // for each listed file.
    EXPECT_EQ(StatusLines(d).size(), 5u);
    EXPECT_TRUE(d.IsOpen());
    d.UserClick(ctl::Printing::Exit);
  });
  dlg.DoModal();
  EXPECT_TRUE(dlg.failed());
}

// Escape (as the close button and Alt+F4, which the window turns into the same Cancel) stops a
// running print and, with no run, ends the dialog as Exit does. Only a run that printed every
// file counts as printed.
TEST_F(Dialogs, EscapeStopsARunAndOtherwiseCloses) {
  constexpr int kEscape = 0x1B;
  MakeList("dlg_escape", "AB");
  {
    PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini", PdfFolder());
    ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
      d.UserClick(ctl::Printing::Start);
      // The clock has not advanced since Start, so the stop takes effect before the first file and
      // the list shows only the cancel entry. The dialog stays open until a second Escape finds no
      // run.
      d.UserKeyDown(kEscape);
      EXPECT_TRUE(d.IsOpen());
      ui.Advance(1000);
      EXPECT_EQ(StatusLines(d), (std::vector<std::string>{" print canceled"}));
      d.UserKeyDown(kEscape);
      EXPECT_FALSE(d.IsOpen());
    });
    dlg.DoModal();
    EXPECT_FALSE(dlg.printedAll());
  }
  {
    PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini", PdfFolder());
    ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) { d.UserKeyDown(kEscape); });
    dlg.DoModal();
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.printedAll());
  }
  {
    // No printer: Start cannot run, Exit ends without printing.
    PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini",
                       [](const PrintSettings&) { return std::optional<Destination>(); });
    ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
      // Start is disabled without a destination, as StartUpMessages checks, so this click must not
      // begin a run.
      d.UserClick(ctl::Printing::Start);
      d.UserClick(ctl::Printing::Exit);
    });
    dlg.DoModal();
    EXPECT_FALSE(dlg.printedAll());
  }
  PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini", PdfFolder());
  ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
    d.UserClick(ctl::Printing::Start);
    ui.Advance(1000);
  });
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_TRUE(dlg.printedAll());
}

TEST_F(Dialogs, StartUpMessages) {
  MakeList("dlg_msgs", "A");
  {
    PrintingDialog dlg(dir + "/NOLIST.TXT", dir + "/Lumisto.ini", PdfFolder());
    // No script is registered yet: the missing list alone has to make DoModal return Cancel, after
    // one box.
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    ASSERT_EQ(ui.boxes.shown().size(), 1u);
    EXPECT_EQ(ui.boxes.last().box.text, "No exist list file. " + dir + "/NOLIST.TXT: No such file or directory");
    EXPECT_EQ(ui.boxes.last().box.caption, dir + "/NOLIST.TXT");
    EXPECT_EQ(ui.boxes.last().box.icon, plat::BoxIcon::Stop);
  }
  // Boxes gather in the backend across dialogs, so the count of 1 below needs a fresh start.
  ui.boxes.Clear();
  PrintingDialog dlg(dir + "/LIST.TXT", dir + "/Lumisto.ini",
                     [](const PrintSettings&) { return std::optional<Destination>(); });
  ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
    EXPECT_FALSE(d.Item(ctl::Printing::Start).enabled());
    d.UserClick(ctl::Printing::Exit);
  });
  dlg.DoModal();
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.last().box.text, "No printer found.\nThere is no default printer, and no PdfFolder in the "
                                      "[Output] section of " + dir + "/Lumisto.ini.");
  EXPECT_EQ(ui.boxes.last().box.caption, "message");
}

TEST_F(Dialogs, OptionsAreCheckedAndWritten) {
  MakeList("dlg_opt", "A");
  const std::string ini = dir + "/Lumisto.ini";
  PrintingDialog dlg(dir + "/LIST.TXT", ini, PdfFolder());
  RunOptions(dlg, [&](plat::Dialog& o) {
    // No settings file exists yet, so these are the defaults.
    EXPECT_EQ(o.Item(ctl::Options::TopSpace).text(), "20");
    EXPECT_EQ(o.Item(ctl::Options::Scale).ItemText(o.Item(ctl::Options::Scale).curSel()), "100");
    EXPECT_EQ(o.Item(ctl::Options::Reverse).curSel(), 1);
    EXPECT_EQ(o.Item(ctl::Options::Position).curSel(), 1);
    // One above the upper limit of 10. OK then reports the range, keeps the dialog open and puts
    // the focus on the field to correct.
    o.UserSetText(ctl::Options::LineSpace, "11");
    o.UserClick(plat::kIdOk);
    EXPECT_TRUE(o.IsOpen());
    EXPECT_EQ(ui.boxes.last().box.text, "Enter an integer between 0 and 10.");
    EXPECT_EQ(o.focus(), ctl::Options::LineSpace);
    o.UserSetText(ctl::Options::LineSpace, "3");
    o.UserSelect(ctl::Options::Scale, 4);  // "150"
    o.UserSelect(ctl::Options::Position, 2);
    o.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(dlg.settings().bitmapScale, 150);
  // The fallback 0 differs from the expected 150, 2 and 3, so a key that was not written fails its
  // check.
  EXPECT_EQ(plat::GetProfileInt(ini, "Bitmap", "Scale", 0), 150);
  EXPECT_EQ(plat::GetProfileInt(ini, "Bitmap", "Position", 0), 2);
  EXPECT_EQ(plat::GetProfileInt(ini, "Text", "LineSpace", 0), 3);
  // The font was not touched in the dialog, yet OK writes it along with the rest.
  EXPECT_EQ(plat::GetProfileString(ini, "Font", "FaceName", "", 64), "MS Sans Serif");
  EXPECT_EQ(LoadPrintSettings(ini), dlg.settings());
}

TEST_F(Dialogs, RestoreAndCancel) {
  MakeList("dlg_restore", "A");
  const std::string ini = dir + "/Lumisto.ini";
  // These values differ from the defaults, so a restored value can be told from a loaded one.
  WriteText(ini, "[Font]\r\nHeight=160\r\nFaceName=Courier\r\n[Text]\r\nTopSpace=5\r\n[Bitmap]\r\nScale=50\r\n");
  PrintingDialog dlg(dir + "/LIST.TXT", ini, PdfFolder());
  RunOptions(dlg, [&](plat::Dialog& o) {
    EXPECT_EQ(o.Item(ctl::Options::TopSpace).text(), "5");
    o.UserClick(ctl::Options::Restore);
    EXPECT_EQ(o.Item(ctl::Options::TopSpace).text(), "20");
    EXPECT_EQ(o.Item(ctl::Options::Scale).ItemText(o.Item(ctl::Options::Scale).curSel()), "100");
    o.UserClick(plat::kIdCancel);
  });
  // The font is restored at once; the rest only on OK, and nothing is written on Cancel.
  EXPECT_EQ(dlg.settings().font, FontSpec{});
  EXPECT_EQ(dlg.settings().textTopSpace, 5);
  EXPECT_EQ(plat::GetProfileInt(ini, "Font", "Height", 0), 160);
}

TEST_F(Dialogs, ScaleOutsideTheListIsKept) {
  MakeList("dlg_scale", "A");
  const std::string ini = dir + "/Lumisto.ini";
  WriteText(ini, "[Bitmap]\r\nScale=60\r\n");
  PrintingDialog dlg(dir + "/LIST.TXT", ini, PdfFolder());
  RunOptions(dlg, [&](plat::Dialog& o) {
    // 60 is no entry of the scale list, so nothing is selected. OK then has to keep the loaded
    // value and not derive one from index -1.
    EXPECT_EQ(o.Item(ctl::Options::Scale).curSel(), -1);
    o.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(plat::GetProfileInt(ini, "Bitmap", "Scale", 0), 60);
}

TEST_F(Dialogs, ChangeFontWritesAtOnce) {
  MakeList("dlg_font", "A");
  const std::string ini = dir + "/Lumisto.ini";
  PrintSettings settings = LoadPrintSettings(ini);
  // The faces are supplied as B, A, but the dialog lists Mono A first, so index 1 selected below
  // is Mono B.
  OptionDialog options(settings, ini, {}, nullptr, [] { return std::vector<std::string>{"Mono B", "Mono A"}; });
  ui.OnModal(ctl::dlg::Font, [&](plat::Dialog& f) {
    // "MS Sans Serif" is not offered: the first face is chosen; 220 twips are 11 points.
    EXPECT_EQ(f.Item(ctl::Font::Face).ItemText(f.Item(ctl::Font::Face).curSel()), "Mono A");
    EXPECT_EQ(f.Item(ctl::Font::Size).ItemText(f.Item(ctl::Font::Size).curSel()), "11");
    EXPECT_EQ(f.Item(ctl::Font::Style).curSel(), 0);
    f.UserSelect(ctl::Font::Face, 1);
    f.UserSelect(ctl::Font::Style, 3);
    f.UserSelect(ctl::Font::Size, 2);
    f.UserClick(plat::kIdOk);
  });
  ui.OnModal(ctl::dlg::Options, [&](plat::Dialog& o) {
    o.UserClick(ctl::Options::ChangeFont);
    // Cancel does not undo the font: it went into settings and into the file when the font dialog
    // was left with OK.
    o.UserClick(plat::kIdCancel);
  });
  options.DoModal();
  // Size index 2 is 10 points, which at 20 twips a point makes 200; style 3 is weight 700 with
  // italic.
  EXPECT_EQ(settings.font, (FontSpec{200, 0, 700, true, "Mono B"}));
  EXPECT_EQ(LoadPrintSettings(ini).font, settings.font);
}

TEST_F(Dialogs, PrintSetupChoosesWhereDocumentsGo) {
  MakeList("dlg_setup", "A");
  const std::string other = ScratchFolder("dlg_setup_out");
  // This finder never yields a destination, so printing can only work through the choice made in
  // the setup dialog. The printer names are supplied as well, so the test does not depend on
  // installed printers.
  PrintingDialog dlg(
      dir + "/LIST.TXT", dir + "/Lumisto.ini", [](const PrintSettings&) { return std::optional<Destination>(); },
      kPaperA4, plat::DefaultClock(), [] { return std::vector<std::string>{"laser"}; });
  ui.OnModal(ctl::dlg::PrintSetup, [&](plat::Dialog& s) {
    // Index 0 stands for the PDF folder and the printers follow it: 1 + 1 = 2.
    EXPECT_EQ(s.Item(ctl::PrintSetup::PrinterList).count(), 2);
    EXPECT_EQ(s.Item(ctl::PrintSetup::PrinterList).ItemText(1), "laser");
    s.UserSelect(ctl::PrintSetup::PrinterList, 0);
    s.UserSetText(ctl::PrintSetup::PdfFolder, other + "/nowhere");
    s.UserClick(plat::kIdOk);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(ui.boxes.last().box.text, "The PDF folder does not exist.");
    EXPECT_EQ(s.focus(), ctl::PrintSetup::PdfFolder);
    s.UserSetText(ctl::PrintSetup::PdfFolder, other);
    s.UserSelect(ctl::PrintSetup::Paper, 1);
    s.UserClick(plat::kIdOk);
  });
  ui.OnModal(ctl::dlg::Options, [&](plat::Dialog& o) {
    o.UserClick(ctl::Options::SetupPrinter);
    o.UserClick(plat::kIdOk);
  });
  ui.OnModal(ctl::dlg::Printing, [&](plat::Dialog& d) {
    EXPECT_FALSE(d.Item(ctl::Printing::Start).enabled());  // "No printer found." at start
    d.UserClick(ctl::Printing::Option);
    // The choice made in the setup dialog counts as soon as the options dialog has closed, without
    // opening the printing dialog again.
    EXPECT_TRUE(d.Item(ctl::Printing::Start).enabled());
    d.UserClick(ctl::Printing::Start);
    ui.Advance(500);
  });
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_TRUE(plat::IsFile(other + "/A.TXT.pdf"));
}

// Run from the build tree the settings file is the current folder's; installed, it lies in the
// user's settings folder, which is made for it.
TEST(SettingsFile, InstalledListPrinterKeepsItInTheUsersFolder) {
  const std::string dir = ScratchFolder("settings_file");
  const char* old = getenv("XDG_CONFIG_HOME");
  // Copied because the text that getenv points to may change once setenv runs; old itself is later
  // only tested for null.
  const std::string keep = old ? old : "";
  setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
  EXPECT_EQ(SettingsPath(), SettingsPathInCurrentFolder());
  EXPECT_EQ(SettingsPath(false), SettingsPathInCurrentFolder());
  EXPECT_EQ(SettingsPath(true), dir + "/cfg/qx/Lumisto.ini");
  // Neither cfg nor qx existed before, so asking for the path must have created both.
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/cfg/qx"));
  // The variable belongs to the whole process, so it is put back for later tests. One that was
  // unset is unset again and does not become empty.
  if (old)
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}
