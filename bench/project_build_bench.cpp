// Building a whole second-generation project: the sample program folder with its SAMPLE project
// made to hold 64 or 1,023 generated screens (each with drawings, a part with controls and a
// 22-line program, written with the editor's own screen writer), built as the download dialog
// builds it, the project packed behind its transmission file (the sample's "AddProj=1"). Goals:
// x_floor at most 5 and x_read at most 2 at 1,023 screens. Prints, per case:
//   x_floor        clean build / a floor that reads every input once and writes as many files and
//                  bytes as the build wrote, into a folder beside the output folder, without a sync
//   per_screen_x64 clean-build time per screen / that of the 64-screen project
//   x_read         build with no change / reading every input once: the median of the ratios of
//                  pairs run one after the other (build_ms and read_ms: the medians of each side)
//   x_loop         the clean build through the download dialog (its window timer, messages and
//                  buttons on the headless back end) / the same build by the loop alone
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/app/app_settings.h"
#include "editor/app/build_records.h"
#include "editor/app/panel_model_table.h"
#include "editor/app/project.h"
#include "editor/project/combine_project.h"
#include "editor/project/dlg_download.h"
#include "editor/project/download_build.h"
#include "editor/project/project_services.h"
#include "platform/ui/headless.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Rect16 kEverywhere{Point16{-32768, -32768}, Point16{32767, 32767}};

Rect16 Box(int l, int t, int r, int b) { return Rect16{MakePoint16(l, t), MakePoint16(r, b)}; }

// One generated screen: a frame of drawings, a part of a switch, a lamp and a number indicator
// bound to devices of the sample's PLC, and a screen program of 22 lines.
plat::Bytes GeneratedScreen(int n) {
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

std::string SourceSamples() { return std::string(QX_SOURCE_DIR) + "/samples"; }

// The program folder of a project of the given number of screens, made once per size.
std::string BenchProgramFolder(int screens) {
  const std::string folder =
      (fs::temp_directory_path() / ("qx_bench_build_" + std::to_string(screens))).string() + "/";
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
    if (!plat::SaveFile(folder + "SAMPLE/" + name + ".PAD", GeneratedScreen(k))) return {};
  }
  if (!reg.Save(regPath)) return {};
  return folder;
}

struct Totals {
  int files = 0;
  uint64_t bytes = 0;
};

Totals FilesBelow(const std::string& folder) {
  Totals t;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) {
      ++t.files;
      t.bytes += e.file_size();
    }
  return t;
}

// Every input of the build: the project's folder, the library and the system folder.
std::vector<std::string> Inputs(const std::string& programFolder) {
  std::vector<std::string> out;
  for (const char* sub : {"SAMPLE", "LIB", "SYSTEM"}) {
    for (const auto& e : fs::recursive_directory_iterator(programFolder + sub)) {
      if (!e.is_regular_file()) continue;
      if (e.path().parent_path().filename() == "OBJ") continue;
      out.push_back(e.path().string());
    }
  }
  out.push_back(programFolder + "QX.INI");
  return out;
}

double ReadEveryInput(const std::vector<std::string>& inputs) {
  const auto start = Clock::now();
  std::vector<char> buf(1 << 16);
  for (const std::string& p : inputs) {
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) continue;
    while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) {
    }
    std::fclose(f);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor: every input read once, then as many files and bytes written as the build wrote.
double Floor(const std::vector<std::string>& inputs, const std::string& folder, const Totals& out) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::vector<char> block(out.files ? out.bytes / uint64_t(out.files) + 1 : 1, 'x');
  const auto start = Clock::now();
  ReadEveryInput(inputs);
  uint64_t left = out.bytes;
  for (int i = 0; i < out.files; ++i) {
    const uint64_t n = i + 1 == out.files ? left : std::min<uint64_t>(left, block.size() - 1);
    left -= n;
    FILE* f = std::fopen((folder + "F" + std::to_string(i) + ".BIN").c_str(), "wb");
    if (!f) break;
    std::fwrite(block.data(), 1, n, f);
    std::fclose(f);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class Build {
 public:
  explicit Build(const std::string& programFolder) : folder_(programFolder) {
    if (chdir(folder_.c_str()) != 0) return;
    system_ = folder_ + "SYSTEM/";
    if (!settings_.Load(folder_ + "QX.INI", SettingsEnvironment{}) || !table_.Load(system_ + "ENTRY.INI")) return;
    project_.libraryFolder = folder_ + "LIB/";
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
void RemoveProgramFolder(const std::string& folder) {
  if (std::getenv("QX_BENCH_KEEP")) return;
  if (chdir("/") == 0) fs::remove_all(folder);
}

double gCleanPerScreen64 = 0;

void Fail(benchmark::State& state, const std::string& what) {
  std::fprintf(stderr, "project_build_bench: %s\n", what.c_str());
  state.SkipWithError(what.c_str());
}

void BM_CleanBuild(benchmark::State& state) {
  const int screens = int(state.range(0));
  fixtures::ReportLog quiet;
  const std::string folder = BenchProgramFolder(screens);
  if (folder.empty()) return Fail(state, "the project could not be generated");
  Build build(folder);
  if (!build.ok()) return Fail(state, "the project could not be opened");
  if (build.Run(true) < 0) return Fail(state, "the build failed; see " + build.OutputFolder() + "COMPILE.ERR");
  double total = 0;
  for (auto _ : state) {
    const double s = build.Run(true);
    if (s < 0) return Fail(state, "the build failed");
    state.SetIterationTime(s);
    total += s;
  }
  const double each = total / double(state.iterations());
  const Totals out = FilesBelow(build.OutputFolder());
  const std::vector<std::string> inputs = Inputs(folder);
  double floor = 1e9;
  for (int i = 0; i < 5; ++i) floor = std::min(floor, Floor(inputs, folder + "FLOOR/", out));
  state.counters["screens"] = screens;
  state.counters["files"] = out.files;
  state.counters["x_floor"] = each / floor;
  if (screens == 64) gCleanPerScreen64 = each / 64;
  if (gCleanPerScreen64 > 0) state.counters["per_screen_x64"] = each / screens / gCleanPerScreen64;
  RemoveProgramFolder(folder);
}
BENCHMARK(BM_CleanBuild)->Arg(64)->Arg(1023)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration is one pair: the build with nothing changed, then every input read once.
void BM_NoChangeBuild(benchmark::State& state) {
  const int screens = int(state.range(0));
  fixtures::ReportLog quiet;
  const std::string folder = BenchProgramFolder(screens);
  if (folder.empty()) return Fail(state, "the project could not be generated");
  Build build(folder);
  if (!build.ok() || build.Run(true) < 0) return Fail(state, "the first build failed");
  const std::vector<std::string> inputs = Inputs(folder);
  // One untimed pair, so that every pair finds the same files in the page cache.
  if (build.Run(false) < 0) return Fail(state, "the build failed");
  ReadEveryInput(inputs);
  std::vector<double> builds, reads, ratios;
  for (auto _ : state) {
    const double s = build.Run(false);
    if (s < 0) return Fail(state, "the build failed");
    state.SetIterationTime(s);
    const double read = ReadEveryInput(inputs);
    builds.push_back(s);
    reads.push_back(read);
    ratios.push_back(s / read);
  }
  state.counters["inputs"] = double(inputs.size());
  state.counters["build_ms"] = Median(builds) * 1e3;
  state.counters["read_ms"] = Median(reads) * 1e3;
  state.counters["x_read"] = Median(ratios);
  RemoveProgramFolder(folder);
}
BENCHMARK(BM_NoChangeBuild)->Arg(1023)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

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

// A clean build through the download dialog: "Compile all the screen again(&R)" and
// "Build(&B)" pressed, the window's timer run until the build is over; every screen's messages
// are shown in the message area as it goes.
void BM_DialogCleanBuild(benchmark::State& state) {
  const int screens = int(state.range(0));
  fixtures::ReportLog quiet;
  const std::string folder = BenchProgramFolder(screens);
  if (folder.empty()) return Fail(state, "the project could not be generated");
  Build build(folder);
  if (!build.ok()) return Fail(state, "the project could not be opened");
  if (build.Run(true) < 0) return Fail(state, "the build failed; see " + build.OutputFolder() + "COMPILE.ERR");
  build.project().addProj = 0;
  BenchServices host(build, folder);
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  double total = 0, loop = 0;
  for (auto _ : state) {
    // The same clean build by the loop alone, for the ratio.
    const double alone = build.Run(true);
    if (alone < 0) return Fail(state, "the build failed");
    loop += alone;
    CDlgDownload dlg(host);
    plat::OpenDialog open(dlg);
    if (dlg.Item(1098).check() == 0) dlg.UserClick(1098);
    dlg.UserClick(1043);  // empties the output folders, as the loop's clean build does untimed
    const auto start = Clock::now();
    while (dlg.timerId() != 0) ui.Advance(100);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (dlg.Item(1370).text().find("....build was finished") == std::string::npos)
      return Fail(state, "the build through the dialog failed");
    state.SetIterationTime(s);
    total += s;
  }
  state.counters["screens"] = screens;
  state.counters["x_loop"] = total / loop;
  RemoveProgramFolder(folder);
}
BENCHMARK(BM_DialogCleanBuild)->Arg(1023)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
