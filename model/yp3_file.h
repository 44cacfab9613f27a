#pragma once
// The transmission file of the first panel generation (".YP3", always big-endian): a 40-byte
// title, its inverted first four bytes, a directory of four 14-byte entries and the four sections
// back to back from byte 100. The build library writes it; the build's comparison, the loader's
// conversion and the tests read it through the one reader here.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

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

  // True when the title check holds the first four title bytes inverted.
  bool TitleCheckHolds() const;
  // 100 plus the four section lengths: the size of a file that holds nothing behind its sections.
  uint64_t ExpectedFileSize() const;
};
// Reads the head alone (title, title check and directory) from at least its 100 bytes; the
// entries are not checked against a file.
plat::Result<Yp3Layout> DecodeYp3Head(std::span<const uint8_t> head);
// Reads the head of a whole file; every entry must lie inside the file, behind the head. Bytes
// behind the last section (an appended upload record) are allowed.
plat::Result<Yp3Layout> DecodeYp3(std::span<const uint8_t> file);
// The four sections of a decoded file.
std::array<std::span<const uint8_t>, kYp3SectionCount> Yp3Sections(std::span<const uint8_t> file,
                                                                    const Yp3Layout& layout);

