/*
 * One dialog class serves several shapes, steered by a constant row that says which controls exist
 * and how they depend on each other. The constructor passes the attribute set to the base through
 * Setup, restricts it for a first-generation panel, loads the public members from it and registers
 * the change handlers. InitControls fills the controls from those members. From then on the
 * handlers write new values straight into the set and call ApplyEnabling where other controls
 * depend on the change. DoDataExchange moves values between the members and the controls, so
 * members and set are separate copies.
 */
#include "editor/properties/attributes/attr_shape_dialogs.h"

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"
#include "model/color_index.h"

using namespace attr_id;

// Names which controls depend on others: Line ties the arrow details to the arrow position, Linked
// needs an empty fill for arrows and linked ends, Arc needs one for the fan line, and Rect ties
// the amount to the chamfer box. DoDataExchange and InitControls also use the rule to tell which
// extra controls a dialog has, so changing a row's rule changes more than its enabling.
enum class EnableRule : uint8_t { None, Line, Linked, Arc, Rect };
// OpenLine forces an open line without fill, PenIsFill forces the fill colour to equal the pen
// colour, and None leaves the set as it is.
enum class FirstGenRule : uint8_t { None, OpenLine, PenIsFill };

// The dialog keeps a reference to its row, not a copy, so a row must outlive every dialog built
// from it; the rows are constants at namespace scope for that reason.
struct ShapeDialogKind {
  uint16_t type;
  uint32_t templateId;
  // pairedColors makes a pen colour choice select the same fill colour. It needs fill as well,
  // because OnPenColor then works on the fill colour combo, which InitControls attaches under
  // fill.
  bool penStyle, arrow, fill, pairedColors;
  EnableRule rule;
  FirstGenRule firstGen;
};

namespace {

const ShapeDialogKind kLine{.type = kDrawLine, .templateId = ctl::dlg::StraightLineDialog,
                            .penStyle = true, .arrow = true, .fill = false, .pairedColors = false,
                            .rule = EnableRule::Line, .firstGen = FirstGenRule::None};
// Shares its rules with the spline row; the type alone decides which of the two link-ends fields
// of the set is used.
const ShapeDialogKind kPolyline{.type = kDrawPolyline, .templateId = ctl::dlg::ContinuousStraightLineDialog,
                                .penStyle = true, .arrow = true, .fill = true, .pairedColors = true,
                                .rule = EnableRule::Linked, .firstGen = FirstGenRule::OpenLine};
const ShapeDialogKind kSpline{.type = kDrawSpline, .templateId = ctl::dlg::SplineDialog,
                              .penStyle = true, .arrow = true, .fill = true, .pairedColors = true,
                              .rule = EnableRule::Linked, .firstGen = FirstGenRule::OpenLine};
const ShapeDialogKind kArc{.type = kDrawArc, .templateId = ctl::dlg::ArcDialog,
                           .penStyle = true, .arrow = false, .fill = true, .pairedColors = true,
                           .rule = EnableRule::Arc, .firstGen = FirstGenRule::PenIsFill};
const ShapeDialogKind kRect{.type = kDrawRect, .templateId = ctl::dlg::RectangleDialog,
                            .penStyle = true, .arrow = false, .fill = true, .pairedColors = true,
                            .rule = EnableRule::Rect, .firstGen = FirstGenRule::PenIsFill};
const ShapeDialogKind kParallelogram{.type = kDrawParallelogram, .templateId = ctl::dlg::ParallelogramDialog,
                                     .penStyle = true, .arrow = false, .fill = true, .pairedColors = true,
                                     .rule = EnableRule::None, .firstGen = FirstGenRule::PenIsFill};
const ShapeDialogKind kEllipse{.type = kDrawEllipse, .templateId = ctl::dlg::CircleEllipseDialog,
                               .penStyle = true, .arrow = false, .fill = true, .pairedColors = true,
                               .rule = EnableRule::None, .firstGen = FirstGenRule::PenIsFill};
// Has both a pen and a fill colour but leaves them independent, so choosing one does not move the
// other.
const ShapeDialogKind kFill{.type = kDrawFill, .templateId = ctl::dlg::FillDialog,
                            .penStyle = false, .arrow = false, .fill = true, .pairedColors = false,
                            .rule = EnableRule::None, .firstGen = FirstGenRule::None};

// Two characters let 33 to 99 be typed although the length stops at 32, so the handler has to
// clamp the number as well.
const EditLimit kArrowLimit[] = {{ctl::ArrowLength, 2, 0x2000}};
const SpinRange kArrowRange[] = {{ctl::ArrowLengthSpin, 1, 32}};
const EditLimit kAmountLimit[] = {{ctl::ChamferAmount, 2, 0x2000}};
// The upper end repeats the 99 passed to ClampedNumber in the constructor; change both together,
// or typing and spinning would allow different amounts.
const SpinRange kAmountRange[] = {{ctl::ChamferAmountSpin, 1, 99}};

}  // namespace

// Each public class does nothing but bind its row to the shared constructor, so a new shape needs
// a row, a line here and a class in the header.
#define QX_SHAPE_CTOR(Name, kind)                                                                      \
  Name::Name(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set, \
             plat::Window* parent)                                                                     \
      : CDlgDrawShape(kind, modal, caption, table, count, set, parent) {}
QX_SHAPE_CTOR(CDlgDrawLine, kLine)
QX_SHAPE_CTOR(CDlgDrawPolyline, kPolyline)
QX_SHAPE_CTOR(CDlgDrawSpline, kSpline)
QX_SHAPE_CTOR(CDlgDrawArc, kArc)
QX_SHAPE_CTOR(CDlgDrawRect, kRect)
QX_SHAPE_CTOR(CDlgDrawParallelogram, kParallelogram)
QX_SHAPE_CTOR(CDlgDrawEllipse, kEllipse)
QX_SHAPE_CTOR(CDlgDrawFill, kFill)
#undef QX_SHAPE_CTOR

CDlgDrawShape::CDlgDrawShape(const ShapeDialogKind& kind, uint32_t modal, const char* caption, const ColorRef* table,
                             int count, DrawingDefaults& set, plat::Window* parent)
    : CDlgDrawAttr(modal, kind.templateId, parent), kind_(kind) {
  // The base constructor is not given the set, so set_ can be used only after this call;
  // LinkEndsField below already relies on it.
  Setup(kind.type, caption, table, count, set, kind.firstGen != FirstGenRule::None);
  // Only a modeless panel rewrites the set; a modal dialog keeps the values it was given. This has
  // to come before the members are loaded, or the controls would show values the set no longer
  // holds.
  if (!modal && firstGen()) {
    if (kind.firstGen == FirstGenRule::OpenLine) {
      LinkEndsField() = 0;
      set.fillPattern = 0;
      set.fillBackColor = 0;
    } else {
      // With pen 9 and fill 3, for example, the set leaves here with both at 9.
      set.fillColor = set.lineColor;
    }
  }
  penColor = set.lineColor;
  lineStyle = set.lineStyle;
  arrowPosition = set.arrowPosition;
  arrowAngle = set.arrowAngle;
  arrowLength = set.arrowLength;
  tile = set.fillPattern;
  fillColor = set.fillColor;
  backColor = set.fillBackColor;
  fanLine = static_cast<int>(set.arcFanLine);
  linkEnds =
      kind.type == kDrawSpline ? static_cast<int>(set.splineLinkEnds) : static_cast<int>(set.polylineLinkEnds);
  resolution = set.splineResolution;
  chamfer = set.rectChamfer;
  chamferAmount = set.chamferAmount;

  // The handlers are registered for every kind, whatever controls its row gives it. Those for
  // fields that decide the state of other controls end with ApplyEnabling.
  Live(ctl::PenColor, plat::Notify::SelChange, [this] { OnPenColor(); });
  Live(ctl::LineStyle, plat::Notify::SelChange, [this] {
    // A negative index means no selection and leaves the stored value alone; cast to uint16_t, -1
    // would be stored as 65535.
    if (int s = styles_.GetCurSel(); s >= 0) set_->lineStyle = static_cast<uint16_t>(s);
  });
  Live(ctl::ArrowPosition, plat::Notify::SelChange, [this] {
    if (int s = positions_.GetCurSel(); s >= 0) set_->arrowPosition = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(ctl::ArrowAngle, plat::Notify::SelChange, [this] {
    if (int s = angles_.GetCurSel(); s >= 0) set_->arrowAngle = static_cast<uint16_t>(s);
  });
  // The spin buttons write their buddy's text, which counts as a change of the number.
  auto length = [this] { set_->arrowLength = static_cast<uint16_t>(ClampedNumber(Item(ctl::ArrowLength).text(), 32)); };
  // The number is clamped on its way into the set while the text stays as typed: "40" stores 32,
  // and "0" or an empty field stores 1.
  Live(ctl::ArrowLength, plat::Notify::Changed, length);
  Live(ctl::ArrowLengthSpin, plat::Notify::DeltaPos, length);
  Live(ctl::FillTile, plat::Notify::SelChange, [this] {
    if (int s = tiles_.GetCurSel(); s >= 0) set_->fillPattern = static_cast<uint16_t>(s);
    // The tile decides whether the fore or the back colour is drawn, so changing it can turn an
    // empty fill into a visible one and back.
    ApplyEnabling();
  });
  Live(ctl::FillFore, plat::Notify::SelChange, [this] {
    if (int s = foreColors_.GetCurSel(); s >= 0) set_->fillColor = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(ctl::FillBack, plat::Notify::SelChange, [this] {
    if (int s = backColors_.GetCurSel(); s >= 0) set_->fillBackColor = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(ctl::FanLine, plat::Notify::Clicked, [this] { set_->arcFanLine = Item(ctl::FanLine).check() ? 1 : 0; });
  Live(ctl::LinkEnds, plat::Notify::Clicked, [this] {
    LinkEndsField() = Item(ctl::LinkEnds).check() ? 1 : 0;
    ApplyEnabling();
  });
  Live(ctl::SplineResolution, plat::Notify::SelChange, [this] {
    if (int s = Item(ctl::SplineResolution).curSel(); s >= 0) set_->splineResolution = static_cast<uint16_t>(s);
  });
  Live(ctl::Chamfer, plat::Notify::Clicked, [this] {
    set_->rectChamfer = Item(ctl::Chamfer).check() ? 1 : 0;
    ApplyEnabling();
  });
  auto amount = [this] {
    set_->chamferAmount = static_cast<uint16_t>(ClampedNumber(Item(ctl::ChamferAmount).text(), 99));
  };
  Live(ctl::ChamferAmount, plat::Notify::Changed, amount);
  Live(ctl::ChamferAmountSpin, plat::Notify::DeltaPos, amount);
}

// Gives writable access from a const method because set_ is a pointer: the set is changed, not the
// dialog. The constructor makes the same choice by type when it loads linkEnds.
uint32_t& CDlgDrawShape::LinkEndsField() const {
  return kind_.type == kDrawSpline ? set_->splineLinkEnds : set_->polylineLinkEnds;
}

bool CDlgDrawShape::DoDataExchange(plat::Exchange& dx) {
  if (kind_.arrow) dx.Int(ctl::ArrowLength, arrowLength, kIntegerPrompt);
  if (kind_.rule == EnableRule::Arc) dx.Check(ctl::FanLine, fanLine);
  if (kind_.rule == EnableRule::Linked) dx.Check(ctl::LinkEnds, linkEnds);
  if (kind_.rule == EnableRule::Rect)
    dx.Check(ctl::Chamfer, chamfer).Int(ctl::ChamferAmount, chamferAmount, kIntegerPrompt);
  // The combo selections are read only on saving and only after the numbers passed. When a number
  // fails, these members keep their former values and the false result reports the failure.
  if (dx.Saving() && dx.ok()) {
    penColor = penColors_.GetCurSel();
    lineStyle = styles_.GetCurSel();
    arrowPosition = positions_.GetCurSel();
    arrowAngle = angles_.GetCurSel();
    tile = tiles_.GetCurSel();
    fillColor = foreColors_.GetCurSel();
    backColor = backColors_.GetCurSel();
    if (kind_.type == kDrawSpline) resolution = Item(ctl::SplineResolution).curSel();
  }
  return dx.ok();
}

// Each combo is attached, filled and then selected, in that order, since a selection needs its
// items. The values come from the members, not from the set.
void CDlgDrawShape::InitControls() {
  penColors_.Attach(Item(ctl::PenColor));
  penColors_.SetColors(colors_, colorCount_);
  penColors_.SetItemHeight(-1, 14);
  penColors_.SelectColor(penColor);
  if (kind_.penStyle) {
    styles_.Attach(Item(ctl::LineStyle));
    styles_.AddStyles(0);
    styles_.SetItemHeight(-1, 14);
    styles_.SelectStyle(lineStyle);
  }
  if (kind_.arrow) {
    positions_.Attach(Item(ctl::ArrowPosition));
    positions_.AddPositions();
    positions_.SetItemHeight(-1, 14);
    positions_.SelectPosition(arrowPosition);
    angles_.Attach(Item(ctl::ArrowAngle));
    angles_.AddAngles();
    angles_.SetItemHeight(-1, 14);
    angles_.SelectAngle(arrowAngle);
    LimitEditFields(*this, kArrowLimit, 1);
    SetSpinRanges(*this, kArrowRange, 1);
  }
  if (kind_.fill) {
    tiles_.Attach(Item(ctl::FillTile));
    tiles_.AddTiles();
    tiles_.SetItemHeight(-1, 14);
    tiles_.SelectTile(tile);
    foreColors_.Attach(Item(ctl::FillFore));
    foreColors_.SetColors(colors_, colorCount_);
    foreColors_.SetItemHeight(-1, 14);
    foreColors_.SelectColor(fillColor);
    backColors_.Attach(Item(ctl::FillBack));
    backColors_.SetColors(colors_, colorCount_);
    backColors_.SetItemHeight(-1, 14);
    backColors_.SelectColor(backColor);
  }
  if (kind_.type == kDrawSpline) {
    AddChoiceItems(0, Item(ctl::SplineResolution));
    Item(ctl::SplineResolution).SetCurSel(resolution);
  }
  if (kind_.rule == EnableRule::Rect) {
    LimitEditFields(*this, kAmountLimit, 1);
    SetSpinRanges(*this, kAmountRange, 1);
  }
}

// The copy goes one way: a pen colour reaches the fill, but a fill colour never changes the pen.
// The enabling is redone because this can make a fill visible: with tile 1 and fill colour 0
// nothing is drawn, and choosing pen 5 gives a fill in colour 5.
void CDlgDrawShape::OnPenColor() {
  int s = penColors_.GetCurSel();
  if (s < 0) return;
  set_->lineColor = static_cast<uint16_t>(s);
  if (!kind_.pairedColors) return;
  foreColors_.SelectColor(s);
  // Reads the combo back so that the set gets the index the combo settled on, which can differ
  // from the one asked for.
  if (int f = foreColors_.GetCurSel(); f >= 0) set_->fillColor = static_cast<uint16_t>(f);
  ApplyEnabling();
}

// Judges what the combos show at this moment, so it is for kinds with fill controls; the Linked
// and Arc rows both have them.
bool CDlgDrawShape::FillEmptyShown() const {
  return IsFillEmpty(tiles_.GetCurSel(), foreColors_.GetCurSel(), backColors_.GetCurSel()) != 0;
}

void CDlgDrawShape::ApplyEnabling() {
  switch (kind_.rule) {
    case EnableRule::None: break;
    case EnableRule::Line:
      EnableIds({ctl::ArrowAngleLabel, ctl::ArrowAngle, ctl::ArrowLengthLabel, ctl::ArrowLength, ctl::ArrowLengthSpin},
                positions_.GetCurSel() != 0);
      break;
    case EnableRule::Linked: {
      const bool empty = FillEmptyShown();
      // ApplyEnabling runs again after later changes, so without the second condition it would
      // switch this box back on after DisableFirstGenControls had switched it off.
      EnableIds({ctl::LinkEnds}, empty && !IsFirstGenerationPanel());
      EnableIds({ctl::ArrowGroup, ctl::ArrowPositionLabel, ctl::ArrowPosition, ctl::ArrowAngleLabel, ctl::ArrowAngle,
                 ctl::ArrowLengthLabel, ctl::ArrowLength, ctl::ArrowLengthSpin},
                empty);
      // Narrows the step above when the fill is empty. It must be skipped for a visible fill, or a
      // position other than 0 would enable the angle and length again while the position itself is
      // disabled.
      if (empty) {
        EnableIds(
            {ctl::ArrowAngleLabel, ctl::ArrowAngle, ctl::ArrowLengthLabel, ctl::ArrowLength, ctl::ArrowLengthSpin},
            positions_.GetCurSel() != 0);
      }
      break;
    }
    // The box is disabled but keeps its check, so the choice is back when the fill becomes empty
    // again.
    case EnableRule::Arc: EnableIds({ctl::FanLine}, FillEmptyShown()); break;
    case EnableRule::Rect:
      EnableIds({ctl::ChamferAmountLabel, ctl::ChamferAmount, ctl::ChamferAmountSpin}, Item(ctl::Chamfer).check() != 0);
      break;
  }
}

// Under PenIsFill the tile and the back colour stay usable. The disabled fill colour still follows
// the pen through OnPenColor, which keeps the two equal.
void CDlgDrawShape::DisableFirstGenControls() {
  if (kind_.firstGen == FirstGenRule::OpenLine) {
    EnableIds({ctl::LinkEnds, ctl::FillTileLabel, ctl::FillTile, ctl::FillForeLabel, ctl::FillFore, ctl::FillBackLabel,
               ctl::FillBack},
              false);
  } else if (kind_.firstGen == FirstGenRule::PenIsFill) {
    EnableIds({ctl::FillForeLabel, ctl::FillFore}, false);
  }
}

// Before the controls exist it reports success and copies nothing. Afterwards the table must hold
// at least colorCount_ entries, since that many are read. A result of 0 means a palette could not
// be created, with the new colours already copied.
int CDlgDrawShape::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  if (!penColors_.CreatePalette()) return 0;
  if (!kind_.fill) return 1;
  return foreColors_.CreatePalette() && backColors_.CreatePalette() ? 1 : 0;
}
