// BLAKE2b as RFC 7693 gives it: 128-byte blocks, twelve rounds of the G function on 64-bit words.
#include "platform/base/blake2b.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace plat {

namespace {

constexpr uint64_t kIv[8] = {0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull,
                             0xa54ff53a5f1d36f1ull, 0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
                             0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};

constexpr uint8_t kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

inline uint64_t Rotr(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// A little-endian word (one load on this machine).
inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The G function on four words of the state, with message words x and y.
#define QX_B2_G(a, b, c, d, x, y) \
  a = a + b + (x);                \
  d = Rotr(d ^ a, 32);            \
  c = c + d;                      \
  b = Rotr(b ^ c, 24);            \
  a = a + b + (y);                \
  d = Rotr(d ^ a, 16);            \
  c = c + d;                      \
  b = Rotr(b ^ c, 63)
// Round r: the columns, then the diagonals. Written out whole so that the state stays in
// registers and each message word's index is known when compiling.
#define QX_B2_ROUND(r)                                                  \
  do {                                                                  \
    QX_B2_G(v0, v4, v8, v12, m[kSigma[r][0]], m[kSigma[r][1]]);         \
    QX_B2_G(v1, v5, v9, v13, m[kSigma[r][2]], m[kSigma[r][3]]);         \
    QX_B2_G(v2, v6, v10, v14, m[kSigma[r][4]], m[kSigma[r][5]]);        \
    QX_B2_G(v3, v7, v11, v15, m[kSigma[r][6]], m[kSigma[r][7]]);        \
    QX_B2_G(v0, v5, v10, v15, m[kSigma[r][8]], m[kSigma[r][9]]);        \
    QX_B2_G(v1, v6, v11, v12, m[kSigma[r][10]], m[kSigma[r][11]]);      \
    QX_B2_G(v2, v7, v8, v13, m[kSigma[r][12]], m[kSigma[r][13]]);       \
    QX_B2_G(v3, v4, v9, v14, m[kSigma[r][14]], m[kSigma[r][15]]);       \
  } while (0)

// One block into the state: t is the count of bytes taken so far, this block's included.
void Compress(uint64_t h[8], const uint8_t* block, uint64_t t, bool last) {
  uint64_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = Load64(block + 8 * i);
  uint64_t v0 = h[0], v1 = h[1], v2 = h[2], v3 = h[3], v4 = h[4], v5 = h[5], v6 = h[6], v7 = h[7];
  uint64_t v8 = kIv[0], v9 = kIv[1], v10 = kIv[2], v11 = kIv[3];
  uint64_t v12 = kIv[4] ^ t;  // the counter's high word stays 0: no input here reaches 2^64 bytes
  uint64_t v13 = kIv[5];
  uint64_t v14 = last ? ~kIv[6] : kIv[6];
  uint64_t v15 = kIv[7];
  QX_B2_ROUND(0);
  QX_B2_ROUND(1);
  QX_B2_ROUND(2);
  QX_B2_ROUND(3);
  QX_B2_ROUND(4);
  QX_B2_ROUND(5);
  QX_B2_ROUND(6);
  QX_B2_ROUND(7);
  QX_B2_ROUND(8);
  QX_B2_ROUND(9);
  QX_B2_ROUND(10);
  QX_B2_ROUND(11);
  h[0] ^= v0 ^ v8;
  h[1] ^= v1 ^ v9;
  h[2] ^= v2 ^ v10;
  h[3] ^= v3 ^ v11;
  h[4] ^= v4 ^ v12;
  h[5] ^= v5 ^ v13;
  h[6] ^= v6 ^ v14;
  h[7] ^= v7 ^ v15;
}

#undef QX_B2_ROUND
#undef QX_B2_G

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QX_B2_VECTOR 1

// The same block on processors with 256-bit integer vectors: the state's four rows each in one
// vector, so that a step of G works on the four columns (then the four diagonals) at once; the
// diagonals are brought into columns by turning rows 2, 3 and 4 by one, two and three words.
__attribute__((target("avx2"))) void CompressVector(uint64_t h[8], const uint8_t* block, uint64_t t, bool last) {
  uint64_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = Load64(block + 8 * i);
  // Byte orders that turn each 64-bit word right by 16 and by 24 bits.
  const __m256i right16 = _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9, 2, 3, 4, 5, 6, 7, 0,
                                           1, 10, 11, 12, 13, 14, 15, 8, 9);
  const __m256i right24 = _mm256_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10, 3, 4, 5, 6, 7, 0, 1,
                                           2, 11, 12, 13, 14, 15, 8, 9, 10);
// (Macros rather than lambdas: a lambda would not take the function's instruction set.)
#define QX_B2_WORDS(i, j, k, l)                                                                              \
  _mm256_setr_epi64x(static_cast<long long>(m[i]), static_cast<long long>(m[j]), static_cast<long long>(m[k]), \
                     static_cast<long long>(m[l]))
#define QX_B2_VG(x, y)                                                         \
  do {                                                                         \
    a = _mm256_add_epi64(_mm256_add_epi64(a, b), (x));                         \
    d = _mm256_shuffle_epi32(_mm256_xor_si256(d, a), _MM_SHUFFLE(2, 3, 0, 1)); \
    c = _mm256_add_epi64(c, d);                                                \
    b = _mm256_shuffle_epi8(_mm256_xor_si256(b, c), right24);                  \
    a = _mm256_add_epi64(_mm256_add_epi64(a, b), (y));                         \
    d = _mm256_shuffle_epi8(_mm256_xor_si256(d, a), right16);                  \
    c = _mm256_add_epi64(c, d);                                                \
    b = _mm256_xor_si256(b, c);                                                \
    b = _mm256_or_si256(_mm256_srli_epi64(b, 63), _mm256_add_epi64(b, b));     \
  } while (0)
  const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h));
  const __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + 4));
  __m256i a = h0, b = h1;
  __m256i c = _mm256_setr_epi64x(static_cast<long long>(kIv[0]), static_cast<long long>(kIv[1]),
                                 static_cast<long long>(kIv[2]), static_cast<long long>(kIv[3]));
  __m256i d = _mm256_setr_epi64x(static_cast<long long>(kIv[4] ^ t), static_cast<long long>(kIv[5]),
                                 static_cast<long long>(last ? ~kIv[6] : kIv[6]), static_cast<long long>(kIv[7]));
  for (int r = 0; r < 12; ++r) {
    const uint8_t* s = kSigma[r];
    QX_B2_VG(QX_B2_WORDS(s[0], s[2], s[4], s[6]), QX_B2_WORDS(s[1], s[3], s[5], s[7]));
    b = _mm256_permute4x64_epi64(b, _MM_SHUFFLE(0, 3, 2, 1));
    c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(1, 0, 3, 2));
    d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(2, 1, 0, 3));
    QX_B2_VG(QX_B2_WORDS(s[8], s[10], s[12], s[14]), QX_B2_WORDS(s[9], s[11], s[13], s[15]));
    b = _mm256_permute4x64_epi64(b, _MM_SHUFFLE(2, 1, 0, 3));
    c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(1, 0, 3, 2));
    d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(0, 3, 2, 1));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), _mm256_xor_si256(h0, _mm256_xor_si256(a, c)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + 4), _mm256_xor_si256(h1, _mm256_xor_si256(b, d)));
}

#undef QX_B2_VG
#undef QX_B2_WORDS

// The block function this processor runs: the vector one where it has the instructions.
using CompressFunction = void (*)(uint64_t h[8], const uint8_t* block, uint64_t t, bool last);
CompressFunction ChosenCompress() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? CompressVector : Compress;
}
#endif

}  // namespace

std::array<uint8_t, 32> Blake2b256(std::span<const uint8_t> data) {
  constexpr size_t kOut = 32;
  uint64_t h[8];
  std::memcpy(h, kIv, sizeof h);
  h[0] ^= 0x01010000ull ^ kOut;  // digest length, no key, fan-out and depth 1
#ifdef QX_B2_VECTOR
  static const CompressFunction compress = ChosenCompress();
#else
  constexpr auto compress = Compress;
#endif
  const uint8_t* p = data.data();
  size_t left = data.size();
  uint64_t taken = 0;
  // Every full block but the last is taken as it stands; the last (full, part or empty) is padded
  // with zeros and marked.
  while (left > 128) {
    taken += 128;
    compress(h, p, taken, false);
    p += 128;
    left -= 128;
  }
  uint8_t block[128] = {};
  if (left > 0) std::memcpy(block, p, left);
  compress(h, block, taken + left, true);
  std::array<uint8_t, 32> out;
  for (size_t i = 0; i < kOut; ++i) out[i] = static_cast<uint8_t>(h[i / 8] >> (8 * (i % 8)));
  return out;
}

}  // namespace plat
