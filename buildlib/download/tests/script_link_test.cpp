/*
 * Links small hand-made compiled screens into one section and checks the words patched into their
 * code. The helpers at the top encode single table entries in the panel's byte order; a test puts
 * them in a screen's tables, calls Write to save and register the screens, then runs the link on a
 * fresh YraBuild. Results are read back from sections[3], whose leading words give each screen's
 * offset, and from the error log. The expected return codes are 0 for success, -3 for warnings, -2
 * for errors in the screens' references and -1 when linking cannot be carried out.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yra_build.h"

namespace kiltrum {
namespace {

using plat::Endian;
constexpr size_t kDevBcrIndex = 2;

// Takes the count apart from the entries, which are already joined into one run of bytes, so the
// caller must keep the two in step.
plat::Bytes Counted(Endian e, uint16_t count, const plat::Bytes& entries) {
  plat::ByteWriter w(e);
  w.u16(count);
  w.bytes(entries);
  return w.take();
}

// A table of the entries given, with their count ahead.
plat::Bytes Counted(Endian e, std::initializer_list<plat::Bytes> entries) {
  plat::ByteWriter w(e);
  w.u16(uint16_t(entries.size()));
  for (const plat::Bytes& entry : entries) w.bytes(entry);
  return w.take();
}

// A subroutine definition, and a call of one made from part PA at line.
plat::Bytes SubroutineDef(Endian e, const std::string& name, uint32_t pos) {
  plat::ByteWriter w(e);
  w.fixedString(name, 22);
  w.u32(pos);
  w.zeros(12);
  return w.take();
}
// An entry takes 22 + 2 + 4 + 10 + 2 = 40 bytes. The pos is the place in the calling screen's code
// that the linker fills in, whereas in a definition it is where the body lies.
plat::Bytes SubroutineCall(Endian e, const std::string& name, uint16_t kind, uint32_t pos,
                           uint16_t line) {
  plat::ByteWriter w(e);
  w.fixedString(name, 22);
  w.u16(kind);
  w.u32(pos);
  w.fixedString("PA", 10);
  w.u16(line);
  return w.take();
}

// A function definition, and a call of one made from part (none in library code) at line.
plat::Bytes FunctionDef(Endian e, const std::string& name, uint16_t kind, uint32_t pos) {
  plat::ByteWriter w(e);
  w.fixedString(name, 22);
  w.u16(kind);
  w.zeros(44);
  w.u32(pos);
  w.zeros(12);
  return w.take();
}
// Has the same 84 bytes as a definition, but the last 12 hold the calling part and line instead of
// zeros. Those two supply the place named in log messages.
plat::Bytes FunctionCall(Endian e, const std::string& name, uint16_t kind, uint32_t pos,
                         uint16_t line, const std::string& part = "PA") {
  plat::ByteWriter w(e);
  w.fixedString(name, 22);
  w.u16(kind);
  w.zeros(44);
  w.u32(pos);
  w.fixedString(part, 10);
  w.u16(line);
  return w.take();
}

plat::Bytes Qualified(Endian e, const std::string& screen, const std::string& part,
                      const std::string& control, uint32_t pos) {
  plat::ByteWriter w(e);
  w.fixedString(screen, 10);
  w.fixedString(part, 10);
  w.fixedString(control, 10);
  w.u32(pos);
  w.fixedString("PA", 10);
  w.u16(12);
  return w.take();
}

plat::Bytes NameRef(Endian e, const std::string& name, bool text, uint32_t pos) {
  plat::ByteWriter w(e);
  w.fixedString(name, 10);
  w.u8(text ? 1 : 0);
  w.u16(0);
  w.u16(0);
  w.u32(pos);
  w.fixedString("PA", 10);
  w.u16(7);
  return w.take();
}

// The record varies in length: 59 bytes up to and including the use count, 4 for each use, then a
// 4-byte length and the initial data. Each use is a code position to be filled with the variable's
// address word. A dims of 0 declares a plain variable, as the flag word before it then also
// becomes 0.
plat::Bytes Variable(Endian e, const std::string& name, uint8_t cls, uint16_t dims,
                     std::vector<uint32_t> uses, plat::Bytes init = {}) {
  plat::ByteWriter w(e);
  w.fixedString(name, 22);
  w.u8(cls);
  w.u16(21);
  w.u16(dims ? 1 : 0);
  w.u16(dims);
  w.zeros(18);
  w.fixedString("PA", 10);
  w.u16(uint16_t(uses.size()));
  for (uint32_t u : uses) w.u32(u);
  w.u32(uint32_t(init.size()));
  w.bytes(init);
  return w.take();
}

// Holds one global screen and three ordinary ones that a test may alter until it calls Write. The
// constructor picks the byte order from the model, and tables must be encoded with that same panel
// value or the linker would misread their counts. Only S2 has named parts by default, so it serves
// as the target of qualified references.
class ScriptLink : public ::testing::Test {
 protected:
  explicit ScriptLink(uint32_t model = 450) : p("link" + std::to_string(model), model) {
    panel = model >= 600 && model < 700 ? Endian::Little : Endian::Big;
    global.global = true;
    global.code = plat::Bytes(24, 0);
    global.operationCode = plat::Bytes(8, 0xC0);
    for (auto* s : {&s1, &s2, &s5}) s->code = plat::Bytes(16, 0);
    s2.parts = {{"P1", {"C1", "C2"}}};
  }
  // Numbers 3 and 4 are left unregistered on purpose, which gives the offset table empty places.
  // Encoding happens here, so later changes to the fixtures do not reach the linker unless the
  // file is saved again. Bind comes after the registrations and before a test makes its YraBuild
  // from the session.
  void Write() {
    p.Register(0, "BASE");
    p.Register(1, "S1");
    p.Register(2, "S2");
    p.Register(5, "S5");
    test::Save(p.Out("BASE.POB"), global.Encode(panel));
    test::Save(p.Out("S1.POB"), s1.Encode(panel));
    test::Save(p.Out("S2.POB"), s2.Encode(panel));
    test::Save(p.Out("S5.POB"), s5.Encode(panel));
    p.Bind();
  }
  int16_t Link(YraBuild& b) {
    auto fake = std::make_unique<test::FakeLinkCompiler>();
    // The build takes ownership just below, so this raw pointer is valid only as long as that
    // YraBuild lives.
    compiler = fake.get();
    b.compiler = std::move(fake);
    int16_t r = LinkScreens(b);
    // Flushes the messages to COMPILE.ERR, which the tests then read through Log.
    p.session.FlushErrorLog(0);
    return r;
  }
  // The global screen defines subroutine SUBA at 0x40 and function FA at 0x60; its code base word
  // (the third head word of its code) is 0x10.
  void DefineGlobalSubroutineAndFunction() {
    plat::StoreU32(global.code.data() + 8, 0x10, panel);
    global.tables[4] = Counted(panel, {SubroutineDef(panel, "SUBA", 0x40)});
    global.tables[2] = Counted(panel, {FunctionDef(panel, "FA", 2, 0x60)});
  }
  // Reads in the panel's byte order, with at counted from the start of the section, offset table
  // included.
  uint32_t Word(const YraBuild& b, uint32_t at) const { return plat::LoadU32(b.sections[3].data() + at, panel); }
  // Section 4 position of code position pos of an ordinary screen whose code starts at base.
  static uint32_t CodeAt(uint32_t base, uint32_t pos) { return base + 16 + pos; }

  test::DownloadProject p;
  Endian panel;
  test::PobFixture global, s1, s2, s5;
  test::FakeLinkCompiler* compiler = nullptr;
};

TEST_F(ScriptLink, ScreenOffsetTableCodeAndParameterBlock) {
  global.v = {2, 0, 3, 4, 5, 1, 2, 3};
  s1.v = {7, 1, 1, 1, 1, 6, 1, 4};
  global.initLinkOffset = 4;
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), 0) << p.Log();
  const plat::Bytes& s = b.sections[3];
  const uint32_t globalSize = 16 + 24 + 8 + 8 + 60;  // code, variable code, operation code, data
  const uint32_t screenSize = 16 + 16 + 60;
  ASSERT_EQ(s.size(), 24u + globalSize + 3 * screenSize);
  // The table has six words because the highest screen number is 5. The global screen starts
  // behind it at 24 = 0x18, S1 at 24 + 116 = 0x8C, S2 at 0x8C + 92 = 0xE8 and S5 at 0xE8 + 92 =
  // 0x144; the absent 3 and 4 stay zero.
  EXPECT_EQ(plat::Hex({s.data(), 24}), "00000018" "0000008C" "000000E8" "00000000" "00000000" "00000144");
  // The variable code sits before the last 8 bytes (the operation code) of the global screen.
  EXPECT_EQ(plat::Hex({s.data() + 24 + 40, 16}), "010E010F00100000C0C0C0C0C0C0C0C0");
  // The INIT link word at code position 16 + 4: R5 - R4 + 0 - TL - 4 = 32 - 8 - 4.
  EXPECT_EQ(Word(b, 24 + 20), 20u);
  // Parameter block: DL, LastReg + 1, P0-P14.
  const uint32_t block = 24 + 16 + 24 + 8 + 8;
  EXPECT_EQ(Word(b, block + 12), 60u);
  EXPECT_EQ(plat::Hex({s.data() + block + 16, 2}), "0006");
  // The first four values are those of global.v with its second entry passed over, and the next
  // five are the first five of s1.v.
  EXPECT_EQ(plat::Hex({s.data() + block + 28, 30}),
            "0002" "0003" "0004" "0005" "0007" "0001" "0001" "0001" "0001" "000B" "0006" "0002" "0007"
            "0000" "0000");
  // Other screens get their DL in the fourth word of their data part.
  EXPECT_EQ(Word(b, 0x8C + 32 + 12), 60u);
  EXPECT_EQ(b.screenTable.size(), 4u);
  EXPECT_EQ(b.counters.link[0], 6);
  EXPECT_EQ(b.counters.link[2], 7);
  EXPECT_EQ(test::Slurp(p.Out("DEMO.PLC")), "[PLC DEVICE]\r\n");
  EXPECT_TRUE(plat::IsFile(p.Out("DEMO.DT5")));
}

TEST_F(ScriptLink, ScreenPartAndControlReferences) {
  plat::Bytes refs;
  const std::pair<const char*, const char*> targets[] = {{"S2", ""}, {"S2", "P1"}, {"NOPE", "P1"}, {"S2", "PX"}};
  uint32_t pos = 0;
  for (auto [screen, part] : targets) {
    plat::Bytes e = Qualified(panel, screen, part, "", pos);
    refs.insert(refs.end(), e.begin(), e.end());
    pos += 4;
  }
  // Reuses position 12, already taken by the S2/PX entry, and spells the screen and part in lower
  // case to show that lookup ignores case.
  plat::Bytes e = Qualified(panel, "s2", "p1", "C2", 12);
  refs.insert(refs.end(), e.begin(), e.end());
  s1.tables[5] = Counted(panel, 5, refs);
  s1.code = plat::Bytes(20, 0);
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), -3);
  const uint32_t base = Word(b, 4);
  // The word is 0x40000000 with the screen number shifted left by 20, the part by 10 and the
  // control in the low bits. Parts and controls count from 1, so S2, P1, C2 gives 0x40000000 +
  // 0x200000 + 0x400 + 2 = 0x40200402. An unregistered screen leaves 0x3FFFFFFF instead.
  EXPECT_EQ(Word(b, CodeAt(base, 0)), 0x40200000u);
  EXPECT_EQ(Word(b, CodeAt(base, 4)), 0x40200400u);
  EXPECT_EQ(Word(b, CodeAt(base, 8)), 0x3FFFFFFFu);
  EXPECT_EQ(Word(b, CodeAt(base, 12)), 0x40200402u);  // the last entry wins the shared place
  EXPECT_EQ(p.Log(), "Screen[S1].Parts[PA] Line[12] : unregistered Screen[NOPE].(WL000)\r\n"
                     "Screen[S1].Parts[PA] Line[12] : Parts[PX] does not exist.(WL001)\r\n");
}

// Unlike an unknown screen or part, which only warns, an unknown control is an error, and section
// 4 is then left empty.
TEST_F(ScriptLink, MissingControlIsAnError) {
  s1.tables[5] = Counted(panel, 1, Qualified(panel, "S2", "P1", "C9", 0));
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), -2);
  EXPECT_EQ(p.Log(), "Screen[S1].Parts[PA] Line[12] : Control[C9] does not exist. (EL010)\r\n");
  EXPECT_TRUE(b.sections[3].empty());
}

// COUNT and count from two screens must become one variable, so their uses in S1 and S2 all
// receive the same word. KEEP has class 0x80 and lands in another area, which shows as 0xA5 in
// place of 0xA1 in the top byte.
TEST_F(ScriptLink, GlobalVariablesMergeAndAddressWords) {
  s1.tables[0] = Counted(panel, 2, [&] {
    plat::Bytes v = Variable(panel, "COUNT", 0x40, 0, {0, 8});
    plat::Bytes w = Variable(panel, "KEEP", 0x80, 0, {4});
    v.insert(v.end(), w.begin(), w.end());
    return v;
  }());
  s2.tables[0] = Counted(panel, 1, Variable(panel, "count", 0x40, 0, {0}, {0, 0, 0, 5}));
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), 0) << p.Log();
  EXPECT_EQ(Word(b, CodeAt(Word(b, 4), 0)), 0xA1000000u);
  EXPECT_EQ(Word(b, CodeAt(Word(b, 4), 8)), 0xA1000000u);
  EXPECT_EQ(Word(b, CodeAt(Word(b, 4), 4)), 0xA5000000u);
  EXPECT_EQ(Word(b, CodeAt(Word(b, 8), 0)), 0xA1000000u);
  // The table handed to the compiler: two entries, COUNT with the second screen's initial data.
  const plat::Bytes& t = compiler->variableTable;
  // Each entry is 75 bytes followed by its initial data, and a 2-byte count comes first: 2 + 75 +
  // 4 + 75 = 156. The table is little-endian even though this panel is big-endian.
  ASSERT_GE(t.size(), 2u + 75 + 4 + 75);
  EXPECT_EQ(plat::LoadU16(t.data(), Endian::Little), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.data() + 2)), "COUNT");
  EXPECT_EQ(plat::LoadU32(t.data() + 2 + 47, Endian::Little), 0xA1000000u);
  EXPECT_EQ(plat::LoadU32(t.data() + 2 + 71, Endian::Little), 4u);
}

// Both declarations differ in dimension and both carry initial data. The two faults are reported
// separately, so the merge must go on after the first.
TEST_F(ScriptLink, ConflictingDeclarationsAreReported) {
  s1.tables[0] = Counted(panel, 1, Variable(panel, "COUNT", 0x40, 3, {}, {1, 0, 0, 0}));
  s2.tables[0] = Counted(panel, 1, Variable(panel, "COUNT", 0x40, 4, {}, {2, 0, 0, 0}));
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), -2);
  EXPECT_EQ(p.Log(),
            "Variable[COUNT] : type in Screen[S1].Parts[PA] and Screen[S2].Parts[PA] different.(EL020)\r\n"
            "Variable[COUNT] : Initialized for two times.(EL022)(Screen[S1].Parts[PA] and Screen[S2].Parts[PA])\r\n");
}

// T1 and T2 ask for slots 1 and 2, while ROCK and SAND have 0 and take the free slots 0 and 3. T1
// is listed as used although no screen refers to it. Bitmaps are numbered by first use instead, so
// MARK gets 0 ahead of LOGO although LOGO was added first, and mark shares its slot.
TEST_F(ScriptLink, TextureTextAndBitmapSlots) {
  p.AddTexture(1, "T1", test::TextureFile(4, 4));
  p.AddTexture(2, "T2", test::TextureFile(4, 4));
  p.AddTexture(0, "ROCK", test::TextureFile(4, 4));
  p.AddTexture(0, "SAND", test::TextureFile(4, 4));
  p.AddText(1, "HELLO", "hi");
  p.AddBitmap("LOGO", test::BitmapFile(1, {{1}}, {0, 0xFFFFFF}));
  p.AddBitmap("MARK", test::BitmapFile(1, {{1}}, {0, 0xFFFFFF}));
  plat::Bytes names;
  uint32_t pos = 0;
  for (auto [name, text] : std::initializer_list<std::pair<const char*, bool>>{
           {"ROCK", false}, {"SAND", false}, {"HELLO", true}, {"T2", false}}) {
    plat::Bytes e = NameRef(panel, name, text, pos);
    names.insert(names.end(), e.begin(), e.end());
    pos += 4;
  }
  s1.tables[7] = Counted(panel, 4, names);
  plat::ByteWriter bm(panel);
  bm.fixedString("MARK", 10);
  bm.u32(0);
  bm.fixedString("LOGO", 10);
  bm.u32(4);
  bm.fixedString("mark", 10);
  bm.u32(8);
  s1.tables[9] = Counted(panel, 3, bm.data());
  // These 12 bytes sit between the screen's 16-byte head and its code, so the code starts at base
  // + 28 here and CodeAt would be wrong. The bitmap positions 0, 4 and 8 count within the figures,
  // while the texture and text positions count within the code.
  s1.figures = plat::Bytes(12, 0);
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), 0) << p.Log();
  const uint32_t base = Word(b, 4);
  // The top byte tells the kind, 0x81 for a texture and 0x82 for a text, and the low bits hold the
  // slot.
  EXPECT_EQ(Word(b, base + 28 + 0), 0x81000000u);
  EXPECT_EQ(Word(b, base + 28 + 4), 0x81000003u);
  EXPECT_EQ(Word(b, base + 28 + 8), 0x82000001u);
  EXPECT_EQ(Word(b, base + 28 + 12), 0x81000002u);
  EXPECT_EQ(Word(b, base + 16 + 0), 0u);
  EXPECT_EQ(Word(b, base + 16 + 4), 1u);
  EXPECT_EQ(Word(b, base + 16 + 8), 0u);
  EXPECT_EQ(FormatUsedMemberList(b.used),
            "[TEX]\n0000=ROCK\n0001=T1\n0002=T2\n0003=SAND\n\n[STR]\n0001=HELLO\n\n[BMP]\n0000=MARK\n0001=LOGO\n\n");
}

// The missing text must not end the link early: the bitmap is still looked up, and both errors
// reach the log.
TEST_F(ScriptLink, MissingTextsAndBitmapsAreErrors) {
  plat::Bytes e = NameRef(panel, "MISSING", true, 0);
  s1.tables[7] = Counted(panel, 1, e);
  plat::ByteWriter bm(panel);
  bm.fixedString("OTHER", 10);
  bm.u32(4);
  s1.tables[9] = Counted(panel, 1, bm.data());
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), -2);
  EXPECT_EQ(p.Log(), "Screen[S1].Parts[PA] Line[7] : Registered Text[MISSING] does not exist.(EL050)\r\n"
                     "Screen[S1] : Bitmap[OTHER.BMP] does not exist.(EL040)\r\n"
                     "  OTHER is not in the project's bitmap list\r\n");
}

// Covers a file that is absent, one cut short at three lengths and one of full length with an
// offset far beyond its end. All of them must fail with -1.
TEST_F(ScriptLink, UnreadableOrDamagedScreenFilesFail) {
  Write();
  {
    plat::RemoveFile(p.Out("S5.POB"));
    YraBuild b(p.session);
    EXPECT_EQ(Link(b), -1);
    EXPECT_EQ(p.Log(), "Cannot create data of Screen[S5].(EL009)\r\n");
  }
  plat::Bytes damaged = s5.Encode(panel);
  for (const size_t cut : {size_t(100), size_t(200), damaged.size() - 30}) {
    plat::Bytes d(damaged.begin(), damaged.begin() + long(cut));
    test::Save(p.Out("S5.POB"), d);
    // Clears the log of the run before, so that the message looked for below can only come from
    // this build.
    plat::RemoveFile(p.Out("COMPILE.ERR"));
    YraBuild b(p.session);
    EXPECT_EQ(Link(b), -1) << cut;
    EXPECT_NE(p.Log().find("Screen[S5]"), std::string::npos) << cut;
  }
  plat::Bytes bad = damaged;
  // This head field is stored little-endian even for a big-endian panel.
  plat::StoreU32(bad.data() + 144 + 8, 0x7FFFFFFF, Endian::Little);  // R2 far outside
  test::Save(p.Out("S5.POB"), bad);
  YraBuild b(p.session);
  EXPECT_EQ(Link(b), -1);
}

// Fills S1 with variables, references, names, parts and device data so that a changed byte can
// strike many kinds of field. Each byte in turn becomes 0xFF and then 0x7F, which makes counts and
// offsets very large. A changed byte may still link, so the test demands only a known return code,
// and a logged reason whenever the result is -1.
TEST_F(ScriptLink, EveryDamagedByteIsHandled) {
  s1.tables[0] = Counted(panel, 1, Variable(panel, "COUNT", 0x40, 2, {0, 4}, {1, 2, 3, 4}));
  s1.tables[5] = Counted(panel, 1, Qualified(panel, "S2", "P1", "C2", 8));
  s1.tables[7] = Counted(panel, 1, NameRef(panel, "ROCK", false, 12));
  s1.parts = {{"PA", {"X"}}};
  s1.devices[kDevBcrIndex] = plat::Bytes{0xFF, 0xFF, 0x00, 0x01, 0x00, 0x06, 0x12, 0x34};
  Write();
  const plat::Bytes good = s1.Encode(panel);
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t v : {uint8_t(0xFF), uint8_t(0x7F)}) {
      plat::Bytes bad = good;
      bad[at] = v;
      test::Save(p.Out("S1.POB"), bad);
      YraBuild b(p.session);
      int16_t r = Link(b);
      EXPECT_TRUE(r == 0 || r == -1 || r == -2 || r == -3) << at;
      if (r == -1) {
        EXPECT_NE(p.Log(), "") << at;
      }
      plat::RemoveFile(p.Out("COMPILE.ERR"));
    }
  }
}

// Registers BASE by hand, since Write would add the other three screens as well. Without an
// ordinary screen the link must fail and say so.
TEST_F(ScriptLink, OnlyTheGlobalScreenIsNotEnough) {
  p.Register(0, "BASE");
  test::Save(p.Out("BASE.POB"), global.Encode(panel));
  p.Bind();
  YraBuild b(p.session);
  EXPECT_EQ(Link(b), -1);
  EXPECT_NE(p.Log(), "");
}

// Library functions F1 and F2; F1 calls F2, so F2 joins the list on the second round.
struct LibraryCompiler : test::FakeLinkCompiler {
  explicit LibraryCompiler(Endian e) : panel(e) {}
  // Returns the same code and tables whatever names it is given, and records each request. The
  // call entry for F2 has an empty part, as it comes from library code, and its position 8 counts
  // from the start of the 12 library bytes.
  Functions CompileFunctions(const std::vector<std::string>& names) override {
    rounds.push_back(names);
    Functions f;
    f.code = plat::Bytes(12, 0x77);
    f.tables[1] = Counted(panel, {FunctionCall(panel, "F2", 1, 8, 0, "")});
    f.tables[2] = Counted(panel, {FunctionDef(panel, "F1", 1, 0), FunctionDef(panel, "F2", 1, 6)});
    return f;
  }
  Endian panel;
  std::vector<std::vector<std::string>> rounds;
};

TEST_F(ScriptLink, LibraryFunctionsRelocationsAndCalls) {
  s1.tables[1] = Counted(panel, {FunctionCall(panel, "f1", 1, 0, 5), FunctionCall(panel, "G9", 2, 4, 5)});
  plat::StoreU32(global.code.data() + 4, 0x100, panel);  // a code offset behind the insertion
  // One relocation, little-endian: a count of 1, then offset 20. That is the 16-byte head plus 4,
  // the place of the word stored just above.
  global.tables[10] = plat::Bytes{1, 0, 20, 0, 0, 0};
  Write();
  YraBuild b(p.session);
  auto lib = std::make_unique<LibraryCompiler>(panel);
  // Kept before the move so that the rounds can be read afterwards. LinkScreens is called directly
  // because the Link helper would put in its own compiler, so the log has to be flushed by hand
  // too.
  LibraryCompiler* compilerSeen = lib.get();
  b.compiler = std::move(lib);
  ASSERT_EQ(LinkScreens(b), -2);
  p.session.FlushErrorLog(0);
  ASSERT_EQ(compilerSeen->rounds.size(), 2u);
  // F2 was not among the names of the first round, so the linker asks again with it added; the
  // second answer brings no new name and the rounds end. The name f1 keeps the spelling of the
  // calling screen although the library defines F1.
  EXPECT_EQ(compilerSeen->rounds[1], (std::vector<std::string>{"f1", "F2"}));
  EXPECT_EQ(p.Log(), "Screen[S1].Parts[PA] Line[5] : function[G9] has no body.(EL023)\r\n");
}

TEST_F(ScriptLink, LibraryCodeSitsInTheGlobalScreen) {
  s1.tables[1] = Counted(panel, {FunctionCall(panel, "F1", 1, 0, 5)});
  plat::StoreU32(global.code.data() + 4, 0x100, panel);
  global.tables[10] = plat::Bytes{1, 0, 20, 0, 0, 0};
  Write();
  YraBuild b(p.session);
  b.compiler = std::make_unique<LibraryCompiler>(panel);
  ASSERT_EQ(LinkScreens(b), 0);
  // Global code part 40 bytes before the operation code, then 12 bytes of library code.
  EXPECT_EQ(plat::Hex({b.sections[3].data() + 24 + 40, 4}), "77777777");
  // The stored 0x100 grows by the 12 library bytes and the 8 bytes of variable code put in ahead
  // of the place it points to.
  EXPECT_EQ(Word(b, 24 + 20), 0x100u + 12 + 8);  // relocated
  // Calls: definition position - code base word (0) + R5 - R4 of the global screen (32).
  EXPECT_EQ(Word(b, CodeAt(Word(b, 4), 0)), 32u);
  EXPECT_EQ(Word(b, 24 + 40 + 8), 6u + 32);  // F1's own call of F2
}

// A call of kind 2 expects a global body, so SUBB without one is an error. A call of kind 3 whose
// name also exists globally only warns. The error decides the return code, -2, and the function
// messages come before the subroutine messages.
TEST_F(ScriptLink, GlobalSubroutinesAndFunctions) {
  DefineGlobalSubroutineAndFunction();
  s1.tables[3] = Counted(panel, {SubroutineCall(panel, "suba", 2, 0, 9), SubroutineCall(panel, "SUBB", 2, 4, 9),
                                 SubroutineCall(panel, "SUBA", 3, 8, 9)});
  s1.tables[1] = Counted(panel, {FunctionCall(panel, "FA", 2, 12, 4), FunctionCall(panel, "FA", 3, 8, 4)});
  s1.code = plat::Bytes(16, 0xAB);
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), -2);
  EXPECT_EQ(p.Log(), "Screen[S1].Parts[PA] Line[4] : function[FA] is being used as global function.(WL010)\r\n"
                     "Screen[S1].Parts[PA] Line[9] : subroutine[SUBB] has no body.(EL024)\r\n"
                     "Screen[S1].Parts[PA] Line[9] : subroutine[SUBA] is being used as global subroutine.(WL011)\r\n");
}

TEST_F(ScriptLink, GlobalSubroutineAndFunctionWords) {
  DefineGlobalSubroutineAndFunction();
  s1.tables[3] = Counted(panel, {SubroutineCall(panel, "SUBA", 2, 0, 9)});
  s1.tables[1] = Counted(panel, {FunctionCall(panel, "fa", 2, 4, 4)});
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), 0) << p.Log();
  // The definition's position less the code base word: 0x40 - 0x10 = 0x30 here, and 0x60 - 0x10 =
  // 0x50 for the function.
  EXPECT_EQ(Word(b, CodeAt(Word(b, 4), 0)), 0x30u);
  EXPECT_EQ(Word(b, CodeAt(Word(b, 4), 4)), 0x50u);
}

// Runs the same fixture with a model in the 600 to 699 range, which makes the panel little-endian.
class ScriptLinkLittleEndian : public ScriptLink {
 protected:
  ScriptLinkLittleEndian() : ScriptLink(650) {}
};

// On this panel a change of byte order alone is not enough, because the fields inside each
// reference word move too. The screen goes to bit 22, the part to bit 12 and the control to bit 2,
// with the lowest bit set. In named words the slot moves to the upper half, so slot 5 shows up as
// 0x0005 there.
TEST_F(ScriptLinkLittleEndian, ReferenceWordsAreRepacked) {
  s1.tables[5] = Counted(panel, 1, Qualified(panel, "S2", "P1", "C2", 0));
  s1.tables[0] = Counted(panel, 1, Variable(panel, "COUNT", 0x40, 0, {4}));
  Write();
  YraBuild b(p.session);
  ASSERT_EQ(Link(b), 0) << p.Log();
  const uint32_t base = Word(b, 4);
  EXPECT_EQ(Word(b, CodeAt(base, 0)), RepackScreenWord(0x40200402u));
  EXPECT_EQ(RepackScreenWord(0x40200402u), (2u << 22) | (1u << 12) | (2u << 2) | 1u);
  EXPECT_EQ(Word(b, CodeAt(base, 4)), RepackNamedWord(0xA1000000u));
  EXPECT_EQ(RepackNamedWord(0xA1000005u), 0x00050016u);
  EXPECT_EQ(RepackNamedWord(0x82000003u), 0x00030022u);
}

}  // namespace
}  // namespace kiltrum
