#pragma once
// Explicit-endian readers and writers over byte buffers. Records are never memcpy'd to or from
// files: every field goes through one of these, so the layout on disk does not depend on the host.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class Endian { Little, Big };

using Bytes = std::vector<uint8_t>;

// Reads fields from a buffer it does not own. A read past the end sets the failed flag, returns 0
// (or empty) and leaves the position at the end; callers check ok() once after a group of reads.
class ByteReader {
 public:
  ByteReader(std::span<const uint8_t> data, Endian e = Endian::Little) : data_(data), endian_(e) {}
  ByteReader(const Bytes& data, Endian e = Endian::Little)
      : data_(data.data(), data.size()), endian_(e) {}
  ByteReader(Bytes&&, Endian = Endian::Little) = delete;  // would read a dead temporary

  Endian endian() const { return endian_; }
  void setEndian(Endian e) { endian_ = e; }
  size_t pos() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return data_.size() - pos_; }
  bool ok() const { return !failed_; }
  bool has(size_t n) const { return remaining() >= n; }

  // Moves to an absolute position; a position past the end fails.
  bool seek(size_t pos);
  bool skip(size_t n);

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int8_t i8() { return static_cast<int8_t>(u8()); }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  int32_t i32() { return static_cast<int32_t>(u32()); }

  // Copies n bytes; fails (and returns an empty vector) when fewer remain.
  Bytes bytes(size_t n);
  std::span<const uint8_t> view(size_t n);
  // A fixed-width text field: n bytes, cut at the first NUL.
  std::string fixedString(size_t n);
  // A NUL-terminated text; fails when no NUL is left in the buffer.
  std::string cString();

 private:
  bool take(size_t n);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  Endian endian_;
  bool failed_ = false;
};

class ByteWriter {
 public:
  explicit ByteWriter(Endian e = Endian::Little) : endian_(e) {}

  Endian endian() const { return endian_; }
  void setEndian(Endian e) { endian_ = e; }
  size_t size() const { return out_.size(); }
  const Bytes& data() const { return out_; }
  Bytes take() { return std::move(out_); }

  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  // Out of line: inlined into callers with small fixed buffers, the vector's growth draws false
  // out-of-bounds warnings from the optimiser.
  void bytes(std::span<const uint8_t> b);
  void zeros(size_t n);
  // A fixed-width text field: the text cut to n bytes, padded with NULs.
  void fixedString(std::string_view s, size_t n);
  // The text and one NUL.
  void cString(std::string_view s);

  // Overwrites already written bytes at pos (for lengths and sums known only at the end).
  void putU16At(size_t pos, uint16_t v);
  void putU32At(size_t pos, uint32_t v);

 private:
  Bytes out_;
  Endian endian_;
};

// Single-value helpers for fixed buffers.
uint16_t LoadU16(const uint8_t* p, Endian e);
uint32_t LoadU32(const uint8_t* p, Endian e);
void StoreU16(uint8_t* p, uint16_t v, Endian e);
void StoreU32(uint8_t* p, uint32_t v, Endian e);

// Upper-case hex of the bytes, with a space between bytes when spaced is set ("0A 1B").
std::string Hex(std::span<const uint8_t> b, bool spaced = false);
// Parses hex digits, ignoring blanks; for test fixtures and known answers.
Bytes FromHex(std::string_view hex);

}  // namespace plat
