/*
 * Checks the reading of resource scripts at its two lower levels. ParseResScript cuts text into
 * lines of typed tokens, drops comments and blank lines, and collects errors by line number while
 * it goes on with the next line. StringTable builds on the same format: it accepts an id, an
 * optional name and a text, and finds texts by id. Both report errors as data, so one bad line
 * does not cost the others.
 */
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
  // Blank and comment lines give no entry but still count, so the number matches what an editor
  // shows.
  EXPECT_EQ(s.lines[0].lineNumber, 3);
  const auto& t = s.lines[0].tokens;
  // A keyed value such as style=0x2000 is one token holding both key and value, which makes eight
  // tokens; the tail comment adds none.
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
  // The # here stands inside quotes and belongs to the text; only one outside quotes starts a
  // comment.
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
  // rfind with position 0 tests for a prefix, which leaves the wording after the line number free.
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
  // The entry for 30 has a bare word where a quoted text belongs, so the id is not entered at all.
  EXPECT_EQ(t.Find(30), nullptr);
  EXPECT_EQ(t.Find(99), nullptr);
  // An empty text is a valid entry, so Find must return a pointer to an empty string and not
  // nullptr.
  ASSERT_NE(t.Find(50), nullptr);
  EXPECT_EQ(*t.Find(50), "");
  ASSERT_NE(t.Find(60), nullptr);
  EXPECT_EQ(*t.Find(60), "sixty");  // the name is for the generated header only
  // Ids come back in ascending order, not in script order. 70 is absent because its name stands
  // after the text, where it is not allowed.
  EXPECT_EQ(t.Ids(), (std::vector<uint32_t>{10, 20, 50, 60}));
  ASSERT_EQ(t.errors().size(), 4u);
  EXPECT_EQ(t.errors()[0], "line 4: expected <id> [name=<Name>] \"<text>\"");
  EXPECT_EQ(t.errors()[1], "line 5: expected <id> [name=<Name>] \"<text>\"");
  EXPECT_EQ(t.errors()[2], "line 8: expected <id> [name=<Name>] \"<text>\"");
  // Repeated ids are reported after the lines of the wrong shape and name the id, not a line.
  EXPECT_EQ(t.errors()[3], "id 20 appears more than once");
}

// Lines near the table's usual form: each reads as the general format says, whichever way it is read.
TEST(StringTable, LinesNearTheUsualForm) {
  const std::string shape = ": expected <id> [name=<Name>] \"<text>\"";
  // Exactly one of text and error is set in each case: a line is either read in full or gives one
  // error and no entry.
  struct Case {
    const char* line;
    const char* text;   // the text found under id 7, or nullptr
    const char* error;  // the one error, or nullptr
  } cases[] = {
      {"7 \"plain\"", "plain", nullptr},
      {"  7\t\"tabs\" \r", "tabs", nullptr},
      {"007 \"leading zeros\"", "leading zeros", nullptr},
      {"7 name=Seven \"named\"  # comment", "named", nullptr},
      {"7 \"a\"# at once", "a", nullptr},
      {"7 \"esc \\\" \\\\ \\n\"", "esc \" \\ \n", nullptr},
      {"7\"joined\"", "joined", nullptr},
      {"+7 \"signed\"", "signed", nullptr},
      {"0x7 \"hex\"", "hex", nullptr},
      {"7 name=Seven\"joined\"", "joined", nullptr},
      {"7 name=_x9 \"underscore\"", "underscore", nullptr},
      {"7 name=9 \"numeric name\"", nullptr, "line 1" },
      {"7 name=\"quoted\" \"x\"", nullptr, "line 1"},
      {"7 title=Seven \"other key\"", nullptr, "line 1"},
      {"7 \"a\" \"b\"", nullptr, "line 1"},
      {"7 \"a\"b", nullptr, "line 1"},
      {"-7 \"negative\"", nullptr, "line 1"},
      {"7 \"bad \\q\"", nullptr, "line 1: unknown escape \\q"},
      {"7 \"open", nullptr, "line 1: unterminated text"},
      {"7 name= \"x\"", nullptr, "line 1: value expected after '='"},
      {"7 name=A=B \"x\"", nullptr, "line 1: value expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    StringTable t(std::string("# head\n\n") + c.line + "\n");
    const std::string* found = t.Find(7);
    if (c.text) {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, c.text);
    } else {
      EXPECT_EQ(found, nullptr);
    }
    if (!c.error) {
      EXPECT_TRUE(t.errors().empty());
      continue;
    }
    ASSERT_EQ(t.errors().size(), 1u);
    std::string want = c.error;
    if (want == "line 1") want += shape;
    EXPECT_EQ(t.errors()[0], std::string("line 3") + want.substr(6));
  }
}

TEST(StringTable, IdsUpToThirtyTwoBitsAndErrorsInOrder) {
  // 4294967295 is the largest value of 32 bits. One more must be refused and not wrap round to id
  // 0.
  StringTable t(
      "4294967295 \"max\"\n"
      "4294967296 \"too big\"\n"
      "99999999999 \"far too big\"\n"
      "5 \"open\n"
      "6 \"fine\"\n");
  ASSERT_NE(t.Find(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(t.Ids(), (std::vector<uint32_t>{6, 0xFFFFFFFFu}));
  // Lines that do not read come first, then lines of the wrong shape.
  EXPECT_EQ(t.errors(), (std::vector<std::string>{"line 4: unterminated text", "line 2: expected <id> [name=<Name>] \"<text>\"",
                                                  "line 3: expected <id> [name=<Name>] \"<text>\""}));
}

}  // namespace
}  // namespace plat
