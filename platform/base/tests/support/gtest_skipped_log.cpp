// Linked into every GoogleTest program of the suite (see the top CMakeLists.txt): each case that
// skips itself (GTEST_SKIP) is written as one line to the file QX_SKIPPED_LOG names, when it names
// one, so that the suite's runner (scripts/run-tests) names every skipped case and why in its
// summary, where CTest counts the program as passed. The line is
//   PROGRAM: Suite.Case: reason
// and is added with one write in append mode, so programs that CTest runs at once do not mix
// their lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string ProgramName() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("test program") : self.filename().string();
}

// The reasons the case gave, on one line.
std::string Reason(const testing::TestResult& result) {
  std::string why;
  for (int i = 0; i < result.total_part_count(); ++i) {
    const testing::TestPartResult& part = result.GetTestPartResult(i);
    if (!part.skipped()) continue;
    std::string text = part.message();
    if (text.rfind("Skipped\n", 0) == 0) text.erase(0, 8);
    for (char& c : text)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (text.empty()) continue;
    why += (why.empty() ? "" : "; ") + text;
  }
  return why.empty() ? std::string("no reason given") : why;
}

class SkippedLog : public testing::EmptyTestEventListener {
 public:
  explicit SkippedLog(std::string path) : path_(std::move(path)) {}
  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult* result = info.result();
    if (result == nullptr || !result->Skipped()) return;
    const std::string line = ProgramName() + ": " + info.test_suite_name() + "." + info.name() + ": " +
                             Reason(*result) + "\n";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
  }

 private:
  std::string path_;
};

// Registered before main runs: the listeners list takes ownership.
const bool kRegistered = [] {
  const char* path = std::getenv("QX_SKIPPED_LOG");
  if (path == nullptr || *path == '\0') return false;
  testing::UnitTest::GetInstance()->listeners().Append(new SkippedLog(path));
  return true;
}();

}  // namespace
