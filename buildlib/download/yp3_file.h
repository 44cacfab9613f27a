#pragma once
// The transmission file of the first panel generation (".YP3", always big-endian): a 40-byte
// title, its inverted first four bytes, a directory of four 14-byte entries and the four sections
// back to back from byte 100.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

constexpr size_t kYp3TitleSize = 40;
constexpr size_t kYp3HeadSize = 100;
constexpr size_t kYp3SectionCount = 4;

struct Yp3DirectoryEntry {
  uint32_t offset = 0;
  uint32_t length = 0;
  uint16_t sum = 0;
  uint32_t notLength = 0xFFFFFFFF;
};

// The 16-bit sum (carries dropped) of a section read as big-endian words; an odd last byte is
// the high byte of a word whose low byte is 0.
uint16_t Yp3SectionSum(std::span<const uint8_t> section);

// The 100 bytes in front of the sections. The title is the comment's first 40 bytes as they
// stand (the caller maps double-byte text first).
plat::Bytes EncodeYp3Head(std::string_view title,
                          const std::array<plat::Bytes, kYp3SectionCount>& sections);
// Head and sections as one image.
plat::Bytes EncodeYp3(std::string_view title,
                      const std::array<plat::Bytes, kYp3SectionCount>& sections);

struct Yp3Layout {
  std::array<uint8_t, kYp3TitleSize> title{};
  std::array<uint8_t, 4> titleCheck{};
  std::array<Yp3DirectoryEntry, kYp3SectionCount> directory{};
};
// Reads the head; every entry must lie inside the file. Bytes behind the last section (an
// appended upload record) are allowed.
plat::Result<Yp3Layout> DecodeYp3(std::span<const uint8_t> file);
// The four sections of a decoded file.
std::array<std::span<const uint8_t>, kYp3SectionCount> Yp3Sections(std::span<const uint8_t> file,
                                                                    const Yp3Layout& layout);

// Writes the ".YP3" of the session's project from the sections (title from the project comment,
// mapped to the local double-byte layout). 0, or -1 when the file cannot be written.
int16_t WriteYp3File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp3SectionCount>& sections);

}  // namespace kiltrum
