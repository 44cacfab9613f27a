#pragma once
// The files one run of the build looked at, each with what it was when the run first named it,
// so that a later run can tell whether any of them changed since. A file is compared by its
// status (where it resolves, existence, device and inode, size, modification and change times,
// mode): any write, rename or touch of it changes one of them. A file whose times are not yet
// older than the start of the run could still change within the same tick of the file system's
// clock without its times moving; such a file also keeps a digest of its contents, and a later
// run reads it again to compare.
#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiltrum {

struct FileState {
  std::string path;      // as the build named it
  std::string resolved;  // the file it reached (names are found without regard to case)
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds since 1970
  uint32_t mode = 0;
  bool digested = false;  // the contents' digest takes part in the comparison
  uint64_t digest = 0;

  bool SameStatus(const FileState& o) const {
    return resolved == o.resolved && exists == o.exists && device == o.device && inode == o.inode &&
           size == o.size && modified == o.modified && changed == o.changed && mode == o.mode;
  }
};

// The status of the file a path reaches (names are found without regard to case), and in reached
// the path it reached. A file of exactly the name given is the one the case-blind lookup would
// find: it is taken without reading its folders.
bool StatFound(const std::string& path, struct stat& st, std::string* reached = nullptr);

// The file system's clock now, in nanoseconds since 1970, as it stamps the files it changes
// (at most as late as any time a change made from now on receives).
int64_t FileClockNow();

// The state of the file at path. A regular file whose modification or change time is not older
// than racyFrom gets the digest of its contents. Times kept in whole seconds (file systems of
// coarse times, such as FAT) are taken to move in steps of two seconds.
FileState TakeFileState(const std::string& path, int64_t racyFrom);

// True when the file is still as the state recorded it.
bool IsCurrent(const FileState& recorded);

// Digest of bytes (64-bit FNV-1a): a plain check for changed contents, not a guard against
// crafted ones.
uint64_t Digest(std::span<const uint8_t> bytes, uint64_t seed = 0xCBF29CE484222325ull);

// Records the files of one run: Named for every path the run makes (inputs and outputs alike),
// Written for every path it writes, removes or renames.
class InputRecorder {
 public:
  explicit InputRecorder(int64_t racyFrom) : racyFrom_(racyFrom) {}
  void Named(const std::string& path);
  void Written(const std::string& path);
  // Every file named: what the run wrote as it is now (without a digest: nobody else writes
  // the build's outputs), the others as first seen.
  std::vector<FileState> Finish() const;

 private:
  size_t Note(const std::string& path);
  int64_t racyFrom_;
  std::unordered_map<std::string, size_t> index_;
  std::vector<FileState> states_;
  std::vector<bool> written_;
};

}  // namespace kiltrum
