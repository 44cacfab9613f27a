/*
 * Turns integers and text fields into bytes and back in a chosen byte order, using shifts so that
 * the host's own order never matters. The reader's counted reads go through take, which checks the
 * length before any byte is touched; once the failed flag is set nothing here clears it, so later
 * reads fail too. The writer appends to a growing vector, and putU16At and putU32At go back to
 * fill in a given position. Hex and FromHex carry bytes to text and back.
 */
#include "platform/base/bytes.h"

namespace plat {

uint16_t LoadU16(const uint8_t* p, Endian e) {
  // The bytes 34 12 give 0x1234 in little-endian order and 0x3412 in big-endian.
  return e == Endian::Little ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                             : static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t LoadU32(const uint8_t* p, Endian e) {
  // Each byte is widened to uint32_t before its shift; as a promoted int, a byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  if (e == Endian::Little)
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void StoreU16(uint8_t* p, uint16_t v, Endian e) {
  if (e == Endian::Little) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
  } else {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
  }
}

void StoreU32(uint8_t* p, uint32_t v, Endian e) {
  if (e == Endian::Little) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
  } else {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * (3 - i)));
  }
}

// Only checks: the caller moves pos_ itself. Comparing n with remaining(), not pos_ + n with the
// size, keeps a huge n from wrapping round.
bool ByteReader::take(size_t n) {
  if (failed_ || remaining() < n) {
    failed_ = true;
    pos_ = data_.size();
    return false;
  }
  return true;
}

bool ByteReader::seek(size_t pos) {
  if (pos > data_.size()) {
    failed_ = true;
    pos_ = data_.size();
    return false;
  }
  pos_ = pos;
  // After an earlier failure the position still moves, but the result stays false.
  return !failed_;
}

bool ByteReader::skip(size_t n) {
  if (!take(n)) return false;
  pos_ += n;
  return true;
}

uint8_t ByteReader::u8() {
  if (!take(1)) return 0;
  return data_[pos_++];
}

uint16_t ByteReader::u16() {
  if (!take(2)) return 0;
  uint16_t v = LoadU16(data_.data() + pos_, endian_);
  pos_ += 2;
  return v;
}

uint32_t ByteReader::u32() {
  if (!take(4)) return 0;
  uint32_t v = LoadU32(data_.data() + pos_, endian_);
  pos_ += 4;
  return v;
}

// The span points into the reader's buffer and is valid only as long as that buffer is.
std::span<const uint8_t> ByteReader::view(size_t n) {
  if (!take(n)) return {};
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

Bytes ByteReader::bytes(size_t n) {
  auto s = view(n);
  return Bytes(s.begin(), s.end());
}

// All n bytes are consumed even when a NUL cuts the text short, so the next field is read from its
// own place.
std::string ByteReader::fixedString(size_t n) {
  auto s = view(n);
  size_t len = 0;
  while (len < s.size() && s[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(s.data()), len);
}

std::string ByteReader::cString() {
  if (failed_) return {};
  for (size_t i = pos_; i < data_.size(); ++i) {
    if (data_[i] == 0) {
      std::string s(reinterpret_cast<const char*>(data_.data() + pos_), i - pos_);
      pos_ = i + 1;
      return s;
    }
  }
  failed_ = true;
  pos_ = data_.size();
  return {};
}

void ByteWriter::u16(uint16_t v) {
  uint8_t b[2];
  StoreU16(b, v, endian_);
  out_.insert(out_.end(), b, b + 2);
}

void ByteWriter::u32(uint32_t v) {
  uint8_t b[4];
  StoreU32(b, v, endian_);
  out_.insert(out_.end(), b, b + 4);
}

void ByteWriter::bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

void ByteWriter::zeros(size_t n) { out_.insert(out_.end(), n, 0); }

void ByteWriter::fixedString(std::string_view s, size_t n) {
  // A text of n bytes or more fills the field with no NUL after it.
  size_t len = s.size() < n ? s.size() : n;
  out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
  out_.insert(out_.end(), n - len, 0);
}

void ByteWriter::cString(std::string_view s) {
  out_.insert(out_.end(), s.begin(), s.end());
  out_.push_back(0);
}

void ByteWriter::putU16At(size_t pos, uint16_t v) {
  // A field that ends past the data grows it with zeros: position 4 in an empty writer leaves six
  // bytes.
  if (pos + 2 > out_.size()) out_.resize(pos + 2, 0);
  StoreU16(out_.data() + pos, v, endian_);
}

void ByteWriter::putU32At(size_t pos, uint32_t v) {
  if (pos + 4 > out_.size()) out_.resize(pos + 4, 0);
  StoreU32(out_.data() + pos, v, endian_);
}

std::string Hex(std::span<const uint8_t> b, bool spaced) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  s.reserve(b.size() * 3);
  for (size_t i = 0; i < b.size(); ++i) {
    if (spaced && i) s += ' ';
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

Bytes FromHex(std::string_view hex) {
  Bytes out;
  int hi = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    // hi holds the first digit of a pair, or -1 when none is waiting. Skipped characters do not
    // break a pair, and an odd digit at the end adds no byte.
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(uint8_t(hi * 16 + v));
      hi = -1;
    }
  }
  return out;
}

}  // namespace plat
