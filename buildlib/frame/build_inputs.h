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
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/bytes.h"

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
  // The file system's clock just before the status was taken (kept in memory only): a file
  // whose times are not older could still change without its times moving.
  int64_t seenAt = 0;

  bool SameStatus(const FileState& o) const {
    return resolved == o.resolved && exists == o.exists && device == o.device && inode == o.inode &&
           size == o.size && modified == o.modified && changed == o.changed && mode == o.mode;
  }
};

// The status of the file a path reaches (names are found without regard to case), and in reached
// the path it reached. A file of exactly the name given is the one the case-blind lookup would
// find: it is taken without reading its folders.
bool StatFound(const std::string& path, struct stat& st, std::string* reached = nullptr);

// The status of files as one build first saw them, so that each file is asked once: a build is
// a run of calls (every screen, then the download data), and an entry taken by an earlier call of
// the run serves the checks that compare a recorded state (the build stamp), while the
// up-to-date decisions of a call take each file's status afresh once in that call. Every entry
// is taken before the build reads the file, so a file changed after it was seen is found
// changed by the next build, never trusted.
class FileStatusCache {
 public:
  // The status of path: the entry of this call, or (thisCall false) of any call of the build;
  // else taken now.
  const FileState& Status(const std::string& path, bool thisCall = true);
  // A file the build writes, removes or renames is asked again.
  void Forget(const std::string& path) { entries_.erase(path); }
  // The same, and the file counts as the build's own until Clear: nobody else writes the
  // build's outputs, so a status taken after the write speaks for the file without a digest of
  // its contents, however recent its times (a later call of the build that reads it records it
  // so, and the next build finds it as recorded without reading it).
  void Wrote(const std::string& path) {
    entries_.erase(path);
    written_.insert(path);
  }
  bool WroteThisBuild(const std::string& path) const { return written_.count(path) != 0; }
  // The status some call of the build took of path, without asking the system; null when none.
  const FileState* Taken(const std::string& path) const {
    const auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second.state;
  }
  // The status a write of the build just left (taken from the written file): it serves this call
  // as a status taken now would.
  void Written(const std::string& path, const FileState& state);
  // The exports' calls: only between the two are statuses kept; outside a call every status is
  // taken afresh.
  void BeginCall() {
    ++call_;
    inCall_ = true;
  }
  void EndCall() { inCall_ = false; }
  // A call that goes on with the work of the last one (a build in pieces): the statuses that
  // call took serve it as its own.
  void ResumeCall() { inCall_ = true; }
  void Clear() {
    entries_.clear();
    written_.clear();
  }
  // Status calls made so far (for tests and the benchmark).
  uint64_t StatusCalls() const { return calls_; }

 private:
  struct Entry {
    FileState state;
    uint64_t call = 0;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> written_;
  uint64_t call_ = 1;
  bool inCall_ = false;
  uint64_t calls_ = 0;
};

// The file system's clock now, in nanoseconds since 1970, as it stamps the files it changes
// (at most as late as any time a change made from now on receives).
int64_t FileClockNow();

// The state of the file at path. A regular file whose modification or change time is not older
// than racyFrom gets the digest of its contents. Times kept in whole seconds (file systems of
// coarse times, such as FAT) are taken to move in steps of two seconds.
FileState TakeFileState(const std::string& path, int64_t racyFrom);
// The same from a status already taken (its seenAt counts as racyFrom when earlier).
FileState TakeFileState(FileState status, int64_t racyFrom);

// True when a status could miss a change of its file: the file's modification or change time
// is not older than the moment the status was taken (its seenAt), so the file may still have
// changed within the same tick of the file system's clock without its times moving.
bool IsRacy(const FileState& status);

// True when the file is still as the state recorded it. With a cache, the status of the build
// (of any of its calls) is used.
bool IsCurrent(const FileState& recorded, FileStatusCache* cache = nullptr);

// A file state as the build's records store it (seenAt is not stored), and back; false when the
// bytes end early.
void EncodeFileState(plat::ByteWriter& w, const FileState& f);
bool DecodeFileState(plat::ByteReader& r, FileState& f);

// Digest of bytes (64-bit FNV-1a): a plain check for changed contents, not a guard against
// crafted ones.
uint64_t Digest(std::span<const uint8_t> bytes, uint64_t seed = 0xCBF29CE484222325ull);
// Digest of each run (from the default seed) into out[k], the same values as Digest gives: the
// runs' chains are independent, so they are taken side by side, four at a time.
void DigestEach(std::span<const std::span<const uint8_t>> runs, uint64_t* out);

// What a kept output of the build was made from: the output's own state (so that the record
// never speaks for another file of the same name) and the state of every file read to make it.
// head keeps the output's first bytes as they were written (none, for outputs whose contents
// the up-to-date test does not look at): while the output is the very file of the record, they
// answer for it without a read.
struct OutputStamp {
  std::string name;
  FileState output;
  std::vector<FileState> inputs;
  plat::Bytes head;
};
// Framed for a file of such records: a length, the record, a digest of it. DecodeOutputStamps
// takes every whole, intact record in order and stops at the first that is not.
void EncodeOutputStamp(plat::ByteWriter& w, const OutputStamp& stamp);
std::vector<OutputStamp> DecodeOutputStamps(std::span<const uint8_t> bytes);
// The same, each record handed to take as it is read; the number of records.
size_t DecodeOutputStamps(std::span<const uint8_t> bytes, const std::function<void(OutputStamp&&)>& take);
// True when the output and every input are as the stamp recorded them.
bool IsCurrent(const OutputStamp& stamp, FileStatusCache& cache);

// Records the files of one run: Named for every path the run makes (inputs and outputs alike),
// Written for every path it writes, removes or renames.
class InputRecorder {
 public:
  explicit InputRecorder(int64_t racyFrom, FileStatusCache* cache = nullptr)
      : racyFrom_(racyFrom), cache_(cache) {}
  void Named(const std::string& path);
  void Written(const std::string& path);
  // Every file named: what the run wrote as it is now (without a digest: nobody else writes
  // the build's outputs), the others as first seen.
  std::vector<FileState> Finish() const;
  // Finish in pieces: appends the states of the next count files named to out (which holds those
  // of the files before them); true once every file is in.
  bool FinishSome(std::vector<FileState>& out, size_t count) const;

 private:
  size_t Note(const std::string& path);
  int64_t racyFrom_;
  FileStatusCache* cache_;
  std::unordered_map<std::string, size_t> index_;
  std::vector<FileState> states_;
  std::vector<bool> written_;
};

}  // namespace kiltrum
