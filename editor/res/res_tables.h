#pragma once
// The editor's compiled-in resource tables as parsed objects: the string table (its plain
// lookups are in string_table.h), the dialog templates and the menus.
#include <cstdint>

#include "platform/ui/res_script.h"
#include "platform/ui/resources.h"

namespace qxres {

const plat::StringTable& EditorStrings();
const plat::ResourceSet& EditorResources();
// The template or menu with the id; a missing one is a program error (std::logic_error). Each is
// read from the script when first asked for, apart from the whole set above.
const plat::DialogTemplate& Dialog(uint32_t id);
const plat::MenuTemplate& Menu(uint32_t id);
// The accelerator table or tool bar with the id; nullptr when the script has none.
const plat::AcceleratorTable* Accelerators(uint32_t id);
const plat::ToolBarTemplate* ToolBar(uint32_t id);

}  // namespace qxres
