// Converting a screen into its panel file: a screen whose parts hold many switches and whose own
// program is long, and one part whose switches all have to be grouped. Reports controls per
// second; grouping must grow about linearly with the number of switches. The project connects
// the sample's PLC (code 10), so the switches' devices are accepted; a conversion that reports
// an error stops the program with the log, as it would measure nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

const Rect16 kWhole{Point16{-32768, -32768}, Point16{32767, 32767}};

struct BenchProject {
  std::string folder;
  MKC_PROJ99 record{};
  std::unique_ptr<MKC_REG> reg = std::make_unique<MKC_REG>();
  const char* options[10] = {"10", "01", "00", "00", "00", "00", "00", "00", "..", ".."};
  kiltrum::BuildSession session;

  explicit BenchProject(const std::string& name) {
    folder = (std::filesystem::temp_directory_path() / ("qx_bench_" + name)).string() + "/";
    std::filesystem::create_directories(folder);
    for (auto& r : reg->names) r = "";
    reg->names[0] = "GLOBAL";
    MKC_PROJ& p = record.head;
    p.projectName = "BENCH";
    p.projectFolder = p.outputFolder = p.programFolder = p.systemFolder = folder.c_str();
    p.externalCharFile = p.comment = "";
    p.screenWidth = 1600;
    p.screenHeight = 1200;
    p.colorBits = 8;
    for (int i = 0; i < 10; ++i) p.options[i] = options[i];
    record.ext.workFolder = folder.c_str();
    record.ext.panelModel = 500;
    record.ext.logReset = 1;
  }
  ~BenchProject() { std::filesystem::remove_all(folder); }

  void Write(const plat::Bytes& pad) {
    std::ofstream f(folder + "MAIN.PAD", std::ios::binary);
    f.write(reinterpret_cast<const char*>(pad.data()), std::streamsize(pad.size()));
  }
  std::string Log() const {
    std::ifstream f(folder + "COMPILE.ERR", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Control entries that the last conversion wrote (header word at 18).
  double Entries() const {
    std::ifstream f(folder + "MAIN.POB", std::ios::binary);
    std::string h{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    return h.size() < 20 ? -1 : double(uint8_t(h[18]) | uint8_t(h[19]) << 8);
  }
  int16_t Convert() {
    std::filesystem::remove(folder + "MAIN.POB");
    session.SetBuildContext99(&record, reg.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    return kiltrum::MakeScreenPob(session, (folder + "MAIN.PAD").c_str());
  }
  // The first conversion must succeed without a message; anything else ends the program.
  void ConvertOrDie(const char* benchName) {
    const int16_t rc = Convert();
    const std::string log = Log();
    if (rc != 0 || !log.empty()) {
      std::fprintf(stderr, "%s: the conversion failed (%d):\n%s\n", benchName, int(rc), log.c_str());
      std::exit(1);
    }
  }
};

std::string LongProgram(int lines) {
  std::string s = "CONF\n";
  for (int i = 0; i < lines; ++i) s += "X% = X% + " + std::to_string(i) + " * 2\n";
  return s + "END CONF\n";
}

void BM_ConvertScreenWithControls(benchmark::State& state) {
  const int controls = static_cast<int>(state.range(0));
  BenchProject project("controls" + std::to_string(controls));
  auto screen = fixtures::ScreenWithControls(controls);
  screen->program.SetText(LongProgram(2000));
  project.Write(EncodeScreenFile(*screen, kWhole, Point16{}));
  project.ConvertOrDie("BM_ConvertScreenWithControls");
  for (auto _ : state) benchmark::DoNotOptimize(project.Convert());
  state.SetItemsProcessed(int64_t(state.iterations()) * controls);
  state.counters["entries"] = project.Entries();
}
BENCHMARK(BM_ConvertScreenWithControls)->Arg(64)->Arg(256)->Arg(1023)->Unit(benchmark::kMillisecond);

// One part whose switches touch their neighbours in rows (every row is one group), up to the
// editor's 1,023 controls of a part.
void BM_GroupSwitchesOfOnePart(benchmark::State& state) {
  const int switches = static_cast<int>(state.range(0));
  BenchProject project("groups" + std::to_string(switches));
  const int columns = 64;
  auto part = fixtures::LibraryPart(1024, 1024, 8, 16);
  for (int k = 0; k < switches; ++k) {
    int x = (k % columns) * 16, y = (k / columns) * 16;
    AppendControl(part->controls,
                  fixtures::Switch("S" + std::to_string(k),
                                   Rect16{Point16{int16_t(x), int16_t(y)},
                                          Point16{int16_t(x + 16), int16_t(y + 14)}}));
  }
  auto screen = fixtures::Screen(1600, 1200, 8, 16);
  AppendPart(screen->parts, fixtures::Part("P", Rect16{Point16{0, 0}, Point16{1023, 1023}}, *part));
  project.Write(EncodeScreenFile(*screen, kWhole, Point16{}));
  project.ConvertOrDie("BM_GroupSwitchesOfOnePart");
  for (auto _ : state) benchmark::DoNotOptimize(project.Convert());
  state.SetItemsProcessed(int64_t(state.iterations()) * switches);
  state.counters["entries"] = project.Entries();
}
BENCHMARK(BM_GroupSwitchesOfOnePart)->Arg(128)->Arg(512)->Arg(1023)->Unit(benchmark::kMillisecond);

}  // namespace
