// Filling the data part of write requests from the runtime's words.
#include <algorithm>
#include <cstring>

#include "panellink/link_frames.h"

namespace quelvo {
namespace {

constexpr uint8_t kCpuLinkByte = 5;

uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

// Length of an "eth" request: the two word reads have a fixed length, every other request L + 4.
size_t EthFrameLength(std::span<const uint8_t> request) {
  switch (request[4]) {
    case 0x94: return 10;
    case 0x1C: return 9;
    default: return Le16(request, 2) + 4;
  }
}

// How a write request's data is laid out: where it starts, how many bytes it has, what it holds.
struct WriteData {
  enum Kind { kNone, kWords, kHighBytes, kBit } kind = kNone;
  size_t at = 0;
  size_t count = 0;  // bytes of data the request's length leaves room for
};

WriteData DataOf(std::span<const uint8_t> request) {
  const uint8_t command = request[4];
  const size_t length = Le16(request, 2);
  WriteData data;
  // Requests of commands 0x90 and above carry one more parameter byte before their data.
  data.at = command >= 0x90 ? 8 : 7;
  const size_t head = command >= 0x90 ? 4 : 3;
  data.count = length > head ? length - head : 0;
  switch (command) {
    case 0x1D: case 0x95: data.kind = WriteData::kWords; break;
    case 0x1F: case 0x97: data.kind = WriteData::kHighBytes; break;
    case 0x21: data.kind = WriteData::kBit; data.at = 7; break;
    case 0x99: data.kind = WriteData::kBit; data.at = 11; break;
    default: break;
  }
  return data;
}

// One past the last byte the fill writes.
size_t FillEnd(const WriteData& data) {
  switch (data.kind) {
    case WriteData::kWords: return data.at + data.count / 2 * 2;
    case WriteData::kHighBytes: return data.at + data.count;
    case WriteData::kBit: return data.at + 1;
    case WriteData::kNone: break;
  }
  return 0;
}

void Fill(std::span<uint8_t> request, const WriteData& data, const uint16_t* words) {
  switch (data.kind) {
    case WriteData::kWords:
      for (size_t i = 0; i < data.count / 2; ++i) {
        request[data.at + 2 * i] = Low(words[i]);
        request[data.at + 2 * i + 1] = High(words[i]);
      }
      break;
    case WriteData::kHighBytes:
      for (size_t j = 0; j < data.count; ++j) request[data.at + j] = High(words[j]);
      break;
    case WriteData::kBit:
      request[data.at] = words[0] != 0 ? 1 : 0;
      break;
    case WriteData::kNone:
      break;
  }
}

// Checks that the request fits its buffer with `extra` bytes behind the "eth" frame, fills it, and
// gives the "eth" frame length; 0 when it does not fit or a word is needed and none is given.
size_t FillChecked(std::span<uint8_t> request, const uint16_t* words, size_t extra) {
  if (request.size() < 5) return 0;
  const size_t frameLength = EthFrameLength(request);
  const WriteData data = DataOf(request);
  const size_t end = std::max(frameLength + extra, FillEnd(data));
  if (end > request.size()) return 0;
  if (data.kind != WriteData::kNone && FillEnd(data) > data.at && words == nullptr) return 0;
  Fill(request, data, words);
  return frameLength;
}

}  // namespace

int32_t FillEth(uint8_t* data, int32_t capacity, const uint16_t* words) {
  return static_cast<int32_t>(FillChecked(Buffer(data, capacity), words, 0));
}

int32_t FillCpu(uint8_t* data, int32_t capacity, const uint16_t* words) {
  const std::span<uint8_t> request = Buffer(data, capacity);
  const size_t a = FillChecked(request, words, 2);
  if (a == 0) return 0;
  // Insert the link byte at offset 2 and close the frame with its check byte.
  std::memmove(data + 3, data + 2, a - 2);
  request[2] = kCpuLinkByte;
  request[a + 1] = CheckByte(request.subspan(3, a - 2));
  return static_cast<int32_t>(a + 2);
}

int32_t FillCmp(uint8_t* field, int32_t length, const uint16_t* words, const QUELVO_SERVICES* services) {
  if (field == nullptr || words == nullptr || length <= 0) return 0;
  if (length == 1) {
    field[0] = words[0] != 0 ? '1' : '0';
    return 1;
  }
  if (services == nullptr || services->hexText == nullptr) return 0;
  char* text = reinterpret_cast<char*>(field);
  const uint8_t unitKind = field[-3];
  if (unitKind == 'H' || unitKind == 'L') {
    const int32_t units = length / 2;
    for (int32_t i = 0; i < units; ++i) services->hexText(Low(words[i]), text + 2 * i, 2);
    return units & 0xFF;
  }
  const int32_t units = length / 4;
  for (int32_t i = 0; i < units; ++i) {
    services->hexText(High(words[i]), text + 4 * i, 2);
    services->hexText(Low(words[i]), text + 4 * i + 2, 2);
  }
  return units & 0xFF;
}

}  // namespace quelvo
