// Every row of the built-in tables compiles a well-typed call to its own instruction word.
#include <cstdio>

#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

// An argument of the first type the set accepts: a variable when the set asks for one.
std::string Argument(uint8_t set, int index) {
  // The bits are tested in a fixed order: integer, real, string, then identifier. A set with
  // kArgVar and kArgInt at index 2 gives "V2%", and the index keeps two variables of one call
  // apart.
  const char* suffix = (set & kArgInt) ? "%" : (set & kArgReal) ? "!" : (set & kArgString) ? "$" : "@";
  if (set & kArgVar) return "V" + std::to_string(index) + suffix;
  if (set & kArgInt) return "1";
  if (set & kArgReal) return "1.5";
  if (set & kArgString) return "\"A\"";
  return ".P1.C";
}

std::string WordHex(uint16_t w) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", w);
  return b;
}

TEST_F(CompilerTest, EveryTableRowCompilesToItsWord) {
  EXPECT_EQ(CompilerPob::Functions().size(), 89u);
  EXPECT_EQ(CompilerPob::Commands().size(), 152u);
  int checked = 0;
  for (bool functions : {true, false}) {
    for (const BuiltinRow& row : functions ? CompilerPob::Functions() : CompilerPob::Commands()) {
      // Rows with any other handling are left out and do not count as checked.
      if (row.handling != Handling::Generic && row.handling != Handling::ByType) continue;
      std::string args;
      for (int i = 0; i < row.argCount; ++i) args += (i ? ", " : "") + Argument(row.args[i], i);
      std::string call = std::string(row.name) + (functions ? "(" + args + ")" : " " + args);
      uint16_t word = row.word;
      if (row.handling == Handling::ByType) {
        // byArg counts from 1. The types are tested in the same order as in Argument, so the
        // expected word fits the argument that was written.
        uint8_t set = row.args[row.byArg - 1];
        word = (set & kArgInt) ? row.wordInt : (set & kArgReal) ? row.wordReal
             : (set & kArgString) ? row.wordString : row.wordId;
      }
      std::string log;
      std::string body = Statement(call + "\r\n", &log);
      // A function called as a statement leaves a result, and 0204 follows its word.
      std::string tail = WordHex(word) + (row.result != kTypeNone ? "0204" : "");
      EXPECT_EQ(log, "") << call;
      // A shorter body would make the subtraction below wrap around and substr throw.
      ASSERT_GE(body.size(), tail.size()) << call;
      EXPECT_EQ(body.substr(body.size() - tail.size()), tail) << call;
      ++checked;
    }
  }
  // Keeps the test from passing when most rows are skipped.
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace kiltrum::compiler::testing
