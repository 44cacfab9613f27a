// The frame routines and the port layer over a scripted peer and a virtual clock.
#include <gtest/gtest.h>

#include "loader/com_port.h"
#include "loader/serial_transfer.h"
#include "loader/tests/fake_port.h"

namespace ferrandy {
namespace {

using plat::FromHex;
using plat::Hex;
using testing::FakePort;
using testing::RecordingView;

// These tests run the frame routines and the port layer against a FakePort whose peer answers
// inside Write, so a reply is already queued when the code under test begins to wait. Each Open
// hands com a new FakePort with default lines and empty records, and keeps a plain pointer to it
// for checks. Time moves only when something waits on the virtual clock. The tests change settings
// and com.panelKind between calls, and the next call must follow the new values.
struct Wire : ::testing::Test {
  // Opens the port with a peer that answers every write with the given hex (or stays silent).
  void Open(FakePort::Peer peer) {
    ASSERT_TRUE(com.OpenComPort([&, peer](int, std::string*) {
      auto f = std::make_unique<FakePort>(clock, peer);
      port = f.get();
      return f;
    }));
    // Tests compare the whole of sent, so anything written while opening is dropped and only the
    // exchange under test remains.
    port->sent.clear();
  }
  void Answer(const std::string& hex) {
    // The text is captured by value because the peer is called long after Answer has returned;
    // every write gets the full reply again.
    Open([hex](std::span<const uint8_t>, plat::Bytes* out) {
      plat::Bytes b = FromHex(hex);
      out->insert(out->end(), b.begin(), b.end());
    });
  }

  plat::VirtualTickClock clock{5000};
  RecordingView view;
  LoaderSettings settings;
  ComPort com{view, clock, settings};
  SerialTransfer transfer{com, settings};
  FakePort* port = nullptr;
};

TEST_F(Wire, SendCommandTakesAGoodReply) {
  plat::Bytes data = FromHex("0102030405");
  plat::Bytes reply = DataFrame(0x17, data);
  Answer(Hex(reply));
  uint8_t buf[5] = {};
  EXPECT_EQ(transfer.SendCommand(0x17, 0x17, buf, 5, 3), 0x17);
  // A command is its code and the code's complement: 0x17 and 0xFF - 0x17 = 0xE8.
  EXPECT_EQ(Hex(port->sent), "17E8");
  EXPECT_EQ(Hex(std::span<const uint8_t>(buf, 5)), "0102030405");
}

TEST_F(Wire, SendCommandResults) {
  // A header is good when its two bytes add up to 0xFF, as 15 + EA do and 06 + 06 do not. For the
  // data 0102 the right check is the complement FEFD, so FFFF fails.
  struct Case {
    const char* reply;
    int result;
    bool rtsAfter;
  } cases[] = {
      {"15EA", kFrameNak, true},              // NAK, also with a reply buffer
      {"0606", kFrameBrokenHeader, false},    // not complements: RTS off
      {"13EC", 0x13, true},                   // another code: returned as it is
      {"01FE0102FFFF", kFrameBadCheck, true}, // data with a wrong check
      {"01FE01", kFrameTimeout, true},        // data that never completes
  };
  for (const Case& c : cases) {
    Answer(c.reply);
    // Raised first, so that a low RTS afterwards can only come from SendCommand.
    port->SetRts(true);
    uint8_t buf[2] = {};
    EXPECT_EQ(transfer.SendCommand(0x01, 0x01, buf, 2, 3), c.result) << c.reply;
    EXPECT_EQ(port->rts, c.rtsAfter) << c.reply;
    // The queue must be empty after errors too, or leftover bytes would be taken for the header of
    // the next reply.
    EXPECT_EQ(port->BytesInQueue(), 0) << c.reply;
  }
}

TEST_F(Wire, SilenceTimesOutInVirtualTime) {
  Answer("");
  const uint32_t before = clock.NowMs();
  EXPECT_EQ(transfer.SendCommand(0x04, 0x04, nullptr, 0, 3), kFrameTimeout);
  // The last argument is in seconds: 3 gives at least 3000 ms, and the upper bound leaves less
  // than 100 ms for polling and no room for a second try.
  EXPECT_GE(clock.NowMs() - before, 3000u);
  EXPECT_LT(clock.NowMs() - before, 3100u);
}

TEST_F(Wire, CtsDropWhileWaitingEndsWithRtsOff) {
  // CTS falls during the write, after the line was found good for sending, so it is the wait for
  // the reply that has to notice it.
  Open([this](std::span<const uint8_t>, plat::Bytes*) { port->cts = false; });
  port->SetRts(true);
  const uint32_t before = clock.NowMs();
  EXPECT_EQ(transfer.SendCommand(0x01, 0x01, nullptr, 0, 3), kFrameCtsOff);
  EXPECT_FALSE(port->rts);
  EXPECT_LE(clock.NowMs() - before, 50u);  // seen at the next poll, not at the deadline
}

TEST_F(Wire, NothingIsSentWithoutCts) {
  Answer("04FB");
  // Set after Answer, since each new port starts with CTS on. The peer would give a good reply, so
  // only the line can be the cause of the result.
  port->cts = false;
  port->SetRts(true);
  EXPECT_EQ(transfer.SendCommand(0x04, 0x04, nullptr, 0, 3), kFrameCtsOff);
  EXPECT_TRUE(port->sent.empty());
  EXPECT_FALSE(port->rts);
}

TEST_F(Wire, BreakEndsAWaitAtOnce) {
  // The stop request arrives during the write; the wait reports it with the same code as a lost
  // CTS.
  Open([this](std::span<const uint8_t>, plat::Bytes*) { com.RequestStop(); });
  port->SetRts(true);
  EXPECT_EQ(transfer.SendCommand(0x01, 0x01, nullptr, 0, 3), kFrameCtsOff);
  EXPECT_FALSE(port->rts);
  // The request outlasts the command, so a later Sleep is refused as well.
  EXPECT_FALSE(com.Sleep(1000));
}

TEST_F(Wire, SendDataFrameAndUploadStart) {
  Answer("06F9");
  const uint8_t rec[6] = {0, 6, 0, 2, 0x10, 0};
  EXPECT_EQ(transfer.SendDataFrame(0x02, rec, 6, 60), 0x06);
  // The check is the complement of the sum of the data's big-endian words: 0006 + 0002 + 1000 =
  // 1008, which gives EFF7.
  EXPECT_EQ(Hex(port->sent), "02FD000600021000EFF7");

  Answer("0606");
  EXPECT_EQ(transfer.SendDataFrame(0x02, rec, 6, 60), kFrameBrokenHeader);

  UploadInfo info;
  Answer("13EC");
  EXPECT_EQ(transfer.SendUploadStart(6, &info), 0x13);
  // The four data bytes are two big-endian words, the block count 0003 and the last block's size
  // 0001.
  Answer(Hex(DataFrame(0x01, FromHex("00030001"))));
  EXPECT_EQ(transfer.SendUploadStart(6, &info), 1);
  EXPECT_EQ(Hex(port->sent), "05FA0006FFF9");
  EXPECT_EQ(info.blocks, 3);
  EXPECT_EQ(info.lastSize, 1);
  // The words add up to 0004, so the right check would be FFFB.
  Answer("01FE00030001FFFF");
  EXPECT_EQ(transfer.SendUploadStart(6, &info), kFrameBadCheck);
}

TEST_F(Wire, UserProtocolProbe) {
  Answer("0D");
  EXPECT_EQ(transfer.ProbeUserProtocol(), 1);
  Answer("00");
  EXPECT_EQ(transfer.ProbeUserProtocol(), 0);
  Answer("");
  const uint32_t before = clock.NowMs();
  EXPECT_EQ(transfer.ProbeUserProtocol(), -1);
  EXPECT_EQ(view.status(), "No reply from UBQ");
  EXPECT_GE(clock.NowMs() - before, 30000u);
  // Three tries share the 30 seconds or more. The earlier probes wrote to other ports, so their
  // bytes are not counted here.
  EXPECT_EQ(Hex(port->sent), "0D0D0D");
}

TEST_F(Wire, RomQueryAnsweredWithNakThriceIsAnOldPanel) {
  Answer("15EA");
  EXPECT_EQ(transfer.QueryRomKind(), 2);
  // A NAK makes the query go out again; the third one settles the kind as 2.
  EXPECT_EQ(Hex(port->sent), "17E817E817E8");
  EXPECT_EQ(view.log.back(), "Unknown YRA type");
}

TEST_F(Wire, BackupMemorySize) {
  // The size is asked for only when a backup size is set and the panel kind fits, so both are set
  // before the first query.
  settings.backupSize = 2000;
  com.panelKind = 3;
  Answer(Hex(DataFrame(0x16, EncodeSramReply({true, 65536}))));
  EXPECT_EQ(transfer.QuerySramSize(), 0);
  EXPECT_EQ(transfer.backupMemory(), 65536);
  // A size below 1 KB ends the transfer, and says why.
  Answer(Hex(DataFrame(0x16, EncodeSramReply({true, 512}))));
  EXPECT_EQ(transfer.QuerySramSize(), -1);
  EXPECT_EQ(view.status(), "Error occurred in the communication with UBQ");
  // Not asked for other kinds or without a backup size.
  com.panelKind = 0;
  port->sent.clear();
  // Kind 0 gives 0, the same result as a good answer; only the empty sent shows that nothing was
  // asked.
  EXPECT_EQ(transfer.QuerySramSize(), 0);
  EXPECT_TRUE(port->sent.empty());
}

TEST_F(Wire, DeadlineKeepsTheLow16BitsAndSurvivesTheWrap) {
  Answer("");
  com.SetDeadline(70000);
  // 70000 - 65536 = 4464, the part that fits in 16 bits.
  EXPECT_EQ(com.Deadline() - clock.NowMs(), 4464u);
  // The clock starts 256 ms before its 32-bit wrap, so the deadline lands at 60000 - 256 = 59744,
  // a smaller number than the start. A plain comparison of the two values would call it passed at
  // once.
  plat::VirtualTickClock wrap(0xFFFFFF00u);
  ComPort near(view, wrap, settings);
  near.SetDeadline(60000);
  wrap.Advance(59999);
  EXPECT_EQ(near.DeadlinePassed(), 0);
  wrap.Advance(1);
  // The deadline counts as passed at exactly 60000 ms, not one later.
  EXPECT_EQ(near.DeadlinePassed(), 1);
}

TEST_F(Wire, OnlyKnownRatesAreApplied) {
  Answer("");
  EXPECT_EQ(com.ApplyBaudRate(19200), 0);
  // A refused rate leaves the old one in force.
  EXPECT_EQ(com.Rate(), 9600);
  EXPECT_EQ(view.boxes.back(), "Upload/download: The unexpected error occurred");
  EXPECT_EQ(com.ApplyBaudRate(115200), 1);
  EXPECT_EQ(port->rate, 115200);
  EXPECT_EQ(view.items[kBaudField], "115200");
  // RTS is raised by a rate change only while the panel kind is 0.
  EXPECT_TRUE(port->rts);
  com.panelKind = 3;
  // RTS is still up from the change before, so this shows that a rate change lowers it and, with
  // kind 3, leaves it low.
  com.ApplyBaudRate(9600);
  EXPECT_FALSE(port->rts);
}

TEST_F(Wire, APortThatCannotBeOpenedShowsNoBoxWithoutDiagnostics) {
  auto failing = [](int, std::string* e) -> std::unique_ptr<plat::SerialPort> {
    *e = "busy";
    return nullptr;
  };
  EXPECT_EQ(com.OpenComPort(failing), 0);
  EXPECT_TRUE(view.boxes.empty());
  settings.diagnostics = 1;
  EXPECT_EQ(com.OpenComPort(failing), 0);
  // The box has a fixed text; the opener's own reason, "busy", does not appear in it.
  EXPECT_EQ(view.boxes.back(), "Upload/download: CreateFile for com port failed!");
}

}  // namespace
}  // namespace ferrandy
