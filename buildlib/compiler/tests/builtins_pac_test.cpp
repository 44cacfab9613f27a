// The first-generation built-in tables against the POB family's, and the built-ins that declare,
// record ports or take devices.
#include <strings.h>

#include <set>

#include "buildlib/compiler/builtins_pob.h"
#include "buildlib/compiler/tests/compiler_pac_fixture.h"

namespace kiltrum::compiler::testing_pac {
namespace {

// Checks the first-generation compiler from two sides: its built-in tables are compared row by row
// with the POB tables, and short programs are compiled through the PacCompilerTest fixture. The
// program tests match code words, error logs and table bytes against written-out values. Where
// tables are examined, the screen's own program is compiled before any part's, and EndCompilerPac
// is called before the tables are read. The lookup here ignores case and returns null for a name
// that neither POB list has.
const BuiltinRow* FindPob(const std::string& name) {
  for (size_t i = 0; i < kBuiltinFunctionsPobCount; ++i)
    if (strcasecmp(kBuiltinFunctionsPob[i].name, name.c_str()) == 0) return &kBuiltinFunctionsPob[i];
  // Functions were searched first, so a name found in both lists yields the function's row.
  for (size_t i = 0; i < kBuiltinCommandsPobCount; ++i)
    if (strcasecmp(kBuiltinCommandsPob[i].name, name.c_str()) == 0) return &kBuiltinCommandsPob[i];
  return nullptr;
}

// Every row that both families have carries the same operation, its group moved from bits 8-11
// to bits 12-15, and the same argument masks, except where the dialects are known to differ.
TEST(BuiltinTablePac, AgreesWithThePobTableWhereTheFamiliesAgree) {
  EXPECT_EQ(CompilerPac::Functions().size(), 76u);
  EXPECT_EQ(CompilerPac::Commands().size(), 151u);
  // Rows named here must still exist in the POB tables, but their operation words and arguments
  // are not compared.
  const std::set<std::string> ownWords = {"HEX", "OCT", "CHR", "READTIM", "CHKTIM", "JUMP", "RENAME"};
  const std::set<std::string> onlyHere = {"FILES", "DOWNLOAD2", "DIM", "STRING", "CYCLIC", "CYCLIC2", "EVENTWR"};
  std::set<std::string> seen;
  for (auto table : {CompilerPac::Functions(), CompilerPac::Commands()}) {
    for (const BuiltinPac& row : table) {
      // The set spans both tables, so a name may not appear once as a function and again as a
      // command.
      EXPECT_TRUE(seen.insert(row.name).second) << row.name;
      const BuiltinRow* pob = FindPob(row.name);
      if (!pob) pob = FindPob(std::string(row.name) + "$");
      // Tested after both lookups, so the name must be absent from the POB tables with a "$" as
      // well as without one.
      if (onlyHere.count(row.name)) {
        EXPECT_EQ(pob, nullptr) << row.name;
        continue;
      }
      // Ends the test on a missing row, because the lines below read through the pointer.
      ASSERT_NE(pob, nullptr) << row.name;
      if (ownWords.count(row.name) || row.word == 0 || pob->word == 0) continue;
      // A POB word 0x0312, for example, becomes 0x3012: the 3 moves up four bits and the low byte
      // stays.
      const uint16_t moved = static_cast<uint16_t>(((pob->word & 0x0F00) << 4) | (pob->word & 0xFF));
      EXPECT_EQ(row.word, moved) << row.name;
      // Argument lists are compared only when both rows are handled generically; a row with its
      // own handler on either side is left out.
      if (row.handler == HandlerPac::Generic && pob->handling == Handling::Generic) {
        EXPECT_EQ(row.argCount, pob->argCount) << row.name;
        for (size_t i = 0; i < row.argCount; ++i) EXPECT_EQ(row.args[i], pob->args[i]) << row.name << i;
      }
    }
  }
  for (const char* pobOnly : {"DIR", "EXESTART", "MGETBCD", "LOCALCHECK", "CURDIR", "MPUTSTR"})
    EXPECT_EQ(CompilerPac::FindBuiltinPac(pobOnly), nullptr) << pobOnly;
}

TEST_F(PacCompilerTest, DeviceBuiltinsTakeDevicesAsReferences) {
  struct Case {
    const char* lines;
    const char* words;
  };
  // Arguments come before the operation word, in source order: SERIALSET gives eleven 2000 words,
  // each followed by its 32-bit value, and then A008. In an assignment the right side comes before
  // the target. 01~D1 appears as 2002 FFF0 0002 C000, except in BREAD, where it is 2003 C000.
  const Case cases[] = {
      {"DEVRD 01~D1, 1, A%\r\n", "2002 FFF0 0002 C000 2000 00000001 2003 0000 2017"},
      {"X@ = GETID(01~D1, 2)\r\n", "2002 FFF0 0002 C000 2000 00000002 3014 2003 0000 2006 2004"},
      {"X@ = 01~D1\r\n", "2002 FFF0 0002 C000 2003 0000 2006 2004"},
      {"IF X@ = 01~D1 THEN X@ = PRN\r\n",
       "2003 0000 2005 2002 FFF0 0002 C000 200E 0005 0012 2002 FFF0 0005 0001 2003 0000 2006 2004"},
      {"DIM B%(9)\r\nBREAD 01~D1, 4, B%(0)\r\n", "2003 C000 2000 00000004 2000 00000000 2003 0000 2011"},
      {"SERIALSET 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\r\n",
       "2000 00000001 2000 00000002 2000 00000003 2000 00000004 2000 00000005 2000 00000006"
       " 2000 00000007 2000 00000008 2000 00000009 2000 0000000A 2000 0000000B A008"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(Conf(c.lines, &log, 9), Packed(c.words)) << c.lines;
    EXPECT_EQ(log, "") << c.lines;
  }
  std::string log;
  // BEEP takes neither a device nor, below, a string. The log gives the message first and the name
  // of the built-in on a second line.
  Conf("BEEP 01~D1\r\n", &log, 9);
  EXPECT_EQ(log, "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nBEEP\n");
  Conf("BEEP \"A\"\r\n", &log, 9);
  EXPECT_EQ(log, "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nBEEP\n");
}

TEST_F(PacCompilerTest, PortOpeningsAreListedPerProgram) {
  Start("SCR1", false, -1, 1);
  Compile("CONF\r\nOPENCOM BCR\r\nOPENCOM HST\r\nEND CONF\r\n");
  Compile("CONF\r\nOPENCOM TKY\r\nOPENCOM HST\r\nOPENPARALLEL 3, 1\r\nOPENPARALLEL 3, 2\r\n"
          "OPENPARALLEL 0, 0\r\nEND CONF\r\n", "P1");
  Compile("CONF\r\nOPENCOM BCR\r\nEND CONF\r\n", "P2");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  // The screen's own program is listed as FFFF and P2 as 0001; P1, which did not open BCR, is
  // missing.
  EXPECT_EQ(HexOf(compiler->tables[kTableBarcode]), Packed("FFFF 0002 0006 FFFF 0001"));
  EXPECT_EQ(HexOf(compiler->tables[kTableTenkey]), Packed("FFFF 0001 0006 0000"));
  // The screen's program and P1 both open HST, yet the table holds one entry, P1. Its name is
  // filled up with zeros to ten bytes, like SCR1 at the front.
  EXPECT_EQ(HexOf(compiler->tables[kTableHost]),
            Packed("53435231 000000000000 FFFF 0001 0010 5031 0000000000000000 0000"));
  // Each entry is port, mode and program. Port 3 was opened twice and keeps the later mode, 2.
  // Port 0 comes first although it was opened last.
  EXPECT_EQ(HexOf(compiler->tables[kTableParallel]),
            Packed("FFFF 0002 0006 0000 0000 0000 0003 0002 0000"));
  std::string log;
  Conf("OPENCOM PRN\r\n", &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nOPENCOM\n");
}

TEST_F(PacCompilerTest, NamesOfTexturesTextsAndControlsAreListed) {
  registrations->names[1025] = "TEX1";
  registrations->names[2050] = "MSG1";
  Start();
  Compile("CONF\r\nEND CONF\r\n");
  CompiledPac c = Compile("CONF\r\nCLEAR MSG1\r\nCLEAR TEX1\r\nCLEAR SCR2..C1\r\nCLEAR ..C2\r\nEND CONF\r\n", "P1");
  // The text MSG1 has 0000 in its third word and the texture TEX1 has 0001. The two qualified
  // names give identical words, so only the table of qualified names tells them apart.
  EXPECT_EQ(c.Conf(), Packed("2002 FFF0 0000 FFFF 6006 2002 FFF0 0001 FFFF 6006"
                             " 2002 FFFF FFFF FFFF 6006 2002 FFFF FFFF FFFF 6006"));
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  const plat::Bytes& ids = compiler->tables[kTableIdNames];
  // A two-byte count, then 31 bytes for each of the two names.
  ASSERT_EQ(ids.size(), 2u + 2 * 31u);
  EXPECT_EQ(Le16(ids, 0), 2);
  // Textures first.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ids[2])), "TEX1");
  EXPECT_EQ(ids[2 + 10], 0);
  // The number is stored low byte first: 0x1E is 30, the sum on the right.
  EXPECT_EQ(HexOf(ids, 2 + 15, 2 + 19), "1E000000");  // 12 + 6 + 10 + 2
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ids[2 + 31])), "MSG1");
  EXPECT_EQ(Le16(ids, 2 + 31 + 29), 2);  // source line
  const plat::Bytes& q = compiler->tables[kTableQualified];
  // Each record takes 46 bytes, with the screen, part and control names starting at 0, 10 and 20.
  ASSERT_EQ(q.size(), 2u + 2 * 46u);
  // A screen given with an empty part names the screen itself.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[2])), "SCR2");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[2 + 10])), "");
  // The control C1 of "SCR2..C1" is dropped, since a control needs a part to belong to.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[2 + 20])), "");
  // An empty screen and part are the current ones.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[2 + 46])), "SCR1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[2 + 46 + 10])), "P1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[2 + 46 + 20])), "C2");
  // In the screen's own program an empty part leaves the control out as well.
  Start();
  Compile("CONF\r\nCLEAR ..C2\r\nEND CONF\r\n");
  compiler->EndCompilerPac(area, total);
  const plat::Bytes& own = compiler->tables[kTableQualified];
  ASSERT_EQ(own.size(), 2u + 46u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&own[2])), "SCR1");
  // Forty hex digits are twenty zero bytes, which cover the part and the control field together.
  EXPECT_EQ(HexOf(own, 2 + 10, 2 + 30), std::string(40, '0'));
  std::string log;
  // A name of only two pieces is refused, and so is the eleven-character control name below.
  Conf("CLEAR A.B\r\n", &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[] Line[2] : Description error in screen or in parts name.(EC009)\n");
  Conf("CLEAR ..CONTROL1234\r\n", &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[] Line[2] : Description error in screen or in parts name.(EC009)\n");
}

TEST_F(PacCompilerTest, AddCycDeclaresTheControlsDevices) {
  // Only P1.C1 has a device, so the name P1.C9 at the end of the test gets no answer and must be
  // refused as an invalid argument.
  compiler->findControlDevice = [](const std::string& part,
                                   const std::string& control) -> std::optional<ControlDevicePac> {
    if (part != "P1" || control != "C1") return std::nullopt;
    ControlDevicePac d;
    d.device = "01~D10";
    d.wordsPerElement = 2;
    return d;
  };
  Start("SCR1", false, 9);
  Compile("CONF\r\nEND CONF\r\n");
  CompiledPac c = Compile("CONF\r\nADDCYC2 .P1.C1\r\nX@ = ADDCYCID(.P1.C1)\r\nEND CONF\r\n", "P1");
  EXPECT_EQ(c.log, "");
  // ADDCYC2 adds no words to the code: all eight belong to the assignment. Its effect shows in the
  // device tables below.
  EXPECT_EQ(c.Conf(), Packed("2002 FFF0 0002 C002 2003 0000 2006 2004"));
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  const plat::Bytes& parts = compiler->tables[kTablePartDevices];
  // Read low byte first, this is one group, marked 0x2345, with three devices in it.
  EXPECT_EQ(HexOf(parts, 0, 10), Packed("0100 4523 0000 FFFF 0300"));
  // The program used ADDCYC2: its references carry the flag.
  EXPECT_EQ(HexOf(compiler->tables[kTableDeviceRefs], 2, 10), Packed("0000 FFFF 0080 02C0"));
  // The low-byte-first pair 0080 02C0 is the flag 0x8000 and the word C002, the same reference
  // that the code above carries.
  Start("SCR1", false, 9);
  c = Compile("CONF\r\nADDCYC .P1.C9\r\nEND CONF\r\n", "P1");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[2] : Invalid argument.(EC102)\nADDCYC\n");
}

}  // namespace
}  // namespace kiltrum::compiler::testing_pac

namespace kiltrum::compiler::testing_pac {
namespace {

// An argument that is itself an error was reported where it was read; the call around it still
// compiles to the end of the program, which then ends with its error report.
TEST_F(PacCompilerTest, AnArgumentThatIsAnErrorEndsWithTheErrorReport) {
  // Each line has a lone "." as an argument, which is no valid name; the built-ins differ in where
  // and how they take it.
  for (const char* line : {"JUMP .\r\n", "NUMDSP .,A\r\n", "X% = INSTR(1, ., \"A\")\r\n", "X% = LEN(.)\r\n",
                           "X% = READTIM(.)\r\n"}) {
    CompiledPac c = CompileOwn(std::string("CONF\r\n") + line + "END CONF\r\n");
    EXPECT_LT(c.result, 0) << line;
    // The exact match also shows that the surrounding call adds no message of its own, such as an
    // invalid argument, after the first one.
    EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[2] : Description error in screen or in parts name.(EC009)\n")
        << line;
  }
}

}  // namespace
}  // namespace kiltrum::compiler::testing_pac
