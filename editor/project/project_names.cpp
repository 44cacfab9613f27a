/*
 * Checks project names and converts project folders between the stored form and the native path.
 */
#include "editor/project/project_names.h"

#include "editor/common/number_string.h"
#include "model/member_file.h"
#include "platform/base/path.h"

bool IsValidProjectName(std::string_view name) {
  return IsValidFileTitle(name) && name.find('/') == std::string_view::npos;
}

std::string ProjectFilePath(std::string_view systemFolder, std::string_view name) {
  return std::string(systemFolder) + std::string(name) + ".PRO";
}

std::string ResolveProjectFolder(std::string_view programFolder, std::string_view folder) {
  if (folder.empty()) return {};
  // "SAMPLE\" has neither a leading separator nor a drive colon, so below "/p/" it becomes
  // "/p/SAMPLE/".
  bool relative = !(plat::IsSeparator(folder[0]) || (folder.size() >= 2 && folder[1] == ':'));
  std::string path = plat::NativePath(relative ? std::string(programFolder) + std::string(folder) : std::string(folder));
  if (path.back() != '/') path += '/';
  return path;
}

std::string StoredProjectFolder(std::string_view programFolder, std::string_view folder) {
  // Relative folders and those with a drive letter are returned unchanged.
  if (folder.empty() || !plat::IsSeparator(folder[0])) return std::string(folder);
  std::string path(folder);
  if (!plat::IsSeparator(path.back())) path += '/';
  const std::string stored = StoredMemberText(programFolder, path);
  // If the conversion changes nothing, the folder goes back as given, without the separator added
  // above.
  return stored == path ? std::string(folder) : stored;
}

bool EndsWithFolderSeparator(std::string_view folder) { return EndsWithBackslash(folder); }
