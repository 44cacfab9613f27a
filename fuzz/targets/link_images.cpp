// The link's record of the compiled screens it read ("<project>.LNK" in the output folder): any
// bytes either decode as no record or as images that lie inside the bytes, each of the size its
// status gives, and that encode to a record reading back as the same images. The seeds are
// records of the current form, so that the reader gets past the frames' digests to the images.
#include <string>
#include <vector>

#include "buildlib/frame/kept_images.h"
#include "fuzz/common/fuzz_target.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const kiltrum::RecordedImages record = kiltrum::DecodeRecordedImages(bytes);
  if (record.empty()) return 0;
  qxfuzz::Reached();
  std::vector<kiltrum::RecordedImage> images;
  for (const auto& [path, image] : record) {
    QX_FUZZ_CHECK(path == image.state.path, "an image under another path than its status's");
    QX_FUZZ_CHECK(image.bytes.empty() || (image.bytes.data() >= data && image.bytes.data() + image.bytes.size() <= data + size),
                  "an image outside the record");
    QX_FUZZ_CHECK(int64_t(image.bytes.size()) == image.state.size, "an image not of its file's size");
    images.push_back(image);
  }
  const plat::Bytes again = kiltrum::EncodeRecordedImages(images);
  const kiltrum::RecordedImages back = kiltrum::DecodeRecordedImages(again);
  QX_FUZZ_CHECK(back.size() == record.size(), "images taken once are not all taken again");
  for (const auto& [path, image] : record) {
    const auto it = back.find(path);
    QX_FUZZ_CHECK(it != back.end() && it->second.state.SameStatus(image.state) &&
                      std::equal(it->second.bytes.begin(), it->second.bytes.end(), image.bytes.begin(), image.bytes.end()),
                  "an image that does not read back the same");
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<plat::Bytes> files;
  std::vector<kiltrum::RecordedImage> images;
  for (int i = 0; i < 3; ++i) files.push_back(qxfuzz::Bytes("compiled screen " + std::to_string(i)));
  for (int i = 0; i < 3; ++i) {
    kiltrum::FileState s;
    s.path = "/p/PROJ/OBJ/S000" + std::to_string(i) + ".POB";
    s.resolved = s.path;
    s.exists = true;
    s.device = 0x803;
    s.inode = 4000 + uint64_t(i);
    s.size = int64_t(files[size_t(i)].size());
    s.modified = s.changed = 1700000000000000000;
    s.mode = 0100644;
    images.push_back({s, files[size_t(i)]});
  }
  std::vector<qxfuzz::Input> out;
  out.push_back(kiltrum::EncodeRecordedImages(images));
  images.resize(1);
  out.push_back(kiltrum::EncodeRecordedImages(images));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(link_images, Entry, Seeds)
