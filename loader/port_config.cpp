/*
 * Hands both lookups to the platform's serial settings code, with port number and file name
 * unchanged.
 */
#include "loader/port_config.h"

#include "platform/serial/serial_devices.h"

namespace ferrandy {

std::string LoaderSettingsFile() { return plat::SerialSettingsFile(); }

std::string SerialDevicePath(int comPort, const std::string& settingsFile) {
  return plat::SerialPortDevice(comPort, settingsFile);
}

}  // namespace ferrandy
