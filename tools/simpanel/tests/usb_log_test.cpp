// The simulated USB panel's log lines: the panel's names are CP932, the log is read as UTF-8.
#include "tools/simpanel/usb_log.h"

#include <gtest/gtest.h>

using simpanel::UsbBytes;

namespace {

UsbBytes Packet(uint8_t type, const std::string& rest) {
  UsbBytes p{type};
  p.insert(p.end(), rest.begin(), rest.end());
  return p;
}

TEST(UsbLog, PanelNamesReadAsTheyAreMeant) {
  // 水位表示.YP6 and 表示 in CP932: the second byte of 表 is "\".
  const std::string suii = "\x90\x85\x88\xca\x95\x5c\x8e\xa6.YP6";
  EXPECT_EQ(simpanel::UsbPacketLogLine(Packet(1, "PUT \\" + suii)),
            "command PUT \\\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba.YP6");
  EXPECT_EQ(simpanel::UsbStoredLogLine("\\\x95\x5c\x8e\xa6\\" + suii, 1377),
            "stored \\\xe8\xa1\xa8\xe7\xa4\xba\\\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba.YP6 (1377 bytes)");
}

TEST(UsbLog, OtherPacketsAsBefore) {
  EXPECT_EQ(simpanel::UsbPacketLogLine({}), "");
  EXPECT_EQ(simpanel::UsbPacketLogLine({2, 0x01, 0x01, 9, 9}), "data packet 257 of 2 bytes");
  EXPECT_EQ(simpanel::UsbPacketLogLine({2, 1}), "");
  EXPECT_EQ(simpanel::UsbPacketLogLine({3, 7}), "end packet 7");
  EXPECT_EQ(simpanel::UsbPacketLogLine({4}), "status 0");
  EXPECT_EQ(simpanel::UsbPacketLogLine({9}), "packet of type 9");
}

}  // namespace
