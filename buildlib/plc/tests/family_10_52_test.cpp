/*
 * Checks names, area fields and request frames of two related types that share most device letters
 * but write bits differently. Type10 writes the whole word that holds the bits, while Type52
 * addresses the single points, which changes the area field, the amount of data and each item's
 * position. Mode 0 builds declared items; mode 0x80 builds cyclic ones, where neighbours join into
 * runs, scattered words into lists, and the clock gets its own frame. Expected frames share a head
 * and tail, so the cases show mainly the middle part.
 */
#include "buildlib/plc/family_10_52.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

// Contains station 01 behind the @, so a frame for another station must spell out its own head, as
// the two-station case does.
const std::string kHead = "@01FA00000FC00";
const std::string kTail = "\x83\x83*\r";

class Type10 : public FamilyTest {
 protected:
  Type10() : FamilyTest("21") {}
  std::string Event(CreateRoutine create, const char* name, uint16_t count, uint8_t flags) {
    std::vector<DeviceItem> items = Declaration(name, count, flags);
    return CreatedFrames(create, 0, items);
  }
  // The frame bytes as text behind a length word of the given value.
  static std::string Frame(const std::string& text) {
    char length[8];
    // The casts are needed because %X takes an unsigned int while size() returns a size_t. The
    // high byte always comes first here, so this helper does not suit frames built after
    // LittleEndian().
    std::snprintf(length, sizeof length, "%02X %02X", unsigned(text.size() >> 8),
                  unsigned(text.size() & 0xFF));
    return std::string(length) + " " + HexText(text);
  }
};

TEST_F(Type10, Names) {
  // Up to four bare digits name a word; with more, the last two are a bit from 00 to 15. So 000115
  // is word 1 bit 15, and 000116 is refused. A works alike with a shorter word number: A1001 is
  // word 10 bit 1.
  for (CheckRoutine check : {CheckType10, CheckType52})
    test::ExpectNames(session, check,
                      {{"12", "0012"},         {"1", "0001"},         {"9999", "9999"},
                       {"10005", "010005"},    {"000115", "000115"},  {"000116", nullptr},
                       {"1234567", nullptr},   {"D1", "D00001"},      {"D32767", "D32767"},
                       {"D32768", nullptr},    {"E100", "E00100"},    {"T5", "T0005"},
                       {"C9999", "C9999"},     {"TF5", "TF0005"},     {"CF10000", nullptr},
                       {"CLOCK6", "CLOCK6"},   {"CLOCK7", nullptr},   {"CLOCK", nullptr},
                       {"CLOCK01", nullptr},   {"A1", "A001"},        {"A1001", "A01001"},
                       {"A12316", nullptr},    {"A", nullptr},        {"A1B", nullptr},
                       {"Q1", nullptr},        {"D1A", nullptr}});
  test::ExpectNames(session, CheckType10, {{"G5", "G005"}, {"H5", nullptr}, {"W5", nullptr}});
  test::ExpectNames(session, CheckType52, {{"G5", nullptr}, {"H5", "H005"}, {"W12315", "W12315"}});
}

TEST_F(Type10, AreaFields) {
  // An area field is a two-digit code, the word number in four hex digits and a two-digit bit
  // number, so word 100 appears as 0064. For a write of 010005, Type10 leaves the bit at 00, while
  // Type52 sends 05 and changes the code from B0 to 30. Counters share the timer code but add an
  // offset: C0010 is 0x0800 + 10 = 080A in Type10 and 0x8000 + 10 = 800A in Type52.
  struct Case {
    const char* name;
    bool read;
    const char* ten;
    const char* fiftyTwo;
  } cases[] = {
      {"0100", true, "80006400", "B0006400"},     {"010005", false, "80006400", "30006405"},
      {"A100", true, "800B6400", "B3006400"},     {"A10015", false, "800B6400", "3300640F"},
      {"D00100", true, "82006400", "82006400"},   {"E00100", true, "90006400", "A0006400"},
      {"T0010", true, "81000A00", "89000A00"},    {"C0010", true, "81080A00", "89800A00"},
      {"TF0010", true, "01000A00", "09000A00"},   {"CF0010", true, "01080A00", "09800A00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeAreaType10(c.name, c.read), c.ten) << c.name;
    EXPECT_EQ(EncodeAreaType52(c.name, c.read), c.fiftyTwo) << c.name;
  }
  EXPECT_EQ(EncodeAreaType10("G100", true), "800A6400");
  EXPECT_EQ(EncodeAreaType52("H100", true), "B2006400");
  EXPECT_EQ(EncodeAreaType52("W10003", false), "31006403");
}

TEST_F(Type10, EventFrames) {
  // Bits 5 to 7 of word 1 go out as one word with four data bytes. They therefore share position 1
  // and differ only by mask: 0x20, 0x40 and 0x80.
  std::vector<DeviceItem> bits = Declaration("000105", 3, 0);
  EXPECT_EQ(CreatedFrames(CreateType10, 0, bits),
            Frame(kHead + "010280000100" "0001" + std::string(4, '\x80') + kTail));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(bits[k].BitMask, 0x20u << k) << k;
    // The top bit is masked off, so only the place within the frame is compared.
    EXPECT_EQ(bits[k].FramePosition & 0x7FFF, 1) << k;
  }
  EXPECT_EQ(bits[0].DriverWordA, 0x0102);
  EXPECT_EQ(bits[0].DriverWordB, 1);
  EXPECT_EQ(Event(CreateType10, "D00100", 3, 1), Frame(kHead + "010182006400" "0003" + kTail));
  // A clock read has neither area field nor count. CLOCKn stands at position n + 1, so CLOCK3
  // gives 4.
  std::vector<DeviceItem> clock = Declaration("CLOCK3", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType10, 0, clock), Frame(kHead + "0701" + kTail));
  EXPECT_EQ(clock[0].FramePosition, 4);
  EXPECT_EQ(clock[0].DriverWordA, 0xFFFF);
  // A clock write sends seven two-digit fields, and those not declared stay 00. The literal is
  // split behind \x80 because the following zeros would join the escape.
  EXPECT_EQ(Event(CreateType10, "CLOCK1", 2, 0),
            Frame(kHead + "0702" "00\x80\x80\x80\x80" "00000000" + kTail));
  EXPECT_EQ(Log(), "");
  // Even a single TF point exceeds the write limit, so the first device itself is reported.
  Event(CreateType10, "TF0001", 1, 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~TF0001] is out of range.(EL062)\n");
  // Messages accumulate, so the log is emptied before the next exact comparison.
  BufFree(session.log);
  Event(CreateType10, "D00000", 33, 1);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D00032] is out of range.(EL062)\n");
}

TEST_F(Type10, CyclicRunsListsAndClock) {
  struct Case {
    // An initializer_list does not own its elements. Brace initialisation of the array keeps them
    // alive as long as cases; a Case copied out of this scope would dangle.
    std::initializer_list<const char*> names;
    std::string frames;
  } cases[] = {
      {{"D00100", "D00101", "D00102"}, Frame(kHead + "010182006400" "0003" + kTail)},
      {{"D00100", "D00200", "D00300"},
       Frame(kHead + "0104" "82006400" "8200C800" "82012C00" + kTail)},
      {{"D00100", "D00101", "D00200"},
       Frame(kHead + "010182006400" "0002" + kTail) + " " + Frame(kHead + "01018200C800" "0001" + kTail)},
      {{"D00100", "CLOCK3"},
       Frame(kHead + "010182006400" "0001" + kTail) + " " + Frame(kHead + "0701" + kTail)},
      {{"CLOCK3"}, Frame(kHead + "0701" + kTail)},
  };
  for (const Case& c : cases) {
    // A run becomes one 0101 read with a count, while words without neighbours become a 0104 list
    // of area fields with no count. When a run and a single word are mixed, each gets its own 0101
    // frame.
    std::vector<DeviceItem> items = Cyclic(c.names);
    EXPECT_EQ(CreatedFrames(CreateType10, 0x80, items), c.frames);
  }
  // On one station two scattered words would share a 0104 list; different stations force separate
  // frames.
  std::vector<DeviceItem> twoStations = {Item("D00100", 1, 0x81, "01"), Item("D00200", 1, 0x81, "02")};
  EXPECT_EQ(CreatedFrames(CreateType10, 0x80, twoStations),
            Frame(kHead + "010182006400" "0001" + kTail) + " " +
                Frame("@02FA00000FC00" "01018200C800" "0001" + kTail));
  std::vector<DeviceItem> list = Cyclic({"D00100", "D00200", "D00300"});
  CreatedFrames(CreateType10, 0x80, list);
  EXPECT_EQ(list[2].FramePosition, 3);
  std::vector<DeviceItem> clock = Cyclic({"CLOCK3"});
  CreatedFrames(CreateType10, 0x80, clock);
  EXPECT_EQ(clock[0].FramePosition, 4);
  std::vector<DeviceItem> scattered;
  for (int n = 0; n < 29; ++n) {
    char name[8];
    // Steps of 10 keep the words from being adjacent, so they go into lists. A list holds 28, and
    // item 28 starts the next at position 1.
    std::snprintf(name, sizeof name, "D%05d", n * 10);
    scattered.push_back(Item(name, 1, 0x81));
  }
  CreatedFrames(CreateType10, 0x80, scattered);
  EXPECT_EQ(scattered[27].FramePosition, 28);
  EXPECT_EQ(scattered[28].FramePosition, 1);
}

class Type52 : public Type10 {
 protected:
  Type52() { SetCode("24"); }
};

TEST_F(Type52, BitWritesAndProtectedFlags) {
  // The bits that Type10 packs into one word go out here as three points starting at bit 05, with
  // two data bytes each.
  std::vector<DeviceItem> bits = Declaration("000105", 3, 0);
  EXPECT_EQ(CreatedFrames(CreateType52, 0, bits),
            Frame(kHead + "010230000105" "0003" + std::string(6, '\x80') + kTail));
  EXPECT_EQ(bits[2].FramePosition & 0x7FFF, 3);
  EXPECT_EQ(bits[0].DriverWordA, 0xFFFF);
  // Reads still fetch the whole word, and the third bit is picked out by mask 1 << 7 = 0x0080.
  std::vector<DeviceItem> reads = Declaration("000105", 3, 1);
  EXPECT_EQ(CreatedFrames(CreateType52, 0, reads), Frame(kHead + "0101B0000100" "0001" + kTail));
  EXPECT_EQ(reads[2].BitMask, 0x0080);
  EXPECT_EQ(Log(), "");
  Event(CreateType52, "TF0001", 1, 0);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[01~TF0001]: This device is write-protected.(EC037)\n");
  BufFree(session.log);
  // The protection message does not end the checks: with two points the range message follows it.
  Event(CreateType52, "TF0001", 2, 0);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[01~TF0001]: This device is write-protected.(EC037)\n"
                   "Screen [MAIN] : continuous figure of device[01~TF0002] is out of range.(EL062)\n");
  BufFree(session.log);
  // 64 points from word 1 bit 0 end at word 4 bit 15, so 000500 is the first one too many.
  Event(CreateType52, "000100", 65, 1);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~000500] is out of range.(EL062)\n");
  LittleEndian();
  // Only the length word is swapped: 34 bytes give 22 00.
  EXPECT_EQ(Event(CreateType52, "D00100", 1, 1), "22 00 " + HexText(kHead + "010182006400" "0001" + kTail));
}

// The clock write of one field, a clock point behind a list, and the bit limits of both types.
TEST_F(Type10, KnownAnswers) {
  EXPECT_EQ(Event(CreateType10, "CLOCK2", 1, 0), Frame(kHead + "0702" "0000\x80\x80" "00000000" + kTail));
  std::vector<DeviceItem> six = Declaration("CLOCK6", 1, 1);
  CreatedFrames(CreateType10, 0, six);
  EXPECT_EQ(six[0].FramePosition, 7);
  std::vector<DeviceItem> items = Cyclic({"D00100", "D00300", "CLOCK2"});
  EXPECT_EQ(CreatedFrames(CreateType10, 0x80, items),
            Frame(kHead + "0104" "82006400" "82012C00" + kTail) + " " + Frame(kHead + "0701" + kTail));
  // Position 3 is n + 1 within the clock's own frame, not the item's place in the list, though
  // both are 3 here.
  EXPECT_EQ(items[2].FramePosition, 3);
  EXPECT_EQ(Event(CreateType10, "E00001", 1, 1), Frame(kHead + "010190000100" "0001" + kTail));
  const test::LimitCase limits[] = {{"000000", 128, 1, nullptr}, {"000000", 129, 1, "01~000800"},
                                    {"D00000", 32, 0, nullptr}};
  ExpectLimits(CreateType10, limits);
  SetCode("24");
  const test::LimitCase t52[] = {{"000000", 64, 1, nullptr}, {"A00000", 64, 1, nullptr},
                                 {"A00000", 65, 1, "01~A00400"}};
  ExpectLimits(CreateType52, t52);
}

}  // namespace
}  // namespace kiltrum
