#include "buildlib/download/transmission_file.h"

#include <algorithm>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum {

namespace {

// Calls f with every 16-bit word of the section in the panel's byte order.
template <typename F>
void ForEachWord(std::span<const uint8_t> s, plat::Endian panel, F f) {
  const uint8_t* p = s.data();
  const size_t n = s.size();
  size_t i = 0;
  if (panel == plat::Endian::Little) {
    for (; i + 1 < n; i += 2) f(uint16_t(p[i] | p[i + 1] << 8));
  } else {
    for (; i + 1 < n; i += 2) f(uint16_t(p[i] << 8 | p[i + 1]));
  }
  if (i < n) {
    const uint8_t last[2] = {p[i], 0};
    f(plat::LoadU16(last, panel));
  }
}

// The eight shift steps of the check code for every value of the low byte: the steps are linear,
// so eight steps on a word equal (word >> 8) ^ kCheckSteps[word & 0xFF].
constexpr std::array<uint16_t, 256> MakeCheckSteps() {
  std::array<uint16_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    uint16_t code = uint16_t(b);
    for (int step = 0; step < 8; ++step) {
      const bool out = code & 1;
      code = uint16_t(code >> 1);
      if (out) code ^= 0xA001;
    }
    t[b] = code;
  }
  return t;
}

constexpr std::array<uint16_t, 256> kCheckSteps = MakeCheckSteps();

Yp5DirectoryEntry EntryOf(std::span<const uint8_t> s, uint32_t offset, plat::Endian panel) {
  Yp5DirectoryEntry e;
  e.offset = offset;
  e.length = static_cast<uint32_t>(s.size());
  e.wordSum = SectionWordSum(s, panel);
  e.checkCode = SectionCheckCode(s, panel);
  e.notLength = ~e.length;
  return e;
}

}  // namespace

uint16_t SectionWordSum(std::span<const uint8_t> section, plat::Endian panel) {
  uint16_t sum = 0;
  ForEachWord(section, panel, [&](uint16_t w) { sum = static_cast<uint16_t>(sum + w); });
  return sum;
}

uint16_t SectionCheckCode(std::span<const uint8_t> section, plat::Endian panel) {
  uint16_t code = 0;
  // Eight steps per 16-bit word: the panel's own check works this way.
  ForEachWord(section, panel, [&](uint16_t w) {
    code ^= w;
    code = uint16_t((code >> 8) ^ kCheckSteps[code & 0xFF]);
  });
  return code;
}

plat::Bytes EncodeYp5Head(std::string_view comment,
                          const std::array<plat::Bytes, kYp5SectionCount>& sections,
                          plat::Endian panel) {
  plat::ByteWriter w(panel);
  uint8_t title[kYp5TitleSize] = {};
  std::copy_n(comment.data(), std::min(comment.size(), kYp5TitleSize), title);
  w.bytes(title);
  w.u32(~plat::LoadU32(title, plat::Endian::Big));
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
    if (e.offset > file.size() || e.length > file.size() - e.offset)
      return plat::Fail("section lies outside the transmission file");
  }
  return l;
}

namespace {

plat::Bytes EncodeYp5File(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections) {
  const plat::Endian panel =
      session.IsLittleEndianModel() ? plat::Endian::Little : plat::Endian::Big;
  const char* comment = session.project && session.project->comment ? session.project->comment : "";
  plat::Bytes file = EncodeYp5Head(comment, sections, panel);
  size_t total = file.size();
  for (const plat::Bytes& s : sections) total += s.size();
  file.reserve(total);
  for (const plat::Bytes& s : sections) file.insert(file.end(), s.begin(), s.end());
  return file;
}

}  // namespace

int16_t WriteYp5File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp5SectionCount>& sections) {
  return WriteKindFile(session, kKindYp5, nullptr, EncodeYp5File(session, sections), 1) ? 0 : -1;
}

int16_t BeginYp5File(const BuildSession& session, const std::array<plat::Bytes, kYp5SectionCount>& sections,
                     plat::PendingFile& file) {
  return BeginTransmissionFile(session, EncodeYp5File(session, sections), file) ? 0 : -1;
}

}  // namespace kiltrum
