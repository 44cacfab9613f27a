#pragma once
// The growable byte buffer that every output of the build library is assembled in: it starts
// at a given capacity, doubles while it is too small and is zero-filled when it is allocated.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace kiltrum {

struct GrowBuffer {
  uint32_t length = 0;         // bytes appended so far
  uint32_t capacity = 0;       // 0: not allocated
  uint32_t writePosition = 0;  // where the next append writes
  std::unique_ptr<uint8_t[]> data;

  std::span<const uint8_t> bytes() const { return {data.get(), length}; }
  std::string_view text() const { return {reinterpret_cast<const char*>(data.get()), length}; }
};

// Allocates an unallocated buffer (returns 0); on an allocated one only moves the write position
// to the length and returns it.
uint32_t BufInit(GrowBuffer& buffer, uint32_t capacity);
// Appends n bytes; an unallocated buffer starts at 0x4000. Throws std::bad_alloc when the
// buffer cannot grow (over 4 GiB or out of memory); the exports turn that into a failure.
void BufAppend(GrowBuffer& buffer, const void* bytes, uint32_t n);
// As BufAppend, writing every LF that is not preceded by CR as CR LF; returns the bytes written.
uint32_t BufAppendText(GrowBuffer& buffer, const char* text, uint32_t n);
// Releases the storage and zeroes the fields; returns the former capacity.
uint32_t BufFree(GrowBuffer& buffer);

constexpr uint32_t kBufStart = 0x4000;

}  // namespace kiltrum
