#include "platform/ui/res_script.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(ResScript, TokensOfEveryKind) {
  ResScript s = ParseResScript(
      "  # a comment line\n"
      "\n"
      "dialog 243 0x1F -7 \"Bro\\\"wse\\n\\t\\\\x\\r\" style=0x2000 label=\"a # b\" kind=edit  # tail\n");
  ASSERT_TRUE(s.errors.empty()) << s.errors[0];
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_EQ(s.lines[0].lineNumber, 3);
  const auto& t = s.lines[0].tokens;
  ASSERT_EQ(t.size(), 8u);
  EXPECT_TRUE(t[0].IsWord("dialog"));
  EXPECT_EQ(t[1].kind, ResToken::Kind::Number);
  EXPECT_EQ(t[1].number, 243);
  EXPECT_EQ(t[2].number, 0x1F);
  EXPECT_EQ(t[3].number, -7);
  EXPECT_EQ(t[4].kind, ResToken::Kind::Text);
  EXPECT_EQ(t[4].text, "Bro\"wse\n\t\\x\r");
  EXPECT_EQ(t[5].key, "style");
  EXPECT_EQ(t[5].number, 0x2000);
  EXPECT_EQ(t[6].key, "label");
  EXPECT_EQ(t[6].text, "a # b");
  EXPECT_EQ(t[7].key, "kind");
  EXPECT_EQ(t[7].kind, ResToken::Kind::Word);
  EXPECT_FALSE(t[7].IsWord("edit"));  // a keyed value is not a bare word
}

TEST(ResScript, BadLinesAreReportedAndSkipped) {
  ResScript s = ParseResScript("1 \"open\n2 \"bad \\q escape\"\n3 \"fine\"\n=4\n5 x=\n");
  ASSERT_EQ(s.errors.size(), 4u);
  EXPECT_EQ(s.errors[0], "line 1: unterminated text");
  EXPECT_EQ(s.errors[1], "line 2: unknown escape \\q");
  EXPECT_EQ(s.errors[2].rfind("line 4:", 0), 0u);
  EXPECT_EQ(s.errors[3].rfind("line 5:", 0), 0u);
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_EQ(s.lines[0].lineNumber, 3);
}

TEST(StringTable, FindsByIdAndReportsBadEntries) {
  StringTable t(
      "20 \"twenty\"\n"
      "10 \"ten\"\n"
      "20 \"again\"\n"
      "30 word\n"
      "40\n"
      "50 \"\"\n"
      "60 name=Sixty \"sixty\"\n"
      "70 \"seventy\" name=Seventy\n");
  ASSERT_NE(t.Find(10), nullptr);
  EXPECT_EQ(*t.Find(10), "ten");
  EXPECT_EQ(*t.Find(20), "twenty");  // the first of a repeated id holds
  EXPECT_EQ(t.Find(30), nullptr);
  EXPECT_EQ(t.Find(99), nullptr);
  ASSERT_NE(t.Find(50), nullptr);
  EXPECT_EQ(*t.Find(50), "");
  ASSERT_NE(t.Find(60), nullptr);
  EXPECT_EQ(*t.Find(60), "sixty");  // the name is for the generated header only
  EXPECT_EQ(t.Ids(), (std::vector<uint32_t>{10, 20, 50, 60}));
  ASSERT_EQ(t.errors().size(), 4u);
  EXPECT_EQ(t.errors()[0], "line 4: expected <id> [name=<Name>] \"<text>\"");
  EXPECT_EQ(t.errors()[1], "line 5: expected <id> [name=<Name>] \"<text>\"");
  EXPECT_EQ(t.errors()[2], "line 8: expected <id> [name=<Name>] \"<text>\"");
  EXPECT_EQ(t.errors()[3], "id 20 appears more than once");
}

}  // namespace
}  // namespace plat
