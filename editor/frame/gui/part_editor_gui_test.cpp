// The editor on the sample with MAIN in its screen window, in real windows: "Edit contents of
// parts" chosen from the menu bar on the selected PUMP1 opens the part's contents editor over the
// part; screenshot under the build folder (screenshots/part_contents_editor.png).
#include <gtest/gtest.h>

#include "editor/doc/qx_doc.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/qx_wnd.h"
#include "editor/res/command_ids.h"
#include "editor/view/screen_view.h"
#include "model/slot_table.h"
#include "platform/wx/tests/gui_support.h"

// The leak check's suppressions come with main_frame_gui_test.cpp, linked into the same program.

namespace {

TEST(PartEditorGui, ContentsEditorOpensOverThePart) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  const std::string dir = CopySampleProgram("part_editor");

  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  {
    CQxApp app(dir + "QX");
    AppWiring wiring(app);
    ASSERT_EQ(StartEditor(app, ui, {"/V", "SAMPLE", "MAIN"}, &wiring), 1);
    auto& frame = *static_cast<CMainFrame*>(app.frame());
    plat::PumpWxEvents(20);
    CQxView* screenView = wiring.ActiveView();
    ASSERT_NE(screenView, nullptr);
    CQxDoc& doc = *screenView->GetDocument();
    int pump = -1;
    for (int i = 0; i < doc.content.parts.count; ++i)
      if (GetPartName(doc.content.parts.slots[size_t(i)]) == "PUMP1") pump = i;
    ASSERT_GE(pump, 0);
    screenView->SelectPart(pump);
    plat::PumpWxEvents(3);

    ASSERT_TRUE(ui.SendMenu(frame, cmd::EditPartContents));
    plat::PumpWxEvents(20);
    CQxView* view = wiring.ActiveView();
    ASSERT_NE(view, screenView);
    ASSERT_NE(view, nullptr);
    CQxDoc& part = *view->GetDocument();
    EXPECT_EQ(part.owner, &doc);
    EXPECT_EQ(CQxWnd::FrameOf(&part)->caption(), "MAIN.PUMP1");
    // The part's corner shows at the same place on the screen in both windows.
    Rect16 box;
    GetPartBounds(doc.content.parts.slots[size_t(pump)], box);
    EXPECT_EQ(view->ViewPointToScreen(part.area.tl), screenView->ViewPointToScreen(box.tl));
    EXPECT_FALSE(view->hasHScroll() || view->hasVScroll());
    EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/part_contents_editor.png"));

    frame.UserClose();
    plat::PumpWxEvents(5);
    EXPECT_FALSE(frame.created());
  }
}

}  // namespace
