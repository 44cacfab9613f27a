// The library as the editor loads it: the built file opened by its path and its exports called by
// name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/base/file.h"
#include "restore/draxel.h"
#include "restore/tests/earlier_fixtures.h"

namespace {

TEST(DraxelLibrary, ExportsWorkThroughTheLoadedLibrary) {
  // RTLD_NOW resolves the library's symbols at load, so a missing dependency fails here with a
  // dlerror() text, not later in the middle of a call.
  void* lib = dlopen(DRAXEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // dlsym() finds a plain name only if the export is unmangled, and nothing checks the cast: both
  // signatures must be kept in step with the library by hand.
  auto single = reinterpret_cast<int32_t (*)(INFO*)>(dlsym(lib, "Ov3to5Single"));
  auto restore = reinterpret_cast<int32_t (*)(OVR_ENV*, int32_t)>(dlsym(lib, "Ov3Restore"));
  ASSERT_NE(single, nullptr);
  ASSERT_NE(restore, nullptr);

  std::string dir = std::string(QX_TEST_TMP) + "/load/";
  fx::MakeFolders(dir);
  fx::Save(dir + "OLD.SRV", fx::Srv({{1, "MAIN"}}, {}, {}));
  auto info = std::make_unique<INFO>();
  *info = INFO{};
  info->width = 320;
  info->height = 240;
  std::snprintf(info->source, sizeof info->source, "%sOLD.SRV", dir.c_str());
  std::snprintf(info->destination, sizeof info->destination, "%sNEW.TXT", dir.c_str());
  EXPECT_EQ(single(info.get()), 1);
  auto reg = plat::LoadFile(dir + "NEW.REG");
  ASSERT_TRUE(reg);
  // One registered screen and no texts or textures: the section heads are written even when
  // nothing stands below them.
  EXPECT_EQ(std::string(reg->begin(), reg->end()), "[PAD]\r\n0001=MAIN\r\n\r\n[STR]\r\n\r\n[TEX]\r\n\r\n");

  std::snprintf(info->source, sizeof info->source, "%sOLD.XYZ", dir.c_str());
  EXPECT_EQ(single(info.get()), 0);

  auto env = std::make_unique<OVR_ENV>();
  *env = OVR_ENV{};
  env->sourceFolder = dir.c_str();
  env->systemFile = "MISSING.CFG";
  EXPECT_EQ(restore(env.get(), 0), OVR_RESULT_ERROR);
  // rfind() with position 0 is a prefix test, so the rest of the message is left open.
  EXPECT_EQ(std::string(env->message).rfind("Environment file(MISSING.CFG)", 0), 0u);
  dlclose(lib);
}

}  // namespace
