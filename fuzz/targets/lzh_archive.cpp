// Upload archives (LZH members behind a transmission file, read through liblhasa): any bytes
// either fail cleanly or give members that pack and read back unchanged, and every member name
// that extraction would write is a plain name inside the folder.
#include <string>

#include "fuzz/common/fuzz_target.h"
#include "platform/lha/lha.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  auto entries = plat::lha::Read(std::span<const uint8_t>(data, size));
  if (!entries) return 0;
  if (!entries->empty()) qxfuzz::Reached();
  std::vector<plat::lha::Entry> packable;
  for (const auto& e : *entries) {
    std::string safe = plat::lha::SafeMemberName(e.name);
    if (safe.empty()) continue;
    QX_FUZZ_CHECK(safe.find('/') == std::string::npos && safe != ".." && safe != ".", "unsafe member name " + safe);
    if (safe.size() <= 200) packable.push_back(plat::lha::Entry{safe, e.data});
  }
  auto packed = plat::lha::Pack(packable);
  QX_FUZZ_CHECK(packed.ok(), "packing what was read failed");
  auto back = plat::lha::Read(*packed);
  QX_FUZZ_CHECK(back.ok(), "our own archive did not read back: " + (back ? std::string() : back.error()));
  QX_FUZZ_CHECK(back->size() == packable.size(), "the member count changed");
  for (size_t i = 0; i < packable.size(); ++i)
    QX_FUZZ_CHECK((*back)[i].data == packable[i].data, "member " + packable[i].name + " changed");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  std::string text;
  for (int i = 0; i < 300; ++i) text += "screen " + std::to_string(i % 17) + "\r\n";
  std::vector<plat::lha::Entry> entries = {{"SAMPLE.PRO", qxfuzz::Bytes(text)},
                                           {"A.BIN", qxfuzz::Bytes(std::string(64, '\x01'))},
                                           {"E.TXT", {}}};
  out.push_back(*plat::lha::Pack(entries));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(lzh_archive, Entry, Seeds)
