/*
 * Keeps the process-wide state the fuzz targets share: the target list, the reach counts and the
 * scratch folder. Registrations fill the list during static initialisation; entry functions then
 * raise the counts, which nothing here resets, or report a broken property.
 */
#include "fuzz/common/fuzz_target.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace qxfuzz {

// Built on first call, so registrations in other source files can use it whatever their
// initialisation order.
std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

void CheckFailed(const char* file, int line, const char* condition, const std::string& detail) {
  std::string what = std::string(file) + ":" + std::to_string(line) + ": check failed: " + condition;
  if (!detail.empty()) what += " (" + detail + ")";
#ifdef QX_FUZZ_LIBFUZZER
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
#else
  throw CheckFailure{what};
#endif
}

namespace {
unsigned long g_reached = 0;
std::map<std::string, unsigned long>& Marks() {
  static std::map<std::string, unsigned long> marks;
  return marks;
}
}  // namespace

void Reached() { ++g_reached; }
unsigned long ReachedCount() { return g_reached; }
void Reached(const std::string& mark) { ++Marks()[mark]; }
unsigned long ReachedCount(const std::string& mark) {
  // Uses find because operator[] would insert a zero entry for an unreached mark.
  auto it = Marks().find(mark);
  return it == Marks().end() ? 0 : it->second;
}

const std::string& ScratchDir() {
  // Never destroyed: the exit handler below still needs it after static destructors have run.
  static const std::string& dir = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR means /tmp, so process 42 gets /tmp/qx-fuzz-42.
    std::filesystem::path p = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                              ("qx-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return p.string();
  }());
  return dir;
}

// Keeps the folder itself, since ScratchDir creates it just once.
void ClearScratch() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ScratchDir(), ec))
    std::filesystem::remove_all(e.path(), ec);
}

}  // namespace qxfuzz
