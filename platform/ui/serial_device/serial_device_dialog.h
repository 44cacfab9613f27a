#pragma once
// "Serial device": which of the machine's serial devices a port COM1-COM4 stands for. The
// devices found are offered in a list; another path may be typed. On OK the choice is stored
// in the loader's settings file, where the loader takes it from.
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ferrandy {

inline constexpr uint32_t kSerialDeviceDialog = 110;
inline constexpr plat::CtrlId kDevicePortLabel = 1951;
inline constexpr plat::CtrlId kDeviceChoice = 1952;
inline constexpr plat::CtrlId kDeviceFoundLabel = 1953;

// The template of the dialog (110).
const plat::DialogTemplate& SerialDeviceDialogTemplate();

class SerialDeviceDialog : public plat::Dialog {
 public:
  SerialDeviceDialog(int comPort, std::string device, std::vector<std::string> found, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

  int comPort;
  std::string device;  // the device shown at the start, the one chosen after OK
  std::vector<std::string> found;
};

// "COM2: /dev/ttyUSB0", the text that shows which device a port stands for.
std::string PortDeviceText(int comPort, const std::string& device);
// A device path for a narrow field: as it is when it has at most maxChars characters, else "…"
// and its last maxChars - 1 characters (the end names the device or the adapter).
std::string CompactDevicePath(const std::string& device, size_t maxChars);

// Opens the dialog for port n over the devices of devFolder and stores the choice in the
// settings file; true when a device was stored. A file that cannot be written is reported.
bool ChooseSerialDevice(int comPort, const std::string& settingsFile, plat::Window* parent = nullptr,
                        const std::string& devFolder = "/dev");

}  // namespace ferrandy
