/*
 * Runs Library against the scripted USB stack and checks both what callers get back (results,
 * errno, output values) and what reached the panel. Each test adds panels to the shared state,
 * opens handles through the library and then reads the fake's records of opens, bulk calls, setups
 * and halts. The overlapped tests drive the cancel flag from inside the fake's waits, so they need
 * no second thread. Tables of cases share one panel, so rows have to close their handles or reset
 * the records they check.
 */
#include "usbif/library.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "usbif/tests/fake_usb.h"

namespace tornel {
namespace {

using fake::Bytes;

class LibraryTest : public ::testing::Test {
 protected:
  // Held by both the test and the fake transport, so a test can change a panel after the library
  // has started using it. It is declared before lib because lib's initializer copies it.
  std::shared_ptr<fake::State> usb = std::make_shared<fake::State>();
  Library lib{[s = usb] { return std::make_unique<fake::FakeTransport>(s); }};
};

// ---- finding the panel -----------------------------------------------------------------------

TEST_F(LibraryTest, NoPanelFindsNoneAndTriesNoPipe) {
  // Cleared so that the ENODEV below must come from this call.
  errno = 0;
  EXPECT_EQ(lib.OpenDevice(), -1);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(lib.OpenReadPipe(), -1);
  EXPECT_EQ(lib.OpenWritePipe(), -1);
  EXPECT_TRUE(usb->openCalls.empty());

  char names[2][TORNEL_PATH_SIZE];
  // Starts non-zero to show that the call itself writes the 0. Finding no panel still counts as a
  // successful listing.
  int16_t count = 5;
  EXPECT_EQ(lib.GetDeviceNameList(names, &count, 2), 1);
  EXPECT_EQ(count, 0);
}

// Walks through three situations on the same two panels: both open, only the second opens, neither
// opens. openError is changed between calls, which works because the fake reads it at each open.
TEST_F(LibraryTest, TwoPanelsAreListedAndTheFirstThatOpensIsTaken) {
  auto a = usb->Add("usb:1-1");
  auto b = usb->Add("usb:1-2");

  char names[8][TORNEL_PATH_SIZE];
  int16_t count = 0;
  ASSERT_EQ(lib.GetDeviceNameList(names, &count, 8), 1);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "usb:1-1");
  EXPECT_STREQ(names[1], "usb:1-2");
  EXPECT_FALSE(a->isOpen);  // listing closes what it opened
  EXPECT_FALSE(b->isOpen);

  int32_t h = lib.OpenDevice();
  EXPECT_GT(h, 0);
  EXPECT_TRUE(a->isOpen);
  EXPECT_EQ(lib.ModulePath(), "usb:1-1");
  EXPECT_EQ(lib.Close(h), 1);

  a->openError = EACCES;  // the first cannot be opened: the second is taken
  char path[TORNEL_PATH_SIZE] = "untouched";
  h = lib.OpenDevice2(path);
  EXPECT_GT(h, 0);
  EXPECT_STREQ(path, "usb:1-2");
  EXPECT_EQ(lib.ModulePath(), "usb:1-1");  // OpenDevice2 leaves the module path alone
  lib.Close(h);

  b->openError = EBUSY;  // none opens: -1, the buffer names the last one tried
  EXPECT_EQ(lib.OpenDevice(), -1);
  EXPECT_EQ(lib.ModulePath(), "usb:1-2");
  // Panels that cannot be opened are left out of the list, yet the call still succeeds.
  ASSERT_EQ(lib.GetDeviceNameList(names, &count, 8), 1);
  EXPECT_EQ(count, 0);
}

// Three panels are attached and the array has three rows, but the call is told two. The third
// row's first and last bytes must keep their 'x' filling.
TEST_F(LibraryTest, NameListNeverWritesPastItsCapacity) {
  for (auto p : {"usb:1-1", "usb:1-2", "usb:1-3"}) usb->Add(p);
  char names[3][TORNEL_PATH_SIZE];
  std::memset(names, 'x', sizeof names);
  int16_t count = 0;
  ASSERT_EQ(lib.GetDeviceNameList(names, &count, 2), 1);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(names[1], "usb:1-2");
  EXPECT_EQ(names[2][0], 'x');
  EXPECT_EQ(names[2][TORNEL_PATH_SIZE - 1], 'x');

  // A null array is accepted only with capacity 0; with capacity 1 there would be a name to write.
  EXPECT_EQ(lib.GetDeviceNameList(nullptr, &count, 0), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lib.GetDeviceNameList(nullptr, &count, 1), 0);
  EXPECT_EQ(lib.GetDeviceNameList(names, nullptr, 3), 0);
}

TEST_F(LibraryTest, PipeOpensUseTheDevicePathAndItsPipeNames) {
  auto p = usb->Add("usb:2-4.1");
  int32_t r = lib.OpenReadPipe();
  int32_t w = lib.OpenWritePipe();
  ASSERT_GT(r, 0);
  ASSERT_GT(w, 0);
  EXPECT_EQ(lib.ModulePath(), "usb:2-4.1");
  // The first search opens and closes the device again; after that the handles share one open.
  EXPECT_EQ(p->opens, 2);

  uint32_t got = 0;
  uint8_t buf[4];
  EXPECT_EQ(lib.Write(w, "ab", 2), 1);
  EXPECT_EQ(lib.Read(w, buf, 4, &got), 0);  // the write pipe does not read
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(lib.Write(r, "ab", 2), 0);      // nor the read pipe write
  // Only the write through w reached the panel; the refused one through r left no packet.
  ASSERT_EQ(p->out.size(), 1u);
  lib.Close(r);
  lib.Close(w);
  EXPECT_FALSE(p->isOpen);  // the last handle closes the device

  // A pipe name is an ordinary file name below the device path.
  int32_t viaName = lib.OpenDevice3("usb:2-4.1\\PIPE01");
  EXPECT_EQ(lib.Write(viaName, "c", 1), 1);
  // OpenReadPipe2 does not accept a path that already names a pipe, although OpenDevice3 does.
  EXPECT_EQ(lib.OpenReadPipe2("usb:2-4.1\\PIPE00"), -1);
  EXPECT_EQ(lib.OpenReadPipe2("usb:9-9"), -1);
  EXPECT_EQ(errno, ENOENT);
}

// Each row opens a first handle, then tries a second while the first is held. A refusal must give
// EBUSY.
TEST_F(LibraryTest, ShareRules) {
  usb->Add("usb:1-1");
  const char* dev = "usb:1-1";
  struct Case {
    const char* name;
    std::function<int32_t(Library&)> first, second;
    bool secondOpens;
  } cases[] = {
      {"device twice", [&](Library& l) { return l.OpenDevice3(dev); },
       [&](Library& l) { return l.OpenDevice3(dev); }, false},
      {"read pipe twice", [&](Library& l) { return l.OpenReadPipe2(dev); },
       [&](Library& l) { return l.OpenReadPipe2(dev); }, false},
      {"read and write pipe", [&](Library& l) { return l.OpenReadPipe2(dev); },
       [&](Library& l) { return l.OpenWritePipe2(dev); }, true},
      {"device and its pipe", [&](Library& l) { return l.OpenDevice3(dev); },
       [&](Library& l) { return l.OpenReadPipeAsync(dev); }, true},
      {"shared read pipe twice", [](Library& l) { return l.OpenReadPipe(); },
       [](Library& l) { return l.OpenReadPipe(); }, true},
      {"shared pipe and a private one", [](Library& l) { return l.OpenWritePipe(); },
       [&](Library& l) { return l.OpenWritePipe2(dev); }, false},
      {"search while the device is held", [&](Library& l) { return l.OpenDevice3(dev); },
       [](Library& l) { return l.OpenReadPipe(); }, false},
  };
  // The rows use one panel in turn, so every handle a row opens must be closed before the next row
  // starts.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t a = c.first(lib);
    ASSERT_GT(a, 0);
    int32_t b = c.second(lib);
    EXPECT_EQ(b > 0, c.secondOpens);
    if (b > 0) lib.Close(b);
    // In this branch no Close has run since the second open, so errno still holds that open's
    // reason.
    if (!c.secondOpens) {
      EXPECT_EQ(errno, EBUSY);
    }
    lib.Close(a);
    // Repeating the same open with the first handle gone shows that the earlier refusal came from
    // sharing and not from the path.
    int32_t again = c.second(lib);  // free again once the first is closed
    EXPECT_GT(again, 0);
    lib.Close(again);
  }
}

TEST_F(LibraryTest, BadPathsAndHandles) {
  usb->Add("usb:1-1");
  // One character too long: TORNEL_PATH_SIZE characters leave no room for the terminating null.
  std::string longPath(TORNEL_PATH_SIZE, 'a');
  EXPECT_EQ(lib.OpenDevice3(longPath.c_str()), -1);
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(lib.OpenReadPipe2(longPath.c_str()), -1);
  EXPECT_EQ(lib.OpenDevice3(nullptr), -1);
  EXPECT_EQ(lib.OpenDevice2(nullptr), -1);
  // The bad paths are refused before the transport is asked to open anything.
  EXPECT_TRUE(usb->openCalls.empty());

  int32_t h = lib.OpenDevice3("usb:1-1");
  EXPECT_EQ(lib.Close(h), 1);
  // A closed handle is no longer valid, so a second Close fails with EBADF instead of succeeding
  // again.
  EXPECT_EQ(lib.Close(h), 0);
  EXPECT_EQ(errno, EBADF);
  uint32_t ms = 0;
  EXPECT_EQ(lib.GetSendTimeout(h, &ms), 0);
  EXPECT_EQ(lib.Close(-1), 0);
}

// ---- transfers and driver controls -----------------------------------------------------------

TEST_F(LibraryTest, SyncReadGivesOnePacketAndFailuresKeepTheirReason) {
  auto p = usb->Add("usb:1-1");
  // Each Read takes one queued entry: the first delivers three bytes into an eight-byte buffer and
  // succeeds, the second fails with EPIPE.
  p->in.push_back({0, {1, 2, 3}});
  p->in.push_back({EPIPE, {}});
  int32_t r = lib.OpenReadPipe2("usb:1-1");
  uint8_t buf[8] = {};
  // Starts at 99 so that both the 3 after success and the 0 after failure are seen to be written.
  uint32_t got = 99;
  ASSERT_EQ(lib.Read(r, buf, sizeof buf, &got), 1);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(lib.Read(r, buf, sizeof buf, &got), 0);
  EXPECT_EQ(errno, EPIPE);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(lib.Read(r, buf, sizeof buf, nullptr), 0);

  int32_t w = lib.OpenWritePipe2("usb:1-1");
  p->outError = ETIMEDOUT;
  EXPECT_EQ(lib.Write(w, "x", 1), 0);
  EXPECT_EQ(errno, ETIMEDOUT);
}

// Sets each time-out through the opposite pipe's handle and reads it through a third, to show that
// the values are kept per device and not per handle.
TEST_F(LibraryTest, TimeoutsBelongToTheDevice) {
  auto p = usb->Add("usb:1-1");
  int32_t dev = lib.OpenDevice3("usb:1-1");
  int32_t r = lib.OpenReadPipe2("usb:1-1");
  int32_t w = lib.OpenWritePipe2("usb:1-1");
  uint32_t ms = 0;
  ASSERT_EQ(lib.GetRecTimeout(dev, &ms), 1);
  EXPECT_EQ(ms, TORNEL_DEFAULT_TIMEOUT_MS);

  // The receive time-out set through the write pipe governs the read pipe's transfers.
  ASSERT_EQ(lib.SetRecTimeout(w, 60000), 1);
  ASSERT_EQ(lib.SetSendTimeout(r, 1000), 1);
  p->in.push_back({0, {0x12}});
  uint8_t buf[4];
  uint32_t got = 0;
  lib.Read(r, buf, 4, &got);
  lib.Write(w, "z", 1);
  ASSERT_EQ(p->bulkCalls.size(), 2u);
  // The fake records bulk calls in order, so entry 0 is the read with the receive time-out and
  // entry 1 the write with the send time-out.
  EXPECT_EQ(p->bulkCalls[0].timeoutMs, 60000u);
  EXPECT_EQ(p->bulkCalls[1].timeoutMs, 1000u);
  ASSERT_EQ(lib.GetSendTimeout(dev, &ms), 1);
  EXPECT_EQ(ms, 1000u);
  EXPECT_EQ(lib.GetRecTimeout(dev, nullptr), 0);
}

// Every row runs its call twice, first with a full reply and then with one byte less. The setup
// packet is checked after the first run, and the second must return 0. The "low 16 bits" row
// passes 0x10040 and expects a length of 0x40, which is 64.
TEST_F(LibraryTest, VendorRequestsSendTheirSetupAndNeedTheExactCount) {
  auto p = usb->Add("usb:1-1");
  int32_t h = lib.OpenDevice3("usb:1-1");
  struct Case {
    const char* name;
    std::function<int32_t(std::string&)> call;  // result; the outputs as text
    Bytes reply;
    tornel::Setup setup;
    const char* outputs;
  } cases[] = {
      {"client type", [&](std::string& o) {
         uint8_t a = 0, b = 0;
         int32_t r = lib.GetClientType(h, &a, &b);
         o = std::to_string(a) + "," + std::to_string(b);
         return r;
       }, {0x12, 0x34}, {0xC0, 1, 0, 0, 2}, "18,52"},
      {"buffer sizes", [&](std::string& o) {
         // The sizes arrive low byte first: 00 20 is 0x2000, or 8192, and 00 10 is 0x1000, or
         // 4096.
         uint16_t a = 0, b = 0;
         int32_t r = lib.GetClientBufSize(h, &a, &b);
         o = std::to_string(a) + "," + std::to_string(b);
         return r;
       }, {0x00, 0x20, 0x00, 0x10}, {0xC0, 2, 0, 0, 4}, "8192,4096"},
      {"receive enable", [&](std::string& o) {
         uint8_t a = 0;
         int32_t r = lib.QueryRecEnable(h, 0x1234, &a);
         o = std::to_string(a);
         return r;
       }, {7}, {0xC0, 3, 0x1234, 0, 1}, "7"},
      {"send enable", [&](std::string& o) {
         // Also low byte first: 34 12 is 0x1234, or 4660.
         uint16_t a = 0;
         int32_t r = lib.QuerySendEnable(h, &a);
         o = std::to_string(a);
         return r;
       }, {0x34, 0x12}, {0xC0, 4, 0, 0, 2}, "4660"},
      {"status", [&](std::string& o) {
         uint8_t a = 0;
         int32_t r = lib.GetStatus(h, &a);
         o = std::to_string(a);
         return r;
       }, {0x81}, {0xC0, 5, 0, 0, 1}, "129"},
      {"receive reset", [&](std::string&) { return lib.ClientRecReset(h); }, {0},
       {0xC0, 6, 0, 0, 1}, ""},
      {"send reset", [&](std::string&) { return lib.ClientSendReset(h); }, {0},
       {0xC0, 7, 0, 0, 1}, ""},
      {"in test, low 16 bits", [&](std::string&) { return lib.InDataTest(h, 0x10040); },
       Bytes(64, 0xA5), {0xC0, 0x80, 0, 0, 64}, ""},
      {"in test, 1024", [&](std::string&) { return lib.InDataTest(h, 1024); },
       Bytes(1024, 1), {0xC0, 0x80, 0, 0, 1024}, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the size check below counts only this row's request.
    p->setups.clear();
    p->controlReply = c.reply;
    std::string out;
    EXPECT_EQ(c.call(out), 1);
    EXPECT_EQ(out, c.outputs);
    ASSERT_EQ(p->setups.size(), 1u);
    // Refers into setups, which the second call appends to, so the checks on s must come before
    // that call.
    const tornel::Setup& s = p->setups[0];
    EXPECT_EQ(s.requestType, c.setup.requestType);
    EXPECT_EQ(s.request, c.setup.request);
    EXPECT_EQ(s.value, c.setup.value);
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.length, c.setup.length);

    // One byte short of the request: false.
    p->controlReply.pop_back();
    EXPECT_EQ(c.call(out), 0);
  }
}

TEST_F(LibraryTest, DataTestsOutOfRangeAndOutRequests) {
  auto p = usb->Add("usb:1-1");
  int32_t h = lib.OpenDevice3("usb:1-1");
  // 1025 is one above the largest size the table in the previous test accepts. Both directions
  // must refuse it without sending a setup packet.
  EXPECT_EQ(lib.InDataTest(h, 1025), 0);
  EXPECT_EQ(lib.OutDataTest(h, 1025), 0);
  EXPECT_TRUE(p->setups.empty());

  ASSERT_EQ(lib.OutDataTest(h, 100), 1);
  ASSERT_EQ(p->setups.size(), 1u);
  EXPECT_EQ(p->setups[0].requestType, 0x40);
  EXPECT_EQ(p->setups[0].request, 0x81);
  EXPECT_EQ(p->setups[0].length, 100);
  EXPECT_EQ(p->setupData[0].size(), 100u);
  // The fake now reports 99 bytes for a request of 100, and a count that is not exact is a failure
  // even without a transfer error.
  p->controlCountDelta = -1;
  EXPECT_EQ(lib.OutDataTest(h, 100), 0);
  p->controlError = EPIPE;
  EXPECT_EQ(lib.OutDataTest(h, 100), 0);
  EXPECT_EQ(errno, EPIPE);
}

// The write pipe is reset first, so the recorded halts must be Out, then In. The device handle
// names no pipe, so its reset fails with EINVAL and adds no halt.
TEST_F(LibraryTest, ResetsReachTheRightPipe) {
  auto p = usb->Add("usb:1-1");
  int32_t dev = lib.OpenDevice3("usb:1-1");
  int32_t r = lib.OpenReadPipe2("usb:1-1");
  int32_t w = lib.OpenWritePipe2("usb:1-1");
  EXPECT_EQ(lib.ResetPipe(w), 1);
  EXPECT_EQ(lib.ResetPipe(r), 1);
  EXPECT_EQ(lib.ResetPipe(dev), 0);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(p->halts, (std::vector<Pipe>{Pipe::Out, Pipe::In}));
  EXPECT_EQ(lib.ResetDevice(dev), 1);
  EXPECT_EQ(p->resets, 1);
  EXPECT_EQ(lib.DeleteHandshakeEp(dev), 0);
  EXPECT_EQ(errno, ENOTSUP);
}

// ---- overlapped transfers --------------------------------------------------------------------

struct AsyncCase {
  const char* name;
  fake::AsyncPlan plan;
  int cancelAtWait;     // the other thread sets the flag at this wait (0: never)
  int32_t cancelValue;
  int32_t result;
  int32_t reason;       // -1: left untouched
  int32_t error;        // -1: left untouched
  int32_t cancelAfter;  // the flag when the call returns
  bool cancelled;       // the transfer was cancelled and completed before the return
};

// waits is the number of waits that return false first: with 3, the fourth completes the transfer.
// outCount matters only for writes and data only for reads.
fake::AsyncPlan Plan(int waits, int error, size_t outCount, Bytes data = {}, int startError = 0) {
  fake::AsyncPlan p;
  p.waitsBeforeDone = waits;
  p.error = error;
  p.outCount = outCount;
  p.data = std::move(data);
  p.startError = startError;
  return p;
}

TEST_F(LibraryTest, OverlappedWrite) {
  auto p = usb->Add("usb:1-1");
  int32_t w = lib.OpenWritePipeAsync("usb:1-1");
  // Every row writes four bytes, so an outCount of 3 is the short case. A failed start does not
  // clear the fake's cancelled flag, so the "start fails" row must not follow a row that cancels.
  const AsyncCase cases[] = {
      {"complete", Plan(3, 0, 4), 0, 0, 1, -1, -1, 0, false},
      {"short", Plan(0, 0, 3), 0, 0, 0, TORNEL_REASON_SHORT, -1, 0, false},
      {"error", Plan(1, EPIPE, 0), 0, 0, 0, TORNEL_REASON_ERROR, EPIPE, 0, false},
      {"start fails", Plan(0, 0, 0, {}, ENODEV), 0, 0, 0, TORNEL_REASON_START, ENODEV, 0, false},
      {"cancel 1", Plan(-1, 0, 0), 2, 1, 0, TORNEL_REASON_CANCELLED, -1, 0, true},
      {"cancel 2 does not cancel", Plan(5, 0, 4), 2, 2, 1, -1, -1, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t cancel = 0, error = -1, reason = -1;
    p->async = c.plan;
    // The callback holds references to this iteration's locals, so it is removed at the end of the
    // loop body before they go away. For "cancel 1" it sets the flag during wait 2, that wait
    // still returns false, and the transfer can complete only at a wait after the library has
    // cancelled it.
    p->async.onWait = [&, c](int n) {
      if (n == c.cancelAtWait) cancel = c.cancelValue;
    };
    EXPECT_EQ(lib.WriteAsync(w, "abcd", 4, &cancel, &error, &reason), c.result);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(cancel, c.cancelAfter);
    EXPECT_EQ(p->asyncCancelled, c.cancelled);
    // The fake clears asyncCompleted only on a successful start, so after a failed start it still
    // shows the previous row's value.
    if (c.plan.startError == 0) {
      EXPECT_TRUE(p->asyncCompleted);
    }
    p->async.onWait = nullptr;
  }
  int32_t cancel = 0, error = 0, reason = -1;
  int32_t r = lib.OpenReadPipe2("usb:1-1");
  // A handle of the wrong kind is reported like a failed start, with EBADF as the error.
  EXPECT_EQ(lib.WriteAsync(r, "abcd", 4, &cancel, &error, &reason), 0);  // not a write pipe
  EXPECT_EQ(reason, TORNEL_REASON_START);
  EXPECT_EQ(error, EBADF);
  EXPECT_EQ(lib.WriteAsync(w, "abcd", 4, nullptr, &error, &reason), 0);
}

// Unlike a write, a read that delivers fewer bytes than the buffer holds succeeds: three bytes
// into eight give 1. Only a completion with no bytes counts as short.
TEST_F(LibraryTest, OverlappedRead) {
  auto p = usb->Add("usb:1-1");
  int32_t r = lib.OpenReadPipeAsync("usb:1-1");
  const AsyncCase cases[] = {
      {"data", Plan(2, 0, 0, {9, 8, 7}), 0, 0, 1, -1, -1, 0, false},
      {"no bytes", Plan(0, 0, 0), 0, 0, 0, TORNEL_REASON_SHORT, -1, 0, false},
      {"error", Plan(0, EOVERFLOW, 0), 0, 0, 0, TORNEL_REASON_ERROR, EOVERFLOW, 0, false},
      {"start fails", Plan(0, 0, 0, {}, EBUSY), 0, 0, 0, TORNEL_REASON_START, EBUSY, 0, false},
      // Any non-zero flag cancels; the read then ends through its completion error.
      {"cancel 2", Plan(-1, 0, 0), 3, 2, 0, TORNEL_REASON_ERROR, ECANCELED, 0, true},
  };
  for (const auto& c : cases) {
    // The -1 values mark outputs the call has not written, which lets the table tell "left
    // untouched" from a written 0.
    SCOPED_TRACE(c.name);
    int32_t cancel = 0, error = -1, reason = -1, got = -1;
    uint8_t buf[8] = {};
    p->async = c.plan;
    p->async.onWait = [&, c](int n) {
      if (n == c.cancelAtWait) cancel = c.cancelValue;
    };
    EXPECT_EQ(lib.ReadAsync(r, buf, sizeof buf, &got, &cancel, &error, &reason), c.result);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(cancel, c.cancelAfter);
    EXPECT_EQ(p->asyncCancelled, c.cancelled);
    // The count and the first byte are checked only for the row that succeeds, whose data is 9, 8,
    // 7.
    if (c.result) {
      EXPECT_EQ(got, 3);
      EXPECT_EQ(buf[0], 9);
    }
    p->async.onWait = nullptr;
  }
}

// Covers the limits of the format: a single digit is enough, while a missing half, a fifth digit,
// a non-hex character or a minus sign is refused.
TEST(UsbId, Parse) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t vendor, product;
  } cases[] = {
      {"1a2b:0c3d", true, 0x1a2b, 0x0c3d}, {"FFFF:1", true, 0xffff, 1},
      {"", false, 0, 0},                   {"1a2b", false, 0, 0},
      {"1a2b:", false, 0, 0},              {"12345:1", false, 0, 0},
      {"1a2b:0c3g", false, 0, 0},          {"-1:2", false, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto id = ParseUsbId(c.text);
    // Has to be an ASSERT, because the lines below dereference id.
    ASSERT_EQ(id.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(id->vendor, c.vendor);
    EXPECT_EQ(id->product, c.product);
  }
}

}  // namespace
}  // namespace tornel
