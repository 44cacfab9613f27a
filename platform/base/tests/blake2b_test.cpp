#include "platform/base/blake2b.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::array<uint8_t, 32>& d) {
  std::string s;
  char b[3];
  for (uint8_t x : d) {
    std::snprintf(b, sizeof b, "%02x", x);
    s += b;
  }
  return s;
}

// Bytes i*7 mod 251: no block repeats another, so a block taken twice or skipped shows.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 % 251);
  return v;
}

}  // namespace

// Known answers of BLAKE2b with a 32-byte digest, around the block length (128 bytes): the last
// block is the one marked, an empty input is one marked block of zeros.
TEST(Blake2b, KnownAnswers) {
  const std::string abc = "abc";
  const struct {
    std::vector<uint8_t> data;
    const char* digest;
  } cases[] = {
      {{}, "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
      {{abc.begin(), abc.end()}, "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
      {Pattern(128), "9101ed0a248b57efc0c6070cfbf9cf316c182d125ad6191c1f7783c3d32b6346"},
      {Pattern(129), "60f5e954d1a1775362ffd0762ed37bbe101ed5e88896dd793f1a889786fb3132"},
      {Pattern(1000), "a494537cc57474059ebe7a7f7a76c03306551355abebb1967408ed04e7564fa9"},
      // Many blocks and a short last one, through the block function this processor runs.
      {Pattern(100001), "7de73917a30378a3d3a8e95eb86b430c6f6649a3168e49d2cbddea92684c5942"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(plat::Blake2b256(c.data)), c.digest) << c.data.size() << " bytes";
}
