/*
 * Checks the attribute dialogs for screen colours, saving areas, group parts and bitmap links by
 * operating their controls as a user would. Starting values are set on the dialog object before it
 * opens, the controls are then typed into, clicked or sorted, and OK carries the result back to
 * the object. OpenDialog keeps a dialog open so its controls can be examined between steps, while
 * DoModal runs a handler that must be registered beforehand. Panel-dependent behaviour comes from
 * the services in AttrEnv and the fixture's firstGen flag, so these are set before the step that
 * reads them.
 */
#include <gtest/gtest.h>

#include "editor/properties/attributes/attr_area_props.h"
#include "editor/properties/attributes/attr_bitmap_pad.h"
#include "editor/properties/attributes/attr_group_parts.h"
#include "editor/properties/attributes/attr_screen_prop.h"
#include "editor/properties/attributes/tests/attr_fixture.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

constexpr plat::CtrlId kPalette = ctl::PropertyScreen::Palette, kRed = ctl::PropertyScreen::Red,
                       kGreen = ctl::PropertyScreen::Green, kBlue = ctl::PropertyScreen::Blue,
                       kRestore = ctl::PropertyScreen::RestoreDefaults;

// ---- Property of screen -------------------------------------------------------------------

class ScreenProp : public AttrTest {};

TEST_F(ScreenProp, SliderArithmetic) {
  // The rows fit (channel + 2) / 4 in whole numbers: 1 gives 0, 2 gives 1, 253 gives 63 and 255
  // gives 64. Neighbouring channel values therefore share a slider position.
  struct {
    unsigned channel;
    int position;
  } cases[] = {{255, 64}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {128, 32}, {253, 63}};
  for (const auto& c : cases) EXPECT_EQ(CDlgScreenProp::PositionOfChannel(c.channel), c.position) << c.channel;
  // The way back fits 4 * position - 1, held at 0 for position 0. Position 1 gives 3, and (3 + 2)
  // / 4 is 1 again, so a moved slider stays where it was put.
  EXPECT_EQ(CDlgScreenProp::ChannelOfPosition(0), 0u);
  EXPECT_EQ(CDlgScreenProp::ChannelOfPosition(1), 3u);
  EXPECT_EQ(CDlgScreenProp::ChannelOfPosition(64), 255u);
}

TEST_F(ScreenProp, SlidersEditTheSelectedEntry) {
  CDlgScreenProp dlg;
  dlg.colorCount = 256;
  for (int i = 0; i < 256; ++i) dlg.colors[static_cast<size_t>(i)] = palette[static_cast<size_t>(i)];
  // Entry 1 is the one selected when the dialog opens; 255, 128 and 2 give the positions 64, 32
  // and 1 checked below.
  dlg.colors[1] = plat::Rgb(255, 128, 2);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kPalette).curSel(), 1);
  // Each slider runs 0..64 with a tick mark every 4 positions.
  for (plat::CtrlId id : {kRed, kGreen, kBlue}) {
    EXPECT_EQ(dlg.Item(id).lower(), 0) << id;
    EXPECT_EQ(dlg.Item(id).upper(), 64) << id;
    EXPECT_EQ(dlg.Item(id).tickFrequency(), 4) << id;
  }
  EXPECT_EQ(dlg.Item(kRed).position(), 64);
  EXPECT_EQ(dlg.Item(kGreen).position(), 32);
  EXPECT_EQ(dlg.Item(kBlue).position(), 1);
  dlg.UserSetPosition(kGreen, 1);
  dlg.UserSetPosition(kBlue, 0);
  // Green at position 1 becomes 3 and blue at 0 becomes 0, while red keeps 255. An edited entry is
  // compared with PaletteRgb, a restored one further down with plain Rgb.
  EXPECT_EQ(dlg.colors[1], plat::PaletteRgb(255, 3, 0));
  // Entry 0 is locked: it can be selected but neither edited nor restored.
  dlg.UserSelect(kPalette, 0);
  EXPECT_FALSE(dlg.Item(kRed).enabled());
  EXPECT_FALSE(dlg.Item(kRestore).enabled());
  dlg.UserSelect(kPalette, 200);
  EXPECT_TRUE(dlg.Item(kRestore).enabled());
  // Restoring gives exactly the standard palette's entry.
  AttrEnv().panelPalette = [] {
    std::array<plat::ColorRef, 256> p{};
    p[200] = plat::Rgb(10, 20, 30);
    return p;
  };
  // Moving red first gives the restore something to undo. The palette service was replaced after
  // the dialog opened, so a palette fetched at opening would not hold the expected colour.
  // Afterwards the slider follows: red 10 gives (10 + 2) / 4 = 3.
  dlg.UserSetPosition(kRed, 10);
  dlg.UserClick(kRestore);
  EXPECT_EQ(dlg.colors[200], plat::Rgb(10, 20, 30));
  EXPECT_EQ(dlg.Item(kRed).position(), 3);
}

TEST_F(ScreenProp, FewColoursDisableThePaletteAndFirstGenerationLocksTheUpperEight) {
  {
    // Three colours are too few for an editable palette, so the list stays empty. The scope closes
    // this dialog before firstGen is switched.
    CDlgScreenProp dlg;
    dlg.colorCount = 3;
    plat::OpenDialog open(dlg);
    for (plat::CtrlId id : {kPalette, kRed, kGreen, kBlue, kRestore}) EXPECT_FALSE(dlg.Item(id).enabled()) << id;
    EXPECT_EQ(dlg.Item(kPalette).count(), 0);
  }
  // The environment's panel check reads this flag through the fixture, so it is raised before the
  // dialog opens. With 16 colours the lock starts between entries 7 and 8.
  firstGen = true;
  CDlgScreenProp dlg;
  dlg.colorCount = 16;
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kPalette).count(), 16);
  EXPECT_TRUE(dlg.Item(kRed).enabled());
  dlg.UserSelect(kPalette, 8);
  EXPECT_FALSE(dlg.Item(kRed).enabled());
  dlg.UserSelect(kPalette, 7);
  EXPECT_TRUE(dlg.Item(kRed).enabled());
}

TEST_F(ScreenProp, SwatchLabelsAreReadableOnTheirColour) {
  CDlgScreenProp dlg;
  dlg.colorCount = 16;
  dlg.colors[3] = plat::Rgb(255, 0, 0);
  plat::OpenDialog open(dlg);
  plat::Surface s = dlg.Item(kPalette).Paint(3, 80, 16);
  EXPECT_EQ(s.Get(70, 12), plat::Rgb(255, 0, 0));
  bool cyan = false;  // the label of pure red is cyan
  // One matching pixel in the leftmost 20 columns is enough, so the check does not depend on the
  // letters' shapes.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) cyan |= s.Get(x, y) == plat::Rgb(0, 255, 255);
  EXPECT_TRUE(cyan);
}

// ---- Saving areas -------------------------------------------------------------------------

// The three area dialogs give their corners and sizes the same ids.
namespace area = ctl::PropertyLibraryPart;
constexpr plat::CtrlId kLeft = area::Left, kTop = area::Top, kRight = area::Right, kBottom = area::Bottom,
                       kSizeX = area::SizeX, kSizeY = area::SizeY;

class AreaProps : public AttrTest {
 protected:
  // Opens a dialog of each kind on a 320 x 240 panel with the corners typed, presses OK.
  template <class Dlg, class... A>
  void Check(int l, int t, int r, int b, uint32_t expectedText, plat::CtrlId expectedFocus, A... args) {
    // The trailing arguments differ by type: the part dialogs take a palette and a colour count,
    // the texture dialog nothing more.
    Dlg dlg(320, 240, args...);
    plat::OpenDialog open(dlg);
    dlg.UserSetText(kLeft, std::to_string(l));
    dlg.UserSetText(kTop, std::to_string(t));
    dlg.UserSetText(kRight, std::to_string(r));
    dlg.UserSetText(kBottom, std::to_string(b));
    // Boxes pile up over the calls within one test, so only the growth since here counts.
    size_t before = ui.boxes.shown().size();
    dlg.UserClick(plat::kIdOk);
    // A text id of 0 marks input that must be accepted: the dialog closes with OK and shows no
    // box. Otherwise it stays open with one new box that holds both the general and the specific
    // message.
    if (expectedText == 0) {
      EXPECT_EQ(dlg.result(), plat::kIdOk) << l << "," << t << "," << r << "," << b;
      EXPECT_EQ(ui.boxes.shown().size(), before);
      return;
    }
    EXPECT_TRUE(dlg.IsOpen());
    ASSERT_EQ(ui.boxes.shown().size(), before + 1);
    EXPECT_NE(ui.boxes.shown().back().box.text.find(qxres::LoadString(expectedText)), std::string::npos)
        << l << "," << t << "," << r << "," << b;
    EXPECT_NE(ui.boxes.shown().back().box.text.find("E200: Invalid input value."), std::string::npos);
    if (expectedFocus) {
      EXPECT_EQ(dlg.focus(), expectedFocus);
    }
  }
};

TEST_F(AreaProps, ValidationTableInItsOrder) {
  // A size is right - left + 1, so 10 to 11 is 2 dots and passes, while 5 to 5 is 1 dot and fails.
  // Order shows where a row breaks two rules: left 320 with right 10 also has a bad size, but the
  // outside check reports first. A focus of 0 is not checked.
  struct {
    int l, t, r, b;
    uint32_t text;
    plat::CtrlId focus;
  } cases[] = {
      {0, 0, 319, 239, 0, 0},           // the whole panel
      {10, 10, 11, 11, 0, 0},           // 2 x 2 dots, the smallest
      {-1, 0, 10, 10, msg::XLeftTopOutside, kLeft},    // "-" cannot be typed: the number is refused below
      {320, 0, 10, 10, msg::XLeftTopOutside, kLeft},
      {0, 0, 320, 10, msg::XRightBottomOutside, kRight},
      {0, 240, 10, 10, msg::YLeftTopOutside, kTop},
      {0, 0, 10, 240, msg::YRightBottomOutside, kBottom},  // bottom equal to the height
      {5, 0, 5, 10, msg::AreaSizeBellowedEffectiveMinimum, 0},          // right equal to left
      {20, 0, 10, 10, msg::AreaSizeBellowedEffectiveMinimum, 0},        // left beyond right passes 1 to 4
  };
  for (const auto& c : cases) {
    if (c.l < 0) continue;
    Check<CDlgLibPartProp>(c.l, c.t, c.r, c.b, c.text, c.focus, palette.data(), 256);
    Check<CDlgLibTextureProp>(c.l, c.t, c.r, c.b, c.text, c.focus);
    Check<CDlgArrangedPartProp>(c.l, c.t, c.r, c.b, c.text, c.focus, palette.data(), 256);
  }
}

TEST_F(AreaProps, SizeFollowsTheCornersAndSpinsReachTheirRanges) {
  CDlgArrangedPartProp dlg(320, 240, palette.data(), 256);
  dlg.right = 319;
  dlg.bottom = 239;
  dlg.textureName = "BRICK";
  dlg.backColor = 5;
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kSizeX).text(), "320");
  EXPECT_EQ(dlg.Item(kSizeY).text(), "240");
  // An emptied corner counts as 0 for the size shown: 99 - 0 + 1 = 100. The spin step then moves
  // right to 100 and the size to 101. OK is stricter and refuses the empty field.
  dlg.UserSetText(kLeft, "");
  dlg.UserSetText(kRight, "99");
  EXPECT_EQ(dlg.Item(kSizeX).text(), "100");
  dlg.UserSpinStep(ctl::PropertyArrangingParts::RightSpin, 1);
  EXPECT_EQ(dlg.Item(kSizeX).text(), "101");
  EXPECT_EQ(dlg.Item(ctl::PropertyArrangingParts::Color).curSel(), 5);
  // The left spin of an arranged part runs to 32767; that of the library part further down stops
  // at 319, the last dot of a panel 320 wide.
  EXPECT_EQ(dlg.Item(ctl::PropertyArrangingParts::LeftSpin).upper(), 32767);
  dlg.UserSetText(kRight, "3276");
  EXPECT_EQ(dlg.Item(kRight).text(), "3276") << "four digits";
  dlg.UserClick(plat::kIdOk);
  EXPECT_TRUE(dlg.IsOpen()) << "an emptied corner is no integer";
  CDlgLibPartProp part(320, 240, palette.data(), 256);
  plat::OpenDialog openPart(part);
  EXPECT_EQ(part.Item(ctl::PropertyLibraryPart::LeftSpin).upper(), 319);
  EXPECT_EQ(part.Item(ctl::PropertyLibraryPart::TopSpin).upper(), 239);
}

TEST_F(AreaProps, FirstGenerationPartsKeepTheirBackground) {
  firstGen = true;
  CDlgLibPartProp dlg(320, 240, palette.data(), 16);
  plat::OpenDialog open(dlg);
  for (plat::CtrlId id :
       {ctl::PropertyLibraryPart::Texture, ctl::PropertyLibraryPart::TextureSelect, ctl::PropertyLibraryPart::Color})
    EXPECT_FALSE(dlg.Item(id).enabled()) << id;
  EXPECT_TRUE(dlg.Item(kLeft).enabled());
}

TEST_F(AreaProps, OkGivesTheAreaTextureAndColourBack) {
  AttrEnv().selectLibraryMember = [](int kind, plat::Window*) -> std::optional<std::string> {
    // Only kind 1 yields a name, so finding WOOD below also proves which kind the dialog asks for.
    return kind == 1 ? std::optional<std::string>("WOOD") : std::nullopt;
  };
  ui.OnModal(ctl::dlg::PropertyLibraryPart, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PropertyLibraryPart::File).text(), "part.bpl");
    d.UserSetText(kRight, "100");
    d.UserSetText(kBottom, "50");
    d.UserClick(ctl::PropertyLibraryPart::TextureSelect);
    EXPECT_EQ(d.focus(), ctl::PropertyLibraryPart::Texture);
    d.UserSelect(ctl::PropertyLibraryPart::Color, 7);
    d.UserClick(plat::kIdOk);
  });
  CDlgLibPartProp dlg(320, 240, palette.data(), 256);
  dlg.fileName = "part.bpl";
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.right, 100);
  EXPECT_EQ(dlg.bottom, 50);
  EXPECT_EQ(dlg.textureName, "WOOD");
  EXPECT_EQ(dlg.backColor, 7);
}

// ---- Group parts --------------------------------------------------------------------------

class GroupParts : public AttrTest {};

TEST_F(GroupParts, NameChecks) {
  PartTable parts;
  ScreenDisplayInfo display;
  display.colorBits = 4;
  for (int i = 0; i < 256; ++i) display.palette[static_cast<size_t>(i)] = palette[static_cast<size_t>(i)];
  // The part table is empty, so a refusal here comes from the name itself, not from a duplicate.
  // An empty name and one with a colon fail; eight characters pass.
  struct {
    const char* name;
    bool accepted;
  } cases[] = {{"", false}, {"A:B", false}, {"GROUP1", true}, {"12345678", true}};
  for (const auto& c : cases) {
    CDlgGroupParts dlg(&parts, &display);
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.Item(ctl::GroupPartsDialog::Color).count(), 16);
    EXPECT_FALSE(dlg.Item(ctl::GroupPartsDialog::Removable).enabled());
    EXPECT_EQ(dlg.Item(ctl::GroupPartsDialog::Removable).check(), 1);
    dlg.UserSetText(ctl::GroupPartsDialog::Name, c.name);
    dlg.UserClick(plat::kIdOk);
    EXPECT_EQ(dlg.result() == plat::kIdOk, c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(dlg.focus(), ctl::GroupPartsDialog::Name);
      EXPECT_NE(ui.boxes.shown().back().box.text.find("Name invalid."), std::string::npos);
    }
  }
}

TEST_F(GroupParts, NameOfAnotherPartIsRefusedInAnyLetterCase) {
  PartTable parts;
  auto part = fixtures::LibraryPart(40, 20);
  auto rec = fixtures::Part("GR000", Rect16{{0, 0}, {39, 19}}, *part);
  ASSERT_EQ(AppendPart(parts, rec), 0);  // the index of the new slot
  auto name = MakeUniquePartName(parts, 0x301);  // what the view proposes with AutoName on
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, "GR001");
  ScreenDisplayInfo display;
  CDlgGroupParts dlg(&parts, &display);
  dlg.name = *name;
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(ctl::GroupPartsDialog::Name).text(), "GR001");
  // Differs from the stored GR000 only in letter case, so a case-sensitive search would let it
  // through.
  dlg.UserSetText(ctl::GroupPartsDialog::Name, "gr000");
  dlg.UserClick(plat::kIdOk);
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_NE(ui.boxes.shown().back().box.text.find("Name has already been used."), std::string::npos);
  EXPECT_EQ(dlg.focus(), ctl::GroupPartsDialog::Name);
  dlg.UserSetText(ctl::GroupPartsDialog::Name, "GR001");
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
}

TEST_F(GroupParts, AnswersComeBackOnOk) {
  ScreenDisplayInfo display;
  ui.OnModal(ctl::dlg::GroupPartsDialog, [](plat::Dialog& d) {
    d.UserSetText(ctl::GroupPartsDialog::Name, "GR000");
    d.UserClick(ctl::GroupPartsDialog::StateHalftone);
    d.UserClick(ctl::GroupPartsDialog::CopyScreenBackground);
    d.UserSetText(ctl::GroupPartsDialog::MarginLeft, "999");
    d.UserSpinStep(ctl::GroupPartsDialog::MarginTopSpin, 1);
    d.UserSelect(ctl::GroupPartsDialog::Color, 9);
    d.UserClick(plat::kIdOk);
  });
  // Without a part table there is nothing to compare the name with, and the dialog still accepts
  // it.
  CDlgGroupParts dlg(nullptr, &display);
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.name, "GR000");
  EXPECT_EQ(dlg.state, 2);
  EXPECT_EQ(dlg.copyBackground, 1);
  EXPECT_EQ(dlg.marginLeft, 999) << "typed margins are not held to the spin range";
  EXPECT_EQ(dlg.marginTop, 1);
  EXPECT_EQ(dlg.backColor, 9);
  EXPECT_EQ(dlg.removable, 1);
}

// ---- Bitmap pad ---------------------------------------------------------------------------

constexpr plat::CtrlId kList = ctl::BitmapPadDialog::Links, kDelete = ctl::BitmapPadDialog::Delete,
                       kReference = ctl::BitmapPadDialog::Reference;

class BitmapPad : public AttrTest {
 protected:
  CDlgBitmapPad dlg{"/p/"};
  void Fill() {
    // The count makes room for indexes 0 to 2 before the entries are set. Mixed letter case and an
    // empty screen name exercise the sorting.
    dlg.SetEntryCount(3);
    dlg.SetEntry("MAIN", "b_logo", 0);
    dlg.SetEntry("", "A_ICON", 1);
    dlg.SetEntry("alarm", "C_LAMP", 2);
  }
};

TEST_F(BitmapPad, ColumnsSortBothWaysAndOkStoresTheShownOrder) {
  Fill();
  plat::OpenDialog open(dlg);
  plat::Control& list = dlg.Item(kList);
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(dlg.Item(ctl::BitmapPadDialog::Status).text(), "3 bitmap is being used.");
  EXPECT_EQ(list.columns()[0].text, "Screen");
  // The first click on this column sorts ascending and ignores case: by bytes, b_logo would come
  // after C_LAMP. The second click reverses the order.
  dlg.UserColumnClick(kList, 1);
  EXPECT_EQ(list.RowText(0, 1), "A_ICON");
  EXPECT_EQ(list.RowText(1, 1), "b_logo");
  dlg.UserColumnClick(kList, 1);
  EXPECT_EQ(list.RowText(0, 1), "C_LAMP");
  dlg.UserColumnClick(kList, 0);  // the first click on "Screen" sorts descending
  // Case is ignored here too: by bytes, lower-case alarm would lead a descending list. The empty
  // name sorts lowest and so comes last.
  EXPECT_EQ(list.RowText(0, 0), "MAIN");
  EXPECT_EQ(list.RowText(2, 0), "");
  dlg.UserClick(plat::kIdOk);
  std::string screen, bitmap;
  ASSERT_EQ(dlg.GetEntry(screen, bitmap, 0), 1);
  EXPECT_EQ(screen, "MAIN");
  EXPECT_EQ(dlg.GetEntry(screen, bitmap, 3), 0);
}

TEST_F(BitmapPad, RowsAreEditedDeletedAndReferenced) {
  Fill();
  // A name comes back only for the folder the dialog was built with, so PICKED in a row proves
  // that the folder was passed on.
  AttrEnv().selectScreen = [](const std::string& folder) -> std::optional<std::string> {
    return folder == "/p/" ? std::optional<std::string>("PICKED") : std::nullopt;
  };
  plat::OpenDialog open(dlg);
  EXPECT_FALSE(dlg.Item(kDelete).enabled());
  dlg.UserSelect(kList, 0);
  EXPECT_TRUE(dlg.Item(kDelete).enabled());
  EXPECT_TRUE(dlg.Item(kReference).enabled());
  dlg.UserClick(kDelete);
  // Delete clears the row's screen name but keeps the row, so rows 1 and 2 keep their numbers in
  // the steps below.
  EXPECT_EQ(dlg.Item(kList).RowText(0, 0), "");
  dlg.UserSelect(kList, 1);
  dlg.UserClick(kReference);
  EXPECT_EQ(dlg.Item(kList).RowText(1, 0), "PICKED");
  ASSERT_TRUE(dlg.UserBeginLabelEdit(kList, 2));
  dlg.UserEndLabelEdit("SCREEN12X");
  EXPECT_EQ(dlg.Item(kList).RowText(2, 0), "SCREEN12");
  // Sorting works on the names the rows carry, edits included.
  dlg.UserColumnClick(kList, 0);
  EXPECT_EQ(dlg.Item(kList).RowText(0, 0), "SCREEN12");
  dlg.UserClick(plat::kIdOk);
  std::string screen, bitmap;
  // Descending order puts SCREEN12 before PICKED and the empty name, so the former entry 2 is
  // stored as entry 0, and its bitmap C_LAMP moves with it.
  dlg.GetEntry(screen, bitmap, 0);
  EXPECT_EQ(screen, "SCREEN12");
  EXPECT_EQ(bitmap, "C_LAMP");
}

// Screen and bitmap names are kept in the code page and shown as UTF-8; a name typed into a row
// goes back into the code page, cut to 8 bytes between two letters.
TEST_F(BitmapPad, JapaneseNamesShowInUtf8AndComeBackInTheCodePage) {
  // Each letter takes two bytes. The 0x5C is the second half of a letter, not a backslash, so
  // these names cannot be searched byte by byte.
  const std::string screen0 = "\x95\x5C\x8E\xA6";             // 表示
  const std::string bitmap0 = "\x92\x7C\xB1\xB8\xDE";         // 竹ｱｸﾞ
  dlg.SetEntryCount(2);
  dlg.SetEntry(screen0, bitmap0, 0);
  dlg.SetEntry("MAIN", "LOGO", 1);
  plat::OpenDialog open(dlg);
  plat::Control& list = dlg.Item(kList);
  EXPECT_EQ(list.RowText(0, 0), "表示");
  EXPECT_EQ(list.RowText(0, 1), "竹ｱｸﾞ");
  ASSERT_TRUE(dlg.UserBeginLabelEdit(kList, 1));
  dlg.UserEndLabelEdit("能力ソフト");  // 10 bytes: the fifth letter does not fit
  EXPECT_EQ(list.RowText(1, 0), "能力ソフ");
  dlg.UserClick(plat::kIdOk);
  std::string screen, bitmap;
  ASSERT_EQ(dlg.GetEntry(screen, bitmap, 0), 1);
  EXPECT_EQ(screen, screen0);
  EXPECT_EQ(bitmap, bitmap0);
  ASSERT_EQ(dlg.GetEntry(screen, bitmap, 1), 1);
  // Four letters of two bytes fill the 8 bytes exactly. The limit counts code page bytes, not
  // UTF-8 ones, where each of these letters takes three.
  EXPECT_EQ(screen, "\x94\x5C\x97\xCD\x83\x5C\x83\x74");
}

TEST_F(BitmapPad, EmptyListAndCancel) {
  // Fill is not called, so the dialog opens with no entries; the status line still reports a
  // count, and Cancel leaves the count at 0.
  ui.OnModal(ctl::dlg::BitmapPadDialog, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::BitmapPadDialog::Status).text(), "0 bitmap is being used.");
    d.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
  EXPECT_EQ(dlg.entryCount(), 0);
}

}  // namespace
