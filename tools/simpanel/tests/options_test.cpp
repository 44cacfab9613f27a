/*
 * Checks that fault texts and whole command lines parse into the expected settings, and that
 * malformed ones are refused. The serial and USB modes are tested apart because they require
 * different options.
 */
#include "tools/simpanel/options.h"

#include <gtest/gtest.h>

#include "tools/simpanel/tests/fault_cases.h"

namespace simpanel {
namespace {

TEST(SimpanelOptions, Faults) {
  // Where the text gives no code or repeat count, the expected values are 0 and 1.
  const FaultCase<Point, Action> cases[] = {
      {"block:2:nak*3", Point::Block, 2, Action::Nak, 0, 3},
      {"start:1:code:0x12", Point::DownloadStart, 1, Action::Code, 0x12, 1},
      {"upload-block:4:repeat", Point::UploadBlock, 4, Action::Repeat, 0, 1},
      {"status:1:silence*2", Point::Status, 1, Action::Silence, 0, 2},
      {"end:1:broken", Point::End, 1, Action::BrokenHeader, 0, 1},
  };
  // Refused in turn: no action, an index that is no number, an unknown point, code without its
  // value, zero repeats, a value after an action that takes none, and 300, which does not fit in a
  // byte.
  ExpectFaultParsing(ParseFault, cases,
                     {"block:2", "block:x:nak", "nowhere:1:nak", "start:1:code", "block:1:nak*0", "block:1:nak:5",
                      "start:1:code:300"});
}

TEST(SimpanelOptions, CommandLine) {
  // The --boot value is a list split at commas; its second and third parts are checked below as
  // version and size class.
  auto o = ParseOptions({"--link", "/tmp/t", "--lines", "/tmp/l", "--kind", "middle", "--resolution", "2",
                         "--colours", "2", "--capacity", "4096", "--boot", "X,4.0,2,65536", "--convert",
                         "--store-ms", "1500"});
  ASSERT_TRUE(o) << o.error();
  EXPECT_EQ(o->panel.model2, 'J');
  EXPECT_EQ(o->panel.resolution, 2);
  EXPECT_EQ(o->panel.colours, 2);
  EXPECT_EQ(o->panel.capacity, 4096u);
  EXPECT_EQ(o->panel.boot.version, "4.0");
  EXPECT_EQ(o->panel.boot.sizeClass, 2);
  EXPECT_EQ(o->panel.conversion, 't');
  EXPECT_EQ(o->storeMs, 1500u);  // the serial panel takes its time to store a download too
  EXPECT_FALSE(ParseOptions({"--link", "/tmp/t"}));  // no line file
  // Resolution codes end at 2.
  EXPECT_FALSE(ParseOptions({"--link", "/tmp/t", "--lines", "/tmp/l", "--resolution", "3"}));
  EXPECT_FALSE(ParseOptions({"--link", "/tmp/t", "--lines", "/tmp/l", "--what"}));
}

TEST(SimpanelOptions, UsbCommandLine) {
  auto o = ParseOptions({"--usb", "/tmp/s", "--storage", "/tmp/card", "--packet-size", "1024",
                         "--store-ms", "4500", "--usb-fault", "get-end:1:sum"});
  ASSERT_TRUE(o) << o.error();  // no pseudo-terminal options needed
  EXPECT_EQ(o->usbSocket, "/tmp/s");
  EXPECT_EQ(o->storage, "/tmp/card");
  EXPECT_EQ(o->packetSize, 1024);
  EXPECT_EQ(o->storeMs, 4500u);
  // An assertion that stops the test, since the next line reads element 0.
  ASSERT_EQ(o->usbFaults.size(), 1u);
  EXPECT_EQ(o->usbFaults[0].action, UsbAction::Sum);
  EXPECT_FALSE(ParseOptions({"--usb", "/tmp/s", "--usb-fault", "get-end:1:sequence"}));
  EXPECT_FALSE(ParseOptions({"--usb", "/tmp/s", "--packet-size", "3"}));
}

}  // namespace
}  // namespace simpanel
