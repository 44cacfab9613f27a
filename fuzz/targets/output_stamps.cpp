// The records of what the build's kept outputs were made from ("<project>.PBS" for the compiled
// screens, "<project>.ENS" for the member cache): every record the reader takes encodes to bytes
// that read back as the same records, and a file cut anywhere keeps the whole records before
// the cut.
#include "buildlib/frame/build_inputs.h"
#include "fuzz/common/fuzz_target.h"

namespace {

plat::Bytes EncodeAll(const std::vector<kiltrum::OutputStamp>& stamps) {
  plat::ByteWriter w(plat::Endian::Little);
  for (const auto& s : stamps) kiltrum::EncodeOutputStamp(w, s);
  return w.take();
}

int Entry(const uint8_t* data, size_t size) {
  const auto stamps = kiltrum::DecodeOutputStamps(std::span<const uint8_t>(data, size));
  if (stamps.empty()) return 0;
  qxfuzz::Reached();
  const plat::Bytes once = EncodeAll(stamps);
  const auto again = kiltrum::DecodeOutputStamps(once);
  QX_FUZZ_CHECK(again.size() == stamps.size(), "records taken once are not all taken again");
  QX_FUZZ_CHECK(EncodeAll(again) == once, "records that do not read back the same");
  // Cut within the last record: the others stay.
  const auto cut = kiltrum::DecodeOutputStamps(std::span<const uint8_t>(once).first(once.size() - 1));
  QX_FUZZ_CHECK(cut.size() == stamps.size() - 1, "a cut record was taken or took others with it");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  kiltrum::OutputStamp s;
  s.name = "MAIN";
  s.output.path = "/p/OBJ/MAIN.POB";
  s.output.resolved = s.output.path;
  s.output.exists = true;
  s.output.size = 4096;
  kiltrum::FileState pad;
  pad.path = "/p/MAIN.PAD";
  pad.resolved = pad.path;
  pad.exists = true;
  pad.digested = true;
  pad.digest = 77;
  s.inputs = {pad, kiltrum::FileState{}};
  kiltrum::OutputStamp t = s;
  t.name = "SETTING";
  t.inputs.clear();
  return {EncodeAll({s}), EncodeAll({s, t, s})};
}

}  // namespace

QX_FUZZ_TARGET(output_stamps, Entry, Seeds)
