/*
 * Turns a PackedSources map into one block of bytes and back. The block holds the magic, an entry
 * count, the entries sorted by path, and a digest of everything before it. Decoding checks the
 * magic and the digest before it reads any field, then walks the entries with one moving offset.
 * Any mismatch gives an empty map, so a caller cannot tell a refused block from a record without
 * entries.
 */
#include "editor/projectdata/packed_sources.h"

#include <algorithm>
#include <cstddef>

namespace {
// "QXLZS" and the form's version.
constexpr char kSourcesMagic[8] = {'Q', 'X', 'L', 'Z', 'S', '0', '0', '1'};
constexpr size_t kSourcesSeal = sizeof(plat::lha::Digest);

// Low byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> EncodePackedSources(const PackedSources& sources) {
  // In the order of the paths, so that the same record makes the same bytes.
  std::vector<const PackedSources::value_type*> sorted;
  sorted.reserve(sources.size());
  for (const auto& entry : sources) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  std::vector<uint8_t> out(kSourcesMagic, kSourcesMagic + sizeof kSourcesMagic);
  PutU32(out, static_cast<uint32_t>(sorted.size()));
  for (const auto* entry : sorted) {
    // The length before each string lets it hold any byte, zero included.
    for (const std::string* text : {&entry->first, &entry->second.state}) {
      PutU32(out, static_cast<uint32_t>(text->size()));
      out.insert(out.end(), text->begin(), text->end());
    }
    out.insert(out.end(), entry->second.digest.begin(), entry->second.digest.end());
    PutU32(out, entry->second.length);
  }
  const plat::lha::Digest seal = plat::lha::MemberDigest(out);
  out.insert(out.end(), seal.begin(), seal.end());
  return out;
}

PackedSources DecodePackedSources(std::span<const uint8_t> bytes) {
  // The size test comes first because the subtraction that forms body would wrap on a shorter
  // block.
  if (bytes.size() < sizeof kSourcesMagic + 4 + kSourcesSeal ||
      !std::equal(kSourcesMagic, kSourcesMagic + sizeof kSourcesMagic, bytes.begin()))
    return {};
  const std::span<const uint8_t> body = bytes.first(bytes.size() - kSourcesSeal);
  const plat::lha::Digest seal = plat::lha::MemberDigest(body);
  if (!std::equal(seal.begin(), seal.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body.size()))) return {};
  size_t at = sizeof kSourcesMagic;
  auto u32 = [&](uint32_t& v) {
    // at never passes body.size(), so this difference cannot wrap; each read checks what is left
    // before moving on.
    if (body.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{body[at + i]} << (8 * i);
    at += 4;
    return true;
  };
  auto text = [&](std::string& t) {
    uint32_t n = 0;
    // The length is compared with the bytes left before assign, so a huge n is refused without
    // allocating for it.
    if (!u32(n) || body.size() - at < n) return false;
    t.assign(reinterpret_cast<const char*>(body.data() + at), n);
    at += n;
    return true;
  };
  uint32_t count = 0;
  if (!u32(count)) return {};
  PackedSources out;
  std::string path, last;
  for (uint32_t k = 0; k < count; ++k) {
    PackedSource source;
    if (!text(path) || !text(source.state) || body.size() - at < source.digest.size()) return {};
    std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(at), source.digest.size(), source.digest.begin());
    at += source.digest.size();
    // Each path once, in the order of the paths: anything else is no record of ours.
    if (!u32(source.length) || (k > 0 && !(last < path))) return {};
    last = path;
    out.emplace(path, std::move(source));
  }
  // Bytes left over after the counted entries also refuse the block.
  if (at != body.size()) return {};
  return out;
}
