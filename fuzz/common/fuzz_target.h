#pragma once
// One fuzz target: an entry point that takes any bytes and must neither crash, hang nor break the
// property it checks, and the seeds that start its corpus, made with the project's own writers.
//
// The same target source builds two ways. With QX_FUZZ_LIBFUZZER (clang, libFuzzer) the entry
// becomes LLVMFuzzerTestOneInput of a fuzzer binary of its own. Without it (the normal build, and
// the seed writer) the target registers itself by name, so that one program can replay the kept
// inputs of every target and write every target's seeds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qxfuzz {

using Input = std::vector<uint8_t>;
using EntryFn = int (*)(const uint8_t* data, size_t size);
using SeedsFn = std::vector<Input> (*)();

struct Target {
  const char* name;
  EntryFn entry;
  SeedsFn seeds;
  // The marks (below) that the target's seeds must each reach.
  std::vector<std::string> marks;
};

// Every target linked into this program, in registration order.
std::vector<Target>& Targets();

struct Registration {
  Registration(const char* name, EntryFn entry, SeedsFn seeds, std::vector<std::string> marks = {}) {
    Targets().push_back({name, entry, seeds, std::move(marks)});
  }
};

// A broken property: aborts under the fuzzer (so that it keeps the input), throws CheckFailure in
// the replay program (so that the test names the input and goes on with the next one).
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition, const std::string& detail);

struct CheckFailure {
  std::string what;
};

// A target calls Reached when an input got through to the code it is named for (a file that
// read, a connection made, an image decoded); the replay test checks that at least one seed of
// every target does, so that a target whose inputs all stop short is seen.
void Reached();
// How many times Reached was called in this process.
unsigned long ReachedCount();
// A target named for one reader that also feeds other records to it marks each of them apart
// (Reached("template references")), and declares the marks with QX_FUZZ_TARGET_MARKS: the replay
// test checks that the seeds reach every mark, so that a record the inputs never reach is seen.
void Reached(const std::string& mark);
unsigned long ReachedCount(const std::string& mark);

// Folder for the files a target writes: one per process, under TMPDIR, created on first use and
// emptied by ClearScratch.
const std::string& ScratchDir();
void ClearScratch();

inline Input Bytes(std::string_view s) { return Input(s.begin(), s.end()); }

}  // namespace qxfuzz

#define QX_FUZZ_CHECK(cond, detail)                                               \
  do {                                                                            \
    if (!(cond)) ::qxfuzz::CheckFailed(__FILE__, __LINE__, #cond, (detail));      \
  } while (0)

#ifdef QX_FUZZ_LIBFUZZER
#define QX_FUZZ_TARGET(name, entry, seeds)                                        \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {       \
    return entry(data, size);                                                     \
  }                                                                               \
  [[maybe_unused]] static const ::qxfuzz::SeedsFn qx_fuzz_seeds_##name = seeds;
#define QX_FUZZ_TARGET_MARKS(name, entry, seeds, ...) QX_FUZZ_TARGET(name, entry, seeds)
#else
#define QX_FUZZ_TARGET(name, entry, seeds) \
  static const ::qxfuzz::Registration qx_fuzz_registration_##name(#name, entry, seeds);
#define QX_FUZZ_TARGET_MARKS(name, entry, seeds, ...) \
  static const ::qxfuzz::Registration qx_fuzz_registration_##name(#name, entry, seeds, {__VA_ARGS__});
#endif
