// The C exports of libquelvo.so. Each forwards to its routine in link_frames.h; none of them
// throws. The library keeps no state, so it needs no set-up when it is loaded.
#include <cstddef>

#include "panellink/link_frames.h"
#include "panellink/quelvo.h"

// The runtime's table holds one routine address per slot; on the panel (4-byte addresses) the
// services used here sit at 0x00, 0x08, 0x0C, 0x24 and 0x30.
static_assert(offsetof(QUELVO_SERVICES, checkBytes) == 0 * sizeof(void*));
static_assert(offsetof(QUELVO_SERVICES, hexText) == 2 * sizeof(void*));
static_assert(offsetof(QUELVO_SERVICES, checkFinish) == 3 * sizeof(void*));
static_assert(offsetof(QUELVO_SERVICES, compare) == 9 * sizeof(void*));
static_assert(offsetof(QUELVO_SERVICES, receive) == 12 * sizeof(void*));

extern "C" {

int32_t rd_cpu(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument, const QUELVO_SERVICES* services) {
  return quelvo::ReadCpu(handle, buffer, capacity, argument, services);
}

int32_t rd_eth(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument, const QUELVO_SERVICES* services) {
  return quelvo::ReadEth(handle, buffer, capacity, argument, services);
}

int32_t fck_cmp(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength, uint16_t* words,
                int32_t wordCapacity, char* /*errorText*/, const QUELVO_SERVICES* services) {
  return quelvo::CheckCmp(reply, replyLength, request, requestLength, words, wordCapacity, services);
}

int32_t fck_cpu(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength, uint16_t* words,
                int32_t wordCapacity, char* errorText, const QUELVO_SERVICES* services) {
  return quelvo::CheckCpu(reply, replyLength, request, requestLength, words, wordCapacity, errorText, services);
}

int32_t fck_eth(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength, uint16_t* words,
                int32_t wordCapacity, char* errorText, const QUELVO_SERVICES* services) {
  return quelvo::CheckEth(reply, replyLength, request, requestLength, words, wordCapacity, errorText, services);
}

int32_t lck_cmp(int32_t station, const uint8_t* frame, int32_t length) {
  return quelvo::StationCmp(station, frame, length);
}

// The binary links address one PLC per connection: every frame is for this station.
int32_t lck_cpu(int32_t, const uint8_t*, int32_t) { return 1; }
int32_t lck_eth(int32_t, const uint8_t*, int32_t) { return 1; }

int32_t lgt_cmp(const uint8_t* frame, int32_t length) { return quelvo::LengthCmp(frame, length); }

// Binary frames carry no length byte of this kind.
int32_t lgt_cpu(const uint8_t*, int32_t) { return 0; }
int32_t lgt_eth(const uint8_t*, int32_t) { return 0; }

int32_t wtdtst_cmp(uint8_t* field, int32_t length, const uint16_t* words, const QUELVO_SERVICES* services) {
  return quelvo::FillCmp(field, length, words, services);
}

int32_t wtdtst_cpu(uint8_t* request, int32_t capacity, const uint16_t* words, const QUELVO_SERVICES*) {
  return quelvo::FillCpu(request, capacity, words);
}

int32_t wtdtst_eth(uint8_t* request, int32_t capacity, const uint16_t* words, const QUELVO_SERVICES*) {
  return quelvo::FillEth(request, capacity, words);
}

}  // extern "C"
