/*
 * Pins the block protocol to fixed answers: the check value, the exact bytes of frames, the reply
 * records and the tables that choose panel kinds and rates. Frames are compared as hex text, while
 * records are encoded and decoded again, so those round trips show that both directions agree
 * rather than what the bytes are. The table tests carry their inputs in the failure message to
 * identify the row.
 */
#include "loader/block_protocol.h"

#include <gtest/gtest.h>

namespace ferrandy {
namespace {

using plat::FromHex;
using plat::Hex;

// The check is the complement of a 16-bit sum of big-endian words. An odd last byte counts as a
// high byte: 1234 + 5600 = 6834, whose complement is 97CB. For FFFF + 0001 the carry is dropped,
// leaving 0 and so FFFF, the same as for no data.
TEST(BlockCheck, KnownAnswers) {
  struct Case {
    const char* data;
    const char* check;
  } cases[] = {
      {"", "FFFF"},
      {"1234", "EDCB"},
      {"123456", "97CB"},
      {"FFFF0001", "FFFF"},  // the sum keeps 16 bits
  };
  for (const Case& c : cases) {
    plat::Bytes d = FromHex(c.data);
    uint16_t v = BlockCheck(d);
    EXPECT_EQ(Hex(std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)}), c.check) << c.data;
    EXPECT_EQ(VerifyBlockSum(d, uint8_t(v >> 8), uint8_t(v)), 0);
    // One flipped bit in the low check byte must be enough for a refusal.
    EXPECT_EQ(VerifyBlockSum(d, uint8_t(v >> 8), uint8_t(v ^ 1)), -1);
  }
}

// A frame opens with its code and the code's complement, such as 02 FD. The check covers only the
// data after them: 0006 + 0002 + 1000 = 1008, complement EFF7.
TEST(BlockFrames, ExactBytes) {
  EXPECT_EQ(Hex(CommandFrame(0x01)), "01FE");
  EXPECT_EQ(Hex(CommandFrame(0x15)), "15EA");
  // Download start: speed 6, 2 blocks, last block 4096.
  EXPECT_EQ(Hex(DataFrame(0x02, EncodeDownloadStart({6, 2, 4096}))), "02FD000600021000EFF7");
  // Upload start with parameter 6: the check is the complement of the two bytes.
  EXPECT_EQ(Hex(DataFrame(0x05, FromHex("0006"))), "05FA0006FFF9");
}

TEST(BlockRecords, RoundTrips) {
  auto start = DecodeDownloadStart(EncodeDownloadStart({7, 300, 1}));
  ASSERT_TRUE(start);
  EXPECT_EQ(start->speed, 7);
  EXPECT_EQ(start->blocks, 300);
  EXPECT_EQ(start->lastSize, 1);
  // Two bytes cannot hold the three 16-bit fields, so decoding must yield nothing.
  EXPECT_FALSE(DecodeDownloadStart(FromHex("0001")));

  StatusReply s{0x0201, 0, 1, 123456, 8193};
  plat::Bytes raw = EncodeStatusReply(s);
  ASSERT_EQ(raw.size(), 54u);
  auto back = DecodeStatusReply(raw);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->display, 0x0201);
  EXPECT_EQ(back->romFlag, 1);
  EXPECT_EQ(back->capacity, 123456u);
  EXPECT_EQ(back->stored, 8193u);
  // One byte short of the 54-byte record is refused.
  EXPECT_FALSE(DecodeStatusReply(plat::Bytes(53)));

  // The three letters differ, so fields swapped in either direction alone would show.
  RomReply r = DecodeRomReply(EncodeRomReply({"73-K518", 'V', 'J', 't'}));
  EXPECT_EQ(r.romId, "73-K518");
  EXPECT_EQ(r.model1, 'V');
  EXPECT_EQ(r.model2, 'J');
  EXPECT_EQ(r.conversion, 't');

  SramReply q = DecodeSramReply(EncodeSramReply({true, 65536}));
  EXPECT_TRUE(q.valid);
  EXPECT_EQ(q.size, 65536u);
  EXPECT_FALSE(DecodeSramReply(EncodeSramReply({false, 1})).valid);
}

TEST(BootRomKind, Table) {
  struct Case {
    char family;
    const char* version;
    uint8_t sizeClass;
    int kind;
    const char* log;
  } cases[] = {
      {'X', "1.0", 2, 5, "QVN LCA Lg"},     {'X', "3.1", 1, 6, "QVN ASIC Lg"},
      {'X', "3.1", 2, 7, "QVN ASIC Jr"},    {'X', "4.0", 1, 6, "QVN ASIC Lg"},
      {'X', "4.0", 2, 10, "QVN A TYPE Jr"}, {'X', "5.2", 1, 11, "QVN ASIC Lg"},
      {'X', "5.2", 2, 12, "QVN A TYPE Jr"}, {'X', "4.0", 3, 8, "QVN ASIC no detail!"},
      {'X', "7.0", 1, 8, "QVN no detail!"}, {'N', "9", 1, 9, "uMERO-WV"},
      {'Q', "3", 1, 2, "Old Protocol"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(BootRomKind(EncodeBootRomReply({c.family, c.version, c.sizeClass, 0}), &log), c.kind)
        << c.family << c.version << int(c.sizeClass);
    EXPECT_EQ(log, c.log);
  }
  std::string log;
  plat::Bytes raw = EncodeBootRomReply({'X', "3", 1, 0});
  raw[1] = 0x01;  // not the echo of the query
  // A wrong echo gives kind 2, as family Q does in the table, although the family here is X.
  EXPECT_EQ(BootRomKind(raw, &log), 2);
  bool ok = true;
  BootRomReply r = DecodeBootRomReply(EncodeBootRomReply({'X', "3.10", 1, 0x12345678}), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.version, "3.10");
  // Four different bytes in the capacity reveal a mistake in byte order.
  EXPECT_EQ(r.capacity, 0x12345678u);
}

// Some pairs yield a letter's own code as the kind: X with Q gives 'Q', while A with J gives 65,
// the code of 'A'. Only kinds 3 and 4 leave a log text in these rows.
TEST(RomKind, Table) {
  struct Case {
    char a, b;
    int kind;
    const char* log;
  } cases[] = {
      {'X', 'X', 3, "QVN Lg LCA"}, {'X', 'A', 3, "QVN Lg Asic"}, {'X', 'J', 4, "QVN Jr"},
      {'X', 'Q', 'Q', ""},         {'A', 'X', 0, ""},            {'A', 'J', 65, ""},
      {'V', 'A', 0, ""},           {'V', 'J', 0, ""},            {'V', 'Z', 'Z', ""},
      {'M', 'X', 'M', ""},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(RomKind({"", c.a, c.b, 0}, &log), c.kind) << c.a << c.b;
    EXPECT_EQ(log, c.log);
  }
}

// Each row maps kind, state and speed code to the parameter, the new code and the ask flag. Given
// code 3 in state 2, kind 3 gets code 5 (115200) and kind 4 gets code 4 (57600). Where ask is
// true, the new code is lower than the one given: kind 3 with code 4 falls to 2, which is 38400.
TEST(SelectRate, Table) {
  struct Case {
    int kind, state, code;
    int parameter, newCode;
    bool ask;
  } cases[] = {
      {3, 2, 3, 6, 5, false},  {3, 5, 5, 6, 5, false}, {3, 2, 4, 5, 2, true},
      {3, 2, 2, 5, 2, false},  {3, 2, 1, 1, 1, false}, {4, 2, 5, 5, 2, true},
      {4, 2, 4, 7, 4, false},  {4, 5, 3, 7, 4, false}, {4, 2, 2, 5, 2, false},
      {5, 1, 3, 6, 5, false},  {5, 1, 4, 1, 1, true},  {5, 1, 2, 1, 1, true},
      {6, 1, 3, 6, 5, false},  {11, 1, 4, 5, 2, true}, {7, 1, 3, 7, 4, false},
      {12, 1, 5, 5, 2, true},  {0, 2, 2, 2, 2, false}, {0, 5, 3, 1, 3, false},
      {0, 2, 1, 1, 1, false},  {65, 2, 2, 1, 2, false},
      // Kind 3 is a user-data kind: in the system-program state it is generic.
      {3, 1, 3, 1, 3, false},
      // The PC never moves to a faster rate than the parameter sent to the panel.
      {0, 2, 5, 1, 1, false},  {65, 2, 4, 1, 1, false},
  };
  for (const Case& c : cases) {
    RateChoice r = SelectRate(c.kind, c.state, c.code);
    EXPECT_EQ(r.parameter, c.parameter) << c.kind << "/" << c.state << "/" << c.code;
    EXPECT_EQ(r.speedCode, c.newCode) << c.kind << "/" << c.state << "/" << c.code;
    EXPECT_EQ(r.ask, c.ask) << c.kind << "/" << c.state << "/" << c.code;
  }
  EXPECT_EQ(RateOfSpeedCode(5), 115200);
  EXPECT_EQ(RateOfSpeedCode(4), 57600);
  EXPECT_EQ(RateOfSpeedCode(2), 38400);
  // Codes 1 and 3 stand for no line rate, and their results, 0 and -1, must stay distinct.
  EXPECT_EQ(RateOfSpeedCode(1), 0);
  EXPECT_EQ(RateOfSpeedCode(3), -1);
}

}  // namespace
}  // namespace ferrandy
