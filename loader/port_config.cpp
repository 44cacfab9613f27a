#include "loader/port_config.h"

#include <cstdlib>

#include "platform/base/ini.h"

namespace ferrandy {

std::string LoaderSettingsFile() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/ferrandy.ini";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/ferrandy.ini";
  return "ferrandy.ini";
}

std::string SerialDevicePath(int comPort, const std::string& settingsFile) {
  if (comPort < 1) return {};
  const std::string key = "COM" + std::to_string(comPort);
  const std::string fallback = "/dev/ttyS" + std::to_string(comPort - 1);
  return plat::GetProfileString(settingsFile, "Serial", key.c_str(), fallback.c_str(), 4096);
}

}  // namespace ferrandy
