#include "platform/base/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/base/codepage.h"

namespace plat {
namespace {

bool EntryExists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The entry of the folder whose name equals name without regard to case, or empty.
std::string FindNoCase(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualsNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string NativePath(std::string_view path) {
  std::string out(path);
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLength(out, i);
    if (n == 1 && out[i] == '\\') out[i] = '/';
    i += n;
  }
  return out;
}

std::string ResolvePath(std::string_view path) {
  std::string p = NativePath(path);
  if (p.empty()) return p;
  std::string out;
  size_t i = 0;
  if (p[0] == '/') {
    out = "/";
    while (i < p.size() && p[i] == '/') ++i;
  }
  bool missing = false;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string elem = p.substr(i, j - i);
    std::string candidate = out + elem;
    if (!missing && elem != "." && elem != ".." && !EntryExists(candidate)) {
      std::string other = FindNoCase(out.empty() ? std::string(".") : out, elem);
      if (!other.empty()) candidate = out + other;
      else missing = true;  // nothing below a missing element can exist
    }
    out = candidate;
    if (j < p.size()) out += '/';
    i = j;
    while (i < p.size() && p[i] == '/') ++i;
  }
  return out;
}

std::string FolderOf(std::string_view nativePath) {
  std::string_view p = nativePath;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  size_t k = p.rfind('/');
  if (k == std::string_view::npos) return ".";
  if (k == 0) return "/";
  return std::string(p.substr(0, k));
}

std::string LeafOf(std::string_view nativePath) {
  std::string_view p = nativePath;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  size_t k = p.rfind('/');
  return std::string(k == std::string_view::npos ? p : p.substr(k + 1));
}

}  // namespace plat
