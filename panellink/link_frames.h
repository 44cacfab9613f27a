#pragma once
// The link-frame routines behind the exports of libquelvo.so. Each takes the same arguments as its
// export; the exports only forward to them. Every frame is handled as a span over the caller's
// buffer and its length, so no routine reads or writes outside it. The routines that move bytes
// inside a caller's buffer declare the buffer's length (access attributes): the fortified copies
// of the run build check each move against it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "panellink/quelvo.h"

// GCC's access attribute: the buffer and its length for the fortified copies of the run build to
// check against (a compiler without it, as the fuzz build's, takes nothing).
#if defined(__has_cpp_attribute) && __has_cpp_attribute(gnu::access)
#define QUELVO_ACCESS(...) [[gnu::access(__VA_ARGS__)]]
#else
#define QUELVO_ACCESS(...)
#endif

namespace quelvo {

// A caller's buffer as a span: empty when the pointer is null or the length is not positive.
template <typename T>
std::span<T> Buffer(T* data, int32_t length) {
  if (data == nullptr || length <= 0) return {};
  return {data, static_cast<size_t>(length)};
}

// 16-bit number of a binary frame, low byte first.
inline uint32_t Le16(std::span<const uint8_t> frame, size_t at) {
  return frame[at] | (static_cast<uint32_t>(frame[at + 1]) << 8);
}

// Two's complement of the byte sum of a run: the byte that makes the run sum to 0.
uint8_t CheckByte(std::span<const uint8_t> run);

// Value of four hex characters (weights 4096, 256, 16, 1); "0"-"9" and "A"-"F" count, any other
// character counts 0.
uint16_t hex4_to_word(const uint8_t* characters);

// Receivers.
int32_t ReadCpu(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument, const QUELVO_SERVICES* services);
int32_t ReadEth(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument, const QUELVO_SERVICES* services);

// Checks of a reply against its request.
int32_t CheckCmp(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength, uint16_t* words,
                 int32_t wordCapacity, const QUELVO_SERVICES* services);
QUELVO_ACCESS(read_write, 1, 2) QUELVO_ACCESS(read_write, 3, 4)
int32_t CheckCpu(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength, uint16_t* words,
                 int32_t wordCapacity, char* errorText, const QUELVO_SERVICES* services);
int32_t CheckEth(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength, uint16_t* words,
                 int32_t wordCapacity, char* errorText, const QUELVO_SERVICES* services);

// Station and length of an ASCII frame.
int32_t StationCmp(int32_t station, const uint8_t* frame, int32_t length);
int32_t LengthCmp(const uint8_t* frame, int32_t length);

// Filling of write requests.
int32_t FillCmp(uint8_t* field, int32_t length, const uint16_t* words, const QUELVO_SERVICES* services);
QUELVO_ACCESS(read_write, 1, 2) int32_t FillCpu(uint8_t* request, int32_t capacity, const uint16_t* words);
int32_t FillEth(uint8_t* request, int32_t capacity, const uint16_t* words);

}  // namespace quelvo
