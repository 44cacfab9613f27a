#pragma once
// Shared pieces of the first-generation files (panel codes 200-399): the 90-byte system-file
// header that starts every file of that path but the PO3 and "EDIR.TMP", bounded readers of the
// input images and the colour folding of monochrome panels.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/data_file.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

namespace screens {

constexpr size_t kSystemHeaderSize = 90;
constexpr size_t kSystemTitleLimit = 78;
constexpr size_t kDataFileHeaderSize = DataFileHeader::kSize;

// File kinds of the system-file header.
enum : uint16_t { kSystemKindPlain = 0, kSystemKindScreen = 3 };

struct SystemFileHeader90 {
  uint16_t kind = 0;
  std::string title;  // at most 78 bytes, already in the panel's double-byte layout
};

// "YRASYSF\0", the kind (little-endian) and the title, zero-filled to 90 bytes.
void EncodeSystemFileHeader(plat::ByteWriter& out, const SystemFileHeader90& header);
plat::Result<SystemFileHeader90> DecodeSystemFileHeader(plat::ByteReader& in);

// The title that a source file's 288-byte header gives: its name text (from byte 8) cut to 78
// bytes, CR LF turned into two spaces when asked (part titles), mapped to the panel layout.
std::string SystemTitleFrom(const BuildSession& session, std::span<const uint8_t> dataFileHeader,
                            bool crlfToSpaces);

// Bounded little-endian reads of an input image: 0 (or empty) outside the image.
uint16_t InU16(std::span<const uint8_t> b, size_t at);
uint32_t InU32(std::span<const uint8_t> b, size_t at);
std::string InText(std::span<const uint8_t> b, size_t at, size_t n);

// Colour 1 becomes 7 on monochrome panels (colour bits 1).
uint16_t Fold(const BuildSession& session, uint16_t colour);
bool IsMonochrome(const BuildSession& session);

}  // namespace screens
}  // namespace kiltrum
