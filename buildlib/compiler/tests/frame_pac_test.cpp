// The first-generation compiler's frame: fixed and missing programs, the code limit, results,
// the global-subroutine file between screens and the device numbering across screens.
#include <fstream>
#include <iterator>

#include "buildlib/compiler/tests/compiler_pac_fixture.h"

namespace kiltrum::compiler::testing_pac {
namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened yields an empty string, so
// a list that was never written shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PacCompilerTest, OnlyTheGlobalScreensOwnProgramGetsCodeWithoutText) {
  Start("GLOBAL", true);
  CompiledPac own = Compile("", "", "GLOBAL");
  EXPECT_EQ(own.offset, 0);
  // Three big-endian head words (INIT, CONF, EVNT) hold the offsets 6, 8 and 10 of three lone end
  // words, 12 bytes in all.
  EXPECT_EQ(HexOf(own.image), Packed("0006 0008 000A 0001 0002 0003"));
  CompiledPac part = Compile("", "P1", "GLOBAL");
  EXPECT_EQ(part.offset, -1);
  // Still the 12 bytes of the screen's own program: the empty part added nothing.
  EXPECT_EQ(compiler->codeBuffer.size(), 12u);

  Start("SCR1");
  EXPECT_EQ(Compile("").offset, -1);
  EXPECT_TRUE(compiler->codeBuffer.empty());
}

TEST_F(PacCompilerTest, ProgramsFollowEachOtherInTheCodeBuffer) {
  Start();
  CompiledPac own = Compile("CONF\r\nEND CONF\r\n");
  CompiledPac part = Compile("CONF\r\nA% = 1\r\nEND CONF\r\n", "P1");
  EXPECT_EQ(own.offset, 0);
  // The own program fills bytes 0 to 11, a 6-byte head and three end words, so the part starts at
  // 12.
  EXPECT_EQ(part.offset, 12);
  // A global variable's use is recorded at its position in the screen's code.
  Start("SCR1");
  Compile("CONF\r\nEND CONF\r\n");
  Compile("CONF\r\nGLOBAL G%\r\nG% = 1\r\nEND CONF\r\n", "P1");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  const plat::Bytes& vars = compiler->tables[kTableVariables];
  // A count word, one 58-byte variable record and 4 bytes for its single recorded use. The offsets
  // below count from the record's start, after the 2-byte count.
  ASSERT_EQ(vars.size(), 2u + 58u + 4u);
  EXPECT_EQ(Le16(vars, 0), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vars[2])), "G");
  EXPECT_EQ(vars[2 + 21], 0x40);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vars[2 + 46])), "P1");
  EXPECT_EQ(Le16(vars, 2 + 56), 1);
  EXPECT_EQ(Le16(vars, 2 + 58), 12 + 6 + 8);  // 2000 n, 2003 at 12+6+6, operand after it
}

TEST_F(PacCompilerTest, WarningsAppendTheProgramAndErrorsDropIt) {
  Start();
  // A warning gives -1 but the program still goes into the code buffer, at offset 0. The constant
  // division by zero below is an error: -2, offset -1 and an untouched buffer.
  CompiledPac warned = Compile("CONF\r\nS$ = \"" + std::string(81, 'A') + "\"\r\nEND CONF\r\n", "P1");
  EXPECT_EQ(warned.result, -1);
  EXPECT_EQ(warned.offset, 0);
  Start();
  CompiledPac failed = Compile("CONF\r\nX% = 1 / 0\r\nEND CONF\r\n", "P1");
  EXPECT_EQ(failed.result, -2);
  EXPECT_EQ(failed.offset, -1);
  EXPECT_TRUE(compiler->codeBuffer.empty());
}

TEST_F(PacCompilerTest, CodeOfTwentyThousandBytesExceedsTheLimit) {
  // 22 bytes of head, block ends and declarations, 14 per integer and 12 per string statement.
  auto program = [](int strings) {
    std::string t = "CONF\r\n";
    for (int i = 0; i < 1421; ++i) t += "A% = 1\r\n";
    for (int i = 0; i < strings; ++i) t += "A$ = \"\"\r\n";
    return t + "END CONF\r\n";
  };
  // 22 + 1421 * 14 + 6 * 12 = 19988 bytes still pass. A seventh string statement makes exactly
  // 20000, which is already refused, so the largest image must stay below 20000.
  CompiledPac fits = CompileOwn(program(6));
  EXPECT_EQ(fits.result, 0);
  EXPECT_EQ(fits.image.size(), 19988u);
  CompiledPac over = CompileOwn(program(7));
  EXPECT_EQ(over.result, -2);
  EXPECT_EQ(over.log, "Z-BASIC description exceeds limit.(EC100)\n");
}

// The steps depend on their order: each GLOBAL compile is compared with the subroutine list left
// by the one before it, and bit 0 of the flags tells whether the list changed.
TEST_F(PacCompilerTest, GlobalSubroutinesAreWrittenAndCalledFromOtherScreens) {
  const std::string file = folder + "P.GSB";
  Start("GLOBAL", true);
  CompiledPac g = Compile("SUB1:\r\nRETURN\r\n", "", "GLOBAL");
  // The third head word points at the subroutine at offset 6 instead of at the lone 0003.
  EXPECT_EQ(HexOf(g.image), Packed("000C 0008 0006 0009 0002 0003 0001"));
  EXPECT_EQ(g.flags & 1, 1);
  // A count word, the name padded with zeros to 30 bytes, then the offset 6. The list is
  // little-endian, unlike the image. The explicit lengths keep the zero bytes in the strings.
  std::string expected = std::string("\x01\x00", 2) + "SUB1" + std::string(26, '\0') + std::string("\x06\x00", 2);
  EXPECT_EQ(ReadFile(file), expected);

  // The same subroutines again: nothing changed.
  Start("GLOBAL", true);
  EXPECT_EQ(Compile("SUB1:\r\nRETURN\r\n", "", "GLOBAL").flags & 1, 0);
  // A removed subroutine changes the list.
  Start("GLOBAL", true);
  EXPECT_EQ(Compile("", "", "GLOBAL").flags & 1, 1);
  // Puts SUB1 back at offset 6, so that the next step can shift it by placing SUB0 in front.
  Start("GLOBAL", true);
  EXPECT_EQ(Compile("SUB1:\r\nRETURN\r\n", "", "GLOBAL").flags & 1, 1);
  // A moved subroutine changes the list.
  Start("GLOBAL", true);
  EXPECT_EQ(Compile("SUB0:\r\nRETURN\r\nSUB1:\r\nRETURN\r\n", "", "GLOBAL").flags & 1, 1);

  // This program does not define SUB1, so the call relies on the list from the last GLOBAL
  // compile. Bit 1 of the flags marks the program.
  Start("SCR1");
  CompiledPac call = Compile("CONF\r\nGOSUB SUB1\r\nEND CONF\r\n", "P1");
  EXPECT_EQ(call.Conf(), Packed("0008 0002"));
  EXPECT_EQ(call.flags & 2, 2);
  EXPECT_EQ(call.log, "");
}

TEST_F(PacCompilerTest, LocalSubroutinesArePatchedWhenDefined) {
  CompiledPac c = CompileOwn("CONF\r\nGOSUB S2\r\nEND CONF\r\nS2:\r\nRETURN\r\n");
  EXPECT_EQ(c.log, "");
  // GOSUB is 0007 with a distance counted from its operand word: the operand at 8 holds 4, which
  // leads to the RETURN (0009) at 12. The distance is unknown until S2 is reached.
  EXPECT_EQ(HexOf(c.image), Packed("0010 0006 000E 0007 0004 0002 0009 0003 0001"));
  c = CompileOwn("S1:\r\nRETURN\r\nS1:\r\nRETURN\r\n");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[3] : A subroutine or label with the same name already exists.(EC068)\nS1\n");
}

TEST_F(PacCompilerTest, GlobalScreenRules) {
  Start("GLOBAL", true);
  CompiledPac c = Compile("EVNT\r\nEND EVNT\r\n", "", "GLOBAL");
  EXPECT_EQ(c.log, "Screen[GLOBAL].Parts[] Line[1] : EVNT block cannot be used in a global screen.(EC057)\n");
  Start("GLOBAL", true);
  c = Compile("S1:\r\nRETURN\r\nCONF\r\nEND CONF\r\n", "", "GLOBAL");
  EXPECT_EQ(c.log, "Screen[GLOBAL].Parts[] Line[3] : Please put CONF block at the begining.(EC104)\n");
}

TEST_F(PacCompilerTest, AnUnwritableSubroutineFileIsReported) {
  const std::string missing = folder + "no/such/folder/";
  project.head.outputFolder = missing.c_str();
  session.SetBuildContext99(&project, registrations.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  Start("GLOBAL", true);
  // Even an empty global program writes its list, so the bad folder alone makes the compile fail.
  CompiledPac c = Compile("", "", "GLOBAL");
  EXPECT_EQ(c.result, -2);
  EXPECT_NE(c.log.find("Cannot create the global subroutine file"), std::string::npos);
}

TEST_F(PacCompilerTest, PortsAndHostModeComeFromTheConnectionOptions) {
  // The screen is set up again for each call, and the option edits below take effect without
  // binding the session again.
  auto logOf = [&](const char* lines) {
    compiler->SetupCompilerPac("SCR1", false);
    return Compile(std::string("CONF\r\n") + lines + "END CONF\r\n").log;
  };
  const std::string ec049 = "Screen[SCR1].Parts[] Line[2] : External connection machine has not been set.(EC049)\n";
  EXPECT_EQ(logOf("X@ = PRN\r\n"), ec049);
  EXPECT_EQ(logOf("X@ = HST\r\n"), ec049);
  EXPECT_EQ(logOf("X@ = SIO\r\n"), "");
  // Option 1 governs PRN and option 6 governs HST; SIO compiled without either.
  project.head.options[1] = "01";
  project.head.options[6] = "00";
  EXPECT_EQ(logOf("X@ = PRN\r\n"), "");
  EXPECT_EQ(logOf("X@ = HST\r\n"), "");
  EXPECT_EQ(logOf("X% = 00~MTBL(1)\r\n"), ec049);  // host mode 1 has no memory table
  project.head.options[6] = "0a";
  EXPECT_EQ(logOf("X% = 00~MTBL(1)\r\n"), "");
}

TEST_F(PacCompilerTest, DeviceWordsStartAfterTheGlobalScreensOnce) {
  // Returns the operand of the first device access: bytes 8 and 9, after the 6-byte head and the
  // 2-byte instruction word.
  auto firstDeviceWord = [&](const std::string& screen, bool global) {
    Start(screen, global, 9);
    CompiledPac c = Compile("CONF\r\nA% = 01~D100\r\nEND CONF\r\n", "", screen);
    uint32_t area = 0, total = 0;
    compiler->EndCompilerPac(area, total);
    EXPECT_EQ(total, 8u);
    return HexOf(c.image, 8, 10);
  };
  // Before a global screen is compiled, SCR1 starts at C000. GLOBAL takes C000 itself, and SCR1
  // then moves up to C800. The total stays 8 each time, so compiling a screen again does not add
  // to it.
  EXPECT_EQ(firstDeviceWord("SCR1", false), "C000");
  EXPECT_EQ(firstDeviceWord("GLOBAL", true), "C000");
  EXPECT_EQ(firstDeviceWord("SCR1", false), "C800");
  // A fresh compiler numbers the same screen the same way as the first time.
  compiler = std::make_unique<CompilerPac>(session);
  // The check belongs to the compiler object, so the new one needs its own. The shift to C800 was
  // also held there and is gone.
  compiler->checkDevice = [](int16_t, std::string&) { return 1; };
  EXPECT_EQ(firstDeviceWord("SCR1", false), "C000");
}

}  // namespace
}  // namespace kiltrum::compiler::testing_pac

namespace kiltrum::compiler::testing_pac {
namespace {

TEST(PacData, ProgramTextAndTemplateTableAreReadWithinTheData) {
  // Byte 0 is filler. A length of 3 and its text follow at 1, the template table at 6 and a stray
  // length of 9 at 16.
  const plat::Bytes pac = {0xAA, 3, 0, 'A', '=', '1', 1, 0, 2, 0, 'V', 0, 2, 0, '5', 0, 9, 0};
  uint32_t position = 1;
  EXPECT_EQ(ExtractProgramTextPac(pac, position), std::optional<std::string>("A=1"));
  EXPECT_EQ(position, 6u);
  // The table is a count of 1, then two strings whose length of 2 includes the closing zero. The
  // copy ends after them, without the 9 that follows.
  EXPECT_EQ(HexOf(LoadTemplateTablePac(pac, 6)), Packed("0100 0200 5600 0200 3500"));
  // A length beyond the data reads nothing and leaves the position.
  position = 16;
  // The length at 16 asks for 9 bytes, but the data ends at 18.
  EXPECT_EQ(ExtractProgramTextPac(pac, position), std::nullopt);
  EXPECT_EQ(position, 16u);
  EXPECT_TRUE(LoadTemplateTablePac(pac, 40).empty());
}

}  // namespace
}  // namespace kiltrum::compiler::testing_pac
