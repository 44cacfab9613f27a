// The record of the files a combine packed, kept in the output folder for the next combine: any
// bytes either decode as an empty record or as one that encodes back to the same bytes. The seeds
// are records of the current form, so that the reader gets past the seal to the files.
#include <string>

#include "editor/projectdata/packed_sources.h"
#include "fuzz/common/fuzz_target.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  const PackedSources record = DecodePackedSources(std::span<const uint8_t>(data, size));
  if (record.empty()) return 0;
  qxfuzz::Reached();
  QX_FUZZ_CHECK(EncodePackedSources(record) == std::vector<uint8_t>(data, data + size),
                "a decoded record did not encode back the same");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  PackedSources record;
  for (int i = 0; i < 3; ++i) {
    PackedSource s;
    s.state = "803.1a2b." + std::to_string(i) + ".1700000000.5.1700000000.5";
    s.digest = plat::lha::MemberDigest(qxfuzz::Bytes("screen " + std::to_string(i)));
    s.length = static_cast<uint32_t>(100 * i);
    record["/p/PROJ/S000" + std::to_string(i) + ".PAD"] = s;
  }
  std::vector<qxfuzz::Input> out;
  out.push_back(EncodePackedSources(record));
  record.erase(record.begin(), std::next(record.begin(), 2));
  out.push_back(EncodePackedSources(record));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(packed_sources, Entry, Seeds)
