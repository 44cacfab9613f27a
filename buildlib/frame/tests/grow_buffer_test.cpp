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
  EXPECT_EQ(BufInit(b, 0x4000), 10u);
  BufAppend(b, "AB", 2);
  EXPECT_EQ(b.text(), "0123456789AB");
}

TEST(GrowBuffer, AppendTextWritesLoneLineFeedsAsCrLf) {
  GrowBuffer b;
  const char in[] = {'a', '\n', 'b', '\r', '\n', 'c'};
  EXPECT_EQ(BufAppendText(b, in, 6), 7u);
  EXPECT_EQ(b.text(), "a\r\nb\r\nc");
  GrowBuffer lead;
  EXPECT_EQ(BufAppendText(lead, "\nx", 2), 3u);
  EXPECT_EQ(lead.text(), "\r\nx");
  EXPECT_EQ(BufAppendText(lead, "", 0), 0u);
}

}  // namespace
}  // namespace kiltrum
