/*
 * Loads the built library the way a host would and reaches its routines by name alone. The fixture
 * opens the library before each test and closes it afterwards, so bound pointers are valid only
 * within one test. One test looks up the exported names, and the other calls a few of them to show
 * that the signatures and results hold across the boundary.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "panellink/tests/fake_runtime.h"

namespace {

// The runtime's way in: load the library by path and bind its routines by name.
class LoadedLibrary : public ::testing::Test {
 protected:
  // RTLD_NOW resolves undefined functions at once, so a missing one fails here and not at a later
  // call. RTLD_LOCAL keeps the library's names out of the global scope.
  void SetUp() override {
    handle_ = dlopen(QUELVO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, when there is no handle to
    // close.
    if (handle_ != nullptr) dlclose(handle_);
  }
  template <typename F>
  F* Bind(const char* name) {
    // F is not checked against the exported routine, so it must match exactly. A missing name
    // gives null, which callers have to test before calling.
    return reinterpret_cast<F*>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

TEST_F(LoadedLibrary, ExportsEveryRoutineOfTheThreeLinks) {
  for (const char* routine : {"rd_", "fck_", "lck_", "lgt_", "wtdtst_"}) {
    for (const char* kind : {"cmp", "cpu", "eth"}) {
      const std::string name = std::string(routine) + kind;
      if (name == "rd_cmp") continue;  // the ASCII link has no receiver of its own
      EXPECT_NE(dlsym(handle_, name.c_str()), nullptr) << name;
    }
  }
  // The routines behind the exports stay inside.
  EXPECT_EQ(dlsym(handle_, "_ZN6quelvo12hex4_to_wordEPKh"), nullptr);
}

TEST_F(LoadedLibrary, RoutinesCalledByName) {
  using Receive = int32_t(void*, uint8_t*, int32_t, int32_t, const QUELVO_SERVICES*);
  using Fill = int32_t(uint8_t*, int32_t, const uint16_t*, const QUELVO_SERVICES*);
  using Station = int32_t(int32_t, const uint8_t*, int32_t);
  auto* rdEth = Bind<Receive>("rd_eth");
  auto* wtdtstCpu = Bind<Fill>("wtdtst_cpu");
  auto* lckCmp = Bind<Station>("lck_cmp");
  auto* lckEth = Bind<Station>("lck_eth");
  ASSERT_TRUE(rdEth && wtdtstCpu && lckCmp && lckEth);

  const QUELVO_SERVICES services = quelvo_test::Services();
  quelvo_test::FakeLink link({0x80, 0x00, 0x01, 0x00, 0x1D});
  uint8_t buffer[16] = {};
  EXPECT_EQ(rdEth(&link, buffer, sizeof buffer, 0, &services), 5);

  uint8_t request[16] = {0x00, 0x00, 0x07, 0x00, 0x1D, 0x10, 0x20};
  const uint16_t words[] = {0x1234, 0xABCD};
  // The capacity of 16 covers the 13 bytes that L = 7 becomes on this link, L + 6.
  EXPECT_EQ(wtdtstCpu(request, sizeof request, words, &services), 13);

  const auto frame = quelvo_test::Bytes("::12#");
  EXPECT_EQ(lckCmp(0x12, frame.data(), 5), 1);
  EXPECT_EQ(lckCmp(0x21, frame.data(), 5), 0);
  // There is no station to compare on this link: the result is 1 even with a null frame of length
  // 0.
  EXPECT_EQ(lckEth(0x21, nullptr, 0), 1);
}

}  // namespace
