// lumisto: prints the text and bitmap files named in a list file, from the command line: progress
// and the outcome of every file on the standard output, the pages to a CUPS printer or into PDF.
#include <getopt.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listprint/cairo_device.h"
#include "listprint/cups_printer.h"
#include "listprint/list_run.h"
#include "listprint/print_dialogs.h"
#include "listprint/print_settings.h"
#include "listprint/instance_lock.h"
#include "platform/base/codepage.h"
#include "platform/base/command_line.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "qx_version.h"
#if LUMISTO_WINDOWED
#include "platform/ui/icon/program_icon.h"
#include "platform/ui/message_box.h"
#include "platform/wx/toolkit_leaks.h"
#include "platform/wx/wx_ui.h"
#endif

namespace {

// Status 2 has no constant here: main returns what plat::UsageError gives for wrong usage.
constexpr int kExitPrinted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitAlreadyRunning = 3;

// volatile sig_atomic_t is the type a signal handler may write while normal code reads it. It is
// not set back to 0, which suffices for the one run of a process.
volatile std::sig_atomic_t g_stop = 0;

// Sets the flag and nothing more, because few calls are allowed inside a signal handler. The run
// notices it the next time a list line has been read.
void OnInterrupt(int) { g_stop = 1; }

// This text is kept by hand: a change to kOptions, the default code page or an exit status has to
// be made here too.
void Usage(std::FILE* out) {
  std::fputs(
      "Usage: lumisto [OPTION]... LISTFILE\n"
      "Prints the files named in LISTFILE, one path per line: bitmaps (.BMP) on a landscape page\n"
      "under a date line, every other file as text on portrait pages with page numbers. Page\n"
      "layout and font come from Lumisto.ini in the current folder (in $XDG_CONFIG_HOME/qx for\n"
      "an installed lumisto).\n"
      "\n"
      "Options:\n"
      "  -o, --output=FILE      write the pages of every file into the PDF file FILE\n"
      "  -d, --pdf-folder=DIR   write one PDF file per printed file into DIR, named after\n"
      "                         the file with its extension (LIST.TXT -> LIST.TXT.pdf)\n"
      "  -P, --printer=NAME     print on the CUPS printer NAME\n"
      "      --paper=SIZE       paper size A4 (default) or Letter\n"
      "      --code-page=N      code page of the listings' texts (default 932)\n"
      "      --no-window        stay in the terminal even when there is a display\n"
      "  -h, --help             show this help and exit\n"
      "      --version          show the version and exit\n"
      "\n"
      "Without -o, -d or -P the files go to the default printer, or else into the folder that\n"
      "PdfFolder names in the [Output] section of Lumisto.ini; with a display, and without these\n"
      "options, the \"Printing\" window shows the run and the page layout options.\n"
      "Ctrl+C stops the run before the next file.\n"
      "\n"
      "Exit status:\n"
      "  0   every file printed\n"
      "  1   a file failed, the run was stopped, or nothing could be printed\n"
      "  2   wrong usage\n"
      "  3   another lumisto is running (the list is not printed; says so in a box\n"
      "      where windows show, else on the standard error)\n",
      out);
}

// A message box of the dialog program, on the standard error: "caption: text". The caption is a
// path as the file system names it, or a word of the program's own.
void Message(const std::string& caption, const char* text) {
  // Both parts go through %s, so a percent sign in a path is printed as it stands.
  std::fprintf(stderr, "lumisto: %s: %s\n", caption.c_str(), text);
}

// The print run with its progress on the standard output; the exit status.
int RunInTerminal(const std::string& listPath, const lumisto::Destination& dest, lumisto::PaperSize paper,
                  const lumisto::PrintSettings& settings) {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sa.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program at once
  sigaction(SIGINT, &sa, nullptr);

  // The printer keeps a pointer to this device, so the device is declared first and outlives it.
  lumisto::CairoPrintDevice device(dest, paper);
  lumisto::ListPrinter run(device, settings);
  // Run asks for a stop after reading a list line and before printing it. Ctrl+C during the last
  // file therefore finds the end of the list first, and the run counts as finished, not canceled.
  const auto outcome = run.Run(
      listPath, [] { return g_stop != 0; },
      [&device](const std::string& line, bool replacesLast) {
        // A terminal line is not overwritten, so a file leaves two lines: "A.TXT printing..." and
        // then "A.TXT print end".
        std::printf("%s\n", line.c_str());
        // replacesLast marks the outcome line of a file, the moment when a device error can belong
        // to it. An overlong list line is appended, not replaced, and so brings no device error
        // with it.
        if (replacesLast && !device.error().empty()) std::fprintf(stderr, "lumisto: %s\n", device.error().c_str());
        std::fflush(stdout);
      });
  // Returns before Finish, as no document was started. listProblem() is not empty here: Begin
  // fills in "cannot be read" when it has no other reason.
  if (outcome == lumisto::RunOutcome::ListNotOpened) {
    Message(listPath, ("Fail to open. " + run.listProblem()).c_str());
    return kExitFailed;
  }
  // Finish also runs after a canceled run or failed files, and its own failure decides the exit
  // status before theirs is looked at.
  if (!device.Finish()) {
    const std::string why = device.error().empty() ? "cannot write " + dest.target : device.error();
    std::fprintf(stderr, "lumisto: %s\n", why.c_str());
    return kExitFailed;
  }
  // Comes before the status check, so pages written ahead of a stop or beside a failed file are
  // still reported.
  if (dest.kind == lumisto::OutputKind::PdfFile && device.pagesWritten() > 0)
    std::printf("Wrote %d page%s to %s\n", device.pagesWritten(), device.pagesWritten() == 1 ? "" : "s",
                dest.target.c_str());
  // One bad file does not end the run but does mark it: with three files and the second failing,
  // the third is still printed and the status is 1.
  if (outcome == lumisto::RunOutcome::Canceled || run.failed()) return kExitFailed;
  return kExitPrinted;
}

// What a start says while another lumisto runs: the list is not printed, and the user is told
// so, never left waiting for a print that does not come.
constexpr const char* kAlreadyRunningText =
    "Another list printer is running, and this list was not printed.\n"
    "Finish or close its \"Printing\" window, then print again.";

// Whether a window can be shown: a display, and the program built with windows.
bool HaveDisplay() {
#if LUMISTO_WINDOWED
  // A variable that is set but empty counts as no display; either of the two is enough.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
#else
  return false;
#endif
}

// Refuses the start: a message box where windows show, else a line on the standard error.
int RefuseSecondStart(int& argc, char** argv, bool windowed) {
#if LUMISTO_WINDOWED
  // The order of the tests matters: the toolkit is started only if a window is wanted and a
  // display is named. If it cannot start, the message goes to the standard error below.
  if (windowed && HaveDisplay() && plat::StartWx(argc, argv)) {
    {
      // The inner block destroys scope, then ui, before StopWx takes the toolkit down. RunWindowed
      // needs the same order.
      plat::WxUi ui;
      ui.SetProgramIcon(qxres::ProgramIcon());
      plat::ScopedUiBackend scope(ui);
      plat::MessageBoxSpec box;
      box.text = kAlreadyRunningText;
      box.caption = "message";
      box.icon = plat::BoxIcon::Stop;
      plat::ShowMessageBox(box);
    }
    plat::StopWx();
    return kExitAlreadyRunning;
  }
#else
  (void)argc;
  (void)argv;
  (void)windowed;
#endif
  std::string text = kAlreadyRunningText;
  // The line break made for the box becomes a space, so that the terminal message stays on one
  // line.
  for (char& ch : text)
    if (ch == '\n') ch = ' ';
  std::fprintf(stderr, "lumisto: %s\n", text.c_str());
  return kExitAlreadyRunning;
}

// The "Printing" dialog in a window; the exit status, or -1 when there is no display.
int RunWindowed(int& argc, char** argv, const std::string& listPath, lumisto::PaperSize paper) {
#if LUMISTO_WINDOWED
  // -1 comes back before any window is shown, and main then goes on in the terminal.
  if (!HaveDisplay() || !plat::StartWx(argc, argv)) return -1;
  int status = kExitFailed;
  {
    plat::WxUi ui;
    ui.SetProgramIcon(qxres::ProgramIcon());
    plat::ScopedUiBackend scope(ui);
    lumisto::InstallInputReporter();
    lumisto::PrintingDialog dialog(listPath, lumisto::SettingsPath(), lumisto::FindDefaultDestination,
                                   paper);
    dialog.DoModal();
    // Exit after a stopped or failed run, or without a run, has not printed the list.
    status = dialog.printedAll() ? kExitPrinted : kExitFailed;
  }
  plat::StopWx();
  return status;
#else
  (void)argc;
  (void)argv;
  (void)listPath;
  (void)paper;
  return -1;
#endif
}

}  // namespace

// Works in a fixed order: read the options, refuse wrong usage, take the instance lock, then try
// the window and fall back to the terminal run. Usage errors are thus reported even while another
// lumisto runs, and the lock is held before the list is looked at.
int main(int argc, char** argv) {
  std::string output, folder, printer, paperName = "A4";
  int codePage = plat::kDefaultCodePage;
  bool noWindow = false, outputGiven = false, folderGiven = false, printerGiven = false;
  // Options without a short letter get values from 1000 up, above any character code, so they
  // cannot collide with 'o', 'd', 'P' or 'h'.
  enum { kOptPaper = 1000, kOptCodePage, kOptNoWindow, kOptVersion };
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},     {"pdf-folder", required_argument, nullptr, 'd'},
      {"printer", required_argument, nullptr, 'P'},    {"paper", required_argument, nullptr, kOptPaper},
      {"code-page", required_argument, nullptr, kOptCodePage}, {"no-window", no_argument, nullptr, kOptNoWindow},
      {"help", no_argument, nullptr, 'h'},            {"version", no_argument, nullptr, kOptVersion},
      {nullptr, 0, nullptr, 0}};
  int c;
  // Silences getopt's own messages; the default case below words them instead.
  opterr = 0;
  // The leading colon makes getopt return ':' for a missing argument and '?' for an unknown
  // option, so the two can be told apart.
  while ((c = getopt_long(argc, argv, ":o:d:P:h", kOptions, nullptr)) != -1) {
    switch (c) {
      // The flag is kept beside the value so that "--output=" differs from no option at all. Given
      // twice, the last value wins.
      case 'o': output = optarg, outputGiven = true; break;
      case 'd': folder = optarg, folderGiven = true; break;
      case 'P': printer = optarg, printerGiven = true; break;
      case kOptPaper: paperName = optarg; break;
      case kOptCodePage: {
        char* end = nullptr;
        const long n = std::strtol(optarg, &end, 10);
        // *end rejects trailing characters, as in "932x". A number too big for long is clamped by
        // strtol and then fails the range test, which allows 1 to 65535.
        if (!*optarg || *end || n <= 0 || n > 65535)
          return plat::UsageError("lumisto", std::string("bad code page '") + optarg + "'");
        codePage = static_cast<int>(n);
        break;
      }
      case kOptNoWindow: noWindow = true; break;
      // Help and version return at once, so options after them are not examined.
      case 'h': Usage(stdout); return kExitPrinted;
      case kOptVersion: std::puts("lumisto " QX_VERSION); return kExitPrinted;
      default: return plat::UsageError("lumisto", plat::GetoptErrorText(c, argv));
    }
  }
  // An empty name is a mistake, never the default printer; it is named before what else is missing.
  if (outputGiven && output.empty()) return plat::UsageError("lumisto", "--output needs a file name");
  if (folderGiven && folder.empty()) return plat::UsageError("lumisto", "--pdf-folder needs a folder");
  if (printerGiven && printer.empty()) return plat::UsageError("lumisto", "--printer needs a printer name");
  if (argc - optind < 1) return plat::UsageError("lumisto", "no list file named");
  // optind is the first argument left after the options: "lumisto a b" gives 3 - 1 = 2 names, and
  // the message quotes b.
  if (argc - optind > 1) return plat::UsageError("lumisto", std::string("one list file only: ") + argv[optind + 1]);
  // Each bool adds 0 or 1, so -o together with -d gives 2 and is refused.
  if (outputGiven + folderGiven + printerGiven > 1)
    return plat::UsageError("lumisto", "choose one of --output, --pdf-folder and --printer");
  // Names that can name no file are refused before anything is opened.
  for (const std::string* name : {&output, &folder}) {
    // An empty name here means the option was not given; given but empty was refused above.
    if (name->empty()) continue;
    const std::string why = plat::UnusableNameText(*name);
    if (!why.empty()) return plat::UsageError("lumisto", plat::ShownUtf8(name->substr(0, 80)) + ": " + why);
  }
  {
    const std::string list = argv[optind];
    const std::string why = plat::UnusableNameText(list);
    if (!why.empty())
      return plat::UsageError("lumisto", list.empty() ? "the list file: " + why : plat::ShownUtf8(list.substr(0, 80)) + ": " + why);
  }
  lumisto::PaperSize paper;
  if (plat::EqualsNoCase(paperName, "A4")) {
    paper = lumisto::kPaperA4;
  } else if (plat::EqualsNoCase(paperName, "Letter")) {
    paper = lumisto::kPaperLetter;
  } else {
    return plat::UsageError("lumisto", "unknown paper size '" + paperName + "' (A4 or Letter)");
  }
  if (!output.empty() && plat::IsFolder(plat::StoredPath(output)))
    return plat::UsageError("lumisto", output + " is a folder: --output names the PDF file to write (--pdf-folder "
                                                "writes one file per printed file into a folder)");
  // A folder that does not exist passes here and is refused later with status 1, not as wrong
  // usage.
  if (!folder.empty() && plat::PathExists(plat::StoredPath(folder)) && !plat::IsFolder(plat::StoredPath(folder)))
    return plat::UsageError("lumisto", folder + " is not a folder: --pdf-folder names the folder to write into "
                                                "(--output writes one PDF file)");
  plat::SetCodePage(codePage);
  const std::string listPath = argv[optind];

  // Naming a destination by option keeps the run in the terminal even with a display.
  const bool windowed = !noWindow && output.empty() && folder.empty() && printer.empty();
  // Lives until main returns, so the lock covers the window as well as the terminal run. Moving it
  // into a narrower scope would release it early.
  lumisto::SingleInstance instance;
  if (instance.anotherRunning()) return RefuseSecondStart(argc, argv, windowed);

  if (windowed) {
    const int status = RunWindowed(argc, argv, listPath, paper);
    if (status >= 0) return status;
  }

  // Checked before settings and printers, so a missing list is reported first, whatever else is
  // wrong.
  if (!plat::IsFile(plat::StoredPath(listPath))) {
    std::fprintf(stderr, "lumisto: %s\n", lumisto::NoListFileText(listPath).c_str());
    return kExitFailed;
  }
  const std::string settingsPath = lumisto::SettingsPath();
  // Loaded before the destination is chosen, since its pdfFolder may be that destination.
  lumisto::PrintSettings settings = lumisto::LoadPrintSettings(settingsPath);

  lumisto::Destination dest;
  if (!output.empty()) {
    dest = {lumisto::OutputKind::PdfFile, output};
  } else if (!folder.empty()) {
    dest = {lumisto::OutputKind::PdfFolder, folder};
  } else if (!printer.empty()) {
    if (!lumisto::PrinterExists(printer)) {
      Message("message", "No printer found.");
      return kExitFailed;
    }
    dest = {lumisto::OutputKind::Printer, printer};
  } else if (auto def = lumisto::DefaultPrinterName()) {
    dest = {lumisto::OutputKind::Printer, *def};
  } else if (!settings.pdfFolder.empty()) {
    dest = {lumisto::OutputKind::PdfFolder, settings.pdfFolder};
  } else {
    Message("message", lumisto::NoPrinterText(settingsPath).c_str());
    return kExitFailed;
  }
  // Covers both sources of a folder, the option and the settings.
  if (dest.kind == lumisto::OutputKind::PdfFolder && !plat::IsFolder(plat::StoredPath(dest.target))) {
    Message(dest.target, "The PDF folder does not exist.");
    return kExitFailed;
  }

  const int status = RunInTerminal(listPath, dest, paper, settings);
  // Runs after RunInTerminal has returned and its local device is destroyed.
  lumisto::ReleaseFontCaches();
  return status;
}
