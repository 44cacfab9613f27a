// Template references read as their values; unusable ones comment out their line.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include "buildlib/compiler/common/source_reader.h"
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

std::string ReadAll(SourceReader& r) {
  std::string s;
  for (int c = r.Get(); c != 0; c = r.Get()) s.push_back(static_cast<char>(c));
  return s;
}

// A name given twice answers with its first pair.
std::vector<TemplatePair> Templates() { return {{"A", "D100"}, {"B", ""}, {"C", "X"}, {"A", "D200"}, {"B", "Y"}}; }

TEST(SourceReader, ReferencesReadAsTheirValues) {
  const struct {
    const char* text;
    const char* read;
  } cases[] = {
      {"X = [A] + 1\r\n", "X = D100 + 1\r\n"},
      {"Y = [B]\r\nZ = 1\r\n", "' = [B]\r\nZ = 1\r\n"},        // empty value: line dropped
      {"Y = [Q]\r\n", "' = [Q]\r\n"},                         // no such template
      {"Y = [a]\r\n", "' = [a]\r\n"},                         // names are case-sensitive
      {"S = \"[A]\" ' [A]\r\n", "S = \"[A]\" ' [A]\r\n"},     // strings and comments untouched
      {"[A][C][A]\r\n", "D100XD100\r\n"},
      {"X = [A\r\n", "X = [A\r\n"},                           // no closing bracket
  };
  for (const auto& c : cases) {
    SourceReader r;
    r.Load(c.text, Templates());
    EXPECT_EQ(ReadAll(r), c.read) << c.text;
  }
}

TEST(SourceReader, GivingCharactersBackCrossesTemplateBoundaries) {
  SourceReader r;
  r.Load("[C][A]Z", Templates());
  std::string forward = ReadAll(r);
  EXPECT_EQ(forward, "XD100Z");
  // Step back over everything and read it again.
  for (size_t i = 0; i < forward.size(); ++i) r.Unget();
  EXPECT_EQ(ReadAll(r), "XD100Z");
  SourceReader s;
  s.Load("Q[A]", Templates());
  EXPECT_EQ(s.Get(), 'Q');
  EXPECT_EQ(s.Get(), 'D');
  EXPECT_EQ(s.Origin().mode, 2);
  EXPECT_EQ(s.Origin().position, 1);
  s.Unget();
  s.Unget();
  EXPECT_EQ(s.Get(), 'Q');
  EXPECT_EQ(s.Origin().mode, 2);
  EXPECT_EQ(s.Origin().position, 0);
}

// A line whose unusable reference comments it out loses the "[" of an earlier reference on it to
// the quote: that reference is read as text, and stepping back over its "]" lands on the "]".
TEST(SourceReader, StepBackOverTheBracketOfACommentedOutReferenceLandsOnIt) {
  for (const char* value : {"0", "10"}) {
    SourceReader r;
    r.Load("[A] [Q]\r\n", {{"A", value}});
    EXPECT_EQ(r.Get(), '\'') << value;
    EXPECT_EQ(r.Get(), 'A') << value;
    EXPECT_EQ(r.Get(), ']') << value;
    r.Unget();
    EXPECT_EQ(r.Get(), ']') << value;
    EXPECT_EQ(r.Get(), ' ') << value;
  }
}

// Every character given back reads again as it read first, across references entered and not.
TEST(SourceReader, EachStepBackReadsTheSameCharacterAgain) {
  const char* texts[] = {"[A] [Q]\r\n", "X[C]Y[A]\r\n[C] [Q] [A]\r\n", "[\r<] [Q]\r\n[\r<]\r\n"};
  for (const char* text : texts) {
    SourceReader r;
    r.Load(text, {{"A", "D100"}, {"C", "X"}, {"\r<", "X"}});
    std::string once;
    // Bounded: a step back that lands elsewhere could read the same characters for ever.
    for (int c = r.Get(); c != 0 && once.size() < 64; c = r.Get()) {
      once.push_back(static_cast<char>(c));
      r.Unget();
      EXPECT_EQ(r.Get(), c) << text << " at " << once.size();
    }
    EXPECT_EQ(r.Consumed(), once.size()) << text;
    EXPECT_EQ(r.ExpandedSize(), once.size()) << text;
  }
}

// A run taken at once leaves the reader where as many Gets would: it stops before a reference
// and after `most` bytes, the reads and steps back after it go on alike, and the next byte of
// the text shows only while it is plain text.
TEST(SourceReader, ARunTakenAtOnceReadsAsTheSameBytesOneByOne) {
  bool letters[256] = {};
  for (int c = 'A'; c <= 'Z'; ++c) letters[c] = true;
  const struct {
    const char* text;
    size_t most;
    const char* run;
  } cases[] = {
      {"ABC[C]D\r\n", 10, "ABC"}, {"ABCDEF =", 4, "ABCD"}, {"[A]BC", 10, ""}, {"AB\nC", 10, "AB"}, {"", 10, ""},
  };
  for (const auto& c : cases) {
    SourceReader bulk, single;
    bulk.Load(c.text, Templates());
    single.Load(c.text, Templates());
    std::string run;
    EXPECT_EQ(bulk.TakeRun(letters, c.most, run), std::strlen(c.run)) << c.text;
    EXPECT_EQ(run, c.run) << c.text;
    for (size_t i = 0; i < run.size(); ++i) single.Get();
    EXPECT_EQ(bulk.Consumed(), single.Consumed()) << c.text;
    if (!run.empty()) {
      bulk.Unget();
      single.Unget();
    }
    EXPECT_EQ(ReadAll(bulk), ReadAll(single)) << c.text;
    EXPECT_EQ(bulk.lines(), single.lines()) << c.text;
  }
  SourceReader r;
  r.Load("Q[C]Z", Templates());
  EXPECT_EQ(r.PeekPlain(), 'Q');
  r.Get();
  EXPECT_EQ(r.PeekPlain(), -1);  // a reference is next
  r.Get();
  EXPECT_EQ(r.PeekPlain(), -1);  // inside the value
  r.Get();
  EXPECT_EQ(r.PeekPlain(), -1);  // the end
}

TEST(SourceReader, LineFeedsAreCountedAndUncountedWhenGivenBack) {
  SourceReader r;
  r.Load("A\nB\n", {});
  r.Get();
  r.Get();
  EXPECT_EQ(r.lines(), 1u);
  r.Unget();
  EXPECT_EQ(r.lines(), 0u);
}

TEST(SourceReader, TheTemplateBufferIsReadWithinItsLength) {
  plat::Bytes b = {2, 0, 2, 0, 0, 0, 'A', 0, 5, 0, 0, 0, 'D', '1', '0', '0', 0, 2, 0, 0, 0, 'B', 0,
                   99, 0, 0, 0, 'X'};
  std::vector<TemplatePair> t = DecodeTemplateBuffer(b);
  ASSERT_EQ(t.size(), 1u);  // the second value claims more bytes than the buffer holds
  EXPECT_EQ(t[0].name, "A");
  EXPECT_EQ(t[0].value, "D100");
}

TEST_F(CompilerTest, ATemplateLineCompilesLikeItsValue) {
  plat::Bytes tb = {1, 0, 2, 0, 0, 0, 'A', 0, 2, 0, 0, 0, '7', 0};
  StartScreen();
  compiler->templateBuffer = tb;
  Compiled a = Compile(Lines({"CONF", "X% = [A] + 1", "Y% = [B]", "END CONF"}));
  EXPECT_EQ(a.log, "");
  // X% = 7 + 1; the line of the empty reference is a comment.
  EXPECT_EQ(a.Body(), Packed("0200 41000000 0405 0200 A3000000 0206"));
}

// A template name holding a carriage return, on a line that an unusable reference comments out:
// the comment ends at the carriage return inside the name, and the build once read the rest of
// the line again for ever. The compile ends with the syntax error, having made few nodes; should
// it run away again, the child ends on its processor-time limit and the test fails.
TEST_F(CompilerTest, ADamagedTemplateLineEndsTheCompile) {
  auto child = [this] {
    const rlimit seconds{20, 20};
    setrlimit(RLIMIT_CPU, &seconds);
    StartScreen();
    compiler->templateBuffer = {1, 0, 3, 0, 0, 0, '\r', '<', 0, 2, 0, 0, 0, 'X', 0};
    Compiled c = Compile(Lines({"CONF", "[\r<] [Q]", "END CONF"}));
    const ParseBudget& budget = compiler->parseBudget();
    const bool bounded = !budget.Spent() && budget.Nodes() < 64;
    const bool failed = c.result == -2 && c.log.find("(EC006)") != std::string::npos && c.log.size() < 1024;
    std::_Exit(bounded && failed ? 0 : 1);
  };
  ASSERT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kiltrum::compiler::testing
