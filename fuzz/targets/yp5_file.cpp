// Transmission files of the later generations (".YP5" big-endian, ".YP6" little-endian): the
// reader in both byte orders; every entry it accepts lies inside the file.
#include "buildlib/download/transmission_file.h"
#include "fuzz/common/fuzz_target.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  for (plat::Endian order : {plat::Endian::Big, plat::Endian::Little}) {
    auto layout = kiltrum::DecodeYp5(file, order);
    if (!layout) continue;
    qxfuzz::Reached();
    for (const auto& e : layout->directory) {
      QX_FUZZ_CHECK(uint64_t(e.offset) + e.length <= size, "an entry reaching past the file");
      kiltrum::SectionWordSum(file.subspan(e.offset, e.length), order);
      kiltrum::SectionCheckCode(file.subspan(e.offset, e.length), order);
    }
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  const std::array<plat::Bytes, kiltrum::kYp5SectionCount> sections = {
      plat::Bytes(12, 1), plat::Bytes(5, 2), plat::Bytes{}, plat::Bytes(33, 4)};
  for (plat::Endian order : {plat::Endian::Big, plat::Endian::Little}) {
    plat::Bytes f = kiltrum::EncodeYp5Head("SEED PROJECT", sections, order);
    for (const auto& s : sections) f.insert(f.end(), s.begin(), s.end());
    out.push_back(f);
  }
  return out;
}

}  // namespace

QX_FUZZ_TARGET(yp5_file, Entry, Seeds)
