// The stand-in USB interface library as the loader sees it (loaded by path, bound by name),
// talking to a simulated panel served on a thread of the test.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/simpanel/usb/sim_wire.h"
#include "tools/simpanel/usb_server.h"
#include "usbif/tornel.h"

namespace simpanel {
namespace {

namespace fs = std::filesystem;

// Ends with a slash, so a library's file name can be appended directly.
const std::string kDir = std::string(QX_BINARY_DIR) + "/tools/simpanel/usb/";

// Every export of the USB interface library.
const char* const kExports[] = {
    "zuwaGetDeviceNameList", "zuwaOpenDevice3", "zuwaCloseDevice",
    "zuwaControlTrans_GetClientBufSize", "zuwaControlTrans_QueryRecEnable",
    "zuwaControlTrans_QuerySendEnable", "zuwaOpenReadPipe2", "zuwaCloseReadPipe",
    "zuwaOpenWritePipe2", "zuwaCloseWritePipe", "zuwaRead", "zuwaWrite",
    "zuwaDeviceIoControlResetPipe", "zuwaDeviceIoControlSetRecTimeout",
    "zuwaDeviceIoControlSetSendTimeout", "zuwaOpenDevice", "zuwaOpenReadPipe",
    "zuwaOpenWritePipe", "zuwaControlTrans_GetClientType", "zuwaControlTrans_GetStatus",
    "zuwaDeviceIoControlGetSendTimeout", "zuwaDeviceIoControlGetRecTimeout", "zuwaOpenDevice2",
    "zuwaDeviceIoControlResetDevice", "zuwaControlTrans_ClientRecReset",
    "zuwaControlTrans_ClientSendReset", "zuwaDeleteHandshakeEp", "zuwaOpenReadPipeAsync",
    "zuwaOpenWritePipeAsync", "zuwaWriteAsync", "zuwaReadAsync", "zuwaControlTrans_InDataTest",
    "zuwaControlTrans_OutDataTest",
};

TEST(StandInLibrary, HasTheExportsOfTheRealOne) {
  // A name dropped from the list by accident would go unchecked; the fixed count stops the build
  // instead.
  static_assert(sizeof kExports / sizeof kExports[0] == 33);
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
  // two libraries' equal names out of the global scope.
  void* full = dlopen((kDir + "libtornel_sim.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  void* partial = dlopen((kDir + "libtornel_sim_partial.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(full, nullptr) << dlerror();
  ASSERT_NE(partial, nullptr) << dlerror();
  for (const char* name : kExports) {
    EXPECT_NE(dlsym(full, name), nullptr) << name;
    // The variant for the loader's check lacks exactly one of the entry points it binds.
    EXPECT_EQ(dlsym(partial, name) == nullptr,
              std::string(name) == "zuwaDeviceIoControlSetSendTimeout")
        << name;
  }
  dlclose(partial);
  dlclose(full);
}

// Loads the library for each test and points it at a socket of the test's own. No panel listens
// until StartPanel, so a test can also look at the library without one. The serving thread works
// on `panel`: set its fields before StartPanel and read them after StopPanel.
class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = dlopen((kDir + "libtornel_sim.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    fs::create_directories(QX_TEST_TMP);
    // The test's name keeps the sockets of different tests apart.
    socket = std::string(QX_TEST_TMP) + "/s-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A socket's path has room for about 100 bytes; a deep build folder gets one in /tmp.
    if (socket.size() >= 100) {
      char temp[] = "/tmp/qx-usb-XXXXXX";
      // mkdtemp writes the final name over the X's, so temp has to be a writable array and not a
      // pointer to a literal.
      ASSERT_NE(mkdtemp(temp), nullptr);
      socketDir = temp;
      socket = socketDir + "/s";
    }
    // SocketPath reads the variable at each use, so setting it after the library is loaded is
    // early enough.
    setenv(usb::kSocketEnv, socket.c_str(), 1);
  }
  // Runs even when an assertion in SetUp failed, hence the check of lib. The panel stops first, so
  // that its thread is gone before the folder is removed.
  void TearDown() override {
    StopPanel();
    if (lib) dlclose(lib);
    unsetenv(usb::kSocketEnv);
    if (!socketDir.empty()) fs::remove_all(socketDir);
  }
  // If Listen fails, the assertion returns before a thread exists; StopPanel copes with that.
  void StartPanel() {
    auto s = UsbServer::Listen(socket, panel);
    ASSERT_TRUE(s) << s.error();
    server = std::move(*s);
    thread = std::thread([this] {
      while (!stop) server->Serve(5);
    });
  }
  // The thread uses server, so it is joined before server is destroyed. A second call finds
  // nothing to join, which lets a test stop the panel itself before TearDown does. `stop` stays
  // set, so a panel is started once per test.
  void StopPanel() {
    stop = true;
    if (thread.joinable()) thread.join();
    server.reset();
  }
  // Fn is the function type taken from the header with decltype, so calls are checked against the
  // declaration although the address comes from dlsym. A missing name is recorded without ending
  // the test; tests check HasFailure before they call anything.
  template <typename Fn>
  Fn* Bind(const char* name) {
    auto* fn = reinterpret_cast<Fn*>(dlsym(lib, name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }

  void* lib = nullptr;
  std::string socket;
  std::string socketDir;
  UsbPanel panel;  // touched by the serving thread only while it runs
  std::unique_ptr<UsbServer> server;
  std::atomic<bool> stop{false};
  std::thread thread;
};

TEST_F(StandIn, ReachesThePanelThroughTheSocket) {
  // Two different sizes, so that swapped values would show. receiveSize comes back as rx, and
  // sendSize as tx, the limit for a write.
  panel.receiveSize = 4096;
  panel.sendSize = 2048;
  StartPanel();
  auto list = Bind<decltype(zuwaGetDeviceNameList)>("zuwaGetDeviceNameList");
  auto open3 = Bind<decltype(zuwaOpenDevice3)>("zuwaOpenDevice3");
  auto sizes = Bind<decltype(zuwaControlTrans_GetClientBufSize)>("zuwaControlTrans_GetClientBufSize");
  auto inTest = Bind<decltype(zuwaControlTrans_InDataTest)>("zuwaControlTrans_InDataTest");
  auto outTest = Bind<decltype(zuwaControlTrans_OutDataTest)>("zuwaControlTrans_OutDataTest");
  auto openRead = Bind<decltype(zuwaOpenReadPipe2)>("zuwaOpenReadPipe2");
  auto openWrite = Bind<decltype(zuwaOpenWritePipe2)>("zuwaOpenWritePipe2");
  auto write = Bind<decltype(zuwaWrite)>("zuwaWrite");
  auto read = Bind<decltype(zuwaRead)>("zuwaRead");
  auto setRec = Bind<decltype(zuwaDeviceIoControlSetRecTimeout)>("zuwaDeviceIoControlSetRecTimeout");
  auto readAsync = Bind<decltype(zuwaReadAsync)>("zuwaReadAsync");
  auto resetPipe = Bind<decltype(zuwaDeviceIoControlResetPipe)>("zuwaDeviceIoControlResetPipe");
  auto close = Bind<decltype(zuwaCloseDevice)>("zuwaCloseDevice");
  // Stops here if any name was missing, after all of them have been reported and before a null
  // pointer is called.
  ASSERT_FALSE(HasFailure());

  char names[8][TORNEL_PATH_SIZE];
  int16_t count = 0;
  ASSERT_EQ(list(names, &count, 8), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(names[0]), usb::kDevicePrefix + socket);
  int32_t dev = open3(names[0]);
  ASSERT_GT(dev, 0);
  uint16_t rx = 0, tx = 0;
  ASSERT_EQ(sizes(dev, &rx, &tx), 1);
  EXPECT_EQ(rx, 4096);
  EXPECT_EQ(tx, 2048);
  EXPECT_EQ(inTest(dev, 100), 1);
  EXPECT_EQ(outTest(dev, 10), 1);

  int32_t r = openRead(names[0]);
  int32_t w = openWrite(names[0]);
  ASSERT_GT(r, 0);
  ASSERT_GT(w, 0);
  // One packet a write and a read, with its boundaries.
  const std::string cwd = "\x01" "CWD\t\\Storage Card\t";
  // cwd is put together from two literals because C is a hexadecimal digit: in one literal,
  // "\x01CWD" would begin with the single byte 0x1C.
  ASSERT_EQ(write(w, cwd.data(), static_cast<uint32_t>(cwd.size())), 1);
  uint8_t buf[4096];
  uint32_t got = 0;
  ASSERT_EQ(read(r, buf, sizeof buf, &got), 1);
  // The reply is type 20 (0x14), code 49 (0x31), a zero byte and 15 characters of text, 18 bytes
  // in all. The length is given because the zero byte would otherwise end the expected string.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got),
            std::string("\x14\x31\x00" "1048576\t262144\t", 18));
  // A packet larger than the panel takes does not go through.
  std::string big(2049, '\x02');
  // 2049 bytes is one more than the sendSize of 2048.
  EXPECT_EQ(write(w, big.data(), static_cast<uint32_t>(big.size())), 0);

  // Nothing to read: the read waits its time-out (set through the write pipe) and fails.
  ASSERT_EQ(setRec(w, 30), 1);
  // Only a lower bound is checked, so a slow machine cannot fail the test.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read(r, buf, sizeof buf, &got), 0);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  // A read that timed out leaves the pipe usable: the reset still gets its answer.
  EXPECT_EQ(resetPipe(r), 1);

  // An overlapped read that nothing answers ends when another thread sets the cancel flag.
  ASSERT_EQ(setRec(w, 0), 1);
  // reason starts at -1 so that a value written by the library can be told from an untouched one.
  int32_t cancel = 0, error = 0, reason = -1, n = 0;
  std::thread canceller([&] {
    // Gives the read time to start, so the flag is meant to meet a transfer already waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // cancel is a plain int32_t that the library reads on another thread, so the store goes
    // through atomic_ref.
    std::atomic_ref<int32_t>(cancel).store(5);
  });
  EXPECT_EQ(readAsync(r, buf, sizeof buf, &n, &cancel, &error, &reason), 0);
  // The lambda refers to cancel on this stack, and destroying a thread that is still joinable
  // would end the process.
  canceller.join();
  EXPECT_EQ(reason, TORNEL_REASON_ERROR);
  EXPECT_EQ(error, ECANCELED);

  close(r);
  close(w);
  close(dev);
  // Joining the serving thread first makes it sound to read panel.commands here. The command is
  // kept without its leading type byte 1.
  StopPanel();
  EXPECT_EQ(panel.commands, std::vector<std::string>{"CWD\t\\Storage Card\t"});
}

TEST_F(StandIn, APanelThatGoesAwayFailsCleanly) {
  auto list = Bind<decltype(zuwaGetDeviceNameList)>("zuwaGetDeviceNameList");
  auto openRead = Bind<decltype(zuwaOpenReadPipe2)>("zuwaOpenReadPipe2");
  auto read = Bind<decltype(zuwaRead)>("zuwaRead");
  auto close = Bind<decltype(zuwaCloseReadPipe)>("zuwaCloseReadPipe");
  ASSERT_FALSE(HasFailure());
  char names[8][TORNEL_PATH_SIZE];
  // Starts at -1, so the 0 expected below must have been written by the call.
  int16_t count = -1;
  ASSERT_EQ(list(names, &count, 8), 1);
  // Having no device is not a failure: the call returns 1 with a count of 0.
  EXPECT_EQ(count, 0);  // no panel listening

  StartPanel();
  ASSERT_EQ(list(names, &count, 8), 1);
  ASSERT_EQ(count, 1);
  int32_t r = openRead(names[0]);
  ASSERT_GT(r, 0);
  // The pipe stays open while the panel's end goes away, so the read must report ENODEV at once
  // and not wait for a packet.
  StopPanel();
  uint8_t buf[16];
  uint32_t got = 0;
  EXPECT_EQ(read(r, buf, sizeof buf, &got), 0);
  EXPECT_EQ(errno, ENODEV);
  close(r);
  ASSERT_EQ(list(names, &count, 8), 1);
  // The list is made anew by connecting each time, so the panel found earlier is not remembered.
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace simpanel
