// Packing the bundled sample project's files for the upload archive: our -lh5- encoder against
// deflate at level 6 (what `gzip -6` does) on the same bytes. The counters give the packed size
// against the input; the time ratio is the ratio of the two benchmarks' times.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/lha/lha.h"

namespace {

std::vector<std::vector<uint8_t>> SampleFiles() {
  std::vector<std::vector<uint8_t>> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QX_SOURCE_DIR) / "samples/SAMPLE")) {
    std::ifstream in(e.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

size_t TotalSize(const std::vector<std::vector<uint8_t>>& files) {
  size_t n = 0;
  for (const auto& f : files) n += f.size();
  return n;
}

void BM_PackLh5(benchmark::State& state) {
  auto files = SampleFiles();
  size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const auto& f : files) packed += plat::lha::CompressLh5(f).size();
    benchmark::DoNotOptimize(packed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(files)));
  state.counters["size_ratio"] = static_cast<double>(packed) / static_cast<double>(TotalSize(files));
}
BENCHMARK(BM_PackLh5)->Unit(benchmark::kMillisecond);

void BM_DeflateLevel6(benchmark::State& state) {
  auto files = SampleFiles();
  size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const auto& f : files) {
      uLongf n = compressBound(f.size());
      std::vector<Bytef> out(n);
      compress2(out.data(), &n, f.data(), f.size(), 6);
      packed += n;
    }
    benchmark::DoNotOptimize(packed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(files)));
  state.counters["size_ratio"] = static_cast<double>(packed) / static_cast<double>(TotalSize(files));
}
BENCHMARK(BM_DeflateLevel6)->Unit(benchmark::kMillisecond);

}  // namespace
