#include "buildlib/plc/family_25_27.h"

#include <gtest/gtest.h>

#include "buildlib/plc/registration_blocks.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type25 : public FamilyTest {
 protected:
  Type25() : FamilyTest("1A") {}

  // Names "<letter><number>" for first, first + step, ... (count of them), four digits.
  static std::vector<std::string> Names(char letter, int first, int step, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "%c%04d", letter, first + i * step);
      out.push_back(name);
    }
    return out;
  }
  void SetCyclic(const std::vector<std::string>& names) {
    cyclic.clear();
    for (const std::string& n : names) cyclic.push_back(Item(n.c_str(), 1, 0x81));
    SortCyclicItems(cyclic);
    tables.cyclicPrepared = false;
  }
  size_t CountKind(uint16_t kind) const {
    size_t n = 0;
    for (const DeviceItem& it : cyclic) n += it.GroupKind == kind;
    return n;
  }
  // The registration frames as text (without the length words).
  std::string Registrations() const {
    std::string out;
    size_t at = 0;
    while (at + 2 <= tables.BlockData.size()) {
      size_t n = plat::LoadU16(tables.BlockData.data() + at, plat::Endian::Big);
      out.append(reinterpret_cast<const char*>(tables.BlockData.data() + at + 2), n);
      out += "|";
      at += 2 + n;
    }
    return out;
  }
};

TEST_F(Type25, ReadAndWriteFrames) {
  std::vector<DeviceItem> read = Declaration("D0100", 3, 1);
  EXPECT_EQ(CreatedFrames(CreateType25, 0, read),
            "00 13 " + HexText("\x05" "01FFWR1D010003\x82\x82\r\n"));
  SetCode("1B");
  std::vector<DeviceItem> bits = Declaration("B000000", 3, 0);
  EXPECT_EQ(CreatedFrames(CreateType27, 0, bits),
            "00 18 " + HexText("\x05" "01FFJW1B00000003\x80\x80\x80\x82\x82\r\n"));
  std::vector<DeviceItem> words = Declaration("D000000", 3, 0);
  EXPECT_EQ(CreatedFrames(CreateType27, 0, words),
            "00 21 " + HexText("\x05" "01FFQW1D00000003" + std::string(12, '\x80') + "\x82\x82\r\n"));
}

TEST_F(Type25, FewUnitsFormOneWordList) {
  SetCyclic({"M0001", "M0005", "M0300"});
  std::vector<DeviceItem> none;
  ASSERT_EQ(CreateType25(tables, 0, none), 0);
  EXPECT_EQ(test::FamilyTest::TableFrames(tables.firstTable, 20),
            "00 18 " + HexText("\x05" "01FFWM102M0000M0288\x82\x82\r\n"));
  EXPECT_EQ(CreatedFrames(CreateType25, 0x80, cyclic), "00 0C " + HexText("\x05" "01FFMN1\x82\x82\r\n"));
  EXPECT_EQ(cyclic[0].FramePosition, 1);
  EXPECT_EQ(cyclic[1].FramePosition, 1) << "the same word is one entry";
  EXPECT_EQ(cyclic[2].FramePosition, 2);
  EXPECT_EQ(cyclic[2].BitMask, 0x1000);
}

TEST_F(Type25, BitsWordsAndLeftovers) {
  // 25 scattered words and 30 bits in 30 scattered words: the bits form the bit list, the first
  // 20 words the word list, the last five words stay for the ordinary frames.
  std::vector<std::string> names = Names('D', 0, 2, 25);
  for (const std::string& m : Names('M', 1, 32, 30)) names.push_back(m);
  SetCyclic(names);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(CountKind(0x101), 30u);
  EXPECT_EQ(CountKind(0x201), 20u);
  EXPECT_EQ(CountKind(kGroupFirst), 5u);
  EXPECT_STREQ(cyclic[0].Name, "M0001") << "listed bits are their own devices again";
  EXPECT_EQ(cyclic[0].BitMask, 1);
  EXPECT_STREQ(cyclic[30].Name, "D0000");
  EXPECT_STREQ(cyclic[50].Name, "D0040");
  ASSERT_EQ(tables.BlockRecords.size(), 2u);
  EXPECT_EQ(tables.BlockRecords[1].FrameOffset, 2 + 164);
  std::string text = Registrations();
  EXPECT_EQ(text.substr(0, 10), "\x05" "01FFBM11E");
  EXPECT_EQ(text.substr(164, 12), "|\x05" "01FFWM114D");
  FreeRegistrationBlocks(tables);
}

TEST_F(Type25, WordsAndFullestBitWordsSplitBetweenTheLists) {
  // 15 words (one of them twice) and 30 bits in 15 words, two bits each: too many units for the
  // word list and too many bits for the bit list alone. The words and the five fullest bit words
  // (the later ones on ties) fill the word list; the other twenty bits form the bit list.
  std::vector<std::string> names = Names('D', 0, 2, 15);
  names.push_back("D0000");
  for (int w = 0; w < 15; ++w)
    for (int b : {1, 2}) {
      char name[8];
      std::snprintf(name, sizeof name, "M%04d", w * 32 + b);
      names.push_back(name);
    }
  SetCyclic(names);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(CountKind(0x201), 16u + 10u);
  EXPECT_EQ(CountKind(0x101), 20u);
  for (const DeviceItem& it : cyclic)
    if (it.Name[0] == 'D') {
      EXPECT_EQ(it.GroupKind, 0x201) << it.Name;
    }
  EXPECT_STREQ(cyclic[0].Name, "M0001");
  FreeRegistrationBlocks(tables);
}

TEST_F(Type25, LongRunStaysOutsideTheList) {
  std::vector<std::string> names = Names('D', 0, 1, 10);
  for (const std::string& d : Names('D', 100, 2, 15)) names.push_back(d);
  SetCyclic(names);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(CountKind(0x201), 15u);
  EXPECT_EQ(CountKind(kGroupFirst), 10u);
  EXPECT_STREQ(cyclic[0].Name, "D0100");
  FreeRegistrationBlocks(tables);
}

TEST_F(Type25, RepeatedBitIsOneEntry) {
  std::vector<std::string> names = Names('M', 1, 32, 25);
  names.push_back("M0001");
  SetCyclic(names);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(CountKind(0x101), 26u);
  EXPECT_EQ(Registrations().substr(0, 10), "\x05" "01FFBM119");
  std::vector<DeviceItem> none;
  FreeRegistrationBlocks(tables);
}

TEST_F(Type25, StationsPlanApart) {
  cyclic = {Item("D0000", 1, 0x81, "01"), Item("D0005", 1, 0x81, "02")};
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(cyclic[0].GroupKind, 0x201);
  EXPECT_EQ(cyclic[1].GroupKind, 0x202);
  EXPECT_EQ(tables.BlockRecords.size(), 2u);
  FreeRegistrationBlocks(tables);
}

TEST_F(Type25, PlannerReportsPointsOutOfRange) {
  cyclic = {Item("D1023", 2, 0x81)};
  EXPECT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), -1);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D1024] is out of range.(EL062)\n");
  std::vector<DeviceItem> none;
  EXPECT_EQ(CreateType25(tables, 0, none), -1);
}

TEST(RestoreBits, BackToTheBitDevice) {
  struct Case {
    const char* name;
    uint16_t mask;
    void (*restore)(DeviceItem&);
    const char* out;
  } cases[] = {
      {"X0010", 0x0008, RestoreBitType25, "X0013"},     {"M9000", 0x0080, RestoreBitType25, "M9007"},
      {"TS016", 0x0004, RestoreBitType25, "TS018"},     {"M0288", 0x1000, RestoreBitType25, "M0300"},
      {"X000010", 0x8000, RestoreBitType27, "X00001F"}, {"M009000", 0x0100, RestoreBitType27, "M009008"},
      {"CC00016", 0x0002, RestoreBitType27, "CC00017"}, {"L000032", 0x0001, RestoreBitType27, "L000032"},
  };
  for (const Case& c : cases) {
    DeviceItem it;
    it.SetName(c.name);
    it.BitMask = c.mask;
    c.restore(it);
    EXPECT_STREQ(it.Name, c.out) << c.name;
    EXPECT_EQ(it.BitMask, 1);
  }
}

// Protocol 0 counts an X point twice (its unit and its bits); protocol 1 does not.
TEST_F(Type25, KnownAnswersOfTheDoubleCountedInputs) {
  std::vector<std::string> xs;
  for (int w = 0; w < 11; ++w) {
    char name[8];
    std::snprintf(name, sizeof name, "X%04X", w * 16 + 3);
    xs.push_back(name);
  }
  SetCyclic(xs);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(CountKind(0x101), 11u) << "22 units do not fit the word list: the bits are listed";
  EXPECT_STREQ(cyclic[0].Name, "X0003");
  FreeRegistrationBlocks(tables);
  SetCode("1B");
  std::vector<std::string> xs27;
  for (int w = 0; w < 11; ++w) {
    char name[10];
    std::snprintf(name, sizeof name, "X%06X", w * 16 + 3);
    xs27.push_back(name);
  }
  SetCyclic(xs27);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 1, 20, 40), 1);
  EXPECT_EQ(CountKind(0x201), 11u) << "11 units fit the word list";
  FreeRegistrationBlocks(tables);
}

// Points left to the ordinary frames: 64 units of words, 32 of bits in one frame.
TEST_F(Type25, KnownAnswersOfTheOrdinaryFrameLimits) {
  session.isGlobalScreen = true;
  std::vector<std::string> words = Names('D', 0, 1, 65);
  SetCyclic(words);
  std::vector<DeviceItem> none;
  ASSERT_EQ(CreateType25(tables, 0, none), 0);
  CreatedFrames(CreateType25, 0x80, cyclic);
  EXPECT_EQ(cyclic[63].FramePosition, 64);
  EXPECT_EQ(cyclic[64].FramePosition, 1);
  std::vector<std::string> bits = Names('M', 0, 16, 33);
  SetCyclic(bits);
  ASSERT_EQ(CreateType25(tables, 0, none), 0);
  CreatedFrames(CreateType25, 0x80, cyclic);
  EXPECT_EQ(cyclic[31].FramePosition, 32);
  EXPECT_EQ(cyclic[32].FramePosition, 1);
  EXPECT_EQ(One(CreateType25, "D0000", 2, 0, "1F"),
            "00 1B " + HexText("\x05" "1FFFWW1D000002" + std::string(8, '\x80') + "\x82\x82\r\n"));
}

// Of two longest runs the later one is left to the ordinary frames.
TEST_F(Type25, KnownAnswersOfTheLongestRunTie) {
  std::vector<std::string> names = Names('D', 0, 1, 3);
  for (const std::string& d : Names('D', 10, 1, 3)) names.push_back(d);
  for (const std::string& d : Names('D', 100, 2, 15)) names.push_back(d);
  SetCyclic(names);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 0, 20, 40), 1);
  EXPECT_EQ(CountKind(0x201), 18u);
  for (const DeviceItem& it : cyclic) {
    const bool later = std::string(it.Name) >= "D0010" && std::string(it.Name) <= "D0012";
    EXPECT_EQ(it.GroupKind, later ? kGroupFirst : 0x201) << it.Name;
  }
  FreeRegistrationBlocks(tables);
}

}  // namespace
}  // namespace kiltrum
