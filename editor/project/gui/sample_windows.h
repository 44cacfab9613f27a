#pragma once
// Real windows of the project dialogs on a copy of the bundled sample: an application with the
// 16 standard colours of a colour display, and a fixture that shows a dialog, saves it as a
// screenshot under the build folder (screenshots/<prefix>_<name>.png) and closes it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "editor/project/tests/project_fixture.h"
#include "platform/wx/tests/gui_support.h"

// The application with the 16 standard colours of a colour display in its palette.
class ColourServices : public FakeServices {
 public:
  using FakeServices::FakeServices;
  bool GetDisplayPalette(int colorBits, std::string_view, std::array<plat::ColorRef, 256>& palette) const override {
    static const plat::ColorRef kVga[16] = {
        plat::Rgb(0, 0, 0),       plat::Rgb(0, 0, 128),     plat::Rgb(0, 128, 0),     plat::Rgb(0, 128, 128),
        plat::Rgb(128, 0, 0),     plat::Rgb(128, 0, 128),   plat::Rgb(128, 128, 0),   plat::Rgb(192, 192, 192),
        plat::Rgb(128, 128, 128), plat::Rgb(0, 0, 255),     plat::Rgb(0, 255, 0),     plat::Rgb(0, 255, 255),
        plat::Rgb(255, 0, 0),     plat::Rgb(255, 0, 255),   plat::Rgb(255, 255, 0),   plat::Rgb(255, 255, 255)};
    for (int i = 0; i < 256; ++i) palette[i] = kVga[i % 16];
    return colorBits > 0;
  }
};

class SampleWindowsTest : public ::testing::Test {
 protected:
  // `program` is the copy's folder under the test folder; `prefix` starts the screenshots' names.
  SampleWindowsTest(const std::string& program, std::string prefix)
      : kProgram(QX_TEST_TMP "/" + program), prefix_(std::move(prefix)) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    fs::create_directories(QX_BINARY_DIR "/screenshots");
    // A copy of the sample's program folder, so the checkout stays untouched.
    fs::remove_all(kProgram);
    fs::create_directories(kProgram);
    fs::copy(QX_SOURCE_DIR "/samples", kProgram, fs::copy_options::recursive);
    app = std::make_unique<ColourServices>(kProgram);
  }
  void Shoot(plat::Dialog& d, const std::string& name, const std::function<void()>& prepare = {}) {
    namespace fs = std::filesystem;
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare();
    plat::PumpWxEvents(10);
    std::string path = QX_BINARY_DIR "/screenshots/" + prefix_ + "_" + name + ".png";
    fs::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(d, path)) << path;
    EXPECT_GT(fs::file_size(path), 1000u) << path;
    d.DestroyWindow();
  }

  const std::string kProgram;
  std::unique_ptr<FakeServices> app;

 private:
  std::string prefix_;
};
