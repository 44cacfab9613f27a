#pragma once
// The 15-bit pseudo-random sequence of the C runtime the stored sample values were made with:
// state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF, starting from seed 1.
#include <cstdint>

namespace plat {

constexpr int kRandMax = 0x7FFF;

class RandomSequence {
 public:
  explicit RandomSequence(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

// The process-wide sequence, as the runtime's rand and srand.
int Rand();
void Srand(uint32_t seed);

}  // namespace plat
