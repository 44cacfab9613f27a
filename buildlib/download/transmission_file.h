#pragma once
// The transmission file of the second and third panel generations (".YP5", big-endian, or
// ".YP6", little-endian): a 40-byte title, its check word, a directory of four sections and the
// four sections back to back.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/replace_file.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

constexpr size_t kYp5TitleSize = 40;
constexpr size_t kYp5HeadSize = 108;  // title, check word and four 16-byte entries
constexpr size_t kYp5SectionCount = 4;

struct Yp5DirectoryEntry {
  uint32_t offset = 0;
  uint32_t length = 0;
  uint16_t wordSum = 0;
  uint16_t checkCode = 0;
  uint32_t notLength = 0xFFFFFFFF;
};

// Sum and check code of a section, read as 16-bit words in the panel's byte order (an odd last
// byte is the first byte of a word whose second byte is 0).
uint16_t SectionWordSum(std::span<const uint8_t> section, plat::Endian panel);
uint16_t SectionCheckCode(std::span<const uint8_t> section, plat::Endian panel);

// The 108 bytes in front of the sections.
plat::Bytes EncodeYp5Head(std::string_view comment,
                          const std::array<plat::Bytes, kYp5SectionCount>& sections,
                          plat::Endian panel);

// The file as a reader sees it: title, check word and directory; every entry is checked against
// the file's length.
struct Yp5Layout {
  std::array<uint8_t, kYp5TitleSize> title{};
  uint32_t titleCheck = 0;
  std::array<Yp5DirectoryEntry, kYp5SectionCount> directory{};
};
plat::Result<Yp5Layout> DecodeYp5(std::span<const uint8_t> file, plat::Endian panel);

// Writes the file of the session's project (kind 10, or 40 on little-endian models): 0, or -1
// when the file cannot be written (a failed write leaves no partial file).
int16_t WriteYp5File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp5SectionCount>& sections);
// The same file begun with its wait for the disk on a worker thread (BeginTransmissionFile): 0
// when its bytes are written and the sync has started, and file is then committed to put it in
// place; -1 when it cannot be written.
int16_t BeginYp5File(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections,
                     plat::PendingFile& file, std::string* why = nullptr);
// The bytes of the whole file.
plat::Bytes EncodeYp5File(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections);
// The same bytes, made from sections that are emptied as they go into the file.
plat::Bytes TakeYp5File(const BuildSession& session, std::array<plat::Bytes, kYp5SectionCount>& sections);

}  // namespace kiltrum
