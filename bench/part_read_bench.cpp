// Reading 1,023 controls: as a library part and as a screen that holds the same controls. Both
// check every control name against those read before it; the part read prints x_screen, its
// time over the screen's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "model/tests/fixtures/test_fixtures.h"

namespace {

const Rect16 kWhole{Point16{-32768, -32768}, Point16{32767, 32767}};
constexpr int kControls = 1023;

// The k-th switch of the part: the switches of fixtures::ScreenWithControls, with names of their
// own as one part needs them.
RecordBytes NthSwitch(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "SWT%04d", k);
  const int x = (k % 50) * 32, y = (k / 50) * 32;
  RecordBytes sw = fixtures::Switch(name, Rect16{MakePoint16(x, y), MakePoint16(x + 31, y + 31)});
  fixtures::BindDevice(sw, "01", "M" + std::to_string(k));
  return sw;
}

double gScreenSeconds = 0;

// The screen of 1,023 switches in parts of 64, read with every part's content, as the build
// library walks it.
void BM_ReadScreenOf1023Controls(benchmark::State& state) {
  fixtures::ReportLog quiet;
  const plat::Bytes file = EncodeScreenFile(*fixtures::ScreenWithControls(kControls), kWhole, Point16{});
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto back = std::make_unique<ScreenData>();
    int ok = ReadScreenData(*back, file, "bench.PAD");
    int controls = 0;
    for (int i = 0; i < back->parts.count; ++i) {
      auto content = std::make_unique<LibraryPartData>();
      plat::ByteReader r(GetPartRecordImage(back->parts.slots[size_t(i)].record));
      ok &= ReadLibraryPartDataFromMemory(*content, r) != 0;
      controls += content->controls.count;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok || controls != kControls) {
      state.SkipWithError("screen did not read back");
      return;
    }
  }
  gScreenSeconds = seconds / double(state.iterations());
}
BENCHMARK(BM_ReadScreenOf1023Controls)->Unit(benchmark::kMicrosecond);

void BM_ReadLibraryPartOf1023Controls(benchmark::State& state) {
  fixtures::ReportLog quiet;
  auto part = fixtures::LibraryPart(1600, 1200, 8, 16);
  for (int k = 0; k < kControls; ++k) AppendControl(part->controls, NthSwitch(k));
  const plat::Bytes file = EncodeLibraryPartFile(*part, kWhole, Point16{});
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto back = std::make_unique<LibraryPartData>();
    const int ok = ReadLibraryPartData(*back, file, "bench.APT");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok || back->controls.count != kControls) {
      state.SkipWithError("part did not read back");
      return;
    }
  }
  if (gScreenSeconds > 0) state.counters["x_screen"] = seconds / double(state.iterations()) / gScreenSeconds;
}
BENCHMARK(BM_ReadLibraryPartOf1023Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
