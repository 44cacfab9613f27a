// The first-generation sample project (SAMPLE3, panel model 210): built from the command line into
// its screens' PO3 files, the global files and the ".YP3" with its companions, then sent with the
// real loader to the simulated panel.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/yp3_file.h"
#include "loader/tests/child_process.h"
#include "loader/tests/sim_panels.h"
#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "tools/buildproject/tests/build_run.h"

namespace {

namespace fs = std::filesystem;
using plat::Bytes;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";
const std::string kComment = "Sample 3: a pump and a tank level screen";

Bytes Load(const std::string& path) {
  auto file = plat::LoadFile(path);
  return file.ok() ? *file : Bytes{};
}

uint32_t Be32(std::span<const uint8_t> b, size_t at) { return plat::LoadU32(b.data() + at, plat::Endian::Big); }
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return plat::LoadU16(b.data() + at, plat::Endian::Little); }

using ferrandy::testing::Child;

std::string Slurp(const std::string& path) {
  Bytes b = Load(path);
  return std::string(b.begin(), b.end());
}

// Builds the sample once, in a fresh copy of the program folder, for every test below.
class FirstGenerationSample : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::string(QX_TEST_TMP) + "/sample3/";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy(kSamples, folder_, fs::copy_options::recursive);
    KeepProjectOut(folder_, "SAMPLE3");
    // The screens were saved well before the build, as in real use: a screen file as new as its
    // converted file counts as changed.
    for (const auto& f : fs::directory_iterator(folder_ + "SAMPLE3"))
      fs::last_write_time(f.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const CommandOutcome built = BuildProject(folder_, "SAMPLE3");
    status_ = built.status;
    output_ = built.output;
  }
  static std::string Obj(const char* name) { return folder_ + "SAMPLE3/OBJ/" + name; }
  static std::string Obj3(const char* name) { return folder_ + "SAMPLE3/OBJ3/" + name; }

  static inline std::string folder_;
  static inline std::string output_;
  static inline int status_ = -1;
};

TEST_F(FirstGenerationSample, EveryScreenGetsItsPo3AndTheGlobalFilesAreWritten) {
  ASSERT_EQ(status_, 0) << output_;
  EXPECT_EQ(output_, "Build start\nDeal with screen SAMPLE3\n..finished\nDeal with screen MAIN\n..finished\n"
                     "Deal with screen LEVEL\n..finished\n....build was finished\n" +
                         folder_ + "SAMPLE3/OBJ/SAMPLE3.YP3\n");
  EXPECT_EQ(Slurp(Obj("COMPILE.ERR")), "");
  for (const char* screen : {"SAMPLE3", "MAIN", "LEVEL"}) {
    const Bytes po3 = Load(Obj((std::string(screen) + ".PO3").c_str()));
    ASSERT_GE(po3.size(), 144u) << screen;
    EXPECT_EQ(Le16(po3, 0) & 0xF008, 0x4008) << screen;  // the flag word the up-to-date test expects
    EXPECT_TRUE(fs::exists(Obj3((std::string(screen) + ".PAC").c_str()))) << screen;
  }
  // The global files of the work folder: the registered texture, the used bitmap, the texts,
  // the registrations, the configuration and the folder file.
  EXPECT_EQ(Slurp(Obj3("EDIR.TMP")), "C:\\AT\\");
  const Bytes cfg = Load(Obj3("SAMPLE3.CFG"));
  ASSERT_EQ(cfg.size(), 90u + 116u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 90)), "C:\\AT\\SAMPLE3\\");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 90 + 92)), "10");  // the PLC option
  const Bytes srv = Load(Obj3("SAMPLE3.SRV"));
  ASSERT_GE(srv.size(), 92u + 2 * 11u);
  EXPECT_EQ(Le16(srv, 90), 2u);  // screens MAIN and LEVEL
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(srv.data() + 92 + 2)), "MAIN");
  const Bytes chr = Load(Obj3("SAMPLE3.CHR"));
  ASSERT_GE(chr.size(), 92u);
  EXPECT_EQ(Le16(chr, 90), 2u);  // the registered texts HIGH and TITLE
  for (const char* f : {"PLATE.FIG", "BADGE.BTM", "SAMPLE3.FSB"}) EXPECT_TRUE(fs::exists(Obj3(f))) << f;
}

TEST_F(FirstGenerationSample, TransmissionFileAndCompanionsReadBack) {
  ASSERT_EQ(status_, 0) << output_;
  const Bytes yp3 = Load(Obj("SAMPLE3.YP3"));
  auto layout = DecodeYp3(yp3);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->TitleCheckHolds());
  EXPECT_EQ(layout->ExpectedFileSize(), yp3.size());  // nothing behind the sections
  EXPECT_EQ(std::string(layout->title.begin(), layout->title.end()), kComment.substr(0, 40));
  const auto sections = Yp3Sections(yp3, *layout);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(layout->directory[k].sum, Yp3SectionSum(sections[k])) << k;
    EXPECT_EQ(layout->directory[k].notLength, ~layout->directory[k].length) << k;
  }

  // Section 1: the fixed tables and the end mark (the project has no external characters).
  ASSERT_EQ(sections[0].size(), 162u);
  EXPECT_EQ(Be32(sections[0], 12), 160u);
  EXPECT_EQ(plat::Hex(sections[0].subspan(160)), "FFFF");
  // Section 2: the PLC option's driver (the stand-in from the system folder) in directory entry 1,
  // followed by the PLC block that the screens' devices make.
  const Bytes driver = Load(kSamples + "SYSTEM/COM10.PT3");
  ASSERT_GE(sections[1].size(), 54u + driver.size());
  EXPECT_EQ(plat::LoadU16(sections[1].data() + 6, plat::Endian::Big), 1u);
  const uint32_t at = Be32(sections[1], 8);
  ASSERT_LE(at + driver.size(), sections[1].size());
  EXPECT_EQ(Bytes(sections[1].begin() + at, sections[1].begin() + at + driver.size()), driver);
  for (size_t entry = 2; entry < 9; ++entry)
    EXPECT_EQ(plat::Hex(sections[1].subspan(entry * 6, 6)), "000000000000") << entry;
  // Section 3 is the ".EN3"; its texture table runs to number 1 (PLATE), its text table to 2,
  // and one bitmap (BADGE) is used.
  EXPECT_EQ(Load(Obj("SAMPLE3.EN3")), Bytes(sections[2].begin(), sections[2].end()));
  EXPECT_EQ(plat::Hex(sections[2]),
            "0002" "00000014" "0003" "0000001C" "0001" "00000028" "0084"  // counts, tables, 1 colour bit
            "00000000" "00000018"                                          // textures 0 and 1
            "00000000" "00000046" "00000054"                               // texts 0-2
            "00000058"                                                     // bitmap 0
            // PLATE: 16 x 16, its frame and two stripes, the end of the list
            "00100010" "0103" "00000000" "00000000" "000F000F" "00" "00"  // type, attributes, corners
            "0102" "00000000" "0000000F" "000F0000" "00" "00"              // type, attributes, ends
            "0102" "00000000" "00000007" "00070000" "00" "00" "FFFF"
            "50756D702073746174696F6E0000"                                 // "Pump station"
            "54616E6B206C6576656C206869676800"                             // "Tank level high"
            // BADGE: 16 x 16, one plane, white dots set: a ring with a bar inside
            "00100010" "FFFF8001BFFDBFFDBC3DBC3DBC3DBC3DBC3DBC3DBC3DBC3DBFFDBFFD8001FFFF");
  // Section 4: the offset table of screens 0-2, the global screen's block first.
  EXPECT_EQ(Be32(sections[3], 0), 12u);
  EXPECT_GT(Be32(sections[3], 4), 12u);
  EXPECT_GT(Be32(sections[3], 8), Be32(sections[3], 4));

  EXPECT_EQ(Slurp(Obj("SAMPLE3.USE")), "[TEX]\r\n0001=PLATE\r\n\r\n[STR]\r\n0001=TITLE\r\n0002=HIGH\r\n\r\n"
                                       "[BMP]\r\n0000=BADGE\r\n\r\n");
  const std::string mem = Slurp(Obj("SAMPLE3.MEM"));
  EXPECT_EQ(mem.rfind("[PROJECT]\r\nSAMPLE3 =" + std::string(8 - std::to_string(yp3.size()).size(), ' ') +
                          std::to_string(yp3.size()) + ",",
                      0),
            0u)
      << mem;
  for (const char* f : {"SAMPLE3.DT4", "SAMPLE3.PLC"}) EXPECT_GT(Load(Obj(f)).size(), 0u) << f;
}

// The global screen too: its files and their records stay as they are, and the screens after it
// number their devices as before.
TEST_F(FirstGenerationSample, SecondBuildKeepsUpToDateScreensAndGivesTheSameFile) {
  ASSERT_EQ(status_, 0) << output_;
  const Bytes first = Load(Obj("SAMPLE3.YP3"));
  const Bytes records = Load(Obj("SAMPLE3.PBS"));
  ASSERT_FALSE(records.empty());
  const char* kept[] = {"MAIN.PO3", "LEVEL.PO3", "SAMPLE3.PO3", "SAMPLE3.PBS"};
  std::vector<fs::file_time_type> times;
  for (const char* f : kept) times.push_back(fs::last_write_time(Obj(f)));
  const auto globalPac = fs::last_write_time(Obj3("SAMPLE3.PAC"));
  const std::string command = std::string("'") + BUILDPROJECT + "' '" + folder_ + "' SAMPLE3 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(fs::last_write_time(Obj(kept[i])), times[i]) << kept[i];
  EXPECT_EQ(fs::last_write_time(Obj3("SAMPLE3.PAC")), globalPac);
  EXPECT_EQ(Load(Obj("SAMPLE3.PBS")), records);
  EXPECT_EQ(Load(Obj("SAMPLE3.YP3")), first);
  // A screen converted again after a kept global screen gets the device numbers it got after a
  // converted one.
  const Bytes main = Load(Obj("MAIN.PO3"));
  fs::remove(Obj("MAIN.PO3"));
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Load(Obj("MAIN.PO3")), main);
  EXPECT_EQ(Load(Obj("SAMPLE3.YP3")), first);
}

TEST_F(FirstGenerationSample, LoaderConvertsAndSendsItToTheSimulatedPanel) {
  ASSERT_EQ(status_, 0) << output_;
  const std::string work = std::string(QX_TEST_TMP) + "/send/";
  fs::remove_all(work);
  fs::create_directories(work + "config/qx");
  fs::create_directories(work + "run");
  const std::string file = work + "SAMPLE3.YP3";
  fs::copy_file(Obj("SAMPLE3.YP3"), file);
  const Bytes built = Load(file);
  const std::string ini = "[Serial]\nCOM1=" + work + "tty\n";
  ASSERT_TRUE(plat::SaveFile(work + "config/qx/ferrandy.ini", Bytes(ini.begin(), ini.end())));
  // A first-generation panel of 320 x 240 dots in one colour that keeps its data in flash, so the
  // loader converts the file before it sends it.
  auto panel = ferrandy::testing::StartSerialPanel(
      work + "tty", work + "lines", work + "panel.out",
      {"--kind", "first", "--convert", "--resolution", "1", "--colours", "1", "--save", work + "received"});
  ASSERT_TRUE(panel) << Slurp(work + "panel.out");
  Child loader({FERRANDY, "/d", "/x320", "/y240", "/b1", "/s3", "/a", "/c1", file},
               // No display: with a window the loader would wait for its Start button.
               {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + work + "config",
                "XDG_RUNTIME_DIR=" + work + "run", "QX_SERIAL_LINES=" + work + "lines"},
               work + "loader.out", false);
  ASSERT_EQ(loader.Wait(std::chrono::seconds(120)), 0) << Slurp(work + "loader.out");
  const std::string log = Slurp(work + "loader.out");
  EXPECT_NE(log.find("Data conversion end"), std::string::npos) << log;

  // The built file is kept as ".NOW"; the converted one marks the screen section for flash and
  // reads back with the same reader; the panel received it byte for byte.
  EXPECT_EQ(Load(work + "SAMPLE3.NOW"), built);
  const Bytes converted = Load(file);
  auto layout = DecodeYp3(converted);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->TitleCheckHolds());
  const auto screens = Yp3Sections(converted, *layout)[3];
  EXPECT_EQ(layout->directory[3].sum, Yp3SectionSum(screens));
  const uint32_t global = Be32(screens, 0);
  const size_t systemHead = global + Be32(screens, global);
  ASSERT_LE(systemHead + 26, screens.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(screens.data() + systemHead + 20)), "FLASH");
  // The loader ends once the panel has answered the end of the download, which it does only
  // once it holds what it received.
  EXPECT_EQ(Load(work + "received"), converted);
}

}  // namespace
