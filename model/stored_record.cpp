#include "model/stored_record.h"

#include <cstdio>
#include <string>

void WriteStoredRecord(plat::ByteWriter& w, RecordView rec) {
  w.u16(RecU16(rec, 0));
  w.u16(RecU16(rec, 2));
  w.u32(rec.size() >= 8 ? static_cast<uint32_t>(rec.size() - 8) : 0);
  if (rec.size() > 8) w.bytes(rec.subspan(8));
}

plat::Result<RecordBytes> ReadStoredRecord(plat::ByteReader& r, int (*isType)(uint16_t),
                                           uint32_t (*sizeOf)(RecordView)) {
  if (!r.has(8)) {
    r.skip(8);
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
    r.skip(r.remaining() + 1);
    return plat::Fail("record length " + std::to_string(length) + " runs past its block");
  }
  RecordBytes rec(size_t(length) + 8);
  SetRecU16(rec, 0, type);
  SetRecU16(rec, 2, reserved);
  SetRecU32(rec, 4, length);
  auto body = r.view(length);
  std::copy(body.begin(), body.end(), rec.begin() + 8);
  uint32_t want = sizeOf(rec);
  if (want != rec.size()) {
    return plat::Fail("record at " + std::to_string(start) + " holds " + std::to_string(rec.size()) +
                      " bytes, its type gives " + std::to_string(want));
  }
  return rec;
}
