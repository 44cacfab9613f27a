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
