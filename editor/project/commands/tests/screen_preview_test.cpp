// The thumbnail list: rendering each kind of file into 128 x 96, fitting, the kept thumbnails,
// the failure reported once after the paint, and the dialog's selection, auto scale and placement.
#include "editor/project/commands/screen_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/common/tests/ui_fixture.h"
#include "editor/project/commands/tests/preview_gaps.h"
#include "editor/res/control_ids.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "platform/ui/backend.h"

namespace {

namespace pv = ctl::PreviewDialog;

namespace fs = std::filesystem;

const Rect16 kAll{{-32000, -32000}, {32000, 32000}};

class Preview : public HeadlessTest {
 protected:
  Preview() : dir(std::string(QX_TEST_TMP) + "/preview/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/") {
    fs::remove_all(dir);
    fs::create_directories(dir);
    info.colorBits = 4;
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(uint8_t(i * 16), uint8_t(255 - i * 16), 0);
    info.palette[0] = plat::kBlack;
    info.palette[3] = plat::Rgb(255, 255, 0);
    info.controlView = 2;
    info.partView = 2;
  }
  // A screen filled with a rectangle of colour 3 over its whole area, with one lamp on it.
  std::string Screen(const std::string& name, int16_t w, int16_t h) {
    auto s = fixtures::Screen(w, h, 4, 16);
    uint32_t own[256] = {};  // the screen's palette is the one the test's display has
    for (size_t i = 0; i < 256; ++i) own[i] = 0x02000000u | info.palette[i];
    s->header.SetPalette(own);
    AppendDrawing(s->drawings, fixtures::Rectangle(Rect16{{0, 0}, {int16_t(w - 1), int16_t(h - 1)}}, 3, 1, 3, 3));
    AppendControl(s->controls, fixtures::Lamp("L", Rect16{{0, 0}, {40, 40}}, 5, 5));
    std::string path = dir + name + ".PAD";
    EXPECT_TRUE(plat::SaveFile(path, EncodeScreenFile(*s, kAll, {})));
    return path;
  }
  // The extent of the colour-3 dots of a thumbnail.
  static std::pair<int, int> Extent(const plat::Surface& s, plat::ColorRef c) {
    int w = 0, h = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.Get(x, y) == c) {
          w = std::max(w, x + 1);
          h = std::max(h, y + 1);
        }
    return {w, h};
  }

  std::string dir;
  ScreenDisplayInfo info;
};

TEST_F(Preview, ThumbnailFitsByAspectOrShowsTheTopLeft) {
  struct Case {
    int16_t w, h;
    bool autoScale;
    int ew, eh;
  } cases[] = {
      {100, 80, true, 100, 80}, {100, 80, false, 100, 80}, {640, 480, true, 128, 96},
      {640, 480, false, 128, 96}, {320, 480, true, 64, 96}, {800, 300, true, 128, 48},
  };
  for (const Case& c : cases) {
    std::string path = Screen("S", c.w, c.h);
    Thumbnail t = RenderThumbnail("S", path, c.autoScale, info);
    ASSERT_EQ(t.status, Thumbnail::kRendered);
    ASSERT_EQ(t.picture.width(), 128);
    ASSERT_EQ(t.picture.height(), 96);
    EXPECT_EQ(Extent(t.picture, info.palette[3]), std::make_pair(c.ew, c.eh)) << c.w << "x" << c.h << " " << c.autoScale;
    EXPECT_EQ(t.picture.Get(127, 95) == plat::kBlack, c.ew < 128 || c.eh < 96) << c.w << "x" << c.h;
  }
  EXPECT_EQ(info.zoom, 100u);
  EXPECT_TRUE(ui.boxes.shown().empty());
}

// The panel's palette has white at 11 and yellow at 15, magenta at 3; a screen whose own palette
// has white at 15 and teal at 3 is shown white and teal, as its window shows it.
TEST_F(Preview, AScreenIsShownInItsOwnColours) {
  static const uint32_t kPanel16[16] = {0x000000, 0x00007F, 0x7F0000, 0xFF00FF, 0x007F00, 0x00FFFF, 0x7F7F00, 0x7F7F7F,
                                        0x000001, 0x5F608F, 0x9F9FCF, 0xFFFFFF, 0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00};
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t c = kPanel16[i % 16];
    info.palette[i] = plat::Rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  auto s = fixtures::Screen(128, 96, 4, 16);
  uint32_t own[256] = {};
  own[0] = 0x02000080u;  // dark red background
  own[3] = 0x02808000u;  // teal: blue 80, green 80
  own[15] = 0x02FFFFFFu;
  s->header.SetPalette(own);
  AppendDrawing(s->drawings, fixtures::Rectangle(Rect16{{0, 0}, {63, 47}}, 15, 1, 15, 15));
  AppendDrawing(s->drawings, fixtures::Rectangle(Rect16{{64, 0}, {127, 47}}, 3, 1, 3, 3));
  ASSERT_TRUE(plat::SaveFile(dir + "OWN.PAD", EncodeScreenFile(*s, kAll, {})));
  for (bool autoScale : {true, false}) {
    Thumbnail t = RenderThumbnail("OWN", dir + "OWN.PAD", autoScale, info);
    ASSERT_EQ(t.status, Thumbnail::kRendered);
    EXPECT_EQ(t.picture.Get(30, 20), plat::kWhite) << "colour 15";
    EXPECT_EQ(t.picture.Get(100, 20), plat::Rgb(0x00, 0x80, 0x80)) << "colour 3";
    EXPECT_EQ(t.picture.Get(30, 80), plat::Rgb(0x80, 0x00, 0x00)) << "colour 0";
  }
}

TEST_F(Preview, ScreenControlsAreNotDrawn) {
  Thumbnail t = RenderThumbnail("S", Screen("S", 128, 96), true, info);
  EXPECT_EQ(Extent(t.picture, info.palette[5]), std::make_pair(0, 0));
}

TEST_F(Preview, UnreadableFilesAndOtherKinds) {
  EXPECT_EQ(RenderThumbnail("X", dir + "MISSING.PAD", true, info).status, Thumbnail::kNoSize);
  ASSERT_TRUE(plat::SaveFile(dir + "NOTE.TXT", plat::Bytes{'a'}));
  EXPECT_EQ(RenderThumbnail("X", dir + "NOTE.TXT", true, info).status, Thumbnail::kNoSize);
  // A header that reads but a body that does not.
  plat::Bytes damaged = *plat::LoadFile(Screen("D", 100, 80));
  damaged.resize(DataFileHeader::kSize + 1024 + 20);
  ASSERT_TRUE(plat::SaveFile(dir + "D.PAD", damaged));
  Thumbnail t = RenderThumbnail("D", dir + "D.PAD", true, info);
  EXPECT_EQ(t.status, Thumbnail::kContentInvalid);
  EXPECT_EQ(Extent(t.picture, info.palette[3]), std::make_pair(0, 0));
  EXPECT_TRUE(ui.boxes.shown().empty());  // the renderer itself shows nothing
}

TEST_F(Preview, DialogRendersEachRowOnceAndReportsADamagedFileOnceAfterThePaint) {
  Screen("A", 640, 480);
  plat::Bytes damaged = *plat::LoadFile(Screen("D", 100, 80));
  damaged.resize(DataFileHeader::kSize + 1024 + 20);
  ASSERT_TRUE(plat::SaveFile(dir + "D.PAD", damaged));
  uint32_t stored = 7;
  ui.OnModal(ctl::dlg::PreviewDialog, [&](plat::Dialog& d) {
    auto& p = static_cast<CDlgPreview&>(d);
    EXPECT_EQ(p.caption(), "Preview Screen");
    EXPECT_FALSE(d.Item(1).enabled());
    EXPECT_EQ(d.Item(pv::AutoScale).check(), 0);
    const plat::Control& list = d.Item(pv::PreviewList);
    ASSERT_EQ(list.count(), 2);
    for (int pass = 0; pass < 3; ++pass) {
      plat::Surface row = list.Paint(1, 300, kPreviewRowHeight);
      EXPECT_EQ(row.Get(2, 2), plat::kBlack);  // the border in palette colour 0
    }
    EXPECT_TRUE(ui.boxes.shown().empty());  // nothing from inside the drawing
    ui.Advance(10);
    ASSERT_EQ(ui.boxes.shown().size(), 1u);
    EXPECT_NE(ui.boxes.last().box.text.find("E236: Screen file invalid."), std::string::npos);
    list.Paint(1, 300, kPreviewRowHeight);
    ui.Advance(10);
    EXPECT_EQ(ui.boxes.shown().size(), 1u);

    // A selected row carries a red frame; OK follows the selection.
    plat::Surface row = list.Paint(0, 300, kPreviewRowHeight, plat::kItemSelected);
    EXPECT_EQ(row.Get(0, 50), plat::Rgb(255, 0, 0));
    EXPECT_EQ(row.Get(299, 50), plat::Rgb(255, 0, 0));
    plat::Surface cleared = list.Paint(0, 300, kPreviewRowHeight, 0, plat::kDrawSelect);
    EXPECT_EQ(cleared.Get(0, 50), plat::kWhite);
    d.UserClick(1);
    EXPECT_TRUE(d.IsOpen());
    d.UserSelect(pv::PreviewList, 0);
    EXPECT_TRUE(d.Item(1).enabled());
    d.UserClick(pv::AutoScale);
    d.UserClick(1);
  });
  {
    CDlgPreview dlg("Screen", nullptr, &info, 0, PreviewSettings{[] { return 0u; }, [&](uint32_t v) { stored = v; }});
    EXPECT_EQ(dlg.AddItem("A", dir + "A.PAD"), 0);
    EXPECT_EQ(dlg.AddItem("D", dir + "D.PAD"), 1);
    EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    EXPECT_EQ(dlg.selection, 0);
  }
  EXPECT_EQ(stored, 1u);  // auto scale was switched on and is kept
}

// The names come as the records keep them (the code page); the list's rows carry them as the
// file system shows them.
TEST_F(Preview, JapaneseScreenNamesReachTheListInUtf8) {
  ui.OnModal(ctl::dlg::PreviewDialog, [&](plat::Dialog& d) {
    const plat::Control& list = d.Item(pv::PreviewList);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.ItemText(0), "水位表示");
    EXPECT_EQ(list.ItemText(1), "竹");
    d.UserClick(plat::kIdCancel);
  });
  CDlgPreview dlg("Screen", nullptr, &info, 0, {});
  dlg.AddItem("\x90\x85\x88\xCA\x95\x5C\x8E\xA6", dir + "A.PAD");
  dlg.AddItem("\x92\x7C", dir + "B.PAD");
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
}

TEST_F(Preview, InitialSelectionEnablesOkAndPlacementTakesTheCallersCornerAndHeight) {
  Screen("A", 640, 480);
  const plat::Rect place{100, 50, 400, 650};
  ui.OnModal(ctl::dlg::PreviewDialog, [&](plat::Dialog& d) {
    EXPECT_TRUE(d.Item(1).enabled());
    EXPECT_EQ(d.Item(pv::PreviewList).curSel(), 0);
    const plat::Rect& r = d.windowRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.bottom, 650);
  });
  CDlgPreview dlg("Screen", &place, &info, 1, {});
  dlg.AddItem("A", dir + "A.PAD");
  dlg.initialSelection = 0;
  dlg.DoModal();
}

// Placed over a taller or a shorter caller, the check box and the buttons keep their distance from
// the bottom edge in pixels, whatever a dialog unit measures; the list takes up the difference.
TEST_F(Preview, PlacedDialogKeepsItsButtonsInside) {
  Screen("A", 640, 480);
  // Pixels between each control's bottom and the dialog's bottom edge.
  const auto gaps = PreviewBottomGaps;
  std::vector<int> unplaced;
  ui.OnModal(ctl::dlg::PreviewDialog, [&](plat::Dialog& d) { unplaced = gaps(d); });
  CDlgPreview plain("Screen", nullptr, &info, 0, {});
  plain.AddItem("A", dir + "A.PAD");
  plain.DoModal();
  ASSERT_EQ(unplaced.size(), 3u);
  for (int height : {600, 250}) {
    const plat::Rect place{100, 50, 400, 50 + height};
    ui.OnModal(ctl::dlg::PreviewDialog, [&](plat::Dialog& d) {
      const std::vector<int> g = gaps(d);
      for (size_t i = 0; i < g.size(); ++i)
        EXPECT_NEAR(g[i], unplaced[i], 2) << "height " << height << ", control " << i;
    });
    CDlgPreview dlg("Screen", &place, &info, 1, {});
    dlg.AddItem("A", dir + "A.PAD");
    dlg.DoModal();
  }
}

}  // namespace
