/*
 * Turns one record into its stored bytes and back, checking on the way in that type, length and
 * computed size agree.
 */
#include "model/stored_record.h"

#include <cstdio>
#include <string>

#include "model/record_fields.h"
void WriteStoredRecord(plat::ByteWriter& w, RecordView rec) {
  w.u16(RecU16(rec, kRecordType));
  w.u16(RecU16(rec, kRecordReserved));
  // A 40-byte record stores 32. One shorter than the head stores 0, because the unsigned
  // subtraction would otherwise wrap to a huge length.
  w.u32(rec.size() >= kRecordHeadSize ? static_cast<uint32_t>(rec.size() - kRecordHeadSize) : 0);
  if (rec.size() > kRecordHeadSize) w.bytes(rec.subspan(kRecordHeadSize));
}

plat::Result<RecordBytes> ReadStoredRecord(plat::ByteReader& r, int (*isType)(uint16_t),
                                           uint32_t (*sizeOf)(RecordView)) {
  if (!r.has(kRecordHeadSize)) {
    r.skip(kRecordHeadSize);
    return plat::Fail("record head cut short");
  }
  size_t start = r.pos();
  uint16_t type = r.u16();
  uint16_t reserved = r.u16();
  uint32_t length = r.u32();
  if (!isType(type)) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "record of unknown type 0x%X", type);
    return plat::Fail(buf);
  }
  if (!r.has(length)) {
    // Asks for one byte more than is left, so the reader ends up failed and not at a plausible
    // position.
    r.skip(r.remaining() + 1);
    return plat::Fail("record length " + std::to_string(length) + " runs past its block");
  }
  RecordBytes rec(size_t(length) + kRecordHeadSize);
  SetRecU16(rec, kRecordType, type);
  SetRecU16(rec, kRecordReserved, reserved);
  SetRecU32(rec, kRecordLength, length);
  auto body = r.view(length);
  std::copy(body.begin(), body.end(), rec.begin() + kRecordHeadSize);
  // Runs after the head and body are filled in, because sizeOf works from the record itself. A
  // length that fits the block is still refused if the type implies another.
  uint32_t want = sizeOf(rec);
  if (want != rec.size()) {
    return plat::Fail("record at " + std::to_string(start) + " holds " + std::to_string(rec.size()) +
                      " bytes, its type gives " + std::to_string(want));
  }
  return rec;
}
