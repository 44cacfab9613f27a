// The bound on a parse's tokens, nodes and error recoveries by the program's size.
#include <gtest/gtest.h>

#include "buildlib/compiler/common/parse_budget.h"

namespace kiltrum::compiler::testing {
namespace {

TEST(ParseBudget, TokensAndNodesAreBoundedByTheProgramsSize) {
  const size_t characters = 100;
  const struct {
    bool tokens;
    size_t allowed;
  } cases[] = {
      {true, ParseBudget::kTokensPerCharacter * characters + ParseBudget::kSlack},
      {false, ParseBudget::kNodesPerCharacter * characters + ParseBudget::kSlack},
  };
  for (const auto& c : cases) {
    ParseBudget b;
    b.Start(characters);
    for (size_t i = 0; i < c.allowed; ++i) ASSERT_TRUE(c.tokens ? b.Token() : b.Node()) << i;
    EXPECT_FALSE(b.Spent());
    EXPECT_FALSE(c.tokens ? b.Token() : b.Node());
    EXPECT_TRUE(b.Spent());
    EXPECT_FALSE(b.Token());  // spent stays spent
    EXPECT_FALSE(b.Node());
    b.Start(characters);  // a new program starts afresh
    EXPECT_FALSE(b.Spent());
    EXPECT_TRUE(b.Token());
  }
}

TEST(ParseBudget, NodesOutsideAParseAreNotCounted) {
  ParseBudget b;
  for (size_t i = 0; i < 4 * ParseBudget::kSlack; ++i) ASSERT_TRUE(b.Node());  // before any parse
  b.Start(0);
  b.Finish();
  for (size_t i = 0; i < 4 * ParseBudget::kSlack; ++i) ASSERT_TRUE(b.Node());  // after one
  EXPECT_EQ(b.Nodes(), 0u);
}

TEST(ParseBudget, ARecoveryThatReadsNothingSpendsTheBudget) {
  ParseBudget b;
  b.Start(50);
  EXPECT_TRUE(b.SyntaxError(0));
  EXPECT_TRUE(b.SyntaxError(7));
  EXPECT_TRUE(b.SyntaxError(12));
  EXPECT_FALSE(b.SyntaxError(12));  // nothing read since the last error
  EXPECT_TRUE(b.Spent());
  b.Start(50);
  EXPECT_TRUE(b.SyntaxError(3));
  EXPECT_FALSE(b.SyntaxError(2));  // read back behind it
}

}  // namespace
}  // namespace kiltrum::compiler::testing
