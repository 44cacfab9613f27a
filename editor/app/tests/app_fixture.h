/*
 * Gives each test an emptied folder of its own, helpers that write and read files there byte for
 * byte, and a message box backend that records boxes for the test to inspect.
 */
#pragma once
// A scratch folder per test and the message boxes it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::string(QX_TEST_TMP) + "/" + info->test_suite_name() + "_" + info->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(dir + name, std::ios::binary) << text;
  }
  // A missing file reads as an empty string, so use Exists to tell it from an empty one.
  std::string Get(const std::string& name) const {
    std::ifstream in(dir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir + name); }
  // The headline of each box shown so far.
  std::vector<std::string> Headlines() const {
    std::vector<std::string> out;
    for (const auto& s : boxes.shown()) out.push_back(s.box.text.substr(0, s.box.text.find('\n')));
    return out;
  }
  std::string LastBox() const { return boxes.shown().empty() ? std::string() : boxes.last().box.text; }

  std::string dir;
  plat::HeadlessMessageBoxes boxes;
  // Declared after `boxes`, which it refers to, so that it is destroyed first.
  plat::ScopedMessageBoxBackend use{boxes};
};
