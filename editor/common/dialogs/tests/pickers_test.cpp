/*
 * Drives the placement helper and the list, bit, icon and file dialogs through a headless user
 * interface. Some tests register a handler with OnModal that plays the user while DoModal runs;
 * others hold the dialog open with OpenDialog, so they can click and look at it step by step.
 * Results are read from the dialog's public fields after OK or Cancel.
 */
#include "editor/common/dialogs/pickers.h"

#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace bb = ctl::BitBrowse;
namespace br = ctl::Browse;
namespace icon = ctl::SelectIcon;

class Pickers : public HeadlessTest {};

TEST_F(Pickers, PlacementAlignsAndKeepsInsideTheScreen) {
  // The last two cases depend on this size. A window 150 wide at x 1000 would end at 1150, so it
  // moves left by 126 to 874; one 100 high at y 700 would end at 800, so it moves up by 60 to 640.
  ui.SetScreenClientArea(plat::Size{1024, 740});
  struct Case {
    int x, y, alignment;
    plat::Rect expected;
  } cases[] = {
      {100, 50, 0, {500, 500, 650, 600}},   // the template's place: no move
      {100, 50, 1, {100, 50, 250, 150}},    // left edge at x
      {100, 50, 2, {25, 50, 175, 150}},     // centred on x
      {100, 50, 3, {-50, 50, 100, 150}},    // right edge at x, no lower clamp
      {1000, 50, 1, {874, 50, 1024, 150}},  // moved left to fit
      {10, 700, 1, {10, 640, 160, 740}},    // moved up to fit
  };
  for (const auto& c : cases) {
    plat::Window w;
    // A fresh window at the same place for each case, so that alignment 0 shows up as a rectangle
    // left unchanged.
    w.MoveWindow(plat::Rect{500, 500, 650, 600});
    PlaceAtPoint(w, c.x, c.y, c.alignment);
    EXPECT_EQ(w.windowRect(), c.expected) << c.x << "," << c.y << "," << c.alignment;
  }
}

TEST_F(Pickers, BrowseListsTheTextsAndGivesTheChosenIndex) {
  ui.OnModal(ctl::dlg::Browse, [](plat::Dialog& d) {
    EXPECT_EQ(d.windowRect().right, 300);  // right edge at x
    plat::Control& list = d.Item(br::List);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.ItemText(2), "C");
    d.UserClick(plat::kIdOk);  // nothing selected: stays open
    EXPECT_TRUE(d.IsOpen());
    d.UserSelect(br::List, 1);
    d.UserClick(plat::kIdOk);
  });
  CDlgBrowse browse(300, 100, 3, {"A", "B", "C"});
  // -1 stands for no choice, which keeps it apart from index 0, the first text.
  EXPECT_EQ(browse.selected, -1);
  EXPECT_EQ(browse.DoModal(), plat::kIdOk);
  EXPECT_EQ(browse.selected, 1);
}

TEST_F(Pickers, DoubleClickInTheListActsAsOk) {
  ui.OnModal(ctl::dlg::Browse, [](plat::Dialog& d) { d.UserDoubleClick(br::List, 2); });
  CDlgBrowse browse(0, 0, 0, {"A", "B", "C"});
  EXPECT_EQ(browse.DoModal(), plat::kIdOk);
  EXPECT_EQ(browse.selected, 2);
}

TEST_F(Pickers, BitBrowseShowsAndRebuildsTheValue) {
  // 0x8001 sets just the two end bits and reads the same from either side, so the position check
  // and the clicks further down are what fix the bit order.
  CDlgBitBrowse bits(0, 0, 0, 0x8001);
  plat::OpenDialog open(bits);
  for (int bit = 0; bit < 16; ++bit) {
    const plat::Control& b = bits.Item(CDlgBitBrowse::BitButton(bit));
    bool set = bit == 0 || bit == 15;
    EXPECT_EQ(b.text(), set ? "1" : "0") << bit;
    EXPECT_EQ(b.check(), set ? 1 : 0) << bit;
  }
  // Bit 15 is the leftmost button, bit 0 the rightmost.
  EXPECT_LT(bits.Item(bb::Bit15).pos().left, bits.Item(bb::Bit0).pos().left);
  EXPECT_EQ(CDlgBitBrowse::BitButton(15), 1099u);
  bits.UserClick(CDlgBitBrowse::BitButton(4));
  EXPECT_EQ(bits.Item(CDlgBitBrowse::BitButton(4)).text(), "1");
  bits.UserClick(CDlgBitBrowse::BitButton(15));
  EXPECT_EQ(bits.Item(CDlgBitBrowse::BitButton(15)).text(), "0");
  bits.UserClick(plat::kIdOk);
  EXPECT_EQ(bits.result(), plat::kIdOk);
  // From 0x8001, setting bit 4 gives 0x8011 and clearing bit 15 leaves 0x0011.
  EXPECT_EQ(bits.value, 0x0011);
}

TEST_F(Pickers, BitBrowseOkWithoutChangesKeepsTheValue) {
  ui.OnModal(ctl::dlg::BitBrowse, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  CDlgBitBrowse bits(10, 10, 1, 0x8001);
  EXPECT_EQ(bits.DoModal(), plat::kIdOk);
  EXPECT_EQ(bits.value, 0x8001);
}

TEST_F(Pickers, SelectIconLaysOutRowsOfEightAndNeedsASelection) {
  // Ten pictures make the layout wrap: with eight to a row, index 9 = 1 * 8 + 1 lands in the
  // second row and second column, for both picture sizes.
  plat::ImageList small{plat::Size{16, 16}, std::vector<plat::Surface>(10, plat::Surface(16, 16))};
  plat::ImageList big{plat::Size{32, 32}, std::vector<plat::Surface>(10, plat::Surface(32, 32))};
  SetAppIconLists(&small, &big);
  CDlgSelectIcon dlg;
  plat::OpenDialog open(dlg);
  plat::Control& list = dlg.Item(icon::Icons);
  ASSERT_EQ(list.rowCount(), 10);
  EXPECT_EQ(list.RowText(9, 0), "0009");
  EXPECT_EQ(list.rows()[9].image, 9);
  EXPECT_EQ(list.imageList(false), &small);
  EXPECT_EQ(list.rows()[9].position, (plat::Point{1 * 64, 1 * 24}));
  dlg.UserClick(icon::BigIcons);
  EXPECT_EQ(list.imageList(false), &big);
  EXPECT_EQ(list.rowCount(), 10);
  EXPECT_EQ(list.rows()[9].position, (plat::Point{1 * 80, 1 * 40}));
  dlg.UserClick(plat::kIdOk);
  EXPECT_TRUE(dlg.IsOpen());
  dlg.UserSelect(icon::Icons, 9);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.iconIndex, 9);
  // The dialog's list was seen to use these very objects by address, and they end with this
  // function, so the pointers are taken back first.
  SetAppIconLists(nullptr, nullptr);
}

TEST_F(Pickers, SelectIconCancelLeavesNoChoice) {
  CDlgSelectIcon dlg;
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
  EXPECT_EQ(dlg.iconIndex, -1);
}

TEST_F(Pickers, IconItemRoutines) {
  CDlgSelectIcon dlg;
  plat::OpenDialog open(dlg);
  plat::Control& list = dlg.Item(icon::Icons);
  // Clears whatever the dialog's set-up put there, so the inserted item is row 0.
  list.DeleteAllRows();
  InsertIconItem(list, 4);
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.RowText(0, 0), "");
  SetIconItemImage(list, 12);
  EXPECT_EQ(list.rows()[0].image, 12);
}

TEST_F(Pickers, SelectFileUsesTheEditorsTitleAndButton) {
  // One answer for two dialogs: the first takes it and ends with OK, the second finds none and
  // ends with Cancel.
  ui.QueueFileAnswer("/p/MAIN.PAD");
  // The last argument is the title; null gives the default "Select file", while a text, as in the
  // second dialog, replaces it.
  CDlgSelectFile own(true, "PAD", nullptr, 0, "Screen (*.PAD)|*.PAD||", nullptr);
  EXPECT_EQ(own.DoModal(), plat::kIdOk);
  EXPECT_EQ(own.GetPathName(), "/p/MAIN.PAD");
  EXPECT_EQ(ui.fileDialogs().back().title, "Select file");
  EXPECT_EQ(ui.fileDialogs().back().okText, "Select(&S)");
  CDlgSelectFile titled(false, "TXT", "A.TXT", 0, "", "Output file");
  EXPECT_EQ(titled.DoModal(), plat::kIdCancel);
  EXPECT_EQ(ui.fileDialogs().back().title, "Output file");
  EXPECT_FALSE(ui.fileDialogs().back().open);
}

}  // namespace
