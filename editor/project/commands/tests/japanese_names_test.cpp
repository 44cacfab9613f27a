// Japanese names through every program a project passes, without the window: for each name of
// the table a project of that name (its comment too) is made with the editor's own routines,
// holding a screen, a library part in a class, a text, a user function, a bitmap and a texture
// of that name; it is built by `buildproject`, sent to the simulated panel by `ferrandy` over the
// serial line and over the stand-in USB library, fetched back, printed to PDF files by
// `lumisto`, backed up and restored into a second folder. The names are those whose bytes trip
// byte-wise routines: a second byte that is the code of "\" or "|", a double-byte name that is
// also well-formed UTF-8, half-width katakana, and a name of exactly the 8-byte limit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/projectdata/library_index.h"
#include "editor/common/file_routines.h"
#include "editor/project/backup/backup_files.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/commands/project_listing.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/project/transfer/dlg_download.h"
#include "editor/project/transfer/dlg_upload.h"
#include "editor/project/transfer/dlg_usb_transfer.h"
#include "editor/res/control_ids.h"
#include "loader/tests/child_process.h"
#include "loader/tests/sim_panels.h"
#include "model/data_file.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "tools/buildproject/tests/build_run.h"

namespace fs = std::filesystem;
using ferrandy::testing::Child;
using ferrandy::testing::WaitFor;

namespace {

struct NameCase {
  std::string shown;   // as the file system and the terminal show it (UTF-8)
  std::string stored;  // as the records keep it (CP932)
  // The user function's name: a program takes a texture's or a text's name as that member, never
  // as a function, so the function carries the name behind "F_"; half-width katakana are no
  // letters of a program's names at all.
  std::string function;
};

const NameCase kNames[] = {
    {"表示", "\x95\x5C\x8E\xA6", "F_\x95\x5C\x8E\xA6"},                    // 表 95 5C
    {"能力", "\x94\x5C\x97\xCD", "F_\x94\x5C\x97\xCD"},                    // 能 94 5C
    {"ソフト", "\x83\x5C\x83\x74\x83\x67", "F_\x83\x5C\x83\x74\x83\x67"},  // ソ 83 5C
    {"十字", "\x8F\x5C\x8E\x9A", "F_\x8F\x5C\x8E\x9A"},                    // 十 8F 5C
    {"竹", "\x92\x7C", "F_\x92\x7C"},                                     // 竹 92 7C: "|"
    {"蟶置", "\xE5\xB8\x92\x75", "F_\xE5\xB8\x92\x75"},  // also well-formed UTF-8 ("帒u")
    {"ｱｸﾞ", "\xB1\xB8\xDE", "F_KANA"},                      // half-width katakana, one byte each
    {"表能十予", "\x95\x5C\x94\x5C\x8F\x5C\x97\x5C",                          // 8 bytes: the
     "F_\x95\x5C\x94\x5C\x8F\x5C\x97\x5C"},                                 // limit of a name
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The bytes of a file named in the stored form.
std::string StoredFile(const std::string& stored) { return Slurp(plat::ResolvePath(stored)); }

// The regular files of a folder named in the stored form: name as the file system shows it ->
// contents.
std::map<std::string, std::string> StoredFolderFiles(const std::string& stored) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(plat::ResolvePath(stored)))
    if (e.is_regular_file()) out[e.path().filename().string()] = Slurp(e.path());
  return out;
}

const Rect16 kEverywhere{{-32768, -32768}, {32767, 32767}};

class JapaneseNames : public ProjectTest {
 protected:
  JapaneseNames() : commands(app) {
    fs::copy(QX_SOURCE_DIR "/samples", app.prog, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    app.table.Clear();
    app.table.Load(app.prog + "SYSTEM/ENTRY.INI");
  }

  // The project of the name made as the editor makes one and filled with members of the name,
  // each written by the routine the editor saves it with; then closed.
  void MakeProject(const NameCase& n) {
    CreateProjectThroughSheet(ui, app, commands, n.shown, "410", n.shown, "GLOBAL");
    Project& p = app.proj;
    ASSERT_EQ(p.name, n.stored);
    ASSERT_EQ(p.comment, n.stored);
    LibraryIndex& lib = p.library;
    lib.SetProgramFolder(app.prog);

    // A library part in a class of the name, with a lamp.
    auto part = fixtures::LibraryPart(120, 60, 4, 20);
    AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {119, 59}}, 1, 1, 7, 7));
    AppendControl(part->controls, fixtures::Lamp("LAMP", Rect16{{40, 10}, {79, 49}}));
    const std::string partFile = app.prog + "LIB/APT/" + n.stored + ".APT";
    ASSERT_EQ(SaveDataFile(partFile, EncodeLibraryPartFile(*part, kEverywhere, {})), 1);
    // A texture and a bitmap, each in a class of the name.
    auto texture = fixtures::Texture(32, 16, 4);
    AppendDrawing(texture->drawings, fixtures::Rectangle(Rect16{{0, 0}, {31, 15}}, 4, 1, 4, 4));
    const std::string textureFile = app.prog + "LIB/TEX/" + n.stored + ".TEX";
    ASSERT_EQ(SaveDataFile(textureFile, EncodeTextureFile(*texture, {})), 1);
    const std::string bitmapFile = app.prog + "LIB/BMP/" + n.stored + ".BMP";
    ASSERT_TRUE(CopyFileKeepTime(app.prog + "LIB/BMP/LOGO.BMP", bitmapFile));
    const std::pair<int, std::string> members[] = {
        {kLibraryParts, partFile}, {kLibraryTextures, textureFile}, {kLibraryBitmaps, bitmapFile}};
    for (const auto& [kind, file] : members) {
      const uint32_t cls = lib.NextTopClassNumber(kind);
      ASSERT_EQ(lib.AddClass(cls, 0, n.stored, 0, kind), 1) << kind;
      ASSERT_EQ(lib.PutMemberFile(n.stored, cls, file, kind), 1) << kind;
    }

    // A text and a user function.
    ASSERT_EQ(p.texts.Put(n.stored + " text", n.stored), 1);
    ASSERT_GE(p.functions.Put("FUNCTION " + n.function + "(RAW, LOW, HIGH)\r\n " + n.function +
                                  " = LOW + (HIGH - LOW) * RAW / 4095\r\nEND FUNCTION\r\n",
                              1, n.function + ", 0, 1, 3, 0, 1, 1"),
              0);

    // Screen 1, showing the name, the bitmap, the texture and the part, calling the function.
    auto screen = fixtures::Screen(640, 480, 4, 20, n.stored);
    AppendDrawing(screen->drawings, fixtures::Text(Point16{40, 40}, n.stored));
    AppendDrawing(screen->drawings, fixtures::Bitmap(Rect16{{560, 4}, {591, 35}}, n.stored));
    AppendDrawing(screen->drawings, fixtures::TextureDrawing(Rect16{{0, 440}, {639, 479}}, n.stored, 20, 1));
    AppendPart(screen->parts, fixtures::Part(n.stored, Rect16{{40, 120}, {159, 179}}, *part));
    screen->program.SetText("DECLARE " + n.function + "(RAW%, LOW, HIGH)\nCONF\nDIM LEVEL%\nLEVEL% = " + n.function +
                            "(2048, 0.0, 100.0)\nEND CONF\n");
    ASSERT_EQ(SaveDataFile(p.dir + n.stored + ".PAD", EncodeScreenFile(*screen, kEverywhere, {})), 1);
    ASSERT_EQ(p.registrations.SetName(n.stored, 1, 0), 1);
    ASSERT_TRUE(commands.GiveUpProject());
  }

  // Opens the project again as Project > Open reads it.
  void Reopen(const NameCase& n) {
    app.proj.Clear(true);
    app.proj.name = n.stored;
    app.proj.libraryFolder = app.prog + "LIB/";
    ASSERT_EQ(app.proj.Load(app.systemFolder() + n.stored + ".PRO", true), 1);
    app.proj.library.SetProgramFolder(app.prog);
  }

  // The project's transmission file, in the stored form.
  std::string BuiltFile(const NameCase& n) const { return app.prog + n.stored + "/OBJ/" + n.stored + ".YP5"; }

  // Serial download and upload and USB download of the built file, each with a simulated panel of
  // its own, in a run folder of the name's own.
  void SendAndFetch(const NameCase& n, const fs::path& dir, const PanelModel& model) {
    SCOPED_TRACE(n.shown);
    fs::create_directories(dir / "config/qx");
    fs::create_directories(dir / "run");
    fs::create_directories(dir / "card");
    std::ofstream(dir / "config/qx/ferrandy.ini") << "[Serial]\nCOM1=" << (dir / "tty").string() << "\n";
    const std::string built = StoredFile(BuiltFile(n));
    ASSERT_FALSE(built.empty());
    const std::string loader = QX_BINARY_DIR "/loader/ferrandy";
    const auto env = ferrandy::testing::LoaderEnvironment(dir, {"QX_SERIAL_LINES=" + (dir / "lines").string()});
    const std::vector<std::string> panelKind = {"--kind", "large", "--resolution", "2", "--colours", "2"};

    // Serial download: the panel keeps what arrived.
    {
      std::vector<std::string> options = panelKind;
      options.insert(options.end(), {"--save", (dir / "received").string()});
      auto panel = ferrandy::testing::StartSerialPanel(dir / "tty", dir / "lines", dir / "panel.out", options);
      ASSERT_TRUE(panel) << Slurp(dir / "panel.out");
      SerialLoaderValues v;
      v.loader = loader;
      v.width = model.width;
      v.height = model.height;
      v.colorBits = model.colorBits;
      v.file = BuiltFile(n);
      Child run(SerialLoaderArguments(v), env, dir / "download.out", false);
      ASSERT_EQ(run.Wait(std::chrono::seconds(60)), 0) << Slurp(dir / "download.out");
      ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "received"); }, std::chrono::seconds(10)));
      EXPECT_TRUE(Slurp(dir / "received") == built) << "the panel received what the build wrote";
      EXPECT_TRUE(plat::IsUtf8(Slurp(dir / "download.out")));
      panel->Terminate();
      panel->Wait(std::chrono::seconds(5));
    }
    // Serial upload of what the panel holds, into the upload folder under the project's name.
    {
      std::vector<std::string> options = panelKind;
      options.insert(options.end(), {"--upload", (dir / "received").string()});
      fs::remove(dir / "tty");
      auto panel = ferrandy::testing::StartSerialPanel(dir / "tty", dir / "lines", dir / "panel-up.out", options);
      ASSERT_TRUE(panel) << Slurp(dir / "panel-up.out");
      const std::string target = app.uploadFolder() + n.stored + ".YP5";
      fs::create_directories(plat::ResolvePath(app.uploadFolder()));
      Child run(SerialUploadArguments(loader, true, model, 0, 0, target), env, dir / "upload.out", false);
      ASSERT_EQ(run.Wait(std::chrono::seconds(60)), 0) << Slurp(dir / "upload.out");
      EXPECT_TRUE(fs::exists(app.prog + "QX_UPX/" + n.shown + ".YP5"));
      EXPECT_TRUE(StoredFile(target) == built) << "the upload returned the built file";
      panel->Terminate();
      panel->Wait(std::chrono::seconds(5));
    }
    // USB download through the stand-in library onto the panel's storage card.
    {
      ferrandy::testing::UsbSocketPath socket(dir);
      auto panel = ferrandy::testing::StartUsbPanel(socket.str(), dir / "card", dir / "panel-usb.out", {});
      ASSERT_TRUE(panel) << Slurp(dir / "panel-usb.out");
      UsbLoaderValues v;
      v.loader = loader;
      v.width = model.width;
      v.height = model.height;
      v.panelFolder = "\\Storage Card\\YraCE";
      v.localFile = BuiltFile(n);
      auto usbEnv = ferrandy::testing::LoaderEnvironment(
          dir, ferrandy::testing::UsbSimEnvironment(socket.str(), ferrandy::testing::TornelSimLibrary()));
      Child run(UsbLoaderArguments(v), usbEnv, dir / "usb.out", false);
      ASSERT_EQ(run.Wait(std::chrono::seconds(60)), 0) << Slurp(dir / "usb.out");
      std::vector<std::string> arrived;
      for (const auto& e : fs::recursive_directory_iterator(dir / "card"))
        if (e.is_regular_file()) arrived.push_back(fs::relative(e.path(), dir / "card").string());
      // The panel holds the name in the code page; its card folder shows it as this system does.
      ASSERT_EQ(arrived, std::vector<std::string>{"yrace/" + n.shown + ".YP5"}) << Slurp(dir / "panel-usb.out");
      EXPECT_TRUE(Slurp(dir / "card" / arrived[0]) == built) << "the card holds what the build wrote";
      panel->Terminate();
      panel->Wait(std::chrono::seconds(5));
    }
  }

  // Print project (its text list) handed to the list printer with a PDF folder.
  void PrintToPdf(const NameCase& n, const fs::path& dir) {
    const std::string logFolder = (dir / "LOG").string() + "/";
    fs::create_directories(logFolder);
    fs::create_directories(dir / "pdf");
    std::vector<std::string> argv;
    ProjectPrint job;
    job.project = &app.proj;
    job.models = &app.table;
    job.launcher.program = QX_LUMISTO;
    job.launcher.logFolder = plat::StoredPath(logFolder);
    job.launcher.start = [&argv](const std::string&, const std::vector<std::string>& a) {
      argv = a;
      return 1;
    };
    ui.OnModal(ctl::dlg::PrintProject, [](plat::Dialog& d) {
      for (const auto& c : d.controls())
        if (c->kind() == plat::CtrlKind::CheckBox && c->check() && c->id() != 1492) d.UserClick(c->id());
      for (plat::CtrlId id : {1099, 1100, 1102, 1103}) d.UserClick(id);  // property, texts, functions, screens
      d.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(PrintProject(job), 1);
    ASSERT_EQ(argv.size(), 2u);
    argv.insert(argv.begin() + 1, {"-d", (dir / "pdf").string()});
    Child run(argv, {"XDG_RUNTIME_DIR=" + (dir / "run").string(), "DISPLAY=", "WAYLAND_DISPLAY="}, dir / "lumisto.out",
              false);
    ASSERT_EQ(run.Wait(std::chrono::seconds(60)), 0) << Slurp(dir / "lumisto.out");
    EXPECT_TRUE(plat::IsUtf8(Slurp(dir / "lumisto.out"))) << Slurp(dir / "lumisto.out");
    const fs::path pdf = dir / "pdf" / (n.shown + ".TXT.pdf");
    ASSERT_TRUE(fs::exists(pdf)) << Slurp(dir / "lumisto.out");
    if (!fs::exists("/usr/bin/pdftotext")) return;
    Child text({"/usr/bin/pdftotext", pdf.string(), (dir / "pdf.txt").string()}, {}, dir / "pdftotext.out", false);
    ASSERT_EQ(text.Wait(std::chrono::seconds(30)), 0) << Slurp(dir / "pdftotext.out");
    // The screen's row pads its name to the 8 bytes of a name, which the text extraction may break.
    const std::string read = Slurp(dir / "pdf.txt");
    for (const std::string& line : {"* Comment : " + n.shown + "\n", n.shown + " text\n", "1 = [" + n.shown})
      EXPECT_NE(read.find(line), std::string::npos) << line << " in\n" << read;
  }

  // A backup of the open project (with its used members) restored into a second folder.
  void BackupAndRestore(const NameCase& n, const fs::path& dir) {
    const std::string backup = plat::StoredPath((dir / "backup").string()) + "/";
    fs::create_directories(dir / "backup");
    BackupFileSet set(app.proj, app.prog);
    set.SetFolders(backup, app.proj.dir, true);
    ASSERT_TRUE(set.ReadUseFile(app.proj.objFolder + n.stored + ".USE"));
    EXPECT_EQ(set.bitmapNames, std::vector<std::string>{n.stored});
    EXPECT_EQ(set.textureNames, std::vector<std::string>{n.stored});
    ASSERT_TRUE(set.WriteListFiles());
    // As the backup dialog does: the project file and the user functions go along.
    ASSERT_TRUE(CopyFileKeepTime(app.systemFolder() + n.stored + ".PRO", backup + n.stored + ".PRO"));
    ASSERT_TRUE(CopyFileKeepTime(app.proj.UserFunctionFilePath(), backup + app.proj.fileFnc));
    while (set.HasMore()) {
      ASSERT_TRUE(set.CurrentFits());
      ASSERT_TRUE(set.CopyCurrent());
    }

    const std::string second = app.prog + "SECOND/" + n.stored + "/";
    LibraryIndex library;
    library.SetProgramFolder(app.prog);
    ASSERT_EQ(library.Load(app.proj.LibraryFilePath()), 1);
    // As the restore dialog does: the project's folders made (in a folder that exists), its
    // project file put back.
    fs::create_directories(app.prog + "SECOND");
    ASSERT_EQ(CreateProjectFolders(second), 1);
    ASSERT_TRUE(CopyFileKeepTime(backup + n.stored + ".PRO", app.systemFolder() + n.stored + ".PRO"));
    RestoreFileSet restore({app.prog, app.systemFolder(), app.libraryFolder()});
    restore.SetFolders(second, backup, n.stored, &library, 4);
    ASSERT_TRUE(restore.ReadListFiles());
    while (restore.HasMore()) {
      std::string from, to;
      restore.GetCurrentPaths(from, to);
      ASSERT_TRUE(restore.CurrentSourceExists()) << plat::DiskPath(from);
      ASSERT_TRUE(restore.CopyCurrent()) << plat::DiskPath(from) << " -> " << plat::DiskPath(to) << "\n"
                                         << testing::PrintToString(Boxes());
    }
    uint32_t message = 99;
    ASSERT_TRUE(restore.UpdateRestoredProject(message));
    EXPECT_EQ(message, 0u);
    EXPECT_TRUE(fs::exists(app.prog + "SECOND/" + n.shown + "/" + n.shown + ".PAD"));
    std::map<std::string, std::string> original = StoredFolderFiles(app.proj.dir);
    std::map<std::string, std::string> restored = StoredFolderFiles(second);
    for (const auto& [name, bytes] : original) {
      auto it = restored.find(name);
      ASSERT_NE(it, restored.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name;
    }
    for (const char* member : {"LIB/TEX/", "LIB/BMP/"}) {
      const std::string file = app.prog + member + n.shown + (member[4] == 'T' ? ".TEX" : ".BMP");
      EXPECT_TRUE(fs::exists(file)) << file;
    }
  }

  CProjectCommands commands;
};

TEST_F(JapaneseNames, EachNameGoesThroughBuildLoadersListPrinterAndRestore) {
  for (const NameCase& n : kNames) {
    SCOPED_TRACE(n.shown);
    ASSERT_EQ(plat::DiskPath(n.stored), n.shown);
    MakeProject(n);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(fs::is_regular_file(app.prog + "SYSTEM/" + n.shown + ".PRO"));
    EXPECT_TRUE(fs::is_regular_file(app.prog + n.shown + "/" + n.shown + ".PAD"));
  }

  // Every project is reopened and built by the command-line build, its name typed as the
  // terminal gives it.
  for (const NameCase& n : kNames) {
    SCOPED_TRACE(n.shown);
    Reopen(n);
    EXPECT_EQ(app.proj.comment, n.stored);
    EXPECT_STREQ(app.proj.registrations.GetNameAt(1, 0), n.stored.c_str());
    EXPECT_TRUE(app.proj.library.HasMember(n.stored, kLibraryParts));
    const CommandOutcome built = BuildProject(app.prog, n.shown);
    EXPECT_EQ(built.status, 0) << built.output << Slurp(plat::ResolvePath(app.proj.objFolder + "COMPILE.ERR"));
    EXPECT_TRUE(plat::IsUtf8(built.output)) << built.output;
    EXPECT_NE(built.output.find("Deal with screen " + n.shown + "\n"), std::string::npos) << built.output;
    EXPECT_TRUE(built.output.ends_with(app.prog + n.shown + "/OBJ/" + n.shown + ".YP5\n")) << built.output;
  }
  if (HasFailure()) return;

  // The loaders run for all names at once: each transfer waits mostly for the line.
  const PanelModel* model = app.table.GetModel(app.table.FindModel("410"));
  ASSERT_NE(model, nullptr);
  std::vector<std::thread> runs;
  for (size_t i = 0; i < std::size(kNames); ++i)
    runs.emplace_back([&, i] { SendAndFetch(kNames[i], root + "/run" + std::to_string(i), *model); });
  for (std::thread& t : runs) t.join();

  for (size_t i = 0; i < std::size(kNames); ++i) {
    const NameCase& n = kNames[i];
    SCOPED_TRACE(n.shown);
    Reopen(n);
    PrintToPdf(n, root + "/run" + std::to_string(i));
    BackupAndRestore(n, root + "/run" + std::to_string(i));
  }
}

}  // namespace
