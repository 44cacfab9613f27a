#pragma once
// The record behind a transmission file that carries an uploadable project: the archive's place
// and length, found at the very end of the file. 58 bytes tagged "DEVADA001" (all numbers
// big-endian) behind a first-generation file, 60 bytes tagged "QXSYSID" (numbers little-endian)
// behind the later ones.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/result.h"

struct UploadArchiveRecord {
  bool firstGeneration = false;  // "DEVADA001"
  uint32_t archiveOffset = 0;    // S1: the transmission data's size before the append
  uint32_t archiveLength = 0;    // S2
};

inline constexpr size_t kUploadRecordSize = 60;
inline constexpr size_t kUploadRecordSizeFirst = 58;

// The record's bytes. The check word makes the 16-bit word sum of archive, padding and record 0:
// archiveSum is the sum of the archive's (and padding's) words in the check word's byte order;
// littleEndianCheck chooses that order for a "QXSYSID" record (set for the third generation; a
// "DEVADA001" record is always big-endian).
std::vector<uint8_t> EncodeUploadArchiveRecord(const UploadArchiveRecord& rec, uint16_t archiveSum,
                                               bool littleEndianCheck);
// Reads the record from the last bytes of a file (tail holds at least the record's size); fails
// when neither tag is there.
plat::Result<UploadArchiveRecord> DecodeUploadArchiveRecord(std::span<const uint8_t> tail);
