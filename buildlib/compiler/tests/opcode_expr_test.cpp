// Operation-code expressions: text and requested result kind -> instruction words (big-endian
// hex, one group per word or constant), the byte orders of the two entries, and the refusals.
#include <gtest/gtest.h>

#include "buildlib/compiler/opcode_expr.h"
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

constexpr int kReal = kOperationReal;
constexpr int kInt = kOperationInteger;

// A refusal comes back as text with its reason, so a failed comparison in the table shows why the
// expression was turned down instead of an empty code.
std::string Words(const std::string& text, int kind, plat::Endian order = plat::Endian::Big) {
  OperationCode c = CompileOperationCode(text, kind, order);
  if (c.result != 0) return "refused: " + c.reason;
  return plat::Hex(c.code);
}

// X*0.5 with an integer result shows the scheme: 60000503 multiplies X by the constant that
// follows, 3F000000 is 0.5 in single precision, 80000A00 turns the real product into an integer
// and 00000000 ends the code. In the top digit, 8 marks a real first operand, 4 a real second one
// and 2 a real result. Operations on two constants are folded, with integer division cut toward
// zero: -7/2 gives FFFFFFFD, which is -3. X*2*3 stays two steps because it groups as (X*2)*3.
TEST(OperationCode, KnownAnswers) {
  struct Case {
    const char* text;
    // The kind wanted, not that of the text: X alone gets 20000A00 added when a real is asked for.
    int kind;
    const char* words;
  } cases[] = {
      {"X", kReal, "00000900 20000A00 00000000"},
      {"X", kInt, "00000900 00000000"},
      {"X*2", kInt, "00000503 00000002 00000000"},
      {"2*X", kInt, "00000603 00000002 00000000"},
      {"X*0.5", kInt, "60000503 3F000000 80000A00 00000000"},
      {"(1+2)*X", kInt, "00000603 00000003 00000000"},
      {"-5", kInt, "00000800 FFFFFFFB 00000000"},
      {"-X", kInt, "00000905 00000000"},
      {"7/2", kInt, "00000800 00000003 00000000"},
      {"-7/2", kInt, "00000800 FFFFFFFD 00000000"},
      {"7/2.0", kReal, "A0000800 40600000 00000000"},
      {"1e1*X", kReal, "A0000603 41200000 00000000"},
      {" \tX \t* 2 ", kInt, "00000503 00000002 00000000"},
      // Unary minus binds tightest; binary operators group to the left.
      {"-X*2", kInt, "00000905 00000103 00000002 00000000"},
      {"X+2-3", kInt, "00000501 00000002 00000102 00000003 00000000"},
      {"2*3*X", kInt, "00000603 00000006 00000000"},
      {"X*2*3", kInt, "00000503 00000002 00000103 00000003 00000000"},
      {"X+2*3", kInt, "00000501 00000006 00000000"},
      // Operand modes.
      {"X*0.1+5", kReal, "60000503 3DCCCCCD A0000101 00000005 00000000"},
      {"X+X", kInt, "00000701 00000000"},
      {"(X*2)/X", kInt, "00000503 00000002 00000204 00000000"},
      {"X-(X*2)", kInt, "00000900 00000503 00000002 00000402 00000000"},
      {"3-X*2", kInt, "00000800 00000003 00000503 00000002 00000402 00000000"},
      {"(X+1)*(X+2)", kInt, "00000501 00000001 00000501 00000002 00000403 00000000"},
      {"-(X+1)", kReal, "00000501 00000001 00000A05 20000A00 00000000"},
      {"-(X*0.5)", kInt, "60000503 3F000000 A0000A05 80000A00 00000000"},
      {"X/X", kInt, "00000704 00000000"},
      {"2-X", kInt, "00000602 00000002 00000000"},
      {"(X)", kInt, "00000900 00000000"},
      {"--5", kInt, "00000800 00000005 00000000"},
      {"-(-X)", kInt, "00000905 00000A05 00000000"},
      // The real bits name the operands and the result of each word.
      {"X-2.5", kReal, "60000502 40200000 00000000"},
      {"0.5*X", kReal, "A0000603 3F000000 00000000"},
      {"X*2-0.5", kReal, "00000503 00000002 60000102 3F000000 00000000"},
      {"X*0.5-X", kReal, "60000503 3F000000 A0000202 00000000"},
      {"0.5-X*2", kReal, "A0000800 3F000000 00000503 00000002 A0000402 00000000"},
      {"(X*0.5)*(X+1)", kReal, "60000503 3F000000 00000501 00000001 A0000403 00000000"},
      {"(X+1)*(X*0.5)", kReal, "00000501 00000001 60000503 3F000000 60000403 00000000"},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (char ch : std::string(c.words))
      if (ch != ' ') expected.push_back(ch);
    EXPECT_EQ(Words(c.text, c.kind), expected) << c.text;
  }
}

TEST(OperationCode, Refusals) {
  std::string deep(300, '(');
  deep += "X" + std::string(300, ')');
  std::string code201 = "1-X";  // 16 outer "1-(...)" make 204 bytes of code, 15 make 192
  // 1-X takes 8 bytes and the end word 4. Each wrap adds 12: a push of the constant 1 (8) and a
  // subtraction (4). So 16 wraps make 12 + 16 x 12 = 204.
  for (int i = 0; i < 16; ++i) code201 = "1-(" + code201 + ")";
  std::string nodes51 = "X";      // 26 leaves and 25 operations
  for (int i = 0; i < 25; ++i) nodes51 += "+X";
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"X+", "syntax error"},
      {"X)", "syntax error"},
      {"(X", "syntax error"},
      {"X.5", "syntax error"},
      {".5", "syntax error"},
      {"X 5", "syntax error"},
      {"Y", "syntax error"},
      {"", "syntax error"},
      {"1/0", "division by zero"},
      {"X*(2/0)", "division by zero"},
      {"1/0.0", "division by zero"},
      {"123456789012345678901234", "number too long"},
      {"2147483648", "number out of range"},
      {nodes51, "can not assign node memory."},
      {code201, "code too long"},
      {deep, "expression too deep"},
  };
  for (const Case& c : cases) {
    OperationCode r = CompileOperationCode(c.text, kInt, plat::Endian::Big);
    EXPECT_EQ(r.result, -1) << c.text;
    EXPECT_EQ(r.reason, c.reason) << c.text;
    // A refusal must hand back no partial code, even for an expression that is well formed and
    // merely too long.
    EXPECT_TRUE(r.code.empty()) << c.text;
  }
  // Just inside the limits.
  EXPECT_EQ(CompileOperationCode(nodes51.substr(2), kInt, plat::Endian::Big).result, 0);
  // Cutting off the first "1-(" and the last ")" leaves 15 wraps: 12 + 15 x 12 = 192 bytes.
  EXPECT_EQ(CompileOperationCode(code201.substr(3, code201.size() - 4), kInt, plat::Endian::Big).code.size(), 192u);
  // The point counts toward the length: 23 digits and a point are refused, 22 and a point pass.
  // The point also makes the number real, so the integer range that stops 2147483648 does not
  // apply.
  EXPECT_EQ(CompileOperationCode("12345678901234567890123.", kReal, plat::Endian::Big).result, -1);
  EXPECT_EQ(CompileOperationCode("1234567890123456789012.", kReal, plat::Endian::Big).result, 0);
}

// The POB entry writes in the panel's byte order, the first-generation entry always big-endian.
TEST_F(CompilerTest, OperationCodeByteOrders) {
  // One buffer serves all the calls, so the exact comparisons also show that each call replaces
  // what was in it.
  plat::Bytes code;
  EXPECT_EQ(CompileOperationCodePob(session, "X*0.5", kInt, code), 0);
  EXPECT_EQ(plat::Hex(code), "600005033F00000080000A0000000000");
  EXPECT_EQ(CompileOperationCodePac("X", kInt, code), 0);
  EXPECT_EQ(plat::Hex(code), "0000090000000000");

  project.ext.panelModel = 650;
  Bind();
  ASSERT_TRUE(session.IsLittleEndianModel());
  EXPECT_EQ(CompileOperationCodePob(session, "X", kInt, code), 0);
  EXPECT_EQ(plat::Hex(code), "0009000000000000");
  EXPECT_EQ(CompileOperationCodePob(session, "X*0.5", kInt, code), 0);
  // Each four-byte group is reversed on its own, constants too: 60000503 becomes 03050060 and
  // 3F000000 becomes 0000003F.
  EXPECT_EQ(plat::Hex(code), "030500600000003F000A008000000000");
  EXPECT_EQ(CompileOperationCodePac("X", kInt, code), 0);
  EXPECT_EQ(plat::Hex(code), "0000090000000000");
  // The buffer still holds the last good code here, and a failed call must empty it.
  EXPECT_EQ(CompileOperationCodePob(session, "X+", kInt, code), -1);
  EXPECT_TRUE(code.empty());
}

}  // namespace
}  // namespace kiltrum::compiler::testing
