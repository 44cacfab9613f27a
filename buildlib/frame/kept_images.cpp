#include "buildlib/frame/kept_images.h"

#include <sys/stat.h>

#include <utility>

namespace kiltrum {

bool KeptImages::Keep(const std::string& path, const FileState& written, plat::Bytes bytes) {
  if (auto old = images_.find(path); old != images_.end()) {
    bytes_ -= old->second.bytes.size();
    images_.erase(old);
  }
  if (!written.exists || !S_ISREG(written.mode) || written.size != int64_t(bytes.size()) ||
      bytes.size() > limit_ - bytes_)
    return false;
  bytes_ += bytes.size();
  images_.emplace(path, Image{written, std::move(bytes)});
  return true;
}

std::optional<plat::Bytes> KeptImages::Take(const std::string& path, FileStatusCache& statuses) {
  if (images_.find(path) == images_.end()) return std::nullopt;
  return Take(path, statuses.Status(path));
}

std::optional<plat::Bytes> KeptImages::Take(const std::string& path, const FileState& now) {
  auto node = images_.extract(path);
  if (node.empty()) return std::nullopt;
  Image& image = node.mapped();
  bytes_ -= image.bytes.size();
  if (!now.SameStatus(image.written)) return std::nullopt;
  return std::move(image.bytes);
}

const plat::Bytes* KeptImages::Peek(const std::string& path, const FileState& now) const {
  auto it = images_.find(path);
  if (it == images_.end() || !now.SameStatus(it->second.written)) return nullptr;
  return &it->second.bytes;
}

void KeptImages::Clear() {
  images_.clear();
  bytes_ = 0;
}

}  // namespace kiltrum
