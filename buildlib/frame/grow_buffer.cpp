/*
 * Storage management for the output buffers: the first append allocates on demand, later ones
 * enlarge the storage and write at the write position, and freeing returns the buffer to its
 * unallocated state. A capacity of 0 is what marks a buffer as unallocated in all of these steps.
 */
#include "buildlib/frame/grow_buffer.h"

#include <cstring>
#include <new>
#include <string>

namespace kiltrum {

uint32_t BufInit(GrowBuffer& buffer, uint32_t capacity) {
  if (buffer.capacity != 0) {
    buffer.writePosition = buffer.length;
    return buffer.length;
  }
  if (capacity == 0) capacity = kBufStart;
  buffer.data.reset(new uint8_t[capacity]());
  buffer.capacity = capacity;
  buffer.length = 0;
  buffer.writePosition = 0;
  return 0;
}

void BufAppend(GrowBuffer& buffer, const void* bytes, uint32_t n) {
  if (n == 0) return;
  if (buffer.capacity == 0) BufInit(buffer, kBufStart);
  uint64_t newLength = uint64_t(buffer.length) + n;
  uint64_t end = uint64_t(buffer.writePosition) + n;
  uint64_t need = newLength > end ? newLength : end;
  if (need > 0xFFFFFFFFu) throw std::bad_alloc();
  uint64_t capacity = buffer.capacity;
  while (capacity < need) capacity *= 2;
  // Sums and doubling run in 64 bits so that they cannot wrap; a need of 0x80000001 doubles to
  // 0x100000000, which no longer fits the field, and throws before the buffer is touched.
  if (capacity > 0xFFFFFFFFu) throw std::bad_alloc();
  if (capacity != buffer.capacity) {
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]());
    std::memcpy(grown.get(), buffer.data.get(), buffer.writePosition);
    buffer.data = std::move(grown);
    buffer.capacity = uint32_t(capacity);
  }
  buffer.length = uint32_t(newLength);
  std::memcpy(buffer.data.get() + buffer.writePosition, bytes, n);
  buffer.writePosition += n;
}

uint32_t BufAppendText(GrowBuffer& buffer, const char* text, uint32_t n) {
  if (n == 0) return 0;
  std::string out;
  out.reserve(n + n / 8);
  for (uint32_t i = 0; i < n; ++i) {
    // The look-back stays within this text: "a\nb\r\n" becomes six bytes from five, but an LF that
    // opens the text gets a CR whatever the buffer ends in.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  BufAppend(buffer, out.data(), uint32_t(out.size()));
  return uint32_t(out.size());
}

uint32_t BufFree(GrowBuffer& buffer) {
  uint32_t capacity = buffer.capacity;
  if (capacity == 0) return 0;
  buffer.data.reset();
  buffer.length = buffer.capacity = buffer.writePosition = 0;
  return capacity;
}

}  // namespace kiltrum
