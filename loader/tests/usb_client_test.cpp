/*
 * Drives UsbFileClient against a simulated panel, without USB hardware: the client gets its
 * function table from FakeApi, whose functions act on the FakePanel that g_panel points to. A test
 * therefore sets g_panel before it builds a client, and the case loops swap in a fresh panel for
 * each row. The panel records commands and packets and lets a test fail transfers, force replies
 * or hook into a packet. Client calls return 1 or 0, and the reason for a failure is read through
 * GetState.
 */
#include "loader/usb_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "loader/tests/usb_fake_panel.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FakePanel;
using testing::Packet;

// Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, the values repeat only after 256 bytes, so a
// lost or misplaced packet shows up in a comparison.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

// Adds the bytes modulo 256, as the end packet's check value does; Pattern(5) gives 3+10+17+24+31
// = 85.
uint8_t Sum(const Bytes& b) {
  uint8_t s = 0;
  for (uint8_t x : b) s = static_cast<uint8_t>(s + x);
  return s;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

class UsbClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::g_panel = &panel;
    // Each test gets a folder of its own name, emptied first, so the tests that count directory
    // entries see just their own files.
    dir = std::string(QX_TEST_TMP) + "/usb_client/" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { testing::g_panel = nullptr; }

  std::unique_ptr<UsbFileClient> Client() {
    return std::make_unique<UsbFileClient>(TornelFromTable(testing::FakeApi()), clock);
  }
  std::string Local(const std::string& name, const Bytes& content) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<long>(content.size()));
    return path;
  }

  // The clients are locals of the test bodies, so they are destroyed before TearDown clears
  // g_panel and before this panel and clock go away.
  FakePanel panel;
  testing::TestClock clock;
  std::string dir;
};

// ---- binding and connection ------------------------------------------------------------------

TEST_F(UsbClientTest, MissingEntryPointLeavesUsbUnavailableAndUncalled) {
  TornelApi first = testing::FakeApi(), last = testing::FakeApi();
  first.GetDeviceNameList = nullptr;
  last.SetSendTimeout = nullptr;
  std::string why;
  EXPECT_EQ(TornelFromTable(first, &why), nullptr);
  EXPECT_EQ(why, "missing entry point zuwaGetDeviceNameList");
  EXPECT_EQ(TornelFromTable(last, &why), nullptr);
  EXPECT_EQ(why, "missing entry point zuwaDeviceIoControlSetSendTimeout");

  // A client built on a null table must still answer each call with a plain failure, and the call
  // count of 0 shows that none of the remaining functions was used.
  UsbFileClient client(TornelFromTable(last), clock);
  EXPECT_EQ(client.GetState(nullptr, nullptr, nullptr), kUsbNotConnected);
  EXPECT_EQ(client.Connect(), 0);
  EXPECT_EQ(client.PutFile(Local("a.bin", {1}), "a.bin"), 0);
  EXPECT_EQ(panel.calls, 0);
}

TEST_F(UsbClientTest, LoadingByPath) {
  std::string why;
  EXPECT_EQ(LoadTornel(dir + "/none.so", &why), nullptr);
  EXPECT_FALSE(why.empty());
  // A real library without the entry points is released again.
  EXPECT_EQ(LoadTornel("libc.so.6", &why), nullptr);
  EXPECT_EQ(why, "missing entry point zuwaGetDeviceNameList");

  std::string built = std::string(QX_BINARY_DIR) + "/loader/libtornel.so";
  // The checks above need no built library and have already run by the time this skips.
  if (!fs::exists(built)) GTEST_SKIP() << "libtornel.so is not built";
  EXPECT_NE(LoadTornel(built, &why), nullptr) << why;
}

TEST_F(UsbClientTest, ConnectOpensThePipesWithTheirTimeouts) {
  panel.receiveSize = 4096;
  panel.sendSize = 2048;
  auto client = Client();
  // The client is ready although the test has not called Connect. All three output pointers may be
  // null; the state is also the return value.
  EXPECT_EQ(client->GetState(nullptr, nullptr, nullptr), kUsbReady);
  EXPECT_EQ(client->DevicePath(), "usb:1-1");
  EXPECT_EQ(client->ReceivePacketSize(), 4096);
  EXPECT_EQ(client->SendPacketSize(), 2048);
  EXPECT_EQ(panel.recTimeout, 1000u);
  EXPECT_EQ(panel.sendTimeout, 1000u);
  client->Disconnect();
  EXPECT_EQ(client->GetState(nullptr, nullptr, nullptr), kUsbNotConnected);

  // A data packet spends three bytes on its type and sequence number, so a send size of 3 leaves
  // no room for content and the connection is refused.
  struct Case {
    const char* name;
    std::function<void(FakePanel&)> setup;
  } refused[] = {
      {"no panel", [](FakePanel& p) { p.devices.clear(); }},
      {"panel takes packets too small for data", [](FakePanel& p) { p.sendSize = 3; }},
  };
  for (auto& c : refused) {
    SCOPED_TRACE(c.name);
    FakePanel fresh;
    testing::g_panel = &fresh;
    c.setup(fresh);
    auto other = Client();
    EXPECT_EQ(other->GetState(nullptr, nullptr, nullptr), kUsbNotConnected);
    EXPECT_EQ(other->Connect(), 0);
    testing::g_panel = &panel;
  }
}

TEST_F(UsbClientTest, PacketsAreTriedFourTimesWithAPipeReset) {
  auto client = Client();
  // Three writes fail, each followed by a pipe reset, and the fourth try succeeds. With four
  // failures the tries are used up and the call returns 0.
  panel.failWrites = 3;
  EXPECT_EQ(client->MakeDir("New"), 1);
  EXPECT_EQ(panel.resets, 3);
  panel.failWrites = 4;
  EXPECT_EQ(client->MakeDir("Other"), 0);
  int32_t error = 0;
  client->GetState(nullptr, nullptr, &error);
  EXPECT_EQ(error, kUsbPacketFailed);
  panel.failReads = 4;
  EXPECT_EQ(client->MakeDir("Third"), 0);
  // The total is 3 + 4 + 4: the last failed try is followed by a reset too, and failed reads count
  // like failed writes.
  EXPECT_EQ(panel.resets, 11);
}

// ---- sending a file --------------------------------------------------------------------------

TEST_F(UsbClientTest, PutSendsTheFileInNumberedPackets) {
  // A full packet is 8192 bytes, 3 of header and 8189 of content, so 8190 bytes spill one byte
  // into a second packet. An empty file sends no data packet, just the command and the end packet.
  struct Case {
    size_t size;
    std::vector<size_t> pieces;
  } cases[] = {{0, {}}, {8189, {8189}}, {8190, {8189, 1}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.size);
    FakePanel fresh;
    testing::g_panel = &fresh;
    Bytes content = Pattern(c.size);
    std::string path = Local("Data.bin", content);
    struct tm t {};
    // Years count from 1900 and months from 0, so 124 and 2 give the 202403 in the command below.
    // The -1 lets mktime settle daylight saving; the stamp sent is local time.
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 6, t.tm_min = 7, t.tm_sec = 8;
    t.tm_isdst = -1;
    utimbuf times{mktime(&t), mktime(&t)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);

    auto client = Client();
    ASSERT_EQ(client->PutFile(path, "data.bin"), 1);
    ASSERT_EQ(fresh.commands.size(), 1u);
    EXPECT_EQ(fresh.commands[0], "PUT\tdata.bin\t" + std::to_string(c.size) + "\t20240305060708\t");

    auto data = fresh.Written(kPacketData);
    ASSERT_EQ(data.size(), c.pieces.size());
    for (size_t i = 0; i < data.size(); ++i) {
      EXPECT_EQ(data[i].size(), c.pieces[i] + 3);
      EXPECT_EQ(data[i][1], i);  // sequence number, low byte first
      EXPECT_EQ(data[i][2], 0);
    }
    auto end = fresh.Written(kPacketEnd);
    ASSERT_EQ(end.size(), 1u);
    // The 1 marks a complete file and is followed by the sum of its content. A transfer given up
    // midway sends 2 and a sum of 0 instead, as PutFailures shows.
    EXPECT_EQ(end[0], Packet({3, 1, Sum(content)}));
    EXPECT_EQ(fresh.files["\\Storage Card\\data.bin"], content);
    // The panel had 60 s to store the file; the pipes are back at 1 s.
    EXPECT_EQ(fresh.endPacketTimeout, 60000u);
    EXPECT_EQ(fresh.recTimeout, 1000u);
    int32_t state = 0, progress = 0, error = 0;
    client->GetState(&state, &progress, &error);
    EXPECT_EQ(state, kUsbReady);
    // With no data packet to advance it, progress stays at 0 for the empty file even though the
    // transfer succeeded.
    EXPECT_EQ(progress, c.size ? 100 : 0);
    EXPECT_EQ(error, 0);
  }
  testing::g_panel = &panel;
}

TEST_F(UsbClientTest, PutFailures) {
  struct Case {
    const char* name;
    size_t size;
    std::function<void(FakePanel&, UsbFileClient&, const std::string& path)> setup;
    int32_t error;
    // No end packet is due when the file cannot be opened or the panel itself refuses. When the
    // client stops midway, it must send one with code 2 so that the panel drops what it has.
    std::vector<Bytes> endPackets;
  } cases[] = {
      {"local file missing", 0,
       [](FakePanel&, UsbFileClient&, const std::string& path) { fs::remove(path); },
       kUsbNoSuchFile, {}},
      {"PUT refused", 10,
       [](FakePanel& p, UsbFileClient&, const std::string&) { p.forcedReply["PUT"] = {20, ""}; },
       kUsbTooLarge, {}},
      {"data packet refused", 10,
       [](FakePanel& p, UsbFileClient&, const std::string&) {
         // Moving the panel's expected number to 7 as packet 0 arrives provokes its sequence
         // error.
         p.onPacket = [&p](const Bytes& b) {
           if (b[0] == kPacketData) p.putSequence = 7;
         };
       },
       kUsbSequenceError, {}},
      {"last piece unreadable", 8190,
       [](FakePanel& p, UsbFileClient&, const std::string& path) {
         // The file is cut while the first 8189 bytes are on their way, so the one byte left for
         // the second packet can no longer be read.
         p.onPacket = [path](const Bytes& b) {
           if (b[0] == kPacketData) fs::resize_file(path, 8189);
         };
       },
       kUsbLocalFileShort, {Packet({3, 2, 0})}},
      {"cancelled between packets", 8190,
       [](FakePanel& p, UsbFileClient& c, const std::string&) {
         // Cancel is called from inside PutFile, during the first data packet; it reports success
         // at once, and the transfer ends before the second packet.
         p.onPacket = [&c](const Bytes& b) {
           if (b[0] == kPacketData) {
             EXPECT_EQ(c.Cancel(), 1);
           }
         };
       },
       kUsbBrokenOff, {Packet({3, 2, 0})}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePanel fresh;
    testing::g_panel = &fresh;
    std::string path = Local("f.bin", Pattern(c.size));
    auto client = Client();
    // The setup runs once the file exists and the client is connected, so its changes affect the
    // transfer and not the connection.
    c.setup(fresh, *client, path);
    EXPECT_EQ(client->PutFile(path, "f.bin"), 0);
    int32_t state = 0, error = 0;
    client->GetState(&state, nullptr, &error);
    // A failed transfer leaves the connection usable: the state returns to ready and just the
    // error code tells what happened.
    EXPECT_EQ(state, kUsbReady);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fresh.Written(kPacketEnd), c.endPackets);
    EXPECT_EQ(fresh.files.count("\\Storage Card\\f.bin"), 0u);
  }
  testing::g_panel = &panel;
}

TEST_F(UsbClientTest, NoCancelWhileThePanelStores) {
  auto client = Client();
  // Starting at -1 tells a refused Cancel, which returns 0, from a hook that did not run.
  int cancelled = -1;
  panel.onPacket = [&](const Bytes& b) {
    if (b[0] == kPacketEnd) cancelled = client->Cancel();
  };
  EXPECT_EQ(client->PutFile(Local("f.bin", Pattern(5)), "f.bin"), 1);
  EXPECT_EQ(cancelled, 0);
}

// ---- fetching a file -------------------------------------------------------------------------

TEST_F(UsbClientTest, GetFetchesTheFileByteForByte) {
  panel.receiveSize = 64;  // 61 data bytes a packet
  // 200 bytes make packets of 61, 61, 61 and 17, so with the end packet five acknowledgements are
  // due.
  Bytes content = Pattern(200);
  panel.files["\\Storage Card\\userdata.yp6"] = content;
  auto client = Client();
  std::string local = dir + "/UserData.YP6";
  ASSERT_EQ(client->GetFile(local, "userdata.yp6"), 1);
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(panel.commands, std::vector<std::string>{"GET\tuserdata.yp6\t"});
  // One acknowledgement per data packet and one for the end.
  EXPECT_EQ(panel.Written(kPacketStatus), std::vector<Bytes>(5, Packet({4, 18})));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

TEST_F(UsbClientTest, GetFailuresKeepAnExistingLocalFile) {
  struct Case {
    const char* name;
    // Changes the queued answers to GET before the client reads them. Entries 1 and 2 are the data
    // packets, of 61 and 39 bytes, and the last entry is the end packet with the sum in its third
    // byte.
    std::function<void(std::deque<Bytes>&)> mutate;
    const char* remote;
    int32_t error;
    // Code 18 accepts a packet; 21, 22 and 23 report a wrong sequence number, a wrong sum and an
    // early end. The list stops at the first refusal, and a packet too short to hold a sequence
    // number gets no answer.
    std::vector<Bytes> status;
  } cases[] = {
      {"sequence number 1 where 0 was expected",
       [](std::deque<Bytes>& out) { out[1][1] = 1; }, "f.bin", kUsbSequenceError,
       {Packet({4, 21})}},
      {"sums differ", [](std::deque<Bytes>& out) { out.back()[2] ^= 1; }, "f.bin", kUsbSumError,
       {Packet({4, 18}), Packet({4, 18}), Packet({4, 22})}},
      {"end before all data",
       [](std::deque<Bytes>& out) { out.erase(out.begin() + 2, out.end() - 1); }, "f.bin",
       kUsbFileStatusError, {Packet({4, 18}), Packet({4, 23})}},
      {"panel breaks off", [](std::deque<Bytes>& out) { out[2] = Packet({19, 2}); }, "f.bin",
       kUsbAccepted, {Packet({4, 18}), Packet({4, 18})}},
      {"data packet without a sequence number",
       [](std::deque<Bytes>& out) { out[1] = Packet({18, 0}); }, "f.bin", kUsbPacketFailed, {}},
      {"file missing on the panel", nullptr, "none.bin", kUsbNoSuchFile, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePanel fresh;
    testing::g_panel = &fresh;
    fresh.receiveSize = 64;
    fresh.files["\\Storage Card\\f.bin"] = Pattern(100);  // two data packets
    fresh.mutateGet = c.mutate;
    // The old content must survive each failure, so fetched data may not go straight over the
    // existing file.
    std::string local = Local("f.bin", {'o', 'l', 'd'});
    auto client = Client();
    EXPECT_EQ(client->GetFile(local, c.remote), 0);
    int32_t state = 0, error = 0;
    client->GetState(&state, nullptr, &error);
    EXPECT_EQ(state, kUsbReady);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fresh.Written(kPacketStatus), c.status);
    EXPECT_EQ(ReadFile(local), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);  // no partial file left
  }
  // The loop's panels no longer exist, so the fixture's panel has to be set again before the next
  // client is built.
  testing::g_panel = &panel;

  auto client = Client();
  EXPECT_EQ(client->GetFile(dir + "/missing/f.bin", "f.bin"), 0);
  int32_t error = 0;
  client->GetState(nullptr, nullptr, &error);
  EXPECT_EQ(error, kUsbCannotCreate);
  // The local file is created before the panel is asked, so a bad target folder costs no command.
  EXPECT_TRUE(panel.commands.empty());
}

// ---- folders ---------------------------------------------------------------------------------

TEST_F(UsbClientTest, FolderCommands) {
  auto client = Client();
  EXPECT_EQ(client->ChangeDir("\\Storage Card\\"), 1);
  // The trailing backslash is dropped before sending, except for the root, which would otherwise
  // become empty.
  EXPECT_EQ(panel.commands.back(), "CWD\t\\Storage Card\t");
  EXPECT_EQ(client->Capacity(), 1048576);
  EXPECT_EQ(client->Used(), 262144);

  int32_t error = 0;
  EXPECT_EQ(client->MakeDir("\\Storage Card\\New\\"), 1);
  EXPECT_EQ(panel.commands.back(), "MKD\t\\Storage Card\\New\t");
  // The folder exists from the call above, so the panel refuses to make it again.
  EXPECT_EQ(client->MakeDir("\\Storage Card\\New"), 0);
  client->GetState(nullptr, nullptr, &error);
  EXPECT_EQ(error, kUsbCannotMakeFolder);

  // A refusal still gives the storage figures as far as the text holds numbers.
  panel.forcedReply["CWD"] = {50, "12ab\t7x\t"};
  EXPECT_EQ(client->ChangeDir("\\"), 0);
  EXPECT_EQ(panel.commands.back(), "CWD\t\\\t");
  client->GetState(nullptr, nullptr, &error);
  EXPECT_EQ(error, kUsbNoFolder);
  // Reading stops at the first character that is not a digit: "12ab" gives 12 and "7x" gives 7.
  EXPECT_EQ(client->Capacity(), 12);
  EXPECT_EQ(client->Used(), 7);
}

}  // namespace
}  // namespace ferrandy
