// The preview button's geometry and drawing, and browsing a class by its pictures.
#include "editor/library/lib_select.h"
#include "editor/library/preview_button.h"
#include "editor/library/tests/library_fixture.h"
#include "editor/library/tests/display_info.h"
#include "editor/res/control_ids.h"
#include "platform/ui/backend.h"

namespace {

namespace sel = ctl::LibrarySelect;

// The expected numbers follow one pattern: the box is the button less 8 by 6 pixels, up to a
// largest size that depends on the mode, and its corner is half of what is left plus one. For mode
// 2 at 300 x 200 the box stops at 192 x 144, so x0 = (300 - 192) / 2 + 1 = 55 and y0 = (200 - 144)
// / 2 + 1 = 29.
TEST(PreviewButton, BoxGeometry) {
  struct Case {
    uint32_t mode;
    int w, h;
    int bw, bh, x0, y0;
  } cases[] = {
      {2, 170, 110, 162, 104, 5, 4}, {2, 300, 200, 192, 144, 55, 29}, {1, 128, 96, 120, 90, 5, 4},
      {1, 200, 150, 128, 96, 37, 28},
  };
  for (const Case& c : cases) {
    int x0, y0, bw, bh;
    CLibPreviewButton::PreviewBox(c.mode, c.w, c.h, x0, y0, bw, bh);
    EXPECT_EQ(bw, c.bw) << c.w;
    EXPECT_EQ(bh, c.bh) << c.w;
    EXPECT_EQ(x0, c.x0) << c.w;
    EXPECT_EQ(y0, c.y0) << c.w;
  }
  // The last two arguments of FitSize go in as the box and come back as the picture's size, so
  // they are set again for each case. 400 x 100 shrinks by 128 / 400 to 128 x 32, and 100 x 400 by
  // 96 / 400 to 24 x 96. A 50 x 30 picture is not enlarged, and without scaling each side is just
  // cut at the box.
  struct Fit {
    bool scale;
    int sw, sh, bw, bh;
  } fits[] = {{true, 50, 30, 50, 30}, {true, 400, 100, 128, 32}, {true, 100, 400, 24, 96}, {false, 400, 100, 128, 96}};
  for (const Fit& f : fits) {
    int bw = 128, bh = 96;
    CLibPreviewButton::FitSize(f.scale, f.sw, f.sh, bw, bh);
    EXPECT_EQ(bw, f.bw) << f.sw << "x" << f.sh;
    EXPECT_EQ(bh, f.bh) << f.sw << "x" << f.sh;
  }
}

// Paints preview buttons onto a surface in memory, without opening a dialog, and judges the result
// by its pixels. The display description is a member of the fixture, so the address handed to
// SetMember stays valid while a test paints.
class PreviewTest : public LibraryTest {
 protected:
  PreviewTest() : info(TestDisplayInfo()) {}
  // Paints the button as the dialog's control would: an item of 170 x 110 pixels.
  plat::Surface Paint(CLibPreviewButton& b, int w = 170, int h = 110) {
    // The grey fill is not white, so the white pixels that tests count can come only from what the
    // button draws.
    plat::Surface s(w, h, plat::Rgb(212, 208, 200));
    plat::DrawItem di;
    di.surface = &s;
    b.DrawItem(di);
    return s;
  }
  static int Count(const plat::Surface& s, plat::ColorRef c) {
    int n = 0;
    // The comparison leaves out the top byte, so two values with the same 24 colour bits count as
    // equal whatever else they carry.
    for (plat::ColorRef p : s.pixels()) n += (p & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
  }
  ScreenDisplayInfo info;
};

// A picture smaller than the box must look the same with and without scaling. The 50 x 30 part
// starts at the box corner (5, 4), so its last column is 54 and its last row 33.
TEST_F(PreviewTest, SmallMemberShowsAtOneToOneInTheBoxCorner) {
  const std::string file = PartFile("P1", 50, 30, 9);
  const plat::ColorRef colour = GetPaletteColor(info, 9);
  for (bool scale : {true, false}) {
    CLibPreviewButton b;
    EXPECT_TRUE(b.SetMember(2, "P1", file.c_str(), "comment", scale, &info, nullptr, 0));
    plat::Surface s = Paint(b);
    // An exact count of 1500 rules out stretching, clipping and a second drawing in the same
    // colour, which the corner checks below would not notice.
    EXPECT_EQ(Count(s, colour), 50 * 30) << scale;
    EXPECT_EQ(s.Get(5, 4), colour);  // the box's top-left corner
    EXPECT_EQ(s.Get(5 + 49, 4 + 29), colour);
    EXPECT_NE(s.Get(5 + 50, 4), colour);
  }
}

// The 400 x 100 part becomes 128 x 32 and is put at the top of the box, not in its middle: it
// fills rows 28 to 59, and row 60 is already outside.
TEST_F(PreviewTest, LargeMemberIsFittedKeepingItsShape) {
  const std::string file = PartFile("WIDE", 400, 100, 9);
  CLibPreviewButton b;
  b.SetMember(1, "WIDE", file.c_str(), "", true, &info, nullptr, 0);
  plat::Surface s = Paint(b, 200, 150);  // box 128 x 96 at (37, 28)
  const plat::ColorRef colour = GetPaletteColor(info, 9);
  EXPECT_EQ(s.Get(37, 28), colour);
  EXPECT_EQ(s.Get(37 + 127, 28 + 31), colour);
  EXPECT_NE(s.Get(37 + 127, 28 + 32), colour);
}

// Two ways to have no picture, kept apart: a name whose file cannot be read gives the failure
// text, while an empty name leaves just the frames. Neither may bring up a message box.
TEST_F(PreviewTest, UnknownFilesAndEmptyNamesDrawNoPicture) {
  CLibPreviewButton b;
  b.SetMember(2, "X", (dir + "X.DAT").c_str(), "", true, &info, nullptr, 0);
  plat::Surface failed = Paint(b);
  // The text is recognised by a minimum of white pixels, so the test does not depend on the exact
  // shape of the letters.
  EXPECT_GT(Count(failed, plat::kWhite), 30);  // "Preview failed." in white
  CLibPreviewButton empty;
  empty.SetMember(2, "", "", "", true, &info, nullptr, 0);
  plat::Surface frames = Paint(empty);
  // The point (60, 60) lies well inside the box, which spans 5 to 166 across and 4 to 107 down, so
  // it would be covered if a picture or an error text filled the middle.
  EXPECT_EQ(frames.Get(60, 60), GetLibraryEnvironment().dialogFace);
  EXPECT_TRUE(ui.boxes.shown().empty());
}

TEST_F(PreviewTest, TextureAndGroupMembersAreDrawn) {
  const std::string tex = TextureFile("T1", 40, 20);
  CLibPreviewButton b;
  b.SetMember(1, "T1", tex.c_str(), "", false, &info, nullptr, 0);
  plat::Surface s = Paint(b);
  EXPECT_GT(Count(s, GetPaletteColor(info, 2)), 100);

  // The group holds one 40 x 40 part placed at (10, 10). Rectangles include both corners, so 0 to
  // 39 is 40 pixels, and the part's place 10 to 49 matches it without stretching; 1600 coloured
  // pixels are therefore expected.
  auto group = fixtures::Group(100, 60);
  auto inner = fixtures::LibraryPart(40, 40);
  AppendDrawing(inner->drawings, fixtures::Rectangle(Rect16{{0, 0}, {39, 39}}, 5, 1, 5, 5));
  AppendPart(group->parts, fixtures::Part("", Rect16{{10, 10}, {49, 49}}, *inner));
  const std::string gpt = dir + "LIB/APT/G1.GPT";
  ASSERT_TRUE(plat::SaveFile(gpt, EncodeGroupFile(*group, {0, 0})));
  CLibPreviewButton g;
  g.SetMember(1, "G1", gpt.c_str(), "", false, &info, nullptr, 0);
  EXPECT_EQ(Count(Paint(g), GetPaletteColor(info, 5)), 40 * 40);
}

// Damaged and foreign member files: the picture says "Preview failed." and no message comes,
// however often it is painted (a message box closing over it has it painted again).
TEST_F(PreviewTest, DamagedFilesShowPreviewFailedWithoutAMessage) {
  const std::string good = PartFile("GOOD");
  auto whole = plat::LoadFile(good);
  ASSERT_TRUE(whole.ok());
  // Copies the first n bytes of the intact file. The argument must not exceed the file's size,
  // since the end of the range is not checked.
  auto cut = [&](size_t n) { return plat::Bytes(whole->begin(), whole->begin() + static_cast<long>(n)); };
  plat::Bytes groupHeader = *whole;
  groupHeader[DataFileHeader::kKind] = kFileGroup;  // a group's header in a part's file
  const std::string bmpHead = "BM";
  // The cases stop the readers at different depths: nothing to read, a header cut short, a whole
  // header with 30 bytes after it, a whole file with the wrong kind, and contents of a foreign
  // format. The extension chooses which reader meets them.
  struct Case {
    const char* what;
    const char* file;
    plat::Bytes bytes;
  } cases[] = {
      {"empty", "E.APT", {}},
      {"cut inside the header", "C.APT", cut(150)},
      {"cut after the header", "B.APT", cut(DataFileHeader::kSize + 30)},
      {"another kind's header", "K.APT", groupHeader},
      {"not a data file", "T.TEX", plat::Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"empty group", "G.GPT", {}},
      {"cut bitmap", "P.BMP", plat::Bytes(bmpHead.begin(), bmpHead.end())},
  };
  for (const Case& c : cases) {
    const std::string file = dir + "LIB/APT/" + c.file;
    ASSERT_TRUE(plat::SaveFile(file, c.bytes));
    CLibPreviewButton b;
    b.SetMember(1, "BAD", file.c_str(), "", false, &info, nullptr, 0);
    // Each paint must show the text again, so the result cannot depend on a failure noticed during
    // the first paint alone.
    for (int i = 0; i < 3; ++i) EXPECT_GT(Count(Paint(b), plat::kWhite), 30) << c.what;
    EXPECT_TRUE(ui.boxes.shown().empty()) << c.what << ": " << LastBox();
  }
}

// ---- Browse and select -----------------------------------------------------------------------

class SelectTest : public PreviewTest {
 protected:
  // The names are the prefix and a running number from 0. Above ten members their order by name is
  // no longer the order of creation, as M10 sorts before M2.
  void Members(uint32_t cls, int n, const std::string& prefix = "M") {
    for (int i = 0; i < n; ++i) AddPart(prefix + std::to_string(i), cls, uint16_t(2 + i));
  }
  // The first index after each scroll request.
  std::vector<int> Scrolls(CDlgLibSelect& d, std::vector<plat::ScrollCode> codes) {
    // The dialog keeps its position between requests, so each entry builds on the one before and a
    // list of codes reads as one walk through the class.
    std::vector<int> out;
    for (plat::ScrollCode c : codes) {
      d.UserScroll(sel::Scroll, c);
      out.push_back(d.firstIndex());
    }
    return out;
  }
};

// Six small pictures step by two for a line and by six for a page. With seven members the walk is
// 0, 2, 4, 6 and then stays at 6, where the seventh member stands alone on the last page.
TEST_F(SelectTest, ScrollingSixSmallPreviews) {
  Members(kSwitches, 7);
  using SC = plat::ScrollCode;
  // The second argument chooses the purpose shown in the caption: 1 gives "Select parts" here, and
  // 0 gives "Open parts" in the test of the large previews.
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  plat::OpenDialog open(d);
  EXPECT_EQ(d.caption(), "Select parts");
  d.UserSelectItem(sel::ClassTree, ItemOf(kSwitches));
  EXPECT_EQ(d.displayMode(), 1u);
  EXPECT_EQ(d.Item(sel::ClassPath).text(), "Exist 7 members.");
  EXPECT_TRUE(d.Item(sel::Small1).visible());
  EXPECT_FALSE(d.Item(sel::Large1).visible());
  EXPECT_EQ(Scrolls(d, {SC::LineDown, SC::LineDown, SC::LineDown, SC::LineDown}), (std::vector<int>{2, 4, 6, 6}));
  // Member M6 is the last one, so the label after it must be emptied and not keep the name it
  // showed before the scroll.
  EXPECT_EQ(d.Item(sel::SmallLabel1).text(), "M6");
  EXPECT_EQ(d.Item(sel::SmallLabel2).text(), "");
  EXPECT_EQ(Scrolls(d, {SC::Top, SC::PageDown, SC::PageDown, SC::Top, SC::Bottom, SC::LineUp}),
            (std::vector<int>{0, 6, 6, 0, 6, 4}));
}

// The page keys on a picture that has the keyboard page through the class, to its last page and
// back; elsewhere they are left to the control that has the keyboard.
TEST_F(SelectTest, PageKeysOnAPictureScrollThePictures) {
  // Twenty members make pages that start at 0, 6, 12 and 18. End goes to 18 and not to 14, since
  // pages keep to multiples of six even when the last one is only partly filled.
  Members(kSwitches, 20);
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  plat::OpenDialog open(d);
  d.UserSelectItem(sel::ClassTree, ItemOf(kSwitches));
  d.SetFocusTo(sel::Small3);
  std::vector<int> firsts;
  for (int key : {0x22, 0x22, 0x23, 0x21, 0x24}) {  // PageDown twice, End, PageUp, Home
    EXPECT_TRUE(d.UserKeyDown(key));
    firsts.push_back(d.firstIndex());
  }
  EXPECT_EQ(firsts, (std::vector<int>{6, 12, 18, 12, 0}));
  d.UserKeyDown(0x23);
  EXPECT_EQ(d.Item(sel::SmallLabel2).text(), "M9");  // the twentieth by name, on the last page
  EXPECT_EQ(d.Item(sel::Scroll).position(), 18);
  // With the keyboard on the tree, the Home key must be reported as not handled, so that the tree
  // can use it, and the pictures must stay where they are.
  d.SetFocusTo(sel::ClassTree);
  EXPECT_FALSE(d.UserKeyDown(0x24));
  EXPECT_EQ(d.firstIndex(), 18);
}

// A member's name is kept in the code page; the label under its picture shows it in UTF-8.
TEST_F(SelectTest, JapaneseMemberNamesAndCommentsShowInUtf8) {
  // The second byte of the first character has the value of a backslash, so code that searches the
  // name or its path byte by byte would split it there. The other name uses characters of one byte
  // each.
  AddPart("\x95\x5C\x8E\xA6", kSwitches);  // 表示
  AddPart("\xB1\xB8\xDE", kSwitches);       // ｱｸﾞ
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  plat::OpenDialog open(d);
  d.UserSelectItem(sel::ClassTree, ItemOf(kSwitches));
  EXPECT_EQ(d.Item(sel::SmallLabel1).text(), "表示");
  EXPECT_EQ(d.Item(sel::SmallLabel2).text(), "ｱｸﾞ");
}

// The class decides the size of the previews. With two large ones a line is one member and a page
// is two, so three members allow the positions 0, 1 and 2.
TEST_F(SelectTest, OddClassesShowTwoLargePreviews) {
  Members(kBig, 3, "B");
  Members(kLamps, 12, "L");
  using SC = plat::ScrollCode;
  CDlgLibSelect d(kLibraryParts, 0, &info, -1, nullptr);
  plat::OpenDialog open(d);
  EXPECT_EQ(d.caption(), "Open parts");
  d.UserSelectItem(sel::ClassTree, ItemOf(kBig));
  EXPECT_EQ(d.displayMode(), 2u);
  EXPECT_TRUE(d.Item(sel::Large1).visible());
  EXPECT_FALSE(d.Item(sel::Small1).visible());
  EXPECT_EQ(Scrolls(d, {SC::LineDown, SC::LineDown, SC::LineDown, SC::Top, SC::PageDown}),
            (std::vector<int>{1, 2, 2, 0, 2}));
  // Going back to a class with small previews must also bring back the step of six: the last page
  // of twelve members starts at 6, not at 12, which would show an empty page.
  d.UserSelectItem(sel::ClassTree, ItemOf(kLamps));
  EXPECT_EQ(d.displayMode(), 1u);
  EXPECT_EQ(Scrolls(d, {SC::Bottom}), (std::vector<int>{6}));
}

// Seven members, the sixth empty and the fifth cut short: browsing, painting and scrolling the
// class shows no message; the two say "File destroyed..." and every member can be chosen.
TEST_F(SelectTest, DamagedMembersLeaveTheDialogToTheUser) {
  Members(kLamps, 7, "LMP");
  const std::string lmp4 = dir + "LIB/APT/LMP4.APT", lmp5 = dir + "LIB/APT/LMP5.APT";
  auto bytes = plat::LoadFile(lmp4);
  ASSERT_TRUE(bytes.ok());
  // The name and class stay in the library while the file loses all but its first 150 bytes, which
  // end inside the data-file header.
  bytes->resize(150);
  ASSERT_TRUE(plat::SaveFile(lmp4, *bytes));
  ASSERT_TRUE(plat::SaveFile(lmp5, plat::Bytes{}));
  // The script is registered before DoModal, which runs it while the dialog is open; a modal
  // dialog gives the test no other moment to act.
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& dlg) {
    dlg.UserSelectItem(sel::ClassTree, ItemOf(kLamps));
    EXPECT_EQ(dlg.Item(sel::ClassPath).text(), "Exist 7 members.");
    // EndScroll moves nothing, and the two line steps lead to index 4. The first two pictures then
    // belong to the damaged members LMP4 and LMP5, and they are painted three times at each
    // position.
    for (plat::ScrollCode code : {plat::ScrollCode::EndScroll, plat::ScrollCode::LineDown, plat::ScrollCode::LineDown}) {
      dlg.UserScroll(sel::Scroll, code);
      for (int round = 0; round < 3; ++round)
        for (plat::CtrlId id : CDlgLibSelect::kSmallIds) dlg.Item(id).Paint(-1, 128, 96);
    }
    dlg.UserControlMouse(sel::Small2, plat::MouseAction::Move, {5, 5});  // LMP5 since the scroll
    EXPECT_EQ(dlg.Item(sel::Comment).text(), "File destroyed...");
    // A damaged member can still be chosen: the click ends the dialog with OK and the name LMP4.
    dlg.UserClick(sel::Small1);
  });
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  EXPECT_EQ(d.DoModal(), plat::kIdOk);
  EXPECT_EQ(d.chosenName, "LMP4");
  EXPECT_TRUE(ui.boxes.shown().empty()) << LastBox();
}

TEST_F(SelectTest, EmptyClassKeepsEveryScrollAtZero) {
  using SC = plat::ScrollCode;
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  plat::OpenDialog open(d);
  d.UserSelectItem(sel::ClassTree, ItemOf(kLamps));
  EXPECT_EQ(d.Item(sel::ClassPath).text(), "Exist 0 members.");
  EXPECT_FALSE(d.Item(sel::Scroll).enabled());
  for (SC c : {SC::LineDown, SC::PageDown, SC::Bottom, SC::LineUp}) {
    // The scroll bar is disabled for an empty class. It is enabled by hand so that the request is
    // made on a working control and the handler's own limits are tested: with no members the index
    // may go neither below nor above 0.
    d.Item(sel::Scroll).Enable(true);
    d.UserScroll(sel::Scroll, c);
    EXPECT_EQ(d.firstIndex(), 0);
  }
}

// The comment field shows the member under the pointer; the pointer over the dialog away from
// the pictures of the shown size empties it, between two pictures it stays.
TEST_F(SelectTest, CommentFollowsThePointer) {
  Members(kSwitches, 2);
  Members(kBig, 1, "B");
  CDlgLibSelect d(kLibraryParts, 1, &info, -1, nullptr);
  plat::OpenDialog open(d);
  // Control places are kept in dialog units while the mouse reports pixels, so the points have to
  // be converted before they are compared with the pictures.
  auto px = [](int x, int y) {
    const plat::Size s = plat::CurrentUi().DialogUnitsToPixels(plat::Size{x, y});
    return plat::Point{s.cx, s.cy};
  };
  const plat::Rect small1 = d.Item(sel::Small1).pos(), small6 = d.Item(sel::Small6).pos();
  const plat::Rect large2 = d.Item(sel::Large2).pos();
  d.UserSelectItem(sel::ClassTree, ItemOf(kSwitches));
  d.UserControlMouse(sel::Small2, plat::MouseAction::Move, {5, 5});
  EXPECT_EQ(d.Item(sel::Comment).text(), "comment of M1");
  // Control 0 stands for the dialog itself. The point is halfway between the first two pictures,
  // inside the rectangle from Small1 to Small6, so the comment stays.
  d.UserControlMouse(0, plat::MouseAction::Move, px((small1.right + d.Item(sel::Small2).pos().left) / 2, small1.top + 2));
  EXPECT_EQ(d.Item(sel::Comment).text(), "comment of M1");
  d.UserControlMouse(0, plat::MouseAction::Move, px(small1.left - 2, small1.top + 2));
  EXPECT_EQ(d.Item(sel::Comment).text(), "");
  d.UserControlMouse(sel::Small1, plat::MouseAction::Move, {5, 5});
  // One unit below the last small picture is already outside the rectangle, which is therefore
  // tested at its left and its bottom side.
  d.UserControlMouse(0, plat::MouseAction::Move, px(small6.left + 2, small6.bottom + 1));
  EXPECT_EQ(d.Item(sel::Comment).text(), "");
  // Two large pictures span another rectangle.
  d.UserSelectItem(sel::ClassTree, ItemOf(kBig));
  ASSERT_EQ(d.displayMode(), 2u);
  d.UserControlMouse(sel::Large1, plat::MouseAction::Move, {5, 5});
  EXPECT_EQ(d.Item(sel::Comment).text(), "comment of B0");
  // The lower right corner is tried from both sides: two units inside Large2 keeps the comment,
  // and one unit to the right of it clears the field.
  d.UserControlMouse(0, plat::MouseAction::Move, px(large2.right - 2, large2.bottom - 2));
  EXPECT_EQ(d.Item(sel::Comment).text(), "comment of B0");
  d.UserControlMouse(0, plat::MouseAction::Move, px(large2.right + 1, large2.bottom - 2));
  EXPECT_EQ(d.Item(sel::Comment).text(), "");
}

TEST_F(SelectTest, ClickingAPictureChoosesItsMember) {
  Members(kSwitches, 3);
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& dlg) {
    dlg.UserSelectItem(sel::ClassTree, ItemOf(kSwitches));
    // With three members the fifth picture is empty, so the click must neither close the dialog
    // nor choose a member.
    dlg.UserClick(sel::Small5);  // shows no member: nothing happens
    EXPECT_TRUE(dlg.IsOpen());
    dlg.UserClick(sel::Small2);
  });
  // The rectangle starts empty, so a positive width afterwards proves that the dialog wrote its
  // place into it. The slot number 0 in the next line is where the chosen class is remembered.
  plat::Rect place{0, 0, 0, 0};
  CDlgLibSelect d(kLibraryParts, 1, &info, 0, &place);
  EXPECT_EQ(d.DoModal(), plat::kIdOk);
  EXPECT_EQ(d.chosenName, "M1");
  EXPECT_GT(place.Width(), 0);  // the caller keeps where the dialog was
  EXPECT_EQ(project.library.GetCategorySlot(0, kLibraryParts), kSwitches);
}

TEST_F(SelectTest, CategorySlotSelectsItsClassFirst) {
  Members(kRound, 2);
  // The slot is filled before the dialog is built, and the test selects nothing in the tree: the
  // members must come from the remembered class alone.
  project.library.SetCategorySlot(kRound, kLibraryParts);
  CDlgLibSelect d(kLibraryParts, 1, &info, 0, nullptr);
  plat::OpenDialog open(d);
  EXPECT_EQ(d.memberCount(), 2);
  EXPECT_EQ(d.smallButton(0).name, "M0");
  EXPECT_EQ(d.smallButton(0).text, "comment of M0");
  // The check box is read back through the second button, to show that its change reaches the
  // pictures and is not kept in the dialog only.
  d.UserClick(sel::AutoScale);
  EXPECT_TRUE(d.smallButton(1).autoScale);
}

}  // namespace
