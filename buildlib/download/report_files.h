#pragma once
// The small text files that a build leaves beside the transmission file: the memory report
// (".MEM") and the used-member list (".USE"), and the member lists the latter is written from,
// in their stored form (the ".FSB" cache file: three counted lists of 12-byte entries).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

struct UsedMember {
  int16_t slot = 0;
  std::string name;  // at most 9 bytes are stored
};

// Textures, texts and bitmaps, each in ascending slot order.
struct UsedMemberLists {
  std::vector<UsedMember> textures;
  std::vector<UsedMember> texts;
  std::vector<UsedMember> bitmaps;

  std::vector<UsedMember>& operator[](size_t i) { return i == 0 ? textures : i == 1 ? texts : bitmaps; }
  const std::vector<UsedMember>& operator[](size_t i) const {
    return i == 0 ? textures : i == 1 ? texts : bitmaps;
  }
};

// Stored form: per list a signed 16-bit count and 12-byte entries (16-bit slot, 10-byte name),
// little-endian.
plat::Bytes EncodeMemberLists(const UsedMemberLists& lists);
plat::Result<UsedMemberLists> DecodeMemberLists(std::span<const uint8_t> bytes);

// "[TEX]", "[STR]" and "[BMP]" blocks of "%04d=%s" lines, each ended by an empty line; lines end
// in LF (the file is written in text mode).
std::string FormatUsedMemberList(const UsedMemberLists& lists);

struct MemoryReportRow {
  std::string name;
  uint32_t codeSize = 0;    // A of the screen table
  uint32_t memorySize = 0;  // B of the screen table
};

// "[PROJECT]", the project line, an empty line, "[PAD]" and one line per screen; lines end in LF.
std::string FormatMemoryReport(const std::string& projectName, uint32_t fileLength,
                               uint32_t systemMemory, uint32_t backupUsed,
                               std::span<const MemoryReportRow> rows);

// Writes ".MEM" from the rows; the length is that of the transmission file on disk. 0, or -1
// when that file cannot be read or the report cannot be written.
int16_t WriteMemoryReport(const BuildSession& session, std::span<const MemoryReportRow> rows,
                          uint32_t systemMemory, uint32_t backupUsed);
// Deletes the old ".USE" and writes the new one; 0 or -1.
int16_t WriteUsedMemberList(const BuildSession& session, const UsedMemberLists& lists);

}  // namespace kiltrum
