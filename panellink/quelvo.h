#ifndef QUELVO_H
#define QUELVO_H
/* libquelvo.so: link-frame routines of the panel's runtime for its three PLC link kinds.
 *
 *   "cmp"  ASCII computer link
 *   "cpu"  binary link over the PLC's CPU port
 *   "eth"  binary link over Ethernet
 *
 * For each kind the library receives a reply frame, checks a reply against its request and unpacks
 * the returned data words, takes the station and the length from a frame, and fills the data part of
 * a write request. It keeps no state and reaches the runtime only through the service table the
 * runtime passes in.
 *
 * Buffers
 *   Every frame argument comes with its length in bytes, and the library never reads or writes
 *   outside it; a frame too short for what it announces is refused like any other bad frame. A null
 *   pointer counts as a buffer of length 0. The exports of one routine share one signature across
 *   the three kinds, so the runtime can bind them by kind through one pointer type; arguments a kind
 *   does not need are ignored.
 *
 * Unpacked data
 *   The checks store what a reply carries into `words`: words[0] is the byte count and the data
 *   words follow from words[1]. `wordCapacity` counts the elements of `words`, the count included.
 *
 * Byte order
 *   Binary frames carry their 16-bit numbers low byte first. The runtime's 16-bit words are
 *   written to a binary frame low byte first as well.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QUELVO_API __attribute__((visibility("default")))
#else
#define QUELVO_API
#endif

/* Results of the checks (fck_*). */
#define QUELVO_BAD_FRAME 2   /* malformed reply, or one that does not answer the request */
#define QUELVO_DATA_GOOD 5   /* data good, or request accepted */
#define QUELVO_WRITE_ACK 6   /* write acknowledged */
#define QUELVO_ERROR_REPLY 7 /* the PLC answered with an error; its code is in the error text */

/* Result of the receivers (rd_*) for a reply whose head is wrong or that does not fit the buffer. */
#define QUELVO_BAD_HEADER (-27)

/* The runtime's services. The slots sit in the runtime's table order (one pointer each); the
   reserved slots belong to services this library does not use and may be null. */
typedef struct QUELVO_SERVICES {
  /* Check value over a run of bytes; the ASCII check characters are made from it. */
  int32_t (*checkBytes)(const uint8_t* buffer, int32_t length);
  void* reserved1;
  /* Writes the byte `value` as exactly `digits` upper-case hex characters at `destination`,
     nothing more (no terminating NUL). */
  int32_t (*hexText)(int32_t value, char* destination, int32_t digits);
  /* Turns a check value into the byte that is written as the two check characters. */
  int32_t (*checkFinish)(int32_t value);
  void* reserved4[5];
  /* 0 when the two runs of `length` characters are equal. */
  int32_t (*compare)(const void* a, const void* b, int32_t length);
  void* reserved10[2];
  /* Receives at most `count` bytes into `buffer`; returns the number received, or a negative value
     on an error or time-out. */
  int32_t (*receive)(void* handle, uint8_t* buffer, int32_t count, int32_t argument);
} QUELVO_SERVICES;

/* Receivers: read one reply frame of a binary link into `buffer` (of `capacity` bytes) through the
   receive service. Return the frame's length in bytes, the first negative receive result, or
   QUELVO_BAD_HEADER when the head is wrong, the announced frame is larger than the buffer, the
   service reports more bytes than it was asked for, or there is no receive service. The receive
   service is called again for the rest while it returns 0. */
QUELVO_API int32_t rd_cpu(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument,
                          const QUELVO_SERVICES* services);
QUELVO_API int32_t rd_eth(void* handle, uint8_t* buffer, int32_t capacity, int32_t argument,
                          const QUELVO_SERVICES* services);

/* Checks: compare a reply with its request and unpack the data it carries. Return
   QUELVO_DATA_GOOD, QUELVO_WRITE_ACK, QUELVO_ERROR_REPLY or QUELVO_BAD_FRAME. On an error reply of
   a binary link the PLC's error code is written to `errorText` as two hex characters (no NUL);
   fck_cmp ignores `errorText`. fck_cpu turns the reply and the request into the "eth" layout in
   place (the byte at offset 2 of each is removed). */
QUELVO_API int32_t fck_cmp(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength,
                           uint16_t* words, int32_t wordCapacity, char* errorText,
                           const QUELVO_SERVICES* services);
QUELVO_API int32_t fck_cpu(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength,
                           uint16_t* words, int32_t wordCapacity, char* errorText,
                           const QUELVO_SERVICES* services);
QUELVO_API int32_t fck_eth(uint8_t* reply, int32_t replyLength, uint8_t* request, int32_t requestLength,
                           uint16_t* words, int32_t wordCapacity, char* errorText,
                           const QUELVO_SERVICES* services);

/* Station: 1 when the frame is meant for `station`, else 0. The binary links always give 1. */
QUELVO_API int32_t lck_cmp(int32_t station, const uint8_t* frame, int32_t length);
QUELVO_API int32_t lck_cpu(int32_t station, const uint8_t* frame, int32_t length);
QUELVO_API int32_t lck_eth(int32_t station, const uint8_t* frame, int32_t length);

/* Length byte of a frame (0 to 255). The binary links always give 0. */
QUELVO_API int32_t lgt_cmp(const uint8_t* frame, int32_t length);
QUELVO_API int32_t lgt_cpu(const uint8_t* frame, int32_t length);
QUELVO_API int32_t lgt_eth(const uint8_t* frame, int32_t length);

/* Write requests.
   wtdtst_cmp fills the ASCII data field `field` of `length` characters from `words` and returns the
   number of units written (modulo 256). `field` points into the request frame, at least three
   characters after its start: the character three places before it chooses byte units ("H" or
   "L") over word units.
   wtdtst_cpu and wtdtst_eth fill the data part of the binary write request in `request` (of
   `capacity` bytes) from `words` and return the length of the finished frame; wtdtst_cpu also
   turns it into the "cpu" layout and appends its check byte. They return 0 and leave the request
   as it was when the finished frame would not fit in `capacity`. `words` must hold the words the
   request's length calls for. `services` is not used. */
QUELVO_API int32_t wtdtst_cmp(uint8_t* field, int32_t length, const uint16_t* words,
                              const QUELVO_SERVICES* services);
QUELVO_API int32_t wtdtst_cpu(uint8_t* request, int32_t capacity, const uint16_t* words,
                              const QUELVO_SERVICES* services);
QUELVO_API int32_t wtdtst_eth(uint8_t* request, int32_t capacity, const uint16_t* words,
                              const QUELVO_SERVICES* services);

#ifdef __cplusplus
}
#endif

#endif
