// The crawler: the real qx program on a copy of the sample project under the test display's window
// manager, every command of its menus invoked through their keys in each kind of window (the main
// frame alone, a screen window, a library part window, a program window). Every dialog that opens
// is kept as a screenshot and checked: it and its controls lie on the display and inside it, no
// pane of it is a window of its own, Escape closes it and changes no file, Enter takes what it
// proposes, every row of its lists and trees takes a double click, every field takes a long text
// with Japanese letters in it. After every step the program must live, its standard error must hold
// no sanitizer report and no toolkit critical, and the project's files must be as they were unless
// changing them is the command's job. The log (build folder test-tmp/qx_crawl/crawl.log) counts
// what was covered and names what could not be driven, and why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include "editor/e2e/e2e_support.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "platform/base/codepage.h"

namespace {

using namespace e2e;

// ---- Known faults ----------------------------------------------------------------------------
// Faults found and not mended yet: a finding that matches an entry is logged as known and does
// not fail the test. An entry matches when each of its non-empty texts occurs in the finding's
// window kind, command, dialog, step and what was wrong. Remove an entry once its mend is in.
struct KnownFault {
  const char* kind;
  const char* command;
  const char* dialog;
  const char* step;
  const char* what;
  const char* note;
};
const std::vector<KnownFault> kKnownFaults = {};

// ---- Commands --------------------------------------------------------------------------------

enum class Kind { Alone, Screen, Part, Program };
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Alone: return "main frame alone";
    case Kind::Screen: return "screen window";
    case Kind::Part: return "library part window";
    case Kind::Program: return "program window";
  }
  return "";
}

struct Command {
  uint32_t id = 0;
  std::vector<std::string> labels;  // from the menu bar down
  std::string keys;                 // the key letters, one for each label; "" when one has none
  std::string why;                  // why it cannot be driven by its keys
  std::string Path() const {
    std::string p;
    for (const std::string& l : labels) p += (p.empty() ? "" : "|") + l;
    return p;
  }
  std::string Name() const {
    std::string n;
    for (const std::string& l : labels) {
      std::string t = l.substr(0, l.find('\t'));
      t.erase(std::remove(t.begin(), t.end(), '&'), t.end());
      n += (n.empty() ? "" : " > ") + t;
    }
    return n;
  }
};

char Mnemonic(const std::string& text) {
  size_t at = text.find('&');
  return at == std::string::npos || at + 1 >= text.size() ? 0 : char(std::tolower(uint8_t(text[at + 1])));
}

std::string Shown(std::string label) {
  std::replace(label.begin(), label.end(), '\t', ' ');
  return label;
}

void Collect(const std::vector<plat::MenuItem>& items, std::vector<std::string> labels, std::string keys,
             std::string why, std::vector<Command>& out) {
  std::map<char, int> letters;
  for (const plat::MenuItem& item : items)
    if (!item.separator) ++letters[Mnemonic(item.text)];
  for (const plat::MenuItem& item : items) {
    if (item.separator) continue;
    const char m = Mnemonic(item.text);
    std::string w = why;
    if (w.empty() && m == 0) w = "\"" + item.text + "\" has no key letter";
    if (w.empty() && letters[m] > 1) w = std::string("two entries of its menu share the key letter ") + m;
    std::vector<std::string> l = labels;
    l.push_back(Shown(item.text));
    if (item.IsPopup()) {
      Collect(item.items, l, keys + m, w, out);
    } else {
      out.push_back(Command{item.id, l, keys + m, w});
    }
  }
}

std::vector<Command> MenuCommands(uint32_t menu) {
  std::vector<Command> out;
  Collect(qxres::Menu(menu).items, {}, "", "", out);
  return out;
}

// Commands whose job is to change files when their dialog is accepted (or when run).
const std::set<uint32_t> kChangesFiles = {
    cmd::Save, cmd::SavePartEditing,
    // the print commands write their listings and pictures under LOG
    cmd::PrintProject, cmd::ScreenPrint, cmd::LibraryPrint,
    // Project
    cmd::NewProject, cmd::ProjectProperty, cmd::RegisterToProject, cmd::Download, cmd::Upload, cmd::RestoreUploaded,
    cmd::DownloadUploaded, cmd::NewText, cmd::EditDevice, cmd::BitmapPad, cmd::Backup, cmd::Restore,
    cmd::CopyProject, cmd::DeleteProject,
    cmd::DeleteScreen,
    // Library
    cmd::NewPart, cmd::NewTexture, cmd::OpenPart, cmd::OpenTexture, cmd::AddPartFile, cmd::AddBitmapFile,
    cmd::AddTextureFile, cmd::PartMaintenance, cmd::TextureMaintenance, cmd::BitmapMaintenance,
    cmd::AddPartsToLibrary, cmd::LibraryProperty,
    // Tool
    cmd::Display, cmd::Option, cmd::RestorePrevSystem,
    cmd::Exit,  // saves the settings
    cmd::FunctionLibrary,
};

// Commands that save the project (and, when the user says so, the changed editing windows)
// before they open their dialog: Download, Backup. The saves end before the dialog shows, so the
// files are taken as they are once it has shown.
const std::set<uint32_t> kSavesBeforeDialog = {cmd::Download, cmd::Backup};

// Commands whose dialog is not accepted as it stands (Enter), with the reason.
const std::map<uint32_t, const char*> kNoEnter = {
    {cmd::DeleteProject, "it deletes a project"},
    {cmd::DeleteScreen, "it deletes a screen of the sample"},
};

// Commands that end or change the window the crawl works in: they run last, in this order.
const std::vector<uint32_t> kLast = {cmd::OpenProject, cmd::NewProject, cmd::CloseProject, cmd::CloseEditingWindow,
                                     cmd::Exit};

// Commands whose dialogs take a name (of a project, a library member) that a message quotes or a
// file carries: they run first in each worker, so that the worker that claims one has the time
// for its deeper steps (the Japanese name above all). Project > New ends the window only once
// its dialog has made a project: the crawl starts the program again after it.
// In this order: Copy makes a project of the name, Delete deletes it (its question quotes it), New
// makes it again.
const std::vector<uint32_t> kNamesFirst = {cmd::CopyProject,     cmd::DeleteProject,      cmd::NewProject,
                                           cmd::PartMaintenance, cmd::TextureMaintenance, cmd::BitmapMaintenance};

// Name fields that keep a name the sample has when the others get the Japanese one, so that the
// command goes on to the question that quotes the new name (Copy: from SAMPLE).
struct KeptName {
  uint32_t command;
  int field;
  const char* name;
};
const std::vector<KeptName> kKeptNames = {{cmd::CopyProject, ctl::CopyProjectDialog::SourceName, "SAMPLE"}};

// Lists that need a choice before the name can be taken: the first entry is chosen (New: the
// panel, which the dialog leaves unselected).
struct ChosenEntry {
  uint32_t command;
  int field;
};
const std::vector<ChosenEntry> kChosenEntries = {{cmd::NewProject, ctl::ProjectDefinition::Panel}};

// Dialogs that open only from a button of another, once a row of its lists is chosen: the command
// of the outer dialog and the button. Each gets the Japanese name in its enabled fields.
struct SubDialog {
  uint32_t command;
  int button;
  bool choose;  // a member must be chosen first (a class in the tree, then a row of the list)
};
const std::vector<SubDialog> kSubDialogs = {
    {cmd::PartMaintenance, ctl::LibraryMaintenance::Rename, true},
    {cmd::PartMaintenance, ctl::LibraryMaintenance::FindMember, false},
    {cmd::TextureMaintenance, ctl::LibraryMaintenance::Rename, true},
    {cmd::TextureMaintenance, ctl::LibraryMaintenance::FindMember, false},
    {cmd::BitmapMaintenance, ctl::LibraryMaintenance::Rename, true},
    {cmd::BitmapMaintenance, ctl::LibraryMaintenance::FindMember, false},
};

// ---- Findings --------------------------------------------------------------------------------

struct Finding {
  std::string kind, command, dialog, step, what;
  const KnownFault* known = nullptr;
};

bool Contains(const std::string& s, const char* part) { return !*part || s.find(part) != std::string::npos; }

const KnownFault* Known(const Finding& f) {
  for (const KnownFault& k : kKnownFaults)
    if (Contains(f.kind, k.kind) && Contains(f.command, k.command) && Contains(f.dialog, k.dialog) &&
        Contains(f.step, k.step) && Contains(f.what, k.what))
      return &k;
  return nullptr;
}

std::string ShotName(std::string s) {
  for (char& c : s)
    if (!std::isalnum(uint8_t(c))) c = '_';
  return s.substr(0, 80);
}

// The text typed into every field: longer than any field of the panel's files, a non-number, and
// Japanese letters at its end.
const char kJapanese[] = "ポンプ";
std::string LongText() {
  std::string t;
  for (int i = 0; t.size() < 300; ++i) t += char('A' + i % 26);
  return t + kJapanese;
}

// Whether a field shows a part of what was typed into it: the first letters of the long text
// (it may hold fewer), then maybe the first letters of the Japanese ones (a paste over its limit
// may be refused whole).
bool ShowsTyped(const std::string& value, const std::string& typed) {
  const std::string latin = typed.substr(0, typed.size() - std::string(kJapanese).size());
  size_t n = 0;
  while (n < value.size() && n < latin.size() && value[n] == latin[n]) ++n;
  return std::string(kJapanese).rfind(value.substr(n), 0) == 0;
}

// One worker of the crawl: the commands of one kind of window, in a folder of its own under the
// crawl's folder, on the display DISPLAY names. Workers run at the same time on displays of their
// own, each in a process of its own; a dialog's deeper steps (Enter, rows, fields) are taken by the
// worker that claims it first.
// Whether the letters of a text that are not ASCII are the typed Japanese ones, in their order (a
// part of them): letters of another code page, or out of order, are a fault.
bool OnlyTypedLetters(const std::string& value) {
  std::string japanese;
  for (size_t i = 0; i < value.size(); ++i)
    if (value[i] & 0x80) japanese += value[i];
  return std::string(kJapanese).rfind(japanese, 0) == 0;
}

// Whether every letter of a text that is not ASCII is one of the typed Japanese ones (a letter cut
// at the report's end included): the code page held, whatever their place.
bool OnlyJapaneseTyped(const std::string& value) {
  const std::string typed = kJapanese;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!(value[i] & 0x80)) continue;
    const std::string letter = value.substr(i, 3);
    bool known = false;
    for (size_t at = 0; at < typed.size(); at += 3) known = known || typed.compare(at, letter.size(), letter) == 0;
    if (!known) return false;
    i += 2;
  }
  return true;
}
const char* const Misplaced = " holds the typed letters out of place or without some: ";
const char* const CodePage = " holds letters that were not typed: ";

class Crawler {
 public:
  Crawler(const fs::path& crawlRoot, int worker) : shared(crawlRoot) {
    root = crawlRoot / ("worker-" + std::to_string(worker));
    fs::remove_all(root);
    fs::create_directories(root / "run");
    fs::create_directories(root / "config");
    // Locks of the editor, the loader and the list printer stay in this worker's own folder.
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("QX_WINDOW_REPORT", (root / "report.txt").c_str(), 1);
    // Every message box the program shows is logged there, and none may be empty.
    ::setenv("QX_MESSAGE_LOG", (root / "messages.log").c_str(), 1);
    log.open(root / "crawl.log");
    started = std::chrono::steady_clock::now();
    wm = std::make_unique<WindowManager>();
    if (!wm->ok()) Fault("start", "no window manager on the display");
  }
  ~Crawler() {
    qx.Stop();
    wm.reset();
  }

  // Invokes the commands of the kind's menus the filter takes, until the time ends.
  void Crawl(Kind k, const std::function<bool(const Command&)>& take, bool backwards,
             std::chrono::steady_clock::duration budget);

  // The counts, findings and commands not driven, one a line, for the test that started the worker.
  void WriteResult(const fs::path& to) const {
    std::ofstream out(to);
    out << "count\ttried\t" << commandsTried << "\ncount\trun\t" << commandsRun << "\ncount\tgreyed\t" << greyed
        << "\ncount\topened\t" << dialogsSeen << "\ncount\tdifferent\t" << dialogsCovered << "\ncount\tpages\t"
        << pagesSeen << "\ncount\trows\t" << rowsClicked << "\ncount\tfields\t" << fieldsTyped << "\ncount\tnames\t" << namesTyped
        << "\ncount\tescapes\t" << escapesFromControls << "\ncount\tstarts\t" << starts << "\n";
    for (const Finding& f : findings)
      out << "finding\t" << (f.known ? 1 : 0) << "\t[" << f.kind << "] [" << f.command << "] [" << f.dialog << "] ["
          << f.step << "] " << Oneline(f.what) << "\n";
    for (const std::string& n : notDriven) out << "notdriven\t" << n << "\n";
    for (const std::string& n : named) out << "named\t" << n << "\n";
  }

 private:
  static std::string Oneline(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
  }
  // True for the first worker to ask for the key.
  bool Claim(const std::string& key) {
    const fs::path claims = shared / "claims";
    fs::create_directories(claims);
    const fs::path mark = claims / (ShotName(key) + "-" + std::to_string(std::hash<std::string>{}(key)));
    const int fd = ::open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  // ---- The program ---------------------------------------------------------------------------

  void Log(const std::string& line) {
    const auto at = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    log << at.count() << "s " << line << "\n";
    log.flush();
  }

  void Fault(const std::string& step, const std::string& what) {
    Finding f{KindName(kind), command, dialog, step, what};
    f.known = Known(f);
    Log(std::string(f.known ? "KNOWN FAULT" : "FAULT") + " [" + f.kind + "] [" + f.command + "] [" + f.dialog +
        "] [" + f.step + "] " + what + (f.known ? std::string(" (") + f.known->note + ")" : ""));
    findings.push_back(f);
  }

  // The program's report of its windows; false when it does not answer (it has ended).
  bool Ask(Report& r) {
    std::string text;
    return AskText(text, r);
  }
  bool AskText(std::string& text, Report& r) {
    const fs::path path = root / "report.txt";
    for (int attempt = 0; attempt < 2; ++attempt) {
      fs::remove(path);
      if (!qx.Running()) return false;
      kill(qx.pid(), SIGUSR1);
      if (WaitForFile(path, 20, [&] { return !qx.Running(); })) {
        text = Slurp(path);
        if (ParseReport(text, r)) return true;
      }
    }
    return false;
  }
  // Waits until what the program reports holds still: after a first report (which its event
  // loop may write before it has handled the input sent just before), two reports in a row the
  // same, so that what a key, a click or a command set going has been handled. At most
  // `seconds`; the last report in r. False when the program did not answer.
  bool Steady(Report& r, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    std::string last, text;
    if (!AskText(last, r)) return false;
    last.clear();
    while (std::chrono::steady_clock::now() < end) {
      if (!AskText(text, r)) return false;
      if (text == last) break;
      last = text;
    }
    return true;
  }
  bool Steady() {
    Report r;
    return Steady(r);
  }
  Report Now() {
    Report r;
    Ask(r);
    return r;
  }

  bool Start(Kind k) {
    menuStates.clear();
    kind = k;
    wedged = false;
    command = "(start)";
    dialog.clear();
    qx.Stop();
    prog = root / ("prog-" + std::to_string(int(k)) + "-" + std::to_string(++starts));
    fs::remove_all(prog);
    fs::copy(QX_SOURCE_DIR "/samples", prog, fs::copy_options::recursive);
    std::vector<std::string> args = {"qx", "--folder", prog.string()};
    if (k == Kind::Screen || k == Kind::Program) args.insert(args.end(), {"/V", "SAMPLE", "MAIN"});
    std::string error;
    if (!qx.Start(QX_PROGRAM, args, root / "qx.log", &error)) {
      Fault("start", error);
      return false;
    }
    const bool shown = Within(90, [&] {
      for (const XWin& w : ClientWindows())
        if (w.pid == qx.pid() && w.title.rfind("SAMPLE", 0) == 0) return true;
      return !qx.Running();
    });
    Report r;
    if (!shown || !Ask(r) || !r.Frame()) {
      Fault("start", "the main window did not show");
      return false;
    }
    frame = r.Frame()->xid;
    Steady(r);
    files = Snapshot(prog);
    if (k == Kind::Part) {
      const size_t before = r.children.size();
      Keys("alt+l", "np");
      Within(20, [&] { return Ask(r) && r.children.size() > before; });
    } else if (k == Kind::Program) {
      Keys("alt+e", "b");
      Within(20, [&] { return Ask(r) && r.menus.count("Program(&B)|Close(&C)"); });
    }
    if (!Ask(r)) return false;
    const Report::Child* active = r.ActiveChild();
    home = active ? active->caption : "";
    const bool ready = k == Kind::Alone ? !active : k == Kind::Program ? r.menus.count("Program(&B)|Close(&C)") > 0
                                                                       : active != nullptr;
    Log("== " + std::string(KindName(k)) + ": " + (ready ? "ready" : "NOT READY") + ", active child \"" + home +
        "\"");
    CheckOutput("start");
    if (!ready) Fault("start", "the window kind could not be opened");
    Shot("qx_crawl_" + ShotName(KindName(k)));
    return ready;
  }

  // Presses the first key (a chord), then each letter once the menu it goes to is shown (a
  // letter that opens a submenu waits for it); the menus closed, waits until the program holds
  // still.
  void Keys(const std::string& first, const std::string& letters) {
    int shown = MenusShown();
    Key(first);
    for (char c : letters) {
      Within(5, [&] { return MenusShown() > shown; });
      shown = MenusShown();
      Key(std::string(1, c));
    }
    Within(5, [] { return MenusShown() == 0; });
    Steady();
  }

  // Checks the program's standard error, that it lives and that its files are as they were (or
  // takes them as they are now, when changing them was the step's job).
  bool AfterStep(const std::string& step, bool filesMayChange) {
    CheckOutput(step);
    if (!qx.Running()) {
      Fault(step, "the program ended (exit status " + std::to_string(qx.WaitEnd(0)) + ")");
      return false;
    }
    FileSet now = Snapshot(prog);
    std::vector<std::string> changed = Changes(files, now);
    if (!changed.empty() && !filesMayChange) {
      std::string list;
      for (const std::string& c : changed) list += " " + c;
      Fault(step, "files changed:" + list);
    }
    files = std::move(now);
    return true;
  }
  void CheckOutput(const std::string& step) {
    const std::string out = qx.NewOutput();
    for (const std::string& line : FaultLines(out)) Fault(step, line);
    if (!out.empty()) Log("   stderr: " + out.substr(0, 600));
    CheckMessages(step);
  }
  // A logged text that holds only blanks and line breaks (written \\n, \\r, \\t).
  static bool Blank(const std::string& logged) {
    for (size_t i = 0; i < logged.size(); ++i) {
      if (logged[i] == ' ') continue;
      if (logged[i] == '\\' && i + 1 < logged.size() && std::string("nrt").find(logged[i + 1]) != std::string::npos) {
        ++i;
        continue;
      }
      return false;
    }
    return true;
  }
  // The message boxes shown since the last look, from the program's log of them: a box whose text
  // is empty, or is not UTF-8 (the toolkit shows such a text as nothing), is a fault.
  void CheckMessages(const std::string& step) {
    const std::string all = Slurp(root / "messages.log");
    if (all.size() <= messagesRead) return;
    const std::string fresh = all.substr(messagesRead);
    const size_t complete = fresh.rfind('\n');
    if (complete == std::string::npos) return;
    messagesRead += complete + 1;
    size_t from = 0;
    while (from <= complete) {
      const size_t end = fresh.find('\n', from);
      const std::string line = fresh.substr(from, end - from);
      from = end + 1;
      const size_t tab = line.find('\t');
      const std::string text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
      if (Blank(text)) Fault(step, "an empty message box: \"" + line + "\"");
      else if (!plat::IsUtf8(text)) Fault(step, "a message box whose text is not UTF-8 (shown empty): \"" + line + "\"");
    }
  }

  // A worker's dialogs get their deeper steps (Enter, rows, fields) until 70 % of its time is
  // spent, its commands run until all of it is.
  bool Late() const { return std::chrono::steady_clock::now() > kindStart + (kindEnd - kindStart) * 7 / 10; }
  bool OutOfTime() const { return std::chrono::steady_clock::now() > kindEnd; }

  // ---- Menus ---------------------------------------------------------------------------------

  enum class Invoked { Ran, Greyed, Stuck, Gone };

  Invoked Invoke(const Command& c) {
    if (!qx.Running()) return Invoked::Gone;
    // A command that was greyed when its menu last opened still is while no command has run
    // since (the menu's states follow what the commands did).
    if (auto it = menuStates.find(c.Path()); it != menuStates.end() && !it->second.enabled) return Invoked::Greyed;
    ActivateWindow(frame);
    Key("alt+" + std::string(1, c.keys[0]));
    if (!Within(5, [] { return MenusShown() > 0; })) return Invoked::Stuck;
    Report r;
    if (!Ask(r)) return Invoked::Gone;
    menuStates.clear();
    const std::string top = c.labels[0] + "|";
    for (const auto& [path, state] : r.menus)
      if (path.rfind(top, 0) == 0) menuStates[path] = state;
    auto it = r.menus.find(c.Path());
    if (it == r.menus.end() || !it->second.enabled) {
      CloseMenus();
      if (it == r.menus.end()) Log("   the menu bar has no " + c.Path());
      return Invoked::Greyed;
    }
    for (size_t i = 1; i < c.keys.size(); ++i) {
      const int before = MenusShown();
      Key(std::string(1, c.keys[i]));
      if (i + 1 < c.keys.size()) Within(5, [&] { return MenusShown() > before; });
    }
    menuStates.clear();
    if (!Within(5, [] { return MenusShown() == 0; })) {
      CloseMenus();
      return Invoked::Stuck;
    }
    return Invoked::Ran;
  }
  void CloseMenus() {
    for (int i = 0; i < 5 && MenusShown() > 0; ++i) {
      const int shown = MenusShown();
      Key("Escape");
      Within(2, [&] { return MenusShown() < shown; });
    }
  }

  // ---- Windows -------------------------------------------------------------------------------

  static bool IsMessageBox(const Report::Top& t) { return t.title == "Message"; }

  // The top-level windows that were not there before, the program's and the others'.
  struct NewWindows {
    std::vector<Report::Top> mine;
    std::vector<XWin> others;
    bool empty() const { return mine.empty() && others.empty(); }
  };
  NewWindows Arrived(const Report& r, const std::set<unsigned long>& before) {
    NewWindows out;
    for (const Report::Top& t : r.tops)
      if (!before.count(t.xid)) out.mine.push_back(t);
    for (const XWin& w : ClientWindows())
      if (w.pid != qx.pid() && !before.count(w.id)) out.others.push_back(w);
    return out;
  }
  std::set<unsigned long> Present(const Report& r) {
    std::set<unsigned long> out;
    for (const Report::Top& t : r.tops) out.insert(t.xid);
    for (const XWin& w : ClientWindows()) out.insert(w.id);
    return out;
  }
  // What a command opened, once the program holds still and the window manager lists each
  // window of the program's that came.
  NewWindows Settle(const std::set<unsigned long>& before, Report& r) {
    if (!Steady(r)) return NewWindows{};
    NewWindows n = Arrived(r, before);
    if (n.mine.empty()) return n;
    Within(5, [&] {
      std::set<unsigned long> listed;
      for (const XWin& w : ClientWindows()) listed.insert(w.id);
      for (const Report::Top& t : n.mine)
        if (!listed.count(t.xid)) return false;
      return true;
    });
    Steady(r);
    return Arrived(r, before);
  }

  // A text of a message box, for the log.
  std::string BoxText(const Report& r, const Report::Top& t) {
    std::string text;
    for (const Report::Ctl* c : r.ControlsOf(t.xid))
      if (c->kind == "static" && !c->value.empty()) text += (text.empty() ? "" : " / ") + c->value;
    return text;
  }

  // Answers every message box of the program with the key; their texts, for the log.
  std::vector<std::string> AnswerBoxes(const std::string& key, int most = 6) {
    std::vector<std::string> texts;
    for (int i = 0; i < most; ++i) {
      Report r;
      if (!Ask(r)) break;
      const Report::Top* box = nullptr;
      for (const Report::Top& t : r.tops)
        if (IsMessageBox(t)) box = &t;
      if (!box) break;
      texts.push_back(BoxText(r, *box));
      if (texts.back().empty()) Fault("message box", "a message box shows no text");
      CheckPlace(r, *box, "message box");
      CheckInFront(r, *box, "message box");
      ActivateWindow(box->xid);
      Key(key);
      const unsigned long id = box->xid;
      Within(5, [&] { return Ask(r) && !r.FindTop(id); });
    }
    return texts;
  }

  // A box or a modal dialog stands above the window it belongs to and has the keyboard as it
  // shows, without help from the window manager's activation.
  void CheckInFront(const Report& r, const Report::Top& t, const std::string& step) {
    const std::string name = "\"" + (IsMessageBox(t) ? BoxText(r, t).substr(0, 60) : t.title) + "\"";
    const Report::Top* owner = r.FindTop(t.owner);
    if (!owner) Fault(step, name + " belongs to no window");
    if (!Within(3, [&] { return ActiveWindow() == t.xid; }))
      Fault(step, name + " does not have the keyboard");
    if (!owner) return;
    const std::vector<unsigned long> stack = StackingOrder();
    auto at = std::find(stack.begin(), stack.end(), t.xid), below = std::find(stack.begin(), stack.end(), owner->xid);
    if (at != stack.end() && below != stack.end() && at < below)
      Fault(step, name + " stands behind \"" + owner->title + "\"");
  }

  // It and its controls lie on the display and inside it; no pane of it is a window of its own.
  void CheckPlace(const Report& r, const Report::Top& t, const std::string& step) {
    if (t.x < 0 || t.y < 0 || t.x + t.w > kScreenW || t.y + t.h > kScreenH)
      Fault(step, "\"" + t.title + "\" runs past the display: " + std::to_string(t.x) + "," + std::to_string(t.y) +
                      " " + std::to_string(t.w) + "x" + std::to_string(t.h));
    for (const Report::Ctl* c : r.ControlsOf(t.xid)) {
      if (c->w <= 0 || c->h <= 0) continue;
      if (c->x < t.cx || c->y < t.cy || c->x + c->w > t.cx + t.cw || c->y + c->h > t.cy + t.ch)
        Fault(step, "control " + std::to_string(c->id) + " (" + c->kind + " \"" + c->value.substr(0, 40) +
                        "\") lies outside \"" + t.title + "\": " + std::to_string(c->x - t.cx) + "," +
                        std::to_string(c->y - t.cy) + " " + std::to_string(c->w) + "x" + std::to_string(c->h) +
                        " in " + std::to_string(t.cw) + "x" + std::to_string(t.ch));
    }
    for (const Report::Top& o : r.tops) {
      const Report::Top* owner = r.FindTop(o.owner);
      if (o.xid != t.xid && o.owner == t.xid && owner && owner->kind == "dialog" && !o.modal && !IsMessageBox(o))
        Fault(step, "\"" + o.title + "\" of \"" + t.title + "\" is a window of its own");
    }
  }

  // Closes a dialog: Escape, else its Cancel button, else the window manager's close. True when
  // it has gone; Escape alone is what the step expects.
  bool CloseDialog(unsigned long xid, const std::string& step, bool expectEscape) {
    Report r;
    ActivateWindow(xid);
    Key("Escape");
    auto gone = [&] {
      if (!Ask(r)) return true;
      for (const Report::Top& t : r.tops)
        if (IsMessageBox(t)) return true;
      return !r.FindTop(xid);
    };
    Within(4, gone);
    std::vector<std::string> boxes = AnswerBoxes("Escape");
    for (const std::string& b : boxes) Log("   message on closing: " + b);
    if (!Ask(r) || !r.FindTop(xid)) return true;
    // A question whether to give up what was typed: Escape said no; now yes.
    if (!boxes.empty()) {
      ActivateWindow(xid);
      Key("Escape");
      Within(4, gone);
      for (const std::string& b : AnswerBoxes("Return")) Log("   message on closing: " + b + " (yes)");
      if (!Ask(r) || !r.FindTop(xid)) return true;
    }
    if (expectEscape) Fault(step, "Escape does not close \"" + r.FindTop(xid)->title + "\"");
    for (const Report::Ctl* c : r.ControlsOf(xid))
      if (c->id == 2 && c->kind == "button") ClickAt(c->x + c->w / 2, c->y + c->h / 2);
    Within(4, gone);
    AnswerBoxes("Escape");
    if (!Ask(r) || !r.FindTop(xid)) return true;
    CloseWindow(xid);
    Within(4, gone);
    AnswerBoxes("Escape");
    if (!Ask(r) || !r.FindTop(xid)) return true;
    Fault(step, "\"" + r.FindTop(xid)->title + "\" cannot be closed");
    wedged = true;
    return false;
  }

  // Closes windows of other programs the command started (the loader, the list printer).
  void CloseOthers(const std::vector<XWin>& others) {
    for (const XWin& w : others) {
      Log("   another program's window \"" + w.title + "\"");
      Shot("qx_crawl_" + ShotName(command + "_" + w.title));
      ActivateWindow(w.id);
      Key("Escape");
      auto gone = [&] {
        for (const XWin& now : ClientWindows())
          if (now.id == w.id) return false;
        return true;
      };
      if (Within(4, gone)) continue;
      Fault("other window", "Escape does not close \"" + w.title + "\"");
      CloseWindow(w.id);
      if (Within(4, gone)) continue;
      Fault("other window", "\"" + w.title + "\" does not close from its title bar");
      // The program is a child of the editor: it ends with a signal.
      std::ifstream stat("/proc/" + std::to_string(w.pid) + "/stat");
      std::string pid, name, state;
      int ppid = 0;
      stat >> pid >> name >> state >> ppid;
      if (w.pid > 0 && ppid == qx.pid()) kill(w.pid, SIGTERM);
      Within(4, gone);
    }
  }

  // ---- Dialogs -------------------------------------------------------------------------------

  // Opens the command's dialog again; the dialog's window, or 0.
  unsigned long Reopen(const Command& c, const std::string& title) {
    Report r;
    if (!Ask(r)) return 0;
    const std::set<unsigned long> before = Present(r);
    if (Invoke(c) != Invoked::Ran) return 0;
    NewWindows n = Settle(before, r);
    for (const Report::Top& t : n.mine)
      if (t.title == title) return t.xid;
    for (const Report::Top& t : n.mine)
      if (t.modal) CloseDialog(t.xid, "reopen", false);
    CloseOthers(n.others);
    return 0;
  }

  // Waits until the dialog has gone, answering the program's message boxes on the way with the key.
  bool WaitGone(unsigned long xid, const std::string& key, std::vector<std::string>& boxes, double seconds = 6) {
    Report r;
    return Within(seconds, [&] {
      if (!Ask(r)) return true;
      for (const Report::Top& t : r.tops)
        if (IsMessageBox(t)) {
          for (const std::string& b : AnswerBoxes(key, 1)) boxes.push_back(b);
          return false;
        }
      return !r.FindTop(xid);
    });
  }

  void Dialog(const Command& c, const Report& r, const Report::Top& d) {
    dialog = d.title;
    ++dialogsSeen;
    const std::string key = c.Name() + " / " + d.title;
    const bool first = deep.insert(key).second && Claim(key);
    if (first) ++dialogsCovered;
    Log("   dialog \"" + d.title + "\"" + (first ? "" : " (seen before)"));
    Shot("qx_crawl_" + ShotName(std::string(KindName(kind)) + "_" + c.Name()), d.x, d.y, d.w, d.h);
    CheckPlace(r, d, "opened");
    if (d.modal) CheckInFront(r, d, "opened");
    if (kSavesBeforeDialog.count(c.id)) AfterStep("opened", true);
    // The pages of a sheet, each seen once.
    int pages = 0;
    for (const Report::Ctl* ctl : r.ControlsOf(d.xid))
      if (ctl->kind == "notebook") pages = std::max(pages, std::atoi(ctl->value.substr(ctl->value.find(" of ") + 4).c_str()));
    if (first && pages > 1) {
      Report p;
      auto pageShown = [&](const Report& of) {
        std::string v;
        for (const Report::Ctl* ctl : of.ControlsOf(d.xid))
          if (ctl->kind == "notebook") v += ctl->value + ";";
        return v;
      };
      for (int page = 1; page < pages; ++page) {
        const std::string was = Ask(p) ? pageShown(p) : std::string();
        Key("ctrl+Page_Down");
        // The sheet says it shows the next page (or a box asks something first).
        Within(3, [&] {
          if (!Ask(p)) return true;
          for (const Report::Top& t : p.tops)
            if (IsMessageBox(t)) return true;
          return pageShown(p) != was;
        });
        Steady(p);
        AnswerBoxes("Return");
        if (!Ask(p) || !p.FindTop(d.xid)) break;
        CheckPlace(p, *p.FindTop(d.xid), "page " + std::to_string(page + 1));
        Shot("qx_crawl_" + ShotName(std::string(KindName(kind)) + "_" + c.Name()) + "_p" + std::to_string(page + 1),
             d.x, d.y, d.w, d.h);
        ++pagesSeen;
      }
    }
    // Escape closes it and changes nothing.
    // (A dialog that Exit opens on its way out lets it go on: the settings are saved then.)
    const bool closed = CloseDialog(d.xid, "Escape", true);
    if (!AfterStep("Escape", c.id == cmd::Exit) || !closed) return;
    if (!first) return;
    // Enter takes what it proposes.
    if (auto no = kNoEnter.find(c.id); no != kNoEnter.end()) {
      Log("   Enter not pressed: " + std::string(no->second));
    } else if (Late()) {
      Log("   NOT DRIVEN further: the time budget is spent");
      return;
    } else if (unsigned long again = Reopen(c, d.title)) {
      ActivateWindow(again);
      Key("Return");
      std::vector<std::string> boxes;
      bool gone = WaitGone(again, "Return", boxes);
      for (const std::string& b : boxes) Log("   message after Enter: " + b);
      if (!gone) {
        Log("   Enter leaves the dialog open");
        gone = CloseDialog(again, "Enter", false);
      }
      CloseOthers(Arrived(Now(), Present(r)).others);
      EndPlacement(c);
      if (!AfterStep("Enter", kChangesFiles.count(c.id) > 0) || !gone) return;
    } else {
      Log("   the dialog did not open again");
    }
    Rows(c, r, d);
    Fields(c, r, d);
    EscapeFromControls(c, r, d);
    SubDialogs(c, d);
  }

  // Types the Japanese name alone into the fields, one letter at a time as a person does.
  void TypeName(unsigned long open, const Report& now, const std::vector<int>& ids) {
    for (const Report::Ctl* ctl : now.ControlsOf(open)) {
      if (std::find(ids.begin(), ids.end(), ctl->id) == ids.end()) continue;
      ClickAt(ctl->x + std::min(ctl->w / 2, 40), ctl->y + std::min(ctl->h / 2, 10));
      Key("ctrl+a");
      Key("BackSpace");
      std::string shown = ValueOf(open, ctl->id);
      for (size_t at = 0; at < std::string(kJapanese).size(); at += 3) {
        Type(std::string(kJapanese).substr(at, 3), 0);
        Handled(open, ctl->id, shown, 2);
        shown = ValueOf(open, ctl->id);
      }
    }
  }

  // Logs and keeps the dialog and fields that were given the Japanese name.
  void Named(const std::string& title, const std::vector<int>& ids) {
    std::string fields;
    for (int id : ids) fields += (fields.empty() ? "" : ",") + std::to_string(id);
    Log("   the Japanese name in field(s) " + fields + " of \"" + title + "\"");
    named.push_back(std::string(KindName(kind)) + ": " + command + ": \"" + title + "\" field(s) " + fields);
  }

  // Chooses a member in a dialog of a class tree and a member list: the classes in turn until the
  // list shows members, then its first row. False when no class has one.
  bool ChooseMember(unsigned long open) {
    Report r;
    if (!Ask(r)) return false;
    const Report::Ctl* tree = nullptr;
    for (const Report::Ctl* ctl : r.ControlsOf(open))
      if (ctl->kind == "tree" && !ctl->Has("disabled")) tree = ctl;
    const size_t classes = tree ? tree->rows.size() : 1;
    const int treeId = tree ? tree->id : 0;
    for (size_t i = 0; i < classes && i < 12; ++i) {
      if (tree) {
        const Report::Ctl* t = nullptr;
        for (const Report::Ctl* ctl : r.ControlsOf(open))
          if (ctl->id == treeId && ctl->kind == "tree") t = ctl;
        if (!t || i >= t->rows.size()) return false;
        const Report::Ctl::Row& row = t->rows[i];
        ClickAt(row.x + std::min(row.w / 2, 30), row.y + row.h / 2);
        if (!Steady(r)) return false;
      }
      for (const Report::Ctl* ctl : r.ControlsOf(open))
        if (ctl->kind == "list" && !ctl->Has("disabled") && !ctl->rows.empty()) {
          const Report::Ctl::Row& row = ctl->rows[0];
          ClickAt(row.x + std::min(row.w / 2, 30), row.y + row.h / 2);
          Steady();
          return true;
        }
    }
    return false;
  }

  // The dialogs its buttons open (after a choice in its lists), each given the Japanese name in
  // its fields and then Enter, the questions that follow answered with Enter.
  void SubDialogs(const Command& c, const Report::Top& d) {
    for (const SubDialog& s : kSubDialogs) {
      if (s.command != c.id) continue;
      dialog = d.title;
      if (Late()) {
        Log("   NOT DRIVEN: the dialog of button " + std::to_string(s.button) + " for lack of time");
        return;
      }
      const unsigned long open = Reopen(c, d.title);
      if (!open) {
        Log("   the dialog did not open again for its button " + std::to_string(s.button));
        continue;
      }
      const std::string step = "button " + std::to_string(s.button);
      Report r;
      if (s.choose && !ChooseMember(open)) Log("   no member to choose for button " + std::to_string(s.button));
      if (!Ask(r)) return;
      const Report::Ctl* button = nullptr;
      for (const Report::Ctl* ctl : r.ControlsOf(open))
        if (ctl->id == s.button && ctl->kind == "button") button = ctl;
      if (!button || button->Has("disabled")) {
        Log("   NOT DRIVEN: button " + std::to_string(s.button) + " of \"" + d.title + "\" is greyed");
        notDriven.push_back(std::string(KindName(kind)) + ": " + c.Name() + ": button " + std::to_string(s.button) +
                            " of \"" + d.title + "\" is greyed");
      } else {
        const std::set<unsigned long> before = Present(r);
        ClickAt(button->x + button->w / 2, button->y + button->h / 2);
        Report after;
        NewWindows n = Settle(before, after);
        for (const Report::Top& w : n.mine) {
          if (IsMessageBox(w)) {
            for (const std::string& b : AnswerBoxes("Return")) Log("   message after button: " + b);
            continue;
          }
          if (!w.modal) continue;
          dialog = w.title;
          ++dialogsSeen;
          ++dialogsCovered;
          Log("   button " + std::to_string(s.button) + " opens \"" + w.title + "\"");
          CheckPlace(after, w, step);
          std::vector<int> ids;
          for (const Report::Ctl* ctl : after.ControlsOf(w.xid))
            if (ctl->kind == "edit" && !ctl->Has("disabled") && !ctl->Has("readonly")) ids.push_back(ctl->id);
          TypeName(w.xid, after, ids);
          Named(w.title, ids);
          Shot("qx_crawl_" + ShotName(std::string(KindName(kind)) + "_" + c.Name() + "_" + w.title) + "_name", w.x,
               w.y, w.w, w.h);
          ActivateWindow(w.xid);
          Key("Return");
          std::vector<std::string> boxes;
          const bool gone = WaitGone(w.xid, "Return", boxes, 5);
          for (const std::string& b : boxes) Log("   message after a Japanese name: " + b);
          if (!gone) CloseDialog(w.xid, "after a Japanese name", false);
          ++namesTyped;
          AfterStep("a Japanese name in \"" + w.title + "\"", kChangesFiles.count(c.id) > 0);
          dialog = d.title;
        }
        CloseOthers(n.others);
      }
      CloseDialog(open, "after " + step, false);
      AfterStep("after " + step, kChangesFiles.count(c.id) > 0);
    }
    dialog = d.title;
  }

  // What a control of a window shows now.
  // After keys into a field: waits until the field shows other than it did, or until the program
  // has handled the keys and the field stays as it was (a full field refuses a letter): a first
  // report, then two in a row the same, as Steady takes them. At most `seconds`.
  void Handled(unsigned long top, int id, const std::string& was, double seconds) {
    std::string text, last;
    int same = 0;
    Within(seconds, [&] {
      Report r;
      if (!AskText(text, r)) return true;
      for (const Report::Ctl* c : r.ControlsOf(top))
        if (c->id == id && c->value != was) return true;
      same = text == last ? same + 1 : 0;
      last = text;
      return same >= 2;
    });
  }
  std::string ValueOf(unsigned long top, int id) {
    Report r;
    if (!Ask(r)) return "";
    for (const Report::Ctl* c : r.ControlsOf(top))
      if (c->id == id) return c->value;
    return "";
  }

  // Double-clicks every row of the dialog's lists and trees.
  void Rows(const Command& c, const Report& r, const Report::Top& d) {
    struct Target {
      int id;
      size_t row;
    };
    std::vector<Target> targets;
    for (const Report::Ctl* ctl : r.ControlsOf(d.xid))
      if ((ctl->kind == "list" || ctl->kind == "tree") && !ctl->Has("disabled"))
        for (size_t i = 0; i < ctl->rows.size(); ++i) targets.push_back({ctl->id, i});
    unsigned long open = 0;
    for (const Target& t : targets) {
      if (Late()) {
        Log("   NOT DRIVEN: rows left for lack of time");
        break;
      }
      if (!open) open = Reopen(c, d.title);
      if (!open) {
        Log("   the dialog did not open again for its rows");
        return;
      }
      Report now;
      if (!Ask(now)) return;
      const Report::Ctl* list = nullptr;
      for (const Report::Ctl* ctl : now.ControlsOf(open))
        if (ctl->id == t.id && (ctl->kind == "list" || ctl->kind == "tree")) list = ctl;
      if (!list || t.row >= list->rows.size()) continue;
      const Report::Ctl::Row& row = list->rows[t.row];
      const std::set<unsigned long> before = Present(now);
      ClickAt(row.x + std::min(row.w / 2, 30), row.y + row.h / 2, 2);
      ++rowsClicked;
      Report after;
      NewWindows n = Settle(before, after);
      for (const Report::Top& w : n.mine) {
        if (IsMessageBox(w)) {
          for (const std::string& b : AnswerBoxes("Return")) Log("   message after a double click: " + b);
        } else if (w.modal) {
          Shot("qx_crawl_" + ShotName(c.Name() + "_" + w.title), w.x, w.y, w.w, w.h);
          CheckPlace(after, w, "row " + std::to_string(t.row + 1));
          Log("   a double click opens \"" + w.title + "\"");
          CloseDialog(w.xid, "row " + std::to_string(t.row + 1), false);
        }
      }
      CloseOthers(n.others);
      EndPlacement(c);
      if (!AfterStep("double click on row " + std::to_string(t.row + 1) + " of list " + std::to_string(t.id),
                     kChangesFiles.count(c.id) > 0))
        return;
      if (!Ask(after) || !after.FindTop(open)) open = 0;
    }
    if (open) CloseDialog(open, "after the rows", false);
    AfterStep("after the rows", kChangesFiles.count(c.id) > 0);
  }

  // Escape cancels the dialog wherever its focus is: the dialog opens again for each of its lists
  // and trees and for its first and last field, the control is clicked and Escape pressed. (A
  // field of an operation parameter pane hands the focus to the dialog at the first Escape; a
  // second one then cancels.)
  void EscapeFromControls(const Command& c, const Report& r, const Report::Top& d) {
    std::vector<int> ids, fields;
    for (const Report::Ctl* ctl : r.ControlsOf(d.xid)) {
      if (ctl->Has("disabled") || ctl->w <= 4 || ctl->h <= 4) continue;
      if (ctl->kind == "list" || ctl->kind == "tree") ids.push_back(ctl->id);
      else if (ctl->kind == "edit") fields.push_back(ctl->id);
    }
    if (!fields.empty()) ids.push_back(fields.front());
    if (fields.size() > 1) ids.push_back(fields.back());
    for (int id : ids) {
      if (Late()) {
        Log("   NOT DRIVEN: Escape from its lists and fields, for lack of time");
        return;
      }
      const unsigned long open = Reopen(c, d.title);
      if (!open) {
        Log("   the dialog did not open again for Escape from its controls");
        return;
      }
      Report now;
      const Report::Ctl* ctl = nullptr;
      if (Ask(now))
        for (const Report::Ctl* x : now.ControlsOf(open))
          if (x->id == id && !x->Has("disabled")) ctl = x;
      const std::string step = "Escape in " + (ctl ? ctl->kind : std::string("control")) + " " + std::to_string(id);
      if (!ctl) {
        CloseDialog(open, step, false);
        continue;
      }
      ClickAt(ctl->x + std::min(ctl->w / 2, 20), ctl->y + std::min(ctl->h / 2, 6));
      Report after;
      Steady(after);
      auto settled = [&] {
        if (!Ask(after)) return true;
        for (const Report::Top& t : after.tops)
          if (IsMessageBox(t)) return true;
        return !after.FindTop(open);
      };
      if (Ask(after) && settled()) {
        Log("   " + step + ": the click closed the dialog or asked something");
        CloseDialog(open, step, false);
        continue;
      }
      for (int press = 0; press < 2 && !settled(); ++press) {
        Key("Escape");
        Within(3, settled);
      }
      ++escapesFromControls;
      bool asked = false;
      if (Ask(after))
        for (const Report::Top& t : after.tops) asked = asked || IsMessageBox(t);
      const bool stays = Ask(after) && after.FindTop(open);
      if (stays && !asked) Fault(step, "Escape does not close \"" + d.title + "\" with the focus there");
      if ((stays && !CloseDialog(open, step, false)) || !AfterStep(step, false)) return;
    }
  }

  // Types the long text into every field, then OK; reads the fields back.
  void Fields(const Command& c, const Report& r, const Report::Top& d) {
    std::vector<int> ids;
    for (const Report::Ctl* ctl : r.ControlsOf(d.xid))
      if ((ctl->kind == "edit" || ctl->kind == "combo") && !ctl->Has("disabled")) ids.push_back(ctl->id);
    if (ids.empty()) return;
    if (Late()) {
      Log("   NOT DRIVEN: fields left for lack of time");
      return;
    }
    const unsigned long open = Reopen(c, d.title);
    if (!open) {
      Log("   the dialog did not open again for its fields");
      return;
    }
    Report now;
    if (!Ask(now)) return;
    const std::string text = LongText();
    // The long part goes in through the clipboard, the Japanese letters by the keys (the
    // program loses keys typed faster than about 20 ms apart: see the report).
    ClipboardText clip(text.substr(0, text.size() - std::string(kJapanese).size()));
    std::map<int, std::string> before;
    for (const Report::Ctl* ctl : now.ControlsOf(open)) {
      if (std::find(ids.begin(), ids.end(), ctl->id) == ids.end()) continue;
      before[ctl->id] = ctl->value;
      ClickAt(ctl->x + std::min(ctl->w / 2, 40), ctl->y + std::min(ctl->h / 2, 10));
      Key("ctrl+a");
      Key("ctrl+v");
      // The letters one at a time, each once the field has shown what came before, as a person
      // watching the field types them.
      std::string shown = ValueOf(open, ctl->id);
      Handled(open, ctl->id, ctl->value, 3);
      for (size_t at = 0; at < std::string(kJapanese).size(); at += 3) {
        shown = ValueOf(open, ctl->id);
        Type(std::string(kJapanese).substr(at, 3), 0);
        Handled(open, ctl->id, shown, 2);
      }
      ++fieldsTyped;
    }
    Report typed;
    std::vector<int> names;
    if (Steady(typed)) {
      for (const Report::Ctl* ctl : typed.ControlsOf(open)) {
        if (!before.count(ctl->id)) continue;
        // A field that stops at 8 letters takes a name (of a file, a member, a text).
        if (ctl->value == text.substr(0, 8)) names.push_back(ctl->id);
        // A field shows what was typed, or its first part when it holds fewer letters.
        // A field may refuse the text or put its own in its place (a folder, say); letters that
        // are neither the typed ones nor ASCII are a code-page fault.
        // A file or folder name the program puts together from what was typed (it starts with
        // '/') may hold the typed letters anywhere.
        const bool foreign = std::any_of(ctl->value.begin(), ctl->value.end(), [](char ch) { return ch & 0x80; });
        const bool derived = !ctl->value.empty() && ctl->value[0] == '/';
        if (foreign && ctl->value != before[ctl->id] && (!OnlyTypedLetters(ctl->value) ||
                                                         (!derived && !ShowsTyped(ctl->value, text))))
          Fault("typing", "field " + std::to_string(ctl->id) + (OnlyJapaneseTyped(ctl->value) ? Misplaced : CodePage) +
                              "\"" + ctl->value + "\"");
      }
      Shot("qx_crawl_" + ShotName(std::string(KindName(kind)) + "_" + c.Name()) + "_typed", d.x, d.y, d.w, d.h);
    }
    ActivateWindow(open);
    Key("Return");
    std::vector<std::string> boxes;
    bool gone = WaitGone(open, "Return", boxes, 5);
    for (const std::string& b : boxes) Log("   message after typing and Enter: " + b);
    if (!gone) gone = CloseDialog(open, "after typing", false);
    CloseOthers(Arrived(Now(), Present(r)).others);
    EndPlacement(c);
    if (!AfterStep("typing into " + std::to_string(before.size()) + " fields", kChangesFiles.count(c.id) > 0))
      return;
    if (!names.empty() && !Names(c, d, names)) return;
    if (!boxes.empty() || kNoEnter.count(c.id)) return;
    // Accepted without a word: each field holds text, or a number that came from the text.
    const unsigned long again = Reopen(c, d.title);
    if (!again) return;
    Report back;
    if (Ask(back)) {
      for (const Report::Ctl* ctl : back.ControlsOf(again)) {
        if (!before.count(ctl->id) || ctl->value == before[ctl->id]) continue;
        const std::string& v = ctl->value;
        const bool number = !v.empty() && v.find_first_not_of("0123456789.-+ ") == std::string::npos;
        if (number)
          Fault("read back", "field " + std::to_string(ctl->id) + " took \"" + text.substr(0, 8) +
                                 "...\" without a word and reads back \"" + v + "\"");
        else if (!ShowsTyped(v, text))
          Fault("read back", "field " + std::to_string(ctl->id) + (OnlyJapaneseTyped(v) ? Misplaced : CodePage) +
                                 "\"" + v + "\"");
      }
    }
    CloseDialog(again, "after reading back", false);
    AfterStep("after reading back", kChangesFiles.count(c.id) > 0);
  }

  // Types the Japanese name alone into each name field of the dialog, then Enter, answering the
  // questions that follow with Enter: the name reaches the messages that quote it and the files it
  // names, and every box it raises shows its text.
  bool Names(const Command& c, const Report::Top& d, const std::vector<int>& ids) {
    // (Commands that Enter must not run on the sample may run here: the name is the crawl's own.)
    if (Late()) return true;
    const unsigned long open = Reopen(c, d.title);
    if (!open) {
      Log("   the dialog did not open again for its name fields");
      return true;
    }
    Report now;
    if (!Ask(now)) return false;
    const Report before = now;
    std::vector<int> japanese;
    for (int id : ids) {
      auto kept = std::find_if(kKeptNames.begin(), kKeptNames.end(),
                               [&](const KeptName& k) { return k.command == c.id && k.field == id; });
      if (kept == kKeptNames.end()) {
        japanese.push_back(id);
        continue;
      }
      for (const Report::Ctl* ctl : now.ControlsOf(open))
        if (ctl->id == id) {
          ClickAt(ctl->x + std::min(ctl->w / 2, 40), ctl->y + std::min(ctl->h / 2, 10));
          Key("ctrl+a");
          Type(kept->name, 30);
        }
    }
    for (const ChosenEntry& e : kChosenEntries)
      for (const Report::Ctl* ctl : now.ControlsOf(open))
        if (e.command == c.id && ctl->id == e.field) {
          // A click opens the list; Escape closes it with the focus on the field, Down chooses
          // the entry after the current one (the first when none is).
          ClickAt(ctl->x + std::min(ctl->w / 2, 40), ctl->y + std::min(ctl->h / 2, 10));
          Steady();
          Key("Escape");
          Steady();
          Key("Down");
          Steady();
          Log("   field " + std::to_string(e.field) + " chosen: \"" + ValueOf(open, e.field) + "\"");
        }
    TypeName(open, now, japanese);
    Named(d.title, japanese);
    Shot("qx_crawl_" + ShotName(std::string(KindName(kind)) + "_" + c.Name()) + "_name", d.x, d.y, d.w, d.h);
    ActivateWindow(open);
    Key("Return");
    std::vector<std::string> boxes;
    bool gone = WaitGone(open, "Return", boxes, 5);
    for (const std::string& b : boxes) Log("   message after a Japanese name: " + b);
    if (!gone) CloseDialog(open, "after a Japanese name", false);
    CloseOthers(Arrived(Now(), Present(before)).others);
    EndPlacement(c);
    ++namesTyped;
    return AfterStep("a Japanese name in " + std::to_string(ids.size()) + " fields", kChangesFiles.count(c.id) > 0);
  }

  // ---- One command ---------------------------------------------------------------------------

  void Run(const Command& c) {
    command = c.Name();
    lastCommand = c.id;
    dialog.clear();
    ++commandsTried;
    if (OutOfTime() && c.id != cmd::Exit) {
      Log("NOT DRIVEN " + c.Name() + ": the time of the run is spent");
      notDriven.push_back(std::string(KindName(kind)) + ": " + c.Name() + ": the time of the run is spent");
      return;
    }
    if (!c.why.empty()) {
      Log("NOT DRIVEN " + c.Name() + ": " + c.why);
      notDriven.push_back(std::string(KindName(kind)) + ": " + c.Name() + ": " + c.why);
      return;
    }
    Report r;
    if (!Ask(r)) return;
    const std::set<unsigned long> before = Present(r);
    Invoked how = Invoke(c);
    if (how == Invoked::Stuck) {
      // Once more: a busy machine may have lost a key.
      Log("   its menu did not take the keys " + c.keys + ": once more");
      CloseMenus();
      how = Invoke(c);
    }
    switch (how) {
      case Invoked::Greyed:
        ++greyed;
        Log("-- " + c.Name() + ": greyed");
        return;
      case Invoked::Stuck:
        Log("NOT DRIVEN " + c.Name() + ": its menu did not take the keys " + c.keys);
        notDriven.push_back(std::string(KindName(kind)) + ": " + c.Name() + ": the menu did not take the keys");
        return;
      case Invoked::Gone: return;
      case Invoked::Ran: break;
    }
    ++commandsRun;
    if (c.id == cmd::Exit) exited = true;
    const int dialogsBefore = dialogsSeen;
    Log("-- " + c.Name());
    // What the command opens; a dialog may follow the answer to a question.
    std::set<unsigned long> seen = before;
    for (int round = 0; round < 3; ++round) {
      NewWindows n = Settle(seen, r);
      CloseOthers(n.others);
      for (const XWin& o : n.others) seen.insert(o.id);
      if (n.mine.empty()) break;
      for (const Report::Top& t : n.mine) seen.insert(t.xid);
      Opened(c, r, n);
    }
    dialog.clear();
    EndPlacement(c);
    // A dialog on the way out (save the changed screen?) that the crawl closed with Escape gives
    // the exit up: the program stays, as it should.
    if (c.id == cmd::Exit && dialogsSeen > dialogsBefore) {
      exited = false;
      Log("   the exit was given up in its dialog");
    }
    if (c.id == cmd::Exit) {
      CheckOutput("exit");  // the program ends: what it wrote is checked after the crawl's end
      return;
    }
    AfterStep("ran", kChangesFiles.count(c.id) > 0);
  }

  void Opened(const Command& c, const Report& r, const NewWindows& n) {
    for (const Report::Top& t : n.mine) {
      if (!r.FindTop(t.xid)) continue;
      if (IsMessageBox(t)) {
        for (const std::string& b : AnswerBoxes("Return")) Log("   message: " + b);
      } else if (t.modal) {
        Dialog(c, r, t);
      } else if (t.kind != "frame") {
        // A pane of the frame (the drawing attribute pane of a tool): kept and checked.
        Log("   pane \"" + t.title + "\"");
        Shot("qx_crawl_" + ShotName(std::string(KindName(kind)) + "_" + c.Name()), t.x, t.y, t.w, t.h);
        CheckPlace(r, t, "opened");
      }
    }
  }

  // A control or part taken in its dialog waits to be placed with the mouse (the pointer held in
  // the drawing): a right click in the drawing gives it up, as a user does before picking another
  // command.
  void EndPlacement(const Command& c) {
    if (c.labels[0] != "Create(&D)" || kind == Kind::Alone || kind == Kind::Program) return;
    Report r;
    if (!Ask(r)) return;
    for (const Report::Top& t : r.tops)
      if (t.modal) return;
    for (const Report::Ctl* v : r.ControlsOf(frame))
      if (v->kind == "window" && v->Has("focus")) {
        ClickAt(v->x + v->w * 3 / 4, v->y + v->h * 3 / 4, 1, 3);
        Steady();
        CloseMenus();
        return;
      }
  }

  // Whether the crawl is still in the window it started in; closes the windows a command added.
  bool StillHome() {
    if (wedged) return false;
    Report r;
    if (!Ask(r)) return false;
    // A dialog left open (one that came late) is closed first.
    for (const Report::Top& t : r.tops)
      if (t.modal) {
        Log("   a dialog was left open: \"" + t.title + "\"");
        if (!CloseDialog(t.xid, "left open", false)) return false;
        AfterStep("left open", kChangesFiles.count(lastCommand) > 0);
      }
    if (!Ask(r)) return false;
    if (kind == Kind::Program) return r.menus.count("Program(&B)|Close(&C)") > 0;
    if (!r.menus.count("Screen(&S)|New(&N)")) return false;
    const Report::Child* active = r.ActiveChild();
    if (kind == Kind::Alone) return !active;
    return active && active->caption == home;
  }

  fs::path shared, root, prog;
  std::ofstream log;
  std::unique_ptr<WindowManager> wm;
  LoggedProcess qx;
  unsigned long frame = 0;
  FileSet files;
  Kind kind = Kind::Alone;
  std::string command, dialog, home;
  std::map<std::string, Report::MenuState> menuStates;  // of the menu last opened
  bool wedged = false;
  uint32_t lastCommand = 0;
  bool exited = false;  // Exit has run  // a window that cannot be closed blocks the program
  int starts = 0;
  std::chrono::steady_clock::time_point started, kindStart, kindEnd;
  std::vector<Finding> findings;
  std::vector<std::string> notDriven, named;
  std::set<std::string> deep;
  int commandsTried = 0, commandsRun = 0, greyed = 0, dialogsSeen = 0, dialogsCovered = 0, pagesSeen = 0;
  int rowsClicked = 0, fieldsTyped = 0, namesTyped = 0, escapesFromControls = 0;
  size_t messagesRead = 0;  // bytes of the message log looked at
};

void Crawler::Crawl(Kind k, const std::function<bool(const Command&)>& take, bool backwards,
                    std::chrono::steady_clock::duration budget) {
  kindStart = std::chrono::steady_clock::now();
  kindEnd = kindStart + budget;
  std::vector<Command> commands;
  for (const Command& c : MenuCommands(k == Kind::Program ? 132 : 128))
    if (take(c)) commands.push_back(c);
  if (backwards) std::reverse(commands.begin(), commands.end());
  std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) {
    auto rank = [](uint32_t id) {
      if (auto first = std::find(kNamesFirst.begin(), kNamesFirst.end(), id); first != kNamesFirst.end())
        return int(first - kNamesFirst.begin()) - 100;
      auto it = std::find(kLast.begin(), kLast.end(), id);
      return it == kLast.end() ? -1 : int(it - kLast.begin());
    };
    return rank(a.id) < rank(b.id);
  });
  if (!Start(k)) return;
  exited = false;
  for (const Command& c : commands) {
    if (OutOfTime() && c.id != cmd::Exit) {
      Run(c);
      continue;
    }
    if (!qx.Running() || !StillHome()) {
      Log("   (the " + std::string(KindName(k)) + " is gone: the crawl starts the program again)");
      if (!Start(k)) break;
    }
    Run(c);
  }
  if (qx.Running()) {
    // The last command is Exit: the program ends by itself, with status 0.
    const int code = qx.WaitEnd(exited ? 30 : 0);
    if (code < 0) {
      if (exited) {
        command = "Exit";
        Fault("exit", "the program did not end after Exit");
      }
      qx.Stop();
    } else if (code != 0) {
      command = "Exit";
      Fault("exit", "exit status " + std::to_string(code));
    }
  }
  CheckOutput("exit");
  qx.Stop();
}

// The workers: each kind of window, the screen window in two parts (its first two menus, the
// others), the library part window in three (its controls, the rest of its first two menus, the
// others). The main frame alone goes through its menus from the last, so that it meets the
// dialogs of the menus every kind shares before the screen window does: the first to meet a
// dialog takes its deeper steps.
enum class Share { All, FirstMenus, Controls, FirstMenusButControls, OtherMenus };
struct Worker {
  Kind kind;
  Share share;
  bool backwards;
};
const Worker kWorkers[] = {
    {Kind::Alone, Share::All, true},          {Kind::Screen, Share::FirstMenus, false},
    {Kind::Screen, Share::OtherMenus, false}, {Kind::Part, Share::Controls, false},
    {Kind::Part, Share::FirstMenusButControls, false}, {Kind::Part, Share::OtherMenus, false},
    {Kind::Program, Share::All, false},
};
bool Takes(const Worker& w, const Command& c) {
  const bool first = c.labels[0] == "Screen(&S)" || c.labels[0] == "Create(&D)";
  const bool control = c.labels[0] == "Create(&D)" && c.labels.size() > 2 && c.labels[1] == "Control(&C)";
  switch (w.share) {
    case Share::All: return true;
    case Share::FirstMenus: return first;
    case Share::Controls: return control;
    case Share::FirstMenusButControls: return first && !control;
    case Share::OtherMenus: return !first;
  }
  return false;
}

TEST(QxCrawl, EveryCommandAndDialog) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
  const fs::path root = fs::path(QX_BINARY_DIR) / "test-tmp/qx_crawl";
  fs::remove_all(root);
  fs::create_directories(root);
  const auto started = std::chrono::steady_clock::now();
  // The time each worker has; the test's own limit is 600 s.
  int budgetSeconds = 480;
  if (const char* b = std::getenv("QX_CRAWL_SECONDS")) budgetSeconds = std::atoi(b);
  // The workers run at once, each on an Xvfb display of its own; one after the other on the
  // test's display, each with its share of the time, when no other display can be had (or
  // QX_CRAWL_SERIAL is set).
  std::vector<std::unique_ptr<VirtualDisplay>> displays;
  bool parallel = !std::getenv("QX_CRAWL_SERIAL");
  for (size_t i = 0; parallel && i < std::size(kWorkers); ++i) {
    displays.push_back(std::make_unique<VirtualDisplay>());
    parallel = displays.back()->ok();
  }
  if (!parallel) displays.clear();
  const std::string testDisplay = std::getenv("DISPLAY");
  auto work = [&](size_t i, const std::string& display, int seconds) -> pid_t {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int code = 0;
    {
      ::setenv("DISPLAY", display.c_str(), 1);
      Crawler crawler(root, int(i));
      const Worker& w = kWorkers[i];
      crawler.Crawl(w.kind, [&w](const Command& c) { return Takes(w, c); }, w.backwards, std::chrono::seconds(seconds));
      crawler.WriteResult(root / ("result-" + std::to_string(i) + ".txt"));
    }
    std::cout.flush();
    _exit(code);
  };
  auto wait = [&](pid_t pid, int seconds) {
    int status = 0;
    if (Within(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return;
    ADD_FAILURE() << "a worker of the crawl did not end in time";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  };
  if (parallel) {
    std::vector<pid_t> workers;
    for (size_t i = 0; i < std::size(kWorkers); ++i) workers.push_back(work(i, displays[i]->name(), budgetSeconds));
    for (pid_t pid : workers) wait(pid, budgetSeconds + 120);
  } else {
    const int shares[] = {20, 20, 20, 10, 8, 10, 12};
    for (size_t i = 0; i < std::size(kWorkers); ++i) {
      const int spent = int(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
      int sharesLeft = 0;
      for (size_t j = i; j < std::size(kWorkers); ++j) sharesLeft += shares[j];
      const int seconds = std::max(30, (budgetSeconds - spent) * shares[i] / sharesLeft);
      wait(work(i, testDisplay, seconds), seconds + 120);
    }
  }
  displays.clear();

  // The workers' logs make the crawl's log; their counts add up.
  std::ofstream log(root / "crawl.log");
  std::map<std::string, int> counts;
  std::vector<std::string> faults, known, notDriven, named;
  for (size_t i = 0; i < std::size(kWorkers); ++i) {
    log << "==== " << KindName(kWorkers[i].kind) << " (worker " << i << ")\n" << Slurp(root / ("worker-" + std::to_string(i)) / "crawl.log");
    const fs::path result = root / ("result-" + std::to_string(i) + ".txt");
    if (!fs::exists(result)) {
      faults.push_back("worker " + std::to_string(i) + " for the " + KindName(kWorkers[i].kind) + " left no result");
      continue;
    }
    std::istringstream in(Slurp(result));
    for (std::string line; std::getline(in, line);) {
      const size_t tab = line.find('\t');
      const std::string what = line.substr(0, tab), rest = line.substr(tab + 1);
      if (what == "count") counts[rest.substr(0, rest.find('\t'))] += std::atoi(rest.substr(rest.find('\t') + 1).c_str());
      else if (what == "finding") (rest[0] == '1' ? known : faults).push_back(rest.substr(2));
      else if (what == "notdriven") notDriven.push_back(rest);
      else if (what == "named") named.push_back(rest);
    }
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  std::ostringstream sum;
  sum << "commands: " << counts["tried"] << " tried, " << counts["run"] << " run, " << counts["greyed"]
      << " greyed, " << notDriven.size() << " not driven\n"
      << "dialogs: " << counts["opened"] << " opened, " << counts["different"] << " different, " << counts["pages"]
      << " further sheet pages\n"
      << "rows double-clicked: " << counts["rows"] << ", fields typed into: " << counts["fields"]
      << ", dialogs given a Japanese name: " << counts["names"] << "\n"
      << "program starts: " << counts["starts"] << ", time: " << seconds << " s ("
      << (parallel ? "workers at once" : "workers one after the other") << ")\n"
      << "faults: " << faults.size() + known.size() << " (" << faults.size() << " not known)\n";
  for (const std::string& n : notDriven) sum << "not driven: " << n << "\n";
  for (const std::string& n : named) sum << "given a Japanese name: " << n << "\n";
  for (const std::string& k : known) sum << "known fault: " << k << "\n";
  log << sum.str();
  std::cout << sum.str();
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
