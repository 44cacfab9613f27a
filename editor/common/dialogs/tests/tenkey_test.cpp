#include "editor/common/dialogs/tenkey.h"

#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/ui/view.h"

namespace {

namespace tk = ctl::TenKey;

// Keys by their labels.
plat::CtrlId Key(const std::string& k) {
  static const std::map<std::string, plat::CtrlId> keys = {
      {"0", 1327}, {"1", 1324}, {"2", 1325}, {"3", 1326}, {"4", 1321},  {"5", 1322}, {"6", 1323},
      {"7", 1318}, {"8", 1319}, {"9", 1320}, {"A", 1302}, {"B", 1315},  {"C", 1313}, {"D", 1304},
      {"E", 1294}, {"F", 1305}, {".", 1311}, {"+", 1307}, {"-", 1333},  {"*", 1331}, {"/", 1329},
      {"=", 1308}, {"+-", 1303}, {"CA", 1330}, {"CE", 1332}, {"MODE", 1306}};
  return keys.at(k);
}

class TenKey : public HeadlessTest {
 protected:
  std::string Press(CDlgTenKey& t, std::initializer_list<const char*> keys) {
    for (const char* k : keys) t.UserClick(Key(k));
    return t.Item(tk::Readout).text();
  }
  static std::string Shown(const char* buffer, const char* mode = "DEC") {
    char text[64];
    std::snprintf(text, sizeof text, "  %-12s  %s    ", buffer, mode);
    return text;
  }
};

TEST_F(TenKey, InitialValueShowsWholeOrWithNineDecimals) {
  CDlgTenKey a(0, 0, 0, 2.5, false);
  plat::OpenDialog openA(a);
  EXPECT_EQ(a.Item(tk::Readout).text(), Shown(" 2.500000000"));
  CDlgTenKey b(0, 0, 0, 12, false);
  plat::OpenDialog openB(b);
  EXPECT_EQ(b.Item(tk::Readout).text(), Shown("          12"));
  CDlgTenKey c(0, 0, 0, -7, false);
  plat::OpenDialog openC(c);
  EXPECT_EQ(c.buffer(), "-          7");
  EXPECT_FALSE(c.Item(Key("A")).enabled());  // decimal mode
  EXPECT_EQ(c.Item(tk::Mode).text(), "HEX");
}

TEST_F(TenKey, Arithmetic) {
  struct Case {
    std::initializer_list<const char*> keys;
    const char* buffer;
  } cases[] = {
      {{"5", "-", "3", "+-", "="}, "           8"},
      {{"1", "2", "+", "3", "*", "2", "="}, "          30"},  // pending operation done first
      {{"7", "/", "2", "="}, " 3.500000000"},
      {{"9", "CE", "4"}, "           4"},
      {{"6", "+", "CA", "2", "="}, "           2"},  // C drops the pending operation
      {{"0", "0", "3"}, "           3"},             // a lone 0 is replaced
      {{"0", ".", "5"}, "         0.5"},
      {{"1", ".", "2", "."}, "         1.2"},        // a second point is refused
  };
  for (const auto& c : cases) {
    CDlgTenKey t(0, 0, 0, 0, false);
    plat::OpenDialog open(t);
    Press(t, c.keys);
    EXPECT_EQ(t.buffer(), c.buffer);
  }
}

TEST_F(TenKey, DivisionByZeroShowsEAndTheNextDigitStartsAgain) {
  CDlgTenKey t(0, 0, 0, 0, false);
  plat::OpenDialog open(t);
  EXPECT_EQ(Press(t, {"7", "/", "0", "="}), Shown("E"));
  EXPECT_EQ(Press(t, {"4"}), Shown("           4"));
}

TEST_F(TenKey, DigitLimits) {
  CDlgTenKey t(0, 0, 0, 0, false);
  plat::OpenDialog open(t);
  Press(t, {"2", "1", "4", "7", "4", "8", "3", "6", "4"});
  EXPECT_EQ(ui.beeps(), 0);
  Press(t, {"8"});  // 2147483648 leaves the range
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(t.buffer(), "   214748364");
  Press(t, {"7"});
  EXPECT_EQ(t.buffer(), "  2147483647");
  Press(t, {"0"});  // an eleventh digit does nothing
  EXPECT_EQ(t.buffer(), "  2147483647");
  Press(t, {"CE", "+-"});
  Press(t, {"2", "1", "4", "7", "4", "8", "3", "6", "4", "8"});
  EXPECT_EQ(t.buffer(), "- 2147483648");  // the negative end of the range is allowed
}

TEST_F(TenKey, ModeKeyConvertsAndEnablesHexDigits) {
  CDlgTenKey t(0, 0, 0, 0, false);
  plat::OpenDialog open(t);
  Press(t, {"2", "5", "5", "MODE"});
  EXPECT_EQ(t.Item(tk::Readout).text(), Shown("          FF", "HEX"));
  EXPECT_EQ(t.Item(tk::Mode).text(), "DEC");
  for (const char* k : {"A", "B", "C", "D", "E", "F"}) EXPECT_TRUE(t.Item(Key(k)).enabled()) << k;
  Press(t, {"A", "."});  // the point is refused in hexadecimal
  EXPECT_EQ(t.buffer(), "         FFA");
  EXPECT_EQ(ui.beeps(), 1);
  Press(t, {"MODE"});
  EXPECT_EQ(t.buffer(), "        4090");
  EXPECT_FALSE(t.Item(Key("F")).enabled());
}

// Digits typed on the keyboard press the pad's keys: the main rows' digits, the number pad's
// digits and point, "A" to "F" while they are enabled (hexadecimal mode).
TEST_F(TenKey, TypedDigitsPressTheKeys) {
  struct Case {
    std::initializer_list<int> keys;  // virtual keys
    const char* buffer;
    int beeps;
  } cases[] = {
      {{'1', '2', '0'}, "         120", 0},
      {{plat::vk::kNumpad0 + 4, plat::vk::kDecimal, plat::vk::kNumpad0 + 5}, "         4.5", 0},
      {{'3', plat::vk::kDecimal, plat::vk::kDecimal}, "          3.", 1},  // a second point beeps
      {{'A', 'F', '7'}, "           7", 0},  // no hexadecimal digits in decimal mode
  };
  for (const auto& c : cases) {
    CDlgTenKey t(0, 0, 0, 0, false);
    plat::OpenDialog open(t);
    const int beeps = ui.beeps();
    for (int k : c.keys) t.UserKeyDown(k);
    EXPECT_EQ(t.buffer(), c.buffer);
    EXPECT_EQ(ui.beeps() - beeps, c.beeps);
    EXPECT_EQ(t.Item(tk::Readout).text(), Shown(c.buffer));
  }
  CDlgTenKey t(0, 0, 0, 0, false);
  plat::OpenDialog open(t);
  t.UserClick(tk::Mode);
  for (int k : {int{'1'}, int{'F'}, int{'C'}, plat::vk::kNumpad0 + 9}) EXPECT_TRUE(t.UserKeyDown(k));
  EXPECT_EQ(t.buffer(), "        1FC9");
  EXPECT_FALSE(t.UserKeyDown('8', /*shift=*/true));  // a symbol, not the digit
  EXPECT_FALSE(t.UserKeyDown('8', false, /*ctrl=*/true));
  EXPECT_EQ(t.buffer(), "        1FC9");
}

// The keyboard stays where it was as digits are typed: Return after them is OK, not the last key.
TEST_F(TenKey, ReturnAfterTypedDigitsIsOk) {
  CDlgTenKey t(0, 0, 0, 0, false);
  plat::OpenDialog open(t);
  for (int k : {int{'4'}, plat::vk::kNumpad0 + 2}) t.UserKeyDown(k);
  EXPECT_TRUE(t.UserKeyDown(plat::vk::kReturn));
  EXPECT_EQ(t.result(), plat::kIdOk);
  EXPECT_EQ(t.value, 42);
}

TEST_F(TenKey, OkGivesTheValueAndTheMode) {
  ui.OnModal(ctl::dlg::TenKey, [](plat::Dialog& d) {
    d.UserClick(tk::Mode);
    d.UserClick(tk::Digit1);
    d.UserClick(tk::HexF);
    d.UserClick(tk::Sign);
    d.UserClick(plat::kIdOk);
  });
  CDlgTenKey t(0, 0, 0, 0, false);
  EXPECT_EQ(t.DoModal(), plat::kIdOk);
  EXPECT_EQ(t.value, -31.0);
  EXPECT_TRUE(t.hexMode);
}

}  // namespace
