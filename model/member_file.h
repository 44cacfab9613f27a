#pragma once
// Where a library member's file lies. The library index stores each member's file as text: the
// members below the program folder read "LIB\APT\RSW1.APT", relative to the program folder, so
// that a program folder copied, backed up or restored elsewhere keeps finding them; a member
// kept outside the program folder has its full path. The editor, the build library and the
// restore paths all read a member's text through these two routines.
#include <string>
#include <string_view>

// The file a member's stored text names: an absolute path as it stands, a relative one ("\" or
// "/" as separators) below the program folder; each existing element found without regard to
// case. Empty for an empty text.
std::string ResolveMemberFile(std::string_view programFolder, std::string_view text);

// The text a member's file is stored under: a file below the program folder relative to it,
// with "\" as separators ("LIB\APT\JP2.APT"); any other path as given.
std::string StoredMemberText(std::string_view programFolder, std::string_view path);
