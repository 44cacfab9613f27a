#include "model/builders/transmission_builders.h"

#include <algorithm>

namespace builders {

namespace {

plat::Endian OrderOf(TransmissionKind k) {
  return k == TransmissionKind::Yp6 ? plat::Endian::Little : plat::Endian::Big;
}

}  // namespace

plat::Bytes EmptyImageSection(TransmissionKind kind, int colourBits) {
  const uint16_t colour = colourBits == 1 ? 1 : colourBits == 4 ? 2 : colourBits == 8 ? 3 : 0;
  plat::ByteWriter w(OrderOf(kind));
  if (kind == TransmissionKind::Yp3) {
    w.zeros(18);  // three lists: count and table offset
    w.u16(static_cast<uint16_t>(0x80 | colour << 2));
  } else {
    w.zeros(24);  // three lists: count, 0 and table offset
    w.u16(static_cast<uint16_t>(0x80 | colour << 2 | (kind == TransmissionKind::Yp6 ? 0x40 : 0)));
    w.u16(0);
  }
  return w.take();
}

plat::Bytes TransmissionFile(const TransmissionParts& p) {
  const bool first = p.kind == TransmissionKind::Yp3, little = p.kind == TransmissionKind::Yp6;
  plat::ByteWriter w(OrderOf(p.kind));
  w.fixedString(std::string(p.title.substr(0, 40)), 40);
  const uint32_t title = plat::LoadU32(w.data().data(), plat::Endian::Big);
  w.u32(~title);
  const size_t head = first ? 100 : 108;
  uint32_t offset = static_cast<uint32_t>(head);
  std::array<size_t, 4> lengthAt{};
  for (size_t i = 0; i < 4; ++i) {
    const plat::Bytes& s = p.sections[i];
    w.u32(offset);
    lengthAt[i] = w.size();
    w.u32(static_cast<uint32_t>(s.size()));
    w.u16(TransmissionWordSum(s, little));
    if (!first) w.u16(TransmissionCheckCode(s, little));
    w.u32(~static_cast<uint32_t>(s.size()));
    offset += static_cast<uint32_t>(s.size());
  }
  for (const plat::Bytes& s : p.sections) w.bytes(s);
  if (p.archive.empty()) return w.take();

  // The archive behind its padding and record; the last section's length grows by all of it.
  const uint32_t s1 = static_cast<uint32_t>(w.size()), s2 = static_cast<uint32_t>(p.archive.size());
  const size_t pad = first ? s2 % 2 : (4 - s2 % 4) % 4;
  plat::ByteWriter r(first ? plat::Endian::Big : plat::Endian::Little);
  if (first) {
    r.fixedString("DEVADA001", 10);
  } else {
    r.fixedString("QXSYSID", 8);
    r.zeros(2);
  }
  for (uint32_t v : {s1, 0u, s1 - 1, s2, s1, s1 + s2 - 1}) r.u32(v);
  r.zeros(12);
  for (size_t i = 0; i < 10; ++i) r.u8(static_cast<uint8_t>(~r.data()[i]));
  const size_t checkAt = r.size();
  r.zeros(first ? 2 : 4);
  plat::Bytes record = r.take();
  const bool checkLittle = !first && p.littleRecordCheck;
  plat::Bytes appended = p.archive;
  appended.resize(appended.size() + pad, 0);
  appended.insert(appended.end(), record.begin(), record.end());
  const uint16_t check = static_cast<uint16_t>(0u - TransmissionWordSum(appended, checkLittle));
  plat::StoreU16(&appended[s2 + pad + checkAt], check, checkLittle ? plat::Endian::Little : plat::Endian::Big);
  w.bytes(appended);
  plat::Bytes out = w.take();
  const uint32_t grown = static_cast<uint32_t>(p.sections[3].size() + appended.size());
  plat::StoreU32(&out[lengthAt[3]], grown, OrderOf(p.kind));
  plat::StoreU32(&out[lengthAt[3] + (first ? 6 : 8)], ~grown, OrderOf(p.kind));
  return out;
}

plat::Bytes TransmissionFileOfSize(TransmissionKind kind, int colourBits, size_t size, size_t archiveBytes) {
  TransmissionParts p;
  p.kind = kind;
  p.sections[2] = EmptyImageSection(kind, colourBits);
  const size_t head = kind == TransmissionKind::Yp3 ? 100 : 108;
  const size_t record = kind == TransmissionKind::Yp3 ? 58 : 60;
  const size_t pad = archiveBytes == 0 ? 0 : kind == TransmissionKind::Yp3 ? archiveBytes % 2 : (4 - archiveBytes % 4) % 4;
  const size_t fixed = head + p.sections[2].size() + (archiveBytes ? archiveBytes + pad + record : 0);
  const size_t rest = size > fixed ? size - fixed : 0;
  for (size_t i : {size_t{0}, size_t{1}, size_t{3}}) {
    const size_t n = i == 3 ? rest - 2 * (rest / 3) : rest / 3;
    plat::Bytes s(n);
    for (size_t k = 0; k < n; ++k) s[k] = static_cast<uint8_t>(i * 31 + k * 7 + (k >> 8));
    p.sections[i] = std::move(s);
  }
  if (archiveBytes) {
    p.archive.resize(archiveBytes);
    for (size_t k = 0; k < archiveBytes; ++k) p.archive[k] = static_cast<uint8_t>(k * 13 + 5);
  }
  return TransmissionFile(p);
}

}  // namespace builders
