#pragma once
// Where the loader finds its serial ports: the device of port n is the key "COM<n>" of the
// section [Serial] in the loader's settings file, /dev/ttyS<n-1> when the file does not name it.
#include <string>

namespace ferrandy {

// ferrandy.ini in $XDG_CONFIG_HOME/qx (~/.config/qx), installed or run from the build tree.
std::string LoaderSettingsFile();
// The device path of serial port n from the given settings file; empty for n below 1.
std::string SerialDevicePath(int comPort, const std::string& settingsFile);

}  // namespace ferrandy
