#include "buildlib/plc/family_2_31.h"

#include <gtest/gtest.h>

#include "buildlib/plc/registration_blocks.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type2 : public FamilyTest {
 protected:
  Type2() : FamilyTest("20") {}
};

TEST_F(Type2, Names) {
  test::ExpectNames(session, CheckType2,
                    {{"5", "005"},         {"12", "012"},        {"1234", nullptr},
                     {"01215", "01215"},   {"01216", nullptr},   {"123456", nullptr},
                     {"DM1", "DM0001"},    {"DM12345", nullptr}, {"DM", nullptr},
                     {"TIM5", "TIM005"},   {"CNT12", "CNT012"},  {"LR1", "LR01"},
                     {"LR12", "LR12"},     {"LR105", "LR0105"},  {"LR121", nullptr},
                     {"HR1215", "HR1215"}, {"LR", nullptr},      {"AR1", nullptr},
                     {"1A", nullptr},      {"", nullptr}});
}

TEST_F(Type2, InternalFormsAndAreaWords) {
  struct Case {
    const char* in;
    const char* name;
    uint16_t mask;
    uint16_t wordA;
  } cases[] = {{"00105", "R0001", 0x0020, 0x0001}, {"LR1205", "L0012", 0x0020, 0x0301},
               {"DM0100", "D0100", 0xFFFF, 0x0101}, {"TIM012", "C0012", 0xFFFF, 0x0201},
               {"CNT005", "C0005", 0xFFFF, 0x0201}, {"HR05", "H0005", 0xFFFF, 0x0401}};
  for (const Case& c : cases) {
    DeviceItem it = Item(c.in, 1, 1);
    ASSERT_EQ(NormaliseType2(tables, it), 0) << c.in;
    EXPECT_STREQ(it.Name, c.name);
    EXPECT_EQ(it.BitMask, c.mask) << c.in;
    SetAreaWords(tables, it);
    EXPECT_EQ(it.DriverWordA, c.wordA) << c.in;
    EXPECT_EQ(it.DriverWordB, ParseDecimalDigits(c.name + 1, 4));
  }
  DeviceItem tim = Item("TIM005", 1, 0x81), cnt = Item("CNT005", 1, 0x81);
  NormaliseType2(tables, tim);
  NormaliseType2(tables, cnt);
  EXPECT_EQ(MergeTestType2(tim, cnt), 0);
}

TEST_F(Type2, EventFrames) {
  std::vector<DeviceItem> bits = Declaration("LR1214", 4, 1);
  EXPECT_EQ(CreatedFrames(CreateType2, 0, bits),
            "00 11 " + HexText("@01RL00120002\x83\x83*\r"));
  EXPECT_EQ(bits[3].FramePosition, 2);
  EXPECT_EQ(bits[3].BitMask, 0x0002);
  EXPECT_EQ(bits[3].DriverWordB, 13);
  std::vector<DeviceItem> dm = Declaration("DM0100", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType2, 0, dm),
            "00 15 " + HexText("@01WD0100" + std::string(8, '\x80') + "\x83\x83*\r"));
  std::vector<DeviceItem> many = Declaration("DM0000", 28, 1);
  EXPECT_EQ(CreatedFrames(CreateType2, 0, many), "00 11 " + HexText("@01RD00000028\x83\x83*\r"));
  EXPECT_EQ(Log(), "");
  std::vector<DeviceItem> past = Declaration("DM0000", 29, 1);
  CreateType2(tables, 0, past);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~DM0028] is out of range.(EL062)\n");
  std::string before = Log();
  std::vector<DeviceItem> channel = Declaration("LR99", 2, 1);
  CreateType2(tables, 0, channel);
  EXPECT_NE(Log(), before) << "LR99 + 1 is no LR channel";
}

class Type31 : public Type2 {
 protected:
  Type31() { SetCode("22"); }
  void SetCyclic(std::initializer_list<const char*> names) {
    cyclic = Cyclic(names);
    SortCyclicItems(cyclic);
    tables.cyclicPrepared = false;
  }
  size_t Listed() const {
    size_t n = 0;
    for (const DeviceItem& it : cyclic) n += it.GroupKind == 0x201;
    return n;
  }
};

TEST_F(Type31, RegistrationAndExecutionFrames) {
  SetCyclic({"DM0000", "DM0005", "TIM003", "LR1203"});
  std::vector<DeviceItem> none;
  ASSERT_EQ(CreateType31(tables, 0, none), 0);
  EXPECT_EQ(test::FamilyTest::TableFrames(tables.firstTable, 20),
            "00 2B " + HexText("@01QQMRDM  0000CH,DM  0005CH,LR  0012CH\x83\x83*\r"));
  EXPECT_EQ(CreatedFrames(CreateType31, 0x80, cyclic),
            "00 0B " + HexText("@01QQIR\x83\x83*\r") + " 00 11 " + HexText("@01RC00030001\x83\x83*\r"));
  EXPECT_STREQ(cyclic[0].Name, "D0000");
  EXPECT_EQ(cyclic[0].DriverWordA, 0x0101);
  EXPECT_EQ(cyclic[2].FramePosition, 3);
  EXPECT_EQ(cyclic[3].DriverWordA, 0x0201) << "TIM is read in an ordinary frame";
}

TEST_F(Type31, ElevenChannelsPerStation) {
  SetCyclic({"DM0000", "DM0002", "DM0004", "DM0006", "DM0008", "DM0010", "DM0012", "DM0014",
             "DM0016", "DM0018", "DM0020", "DM0022"});
  ASSERT_EQ(PlanRegistrationBlocks(tables, 5, 11, 0), 1);
  EXPECT_EQ(Listed(), 11u);
  EXPECT_STREQ(cyclic[11].Name, "D0022");
  EXPECT_EQ(cyclic[11].GroupKind, kGroupFirst);
  FreeRegistrationBlocks(tables);
  SetCyclic({"DM0000", "DM0001", "DM0002", "DM0010", "DM0012", "DM0014", "DM0016", "DM0018",
             "DM0020", "DM0022", "DM0024", "DM0026", "DM0028"});
  ASSERT_EQ(PlanRegistrationBlocks(tables, 5, 11, 0), 1);
  EXPECT_EQ(Listed(), 10u);
  EXPECT_STREQ(cyclic[10].Name, "D0000") << "the run of three is read in an ordinary frame";
  FreeRegistrationBlocks(tables);
}

// Range ends, the area letters of every frame and the BCD count at two digits.
TEST_F(Type2, KnownAnswers) {
  test::ExpectNames(session, CheckType2,
                    {{"99", "099"},        {"999", "999"},       {"1000", "01000"},   {"01216", nullptr},
                     {"123456", nullptr},  {"LR0116", nullptr},  {"DM9999", "DM9999"}, {"CNT999", "CNT999"},
                     {"HR99", "HR99"},     {"DM10000", nullptr}});
  EXPECT_EQ(One(CreateType2, "HR10", 1, 1), "00 11 " + HexText("@01RH00100001\x83\x83*\r"));
  EXPECT_EQ(One(CreateType2, "00105", 1, 1), "00 11 " + HexText("@01RR00010001\x83\x83*\r"));
  EXPECT_EQ(One(CreateType2, "LR05", 1, 0),
            "00 11 " + HexText("@01WL0005" + std::string(4, '\x80') + "\x83\x83*\r"));
  EXPECT_EQ(One(CreateType2, "DM0000", 12, 1), "00 11 " + HexText("@01RD00000012\x83\x83*\r"));
}

TEST_F(Type31, KnownAnswersOfTheEntryAreas) {
  SetCyclic({"HR05", "00105", "LR1203"});
  std::vector<DeviceItem> none;
  ASSERT_EQ(CreateType31(tables, 0, none), 0);
  EXPECT_EQ(test::FamilyTest::TableFrames(tables.firstTable, 20),
            "00 2B " + HexText("@01QQMRHR  0005CH,LR  0012CH,CIO 0001CH\x83\x83*\r"));
}

}  // namespace
}  // namespace kiltrum
