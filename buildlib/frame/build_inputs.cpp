/*
 * Decides whether files have changed since an earlier run, by comparing recorded FileStates with
 * what the disk holds now. StatusOf takes a status, and WithDigestWhenRacy adds a digest of the
 * contents when the file's times are too recent to prove anything. InputRecorder gathers the
 * states of one run; an OutputStamp pairs such states with the output they belong to, and the
 * encoder and decoder here frame it for storage. IsCurrent later checks a state or a whole stamp,
 * usually through a FileStatusCache, whose answers depend on the BeginCall and EndCall around
 * them.
 */
#include "buildlib/frame/build_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace kiltrum {

namespace {

constexpr int64_t kSecond = 1000000000;
// The step of file systems that keep times in whole seconds or less finely (FAT keeps two).
constexpr int64_t kCoarseStep = 2 * kSecond;

int64_t Nanos(const timespec& t) { return int64_t(t.tv_sec) * kSecond + t.tv_nsec; }

// A time without a fraction of a second is judged as coarse, so its window opens two seconds
// earlier. With racyFrom at 100.5 s, a time of 99.0 s is racy (the window starts at 98.5 s), while
// 99.2 s is not.
bool Racy(int64_t time, int64_t racyFrom) {
  const int64_t from = time % kSecond == 0 ? racyFrom - kCoarseStep : racyFrom;
  return time >= from;
}

// Digest of a whole file; false when it cannot be read.
bool DigestFile(const std::string& path, uint64_t& digest) {
  const int fd = plat::OpenPlainFile(path, O_RDONLY);
  if (fd < 0) return false;
  uint8_t buf[1 << 15];
  uint64_t d = Digest({});
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // The digest so far is the seed for the next block, so the result equals one Digest over the
    // whole file, wherever the reads happen to split it.
    d = Digest({buf, size_t(n)}, d);
  }
  ::close(fd);
  digest = d;
  return ok;
}

FileState StatusOf(const std::string& path) {
  FileState s;
  s.path = path;
  // The clock is read before the status: a change that slips in between gets a time not older than
  // seenAt and so counts as racy.
  s.seenAt = FileClockNow();
  struct stat st;
  // A missing file still keeps the path its lookup ended at, with the other status fields zero. A
  // recorded absence therefore compares equal for as long as the file stays absent.
  if (!StatFound(path, st, &s.resolved)) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = Nanos(st.st_mtim);
  s.changed = Nanos(st.st_ctim);
  s.mode = st.st_mode;
  return s;
}

}  // namespace

bool StatFound(const std::string& path, struct stat& st, std::string* reached) {
  std::string native = plat::NativePath(path);
  if (::stat(native.c_str(), &st) == 0) {
    if (reached) *reached = std::move(native);
    return true;
  }
  // Reached only when the exact name fails. The second stat is skipped if the lookup gives the
  // same name back, and reached is filled in even when nothing is found.
  std::string resolved = plat::ResolvePath(native);
  const bool found = resolved != native && ::stat(resolved.c_str(), &st) == 0;
  if (reached) *reached = std::move(resolved);
  return found;
}

int64_t FileClockNow() {
  // File times come from the coarse clock; the fine clock may run ahead of it within a tick.
  timespec t;
  if (clock_gettime(CLOCK_REALTIME_COARSE, &t) != 0) clock_gettime(CLOCK_REALTIME, &t);
  return Nanos(t);
}

namespace {
constexpr uint64_t kDigestPrime = 0x100000001B3ull;
}

// Empty input returns the seed unchanged, and Digest(b, Digest(a)) equals the digest of a followed
// by b. DigestFile and DigestEach both rely on this chaining.
uint64_t Digest(std::span<const uint8_t> bytes, uint64_t seed) {
  uint64_t h = seed;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= kDigestPrime;
  }
  return h;
}

void DigestEach(std::span<const std::span<const uint8_t>> runs, uint64_t* out) {
  // Each byte waits for the multiply of the byte before it in its own run only: four runs
  // interleaved keep the multiplier busy where one run alone would leave it idle most cycles.
  size_t k = 0;
  for (; k + 4 <= runs.size(); k += 4) {
    const uint8_t* p0 = runs[k].data();
    const uint8_t* p1 = runs[k + 1].data();
    const uint8_t* p2 = runs[k + 2].data();
    const uint8_t* p3 = runs[k + 3].data();
    // Only the length common to all four runs is interleaved; Digest finishes each tail from its
    // own chain. Lengths 70, 80, 75 and 200 give n = 70 and tails of 0, 10, 5 and 130 bytes.
    const size_t n = std::min(std::min(runs[k].size(), runs[k + 1].size()), std::min(runs[k + 2].size(), runs[k + 3].size()));
    uint64_t h0 = Digest({}), h1 = h0, h2 = h0, h3 = h0;
    for (size_t i = 0; i < n; ++i) {
      h0 = (h0 ^ p0[i]) * kDigestPrime;
      h1 = (h1 ^ p1[i]) * kDigestPrime;
      h2 = (h2 ^ p2[i]) * kDigestPrime;
      h3 = (h3 ^ p3[i]) * kDigestPrime;
    }
    out[k] = Digest(runs[k].subspan(n), h0);
    out[k + 1] = Digest(runs[k + 1].subspan(n), h1);
    out[k + 2] = Digest(runs[k + 2].subspan(n), h2);
    out[k + 3] = Digest(runs[k + 3].subspan(n), h3);
  }
  // The last one to three runs, too few for a group, are digested singly: six runs make one group
  // and two single ones.
  for (; k < runs.size(); ++k) out[k] = Digest(runs[k]);
}

namespace {

FileState WithDigestWhenRacy(FileState s, int64_t racyFrom) {
  if (s.digested) return s;
  if (s.exists && S_ISREG(s.mode) && (Racy(s.modified, racyFrom) || Racy(s.changed, racyFrom))) {
    // A file that cannot be read now is not trusted later either: its digest stays unmatched.
    s.digested = true;
    // Clearing exists while the mode stays set makes a state StatusOf never yields, so SameStatus
    // fails whether the file is later there or gone.
    if (!DigestFile(s.resolved, s.digest)) s.exists = false;
  }
  return s;
}

}  // namespace

bool IsRacy(const FileState& s) {
  return s.exists && S_ISREG(s.mode) && (Racy(s.modified, s.seenAt) || Racy(s.changed, s.seenAt));
}

FileState TakeFileState(const std::string& path, int64_t racyFrom) {
  return WithDigestWhenRacy(StatusOf(path), racyFrom);
}

FileState TakeFileState(FileState s, int64_t racyFrom) {
  // A status taken before racyFrom counts from the moment it was taken.
  return WithDigestWhenRacy(s, std::min(racyFrom, s.seenAt));
}

bool IsCurrent(const FileState& recorded, FileStatusCache* cache) {
  FileState taken;
  // The local state only gives the reference something to refer to when there is no cache; neither
  // branch copies the cached entry.
  const FileState& now = cache ? cache->Status(recorded.path, false) : (taken = StatusOf(recorded.path));
  if (!now.SameStatus(recorded)) return false;
  // Contents are read only when the status matches and the record carries a digest, so settled
  // files cost no read.
  if (!recorded.digested) return true;
  uint64_t digest = 0;
  return DigestFile(now.resolved, digest) && digest == recorded.digest;
}

const FileState& FileStatusCache::Status(const std::string& path, bool thisCall) {
  auto [it, added] = entries_.try_emplace(path);
  Entry& e = it->second;
  // Call number 0 marks an entry taken outside a call, which is never reused. An entry from call 2
  // asked for in call 3 is returned when thisCall is false, but retaken and renumbered 3 when it
  // is true. The returned reference lasts until the entry is erased, and a later Status of the
  // same path may overwrite what it shows.
  if (added || !inCall_ || e.call == 0 || (thisCall && e.call != call_)) {
    e.state = StatusOf(path);
    e.call = inCall_ ? call_ : 0;
    ++calls_;
  }
  return e.state;
}

void FileStatusCache::Written(const std::string& path, const FileState& state) {
  // Wrote comes first because it erases the entry; the new state is then stored under a path
  // already marked as the build's own.
  Wrote(path);
  Entry& e = entries_[path];
  e.state = state;
  e.call = inCall_ ? call_ : 0;
}

// The field order and the low-half-first split of 64-bit values must match DecodeFileState
// exactly. Flag bit 1 is exists and bit 2 is digested, so an existing file with a digest stores 3.
void EncodeFileState(plat::ByteWriter& w, const FileState& f) {
  auto u64 = [&w](uint64_t v) {
    w.u32(uint32_t(v));
    w.u32(uint32_t(v >> 32));
  };
  auto text = [&w](const std::string& t) {
    w.u32(uint32_t(t.size()));
    w.bytes({reinterpret_cast<const uint8_t*>(t.data()), t.size()});
  };
  text(f.path);
  text(f.resolved);
  w.u8(uint8_t((f.exists ? 1 : 0) | (f.digested ? 2 : 0)));
  u64(f.device);
  u64(f.inode);
  u64(uint64_t(f.size));
  u64(uint64_t(f.modified));
  u64(uint64_t(f.changed));
  w.u32(f.mode);
  u64(f.digest);
}

bool DecodeFileState(plat::ByteReader& r, FileState& f) {
  auto u64 = [&r]() {
    // The low half is read in its own statement because the operands of one expression have no
    // fixed order of evaluation.
    const uint64_t lo = r.u32();
    return lo | uint64_t(r.u32()) << 32;
  };
  auto text = [&r]() {
    auto v = r.view(r.u32());
    return std::string(reinterpret_cast<const char*>(v.data()), v.size());
  };
  f.path = text();
  f.resolved = text();
  const uint8_t flags = r.u8();
  f.exists = flags & 1;
  f.digested = flags & 2;
  f.device = u64();
  f.inode = u64();
  f.size = int64_t(u64());
  f.modified = int64_t(u64());
  f.changed = int64_t(u64());
  f.mode = r.u32();
  f.digest = u64();
  // Failure is asked for once, after all fields, so on false the state may be partly filled and
  // must be dropped.
  return r.ok();
}

namespace {
// Also counts the revisions of the bytes the converters and the member section write: a record
// left by an earlier revision is not taken, so that its output is made anew.
constexpr uint32_t kStampMagic = 0x33535451;  // "QTS3"
}

void EncodeOutputStamp(plat::ByteWriter& out, const OutputStamp& stamp) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u32(kStampMagic);
  w.u32(uint32_t(stamp.name.size()));
  w.bytes({reinterpret_cast<const uint8_t*>(stamp.name.data()), stamp.name.size()});
  EncodeFileState(w, stamp.output);
  w.u32(uint32_t(stamp.inputs.size()));
  for (const FileState& f : stamp.inputs) EncodeFileState(w, f);
  w.u32(uint32_t(stamp.head.size()));
  w.bytes(stamp.head);
  // The record is built apart because its length goes in front of it. The frame adds 12 bytes, 4
  // of length and 8 of digest, so a 200-byte record takes 212.
  const plat::Bytes body = w.take();
  const uint64_t digest = Digest(body);
  out.u32(uint32_t(body.size()));
  out.bytes(body);
  out.u32(uint32_t(digest));
  out.u32(uint32_t(digest >> 32));
}

std::vector<OutputStamp> DecodeOutputStamps(std::span<const uint8_t> bytes) {
  std::vector<OutputStamp> out;
  DecodeOutputStamps(bytes, [&out](OutputStamp&& stamp) { out.push_back(std::move(stamp)); });
  return out;
}

size_t DecodeOutputStamps(std::span<const uint8_t> bytes, const std::function<void(OutputStamp&&)>& take) {
  // The frames first, then the digests of their records taken together, then the records in
  // order up to the first that is damaged.
  std::vector<std::span<const uint8_t>> bodies;
  std::vector<uint64_t> stored;
  plat::ByteReader frames(bytes, plat::Endian::Little);
  while (frames.remaining() > 0) {
    const uint32_t size = frames.u32();
    auto body = frames.view(size);
    const uint64_t lo = frames.u32();
    const uint64_t digest = lo | uint64_t(frames.u32()) << 32;
    // A frame cut short ends the scan, but the whole frames before it are still decoded.
    if (!frames.ok() || body.size() != size) break;
    bodies.push_back(body);
    stored.push_back(digest);
  }
  std::vector<uint64_t> digests(bodies.size());
  DigestEach(bodies, digests.data());
  size_t k = 0;
  for (; k < bodies.size(); ++k) {
    if (digests[k] != stored[k]) break;
    plat::ByteReader r(bodies[k], plat::Endian::Little);
    OutputStamp stamp;
    if (r.u32() != kStampMagic) break;
    auto name = r.view(r.u32());
    stamp.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
    if (!DecodeFileState(r, stamp.output)) break;
    const uint32_t count = r.u32();
    // Each state takes at least 57 bytes: a count beyond what is left is damage.
    if (!r.ok() || count > r.remaining() / 57) break;
    stamp.inputs.resize(count);
    bool ok = true;
    for (FileState& f : stamp.inputs) ok = ok && DecodeFileState(r, f);
    auto head = r.view(r.u32());
    // Bytes left over mean the record does not have this layout, even though its digest matched.
    if (!ok || !r.ok() || r.remaining() != 0) break;
    stamp.head.assign(head.begin(), head.end());
    take(std::move(stamp));
  }
  // The index of the first refused record is also the number handed to take; those already handed
  // over stay valid.
  return k;
}

bool IsCurrent(const OutputStamp& stamp, FileStatusCache& cache) {
  // An absent output is never current, even if it was recorded as absent. An absent input, by
  // contrast, is current while it stays absent.
  if (!stamp.output.exists || !IsCurrent(stamp.output, &cache)) return false;
  for (const FileState& f : stamp.inputs)
    if (!IsCurrent(f, &cache)) return false;
  return true;
}

size_t InputRecorder::Note(const std::string& path) {
  // The index is the file's place in both states_ and written_, which must grow together. Naming a
  // path again keeps its first state, so a change made during the run shows up as a difference
  // later.
  auto [it, added] = index_.try_emplace(path, states_.size());
  if (added) {
    if (!cache_)
      states_.push_back(TakeFileState(path, racyFrom_));
    else if (cache_->WroteThisBuild(path))
      states_.push_back(cache_->Status(path, false));
    else
      states_.push_back(TakeFileState(cache_->Status(path, false), racyFrom_));
    written_.push_back(false);
  }
  return it->second;
}

void InputRecorder::Named(const std::string& path) { Note(path); }

void InputRecorder::Written(const std::string& path) { written_[Note(path)] = true; }

std::vector<FileState> InputRecorder::Finish() const {
  std::vector<FileState> out;
  FinishSome(out, states_.size());
  return out;
}

bool InputRecorder::FinishSome(std::vector<FileState>& out, size_t count) const {
  const size_t end = std::min(states_.size(), out.size() + count);
  out.reserve(states_.size());
  // The size of out is the cursor, so each call must get the same vector back. With 10 files and a
  // count of 4 it grows to 4, 8 and 10, and the third call returns true.
  for (size_t i = out.size(); i < end; ++i) out.push_back(written_[i] ? StatusOf(states_[i].path) : states_[i]);
  return out.size() == states_.size();
}

}  // namespace kiltrum
