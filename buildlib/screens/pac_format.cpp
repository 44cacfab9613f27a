/*
 * Converts the bytes of a PAC file to a PacFile record and back. Decoding runs strictly front to
 * back through one reader, and the encoder writes the sections in the same order, so a change to
 * one side needs the same change on the other. Each part is a length-prefixed record that is read
 * and built with a reader or writer of its own. Decoding fails on a length that runs past the data
 * and on bytes left over.
 */
#include "buildlib/screens/pac_format.h"

#include <algorithm>

namespace kiltrum::screens {

namespace {

// A block of a u32 length and its body.
bool ReadBlock(plat::ByteReader& r, plat::Bytes& body) {
  if (!r.has(4)) return false;
  const uint32_t n = r.u32();
  // A block body starts with a u16 count, so even an empty block has two bytes. ReadTemplates and
  // DecodePacFile rely on this when they read the count without a check of their own.
  if (n < 2 || !r.has(n)) return false;
  body = r.bytes(n);
  return true;
}

bool ReadTemplates(plat::ByteReader& r, std::vector<PacTemplate>& out) {
  plat::Bytes body;
  if (!ReadBlock(r, body)) return false;
  plat::ByteReader t(body);
  const uint16_t count = t.u16();
  for (uint16_t i = 0; i < count; ++i) {
    PacTemplate e;
    for (std::string* s : {&e.name, &e.value}) {
      if (!t.has(2)) return false;
      const uint16_t n = t.u16();
      if (!t.has(n)) return false;
      plat::Bytes b = t.bytes(n);
      s->assign(b.begin(), b.end());
    }
    out.push_back(std::move(e));
  }
  // Bytes left over mean that the count and the texts disagree, which fails like a short body.
  return t.remaining() == 0;
}

// A program has a u16 length and no count word, so it can't go through ReadBlock; an empty one is
// just two zero bytes.
bool ReadProgram(plat::ByteReader& r, std::string& out) {
  if (!r.has(2)) return false;
  const uint16_t n = r.u16();
  if (!r.has(n)) return false;
  plat::Bytes b = r.bytes(n);
  out.assign(b.begin(), b.end());
  return true;
}

// The body must already begin with its count word, since ReadBlock refuses fewer than two bytes.
void WriteBlock(plat::ByteWriter& w, const plat::Bytes& body) {
  w.u32(uint32_t(body.size()));
  w.bytes(body);
}

void WriteTemplates(plat::ByteWriter& w, const std::vector<PacTemplate>& templates) {
  // The body is built apart because its length has to be written before it.
  plat::ByteWriter t;
  t.u16(uint16_t(templates.size()));
  for (const PacTemplate& e : templates)
    for (const std::string* s : {&e.name, &e.value}) {
      t.u16(uint16_t(s->size()));
      t.bytes(std::span(reinterpret_cast<const uint8_t*>(s->data()), s->size()));
    }
  WriteBlock(w, t.data());
}

void WriteProgram(plat::ByteWriter& w, const std::string& program) {
  w.u16(uint16_t(program.size()));
  w.bytes(std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
}

}  // namespace

plat::Result<PacFile> DecodePacFile(std::span<const uint8_t> bytes) {
  plat::ByteReader r(bytes, plat::Endian::Little);
  PacFile f;
  auto header = DecodeSystemFileHeader(r);
  if (!header) return plat::Fail(header.error());
  f.header = *header;
  if (!r.has(32)) return plat::Fail("PAC: short palette");
  for (uint16_t& p : f.palette) p = r.u16();
  if (!ReadBlock(r, f.drawings)) return plat::Fail("PAC: damaged drawing block");
  plat::Bytes entries;
  if (!ReadBlock(r, entries)) return plat::Fail("PAC: damaged part entries");
  const uint16_t n = plat::LoadU16(entries.data(), plat::Endian::Little);
  // The size must match exactly: three entries need 2 + 3 * 32 = 98 bytes. The copies below depend
  // on it.
  if (entries.size() != 2 + 32 * size_t(n)) return plat::Fail("PAC: part entry count");
  for (uint16_t i = 0; i < n; ++i) {
    std::array<uint8_t, 32> e;
    std::copy_n(entries.begin() + 2 + 32 * long(i), 32, e.begin());
    f.entries.push_back(e);
  }
  if (!ReadTemplates(r, f.templates) || !ReadProgram(r, f.program) || !r.has(2))
    return plat::Fail("PAC: damaged templates or program");
  // The number of parts is stored twice, so EncodePacFile needs as many parts as entries for its
  // output to be readable again.
  if (r.u16() != n) return plat::Fail("PAC: part count differs from the entries");
  for (uint16_t i = 0; i < n; ++i) {
    if (!r.has(8)) return plat::Fail("PAC: short part record");
    PacPartRecord p;
    p.key = r.fixedString(4);
    const uint32_t length = r.u32();
    if (!r.has(length)) return plat::Fail("PAC: part record beyond the file");
    plat::Bytes record = r.bytes(length);
    // A reader over this record alone keeps a wrong block length inside the part from running into
    // the next one.
    plat::ByteReader pr(record, plat::Endian::Little);
    auto ph = DecodeSystemFileHeader(pr);
    // Seven bytes follow the header: two u16 sizes and three single bytes.
    if (!ph || !pr.has(7)) return plat::Fail("PAC: damaged part header");
    p.header = *ph;
    p.width = pr.u16();
    p.height = pr.u16();
    p.aligned = pr.u8();
    p.originX = pr.u8();
    p.originY = pr.u8();
    if (!ReadBlock(pr, p.drawings) || !ReadBlock(pr, p.controls) || !ReadTemplates(pr, p.templates) ||
        !ReadProgram(pr, p.program) || pr.remaining() != 0)
      return plat::Fail("PAC: damaged part blocks");
    f.parts.push_back(std::move(p));
  }
  if (r.remaining() != 0) return plat::Fail("PAC: bytes after the last part");
  return f;
}

plat::Bytes EncodePacFile(const PacFile& f) {
  plat::ByteWriter w(plat::Endian::Little);
  EncodeSystemFileHeader(w, f.header);
  for (uint16_t p : f.palette) w.u16(p);
  WriteBlock(w, f.drawings);
  w.u32(uint32_t(2 + 32 * f.entries.size()));
  w.u16(uint16_t(f.entries.size()));
  for (const auto& e : f.entries) w.bytes(e);
  WriteTemplates(w, f.templates);
  WriteProgram(w, f.program);
  w.u16(uint16_t(f.parts.size()));
  for (const PacPartRecord& p : f.parts) {
    plat::ByteWriter r(plat::Endian::Little);
    EncodeSystemFileHeader(r, p.header);
    r.u16(p.width);
    r.u16(p.height);
    r.u8(p.aligned);
    r.u8(p.originX);
    r.u8(p.originY);
    WriteBlock(r, p.drawings);
    WriteBlock(r, p.controls);
    WriteTemplates(r, p.templates);
    WriteProgram(r, p.program);
    // Three characters at most, so the fourth byte of the field stays free.
    w.fixedString(p.key.substr(0, 3), 4);
    w.u32(uint32_t(r.size()));
    w.bytes(r.data());
  }
  return w.take();
}

}  // namespace kiltrum::screens
