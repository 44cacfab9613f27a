// Statements and expressions compiled to code words, seeded from the language's known answers.
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

// Compiles small programs and compares the code words, as hex text, and the message log with fixed
// answers. Two table-driven tests pass statements through Statement, which puts them in a CONF
// block; the later tests hand whole programs to CompileOne and look at the result, log, body or
// image. Packed turns the spaced hex of an expected answer into the form that is compared. The
// block transfer test also changes the project options, which must be bound again before the next
// compile.
struct Case {
  const char* program;  // lines of a CONF block, CR LF added
  const char* code;     // the statement code, hex
};

// An instruction word has 16 bits, and its value, address or jump offset has 32. Variables are
// numbered in one sequence across the types, and an assignment's target is numbered before its
// right side: in "A% = B%" A% is A3000000 and B% is A3000001, though the store comes last. The
// third hex digit group tells the types apart, as in A300 for integer, A310 for real and A320 for
// string. 0305 converts an integer to a real and 0405 a real to an integer.
TEST_F(CompilerTest, StatementsCompileToTheirWords) {
  // Jump offsets count from the offset field itself, not from the next instruction. In "IF A% = 1
  // THEN B% = 2" the field after 0005 is at byte 18, and 18 + 0x12 = 36 is the end of the code. In
  // the GOTO L1 row the field is at byte 16, and FFFFFFF0 is -16, which leads back to byte 0.
  const Case cases[] = {
      // Folding: integer operands are added as reals; the store converts to integer.
      {"A% = 1 + 2", "0200 40400000 0405 0200 A3000000 0206"},
      {"A% = B%", "0200 A3000001 0205 0200 A3000000 0206"},
      // The second "=" of a statement is a comparison.
      {"A = B = C", "0200 A3100001 0205 0200 A3100002 0205 0406 0305 0200 A3100000 0206"},
      {"X! = 7 / 2", "0200 40600000 0200 A3100000 0206"},
      {"X% = 7 \\ 2", "0200 00000003 0200 A3000000 0206"},
      {"X% = -A% ^ 2", "0200 A3000001 0205 0304 0305 0200 00000002 0305 040D 0405 0200 A3000000 0206"},
      {"X% = NOT A% = 1", "0200 A3000001 0205 0200 00000001 0306 030C 0200 A3000000 0206"},
      {"X% = A% OR B% AND C%",
       "0200 A3000001 0205 0200 A3000002 0205 030E 0200 A3000003 0205 030D 0200 A3000000 0206"},
      {"S$ = \"AB\" + \"C\"", "0201 41424300 0200 A3200000 0206"},
      {"S$ = \"AB\"", "0201 41420000 0200 A3200000 0206"},
      {"IF A% = 1 THEN B% = 2",
       "0200 A3000000 0205 0200 00000001 0306 0005 00000012 0200 00000002 0200 A3000001 0206"},
      {"IF A% THEN B% = 1 ELSE B% = 2",
       "0200 A3000000 0205 0005 00000018 0200 00000001 0200 A3000001 0206 0004 00000012"
       " 0200 00000002 0200 A3000001 0206"},
      {"FOR I% = 1 TO 10\r\nNEXT",
       "0200 00000001 0200 A3000000 0206 0200 A3000000 0205 0200 0000000A 0308 0006 00000022"
       " 0200 00000001 0200 A3000000 0205 0300 0200 A3000000 0206 0004 FFFFFFD0"},
      {"WHILE A% < 3\r\nWEND", "0200 A3000000 0205 0200 00000003 030A 0005 0000000A 0004 FFFFFFE8"},
      {"SELECT CASE A%\r\nCASE 1, 2\r\nEND SELECT",
       "0200 A3000000 0205 0200 00000001 0306 0200 A3000000 0205 0200 00000002 0306 030E"
       " 0005 0000000A 0004 00000004"},
      {"L1: A% = 1\r\nGOTO L1", "0200 00000001 0200 A3000000 0206 0004 FFFFFFF0"},
      {"X% = LEN(A$)", "0200 A3200001 0205 0B0C 0200 A3000000 0206"},
      {"X% = LEN(5)", "0200 00000005 0B19 0200 A3000000 0206"},
      {"X! = ABS(-3)", "0200 FFFFFFFD 0B02 0305 0200 A3100000 0206"},
      {"X! = SIN(2)", "0200 00000002 0305 0410 0200 A3100000 0206"},
      {"PRINT 1, A$", "0200 A3200000 0200 00000001 0200 A0000000 0200 00000002 0801"},
      {"BEEP 1", "0200 00000001 090E"},
      {"X@ = .P1.LAMP", "0200 0000FFFF 0200 A3300000 0206"},
      {"X% = _SW_STAT", "0200 00000099 0200 A3000000 0206"},
      {"X% = &H1F + &O17", "0200 42380000 0405 0200 A3000000 0206"},
      // Folded comparisons give 65535 or 0; MOD keeps the sign of the left operand; NOT of a real
      // complements its integer part.
      {"X% = 3 > 2", "0200 0000FFFF 0200 A3000000 0206"},
      {"X% = 2 > 3", "0200 00000000 0200 A3000000 0206"},
      {"X% = 2 < 3", "0200 0000FFFF 0200 A3000000 0206"},
      {"X% = 3 >= 3", "0200 0000FFFF 0200 A3000000 0206"},
      {"X% = 3 <= 2", "0200 00000000 0200 A3000000 0206"},
      {"X% = 2 <> 2", "0200 00000000 0200 A3000000 0206"},
      {"X% = 2 <> 3", "0200 0000FFFF 0200 A3000000 0206"},
      {"X% = -7 MOD 2", "0200 FFFFFFFF 0200 A3000000 0206"},
      {"X% = -7 \\ 2", "0200 FFFFFFFD 0200 A3000000 0206"},
      {"X% = NOT 5", "0200 FFFFFFFA 0200 A3000000 0206"},
      {"X% = NOT 2.7", "0200 FFFFFFFD 0200 A3000000 0206"},
      {"X! = 2 ^ 10", "0200 44800000 0200 A3100000 0206"},
      {"X% = 5 - 7", "0200 C0000000 0405 0200 A3000000 0206"},
      // A name without a suffix is the real variable of that name.
      {"A = 1\r\nX! = A!", "0200 00000001 0305 0200 A3100000 0206 0200 A3100000 0205 0200 A3100001 0206"},
      {"MCPY A$, 1", "0200 A3200000 0200 00000001 0C10"},
      {"MCPY 1, A$", "0200 00000001 0200 A3200000 0C11"},
      {"SETTIM 1, 2, 3", "0200 00000001 0200 00000002 0200 00000003 0916"},
      {"JUMP 3", "0200 00000003 0501"},
      {"X% = VAL2(\"12\")", "0200 00000000 0201 31320000 0B0B 0200 A3000000 0206"},
      {"X! = VAL(\"1\")", "0200 00000001 0201 3100 0B0B 0200 A3100000 0206"},
      {"X$ = STR$(2.5)", "0200 00000001 0200 40200000 0B0A 0200 A3200000 0206"},
      // The variables of INPUT go from the last to the first.
      {"INPUT A%, B$", "0200 A3200001 0200 A3000000 0200 00000002 0800"},
      {"SELECT CASE A%\r\nCASE 1 TO 3\r\nEND SELECT",
       "0200 A3000000 0205 0200 00000001 0309 0200 A3000000 0205 0200 00000003 030B 030D"
       " 0005 0000000A 0004 00000004"},
      // A real loop variable: the integer limit and step are converted, the step added as a real.
      {"FOR I = 1 TO 2\r\nNEXT",
       "0200 00000001 0305 0200 A3100000 0206 0200 A3100000 0205 0200 00000002 0305 0408 0006 00000024"
       " 0200 00000001 0305 0200 A3100000 0205 0400 0200 A3100000 0206 0004 FFFFFFCC"},
      {"IF A% = 1 THEN\r\nB% = 1\r\nELSEIF A% = 2 THEN\r\nB% = 2\r\nELSE\r\nB% = 3\r\nENDIF",
       "0200 A3000000 0205 0200 00000001 0306 0005 00000018 0200 00000001 0200 A3000001 0206 0004 0000003C"
       " 0200 A3000000 0205 0200 00000002 0306 0005 00000018 0200 00000002 0200 A3000001 0206 0004 00000012"
       " 0200 00000003 0200 A3000001 0206"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the program text in the output names
  // the row that failed.
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(Statement(std::string(c.program) + "\r\n", &log), Packed(c.code)) << c.program;
    // Matching words are not enough: a valid statement must also compile without a message.
    EXPECT_EQ(log, "") << c.program;
  }
}

struct MessageCase {
  const char* program;
  const char* log;
};

// An error can bring a second one after it, as in "X% = A.B", where both messages are expected in
// order. A missing GOTO target is reported without a line number. The name that is too long has 23
// letters before its suffix.
TEST_F(CompilerTest, StatementErrorsAreReportedWithTheirLine) {
  const MessageCase cases[] = {
      {"X% = 7 \\ 0", "Screen[SCR1].Parts[P1] Line[2] : Divided by zero.(EC018)\n"},
      {"5", "Screen[SCR1].Parts[P1] Line[2] : Z-BASIC description error(EC007)\n"},
      {"X% = 1 + \"A\"",
       "Screen[SCR1].Parts[P1] Line[2] : Operation can not be done for operands of different type.(EC015)\n"},
      {"X$ = -\"A\"", "Screen[SCR1].Parts[P1] Line[2] : + and - cannot be converted.(EC014)\n"},
      {"BEEP", "Screen[SCR1].Parts[P1] Line[2] : Invalid number of argument.(EC073)\n      BEEP\n"},
      {"OPENCOM 5", "Screen[SCR1].Parts[P1] Line[2] : Please specify a logic device name as the argument of OPENCOM.(EC069)\n"},
      {"OPENPARALLEL 16, 1", "Screen[SCR1].Parts[P1] Line[2] : Invalid argument of function or command.(EC071)\n"},
      {"OPENPARALLEL 3, 1\r\nOPENPARALLEL 3, 1",
       "Screen[SCR1].Parts[P1] Line[3] : This PIO has already been declared.(EC072)\n"},
      {"GOTO NOWHERE",
       "Screen[SCR1].Parts[P1] : The target label of GOTO statement does not exist.(EC082)\n      NOWHERE\n"},
      {"X% = ABCDEFGHIJKLMNOPQRSTUVW%",
       "Screen[SCR1].Parts[P1] Line[2] : Name too long(EC008)\n"},
      {"S$ = \"AB", "Screen[SCR1].Parts[P1] Line[2] : Description error in constant character string(EC003)\n"},
      {"X% = A.B", "Screen[SCR1].Parts[P1] Line[2] : Description error in screen or in parts name.(EC009)\n"
                   "Screen[SCR1].Parts[P1] Line[2] : Operation can not be done for operands of different type.(EC015)\n"},
      {"FOR I$ = \"A\" TO \"B\"\r\nNEXT", "Screen[SCR1].Parts[P1] Line[2] : Description error in FOR NEXT statement.(EC078)\n"},
      {"EXIT FUNCTION", "Screen[SCR1].Parts[P1] Line[2] : EXIT FUNCTION must be declared in function block. (EC064)\n"},
      {"X% = 1~D100", "Screen[SCR1].Parts[P1] Line[2] : Device can not be used because no PLC has been installed on the connection machine.(EC038)\n"},
  };
  for (const MessageCase& c : cases) {
    std::string log;
    // The code returned for a faulty statement is ignored; the row fixes only the messages.
    Statement(std::string(c.program) + "\r\n", &log);
    EXPECT_EQ(log, c.log) << c.program;
  }
}

TEST_F(CompilerTest, AStringLiteralIsCutAt256CharactersWithOneWarning) {
  // 300 characters are 44 more than the limit.
  std::string text(300, 'Q');
  Compiled c = CompileOne("CONF\r\nS$ = \"" + text + "\"\r\nEND CONF\r\n");
  // The result is -1 even though code with the shortened text is still produced.
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[2] : Character string too long.(EC002)\n");
  // 256 characters are 512 hex digits. They stand between the word 0201 and two zero bytes, the
  // terminator and one more for an even length. The replace overwrites all 512 blanks with the hex
  // of the text. The store that follows is not compared.
  EXPECT_EQ(c.Body().substr(0, 4 + 512 + 4), "0201" + std::string(512, ' ').replace(0, 512, Hex(plat::Bytes(256, 'Q'))) + "0000");
}

TEST_F(CompilerTest, ADeclaredFunctionTakesItsArgumentsAndReturnsItsResult) {
  // Parameters sit below the frame: slots i - n - 3; the result variable is slot -3.
  Compiled c = CompileOne(Lines({"FUNCTION F(A%, B%)", "F = A% + B%", "END FUNCTION", "CONF",
                                 "X! = F(1, A%, B% + 1)", "END CONF"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[5] : The function argument is different from what is declared.(EC061)\n");
  c = CompileOne(Lines({"FUNCTION F(A%, B%)", "F = A% + B%", "END FUNCTION"}));
  EXPECT_EQ(c.log, "");
  std::string image = Hex(c.image, 12);
  // The first 12 bytes of the image come before the function, so its entry word 000F is at the
  // start of this text.
  EXPECT_EQ(image.substr(0, 4 + 8), Packed("000F 00000026"));
  // With n = 2, A% is slot 0 - 2 - 3 = -5, written FFFB, and B% is -4, written FFFC. The result at
  // FFFD is real (A410) because F has no suffix, while the parameters are integers (A400).
  EXPECT_NE(image.find(Packed("000E A410FFFD 010D 0100 A400FFFB 0100 A400FFFC 0100 A410FFFD 0010")),
            std::string::npos);
}

TEST_F(CompilerTest, AComplexArgumentIsComputedIntoATemporaryFirst) {
  Compiled c = CompileOne(Lines({"FUNCTION F(A%, B%, C%)", "END FUNCTION", "CONF", "F(1, A%, B% + 1)",
                                 "END CONF"}));
  ASSERT_EQ(c.log, "");
  // B% + 1 goes to the temporary (LOCAL slot 2) before the three argument instructions.
  const std::string call = Packed(
      "0200 A3000001 0205 0200 00000001 0300 0200 A3000002 0206"
      " 0104 A400FFFA 00000001"
      " 0200 A3000000 0109 A400FFFB"
      " 0200 A3000002 0109 A400FFFC"
      " 0200 00000003 000C");
  EXPECT_NE(Hex(c.image).find(call), std::string::npos);
}

TEST_F(CompilerTest, ConstantStringArgumentsArePaddedToAnEvenLength) {
  // The length counts the zero byte; an odd length gets one more zero. F is only declared here, so
  // both calls are left to the link step.
  Compiled c = CompileOne(Lines({"DECLARE F(S$)", "CONF", "F(\"AB\")", "F(\"A\")", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // "AB" and its zero byte give length 3 and are stored in four bytes; "A" gives length 2 and
  // needs no padding. The one parameter is slot 0 - 1 - 3 = -4, written FFFC. The offset FFFFFFFF
  // after 000D is the mark of a call still to be linked, and 0204 follows because the result is
  // not used.
  EXPECT_EQ(c.Body(), Packed("0106 A420FFFC 0003 41420000 0200 00000001 000D FFFFFFFF 0204"
                             " 0106 A420FFFC 0002 4100 0200 00000001 000D FFFFFFFF 0204"));
}

TEST_F(CompilerTest, TwoDefinitionsOfOneNameCallTheLaterOne) {
  // Each function takes 36 bytes (entry, body, return, declarations); the second starts at 48.
  Compiled c = CompileOne(Lines({"FUNCTION F%()", "F% = 1", "END FUNCTION", "FUNCTION F%()", "F% = 2",
                                 "END FUNCTION", "CONF", "X% = F%()", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // 12 bytes before the first function and its 36 bytes put the second entry at byte 48.
  EXPECT_EQ(Hex(c.image, 48, 50), "000F");
  // The offset field of the call is at byte 92, and FFFFFFD4 is -44, so the call goes to byte 48.
  // A call of the first function would need 12 - 92 = -80.
  EXPECT_EQ(Hex(c.image, 84, 104), Packed("0200 00000000 000C FFFFFFD4 0200 A3000000 0206"));
}

TEST_F(CompilerTest, BlockTransfersTakeADeviceRunOrAMemoryTableWord) {
  Compiled c = CompileOne(Lines({"CONF", "DIM A%(9)", "BREAD 1~D100, 3, A%(0)", "END CONF"}), "P1", "SCR1", 7);
  ASSERT_EQ(c.log, "");
  // DIM adds nothing to the body. The array element is given as its index 0 followed by the
  // array's address A3010000.
  EXPECT_EQ(c.Body(), Packed("0200 B000C000 0200 00000003 0200 00000000 0200 A3010000 0211"));
  // The changed option has to be copied into the project head before Bind, and Bind has to run
  // before the second program is compiled.
  options[6] = "01";
  for (int i = 0; i < 10; ++i) project.head.options[i] = options[i];
  Bind();
  c = CompileOne(Lines({"CONF", "DIM A%(9)", "BREAD 1~MTBL(5), 3, A%(0)", "BWRITE 1~MTBL(5), 3.0, A%(1)", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // The table index 5 is pushed as a plain number, and the last word tells the read, 0215, from
  // the write, 0214. The count 3 is an integer already, but 3.0 is pushed as a real and converted
  // by 0405.
  EXPECT_EQ(c.Body(), Packed("0200 00000005 0200 00000003 0200 00000000 0200 A3010000 0215"
                             " 0200 00000005 0200 40400000 0405 0200 00000001 0200 A3010000 0214"));
}

TEST_F(CompilerTest, TooManyParametersAreRefused) {
  // 21 names are one more than the limit, and the declaration alone is refused, without a call.
  Compiled c = CompileOne(Lines({"DECLARE F(A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16,A17,A18,A19,A20,A21)"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[1] : The number of function argument cannot exceed 20.(EC063)\n");
}

TEST_F(CompilerTest, GosubInTheGlobalScreenIsAlwaysLeftToTheLinkStep) {
  Compiled c = CompileOne(Lines({"SUB1:", "RETURN", "CONF", "GOSUB SUB1", "END CONF"}), "", "GLOBAL");
  ASSERT_EQ(c.log, "");
  // SUB1 is in the same program, yet the call is 0008 with FFFFFFFF in place of an offset.
  EXPECT_NE(Hex(c.image).find(Packed("0009 0008 FFFFFFFF 0002")), std::string::npos);
  c = CompileOne(Lines({"SUB1:", "RETURN", "CONF", "GOSUB SUB1", "END CONF"}));
  // In an ordinary screen the call is 0007 with its offset filled in. The field is 4 bytes after
  // the RETURN word 0009, where SUB1 begins, so the offset is -4, FFFFFFFC.
  EXPECT_NE(Hex(c.image).find(Packed("0009 0007 FFFFFFFC 0002")), std::string::npos);
}

}  // namespace
}  // namespace kiltrum::compiler::testing
