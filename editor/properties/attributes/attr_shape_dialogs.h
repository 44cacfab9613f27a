#pragma once
// The attribute dialogs of the eight line and shape drawings: straight line, continuous straight
// line, spline, arc, rectangle, parallelogram, circle/ellipse and fill. They share one
// implementation; what each has (pen style, arrow, fill, its own check boxes) and its enabling
// rule come from a row of a table.
#include "editor/elements/owner_draw_combos.h"
#include "editor/properties/attributes/attr_dialog_base.h"

struct ShapeDialogKind;

class CDlgDrawShape : public CDlgDrawAttr {
 public:
  int SetPalette(const ColorRef* table) override;
  bool DoDataExchange(plat::Exchange& dx) override;

  // The values the dialog exchanges with its controls (loaded from the set at construction).
  int penColor = 0, lineStyle = 0, arrowPosition = 0, arrowAngle = 0, arrowLength = 1;
  int tile = 0, fillColor = 0, backColor = 0;
  int fanLine = 0, linkEnds = 0, resolution = 0, chamfer = 0, chamferAmount = 0;

 protected:
  CDlgDrawShape(const ShapeDialogKind& kind, uint32_t modal, const char* caption, const ColorRef* table, int count,
                DrawingDefaults& set, plat::Window* parent);
  void InitControls() override;
  void ApplyEnabling() override;
  void DisableFirstGenControls() override;

 private:
  void OnPenColor();
  bool FillEmptyShown() const;
  uint32_t& LinkEndsField() const;

  const ShapeDialogKind& kind_;
  CColorCombo penColors_, foreColors_, backColors_;
  CLineStyleCombo styles_;
  CArrowPosCombo positions_;
  CArrowAngleCombo angles_;
  CTileCombo tiles_;
};

#define QX_SHAPE_DIALOG(Name)                                                                        \
  class Name : public CDlgDrawShape {                                                                \
   public:                                                                                           \
    Name(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set, \
         plat::Window* parent = nullptr);                                                            \
  };
QX_SHAPE_DIALOG(CDlgDrawLine)
QX_SHAPE_DIALOG(CDlgDrawPolyline)
QX_SHAPE_DIALOG(CDlgDrawSpline)
QX_SHAPE_DIALOG(CDlgDrawArc)
QX_SHAPE_DIALOG(CDlgDrawRect)
QX_SHAPE_DIALOG(CDlgDrawParallelogram)
QX_SHAPE_DIALOG(CDlgDrawEllipse)
QX_SHAPE_DIALOG(CDlgDrawFill)
#undef QX_SHAPE_DIALOG
