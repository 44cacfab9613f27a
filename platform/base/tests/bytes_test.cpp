/*
 * Checks that ByteWriter lays out bytes in either order and that ByteReader reads them back,
 * giving zero or empty values and a false ok() when input runs short.
 */
#include "platform/base/bytes.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(ByteWriter, BothByteOrders) {
  // Only the numbers swap: 0x1234 is 34 12 or 12 34, while text bytes keep their order.
  struct Case { Endian e; const char* hex; } cases[] = {
      {Endian::Little, "3412785634120041424344"},
      {Endian::Big, "1234123456780041424344"},
  };
  for (auto& c : cases) {
    ByteWriter w(c.e);
    w.u16(0x1234);
    w.u32(0x12345678);
    w.u8(0);
    w.fixedString("ABCDEF", 4);  // cut to the field width
    EXPECT_EQ(Hex(w.data()), c.hex);
  }
}

TEST(ByteReader, RoundTripAndShortReadFails) {
  ByteWriter w(Endian::Big);
  w.u16(0xBEEF);
  w.i32(-2);
  w.fixedString("AB", 4);
  w.cString("xyz");
  Bytes b = w.take();

  ByteReader r(b, Endian::Big);
  EXPECT_EQ(r.u16(), 0xBEEF);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.fixedString(4), "AB");
  EXPECT_EQ(r.cString(), "xyz");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
  // Reading exactly to the end is still ok; one byte more gives 0 and clears it.
  EXPECT_EQ(r.u8(), 0);
  EXPECT_FALSE(r.ok());
}

TEST(ByteReader, NeverReadsPastTheEnd) {
  Bytes b = FromHex("01 02 03");
  ByteReader r(b);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.bytes(1).empty());

  ByteReader r2(b);
  EXPECT_FALSE(r2.seek(4));
  Bytes noNul = FromHex("41 42");
  ByteReader r3(noNul);
  EXPECT_EQ(r3.cString(), "");  // no terminator left
  EXPECT_FALSE(r3.ok());
}

TEST(ByteWriter, PatchAfterTheFact) {
  ByteWriter w(Endian::Little);
  w.u32(0);
  w.u16(7);
  // Overwrites the four placeholder bytes at offset 0; the 7 behind them stays.
  w.putU32At(0, 6);
  EXPECT_EQ(Hex(w.data(), true), "06 00 00 00 07 00");
}
