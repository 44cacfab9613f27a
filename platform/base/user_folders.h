#pragma once
// Where the programs keep their data when they are installed. A program run from the build tree
// keeps everything in its program folder (or where --folder says); an installed one reads its
// templates from <prefix>/share/qx, keeps the user's program folder under $XDG_DATA_HOME/qx and
// its settings files under $XDG_CONFIG_HOME/qx.
#include <string>

namespace plat {

// The folder of the running program file.
std::string RunningProgramFolder();

// The installed templates beside a program folder: <programFolder>/../share/qx when that folder
// exists and programFolder is not a folder of the build tree; empty otherwise.
std::string InstalledDataFolder(const std::string& programFolder);
// The same for the running program.
std::string InstalledDataFolder();

// The user's program folder of an installed editor: $XDG_DATA_HOME/qx, or ~/.local/share/qx
// when the variable is unset, empty or not an absolute path.
std::string UserDataFolder();
// The user's settings folder of the installed programs: $XDG_CONFIG_HOME/qx, or ~/.config/qx.
std::string UserConfigFolder();

// The user guide installed with the templates (<prefix>/share/qx/doc/user-guide.html, so that the
// program does not depend on share/doc, which a system may leave out); empty when dataFolder is
// empty or the guide is missing.
std::string InstalledGuide(const std::string& dataFolder);

// The user guide made in the build folder that a program of the build tree lies in: the folder
// above programFolder (up to three levels) that holds CMakeCache.txt, and docs/user-guide.html in
// it; empty when programFolder is no folder of a build tree or the guide has not been made.
std::string BuiltGuide(const std::string& programFolder);

// Makes the user's program folder ready on the first start: when `target` does not exist, the
// templates are copied into a scratch folder beside it that is renamed into place only once the
// whole copy has succeeded, so a failure leaves no half folder. An existing folder is used as it
// stands: nothing of the user's is overwritten. The copy is the user's own to change from the
// start, however read-only the templates are; the guide's folder is not copied. False with the
// reason in `error` on failure.
bool PrepareUserFolder(const std::string& templates, const std::string& target, std::string* error);

}  // namespace plat
