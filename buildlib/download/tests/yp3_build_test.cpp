/*
 * Builds small first-generation projects from end to end and checks the files and log lines they
 * leave, and checks the system memory estimate on hand-made tables. A test describes its screens
 * through Screen(); Build() then encodes them to .PO3 files, binds the project and runs the entry
 * for its panel model. The result is 1 for a clean build, 2 with warnings and 0 for a failure.
 * Screens and project stay in place between calls, so a second Build() in a test starts from what
 * the first one left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "buildlib/download/tests/yp3_fixture.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/frame/build_bodies.h"

namespace kiltrum::test {
namespace {

using plat::Bytes;

TEST(Yp3Memory, EstimateKnownAnswer) {
  Gen1Counters c;
  c.pac[0] = 100;
  std::vector<Gen1MemoryRow> rows(2);
  // N is the sixth value of a row and V2 the fifth. The global row gives 20 x 1 + 54 = 74, the
  // other 20 x 3 + 46 = 106 plus 7, the larger of the two V2 values.
  rows[0] = {"GLOBAL", 0, 0, 10, 5, 1, 0, 2};
  rows[1] = {"ONE", 0, 0, 20, 7, 3, 0, 4};
  EXPECT_EQ(ComputeSystemMemoryPac(c, rows), 84344u + 3771u);
  EXPECT_EQ(rows[0].sizeB, 74u);        // 20 x N + 54
  EXPECT_EQ(rows[1].sizeB, 106u + 7u);  // 20 x N + 46 and the largest V2
  EXPECT_EQ(c.system[3], 216u);
  EXPECT_EQ(c.system[8], 114u);
  EXPECT_EQ(c.system[9], 76u);
  EXPECT_EQ(c.system[11], 42u);
}

// Counter 11 gathers the screens' variable areas (V1); the overhead of 6 bytes a screen is added
// only when there is such an area, as the later generation adds its own only to a non-zero total.
TEST(Yp3Memory, VariableAreaOverheadOnlyWithVariables) {
  struct Case {
    uint32_t v1Global, v1Other;
    uint32_t counter11, total;
  } cases[] = {
      {10, 20, 30 + 12, 84344 + 3771},
      {0, 1, 1 + 12, 84344 + 3771 - 42 + 13},
      {0, 0, 0, 84344 + 3771 - 42},
  };
  // Counter 11 goes into the total unscaled. With areas of 0 and 1 byte it is 1 + 2 x 6 = 13,
  // which takes 42 - 13 = 29 off the first total; with no area the 12 bytes of overhead vanish
  // too.
  for (const Case& k : cases) {
    Gen1Counters c;
    c.pac[0] = 100;
    std::vector<Gen1MemoryRow> rows(2);
    rows[0] = {"GLOBAL", 0, 0, k.v1Global, 5, 1, 0, 2};
    rows[1] = {"ONE", 0, 0, k.v1Other, 7, 3, 0, 4};
    EXPECT_EQ(ComputeSystemMemoryPac(c, rows), k.total) << k.v1Global << "/" << k.v1Other;
    EXPECT_EQ(c.system[11], k.counter11) << k.v1Global << "/" << k.v1Other;
  }
}

struct Yp3Build99 : ::testing::Test {
  Gen1Project p{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  // References returned by Screen() stay valid while more screens are added, because a std::map
  // does not move its elements.
  std::map<std::string, Po3Fixture> screens;

  // A second call with the same name returns the same fixture with its code reset but its records
  // kept. Eight code bytes leave room for one six-byte reference at position 0.
  Po3Fixture& Screen(uint16_t slot, const std::string& name) {
    p.Register(slot, name);
    Po3Fixture& f = screens[name];
    f.code = Bytes(8, 0);
    return f;
  }
  // The screens are encoded here, so CodeAt() and HeadAt() give real offsets only after a Build().
  int Build() {
    for (auto& [name, f] : screens) p.WritePo3(name, f);
    // What the export does: bind the records, then route by the panel model.
    p.Bind();
    // A fatal ASSERT needs a function returning void, so a wrong model is only recorded here and
    // the routing goes on.
    EXPECT_TRUE(p.session.IsPacModel());
    return p.session.IsPacModel() ? MakeYraData3(p.session) : MakeYraData5(p.session);
  }
  bool Exists(const std::string& path) const { return plat::PathExists(path); }
};

TEST_F(Yp3Build99, SmallProjectBuildsEveryFile) {
  p.proj.head.comment = "Line A";
  p.AddText(1, "HELLO", "hi");
  Po3Fixture& g = Screen(0, "GLOBAL");
  g.counters[0] = 40;
  // The directory is big-endian, so its first word becomes 24: 16 directory bytes and 8 code
  // bytes. Relocation(0) has the link add the size of the global-variable area, which keeps the
  // word pointing at the head once the area sits in front of it.
  g.directory[3] = 24;  // the screen head behind directory and code, moved by the area
  g.Relocation(0);
  g.head[0] = 3;
  Po3Fixture& one = Screen(1, "ONE");
  one.Member("HELLO", true, 0);
  ASSERT_EQ(Build(), 1) << p.Log();
  ASSERT_EQ(g.HeadAt(), 24u);

  const std::string yp3 = Slurp(p.Out("DEMO.YP3"));
  const Bytes image(yp3.begin(), yp3.end());
  auto layout = DecodeYp3(image);
  ASSERT_TRUE(layout);
  EXPECT_EQ(std::string(layout->title.begin(), layout->title.begin() + 6), "Line A");
  auto sections = Yp3Sections(image, *layout);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(layout->directory[k].sum, Yp3SectionSum(sections[k]));
  EXPECT_EQ(sections[0].size(), 162u);                  // tables and the end mark
  EXPECT_EQ(Bytes(sections[1].begin(), sections[1].end()), Bytes(54, 0));  // no option set
  // Section 3: one text (number 1), its item "hi" NUL and a pad byte.
  EXPECT_EQ(plat::Hex(sections[2]), "0000" "00000000" "0002" "00000014" "0000" "00000000" "0088"
                                    "00000000" "00000008" "68690000");
  // Section 4: two screens; ONE's code holds the text reference.
  const Bytes s4(sections[3].begin(), sections[3].end());
  // Two screens need two 4-byte entries, so the first block, the global one, starts at 8.
  EXPECT_EQ(Be32(s4, 0), 8u);
  // The loader finds the system head through the global block's first word.
  const size_t systemHead = 8 + Be32(s4, 8);
  EXPECT_EQ(s4[systemHead], 3);
  EXPECT_EQ(Be16(s4, systemHead + 14), 2u);  // screen numbers 0-1
  const size_t oneAt = Be32(s4, 4);
  // 0xFFF0 marks a member reference, the word 0 says text, and 1 is the number of HELLO. The link
  // wrote these six bytes over the zero code at position 0.
  EXPECT_EQ(plat::Hex({s4.data() + oneAt + screens["ONE"].CodeAt(), 6}), "FFF000000001");

  EXPECT_EQ(Slurp(p.Out("DEMO.EN3")), std::string(sections[2].begin(), sections[2].end()));
  const std::string mem = Slurp(p.Out("DEMO.MEM"));
  EXPECT_EQ(mem.rfind("[PROJECT]\r\nDEMO    =", 0), 0u) << mem;
  EXPECT_NE(mem.find(std::to_string(yp3.size())), std::string::npos);
  EXPECT_NE(mem.find("[PAD]\r\nGLOBAL  ="), std::string::npos) << mem;
  EXPECT_EQ(Slurp(p.Out("DEMO.USE")), "[TEX]\r\n\r\n[STR]\r\n0001=HELLO\r\n\r\n[BMP]\r\n\r\n");
  for (const char* f : {"DEMO.DT4", "DEMO.PLC", "DEMO.FSB", "DEMO.CHR", "DEMO.SRV", "DEMO.CFG", "EDIR.TMP"})
    EXPECT_TRUE(Exists(p.Out(f))) << f;
  // The project folder holds no DEMO.YP3 yet, so nothing may be reported as equal.
  EXPECT_EQ(p.Log().find("Same Data"), std::string::npos);

  // The same build again with the output as the project's reference copy.
  std::filesystem::copy_file(p.Out("DEMO.YP3"), p.projectDir + "DEMO.YP3");
  ASSERT_EQ(Build(), 1) << p.Log();
  EXPECT_NE(p.Log().find("Same Data [" + p.projectDir + "DEMO.YP3]:[" + p.outputDir + "DEMO.YP3]."),
            std::string::npos);
  EXPECT_EQ(Slurp(p.Out("DEMO.YP3")), yp3);
}

TEST_F(Yp3Build99, TexturesGoThroughTheWorkFiles) {
  p.AddTexture(1, "T1", TextureFile(32, 16));
  Screen(0, "GLOBAL");
  Screen(1, "ONE").Member("T1", false, 0);
  ASSERT_EQ(Build(), 1) << p.Log();
  EXPECT_TRUE(Exists(p.Out("T1.FIG")));
  const std::string en3 = Slurp(p.Out("DEMO.EN3"));
  const Bytes s3(en3.begin(), en3.end());
  // The 20-byte head, two 4-byte offsets for the numbers 0 and 1, and one 6-byte item make 34.
  ASSERT_EQ(s3.size(), 34u);
  EXPECT_EQ(plat::Hex({s3.data(), 6}), "000200000014");  // numbers 0 and 1
  // No texture has number 0, so its offset is 0. The offset of number 1 counts from the table at
  // 20, which puts the item at 20 + 8 = 28.
  EXPECT_EQ(Be32(s3, 20), 0u);
  const size_t item = 20 + Be32(s3, 24);
  EXPECT_EQ(plat::Hex({s3.data() + item, 6}), "00200010FFFF");  // width, height, empty list
}

TEST_F(Yp3Build99, MemoryLimitIsExclusive) {
  p.Bind();
  Save(p.Out("DEMO.YP3"), Bytes(100, 0));
  FakeGen1Services services;
  // These rows take 84344 + 3771 = 88115 bytes, as in EstimateKnownAnswer, and the global memory
  // fills up the rest to 262144 (256 x 1024). That amount still passes, one byte more warns. A new
  // Yp3Build in each pass keeps the counters apart.
  for (uint32_t extra : {0u, 1u}) {
    Yp3Build b(p.session, services);
    b.memoryTable = {{"GLOBAL", 0, 0, 10, 5, 1, 0, 2}, {"ONE", 0, 0, 20, 7, 3, 0, 4}};
    b.counters.pac[0] = 100;
    b.globalMemorySize = 262144 - (84344 + 3771) + extra;
    EXPECT_EQ(EstimateMemoryPac(b), extra ? kGen1Warnings : kGen1Done);
  }
  EXPECT_NE(Slurp(p.Out("DEMO.MEM")).find("262145"), std::string::npos);
}

TEST_F(Yp3Build99, LinkWarningsKeepTheFileAndGiveTwo) {
  Screen(0, "GLOBAL");
  Screen(1, "ONE").Control("ELSEWHERE", "", "", 0);
  ASSERT_EQ(Build(), 2) << p.Log();
  EXPECT_TRUE(Exists(p.Out("DEMO.YP3")));
  EXPECT_NE(p.Log().find("(WL000)"), std::string::npos);
}

TEST_F(Yp3Build99, SystemMemoryAboveTheLimitWarns) {
  Screen(0, "GLOBAL");
  // One counter beyond 262144, so the outcome does not hang on the exact base amounts of the
  // estimate.
  Screen(1, "ONE").counters[3] = 300000;
  ASSERT_EQ(Build(), 2) << p.Log();
  EXPECT_NE(p.Log().find("System memory exceeds [256 Kbytes]. Insufficient system RAM error will possibly occur.(WL107)"),
            std::string::npos);
  EXPECT_TRUE(Exists(p.Out("DEMO.YP3")));
  EXPECT_TRUE(Exists(p.Out("DEMO.MEM")));
}

TEST_F(Yp3Build99, ErrorsAndUnwritableFileFail) {
  Screen(0, "GLOBAL");
  Po3Fixture& one = Screen(1, "ONE");
  one.Member("NOTEXT", true, 0);
  EXPECT_EQ(Build(), 0);
  EXPECT_NE(p.Log().find("Registered Text[NOTEXT] does not exist.(EL050)"), std::string::npos);
  EXPECT_FALSE(Exists(p.Out("DEMO.YP3")));

  // Without the member record the unknown text is gone, so the second build gets past the link and
  // fails at writing its output instead.
  one.records[2].clear();
  std::filesystem::create_directories(p.Out("DEMO.YP3/x"));  // the file cannot be created
  EXPECT_EQ(Build(), 0);
  EXPECT_NE(p.Log().find("Cannot write the transmission file"), std::string::npos);
  // Neither build got as far as the memory report.
  EXPECT_FALSE(Exists(p.Out("DEMO.MEM")));
}

TEST_F(Yp3Build99, CroppedTextWarnsOnlyInItsOwnBuild) {
  std::string longText;
  for (int i = 0; i < 25; ++i) longText += "line\r\n";
  p.AddText(1, "LONG", longText);
  Screen(0, "GLOBAL");
  Screen(1, "ONE");
  ASSERT_EQ(Build(), 2) << p.Log();
  EXPECT_NE(p.Log().find("Registered Text[LONG] cropped to 20 lines(WL101)"), std::string::npos);
  // With the text shortened the same project must give 1, which shows that the warning of the
  // first build is not carried over in the session.
  p.texts.get()->entries[0].text = "short";
  std::filesystem::remove(p.Out("COMPILE.ERR"));
  EXPECT_EQ(Build(), 1) << p.Log();
}

}  // namespace
}  // namespace kiltrum::test
