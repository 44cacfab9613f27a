/*
 * Builds small screen files and memory counters in memory and compares the resulting figures with
 * hand-worked sums. The first tests go bottom up: one row from one compiled screen, then the
 * totals over a table of rows, which also change the rows' b. The parameterised test then runs the
 * whole check at its limits, looking at the return code, the error log and the DEMO.MEM report
 * together. The check needs a transmission file in place beforehand, so the last test leaves it
 * out.
 */
#include <gtest/gtest.h>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yra_build.h"

namespace kiltrum {
namespace {

TEST(ScreenRow, FiguresFromTheCompiledFile) {
  test::PobFixture f;
  f.global = true;
  f.v = {3, 0, 0, 7, 9, 0, 0, 0};  // E at 14, F at 20, G at 22
  f.counters[0] = 100;
  f.counters[15] = 5;
  f.d136 = 40;
  f.c140 = 30;
  f.code = plat::Bytes(12, 0);
  plat::Bytes pob = f.Encode(plat::Endian::Big);
  ScreenRow g = ScreenRowFromPob(pob, "BASE", true);
  const uint32_t cl = 16 + 12, dl = 60;
  EXPECT_EQ(g.a, cl + dl + 30);
  // Counters 100 + 5, then 60 for the data part, then 18 for each unit of E: 105 + 60 + 54 = 219.
  // With the flag false, 16 replaces the 60, giving 175.
  EXPECT_EQ(g.b, 105u + 60 + 18 * 3);
  EXPECT_EQ(g.c, 30u);
  EXPECT_EQ(g.d, 40u);
  EXPECT_EQ(g.e, 3);
  EXPECT_EQ(g.f, 7);
  EXPECT_EQ(g.g, 9);
  EXPECT_EQ(ScreenRowFromPob(pob, "S1", false).b, 105u + 16 + 18 * 3);
}

TEST(SystemMemory, FormulasOverTheScreenTable) {
  MemoryCounters c;
  c.link = {2, 3, 4};
  c.totals[8] = 10;
  std::vector<ScreenRow> rows(2);
  rows[0] = {"BASE", 0, 100, 5, 50, 2, 0, 4};
  rows[1] = {"S1", 0, 200, 7, 80, 6, 0, 10};
  uint32_t system = ComputeSystemMemory(c, rows, 0x0300);
  const int maxG = 14, maxE = 8, n = 2;  // sums of the two screens
  EXPECT_EQ(c.totals[0], 87444u);
  EXPECT_EQ(c.totals[3], 80u);
  // With these rows: 900 / 32 = 28 in integer division, then 4 * 4 = 16, then 12, then 14 * 23 =
  // 322, so 378.
  EXPECT_EQ(c.totals[4], uint32_t((maxG * 20 + 620) / 32 + (n / 4 + 2 * 2) * 4 + 12 + maxG * 23));
  EXPECT_EQ(c.totals[1], uint32_t((maxE + n) * 4 + 63 + 300 + 8));
  EXPECT_EQ(c.totals[5], uint32_t((maxE * 13 + 4 * 5 + 3) * 4 + 68));
  EXPECT_EQ(c.totals[7], 12u + n * 8 + 5768);
  // The 10 set beforehand must survive: this total is added to, not overwritten.
  EXPECT_EQ(c.totals[8], 10u + 5768);
  EXPECT_EQ(c.totals[9], 0u);
  EXPECT_EQ(c.totals[11], 10240u);
  uint32_t sum = 0;
  for (uint32_t t : c.totals) sum += t;
  EXPECT_EQ(system, sum);
  EXPECT_EQ(rows[0].b, 105u);       // its C
  EXPECT_EQ(rows[1].b, 200u + 80 + 7);  // T3 and its C
}

// Rows 1 and 2 tie at d = 9, and only the first of them gets the 9 added to its b.
TEST(SystemMemory, SmallScreenSizeAndFirstOfEqualLargestD) {
  MemoryCounters c;
  std::vector<ScreenRow> rows(3);
  rows[1].d = 9;
  rows[2].d = 9;
  ComputeSystemMemory(c, rows, 0x0100);
  EXPECT_EQ(c.totals[0], 273860u);
  EXPECT_EQ(rows[1].b, 9u);
  EXPECT_EQ(rows[2].b, 0u);
}

struct CheckCase {
  uint32_t model;
  uint32_t backup;
  uint32_t extraSystem;  // added to reach a given system total
  int16_t result;
  const char* logPart;
  uint32_t reportedBackup;
};

class MemoryCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MemoryCheck, ThresholdsAndMessages) {
  const CheckCase& k = GetParam();
  test::DownloadProject p("memcheck" + std::to_string(k.model) + "_" + std::to_string(k.backup) + "_" +
                          std::to_string(k.extraSystem), k.model);
  p.Bind();
  // The file's extension follows the model range, and its 10 bytes only need to exist for the
  // check to get past its length lookup.
  test::Save(p.Out(k.model >= 600 && k.model < 700 ? "DEMO.YP6" : "DEMO.YP5"), plat::Bytes(10, 0));
  YraBuild b(p.session);
  b.screenTable.push_back({"BASE"});
  b.counters.backupUsed = k.backup;
  // With one empty row the fixed totals are 87444 + 67 + 68 + 10240 + T4 = 12 + 620/32.
  const uint32_t fixed = 87444 + 67 + 68 + 10240 + 12 + 19;
  // Totals slot 2 is kept as given, so it can carry the padding: for 0x80000 it is 524288 - 97850
  // = 426438, which lands exactly on the limit that still passes.
  b.counters.totals[2] = k.extraSystem ? k.extraSystem - fixed : 0;
  EXPECT_EQ(CheckMemory(b), k.result);
  p.session.FlushErrorLog(0);
  std::string log = p.Log();
  if (*k.logPart) EXPECT_NE(log.find(k.logPart), std::string::npos) << log;
  else EXPECT_EQ(log, "");
  std::string mem = test::Slurp(p.Out("DEMO.MEM"));
  char line[64];
  std::snprintf(line, sizeof line, ", %8u\r\n", k.reportedBackup);
  EXPECT_NE(mem.find(line), std::string::npos) << mem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryCheck,
    ::testing::Values(CheckCase{450, 0, 0, 0, "", 0},
                      CheckCase{505, 100, 0, -3, "Backup variable used as global variable in the panel.(WL021)", 0},
                      CheckCase{750, 0xFC00, 0, 0, "", 0xFC00},
                      CheckCase{750, 0xFC01, 0, -2, "Backup memory exceeds [256 Kbytes].(EL080)", 0xFC01},
                      CheckCase{650, 0x3FC00, 0, 0, "", 0x3FC00},
                      CheckCase{450, 0, 0x80000, 0, "", 0},
                      CheckCase{450, 0, 0x80001, -3, "System memory exceeds [512 Kbytes].", 0}));

TEST(MemoryCheckReport, MissingTransmissionFileFails) {
  test::DownloadProject p("memcheckmissing");
  p.Bind();
  YraBuild b(p.session);
  b.screenTable.push_back({"BASE"});
  EXPECT_EQ(CheckMemory(b), -1);
}

}  // namespace
}  // namespace kiltrum
