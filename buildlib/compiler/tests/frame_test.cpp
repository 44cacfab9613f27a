// Programs and screens: results, the program image, the global screen, byte order, padding and
// the message forms.
#include "buildlib/compiler/common/code_area.h"
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

TEST_F(CompilerTest, AnEmptyProgramHasNoCodeExceptOnTheGlobalScreen) {
  Compiled c = CompileOne("", "P1");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.offset, 0xFFFFFFFFu);
  c = CompileOne("", "", "GLOBAL");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.offset, 0u);
  EXPECT_EQ(Hex(c.image), Packed("0000000C 00000014 00000016 000F 0000 0000 0001 0002 0009"));
  EXPECT_EQ(compiler->GetGlobalInitOffset(), 14u);
  // The registration of the global screen is matched without regard to case.
  c = CompileOne("", "", "global");
  EXPECT_EQ(Hex(c.image), Packed("0000000C 00000014 00000016 000F 0000 0000 0001 0002 0009"));
  project.ext.panelModel = 650;
  Bind();
  c = CompileOne("", "", "GLOBAL");
  EXPECT_EQ(Hex(c.image), Packed("0C000000 14000000 16000000 0F00 0000 0000 0100 0200 0900"));
}

TEST_F(CompilerTest, TheGlobalScreensProgramHasNoBlockEntries) {
  // Without INIT the entry mark and its placeholder end the image; EVNT names the first
  // subroutine.
  Compiled c = CompileOne(Lines({"CONF", "END CONF", "SUB1:", "RETURN"}), "", "GLOBAL");
  ASSERT_EQ(c.log, "");
  EXPECT_EQ(Hex(c.image), Packed("00000010 0000000C 0000000E 0002 0009 000F FFFFFFFF 0001"));
  EXPECT_EQ(compiler->GetGlobalInitOffset(), 18u);
  // INIT begins with the mark; without CONF its end word is appended; EVNT names the image's end.
  c = CompileOne(Lines({"INIT", "X = 1", "END INIT"}), "", "GLOBAL");
  ASSERT_EQ(c.log, "");
  EXPECT_EQ(Hex(c.image), Packed("0000000C 00000024 00000026 000F 00000000 0200 00000001 0305 0200 A110FFFF 0206"
                                 " 0001 0002 0000"));
  EXPECT_EQ(compiler->GetGlobalInitOffset(), 14u);
}

TEST_F(CompilerTest, AConfOnlyProgramHasEntriesForAllThreeBlocks) {
  Compiled c = CompileOne(Lines({"CONF", "END CONF"}));
  // Head: INIT at 14 (a lone 0001), CONF at 16 (its entry), EVNT at 30 (a lone 0003); the
  // entry jumps back to the block's first statement at 12.
  EXPECT_EQ(Hex(c.image), Packed("0000000E 00000010 0000001E 0002 0001 010C 000F 0000000C"
                                 " 0004 FFFFFFF2 0003 0010 0000"));
  EXPECT_EQ(c.result, 0);
}

// The code area and the nodes keep their storage from one program to the next, and a compiler
// that ends hands them to the next one made: what a long program left there never shows in the
// code of a later program, in the same compiler or in a new one.
TEST_F(CompilerTest, ALaterProgramFindsNothingOfAnEarlierOne) {
  std::string text = "CONF\r\n";
  for (int i = 0; i < 400; ++i)
    text += "COUNTER_OF_THE_LINE_" + std::to_string(i % 9) + "% = (X% + " + std::to_string(i) + ") * 2\r\n";
  text += "END CONF\r\n";
  Compiled big = CompileOne(text);
  ASSERT_EQ(big.result, 0) << big.log;
  const std::string confOnly =
      Packed("0000000E 00000010 0000001E 0002 0001 010C 000F 0000000C 0004 FFFFFFF2 0003 0010 0000");
  EXPECT_EQ(Hex(CompileOne(Lines({"CONF", "END CONF"})).image), confOnly);
  Bind();
  EXPECT_EQ(Hex(CompileOne(Lines({"CONF", "END CONF"})).image), confOnly);
  EXPECT_EQ(CompileOne(text).image, big.image);
}

TEST_F(CompilerTest, LocalInitialValuesAreDeclaredInEveryBlockEntry) {
  Compiled c = CompileOne(Lines({"INIT", "LOCAL A% = 5", "END INIT", "CONF", "END CONF"}));
  ASSERT_EQ(c.log, "");
  EXPECT_NE(Hex(c.image).find(Packed("010C 0104 A3000000 00000005 000F")), std::string::npos);
  EXPECT_NE(Hex(c.image).find(Packed("010C 0100 A3000000 000F")), std::string::npos);
}

TEST_F(CompilerTest, ImagesArePaddedToFourBytesInTheCodeBuffer) {
  StartScreen();
  Compiled a = Compile(Lines({"CONF", "END CONF"}));  // a 34-byte image
  EXPECT_EQ(Hex(a.image).substr(64), Packed("0010 0000"));
  Compiled b = Compile(Lines({"CONF", "END CONF"}), "P2");
  EXPECT_EQ(b.offset, 36u);
  // The second program's head counts from the start of the code buffer.
  EXPECT_EQ(Hex(b.image, 0, 4), Packed("00000032"));
}

TEST_F(CompilerTest, LittleEndianPanelsStoreWordsLowByteFirst) {
  project.ext.panelModel = 650;
  Bind();
  Compiled c = CompileOne(Lines({"CONF", "X% = Y%", "END CONF"}));
  // 0x0205 as 05 02; the operand word of a LOCAL integer repacked (class 3, type 0, slot 1).
  EXPECT_EQ(Hex(c.image, 12, 28), Packed("0002 36000100 0502 0002 36000000 0602"));
  EXPECT_EQ(Hex(c.image, 0, 4), Packed("1E000000"));
}

TEST(OperandWords, RepackedForLittleEndianPanels) {
  struct Case {
    uint32_t word;
    uint32_t repacked;  // bits 28 and 29 exchanged
    uint32_t straight;
  } cases[] = {
      {0xA0000000u, 6, 10},       // the type tags of integer, real, string and id
      {0xA0100000u, 262, 266},    {0xA0200000u, 518, 522}, {0xA0300000u, 774, 778},
      {0xA3000000u, 0x36, 0x3A},  // a LOCAL integer in slot 0
      {0x90000000u, 0x0A, 0x06},  // bit 28 alone: r bit 3, or r bit 2 unreversed
      {0x80000007u, 0x00070002u, 0x00070002u},  // the logical device HST
      {0xA321000Bu, 0x000B1236u, 0x000B123Au},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RepackOperandWord(c.word), c.repacked) << std::hex << c.word;
    EXPECT_EQ(RepackOperandWordStraight(c.word), c.straight) << std::hex << c.word;
  }
}

// A long program's code area is given back once its code is taken; a short one's is kept for
// the next program.
TEST(CodeAreaStorage, KeptForShortProgramsAndGivenBackAfterLongOnes) {
  CodeArea area;
  area.Start(plat::Endian::Big, true);
  area.Free();
  EXPECT_GE(area.capacity(), CodeArea::kStartSize);
  area.Start(plat::Endian::Big, true);
  area.Reserve(2 * CodeArea::kKeptSize);
  for (size_t i = 0; i < CodeArea::kKeptSize; ++i) area.Word(0x1234);
  area.Free();
  EXPECT_EQ(area.capacity(), 0u);
  EXPECT_EQ(area.Position(), 0u);
  area.Start(plat::Endian::Big, false);
  area.Word(7);
  EXPECT_EQ(area.Position(), 2u);
}

TEST_F(CompilerTest, LogicalDevicesPushTheirCodes) {
  options[6] = "00";
  for (int i = 0; i < 10; ++i) project.head.options[i] = options[i];
  Bind();
  EXPECT_EQ(Statement("X@ = HST\r\n"), Packed("0200 80000007 0200 A3300000 0206"));
  project.ext.panelModel = 650;
  Bind();
  Compiled c = CompileOne(Lines({"CONF", "X@ = HST", "PRINT 1, 1.0", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // The device code is repacked without the exchange, the type tags with it (6 and 262).
  EXPECT_EQ(Hex(c.image, 12, 12 + 14 + 32),
            Packed("0002 02000700 0002 36030000 0602"
                   " 0002 0000803F 0002 06010000 0002 01000000 0002 06000000 0002 02000000 0108"));
}

TEST_F(CompilerTest, WarningsAloneGiveMinusOneAndAnyErrorMinusTwo) {
  Compiled c = CompileOne(Lines({"CONF", "X% = ABCDEFGHIJKLMNOPQRSTUVWXY%", "END CONF"}));
  EXPECT_EQ(c.result, -1);
  EXPECT_NE(c.offset, 0xFFFFFFFFu);
  c = CompileOne(Lines({"CONF", "X% = ABCDEFGHIJKLMNOPQRSTUVWXY%", "Y% = 1 +", "END CONF"}));
  EXPECT_EQ(c.result, -2);
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[2] : Name too long(EC008)\n"
            "Screen[SCR1].Parts[P1] Line[3] : Z-BASIC description error(EC006)\n");
}

TEST_F(CompilerTest, SyntaxErrorsSkipToTheNextLineInsideABlock) {
  Compiled c = CompileOne(Lines({"CONF", "X% = (1", "Y% = 2 3", "Z% = 1", "END CONF"}));
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[2] : Z-BASIC description error(EC006)\n"
            "Screen[SCR1].Parts[P1] Line[3] : Z-BASIC description error(EC006)\n");
  EXPECT_EQ(c.result, -2);
  EXPECT_EQ(c.offset, 0xFFFFFFFFu);
}

TEST_F(CompilerTest, TheGrammarNeedsBothLineEndCharacters) {
  Compiled c = CompileOne("CONF\r\nEND CONF");
  EXPECT_EQ(c.result, -2);
  EXPECT_NE(c.log.find("(EC006)"), std::string::npos);
  // A statement outside every block is reported once; the lines after it are still read.
  c = CompileOne(Lines({"X% = 1", "CONF", "Y% = 2 3", "END CONF"}));
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[1] : Z-BASIC description error(EC006)\n"
            "Screen[SCR1].Parts[P1] Line[3] : Z-BASIC description error(EC006)\n");
  // The line named is the one the bad statement stands on.
  c = CompileOne(Lines({"CONF", "DIM A", "A = = 3", "END CONF"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[3] : Z-BASIC description error(EC006)\n");
}

TEST_F(CompilerTest, DeepNestingIsRefusedWithoutOverflow) {
  std::string deep = "X% = " + std::string(200, '(') + "1" + std::string(200, ')');
  Compiled c = CompileOne(Lines({"CONF", deep.c_str(), "END CONF"}));
  EXPECT_EQ(c.result, -2);
  EXPECT_NE(c.log.find("(EC006)"), std::string::npos);
}

TEST_F(CompilerTest, BlocksAreCheckedForRepeatsAndMismatchedEnds) {
  Compiled c = CompileOne(Lines({"CONF", "END INIT", "INIT", "END INIT", "INIT", "END INIT"}));
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[2] : Invalid start and finish block declaration.(EC058)\n"
            "Screen[SCR1].Parts[P1] Line[5] : INIT block already declared.(EC054)\n");
  c = CompileOne(Lines({"EVNT", "END EVNT"}), "", "GLOBAL");
  EXPECT_EQ(c.log, "Screen[GLOBAL].Parts[] Line[1] : EVNT block cannot be used in a global screen.(EC057)\n");
}

TEST_F(CompilerTest, ConnectionSettingsComeFromTheOptionCodes) {
  options[1] = "00";
  options[6] = "00";
  for (int i = 0; i < 10; ++i) project.head.options[i] = options[i];
  Bind();
  compiler->InitCompilerPob("SCR1");
  EXPECT_EQ(compiler->ConnectionSetting(0), -1);
  EXPECT_EQ(compiler->ConnectionSetting(1), 1);
  EXPECT_EQ(compiler->ConnectionSetting(2), -1);
  EXPECT_EQ(compiler->ConnectionSetting(6), 1);
  project.head.options[6] = "01";
  compiler->InitCompilerPob("SCR1");
  EXPECT_EQ(compiler->ConnectionSetting(6), 2);
}

TEST_F(CompilerTest, LibraryFunctionsCompileOnlyWhenTheScreensUseThem) {
  StartScreen();
  EXPECT_EQ(compiler->CompileGlobalFunctions(), 0);
  EXPECT_TRUE(compiler->sections[kSectionCode].empty());
  EXPECT_TRUE(compiler->sections[1].empty());
}

TEST_F(CompilerTest, LibraryFunctionMessagesNameTheFunctionsAndRestartTheirLines) {
  auto fnc = std::unique_ptr<MKC_FNC, void (*)(void*)>(
      static_cast<MKC_FNC*>(std::calloc(1, sizeof(MKC_FNC) + 2 * sizeof(FNC_ENTRY))), std::free);
  fnc->count = 2;
  std::strcpy(fnc->entries[0].name, "F1");
  fnc->entries[0].returnType = 1;
  fnc->entries[0].body = "FUNCTION F1()\r\nF1 = 1\r\nEND FUNCTION\r\n";
  std::strcpy(fnc->entries[1].name, "F2");
  fnc->entries[1].returnType = 1;
  fnc->entries[1].body = "FUNCTION F2()\r\nF2 = 1 +\r\nEND FUNCTION\r\n";
  functions = fnc.get();
  Bind();
  Compiled c = CompileOne(Lines({"DECLARE F1()", "DECLARE F2()", "CONF", "X = F1() + F2()", "END CONF"}));
  ASSERT_EQ(c.log, "");
  ASSERT_EQ(compiler->UsedLibraryFunctions().size(), 2u);
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  EXPECT_EQ(compiler->CompileGlobalFunctions(), -2);
  EXPECT_EQ(std::string(session.log.text()), "Function[FUNCTIONS] Line[2] : Z-BASIC description error(EC006)\n");
}

TEST_F(CompilerTest, ALoneLeadByteAtTheEndOfTheTextEndsTheProgram) {
  // A double-byte lead byte whose second byte is missing (a Latin-1 text, say) is the last byte.
  for (const char* text : {"CONF\r\nX% = 1\r\nEND CONF\r\n\xE9", "CONF\r\nX% = A\x81", "CONF\r\nX% = .\xFC"}) {
    Compiled c = CompileOne(text);
    EXPECT_EQ(c.result, -2) << text;
    EXPECT_NE(c.log.find("Z-BASIC description error(EC006)\n"), std::string::npos) << c.log;
  }
}

TEST_F(CompilerTest, LibraryFunctionsHeldWithoutTheirLastLineEndCompile) {
  // The function lists hold each body without the line end of its last line.
  auto fnc = std::unique_ptr<MKC_FNC, void (*)(void*)>(
      static_cast<MKC_FNC*>(std::calloc(1, sizeof(MKC_FNC) + 2 * sizeof(FNC_ENTRY))), std::free);
  fnc->count = 2;
  std::strcpy(fnc->entries[0].name, "SCALE");
  fnc->entries[0].returnType = 1;
  fnc->entries[0].argumentCount = 3;
  fnc->entries[0].argumentTypes[1] = fnc->entries[0].argumentTypes[2] = 1;
  fnc->entries[0].body = "FUNCTION SCALE(RAW%, LOW, HIGH)\r\n SCALE = LOW + (HIGH - LOW) * RAW% / 4095\r\nEND FUNCTION";
  std::strcpy(fnc->entries[1].name, "TWICE");
  fnc->entries[1].returnType = 1;
  fnc->entries[1].argumentCount = 1;
  fnc->entries[1].argumentTypes[0] = 1;
  fnc->entries[1].body = "FUNCTION TWICE(X)\r\nTWICE = X * 2\r\nEND FUNCTION";
  functions = fnc.get();
  Bind();
  Compiled c = CompileOne(Lines({"DECLARE SCALE(RAW%, LOW, HIGH)", "DECLARE TWICE(X)", "CONF", "DIM SHOWN%",
                                 "SHOWN% = TWICE(SCALE(1, 2.0, 3.0))", "END CONF"}));
  ASSERT_EQ(c.log, "");
  ASSERT_EQ(compiler->UsedLibraryFunctions().size(), 2u);
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  EXPECT_EQ(compiler->CompileGlobalFunctions(), 0);
  EXPECT_EQ(std::string(session.log.text()), "");
  EXPECT_FALSE(compiler->sections[kSectionCode].empty());
}

}  // namespace
}  // namespace kiltrum::compiler::testing

namespace kiltrum::compiler::testing {
namespace {

TEST_F(CompilerTest, AVeryLongStatementFailsWithoutExhaustingTheStack) {
  std::string big = "PRINT 1";
  for (int i = 0; i < 20000; ++i) big += ", A%";
  std::string sum = "X% = A%";
  for (int i = 0; i < 20000; ++i) sum += " + A%";
  Compiled c = CompileOne(Lines({"CONF", big.c_str(), sum.c_str(), "END CONF"}));
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[2] : Unable to allocate memory from heap, contact with your dealer(EC005)\n"
            "Screen[SCR1].Parts[P1] Line[3] : Unable to allocate memory from heap, contact with your dealer(EC005)\n");
}

}  // namespace
}  // namespace kiltrum::compiler::testing

namespace kiltrum::compiler::testing {
namespace {

TEST(AppendCodeImage, PadsEachImageAndGrowsTheSectionGeometrically) {
  plat::Bytes section;
  const plat::Bytes image{1, 2, 3, 4, 5, 6};
  int moves = 0;
  const uint8_t* at = nullptr;
  for (int i = 0; i < 4000; ++i) {
    AppendCodeImage(section, image, 2);
    if (section.data() != at) ++moves;
    at = section.data();
  }
  ASSERT_EQ(section.size(), 4000u * 8);
  EXPECT_EQ(Hex(plat::Bytes(section.begin(), section.begin() + 16)), Packed("0102030405060000 0102030405060000"));
  // Each append that reserved exactly its new size moved the whole section: thousands of moves.
  EXPECT_LT(moves, 40);
}

}  // namespace
}  // namespace kiltrum::compiler::testing
