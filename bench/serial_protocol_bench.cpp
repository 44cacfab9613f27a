// The serial block protocol's cost at 115,200 bit/s: a whole download runs against a minimal
// panel on a port whose virtual clock moves by the line time of every byte (10 bits a byte,
// 8N1), so the figures show the bytes on the line and the time per block against the line's own
// limit of 11,520 bytes a second, without waiting for it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/serial_model.h"

namespace {

using namespace qx_bench;

// A download of range(0) KB at speed code 5 (115,200 bit/s).
void BM_Download115200(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) * 1024;
  const std::string path = WriteDownloadFile(size, "serial_protocol_bench_" + std::to_string(size));
  ModelRun run;
  for (auto _ : state) {
    run = ModelDownload(path, 5);
    if (!run.ok) state.SkipWithError("transfer failed");
  }
  std::remove(path.c_str());
  const double blocks = static_cast<double>((size + 4095) / 4096);
  const double limitMs = static_cast<double>(size) / 11520.0 * 1000.0;
  state.counters["blocks"] = blocks;
  state.counters["line_bytes_per_block"] = static_cast<double>(run.lineBytes) / blocks;
  state.counters["frame_overhead_%"] = (static_cast<double>(run.lineBytes) / static_cast<double>(size) - 1.0) * 100.0;
  state.counters["line_ms_per_block"] = static_cast<double>(run.lineMs) / blocks;
  state.counters["fixed_wait_ms"] = static_cast<double>(run.totalMs - run.lineMs);
  state.counters["transfer_s"] = static_cast<double>(run.totalMs) / 1000.0;
  state.counters["limit_s"] = limitMs / 1000.0;
  state.counters["of_line_limit_%"] = limitMs / static_cast<double>(run.totalMs) * 100.0;
}
BENCHMARK(BM_Download115200)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// The check over one block, the only per-byte work of the protocol besides copying.
void BM_BlockCheck(benchmark::State& state) {
  plat::Bytes block(kBlockFrameData, 0xA5);
  for (auto _ : state) benchmark::DoNotOptimize(BlockCheck(block));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockFrameData);
}
BENCHMARK(BM_BlockCheck);

}  // namespace
