/*
 * Sets up a complete, isolated library world for one test. The constructor empties a scratch
 * folder, fills the project index with classes but no members, and points the global library
 * environment at objects the fixture owns. Tests then write part and texture files with the
 * helpers; AddPart also enters its file in the index. The headless backend is active for the
 * fixture's lifetime and records message boxes, which Headlines and LastBox read back. Because the
 * environment is global and holds raw pointers into the fixture, the destructor resets it.
 */
#pragma once
// A headless library for the dialog tests: a scratch program folder with library files made in
// code, a project whose index names them, the settings and icon lists, and the library
// environment pointing at them. Message boxes and dialogs are answered by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/app_settings.h"
#include "editor/projectdata/project.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/library/library_lists.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "platform/ui/headless.h"

class LibraryTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSwitches = 10000000, kRound = 11000000, kLamps = 10100000, kBig = 10200001;

  LibraryTest() {
    InstallDialogCheckMessages();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names keep the folders of different tests apart. The closing slash is
    // needed because later paths are joined by plain concatenation.
    dir = std::string(QX_TEST_TMP) + "/" + info->test_suite_name() + "_" + info->name() + "/";
    std::filesystem::remove_all(dir);
    for (const char* f : {"LIB/APT", "LIB/TEX", "LIB/BMP", "PROJ"}) std::filesystem::create_directories(dir + f);
    for (int i = 0; i < 16; ++i) {
      small.images.emplace_back(16, 16, plat::Rgb(10 * i, 100, 200));
      big.images.emplace_back(32, 32, plat::Rgb(10 * i, 100, 200));
    }
    project.libraryFolder = dir + "LIB/";
    project.name = "TEST";
    project.panel = "410";
    project.panelColorBits = 8;
    project.SetFolder(dir + "PROJ/");
    LibraryIndex& lib = project.library;
    lib.AddClass(kSwitches, 0, "Switches", 4, kLibraryParts);
    lib.AddClass(kRound, kSwitches, "Round", 4, kLibraryParts);
    lib.AddClass(kLamps, 0, "Lamps", 5, kLibraryParts);
    lib.AddClass(kBig, 0, "Big", 6, kLibraryParts);
    // Reuses the number of the "Switches" part class: classes are told apart by kind as well as
    // number, so ItemOf needs both.
    lib.AddClass(kSwitches, 0, "Walls", 0, kLibraryTextures);
    LibraryEnvironment& env = GetLibraryEnvironment();
    // Starting from a default environment drops hooks, such as a screen chooser, that an earlier
    // test may have installed.
    env = LibraryEnvironment{};
    env.project = &project;
    env.settings = &settings;
    env.libraryFolder = project.libraryFolder;
    env.smallIcons = &small;
    env.bigIcons = &big;
  }
  ~LibraryTest() override {
    GetLibraryEnvironment() = LibraryEnvironment{};
    plat::SetInvalidInputReporter(nullptr);
  }

  // A library part file of w x h holding a filled rectangle of colour index `colour`.
  std::string PartFile(const std::string& name, int16_t w = 60, int16_t h = 40, uint16_t colour = 2,
                       const std::string& comment = "") {
    // Corners are inclusive, so a 60 x 40 part gets a rectangle from (0, 0) to (59, 39).
    auto part = fixtures::LibraryPart(w, h, 4, 16, comment);
    AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {int16_t(w - 1), int16_t(h - 1)}}, colour, 1,
                                                      colour, colour));
    const std::string path = dir + "LIB/APT/" + name + ".APT";
    EXPECT_TRUE(plat::SaveFile(path, fixtures::PartImage(*part)));
    return path;
  }
  std::string TextureFile(const std::string& name, int16_t w = 40, int16_t h = 20) {
    auto tex = fixtures::Texture(w, h);
    AppendDrawing(tex->drawings, fixtures::Line({0, 0}, {int16_t(w - 1), 0}, 3));
    AppendDrawing(tex->drawings, fixtures::Rectangle(Rect16{{0, 0}, {int16_t(w - 1), int16_t(h - 1)}}, 2));
    const std::string path = dir + "LIB/TEX/" + name + ".TEX";
    EXPECT_TRUE(plat::SaveFile(path, EncodeTextureFile(*tex, {0, 0})));
    return path;
  }
  // Adds a part member with its file.
  void AddPart(const std::string& name, uint32_t cls, uint16_t colour = 2) {
    project.library.AddMember(name, cls, PartFile(name, 60, 40, colour, "comment of " + name), kLibraryParts);
  }
  plat::TreeItem ItemOf(uint32_t cls, uint32_t kind = kLibraryParts) {
    return GetLibraryEnvironment().Memory(kind, cls).item;
  }
  std::vector<std::string> Headlines() const {
    std::vector<std::string> out;
    // A text without a line break is taken whole, since find then returns npos.
    for (const auto& s : ui.boxes.shown()) out.push_back(s.box.text.substr(0, s.box.text.find('\n')));
    return out;
  }
  std::string LastBox() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }
  static std::vector<std::string> RowNames(const plat::Control& list) {
    std::vector<std::string> out;
    for (int r = 0; r < list.rowCount(); ++r) out.push_back(list.RowText(r, 0));
    return out;
  }

  std::string dir;
  plat::HeadlessUi ui;
  // Refers to ui, so it must stay declared after it: members are built in this order and destroyed
  // in reverse.
  plat::ScopedUiBackend use{ui};
  plat::ImageList small{{16, 16}, {}}, big{{32, 32}, {}};
  AppSettings settings;
  Project project;
};
