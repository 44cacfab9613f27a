#pragma once
// Writes that no symbolic link or file planted in a shared folder can redirect: a file written in
// pieces and put in place whole, and an append that refuses a link.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/file.h"
#include "platform/base/result.h"

namespace plat {

// A file written piece by piece and put in place whole, as SaveFile puts its files: the bytes go
// to a temporary file of its own beside the target, created exclusively (a file or a symbolic
// link planted at any name is neither followed nor truncated) and locked until commit renames it
// over the target. The target is touched only by a successful commit; a file not committed is
// removed when it is dropped.
class PendingFile {
 public:
  PendingFile();
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Makes the temporary file for target (refused as SaveFile refuses: a read-only file, a folder,
  // and a pipe, a terminal or another device, or a link to one, which is never renamed over).
  Result<bool> begin(std::string_view target, Durability durability = Durability::Synced);
  bool isOpen() const { return fd_ >= 0; }
  // False on a failure; the failure is kept and commit reports it.
  bool write(const void* buf, size_t n);
  // Starts the wait for the disk of a Synced file on a worker thread of the file's own, so that
  // the caller can go on with other work while the data goes to the disk; commit then waits for
  // what is left of it. Nothing starts for an Unsynced file, after a failed write, or twice.
  void startSync();
  // Whether commit would return without waiting for the disk: no sync was started, or its worker
  // has ended.
  bool syncDone() const;
  // Puts the written file in place of the target (after its data reached the disk, for a Synced
  // file); the temporary is gone whatever the result.
  Result<bool> commit();
  // Removes the temporary; the target stays as it was. A sync started and not yet begun is
  // called off; one under way is waited for, so no worker outlives the file.
  void discard();

 private:
  struct BackgroundSync;
  // Waits for the worker and answers its errno (0: the data is on the disk).
  int finishSync();

  std::string target_, temp_;
  int fd_ = -1;
  int writeErrno_ = 0;
  Durability durability_ = Durability::Synced;
  std::unique_ptr<BackgroundSync> sync_;
};

// For tests of callers that go on while a file goes to the disk (no timing): while held, each
// sync that PendingFile::startSync starts waits before it begins, and HeldSyncs counts the waiting
// ones. Let go with fail set, the waiting syncs fail with EIO, as a disk error would make them.
void HoldBackgroundSyncs(bool hold, bool fail = false);
int HeldBackgroundSyncs();

// Appends the bytes to the file, which is created when missing. Only a plain file with no other
// name is appended to: a symbolic link, a second name of another file, a pipe or a device at the
// name is removed and a file of its own made with the bytes, so that nothing beyond the name is
// touched (what the file held before is lost with it).
bool AppendToFile(std::string_view path, std::span<const uint8_t> data);

// The identity and times of a file as a write left it (times in nanoseconds since 1970).
struct WrittenStatus {
  std::string path;  // the native path written (after case resolution)
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modified = 0, changed = 0;
  uint32_t mode = 0;
};

// Writes a file that a program makes again from its inputs and whose records tell a short or old
// one (a build's intermediate outputs) in place, without a temporary file and a rename. Only a
// plain file with no other name is written over (it keeps its permissions; a read-only one is
// refused as SaveFile refuses it); a symbolic link, a second name of another file or anything else
// at the name is removed and the file made anew, so nothing beyond the name itself is touched. A
// failed write leaves no file of the name. With status, the file's status after the last byte,
// taken from the open file (so that the writer need not ask for it by name again).
Result<bool> WriteInPlace(std::string_view path, std::span<const uint8_t> data, WrittenStatus* status = nullptr);

}  // namespace plat
