/*
 * Drives the attribute dialogs, the panel host and the owner-drawn combos through simulated user
 * actions and checks what reaches the attribute set. A dialog test fills the set, builds a dialog
 * on it, opens it and then selects, types or clicks, reading the set after each step. The first
 * constructor argument picks the mode: 0 gives a panel without an OK button, 1 a modal dialog. The
 * panel tests go through the host, which keeps the last window place in the same set, so the order
 * of the calls matters there.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/doc/drawing_attributes.h"
#include "editor/elements/owner_draw_combos.h"
#include "editor/properties/attributes/attr_content_dialogs.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_panel.h"
#include "editor/properties/attributes/attr_shape_dialogs.h"
#include "editor/properties/attributes/tests/attr_fixture.h"
#include "editor/res/control_ids.h"
#include "model/drawing_record.h"
#include "model/record_access.h"

using namespace attr_id;

namespace {

// The dialogs write into this one set, so a test that opens several in a row passes the values
// left by one on to the next.
class AttrDialogs : public AttrTest {
 protected:
  // Tests rely on the values it starts with: pen and fill colour 11, an empty fill and the chamfer
  // off.
  DrawingDefaults set{8};
};

// With no OK button to confirm anything, each change has to be in the set as soon as it is made.
TEST_F(AttrDialogs, LinePanelWritesEveryChangeAtOnce) {
  CDlgDrawLine dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  EXPECT_FALSE(dlg.Item(plat::kIdOk).visible());
  EXPECT_EQ(dlg.Item(ctl::PenColor).curSel(), 11);  // loaded from the set
  dlg.UserSelect(ctl::PenColor, 5);
  dlg.UserSelect(ctl::LineStyle, 4);
  dlg.UserSelect(ctl::ArrowPosition, 2);
  dlg.UserSelect(ctl::ArrowAngle, 1);
  EXPECT_EQ(set.lineColor, 5);
  EXPECT_EQ(set.lineStyle, 4);
  EXPECT_EQ(set.arrowPosition, 2);
  EXPECT_EQ(set.arrowAngle, 1);
  EXPECT_EQ(set.fillColor, 11) << "the line dialog writes the pen colour alone";
  // Pairs of typed text and stored length: zero and an empty field rise to 1, 40 falls to 32. The
  // row with 32 has to stay last, because the spin steps below start from the text it leaves.
  struct {
    const char* typed;
    uint16_t stored;
  } lengths[] = {{"0", 1}, {"", 1}, {"40", 32}, {"7", 7}, {"32", 32}};
  for (const auto& c : lengths) {
    dlg.UserSetText(ctl::ArrowLength, c.typed);
    EXPECT_EQ(set.arrowLength, c.stored) << c.typed;
    EXPECT_EQ(dlg.Item(ctl::ArrowLength).text(), c.typed) << "the text itself is not corrected";
  }
  dlg.UserSpinStep(ctl::ArrowLengthSpin, 1);  // at the top of the range already
  EXPECT_EQ(set.arrowLength, 32);
  // Unlike typing, a spin step rewrites the text, so the field and the set agree again at 31.
  dlg.UserSpinStep(ctl::ArrowLengthSpin, -1);
  EXPECT_EQ(set.arrowLength, 31);
  EXPECT_EQ(dlg.Item(ctl::ArrowLength).text(), "31");
}

// Position 0 turns the angle and length controls off, and any other position turns them on.
TEST_F(AttrDialogs, LineArrowControlsFollowThePosition) {
  set.arrowPosition = 0;
  set.arrowLength = 12;
  CDlgDrawLine dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  for (plat::CtrlId id : {ctl::ArrowAngle, ctl::ArrowLength, ctl::ArrowLengthSpin, ctl::ArrowAngleLabel}) {
    EXPECT_FALSE(dlg.Item(id).enabled()) << id;
  }
  dlg.UserSelect(ctl::ArrowPosition, 2);
  EXPECT_TRUE(dlg.Item(ctl::ArrowAngle).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ArrowLength).enabled());
  // The length of 12 was loaded while its field was disabled and is still there once the field is
  // enabled.
  EXPECT_EQ(dlg.Item(ctl::ArrowLength).text(), "12");
}

// Checks that the colour copy runs from pen to fill and not back: pen 5 gives fill 5, then fill 7
// leaves the pen at 5.
TEST_F(AttrDialogs, RectanglePenColourAlsoSetsTheFill) {
  CDlgDrawRect dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  dlg.UserSelect(ctl::PenColor, 5);
  EXPECT_EQ(set.lineColor, 5);
  EXPECT_EQ(set.fillColor, 5);
  EXPECT_EQ(dlg.Item(ctl::FillFore).curSel(), 5);
  dlg.UserSelect(ctl::FillFore, 7);
  EXPECT_EQ(set.lineColor, 5);
  EXPECT_EQ(set.fillColor, 7);
  // The chamfer amount follows its check box; typed values are held to 1..99.
  EXPECT_FALSE(dlg.Item(ctl::ChamferAmount).enabled());
  dlg.UserClick(ctl::Chamfer);
  EXPECT_EQ(set.rectChamfer, 1);
  EXPECT_TRUE(dlg.Item(ctl::ChamferAmount).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ChamferAmountLabel).enabled());
  // Zero is a valid number but below the range, so the set gets 1.
  dlg.UserSetText(ctl::ChamferAmount, "0");
  EXPECT_EQ(set.chamferAmount, 1);
  dlg.UserSetText(ctl::ChamferAmount, "150");  // the edit takes two digits
  EXPECT_EQ(set.chamferAmount, 15);
}

// Tile 0 with back colour 0 counts as empty although the fill colour is 11, because tile 0 does
// not draw that colour. Position 1 makes sure that the fill alone decides the state of the arrow
// details at the start.
TEST_F(AttrDialogs, ContinuousLineArrowsOnlyWhileTheFillIsEmpty) {
  set.fillPattern = 0;
  set.fillBackColor = 0;
  set.arrowPosition = 1;
  CDlgDrawPolyline dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  EXPECT_TRUE(dlg.Item(ctl::LinkEnds).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ArrowGroup).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ArrowAngle).enabled());
  dlg.UserSelect(ctl::FillBack, 3);  // tile 0 draws the back colour: the fill now shows
  EXPECT_EQ(set.fillBackColor, 3);
  for (plat::CtrlId id :
       {ctl::LinkEnds, ctl::ArrowGroup, ctl::ArrowPosition, ctl::ArrowAngle, ctl::ArrowLength, ctl::ArrowLengthSpin}) {
    EXPECT_FALSE(dlg.Item(id).enabled()) << id;
  }
  // Tile 1 with forehand 0 draws nothing again.
  dlg.UserSelect(ctl::FillTile, 1);
  // The back colour is still 3 here, yet the fill is empty: with tile 1 the fore colour counts.
  // Between the two selections the fill shows in colour 11.
  dlg.UserSelect(ctl::FillFore, 0);
  EXPECT_TRUE(dlg.Item(ctl::LinkEnds).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ArrowPosition).enabled());
  // The second condition acts inside the first: the fill is empty, so the position stays usable,
  // while position 0 alone disables the length.
  dlg.UserSelect(ctl::ArrowPosition, 0);
  EXPECT_FALSE(dlg.Item(ctl::ArrowLength).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ArrowPosition).enabled());
  dlg.UserClick(ctl::LinkEnds);
  // The polyline writes its own field; the spline has a separate one in the set.
  EXPECT_EQ(set.polylineLinkEnds, 1u);
}

// A visible fill disables the fan line box without clearing it, so neither the check nor the
// stored value may change.
TEST_F(AttrDialogs, ArcFanLineOnlyForAnEmptyFillAndKeepsItsCheck) {
  set.arcFanLine = 1;
  CDlgDrawArc dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  EXPECT_TRUE(dlg.Item(ctl::FanLine).enabled());
  dlg.UserSelect(ctl::FillTile, 1);  // forehand is 11: the fill shows
  EXPECT_FALSE(dlg.Item(ctl::FanLine).enabled());
  EXPECT_EQ(dlg.Item(ctl::FanLine).check(), 1);
  EXPECT_EQ(set.arcFanLine, 1u);
}

TEST_F(AttrDialogs, FirstGenerationPanelsRestrictTheSetAndTheControls) {
  // Must be set before a dialog is constructed, since the constructor already restricts the set.
  firstGen = true;
  set.polylineLinkEnds = 1;
  set.fillPattern = 5;
  set.fillBackColor = 4;
  set.lineColor = 9;
  set.fillColor = 3;
  {
    CDlgDrawPolyline dlg(0, nullptr, palette.data(), 16, set);
    // These are checked before the dialog is opened, which shows that construction alone rewrites
    // the set.
    EXPECT_EQ(set.polylineLinkEnds, 0u);
    EXPECT_EQ(set.fillPattern, 0);
    EXPECT_EQ(set.fillBackColor, 0);
    plat::OpenDialog open(dlg);
    for (plat::CtrlId id : {ctl::LinkEnds, ctl::FillTile, ctl::FillFore, ctl::FillBack})
      EXPECT_FALSE(dlg.Item(id).enabled()) << id;
    // Arrows need an empty fill, and the restriction has just made the fill empty, so the position
    // can still be chosen.
    EXPECT_TRUE(dlg.Item(ctl::ArrowPosition).enabled());
  }
  {
    CDlgDrawRect dlg(0, nullptr, palette.data(), 16, set);
    // The polyline panel left the fill colour at 3; the rectangle panel replaces it with pen
    // colour 9.
    EXPECT_EQ(set.fillColor, 9);
    plat::OpenDialog open(dlg);
    EXPECT_FALSE(dlg.Item(ctl::FillFore).enabled());
    EXPECT_TRUE(dlg.Item(ctl::FillBack).enabled());
  }
  // A modal dialog keeps the record's values and only disables.
  DrawingDefaults record(4);
  record.fillPattern = 5;
  record.textBackColor = 3;
  record.textShadowColor = 6;
  // The argument 1 makes it modal. As a panel, the spline would have cleared pattern 5 just as the
  // polyline did above.
  CDlgDrawSpline spline(1, "x", palette.data(), 16, record);
  EXPECT_EQ(record.fillPattern, 5);
  CDlgDrawText text(1, "x", palette.data(), 16, record);
  EXPECT_EQ(record.textBackColor, 3);
  plat::OpenDialog open(text);
  EXPECT_FALSE(text.Item(ctl::CharacterDialog::BackColor).enabled());
  EXPECT_FALSE(text.Item(ctl::CharacterDialog::Shadow).enabled());
  // The character panel clears back and shadow colour.
  CDlgDrawText panel(0, nullptr, palette.data(), 16, set);
  EXPECT_EQ(set.textBackColor, 0);
  EXPECT_EQ(set.textShadowColor, 0);
  // A first-generation texture can be chosen by name, but its repeat counts, rotation and trace
  // frame are disabled.
  CDlgDrawTexture texture(0, nullptr, palette.data(), 16, set);
  plat::OpenDialog openTexture(texture);
  for (plat::CtrlId id :
       {ctl::TextureDialog::ReamX, ctl::TextureDialog::ReamXSpin, ctl::TextureDialog::ReamY,
        ctl::TextureDialog::ReamYSpin, ctl::TextureDialog::Rotation, ctl::TextureDialog::TraceFrame}) {
    EXPECT_FALSE(texture.Item(id).enabled()) << id;
  }
  EXPECT_TRUE(texture.Item(ctl::MemberName).enabled());
  EXPECT_TRUE(texture.Item(ctl::MemberSelect).enabled());
}

// Shadow colour 0 stands for no shadow, so the check box and the colour are two views of one
// value. Switching off stores 0, and switching on has to find a colour that is not 0.
TEST_F(AttrDialogs, CharacterShadowDefaultsAndClears) {
  set.textShadowColor = 6;
  {
    CDlgDrawText dlg(0, nullptr, palette.data(), 256, set);
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.Item(ctl::CharacterDialog::Shadow).check(), 1);
    EXPECT_EQ(dlg.Item(ctl::CharacterDialog::ShadowColor).curSel(), 6);
    dlg.UserClick(ctl::CharacterDialog::Shadow);
    EXPECT_EQ(set.textShadowColor, 0);
    EXPECT_FALSE(dlg.Item(ctl::CharacterDialog::ShadowColor).enabled());
    dlg.UserClick(ctl::CharacterDialog::Shadow);
    // The earlier colour 6 is not restored: switching on takes the darkest palette entry afresh.
    EXPECT_EQ(set.textShadowColor, FindDarkestPaletteIndex(palette.data(), 256));
    EXPECT_NE(set.textShadowColor, 0);
    EXPECT_TRUE(dlg.Item(ctl::CharacterDialog::ShadowColor).enabled());
    // Colour 0 can also be picked from the list, which stores the same value as switching the
    // shadow off.
    dlg.UserSelect(ctl::CharacterDialog::ShadowColor, 0);
    EXPECT_EQ(set.textShadowColor, 0);
  }
  // Takes over the set with shadow colour 0 from the block above, which is why its box starts off.
  // With three colours, switching on gives index 2.
  CDlgDrawText mono(0, nullptr, palette.data(), 3, set);
  plat::OpenDialog open(mono);
  EXPECT_EQ(mono.Item(ctl::CharacterDialog::Shadow).check(), 0) << "shadow colour 0 shows the box off";
  mono.UserClick(ctl::CharacterDialog::Shadow);
  EXPECT_EQ(set.textShadowColor, 2);
  // 80 characters are stored; the edit takes no 81st.
  std::string text(80, 'A');
  // The field is emptied first so that the 81 typed characters start from nothing; the final B is
  // the one refused.
  mono.UserSetText(ctl::CharacterDialog::Text, "");
  mono.UserType(ctl::CharacterDialog::Text, text + "B");
  EXPECT_EQ(std::string(set.text), text);
  mono.UserSelect(ctl::CharacterDialog::SizeY, 5);
  EXPECT_EQ(set.textScaleY, 5);
}

// The two directions have different upper limits, 160 across and 120 down, and share the lower
// limit of 1. The row with 60 shows that a value within the range passes unchanged.
TEST_F(AttrDialogs, TextureRepeatCountsAreClamped) {
  CDlgDrawTexture dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  struct {
    plat::CtrlId id;
    const char* typed;
    // A pointer to member lets each row name the field of the set that its control must change.
    uint16_t DrawingDefaults::*field;
    uint16_t stored;
  } cases[] = {{ctl::TextureDialog::ReamX, "0", &DrawingDefaults::textureReamX, 1},
               {ctl::TextureDialog::ReamX, "999", &DrawingDefaults::textureReamX, 160},
               {ctl::TextureDialog::ReamY, "500", &DrawingDefaults::textureReamY, 120},
               {ctl::TextureDialog::ReamY, "60", &DrawingDefaults::textureReamY, 60}};
  for (const auto& c : cases) {
    dlg.UserSetText(c.id, c.typed);
    EXPECT_EQ(set.*c.field, c.stored) << c.typed;
  }
  // The box starts checked, so a single click stores 0.
  dlg.UserClick(ctl::TextureDialog::TraceFrame);
  EXPECT_EQ(set.textureTraceFrame, 0);
  dlg.UserSetText(ctl::MemberName, "BRICK");
  EXPECT_STREQ(set.textureName, "BRICK");
}

TEST_F(AttrDialogs, BitmapBrowserFillsTheNameAndTheFileField) {
  AttrEnv().selectLibraryMember = [](int kind, plat::Window*) -> std::optional<std::string> {
    // Answers for kind 2 alone, so the name arrives only if the bitmap dialog asks for that kind.
    if (kind != 2) return std::nullopt;
    return std::string("LOGO");
  };
  AttrEnv().memberText = [](std::string_view name, int kind) -> std::optional<std::string> {
    if (name == "LOGO" && kind == 2) return std::string("logo.bmp");
    return std::nullopt;
  };
  set.bitmapTransparent = 1;
  CDlgDrawBitmap dlg(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(dlg);
  EXPECT_FALSE(dlg.Item(ctl::BitmapDialog::Calculation).enabled()) << "a transparent bitmap has no calculation";
  // One click has four effects: the name field, the set and the file field are filled, and the
  // focus goes to the name.
  dlg.UserClick(ctl::MemberSelect);
  EXPECT_EQ(dlg.Item(ctl::MemberName).text(), "LOGO");
  EXPECT_STREQ(set.bitmapName, "LOGO");
  EXPECT_EQ(dlg.Item(ctl::MemberFile).text(), "logo.bmp");
  EXPECT_EQ(dlg.focus(), ctl::MemberName);
  dlg.UserSetText(ctl::MemberName, "OTHER");  // typing does not refresh the file field
  EXPECT_EQ(dlg.Item(ctl::MemberFile).text(), "logo.bmp");
  // Clears the transparency set before construction, and the calculation becomes available at
  // once.
  dlg.UserClick(ctl::BitmapDialog::Transparent);
  EXPECT_TRUE(dlg.Item(ctl::BitmapDialog::Calculation).enabled());
  dlg.UserSelect(ctl::BitmapDialog::Calculation, 3);
  dlg.UserSelect(ctl::BitmapDialog::ColorMode, 4);
  EXPECT_EQ(set.bitmapTransparent, 0u);
  EXPECT_EQ(set.bitmapCalculate, 3);
  EXPECT_EQ(set.bitmapColorMode, 4);
}

TEST_F(AttrDialogs, ModalDialogNeedsWholeNumbersAndRefreshesItsValues) {
  set.rectChamfer = 0;
  set.chamferAmount = 0;
  // The script has to be registered before DoModal, which runs it in place of a user.
  ui.OnModal(ctl::dlg::RectangleDialog, [](plat::Dialog& d) {
    EXPECT_TRUE(d.Item(plat::kIdOk).visible());
    // The stored 0 is shown as it is, although it lies below the range; loading does not clamp.
    EXPECT_EQ(d.Item(ctl::ChamferAmount).text(), "0");
    d.UserClick(ctl::Chamfer);
    d.UserSetText(ctl::ChamferAmount, "");
    d.UserClick(plat::kIdOk);
    EXPECT_TRUE(d.IsOpen()) << "an emptied number stops OK";
    EXPECT_EQ(d.focus(), ctl::ChamferAmount);
    // Zero is a whole number, so OK accepts it, and the set ends up with the clamped value 1.
    d.UserSetText(ctl::ChamferAmount, "0");
    d.UserClick(plat::kIdOk);
  });
  CDlgDrawRect dlg(1, "RECT001 - Attribute", palette.data(), 256, set);
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(ui.modalRuns().back().caption, "RECT001 - Attribute");
  EXPECT_EQ(set.rectChamfer, 1);
  EXPECT_EQ(set.chamferAmount, 1);
  EXPECT_EQ(dlg.chamfer, 1);
  // The one message box belongs to the emptied number; the second OK shows none.
  EXPECT_EQ(ui.boxes.shown().size(), 1u);
}

TEST_F(AttrDialogs, SetPaletteBeforeInitialisationDoesNothing) {
  CDlgDrawRect dlg(0, nullptr, palette.data(), 16, set);
  std::array<plat::ColorRef, 256> other{};
  other.fill(plat::Rgb(1, 2, 3));
  // Success is reported even though nothing is copied, so the colours given at construction are
  // still there.
  EXPECT_EQ(dlg.SetPalette(other.data()), 1);
  EXPECT_EQ(dlg.colors()[5], palette[5]);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.SetPalette(other.data()), 1);
  EXPECT_EQ(dlg.colors()[5], plat::Rgb(1, 2, 3));
  EXPECT_EQ(dlg.colors()[16], 0u) << "only the count given at construction is copied";
  EXPECT_EQ(dlg.colorCount(), 16);
}

// ---- The modeless panel -------------------------------------------------------------------

class AttrPanel : public AttrDialogs {
 protected:
  AttrPanel() {
    ui.SetScreenClientArea(plat::Size{1024, 740});
  }
  // The hook reads this through the fixture on each call, so a test can change it after the host
  // is built.
  bool project = true;
  // The main window, and its work space: the Draw bar 30 pixels wide at its left, the Parts bar
  // at its right, the menu and Standard bar above, the reference and status bars below.
  CAttrPanelHost host{set, nullptr,
                      CAttrPanelHost::Hooks{[this] { return project; }, [] { return plat::Rect{100, 50, 900, 700}; },
                                            [] { return plat::Rect{130, 110, 870, 640}; }}};
};

// With no earlier place to go by, the first panel takes the bottom-left corner of the work space,
// at 130 and 640. Later panels take the place where the previous one stood.
TEST_F(AttrPanel, FirstPanelDocksAtTheWorkSpaceThenPanelsOpenWhereTheLastStood) {
  host.ShowPanel(kDrawLine, palette.data(), 256);
  ASSERT_NE(host.panel(), nullptr);
  plat::Rect r = host.panel()->windowRect();
  EXPECT_EQ(r.left, 130) << "beside the Draw bar";
  EXPECT_EQ(r.bottom, 640) << "above the bars at the bottom";
  // The button row is cut off: the window ends at the top of the hidden Cancel button.
  const plat::Rect& cancel = host.panel()->Item(plat::kIdCancel).pos();
  EXPECT_EQ(r.Height(), 23 + ui.DialogUnitsToPixels(plat::Size{0, cancel.top}).cy);
  // Stands for the user dragging the panel; the size stays the same.
  host.panel()->MoveWindow(plat::Rect{300, 200, 300 + r.Width(), 200 + r.Height()});
  // Showing another type closes the open panel first, and closing stores its place in the set,
  // where the new panel finds it.
  host.ShowPanel(kDrawRect, palette.data(), 256);
  EXPECT_EQ(set.windowLeft, 300);
  EXPECT_EQ(set.windowTop, 200);
  ASSERT_NE(host.panel(), nullptr);
  EXPECT_EQ(host.panel()->drawingType(), kDrawRect);
  EXPECT_EQ(host.panel()->windowRect().left, 300);
  EXPECT_EQ(host.panel()->windowRect().top, 200);
  // The line panel is gone and not merely hidden behind the new one.
  EXPECT_EQ(ui.modeless().size(), 1u);
}

// A taller panel opening where a shorter one was left docked keeps above the status bar (the
// Character panel after a rectangle's ran past the display's bottom, over the status bar).
TEST_F(AttrPanel, ATallerPanelWhereAShorterOneWasDockedEndsAboveTheStatusBar) {
  host.ShowPanel(kDrawLine, palette.data(), 256);
  ASSERT_NE(host.panel(), nullptr);
  const plat::Rect line = host.panel()->windowRect();
  ASSERT_EQ(line.bottom, 640);
  host.ShowPanel(kDrawText, palette.data(), 256);
  ASSERT_NE(host.panel(), nullptr);
  const plat::Rect text = host.panel()->windowRect();
  // The case needs the taller panel: kept at the line panel's top, its bottom would fall below
  // 640, so it has to open higher up.
  ASSERT_GT(text.Height(), line.Height());
  EXPECT_EQ(text.left, 130);
  EXPECT_EQ(text.bottom, 640);
  // Left by the user over the main window's right edge (its Parts bar) and running past the
  // work space's bottom, the panel comes back into the work space, clear of the bars.
  host.panel()->MoveWindow(plat::Rect{950 - text.Width(), 300, 950, 300 + text.Height()});
  // Showing the same type again would merely refresh the open panel. Going to the line panel and
  // back makes the host store the place and open a new text panel there.
  host.ShowPanel(kDrawLine, palette.data(), 256);
  host.ShowPanel(kDrawText, palette.data(), 256);
  // The right edge is pulled from 950 back to 870, the right side of the work space.
  EXPECT_EQ(host.panel()->windowRect().right, 870);
  EXPECT_EQ(host.panel()->windowRect().bottom, 640);
}

// A place kept over one of the main window's bars (the Draw bar at its left, the bars at its
// bottom, the Standard bar at its top) moves into the work space, clear of the bar.
TEST_F(AttrPanel, AKeptPlaceOverADockedBarMovesIntoTheWorkSpace) {
  host.ShowPanel(kDrawRect, palette.data(), 256);
  ASSERT_NE(host.panel(), nullptr);
  const plat::Rect r = host.panel()->windowRect();
  // Just the coordinate that lies over a bar is corrected: a panel kept at 104, 300 shows at 130,
  // 300. The last row lies inside the work space and must not move.
  const struct {
    plat::Point kept, shown;
  } cases[] = {
      {{104, 300}, {130, 300}},                            // over the Draw bar
      {{300, 690 - r.Height()}, {300, 640 - r.Height()}},  // over the reference and status bars
      {{860 - r.Width(), 60}, {860 - r.Width(), 110}},     // over the Standard bar
      {{300, 200}, {300, 200}},                            // in the work space
  };
  for (const auto& c : cases) {
    host.panel()->MoveWindow(plat::Rect{c.kept.x, c.kept.y, c.kept.x + r.Width(), c.kept.y + r.Height()});
    // The line panel in between is needed to close the rectangle panel and have its place stored
    // and used again.
    host.ShowPanel(kDrawLine, palette.data(), 256);
    host.ShowPanel(kDrawRect, palette.data(), 256);
    ASSERT_NE(host.panel(), nullptr);
    EXPECT_EQ(host.panel()->windowRect().left, c.shown.x) << c.kept.x << "," << c.kept.y;
    EXPECT_EQ(host.panel()->windowRect().top, c.shown.y) << c.kept.x << "," << c.kept.y;
  }
}

// A second call for the type already shown keeps the same panel object and its selection. Its
// colour count also stays at 16, although 256 is passed, and just the colours are replaced.
TEST_F(AttrPanel, SameTypeRefreshesColoursOnly) {
  host.ShowPanel(kDrawEllipse, palette.data(), 16);
  CDlgDrawAttr* first = host.panel();
  first->UserSelect(ctl::PenColor, 4);
  std::array<plat::ColorRef, 256> other{};
  other.fill(plat::Rgb(9, 9, 9));
  host.ShowPanel(kDrawEllipse, other.data(), 256);
  EXPECT_EQ(host.panel(), first);
  EXPECT_EQ(first->colorCount(), 16);
  EXPECT_EQ(first->colors()[3], plat::Rgb(9, 9, 9));
  EXPECT_EQ(first->Item(ctl::PenColor).curSel(), 4);
}

TEST_F(AttrPanel, EscapeClosesAndANewPanelOpensAtOnce) {
  host.ShowPanel(kDrawText, palette.data(), 256);
  ASSERT_NE(host.panel(), nullptr);
  // Key code 0x1B is Escape.
  host.panel()->UserKeyDown(0x1B);
  EXPECT_EQ(host.panel(), nullptr);
  EXPECT_TRUE(ui.modeless().empty());
  // Differing left and right edges show that the closing panel stored its rectangle in the set.
  EXPECT_NE(set.windowRight, set.windowLeft);
  host.ShowPanel(kDrawText, palette.data(), 256);
  EXPECT_NE(host.panel(), nullptr);
  // With a panel of this type open, the toggle closes it.
  host.TogglePanel(kDrawText, palette.data(), 256);
  EXPECT_EQ(host.panel(), nullptr);
}

// The first rectangle runs past the right and bottom edges of a 1024 by 740 screen, the second
// past the left and top. After opening, the whole panel must lie within the screen.
TEST_F(AttrPanel, SavedRectangleIsPulledBackInsideTheScreen) {
  const struct {
    plat::Rect saved;
  } cases[] = {{{1000, 720, 1300, 900}}, {{-40, -20, 260, 160}}};
  for (const auto& c : cases) {
    set.windowLeft = c.saved.left;
    set.windowTop = c.saved.top;
    set.windowRight = c.saved.right;
    set.windowBottom = c.saved.bottom;
    host.ShowPanel(kDrawFill, palette.data(), 256);
    ASSERT_NE(host.panel(), nullptr);
    plat::Rect r = host.panel()->windowRect();
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 1024);
    EXPECT_LE(r.bottom, 740);
    // Closing makes the next round open a new panel from the saved rectangle; an open panel of the
    // same type would just be refreshed.
    host.ClosePanel();
  }
}

TEST_F(AttrPanel, NothingWithoutProjectOrForAnUnknownType) {
  project = false;
  host.ShowPanel(kDrawLine, palette.data(), 256);
  EXPECT_EQ(host.panel(), nullptr);
  project = true;
  // The project is open again here, so the unknown type is the sole reason why no panel appears.
  host.ShowPanel(0x160, palette.data(), 256);
  EXPECT_EQ(host.panel(), nullptr);
  EXPECT_TRUE(ui.modeless().empty());
}

// ---- Owner-drawn combos -------------------------------------------------------------------

class Combos : public AttrTest {};

// The combos are attached to controls of an open dialog but used directly, so that their return
// values can be checked.
TEST_F(Combos, ColourSelectionFoldsIndexesBeyondTheCount) {
  DrawingDefaults set(4);
  CDlgDrawRect dlg(1, nullptr, palette.data(), 16, set);
  plat::OpenDialog open(dlg);
  CColorCombo combo;
  combo.Attach(dlg.Item(ctl::FillBack));
  // An index past the count is folded by its remainder: 20 of 16 gives 4, and 7 of 3 gives 1.
  // Where the remainder is 0, as for 16 and 32, the result is 2, while a plain 0 stays 0. A
  // negative index is refused, and so is 300 with 256 colours.
  struct {
    int count, wanted, selected, result;
  } cases[] = {{16, 20, 4, 1}, {16, 32, 2, 1}, {16, 16, 2, 1}, {16, 9, 9, 1}, {3, 7, 1, 1},
               {3, 8, 2, 1},   {3, 0, 0, 1},   {16, -1, 9, 0}, {256, 300, 9, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(combo.SetColors(palette.data(), c.count), 1);
    // Selecting 9 first gives each row the same start, whatever the row before it left.
    combo.SelectColor(9);
    EXPECT_EQ(combo.SelectColor(c.wanted), c.result) << c.count << "/" << c.wanted;
    if (c.result) {
      EXPECT_EQ(combo.GetCurSel(), c.selected) << c.count << "/" << c.wanted;
    }
  }
  // A count above 256 and a null table are both refused with 0.
  EXPECT_EQ(combo.SetColors(palette.data(), 300), 0);
  EXPECT_EQ(combo.SetColors(nullptr, 16), 0);
  CLineStyleCombo styles;
  styles.Attach(dlg.Item(ctl::LineStyle));
  EXPECT_EQ(styles.AddStyles(1), 1);
  EXPECT_EQ(styles.GetCount(), 4);
  // There are four styles, so 5 is out of range; it falls back to style 0 and still counts as a
  // success. Tile 16 below behaves in the same way.
  EXPECT_EQ(styles.SelectStyle(5), 1);
  EXPECT_EQ(styles.GetCurSel(), 0);
  EXPECT_EQ(styles.AddStyles(2), 0);
  CTileCombo tiles;
  tiles.Attach(dlg.Item(ctl::FillTile));
  tiles.AddTiles();
  EXPECT_EQ(tiles.SelectTile(16), 1);
  EXPECT_EQ(tiles.GetCurSel(), 0);
  // The items are painted by the combo: a colour swatch carries its colour.
  plat::Surface s = dlg.Item(ctl::FillBack).Paint(2, 60, 12);
  EXPECT_EQ(s.Get(58, 10), palette[2]);
}

}  // namespace

namespace {

// Japanese text reaches the drawing in the project's code page (932): typed as UTF-8 in the field,
// kept as Shift-JIS bytes; a character the code page lacks is refused with its message.
TEST_F(AttrDialogs, CharacterTextIsKeptInTheProjectsCodePage) {
  // Three characters take nine bytes in UTF-8 and six in Shift-JIS, so a missing conversion would
  // show in the length as well as in the bytes.
  const std::string pump = "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97";  // ポンプ
  const std::string pumpSjis = "\x83\x7C\x83\x93\x83\x76";
  // Has to be in the set before construction, because the dialog takes its text from there.
  std::strcpy(set.text, "\x83\x5E\x83\x93\x83\x4E");  // タンク, as a saved screen holds it
  CDlgDrawText panel(0, nullptr, palette.data(), 256, set);
  plat::OpenDialog open(panel);
  EXPECT_EQ(panel.Item(ctl::CharacterDialog::Text).text(), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF") << "shown as UTF-8";
  panel.UserSetText(ctl::CharacterDialog::Text, pump);
  EXPECT_EQ(std::string(set.text), pumpSjis);
  EXPECT_TRUE(ui.boxes.shown().empty());
  // An emoji has no place in code page 932: refused, named in the message, the text kept.
  panel.UserType(ctl::CharacterDialog::Text, "\xF0\x9F\x98\x80");
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.last().box.text.find("E200"), std::string::npos) << ui.boxes.last().box.text;
  EXPECT_NE(ui.boxes.last().box.text.find("The character \"\xF0\x9F\x98\x80\" cannot be stored"), std::string::npos)
      << ui.boxes.last().box.text;
  // The refusal leaves both sides as they were: the stored bytes and the text in the field.
  EXPECT_EQ(std::string(set.text), pumpSjis);
  EXPECT_EQ(panel.Item(ctl::CharacterDialog::Text).text(), pump);
  // The limit counts the stored bytes: 40 double-byte characters fill the 80, never one half.
  std::string many;
  // 41 characters would need 82 bytes in Shift-JIS, so one is dropped and 40 fill the 80. In the
  // field the same 40 take 120 bytes of UTF-8.
  for (int i = 0; i < 41; ++i) many += "\xE3\x83\x9D";  // ポ
  panel.UserSetText(ctl::CharacterDialog::Text, many);
  EXPECT_EQ(std::strlen(set.text), 80u);
  EXPECT_EQ(panel.Item(ctl::CharacterDialog::Text).text(), many.substr(0, 40 * 3));

  // The modal dialog hands the record the same bytes on OK, and refuses on OK as well.
  DrawingDefaults record(8);
  // Uses a record of its own, so the text left in the shared set cannot satisfy the checks on the
  // modal dialog.
  CDlgDrawText modal(1, "x", palette.data(), 256, record);
  plat::OpenDialog openModal(modal);
  modal.UserSetText(ctl::CharacterDialog::Text, pump);
  modal.UserClick(plat::kIdOk);
  EXPECT_EQ(modal.text, pumpSjis);
  EXPECT_EQ(std::string(record.text), pumpSjis);
  // The drawing placed with these attributes holds the Shift-JIS bytes, as its file will.
  RecordBytes drawing = MakeDrawingRecord(kDrawText);
  StoreDrawAttributes(drawing, record);
  // The stored count includes the terminating zero: six bytes of text give 7.
  EXPECT_EQ(RecU16(drawing, kTextByteCount), pumpSjis.size() + 1);
  EXPECT_EQ(RecText(drawing, kTextChars, pumpSjis.size() + 1), pumpSjis);
}

TEST_F(AttrDialogs, MemberNamesAreKeptInTheProjectsCodePage) {
  DrawingDefaults record(8);
  CDlgDrawTexture dlg(1, "x", palette.data(), 256, record);
  plat::OpenDialog open(dlg);
  dlg.UserSetText(ctl::MemberName, "\xE3\x83\x9D\xE3\x83\xB3");  // ポン
  // The record has the converted name before OK is pressed, even in a modal dialog; the dialog's
  // own name is checked after OK.
  EXPECT_EQ(std::string(record.textureName), "\x83\x7C\x83\x93");
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.name, "\x83\x7C\x83\x93");
}

}  // namespace
