// File-system names as the programs hold them: any name a folder listing gives comes back from
// its held form (code page, or escaped when the page cannot hold it) as the same name, and a
// held path is named on disk element by element without splitting a name.
#include <string>

#include "fuzz/common/fuzz_target.h"
#include "platform/base/path.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  // A listing never gives a separator or an empty name.
  std::erase(name, '/');
  if (name.empty() || name == "." || name == "..") return 0;
  const std::string held = plat::StoredName(name);
  if (!held.empty() && held[0] == plat::kForeignNameMark) qxfuzz::Reached();
  QX_FUZZ_CHECK(plat::DiskPath(held) == name, "a listed name did not come back from its held form");
  QX_FUZZ_CHECK(plat::DiskPath("/a/" + held + "/b") == "/a/" + name + "/b", "a held element changed its neighbours");
  QX_FUZZ_CHECK(plat::StoredPath("/a/" + name) == "/a/" + plat::StoredName(name) ||
                    name.find('\\') != std::string::npos,
                "a path was held otherwise than its elements");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  return {qxfuzz::Bytes("MAIN.PAD"), qxfuzz::Bytes("表示.PAD"), qxfuzz::Bytes("蟶置"), qxfuzz::Bytes("Müller%41"),
          qxfuzz::Bytes("\xFF%E5"), qxfuzz::Bytes("\xE5\xB8\x92"), qxfuzz::Bytes("ｱｸﾞ\\x")};
}

}  // namespace

QX_FUZZ_TARGET(stored_names, Entry, Seeds)
