#pragma once
// The lines the simulated USB panel writes to its log. The panel names its files in the code page
// (CP932); the log is read on a UTF-8 terminal, so names are converted there.
#include <string>

#include "tools/simpanel/usb_panel.h"

namespace simpanel {

// The line for a packet the panel received, without the program's prefix; empty for an empty packet.
std::string UsbPacketLogLine(const UsbBytes& packet);
// The line for a file the panel stored under its own name.
std::string UsbStoredLogLine(const std::string& panelPath, size_t bytes);

}  // namespace simpanel
