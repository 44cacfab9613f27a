// File states of the build's up-to-date test: what counts as a change, when contents are
// digested, and what the recorder keeps of inputs and outputs.
#include "buildlib/frame/build_inputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/base/file.h"

namespace kiltrum {
namespace {

constexpr int64_t kNeverRacy = std::numeric_limits<int64_t>::max();
constexpr int64_t kAlwaysRacy = std::numeric_limits<int64_t>::min();

class Inputs : public ::testing::Test {
 public:
  void SetUp() override {
    dir = std::string(QX_TEST_TMP) + "/inputs/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(plat::SaveFile(dir + name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
  }
  std::string dir;
};

TEST_F(Inputs, EveryKindOfChangeIsSeen) {
  struct Case {
    const char* what;
    std::function<void(Inputs&)> change;
  } cases[] = {
      {"rewritten with its old times", [](Inputs& t) {
         auto st = plat::GetFileStatus(t.dir + "A.POB");
         t.Write("A.POB", "abcdeF");
         plat::SetFileTimes(t.dir + "A.POB", st->accessed, st->modified);
       }},
      {"replaced by another file", [](Inputs& t) {
         t.Write("B.TMP", "abcdef");
         std::rename((t.dir + "B.TMP").c_str(), (t.dir + "A.POB").c_str());
       }},
      {"made longer", [](Inputs& t) { t.Write("A.POB", "abcdefg"); }},
      {"removed", [](Inputs& t) { std::remove((t.dir + "A.POB").c_str()); }},
      {"a name of another case appears", [](Inputs& t) {
         std::rename((t.dir + "A.POB").c_str(), (t.dir + "a.pob").c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Write("A.POB", "abcdef");
    const FileState before = TakeFileState(dir + "A.POB", kNeverRacy);
    ASSERT_TRUE(before.exists);
    EXPECT_FALSE(before.digested);
    EXPECT_TRUE(IsCurrent(before));
    c.change(*this);
    EXPECT_FALSE(IsCurrent(before));
  }
  // A file that was missing counts as changed once it exists.
  const FileState missing = TakeFileState(dir + "NEW.TEX", kNeverRacy);
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(IsCurrent(missing));
  Write("NEW.TEX", "");
  EXPECT_FALSE(IsCurrent(missing));
}

TEST_F(Inputs, RecentFilesAreComparedByTheirContents) {
  Write("S.PAD", "screen");
  FileState s = TakeFileState(dir + "S.PAD", kAlwaysRacy);
  ASSERT_TRUE(s.digested);
  EXPECT_EQ(s.digest, Digest({reinterpret_cast<const uint8_t*>("screen"), 6}));
  EXPECT_TRUE(IsCurrent(s));
  // Contents changed within one tick of the clock: the status alone would not show it.
  s.digest ^= 1;
  EXPECT_FALSE(IsCurrent(s));

  // Times in whole seconds come from a file system of coarse times: such a time is recent for
  // two seconds more. (Times ahead of the clock keep the change time, which is now, out of it.)
  constexpr int64_t kSecond = 1'000'000'000;
  const int64_t whole = (FileClockNow() / kSecond + 100) * kSecond;
  ASSERT_TRUE(plat::SetFileTimes(dir + "S.PAD", whole, whole));
  EXPECT_TRUE(TakeFileState(dir + "S.PAD", whole + kSecond).digested);
  EXPECT_FALSE(TakeFileState(dir + "S.PAD", whole + 3 * kSecond).digested);
  ASSERT_TRUE(plat::SetFileTimes(dir + "S.PAD", whole + kSecond / 2, whole + kSecond / 2));
  EXPECT_FALSE(TakeFileState(dir + "S.PAD", whole + kSecond).digested);
}

TEST_F(Inputs, RecorderKeepsWhatWasReadAsFirstSeenAndWhatWasWrittenAsItEnded) {
  Write("IN.TEX", "texture");
  Write("OUT.YP5", "old");
  InputRecorder r(kNeverRacy);
  r.Named(dir + "IN.TEX");
  r.Named(dir + "OUT.YP5");
  r.Named(dir + "IN.TEX");
  Write("OUT.YP5", "new file");
  r.Written(dir + "OUT.YP5");
  r.Written(dir + "GONE.USE");
  const std::vector<FileState> files = r.Finish();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].path, dir + "IN.TEX");
  EXPECT_TRUE(IsCurrent(files[0]));
  EXPECT_EQ(files[1].size, 8);
  EXPECT_TRUE(IsCurrent(files[1]));
  EXPECT_FALSE(files[2].exists);
  EXPECT_TRUE(IsCurrent(files[2]));
  // In pieces of any size, the same states in the same order.
  for (size_t piece : {1u, 2u, 5u}) {
    SCOPED_TRACE(piece);
    std::vector<FileState> some;
    int pieces = 0;
    while (!r.FinishSome(some, piece)) ASSERT_LT(++pieces, 10);
    EXPECT_EQ(pieces + 1, int((files.size() + piece - 1) / piece));
    ASSERT_EQ(some.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(some[i].path, files[i].path);
      EXPECT_TRUE(some[i].SameStatus(files[i])) << some[i].path;
    }
  }
}

TEST_F(Inputs, NamesAreFoundWithoutRegardToCase) {
  Write("Main.Pob", "x");
  struct stat st;
  std::string reached;
  ASSERT_TRUE(StatFound(dir + "MAIN.POB", st, &reached));
  EXPECT_EQ(reached, dir + "Main.Pob");
  EXPECT_EQ(st.st_size, 1);
  EXPECT_FALSE(StatFound(dir + "OTHER.POB", st, &reached));
}

TEST_F(Inputs, OutputRecordsReadBackWithTheirHeadsAndStopAtTheFirstDamagedOne) {
  Write("MAIN.POB", "compiled");
  Write("MAIN.PAD", "screen");
  OutputStamp withHead;
  withHead.name = "MAIN";
  withHead.output = TakeFileState(dir + "MAIN.POB", kNeverRacy);
  withHead.inputs = {TakeFileState(dir + "MAIN.PAD", kAlwaysRacy)};
  withHead.head = {0x01, 0x00, 0xFF, 0x7F};
  OutputStamp without = withHead;
  without.name = "SETTING";
  without.head.clear();
  plat::ByteWriter w(plat::Endian::Little);
  EncodeOutputStamp(w, withHead);
  EncodeOutputStamp(w, without);
  EncodeOutputStamp(w, withHead);
  plat::Bytes bytes = w.take();

  const std::vector<OutputStamp> all = DecodeOutputStamps(bytes);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].head, withHead.head);
  EXPECT_TRUE(all[1].head.empty());
  EXPECT_EQ(all[2].name, "MAIN");
  ASSERT_EQ(all[0].inputs.size(), 1u);
  EXPECT_TRUE(all[0].inputs[0].digested);
  EXPECT_TRUE(all[0].output.SameStatus(withHead.output));

  // A changed byte in the middle record's frame: the records before it stay, none after it.
  bytes[bytes.size() / 2] ^= 0x40;
  EXPECT_EQ(DecodeOutputStamps(bytes).size(), 1u);
  // A file cut within its last record keeps the others.
  bytes[bytes.size() / 2] ^= 0x40;
  EXPECT_EQ(DecodeOutputStamps(std::span<const uint8_t>(bytes).first(bytes.size() - 1)).size(), 2u);
}

TEST(Digests, KnownValuesAndRunsTakenTogether) {
  auto bytes = [](const char* t) { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(t), std::strlen(t)); };
  // 64-bit FNV-1a.
  EXPECT_EQ(Digest({}), 0xCBF29CE484222325ull);
  EXPECT_EQ(Digest(bytes("a")), 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(Digest(bytes("foobar")), 0x85944171F73967E8ull);
  // Runs of unequal lengths (none, one byte, many), in counts that leave every remainder of four.
  std::vector<plat::Bytes> data;
  for (size_t n : {0, 1, 300, 7, 64, 65, 2, 0, 1000, 13, 5}) {
    plat::Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 131 + n);
    data.push_back(std::move(b));
  }
  for (size_t count = 0; count <= data.size(); ++count) {
    SCOPED_TRACE(count);
    std::vector<std::span<const uint8_t>> runs(data.begin(), data.begin() + count);
    std::vector<uint64_t> out(count + 1, 0);
    DigestEach(runs, out.data());
    for (size_t k = 0; k < count; ++k) EXPECT_EQ(out[k], Digest(runs[k])) << k;
    EXPECT_EQ(out[count], 0u);
  }
}

TEST_F(Inputs, ADamagedRecordEndsTheRecordsWhereverItStands) {
  Write("MAIN.POB", "compiled");
  plat::ByteWriter w(plat::Endian::Little);
  std::vector<size_t> ends;
  for (int k = 0; k < 9; ++k) {
    OutputStamp st;
    st.name = "S" + std::string(size_t(k) * 3 + 1, 'X');  // records of unequal lengths
    st.output = TakeFileState(dir + "MAIN.POB", kNeverRacy);
    st.head.assign(size_t(k), uint8_t(k));
    EncodeOutputStamp(w, st);
    ends.push_back(w.data().size());
  }
  const plat::Bytes bytes = w.take();
  ASSERT_EQ(DecodeOutputStamps(bytes).size(), 9u);
  for (size_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    plat::Bytes damaged = bytes;
    damaged[ends[k] - 12] ^= 0x01;  // the record's last head or state byte, before its digest
    const auto kept = DecodeOutputStamps(damaged);
    ASSERT_EQ(kept.size(), k);
    if (k > 0) {
      EXPECT_EQ(kept.back().name, "S" + std::string((k - 1) * 3 + 1, 'X'));
    }
  }
}

}  // namespace
}  // namespace kiltrum
