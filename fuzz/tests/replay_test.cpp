// Replays every input kept under fuzz/regressions/<target>/ (inputs that once found a fault) and
// every target's seeds through the targets' own entry points, so that a mended fault never comes
// back and the targets' checks hold on well-formed files. Inputs under fuzz/regressions/pending/
// wait for their mend and are not replayed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/common/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

qxfuzz::Input ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return qxfuzz::Input(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void RunInput(const qxfuzz::Target& t, const qxfuzz::Input& input, const std::string& label) {
  try {
    t.entry(input.data(), input.size());
  } catch (const qxfuzz::CheckFailure& f) {
    ADD_FAILURE() << t.name << " on " << label << ": " << f.what;
  }
}

class Replay : public ::testing::Test {
 public:
  explicit Replay(const qxfuzz::Target& t) : target_(t) {}
  void TestBody() override {
    RunInput(target_, {}, "the empty input");
    int n = 0;
    const unsigned long reachedBefore = qxfuzz::ReachedCount();
    std::vector<unsigned long> marksBefore;
    for (const std::string& m : target_.marks) marksBefore.push_back(qxfuzz::ReachedCount(m));
    for (const auto& seed : target_.seeds()) RunInput(target_, seed, "seed " + std::to_string(n++));
    EXPECT_GT(n, 0) << target_.name << " has no seeds";
    EXPECT_GT(qxfuzz::ReachedCount(), reachedBefore)
        << "no seed of " << target_.name << " reaches the code the target is named for";
    for (size_t i = 0; i < target_.marks.size(); ++i)
      EXPECT_GT(qxfuzz::ReachedCount(target_.marks[i]), marksBefore[i])
          << "no seed of " << target_.name << " reaches its " << target_.marks[i];
    fs::path dir = fs::path(QX_SOURCE_DIR) / "fuzz" / "regressions" / target_.name;
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& p : files) RunInput(target_, ReadFile(p), p.filename().string());
  }

 private:
  const qxfuzz::Target& target_;
};

// A folder of kept inputs whose name matches no target would never be replayed.
TEST(FuzzRegressions, EveryFolderNamesATarget) {
  fs::path root = fs::path(QX_SOURCE_DIR) / "fuzz" / "regressions";
  if (!fs::is_directory(root)) return;
  for (const auto& e : fs::directory_iterator(root)) {
    if (!e.is_directory() || e.path().filename() == "pending") continue;
    std::string name = e.path().filename().string();
    bool known = std::any_of(qxfuzz::Targets().begin(), qxfuzz::Targets().end(),
                             [&](const qxfuzz::Target& t) { return name == t.name; });
    EXPECT_TRUE(known) << "fuzz/regressions/" << name << " names no fuzz target";
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (const auto& t : qxfuzz::Targets()) {
    ::testing::RegisterTest("FuzzReplay", t.name, nullptr, nullptr, __FILE__, __LINE__,
                            [&t]() -> ::testing::Test* { return new Replay(t); });
  }
  return RUN_ALL_TESTS();
}
