// Building a whole second-generation project: the sample program folder with its SAMPLE project
// made to hold 64 or 1,023 generated screens (project_bench_fixture.h), built as the download
// dialog builds it, the project packed behind its transmission file (the sample's "AddProj=1"). Goals:
// x_floor at most 5 and x_read at most 2 at 1,023 screens. Prints, per case:
//   x_floor        clean build / a floor that reads every input once and writes as many files and
//                  bytes as the build wrote, into a folder beside the output folder, without a sync
//   per_screen_x64 clean-build time per screen / that of the 64-screen project
//   x_read         build with no change / reading every input once: the median of the ratios of
//                  pairs run one after the other (build_ms and read_ms: the medians of each side)
//   x_loop         the clean build through the download dialog (its window timer, messages and
//                  buttons on the headless back end, the timer on a virtual clock) / the same
//                  build by the loop alone; download_dialog_wx_bench runs the dialog in real
//                  windows on the real timer
// These time the build loop inside one process on its warm caches; build_process_bench times the
// same builds as the user waits for them, as whole buildproject processes against a floor process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/project_bench_fixture.h"
#include "platform/ui/headless.h"

namespace {

using namespace qx_bench;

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

double gCleanPerScreen64 = 0;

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
