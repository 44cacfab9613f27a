// Receivers of the binary links: read one reply frame through the runtime's receive service.
#include "panellink/link_frames.h"

namespace quelvo {
namespace {

// What tells the two binary links' replies apart on the way in.
struct ReplyHead {
  size_t size;         // bytes received before the head is looked at
  size_t lengthAt;     // offset of the 16-bit length L
  size_t beyondLength; // frame length = L + beyondLength
  bool (*valid)(std::span<const uint8_t> head);
};

// Receives into the buffer until `want` bytes are in. Returns 0, the first negative receive
// result, or QUELVO_BAD_HEADER when the service reports more bytes than it was asked for.
int32_t ReceiveUntil(const QUELVO_SERVICES& services, void* handle, std::span<uint8_t> buffer, size_t& have,
                     size_t want, int32_t argument) {
  while (have < want) {
    const size_t asked = want - have;
    const int32_t got = services.receive(handle, buffer.data() + have, static_cast<int32_t>(asked), argument);
    if (got < 0) return got;
    if (static_cast<size_t>(got) > asked) return QUELVO_BAD_HEADER;
    have += static_cast<size_t>(got);
  }
  return 0;
}

int32_t ReadFrame(const ReplyHead& head, void* handle, uint8_t* data, int32_t capacity, int32_t argument,
                  const QUELVO_SERVICES* services) {
  const std::span<uint8_t> buffer = Buffer(data, capacity);
  if (services == nullptr || services->receive == nullptr || buffer.size() < head.size) return QUELVO_BAD_HEADER;
  size_t have = 0;
  if (int32_t rc = ReceiveUntil(*services, handle, buffer, have, head.size, argument); rc != 0) return rc;
  if (!head.valid(buffer.first(head.size))) return QUELVO_BAD_HEADER;
  // The whole 16-bit length counts: a reply of 256 bytes or more is received to its end.
  const size_t frameLength = Le16(buffer, head.lengthAt) + head.beyondLength;
  if (frameLength > buffer.size()) return QUELVO_BAD_HEADER;
  if (int32_t rc = ReceiveUntil(*services, handle, buffer, have, frameLength, argument); rc != 0) return rc;
  return static_cast<int32_t>(have);
}

// "cpu" reply: 00 00, ACK or NAK, L (2 bytes), L bytes from the command on, check byte.
const ReplyHead kCpuHead{6, 3, 6, [](std::span<const uint8_t> h) { return h[0] == 0 && h[1] == 0; }};
// "eth" reply: 80, status, L (2 bytes), L bytes from the command on.
const ReplyHead kEthHead{5, 2, 4, [](std::span<const uint8_t> h) { return h[0] == 0x80; }};

}  // namespace

int32_t ReadCpu(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument, const QUELVO_SERVICES* services) {
  return ReadFrame(kCpuHead, handle, buffer, capacity, argument, services);
}

int32_t ReadEth(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument, const QUELVO_SERVICES* services) {
  return ReadFrame(kEthHead, handle, buffer, capacity, argument, services);
}

}  // namespace quelvo
