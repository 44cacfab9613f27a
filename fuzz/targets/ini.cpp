// INI texts (settings, the panel table, project files): parse-serialise-parse gives the same
// document, and every section and key the parser found reads back with its value.
#include <string>

#include "fuzz/common/fuzz_target.h"
#include "platform/base/ini.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  plat::IniDocument first = plat::IniDocument::Parse(text);
  if (!first.Sections().empty()) qxfuzz::Reached();
  std::string written = first.Serialize();
  plat::IniDocument second = plat::IniDocument::Parse(written);
  QX_FUZZ_CHECK(second.Serialize() == written, "serialising the parsed text again changed it");
  QX_FUZZ_CHECK(second.Sections() == first.Sections(), "the sections changed on a round trip");
  for (const auto& section : first.Sections()) {
    QX_FUZZ_CHECK(second.Keys(section) == first.Keys(section), "the keys of [" + section + "] changed");
    for (const auto& key : first.Keys(section))
      QX_FUZZ_CHECK(second.Get(section, key) == first.Get(section, key), "the value of " + key + " changed");
  }
  // An edit keeps the document readable: the value set is the value read.
  plat::IniDocument edited = first;
  edited.Set("Fuzz", "Key", "Value");
  plat::IniDocument reread = plat::IniDocument::Parse(edited.Serialize());
  QX_FUZZ_CHECK(reread.Get("Fuzz", "Key") == std::optional<std::string>("Value"), "a value set did not read back");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  plat::IniDocument d = plat::IniDocument::Parse("");
  d.Set("Settings", "Port", "1");
  d.Set("Settings", "Rate", "38400");
  d.Set("Panel", "Model", "\"450\"");
  d.Set("Panel", "Comment", "  a value with blanks  ");
  out.push_back(qxfuzz::Bytes(d.Serialize()));
  out.push_back(qxfuzz::Bytes("; comment\n[A]\nx=1\n\n[b]\nY = two \nodd line\n[a]\nx=3\n"));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(ini, Entry, Seeds)
