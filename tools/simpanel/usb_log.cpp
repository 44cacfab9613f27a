/*
 * Turns received packets and stored-file notices into one-line log text, choosing the wording by
 * the packet's first byte and converting panel names to UTF-8.
 */
#include "tools/simpanel/usb_log.h"

#include <cstdio>

#include "platform/base/codepage.h"

namespace simpanel {

std::string UsbPacketLogLine(const UsbBytes& packet) {
  if (packet.empty()) return std::string();
  char buf[96];
  switch (packet[0]) {
    case 1: return "command " + plat::ToUtf8(std::string(packet.begin() + 1, packet.end()));
    case 2:
      if (packet.size() < 3) return std::string();
      // The number is little-endian in bytes 1 and 2: 02 01 00 followed by five bytes logs as data
      // packet 1 of 5 bytes.
      std::snprintf(buf, sizeof buf, "data packet %d of %zu bytes", packet[1] | (packet[2] << 8), packet.size() - 3);
      return buf;
    case 3: std::snprintf(buf, sizeof buf, "end packet %d", packet.size() > 1 ? packet[1] : 0); return buf;
    case 4: std::snprintf(buf, sizeof buf, "status %d", packet.size() > 1 ? packet[1] : 0); return buf;
    default: std::snprintf(buf, sizeof buf, "packet of type %d", packet[0]); return buf;
  }
}

std::string UsbStoredLogLine(const std::string& panelPath, size_t bytes) {
  return "stored " + plat::ToUtf8(panelPath) + " (" + std::to_string(bytes) + " bytes)";
}

}  // namespace simpanel
