/*
 * Runs TermiosPort on the slave side of a pseudo-terminal while the test holds the master as the
 * device at the other end. The fixture opens a new pair for each of its tests and skips them where
 * the system offers none. Since bytes cross the pair with some delay, tests wait until
 * BytesInQueue shows the expected count before they check or purge. The virtual clock's wrap is
 * tested at the end without a terminal.
 */
#include "platform/serial/termios_port.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/base/bytes.h"
#include "platform/serial/tick_clock.h"
#include "platform/serial/pty_master.h"

namespace plat {
namespace {

struct PortPair : ::testing::Test {
  void SetUp() override {
    std::filesystem::create_directories(QX_TEST_TMP);
    std::string err;
    pty = PtyMaster::Open(&err);
    if (!pty) GTEST_SKIP() << "no pseudo-terminal here: " << err;
  }
  // Left set, the variable would send the modem lines of later tests' ports through this test's
  // line file.
  void TearDown() override { unsetenv(kLineFileVariable); }
  std::unique_ptr<PtyMaster> pty;
};

TEST_F(PortPair, BytesFlowBothWaysAndQueueCounts) {
  std::string err;
  auto port = TermiosPort::Open(pty->SlavePath(), &err);
  ASSERT_TRUE(port) << err;
  const uint8_t out[3] = {0x01, 0xFE, 0x0D};
  EXPECT_EQ(port->Write(out, 3), 3);
  uint8_t got[8] = {};
  int n = 0;
  // The master may hand over the three bytes in several pieces.
  while (n < 3) {
    int r = pty->Read(got + n, sizeof got - n, 1000);
    ASSERT_GT(r, 0);
    n += r;
  }
  EXPECT_EQ(Hex(std::span<const uint8_t>(got, 3)), "01FE0D");

  // In a terminal's line mode 0x17 erases a word; it arrives as data only because Open set raw
  // mode.
  const uint8_t in[4] = {0x17, 0xE8, 0x00, 0xFF};
  ASSERT_TRUE(pty->Write(in, 4));
  while (port->BytesInQueue() < 4) port->WaitInput(100);
  EXPECT_EQ(port->BytesInQueue(), 4);
  uint8_t back[4] = {};
  EXPECT_EQ(port->Read(back, 4), 4);
  EXPECT_EQ(Hex(std::span<const uint8_t>(back, 4)), "17E800FF");
}

TEST_F(PortPair, AFrameLargerThanTheTerminalQueueArrivesWhole) {
  auto port = TermiosPort::Open(pty->SlavePath(), nullptr);
  ASSERT_TRUE(port);
  // Six bytes more than the 4096 a terminal queue holds, so the frame fits only if Pump keeps
  // emptying the driver into rx_.
  Bytes frame(4102);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 13);
  // A separate thread, since the write may have to wait until the port side has made room.
  std::thread writer([&] { pty->Write(frame.data(), frame.size()); });
  while (port->BytesInQueue() < 4102) port->WaitInput(100);
  writer.join();
  Bytes got(4102);
  ASSERT_EQ(port->Read(got.data(), got.size()), 4102);
  EXPECT_EQ(got, frame);
}

TEST_F(PortPair, PurgeDropsPendingInput) {
  auto port = TermiosPort::Open(pty->SlavePath(), nullptr);
  ASSERT_TRUE(port);
  const uint8_t in[2] = {0xAA, 0x55};
  ASSERT_TRUE(pty->Write(in, 2));
  while (port->BytesInQueue() < 2) port->WaitInput(100);
  // The count above has already moved both bytes into rx_, so flushing the driver alone would not
  // be enough.
  port->Purge();
  EXPECT_EQ(port->BytesInQueue(), 0);
}

TEST_F(PortPair, SecondOpenIsRefused) {
  auto first = TermiosPort::Open(pty->SlavePath(), nullptr);
  ASSERT_TRUE(first);
  std::string err;
  // The refusal may come from the open itself, through TIOCEXCL, or from the lock; either text has
  // to say "in use".
  EXPECT_FALSE(TermiosPort::Open(pty->SlavePath(), &err));
  EXPECT_NE(err.find("in use"), std::string::npos);
  // Closing the first port releases the lock, so the next open succeeds.
  first.reset();
  EXPECT_TRUE(TermiosPort::Open(pty->SlavePath(), nullptr));
}

TEST_F(PortPair, OnlyTheFourRatesAreTaken) {
  auto port = TermiosPort::Open(pty->SlavePath(), nullptr);
  ASSERT_TRUE(port);
  for (int r : {9600, 38400, 57600, 115200}) {
    EXPECT_TRUE(port->SetBaudRate(r)) << r;
    EXPECT_EQ(port->Rate(), r);
  }
  // A common rate, but not one of the four: it is refused and Rate() stays at the last one taken.
  EXPECT_FALSE(port->SetBaudRate(19200));
  EXPECT_EQ(port->Rate(), 115200);
}

TEST_F(PortPair, MissingDeviceFailsWithReason) {
  std::string err;
  EXPECT_FALSE(TermiosPort::Open(std::string(QX_TEST_TMP) + "/no-such-tty", &err));
  EXPECT_FALSE(err.empty());
}

TEST_F(PortPair, LinesTravelThroughTheLineFile) {
  const std::string path = std::string(QX_TEST_TMP) + "/lines";
  auto panel = LineFile::Open(path, true);
  ASSERT_TRUE(panel);
  // Open reads the variable once, so it must be set before the port is opened.
  setenv(kLineFileVariable, path.c_str(), 1);
  auto port = TermiosPort::Open(pty->SlavePath(), nullptr);
  ASSERT_TRUE(port);
  // Open leaves RTS on and DTR off.
  EXPECT_TRUE(panel->Get(Line::Rts));
  EXPECT_FALSE(panel->Get(Line::Dtr));
  port->SetRts(false);
  port->SetDtr(true);
  EXPECT_FALSE(panel->Get(Line::Rts));
  EXPECT_TRUE(panel->Get(Line::Dtr));
  EXPECT_FALSE(port->Lines().cts);
  panel->Set(Line::Cts, true);
  panel->Set(Line::Dsr, true);
  // Lines asks the file at each call, so the panel's changes show without reopening.
  ModemLines m = port->Lines();
  EXPECT_TRUE(m.cts);
  EXPECT_TRUE(m.dsr);
}

TEST_F(PortPair, WakeEndsAWaitEarly) {
  auto port = TermiosPort::Open(pty->SlavePath(), nullptr);
  ASSERT_TRUE(port);
  auto start = std::chrono::steady_clock::now();
  std::thread waker([&] {
    // Gives the wait time to begin. Should Wake come first, its byte stays in the pipe and the
    // result is the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    port->Wake();
  });
  port->WaitInput(60000);
  waker.join();
  // Half the wait's length: wide enough for a slow machine, yet short of the full 60 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(PortPair, HangUpOfTheOtherSideEndsWaitsAndTransfers) {
  // With such long time-outs, the -1 expected from Read below can only come from the hang-up; a
  // time-out would give 0.
  auto port = TermiosPort::Open(pty->SlavePath(), nullptr, PortTimeouts{60000, 60000});
  ASSERT_TRUE(port);
  const uint8_t last[2] = {0x17, 0xE8};
  ASSERT_TRUE(pty->Write(last, 2));
  while (port->BytesInQueue() < 2) port->WaitInput(100);
  pty.reset();  // the panel's side closes with two bytes still unread
  // What arrived before the hang-up is still read; then the port is gone and nothing waits.
  uint8_t got[4] = {};
  EXPECT_EQ(port->Read(got, 4), 2);
  // Read took both bytes from rx_ without polling, so the hang-up is not noticed until the wait
  // below.
  EXPECT_FALSE(port->Gone());
  port->WaitInput(60000);
  EXPECT_TRUE(port->Gone());
  EXPECT_EQ(port->Read(got, 4), -1);
  EXPECT_LT(port->Write(last, 2), 2);
}

TEST(VirtualTickClockTest, SleepAdvancesWithoutRealTime) {
  // 0xFFFFFF00 + 0x200 is 0x100000100, of which the low 32 bits, 0x100, remain.
  VirtualTickClock c(0xFFFFFF00u);
  c.SleepMs(0x200);
  EXPECT_EQ(c.NowMs(), 0x100u);  // wraps like a tick counter
}

}  // namespace
}  // namespace plat
