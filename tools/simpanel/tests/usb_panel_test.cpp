#include "tools/simpanel/usb_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tools/simpanel/tests/fault_cases.h"
#include "tools/simpanel/usb_server.h"

namespace simpanel {
namespace {

namespace fs = std::filesystem;
using Bytes = UsbBytes;

Bytes Command(const std::string& text) {
  Bytes b{1};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

Bytes Data(uint16_t seq, const Bytes& data) {
  Bytes b{2, static_cast<uint8_t>(seq), static_cast<uint8_t>(seq >> 8)};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

uint8_t Sum(const Bytes& b) {
  uint8_t s = 0;
  for (uint8_t x : b) s = static_cast<uint8_t>(s + x);
  return s;
}

// Everything the panel has ready for the PC at `now`.
std::vector<Bytes> Drain(UsbPanel& p, uint32_t now = 0) {
  std::vector<Bytes> out;
  Bytes b;
  while (p.TakeReply(now, &b)) out.push_back(b);
  return out;
}

// The reply codes among the packets (type 20 packets only).
std::vector<int> Codes(const std::vector<Bytes>& packets) {
  std::vector<int> codes;
  for (const auto& b : packets) {
    if (b.size() >= 2 && b[0] == 20) codes.push_back(b[1]);
  }
  return codes;
}

// A PUT of two data packets, replies collected after each packet.
std::vector<int> PutTwoPackets(UsbPanel& p, const std::string& name = "f.bin") {
  const Bytes a = {1, 2, 3}, b = {4, 5};
  std::vector<int> codes;
  for (const Bytes& packet : {Command("PUT\t" + name + "\t5\t20240101000000\t"), Data(0, a),
                              Data(1, b), Bytes{3, 1, Sum({1, 2, 3, 4, 5})}}) {
    p.FromPc(packet);
    for (int c : Codes(Drain(p))) codes.push_back(c);
  }
  return codes;
}

TEST(UsbPanelFaults, Parse) {
  const FaultCase<UsbPoint, UsbAction> cases[] = {
      {"data:2:code:21", UsbPoint::Data, 2, UsbAction::Code, 21, 1},
      {"get-end:1:sum", UsbPoint::GetEnd, 1, UsbAction::Sum, 0, 1},
      {"get-data:3:sequence*2", UsbPoint::GetData, 3, UsbAction::Sequence, 0, 2},
      {"cwd:1:silence", UsbPoint::Cwd, 1, UsbAction::Silence, 0, 1},
      {"end:1:code:0x17", UsbPoint::End, 1, UsbAction::Code, 0x17, 1},
  };
  ExpectFaultParsing(ParseUsbFault, cases,
                     {"data:2", "data:0:silence", "where:1:silence", "data:1:code", "data:1:sum",
                      "put:1:sequence", "end:1:code:256", "get:1:silence*0"});
}

TEST(UsbPanel, SentFilesAreCheckedAndFaultsReplaceReplies) {
  struct Case {
    const char* name;
    std::vector<UsbFault> faults;
    std::function<void(UsbPanel&)> setup;
    std::vector<int> codes;
    bool stored;
  } cases[] = {
      {"clean", {}, nullptr, {17, 18, 18, 18}, true},
      {"sequence error", {*ParseUsbFault("data:2:code:21")}, nullptr, {17, 18, 21, 23}, false},
      {"status error at the end", {*ParseUsbFault("end:1:code:23")}, nullptr, {17, 18, 18, 23},
       false},
      {"silent panel", {*ParseUsbFault("put:1:silence")}, nullptr, {23, 23, 23}, false},
      {"no room", {}, [](UsbPanel& p) { p.capacity = p.systemUsed + 4; }, {20, 23, 23, 23},
       false},
      {"file in a folder that does not exist", {},
       [](UsbPanel& p) { p.cwd = "\\Storage Card\\None"; }, {36, 23, 23, 23}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPanel p;
    p.faults = c.faults;
    if (c.setup) c.setup(p);
    EXPECT_EQ(PutTwoPackets(p), c.codes);
    EXPECT_EQ(p.files.size(), c.stored ? 1u : 0u);
  }

  // What the PC sends wrong: a packet out of order, a wrong sum, fewer bytes than announced.
  UsbPanel p;
  std::vector<int> codes;
  for (const Bytes& packet :
       {Command("PUT\tf.bin\t3\t20240101000000\t"), Data(1, {1, 2, 3}), Data(0, {1, 2, 3}),
        Bytes{3, 1, 7}, Command("PUT\tf.bin\t4\t20240101000000\t"), Data(0, {1, 2, 3}),
        Bytes{3, 1, 6}}) {
    p.FromPc(packet);
    for (int c : Codes(Drain(p))) codes.push_back(c);
  }
  EXPECT_EQ(codes, (std::vector<int>{17, 21, 18, 22, 17, 18, 23}));
  EXPECT_TRUE(p.files.empty());
}

TEST(UsbPanel, NamesArePlainAndFoundWithoutRegardToCase) {
  UsbPanel p;
  p.folders.insert("\\Storage Card\\YraCE");
  p.FromPc(Command("CWD\t\\STORAGE CARD\\yrace\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{49});
  EXPECT_EQ(p.cwd, "\\Storage Card\\YraCE");  // the folder's own spelling
  EXPECT_EQ(PutTwoPackets(p, "Data.BIN"), (std::vector<int>{17, 18, 18, 18}));
  EXPECT_EQ(p.files.begin()->first, "\\Storage Card\\YraCE\\Data.BIN");

  // Nothing outside the plain names: no "." or "..", no "/", no empty step.
  for (const char* name : {"..", "..\\x", "a/b", ".", "a\\\\b", "\\", "x\x01"}) {
    SCOPED_TRACE(name);
    const std::pair<const char*, int> refusals[] = {{"CWD", 50}, {"MKD", 66}, {"PUT", 36},
                                                    {"GET", 35}};
    for (auto [command, code] : refusals) {
      p.FromPc(Command(std::string(command) + "\t" + name + "\t1\t20240101000000\t"));
      EXPECT_EQ(Codes(Drain(p)), std::vector<int>{code}) << command;
    }
  }
  EXPECT_EQ(p.folders.size(), 2u);
  EXPECT_EQ(p.files.size(), 1u);
}

TEST(UsbPanel, FetchedFileGoesOnePacketPerConfirmation) {
  const Bytes content = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t sum = Sum(content);
  auto makePanel = [&](const char* fault) {
    auto p = std::make_unique<UsbPanel>();
    p->receiveSize = 8;  // 5 data bytes a packet
    p->files["\\Storage Card\\f.bin"] = content;
    if (fault) p->faults = {*ParseUsbFault(fault)};
    return p;
  };
  auto p = makePanel(nullptr);
  p->FromPc(Command("GET\tf.bin\t"));
  EXPECT_EQ(Drain(*p), (std::vector<Bytes>{{20, 33, 0, '8'}, {18, 0, 0, 1, 2, 3, 4, 5}}));
  p->FromPc({4, 18});
  EXPECT_EQ(Drain(*p), (std::vector<Bytes>{{18, 1, 0, 6, 7, 8}}));
  p->FromPc({4, 18});
  EXPECT_EQ(Drain(*p), (std::vector<Bytes>{{19, 1, sum}}));
  p->FromPc({4, 18});
  EXPECT_TRUE(Drain(*p).empty());

  // A status other than 18 ends the file: nothing more of it goes out.
  p->FromPc(Command("GET\tf.bin\t"));
  Drain(*p);
  p->FromPc({4, 19});
  p->FromPc({4, 18});
  EXPECT_TRUE(Drain(*p).empty());

  // Faults in what the panel sends.
  struct Case {
    const char* fault;
    std::vector<Bytes> packets;  // after the reply, confirming each
  } cases[] = {
      {"get-data:2:sequence", {{18, 0, 0, 1, 2, 3, 4, 5}, {18, 2, 0, 6, 7, 8}, {19, 1, sum}}},
      {"get-end:1:sum",
       {{18, 0, 0, 1, 2, 3, 4, 5}, {18, 1, 0, 6, 7, 8}, {19, 1, static_cast<uint8_t>(sum + 1)}}},
      {"get-data:2:code:1", {{18, 0, 0, 1, 2, 3, 4, 5}, {19, 1, sum}}},
      {"get-data:2:silence", {{18, 0, 0, 1, 2, 3, 4, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    auto q = makePanel(c.fault);
    q->FromPc(Command("GET\tf.bin\t"));
    std::vector<Bytes> got;
    for (const Bytes& b : Drain(*q)) {
      if (b[0] != 20) got.push_back(b);
    }
    for (int i = 0; i < 4; ++i) {
      q->FromPc({4, 18});
      for (const Bytes& b : Drain(*q)) got.push_back(b);
    }
    EXPECT_EQ(got, c.packets);
  }
}

TEST(UsbPanel, RepliesWaitForThePanelsWork) {
  UsbPanel p;
  p.storeMs = 500;
  p.dataMs = 20;
  // The card and the panel's own list hold the file before the end packet's answer is there.
  int kept = 0, stored = 0;
  p.keepFile = [&](const std::string&, const Bytes& data) {
    EXPECT_FALSE(p.ReplyPending(nullptr));
    EXPECT_EQ(data, Bytes{9});
    return ++kept > 0;
  };
  p.onStored = [&](const std::string&, const Bytes&) {
    EXPECT_FALSE(p.ReplyPending(nullptr));
    ++stored;
  };
  p.FromPc(Command("PUT\tf.bin\t1\t20240101000000\t"), 1000);
  p.FromPc(Data(0, {9}), 1000);
  EXPECT_EQ(Codes(Drain(p, 1000)), std::vector<int>{17});
  EXPECT_EQ(Codes(Drain(p, 1019)), std::vector<int>{});
  EXPECT_EQ(Codes(Drain(p, 1020)), std::vector<int>{18});
  p.FromPc({3, 1, 9}, 2000);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(stored, 1);
  uint32_t readyAt = 0;
  ASSERT_TRUE(p.ReplyPending(&readyAt));
  EXPECT_EQ(readyAt, 2500u);
  Bytes b;
  EXPECT_FALSE(p.TakeReply(2499, &b));
  EXPECT_TRUE(p.TakeReply(2500, &b));
}

TEST(UsbStorage, AFolderHoldsTheStorageCard) {
  const fs::path dir = fs::path(QX_TEST_TMP) / "usb_storage";
  fs::remove_all(dir);
  fs::create_directories(dir / "YraCE");
  std::ofstream(dir / "YraCE/userdata.yp6", std::ios::binary) << "abc";
  std::ofstream(dir / "back\\slash", std::ios::binary) << "x";  // no panel name for it

  UsbPanel p;
  auto taken = AttachStorage(p, dir.string());
  ASSERT_TRUE(taken) << taken.error();
  EXPECT_EQ(*taken, 1);
  EXPECT_EQ(p.files["\\Storage Card\\yrace\\USERDATA.YP6"], (Bytes{'a', 'b', 'c'}));

  p.FromPc(Command("MKD\t\\Storage Card\\New\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{65});
  p.FromPc(Command("CWD\t\\storage card\\new\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{49});
  EXPECT_EQ(PutTwoPackets(p, "Out.bin"), (std::vector<int>{17, 18, 18, 18}));
  std::ifstream in(dir / "New/Out.bin", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_FALSE(fs::exists(dir / "New/Out.bin.part"));
}

// Panel names are in the code page; a letter whose second byte is the code of "\\" (表 95 5C) is no
// separator. On the card folder they are named as the file system shows them.
TEST(UsbStorage, CodePageNamesAreWholeLettersOnTheCard) {
  const fs::path dir = fs::path(QX_TEST_TMP) / "usb_storage_names";
  fs::remove_all(dir);
  fs::create_directories(dir / "yrace");
  std::ofstream(dir / "yrace/能力.YP5", std::ios::binary) << "abc";  // 能力

  UsbPanel p;
  auto taken = AttachStorage(p, dir.string());
  ASSERT_TRUE(taken) << taken.error();
  EXPECT_EQ(p.files["\\Storage Card\\yrace\\\x94\x5C\x97\xCD.YP5"], (Bytes{'a', 'b', 'c'}));

  p.FromPc(Command("CWD\t\\Storage Card\\yrace\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{49});
  EXPECT_EQ(PutTwoPackets(p, "\x95\x5C\x8E\xA6.YP5"), (std::vector<int>{17, 18, 18, 18}));  // 表示
  std::ifstream in(dir / "yrace/表示.YP5", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), (Bytes{1, 2, 3, 4, 5}));
}

// The card is the folder as it is now: what the user removes, adds or takes away while the panel
// runs is what the panel has, and a sent file the folder could not take is not reported stored.
TEST(UsbStorage, TheCardFollowsItsFolderWhileThePanelRuns) {
  const fs::path dir = fs::path(QX_TEST_TMP) / "usb_storage_changed";
  fs::remove_all(dir);
  fs::create_directories(dir / "YraCE");
  std::ofstream(dir / "YraCE/OLD.BIN", std::ios::binary) << "abc";

  UsbPanel p;
  ASSERT_TRUE(AttachStorage(p, dir.string()));
  std::vector<std::string> stored;
  p.onStored = [&](const std::string& path, const Bytes&) { stored.push_back(path); };
  p.FromPc(Command("CWD\t\\Storage Card\\YraCE\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{49});

  // A file removed from the folder is no longer on the card; one put there is.
  fs::remove(dir / "YraCE/OLD.BIN");
  std::ofstream(dir / "YraCE/NEW.BIN", std::ios::binary) << "xy";
  p.FromPc(Command("GET\tOLD.BIN\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{35});
  p.FromPc(Command("GET\tNEW.BIN\t"));
  EXPECT_EQ(Codes(Drain(p)).front(), 33);
  EXPECT_EQ(p.Used(), p.systemUsed + 2);

  // The folder removed while a file is being sent: the end is refused and nothing is stored.
  const Bytes a = {1, 2, 3};
  p.FromPc(Command("PUT\tOut.bin\t3\t20240101000000\t"));
  p.FromPc(Data(0, a));
  EXPECT_EQ(Codes(Drain(p)), (std::vector<int>{17, 18}));
  fs::remove_all(dir / "YraCE");
  p.FromPc(Bytes{3, 1, Sum(a)});
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{23});
  EXPECT_TRUE(stored.empty());
  EXPECT_FALSE(fs::exists(dir / "YraCE/Out.bin"));

  // The folder is gone before the next file: the panel has no such folder any more.
  p.FromPc(Command("PUT\tOut.bin\t3\t20240101000000\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{36});
  p.FromPc(Command("CWD\t\\Storage Card\\YraCE\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{50});
  EXPECT_TRUE(stored.empty());

  // The card's own folder removed: a folder cannot be made on it, and it holds nothing.
  fs::remove_all(dir);
  p.FromPc(Command("MKD\t\\Storage Card\\New\t"));
  EXPECT_EQ(Codes(Drain(p)), std::vector<int>{66});
  EXPECT_EQ(p.Used(), p.systemUsed);
}

}  // namespace
}  // namespace simpanel
