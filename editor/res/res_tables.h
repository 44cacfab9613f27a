#pragma once
// The editor's compiled-in resource tables as parsed objects: the string table (its plain
// lookups are in string_table.h), the dialog templates and the menus.
#include <cstdint>

#include "platform/ui/res_script.h"
#include "platform/ui/resources.h"

namespace qxres {

const plat::StringTable& EditorStrings();
const plat::ResourceSet& EditorResources();
// The template or menu with the id; a missing one is a program error (std::logic_error).
const plat::DialogTemplate& Dialog(uint32_t id);
const plat::MenuTemplate& Menu(uint32_t id);

// Reads the string table, the dialog templates and menus, and the cursors, each once: the editor
// has it done on a thread of its own while the toolkit starts. Whichever thread asks for a table
// first reads it; another that asks meanwhile waits for it. A table that cannot be read is read
// again, and reported, where it is first used.
void PrepareResources();

}  // namespace qxres
