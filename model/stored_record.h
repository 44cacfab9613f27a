#pragma once
// The stored form shared by the three record families: an 8-byte head (type word, reserved word,
// length of the rest) followed by the rest of the record.
#include <cstdint>

#include "model/record_access.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

// Writes the head (type and reserved word as they stand, length = size - 8) and bytes 8.. of rec.
void WriteStoredRecord(plat::ByteWriter& w, RecordView rec);

// Reads one record: the head, a type that isType accepts, a length that fits the buffer and that
// equals what sizeOf gives for the record read. On failure the reader is left failed or past the
// head; the caller stops there.
plat::Result<RecordBytes> ReadStoredRecord(plat::ByteReader& r, int (*isType)(uint16_t),
                                           uint32_t (*sizeOf)(RecordView));
