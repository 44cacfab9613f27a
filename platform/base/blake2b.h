#pragma once
// BLAKE2b (RFC 7693), unkeyed: a digest strong enough that equal digests stand for equal bytes,
// for caches that keep work done on a file's bytes and must not be fooled by other bytes.
#include <array>
#include <cstdint>
#include <span>

namespace plat {

// The 32-byte BLAKE2b digest (BLAKE2b-256, its own parameter block, not a cut 64-byte one).
std::array<uint8_t, 32> Blake2b256(std::span<const uint8_t> data);

}  // namespace plat
