/*
 * Builds the transmission file from four finished sections and reads its head back. The head is
 * made first, because its directory needs the size and the sums of each section, and the sections
 * follow in the same order. The callers differ in how they handle memory: one copies the sections,
 * one empties them on the way, and one passes them on as separate pieces. The session's model sets
 * the byte order, which must be the same for the head and the sums.
 */
#include "buildlib/download/transmission_file.h"

#include <algorithm>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "model/transmission_check.h"

namespace kiltrum {

namespace {

Yp5DirectoryEntry EntryOf(std::span<const uint8_t> s, uint32_t offset, plat::Endian panel) {
  Yp5DirectoryEntry e;
  e.offset = offset;
  e.length = static_cast<uint32_t>(s.size());
  e.wordSum = SectionWordSum(s, panel);
  e.checkCode = SectionCheckCode(s, panel);
  // The complement repeats the length in another form: a length of 0x10 is stored with 0xFFFFFFEF.
  e.notLength = ~e.length;
  return e;
}

}  // namespace

uint16_t SectionWordSum(std::span<const uint8_t> section, plat::Endian panel) {
  return TransmissionWordSum(section, panel == plat::Endian::Little);
}

uint16_t SectionCheckCode(std::span<const uint8_t> section, plat::Endian panel) {
  return TransmissionCheckCode(section, panel == plat::Endian::Little);
}

plat::Bytes EncodeYp5Head(std::string_view comment,
                          const std::array<plat::Bytes, kYp5SectionCount>& sections,
                          plat::Endian panel) {
  plat::ByteWriter w(panel);
  uint8_t title[kYp5TitleSize] = {};
  // A comment over 40 bytes is cut, and a shorter one leaves zeros behind it. A title of exactly
  // 40 bytes has no closing zero.
  std::copy_n(comment.data(), std::min(comment.size(), kYp5TitleSize), title);
  w.bytes(title);
  // The check word is the complement of the first four title bytes, always loaded big-endian but
  // written in the panel's order. "ABCD" gives 0xBEBDBCBB, which a little-endian file stores as BB
  // BC BD BE.
  w.u32(~plat::LoadU32(title, plat::Endian::Big));
  // Offsets count from the start of the file. Sections of 10, 6 and 4 bytes start at 108, 118 and
  // 124; an empty section gets the same offset as the one after it.
  uint32_t offset = kYp5HeadSize;
  for (const plat::Bytes& s : sections) {
    Yp5DirectoryEntry e = EntryOf(s, offset, panel);
    w.u32(e.offset);
    w.u32(e.length);
    w.u16(e.wordSum);
    w.u16(e.checkCode);
    w.u32(e.notLength);
    offset += e.length;
  }
  return w.take();
}

plat::Result<Yp5Layout> DecodeYp5(std::span<const uint8_t> file, plat::Endian panel) {
  // With this check the reads below stay inside the file, since title, check word and directory
  // take exactly 108 bytes. The sums and complements are handed back as stored, without being
  // compared.
  if (file.size() < kYp5HeadSize) return plat::Fail("transmission file shorter than its head");
  plat::ByteReader r(file, panel);
  Yp5Layout l;
  std::copy_n(file.data(), kYp5TitleSize, l.title.begin());
  r.seek(kYp5TitleSize);
  l.titleCheck = r.u32();
  for (Yp5DirectoryEntry& e : l.directory) {
    e.offset = r.u32();
    e.length = r.u32();
    e.wordSum = r.u16();
    e.checkCode = r.u16();
    e.notLength = r.u32();
    // The offset is tested first so that the subtraction can't go below zero. Adding offset and
    // length instead could wrap in 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10. An empty section at the
    // very end of the file passes.
    if (e.offset > file.size() || e.length > file.size() - e.offset)
      return plat::Fail("section lies outside the transmission file");
  }
  return l;
}

namespace {

// The file's head, in a buffer with room for the sections behind it.
plat::Bytes Yp5HeadWithRoom(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections) {
  const plat::Endian panel =
      session.IsLittleEndianModel() ? plat::Endian::Little : plat::Endian::Big;
  // A missing project or comment gives an empty title, not an error.
  const char* comment = session.project && session.project->comment ? session.project->comment : "";
  plat::Bytes file = EncodeYp5Head(comment, sections, panel);
  size_t total = file.size();
  for (const plat::Bytes& s : sections) total += s.size();
  file.reserve(total);
  return file;
}

}  // namespace

plat::Bytes EncodeYp5File(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections) {
  plat::Bytes file = Yp5HeadWithRoom(session, sections);
  for (const plat::Bytes& s : sections) file.insert(file.end(), s.begin(), s.end());
  return file;
}

plat::Bytes TakeYp5File(const BuildSession& session, std::array<plat::Bytes, kYp5SectionCount>& sections) {
  // The head must be complete before the loop empties the sections, because its lengths and sums
  // are taken from them.
  plat::Bytes file = Yp5HeadWithRoom(session, sections);
  // Each section goes as soon as it is in the file: the sections and the whole file are not
  // held at once.
  for (plat::Bytes& s : sections) {
    file.insert(file.end(), s.begin(), s.end());
    // Swapping with a temporary gives the memory back at once; clear() would keep the capacity.
    plat::Bytes().swap(s);
  }
  return file;
}

int16_t WriteYp5File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp5SectionCount>& sections) {
  return WriteTransmissionFile(session, kKindYp5, EncodeYp5File(session, sections)) ? 0 : -1;
}

int16_t BeginYp5File(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections,
                     plat::PendingFile& file, std::string* why) {
  // The head and the sections are written one after the other: the file's bytes are never
  // gathered in one more buffer.
  const plat::Endian panel =
      session.IsLittleEndianModel() ? plat::Endian::Little : plat::Endian::Big;
  const char* comment = session.project && session.project->comment ? session.project->comment : "";
  const plat::Bytes head = EncodeYp5Head(comment, sections, panel);
  // The pieces are only views, so the head and the sections must stay alive and unchanged during
  // the call. Their order must match the directory, whose offsets assume the head first and then
  // sections 0 to 3.
  const std::array<std::span<const uint8_t>, 1 + kYp5SectionCount> pieces{head, sections[0], sections[1],
                                                                         sections[2], sections[3]};
  return BeginTransmissionFile(session, pieces, file, why) ? 0 : -1;
}

}  // namespace kiltrum
