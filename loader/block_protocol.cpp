/*
 * Translates between records and the big-endian bytes on the serial line, and turns the panel's
 * identification into a kind and a transfer rate. Outgoing data is wrapped in a frame whose check
 * is recomputed on arrival by the same routine. Identification bytes are decoded into a record,
 * the record is mapped to a kind, and the kind with the wanted speed code selects the rate. The
 * functions share no state, so they may be called in any order and from both ends of the line.
 */
#include "loader/block_protocol.h"

#include <algorithm>
#include <cstring>

namespace ferrandy {

using plat::Endian;

// Bytes 01 02 03 give the words 0x0102 and 0x0300, the sum 0x0402 and the check 0xFBFD.
uint16_t BlockCheck(std::span<const uint8_t> data) {
  uint16_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 2) {
    uint16_t word = static_cast<uint16_t>(data[i] << 8);
    if (i + 1 < data.size()) word = static_cast<uint16_t>(word | data[i + 1]);
    // Carries beyond 16 bits are dropped, not added back in: 0xFFFF plus 0x0002 gives 0x0001. Both
    // ends must do the same or the checks differ.
    sum = static_cast<uint16_t>(sum + word);
  }
  return static_cast<uint16_t>(~sum);
}

int VerifyBlockSum(std::span<const uint8_t> data, uint8_t high, uint8_t low) {
  uint16_t c = BlockCheck(data);
  return (c >> 8) == high && (c & 0xFF) == low ? 0 : -1;
}

plat::Bytes CommandFrame(uint8_t code) { return {code, static_cast<uint8_t>(code ^ 0xFF)}; }

// The four extra bytes are the header and the check. The check covers the data alone, as the code
// is already guarded by its complement: code 0x05 with data 00 01 becomes 05 FA 00 01 FF FE.
plat::Bytes DataFrame(uint8_t code, std::span<const uint8_t> data) {
  plat::Bytes frame(data.size() + 4);
  frame[0] = code;
  frame[1] = static_cast<uint8_t>(code ^ 0xFF);
  std::copy(data.begin(), data.end(), frame.begin() + 2);
  plat::StoreU16(&frame[data.size() + 2], BlockCheck(data), Endian::Big);
  return frame;
}

plat::Bytes EncodeDownloadStart(const DownloadStart& r) {
  plat::ByteWriter w(Endian::Big);
  w.u16(r.speed);
  w.u16(r.blocks);
  w.u16(r.lastSize);
  return w.take();
}

plat::Result<DownloadStart> DecodeDownloadStart(std::span<const uint8_t> data) {
  // The record has a fixed length, so a longer one is refused too, whereas DecodeStatusReply
  // accepts surplus bytes.
  if (data.size() != 6) return plat::Fail("download start record is not 6 bytes");
  plat::ByteReader r(data, Endian::Big);
  DownloadStart d;
  d.speed = r.u16();
  d.blocks = r.u16();
  d.lastSize = r.u16();
  return d;
}

plat::Bytes EncodeStatusReply(const StatusReply& r) {
  plat::ByteWriter w(Endian::Big);
  w.u16(r.display);
  w.u16(r.display2);
  w.u16(r.romFlag);
  w.u32(r.capacity);
  w.u32(r.stored);
  // The fields above take 14 bytes; 40 zeros fill the record up to the 54 of kStatusReplySize.
  w.zeros(40);
  return w.take();
}

plat::Result<StatusReply> DecodeStatusReply(std::span<const uint8_t> data) {
  if (data.size() < kStatusReplySize) return plat::Fail("status reply is short");
  plat::ByteReader r(data, Endian::Big);
  StatusReply s;
  s.display = r.u16();
  s.display2 = r.u16();
  s.romFlag = r.u16();
  s.capacity = r.u32();
  s.stored = r.u32();
  return s;
}

plat::Bytes EncodeBootRomReply(const BootRomReply& r) {
  plat::Bytes b(kBootRomReplySize, 0);
  b[0] = 0x07;
  b[1] = 0x00;
  b[2] = static_cast<uint8_t>(r.family);
  // The version text runs from byte 3 and ends with a NUL before the size class at byte 9.
  for (size_t i = 0; i < r.version.size() && i < 5; ++i) b[3 + i] = static_cast<uint8_t>(r.version[i]);
  // At most five characters went into bytes 3 to 7, so byte 8 is still 0 and stops the decoder
  // before it reaches this byte.
  b[9] = r.sizeClass;
  plat::StoreU32(&b[10], r.capacity, Endian::Big);
  return b;
}

// ok judges length and beginning together. A reply of full length is decoded even when ok is
// false; a short one yields the default record.
BootRomReply DecodeBootRomReply(std::span<const uint8_t> raw, bool* ok) {
  BootRomReply r;
  *ok = raw.size() >= kBootRomReplySize && raw[0] == 0x07 && raw[1] == 0x00;
  if (raw.size() < kBootRomReplySize) return r;
  r.family = static_cast<char>(raw[2]);
  r.version.clear();
  for (size_t i = 3; i < kBootRomReplySize && raw[i] != 0; ++i) r.version += static_cast<char>(raw[i]);
  r.sizeClass = raw[9];
  r.capacity = plat::LoadU32(&raw[10], Endian::Big);
  return r;
}

plat::Bytes EncodeRomReply(const RomReply& r) {
  plat::Bytes b(kRomReplySize, 0);
  // The identifier fills bytes 5 to 11; a shorter one leaves zeros behind it.
  for (size_t i = 0; i < r.romId.size() && i < 7; ++i) b[5 + i] = static_cast<uint8_t>(r.romId[i]);
  b[16] = static_cast<uint8_t>(r.model1);
  b[17] = static_cast<uint8_t>(r.model2);
  b[22] = static_cast<uint8_t>(r.conversion);
  return b;
}

RomReply DecodeRomReply(std::span<const uint8_t> data) {
  RomReply r;
  if (data.size() < kRomReplySize) return r;
  // Takes all seven bytes without stopping at a zero, so a shorter identifier comes back padded
  // with NULs and does not compare equal to its plain text.
  r.romId.assign(reinterpret_cast<const char*>(&data[5]), 7);
  r.model1 = static_cast<char>(data[16]);
  r.model2 = static_cast<char>(data[17]);
  r.conversion = static_cast<char>(data[22]);
  return r;
}

plat::Bytes EncodeSramReply(const SramReply& r) {
  plat::ByteWriter w(Endian::Big);
  // Any nonzero byte among the first two marks the size as invalid for the decoder.
  w.u16(r.valid ? 0 : 0x0101);
  w.u32(r.size);
  return w.take();
}

SramReply DecodeSramReply(std::span<const uint8_t> data) {
  SramReply r;
  if (data.size() < kSramReplySize) {
    // Must be set here because a fresh record counts as valid.
    r.valid = false;
    return r;
  }
  r.valid = data[0] == 0 && data[1] == 0;
  r.size = plat::LoadU32(&data[2], Endian::Big);
  return r;
}

// The family decides first, then the first version character, then the size class: family X,
// version starting with 4 and class 2 give kind 10.
int BootRomKind(std::span<const uint8_t> raw, std::string* log) {
  bool ok = false;
  BootRomReply r = DecodeBootRomReply(raw, &ok);
  if (!ok || (r.family != 'X' && r.family != 'N')) {
    *log = "Old Protocol";
    return 2;
  }
  if (r.family == 'N') {
    *log = "uMERO-WV";
    return 9;
  }
  // An empty version gives 0, which matches no series and ends as kind 8.
  char digit = r.version.empty() ? 0 : r.version[0];
  switch (digit) {
    case '1': *log = "QVN LCA Lg"; return 5;
    case '3':
    case '4':
    case '5':
      if (r.sizeClass == 1) {
        *log = "QVN ASIC Lg";
        return digit == '5' ? 11 : 6;
      }
      if (r.sizeClass == 2) {
        if (digit == '3') {
          *log = "QVN ASIC Jr";
          return 7;
        }
        *log = "QVN A TYPE Jr";
        return digit == '4' ? 10 : 12;
      }
      *log = "QVN ASIC no detail!";
      return 8;
    default: *log = "QVN no detail!"; return 8;
  }
}

// Letters outside the table are returned as their own character value, so X followed by B gives
// 66. The unsigned cast keeps a byte such as 0xFF at 255; as a signed char it could become -1,
// which QueryRomKind uses for failure.
int RomKind(const RomReply& r, std::string* log) {
  log->clear();
  const char a = r.model1, b = r.model2;
  if (a == 'X') {
    if (b == 'X') { *log = "QVN Lg LCA"; return 3; }
    if (b == 'A') { *log = "QVN Lg Asic"; return 3; }
    if (b == 'J') { *log = "QVN Jr"; return 4; }
    return static_cast<unsigned char>(b);
  }
  if (a == 'A') return b == 'X' ? 0 : 'A';
  if (a == 'V') return (b == 'A' || b == 'J') ? 0 : static_cast<unsigned char>(b);
  return static_cast<unsigned char>(a);
}

namespace {

enum class Group { Lca5, Large, Middle, First, Other };

// Kind 5 is settled before the state is looked at. For state 1 the kinds are those of BootRomKind,
// for other states those of RomKind, so the same kind can fall into different groups.
Group GroupOf(int kind, int state) {
  if (kind == 5) return Group::Lca5;
  if (state == 1) {
    if (kind == 6 || kind == 9 || kind == 11) return Group::Large;
    if (kind == 7 || kind == 10 || kind == 12) return Group::Middle;
    return Group::Other;
  }
  if (kind == 3) return Group::Large;
  if (kind == 4) return Group::Middle;
  if (kind == 0) return Group::First;
  return Group::Other;
}

}  // namespace

RateChoice SelectRate(int kind, int state, int code) {
  // Starting point for combinations that no group changes: parameter 1, the wanted code as given,
  // and no question to the user.
  RateChoice c{1, code, false};
  switch (GroupOf(kind, state)) {
    case Group::Lca5:
      if (code == 5 || code == 3) c = {6, 5, false};
      else if (code == 4 || code == 2) c = {1, 1, true};
      break;
    // A wish for code 4, 57600 bit/s, becomes code 2, 38400 bit/s, and the user has to agree
    // first.
    case Group::Large:
      if (code == 5 || code == 3) c = {6, 5, false};
      else if (code == 4) c = {5, 2, true};
      else if (code == 2) c = {5, 2, false};
      break;
    case Group::Middle:
      if (code == 5) c = {5, 2, true};
      else if (code == 4 || code == 3) c = {7, 4, false};
      else if (code == 2) c = {5, 2, false};
      break;
    // Only code 2 changes the panel's rate. Code 5 keeps parameter 1, is then cut to speed code 1
    // below, and RateOfSpeedCode answers 0.
    case Group::First:
      if (code == 2) c = {2, 2, false};
      break;
    case Group::Other:
      break;
  }
  // A panel left at 9600 bit/s must not see the PC change to a faster rate: the link would be
  // lost. Code 3 keeps its "don't know" notice and stays at 9600 as well.
  if (c.parameter == 1 && (c.speedCode == 4 || c.speedCode == 5)) c.speedCode = 1;
  return c;
}

int RateOfSpeedCode(int code) {
  switch (code) {
    case 5: return 115200;
    case 4: return 57600;
    case 2: return 38400;
    case 1: return 0;
    // Code 3 ends here as well, since it has no rate of its own.
    default: return -1;
  }
}

}  // namespace ferrandy
