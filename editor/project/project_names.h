#pragma once
// Names and folders of projects: the checks every project dialog and command shares.
#include <string>
#include <string_view>

// A project name that can be a file title on this system as on the panel's: a valid file title
// without a path separator ("/" would make the name a path into another folder).
bool IsValidProjectName(std::string_view name);
// The project file of a project: "<system folder><name>.PRO".
std::string ProjectFilePath(std::string_view systemFolder, std::string_view name);
// A project folder as the project file or the user gives it, made a native path with its closing
// separator; a relative folder lies in the program folder. Empty for an empty folder.
std::string ResolveProjectFolder(std::string_view programFolder, std::string_view folder);
// The "Dir" value a project file keeps for a project folder: a folder below the program folder
// relative to it with "\" separators ("SAMPLE\"), so that a program folder copied, backed up
// or restored elsewhere keeps its projects; any other folder as given.
std::string StoredProjectFolder(std::string_view programFolder, std::string_view folder);
// True when the folder ends with a separator ("\" as the project files write it, or "/").
bool EndsWithFolderSeparator(std::string_view folder);
