#include <stdexcept>
#include <string>

#include "editor/res/cursors.h"
#include "editor/res/res_tables.h"

namespace qxres {

extern const char kDialogScript[];

const plat::ResourceSet& EditorResources() {
  static const plat::ResourceSet set = plat::ParseResources(kDialogScript);
  return set;
}

const plat::DialogTemplate& Dialog(uint32_t id) {
  auto it = EditorResources().dialogs.find(id);
  if (it == EditorResources().dialogs.end())
    throw std::logic_error("no dialog template " + std::to_string(id));
  return it->second;
}

const plat::MenuTemplate& Menu(uint32_t id) {
  auto it = EditorResources().menus.find(id);
  if (it == EditorResources().menus.end()) throw std::logic_error("no menu " + std::to_string(id));
  return it->second;
}

}  // namespace qxres
