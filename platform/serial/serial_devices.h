#pragma once
// The machine's serial devices and which one each of the ports COM1-COM4 stands for. A port's
// device is the key "COM<n>" of the section [Serial] in the loader's settings file, the
// device /dev/ttyS<n-1> when the file does not name one.
#include <string>
#include <vector>

namespace plat {

inline constexpr int kSerialPortCount = 4;  // COM1-COM4

// The serial devices in devFolder (normally "/dev"): the stable names under serial/by-id first,
// then ttyUSB*, ttyACM* and ttyS*, each kind in number order. When sysTtyFolder names the kernel's
// tty class folder (normally "/sys/class/tty"), ttyS devices that it reports without a UART
// (type 0) are left out.
std::vector<std::string> ListSerialDevices(const std::string& devFolder = "/dev",
                                           const std::string& sysTtyFolder = "");

// The loader's settings file: ferrandy.ini in the user's settings folder of the programs
// ($XDG_CONFIG_HOME/qx, else ~/.config/qx), for an installed program and one run from the build
// tree alike.
std::string SerialSettingsFile();

// The device of port n (1-4) from the settings file; empty for n below 1.
std::string SerialPortDevice(int comPort, const std::string& settingsFile);
// Stores the device of port n; false when n is out of range, the device is not an absolute
// path or the file cannot be written.
bool SetSerialPortDevice(int comPort, const std::string& device, const std::string& settingsFile);

// What to tell the user when the device could not be opened (errno value `error`), with the
// remedy where there is one: the group that may use the device (from the device's group, else
// "dialout") and a new login for a port the user may not open; the device's name when missing.
std::string SerialOpenFailureText(const std::string& device, int error);

}  // namespace plat
