// buildproject PROGRAM_FOLDER PROJECT
// Builds a project's transmission file from the command line, as the editor's download dialog
// does with its Build button: every registered screen is converted, then the transmission file
// is built, and a project whose "AddProj" is set is packed behind it for upload, through the
// dialog's own steps. The program folder holds QX.INI, SYSTEM/ (the panel table and the project files) and
// LIB/. Prints the build's messages; exit status 0 when the file was built (with or without
// warnings), 1 when the build failed, 2 for wrong arguments or a project that cannot be opened.
#include <getopt.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "editor/app/app_settings.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/list_file.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/project/transfer/combine_project.h"
#include "editor/project/transfer/download_build.h"
#include "platform/base/codepage.h"
#include "platform/base/command_line.h"
#include "platform/base/file.h"
#include "platform/base/ini.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"
#include "platform/ui/message_box.h"
#include "qx_version.h"

namespace {

// The build's texts end their lines with CR LF; a terminal wants LF. Standard output is
// line-buffered on a terminal, so that each line is shown as it is made; into a file or a pipe it
// is written when the buffer fills, at the end, and before a question is asked.
// A line of the build (names and compiler reports in the code page) on the UTF-8 terminal.
void Print(std::string_view text) {
  std::string out;
  for (char c : plat::ToUtf8(text))
    if (c != '\r') out += c;
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Message boxes on the terminal, shown after everything printed before them.
class FlushingMessageBoxes : public plat::TerminalMessageBoxes {
 public:
  int Show(const plat::MessageBoxSpec& box) override {
    std::fflush(stdout);
    return TerminalMessageBoxes::Show(box);
  }
};

int Usage(std::FILE* out = stderr) {
  std::fputs("Usage: buildproject PROGRAM_FOLDER PROJECT\n"
             "Builds the transmission file of the project PROJECT into the project's OBJ folder, as the\n"
             "editor's Build button does, and prints the build's messages and the file's path. A project\n"
             "whose AddProj is 1 is packed behind the file for upload, as the editor's download does.\n"
             "PROGRAM_FOLDER is the editor's folder: it holds QX.INI, SYSTEM/ (the panel table and the\n"
             "project files PROJECT.PRO) and LIB/.\n"
             "\n"
             "Options:\n"
             "  -h, --help     show this help and exit\n"
             "  --version      show the version and exit\n"
             "\n"
             "Exit status:\n"
             "  0   the transmission file was built (with or without warnings)\n"
             "  1   the build failed (its messages say why)\n"
             "  2   wrong arguments, or a program folder or project that cannot be opened\n",
             out);
  return out == stdout ? 0 : 2;
}

}  // namespace

// The heap's room set aside at the start, and the size of the system's large pages.
constexpr size_t kHeapRoom = size_t(256) << 20;
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// A build makes some hundred thousand small records and names, over tens of megabytes: taken a
// 4 KiB page at a time, the kernel's page faults were a third of a build's time. The heap is
// grown once by kHeapRoom (address space only: nothing is touched), kept (never trimmed) and
// marked for large pages, which the kernel then hands out 2 MiB at a time as the heap is used.
// Only what is used is ever backed by memory. (The workers that convert screens ahead keep heaps
// of their own: sharing this one, they and the calling thread waited on its lock for a quarter
// of a clean build's time.) A step's large buffers (a long program's code, the
// transmission file, the packer's tables) are taken from the room too, and when freed leave
// their place to the next step's: a build's peak stays about what it was when each had a
// mapping of its own.
void PrepareHeap() {
  // (The sanitizers' allocator has a heap of its own.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  mallopt(M_TRIM_THRESHOLD, int(2 * kHeapRoom));
  mallopt(M_MMAP_THRESHOLD, int(kHeapRoom + kLargePage));
  void* room = std::malloc(kHeapRoom);
  if (!room) return;  // the heap grows as it would have
  const uintptr_t from = (reinterpret_cast<uintptr_t>(room) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(room) + kHeapRoom) & ~(kLargePage - 1);
  std::free(room);
  // Where large pages cannot be had, the heap is as it was.
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

int main(int argc, char** argv) {
  PrepareHeap();
  enum { kOptVersion = 256 };  // past every option letter
  static const option kOptions[] = {{.name = "help", .has_arg = no_argument, .flag = nullptr, .val = 'h'},
                                    {.name = "version", .has_arg = no_argument, .flag = nullptr, .val = kOptVersion},
                                    {.name = nullptr, .has_arg = 0, .flag = nullptr, .val = 0}};
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'h': return Usage(stdout);
      case kOptVersion: std::puts("buildproject " QX_VERSION); return 0;
      default: return plat::UsageError("buildproject", plat::GetoptErrorText(c, argv));
    }
  }
  if (argc - optind < 2) return plat::UsageError("buildproject", "a PROGRAM_FOLDER and a PROJECT are needed");
  if (argc - optind > 2) return plat::UsageError("buildproject", std::string("one project only: ") + argv[optind + 2]);
  // Names that can name no folder or file are refused before anything is read, each by what it is.
  for (const auto& [what, name] : {std::pair{"PROGRAM_FOLDER", argv[optind]}, std::pair{"PROJECT", argv[optind + 1]}}) {
    if (!*name) return plat::UsageError("buildproject", std::string("the ") + what + " is empty");
    if (const std::string why = plat::UnusableNameText(name); !why.empty()) {
      const std::string_view n = name;
      const std::string shown = plat::ShownUtf8(n.size() > 80 ? std::string(n.substr(0, 60)) + "..." : std::string(n));
      return plat::UsageError("buildproject", std::string("the ") + what + " " + shown + ": " + why);
    }
  }
  const char* const projectArg = argv[optind + 1];
  // The project's name names its files in its folders; a path there would put them elsewhere.
  if (const std::string_view name = projectArg;
      name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..")
    return plat::UsageError("buildproject", std::string("the PROJECT is a project's name, not a path: ") + projectArg);
  std::string programFolder = argv[optind];
  if (programFolder.back() != '/') programFolder += '/';
  // Library members are named relative to the program folder, which is the editor's working
  // folder; an absolute path keeps every other path of the build valid after the change.
  if (programFolder[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
      std::fprintf(stderr, "buildproject: the current folder is unknown: %s\n", std::strerror(errno));
      return 2;
    }
    programFolder = std::string(cwd) + "/" + programFolder;
  }
  if (chdir(programFolder.c_str()) != 0) {
    std::fprintf(stderr, "buildproject: %s: %s\n", programFolder.c_str(), std::strerror(errno));
    return 2;
  }
  // The folder as this system names it (for messages), and as the build holds paths: in the code
  // page, as the records hold the names joined to it.
  const std::string shownFolder = programFolder;
  programFolder = plat::StoredPath(programFolder);
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, sizeof outBuffer);
  FlushingMessageBoxes boxes;
  plat::ScopedMessageBoxBackend use(boxes);

  const std::string systemFolder = programFolder + "SYSTEM/";
  const int64_t settingsLimit = plat::InputLimit(plat::InputKind::Settings);
  // The program folder's own files are read whole; a pipe or a device there is refused by name
  // rather than waited at (a missing QX.INI is no fault: its settings take their defaults).
  for (const char* own : {"QX.INI", "SYSTEM/ENTRY.INI"}) {
    if (const std::string why = plat::ReadRefusal(programFolder + own, settingsLimit); !why.empty()) {
      std::fprintf(stderr, "buildproject: cannot read %s%s: %s\n", shownFolder.c_str(), own, why.c_str());
      return 2;
    }
    // A folder at the name can be listed, so the reading above takes it: it is refused as well, as
    // its settings would silently take their defaults.
    if (plat::IsFolder(programFolder + own)) {
      std::fprintf(stderr, "buildproject: cannot read %s%s: %s\n", shownFolder.c_str(), own, std::strerror(EISDIR));
      return 2;
    }
  }
  AppSettings settings;
  if (!settings.Load(programFolder + "QX.INI", SettingsEnvironment{})) {
    std::fprintf(stderr, "buildproject: %sQX.INI holds a value out of range\n", shownFolder.c_str());
    return 2;
  }
  PanelModelTable table;
  if (!table.Load(systemFolder + "ENTRY.INI")) {
    // A table that is not there is said to be missing; one that reads names the section or entry
    // it cannot use.
    const std::string why =
        plat::IsFile(systemFolder + "ENTRY.INI") ? plat::ToUtf8(LoadErrorDetail) : std::string(std::strerror(ENOENT));
    std::fprintf(stderr, "buildproject: cannot read the panel table %sSYSTEM/ENTRY.INI: %s\n", shownFolder.c_str(),
                 why.c_str());
    return 2;
  }
  Project project;
  project.libraryFolder = programFolder + "LIB/";
  project.library.SetProgramFolder(programFolder);
  project.Clear(true);
  project.name = plat::StoredName(projectArg);  // typed in UTF-8, kept in the code page as the editor keeps it
  const std::string projectFile = systemFolder + project.name + ".PRO";
  if (!project.Load(projectFile, true)) {
    // The project's own failures have been shown above; this names the project and its file.
    if (const std::string why = plat::ReadRefusal(projectFile, settingsLimit); !why.empty())
      std::fprintf(stderr, "buildproject: cannot open the project %s: %s: %s\n", projectArg,
                   plat::ResolvePath(projectFile).c_str(), why.c_str());
    else if (!plat::IsFile(projectFile))
      std::fprintf(stderr, "buildproject: cannot open the project %s: there is no project file %s\n", projectArg,
                   plat::ResolvePath(projectFile).c_str());
    else
      std::fprintf(stderr,
                   "buildproject: cannot open the project %s: %s or a file it names cannot be used (the "
                   "message above says why)\n",
                   projectArg, plat::ResolvePath(projectFile).c_str());
    return 2;
  }
  // A project file that names no folder for the project would build from the program folder's own
  // files into its own OBJ/: it is refused, naming the key.
  {
    std::string section, key;
    project.GetDirKey(section, key);
    if (plat::GetProfileString(projectFile, section.c_str(), key.c_str(), "", 258).empty()) {
      std::fprintf(stderr, "buildproject: cannot open the project %s: %s names no project folder (%s= of [%s] is missing or empty)\n",
                   projectArg, plat::ResolvePath(projectFile).c_str(), key.c_str(), section.c_str());
      return 2;
    }
  }
  const PanelModel* panel = table.GetModel(table.FindModel(project.panel));
  if (!panel) {
    std::fprintf(stderr, "buildproject: the project's panel model %s is not in the panel table %sSYSTEM/ENTRY.INI%s\n",
                 project.panel.c_str(), shownFolder.c_str(),
                 table.GetModelCount() == 0 ? ": the table holds no panel model it can read" : "");
    return 2;
  }
  BuildContext ctx{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};
  MakeStructureSet records;
  if (!BuildMakeStructures(ctx, records)) return 2;

  DownloadBuild build(records, panel->displayKind, [](std::string_view text, bool) { Print(text); });
  CombineProjectAfterBuild(build, project, programFolder, project.addProj != 0);
  build.PrepareFolders(false);
  build.Begin(false);
  DownloadBuild::Tick tick;
  do tick = build.Step();
  while (tick.more);
  if (tick.kind != DownloadBuild::Tick::kProjectBuilt) Print("\n");  // the failure text has no line end
  const bool built = tick.kind == DownloadBuild::Tick::kProjectBuilt && tick.result != 0;
  if (built) std::printf("%s\n", plat::DiskPath(build.TransmissionFile()).c_str());  // the file as it is named
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "buildproject: cannot write the build's messages to the standard output: %s\n",
                 std::strerror(errno));
    return 1;
  }
  return built ? 0 : 1;
}
