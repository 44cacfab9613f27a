/*
 * Builds and recognises the fixed-size record that closes a transmission file. Encoding writes
 * tag, positions and inverted tag in order, leaves the check word zero, and fills it in once the
 * sum of the other bytes is known. Decoding looks back from the end of the data for each of the
 * two tags and reads offset and length at the places where encoding put them.
 */
#include "editor/projectdata/upload_archive_record.h"

#include "editor/common/number_string.h"
#include "platform/base/bytes.h"

namespace {
constexpr char kTagLater[8] = {'Q', 'X', 'S', 'Y', 'S', 'I', 'D', 0};
constexpr char kTagFirst[10] = {'D', 'E', 'V', 'A', 'D', 'A', '0', '0', '1', 0};

// The tag at the start of the record, its letters in either case (the tag's closing NUL too).
template <size_t N>
bool TagMatches(const uint8_t* at, const char (&tag)[N]) {
  // Only the file's byte is raised to upper case, so the tag constants must themselves be in
  // capitals.
  for (size_t i = 0; i < N; ++i) {
    uint8_t c = at[i];
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

// Reads the archive's offset and length from a record of `size` bytes at the end of tail, when
// the record starts with the tag.
template <size_t N>
bool ReadRecordAtEnd(std::span<const uint8_t> tail, size_t size, const char (&tag)[N], plat::Endian e,
                     UploadArchiveRecord& rec) {
  // The length test comes first, as the subtraction would wrap around for a tail shorter than the
  // record.
  if (tail.size() < size || !TagMatches(tail.data() + tail.size() - size, tag)) return false;
  plat::ByteReader r(tail.subspan(tail.size() - size), e);
  r.seek(10);
  rec.archiveOffset = r.u32();
  r.seek(22);
  rec.archiveLength = r.u32();
  return true;
}
}  // namespace

std::vector<uint8_t> EncodeUploadArchiveRecord(const UploadArchiveRecord& rec, uint16_t archiveSum,
                                               bool littleEndianCheck) {
  const bool first = rec.firstGeneration;
  plat::ByteWriter w(first ? plat::Endian::Big : plat::Endian::Little);
  if (first) {
    w.bytes({reinterpret_cast<const uint8_t*>(kTagFirst), sizeof kTagFirst});
  } else {
    w.bytes({reinterpret_cast<const uint8_t*>(kTagLater), sizeof kTagLater});
    // Fills the 8-byte tag up to 10 bytes, so the numbers start at byte 10 in both forms.
    w.zeros(2);
  }
  const uint32_t s1 = rec.archiveOffset, s2 = rec.archiveLength;
  w.u32(s1);
  w.u32(0);
  // Ends are inclusive: offset 1000 and length 200 give 999 for the last byte before the archive
  // and, below, 1199 for its last byte.
  w.u32(s1 - 1);
  w.u32(s2);
  w.u32(s1);
  w.u32(s1 + s2 - 1);
  w.zeros(12);
  std::vector<uint8_t> head(w.data().begin(), w.data().begin() + 10);
  // The first ten bytes again, each bit inverted.
  for (uint8_t b : head) w.u8(static_cast<uint8_t>(~b));
  const bool little = first ? false : littleEndianCheck;
  w.setEndian(little ? plat::Endian::Little : plat::Endian::Big);
  const size_t checkAt = w.size();
  w.u16(0);
  if (!first) w.zeros(2);
  std::vector<uint8_t> out = w.take();
  uint16_t sum = static_cast<uint16_t>(archiveSum + Checksum16(out, little));
  // The negated sum brings the total to zero modulo 65536: a sum of 0x1234 gives 0xEDCC, stored as
  // ED CC in big-endian order and CC ED in little-endian.
  uint16_t check = static_cast<uint16_t>(0u - sum);
  out[checkAt] = static_cast<uint8_t>(little ? check : check >> 8);
  out[checkAt + 1] = static_cast<uint8_t>(little ? check >> 8 : check);
  return out;
}

plat::Result<UploadArchiveRecord> DecodeUploadArchiveRecord(std::span<const uint8_t> tail) {
  UploadArchiveRecord rec;
  // The two sizes put the start at different bytes: in a 60-byte "QXSYSID" tail this attempt
  // begins at byte 2, an 'S', and fails at once. A failed attempt leaves rec untouched for the
  // next one.
  if (ReadRecordAtEnd(tail, kUploadRecordSizeFirst, kTagFirst, plat::Endian::Big, rec)) {
    rec.firstGeneration = true;
    return rec;
  }
  if (ReadRecordAtEnd(tail, kUploadRecordSize, kTagLater, plat::Endian::Little, rec)) return rec;
  return plat::Fail("no upload archive record at the end of the file");
}
