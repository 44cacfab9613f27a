/*
 * Checks how bracketed names are scanned out of program text, how a table stores a value for each
 * name, and how both the table and the text are written as memory blocks. The scan yields distinct
 * names in order of first use or an error code with a line number. Synchronising rebuilds the
 * table from the names in the text, keeping the values already known.
 */
#include <gtest/gtest.h>

#include "model/template_table.h"

namespace {

struct Scan {
  int error = 0, line = 0;
  std::vector<std::string> names;
};

Scan RunScan(std::string_view text) {
  Scan s;
  ScanTemplateRefs(s.error, s.line, s.names, text);
  return s;
}

TEST(TemplateScan, Cases) {
  std::string name32(32, 'N'), name33(33, 'N');
  std::string dbcs31(31, 'N');
  dbcs31 += "\x82\xA0";  // a double-byte character taking the name to 33 bytes
  std::string many;
  for (int i = 0; i < 65; ++i) many += "[N" + std::to_string(i) + "]\n";
  struct Case {
    std::string text;
    int error, line;
    std::vector<std::string> names;
  } cases[] = {
      {"A=[DEV1]+[DEV2]+[DEV1]", 0, 1, {"DEV1", "DEV2"}},
      {"'[NOT]\nB=[YES]", 0, 2, {"YES"}},
      {"A=\"[NOT]\"+[YES]", 0, 1, {"YES"}},
      {"A\n[X'Y]", 2, 2, {}},
      {"A\nB=[OPEN\nC", 4, 3, {}},
      {"[" + name32 + "]", 0, 1, {name32}},
      {"[" + name33 + "]", 3, 1, {}},
      {"[" + dbcs31 + "]", 3, 1, {}},
      {"[]", 0, 1, {""}},
      {many, 1, 65, {}},
  };
  for (const auto& c : cases) {
    Scan s = RunScan(c.text);
    EXPECT_EQ(s.error, c.error) << c.text;
    EXPECT_EQ(s.line, c.line) << c.text;
    // A failed scan may leave the names gathered so far, as the 64 left by the overlong list show,
    // so names are compared only on success.
    if (c.error == 0) {
      EXPECT_EQ(s.names, c.names) << c.text;
    }
  }
  EXPECT_EQ(RunScan(many).names.size(), 64u);
}

TEST(TemplateScan, ErrorText) {
  std::string out;
  FormatTemplateRefError(out, 2, 7);
  EXPECT_EQ(out, "on 7 line, <Comment existed in template.> error exists.");
  FormatTemplateRefError(out, 9, 1);
  EXPECT_EQ(out, "on 1 line, <?\?\?> error exists.");
}

TEST(TemplateTable, StoredFormAndListText) {
  TemplateTable t;
  ASSERT_EQ(t.Add("A", "X1"), 1);
  ASSERT_EQ(t.Add("B", ""), 1);
  // Lengths include the closing zero: 4 + 2 + 4 + 3 = 13 bytes for A and X1, 4 + 2 + 4 + 1 = 11
  // for B, and 16 for the header.
  EXPECT_EQ(t.GetImageSize(), 40u);
  plat::ByteWriter w;
  EXPECT_EQ(t.ToMemory(w), 40u);
  EXPECT_EQ(plat::Hex(w.data()),
            "04000000" "18000000" "0200" "0000" "00000000"
            "02000000" "4100" "03000000" "583100"
            "02000000" "4200" "01000000" "00");
  TemplateTable back;
  plat::ByteReader r(w.data());
  EXPECT_EQ(back.FromMemory(r), 40u);
  std::string n, v;
  ASSERT_EQ(back.GetAt(0, n, v), 1);
  EXPECT_EQ(n + "=" + v, "A=X1");
  TemplateTable one;
  one.Add("A", "X1");
  std::string list;
  one.GetListText(list);
  // Both columns are padded with spaces to 32 characters.
  EXPECT_EQ(list, "[A" + std::string(31, ' ') + "]-[X1" + std::string(30, ' ') + "]\r\n");
}

TEST(TemplateTable, LimitsOnAddAndRead) {
  TemplateTable t;
  for (int i = 0; i < 64; ++i) ASSERT_EQ(t.Add("N" + std::to_string(i), ""), 1);
  EXPECT_EQ(t.Add("extra", ""), 0);
  EXPECT_EQ(t.GetCount(), 64);
  EXPECT_EQ(t.SetValue("N5", "D5"), 1);
  EXPECT_EQ(t.SetValue("n5", "D5"), 0);  // names are case-sensitive
  EXPECT_EQ(t.SetValueAt(64, "x"), 0);

  TemplateTable small;
  small.Add("A", "X1");
  plat::ByteWriter w;
  small.ToMemory(w);
  // The name length is at 16, the name A with its zero at 20, and the value length at 22. A length
  // of 0 lacks even the closing zero; 34 would mean a 33-byte name.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {{"type", 0, 5}, {"count", 8, 65}, {"name length 0", 16, 0}, {"name length 34", 16, 34},
               {"value length past the body", 22, 9}};
  for (const auto& c : cases) {
    plat::Bytes bad = w.data();
    bad[c.at] = c.value;
    TemplateTable back;
    plat::ByteReader r(bad);
    EXPECT_EQ(back.FromMemory(r), 0u) << c.what;
  }
}

TEST(ProgramText, StoredForm) {
  ProgramText p;
  p.SetText("END");
  plat::ByteWriter w;
  EXPECT_EQ(p.ToMemory(w), 20u);
  EXPECT_EQ(plat::Hex(w.data()), "05000000" "04000000" "0100" "0000" "00000000" "454E4400");
  ProgramText back;
  plat::ByteReader r(w.data());
  EXPECT_EQ(back.FromMemory(r), 20u);
  EXPECT_EQ(back.Text(), "END");
  plat::Bytes noZero = w.data();
  // Byte 19 is the closing zero of the text, and a block without it is refused.
  noZero[19] = 'X';
  plat::ByteReader r2(noZero);
  EXPECT_EQ(back.FromMemory(r2), 0u);
  plat::Bytes empty = w.data();
  // A body size of 0 leaves no room for the closing zero, so this is refused too.
  empty[4] = 0;
  plat::ByteReader r3(empty);
  EXPECT_EQ(back.FromMemory(r3), 0u);
  std::string list;
  p.GetListText(list);
  EXPECT_EQ(list, "END\r\n");
}

TEST(ProgramText, SyncKeepsKnownValues) {
  TemplateTable t;
  t.Add("OLD", "D0");
  t.Add("KEEP", "D1");
  ProgramText p;
  p.SetText("X=[NEW]+[KEEP]");
  // False means the table had to change: OLD is dropped, and NEW comes first, as in the text, with
  // an empty value. The second call finds nothing to change and returns true.
  EXPECT_FALSE(SyncTemplateTable(t, p));
  ASSERT_EQ(t.GetCount(), 2);
  std::string n, v;
  t.GetAt(0, n, v);
  EXPECT_EQ(n + "=" + v, "NEW=");
  t.GetAt(1, n, v);
  EXPECT_EQ(n + "=" + v, "KEEP=D1");
  EXPECT_TRUE(SyncTemplateTable(t, p));
}

}  // namespace
