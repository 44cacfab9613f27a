/*
 * Rand and Srand share one sequence, built with seed 1 on first use.
 */
#include "platform/base/rand.h"

namespace plat {
namespace {
RandomSequence& Global() {
  static RandomSequence seq;
  return seq;
}
}  // namespace

int Rand() { return Global().Next(); }
void Srand(uint32_t seed) { Global().Seed(seed); }

}  // namespace plat
