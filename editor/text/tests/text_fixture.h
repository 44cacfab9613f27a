/*
 * Gives each test an emptied folder named after it, a project with two functions, and a text
 * environment built from the fixture's own members. The constructor swaps that environment in for
 * the process's one and the destructor puts the saved one back. A test sets its answers in fake()
 * before the code under test calls parseFunction, then reads there what FakeParse received.
 */
#pragma once
// A headless editor with a project of a few functions and a fake grammar check.
#include <filesystem>
#include <string>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/tests/ui_fixture.h"
#include "editor/text/text_env.h"

class TextTest : public HeadlessTest {
 protected:
  TextTest() {
    folder = std::string(QX_TEST_TMP) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "OBJ");
    project.name = "P";
    project.panel = "450";
    project.SetFolder(folder);
    project.functions.Append("FUNCTION ABS%(A%)\r\nEND FUNCTION\r\n", 0, "ABS%, 1, 0, 1, 0");
    project.functions.Append("FUNCTION TWICE%(A%)\r\nTWICE% = A% * 2\r\nEND FUNCTION\r\n", 1, "TWICE%, 1, 0, 1, 0");
    env.project = &project;
    env.build = &ctx;
    env.briefList = &brief;
    env.listViewStates = &states;
    env.parseFunction = &FakeParse;
    // The record is static and outlives a test, so answers and call counts of the previous test
    // are cleared here.
    fake() = {};
    saved_ = GetTextEnvironment();
    GetTextEnvironment() = env;
  }
  // Runs before the members are destroyed, so the process environment does not keep pointers to
  // them.
  ~TextTest() override { GetTextEnvironment() = saved_; }

  // What the fake grammar check answers: its result and the declaration it hands back.
  struct Fake {
    int result = 1;
    std::string name;
    int argumentCount = 0;
    int calls = 0;
    std::string body;
    std::string log;
  };
  static Fake& fake() {
    static Fake f;
    return f;
  }
  static int FakeParse(const char* errorPath, FNC_ENTRY* f, MKC_PROJ*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*,
                       MKC_LIB*) {
    Fake& k = fake();
    ++k.calls;
    k.body = f->body;
    k.log = errorPath;
    // A name longer than the entry's field is cut to fit, with its closing zero.
    std::snprintf(f->name, sizeof f->name, "%s", k.name.c_str());
    f->kind = 1;
    f->argumentCount = static_cast<uint16_t>(k.argumentCount);
    return k.result;
  }

  std::string folder;
  Project project;
  PanelModel panel{"450", "QX-450", 640, 480, 20, "TFT", 8};
  std::string programFolder = "/nonexistent/", systemFolder = "/nonexistent/SYSTEM/";
  // Reads panel.colorBits while the members are initialised, so panel must stay declared above it.
  BuildContext ctx{&project, &panel, panel.colorBits, &programFolder, &systemFolder, 1};
  int brief = 0;
  std::map<uint32_t, ListViewState> states;
  TextEnvironment env;

 private:
  TextEnvironment saved_;
};
