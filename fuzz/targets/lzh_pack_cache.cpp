// The cache of packed archive members that a build keeps in its output folder: any bytes either
// decode as an empty cache or as members that encode back to the same bytes, and a pack that
// takes its members from the cache gives exactly the archive of a pack without it. The seeds are
// caches of the current form, so that the reader gets past the seal to the members.
#include <string>

#include "fuzz/common/fuzz_target.h"
#include "platform/lha/lha.h"

namespace {

// The members the seeds' caches were made of: any kept form of other bytes is passed over.
std::vector<plat::lha::Entry> Members() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "screen " + std::to_string(i % 13) + "\r\n";
  return {{"S0001.PAD", qxfuzz::Bytes(text)}, {"S0002.PAD", qxfuzz::Bytes(std::string(48, '\x02'))},
          {"X.BIN", qxfuzz::Bytes("xyz")}, {"E.TXT", {}}};
}

int Entry(const uint8_t* data, size_t size) {
  const auto cache = plat::lha::PackCache::Decode(std::span<const uint8_t>(data, size));
  if (cache.size() == 0) return 0;
  qxfuzz::Reached();
  const std::vector<uint8_t> again = cache.Encode();
  QX_FUZZ_CHECK(again == std::vector<uint8_t>(data, data + size), "a decoded cache did not encode back the same");
  const std::vector<plat::lha::Entry> members = Members();
  plat::lha::Packer with(members, &cache);
  auto packed = with.Finish();
  auto plain = plat::lha::Pack(members);
  QX_FUZZ_CHECK(packed.ok() && plain.ok(), "packing failed");
  auto back = plat::lha::Read(*packed);
  QX_FUZZ_CHECK(back.ok() && back->size() == members.size(), "the archive made with the cache did not read back");
  for (size_t i = 0; i < members.size(); ++i)
    QX_FUZZ_CHECK((*back)[i].data == members[i].data, "member " + members[i].name + " changed through the cache");
  // A cache that decodes carries its own seal, which only our encoder's caches have: its kept
  // forms are the encoder's own, so the archive is byte for byte the one made without it.
  QX_FUZZ_CHECK(*packed == *plain, "the archive made with the cache differs from the one made without");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  const std::vector<plat::lha::Entry> members = Members();
  plat::lha::Packer packer(members);
  (void)packer.Finish();
  std::vector<qxfuzz::Input> out;
  out.push_back(packer.Kept().Encode());
  // One member only, and an empty cache.
  const std::span<const plat::lha::Entry> first = std::span<const plat::lha::Entry>(members).first(1);
  plat::lha::Packer one(first);
  (void)one.Finish();
  out.push_back(one.Kept().Encode());
  out.push_back(plat::lha::PackCache{}.Encode());
  return out;
}

}  // namespace

QX_FUZZ_TARGET(lzh_pack_cache, Entry, Seeds)
