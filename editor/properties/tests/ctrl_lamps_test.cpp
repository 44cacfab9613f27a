// The lamp sheets: record bytes after OK and Cancel, the fixed and derived words, the texts of the
// character lamps and their length checks.
#include <gtest/gtest.h>

#include "editor/properties/ctrl_others.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace lam0 = ctl::LampAttribute;
namespace lam1 = ctl::LampArrangementColor;
namespace lam2 = ctl::LampOperationParameter;
namespace tnl0 = ctl::NumberLampAttribute;
namespace tnl1 = ctl::NumberLampArrangementColor;
namespace tnl2 = ctl::NumberLampOperationParameter;
namespace tsl0 = ctl::CharacterLampAttribute;
namespace tsb0 = ctl::LargeCharacterLampAttribute;
namespace tsl1 = ctl::CharacterLampLargeArrangementColor;
namespace tsl2 = ctl::CharacterLampLargeOperationParameter;

// One fixture for all four lamp sheets. It holds no record itself: each section has a function
// that builds a fresh one, which a test uses once for the starting bytes and again as the base of
// the expected ones.
class LampSheets : public RecordSheetTest {
 protected:
  LampSheets() : RecordSheetTest("Lamp") {}
};

// ---- Lamp ----------------------------------------------------------------------------------------

RecordBytes LampRecord() {
  // A lamp record that the sheet accepts unchanged. The OK test below shows where some fields lie:
  // ream X at 26, interval Y at 32, the off colour at 42 and the device text at 90.
  RecordBytes r = MakeControlRecord(kCtrlLamp);
  SetControlRecordName(r, "LAM001");
  SetRecRect(r, 18, Rect16{{100, 50}, {119, 69}});
  SetRecI16(r, 26, 2);
  SetRecI16(r, 28, 30);
  SetRecI16(r, 30, 1);
  SetRecI16(r, 32, 0);
  SetRecI16(r, 36, 1);
  SetRecU16(r, 40, 12);
  SetRecU16(r, 42, 3);
  SetRecU16(r, 50, 1);
  SetRecText(r, 86, 4, "01");
  SetRecText(r, 90, 16, "X0010");
  SetRecI16(r, 106, 2);
  return r;
}

TEST_F(LampSheets, LampOkWritesEveryFieldAndClearsTheUnusedBytes) {
  RecordBytes record = LampRecord();
  // Fills bytes 46 to 49 and 52 to 85, the gaps on both sides of word 50, which keeps its value.
  std::fill(record.begin() + 46, record.begin() + 50, 0xEE);  // bytes no page edits
  std::fill(record.begin() + 52, record.begin() + 86, 0xEE);
  RecordBytes buffer = record;
  Script([](CCtrlSheet& s) {
    Type(s, 0, lam0::ReamX, "3");
    Type(s, 0, lam0::IntervalY, "16");
    s.Page(0).UserClick(lam0::ActionBlink);  // "Blink"
    s.Page(0).UserClick(lam0::InitialOn);    // initial phase ON
    Type(s, 1, lam1::BoxLeft, "150");        // left now right of right: stored ordered
    s.Page(1).UserSelect(lam1::ColorOff, 7);
    s.Page(1).UserClick(lam1::ImageOn);
    Type(s, 2, lam2::DeviceEdit, "Y0020");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlLAM>(buffer), plat::kIdOk) << LastBox();
  // Built anew instead of copied from `record`, so the filler must be gone from the gaps after OK.
  // Bytes not set below must equal those LampRecord builds.
  RecordBytes expected = LampRecord();
  SetRecI16(expected, 26, 3);
  SetRecI16(expected, 32, 16);
  SetRecI16(expected, 34, 2);
  SetRecI16(expected, 38, 1);
  // The typed left 150 lies beyond the right edge 119, so the two change places; top 50 and bottom
  // 69 were already in order.
  SetRecRect(expected, 18, Rect16{{119, 50}, {150, 69}});
  SetRecU16(expected, 42, 7);
  SetRecI16(expected, 44, 1);
  SetRecText(expected, 90, 16, "Y0020");
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

TEST_F(LampSheets, LampCancelLeavesTheRecordUntouched) {
  RecordBytes record = LampRecord();
  RecordBytes buffer = record;
  ScriptTypeThenCancel(0, lam0::Name, "OTHER");
  EXPECT_EQ(Run<CCtrlLAM>(buffer), plat::kIdCancel);
  EXPECT_EQ(buffer, record);
}

TEST_F(LampSheets, LampReamSpinsFollowTheScreenAndReamZeroIsRefused) {
  RecordBytes buffer = LampRecord();
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(0));
    EXPECT_EQ(s.Page(0).Item(lam0::ReamXSpin).upper(), 80);
    EXPECT_EQ(s.Page(0).Item(lam0::ReamYSpin).upper(), 30);
    s.UserClick(plat::kIdCancel);
  });
  // The checks sit inside the script, which cancels the sheet itself, so the result needs no look.
  Run<CCtrlLAM>(buffer);
  ExpectRefused<CCtrlLAM>(LampRecord(), 0, lam0::ReamX, "0", "Ream X is outside.", lam0::ReamX);
  ExpectRefused<CCtrlLAM>(LampRecord(), 0, lam0::ReamY, "0", "Ream Y is outside.", lam0::ReamY);
}

// ---- Number lamp ---------------------------------------------------------------------------------

RecordBytes NumberLampRecord() {
  // Starts with values the sheet does not keep: OK turns the 4 at 50 into 5 and the 0 at 54 into
  // 3, so the tests can see it correct a record.
  RecordBytes r = MakeControlRecord(kCtrlNumberLamp);
  SetControlRecordName(r, "TNL001");
  SetRecRect(r, 18, Rect16{{79, 0}, {0, 39}});  // entered right to left
  SetRecI16(r, 50, 4);
  SetRecI16(r, 54, 0);
  SetRecU16(r, 56, 2);
  SetRecU16(r, 58, 11);
  SetRecI32(r, 72, -12);
  SetRecText(r, 118, 4, "01");
  SetRecText(r, 122, 16, "D0100");
  SetRecText(r, 138, 4, "01");
  SetRecText(r, 142, 16, "M0001");
  return r;
}

TEST_F(LampSheets, NumberLampOkWritesTheFixedWordsAndItsLayout) {
  RecordBytes record = NumberLampRecord();
  // Covers bytes 26 to 49 and, on the next line, 52 and 53. OK has to write 1 at 26, 30 and 48 and
  // 2 at 52 over the filler and clear the rest, so these words do not depend on what the record
  // held.
  std::fill(record.begin() + 26, record.begin() + 50, 0xEE);  // fixed words from a file
  std::fill(record.begin() + 52, record.begin() + 54, 0xEE);
  RecordBytes buffer = Ok<CCtrlTNL>(record);
  RecordBytes expected = NumberLampRecord();
  SetRecU16(expected, 26, 1);
  SetRecU16(expected, 30, 1);
  SetRecU16(expected, 48, 1);
  SetRecI16(expected, 50, 5);  // 4 figures show as "5"
  SetRecU16(expected, 52, 2);
  SetRecI16(expected, 54, 3);  // not 2: "uDEC"
  // Derives the layout words from the expected record, so it has to run after the other words
  // above are final.
  LayoutNumberLamp(expected);
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
  // Unlike the plain lamp, this sheet keeps corners that run right to left as they are.
  EXPECT_EQ(RecRect(buffer, 18), (Rect16{{79, 0}, {0, 39}}));
  // The comparison above would also hold if the layout were zero on both sides; this rules that
  // out for words 68 and 70.
  EXPECT_NE(RecI16(buffer, 68) | RecI16(buffer, 70), 0);
}

TEST_F(LampSheets, NumberLampImageTextsAndRange) {
  // The value is stored in 32 bits at 72, but the accepted range is that of 16 bits: -32768 and
  // 32767 pass while 40000 is refused below. Spaces around a number are ignored, so " 12 " gives
  // 12.
  struct Case {
    const char* text;
    int32_t stored;
  } cases[] = {{"-32768", -32768}, {" 12 ", 12}, {"32767", 32767}};
  for (const Case& c : cases) {
    RecordBytes buffer = NumberLampRecord();
    Script([&](CCtrlSheet& s) {
      Type(s, 1, tnl1::NumberImage, c.text);
      s.UserClick(plat::kIdOk);
    });
    ASSERT_EQ(Run<CCtrlTNL>(buffer), plat::kIdOk) << c.text << LastBox();
    EXPECT_EQ(RecI32(buffer, 72), c.stored) << c.text;
  }
  ExpectRefused<CCtrlTNL>(NumberLampRecord(), 1, tnl1::NumberImage, "40000", "Number image is outside.",
                          tnl1::NumberImage);
  // Text that is no whole number gets a different message from a number out of range. "12ab" shows
  // that trailing letters cause a refusal and are not cut off to leave 12.
  for (const char* text : {"12ab", "", "abc"})
    ExpectRefused<CCtrlTNL>(NumberLampRecord(), 1, tnl1::NumberImage, text, "Enter a whole number in \"Number image\".", tnl1::NumberImage);
}

TEST_F(LampSheets, NumberLampRestrictedModeGreysPositionFiguresAndEnable) {
  RecordBytes buffer = NumberLampRecord();
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    EXPECT_FALSE(s.Page(1).Item(tnl1::BoxLeft).enabled());
    EXPECT_FALSE(s.Page(1).Item(tnl1::Figures5).enabled());
    // The image number and the off colour stay open in restricted mode, so the page is not greyed
    // as a whole.
    EXPECT_TRUE(s.Page(1).Item(tnl1::NumberImage).enabled());
    EXPECT_TRUE(s.Page(1).Item(tnl1::ColorOff).enabled());
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(tnl2::Enable).enabled());
    s.UserClick(plat::kIdCancel);
  });
  Run<CCtrlTNL>(buffer, 1);
}

// ---- Character lamp ------------------------------------------------------------------------------

RecordBytes CharLampRecord(const std::string& text) {
  // `text` is given in its stored form, the lines joined by single CRs. The field at 94 has 42
  // bytes, which is 41 characters and the closing zero.
  RecordBytes r = MakeControlRecord(kCtrlCharLamp);
  SetControlRecordName(r, "TSL001");
  SetRecRect(r, 18, Rect16{{0, 0}, {99, 79}});
  SetRecU16(r, 26, 1);
  SetRecU16(r, 30, 1);
  SetRecU16(r, 72, 1);
  SetRecText(r, 94, 42, text);
  SetRecText(r, 172, 4, "01");
  SetRecText(r, 176, 16, "Y0001");
  return r;
}

TEST_F(LampSheets, CharacterLampJoinsItsLinesAndDerivesItsLayout) {
  RecordBytes buffer = CharLampRecord("OLD");
  Script([](CCtrlSheet& s) {
    Type(s, 0, tsl0::Line1, "ONE");
    Type(s, 0, tsl0::Line3, "THREE");
    s.Page(0).UserClick(tsl0::FunctionMomentary);  // "Momentary"
    Type(s, 1, tsl1::TextureOff, "PLATE");
    s.Page(1).UserSelect(tsl1::ScaleX, 1);  // x2 wide
    s.Page(1).UserSelect(tsl1::ScaleY, 2);  // "Half": forces x1 wide
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlTSL>(buffer), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecText(buffer, 94, 42), "ONE\r\rTHREE");
  EXPECT_EQ(RecI16(buffer, 34), 2);
  EXPECT_EQ(RecText(buffer, 46, 10), "PLATE");
  // The later choice of half height overrules the x2 picked just before, so the width at 60 is
  // back at 0. The half height is stored as 5 at 62, not as its list index 2.
  EXPECT_EQ(RecI16(buffer, 60), 0);
  EXPECT_EQ(RecI16(buffer, 62), 5);
  // Runs the text fit and the layout once more on a copy of the result. If the sheet derived its
  // words from the final lines and scales, the second pass gives the same values at 64, 86 and 88.
  RecordBytes expected = buffer;
  FitCharacterLampText(expected);
  LayoutCharacterLamp(expected);
  EXPECT_EQ(RecI16(buffer, 66), 3);
  EXPECT_EQ(RecU16(buffer, 70), 2);  // half height in three lines
  EXPECT_EQ(RecI16(buffer, 64), RecI16(expected, 64));
  EXPECT_EQ(RecI16(buffer, 86), RecI16(expected, 86));
  EXPECT_EQ(RecI16(buffer, 88), RecI16(expected, 88));
  EXPECT_EQ(RecText(buffer, 176, 16), "Y0001");
}

TEST_F(LampSheets, CharacterLampKeepsALongTextAndDropsAFifthLine) {
  // In the second case four lines of 8 with 3 CRs make 35 characters, and the fifth line goes. In
  // the third the fifth line C goes and the empty fourth one with it, while the empty second line
  // stays: "A\r\rB".
  struct Case {
    std::string stored, after;
  } cases[] = {
      {std::string(40, 'A'), std::string(40, 'A')},  // a single line too long for the edits
      {"ABCDEFGH\rABCDEFGH\rABCDEFGH\rABCDEFGH\rX", "ABCDEFGH\rABCDEFGH\rABCDEFGH\rABCDEFGH"},
      {"A\r\rB\r\rC", "A\r\rB"},
  };
  for (const Case& c : cases) {
    // Nothing is typed before OK, so what changes here comes from loading and storing alone.
    RecordBytes after = Ok<CCtrlTSL>(CharLampRecord(c.stored));
    EXPECT_EQ(RecText(after, 94, 42), c.after) << c.stored.size();
  }
}

TEST_F(LampSheets, CharacterLampTextOf38To41CharactersOpensWithItsLines) {
  RecordBytes buffer = CharLampRecord("ABCDEFGHI\rABCDEFGHI\rABCDEFGHI\rABCDEFGHI");  // 39 characters
  std::string shown;
  Script([&](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(0));
    shown = s.Page(0).Item(tsl0::Line4).text();
    s.UserClick(plat::kIdCancel);
  });
  Run<CCtrlTSL>(buffer);
  // Comparing eight characters leaves open whether the edit shows the ninth.
  EXPECT_EQ(shown.substr(0, 8), "ABCDEFGH");
}

TEST_F(LampSheets, CharacterLampRefusesLinesTooLongForTheRecord) {
  const std::string tooLong = "length of Display character is outside.";
  // A 40-byte line kept from the record and a second line: 42 bytes with the CR.
  ExpectRefused<CCtrlTSL>(CharLampRecord(std::string(40, 'A')), 0, tsl0::Line2, "B", tooLong, tsl0::Line1);
  // Two long lines kept from the record (41 bytes with their CR) and a third one typed.
  ExpectRefused<CCtrlTSL>(CharLampRecord(std::string(20, 'A') + "\r" + std::string(20, 'B')), 0, tsl0::Line3, "C",
                          tooLong, tsl0::Line1);
  // 41 bytes fill the field with its zero.
  RecordBytes after =
      Ok<CCtrlTSL>(CharLampRecord(std::string(39, 'A')), [](CCtrlSheet& s) { Type(s, 0, tsl0::Line2, "B"); });
  EXPECT_EQ(RecText(after, 94, 42), std::string(39, 'A') + "\rB");
  EXPECT_EQ(RecI16(after, 66), 2);
}

// ---- Large character lamp ------------------------------------------------------------------------

RecordBytes LargeLampRecord(const std::string& text) {
  // The text is a tail of variable length: the count at 174 includes the closing zero and the
  // bytes start at 176. "AB\rCD" has 5 characters and so a count of 6.
  RecordBytes r = MakeControlRecord(kCtrlLargeCharLamp, int16_t(text.size() + 1));
  SetControlRecordName(r, "SLB001");
  SetRecRect(r, 18, Rect16{{0, 0}, {199, 99}});
  SetRecU16(r, 26, 1);
  SetRecU16(r, 30, 1);
  SetRecU16(r, 72, 1);
  SetRecText(r, 134, 4, "01");
  SetRecText(r, 138, 16, "X0001");
  SetRecI16(r, 174, int16_t(text.size() + 1));
  SetRecText(r, 176, text.size() + 1, text);
  // Grown to the full buffer size at the end, because the sheet may store a longer text than the
  // one it opened with.
  r.resize(kControlBufferSize, 0);
  return r;
}

TEST_F(LampSheets, LargeLampShowsCrLfAndStoresSingleCr) {
  RecordBytes buffer = LargeLampRecord("AB\rCD");
  std::string shown;
  Script([&](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(0));
    shown = s.Page(0).Item(tsb0::DisplayText).text();
    // The edit works with CR LF, the record with a lone CR. One of the two breaks at the end is
    // dropped, leaving "ONE\rTWO\r": 8 characters and a zero give the count 9, and the remaining
    // break opens an empty third line, hence the 3 at 66.
    s.Page(0).UserSetText(tsb0::DisplayText, "ONE\r\nTWO\r\n\r\n");
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(tsl2::Enable);
    s.Page(2).UserSetText(tsl2::LightDeviceEdit, "X0002");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run<CCtrlTSB>(buffer), plat::kIdOk) << LastBox();
  EXPECT_EQ(shown, "AB\r\nCD");
  EXPECT_EQ(RecText(buffer, 176, 100), "ONE\rTWO\r");  // one final line break dropped
  EXPECT_EQ(RecI16(buffer, 174), 9);
  // The record's size follows the text: 176 bytes in front of it plus the count at 174.
  EXPECT_EQ(GetControlRecordSize(buffer), 176u + 9u);
  EXPECT_EQ(RecText(buffer, 138, 16), "X0002");
  EXPECT_EQ(RecU16(buffer, 98), 1);
  EXPECT_EQ(RecI16(buffer, 66), 3);
}

TEST_F(LampSheets, LargeLampEmptyTextStoresCountOne) {
  RecordBytes after = Ok<CCtrlTSB>(LargeLampRecord(""));
  // Even without text the closing zero is stored, so the count is 1 and the size 176 + 1.
  EXPECT_EQ(RecI16(after, 174), 1);
  EXPECT_EQ(GetControlRecordSize(after), 177u);
}

TEST_F(LampSheets, LargeLampTextLengthChecks) {
  std::string lines40, lines41;
  // Puts a break between the lines but none after the last, so one more break already makes a
  // forty-first line.
  for (int i = 0; i < 40; ++i) lines40 += (i ? "\r\n" : "") + std::string("L");
  lines41 = lines40 + "\r\nL";
  // Sixteen lines: fifteen of 124 characters and a last one, with fifteen line breaks.
  auto text = [](int last) {
    // 15 lines of 124 characters are 1860, and 15 breaks make 1875, so `last` = 125 gives exactly
    // 2000. Sixteen lines of at most 126 characters stay below the width and height limits, so
    // only the total length can cause a refusal.
    std::string t;
    for (int i = 0; i < 15; ++i) t += std::string(124, 'A') + "\r\n";
    return t + std::string(size_t(last), 'B');
  };
  // Each limit is tried at its last accepted value and one beyond: 2000 and 2001 characters, a
  // line of 128 and of 129, 40 and 41 lines. The wide line comes second, so a check of the first
  // line alone would miss it.
  struct Case {
    std::string text;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {text(125), nullptr},  // 2000 characters with each break counted as one
      {text(126), "length of Display character is outside."},
      {"A\r\n" + std::string(128, 'W'), nullptr},
      {"A\r\n" + std::string(129, 'W'), "horizontal length of Display character is outside."},
      {lines40, nullptr},
      {lines41, "vertical length of Display character is outside."},
      {lines40 + "\r\n", "vertical length of Display character is outside."},  // the empty last line counts
  };
  for (const Case& c : cases) {
    if (!c.message) {
      RecordBytes buffer = LargeLampRecord("");
      Script([&](CCtrlSheet& s) {
        Type(s, 0, tsb0::DisplayText, c.text);
        s.UserClick(plat::kIdOk);
      });
      // EXPECT and not ASSERT, so that one failing case does not keep the others from running.
      EXPECT_EQ(Run<CCtrlTSB>(buffer), plat::kIdOk) << c.text.size() << LastBox();
    } else {
      ExpectRefused<CCtrlTSB>(LargeLampRecord(""), 0, tsb0::DisplayText, c.text, c.message, tsb0::DisplayText);
    }
  }
}

TEST_F(LampSheets, RestrictedOperationPageGreysTheEnableBox) {
  ExpectRestrictedEnableBoxGreyed<CCtrlLAM>(LampRecord(), 235);
}

}  // namespace
