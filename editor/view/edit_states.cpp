/*
 * Maps each edit state of the screen view to a row that tells which routine handles a press, a
 * release, a double click, a cancel and a mouse move, which drawing type belongs to the state and
 * whether it is idle. The table is built once, on the first lookup, and is read-only after that.
 * Its entries are small functions that forward the view and the point to the selection, drawing or
 * placement tool in EditTools; a null entry means the state has no routine for that event. The
 * routines themselves move the view from one state to the next, so the order of a figure's steps
 * lies in them and not here.
 */
#include "editor/view/edit_states.h"

#include <array>

#include "editor/view/edit_tools.h"
#include "editor/view/screen_view.h"
#include "model/drawing_record.h"

namespace {

// The row of a tool that waits for its first press. Its press routine is filled in later, so the
// mouse entries are left as EditStateRow sets them.
constexpr EditStateRow Idle(uint16_t type = 0) {
  EditStateRow s;
  s.drawingType = type;
  s.idle = true;
  return s;
}

void EndTool(CQxView& v, EditTools&, Point16) { v.SetEditState(kEditSelect); }

// All five parameters have the same type, so two swapped routines would still compile: keep to
// down, up, double click, cancel, move. The drawing type and the idle flag keep their defaults and
// must be set afterwards where needed.
EditStateRow MakeRow(EditStateRow::OnMouse down, EditStateRow::OnMouse up, EditStateRow::OnMouse dbl,
                     EditStateRow::OnMouse cancel, EditStateRow::OnMouse move) {
  EditStateRow s;
  s.lbuttonDown = down;
  s.lbuttonUp = up;
  s.lbuttonDblClk = dbl;
  s.cancel = cancel;
  s.mouseMove = move;
  return s;
}

std::array<EditStateRow, kEditStateCount + 1> MakeTable() {
  // One row more than kEditStateCount, so that a state number is the index itself, with 0 and
  // kEditStateCount both valid.
  std::array<EditStateRow, kEditStateCount + 1> t{};
  // Here the cancel entry does not leave anything: with no tool active it opens the drawing menu.
  t[kEditSelect] =
      MakeRow([](CQxView& v, EditTools& tools, Point16 p) { tools.selection.SelectPress(v, p); }, nullptr,
              [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.SelectOpen(v, p); },
              [](CQxView& v, EditTools&, Point16) { v.ShowDrawMenu(); }, nullptr);
  t[kEditSelect].idle = true;
  // This state and the four after it are drags of the selection tool. They react to movement and
  // to the release that ends them; a press, a double click and a cancel have no routine.
  t[kEditSelectBox] = MakeRow(
      nullptr, [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.BandRelease(v, p); }, nullptr, nullptr,
      [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.BandTrack(v, p); });
  t[kEditPressed] = MakeRow(
      nullptr, [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.PressRelease(v, p); }, nullptr, nullptr,
      [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.PressTrack(v, p); });
  t[kEditMoving] = MakeRow(
      nullptr, [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.MoveRelease(v, p); }, nullptr, nullptr,
      [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.MoveTrack(v, p); });
  t[kEditPointMove] = MakeRow(
      nullptr, [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.PointRelease(v, p); }, nullptr, nullptr,
      [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.PointTrack(v, p); });
  t[kEditResizing] = MakeRow(
      nullptr, [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.ResizeRelease(v, p); }, nullptr, nullptr,
      [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.ResizeTrack(v, p); });
  // The first state of each tool: a right click or Esc leaves the tool.
  const std::pair<EditStateId, uint16_t> tools[] = {
      {kEditLineTool, kDrawLine},        {kEditArcTool, kDrawArc},         {kEditPolylineTool, kDrawPolyline},
      {kEditSplineTool, kDrawSpline},    {kEditRectTool, kDrawRect},       {kEditParallelogramTool, kDrawParallelogram},
      {kEditEllipseTool, kDrawEllipse},  {kEditFillTool, kDrawFill},       {kEditTextTool, kDrawText},
      {kEditBitmapTool, kDrawBitmap},    {kEditTextureTool, kDrawTexture}, {kEditLineScaleTool, kDrawLine},
      {kEditCircleScaleTool, kDrawLine}, {kEditPolygonTool, kDrawPolyline}};
  // The type is not unique to a tool: both scales share kDrawLine with the line tool, and the
  // polygon shares kDrawPolyline, so a type cannot be turned back into a state.
  for (auto [state, type] : tools) {
    t[size_t(state)] = Idle(type);
    t[size_t(state)].cancel = EndTool;
  }
  // ---- Drawing tools (line tool to texture position) ----
  using V = CQxView;
  // Sets the press routine alone and so keeps the type, the idle flag and the cancel entry from
  // the loop above. That loop must run first, since it replaces whole rows.
  auto tool = [&](EditStateId state, EditStateRow::OnMouse start) { t[size_t(state)].lbuttonDown = start; };
  // Replaces the whole row. The later states of a tool therefore do not carry the tool's drawing
  // type.
  auto step = [&](EditStateId state, EditStateRow::OnMouse down, EditStateRow::OnMouse up, EditStateRow::OnMouse dbl,
                  EditStateRow::OnMouse cancel, EditStateRow::OnMouse move) {
    t[size_t(state)] = MakeRow(down, up, dbl, cancel, move);
  };
// The function captures nothing and gets the tools as a parameter, so the static table holds no
// pointer to a view or a tool. The macro is defined again below for the placement tool.
#define QX_ROUTINE(name) [](V& v, EditTools& tools, Point16 p) { tools.drawing.name(v, p); }
  tool(kEditLineTool, QX_ROUTINE(LineStart));
  step(kEditLineEnd, QX_ROUTINE(LineFinish), QX_ROUTINE(LineRelease), nullptr, QX_ROUTINE(LineCancel),
       QX_ROUTINE(LineTrack));
  tool(kEditArcTool, QX_ROUTINE(ArcStart));
  step(kEditArcBox, QX_ROUTINE(ArcBox), QX_ROUTINE(ArcBoxRelease), nullptr, QX_ROUTINE(ArcBoxCancel),
       QX_ROUTINE(EllipseTrack));
  // The two direction states have no release routine, so the release that follows the press
  // closing the box cannot set a direction by accident.
  step(kEditArcStart, QX_ROUTINE(ArcStartDir), nullptr, nullptr, QX_ROUTINE(ArcStartCancel),
       QX_ROUTINE(ArcRadiusTrack));
  step(kEditArcEnd, QX_ROUTINE(ArcFinish), nullptr, nullptr, QX_ROUTINE(ArcEndCancel), QX_ROUTINE(ArcEndTrack));
  tool(kEditPolylineTool, QX_ROUTINE(PolylineStart));
  step(kEditPolylineSecond, QX_ROUTINE(PolylineSecond), QX_ROUTINE(PolylineRelease), QX_ROUTINE(PolylineFinish),
       QX_ROUTINE(PolylineCancel), QX_ROUTINE(PolylineTrack));
  // PolylineTrack and PolylineCancel serve both states of the line because they work from the
  // number of fixed points.
  step(kEditPolylineMore, QX_ROUTINE(PolylineAdd), nullptr, QX_ROUTINE(PolylineFinish), QX_ROUTINE(PolylineCancel),
       QX_ROUTINE(PolylineTrack));
  tool(kEditSplineTool, QX_ROUTINE(SplineStart));
  // The band is still a straight line in this state, so it needs LineTrack; SplineTrack would
  // erase a curve that is not on the screen. The first side of the parallelogram uses LineTrack
  // for the same reason.
  step(kEditSplineSecond, QX_ROUTINE(SplineSecond), QX_ROUTINE(SplineRelease), nullptr, QX_ROUTINE(SplineCancel),
       QX_ROUTINE(LineTrack));
  step(kEditSplineMore, QX_ROUTINE(SplineAdd), nullptr, QX_ROUTINE(SplineFinish), QX_ROUTINE(SplineCancel),
       QX_ROUTINE(SplineTrack));
  tool(kEditRectTool, QX_ROUTINE(RectStart));
  step(kEditRectCorner, QX_ROUTINE(RectFinish), QX_ROUTINE(RectRelease), nullptr, QX_ROUTINE(RectCancel),
       QX_ROUTINE(RectTrack));
  tool(kEditParallelogramTool, QX_ROUTINE(ParallelogramStart));
  step(kEditParallelogramSide, QX_ROUTINE(ParallelogramSide), QX_ROUTINE(ParallelogramRelease), nullptr,
       QX_ROUTINE(ParallelogramCancel), QX_ROUTINE(LineTrack));
  step(kEditParallelogramCorner, QX_ROUTINE(ParallelogramFinish), nullptr, nullptr, QX_ROUTINE(ParallelogramCancel),
       QX_ROUTINE(ParallelogramTrack));
  tool(kEditEllipseTool, QX_ROUTINE(EllipseStart));
  // EllipseTrack is shared with the arc's box. It relies on the centre mode stored at the press,
  // which EllipseStart does through ArcStart.
  step(kEditEllipseBox, QX_ROUTINE(EllipseFinish), QX_ROUTINE(EllipseRelease), nullptr, QX_ROUTINE(EllipseCancel),
       QX_ROUTINE(EllipseTrack));
  tool(kEditFillTool, QX_ROUTINE(FillStart));
  step(kEditFillSeed, QX_ROUTINE(FillFinish), nullptr, nullptr, QX_ROUTINE(FillCancel), QX_ROUTINE(FillTrack));
  tool(kEditTextTool, QX_ROUTINE(TextStart));
  step(kEditTextPosition, QX_ROUTINE(TextFinish), nullptr, nullptr, QX_ROUTINE(TextCancel), QX_ROUTINE(TextTrack));
  tool(kEditBitmapTool, QX_ROUTINE(BitmapStart));
  step(kEditBitmapPosition, QX_ROUTINE(BitmapFinish), nullptr, nullptr, QX_ROUTINE(BitmapCancel), QX_ROUTINE(BoxTrack));
  tool(kEditTextureTool, QX_ROUTINE(TextureStart));
  step(kEditTexturePosition, QX_ROUTINE(TextureFinish), nullptr, nullptr, QX_ROUTINE(TextureCancel),
       QX_ROUTINE(BoxTrack));
#undef QX_ROUTINE

  // Placing a prepared element, the scales, the polygon and the paste.
#define QX_ROUTINE(name) [](CQxView& v, EditTools& tools, Point16 p) { tools.placement.name(v, p); }
  // A waiting state is not one of the idle rows: its cancel has a routine of its own instead of
  // EndTool, and nothing follows the mouse until the press.
  t[kEditPlaceWaiting] = MakeRow(QX_ROUTINE(PlaceStart), nullptr, nullptr, QX_ROUTINE(PlaceAbort), nullptr);
  t[kEditPlacePosition] =
      MakeRow(QX_ROUTINE(PlaceFinish), nullptr, nullptr, QX_ROUTINE(PlaceCancel), QX_ROUTINE(PlaceTrack));
  // Assigned to the single entry, as the tool rows from the loop above must keep their type, idle
  // flag and cancel.
  t[kEditLineScaleTool].lbuttonDown = QX_ROUTINE(LineScaleStart);
  t[kEditLineScaleBox] = MakeRow(QX_ROUTINE(LineScaleFinish), QX_ROUTINE(LineScaleRelease), nullptr,
                                 QX_ROUTINE(LineScaleCancel), QX_ROUTINE(LineScaleTrack));
  t[kEditCircleScaleTool].lbuttonDown = QX_ROUTINE(CircularScaleStart);
  t[kEditCircleScaleOuter] = MakeRow(QX_ROUTINE(CircularScaleOuter), QX_ROUTINE(CircularScaleRelease), nullptr,
                                     QX_ROUTINE(CircularScaleCancel), QX_ROUTINE(CircularScaleTrack));
  // One cancel routine covers all four steps of the circular scale, from the outer box to the end
  // direction.
  t[kEditCircleScaleInner] = MakeRow(QX_ROUTINE(CircularScaleInner), nullptr, nullptr, QX_ROUTINE(CircularScaleCancel),
                                     QX_ROUTINE(InnerEllipseTrack));
  t[kEditCircleScaleStart] = MakeRow(QX_ROUTINE(CircularScaleStartDir), nullptr, nullptr,
                                     QX_ROUTINE(CircularScaleCancel), QX_ROUTINE(ScaleRadiusTrack));
  t[kEditCircleScaleEnd] = MakeRow(QX_ROUTINE(CircularScaleFinish), nullptr, nullptr, QX_ROUTINE(CircularScaleCancel),
                                   QX_ROUTINE(ScaleEndTrack));
  t[kEditPolygonTool].lbuttonDown = QX_ROUTINE(PolygonStart);
  t[kEditPolygonBox] = MakeRow(QX_ROUTINE(PolygonBox), QX_ROUTINE(PolygonRelease), nullptr, QX_ROUTINE(PolygonCancel),
                               QX_ROUTINE(PolygonBoxTrack));
  t[kEditPolygonCorner] =
      MakeRow(QX_ROUTINE(PolygonFinish), nullptr, nullptr, QX_ROUTINE(PolygonCancel), QX_ROUTINE(PolygonDirTrack));
  t[kEditPasteWaiting] = MakeRow(QX_ROUTINE(PasteStart), nullptr, nullptr, QX_ROUTINE(PasteAbort), nullptr);
  t[kEditPastePosition] =
      MakeRow(QX_ROUTINE(PasteFinish), nullptr, nullptr, QX_ROUTINE(PasteCancel), QX_ROUTINE(PasteTrack));
#undef QX_ROUTINE
  t[kEditAreaResize] = MakeRow(
      nullptr, [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.AreaRelease(v, p); }, nullptr, nullptr,
      [](CQxView& v, EditTools& tools, Point16 p) { tools.selection.AreaTrack(v, p); });
  return t;
}

const std::array<EditStateRow, kEditStateCount + 1>& Table() {
  // Built on the first call and kept until the program ends, so references to its rows stay valid.
  static const std::array<EditStateRow, kEditStateCount + 1> table = MakeTable();
  return table;
}

}  // namespace

const EditStateRow& GetEditState(uint32_t state) {
  // A number above kEditStateCount gets row 0 instead of reading past the table, so the caller
  // always has a row.
  return state <= uint32_t(kEditStateCount) ? Table()[state] : Table()[0];
}

// Meaningful for the first state of a tool: the polygon tool gives kDrawPolyline.
uint16_t StateToDrawingType(uint32_t state) { return GetEditState(state).drawingType; }

// True for selecting and for the first state of each tool, where no figure is in progress.
bool IsIdleState(uint32_t state) { return GetEditState(state).idle; }
