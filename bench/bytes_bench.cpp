// Encoding throughput of the byte writer that every file format goes through.
#include <benchmark/benchmark.h>

#include "platform/base/bytes.h"

static void BM_WriteRecords(benchmark::State& state) {
  for (auto _ : state) {
    plat::ByteWriter w(plat::Endian::Big);
    for (int i = 0; i < 4096; ++i) {
      w.u16(static_cast<uint16_t>(i));
      w.u32(static_cast<uint32_t>(i) * 7u);
      w.fixedString("SWT001", 8);
    }
    benchmark::DoNotOptimize(w.data().data());
  }
}
BENCHMARK(BM_WriteRecords);
