/*
 * Checks the picture that shows a document as another display device would. A device is first
 * derived from the panel's depth and kind; painting then picks the document's own palette or a
 * standard one for that device and draws into a surface with a one-dot frame. The tests read
 * single dots of that surface, and the dialog tests go the same way through radio buttons and the
 * refresh button.
 */
#include "editor/view/display_confirm.h"

#include <gtest/gtest.h>

#include "editor/doc/qx_doc.h"
#include "editor/render/library_members.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_display_info.h"
#include "editor/view/tests/view_test_support.h"

namespace {

using view_test::ViewFixture;

// Depths of 8 and 16 give 256 colours and depth 4 gives 16, whatever the kind. At depth 1 the kind
// decides, in upper or lower case, and an unknown kind such as CRT gives no device.
TEST(DisplayDevice, StartsFromThePanelsDepthOrDisplayKind) {
  struct Case {
    int bits;
    const char* kind;
    int device;
  };
  for (Case c : {Case{8, "TFT", kDevice256}, Case{16, "TFT", kDevice256}, Case{4, "EL", kDevice16}, Case{1, "el", kDeviceEL}, Case{1, "LCD", kDeviceLCD},
                 Case{1, "tft", kDeviceMono}, Case{1, "STN", kDeviceMono}, Case{1, "CRT", kDeviceNone}}) {
    EXPECT_EQ(InitialDisplayDevice(c.bits, c.kind), c.device) << c.bits << " " << c.kind;
  }
}

struct DisplayConfirm : ViewFixture {
  DisplayConfirm() {
    // Each standard palette is known by its entry 0.
    GetViewEnvironment().displayPaletteByIndex = [](int index) {
      PaletteTable t{};
      t.fill(0xFFFFFF);
      // A background of 0x0000A2 in a picture therefore means that standard palette 2 was used.
      t[0] = 0x0000A0u + uint32_t(index);
      return t;
    };
  }
  // A screen of a depth whose background (entry 0) is 0x123456.
  static std::unique_ptr<CQxDoc> ScreenOfDepth(int depth) {
    auto doc = std::make_unique<CQxDoc>();
    doc->kind = kDocScreen;
    uint32_t colours[256] = {0x123456};
    doc->content.header.Create("", kFileScreen, kDataFileFormat, 64, 48, 0, uint16_t(depth), 8, 0, colours);
    return doc;
  }
  ScreenDisplayInfo InfoOf(CQxDoc& doc) {
    // The panel has to be set before the setup, which reads it from the environment.
    GetViewEnvironment().panel = ViewPanel{64, 48, 4, 8, "TFT"};
    ScreenDisplayInfo info;
    SetupScreenDisplayInfo(info, doc, GetViewEnvironment());
    return info;
  }
};

TEST_F(DisplayConfirm, SixteenColoursKeepTheScreensOwnPaletteOnlyUpToSixteenColours) {
  struct Case {
    int depth;
    int device;
    ColorRef background;
  };
  for (Case c : {Case{8, kDevice256, 0x123456}, Case{8, kDevice16, 0x0000A2}, Case{4, kDevice16, 0x123456},
                 Case{4, kDeviceEL, 0x0000A0}, Case{4, kDeviceLCD, 0x0000A1}, Case{8, kDeviceMono, 0x0000A4}}) {
    SCOPED_TRACE(testing::Message() << c.depth << " as " << c.device);
    auto doc = ScreenOfDepth(c.depth);
    const ScreenDisplayInfo view = InfoOf(*doc);
    ScreenDisplayInfo copy = view;
    plat::Surface out;
    PaintDisplayConfirm(out, copy, view, *doc, c.device);
    // 64 dots plus the frame on both sides. The screen's dots run from (1,1) to (64,48), and
    // (65,49) is the far corner of the frame.
    ASSERT_EQ(out.width(), 66);
    EXPECT_EQ(out.Get(1, 1), c.background);
    EXPECT_EQ(out.Get(64, 48), c.background);
    EXPECT_EQ(out.Get(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(out.Get(65, 49), plat::kWhite);
  }
}

// The area is 40 dots wide, so the picture is 42. The 10 x 10 square at (100,40) lands on (1,1) to
// (10,10), which leaves (12,12) as background.
TEST_F(DisplayConfirm, PartContentsFromAnAreaOffTheCornerStartAtThePicturesCorner) {
  CQxDoc part;
  part.kind = kDocLibraryPart;
  part.content.header.Create("", kFilePart, kDataFileFormat, 640, 480, 0, 4, 20, 0, nullptr);
  ShapeStyle red;
  red.penColor = 9;
  red.tile = 1;
  red.fore = 9;
  AppendDrawing(part.content.drawings, MakeRectDrawing(Rect16{{100, 40}, {109, 49}}, red));
  const Rect16 area{{100, 40}, {139, 79}};
  ScreenDisplayInfo view;
  SetupScreenDisplayInfo(view, part, GetViewEnvironment(), &area);
  view.zoom = 200;
  ScreenDisplayInfo copy = view;
  plat::Surface out;
  PaintDisplayConfirm(out, copy, view, part, kDevice16);
  EXPECT_EQ(out.width(), 42);
  EXPECT_EQ(out.Get(1, 1), view.palette[9]);
  EXPECT_EQ(out.Get(10, 10), view.palette[9]);
  EXPECT_EQ(out.Get(12, 12), view.palette[0]);
  EXPECT_EQ(copy.zoom, 200u);  // painted at 100 %, the zoom put back
}

TEST_F(DisplayConfirm, DialogStartsOnThePanelsDeviceAndRepaintsOnAnother) {
  auto doc = ScreenOfDepth(8);
  const ScreenDisplayInfo view = InfoOf(*doc);
  // InfoOf has just stored a panel of depth 4, so the depth is raised after it and before the
  // dialog reads it.
  GetViewEnvironment().panel.colorBits = 8;
  CDlgDisplayConfirm dlg("MAIN", 400, 300, view, *doc);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.caption(), "Display confirmation MAIN");
  EXPECT_EQ(dlg.Item(ctl::DisplayConfirmation::Colors256).check(), 1);
  ASSERT_NE(dlg.Item(ctl::DisplayConfirmation::Picture).bitmap(), nullptr);
  EXPECT_EQ(dlg.Item(ctl::DisplayConfirmation::Picture).bitmap()->Get(1, 1), 0x123456u);

  dlg.UserClick(ctl::DisplayConfirmation::Colors16);
  EXPECT_EQ(dlg.device(), kDevice16);
  EXPECT_EQ(dlg.Item(ctl::DisplayConfirmation::Picture).bitmap()->Get(1, 1), 0x0000A2u);

  // Refresh repaints with another redraw phase, so the phase shows that the click had an effect.
  const uint32_t phase = dlg.displayInfo().redrawPhase;
  dlg.UserClick(ctl::DisplayConfirmation::Refresh);
  EXPECT_NE(dlg.displayInfo().redrawPhase, phase);

  // The dialog is centred on the point.
  const plat::Rect r = dlg.windowRect();
  EXPECT_EQ(r.left + r.Width() / 2, 400);
}

TEST_F(DisplayConfirm, APanelNoDeviceFitsShowsNoPicture) {
  auto doc = ScreenOfDepth(4);
  const ScreenDisplayInfo view = InfoOf(*doc);
  // Depth 1 with kind CRT matches no device, which makes the dialog unusable. The null name leaves
  // the caption without a suffix.
  GetViewEnvironment().panel = ViewPanel{64, 48, 1, 8, "CRT"};
  CDlgDisplayConfirm dlg(nullptr, 100, 100, view, *doc);
  plat::OpenDialog open(dlg);
  EXPECT_FALSE(dlg.usable());
  EXPECT_EQ(dlg.caption(), "Display confirmation");
  EXPECT_TRUE(dlg.picture().empty());
}

}  // namespace
