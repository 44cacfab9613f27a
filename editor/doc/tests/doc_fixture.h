#pragma once
// A headless editor for the document tests: a scratch folder, recorded message boxes and model
// reports, a headless clipboard, and a fresh document environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/doc/qx_doc.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "platform/ui/headless.h"
#include "platform/ui/message_box.h"

class DocTest : public ::testing::Test {
 protected:
  DocTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::string(QX_TEST_TMP) + "/" + info->test_suite_name() + "_" + info->name() + "/";
    // Files left by an earlier run would otherwise satisfy checks that a save wrote something, or
    // fail those that it wrote nothing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GetDocEnvironment() = DocEnvironment{};
    // Saving a screen can start a compile, which needs a project and build data. A test that wants
    // it sets this back to true.
    GetDocEnvironment().compile = false;
  }
  // The environment outlives the test, and its callbacks may capture the fixture or locals of the
  // test, so they are dropped here.
  ~DocTest() override { GetDocEnvironment() = DocEnvironment{}; }

  // The headline of each box shown so far.
  std::vector<std::string> Headlines() const {
    std::vector<std::string> out;
    // Text without a line break is taken whole, as substr accepts npos as a length.
    for (const auto& s : boxes.shown()) out.push_back(s.box.text.substr(0, s.box.text.find('\n')));
    return out;
  }

  // A screen document of the given size holding the fixture's screen.
  static std::unique_ptr<CQxDoc> ScreenDoc(int16_t w = 320, int16_t h = 240, uint16_t pitch = 16) {
    auto d = std::make_unique<CQxDoc>();
    d->kind = kDocScreen;
    d->name = d->memberName = "MAIN";
    d->content.header = fixtures::Screen(w, h, 4, pitch)->header;
    d->loaded = 1;
    return d;
  }
  static std::unique_ptr<CQxDoc> PartDoc(int16_t w = 160, int16_t h = 120, uint16_t pitch = 20) {
    auto d = std::make_unique<CQxDoc>();
    d->kind = kDocLibraryPart;
    d->name = d->memberName = "PART1";
    d->content.header = fixtures::LibraryPart(w, h, 4, pitch)->header;
    d->loaded = 1;
    return d;
  }
  static std::unique_ptr<CQxDoc> TextureDoc(int16_t w = 100, int16_t h = 100) {
    auto d = std::make_unique<CQxDoc>();
    d->kind = kDocLibraryTexture;
    d->name = d->memberName = "TEX1";
    d->content.header = fixtures::Texture(w, h)->header;
    d->loaded = 1;
    return d;
  }
  // A one-part library image to place as arrangement parts.
  static const LibraryPartData& SmallPart() {
    // Built on first use and shared by later calls, hence handed out as const.
    static auto part = [] {
      auto p = fixtures::LibraryPart(40, 40);
      AppendDrawing(p->drawings, fixtures::Rectangle(Rect16{{0, 0}, {39, 39}}));
      return p;
    }();
    return *part;
  }
  static void AddPart(CQxDoc& d, const char* name, Rect16 box, bool removable, uint16_t type = kPartSingle,
                      uint16_t group = 0) {
    AppendPart(d.content.parts, fixtures::Part(name, box, SmallPart(), type));
    // A part is appended at the end, so the last slot is the new one.
    PartSlot& s = d.content.parts.slots[size_t(d.content.parts.count - 1)];
    SetPartRemovable(s, removable ? 1 : 0);
    SetPartGroupNumber(s, group);
  }
  static void SelectAll(CQxDoc& d, bool on = true) {
    // Selecting adds the box bit and keeps others such as kSlotBeingEdited; deselecting clears
    // only the bits of the kSlotSelected mask.
    auto set = [&](ElementSlot& s) { s.flags = on ? uint16_t(s.flags | kSlotSelectedBox) : uint16_t(s.flags & ~kSlotSelected); };
    for (int i = 0; i < d.content.drawings.count; ++i) set(d.content.drawings.slots[size_t(i)]);
    for (int i = 0; i < d.content.controls.count; ++i) set(d.content.controls.slots[size_t(i)]);
    for (int i = 0; i < d.content.parts.count; ++i) set(d.content.parts.slots[size_t(i)]);
  }
  static plat::Bytes FileOf(const CQxDoc& d) {
    // Wide enough that elements are not dropped for lying outside the area, yet within int16_t.
    const Rect16 all{{-32000, -32000}, {32000, 32000}};
    return EncodeScreenFile(d.content, all, {});
  }
  static std::vector<std::string> PartNames(const CQxDoc& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.content.parts.count; ++i) out.push_back(GetPartName(d.content.parts.slots[size_t(i)]));
    return out;
  }

  std::string dir;
  plat::HeadlessUi ui;
  // Declared after the backend it refers to, so it is built later and destroyed earlier. The same
  // holds for the message boxes.
  plat::ScopedUiBackend useUi{ui};
  plat::HeadlessMessageBoxes boxes;
  plat::ScopedMessageBoxBackend useBoxes{boxes};
  fixtures::ReportLog reports;
};
