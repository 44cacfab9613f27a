#pragma once
// The project the build benchmarks build: the sample program folder with its SAMPLE project made
// to hold a given number of generated screens (each with drawings, a part with controls and a
// 22-line program, written with the editor's own screen writer); the project opened as the editor
// opens it, built by the download dialog's loop, and the application as the dialog sees it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/app/app_settings.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/project/project_services.h"
#include "editor/project/transfer/combine_project.h"
#include "editor/project/transfer/dlg_download.h"
#include "editor/project/transfer/download_build.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"

namespace qx_bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline const Rect16 kEverywhere{Point16{-32768, -32768}, Point16{32767, 32767}};

inline Rect16 Box(int l, int t, int r, int b) { return Rect16{MakePoint16(l, t), MakePoint16(r, b)}; }

// One generated screen: a frame of drawings, a part of a switch, a lamp and a number indicator
// bound to devices of the sample's PLC, and a screen program of 22 lines.
inline plat::Bytes GeneratedScreen(int n) {
  auto s = fixtures::Screen(640, 480, 4, 16);
  AppendDrawing(s->drawings, fixtures::Rectangle(Box(0, 0, 639, 39), 1, 1, 1, 1));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(16, 12), "Screen " + std::to_string(n), 15));
  AppendDrawing(s->drawings, fixtures::Line(MakePoint16(40, 100), MakePoint16(600, 100), 2));
  AppendDrawing(s->drawings, fixtures::Rectangle(Box(40, 60, 479, 379), 0, 1, 15, 15));
  auto part = fixtures::LibraryPart(400, 100, 4, 16);
  AppendDrawing(part->drawings, fixtures::Rectangle(Box(0, 0, 399, 99), 0, 1, 7, 7));
  auto bound = [](RecordBytes rec, const std::string& device) {
    fixtures::BindDevice(rec, "00", device);
    return rec;
  };
  char d[8];  // devices of the sample's PLC: M0100-M0999, D0100-D0999
  std::snprintf(d, sizeof d, "%04d", 100 + n % 900);
  AppendControl(part->controls, bound(fixtures::Switch("RUN", Box(20, 20, 99, 79)), std::string("M") + d));
  AppendControl(part->controls, bound(fixtures::Lamp("ON", Box(140, 30, 179, 69), 2, 4), std::string("M") + d));
  AppendControl(part->controls, bound(fixtures::NumberIndicator("VALUE", MakePoint16(230, 40)), std::string("D") + d));
  AppendPart(s->parts, fixtures::Part("P1", Box(40, 120, 439, 219), *part));
  std::string program = "CONF\nDIM A%, B%, C!\n";
  for (int i = 0; i < 9; ++i) program += "A% = A% + " + std::to_string(i) + "\nIF A% > 100 THEN B% = B% + 1\n";
  program += "END CONF\n";  // 22 lines
  s->program.SetText(program);
  return EncodeScreenFile(*s, kEverywhere, {});
}

// A screen program of `lines` lines (20 to 200) as a user writes one: arrays, strings, LOCAL
// variables, SELECT CASE, FOR, WHILE, IF ... AND NOT ..., a label and a GOTO, and the
// built-ins SIN, LEFT$, CHR$, LEN, ABS; the screen's number varies its constants.
inline std::string HeavyProgram(int n, int lines) {
  const std::string k = std::to_string(n % 97 + 1);
  std::string p = "CONF\nDIM T%(16), R!(4)\nDIM NAME$ * 16, CODE$ * 8\nLOCAL I%, J%, K%, S!\n"
                  "NAME$ = \"SCREEN\" + CHR$(65 + " + std::to_string(n % 26) + ")\n";
  int used = 5;
  int chunk = 0;
  // Chunks of 15 lines while they fit, leaving the program's last 5 lines.
  while (used + 15 + 5 <= lines) {
    const std::string c = std::to_string(chunk++);
    p += "FOR I% = 0 TO 15\nT%(I%) = I% * " + k + " + " + c + "\nNEXT\n"
         "J% = 0\nWHILE J% < T%(3) AND NOT J% > 40\nJ% = J% + " + k + " MOD 5 + 1\nWEND\n"
         "SELECT CASE J% MOD 4\nCASE 0, 1\nK% = K% + 1\nCASE 2 TO 3\nS! = SIN(J%) + ABS(K%)\n"
         "CASE ELSE\nCODE$ = LEFT$(NAME$, 4) + CHR$(48 + J% MOD 10)\nEND SELECT\n";
    used += 15;
  }
  while (used + 5 < lines) {
    p += "IF K% > " + std::to_string(used) + " AND NOT LEN(CODE$) = 0 THEN K% = 0 ELSE K% = K% + 1\n";
    ++used;
  }
  p += "R!(1) = S! * 2.5\nIF K% > 3 THEN GOTO FINISH\nK% = K% + 1\nFINISH: T%(0) = K%\nEND CONF\n";
  return p;
}

// One screen as a user's project holds it (about 5.9 KB): a texture, a bitmap, a frame of every
// drawing kind and texts, and four parts, each with its own CYCLIC program and two switches or
// lamps, a number indicator and, in the fourth, a bar graph; a screen program of 20 to 200 lines,
// most of them short (about 65 lines on average).
inline plat::Bytes HeavyScreen(int n) {
  auto s = fixtures::Screen(640, 480, 4, 16);
  static const char* const kTextures[] = {"BRICK", "STEEL"};
  static const char* const kBitmaps[] = {"LOGO", "PLANT"};
  AppendDrawing(s->drawings, fixtures::TextureDrawing(Box(0, 440, 639, 479), kTextures[n % 2], 20, 1));
  AppendDrawing(s->drawings, fixtures::Rectangle(Box(0, 0, 639, 39), 1, 1, 1, 1));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(16, 12), "Line " + std::to_string(n) + ": overview", 15));
  AppendDrawing(s->drawings, fixtures::Bitmap(Box(560, 4, 591, 35), kBitmaps[n % 2]));
  AppendDrawing(s->drawings, fixtures::Line(MakePoint16(20, 50), MakePoint16(620, 50), 2));
  AppendDrawing(s->drawings, fixtures::Polyline({MakePoint16(20, 420), MakePoint16(150, 380), MakePoint16(300, 400),
                                                 MakePoint16(450, 360), MakePoint16(620, 390)},
                                                4));
  AppendDrawing(s->drawings, fixtures::Arc(Box(520, 300, 619, 399), MakePoint16(619, 350), MakePoint16(520, 350), 3));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(20, 60), "Tank and pumps, area " + std::to_string(n % 40), 1));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(20, 340), "Set points", 1, 1, 1));
  auto bound = [](RecordBytes rec, char kind, int number) {
    char d[8];
    std::snprintf(d, sizeof d, "%c%04d", kind, 100 + number % 900);
    fixtures::BindDevice(rec, "00", d);
    return rec;
  };
  for (int q = 0; q < 4; ++q) {
    auto part = fixtures::LibraryPart(240, 120, 4, 16);
    AppendDrawing(part->drawings, fixtures::Rectangle(Box(0, 0, 239, 119), 0, 1, 7, 7));
    AppendDrawing(part->drawings, fixtures::Text(MakePoint16(8, 4), "Unit " + std::to_string(q + 1), 0));
    const int dev = n;  // the parts of a screen show the same few devices
    if (q % 2 == 0) {
      AppendControl(part->controls, bound(fixtures::Switch("RUN", Box(10, 30, 69, 89)), 'M', dev));
      AppendControl(part->controls, bound(fixtures::Lamp("RUNNING", Box(90, 40, 129, 79), 2, 4), 'M', dev + 1));
    } else {
      AppendControl(part->controls, bound(fixtures::Lamp("ON", Box(20, 40, 59, 79), 2, 4), 'M', dev));
      AppendControl(part->controls, bound(fixtures::Lamp("FAULT", Box(80, 40, 119, 79), 4, 8), 'M', dev + 1));
    }
    AppendControl(part->controls, bound(fixtures::NumberIndicator("VALUE", MakePoint16(150, 50)), 'D', dev));
    if (q == 3) AppendControl(part->controls, bound(fixtures::Bar("LEVEL", Box(150, 80, 229, 109), 5), 'D', dev + 1));
    char cyclic[64];
    std::snprintf(cyclic, sizeof cyclic, "CONF\nCYCLIC 00~D%04d\nEND CONF\n", 100 + dev % 900);
    part->program.SetText(cyclic);
    const int x = 40 + (q % 2) * 300, y = 80 + (q / 2) * 130;
    AppendPart(s->parts, fixtures::Part("P" + std::to_string(q + 1), Box(x, y, x + 239, y + 119), *part));
  }
  const int r = (n * 37) % 181;
  s->program.SetText(HeavyProgram(n, 20 + r * r * r / (181 * 181)));
  return EncodeScreenFile(*s, kEverywhere, {});
}

inline std::string SourceSamples() { return std::string(QX_SOURCE_DIR) + "/samples"; }

// The program folder of a project of the given number of screens, made once per size.
// With heavy set, the screens are HeavyScreen's. In the given folder, or one of the temporary folder.
inline std::string BenchProgramFolder(int screens, bool heavy = false, std::string folder = {}) {
  if (folder.empty())
    folder = (fs::temp_directory_path() / ("qx_bench_build_" + std::to_string(screens) + (heavy ? "h" : ""))).string();
  if (folder.back() != '/') folder += '/';
  fs::remove_all(folder);
  fs::copy(SourceSamples(), folder, fs::copy_options::recursive);
  RegistrationList reg;
  const std::string regPath = folder + "SAMPLE/SAMPLE.REG";
  if (!reg.Load(regPath)) return {};
  for (int k = 1; k <= RegistrationList::Capacity(kRegistrationScreen); ++k) reg.Remove(k, kRegistrationScreen);
  for (int k = 1; k <= screens; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "S%04d", k);
    reg.SetName(name, k, kRegistrationScreen);
    if (!plat::SaveFile(folder + "SAMPLE/" + name + ".PAD", heavy ? HeavyScreen(k) : GeneratedScreen(k))) return {};
  }
  if (!reg.Save(regPath)) return {};
  return folder;
}

class Build {
 public:
  explicit Build(const std::string& programFolder) : folder_(programFolder) {
    if (chdir(folder_.c_str()) != 0) return;
    system_ = folder_ + "SYSTEM/";
    if (!settings_.Load(folder_ + "QX.INI", SettingsEnvironment{}) || !table_.Load(system_ + "ENTRY.INI")) return;
    project_.libraryFolder = folder_ + "LIB/";
    // As the editor and buildproject open it: library members are named below the program folder.
    project_.library.SetProgramFolder(folder_);
    project_.Clear(true);
    project_.name = "SAMPLE";
    if (!project_.Load(system_ + "SAMPLE.PRO", true)) return;
    panel_ = table_.GetModel(table_.FindModel(project_.panel));
    if (!panel_) return;
    ctx_ = BuildContext{&project_, panel_, panel_->colorBits, &folder_, &system_, 1};
    ok_ = BuildMakeStructures(ctx_, records_);
  }
  bool ok() const { return ok_; }
  Project& project() { return project_; }
  PanelModelTable& table() { return table_; }
  AppSettings& settings() { return settings_; }
  const PanelModel* panel() const { return panel_; }
  std::string OutputFolder() const { return records_.project->head.outputFolder; }
  // One build; clean deletes every output first (outside the timing). Seconds, or -1 on failure.
  // The project goes with its transmission file as its "AddProj" says (the sample's: 1).
  double Run(bool clean) {
    DownloadBuild build(records_, panel_->displayKind, [](std::string_view, bool) {});
    CombineProjectAfterBuild(build, project_, folder_, project_.addProj != 0);
    build.PrepareFolders(clean);
    const auto start = Clock::now();
    build.Begin(false);
    DownloadBuild::Tick tick;
    do tick = build.Step();
    while (tick.more);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    return tick.kind == DownloadBuild::Tick::kProjectBuilt && tick.result != 0 ? s : -1;
  }

 private:
  std::string folder_, system_;
  AppSettings settings_;
  PanelModelTable table_;
  Project project_;
  const PanelModel* panel_ = nullptr;
  BuildContext ctx_;
  MakeStructureSet records_;
  bool ok_ = false;
};

// After a case that went well (a failed one leaves its folder for a look at COMPILE.ERR; with
// QX_BENCH_KEEP set every case leaves it, for a profile of buildproject over the same project).
inline void RemoveProgramFolder(const std::string& folder) {
  if (std::getenv("QX_BENCH_KEEP")) return;
  if (chdir("/") == 0) fs::remove_all(folder);
}

// The application as the download dialog sees it, over the opened bench project.
class BenchServices : public ProjectServices, public DownloadHost {
 public:
  BenchServices(Build& b, std::string folder) : b_(b), folder_(std::move(folder)) {}
  Project& project() override { return b_.project(); }
  const PanelModelTable& panelTable() const override { return b_.table(); }
  AppSettings& settings() override { return b_.settings(); }
  std::string programFolder() const override { return folder_; }
  std::string systemFolder() const override { return folder_ + "SYSTEM/"; }
  std::string libraryFolder() const override { return folder_ + "LIB/"; }
  std::string uploadFolder() const override { return folder_ + "QX_UPX/"; }
  bool GetDisplayPalette(int, std::string_view, std::array<plat::ColorRef, 256>&) const override { return false; }
  int GetTextNumberLimit() const override { return 10240; }
  bool CloseAllEditors() override { return true; }
  bool AnyEditorModified() const override { return false; }
  void SaveAllChildren() override {}
  bool AnyEditorActive() const override { return false; }
  bool SelectPanelEntry() override { return true; }
  void UpdateProjectInfo() override {}
  void CloseAttributePanel() override {}
  void OpenNewScreen() override {}
  void ClearListViewStates() override {}
  bool LoadListViewState(uint32_t, ListViewState&) const override { return false; }
  void SaveListViewState(const ListViewState&) override {}
  void RunDownload() override {}
  void RunBackup() override {}
  bool RunEditDevice() override { return false; }
  bool RunBitmapPad(std::vector<BitmapPadEntry>&) override { return false; }
  std::string helpFile() const override { return {}; }

  ProjectServices& services() override { return *this; }
  const PanelModel* currentPanel() const override { return b_.panel(); }
  std::string LoaderProgram() const override { return "ferrandy"; }
  bool RunCardCopy(const TransferRequest&) override { return false; }
  bool RunUsbTransfer(const TransferRequest&) override { return false; }

 private:
  Build& b_;
  std::string folder_;
};

inline void Fail(benchmark::State& state, const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  state.SkipWithError(what.c_str());
}

}  // namespace qx_bench
