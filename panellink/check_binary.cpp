// Checks of binary replies ("eth" layout, and "cpu" replies turned into it).
#include <algorithm>
#include <cstring>

#include "panellink/link_frames.h"

namespace quelvo {
namespace {

constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kReplyMark = 0x80;
constexpr uint8_t kNakStatus = 0x10;
constexpr size_t kHeadSize = 5;  // mark, status, L, command

bool CarriesData(uint8_t command) {
  return command == 0x1C || command == 0x22 || command == 0x94 || command == 0x98;
}

// The length L a data-carrying reply must have for its request. A request too short for the
// parameter gives a length no reply can have.
uint32_t ExpectedDataLength(uint8_t command, std::span<const uint8_t> request) {
  constexpr uint32_t kNoMatch = 0x20000;
  switch (command) {
    case 0x1C:  // word count at 7-8
      return request.size() < 9 ? kNoMatch : 2 * Le16(request, 7) + 1;
    case 0x94:  // word count at 8-9
      return request.size() < 10 ? kNoMatch : 2 * Le16(request, 8) + 1;
    case 0x98:  // byte count at 7
      return request.size() < 8 ? kNoMatch : 2u * request[7] + 1;
    default:  // 0x22: the request's own length
      return Le16(request, 2);
  }
}

// Removes the byte at offset 2 of a "cpu" frame whose length L sits at 3-4, moving its bytes 3 to
// L + 4 (and `extra` bytes beyond) down by one. False when the buffer does not hold them.
QUELVO_ACCESS(read_write, 1, 2) bool DropLinkByte(uint8_t* data, int32_t length, size_t extra) {
  const std::span<uint8_t> frame = Buffer(data, length);
  if (frame.size() < kHeadSize) return false;
  const size_t end = Le16(frame, 3) + 5 + extra;
  if (end > frame.size()) return false;
  std::memmove(data + 2, data + 3, end - 3);
  return true;
}

}  // namespace

uint8_t CheckByte(std::span<const uint8_t> run) {
  uint8_t sum = 0;
  for (uint8_t b : run) sum = static_cast<uint8_t>(sum + b);
  return static_cast<uint8_t>(-sum);
}

int32_t CheckEth(uint8_t* replyData, int32_t replyLength, uint8_t* requestData, int32_t requestLength,
                 uint16_t* wordData, int32_t wordCapacity, char* errorText, const QUELVO_SERVICES* services) {
  const std::span<const uint8_t> reply = Buffer<const uint8_t>(replyData, replyLength);
  const std::span<const uint8_t> request = Buffer<const uint8_t>(requestData, requestLength);
  const std::span<uint16_t> words = Buffer(wordData, wordCapacity);

  if (reply.size() < kHeadSize || reply[0] != kReplyMark) return QUELVO_BAD_FRAME;
  if (reply[1] != 0) {
    // Error reply: its code sits where a good reply has the command.
    if (errorText != nullptr && services != nullptr && services->hexText != nullptr)
      services->hexText(reply[4], errorText, 2);
    return QUELVO_ERROR_REPLY;
  }
  if (request.size() < kHeadSize || reply[4] != request[4]) return QUELVO_BAD_FRAME;

  const uint32_t length = Le16(reply, 2);
  if (!CarriesData(reply[4])) return length == 1 ? QUELVO_WRITE_ACK : QUELVO_BAD_FRAME;
  // L counts the command byte, so a reply of L = 0 is malformed whatever its request says.
  if (length == 0 || length != ExpectedDataLength(reply[4], request)) return QUELVO_BAD_FRAME;
  if (reply.size() < length + 4) return QUELVO_BAD_FRAME;

  const size_t byteCount = length - 1;
  const size_t wordCount = byteCount / 2;
  if (words.size() < 1 + wordCount) return QUELVO_BAD_FRAME;
  words[0] = static_cast<uint16_t>(byteCount);
  for (size_t i = 0; i < wordCount; ++i) words[1 + i] = static_cast<uint16_t>(Le16(reply, 5 + 2 * i));
  return QUELVO_DATA_GOOD;
}

int32_t CheckCpu(uint8_t* replyData, int32_t replyLength, uint8_t* requestData, int32_t requestLength,
                 uint16_t* words, int32_t wordCapacity, char* errorText, const QUELVO_SERVICES* services) {
  const std::span<uint8_t> reply = Buffer(replyData, replyLength);
  if (reply.size() >= 3 && (reply[2] == kAck || reply[2] == kNak)) {
    if (!DropLinkByte(requestData, requestLength, 0)) return QUELVO_BAD_FRAME;
    if (reply.size() < kHeadSize) return QUELVO_BAD_FRAME;
    const size_t checkAt = Le16(reply, 3) + 5;
    if (checkAt >= reply.size()) return QUELVO_BAD_FRAME;
    if (reply[checkAt] != CheckByte(reply.subspan(3, checkAt - 3))) return QUELVO_BAD_FRAME;
    reply[1] = reply[2] == kAck ? 0 : kNakStatus;
    reply[0] = kReplyMark;
    DropLinkByte(replyData, replyLength, 1);
    --replyLength;
    --requestLength;
  }
  return CheckEth(replyData, replyLength, requestData, requestLength, words, wordCapacity, errorText, services);
}

}  // namespace quelvo
