#include "listprint/print_bitmap.h"

#include <cstdlib>

#include "platform/base/path.h"
#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/gdi/dib.h"

namespace lumisto {

namespace {
constexpr size_t kFileHeaderSize = 14;
constexpr uint16_t kBitmapMagic = 0x4D42;  // "BM" read little-endian
}  // namespace

std::optional<plat::Surface> LoadPrintBitmap(const std::string& path) {
  const std::string stored = plat::StoredPath(path);  // the list names its files as the system does
  if (!plat::IsFile(stored)) return std::nullopt;
  plat::File f;
  if (!f.open(stored, plat::OpenMode::Read, plat::InputLimit(plat::InputKind::PrintBitmap))) return std::nullopt;
  const int64_t length = f.length();
  uint8_t head[kFileHeaderSize];
  size_t got = 0;
  if (length < 0 || !f.read(head, sizeof head, &got) || got != sizeof head) return std::nullopt;

  plat::ByteReader r(std::span<const uint8_t>(head, sizeof head));
  const uint16_t magic = r.u16();
  const uint32_t fileSize = r.u32();
  r.skip(4);
  const uint32_t bitsOffset = r.u32();
  if (!r.ok() || magic != kBitmapMagic) return std::nullopt;
  // The size field names how much follows the file header; it must lie inside the file, and the
  // pixels must start behind the information header and inside that size.
  if (fileSize < kFileHeaderSize + plat::kDibHeaderSize || fileSize > static_cast<uint64_t>(length)) return std::nullopt;
  if (bitsOffset < kFileHeaderSize + plat::kDibHeaderSize || bitsOffset >= fileSize) return std::nullopt;

  plat::Bytes packed(fileSize - kFileHeaderSize);
  if (!f.read(packed.data(), packed.size(), &got) || got != packed.size()) return std::nullopt;
  f.abort();

  plat::ByteReader hr(packed);
  auto header = plat::DecodeDibHeader(hr);
  if (!header) return std::nullopt;
  if (static_cast<long long>(header->width) * std::llabs(header->height) > kMaxPrintPixels) return std::nullopt;
  auto dib = plat::DecodePackedDib(packed, bitsOffset - kFileHeaderSize);
  if (!dib) return std::nullopt;
  auto surface = plat::DibToSurface(*dib);
  if (!surface) return std::nullopt;
  return std::move(*surface);
}

}  // namespace lumisto
