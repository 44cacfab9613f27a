// The up-to-date test of the download data build: a build with nothing changed leaves the
// transmission file alone and logs what the build before it logged; any change of an input file,
// a build record or an output builds everything again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "buildlib/download/build_stamp.h"
#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/frame/build_bodies.h"
#include "platform/base/codepage.h"

namespace kiltrum {
namespace {

using plat::Endian;

// A small project of two compiled screens, a driver, a texture, a text, a bitmap and an external
// character file, built with the library's own compiler and texture conversion.
class UpToDate : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    p = std::make_unique<test::DownloadProject>("stamp_" + name, 450);
    p->proj.head.comment = "Stamped";
    p->proj.head.options[0] = "10";
    p->proj.ext.logReset = 0;
    test::Save(p->systemDir + "COM10.PT5", plat::Bytes(24, 0x5A));
    texture = p->AddTexture(1, "WALL", test::TextureFile(16, 8));
    p->AddText(1, "HELLO", "Hi");
    bitmap = p->AddBitmap("LOGO", test::BitmapFile(4, {{1, 0}, {0, 1}}, {0x000000, 0xFFFFFF}));
    charFile = p->projectDir + "CHARS.F16";
    test::Save(charFile, plat::Bytes(2048, 0));
    p->proj.head.externalCharFile = charFile.c_str();
    global.global = true;
    global.code = plat::Bytes(12, 0);
    screen.code = plat::Bytes(8, 0);
    plat::ByteWriter bm(Endian::Big);
    bm.u16(1);
    bm.fixedString("LOGO", 10);
    bm.u32(0);
    screen.tables[9] = bm.take();
    p->Register(0, "BASE");
    p->Register(1, "MAIN");
    test::Save(p->Out("BASE.POB"), global.Encode(Endian::Big));
    test::Save(p->Out("MAIN.POB"), screen.Encode(Endian::Big));
  }
  int Build() {
    p->Bind();
    return MakeYraData5(p->session);
  }
  std::string Yp5() const { return p->Out("DEMO.YP5"); }
  // Device, inode and change time of a file: a rewrite through a temporary file changes them.
  std::string Identity(const std::string& path) const {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  // Rewrites a file with contents of the same length, at once (its times may not move).
  static void ChangeInPlace(const std::string& path) {
    std::string bytes = test::Slurp(path);
    ASSERT_FALSE(bytes.empty()) << path;
    bytes.back() = char(bytes.back() ^ 0x01);
    test::Save(path, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  }
  // Moves a file's modification time on, leaving its contents.
  static void Touch(const std::string& path) {
    auto st = plat::GetFileStatus(path);
    ASSERT_TRUE(st) << path;
    ASSERT_TRUE(plat::SetFileTimes(path, st->accessed, st->modified + 2'000'000'000));
  }

  std::unique_ptr<test::DownloadProject> p;
  test::PobFixture global, screen;
  std::string texture, bitmap, charFile;
};

TEST_F(UpToDate, NoChangeLeavesEveryOutputAloneAndLogsTheSameLines) {
  ASSERT_EQ(Build(), 1) << p->Log();
  const char* outputs[] = {"DEMO.YP5", "DEMO.MEM", "DEMO.USE", "DEMO.ENT", "DEMO.FSB", "DEMO.DT5", "DEMO.PLC"};
  std::vector<std::string> before, bytes;
  for (const char* f : outputs) {
    before.push_back(Identity(p->Out(f)));
    bytes.push_back(test::Slurp(p->Out(f)));
  }
  p->proj.head.rotationBase = 999;
  ASSERT_EQ(Build(), 1);
  for (size_t i = 0; i < std::size(outputs); ++i) {
    EXPECT_EQ(Identity(p->Out(outputs[i])), before[i]) << outputs[i];
    EXPECT_EQ(test::Slurp(p->Out(outputs[i])), bytes[i]) << outputs[i];
  }
  // The scratch field ends as the build left it (the texture's height less one).
  EXPECT_EQ(p->proj.head.rotationBase, 7);
  EXPECT_EQ(p->Log(), "");
  // The files left alone are those a build from nothing writes.
  for (const char* f : outputs) plat::RemoveFile(p->Out(f));
  plat::RemoveFile(p->Out("DEMO.BLD"));
  ASSERT_EQ(Build(), 1);
  for (size_t i = 0; i < std::size(outputs); ++i) EXPECT_EQ(test::Slurp(p->Out(outputs[i])), bytes[i]) << outputs[i];
}

TEST_F(UpToDate, WarningsAreLoggedAgainWithTheSameResult) {
  screen.counters[0] = 0x80000;  // the system memory passes 512 KB
  test::Save(p->Out("MAIN.POB"), screen.Encode(Endian::Big));
  ASSERT_EQ(Build(), 2);
  const std::string once = p->Log();
  ASSERT_NE(once.find("(WL020)"), std::string::npos) << once;
  const std::string yp5 = Identity(Yp5());
  ASSERT_EQ(Build(), 2);
  EXPECT_EQ(p->Log(), once + once);
  EXPECT_EQ(Identity(Yp5()), yp5);
}

// Every kind of input, changed after a build: the next build writes the transmission file anew.
// (What it writes is the build's own business: its texture cache, for one, goes by times in
// seconds.)
TEST_F(UpToDate, EveryChangedInputBuildsAgain) {
  const std::string otherText = "Bye";
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"compiled screen, same length at once", [&] { ChangeInPlace(p->Out("MAIN.POB")); }},
      {"compiled screen touched", [&] { Touch(p->Out("BASE.POB")); }},
      {"compiled screen removed", [&] { plat::RemoveFile(p->Out("MAIN.POB")); }},
      {"driver", [&] { ChangeInPlace(p->systemDir + "COM10.PT5"); }},
      {"texture", [&] { ChangeInPlace(texture); }},
      {"bitmap touched", [&] { Touch(bitmap); }},
      {"external characters", [&] { ChangeInPlace(charFile); }},
      {"texture cache file", [&] { ChangeInPlace(p->Out("DEMO.ENT")); }},
      {"memory report", [&] { ChangeInPlace(p->Out("DEMO.MEM")); }},
      {"transmission file removed", [&] { plat::RemoveFile(Yp5()); }},
      {"text record", [&] {
         p->texts.get()->entries[0].text = otherText.c_str();
         p->texts.get()->changeTime += 1;
       }},
      {"texture table", [&] { p->AddMember(p->textures.get(), "WALL2", ".TEX", test::TextureFile(8, 4)); }},
      {"registration", [&] { p->reg->names[2051] = p->reg->names[2050]; }},
      {"project comment", [&] { p->proj.head.comment = "Restamped"; }},
      {"code page of the texts", [&] { plat::SetCodePage(936); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::SetCodePage(plat::kDefaultCodePage);
    SetUp();
    const int first = Build();
    ASSERT_NE(first, 0) << p->Log();
    const std::string before = Identity(Yp5());
    c.change();
    const int again = Build();
    if (again == 0) {  // a removed screen fails the build: no stamp is left to trust
      EXPECT_FALSE(plat::PathExists(p->Out("DEMO.BLD")));
      continue;
    }
    EXPECT_NE(Identity(Yp5()), before);
  }
  plat::SetCodePage(plat::kDefaultCodePage);
}

// The caller packs the project behind the transmission file and rewrites the memory report after
// the build: told so, the stamp keeps both as they are now; a later change of either still
// builds again, and without the word the changed files build again too.
TEST_F(UpToDate, OutputsChangedByTheCallerAreKeptOnlyWhenItSaysSo) {
  auto appendTo = [](const std::string& path) {
    std::string bytes = test::Slurp(path);
    bytes += "packed project";
    test::Save(path, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  };
  for (bool told : {true, false}) {
    SCOPED_TRACE(told ? "told" : "not told");
    SetUp();
    ASSERT_EQ(Build(), 1) << p->Log();
    appendTo(Yp5());
    appendTo(p->Out("DEMO.MEM"));
    if (told) {
      p->Bind();
      EXPECT_TRUE(KeepBuildOutputs(p->session));
    }
    const std::string packed = test::Slurp(Yp5()), identity = Identity(Yp5());
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(Identity(Yp5()) == identity, told);
    EXPECT_EQ(test::Slurp(Yp5()) == packed, told);
  }
  // A change after the word builds again.
  p->Bind();
  ASSERT_TRUE(KeepBuildOutputs(p->session));
  const std::string identity = Identity(Yp5());
  ChangeInPlace(p->Out("DEMO.MEM"));
  ASSERT_EQ(Build(), 1);
  EXPECT_NE(Identity(Yp5()), identity);
  // No stamp, nothing to keep.
  plat::RemoveFile(p->Out("DEMO.BLD"));
  EXPECT_FALSE(KeepBuildOutputs(p->session));
}

TEST_F(UpToDate, AFailedBuildLeavesNoStampBehind) {
  ASSERT_EQ(Build(), 1);
  const std::string saved = test::Slurp(charFile);
  plat::RemoveFile(charFile);
  ASSERT_EQ(Build(), 0);
  EXPECT_FALSE(plat::PathExists(p->Out("DEMO.BLD")));
  // The file back as it was: the build runs again rather than trust the first build's record.
  test::Save(charFile, {reinterpret_cast<const uint8_t*>(saved.data()), saved.size()});
  const std::string yp5 = Identity(Yp5());
  ASSERT_EQ(Build(), 1) << p->Log();
  EXPECT_NE(Identity(Yp5()), yp5);
  EXPECT_TRUE(plat::PathExists(p->Out("DEMO.BLD")));
}

// A file stamped with its contents' digest (its times were not older than the build) is read
// once more by the next build with nothing changed, and settles to its status from then on; a
// change of a settled file still builds again.
TEST_F(UpToDate, DigestedFilesSettleOnceTheirTimesAreOlder) {
  auto st = plat::GetFileStatus(texture);
  ASSERT_TRUE(st);
  ASSERT_TRUE(plat::SetFileTimes(texture, st->accessed, FileClockNow() + 100'000'000));
  ASSERT_EQ(Build(), 1) << p->Log();
  auto digested = [this] {
    const std::string bytes = test::Slurp(p->Out("DEMO.BLD"));
    auto stamp = DecodeBuildStamp({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(stamp);
    size_t n = 0;
    for (const FileState& f : stamp ? stamp->files : std::vector<FileState>{}) n += f.digested ? 1 : 0;
    return n;
  };
  ASSERT_GT(digested(), 0u);
  // The file system's clock moves past every file's times.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string yp5 = Identity(Yp5());
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(Identity(Yp5()), yp5);
  EXPECT_EQ(digested(), 0u);
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(Identity(Yp5()), yp5);

  ChangeInPlace(texture);
  ASSERT_EQ(Build(), 1) << p->Log();
  EXPECT_NE(Identity(Yp5()), yp5);
}

TEST(BuildStampFile, RoundTripAndDamage) {
  BuildStamp s;
  s.records = 0x0123456789ABCDEFull;
  s.result = 2;
  s.rotationBase = 31;
  s.log = "Backup memory warning.(WL021)\n";
  FileState f;
  f.path = "/p/OBJ/main.pob";
  f.resolved = "/p/OBJ/MAIN.POB";
  f.exists = f.digested = true;
  f.device = 5;
  f.inode = 1ull << 40;
  f.size = 1234;
  f.modified = -5;
  f.changed = 1'700'000'000'123'456'789;
  f.mode = 0100644;
  f.digest = ~0ull;
  s.files = {f, FileState{}};
  const plat::Bytes bytes = EncodeBuildStamp(s);
  auto back = DecodeBuildStamp(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->records, s.records);
  EXPECT_EQ(back->result, 2);
  EXPECT_EQ(back->rotationBase, 31);
  EXPECT_EQ(back->log, s.log);
  ASSERT_EQ(back->files.size(), 2u);
  EXPECT_EQ(back->files[0].path, f.path);
  EXPECT_TRUE(back->files[0].SameStatus(f));
  EXPECT_TRUE(back->files[0].digested);
  EXPECT_EQ(back->files[0].digest, f.digest);
  EXPECT_FALSE(back->files[1].exists);
  // Every cut, a byte more, and a count too large are refused.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(DecodeBuildStamp({bytes.data(), n})) << n;
  plat::Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(DecodeBuildStamp(longer));
  plat::Bytes failed = bytes;
  failed[16] = 0;  // result 0: only successful builds are stamped
  EXPECT_FALSE(DecodeBuildStamp(failed));
}

}  // namespace
}  // namespace kiltrum
