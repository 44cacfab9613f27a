// The built libtornel.so as the loader sees it: loaded by path, its exports bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "usbif/tornel.h"

namespace {

class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = dlopen(TORNEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
  }
  void TearDown() override {
    if (lib) dlclose(lib);
  }
  template <typename Fn>
  Fn* Bind(const char* name) {
    return reinterpret_cast<Fn*>(dlsym(lib, name));
  }
  void* lib = nullptr;
};

TEST_F(Exports, EveryExportBindsByName) {
  // The first fifteen are the ones the loader binds; the rest complete the interface.
  const char* names[] = {
      "zuwaGetDeviceNameList", "zuwaOpenDevice3", "zuwaCloseDevice",
      "zuwaControlTrans_GetClientBufSize", "zuwaControlTrans_QueryRecEnable",
      "zuwaControlTrans_QuerySendEnable", "zuwaOpenReadPipe2", "zuwaCloseReadPipe",
      "zuwaOpenWritePipe2", "zuwaCloseWritePipe", "zuwaRead", "zuwaWrite",
      "zuwaDeviceIoControlResetPipe", "zuwaDeviceIoControlSetRecTimeout",
      "zuwaDeviceIoControlSetSendTimeout",
      "zuwaOpenDevice", "zuwaOpenReadPipe", "zuwaOpenWritePipe",
      "zuwaControlTrans_GetClientType", "zuwaControlTrans_GetStatus",
      "zuwaDeviceIoControlGetSendTimeout", "zuwaDeviceIoControlGetRecTimeout", "zuwaOpenDevice2",
      "zuwaDeviceIoControlResetDevice", "zuwaControlTrans_ClientRecReset",
      "zuwaControlTrans_ClientSendReset", "zuwaDeleteHandshakeEp", "zuwaOpenReadPipeAsync",
      "zuwaOpenWritePipeAsync", "zuwaWriteAsync", "zuwaReadAsync",
      "zuwaControlTrans_InDataTest", "zuwaControlTrans_OutDataTest",
  };
  static_assert(sizeof names / sizeof names[0] == 33);
  for (const char* n : names) EXPECT_NE(dlsym(lib, n), nullptr) << n;
  // Nothing of the implementation leaks out.
  EXPECT_EQ(dlsym(lib, "_ZN6tornel19MakeLibusbTransportEv"), nullptr);
}

TEST_F(Exports, NoPanelAttachedReportsNoneCleanly) {
  // An id no device carries, so the search runs over whatever USB this machine has.
  setenv(TORNEL_USB_ID_ENV, "0000:0000", 1);
  auto list = Bind<decltype(zuwaGetDeviceNameList)>("zuwaGetDeviceNameList");
  auto open = Bind<decltype(zuwaOpenDevice)>("zuwaOpenDevice");
  auto openRead = Bind<decltype(zuwaOpenReadPipe)>("zuwaOpenReadPipe");
  auto open3 = Bind<decltype(zuwaOpenDevice3)>("zuwaOpenDevice3");
  auto openRead2 = Bind<decltype(zuwaOpenReadPipe2)>("zuwaOpenReadPipe2");
  auto close = Bind<decltype(zuwaCloseDevice)>("zuwaCloseDevice");
  auto read = Bind<decltype(zuwaRead)>("zuwaRead");
  ASSERT_TRUE(list && open && openRead && open3 && openRead2 && close && read);

  char names[8][TORNEL_PATH_SIZE];
  int16_t count = -1;
  EXPECT_EQ(list(names, &count, 8), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(open(), TORNEL_INVALID_HANDLE);
  EXPECT_EQ(openRead(), TORNEL_INVALID_HANDLE);
  EXPECT_EQ(open3("usb:1-1"), TORNEL_INVALID_HANDLE);
  EXPECT_EQ(openRead2(nullptr), TORNEL_INVALID_HANDLE);
  EXPECT_EQ(close(TORNEL_INVALID_HANDLE), 0);
  uint32_t got = 0;
  char buf[8];
  EXPECT_EQ(read(1, buf, sizeof buf, &got), 0);

  unsetenv(TORNEL_USB_ID_ENV);  // without an id nothing is searched at all
  EXPECT_EQ(list(names, &count, 8), 1);
  EXPECT_EQ(count, 0);
}

}  // namespace
