// The ASCII computer link ("cmp"): reply check, station and length byte of a frame.
//
// Frame: "::", station (2 digits), "#", header, command letters, first address (4 hex digits) at
// s + 10, last address (or an "S" command's parameter) at s + 14, data (4 hex digits per word) at
// s + 18, two check characters, CR. s is the header's extra length: 1 when character 6 is a digit,
// 2 when, besides, character 10 is "E".
#include <algorithm>

#include "panellink/link_frames.h"

namespace quelvo {
namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(uint8_t c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// Two characters taken as a number the link's way: 16 x (first - "0") + (second - "0"), modulo 256.
int32_t DigitPair(uint8_t high, uint8_t low) {
  return static_cast<int32_t>((16u * (high - '0') + (low - '0')) & 0xFFu);
}

}  // namespace

uint16_t hex4_to_word(const uint8_t* characters) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = characters[i];
    uint32_t digit = 0;
    if (IsDigit(c)) digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    value = value * 16 + digit;
  }
  return static_cast<uint16_t>(value);
}

int32_t CheckCmp(uint8_t* replyData, int32_t replyLength, uint8_t* requestData, int32_t requestLength,
                 uint16_t* wordData, int32_t wordCapacity, const QUELVO_SERVICES* services) {
  const std::span<const uint8_t> reply = Buffer<const uint8_t>(replyData, replyLength);
  const std::span<const uint8_t> request = Buffer<const uint8_t>(requestData, requestLength);
  const std::span<uint16_t> words = Buffer(wordData, wordCapacity);
  if (services == nullptr || services->compare == nullptr || services->checkBytes == nullptr ||
      services->checkFinish == nullptr || services->hexText == nullptr)
    return QUELVO_BAD_FRAME;

  if (reply.size() < 7 || reply[0] != ':' || reply[1] != ':' || reply[4] != '#') return QUELVO_BAD_FRAME;

  // Header shift s and how far the CR may lie.
  const bool longHeader = IsDigit(reply[6]);
  size_t shift = 0;
  size_t limit = 256;
  if (longHeader) {
    if (reply.size() < 11) return QUELVO_BAD_FRAME;
    limit = 512;
    shift = reply[10] == 'E' ? 2 : 1;
  }
  const size_t letters = longHeader ? 7 : 6;

  // Equal runs of reply and request, both inside their buffers.
  auto same = [&](size_t at, size_t count) {
    return at + count <= reply.size() && at + count <= request.size() &&
           services->compare(reply.data() + at, request.data() + at, static_cast<int32_t>(count)) == 0;
  };

  // The header up to the first address must answer the request.
  if (!same(5, shift + 9)) return QUELVO_BAD_FRAME;

  const auto searched = reply.first(std::min(limit, reply.size()));
  const auto cr = std::find(searched.begin(), searched.end(), '\r');
  if (cr == searched.end()) return QUELVO_BAD_FRAME;
  const size_t crAt = static_cast<size_t>(cr - searched.begin());
  if (crAt < 8) return QUELVO_BAD_FRAME;

  // Check characters over everything from the station to just before them.
  const int32_t check = services->checkBytes(reply.data() + 2, static_cast<int32_t>(crAt - 4));
  char text[8] = {};
  services->hexText(services->checkFinish(check), text, 2);
  if (text[0] != static_cast<char>(reply[crAt - 2]) || text[1] != static_cast<char>(reply[crAt - 1]))
    return QUELVO_BAD_FRAME;

  const auto command = reply.subspan(letters, 3);
  auto is = [&](const char* name) { return std::equal(command.begin(), command.end(), name); };
  const size_t second = shift + 14;

  if (is("SRR")) {
    if (request.size() <= second) return QUELVO_BAD_FRAME;
    if (request[second] == '-' && !same(second, 2)) return QUELVO_BAD_FRAME;
    return QUELVO_DATA_GOOD;
  }
  if (is("SRB")) return same(second, 3) ? QUELVO_DATA_GOOD : QUELVO_BAD_FRAME;
  if (!same(second, 4)) return QUELVO_BAD_FRAME;
  if (is("WDR")) return QUELVO_DATA_GOOD;
  if (!is("RDR")) return QUELVO_BAD_FRAME;

  const size_t count = (hex4_to_word(reply.data() + second) - hex4_to_word(reply.data() + shift + 10) + 1) & 0xFFFFu;
  const size_t data = shift + 18;
  if (crAt != data + 2 + 4 * count) return QUELVO_BAD_FRAME;
  const auto digits = reply.subspan(data, 4 * count);
  if (!std::all_of(digits.begin(), digits.end(), IsHexDigit)) return QUELVO_BAD_FRAME;
  if (words.size() < 1 + count) return QUELVO_BAD_FRAME;
  words[0] = static_cast<uint16_t>(2 * count);
  for (size_t i = 0; i < count; ++i) words[1 + i] = hex4_to_word(digits.data() + 4 * i);
  return QUELVO_DATA_GOOD;
}

int32_t StationCmp(int32_t station, const uint8_t* data, int32_t length) {
  const std::span<const uint8_t> frame = Buffer(data, length);
  if (frame.size() < 4) return 0;
  return station == DigitPair(frame[2], frame[3]) ? 1 : 0;
}

int32_t LengthCmp(const uint8_t* data, int32_t length) {
  const std::span<const uint8_t> frame = Buffer(data, length);
  if (frame.size() < 10) return 0;
  return DigitPair(frame[9], frame[8]);
}

}  // namespace quelvo
