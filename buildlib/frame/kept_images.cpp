/*
 * Holds file contents in memory keyed by path and releases them only against a matching file
 * status, and converts such images to and from a record that outlasts the process. Keep, Take and
 * Peek share the map and a running byte total that must change together. Encoding writes
 * length-prefixed frames and then fills in their digests; decoding accepts the whole record or
 * returns an empty map.
 */
#include "buildlib/frame/kept_images.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace kiltrum {

// The earlier image of the path is dropped before the new one is judged, so a refused call leaves
// nothing kept for that path.
bool KeptImages::Keep(const std::string& path, const FileState& written, plat::Bytes bytes) {
  if (auto old = images_.find(path); old != images_.end()) {
    bytes_ -= old->second.bytes.size();
    images_.erase(old);
  }
  // The room left is computed by subtraction, which cannot wrap because bytes_ never exceeds
  // limit_.
  if (!written.exists || !S_ISREG(written.mode) || written.size != int64_t(bytes.size()) ||
      bytes.size() > limit_ - bytes_)
    return false;
  bytes_ += bytes.size();
  images_.emplace(path, Image{written, std::move(bytes)});
  return true;
}

// The status is asked for only when an image exists, so a path that was not kept costs no status
// call.
std::optional<plat::Bytes> KeptImages::Take(const std::string& path, FileStatusCache& statuses) {
  if (images_.find(path) == images_.end()) return std::nullopt;
  return Take(path, statuses.Status(path));
}

// Extracting the node first removes the image and its share of the total even when the status
// differs and nothing is returned.
std::optional<plat::Bytes> KeptImages::Take(const std::string& path, const FileState& now) {
  auto node = images_.extract(path);
  if (node.empty()) return std::nullopt;
  Image& image = node.mapped();
  bytes_ -= image.bytes.size();
  if (!now.SameStatus(image.written)) return std::nullopt;
  return std::move(image.bytes);
}

// The pointer refers into the map and holds only until the path is kept again or taken, or the
// images are cleared.
const plat::Bytes* KeptImages::Peek(const std::string& path, const FileState& now) const {
  auto it = images_.find(path);
  if (it == images_.end() || !now.SameStatus(it->second.written)) return nullptr;
  return &it->second.bytes;
}

void KeptImages::Clear() {
  images_.clear();
  bytes_ = 0;
}

namespace {
// "QXLNK" and the form's version.
constexpr uint8_t kRecordMagic[8] = {'Q', 'X', 'L', 'N', 'K', '0', '0', '1'};

uint64_t RotateLeft(uint64_t v, int n) { return v << n | v >> (64 - n); }
uint64_t LoadLe64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Digest of a frame: 64-bit words in four lanes (multiply and rotate), the rest byte by byte, the
// length last. Like Digest a plain check for damaged bytes, not a guard against crafted ones;
// taken word by word, as the record's megabytes are read on every build that links.
uint64_t FrameDigest(std::span<const uint8_t> b) {
  // Input of 70 bytes takes two rounds of 32 through the lanes and six single bytes; below 32
  // bytes the lanes keep their seeds. Words are loaded as little-endian, so the digest is the same
  // on every host. Changing a constant or rotation makes existing records fail their check.
  constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full;
  uint64_t lane[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
  const uint8_t* p = b.data();
  size_t i = 0;
  for (; i + 32 <= b.size(); i += 32)
    for (size_t l = 0; l < 4; ++l) lane[l] = RotateLeft(lane[l] + LoadLe64(p + i + 8 * l) * kP2, 31) * kP1;
  uint64_t h = RotateLeft(lane[0], 1) + RotateLeft(lane[1], 7) + RotateLeft(lane[2], 12) + RotateLeft(lane[3], 18);
  for (; i < b.size(); ++i) h = RotateLeft(h ^ (p[i] * kP1), 11) * kP2;
  h ^= uint64_t(b.size());
  h = (h ^ (h >> 33)) * kP2;
  return h ^ (h >> 29);
}
}  // namespace

plat::Bytes EncodeRecordedImages(std::span<const RecordedImage> images) {
  plat::Bytes out(kRecordMagic, kRecordMagic + sizeof kRecordMagic);
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  // The states are encoded ahead of the output so that its full size is known and reserved once,
  // without regrowing while large images are copied in.
  std::vector<plat::Bytes> states;
  states.reserve(images.size());
  size_t total = out.size() + 4;
  for (const RecordedImage& image : images) {
    plat::ByteWriter w(plat::Endian::Little);
    EncodeFileState(w, image.state);
    states.push_back(w.take());
    total += 4 + states.back().size() + 4 + image.bytes.size() + 8;
  }
  out.reserve(total);
  u32(uint32_t(images.size()));
  std::vector<std::pair<size_t, size_t>> frames;  // where each body lies, and its size
  frames.reserve(images.size());
  for (size_t k = 0; k < images.size(); ++k) {
    // The frame's length covers the state, the image's own length word and the image, but not the
    // digest: a state of 60 bytes and an image of 100 give 164, and the frame takes 4 + 164 + 8 =
    // 176 bytes.
    const size_t size = states[k].size() + 4 + images[k].bytes.size();
    u32(uint32_t(size));
    frames.emplace_back(out.size(), size);
    out.insert(out.end(), states[k].begin(), states[k].end());
    u32(uint32_t(images[k].bytes.size()));
    out.insert(out.end(), images[k].bytes.begin(), images[k].bytes.end());
    out.insert(out.end(), 8, 0);  // the digest, below
  }
  for (const auto& [at, size] : frames) {
    const uint64_t digest = FrameDigest(std::span<const uint8_t>(out).subspan(at, size));
    plat::StoreU32(out.data() + at + size, uint32_t(digest), plat::Endian::Little);
    plat::StoreU32(out.data() + at + size + 4, uint32_t(digest >> 32), plat::Endian::Little);
  }
  return out;
}

// Works in two passes: every frame's bounds and digest are verified before any state is decoded.
RecordedImages DecodeRecordedImages(std::span<const uint8_t> bytes) {
  if (bytes.size() < sizeof kRecordMagic + 4 || !std::equal(kRecordMagic, kRecordMagic + sizeof kRecordMagic, bytes.begin()))
    return {};
  plat::ByteReader r(bytes.subspan(sizeof kRecordMagic), plat::Endian::Little);
  const uint32_t count = r.u32();
  // Each frame takes at least its length and its digest: a count beyond what is left is damage.
  if (!r.ok() || count > r.remaining() / 12) return {};
  std::vector<std::span<const uint8_t>> bodies;
  bodies.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t size = r.u32();
    auto body = r.view(size);
    // The low half is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation and two reads in one expression could swap the halves.
    const uint64_t lo = r.u32();
    const uint64_t digest = lo | uint64_t(r.u32()) << 32;
    if (!r.ok() || body.size() != size || FrameDigest(body) != digest) return {};
    bodies.push_back(body);
  }
  if (r.remaining() != 0) return {};
  RecordedImages out;
  out.reserve(count);
  for (std::span<const uint8_t> body : bodies) {
    plat::ByteReader f(body, plat::Endian::Little);
    RecordedImage image;
    if (!DecodeFileState(f, image.state)) return {};
    image.bytes = f.view(f.u32());
    // A matching digest does not make the contents consistent, so the body must also be used up
    // exactly and its status must describe a regular file of the image's size.
    if (!f.ok() || f.remaining() != 0 || !image.state.exists || !S_ISREG(image.state.mode) ||
        image.state.size != int64_t(image.bytes.size()))
      return {};
    // The key is copied out first because the image that holds the path is moved in the same call.
    std::string path = image.state.path;
    if (!out.emplace(std::move(path), std::move(image)).second) return {};
  }
  return out;
}

}  // namespace kiltrum
