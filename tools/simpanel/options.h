#pragma once
// The simulated panel's command line.
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "tools/simpanel/panel_model.h"
#include "tools/simpanel/usb_panel.h"

namespace simpanel {

struct Options {
  PanelConfig panel;
  std::string link;       // symbolic link made to the pseudo-terminal's device
  std::string lines;      // the line file shared with the loader
  std::string uploadFile; // the data the panel holds for an upload
  std::string saveFile;   // where each completed download is written
  bool verbose = false;
  bool help = false;  // --help: show the usage and do nothing else
  bool version = false;  // --version: show the version and do nothing else
  // The USB side: the socket the stand-in USB library reaches, the host folder that holds the
  // storage card, and the panel's settings and faults.
  std::string usbSocket;
  std::string storage;
  uint32_t storeMs = 0;
  uint32_t dataMs = 0;
  uint16_t packetSize = 8192;
  std::vector<UsbFault> usbFaults;
};

// Parses the arguments after the program name; a failure names the bad option or value.
plat::Result<Options> ParseOptions(const std::vector<std::string>& args);
// "point:index:action[:code][*times]", e.g. "block:2:nak*3", "start:1:code:0x12".
plat::Result<Fault> ParseFault(const std::string& text);

extern const char* const kUsage;

}  // namespace simpanel
