/*
 * Exercises a growable byte buffer through its free functions: plain appends, initialising a
 * buffer already in use, text appends and release. Capacity, length and write position are read
 * straight from the struct, so the tests pin when memory is taken and how much, besides the bytes
 * stored. Each buffer is local to its test or loop pass.
 */
#include "buildlib/frame/grow_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace kiltrum {
namespace {

TEST(GrowBuffer, AppendingNothingAllocatesNothing) {
  GrowBuffer b;
  BufAppend(b, "x", 0);
  EXPECT_EQ(b.capacity, 0u);
  EXPECT_EQ(b.data, nullptr);
}

TEST(GrowBuffer, GrowsByDoublingAndKeepsContents) {
  GrowBuffer b;
  // One byte more than 0x4000 holds, so capacity doubles once to 0x8000. Index 0x4001, checked
  // below, is the first byte behind the contents.
  std::string big(0x4001, 'a');
  big[0] = 'S';
  BufAppend(b, big.data(), uint32_t(big.size()));
  EXPECT_EQ(b.capacity, 0x8000u);
  EXPECT_EQ(b.length, 0x4001u);
  EXPECT_EQ(b.writePosition, 0x4001u);
  EXPECT_EQ(b.data[0], 'S');
  EXPECT_EQ(b.data[0x4001], 0) << "growth is zero-filled";
  EXPECT_EQ(BufFree(b), 0x8000u);
  EXPECT_EQ(b.capacity, 0u);
  EXPECT_EQ(b.length, 0u);
}

TEST(GrowBuffer, InitOnHeldBufferContinuesBehindIt) {
  GrowBuffer b;
  EXPECT_EQ(BufInit(b, 0x4000), 0u);
  BufAppend(b, "0123456789", 10);
  // Initialising again does not empty the buffer: it answers the 10 bytes held, and the next
  // append lands at offset 10.
  EXPECT_EQ(BufInit(b, 0x4000), 10u);
  BufAppend(b, "AB", 2);
  EXPECT_EQ(b.text(), "0123456789AB");
}

TEST(GrowBuffer, AppendTextWritesLoneLineFeedsAsCrLf) {
  GrowBuffer b;
  const char in[] = {'a', '\n', 'b', '\r', '\n', 'c'};
  // Six bytes become seven: only the first LF gains a CR, and the result counts bytes written.
  EXPECT_EQ(BufAppendText(b, in, 6), 7u);
  EXPECT_EQ(b.text(), "a\r\nb\r\nc");
  GrowBuffer lead;
  EXPECT_EQ(BufAppendText(lead, "\nx", 2), 3u);
  EXPECT_EQ(lead.text(), "\r\nx");
  EXPECT_EQ(BufAppendText(lead, "", 0), 0u);
}

// Capacities and results worked out from the buffer's rules: the first allocation is 0x4000 and
// doubles until the length fits; LF alone (also at the first place) becomes CR LF.
TEST(GrowBuffer, KnownAnswers) {
  struct Grow {
    uint32_t n;
    uint32_t capacity;
  } grows[] = {{1, 0x4000}, {0x4000, 0x4000}, {0x4001, 0x8000}, {0x8001, 0x10000}, {0x10001, 0x20000}};
  for (const Grow& g : grows) {
    GrowBuffer b;
    std::string bytes(g.n, 'x');
    BufAppend(b, bytes.data(), g.n);
    EXPECT_EQ(b.capacity, g.capacity) << g.n;
    EXPECT_EQ(b.length, g.n);
    BufFree(b);
  }
  struct Text {
    std::string in, out;
  } texts[] = {
      {"\n", "\r\n"},         {"\r\n\n", "\r\n\r\n"}, {"\n\n", "\r\n\r\n"},
      {"a\rb", "a\rb"},       {"x\r", "x\r"},           {"\r\r\n", "\r\r\n"},
  };
  for (const Text& t : texts) {
    GrowBuffer b;
    EXPECT_EQ(BufAppendText(b, t.in.data(), uint32_t(t.in.size())), t.out.size());
    EXPECT_EQ(b.text(), t.out);
    BufFree(b);
  }
  // Growth while the buffer already holds text keeps what was there.
  GrowBuffer b;
  BufAppend(b, "head", 4);
  std::string rest(0x4000, 'r');
  // 4 + 0x4000 = 0x4004 exceeds the 0x4000 taken for "head", so this append has to grow the
  // buffer.
  BufAppend(b, rest.data(), uint32_t(rest.size()));
  EXPECT_EQ(b.capacity, 0x8000u);
  EXPECT_EQ(b.text().substr(0, 5), "headr");
  EXPECT_EQ(b.length, 0x4004u);
  BufFree(b);
}

}  // namespace
}  // namespace kiltrum
