/*
 * Finds the serial devices a user can choose from, keeps the choice for each COM number in an ini
 * file, and words the message shown when opening one fails. Listing reads only directory entries
 * and sysfs and opens no device. SetSerialPortDevice and SerialPortDevice share the "Serial"
 * section and the "COM" plus number key, so what one writes the other finds.
 */
#include "platform/serial/serial_devices.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/ini.h"
#include "platform/base/user_folders.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// The number after the prefix of a device name ("ttyUSB12" -> 12); -1 when the rest is no number.
long NumberAfter(const std::string& name, const std::string& prefix) {
  // A bare prefix such as "ttyS" has no number and is refused too.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  long n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    // The bound is tested before the multiplication, so n stays below about ten million and cannot
    // overflow. A name like "ttyS1a" fails at its last character.
    if (name[i] < '0' || name[i] > '9' || n > 1000000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// A ttyS device that the kernel keeps without a UART behind it.
bool WithoutUart(const std::string& sysTtyFolder, const std::string& name) {
  if (sysTtyFolder.empty()) return false;
  std::ifstream in(fs::path(sysTtyFolder) / name / "type");
  int type = -1;
  // A missing or unreadable type file gives false, so the device stays in the list.
  return (in >> type) && type == 0;
}

}  // namespace

std::vector<std::string> ListSerialDevices(const std::string& devFolder, const std::string& sysTtyFolder) {
  std::vector<std::string> out;
  const fs::path dev(devFolder);
  std::error_code ec;

  std::vector<std::string> stable;
  // When the by-id folder does not exist, ec is set and the loop is skipped without an exception.
  for (auto it = fs::directory_iterator(dev / "serial" / "by-id", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    // The link's own path is kept, not its target, because the ttyUSB number behind it can change
    // when adapters are plugged in again. The same adapter can therefore appear a second time
    // below under its ttyUSB name.
    stable.push_back((dev / "serial" / "by-id" / it->path().filename()).string());
  }
  std::sort(stable.begin(), stable.end());
  out.insert(out.end(), stable.begin(), stable.end());

  const char* const kinds[] = {"ttyUSB", "ttyACM", "ttyS"};
  std::vector<std::pair<long, std::string>> found[3];
  ec.clear();
  for (auto it = fs::directory_iterator(dev, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (int k = 0; k < 3; ++k) {
      long n = NumberAfter(name, kinds[k]);
      if (n < 0) continue;
      std::error_code sec;
      // Folders and other kinds of entry are dropped. Leaving the inner loop is enough, since a
      // name that matched one prefix cannot match another.
      if (!it->is_character_file(sec) && !it->is_symlink(sec) && !it->is_regular_file(sec)) break;
      if (k == 2 && WithoutUart(sysTtyFolder, name)) break;
      found[k].emplace_back(n, (dev / name).string());
      break;
    }
  }
  for (auto& kind : found) {
    // Sorting on the number puts ttyUSB2 before ttyUSB10, which sorting by text would reverse. The
    // kinds keep the order of the array above.
    std::sort(kind.begin(), kind.end());
    for (auto& [n, path] : kind) out.push_back(path);
  }
  return out;
}

std::string SerialSettingsFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string("ferrandy.ini") : folder + "/ferrandy.ini";
}

std::string SerialPortDevice(int comPort, const std::string& settingsFile) {
  if (comPort < 1) return {};
  const std::string key = "COM" + std::to_string(comPort);
  // COM numbers start at 1 and ttyS numbers at 0, so COM1 without an entry becomes /dev/ttyS0.
  const std::string fallback = "/dev/ttyS" + std::to_string(comPort - 1);
  return GetProfileString(settingsFile, "Serial", key.c_str(), fallback.c_str(), 4096);
}

bool SetSerialPortDevice(int comPort, const std::string& device, const std::string& settingsFile) {
  if (comPort < 1 || comPort > kSerialPortCount || device.empty() || device[0] != '/') return false;
  // A line break in the value would split the entry and put its remainder on a line of its own in
  // the settings file.
  if (device.find_first_of("\r\n") != std::string::npos) return false;
  std::error_code ec;
  fs::path folder = fs::path(settingsFile).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  const std::string key = "COM" + std::to_string(comPort);
  return WriteProfileString(settingsFile, "Serial", key.c_str(), device.c_str());
}

std::string SerialOpenFailureText(const std::string& device, int error) {
  switch (error) {
    case EACCES:
    case EPERM: {
      std::string groupName = "dialout";
      struct stat st {};
      // stat follows links, so a by-id path yields the group of the real device. Group 0 is passed
      // over so that the message does not advise joining root's group, and "dialout" stands in.
      if (::stat(device.c_str(), &st) == 0 && st.st_gid != 0) {
        if (const struct group* g = ::getgrgid(st.st_gid); g && g->gr_name && *g->gr_name) groupName = g->gr_name;
      }
      return "You may not open the serial device " + device +
             " (permission denied).\nTo use it, add your user to the group \"" + groupName +
             "\" (sudo adduser $USER " + groupName + "), then log out and log in again: the new group "
             "takes effect at a new login.";
    }
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "The serial device " + device +
             " does not exist. Connect the adapter, or choose the device of the port among the "
             "machine's serial devices.";
    case EBUSY: return "The serial device " + device + " is in use by another program.";
    default: return "The serial device " + device + " cannot be opened: " + std::strerror(error);
  }
}

}  // namespace plat
