#pragma once
// Paths. The editor's paths may carry "\" or "/" as separators; on this system both become "/".
// An existing file or folder is found without regard to case, one path element at a time, so that
// names written in any case by the project files still reach their file; a name that does not
// exist yet keeps exactly the case it was given, so files are created with the intended name.
#include <string>
#include <string_view>

namespace plat {

bool IsSeparator(char c);

// The path with every "\" that is not the trail byte of a double-byte character turned into "/".
std::string NativePath(std::string_view path);

// The native path with each existing element replaced by the entry of its folder that equals it
// without regard to case (the exact name when it exists); elements that do not exist stay as given.
std::string ResolvePath(std::string_view path);

// The folder part of a native path (without the last element and its separator); "." when the path
// has no folder, "/" for an element directly below the root.
std::string FolderOf(std::string_view nativePath);
// The last element of a native path.
std::string LeafOf(std::string_view nativePath);

}  // namespace plat
