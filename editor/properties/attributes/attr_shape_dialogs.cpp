#include "editor/properties/attributes/attr_shape_dialogs.h"

#include "editor/common/dialog_setup.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"
#include "model/color_index.h"

using namespace attr_id;

enum class EnableRule : uint8_t { None, Line, Linked, Arc, Rect };
enum class FirstGenRule : uint8_t { None, OpenLine, PenIsFill };

struct ShapeDialogKind {
  uint16_t type;
  uint32_t templateId;
  bool penStyle, arrow, fill, pairedColors;
  EnableRule rule;
  FirstGenRule firstGen;
};

namespace {

const ShapeDialogKind kLine{kDrawLine, 273, true, true, false, false, EnableRule::Line, FirstGenRule::None};
const ShapeDialogKind kPolyline{kDrawPolyline, 275, true, true, true, true, EnableRule::Linked, FirstGenRule::OpenLine};
const ShapeDialogKind kSpline{kDrawSpline, 276, true, true, true, true, EnableRule::Linked, FirstGenRule::OpenLine};
const ShapeDialogKind kArc{kDrawArc, 274, true, false, true, true, EnableRule::Arc, FirstGenRule::PenIsFill};
const ShapeDialogKind kRect{kDrawRect, 277, true, false, true, true, EnableRule::Rect, FirstGenRule::PenIsFill};
const ShapeDialogKind kParallelogram{kDrawParallelogram, 278, true, false, true, true, EnableRule::None,
                                     FirstGenRule::PenIsFill};
const ShapeDialogKind kEllipse{kDrawEllipse, 280, true, false, true, true, EnableRule::None, FirstGenRule::PenIsFill};
const ShapeDialogKind kFill{kDrawFill, 279, false, false, true, false, EnableRule::None, FirstGenRule::None};

const EditLimit kArrowLimit[] = {{kArrowLength, 2, 0x2000}};
const SpinRange kArrowRange[] = {{kArrowSpin, 1, 32}};
const EditLimit kAmountLimit[] = {{kAmount, 2, 0x2000}};
const SpinRange kAmountRange[] = {{kAmountSpin, 1, 99}};

}  // namespace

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
  Setup(kind.type, caption, table, count, set, kind.firstGen != FirstGenRule::None);
  if (!modal && firstGen()) {
    if (kind.firstGen == FirstGenRule::OpenLine) {
      LinkEndsField() = 0;
      set.fillPattern = 0;
      set.fillBackColor = 0;
    } else {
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
  linkEnds = kind.type == kDrawSpline ? static_cast<int>(set.splineLinkEnds) : static_cast<int>(set.polylineLinkEnds);
  resolution = set.splineResolution;
  chamfer = set.rectChamfer;
  chamferAmount = set.chamferAmount;

  Live(kPenColor, plat::Notify::SelChange, [this] { OnPenColor(); });
  Live(kLineStyle, plat::Notify::SelChange, [this] {
    if (int s = styles_.GetCurSel(); s >= 0) set_->lineStyle = static_cast<uint16_t>(s);
  });
  Live(kArrowPos, plat::Notify::SelChange, [this] {
    if (int s = positions_.GetCurSel(); s >= 0) set_->arrowPosition = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(kArrowAngle, plat::Notify::SelChange, [this] {
    if (int s = angles_.GetCurSel(); s >= 0) set_->arrowAngle = static_cast<uint16_t>(s);
  });
  // The spin buttons write their buddy's text, which counts as a change of the number.
  auto length = [this] { set_->arrowLength = static_cast<uint16_t>(ClampedNumber(Item(kArrowLength).text(), 32)); };
  Live(kArrowLength, plat::Notify::Changed, length);
  Live(kArrowSpin, plat::Notify::DeltaPos, length);
  Live(kTile, plat::Notify::SelChange, [this] {
    if (int s = tiles_.GetCurSel(); s >= 0) set_->fillPattern = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(kFillFore, plat::Notify::SelChange, [this] {
    if (int s = foreColors_.GetCurSel(); s >= 0) set_->fillColor = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(kFillBack, plat::Notify::SelChange, [this] {
    if (int s = backColors_.GetCurSel(); s >= 0) set_->fillBackColor = static_cast<uint16_t>(s);
    ApplyEnabling();
  });
  Live(kFanLine, plat::Notify::Clicked, [this] { set_->arcFanLine = Item(kFanLine).check() ? 1 : 0; });
  Live(kLinkEnds, plat::Notify::Clicked, [this] {
    LinkEndsField() = Item(kLinkEnds).check() ? 1 : 0;
    ApplyEnabling();
  });
  Live(kResolution, plat::Notify::SelChange, [this] {
    if (int s = Item(kResolution).curSel(); s >= 0) set_->splineResolution = static_cast<uint16_t>(s);
  });
  Live(kChamfer, plat::Notify::Clicked, [this] {
    set_->rectChamfer = Item(kChamfer).check() ? 1 : 0;
    ApplyEnabling();
  });
  auto amount = [this] { set_->chamferAmount = static_cast<uint16_t>(ClampedNumber(Item(kAmount).text(), 99)); };
  Live(kAmount, plat::Notify::Changed, amount);
  Live(kAmountSpin, plat::Notify::DeltaPos, amount);
}

uint32_t& CDlgDrawShape::LinkEndsField() const {
  return kind_.type == kDrawSpline ? set_->splineLinkEnds : set_->polylineLinkEnds;
}

bool CDlgDrawShape::DoDataExchange(plat::Exchange& dx) {
  if (kind_.arrow) dx.Int(kArrowLength, arrowLength, kIntegerPrompt);
  if (kind_.rule == EnableRule::Arc) dx.Check(kFanLine, fanLine);
  if (kind_.rule == EnableRule::Linked) dx.Check(kLinkEnds, linkEnds);
  if (kind_.rule == EnableRule::Rect) dx.Check(kChamfer, chamfer).Int(kAmount, chamferAmount, kIntegerPrompt);
  if (dx.Saving() && dx.ok()) {
    penColor = penColors_.GetCurSel();
    lineStyle = styles_.GetCurSel();
    arrowPosition = positions_.GetCurSel();
    arrowAngle = angles_.GetCurSel();
    tile = tiles_.GetCurSel();
    fillColor = foreColors_.GetCurSel();
    backColor = backColors_.GetCurSel();
    if (kind_.type == kDrawSpline) resolution = Item(kResolution).curSel();
  }
  return dx.ok();
}

void CDlgDrawShape::InitControls() {
  penColors_.Attach(Item(kPenColor));
  penColors_.SetColors(colors_, colorCount_);
  penColors_.SetItemHeight(-1, 14);
  penColors_.SelectColor(penColor);
  if (kind_.penStyle) {
    styles_.Attach(Item(kLineStyle));
    styles_.AddStyles(0);
    styles_.SetItemHeight(-1, 14);
    styles_.SelectStyle(lineStyle);
  }
  if (kind_.arrow) {
    positions_.Attach(Item(kArrowPos));
    positions_.AddPositions();
    positions_.SetItemHeight(-1, 14);
    positions_.SelectPosition(arrowPosition);
    angles_.Attach(Item(kArrowAngle));
    angles_.AddAngles();
    angles_.SetItemHeight(-1, 14);
    angles_.SelectAngle(arrowAngle);
    LimitEditFields(*this, kArrowLimit, 1);
    SetSpinRanges(*this, kArrowRange, 1);
  }
  if (kind_.fill) {
    tiles_.Attach(Item(kTile));
    tiles_.AddTiles();
    tiles_.SetItemHeight(-1, 14);
    tiles_.SelectTile(tile);
    foreColors_.Attach(Item(kFillFore));
    foreColors_.SetColors(colors_, colorCount_);
    foreColors_.SetItemHeight(-1, 14);
    foreColors_.SelectColor(fillColor);
    backColors_.Attach(Item(kFillBack));
    backColors_.SetColors(colors_, colorCount_);
    backColors_.SetItemHeight(-1, 14);
    backColors_.SelectColor(backColor);
  }
  if (kind_.type == kDrawSpline) {
    AddChoiceItems(0, Item(kResolution));
    Item(kResolution).SetCurSel(resolution);
  }
  if (kind_.rule == EnableRule::Rect) {
    LimitEditFields(*this, kAmountLimit, 1);
    SetSpinRanges(*this, kAmountRange, 1);
  }
}

void CDlgDrawShape::OnPenColor() {
  int s = penColors_.GetCurSel();
  if (s < 0) return;
  set_->lineColor = static_cast<uint16_t>(s);
  if (!kind_.pairedColors) return;
  foreColors_.SelectColor(s);
  if (int f = foreColors_.GetCurSel(); f >= 0) set_->fillColor = static_cast<uint16_t>(f);
  ApplyEnabling();
}

bool CDlgDrawShape::FillEmptyShown() const {
  return IsFillEmpty(tiles_.GetCurSel(), foreColors_.GetCurSel(), backColors_.GetCurSel()) != 0;
}

void CDlgDrawShape::ApplyEnabling() {
  switch (kind_.rule) {
    case EnableRule::None: break;
    case EnableRule::Line:
      EnableIds({kArrowAngleLabel, kArrowAngle, kArrowLengthLabel, kArrowLength, kArrowSpin},
                positions_.GetCurSel() != 0);
      break;
    case EnableRule::Linked: {
      const bool empty = FillEmptyShown();
      EnableIds({kLinkEnds}, empty && !IsFirstGenerationPanel());
      EnableIds({kArrowGroup, kArrowPosLabel, kArrowPos, kArrowAngleLabel, kArrowAngle, kArrowLengthLabel,
                 kArrowLength, kArrowSpin},
                empty);
      if (empty) {
        EnableIds({kArrowAngleLabel, kArrowAngle, kArrowLengthLabel, kArrowLength, kArrowSpin},
                  positions_.GetCurSel() != 0);
      }
      break;
    }
    case EnableRule::Arc: EnableIds({kFanLine}, FillEmptyShown()); break;
    case EnableRule::Rect: EnableIds({kAmountLabel, kAmount, kAmountSpin}, Item(kChamfer).check() != 0); break;
  }
}

void CDlgDrawShape::DisableFirstGenControls() {
  if (kind_.firstGen == FirstGenRule::OpenLine) {
    EnableIds({kLinkEnds, kTileLabel, kTile, kForeLabel, kFillFore, kBackLabel, kFillBack}, false);
  } else if (kind_.firstGen == FirstGenRule::PenIsFill) {
    EnableIds({kForeLabel, kFillFore}, false);
  }
}

int CDlgDrawShape::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  if (!penColors_.CreatePalette()) return 0;
  if (!kind_.fill) return 1;
  return foreColors_.CreatePalette() && backColors_.CreatePalette() ? 1 : 0;
}
