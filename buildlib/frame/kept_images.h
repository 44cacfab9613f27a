#pragma once
// The images of files that a build wrote and reads again later in the same run (the converted
// screens, which the link reads), or read and hands on (the screen files, to the packer of the
// project's files), kept in memory so that the later read costs no opening and no copy of the
// file. An image stands for its file only while the file is still the very one written or read:
// its status (where it resolves, device and inode, size, times, mode) is compared with the one
// the write left or the read found, and a file changed, replaced or removed since is read from
// the disk.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "buildlib/frame/build_inputs.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class KeptImages {
 public:
  // What a run keeps at most, in bytes of images; the files written past it are read again.
  static constexpr size_t kDefaultLimit = size_t(64) << 20;

  explicit KeptImages(size_t limit = kDefaultLimit) : limit_(limit) {}

  // Keeps bytes as the contents of the file at path, whose status written was taken just after
  // the write (or just before the read); an earlier image of the path goes. Nothing is kept (false) for a status that does
  // not show the file of those bytes, or past the limit.
  bool Keep(const std::string& path, const FileState& written, plat::Bytes bytes);
  // Hands over the image of path, when one is kept and the file's status now (taken afresh in
  // the call through the cache) is the one its write left; the image is let go either way.
  std::optional<plat::Bytes> Take(const std::string& path, FileStatusCache& statuses);
  // The same with the file's status now as the caller took it.
  std::optional<plat::Bytes> Take(const std::string& path, const FileState& now);
  // The image of path, kept, while the file's status now is the one it was kept with; nothing
  // otherwise. The image stays (for a reader that needs it before the one it is kept for).
  const plat::Bytes* Peek(const std::string& path, const FileState& now) const;
  void Clear();

  size_t Count() const { return images_.size(); }
  size_t KeptBytes() const { return bytes_; }

 private:
  struct Image {
    FileState written;
    plat::Bytes bytes;
  };
  std::unordered_map<std::string, Image> images_;
  size_t bytes_ = 0;
  size_t limit_;
};

// The images a build keeps for the next one: the compiled screens the link read, each with the
// status its file had when the bytes were its contents ("<project>.LNK" beside them). A later
// link takes an image instead of reading the file while the file's status is still the recorded
// one, so that only the screens compiled or changed since are read. Only a status that speaks for
// its bytes is recorded: one taken after the build's own write of the file, or one whose times
// were older than the moment it was taken (a file that could still change within the same tick
// of the clock without its times moving is read again).
struct RecordedImage {
  FileState state;                  // its path is the key
  std::span<const uint8_t> bytes;   // into the record's bytes (decoded) or the caller's (encoded)
};
using RecordedImages = std::unordered_map<std::string, RecordedImage>;
// The record's bytes: a head naming the form, then per image a frame (its length, the state and
// the bytes, a digest of both), in the order given.
plat::Bytes EncodeRecordedImages(std::span<const RecordedImage> images);
// The images of a record, their bytes pointing into bytes (which must outlive them). Anything
// else (another form, a damaged or cut frame, a path twice, bytes that are not the size the
// status gives, a status of no plain file) is no record: nothing is taken.
RecordedImages DecodeRecordedImages(std::span<const uint8_t> bytes);

}  // namespace kiltrum
