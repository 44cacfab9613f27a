#include "platform/base/user_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

namespace {

// A build folder of CMake: every folder that holds a program there also holds these.
bool IsBuildTreeFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / "CMakeFiles", ec) || fs::is_regular_file(folder / "CTestTestfile.cmake", ec) ||
         fs::is_regular_file(folder / "cmake_install.cmake", ec);
}

// A base folder from an XDG variable, or HOME plus the fallback; only absolute paths count.
std::string XdgFolder(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return fs::path(v).lexically_normal().string();
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return (fs::path(home) / fallback).lexically_normal().string();
  return std::string();
}

std::string WithQx(const std::string& base) {
  if (base.empty()) return std::string();
  return (fs::path(base) / "qx").string();
}

// The folder of the templates that holds the user guide.
constexpr const char* kGuideFolder = "doc";

// Copies the template tree at `from` into the new folder `to` as the user's own: every folder is
// made writable by its owner before anything goes into it, and every file is the owner's to
// change. Templates installed read-only (a packaged or write-protected tree) keep their other
// permission bits. Symbolic links are copied as links; anything that is neither a file, a folder
// nor a link fails the copy. The guide's folder at the top is left out.
void CopyAsOwnTree(const fs::path& from, const fs::path& to, std::error_code& ec, bool top = false) {
  const fs::perms mode = fs::status(from, ec).permissions();
  if (ec) return;
  fs::create_directory(to, ec);
  if (ec) return;
  fs::permissions(to, (mode & fs::perms::mask) | fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return;
  for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // The guide installed among the templates is the program's to read, not the user's to keep.
    if (top && it->path().filename() == kGuideFolder) continue;
    const fs::path target = to / it->path().filename();
    const fs::file_status st = it->symlink_status(ec);
    if (ec) return;
    if (fs::is_symlink(st)) {
      fs::copy_symlink(it->path(), target, ec);
    } else if (fs::is_directory(st)) {
      CopyAsOwnTree(it->path(), target, ec);
    } else if (fs::is_regular_file(st)) {
      if (fs::copy_file(it->path(), target, ec))
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    } else {
      ec = std::make_error_code(std::errc::not_supported);
    }
    if (ec) return;
  }
}

}  // namespace

std::string RunningProgramFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return self.parent_path().string();
}

std::string InstalledDataFolder(const std::string& programFolder) {
  if (programFolder.empty()) return std::string();
  fs::path bin = fs::path(programFolder).lexically_normal();
  if (bin.filename().empty()) bin = bin.parent_path();
  if (IsBuildTreeFolder(bin)) return std::string();
  fs::path data = (bin.parent_path() / "share" / "qx").lexically_normal();
  std::error_code ec;
  if (!fs::is_directory(data, ec)) return std::string();
  return data.string();
}

std::string InstalledDataFolder() { return InstalledDataFolder(RunningProgramFolder()); }

std::string UserDataFolder() { return WithQx(XdgFolder("XDG_DATA_HOME", ".local/share")); }

std::string UserConfigFolder() { return WithQx(XdgFolder("XDG_CONFIG_HOME", ".config")); }

std::string InstalledGuide(const std::string& dataFolder) {
  if (dataFolder.empty()) return std::string();
  fs::path guide = (fs::path(dataFolder) / kGuideFolder / "user-guide.html").lexically_normal();
  std::error_code ec;
  return fs::is_regular_file(guide, ec) ? guide.string() : std::string();
}

std::string BuiltGuide(const std::string& programFolder) {
  if (programFolder.empty()) return std::string();
  fs::path at = fs::path(programFolder).lexically_normal();
  if (at.filename().empty()) at = at.parent_path();
  if (!IsBuildTreeFolder(at)) return std::string();
  std::error_code ec;
  for (int up = 0; up <= 3 && !at.empty(); ++up, at = at.parent_path()) {
    if (fs::is_regular_file(at / "CMakeCache.txt", ec)) {
      const fs::path guide = at / "docs" / "user-guide.html";
      return fs::is_regular_file(guide, ec) ? guide.string() : std::string();
    }
    if (at == at.parent_path()) break;
  }
  return std::string();
}

bool PrepareUserFolder(const std::string& templates, const std::string& target, std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  if (target.empty()) return fail("no folder for the program's data: neither XDG_DATA_HOME nor HOME is set");
  std::error_code ec;
  const fs::path to(target);
  fs::file_status st = fs::symlink_status(to, ec);
  if (fs::exists(st)) {
    if (fs::is_directory(fs::status(to, ec))) return true;
    return fail(target + " exists and is not a folder");
  }
  if (!fs::is_directory(templates, ec))
    return fail("the program's templates are missing: " + templates + " is not a folder");
  fs::create_directories(to.parent_path(), ec);
  if (ec) return fail("cannot create " + to.parent_path().string() + ": " + ec.message());

  const fs::path scratch = to.parent_path() / ("." + to.filename().string() + ".new-" + std::to_string(getpid()));
  fs::remove_all(scratch, ec);
  ec.clear();
  auto dropScratch = [&] {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  };
  CopyAsOwnTree(templates, scratch, ec, true);
  if (ec) {
    dropScratch();
    return fail("cannot copy the program's templates from " + templates + " to " + target + ": " + ec.message());
  }
  fs::rename(scratch, to, ec);
  if (ec) {
    dropScratch();
    // Another start of the program may have made the folder meanwhile.
    std::error_code again;
    if (fs::is_directory(to, again)) return true;
    return fail("cannot create " + target + ": " + ec.message());
  }
  return true;
}

}  // namespace plat
