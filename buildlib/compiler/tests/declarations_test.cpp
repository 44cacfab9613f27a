// Variables, arrays, strings, initial values, PLC devices and memory-table words.
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

// The search runs over the image as hex text, so the expected words may stand anywhere in it. A
// short pattern could match by chance, which is why the tests look for a whole table entry.
bool Has(const Compiled& c, const char* words) { return Hex(c.image).find(Packed(words)) != std::string::npos; }

TEST_F(CompilerTest, ArraysTakeTheirDimensionsFromTheDeclarationOrDefaultToEleven) {
  Compiled c = CompileOne(Lines({"CONF", "DIM A(3)", "B(2) = 1", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // In the variable's code the third digit is the type, 1 for a name without suffix, and the
  // fourth the number of dimensions; the low half numbers the variable. The bound 3 gives 4
  // elements, while B has no declaration and gets eleven (000B), whatever index it is used with.
  EXPECT_TRUE(Has(c, "0101 A3110000 0004"));
  EXPECT_TRUE(Has(c, "0101 A3110001 000B"));
  // The number of dimensions is fixed by the declaration, so the message belongs to the line that
  // uses the array.
  c = CompileOne(Lines({"CONF", "DIM A(3)", "A(1, 2) = 1", "END CONF"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[3] : The dimensions are different from it's declaration.(EC019)\n");
}

TEST_F(CompilerTest, InitialValuesAreCheckedAgainstTheVariable) {
  // A string needs a declared length before it can have an initial value, and that length must
  // exceed the text by one: with 4, ABC fits and ABCD does not. An array may not have more values
  // than elements, so A%(1), with two, refuses three.
  const struct {
    const char* line;
    const char* log;
  } cases[] = {
      {"LOCAL S$ = \"X\"", "Screen[SCR1].Parts[P1] Line[2] : Invalid variable Initialization.(EC022)\n"},
      {"LOCAL S$*4 = \"ABCD\"", "Screen[SCR1].Parts[P1] Line[2] : Initialization character string too long.(EC023)\n"},
      {"LOCAL S$*4 = \"ABC\"", ""},
      {"LOCAL N@ = 1", "Screen[SCR1].Parts[P1] Line[2] : ID type variable cannot be initialized.(EC033)\n"},
      {"DIM A%(1) = {1, 2, 3}", "Screen[SCR1].Parts[P1] Line[2] : Invalid variable Initialization.(EC022)\n"},
      {"DIM A%(1, 1) = {{1, 2}, {3, 4}}", ""},
      {"LOCAL N% * 3", "Screen[SCR1].Parts[P1] Line[2] : Invalid size definition of character string type variable.(EC021)\n"},
      {"AUTO Q%", "Screen[SCR1].Parts[P1] Line[2] : AUTO variable cannot be declared out of FUNCTION.(EC027)\n"},
  };
  for (const auto& k : cases) {
    Compiled c = CompileOne(Lines({"CONF", k.line, "END CONF"}));
    EXPECT_EQ(c.log, k.log) << k.line;
  }
  Compiled c = CompileOne(Lines({"CONF", "DIM A%(1, 1) = {{1, 2}, {3, 4}}", "END CONF"}));
  // Nested lists are stored row by row, after the two dimension counts.
  EXPECT_TRUE(Has(c, "0105 A3020000 0002 0002 00000001 00000002 00000003 00000004"));
  c = CompileOne(Lines({"CONF", "STRING S$ * 4 = \"AB\"", "END CONF"}));
  // A declared length of 4 is stored as 5, and the text is padded with zero bytes to four.
  EXPECT_TRUE(Has(c, "0106 A3200000 0005 41420000"));
}

TEST_F(CompilerTest, TheGlobalScreenDeclaresGlobalsAndRefusesLocals) {
  Compiled c = CompileOne(Lines({"CONF", "LOCAL Y%", "END CONF"}), "", "GLOBAL");
  EXPECT_EQ(c.log, "Screen[GLOBAL].Parts[] Line[2] : Local variables cannot be declared in a global screen or library function.(EC030)\n");
  // The same DIM that makes a local on an ordinary screen makes a global here, so the variable
  // appears in the static-storage table with type 0x40.
  c = CompileOne(Lines({"CONF", "DIM X%", "X% = 1", "END CONF"}), "", "GLOBAL");
  ASSERT_EQ(c.log, "");
  uint32_t a, b;
  // The sections are read after EndCompilerPob, here and in the other tests that look at them.
  compiler->EndCompilerPob(a, b);
  // One static-storage record: X%, GLOBAL integer (0x40), one use.
  const plat::Bytes& s0 = compiler->sections[0];
  ASSERT_GE(s0.size(), 2u + 59u + 4u + 4u);
  EXPECT_EQ(Hex(s0, 0, 2), "0001");
  // The name keeps its type suffix in this table and ends with a zero byte, which lets it be read
  // as a C string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s0.data() + 2)), "X%");
  EXPECT_EQ(s0[2 + 22], 0x40);
  EXPECT_EQ(Hex(s0, 2 + 57, 2 + 59), "0001");
}

TEST_F(CompilerTest, LocalCheckReportsUndeclaredVariablesAsWarnings) {
  // LOCALCHECK 1 makes a declaration necessary for the lines after it; without it, X% = 1 would
  // declare X% silently. The message doesn't stop the program from being read, but the result is
  // still -1.
  Compiled c = CompileOne(Lines({"CONF", "LOCALCHECK 1", "X% = 1", "END CONF"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[3] : Undefined local variable.(EC010)\n      X%\n");
  EXPECT_EQ(c.result, -1);
  c = CompileOne(Lines({"CONF", "LOCALCHECK 1", "LOCAL A%", "LOCAL A%", "END CONF"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[4] : A local variable with the same name has already been defined.(EC025)\n");
  EXPECT_EQ(c.result, -1);
  // SUB1 is a subroutine, not a block such as CONF. LOCAL is allowed in it, but an initial value
  // is not.
  c = CompileOne(Lines({"SUB1:", "LOCAL A% = 1", "RETURN"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[2] : Variable initialization cannot be declared in a FUNCTION or subroutine.(EC029)\n");
}

TEST_F(CompilerTest, FieldTablesListTheirStaticMembers) {
  Compiled c = CompileOne(Lines({"CONF", "FIELD 2", "STATIC A%, B$ * 9", "END FIELD", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // The field's size is 4 bytes for A% and 9 + 1 for B$, together 14 (0000000E), and the word
  // after it counts the two members.
  EXPECT_TRUE(Has(c, "0108 0002 0000 0000000E 0002 A200FFFF A220FFFF 0010"));
  c = CompileOne(Lines({"CONF", "FIELD 17", "", "END FIELD", "FIELD 1", "LOCAL A%", "END FIELD", "END CONF"}));
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[2] : Invalid field declaration.(EC024)\n"
            "Screen[SCR1].Parts[P1] Line[6] : LOCAL and AUTO variables can not be declared in FIELD.(EC028)\n");
}

TEST_F(CompilerTest, ConstantsAreDeclaredOnceAndUsedBetweenHashes) {
  std::string body = Statement("CONST #TEN# = 10\r\nX% = #TEN#\r\n");
  // The constant is replaced by its value, 10, exactly as if the number had been written there,
  // and the CONST line itself produces no code.
  EXPECT_EQ(body, Packed("0200 0000000A 0200 A3000000 0206"));
  std::string log;
  Statement("CONST #A# = 1\r\nX% = #B#\r\n", &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[P1] Line[3] : Please make a CONST declaration first.(EC016)\n");
}

TEST_F(CompilerTest, NumbersAndCommentsLexAsTheLanguageReadsThem) {
  // 1.5E3 is 1500, which is 44BB8000 as a 32-bit float. The text after the apostrophe adds nothing
  // to the code.
  EXPECT_EQ(Statement("X! = 1.5E3 ' a comment\r\n"), Packed("0200 44BB8000 0200 A3100000 0206"));
  std::string log;
  Statement("X! = 1.2.3\r\n", &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[P1] Line[2] : Z-BASIC description error(EC006)\n");
  // Lower-case x and X are one variable, and without a suffix it is a float. The integer 1 is
  // therefore followed by 0305 before the float addition 0400; a sum of integers uses 0300.
  EXPECT_EQ(Statement("x = X + 1\r\n"), Packed("0200 A3100000 0205 0200 00000001 0305 0400 0200 A3100000 0206"));
}

// ---- PLC devices (the fixture's PLC accepts a station, "~", letters and digits).

TEST_F(CompilerTest, EachDeviceUseGetsOneWordPerAccessKind) {
  StartScreen("SCR1", 7);
  // The station is filled up to two digits and the letters are made upper case before the lookup,
  // so 1~D100 and 01~d100 are one device.
  Compiled c = Compile(Lines({"CONF", "X% = 1~D100 + 01~d100", "01~D100 = 1", "END CONF"}));
  ASSERT_EQ(c.log, "");
  // Read twice: one device word (index 0, bit 14 on an ordinary screen); written: a second one.
  EXPECT_EQ(c.Body(), Packed("0200 B000C000 0205 0200 B000C000 0205 0300 0200 A3000000 0206"
                             " 0200 00000001 0200 B000C001 0206"));
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  const plat::Bytes& s25 = compiler->sections[25];
  ASSERT_GE(s25.size(), 10u);
  // The last word counts two devices, one read and one written. The next table counts three, since
  // it has an entry for each use.
  EXPECT_EQ(Hex(s25, 0, 10), Packed("0100 3412 0000 FFFF 0200"));  // little-endian
  EXPECT_EQ(Hex(compiler->sections[26], 0, 2), "0300");
}

TEST_F(CompilerTest, WritingAProtectedDeviceIsRefused) {
  StartScreen("SCR1", 4);
  Compiled c = Compile(Lines({"CONF", "01~W100 = 1", "X% = 01~W100", "END CONF"}));
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[2] : This device is write-protected.(EC037)\n      01~W100\n");
  // The protected characters by PLC type (the PLC's own check is left out here).
  struct Case {
    int16_t type;
    const char* device;
    bool refused;
  } cases[] = {
      {5, "01~30001", true},     {5, "01~10001", true},     {5, "01~40001", false}, {24, "01~10001", true},
      {9, "01~X0001", true},     {9, "01~D0001", false},    {29, "01~Z0001", true}, {29, "01~M0001", true},
      {15, "01~001X0001", true}, {15, "01~X0010001", false}, {28, "01~001L0001", true},
      {19, "01~i0001", true},    {19, "01~z0001", true},    {19, "01~g0001", false},
      {23, "01~I0001", true},    {23, "01~AI001", true},    {23, "01~AP001", true}, {23, "01~Q0001", false},
      {57, "01~X0001", true},    {57, "01~AX001", true},    {57, "01~V0001", true}, {57, "01~D0001", false},
      {59, "01~X0001", true},    {59, "01~AX001", true},    {59, "01~V0001", false},
      {4, "01~#0001", true},     {4, "01~B0001", false},
  };
  for (const Case& k : cases) {
    StartScreen("SCR1", k.type);
    // Accepting any name leaves the write protection as the only check that can refuse the line.
    // It is set again for each case, after StartScreen.
    compiler->checkDevice = [](int16_t, std::string&) { return true; };
    Compiled r = Compile(Lines({"CONF", (std::string(k.device) + " = 1").c_str(), "END CONF"}));
    EXPECT_EQ(r.log, k.refused ? std::string("Screen[SCR1].Parts[P1] Line[2] : This device is write-protected.(EC037)\n      ") +
                                     k.device + "\n"
                               : "")
        << k.type << " " << k.device;
  }
}

TEST_F(CompilerTest, ThirtyTwoBitDevicesByPlcType) {
  // The answer depends on the type as well as on the name: TN5 is a double word for type 16 but
  // not for type 7. For type 16 only part of the W range counts, with W331 and W341 inside and
  // W351 outside, and lower-case letters give the same answer.
  struct Case {
    int16_t type;
    const char* device;
    bool doubleWord;
  } cases[] = {
      {16, "01~TN5", true},  {16, "01~CN5", true},  {16, "01~AD1", true},   {16, "01~W331", true},
      {16, "01~W341", true}, {16, "01~W351", false}, {16, "01~D100", false}, {16, "01~tn5", true},
      {41, "01~CT01", true}, {41, "01~PM01", true}, {41, "01~TM01", false}, {7, "01~TN5", false},
  };
  for (const Case& c : cases) {
    StartScreen("SCR1", c.type);
    EXPECT_EQ(compiler->IsDoubleWordDevice(c.device), c.doubleWord) << c.type << " " << c.device;
  }
}

TEST_F(CompilerTest, BadDeviceNamesAreReported) {
  StartScreen("SCR1", 7);
  // A device needs a letter after the "~", so 1~100 fails. The long name gives two messages for
  // one line, first the length and then the general one, so both must be expected in this order.
  Compiled c = Compile(Lines({"CONF", "X% = 1~100", "X% = 1~ABCDEFGHIJKLMNOPQRS1", "END CONF"}));
  EXPECT_EQ(c.log,
            "Screen[SCR1].Parts[P1] Line[2] : Invalid device name description.(EC034)\n"
            "Screen[SCR1].Parts[P1] Line[3] : Invalid device name description.(name too long.)(EC036)\n"
            "Screen[SCR1].Parts[P1] Line[3] : Invalid device name description.(EC034)\n");
}

// The handler is a free function without access to the fixture, so it keeps its calls in this
// variable. It outlives a single test and has to be cleared before use.
std::vector<std::pair<std::string, uint16_t>> gDeclared;
void RecordingRunGroup(CompilerPob& c, DeclarationRecord& record, uint16_t count, uint16_t mode, uint16_t) {
  gDeclared.push_back({record.name + "*" + std::to_string(count), mode});
  // The handler must still declare the device; otherwise nothing would reach the device table that
  // the test reads later. It declares once per call whatever the count, so the run of three adds
  // only D100.
  c.DeclareRunDevice(record, mode == 2 ? 0 : 0x81, mode == 2 ? 15 : 495);
}

TEST_F(CompilerTest, CyclicDeclarationsHandRunsToTheRunGroup) {
  gDeclared.clear();
  StartScreen("SCR1", 16);
  // The handlers are indexed by PLC type, so this must be the type given to StartScreen.
  compiler->cyclicHandlers[16] = RecordingRunGroup;
  Compiled c = Compile(Lines({"CONF", "CYCLIC 01~D100 * 3, 1~TN5", "CYCLIC2 01~D200", "EVENTWR 01~D300",
                              "END CONF"}));
  ASSERT_EQ(c.log, "");
  ASSERT_EQ(gDeclared.size(), 4u);
  // The mode tells the declarations apart: 1 for CYCLIC, 0 for CYCLIC2 and 2 for EVENTWR. CYCLIC2
  // passes twice the number of devices, so D200 without a count arrives as 2. The names arrive
  // with a two-digit station.
  EXPECT_EQ(gDeclared[0], (std::pair<std::string, uint16_t>{"01~D100*3", 1}));
  EXPECT_EQ(gDeclared[1], (std::pair<std::string, uint16_t>{"01~TN5*1", 1}));
  EXPECT_EQ(gDeclared[2], (std::pair<std::string, uint16_t>{"01~D200*2", 0}));
  EXPECT_EQ(gDeclared[3], (std::pair<std::string, uint16_t>{"01~D300*1", 2}));
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // D100, TN5 and its upper word, D200, D300: five declared devices.
  EXPECT_EQ(Hex(compiler->sections[25], 0, 10), Packed("0100 3412 0000 FFFF 0500"));
  EXPECT_TRUE(compiler->IsDoubleWordDevice("01~TN5"));
  EXPECT_FALSE(compiler->IsDoubleWordDevice("01~D100"));
}

TEST_F(CompilerTest, MemoryTableWordsOfCyclicDeclarationsGoToTheHostTable) {
  // This makes station 01 the host for memory tables. The option must be copied to the project and
  // bound before the screen starts; without a host, even reading a table word gives EC042, as the
  // next test shows.
  options[6] = "01";
  for (int i = 0; i < 10; ++i) project.head.options[i] = options[i];
  Bind();
  StartScreen();
  Compiled c = Compile(Lines({"CONF", "CYCLIC2 1~MTBL(10) * 2", "X% = 1~MTBL(3)", "END CONF"}));
  ASSERT_EQ(c.log, "");
  EXPECT_NE(Hex(c.image).find(Packed("0200 00000003 0212")), std::string::npos);
  Compiled bad = Compile(Lines({"CONF", "CYCLIC 1~MTBL(8192)", "END CONF"}), "P2");
  EXPECT_EQ(bad.log, "Screen[SCR1].Parts[P2] Line[2] : Memory table number in CYCLIC declaration exceeds 2048.(EC043)\n");
  Compiled variable = Compile(Lines({"CONF", "CYCLIC 1~MTBL(A%)", "END CONF"}), "P3");
  EXPECT_EQ(variable.log,
            "Screen[SCR1].Parts[P3] Line[2] : Memory table number in CYCLIC declaration must be a constant integer. (EC044)\n");
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // A CYCLIC2 run of 2 takes four words, 10 to 13, in pairs marked 4000 and 8000: 400A, 800B, 400C
  // and 800D. The plain read of word 3 adds no entry, nor do the refused declarations of P2 and
  // P3.
  EXPECT_EQ(Hex(compiler->sections[22]),
            Packed("0004 FFFF 0000 FFFF 400A FFFF 0000 FFFF 800B FFFF 0000 FFFF 400C FFFF 0000 FFFF 800D"));
}

TEST_F(CompilerTest, MemoryTablesNeedAHost) {
  std::string log;
  Statement("X% = 1~MTBL(3)\r\n", &log);
  EXPECT_EQ(log, "Screen[SCR1].Parts[P1] Line[2] : Memory table cannot be used because host has not been set on the connection machine.(EC042)\n");
}

}  // namespace
}  // namespace kiltrum::compiler::testing

namespace kiltrum::compiler::testing {
namespace {

TEST_F(CompilerTest, ControlDevicesAreDeclaredForTheScreenConverter) {
  StartScreen("SCR1", 7);
  ControlDeviceReference ref;
  ref.control = "LAMP1";
  ref.owner = 4;
  ref.device = "1~d7";
  ref.kind = 2;
  ref.instances = 3;
  ref.stride = 40;
  ref.patchOffset = 100;
  EXPECT_EQ(compiler->DeclareControlDevicePob("P1", ref), 0);
  // The device name is rewritten in place in its full form, so the caller's reference changes even
  // though only the call's result is asked for.
  EXPECT_EQ(ref.device, "01~D7");
  ref.device = "D7";
  EXPECT_EQ(compiler->DeclareControlDevicePob("P1", ref), -1);
  EXPECT_EQ(std::string(session.log.text()), "Screen[SCR1].Parts[P1] Control[LAMP1] : Invalid device name declaration.(EC035)\n");
  ref.device = "1~MTBL(5)";
  EXPECT_EQ(compiler->DeclareControlDevicePob("P1", ref), -1);  // no host
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // One switch device of three instances: one entry of size 3, written by the owner (station 4).
  // Both device tables are little-endian on this big-endian panel.
  EXPECT_EQ(Hex(compiler->sections[25], 0, 10), Packed("0100 3412 0000 0400 0100"));
  // Each instance has its own entry and device, C000 to C002. The patch positions grow by the
  // stride: 100, 140 and 180, or 64, 8C and B4 in hexadecimal.
  EXPECT_EQ(Hex(compiler->sections[26]),
            Packed("0300 0000 0400 0000 00C000B0 64000000 0000 0400 0000 01C000B0 8C000000"
                   " 0000 0400 0000 02C000B0 B4000000"));
}

TEST_F(CompilerTest, AStatementThatOutgrowsTheNodeArenaFailsCleanly) {
  // Nodes are released at the end of a statement, so a single statement of 1500 additions can't
  // reuse its own and runs into the limit. The result is -2, unlike the -1 of the language errors
  // above, and one message is logged.
  std::string big = "X% = 1";
  for (int i = 0; i < 1500; ++i) big += " + A%";
  Compiled c = CompileOne(Lines({"CONF", big.c_str(), "Y% = 1", "END CONF"}));
  EXPECT_EQ(c.result, -2);
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[P1] Line[2] : Unable to allocate memory from heap, contact with your dealer(EC005)\n");
}

// Nodes released at a statement end are handed out again only after the next statement end (a
// token read ahead before the release is still in use), and nodes below a kept mark never are.
TEST(NodeArena, ReleasedNodesWaitOneStatementAndKeptNodesAreNeverReused) {
  NodeArena arena;
  Node* kept = arena.New();
  // The mark is the number of live nodes, taken after the node to be kept, so a release down to it
  // frees only what was handed out later.
  const size_t mark = arena.Live();
  Node* lookahead = arena.New();
  lookahead->text = "NEXT";
  arena.Release(mark);
  std::vector<Node*> next;
  for (int i = 0; i < 8; ++i) next.push_back(arena.New());
  for (Node* n : next) {
    EXPECT_NE(n, kept);
    EXPECT_NE(n, lookahead);
  }
  // The release must not clear the text either, because the token read ahead is still to be used.
  EXPECT_EQ(lookahead->text, "NEXT");
  // The first call lets the lookahead node be handed out again, and the second does the same for
  // the eight nodes taken after it.
  arena.Release(mark);
  arena.Release(mark);
  // Now the statements' nodes come back, as fresh nodes; the kept one is still not among them.
  bool reused = false;
  // Nine nodes are waiting, so sixteen requests are enough to get the lookahead node back. It
  // still had its text, so an empty text shows that nodes are reset before reuse.
  for (int i = 0; i < 16; ++i) {
    Node* n = arena.New();
    EXPECT_NE(n, kept);
    EXPECT_TRUE(n->text.empty());
    EXPECT_EQ(n->left, nullptr);
    reused = reused || n == lookahead;
  }
  EXPECT_TRUE(reused);
}

// A long program costs the nodes of its largest statement, not of its length.
TEST_F(CompilerTest, ALongProgramReusesTheNodesOfFinishedStatements) {
  std::string text = "CONF\r\n";
  for (int i = 0; i < 3000; ++i)
    text += "V" + std::to_string(i % 50) + "% = (X% + " + std::to_string(i) + ") * 2 - Y% MOD 3\r\n";
  // An open FOR and SELECT keep their own nodes while the 300 statements inside them come and go,
  // so reuse has to work inside blocks as well.
  text += "FOR I% = 1 TO 10 STEP S%\r\nSELECT CASE I%\r\nCASE 1\r\n";
  for (int i = 0; i < 300; ++i) text += "X% = X% + " + std::to_string(i) + "\r\n";
  text += "END SELECT\r\nNEXT\r\nEND CONF\r\n";
  StartScreen();
  compiler->source = text;
  uint32_t offset = 0;
  EXPECT_EQ(compiler->CompilePartProgramPob({"SCR1", "P1"}, offset), 0) << session.log.text();
  // The program has over 3300 statements, so fewer than 200 nodes built in all is possible only if
  // finished statements give theirs back.
  EXPECT_LT(compiler->arena().Constructed(), 200u);
}

}  // namespace
}  // namespace kiltrum::compiler::testing

namespace kiltrum::compiler::testing {

// Variables, constants and functions are found without regard to case, a name without suffix is
// the "!" name, and a STATIC variable is seen only by the program that declared it.
TEST_F(CompilerTest, NamesAreFoundWithoutRegardToCaseAndStaticsStayInTheirProgram) {
  struct Case {
    const char* mixed;
    const char* plain;
  } cases[] = {
      {"A% = 1\r\na% = a% + 1\r\n", "A% = 1\r\nA% = A% + 1\r\n"},
      {"R = 1\r\nr! = 2\r\nX% = r\r\n", "R! = 1\r\nR! = 2\r\nX% = R!\r\n"},
      {"DIM B$\r\nb$ = \"X\"\r\n", "DIM B$\r\nB$ = \"X\"\r\n"},
  };
  for (const Case& c : cases) {
    std::string mixedLog, plainLog;
    EXPECT_EQ(Statement(c.mixed, &mixedLog), Statement(c.plain, &plainLog)) << c.mixed;
    EXPECT_EQ(mixedLog, "");
  }
  std::string log;
  // Names of constants differing only in case are duplicates, so the second CONST is refused with
  // EC017.
  Statement("CONST #ten# = 1\r\nCONST #TEN# = 2\r\nX% = #Ten#\r\n", &log);
  EXPECT_NE(log.find("(EC017)"), std::string::npos) << log;

  // A function declared in one case and called in another is the same function.
  Compiled f = CompileOne(Lines({"FUNCTION Twice%(P%)", "twice% = P% * 2", "END FUNCTION", "CONF",
                                 "X% = TWICE%(2)", "END CONF"}));
  EXPECT_EQ(f.log, "");

  // P2 does not see P1's STATIC S%: its S% is a local of its own, as in a screen without P1.
  const std::string alone = CompileOne(Lines({"CONF", "S% = 1", "END CONF"}), "P2").Body();
  StartScreen();
  Compiled p1 = Compile(Lines({"CONF", "STATIC S%", "s% = 1", "END CONF"}), "P1");
  EXPECT_EQ(p1.log, "");
  Compiled p2 = Compile(Lines({"CONF", "S% = 1", "END CONF"}), "P2");
  EXPECT_EQ(p2.log, "");
  EXPECT_EQ(p2.Body(), alone);
}

}  // namespace kiltrum::compiler::testing
