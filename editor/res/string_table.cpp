#include "editor/res/string_table.h"

#include <string>
#include <string_view>

#include "editor/res/res_tables.h"

namespace qxres {

extern const char kStringScript[];

// The compiled-in table, read once on first use: the texts of every area's script are one table
// (an id given in two scripts is reported among its errors).
const plat::StringTable& EditorStrings() {
  static const plat::StringTable table{std::string_view(kStringScript)};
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
