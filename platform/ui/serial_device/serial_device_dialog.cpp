/*
 * Lets the user pick the device path that stands behind a COM port and stores the choice.
 * ChooseSerialDevice gathers the port's present device and the devices found, runs the modal
 * dialog on them, and writes the result to the settings file after OK. The dialog's device field
 * carries the path both ways: DoDataExchange ties it to the combo box, and OnOK trims and checks
 * it before the dialog closes.
 */
#include "platform/ui/serial_device/serial_device_dialog.h"

#include <stdexcept>

#include "platform/serial/serial_devices.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"

namespace ferrandy {
namespace {

// The dialog number must equal kSerialDeviceDialog, or the lookup in SerialDeviceDialogTemplate
// throws.
constexpr const char kTemplate[] = R"(
dialog 110 "Serial device" size=250,68
  static 1951 "Device of COM1:" pos=7,9,62,8
  combo 1952 pos=72,7,171,100 autohscroll tabstop
  static 1953 "" pos=7,25,236,16
  button 1 "OK" pos=137,47,50,14 default tabstop
  button 2 "Cancel" pos=193,47,50,14 tabstop
end
)";

constexpr const char kCaption[] = "Serial device";

}  // namespace

const plat::DialogTemplate& SerialDeviceDialogTemplate() {
  // Parsed on the first call and kept, so the returned reference stays valid between calls.
  static const plat::DialogTemplate t = [] {
    plat::ResourceSet set = plat::ParseResources(kTemplate);
    auto it = set.dialogs.find(kSerialDeviceDialog);
    if (!set.errors.empty() || it == set.dialogs.end())
      throw std::logic_error("the serial device dialog's template does not parse");
    return it->second;
  }();
  return t;
}

std::string PortDeviceText(int comPort, const std::string& device) {
  return "COM" + std::to_string(comPort) + ": " + device;
}

// Keeps the end of the path, which tells devices apart: "/dev/ttyUSB0" with maxChars 8 gives
// "…ttyUSB0". Lengths count bytes, with the ellipsis taken as one; a limit below 2 returns the
// path whole.
std::string CompactDevicePath(const std::string& device, size_t maxChars) {
  if (device.size() <= maxChars || maxChars < 2) return device;
  size_t from = device.size() - (maxChars - 1);
  // Never start inside a UTF-8 sequence.
  while (from < device.size() && (static_cast<unsigned char>(device[from]) & 0xC0) == 0x80) ++from;
  return "\u2026" + device.substr(from);
}

SerialDeviceDialog::SerialDeviceDialog(int comPort, std::string device, std::vector<std::string> found,
                                       plat::Window* parent)
    : plat::Dialog(SerialDeviceDialogTemplate(), parent),
      comPort(comPort),
      device(std::move(device)),
      found(std::move(found)) {}

bool SerialDeviceDialog::OnInitDialog() {
  Item(kDevicePortLabel).SetText("Device of COM" + std::to_string(comPort) + ":");
  plat::Control& list = Item(kDeviceChoice);
  for (const std::string& d : found) list.AddString(d);
  Item(kDeviceFoundLabel)
      .SetText(found.empty() ? "No serial device was found on this machine; type the device's path."
                             : "Choose one of the serial devices found on this machine, or type a device's path.");
  plat::Dialog::OnInitDialog();
  return true;
}

bool SerialDeviceDialog::DoDataExchange(plat::Exchange& dx) {
  dx.ComboText(kDeviceChoice, device);
  return dx.ok();
}

void SerialDeviceDialog::OnOK() {
  // UpdateData overwrites device, so the old value is kept to restore when the entry is refused.
  std::string before = device;
  if (!UpdateData(true)) return;
  // Blanks around a typed path are no part of it.
  size_t a = device.find_first_not_of(" \t");
  // For " /dev/ttyS0 " a is 1 and b is 10, which keeps 10 characters.
  size_t b = device.find_last_not_of(" \t");
  device = a == std::string::npos ? std::string() : device.substr(a, b - a + 1);
  if (device.empty() || device[0] != '/' || device.find_first_of("\r\n") != std::string::npos) {
    plat::ShowMessageBox({"Give the device as a full path, such as /dev/ttyUSB0.", kCaption,
                          plat::BoxIcon::Exclamation, plat::BoxButtons::Ok});
    device = before;
    SetFocusTo(kDeviceChoice);
    return;
  }
  EndDialog(plat::kIdOk);
}

// False means either cancelled or not stored; the user has seen a message in the second case.
bool ChooseSerialDevice(int comPort, const std::string& settingsFile, plat::Window* parent,
                        const std::string& devFolder) {
  SerialDeviceDialog dlg(comPort, plat::SerialPortDevice(comPort, settingsFile),
                         plat::ListSerialDevices(devFolder, devFolder == "/dev" ? "/sys/class/tty" : ""), parent);
  if (dlg.DoModal() != plat::kIdOk) return false;
  if (!plat::SetSerialPortDevice(comPort, dlg.device, settingsFile)) {
    plat::ShowMessageBox({"The device of COM" + std::to_string(comPort) + " could not be stored in " + settingsFile +
                              ".",
                          kCaption, plat::BoxIcon::Exclamation, plat::BoxButtons::Ok});
    return false;
  }
  return true;
}

}  // namespace ferrandy
