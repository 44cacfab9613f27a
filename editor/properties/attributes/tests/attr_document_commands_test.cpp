/*
 * Drives the screen and library commands of the editor against an in-memory view, with scripted
 * answers in place of a user. The fixture loads a sample screen document and gives it a 320 x 240
 * area and 16 colours. A test then registers a handler for a dialog, calls PrintDocument or
 * ShowPropertyDialog, and looks at what the call left in the view, the document and the log
 * folder. Handlers run inside those calls, so they must be registered first. Paths and display
 * settings stay in the view between calls, which the tests with a second dialog rely on.
 */
#include "editor/properties/attributes/attr_document_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/doc/qx_doc.h"
#include "editor/properties/attributes/tests/attr_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FakeView : public DocumentView {
 public:
  CQxDoc doc;
  ScreenDisplayInfo info;
  std::string log;
  std::vector<std::string> printed;
  int refreshes = 0, fits = 0;
  CQxDoc& Document() override { return doc; }
  ScreenDisplayInfo& Display() override { return info; }
  plat::Size PanelSize() const override { return {320, 240}; }
  std::string MemberText() const override { return "PUMP.BPL"; }
  std::string LogFolder() const override { return log; }
  void FitParentToScreen() override { ++fits; }
  void OnRefresh() override { ++refreshes; }
  bool DrawDocument(plat::Surface& out) override {
    // The area's corners are inclusive, so right 319 and bottom 239 need a surface of 320 x 240.
    // Left and top are not subtracted, which fits areas that start at 0, 0.
    out = plat::Surface(info.area.right() + 1, info.area.bottom() + 1, info.palette[2]);
    return true;
  }
  int RunListPrinter(const std::string& listText) override {
    printed.push_back(listText);
    return 1;
  }
};

class DocumentCommands : public AttrTest {
 protected:
  void SetUp() override {
    // The trailing slash matters because the tests append bare file names to this path.
    view.log = std::string(QX_TEST_TMP) + "/doc/LOG/";
    // Clearing the folder keeps files of an earlier run from satisfying the checks on written
    // output.
    fs::remove_all(view.log);
    fs::create_directories(view.log);
    view.doc.kind = 1;
    ASSERT_EQ(view.doc.ReadDocumentFile(std::string(QX_SOURCE_DIR) + "/samples/SAMPLE/MAIN.PAD"), 1);
    view.info.colorBits = 4;
    view.info.area = Rect16{{0, 0}, {319, 239}};
    // 4 colour bits mean 16 colours; the 256 slots repeat them, so slot 17 holds the same colour
    // as slot 1.
    for (int i = 0; i < 256; ++i) view.info.palette[static_cast<size_t>(i)] = palette[static_cast<size_t>(i % 16)];
  }
  FakeView view;
};

TEST_F(DocumentCommands, EnablingFollowsTheDocumentKindAndOwner) {
  CQxDoc screen, part, texture, contents;
  screen.kind = 1;
  part.kind = 2;
  texture.kind = 3;
  contents.kind = 2;
  // An owned document follows its owner: kind 2 alone gets the library commands, but with a screen
  // as owner it gets the screen ones.
  contents.owner = &screen;
  struct {
    const CQxDoc* doc;
    bool screenCommands, libraryCommands;
  } cases[] = {{&screen, true, false}, {&part, false, true}, {&texture, false, true}, {&contents, true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.doc->IsCommandEnabled(cmd::ScreenProperty), c.screenCommands);
    EXPECT_EQ(c.doc->IsCommandEnabled(cmd::ScreenPrint), c.screenCommands);
    EXPECT_EQ(c.doc->IsCommandEnabled(cmd::LibraryProperty), c.libraryCommands);
    EXPECT_EQ(c.doc->IsCommandEnabled(cmd::LibraryPrint), c.libraryCommands);
  }
  contents.owner = nullptr;
}

TEST_F(DocumentCommands, PrintingAnUnnamedScreenProposesNonameAndRemembersThePaths) {
  view.doc.name.clear();
  ui.OnModal(ctl::dlg::PrintScreen, [this](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PrintScreen::BitmapFile).text(), view.log + "NONAME.BMP");
    EXPECT_EQ(d.Item(ctl::PrintScreen::ListingFile).text(), view.log + "NONAME.TXT");
    EXPECT_GT(d.Item(ctl::PrintScreen::Names).rowCount(), 0) << "every arrangement part is listed";
    EXPECT_EQ(d.Item(ctl::PrintScreen::Names).SelectedCount(), d.Item(ctl::PrintScreen::Names).rowCount());
    d.UserSetText(ctl::PrintScreen::BitmapFile, view.log + "PIC.BMP");
    d.UserSetText(ctl::PrintScreen::ListingFile, view.log + "INFO.TXT");
    d.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(PrintDocument(view, cmd::ScreenPrint), 1);
  EXPECT_EQ(view.imagePath, view.log + "PIC.BMP");
  EXPECT_EQ(view.textPath, view.log + "INFO.TXT");
  ASSERT_EQ(view.printed.size(), 1u);
  // The printer gets paths, not contents: the listing first, then the bitmap, each ended by CR LF.
  EXPECT_EQ(view.printed[0], view.log + "INFO.TXT\r\n" + view.log + "PIC.BMP\r\n");
  std::string bmp = Read(view.log + "PIC.BMP");
  ASSERT_GT(bmp.size(), 26u);
  // A BMP file keeps its width at byte 18, low byte first: 320 is 0x140, stored as 0x40, 0x01.
  // Neither byte has its top bit set, so a signed char does not disturb the sum.
  EXPECT_EQ(bmp[18] | (bmp[19] << 8), 320) << "the area's width";
  std::string text = Read(view.log + "INFO.TXT");
  EXPECT_NE(text.find("Screen document"), std::string::npos);
  // A second print in the same view must propose the path accepted before instead of NONAME.BMP.
  ui.OnModal(ctl::dlg::PrintScreen,
             [this](plat::Dialog& d) { EXPECT_EQ(d.Item(ctl::PrintScreen::BitmapFile).text(), view.log + "PIC.BMP"); });
  PrintDocument(view, cmd::ScreenPrint);
}

TEST_F(DocumentCommands, AFailedWriteIsReportedAndThePathsStayRemembered) {
  ui.OnModal(ctl::dlg::PrintScreen, [this](plat::Dialog& d) {
    // SetUp creates just the log folder, so this path has no parent folder and the write fails.
    d.UserSetText(ctl::PrintScreen::BitmapFile, view.log + "missing/folder/PIC.BMP");
    d.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(PrintDocument(view, cmd::ScreenPrint), 0);
  EXPECT_TRUE(view.printed.empty());
  EXPECT_NE(ui.boxes.shown().back().box.text.find("E237: Print failed."), std::string::npos);
  EXPECT_EQ(view.imagePath, view.log + "missing/folder/PIC.BMP");
}

TEST_F(DocumentCommands, ScreenPaletteComesBackOnlyForSixteenOrMoreColours) {
  ui.OnModal(ctl::dlg::PropertyScreen, [](plat::Dialog& d) {
    d.UserSelect(ctl::PropertyScreen::Palette, 3);
    d.UserSetPosition(ctl::PropertyScreen::Red, 64);
    d.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(ShowPropertyDialog(view, cmd::ScreenProperty), 1);
  EXPECT_EQ(plat::RedOf(view.info.palette[3]), 255u);
  EXPECT_EQ(view.doc.modified, 1u);
  EXPECT_EQ(view.refreshes, 1);
  // One bit gives two colours: the palette control is disabled, and OK must then leave the view's
  // palette as it was.
  view.info.colorBits = 1;
  const auto before = view.info.palette;
  ui.OnModal(ctl::dlg::PropertyScreen, [](plat::Dialog& d) {
    EXPECT_FALSE(d.Item(ctl::PropertyScreen::Palette).enabled());
    d.UserClick(plat::kIdOk);
  });
  ShowPropertyDialog(view, cmd::ScreenProperty);
  EXPECT_EQ(view.info.palette, before);
  EXPECT_EQ(ShowPropertyDialog(view, cmd::LibraryProperty), 0) << "not for a screen";
}

TEST_F(DocumentCommands, LibraryPartPropertyEmptiesTheUndoHistoryEvenWithoutChanges) {
  view.doc.kind = 2;
  view.doc.name = "PUMP";
  view.doc.backgroundTexture = "BRICK";
  view.doc.backgroundColor = 4;
  view.info.area = Rect16{{0, 0}, {99, 59}};
  // One undo entry and a cleared modified flag make the effect of a plain OK visible: the flag
  // becomes 1 and the history empty.
  view.doc.undo.Push(UndoEntry{});
  view.doc.modified = 0;
  ui.OnModal(ctl::dlg::PropertyLibraryPart, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PropertyLibraryPart::File).text(), "PUMP.BPL");
    EXPECT_EQ(d.Item(ctl::PropertyLibraryPart::Texture).text(), "BRICK");
    EXPECT_EQ(d.Item(ctl::PropertyLibraryPart::Color).curSel(), 4);
    d.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(ShowPropertyDialog(view, cmd::LibraryProperty), 1);
  EXPECT_EQ(view.doc.modified, 1u);
  EXPECT_EQ(view.doc.undo.Size(), 0);
  EXPECT_EQ(view.fits, 0) << "the area did not change";
  ui.OnModal(ctl::dlg::PropertyLibraryPart, [](plat::Dialog& d) {
    // 199 lies within the 320-wide panel, so OK accepts it; the right edge moves from 99, and that
    // change brings the one fit.
    d.UserSetText(ctl::PropertyLibraryPart::Right, "199");
    d.UserClick(plat::kIdOk);
  });
  ShowPropertyDialog(view, cmd::LibraryProperty);
  EXPECT_EQ(view.info.area.right(), 199);
  EXPECT_EQ(view.fits, 1);
}

}  // namespace
