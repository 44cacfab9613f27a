#pragma once
// The open project as the project commands and the restores both treat it: closing it, and
// whether a restore rewrites its definition file.
#include <string_view>

class ProjectServices;

// Closes the open project as Project > Close does: closes the editing windows, saves the project
// (E008 on failure) and empties it. False when a window refused to close; true with no project open.
bool CloseOpenProject(ProjectServices& app);

// True when a restore of the project named name rewrites the open project's definition file:
// the same project, into whichever folder. The open project is then closed first, or a later save
// of it (on closing, at exit, at a download) would write its old definition over the restored one.
bool RestoreRewritesOpenProject(ProjectServices& app, std::string_view name);
