// Reading and writing a screen whose arrangement parts hold 1,023 controls: the file as a whole,
// and the part contents that the build library and the editor's part operations parse.
#include <benchmark/benchmark.h>

#include "model/tests/fixtures/test_fixtures.h"

namespace {

// Spans the full int16_t range on both axes, so no coordinate that a Point16 can hold lies outside
// it.
const Rect16 kWhole{Point16{-32768, -32768}, Point16{32767, 32767}};

// Encoded once, on the first call, and then shared by reference, so callers must call it outside
// their timed loop to keep that one encoding out of the figures.
const plat::Bytes& ScreenFile() {
  static const plat::Bytes file = [] {
    auto screen = fixtures::ScreenWithControls(1023);
    return EncodeScreenFile(*screen, kWhole, Point16{});
  }();
  return file;
}

void BM_WriteScreen1023Controls(benchmark::State& state) {
  auto screen = fixtures::ScreenWithControls(1023);
  for (auto _ : state) {
    plat::Bytes file = EncodeScreenFile(*screen, kWhole, Point16{});
    benchmark::DoNotOptimize(file.data());
  }
  // The size comes from the shared file, which is encoded from the same fixture with the same
  // arguments as the screen timed here.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenFile().size()));
}
BENCHMARK(BM_WriteScreen1023Controls);

void BM_ReadScreen1023Controls(benchmark::State& state) {
  fixtures::ReportLog quiet;
  const plat::Bytes& file = ScreenFile();
  for (auto _ : state) {
    auto screen = std::make_unique<ScreenData>();
    int ok = ReadScreenData(*screen, file, "bench.PAD");
    // Every part's content, as the build library walks it.
    int controls = 0;
    for (int i = 0; i < screen->parts.count; ++i) {
      auto content = std::make_unique<LibraryPartData>();
      plat::ByteReader r(GetPartRecordImage(screen->parts.slots[size_t(i)].record));
      // The AND makes a failure stick: once one part fails to parse, ok stays 0 whatever the later
      // parts return.
      ok &= ReadLibraryPartDataFromMemory(*content, r) != 0;
      controls += content->controls.count;
    }
    if (!ok || controls != 1023) state.SkipWithError("screen did not read back");
    benchmark::DoNotOptimize(controls);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_ReadScreen1023Controls);

void BM_LibraryPart1023ControlsRoundTrip(benchmark::State& state) {
  fixtures::ReportLog quiet;
  auto part = fixtures::LibraryPart(1600, 1200, 8, 16);
  for (int k = 0; k < 1023; ++k) {
    // Fifty lamps a row at a 32-dot pitch fit the 1600 x 1200 part: column 49 ends at 1568 + 31 =
    // 1599, and the last lamp, k = 1022, starts at (704, 640).
    int x = (k % 50) * 32, y = (k / 50) * 32;
    AppendControl(part->controls, fixtures::Lamp("LAM" + std::to_string(k), Rect16{MakePoint16(x, y), MakePoint16(x + 31, y + 31)}));
  }
  for (auto _ : state) {
    // Encoding and parsing are timed together, each pass into a new part.
    plat::Bytes file = EncodeLibraryPartFile(*part, kWhole, Point16{});
    auto back = std::make_unique<LibraryPartData>();
    if (!ReadLibraryPartData(*back, file, "bench.APT") || back->controls.count != 1023)
      state.SkipWithError("part did not read back");
    benchmark::DoNotOptimize(back.get());
  }
}
BENCHMARK(BM_LibraryPart1023ControlsRoundTrip);

}  // namespace
