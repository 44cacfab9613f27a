// The checks of calls, functions, labels and declarations, each with its exact message.
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

TEST_F(CompilerTest, EachCheckReportsItsMessage) {
  const struct {
    // The first line doubles as the label of a failure, so a list must not be empty.
    std::initializer_list<const char*> lines;
    // Some messages are followed by a second line, six spaces and the name concerned. OPENCOM PRN
    // gives two messages, and their order counts.
    const char* log;
  } cases[] = {
      {{"DECLARE LEN(A)"},
       "Screen[SCR1].Parts[P1] Line[1] : Function cannot be declared with this name again.(EC066)\n      LEN\n"},
      {{"DECLARE F(A%)", "DECLARE F(B$)"},
       "Screen[SCR1].Parts[P1] Line[2] : Function cannot be declared with this name again.(EC066)\n      F\n"},
      {{"DECLARE F%(A%)", "CONF", "F% = 1", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : A name declared as a function is being used as a variable.(EC065)\n"},
      {{"DECLARE F%(A%)", "CONF", "X% = F%(\"A\")", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : The function argument is different from what is declared.(EC061)\n"},
      {{"DECLARE F%(A%)", "FUNCTION F%(A!)", "END FUNCTION"},
       "Screen[SCR1].Parts[P1] Line[2] : The function argument is different from what is declared.(EC061)\n"},
      {{"CONF", "L1:", "L1:", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : A subroutine or label with the same name already exists.(EC068)\n"},
      {{"CONF", "X$ = MID$(1~MTBL(1), 1, 2)", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : Memory table cannot be used because host has not been set on the connection machine.(EC042)\n"},
      {{"CONF", "GETTIME 1, 2, 3", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : Argument is not a variable.(EC075)\n      GETTIME\n"},
      {{"CONF", "BEEP \"A\"", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : Invalid argument type.(EC076)\n      BEEP\n"},
      {{"CONF", "SELECT CASE A%", "CASE \"X\"", "END SELECT", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : Different types comparison in SELECT CASE statement.(EC077)\n"},
      {{"CONF", "SELECT CASE A@", "CASE 1 TO 2", "END SELECT", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : Different types comparison in SELECT CASE statement.(EC077)\n"},
      {{"CONF", "ADDCYC .P1.LAMP", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : No device is being used on the control.(EC079)\n"},
      {{"CONF", "ADDCYC 5", "END CONF"}, "Screen[SCR1].Parts[P1] Line[2] : Invalid argument type.(EC076)\n"},
      {{"CONF", "COPY 1", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : External connection machine has not been set.(EC049)\n"},
      {{"CONF", "OPENCOM PRN", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : External connection machine has not been set.(EC049)\n"
       "Screen[SCR1].Parts[P1] Line[2] : The argument of OPENCOM can only be HST, TKY or BCR.(EC070)\n"},
      {{"CONF", "LOCALCHECK 2", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : Unfit argument value found through LOCAL variable check.(EC031)\n"},
      {{"CONF", "CONST #A# = 1", "CONST #A# = 2", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : The CONST declaration has already be made.(EC017)\n"},
      {{"CONF", "LOCAL A%", "STATIC A%", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : A different type local variable with the same name has already been defined.(EC026)\n"},
      {{"CONF", "STATIC A%", "GLOBAL A%", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : Already defined as a static variable.(EC013)\n"},
      {{"CONF", "BACKUP A%", "GLOBAL A%", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[3] : Already defined as a backup variable.(EC012)\n"},
      {{"CONF", "X% = A%(\"I\")", "END CONF"},
       "Screen[SCR1].Parts[P1] Line[2] : Invalid array-element declaration.(EC032)\n"},
  };
  for (const auto& c : cases) {
    Compiled r = CompileOne(Lines(c.lines));
    EXPECT_EQ(r.log, c.log) << *c.lines.begin();
    // A check that logs its message but lets the compile pass fails here: each of these cases must
    // end in -2.
    EXPECT_EQ(r.result, -2) << *c.lines.begin();
  }
}

// The code is compared whole, which fixes the order of the arguments. String constants end in a
// zero and are filled up to two-byte words: "1" becomes 3100 and "AB" becomes 41420000. The real
// 1.5 is its single-precision pattern, 3FC00000.
TEST_F(CompilerTest, BuiltinsWithOwnListsCompileTheirArgumentsInOrder) {
  const struct {
    const char* line;
    const char* code;
  } cases[] = {
      // Variable list: addresses from the last to the first, then the count.
      {"INPUT A%, B$", "0200 A3200001 0200 A3000000 0200 00000002 0800"},
      // File number after the list, not counted.
      {"FPRINT 1, A%", "0200 A3000000 0200 00000001 0200 00000001 0D02"},
      {"X$ = STR$(1.5)", "0200 00000001 0200 3FC00000 0B0A 0200 A3200000 0206"},
      {"X! = VAL(\"1\")", "0200 00000001 0201 3100 0B0B 0200 A3100000 0206"},
      {"MCPY S$, 2", "0200 A3200000 0200 00000002 0C10"},
      {"MID$(S$, 1, 2) = \"AB\"", "0200 A3200000 0200 00000001 0200 00000002 0201 41420000 0B16"},
  };
  for (const auto& c : cases) {
    std::string log;
    std::string body = Statement(std::string(c.line) + "\r\n", &log);
    EXPECT_EQ(body, Packed(c.code)) << c.line;
    EXPECT_EQ(log, "") << c.line;
  }
}

TEST_F(CompilerTest, NamesOfLibraryFunctionsAreKeptForThem) {
  // The entries follow the header, so room for one is added to its size. Memory from calloc needs
  // std::free as the deleter, and its zeros leave argumentTypes[0] at 0, the integer type, which
  // agrees with A% in the body.
  auto fnc = std::unique_ptr<MKC_FNC, void (*)(void*)>(
      static_cast<MKC_FNC*>(std::calloc(1, sizeof(MKC_FNC) + sizeof(FNC_ENTRY))), std::free);
  fnc->count = 1;
  std::strcpy(fnc->entries[0].name, "F1");
  fnc->entries[0].returnType = 1;
  fnc->entries[0].argumentCount = 1;
  fnc->entries[0].body = "FUNCTION F1(A%)\r\nF1 = A%\r\nEND FUNCTION\r\n";
  // The fixture gets a bare pointer while fnc keeps ownership, so fnc must outlive both compiles.
  // The pointer is set before Bind, as with the other records changed in these tests.
  functions = fnc.get();
  Bind();
  // Two arguments against the library's one: the name alone is enough for a refusal.
  Compiled r = CompileOne(Lines({"DECLARE F1(A, B)"}));
  EXPECT_EQ(r.log, "Screen[SCR1].Parts[P1] Line[1] : A function with the same name has already been defined.(EC059)\n");
  // A definition with the very same argument list is refused as well, under another code than the
  // declaration.
  r = CompileOne(Lines({"FUNCTION F1(A%)", "END FUNCTION"}));
  EXPECT_EQ(r.log,
            "Screen[SCR1].Parts[P1] Line[1] : A function with the same name already exists in the library functions.(EC067)\n"
            "      F1\n");
}

TEST_F(CompilerTest, DevicesAreRefusedWhereNoBuiltinTakesThem) {
  const struct {
    const char* line;
    const char* log;
  } cases[] = {
      {"X% = LEN(1~D100)", "Screen[SCR1].Parts[P1] Line[2] : Argument cannot be device name.(EC074)\n      LEN\n"},
      {"PRINT 1~D100", "Screen[SCR1].Parts[P1] Line[2] : Argument cannot be device name.(EC074)\n"},
  };
  for (const auto& c : cases) {
    Compiled r = CompileOne(Lines({"CONF", c.line, "END CONF"}), "P1", "SCR1", 7);
    EXPECT_EQ(r.log, c.log) << c.line;
    EXPECT_EQ(r.result, -2) << c.line;
  }
}

// The table opens with a two-byte count, low byte first. Each variable then has 75 fixed bytes,
// followed by its initial value if it has one. B% adds 8 to backup alone and G$ adds 32 to other
// alone.
TEST_F(CompilerTest, GlobalVariablesOfAllScreensBecomeTheSystemCode) {
  // Two records: a BACKUP integer with an initial value and a GLOBAL string of size 21.
  plat::Bytes t = {2, 0};
  // Appends one record to t, so the number of calls must match the count at its start. Only the
  // low byte of size is stored, so it must stay below 256, and the name must fit before the type
  // at 22.
  auto record = [&](const char* name, uint8_t type, uint16_t size, uint32_t word, plat::Bytes init) {
    plat::Bytes r(75, 0);
    std::memcpy(r.data(), name, std::strlen(name));
    r[22] = type;
    r[23] = static_cast<uint8_t>(size);
    // Low byte first: 0xA5000000 is stored as 00 00 00 A5, yet it shows as A5000000 in the system
    // code.
    r[47] = static_cast<uint8_t>(word);
    r[48] = static_cast<uint8_t>(word >> 8);
    r[49] = static_cast<uint8_t>(word >> 16);
    r[50] = static_cast<uint8_t>(word >> 24);
    r[71] = static_cast<uint8_t>(init.size());
    r.insert(r.end(), init.begin(), init.end());
    t.insert(t.end(), r.begin(), r.end());
  };
  record("B%", 0, 0, 0xA5000000, {0, 0, 0, 7});
  record("G$", 2, 21, 0xA1200000, {});
  uint32_t backup = 0, other = 0;
  StartScreen();
  EXPECT_EQ(compiler->CompileGlobalVariablesPob(t, backup, other), 0);
  EXPECT_EQ(backup, 8u);
  EXPECT_EQ(other, 32u);
  EXPECT_EQ(Hex(compiler->systemCode),
            Packed("010E 0104 A5000000 00000007 010F 010A 0102 A1200000 0015 010B 0010"));
}

TEST_F(CompilerTest, GlobalArraysTakeTheirDimensionsAndElementsInTheStorageSizes) {
  plat::Bytes t = {3, 0};
  // Unlike the record above, this one sets the number of dimensions at 25 and the first dimension
  // at 27, and has no initial value: the length at 71 stays 0. Types 4 and 6 are the integer and
  // string types, 0 and 2, with 4 added for an array.
  auto record = [&](const char* name, uint8_t type, uint16_t size, uint16_t dims, uint16_t dim0, uint32_t word) {
    plat::Bytes r(75, 0);
    std::memcpy(r.data(), name, std::strlen(name));
    r[22] = type;
    r[23] = static_cast<uint8_t>(size);
    r[25] = static_cast<uint8_t>(dims);
    r[27] = static_cast<uint8_t>(dim0);
    for (int i = 0; i < 4; ++i) r[47 + i] = static_cast<uint8_t>(word >> (8 * i));
    t.insert(t.end(), r.begin(), r.end());
  };
  record("A%", 4, 0, 1, 11, 0xA1010000);   // (1 + 11) x 4 + 12
  record("S$", 6, 21, 1, 11, 0xA1210001);  // 11 x (20 + 4) + 4 + 12
  record("K!", 1, 0, 0, 0, 0xA5100000);    // a backup scalar: 8
  uint32_t backup = 0, other = 0;
  StartScreen();
  EXPECT_EQ(compiler->CompileGlobalVariablesPob(t, backup, other), 0);
  EXPECT_EQ(backup, 8u);
  EXPECT_EQ(other, 60u + 280u);
}

}  // namespace
}  // namespace kiltrum::compiler::testing
