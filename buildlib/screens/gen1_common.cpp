/*
 * Encodes and parses the fixed header, prepares its title and reads input images without passing
 * their end. The signature sits at byte 0, the kind at 8 and the title at 10, and encoder and
 * decoder must agree on this. The bounded readers give 0 or empty text for a field outside the
 * image, so a caller that must tell that from a stored zero checks the size first.
 */
#include "buildlib/screens/gen1_common.h"

#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"

namespace kiltrum::screens {

namespace {
constexpr char kSignature[] = "YRASYSF";  // with its zero: 8 bytes
}

void EncodeSystemFileHeader(plat::ByteWriter& out, const SystemFileHeader90& header) {
  uint8_t b[kSystemHeaderSize] = {};
  std::memcpy(b, kSignature, sizeof kSignature);
  plat::StoreU16(b + 8, header.kind, plat::Endian::Little);
  // The title ends at byte 88 at the latest, so at least two zero bytes follow it.
  std::memcpy(b + 10, header.title.data(), std::min(header.title.size(), kSystemTitleLimit));
  out.bytes(b);
}

plat::Result<SystemFileHeader90> DecodeSystemFileHeader(plat::ByteReader& in) {
  if (!in.has(kSystemHeaderSize)) return plat::Fail("system-file header: short input");
  auto raw = in.view(kSystemHeaderSize);
  if (std::memcmp(raw.data(), kSignature, sizeof kSignature) != 0)
    return plat::Fail("system-file header: bad signature");
  SystemFileHeader90 h;
  h.kind = plat::LoadU16(raw.data() + 8, plat::Endian::Little);
  const char* t = reinterpret_cast<const char*>(raw.data() + 10);
  // The limit of 80 is what remains after byte 10, so a title without a zero cannot run past the
  // header.
  h.title.assign(t, strnlen(t, 80));
  return h;
}

std::string SystemTitleFrom(const BuildSession& session, std::span<const uint8_t> header,
                            bool crlfToSpaces) {
  if (header.size() <= 8) return {};
  const char* t = reinterpret_cast<const char*>(header.data() + 8);
  size_t n = strnlen(t, std::min(header.size() - 8, size_t(258)));
  std::string title(t, std::min(n, kSystemTitleLimit));
  if (crlfToSpaces)
    for (size_t i = 0; i + 1 < title.size(); ++i)
      if (title[i] == '\r' && title[i + 1] == '\n') title[i] = title[i + 1] = ' ';
  // Mapping comes last, on the final bytes; the CR LF replacement keeps the length.
  session.MapLocalToDbcs(title.data(), uint16_t(title.size()));
  return title;
}

uint16_t InU16(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? plat::LoadU16(b.data() + at, plat::Endian::Little) : 0;
}

uint32_t InU32(std::span<const uint8_t> b, size_t at) {
  return at + 4 <= b.size() ? plat::LoadU32(b.data() + at, plat::Endian::Little) : 0;
}

std::string InText(std::span<const uint8_t> b, size_t at, size_t n) {
  // This test also keeps the subtraction below from wrapping. Reading 8 bytes at 10 of a 14-byte
  // image gives at most 4.
  if (at >= b.size()) return {};
  n = std::min(n, b.size() - at);
  const char* p = reinterpret_cast<const char*>(b.data() + at);
  return std::string(p, strnlen(p, n));
}

bool IsMonochrome(const BuildSession& session) {
  return session.project && session.project->colorBits == 1;
}

uint16_t Fold(const BuildSession& session, uint16_t colour) {
  return IsMonochrome(session) && colour == 1 ? 7 : colour;
}

}  // namespace kiltrum::screens
