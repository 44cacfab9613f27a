// The panel link library's readers and checkers over a stand-in service table: frames from the
// PLC (and the requests they answer) come from the fuzzer's script. Every buffer is exactly as
// large as it is said to be, so that a read or write past one stops the sanitizer.
#include <algorithm>
#include <cstring>

#include "fuzz/common/byte_script.h"
#include "fuzz/common/fuzz_target.h"
#include "panellink/link_frames.h"
#include "panellink/quelvo.h"

namespace {

struct Link {
  std::vector<uint8_t> stream;
  size_t position = 0;
  size_t chunk = 1;
  static int32_t Receive(void* handle, uint8_t* buffer, int32_t count, int32_t) {
    auto& link = *static_cast<Link*>(handle);
    size_t n = std::min({static_cast<size_t>(std::max(count, 0)), link.stream.size() - link.position, link.chunk});
    if (n == 0) return -1;
    std::memcpy(buffer, link.stream.data() + link.position, n);
    link.position += n;
    return static_cast<int32_t>(n);
  }
};

int32_t SumBytes(const uint8_t* buffer, int32_t length) {
  int32_t sum = 0;
  for (int32_t i = 0; i < length; ++i) sum += buffer[i];
  return sum;
}
int32_t LowByte(int32_t value) { return value & 0xFF; }
int32_t HexText(int32_t value, char* destination, int32_t digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int32_t i = digits - 1; i >= 0; --i, value >>= 4) destination[i] = kDigits[value & 0xF];
  return digits;
}
int32_t Compare(const void* a, const void* b, int32_t length) { return std::memcmp(a, b, static_cast<size_t>(length)); }

QUELVO_SERVICES Services() {
  QUELVO_SERVICES s{};
  s.checkBytes = SumBytes;
  s.hexText = HexText;
  s.checkFinish = LowByte;
  s.compare = Compare;
  s.receive = Link::Receive;
  return s;
}

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::ByteScript script({data, size});
  const QUELVO_SERVICES services = Services();
  const int32_t wordCapacity = script.Byte(16);
  const size_t chunk = 1 + script.Byte(0) % 16;
  auto request = script.Next().bytes;
  auto reply = script.Next().bytes;
  const int32_t requestLength = static_cast<int32_t>(request.size());
  const int32_t replyLength = static_cast<int32_t>(reply.size());

  // Receivers: the reply as a stream, into a buffer of the script's size.
  for (auto read : {quelvo::ReadCpu, quelvo::ReadEth}) {
    Link link{reply, 0, chunk};
    std::vector<uint8_t> buffer(std::max<size_t>(1, reply.size()));
    int32_t n = read(&link, buffer.data(), static_cast<int32_t>(buffer.size()), 0, &services);
    QX_FUZZ_CHECK(n <= static_cast<int32_t>(buffer.size()), "a frame longer than its buffer");
    if (n > 0) qxfuzz::Reached();
  }
  // Checkers: on copies, since the binary ones rework the frames in place.
  {
    auto rq = request, rp = reply;
    std::vector<uint16_t> words(static_cast<size_t>(wordCapacity) + 1);
    quelvo::CheckCmp(rp.data(), replyLength, rq.data(), requestLength, words.data(), wordCapacity, &services);
  }
  for (auto check : {quelvo::CheckCpu, quelvo::CheckEth}) {
    auto rq = request, rp = reply;
    std::vector<uint16_t> words(static_cast<size_t>(wordCapacity) + 1);
    char errorText[2];
    check(rp.data(), replyLength, rq.data(), requestLength, words.data(), wordCapacity, errorText, &services);
  }
  quelvo::StationCmp(1, reply.data(), replyLength);
  quelvo::LengthCmp(reply.data(), replyLength);
  // Write requests: the request as it stands, the words as many as any length can ask for.
  std::vector<uint16_t> words(65536 + 8, 0x1234);
  if (request.size() >= 3) {
    auto rq = request;
    quelvo::FillCmp(rq.data() + 3, requestLength - 3, words.data(), &services);
  }
  for (auto fill : {quelvo::FillCpu, quelvo::FillEth}) {
    auto rq = request;
    int32_t n = fill(rq.data(), requestLength, words.data());
    QX_FUZZ_CHECK(n <= requestLength, "a write request longer than its buffer");
  }
  return 0;
}

qxfuzz::Input Script(uint8_t wordCapacity, uint8_t chunk, const std::vector<uint8_t>& request,
                     const std::vector<uint8_t>& reply) {
  qxfuzz::Input s = {wordCapacity, chunk};
  qxfuzz::ByteScript::Append(s, request);
  qxfuzz::ByteScript::Append(s, reply);
  return s;
}

std::vector<uint8_t> Text(const std::string& t) { return {t.begin(), t.end()}; }

// An ASCII frame with its check characters over everything after "::" and CR.
std::vector<uint8_t> AsciiFrame(const std::string& body) {
  auto bytes = Text(body);
  char check[3];
  std::snprintf(check, sizeof check, "%02X", LowByte(SumBytes(bytes.data() + 2, static_cast<int32_t>(bytes.size()) - 2)));
  return Text(body + check + "\r");
}

std::vector<qxfuzz::Input> Seeds() {
  return {
      Script(16, 3, AsciiFrame("::01#ARDR001000101"), AsciiFrame("::01#ARDR0010001011234ABCD")),
      Script(16, 0, AsciiFrame("::01#A1RDR0FFFF0000"), AsciiFrame("::01#A1RDR0FFFF00001234ABCD")),
      Script(8, 2, {0x00, 0x00, 0x05, 0x00, 0x1C, 0x10, 0x00, 0x02, 0x00},
             {0x80, 0x00, 0x05, 0x00, 0x1C, 0x34, 0x12, 0xCD, 0xAB}),
      Script(8, 1, {0x00, 0x00, 0x07, 0x00, 0x1D, 0x10, 0x00, 0x01, 0x00, 0x02, 0x00, 0, 0, 0, 0},
             {0x80, 0x00, 0x01, 0x00, 0x1D}),
  };
}

}  // namespace

QX_FUZZ_TARGET(panel_link, Entry, Seeds)
