// Statements of the first-generation dialect to their big-endian code words and messages.
#include <cstring>

#include "buildlib/compiler/tests/compiler_pac_fixture.h"

namespace kiltrum::compiler::testing_pac {
namespace {

struct CodeCase {
  const char* lines;
  const char* words;
};

TEST_F(PacCompilerTest, StatementsCompileToTheirWords) {
  const CodeCase cases[] = {
      // Folded as reals, converted on store.
      {"X% = 2 * 3\r\n", "2000 40C00000 4005 2003 0000 2006 2004"},
      {"X% = 7 \\ 2\r\n", "2000 00000003 2003 0000 2006 2004"},
      {"X = 7 / 2\r\n", "2000 40600000 2003 0000 2006 2004"},
      {"X = -2 ^ 2\r\n", "2000 40800000 2003 0000 2006 2004"},
      {"X% = 3 > 2\r\n", "2000 00000001 2003 0000 2006 2004"},
      {"X% = 3 < 2\r\n", "2000 00000000 2003 0000 2006 2004"},
      {"X% = 3 >= 3\r\n", "2000 00000001 2003 0000 2006 2004"},
      {"X% = 3 <= 2\r\n", "2000 00000000 2003 0000 2006 2004"},
      {"X% = 2 <> 2\r\n", "2000 00000000 2003 0000 2006 2004"},
      {"X% = 2 <> 3\r\n", "2000 00000001 2003 0000 2006 2004"},
      // The first "=" assigns, the second compares.
      {"A = B = C\r\n", "2003 0001 2005 2003 0002 2005 4006 3005 2003 0000 2006 2004"},
      {"X = NOT A = B\r\n", "2003 0001 2005 2003 0002 2005 4006 300C 3005 2003 0000 2006 2004"},
      {"X% = A% OR B% AND C%\r\n",
       "2003 0001 2005 2003 0002 2005 300E 2003 0003 2005 300D 2003 0000 2006 2004"},
      {"X = A% + 1.5\r\n", "2003 0001 2005 3005 2000 3FC00000 4000 2003 0000 2006 2004"},
      // Strings: a zero byte, and one more after an even length.
      {"S$ = \"AB\" + \"C\"\r\n", "2001 41424300 2003 0000 2006 2004"},
      {"S$ = \"AB\"\r\n", "2001 41420000 2003 0000 2006 2004"},
      {"X = &H1F + &O17\r\n", "2000 42380000 2003 0000 2006 2004"},
      // Single-line IF, with and without ELSE.
      {"IF A% = 1 THEN B% = 2\r\n",
       "2003 0000 2005 2000 00000001 3006 0005 0010 2000 00000002 2003 0001 2006 2004"},
      {"IF A% = 1 THEN B% = 2 ELSE B% = 3\r\n",
       "2003 0000 2005 2000 00000001 3006 0005 0014 2000 00000002 2003 0001 2006 2004 0004 0010"
       " 2000 00000003 2003 0001 2006 2004"},
      // Block IF with ELSEIF and ELSE.
      {"IF A% THEN\r\nB% = 1\r\nELSEIF A% = 2 THEN\r\nB% = 2\r\nELSE\r\nB% = 3\r\nEND IF\r\n",
       "2003 0000 2005 0005 0014 2000 00000001 2003 0001 2006 2004 0004 0034"
       " 2003 0000 2005 2000 00000002 3006 0005 0014 2000 00000002 2003 0001 2006 2004 0004 0010"
       " 2000 00000003 2003 0001 2006 2004"},
      // FOR without STEP adds the real 1.0 converted to the variable's type.
      {"FOR I% = 1 TO 10\r\nNEXT\r\n",
       "2000 00000001 2003 0000 2006 2000 0000000A 3008 0006 001C"
       " 2003 0000 2005 2000 3F800000 4005 3000 2003 0000 2006 0004 FFDC"},
      {"WHILE A% < 3\r\nA% = A% + 1\r\nWEND\r\n",
       "2003 0000 2005 2000 00000003 300A 0005 001C"
       " 2003 0000 2005 2000 00000001 3000 2003 0000 2006 2004 0004 FFD6"},
      {"SELECT CASE A%\r\nCASE 1, 2\r\nB% = 1\r\nCASE 3 TO 5\r\nB% = 2\r\nCASE ELSE\r\nB% = 3\r\n"
       "END SELECT\r\n",
       "2003 0000 2005 2000 00000001 3006 2003 0000 2005 2000 00000002 3006 300E 0005 0014"
       " 2000 00000001 2003 0001 2006 2004 0004 0044"
       " 2003 0000 2005 2000 00000003 3009 2003 0000 2005 2000 00000005 300B 300D 0005 0014"
       " 2000 00000002 2003 0001 2006 2004 0004 0010"
       " 2000 00000003 2003 0001 2006 2004"},
      // Labels: a backward GOTO has its offset at once, a forward one is patched.
      {"L1:\r\nGOTO L1\r\nGOTO L2\r\nL2:\r\n", "0004 FFFE 0004 0002"},
      // Names are found without regard to case; every jump that waits for a label is patched
      // when it comes, and the first of two labels of one name stays the target.
      {"GOTO l1\r\nGOTO L1\r\nl1:\r\nGOTO L1\r\n", "0004 0006 0004 0002 0004 FFFE"},
  };
  for (const CodeCase& c : cases) {
    std::string log;
    EXPECT_EQ(Conf(c.lines, &log), Packed(c.words)) << c.lines;
    EXPECT_EQ(log, "") << c.lines;
  }
}

TEST_F(PacCompilerTest, BuiltinsCompileToTheirWords) {
  const CodeCase cases[] = {
      {"PRINT 1, A%\r\n", "2003 0000 2000 00000001 2003 1FFF 2000 00000002 8001"},
      {"S$ = STR(2.5)\r\n", "2000 00000001 2000 40200000 B00A 2003 0000 2006 2004"},
      {"S$ = CHR(65.7)\r\n", "2000 42836666 4005 B006 2003 0000 2006 2004"},
      {"X = SIN(2)\r\n", "2000 00000002 3005 4010 2003 0000 2006 2004"},
      {"X = ABS(-3)\r\n", "2000 FFFFFFFD B002 3005 2003 0000 2006 2004"},
      {"L% = LEN(A$)\r\n", "2003 0001 2005 B00C 2003 0000 2006 2004"},
      {"L% = LEN(5)\r\n", "2000 00000005 B019 2003 0000 2006 2004"},
      {"X% = VAL2(\"1\")\r\n", "2000 00000000 2001 3100 B00B 2003 0000 2006 2004"},
      {"STARTTIM 3\r\n", "2000 00000003 9017"},
      {"JUMP 2\r\n", "2000 00000002 5001"},
      {"NUMDSP PRN, 1.5\r\n", "2002 FFF0 0005 0001 2000 3FC00000 6008"},
      {"MID(S$, 1, 2) = \"X\"\r\n", "2003 0000 2000 00000001 2000 00000002 2001 5800 B016"},
      {"FPRINT 1, A%\r\n", "2003 0000 2000 00000001 2000 00000001 D002"},
      {"S$ = TIME\r\n", "B018 2003 0000 2006 2004"},
      {"RESTART\r\n", "A000"},
      {"CLOSE .P1.C1\r\n", "2002 FFFF FFFF FFFF 5003"},
      {"OPENPARALLEL 1, 2\r\n", ""},
      {"DIM B%(9, 4)\r\n", ""},
  };
  for (const CodeCase& c : cases) {
    std::string log;
    EXPECT_EQ(Conf(c.lines, &log), Packed(c.words)) << c.lines;
    EXPECT_EQ(log, "") << c.lines;
  }
}

struct MessageCase {
  std::string lines;
  const char* log;
};

TEST_F(PacCompilerTest, FaultyStatementsReportTheirMessages) {
  const MessageCase cases[] = {
      {"X% = 7 MOD 0\r\n", "Screen[SCR1].Parts[] Line[2] : Divided by zero.(EC018)\n"},
      {"X% = 7 \\ 0.5\r\n", "Screen[SCR1].Parts[] Line[2] : Divided by zero.(EC018)\n"},
      {"X% = 1 + \"A\"\r\n",
       "Screen[SCR1].Parts[] Line[2] : Operation can not be done for operands of different type.(EC015)\n"},
      {"X$ = -\"A\"\r\n", "Screen[SCR1].Parts[] Line[2] : + and - cannot be converted.(EC014)\n"},
      {"A% + 1\r\n", "Screen[SCR1].Parts[] Line[2] : Z-BASIC description error(EC006)\n"},
      {"CYCLIC A%\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nCYCLIC\n"},
      {"X = " + std::string(31, 'N') + "\r\n", "Screen[SCR1].Parts[] Line[2] : Name too long(EC008)\n"},
      {"OPENPARALLEL 16, 0\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nOPENPARALLEL\n"},
      {"OPENPARALLEL A%, 0\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nOPENPARALLEL\n"},
      {"LINPUT 1, A$, B$\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nLINPUT\n"},
      {"GOTO NOWHERE\r\n",
       "Screen[SCR1].Parts[] Line[2] : The target label of GOTO statement does not exist.(EC082)\nNOWHERE\n"},
      {"L:\r\nL:\r\n",
       "Screen[SCR1].Parts[] Line[3] : A subroutine or label with the same name already exists.(EC068)\nL\n"},
      {"Lab:\r\nGOTO LAB\r\nlab:\r\n",
       "Screen[SCR1].Parts[] Line[4] : A subroutine or label with the same name already exists.(EC068)\nlab\n"},
      // Jumps that never find their target are named in order, the GOTOs before the GOSUBs,
      // each as often as it was written; a label that came settles only its own jumps.
      {"GOTO A\r\nGOSUB S\r\nGOTO B\r\ngoto a\r\nB:\r\n",
       "Screen[SCR1].Parts[] Line[2] : The target label of GOTO statement does not exist.(EC082)\nA\n"
       "Screen[SCR1].Parts[] Line[5] : The target label of GOTO statement does not exist.(EC082)\na\n"
       "Screen[SCR1].Parts[] Line[3] : The target label of GOTO statement does not exist.(EC082)\nS\n"},
      {"X = 1\r\nX = \r\n", "Screen[SCR1].Parts[] Line[3] : Z-BASIC description error(EC006)\n"},
      {"S$ = \"" + std::string(81, 'A') + "\"\r\n", "Screen[SCR1].Parts[] Line[2] : Name too long(EC008)\n"},
      // An ampersand that starts no &H or &O number is an error; the rest of the text is not
      // dropped silently.
      {"A% = &X1\r\n", "Screen[SCR1].Parts[] Line[2] : Z-BASIC description error(EC006)\n"},
      // A FOR over anything but a numeric variable is refused.
      {"FOR S$ = 1 TO 2\r\nNEXT\r\n",
       "Screen[SCR1].Parts[] Line[2] : Description error in FOR NEXT statement.(EC078)\n"},
      // Identifiers have no order: a CASE range under an identifier SELECT is refused.
      {"SELECT CASE X@\r\nCASE 1 TO 2\r\nEND SELECT\r\n",
       "Screen[SCR1].Parts[] Line[3] : Operation can not be done for operands of different type.(EC015)\n"},
      {"PRINT 01~D1\r\n", "Screen[SCR1].Parts[] Line[2] : Device can not be used because no PLC has been "
                          "installed on the connection machine.(EC038)\n"
                          "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nPRINT\n"},
  };
  for (const MessageCase& c : cases) {
    std::string log;
    Conf(c.lines, &log);
    EXPECT_EQ(log, c.log) << c.lines;
  }
}

TEST_F(PacCompilerTest, StringOverEightyCharactersKeepsEighty) {
  std::string log;
  std::string code = Conf("S$ = \"" + std::string(81, 'A') + "\"\r\n", &log);
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "41";
  EXPECT_EQ(code.substr(0, 4 + 162), "2001" + eighty + "00");
}

TEST_F(PacCompilerTest, ManyElseIfBranchesStopAtNinetyNine) {
  std::string text = "IF A% = 0 THEN\r\n";
  for (int i = 1; i < 100; ++i) text += "ELSEIF A% = " + std::to_string(i) + " THEN\r\n";
  text += "END IF\r\n";
  std::string log;
  Conf(text, &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[] Line[102] : Too many ELSE for this IF/CASE.(EC101)\n");
}

// A template table as the PAC holds it: u16 count, then u16-length texts (little-endian).
plat::Bytes Templates(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  plat::Bytes b;
  auto text = [&b](const char* t) {
    const size_t n = std::strlen(t) + 1;
    b.push_back(static_cast<uint8_t>(n));
    b.push_back(static_cast<uint8_t>(n >> 8));
    b.insert(b.end(), t, t + n);
  };
  b.push_back(static_cast<uint8_t>(pairs.size()));
  b.push_back(0);
  for (const auto& p : pairs) {
    text(p.first);
    text(p.second);
  }
  return b;
}

TEST_F(PacCompilerTest, TemplateReferencesReadAsTheirValues) {
  Start("SCR1", false, 9);
  CompileContextPac ctx;
  ctx.screen = "SCR1";
  ctx.program = "CONF\r\nA% = [V] + [DEV]\r\nB% = [NOPE]\r\nC% = [V\r\nEND CONF\r\n";
  ctx.templates = Templates({{"V", "5"}, {"DEV", "01~D7"}, {"NOPE", ""}});
  int32_t offset = -1;
  const size_t before = session.log.length;
  compiler->CompilePartProgramPac(ctx, offset);
  // The line with an empty template is a comment; a "[" without "]" on its line is plain text.
  EXPECT_EQ(std::string(session.log.text().substr(before)),
            "Screen[SCR1].Parts[] Line[4] : Z-BASIC description error(EC006)\n");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  Start("SCR1", false, 9);
  ctx.program = "CONF\r\nA% = [V] + [DEV]\r\nB% = [NOPE]\r\nEND CONF\r\n";
  CompiledPac c;
  c.result = compiler->CompilePartProgramPac(ctx, c.offset);
  c.image = compiler->codeBuffer;
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.Conf(), Packed("2000 00000005 2003 C000 2005 3000 2003 0000 2006 2004"));
  compiler->EndCompilerPac(area, total);
  // The device's origins: in the value of template 1, at offsets 0 and 3.
  const plat::Bytes& parts = compiler->tables[kTablePartDevices];
  ASSERT_EQ(parts.size(), 2u + 8u + 31u + 29u);
  EXPECT_EQ(HexOf(parts, 41 + 4, 41 + 7), Packed("01 0100"));
  EXPECT_EQ(HexOf(parts, 41 + 26, 41 + 29), Packed("01 0103"));
}

TEST_F(PacCompilerTest, ProgramImageHasHeadBlocksAndDeclarations) {
  // The EVNT block is added empty at the end, then the declaration table.
  CompiledPac c = CompileOwn("CONF\r\nEND CONF\r\n");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(HexOf(c.image), Packed("000A 0006 0008 0002 0003 0001"));
  // An EVNT block and its locals: newest declaration first.
  c = CompileOwn("EVNT\r\nA% = 1\r\nS$ = \"\"\r\nEND EVNT\r\n");
  EXPECT_EQ(HexOf(c.image), Packed("0024 0022 0006 2000 00000001 2003 0000 2006 2004"
                                   " 2001 0000 2003 0001 2006 2004 0003 0002"
                                   " 1004 0001 0014 1000 0000 0001"));
}

TEST_F(PacCompilerTest, BlocksAndStatementsOutsideThemAreChecked) {
  CompiledPac c = CompileOwn("CONF\r\nEND CONF\r\nCONF\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[3] : CONF block already declared.(EC055)\n");
  EXPECT_EQ(c.result, -2);
  EXPECT_EQ(c.offset, -1);
  c = CompileOwn("A% = 1\r\n");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[1] : Z-BASIC description error(EC006)\n");
}

}  // namespace
}  // namespace kiltrum::compiler::testing_pac
