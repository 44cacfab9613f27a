/*
 * Prints the open project: writes a text listing and screen pictures, then hands their paths to an
 * external list printer. PrintProject fills the print dialog and runs it, WriteProjectPrint
 * produces the files and adds each path to a list text, and RunListPrinter saves that list and
 * starts the printer program. Screen names and selection ticks are parallel arrays joined by
 * index, so the names must keep their order from the dialog to the writing. The listing has to be
 * closed before the printer starts. Failures travel up as false or 0, and PrintProject adds a
 * closing warning.
 */
#include "editor/project/commands/project_listing.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/doc/listing_texts.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kStarLine = msg::SymStar2, kDetailsTitle = msg::DetailsArrangementParts;
constexpr char kListFileName[] = "$PRN$LIS.TXT";

// For short formats only: snprintf cuts the result at 63 characters.
std::string Format(const char* fmt, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

std::string Format(const char* fmt, const std::string& s) {
  // The 64 extra bytes are for the fixed part of the format and the final zero. The longest format
  // used here adds 34 characters to the name, so a format with much more text needs a larger
  // reserve.
  std::vector<char> buf(s.size() + 64);
  std::snprintf(buf.data(), buf.size(), fmt, s.c_str());
  return buf.data();
}

// The listing file, written piece by piece; the first failure stops every later write.
class Listing {
 public:
  // The assignment is meant: the result of opening becomes the state that later writes look at.
  bool Open(const std::string& path) { return ok_ = file_.Open(path, CQxFile::modeCreate | CQxFile::modeWrite) != 0; }
  bool Write(const std::string& text) {
    // Empty text is skipped and leaves the state unchanged, so it cannot turn into a failure.
    if (ok_ && !text.empty()) ok_ = file_.WriteBytes(text.data(), static_cast<uint32_t>(text.size())) != 0;
    return ok_;
  }
  bool ok() const { return ok_; }
  void Close() {
    if (file_.IsOpen()) file_.Close();
  }

 private:
  CQxFile file_;
  // Starts true, so a print job that never opens a listing still passes the final check of ok().
  bool ok_ = true;
};

// The ticks are handed on as a bare int array, so only their position tells them apart; keep the
// order in step with what MakePartDetailText reads.
std::vector<int> OptionTicks(const PrintOptions& o) {
  return {int(o.bitmapOutput),   int(o.textOutput),     int(o.screenInfo),   int(o.partsList),
          int(o.screenOperation), int(o.screenProgram), int(o.partInfo),     int(o.partProperty),
          int(o.controlList),     int(o.operationParam), int(o.program),     int(o.controlDetails)};
}

bool WriteProjectBlocks(Listing& out, const Project& project, const PanelModelTable* models, const PrintOptions& o) {
  std::string text;
  // Without a model table the property block is left out and the print goes on; only a failed
  // FormatPropertyList ends it.
  if (o.projectProperty && models) {
    if (!project.FormatPropertyList(text, *models)) return false;
    out.Write(text);
  }
  if (o.texts && out.ok()) {
    out.Write("+++++++++++ Text of project +++++++++++\r\n");
    out.Write(Format("> Exist %d Text\r\n", project.texts.GetCount()));
    for (int i = 0; i < project.texts.GetCount() && out.ok(); ++i) {
      out.Write(Format("--------------- %s ---------------\r\n", std::string(project.texts.GetNameAt(i))));
      out.Write(std::string(project.texts.GetTextAt(i)) + "\r\n");
    }
  }
  if (o.registration && out.ok()) {
    out.Write("+++++++++++ registration of project +++\r\n");
    // Indexed by the registration kind, so there must be a heading for each of the kKinds kinds,
    // in their order.
    static const char* const kHeads[] = {"--------- Registration screen --------\r\n",
                                         "---------- Registration Text ---------\r\n",
                                         "---- Registration library texture ----\r\n"};
    for (int kind = 0; kind < RegistrationList::kKinds && out.ok(); ++kind) {
      out.Write(kHeads[kind]);
      out.Write(Format("> Exist %d registration\r\n", project.registrations.GetUsedCount(kind)));
      // Registration numbers start at 1, and slots without a name are passed over. The printed
      // number is the slot's own, so gaps stay visible.
      for (int n = 1; n <= RegistrationList::Capacity(kind) && out.ok(); ++n) {
        const char* name = project.registrations.GetNameAt(n, kind);
        if (!name || !*name) continue;
        char line[64];
        // Number 7 with the name "MAIN" gives "   7 = [MAIN    ]": four places for the number, the
        // name filled up to eight.
        std::snprintf(line, sizeof line, "%4d = [%-8s]\r\n", n, name);
        out.Write(line);
      }
    }
  }
  if ((o.standardFunctions || o.userFunctions) && out.ok()) {
    out.Write("+++++++++++ Function of project +++++++\r\n");
    // The count covers standard and user functions together, even when only one kind is printed
    // below.
    out.Write(Format("> Exist %d functions\r\n", project.functions.GetCount()));
    for (int i = 0; i < project.functions.GetCount() && out.ok(); ++i) {
      std::string body, header;
      uint16_t flag = 0;
      project.functions.GetAt(body, flag, header, i);
      // Flag 0 marks a standard function and any other value a user function; each kind has its
      // own tick.
      if (flag == 0 ? !o.standardFunctions : !o.userFunctions) continue;
      out.Write(Format("--------------- %s ---------------\r\n", std::string(flag == 0 ? "Standard" : "User")));
      out.Write(body + "\r\n");
    }
  }
  return out.ok();
}

// Writes one screen's part of the listing. The header always comes, the blocks after it by their
// ticks; a text that cannot be made ends it with false, as does a failed write.
bool WriteScreenBlocks(Listing& out, const std::string& name, const ScreenData& screen, const PrintOptions& o) {
  std::string text;
  if (!MakeListHeader(text, 1, name, screen.header.GetName())) return false;
  out.Write(text);
  if (o.partsList && out.ok()) {
    if (!MakePartListText(text, screen.parts)) return false;
    out.Write(text);
  }
  if (o.screenOperation && out.ok()) {
    if (!MakeOperationParamText(text, screen.templates, screen.controls)) return false;
    out.Write(text);
  }
  if (o.screenProgram && out.ok()) {
    if (!MakeProgramListText(text, screen.program)) return false;
    out.Write(text);
  }
  if (o.partInfo && out.ok()) {
    out.Write(qxres::LoadString(kStarLine));
    out.Write(qxres::LoadString(kDetailsTitle));
    out.Write(qxres::LoadString(kStarLine));
    out.Write(Format("> exist %d parts\r\n", screen.parts.count));
    // Made once and kept in a variable, so the array stays valid for all the parts in the loop.
    std::vector<int> ticks = OptionTicks(o);
    for (int i = 0; i < screen.parts.count && out.ok(); ++i) {
      if (!MakePartDetailText(text, screen.parts, i, ticks.data(), screen.header.CellPitch())) return false;
      out.Write(text);
    }
  }
  return out.ok();
}

// The list text with every path as the file system names it (UTF-8, the case found on disk): the
// list printer opens the files by these names and names its documents after them.
std::string DiskListText(const std::string& listText) {
  // For "A\r\nB" the first round has end 2, next 3 and textEnd 1: "A" is resolved and the two end
  // bytes are copied. The second round finds no line end, so "B" runs to the end of the text and
  // nothing follows it. Blank lines are copied without being resolved.
  std::string out;
  size_t at = 0;
  while (at < listText.size()) {
    size_t end = listText.find('\n', at);
    const size_t next = end == std::string::npos ? listText.size() : end + 1;
    if (end == std::string::npos) end = listText.size();
    // The line's own end (CR LF, LF or none) is kept as it stands.
    const size_t textEnd = end > at && listText[end - 1] == '\r' ? end - 1 : end;
    const std::string line = listText.substr(at, textEnd - at);
    if (!line.empty()) out += plat::ResolvePath(line);
    out.append(listText, textEnd, next - textEnd);
    at = next;
  }
  return out;
}

}  // namespace

// Returns 1 once the program has been started, which says nothing about the printing itself, and 0
// after a message. The log folder must end with its separator, because the file name is simply
// appended.
int RunListPrinter(const std::string& listText, const ListPrinterLauncher& launcher) {
  const std::string listPath = launcher.logFolder + kListFileName;
  {
    const std::string text = DiskListText(listText);
    CQxFile file;
    bool ok = file.Open(listPath, CQxFile::modeCreate | CQxFile::modeWrite) != 0;
    if (ok && !text.empty()) ok = file.WriteBytes(text.data(), static_cast<uint32_t>(text.size())) != 0;
    // Closed on success and failure alike, before the message and before the other program opens
    // the list.
    if (file.IsOpen()) file.Close();
    if (!ok) {
      ShowFileError(msg::E004, listPath.c_str(), msg::WhyFile);
      return 0;
    }
  }
  // The first argument is the program's own name, as is usual for argv; the list file is the
  // second.
  const std::vector<std::string> argv = {launcher.program, plat::ResolvePath(listPath)};
  // A launcher with its own start function replaces the real process start.
  int started = launcher.start ? launcher.start(launcher.program, argv)
                               : StartProcessArgs(launcher.program.c_str(), argv, nullptr);
  if (!started) {
    ShowFileError(msg::E239, launcher.program.c_str(), msg::WhyStart);
    return 0;
  }
  return 1;
}

std::vector<std::string> ProjectScreenNames(const std::string& folder) {
  // The folder as the project keeps it (a Japanese name in the code page) and the screens' names
  // as the records do, so that they compare with the registrations and name their files again.
  std::vector<std::string> files, names;
  ListFolderFiles(files, folder, ".PAD");
  for (const std::string& file : files) {
    // Checks the ending again and asks for at least one character before it: "A.PAD" gives "A",
    // while a bare ".PAD" is dropped.
    if (file.size() < 5 || !plat::EqualsNoCase(file.substr(file.size() - 4), ".PAD")) continue;
    names.push_back(file.substr(0, file.size() - 4));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return plat::CompareNoCase(a, b) < 0;
  });
  // Cut after sorting, so with too many screens it is the last names in the order that go.
  if (names.size() > size_t(kMaxScreenNumber)) names.resize(size_t(kMaxScreenNumber));
  return names;
}

bool WriteProjectPrint(ProjectPrint& job, const CDlgPrintOptions& dlg, std::string& listText) {
  const Project& project = *job.project;
  const PrintOptions& o = dlg.options;
  Listing listing;
  bool ok = true;
  bool wroteSomething = false;
  if (o.textOutput) {
    // The listing's path goes in first, so the printer gets it ahead of the pictures. A failed
    // open leaves it in the list, but PrintProject then does not start the printer.
    listText += dlg.textPath + "\r\n";
    ok = listing.Open(dlg.textPath);
    std::string header;
    if (ok) ok = MakeListHeader(header, 0, project.name, project.comment) && listing.Write(header);
    if (ok) ok = WriteProjectBlocks(listing, project, job.models, o);
    wroteSomething = true;
  }
  if (ok && (o.bitmapOutput || o.screenInfo)) {
    plat::CurrentUi().BeginWaitCursor();
    // Names past the end of the selection array have no tick and are not printed.
    for (size_t i = 0; i < dlg.names.size() && i < std::size(o.selection) && ok; ++i) {
      if (!o.selection[i]) continue;
      const std::string& name = dlg.names[i];
      ScreenData screen;
      if (!LoadScreenFile(project.dir + name + ".PAD", screen)) {
        ShowWarning(msg::E236, msg::WhyScreenFile);
        ok = false;
        // Leaves the loop instead of returning, so that the wait cursor is ended and the listing
        // closed below.
        break;
      }
      if (o.bitmapOutput) {
        const std::string bmp = ScreenPicturePath(job.launcher.logFolder, project.name, name);
        ok = WriteScreenImageFile(bmp, screen, job.image);
        if (ok) {
          // Only a picture that was written is added, so the printer is not sent to a file that
          // failed.
          listText += bmp + "\r\n";
          wroteSomething = true;
        }
      }
      if (ok && o.textOutput && o.screenInfo) ok = WriteScreenBlocks(listing, name, screen, o);
    }
    plat::CurrentUi().EndWaitCursor();
  }
  listing.Close();
  // Kept after a failure as well; PrintProject offers this path the next time.
  job.project->listingPath = dlg.textPath;
  return ok && listing.ok() && (wroteSomething || !o.textOutput);
}

int PrintProject(ProjectPrint& job) {
  // No project or a closed one counts as a failure, but without a message.
  if (!job.project || !job.project->IsOpen()) return 0;
  CDlgPrintProject dlg;
  // The pictures carry the project's name: another project's pictures in the same log folder are
  // never this one's, and the question before overwriting names the files and the project.
  dlg.bitmapPath = ScreenPicturePath(job.launcher.logFolder, job.project->name, "Screen name");
  dlg.projectName = job.project->name;
  dlg.pictureFolder = job.launcher.logFolder;
  const std::string& remembered = job.project->listingPath;
  dlg.textPath = remembered.empty() ? job.launcher.logFolder + job.project->name + ".TXT" : remembered;
  dlg.names = ProjectScreenNames(job.project->dir);
  // Preselected: every registered screen and the global screen, whose programs and devices every
  // other screen shares (kept so on purpose: a listing of the screens without it misses them).
  for (size_t i = 0; i < dlg.names.size() && i < std::size(dlg.options.selection); ++i) {
    const std::string& name = dlg.names[i];
    // Find returns the registration number, which starts at 1, so anything above 0 means
    // registered.
    bool registered = job.project->registrations.Find(name, kRegistrationScreen) > 0;
    dlg.options.selection[i] = registered || job.project->IsGlobalScreen(name) ? 1 : 0;
  }
  // A cancelled dialog returns 1 like a finished print, so the caller does not take it for a
  // failure.
  if (dlg.DoModal() != plat::kIdOk) return 1;
  std::string listText;
  bool ok = WriteProjectPrint(job, dlg, listText);
  // With nothing in the list the printer is not started, and the print still counts as done.
  if (ok && dlg.printer && !listText.empty()) ok = RunListPrinter(listText, job.launcher) > 0;
  if (!ok) {
    ShowWarning(msg::E237, msg::WhyPrint);
    return 0;
  }
  return 1;
}
