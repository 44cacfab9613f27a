#include "editor/view/edit_states.h"

#include <array>

#include "editor/view/screen_view.h"

namespace {

constexpr EditStateRow Idle(uint16_t type = 0) {
  EditStateRow s;
  s.drawingType = type;
  s.idle = true;
  return s;
}

void EndTool(CQxView& v, Point16) { v.SetEditState(1); }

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
  std::array<EditStateRow, kEditStateCount + 1> t{};
  t[1] = MakeRow([](CQxView& v, Point16 p) { v.SelectPress(p); }, nullptr,
                 [](CQxView& v, Point16 p) { v.SelectOpen(p); }, [](CQxView& v, Point16) { v.ShowDrawMenu(); },
                 nullptr);
  t[1].idle = true;
  t[2] = MakeRow(nullptr, [](CQxView& v, Point16 p) { v.BandRelease(p); }, nullptr, nullptr,
                 [](CQxView& v, Point16 p) { v.BandTrack(p); });
  t[3] = MakeRow(nullptr, [](CQxView& v, Point16 p) { v.PressRelease(p); }, nullptr, nullptr,
                 [](CQxView& v, Point16 p) { v.PressTrack(p); });
  t[4] = MakeRow(nullptr, [](CQxView& v, Point16 p) { v.MoveRelease(p); }, nullptr, nullptr,
                 [](CQxView& v, Point16 p) { v.MoveTrack(p); });
  t[5] = MakeRow(nullptr, [](CQxView& v, Point16 p) { v.PointRelease(p); }, nullptr, nullptr,
                 [](CQxView& v, Point16 p) { v.PointTrack(p); });
  t[6] = MakeRow(nullptr, [](CQxView& v, Point16 p) { v.ResizeRelease(p); }, nullptr, nullptr,
                 [](CQxView& v, Point16 p) { v.ResizeTrack(p); });
  // The first state of each tool: a right click or Esc leaves the tool.
  const std::pair<int, uint16_t> tools[] = {{7, 0x100},  {9, 0x102},  {13, 0x101}, {16, 0x103}, {19, 0x110},
                                            {21, 0x111}, {24, 0x112}, {26, 0x120}, {28, 0x130}, {30, 0x140},
                                            {32, 0x150}, {36, 0x100}, {38, 0x100}, {43, 0x101}};
  for (auto [state, type] : tools) {
    t[size_t(state)] = Idle(type);
    t[size_t(state)].cancel = EndTool;
  }
  // ---- Drawing tools (states 7 to 33) ----
  using V = CQxView;
  auto tool = [&](int state, EditStateRow::OnMouse start) { t[size_t(state)].lbuttonDown = start; };
  auto step = [&](int state, EditStateRow::OnMouse down, EditStateRow::OnMouse up, EditStateRow::OnMouse dbl,
                  EditStateRow::OnMouse cancel, EditStateRow::OnMouse move) {
    t[size_t(state)] = MakeRow(down, up, dbl, cancel, move);
  };
#define QX_ROUTINE(name) [](V& v, Point16 p) { v.name(p); }
  tool(7, QX_ROUTINE(LineStart));
  step(8, QX_ROUTINE(LineFinish), QX_ROUTINE(LineRelease), nullptr, QX_ROUTINE(LineCancel), QX_ROUTINE(LineTrack));
  tool(9, QX_ROUTINE(ArcStart));
  step(10, QX_ROUTINE(ArcBox), QX_ROUTINE(ArcBoxRelease), nullptr, QX_ROUTINE(ArcBoxCancel), QX_ROUTINE(EllipseTrack));
  step(11, QX_ROUTINE(ArcStartDir), nullptr, nullptr, QX_ROUTINE(ArcStartCancel), QX_ROUTINE(ArcRadiusTrack));
  step(12, QX_ROUTINE(ArcFinish), nullptr, nullptr, QX_ROUTINE(ArcEndCancel), QX_ROUTINE(ArcEndTrack));
  tool(13, QX_ROUTINE(PolylineStart));
  step(14, QX_ROUTINE(PolylineSecond), QX_ROUTINE(PolylineRelease), QX_ROUTINE(PolylineFinish),
       QX_ROUTINE(PolylineCancel), QX_ROUTINE(PolylineTrack));
  step(15, QX_ROUTINE(PolylineAdd), nullptr, QX_ROUTINE(PolylineFinish), QX_ROUTINE(PolylineCancel),
       QX_ROUTINE(PolylineTrack));
  tool(16, QX_ROUTINE(SplineStart));
  step(17, QX_ROUTINE(SplineSecond), QX_ROUTINE(SplineRelease), nullptr, QX_ROUTINE(SplineCancel), QX_ROUTINE(LineTrack));
  step(18, QX_ROUTINE(SplineAdd), nullptr, QX_ROUTINE(SplineFinish), QX_ROUTINE(SplineCancel), QX_ROUTINE(SplineTrack));
  tool(19, QX_ROUTINE(RectStart));
  step(20, QX_ROUTINE(RectFinish), QX_ROUTINE(RectRelease), nullptr, QX_ROUTINE(RectCancel), QX_ROUTINE(RectTrack));
  tool(21, QX_ROUTINE(ParallelogramStart));
  step(22, QX_ROUTINE(ParallelogramSide), QX_ROUTINE(ParallelogramRelease), nullptr, QX_ROUTINE(ParallelogramCancel),
       QX_ROUTINE(LineTrack));
  step(23, QX_ROUTINE(ParallelogramFinish), nullptr, nullptr, QX_ROUTINE(ParallelogramCancel),
       QX_ROUTINE(ParallelogramTrack));
  tool(24, QX_ROUTINE(EllipseStart));
  step(25, QX_ROUTINE(EllipseFinish), QX_ROUTINE(EllipseRelease), nullptr, QX_ROUTINE(EllipseCancel),
       QX_ROUTINE(EllipseTrack));
  tool(26, QX_ROUTINE(FillStart));
  step(27, QX_ROUTINE(FillFinish), nullptr, nullptr, QX_ROUTINE(FillCancel), QX_ROUTINE(FillTrack));
  tool(28, QX_ROUTINE(TextStart));
  step(29, QX_ROUTINE(TextFinish), nullptr, nullptr, QX_ROUTINE(TextCancel), QX_ROUTINE(TextTrack));
  tool(30, QX_ROUTINE(BitmapStart));
  step(31, QX_ROUTINE(BitmapFinish), nullptr, nullptr, QX_ROUTINE(BitmapCancel), QX_ROUTINE(BoxTrack));
  tool(32, QX_ROUTINE(TextureStart));
  step(33, QX_ROUTINE(TextureFinish), nullptr, nullptr, QX_ROUTINE(TextureCancel), QX_ROUTINE(BoxTrack));
#undef QX_ROUTINE

  // Placing a prepared element, the scales, the polygon and the paste.
#define QX_ROUTINE(name) [](CQxView& v, Point16 p) { v.name(p); }
  t[34] = MakeRow(QX_ROUTINE(PlaceStart), nullptr, nullptr, QX_ROUTINE(PlaceAbort), nullptr);
  t[35] = MakeRow(QX_ROUTINE(PlaceFinish), nullptr, nullptr, QX_ROUTINE(PlaceCancel), QX_ROUTINE(PlaceTrack));
  t[36].lbuttonDown = QX_ROUTINE(LineScaleStart);
  t[37] = MakeRow(QX_ROUTINE(LineScaleFinish), QX_ROUTINE(LineScaleRelease), nullptr, QX_ROUTINE(LineScaleCancel),
                  QX_ROUTINE(LineScaleTrack));
  t[38].lbuttonDown = QX_ROUTINE(CircularScaleStart);
  t[39] = MakeRow(QX_ROUTINE(CircularScaleOuter), QX_ROUTINE(CircularScaleRelease), nullptr,
                  QX_ROUTINE(CircularScaleCancel), QX_ROUTINE(CircularScaleTrack));
  t[40] = MakeRow(QX_ROUTINE(CircularScaleInner), nullptr, nullptr, QX_ROUTINE(CircularScaleCancel),
                  QX_ROUTINE(InnerEllipseTrack));
  t[41] = MakeRow(QX_ROUTINE(CircularScaleStartDir), nullptr, nullptr, QX_ROUTINE(CircularScaleCancel),
                  QX_ROUTINE(ScaleRadiusTrack));
  t[42] = MakeRow(QX_ROUTINE(CircularScaleFinish), nullptr, nullptr, QX_ROUTINE(CircularScaleCancel),
                  QX_ROUTINE(ScaleEndTrack));
  t[43].lbuttonDown = QX_ROUTINE(PolygonStart);
  t[44] = MakeRow(QX_ROUTINE(PolygonBox), QX_ROUTINE(PolygonRelease), nullptr, QX_ROUTINE(PolygonCancel),
                  QX_ROUTINE(PolygonBoxTrack));
  t[45] = MakeRow(QX_ROUTINE(PolygonFinish), nullptr, nullptr, QX_ROUTINE(PolygonCancel), QX_ROUTINE(PolygonDirTrack));
  t[47] = MakeRow(QX_ROUTINE(PasteStart), nullptr, nullptr, QX_ROUTINE(PasteAbort), nullptr);
  t[48] = MakeRow(QX_ROUTINE(PasteFinish), nullptr, nullptr, QX_ROUTINE(PasteCancel), QX_ROUTINE(PasteTrack));
#undef QX_ROUTINE
  t[46] = MakeRow(nullptr, [](CQxView& v, Point16 p) { v.AreaRelease(p); }, nullptr, nullptr,
                  [](CQxView& v, Point16 p) { v.AreaTrack(p); });
  return t;
}

const std::array<EditStateRow, kEditStateCount + 1>& Table() {
  static const std::array<EditStateRow, kEditStateCount + 1> table = MakeTable();
  return table;
}

}  // namespace

const EditStateRow& GetEditState(uint32_t state) {
  return state <= uint32_t(kEditStateCount) ? Table()[state] : Table()[0];
}

uint16_t StateToDrawingType(uint32_t state) { return GetEditState(state).drawingType; }

bool IsIdleState(uint32_t state) { return GetEditState(state).idle; }
