/*
 * Writes and reads the transmission file. Encoding builds the head from the section sizes and
 * sums, then appends the sections in directory order. Decoding copies the head into a layout, and
 * DecodeYp3 also bounds its entries before Yp3Sections cuts the file by them. Sums, inverted
 * lengths and the title check are only stored, so comparing them is left to the caller.
 */
#include "model/yp3_file.h"

#include <algorithm>
#include <cstring>

uint16_t Yp3SectionSum(std::span<const uint8_t> section) {
  uint32_t sum = 0;
  size_t i = 0;
  // Bytes 01 02 03 give 0x0102 + 0x0300 = 0x0402.
  for (; i + 1 < section.size(); i += 2) sum += uint32_t(section[i]) << 8 | section[i + 1];
  if (i < section.size()) sum += uint32_t(section[i]) << 8;
  return uint16_t(sum);
}

plat::Bytes EncodeYp3Head(std::string_view title,
                          const std::array<plat::Bytes, kYp3SectionCount>& sections) {
  plat::ByteWriter w(plat::Endian::Big);
  // Zero-filled, so a short title is padded with zeros; a longer one is cut.
  uint8_t head[kYp3TitleSize] = {};
  std::memcpy(head, title.data(), std::min(title.size(), kYp3TitleSize));
  w.bytes(head);
  for (int i = 0; i < 4; ++i) w.u8(uint8_t(~head[i]));
  // Offsets count from the file start: lengths 10, 0, 6 give 100, 110, 110.
  uint32_t offset = kYp3HeadSize;
  for (const plat::Bytes& s : sections) {
    const uint32_t length = uint32_t(s.size());
    w.u32(offset);
    w.u32(length);
    w.u16(Yp3SectionSum(s));
    w.u32(~length);
    offset += length;
  }
  return w.take();
}

plat::Bytes EncodeYp3(std::string_view title,
                      const std::array<plat::Bytes, kYp3SectionCount>& sections) {
  plat::Bytes out = EncodeYp3Head(title, sections);
  for (const plat::Bytes& s : sections) out.insert(out.end(), s.begin(), s.end());
  return out;
}

bool Yp3Layout::TitleCheckHolds() const {
  for (size_t i = 0; i < titleCheck.size(); ++i)
    if (uint8_t(~title[i]) != titleCheck[i]) return false;
  return true;
}

uint64_t Yp3Layout::ExpectedFileSize() const {
  // 64 bits, because four 32-bit lengths can exceed 32.
  uint64_t total = kYp3HeadSize;
  for (const Yp3DirectoryEntry& e : directory) total += e.length;
  return total;
}

plat::Result<Yp3Layout> DecodeYp3Head(std::span<const uint8_t> head) {
  if (head.size() < kYp3HeadSize) return plat::Fail("transmission file is shorter than its head");
  plat::ByteReader in(head.first(kYp3HeadSize), plat::Endian::Big);
  Yp3Layout layout;
  auto title = in.view(kYp3TitleSize);
  std::copy(title.begin(), title.end(), layout.title.begin());
  auto check = in.view(4);
  std::copy(check.begin(), check.end(), layout.titleCheck.begin());
  for (Yp3DirectoryEntry& e : layout.directory) {
    e.offset = in.u32();
    e.length = in.u32();
    e.sum = in.u16();
    e.notLength = in.u32();
  }
  return layout;
}

plat::Result<Yp3Layout> DecodeYp3(std::span<const uint8_t> file) {
  auto layout = DecodeYp3Head(file);
  if (!layout) return layout;
  // The length is compared with the room left behind the offset, since offset + length could wrap
  // in 32 bits. An empty section may start exactly at the file's end.
  for (const Yp3DirectoryEntry& e : layout->directory)
    if (e.offset < kYp3HeadSize || e.offset > file.size() || e.length > file.size() - e.offset)
      return plat::Fail("section lies outside the transmission file");
  return layout;
}

std::array<std::span<const uint8_t>, kYp3SectionCount> Yp3Sections(std::span<const uint8_t> file,
                                                                    const Yp3Layout& layout) {
  // Entries that don't fit stay empty spans. The others point into the file's bytes, which must
  // outlive them.
  std::array<std::span<const uint8_t>, kYp3SectionCount> out;
  for (size_t i = 0; i < kYp3SectionCount; ++i) {
    const Yp3DirectoryEntry& e = layout.directory[i];
    if (e.offset <= file.size() && e.length <= file.size() - e.offset)
      out[i] = file.subspan(e.offset, e.length);
  }
  return out;
}

