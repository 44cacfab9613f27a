// Archive headers, packing, and reading and extracting through liblhasa.
#include "platform/lha/lha.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/blake2b.h"
#include "platform/base/file.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/process.h"

extern "C" {
#include <lhasa.h>
}

namespace plat::lha {

// The CRC and the -lh5- stream of one member, with the bytes read from its source.
struct Packer::Member {
  uint16_t crc = 0;
  std::vector<uint8_t> bytes;   // the -lh5- stream
  std::vector<uint8_t> loaded;  // the bytes read from the entry's source
  std::string failure;          // why the source could not be read
  Digest digest{};              // MemberDigest of the bytes
  bool stored = false;          // a kept member that did not shrink: stored as it is
  bool reused = false;          // taken from the earlier cache
  bool unread = false;          // taken by the entry's known digest, its source not read
};

namespace {

constexpr size_t kMaxStoredName = 200;

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// A level-1 header without extended headers: size and checksum of the rest, method, packed and
// original sizes, time, attribute, level, name, the CRC of the original bytes and the system
// ('U', so that readers keep the case of the names).
void PutHeader(std::vector<uint8_t>& out, const char* method, size_t packed, size_t length, const Entry& e,
               uint16_t crc) {
  std::vector<uint8_t> h;
  h.insert(h.end(), method, method + 5);
  PutLe32(h, static_cast<uint32_t>(packed));
  PutLe32(h, static_cast<uint32_t>(length));
  PutLe32(h, e.dosTime);
  h.push_back(0x20);  // archive attribute
  h.push_back(1);     // header level 1
  h.push_back(static_cast<uint8_t>(e.name.size()));
  h.insert(h.end(), e.name.begin(), e.name.end());
  PutLe16(h, crc);
  h.push_back('U');
  PutLe16(h, 0);  // no extended header
  uint8_t sum = 0;
  for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
  out.push_back(static_cast<uint8_t>(h.size()));
  out.push_back(sum);
  out.insert(out.end(), h.begin(), h.end());
}

struct MemoryStream {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

int StreamRead(void* handle, void* buf, size_t len) {
  auto* s = static_cast<MemoryStream*>(handle);
  size_t n = std::min(len, s->bytes.size() - s->pos);
  if (n > 0) std::memcpy(buf, s->bytes.data() + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}
int StreamSkip(void* handle, size_t bytes) {
  auto* s = static_cast<MemoryStream*>(handle);
  if (bytes > s->bytes.size() - s->pos) return 0;
  s->pos += bytes;
  return 1;
}
void StreamClose(void*) {}

const LHAInputStreamType kStreamType = {StreamRead, StreamSkip, StreamClose};

struct ReaderDeleter {
  void operator()(LHAReader* r) const { lha_reader_free(r); }
};
struct StreamDeleter {
  void operator()(LHAInputStream* s) const { lha_input_stream_free(s); }
};

std::string StoredName(const LHAFileHeader* h) {
  std::string name;
  if (h->path) name += h->path;
  if (h->filename) name += h->filename;
  return name;
}

// Walks the members: for each, visit(header, bytes or nullptr for a member that holds no file)
// returns false to stop. A damaged member fails the whole walk.
// The sum of the unpacked sizes the members' headers declare, from their headers alone (the
// reader skips each member's packed bytes), stopping once it passes limit.
size_t DeclaredTotal(std::span<const uint8_t> archive, size_t limit) {
  MemoryStream mem{archive, 0};
  std::unique_ptr<LHAInputStream, StreamDeleter> stream(lha_input_stream_new(&kStreamType, &mem));
  if (!stream) return 0;
  std::unique_ptr<LHAReader, ReaderDeleter> reader(lha_reader_new(stream.get()));
  if (!reader) return 0;
  size_t total = 0;
  while (LHAFileHeader* h = lha_reader_next_file(reader.get())) {
    if (std::strcmp(h->compress_method, LHA_COMPRESS_TYPE_DIR) == 0 || h->symlink_target != nullptr) continue;
    if (h->length > limit - total) return limit + 1;
    total += h->length;
  }
  return total;
}

template <typename Visit>
Result<bool> Walk(std::span<const uint8_t> archive, size_t limit, Visit visit) {
  // An archive that declares more than the limit is refused before any member is unpacked.
  if (DeclaredTotal(archive, limit) > limit) return Fail("the archive unpacks to more than the limit");
  MemoryStream mem{archive, 0};
  std::unique_ptr<LHAInputStream, StreamDeleter> stream(lha_input_stream_new(&kStreamType, &mem));
  if (!stream) return Fail("out of memory");
  std::unique_ptr<LHAReader, ReaderDeleter> reader(lha_reader_new(stream.get()));
  if (!reader) return Fail("out of memory");
  size_t total = 0;
  size_t end = 0;  // where the next header should begin
  while (LHAFileHeader* h = lha_reader_next_file(reader.get())) {
    std::string name = StoredName(h);
    end += h->raw_data_len + h->compressed_length;
    bool isFolder = std::strcmp(h->compress_method, LHA_COMPRESS_TYPE_DIR) == 0;
    if (isFolder || h->symlink_target != nullptr) {
      if (!visit(name, static_cast<const std::vector<uint8_t>*>(nullptr))) return true;
      continue;
    }
    if (h->length > limit - total) return Fail("the archive unpacks to more than the limit");
    std::vector<uint8_t> data;
    data.reserve(std::min<size_t>(h->length, 1u << 20));
    uint8_t buf[16384];
    for (;;) {
      size_t n = lha_reader_read(reader.get(), buf, sizeof buf);
      if (n == 0) break;
      if (n > h->length - data.size()) return Fail("member " + name + " is longer than its header says");
      data.insert(data.end(), buf, buf + n);
    }
    if (data.size() != h->length) return Fail("member " + name + " is damaged or uses an unknown method");
    if (Crc16(data) != h->crc) return Fail("member " + name + " fails its CRC check");
    total += data.size();
    if (!visit(name, &data)) return true;
  }
  // The reader stops quietly at a header it cannot take; only the end mark (or the end of the
  // bytes) may follow the last member.
  if (end > archive.size()) return Fail("the archive is cut short");
  if (end < archive.size() && archive[end] != 0)
    return Fail(end == 0 ? "not an LZH archive" : "the archive is damaged");
  return true;
}

constexpr size_t kReadLimit = size_t{256} << 20;

}  // namespace

// Eight bytes a step: table k gives the CRC of a byte followed by k zero bytes, so the CRCs of
// the eight bytes of a step, each moved past the bytes after it, are combined by exclusive or.
uint16_t Crc16(std::span<const uint8_t> data, uint16_t crc) {
  static const auto tables = [] {
    std::array<std::array<uint16_t, 256>, 8> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned r = i;
      for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
      t[0][i] = static_cast<uint16_t>(r);
    }
    for (size_t k = 1; k < 8; ++k)
      for (unsigned i = 0; i < 256; ++i) t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
  }();
  const uint8_t* p = data.data();
  size_t n = data.size();
  for (; n >= 8; n -= 8, p += 8) {
    crc = static_cast<uint16_t>(tables[7][(crc ^ p[0]) & 0xFF] ^ tables[6][((crc >> 8) ^ p[1]) & 0xFF] ^
                                tables[5][p[2]] ^ tables[4][p[3]] ^ tables[3][p[4]] ^ tables[2][p[5]] ^
                                tables[1][p[6]] ^ tables[0][p[7]]);
  }
  for (; n > 0; --n, ++p) crc = static_cast<uint16_t>((crc >> 8) ^ tables[0][(crc ^ *p) & 0xFF]);
  return crc;
}

namespace {


// Below this many bytes in all (or with files to read), the members are packed on the calling
// thread alone.
constexpr size_t kPackInParallelFrom = size_t{256} << 10;
constexpr size_t kReadInParallelFrom = 16;
constexpr unsigned kMaxPackThreads = 16;

// The threads that pack: one for each processor the process may run on (read from the system
// once), at most kMaxPackThreads.
unsigned PackThreads() {
  static const unsigned threads = std::min(plat::UsableProcessors(), kMaxPackThreads);
  return threads;
}

// The bytes of a member's source, which must be a plain file, through one descriptor and one
// status call. A file of exactly the name given is the one the case-blind lookup would find, so
// it is opened as it stands, and the lookup runs only when no such file is there. The open
// neither waits (a pipe is refused by the status that follows, before anything is read; a plain
// file reads the same either way) nor follows a link: a link is followed only when its own status
// says that it reaches a plain file, so that no device is ever opened.
Result<std::vector<uint8_t>> ReadPlainFile(const std::string& source) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  std::string path = DiskPath(NativePath(source));
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    std::string resolved = ResolvePath(source);
    if (resolved != path) {
      path = std::move(resolved);
      fd = ::open(path.c_str(), flags | O_NOFOLLOW);
    }
  }
  auto noPlainFile = [&source] { return Fail(source + ": no plain file"); };
  if (fd < 0 && errno == ELOOP) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return noPlainFile();
    fd = ::open(path.c_str(), flags);
  }
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? noPlainFile() : Fail(source + ": " + std::strerror(errno));
  struct stat st;
  const bool status = ::fstat(fd, &st) == 0;
  const int statusError = errno;
  if (!status || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return status ? noPlainFile() : Fail(source + ": " + std::strerror(statusError));
  }
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t r = ::read(fd, data.data() + got, data.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      const int e = errno;
      ::close(fd);
      return Fail(source + ": " + std::strerror(e));
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  data.resize(got);
  return data;
}

// The member takes the form (and the CRC) the earlier cache kept for bytes of its digest and length.
bool TakeKept(const PackCache& earlier, std::span<const uint8_t> data, Packer::Member& p) {
  if (data.size() > 0xFFFFFFFFu) return false;
  const PackCache::Kept* k = earlier.Find(p.digest, static_cast<uint32_t>(data.size()));
  if (!k) return false;
  p.crc = k->crc;
  p.stored = k->stored;
  if (!k->stored) p.bytes = k->stream;
  p.reused = true;
  return true;
}

// Whether the members of these entries are made on a few threads: a large archive, or one of
// many files to read.
bool PackInParallel(std::span<const Entry> entries) {
  size_t total = 0, files = 0;
  for (const auto& e : entries) {
    total += e.data.size();
    files += e.source.empty() || e.knownDigest ? 0 : 1;
  }
  return (total >= kPackInParallelFrom || files >= kReadInParallelFrom) && entries.size() > 1;
}

// The CRC and the -lh5- stream of the members from..to of entries into packed, with the bytes of
// those read from a file. Members are independent of one another, so with parallel set they are
// read and made on a few threads, each taking the next member not yet taken; the results are the
// same as made one by one. Every helper has ended when this returns.
void PackMembers(std::span<const Entry> entries, std::vector<Packer::Member>& packed, size_t from, size_t to,
                 bool parallel, const PackCache* earlier) {
  std::atomic<size_t> next{from};
  std::mutex failedLock;
  std::exception_ptr failed;
  auto work = [&] {
    try {
      for (size_t i; (i = next.fetch_add(1)) < to;) {
        const Entry& e = entries[i];
        Packer::Member& p = packed[i];
        if (!e.source.empty() && e.knownDigest && earlier) {
          const PackCache::Kept* k = earlier->Find(*e.knownDigest, e.knownLength);
          if (k && !k->stored && k->stream.size() < e.knownLength) {
            p.digest = *e.knownDigest;
            p.crc = k->crc;
            p.bytes = k->stream;
            p.reused = p.unread = true;
            continue;
          }
        }
        if (!e.source.empty()) {
          // A plain file only: a pipe or a device would not give an end.
          auto bytes = ReadPlainFile(e.source);
          if (!bytes) {
            p.failure = bytes.error();
            continue;
          }
          p.loaded = std::move(*bytes);
          if (p.loaded.size() > 0xFFFFFFFFu) {
            p.failure = e.name + " is too large for an archive";
            continue;
          }
        }
        const std::vector<uint8_t>& data = e.source.empty() ? e.data : p.loaded;
        p.digest = MemberDigest(data);
        if (earlier && TakeKept(*earlier, data, p)) continue;
        p.crc = Crc16(data);
        p.bytes = CompressLh5(data);
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failedLock);
      if (!failed) failed = std::current_exception();
      next.store(to);
    }
  };
  const unsigned threads = PackThreads();
  std::vector<std::thread> helpers;
  if (parallel && to - from > 1) {
    // Fewer helpers (or none) when the system will not start more: the calling thread packs too.
    try {
      for (unsigned k = 1; k < threads; ++k) helpers.emplace_back(work);
    } catch (const std::system_error&) {
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace

Packer::Packer(std::span<const Entry> entries, const PackCache* earlier)
    : entries_(entries), packed_(entries.size()), parallel_(PackInParallel(entries)), earlier_(earlier) {
  for (const auto& e : entries) {
    if (e.name.empty() || e.name.size() > kMaxStoredName) {
      failure_ = "cannot store the name \"" + e.name + "\" in the archive: " +
                 (e.name.empty() ? std::string("it is empty")
                                 : "it is " + std::to_string(e.name.size()) + " bytes long, a member's name at most " +
                                       std::to_string(kMaxStoredName));
      break;
    }
    if (e.data.size() > 0xFFFFFFFFu) {
      failure_ = e.name + " is too large for an archive";
      break;
    }
  }
  if (!failure_.empty()) next_ = entries.size();
}

Packer::~Packer() = default;

bool Packer::PackSome() {
  if (next_ >= entries_.size()) return false;
  // As many members as the threads take a few of each.
  const size_t share = parallel_ ? size_t{4} * PackThreads() : 4;
  const size_t to = std::min(entries_.size(), next_ + share);
  PackMembers(entries_, packed_, next_, to, parallel_, earlier_);
  next_ = to;
  return next_ < entries_.size();
}

Result<std::vector<uint8_t>> Packer::Finish() {
  // What is left goes in one share: the threads start once, not once a few members.
  if (next_ < entries_.size()) {
    PackMembers(entries_, packed_, next_, entries_.size(), parallel_, earlier_);
    next_ = entries_.size();
  }
  if (!failure_.empty()) return Fail(failure_);
  for (const Member& p : packed_)
    if (!p.failure.empty()) return Fail(p.failure);
  // The archive's size, headers counted at their largest, so that it is made in one buffer.
  size_t total = 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Member& p = packed_[i];
    const size_t length = LengthOf(i);
    total += 32 + entries_[i].name.size() + (!p.stored && p.bytes.size() < length ? p.bytes.size() : length);
  }
  std::vector<uint8_t> out;
  out.reserve(total);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Member& p = packed_[i];
    const std::vector<uint8_t>& data = entries_[i].source.empty() ? entries_[i].data : p.loaded;
    const size_t length = LengthOf(i);
    if (p.reused) ++reused_;
    if (!p.stored && p.bytes.size() < length) {
      PutHeader(out, "-lh5-", p.bytes.size(), length, entries_[i], p.crc);
      out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    } else {
      PutHeader(out, "-lh0-", length, length, entries_[i], p.crc);
      out.insert(out.end(), data.begin(), data.end());
    }
  }
  out.push_back(0);  // end of the archive
  return out;
}

const Digest& Packer::DigestOf(size_t i) const { return packed_[i].digest; }

size_t Packer::LengthOf(size_t i) const {
  const Member& p = packed_[i];
  return entries_[i].source.empty() ? entries_[i].data.size() : p.unread ? entries_[i].knownLength : p.loaded.size();
}

PackCache Packer::Kept() const {
  std::vector<PackCache::Kept> kept;
  kept.reserve(entries_.size());
  for (size_t i = 0; i < packed_.size() && i < entries_.size(); ++i) {
    const Member& p = packed_[i];
    if (!p.failure.empty()) return {};
    const size_t length = LengthOf(i);
    PackCache::Kept k;
    k.digest = p.digest;
    k.length = static_cast<uint32_t>(length);
    k.crc = p.crc;
    k.stored = p.stored || p.bytes.size() >= length;
    if (!k.stored) k.stream = p.bytes;
    kept.push_back(std::move(k));
  }
  return PackCache::Of(std::move(kept));
}

Result<std::vector<uint8_t>> Pack(std::span<const Entry> entries) { return Packer(entries).Finish(); }

// ---- The cache of packed members.

namespace {

// "QXLZHC" and the form's version. The version names the encoder as well: a change of what
// CompressLh5 makes changes it, so that streams of the old encoder are never taken. Version 01
// found members by a 64-bit hash and had each kept stream unpacked to check it; its caches are
// read as empty.
constexpr char kCacheMagic[8] = {'Q', 'X', 'L', 'Z', 'H', 'C', '0', '2'};
// Each member: digest, length, CRC, stored mark, stream length; the stream follows.
constexpr size_t kCacheMemberHead = sizeof(Digest) + 4 + 2 + 1 + 4;
// The cache's own digest (MemberDigest of every byte before it) ends it.
constexpr size_t kCacheSeal = sizeof(Digest);

uint64_t Le(std::span<const uint8_t> b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t{b[at + i]} << (8 * i);
  return v;
}

void PutLe(std::vector<uint8_t>& out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool KeptBefore(const PackCache::Kept& a, const Digest& digest, uint32_t length) {
  return a.digest != digest ? a.digest < digest : a.length < length;
}

}  // namespace

Digest MemberDigest(std::span<const uint8_t> data) { return Blake2b256(data); }

const PackCache::Kept* PackCache::Find(const Digest& digest, uint32_t length) const {
  auto it = std::lower_bound(kept_.begin(), kept_.end(), std::pair{&digest, length},
                             [](const Kept& k, const std::pair<const Digest*, uint32_t>& key) {
                               return KeptBefore(k, *key.first, key.second);
                             });
  return it != kept_.end() && it->digest == digest && it->length == length ? &*it : nullptr;
}

PackCache PackCache::Of(std::vector<Kept> kept) {
  // Sorted once, one form for each digest and length (the same bytes pack the same).
  auto before = [](const Kept& a, const Kept& b) { return KeptBefore(a, b.digest, b.length); };
  std::stable_sort(kept.begin(), kept.end(), before);
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.digest == b.digest && a.length == b.length; }),
             kept.end());
  PackCache cache;
  cache.kept_ = std::move(kept);
  return cache;
}

std::vector<uint8_t> PackCache::Encode() const {
  std::vector<uint8_t> out(kCacheMagic, kCacheMagic + sizeof kCacheMagic);
  size_t total = out.size() + 4 + kCacheSeal;
  for (const Kept& k : kept_) total += kCacheMemberHead + k.stream.size();
  out.reserve(total);
  PutLe(out, kept_.size(), 4);
  for (const Kept& k : kept_) {
    out.insert(out.end(), k.digest.begin(), k.digest.end());
    PutLe(out, k.length, 4);
    PutLe(out, k.crc, 2);
    out.push_back(k.stored ? 1 : 0);
    PutLe(out, k.stream.size(), 4);
    out.insert(out.end(), k.stream.begin(), k.stream.end());
  }
  const Digest seal = MemberDigest(out);
  out.insert(out.end(), seal.begin(), seal.end());
  return out;
}

PackCache PackCache::Decode(std::span<const uint8_t> bytes) {
  PackCache cache;
  if (bytes.size() < sizeof kCacheMagic + 4 + kCacheSeal ||
      !std::equal(kCacheMagic, kCacheMagic + sizeof kCacheMagic, bytes.begin()))
    return {};
  const std::span<const uint8_t> body = bytes.first(bytes.size() - kCacheSeal);
  const Digest seal = MemberDigest(body);
  if (!std::equal(seal.begin(), seal.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body.size()))) return {};
  size_t at = sizeof kCacheMagic;
  const uint64_t count = Le(body, at, 4);
  at += 4;
  if (count > (body.size() - at) / kCacheMemberHead) return {};
  cache.kept_.reserve(static_cast<size_t>(count));
  for (uint64_t n = 0; n < count; ++n) {
    if (body.size() - at < kCacheMemberHead) return {};
    Kept k;
    std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(at), k.digest.size(), k.digest.begin());
    const size_t d = k.digest.size();
    k.length = static_cast<uint32_t>(Le(body, at + d, 4));
    k.crc = static_cast<uint16_t>(Le(body, at + d + 4, 2));
    const uint8_t stored = body[at + d + 6];
    const uint64_t streamLength = Le(body, at + d + 7, 4);
    at += kCacheMemberHead;
    // A stored member keeps no stream; a packed one keeps a stream shorter than its bytes.
    if (stored > 1 || (stored == 1 && streamLength != 0) || (stored == 0 && (streamLength == 0 || streamLength >= k.length)))
      return {};
    if (streamLength > body.size() - at) return {};
    k.stored = stored == 1;
    k.stream.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(at + streamLength));
    at += static_cast<size_t>(streamLength);
    // Encode writes the members in order, each once.
    if (!cache.kept_.empty() && !KeptBefore(cache.kept_.back(), k.digest, k.length)) return {};
    cache.kept_.push_back(std::move(k));
  }
  if (at != body.size()) return {};
  return cache;
}

Result<std::vector<uint8_t>> PackFolder(std::string_view folder) {
  auto list = ListFolder(folder);
  if (!list) return Fail("cannot read the folder " + std::string(folder));
  std::vector<std::string> names;
  for (const auto& f : *list)
    if (!(f.attributes & kAttrFolder)) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  // The members' bytes are read when they are packed.
  std::vector<Entry> entries;
  for (const auto& name : names) {
    std::string path = std::string(folder) + "/" + name;
    if (!IsFile(path)) continue;
    Entry e;
    e.name = name;
    e.source = std::move(path);
    entries.push_back(std::move(e));
  }
  return Pack(entries);
}

Result<std::vector<Entry>> Read(std::span<const uint8_t> archive) {
  std::vector<Entry> entries;
  auto walked = Walk(archive, kReadLimit, [&](const std::string& name, const std::vector<uint8_t>* data) {
    if (data) entries.push_back(Entry{name, *data});
    return true;
  });
  if (!walked) return Fail(walked.error());
  return entries;
}

std::string SafeMemberName(std::string_view stored) {
  // Names are in the code page: a double-byte character's second byte may be 0x5C ("\\") and
  // is stepped over, never taken for a separator.
  size_t cut = plat::LastSeparator(stored);
  std::string_view name = cut == std::string_view::npos ? stored : stored.substr(cut + 1);
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return {};
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return {};
  return std::string(name);
}

Result<ExtractReport> Extract(std::span<const uint8_t> archive, std::string_view folder) {
  int dir = ::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Fail("cannot open the folder " + std::string(folder));
  ExtractReport report;
  std::string failure;
  // Every member is first written beside its target under a fresh name; only when the whole
  // archive has been read and written are they renamed over their targets, in order (a later
  // member of the same name wins). A failed extraction removes what it wrote and leaves the
  // folder as it was. The rename also replaces a link already in the folder, never following it.
  std::vector<std::pair<std::string, std::string>> staged;  // temporary name, member name
  const std::string prefix = ".lha-" + std::to_string(::getpid()) + "-";
  auto walked = Walk(archive, kReadLimit, [&](const std::string& stored, const std::vector<uint8_t>* data) {
    std::string name = data ? SafeMemberName(stored) : std::string();
    if (name.empty()) {
      report.refused.push_back(stored);
      return true;
    }
    std::string temp = prefix + std::to_string(staged.size()) + ".tmp";
    int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      failure = "cannot write into " + std::string(folder);
      return false;
    }
    staged.emplace_back(temp, name);
    size_t done = 0;
    while (done < data->size()) {
      ssize_t n = ::write(fd, data->data() + done, data->size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || done != data->size()) {
      failure = "cannot write " + name + " into " + std::string(folder);
      return false;
    }
    return true;
  });
  if (!walked && failure.empty()) failure = walked.error();
  size_t renamed = 0;
  for (; failure.empty() && renamed < staged.size(); ++renamed) {
    const auto& [temp, name] = staged[renamed];
    if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
      failure = "cannot write " + name + " into " + std::string(folder);
      break;
    }
    report.written.push_back(name);
  }
  if (!failure.empty()) {
    for (size_t i = 0; i < staged.size(); ++i)
      ::unlinkat(dir, (i < renamed ? staged[i].second : staged[i].first).c_str(), 0);
  }
  ::close(dir);
  if (!failure.empty()) return Fail(failure);
  return report;
}

}  // namespace plat::lha
