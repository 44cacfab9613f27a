#pragma once
// The fuzzer's input read as a script of answers: each answer is a head byte and up to 126 bytes
// (the head's low 7 bits give the length; 127 takes the next two bytes as a big-endian length).
// Bit 7 of the head marks a failed answer (a time-out, a failed call).
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace qxfuzz {

class ByteScript {
 public:
  explicit ByteScript(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return at_ >= bytes_.size(); }
  uint8_t Byte(uint8_t otherwise = 0) { return at_ < bytes_.size() ? bytes_[at_++] : otherwise; }

  struct Answer {
    bool ok = false;  // false also when the script has run out
    std::vector<uint8_t> bytes;
  };
  Answer Next() {
    Answer a;
    if (empty()) return a;
    uint8_t head = bytes_[at_++];
    a.ok = (head & 0x80) == 0;
    size_t n = head & 0x7F;
    if (n == 0x7F) n = (size_t(Byte()) << 8) | Byte();
    n = std::min(n, bytes_.size() - at_);
    a.bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return a;
  }

  // The head and bytes of one answer, for seeds.
  static void Append(std::vector<uint8_t>& script, std::span<const uint8_t> bytes, bool ok = true) {
    if (bytes.size() < 0x7F) {
      script.push_back(static_cast<uint8_t>(bytes.size() | (ok ? 0 : 0x80)));
    } else {
      script.push_back(static_cast<uint8_t>(0x7F | (ok ? 0 : 0x80)));
      script.push_back(static_cast<uint8_t>(bytes.size() >> 8));
      script.push_back(static_cast<uint8_t>(bytes.size()));
    }
    script.insert(script.end(), bytes.begin(), bytes.end());
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace qxfuzz
