#pragma once
// A stand-in for the panel's runtime: its service table, and a link that hands out a scripted
// byte stream in chunks through the receive service.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "panellink/quelvo.h"

namespace quelvo_test {

struct FakeLink {
  explicit FakeLink(std::vector<uint8_t> bytes) : stream(std::move(bytes)) {}

  std::vector<uint8_t> stream;
  size_t position = 0;
  size_t chunk = 0;          // most bytes one receive hands out; 0 for no limit
  int32_t failOnCall = -1;   // receive call (from 0) that fails with `failure`
  int32_t failure = -5;
  int32_t overReport = 0;    // added to every result, to play a service that miscounts
  std::vector<int32_t> asked;  // the count of every receive call

  static int32_t Receive(void* handle, uint8_t* buffer, int32_t count, int32_t) {
    auto& link = *static_cast<FakeLink*>(handle);
    const int32_t call = static_cast<int32_t>(link.asked.size());
    link.asked.push_back(count);
    if (call == link.failOnCall) return link.failure;
    size_t n = std::min<size_t>(static_cast<size_t>(count), link.stream.size() - link.position);
    if (link.chunk != 0) n = std::min(n, link.chunk);
    if (n == 0) return -1;  // nothing more will come: time-out
    std::memcpy(buffer, link.stream.data() + link.position, n);
    link.position += n;
    return static_cast<int32_t>(n) + link.overReport;
  }
};

// Check value: the byte sum; finished as its low byte.
inline int32_t SumBytes(const uint8_t* buffer, int32_t length) {
  int32_t sum = 0;
  for (int32_t i = 0; i < length; ++i) sum += buffer[i];
  return sum;
}
inline int32_t LowByte(int32_t value) { return value & 0xFF; }

inline int32_t HexText(int32_t value, char* destination, int32_t digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int32_t i = digits - 1; i >= 0; --i, value >>= 4) destination[i] = kDigits[value & 0xF];
  return digits;
}

inline int32_t Compare(const void* a, const void* b, int32_t length) {
  return std::memcmp(a, b, static_cast<size_t>(length));
}

inline QUELVO_SERVICES Services() {
  QUELVO_SERVICES s{};
  s.checkBytes = SumBytes;
  s.hexText = HexText;
  s.checkFinish = LowByte;
  s.compare = Compare;
  s.receive = FakeLink::Receive;
  return s;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// An ASCII frame: `body` from the start, then the check characters over everything after "::"
// (as the fake's services make them) and CR.
inline std::vector<uint8_t> AsciiFrame(const std::string& body) {
  const auto bytes = Bytes(body);
  char check[3];
  std::snprintf(check, sizeof check, "%02X", LowByte(SumBytes(bytes.data() + 2, static_cast<int32_t>(bytes.size()) - 2)));
  return Bytes(body + check + "\r");
}

}  // namespace quelvo_test
