// The wait for the panel to store a sent file, on a virtual clock: the end packet's reply may
// take up to 60 s a read, and the pipes are back at 1 s afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "loader/tests/usb_fake_panel.h"
#include "loader/usb_client.h"
#include "loader/usb_worker.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using testing::FakePanel;

TEST(UsbStoreWait, TheEndReplyMayTakeSixtySecondsARead) {
  const std::string dir = std::string(QX_TEST_TMP) + "/usb_store_wait";
  fs::create_directories(dir);
  const std::string local = dir + "/u.bin";
  std::ofstream(local, std::ios::binary) << "0123456789";

  struct Case {
    uint32_t storeMs;
    int result;
    int resets;        // failed reads of the end reply
    uint32_t waited;   // virtual time from the end packet to the outcome
  } cases[] = {
      {59'999, 1, 0, 59'999},
      {60'000, 1, 0, 60'000},
      // A read that ran out is tried again: the reply may come in the second minute.
      {90'000, 1, 1, 90'000},
      // Four reads of 60 s, each followed by its pause, then the packet counts as lost.
      {240'500, 0, 4, 4 * 60'010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storeMs);
    FakePanel panel;
    testing::TestClock clock;
    panel.clock = &clock;
    panel.storeMs = c.storeMs;
    uint32_t endAt = 0;
    panel.onPacket = [&](const testing::Bytes& p) {
      if (p[0] == kPacketEnd) endAt = clock.NowMs();
    };
    testing::g_panel = &panel;
    auto client = std::make_unique<UsbFileClient>(TornelFromTable(testing::FakeApi()), clock);
    EXPECT_EQ(client->PutFile(local, "u.bin"), c.result);
    int32_t error = 0;
    client->GetState(nullptr, nullptr, &error);
    EXPECT_EQ(error, c.result ? 0 : kUsbPacketFailed);
    EXPECT_EQ(UsbResultText(error), c.result ? 388 : 911);
    EXPECT_EQ(panel.endPacketTimeout, UsbFileClient::kStoreTimeoutMs);
    EXPECT_EQ(panel.recTimeout, UsbFileClient::kPipeTimeoutMs);  // back for the next file
    EXPECT_EQ(panel.resets, c.resets);
    EXPECT_EQ(clock.NowMs() - endAt, c.waited);
    client.reset();
    testing::g_panel = nullptr;
  }
}

}  // namespace
}  // namespace ferrandy
