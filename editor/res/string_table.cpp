#include "editor/res/string_table.h"

#include <string>

#include "editor/res/res_tables.h"

namespace qxres {

extern const char kStringScript[];
extern const char kElementStringScript[];

// The compiled-in table, read once on first use: the main texts and the element lists' texts
// are one table (an id given in both is reported among its errors).
const plat::StringTable& EditorStrings() {
  static const plat::StringTable table(std::string(kStringScript) + "\n" + kElementStringScript);
  return table;
}

const char* FindString(uint32_t id) {
  const std::string* text = EditorStrings().Find(id);
  return text ? text->c_str() : nullptr;
}

std::string LoadString(uint32_t id) {
  const char* text = FindString(id);
  return text ? std::string(text) : std::string();
}

}  // namespace qxres
