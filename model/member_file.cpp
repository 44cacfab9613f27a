/*
 * Maps a member's stored text to a file path and back. Both directions first bring the text to
 * native form, then treat a leading '/' as the mark of an absolute path. Storing compares
 * normalised absolute paths as plain text, so letter case counts there.
 */
#include "model/member_file.h"

#include <filesystem>

#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"

namespace {

// The absolute, normalised form of a native path, for comparing folders.
std::string Normal(const std::string& nativePath) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(nativePath), ec);
  if (ec) p = std::filesystem::path(nativePath);
  return p.lexically_normal().generic_string();
}

}  // namespace

std::string ResolveMemberFile(std::string_view programFolder, std::string_view text) {
  if (text.empty()) return std::string();
  const std::string native = plat::NativePath(text);
  if (native[0] == '/' || programFolder.empty()) return plat::ResolvePath(native);
  std::string folder = plat::NativePath(programFolder);
  if (folder.back() != '/') folder += '/';
  return plat::ResolvePath(folder + native);
}

std::string StoredMemberText(std::string_view programFolder, std::string_view path) {
  if (programFolder.empty() || path.empty()) return std::string(path);
  const std::string native = plat::NativePath(path);
  if (native[0] != '/') return std::string(path);
  std::string folder = Normal(plat::NativePath(programFolder));
  if (folder.empty()) return std::string(path);
  if (folder.back() != '/') folder += '/';
  const std::string file = Normal(native);
  // The '/' closing the folder keeps "/app/prog2/X.APT" from passing as a file below "/app/prog".
  // The size test turns away the folder itself, which would leave an empty text.
  if (file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) return std::string(path);
  std::string relative = file.substr(folder.size());
  plat::ReplaceChar(relative, '/', '\\');
  return relative;
}
