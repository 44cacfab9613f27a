#pragma once
// LZH archives: packing a flat set of files with our own -lh5- encoder (level-1 headers, the form
// every LHA reader takes), reading with liblhasa, and extracting into one folder. Extraction keeps
// only each member's last name component, refuses names that would leave the folder or that a
// file system cannot hold, never follows a link and never makes one.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace plat::lha {

// The digest that finds a member's bytes in a PackCache: BLAKE2b-256 of the unpacked bytes.
using Digest = std::array<uint8_t, 32>;

struct Entry {
  std::string name;            // stored as given (short names, no folder)
  std::vector<uint8_t> data;
  uint32_t dosTime = 0x00210000;  // MS-DOS date (high word) and time (low word); 1980-01-01
  // When not empty, the member's bytes are those of this file (a plain file, read when the member
  // is packed) and data is not used.
  std::string source = {};
  // With a source: the digest and length of the file's bytes as the caller's record of the file's
  // status vouches for them. A member the earlier cache keeps packed under them is taken without
  // reading the file (a stored one, whose bytes the archive holds as they are, is read).
  std::optional<Digest> knownDigest = {};
  uint32_t knownLength = 0;
};

// The -lh5- bit stream of data (no header), for the benchmark and the tests.
std::vector<uint8_t> CompressLh5(std::span<const uint8_t> data);
// The CRC-16 of the archive format (the ARC polynomial, reflected, start 0).
uint16_t Crc16(std::span<const uint8_t> data, uint16_t crc = 0);

Digest MemberDigest(std::span<const uint8_t> data);

// The packed forms of the members of an earlier archive, kept for the next pack of the same files:
// a member whose bytes have a kept member's digest and length takes the kept form (and CRC)
// instead of being compressed again. The digest is strong enough that equal digests stand for
// equal bytes, so a kept form is taken without being unpacked. The cache is outside input, sealed
// whole by a digest of its own bytes: a damaged, cut or foreign one, or one of another version
// (the version names the encoder too), decodes as empty, so nothing is kept from it.
class PackCache {
 public:
  struct Kept {
    Digest digest{};
    uint32_t length = 0;
    uint16_t crc = 0;
    bool stored = false;          // the member did not shrink: it is stored as it is
    std::vector<uint8_t> stream;  // the -lh5- stream unless stored
  };
  // The cache in Encode's form; anything else (damaged, cut, another version) gives an empty one.
  static PackCache Decode(std::span<const uint8_t> bytes);
  std::vector<uint8_t> Encode() const;
  // The member kept for bytes of this digest and length, or null.
  const Kept* Find(const Digest& digest, uint32_t length) const;
  // The cache of these members, one for each digest and length (the first of equal ones).
  static PackCache Of(std::vector<Kept> kept);
  size_t size() const { return kept_.size(); }

 private:
  std::vector<Kept> kept_;  // sorted by digest and length
};

// One archive of the entries in order; a member that does not shrink is stored (-lh0-).
// Fails on a name that a level-0 header cannot hold (empty or longer than 200 bytes), and on a
// member's source that is no plain file or cannot be read.
Result<std::vector<uint8_t>> Pack(std::span<const Entry> entries);
// Pack in pieces, for a caller that goes back to its own work between them: the same archive of
// the same entries, which must outlive the packer.
class Packer {
 public:
  // With earlier, members kept there are taken from it rather than compressed again.
  explicit Packer(std::span<const Entry> entries, const PackCache* earlier = nullptr);
  ~Packer();
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;
  // Reads and packs the next few members (on a few threads, all ended when it returns, where
  // Pack would use them); whether any is left.
  bool PackSome();
  // Packs what is left (at once, on a few threads) and gives the archive, or why it cannot be made.
  Result<std::vector<uint8_t>> Finish();
  // After a Finish that made the archive: its members' packed forms, for the next pack.
  PackCache Kept() const;
  // How many members were taken from the earlier cache rather than compressed.
  size_t reused() const { return reused_; }
  // After a Finish that made the archive: the digest and length of entry i's bytes.
  const Digest& DigestOf(size_t i) const;
  size_t LengthOf(size_t i) const;

  struct Member;

 private:
  std::span<const Entry> entries_;
  std::vector<Member> packed_;
  bool parallel_ = false;
  size_t next_ = 0;
  std::string failure_;
  const PackCache* earlier_ = nullptr;
  size_t reused_ = 0;
};
// Packs every regular file of a folder (no subfolders, no links), sorted by name.
Result<std::vector<uint8_t>> PackFolder(std::string_view folder);

// Every member of an archive with its unpacked bytes, as stored (names unchecked). Fails on a
// damaged archive, a method liblhasa does not read, a wrong length or CRC, or unpacked sizes
// (as the headers declare them) beyond 256 MiB.
Result<std::vector<Entry>> Read(std::span<const uint8_t> archive);

// The name a member is written under: the part after the last '/' or '\\'; empty when that is
// not a plain file name ("", ".", "..", control characters, longer than 255 bytes).
std::string SafeMemberName(std::string_view stored);

struct ExtractReport {
  std::vector<std::string> written;  // names written into the folder
  std::vector<std::string> refused;  // stored names that were not written (bad name, link, folder)
};
// Writes every member into folder (which must exist), replacing files of the same name. An
// archive whose headers declare more than the size limit is refused before anything is unpacked;
// a failed extraction leaves nothing of the archive in the folder.
Result<ExtractReport> Extract(std::span<const uint8_t> archive, std::string_view folder);

}  // namespace plat::lha
