// Whole builds of a small synthetic project: compiled screens written by the fixture, a protocol
// driver, a texture, a text and a bitmap; the transmission file is checked by a reader of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_bodies.h"

namespace kiltrum {
namespace {

using plat::Endian;

struct Section {
  uint32_t offset, length;
  std::string bytes;
};

// Reads the file as the panel does and checks its title check, directory and sums.
std::vector<Section> ReadTransmissionFile(const std::string& f, Endian e, const std::string& comment) {
  std::vector<Section> out;
  const auto* d = reinterpret_cast<const uint8_t*>(f.data());
  EXPECT_GE(f.size(), 108u);
  if (f.size() < 108) return out;
  std::string title(40, '\0');
  std::copy_n(comment.begin(), std::min<size_t>(40, comment.size()), title.begin());
  EXPECT_EQ(f.substr(0, 40), title);
  uint32_t first = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
  EXPECT_EQ(plat::LoadU32(d + 40, e), ~first);
  uint32_t expect = 108;
  for (int i = 0; i < 4; ++i) {
    const uint8_t* en = d + 44 + 16 * i;
    Section s{plat::LoadU32(en, e), plat::LoadU32(en + 4, e), {}};
    EXPECT_EQ(s.offset, expect) << i;
    EXPECT_EQ(plat::LoadU32(en + 12, e), ~s.length) << i;
    if (s.offset > f.size() || s.length > f.size() - s.offset) {
      ADD_FAILURE() << "section " << i << " outside the file";
      return out;
    }
    s.bytes = f.substr(s.offset, s.length);
    uint16_t sum = 0, check = 0;
    for (size_t k = 0; k < s.bytes.size(); k += 2) {
      uint8_t pair[2] = {uint8_t(s.bytes[k]), k + 1 < s.bytes.size() ? uint8_t(s.bytes[k + 1]) : uint8_t(0)};
      uint16_t w = plat::LoadU16(pair, e);
      sum = uint16_t(sum + w);
      check ^= w;
      for (int b = 0; b < 8; ++b) check = (check & 1) ? uint16_t((check >> 1) ^ 0xA001) : uint16_t(check >> 1);
    }
    EXPECT_EQ(plat::LoadU16(en + 8, e), sum) << i;
    EXPECT_EQ(plat::LoadU16(en + 10, e), check) << i;
    expect += s.length;
    out.push_back(std::move(s));
  }
  EXPECT_EQ(expect, f.size());
  return out;
}

class Build : public ::testing::Test {
 protected:
  void Make(const std::string& name, uint32_t model) {
    p = std::make_unique<test::DownloadProject>(name, model);
    panel = model >= 600 && model < 700 ? Endian::Little : Endian::Big;
    p->proj.head.comment = "Demo line 1";
    p->proj.head.options[0] = "10";
    test::Save(p->systemDir + "COM10.PT5", plat::Bytes(24, 0x5A));
    p->AddTexture(1, "WALL", test::TextureFile(16, 8));
    p->AddText(1, "HELLO", "Hi\r\nthere");
    p->AddBitmap("LOGO", test::BitmapFile(4, {{1, 0}, {0, 1}}, {0x000000, 0xFFFFFF}));
    global.global = true;
    global.code = plat::Bytes(12, 0);
    screen.code = plat::Bytes(8, 0);
    screen.counters[3] = 100;
    plat::ByteWriter bm(panel);
    bm.u16(1);
    bm.fixedString("LOGO", 10);
    bm.u32(0);
    screen.tables[9] = bm.take();
    screen.figures = plat::Bytes(4, 0);
  }
  void Write() {
    p->Register(0, "BASE");
    p->Register(1, "MAIN");
    test::Save(p->Out("BASE.POB"), global.Encode(panel));
    test::Save(p->Out("MAIN.POB"), screen.Encode(panel));
    p->Bind();
  }
  int16_t Run(uint32_t backup = 0) {
    YraBuild b(p->session);
    auto fake = std::make_unique<test::FakeLinkCompiler>();
    fake->backupSize = backup;
    b.compiler = std::move(fake);
    return RunYraBuild(b);
  }
  std::string File(const char* ext) const { return test::Slurp(p->Out(std::string("DEMO") + ext)); }

  std::unique_ptr<test::DownloadProject> p;
  Endian panel = Endian::Big;
  test::PobFixture global, screen;
};

TEST_F(Build, BigEndianProjectBuildsEveryFile) {
  Make("build450", 450);
  Write();
  ASSERT_EQ(Run(), 1) << p->Log();
  auto sections = ReadTransmissionFile(File(".YP5"), Endian::Big, "Demo line 1");
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].length, 556u);
  EXPECT_EQ(sections[1].length, 72u + 24);                       // driver only: no device tables
  EXPECT_EQ(sections[1].bytes.substr(8, 8), std::string("\x00\x01\x00\x00\x00\x00\x00\x48", 8));
  EXPECT_EQ(sections[2].bytes.substr(0, 8), std::string("\x00\x02\x00\x00\x00\x00\x00\x1C", 8));
  // Texture slot 1 (slot 0 free): its item is its two sizes and the figures' end mark.
  EXPECT_EQ(sections[2].bytes.substr(28, 8), std::string("\x00\x00\x00\x00\x00\x00\x00\x14", 8));
  EXPECT_EQ(sections[2].bytes.substr(48, 8), std::string("\x00\x10\x00\x08\xFF\xFF\xFF\xFF", 8));
  EXPECT_EQ(sections[3].bytes.substr(0, 8), std::string("\x00\x00\x00\x08\x00\x00\x00\x68", 8));
  EXPECT_FALSE(plat::PathExists(p->Out("DEMO.YP6")));
  const std::string mem = File(".MEM");
  EXPECT_EQ(mem.rfind("[PROJECT]\r\nDEMO    =", 0), 0u) << mem;
  char size[16];
  std::snprintf(size, sizeof size, "%8zu,", File(".YP5").size());
  EXPECT_NE(mem.find(size), std::string::npos) << mem;
  EXPECT_NE(mem.find("\r\n[PAD]\r\nBASE    ="), std::string::npos);
  EXPECT_NE(mem.find("\r\nMAIN    ="), std::string::npos);
  EXPECT_EQ(File(".USE"), "[TEX]\r\n0001=WALL\r\n\r\n[STR]\r\n0001=HELLO\r\n\r\n[BMP]\r\n0000=LOGO\r\n\r\n");
  EXPECT_EQ(File(".ENT"), sections[2].bytes);
  for (const char* f : {".FSB", ".DT5", ".PLC"}) EXPECT_TRUE(plat::PathExists(p->Out(std::string("DEMO") + f))) << f;
  EXPECT_EQ(p->Log(), "");
}

TEST_F(Build, LittleEndianProjectWritesYp6) {
  Make("build650", 650);
  Write();
  ASSERT_EQ(Run(), 1) << p->Log();
  auto sections = ReadTransmissionFile(File(".YP6"), Endian::Little, "Demo line 1");
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[3].bytes.substr(0, 4), std::string("\x08\x00\x00\x00", 4));
  EXPECT_FALSE(plat::PathExists(p->Out("DEMO.YP5")));
}

TEST_F(Build, WarningsKeepTheTransmissionFile) {
  Make("buildwarn", 450);
  screen.tables[5] = [&] {
    plat::ByteWriter w(panel);
    w.u16(1);
    w.fixedString("NOPE", 10);
    w.zeros(20);
    w.u32(0);
    w.zeros(10);
    w.u16(3);
    return w.take();
  }();
  screen.counters[0] = 0x80000;  // and the system memory passes 512 KB
  Write();
  ASSERT_EQ(Run(), 2);
  EXPECT_NE(p->Log().find("unregistered Screen[NOPE].(WL000)"), std::string::npos);
  EXPECT_NE(p->Log().find("(WL020)"), std::string::npos);
  ReadTransmissionFile(File(".YP5"), Endian::Big, "Demo line 1");
}

TEST_F(Build, BackupOverflowRemovesTheTransmissionFileButKeepsTheReport) {
  Make("buildbackup", 750);
  Write();
  ASSERT_EQ(Run(0xFC01), 0);
  EXPECT_NE(p->Log().find("Backup memory exceeds [256 Kbytes].(EL080)"), std::string::npos);
  EXPECT_FALSE(plat::PathExists(p->Out("DEMO.YP5")));
  EXPECT_NE(File(".MEM").find(",    64513\r\n"), std::string::npos) << File(".MEM");
}

TEST_F(Build, EarlyFailuresLeaveTheOldTransmissionFile) {
  Make("buildfail", 450);
  Write();
  ASSERT_EQ(Run(), 1);
  const std::string before = File(".YP5");
  const std::string missing = p->projectDir + "GONE.F16";
  p->proj.head.externalCharFile = missing.c_str();
  p->Bind();
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(p->Log().find("External character file[" + missing + "] does not exist.(EL070)"), std::string::npos);
  EXPECT_EQ(File(".YP5"), before);
}

TEST_F(Build, DamagedCompiledScreenIsLoggedNeverACrash) {
  Make("builddamaged", 450);
  Write();
  plat::Bytes pob = screen.Encode(panel);
  for (size_t cut : {size_t(0), size_t(150), size_t(190), pob.size() / 2, pob.size() - 1}) {
    plat::RemoveFile(p->Out("COMPILE.ERR"));
    test::Save(p->Out("MAIN.POB"), plat::Bytes(pob.begin(), pob.begin() + long(cut)));
    EXPECT_EQ(Run(), 0) << cut;
    EXPECT_NE(p->Log().find("Screen[MAIN]"), std::string::npos) << cut;
  }
  // Counts and offsets of the tables that point past their ends.
  for (size_t at : {size_t(172), size_t(174), size_t(144 + 4), size_t(144 + 24)}) {
    plat::Bytes bad = pob;
    plat::StoreU16(bad.data() + at, 0x7FFF, Endian::Little);
    test::Save(p->Out("MAIN.POB"), bad);
    plat::RemoveFile(p->Out("COMPILE.ERR"));
    EXPECT_EQ(Run(), 0) << at;
    EXPECT_NE(p->Log(), "") << at;
  }
}

// A caller that finishes the transmission file itself gets the file's bytes and no file: an old
// file under the name stays as it was, and the memory report gives the held file's size.
TEST_F(Build, AHeldFileIsLeftToTheCaller) {
  Make("buildheld", 450);
  Write();
  ASSERT_EQ(Run(), 1) << p->Log();
  const std::string whole = File(".YP5");
  test::Save(p->Out("DEMO.YP5"), plat::Bytes(5, 'o'));
  p->session.holdTransmission = true;
  ASSERT_EQ(Run(), 1) << p->Log();
  EXPECT_EQ(File(".YP5"), "ooooo");
  ASSERT_TRUE(p->session.heldTransmission);
  EXPECT_EQ(std::string(p->session.heldTransmission->begin(), p->session.heldTransmission->end()), whole);
  char size[16];
  std::snprintf(size, sizeof size, "%8zu,", whole.size());
  EXPECT_NE(File(".MEM").find(size), std::string::npos) << File(".MEM");
}

// A held file that its caller never put in place (a failed or killed combine) leaves no build
// record that would keep the outputs: the next build holds the file again rather than keep none.
TEST_F(Build, AHeldFileNotPutInPlaceIsBuiltAgain) {
  Make("buildheldagain", 450);
  Write();
  p->session.holdTransmission = true;
  ASSERT_EQ(MakeYraData5(p->session), 1) << p->Log();
  ASSERT_TRUE(p->session.heldTransmission);
  const plat::Bytes first = *p->session.heldTransmission;
  p->session.heldTransmission.reset();
  ASSERT_EQ(MakeYraData5(p->session), 1) << p->Log();
  ASSERT_TRUE(p->session.heldTransmission);
  EXPECT_EQ(*p->session.heldTransmission, first);
}

// What stands at the transmission file's name and is no file the build replaces stays, and the log
// names the file and the reason.
TEST_F(Build, APipeAtTheTransmissionFileStaysAndIsNamed) {
  Make("buildfifo", 450);
  Write();
  ASSERT_EQ(::mkfifo(p->Out("DEMO.YP5").c_str(), 0644), 0);
  EXPECT_EQ(Run(), 0);
  struct stat st;
  ASSERT_EQ(::lstat(p->Out("DEMO.YP5").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_NE(p->Log().find("Cannot write the transmission file["), std::string::npos) << p->Log();
  EXPECT_NE(p->Log().find("DEMO.YP5: "), std::string::npos) << p->Log();
  EXPECT_NE(p->Log().find("pipe"), std::string::npos) << p->Log();
}

TEST_F(Build, ExportRoutesTheLaterGenerations) {
  Make("buildexport", 450);
  Write();
  // The library's own compiler and texture converter: no library functions, no global variables.
  EXPECT_EQ(MakeYraData5(p->session), 1) << p->Log();
  ReadTransmissionFile(File(".YP5"), Endian::Big, "Demo line 1");
}

}  // namespace
}  // namespace kiltrum
