// The download build's up-to-date record ("<project>.BLD" in the output folder): whatever the
// reader accepts encodes to a stamp that reads back the same.
#include "buildlib/download/build_stamp.h"
#include "fuzz/common/fuzz_target.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  auto stamp = kiltrum::DecodeBuildStamp(std::span<const uint8_t>(data, size));
  if (!stamp) return 0;
  // A stamp without files still goes through the checks below; it just does not count as reached.
  if (!stamp->files.empty()) qxfuzz::Reached();
  plat::Bytes once = kiltrum::EncodeBuildStamp(*stamp);
  auto again = kiltrum::DecodeBuildStamp(once);
  QX_FUZZ_CHECK(again.has_value(), "an accepted stamp whose encoding is refused");
  plat::Bytes twice = kiltrum::EncodeBuildStamp(*again);
  // The two encodings are compared with each other, not with the input, so accepted bytes may
  // differ from what the encoder writes as long as the encoding is stable from then on.
  QX_FUZZ_CHECK(once == twice, "an accepted stamp that does not read back the same");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  kiltrum::BuildStamp s;
  s.records = 0x0123456789abcdefull;
  s.result = 2;
  s.rotationBase = 7;
  s.log = "W: a warning line\r\n";
  kiltrum::FileState f;
  f.path = "OBJ/MAIN.POB";
  f.resolved = "/p/OBJ/MAIN.POB";
  f.exists = true;
  f.size = 120;
  f.digested = true;
  f.digest = 99;
  // A filled file state next to a default one, so that one record holds both.
  s.files = {f, kiltrum::FileState{}};
  std::vector<qxfuzz::Input> out;
  out.push_back(kiltrum::EncodeBuildStamp(s));
  // The second seed reuses s: records and rotationBase keep their values, while the file list and
  // the log become empty.
  s.files.clear();
  s.log.clear();
  s.result = 1;
  out.push_back(kiltrum::EncodeBuildStamp(s));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(build_stamp, Entry, Seeds)
