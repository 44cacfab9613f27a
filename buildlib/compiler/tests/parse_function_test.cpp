// The editor's check of one library function: the error file and the returned declaration.
#include <fstream>
#include <sstream>

#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

class ParseFunctionTest : public CompilerTest {
 protected:
  // Each call starts from a cleared entry and no error file, so what a test finds afterwards comes
  // from this call. The 7 in origin is a mark that shows whether the check leaves that field
  // alone. The entry holds only a pointer to body, which must live through the call.
  int Check(const char* body) {
    std::memset(&entry, 0, sizeof entry);
    entry.origin = 7;
    entry.body = body;
    std::filesystem::remove(errorPath());
    return ParseFunctionImpl(session, errorPath().c_str(), &entry, &project.head, registrations.get(),
                             nullptr, nullptr, nullptr, nullptr);
  }
  std::string errorPath() const { return folder + "FUNCTION.ERR"; }
  // An absent file reads as empty text, so tests that care about the difference ask for the file
  // itself with exists.
  std::string ErrorFile() const {
    std::ifstream f(errorPath(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  FNC_ENTRY entry{};
};

TEST_F(ParseFunctionTest, ADeclaredFunctionIsHandedBack) {
  EXPECT_EQ(Check("FUNCTION F(A%, B%)\r\nF = A% / B%\r\nEND FUNCTION\r\n"), 1);
  EXPECT_STREQ(entry.name, "F");
  EXPECT_EQ(entry.kind, 1);
  // Type 1 is what a name without a suffix gets; F% would give 0, as A% and B% do below.
  EXPECT_EQ(entry.returnType, 1);
  EXPECT_EQ(entry.argumentCount, 2);
  EXPECT_EQ(entry.argumentTypes[0], 0);
  EXPECT_EQ(entry.argumentTypes[1], 0);
  EXPECT_EQ(entry.origin, 7);  // never touched
  // A check without messages still creates the file and leaves it empty.
  EXPECT_TRUE(std::filesystem::exists(errorPath()));
  EXPECT_EQ(ErrorFile(), "");
  EXPECT_EQ(session.log.length, 0u);
}

TEST_F(ParseFunctionTest, ErrorsGoToTheErrorFile) {
  EXPECT_EQ(Check("FUNCTION F%(A%)\r\nF% = A% +\r\nEND FUNCTION\r\n"), 0);
  EXPECT_EQ(ErrorFile(), "Screen[FUNCTION].Parts[] Line[2] : Z-BASIC description error(EC006)\n");
  EXPECT_STREQ(entry.name, "F%");  // the declaration is handed back all the same
  EXPECT_EQ(entry.returnType, 0);
}

TEST_F(ParseFunctionTest, PlcDevicesAndSecondBlocksAreRefused) {
  EXPECT_EQ(Check("FUNCTION F()\r\nF = 1~D100\r\nEND FUNCTION\r\n"), 0);
  EXPECT_NE(ErrorFile().find("Line[2] : PLC device cannot be used in a library function.(EC041)\n"),
            std::string::npos);
  // The second block is reported at its own FUNCTION line, the third of the body.
  EXPECT_EQ(Check("FUNCTION F()\r\nEND FUNCTION\r\nFUNCTION G()\r\nEND FUNCTION\r\n"), 0);
  EXPECT_EQ(ErrorFile(), "Screen[FUNCTION].Parts[] Line[3] : Only one function block can be defined.(EC051)\n");
}

TEST_F(ParseFunctionTest, WarningsAloneStillCompileAndTheLastDeclarationIsHandedBack) {
  // Not every message turns the result to 0: the name that is too long is logged, yet the result
  // is 1.
  EXPECT_EQ(Check("FUNCTION F()\r\nF = ABCDEFGHIJKLMNOPQRSTUVW\r\nEND FUNCTION\r\n"), 1);
  EXPECT_EQ(ErrorFile(), "Screen[FUNCTION].Parts[] Line[2] : Name too long(EC008)\n");
  // The DECLARE comes after the function and takes its place in entry: F gives way to G%.
  EXPECT_EQ(Check("FUNCTION F()\r\nEND FUNCTION\r\nDECLARE G%(A%, B$)\r\n"), 1);
  EXPECT_STREQ(entry.name, "G%");
  EXPECT_EQ(entry.returnType, 0);
  EXPECT_EQ(entry.argumentCount, 2);
  EXPECT_EQ(entry.argumentTypes[0], 0);
  EXPECT_EQ(entry.argumentTypes[1], 2);
}

TEST_F(ParseFunctionTest, ABodyWithoutAFunctionDeclaresNothing) {
  // A result of 0 can come without a message: here nothing is declared and the file is empty.
  EXPECT_EQ(Check("' only a comment\r\n"), 0);
  EXPECT_EQ(ErrorFile(), "");
}

TEST_F(ParseFunctionTest, AnEmptyBodyCreatesNoErrorFile) {
  // The -1 sets an empty body apart from a failed check. Check has removed any older file, so one
  // found afterwards would be new.
  EXPECT_EQ(Check(""), -1);
  EXPECT_FALSE(std::filesystem::exists(errorPath()));
}

TEST_F(ParseFunctionTest, ABodyWithoutItsLastLineEndIsChecked) {
  // The function lists hold bodies so: the file's separator line follows the last line.
  EXPECT_EQ(Check("FUNCTION F(A%)\r\nF = A% * 2\r\nEND FUNCTION"), 1);
  EXPECT_EQ(ErrorFile(), "");
  EXPECT_STREQ(entry.name, "F");
  EXPECT_EQ(Check("FUNCTION F(A%)\r\nF = A% * 2\r\nEND FUNCTION\r"), 1);
  EXPECT_EQ(ErrorFile(), "");
}

TEST_F(ParseFunctionTest, ALoneLeadByteAtTheEndEndsTheText) {
  // A double-byte lead byte whose second byte is missing: the check ends with a syntax error.
  for (const char* body : {"FUNCTION F()\r\nF = 1\r\nEND FUNCTION\r\n\xE9",
                           "FUNCTION F()\r\nF = A\x81", "FUNCTION F()\r\nF = .\x9F", "\xFC"}) {
    EXPECT_EQ(Check(body), 0) << body;
    EXPECT_NE(ErrorFile().find("Z-BASIC description error(EC006)\n"), std::string::npos) << ErrorFile();
  }
}

TEST_F(ParseFunctionTest, AnUnwritableErrorFileLosesOnlyTheMessages) {
  std::memset(&entry, 0, sizeof entry);
  entry.body = "FUNCTION F()\r\nF = 1 +\r\nEND FUNCTION\r\n";
  // The folder of this path does not exist, so the file cannot be created. The syntax error still
  // gives 0, the same result as with a writable file.
  EXPECT_EQ(ParseFunctionImpl(session, (folder + "no/such/dir/F.ERR").c_str(), &entry, &project.head,
                              registrations.get(), nullptr, nullptr, nullptr, nullptr),
            0);
}

}  // namespace
}  // namespace kiltrum::compiler::testing
