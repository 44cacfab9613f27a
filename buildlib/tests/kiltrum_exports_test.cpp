// Loads the built library the way the editor's process does and drives its exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/kiltrum.h"

namespace {

namespace fs = std::filesystem;

class Library : public testing::Test {
 protected:
  void SetUp() override {
    handle = dlopen(KILTRUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle) dlclose(handle);
  }
  template <typename F>
  F* Export(const char* name) {
    return reinterpret_cast<F*>(dlsym(handle, name));
  }
  void* handle = nullptr;
};

TEST_F(Library, ExportsTheEntryPointsOnly) {
  for (const char* name : {"MakePadtoPob99", "MakePadtoPob", "MakeYraData99", "MakeYraData",
                           "DeviceOperation99", "DeviceOperation", "KeepYraDataOutputs99", "TakeBuildInput", "BuildInputStatus",
                           "BeginYraData99", "ContinueYraData99", "StopYraData99", "CheckDevice99"})
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  EXPECT_EQ(dlsym(handle, "KiltrumVersion"), nullptr);
  EXPECT_EQ(dlsym(handle, "_ZN7kiltrum9BufAppendERNS_10GrowBufferEPKvj"), nullptr)
      << "inner routines stay hidden";
}

TEST_F(Library, DeviceOperationWithoutChangesIsDone) {
  kiltrum::test::ProjectFixture p(QX_TEST_TMP "/devop");
  auto* op = Export<int(DEV_LIST99*)>("DeviceOperation99");
  ASSERT_NE(op, nullptr);
  DEV_ENTRY rows[1] = {};
  DEV_LIST99 list{};
  list.project = p.proj;
  list.count = 0;
  list.entries = rows;
  EXPECT_EQ(op(&list), 1);
  EXPECT_EQ(op(nullptr), 0);
  // A changed row of a first-generation project without its device data file: the re-mapping
  // fails before any screen is read and writes no log.
  std::strcpy(rows[0].originalDevice, "001~D1");
  std::strcpy(rows[0].newDevice, "002~D1");
  list.count = 1;
  list.project.ext.panelModel = 300;
  EXPECT_EQ(op(&list), 0);
  std::ifstream err(p.outputDir + "DEVICE.ERR");
  EXPECT_FALSE(err.good());
}

TEST_F(Library, ScreenBuildReportsThroughItsLog) {
  kiltrum::test::ProjectFixture p(QX_TEST_TMP "/screen");
  auto* make = Export<int(const char*, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*)>(
      "MakePadtoPob99");
  ASSERT_NE(make, nullptr);
  p.proj.ext.logReset = 1;
  std::string pad = p.projectDir + "MAIN.PAD";
  EXPECT_EQ(make(pad.c_str(), &p.proj, nullptr, nullptr, nullptr, nullptr), 0);
  std::ifstream log(p.outputDir + "COMPILE.ERR", std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("\r\n"), std::string::npos) << "one line, ending in CR LF";
}

// A project name names the project's files in its output folder: one that holds a separator or
// is "." or ".." is refused by every entry point with a line in the log, and nothing is written
// outside the output folder.
TEST_F(Library, AProjectNameThatIsAPathIsRefused) {
  kiltrum::test::ProjectFixture p(QX_TEST_TMP "/path-name");
  auto* screen = Export<int(const char*, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*)>("MakePadtoPob99");
  auto* project = Export<int(MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*, MKC_LIB*, MKC_BMPPAD*)>(
      "MakeYraData99");
  auto* plain = Export<int(MKC_PROJ*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*, MKC_LIB*, MKC_BMPPAD*)>("MakeYraData");
  ASSERT_TRUE(screen && project && plain);
  const std::string pad = p.projectDir + "MAIN.PAD";
  for (const char* name : {"../DEMO", "..\\DEMO", "SUB/DEMO", "..", "."}) {
    SCOPED_TRACE(name);
    fs::remove(p.outputDir + "COMPILE.ERR");
    p.proj.head.projectName = name;
    p.proj.ext.logReset = 1;
    EXPECT_EQ(screen(pad.c_str(), &p.proj, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(project(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(plain(&p.proj.head, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    std::ifstream log(p.outputDir + "COMPILE.ERR", std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(std::string("Project name ") + name + " refused"), std::string::npos) << text.str();
  }
  // Nothing but the log in the output folder, nothing at all beside it.
  for (const auto& e : fs::recursive_directory_iterator(p.base)) {
    if (e.is_regular_file()) {
      EXPECT_EQ(e.path().string(), p.outputDir + "COMPILE.ERR");
    }
  }
}

// A device is checked as a screen's build checks it, by the project's PLC type (connection option
// 0) and the panel model's generation; the two generations share the control device rules.
TEST_F(Library, CheckDeviceTakesWhatTheBuildTakes) {
  auto* check = Export<int(const MKC_PROJ99*, const char*)>("CheckDevice99");
  ASSERT_NE(check, nullptr);
  struct Case {
    const char* code;
    const char* device;
    int valid;
  };
  const Case cases[] = {
      {"90", "01~D1234", 1},  {"90", "01~d1234", 1},  {"90", "32~T1000", 1}, {"90", "1~D1234", 1},
      {"90", "01~QQ99", 0},   {"90", "QQ99", 0},      {"90", "00~D1234", 0}, {"90", "33~D1234", 0},
      {"90", "01~", 0},       {"90", "", 0},          {"90", "0001~D1234", 0},
      {"90", "01~D12345678901234567", 0},
      {"99", "01~V5", 1},     {"99", "01~4.C9999", 1}, {"99", "01~QQ99", 0}, {"99", "AB~V5", 0},
      {"99", "00~MTBL(5)", 1},
      {"..", "01~D1234", 0},  {"ZZ", "01~D1234", 0},
  };
  for (uint32_t model : {410u, 300u}) {
    for (const Case& c : cases) {
      kiltrum::test::ProjectFixture p(QX_TEST_TMP "/check-device", model, c.code);
      EXPECT_EQ(check(&p.proj, c.device), c.valid) << model << " " << c.code << " " << c.device;
    }
  }
  kiltrum::test::ProjectFixture p(QX_TEST_TMP "/check-device", 410, "90");
  EXPECT_EQ(check(nullptr, "01~D1234"), 0);
  EXPECT_EQ(check(&p.proj, nullptr), 0);
  EXPECT_FALSE(fs::exists(p.outputDir + "COMPILE.ERR"));
  EXPECT_FALSE(fs::exists(p.outputDir + "DEVICE.ERR"));
}

}  // namespace
