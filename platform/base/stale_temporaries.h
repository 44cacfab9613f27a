#pragma once
// The temporary files that whole-file saves (SaveFile) leave behind when they are killed part-way.
#include <string_view>

namespace plat {

// Removes from the folder the temporary files of SaveFile's naming that no running save holds,
// whatever file they were for. SaveFile clears those of the file it saves when its durability is
// Synced; a run of Unsynced saves calls this once for each folder it writes to.
void RemoveStaleTemporaries(std::string_view folder);

}  // namespace plat
