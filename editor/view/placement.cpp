// Placing what a command has prepared (edit states 34 and 35): a control after its property
// sheet, an arrangement part after its property dialog, or the parts of a group-of-parts file;
// and the view's routines that store a new control or part.
#include <cstdio>

#include "editor/common/messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/render/selection_marks.h"
#include "editor/res/message_ids.h"
#include "editor/view/placement_tool.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_buffer_dc.h"
#include "editor/view/view_command_adapter.h"
#include "model/control_record.h"
#include "model/curve_geometry.h"
#include "model/data_file.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"
#include "platform/base/bytes.h"
#include "platform/ui/backend.h"

namespace {

constexpr size_t kPartImageAt = 40;  // the part's file image (its data-file header first)

// The control type a placement kind prepares; 0 for a part, a group of parts or nothing.
uint16_t ControlTypeOf(uint32_t kind) {
  const ControlKindEntry* k = FindControlKindOfPlacement(int(kind));
  return k ? k->type : 0;
}

bool IsSwitchKind(uint32_t kind) { return IsSwitchType(ControlTypeOf(kind)) != 0; }

// The point of a prepared control that the placement puts at the chosen point: its position
// point when its row says so (the number, character and clock indicators; the first point of the
// slider, meter and pipe), else the top-left of its box.
Point16 PlacementAnchor(RecordView rec, uint32_t kind) {
  const ControlKindEntry* k = FindControlKindOfPlacement(int(kind));
  Rect16 box{};
  if (!(k && k->row->placedByPosition) && GetControlExtent(rec, box)) return box.tl;
  return RecPt(rec, kControlPosition);
}

RecordBytes ControlAt(const Placement& pl, Point16 at, uint32_t kind) {
  RecordBytes rec = pl.control;
  MoveControlRecord(rec, SubtractPoint16(at, PlacementAnchor(rec, kind)));
  return rec;
}

RecordBytes PartAt(const Placement& pl, Point16 at) {
  PartSlot s;
  s.record = pl.part;
  Rect16 box{};
  if (GetPartBounds(s, box)) MovePart(s, SubtractPoint16(at, box.tl));
  return std::move(s.record);
}

// Appends the parts of a group-of-parts file at the origin to the screen, selected: names that
// are empty or already used are replaced (and the change reported), and each part takes the
// screen's colour depth and cell pitch. Stops at a full table (E206).
void AppendGroupFileParts(CQxView& v, PartTable& parts, Point16 origin) {
  PartTable& screen = v.GetDocument()->content.parts;
  for (int i = 0; i < parts.count; ++i) {
    PartSlot& s = parts.slots[size_t(i)];
    MovePart(s, origin);
    const std::string name = GetPartName(s);
    if (name.empty() || FindPartByName(screen, name, true)) {
      const std::string fresh = MakeUniquePartName(screen, GetPartType(s)).value_or("");
      SetPartName(s, fresh);
      char text[160];
      if (name.empty())
        std::snprintf(text, sizeof text, "Create name automatically %s", fresh.c_str());
      else
        std::snprintf(text, sizeof text, "Because name was reused, rename %s to %s", name.c_str(), fresh.c_str());
      ShowInfoText(text);
    }
    SetPartColorDepth(s, uint16_t(v.displayInfo().colorBits));
    if (s.record.size() >= kPartImageAt + DataFileHeader::kPitch + 2)
      SetRecU16(s.record, kPartImageAt + DataFileHeader::kPitch, uint16_t(v.displayInfo().cellPitch));
    const int at = screen.count;
    if (AppendPart(screen, s.record) != at || screen.count != at + 1) {
      ShowWarningId(msg::E206);
      break;
    }
    v.SelectPart(at);
  }
}

}  // namespace

PlacementTool::PlacementTool() = default;
PlacementTool::~PlacementTool() = default;

ViewCommandAdapter& CQxView::CommandAdapter() {
  if (!commandAdapter_) commandAdapter_ = std::make_shared<ViewCommandAdapter>(*this);
  return *commandAdapter_;
}

// ---- Rubber bands of the placement, scale and polygon states ----

void CQxView::XorPolygon(Point16 a, Point16 b, Point16 dir, int n) {
  if (n < 1 || n >= 49 || a == b) return;
  Point16 pts[49];
  GetEllipsePolygon(pts, a, b, dir, n);
  pts[n] = pts[0];
  XorPolyline(pts, n + 1, false);
}

void CQxView::XorRingSector(const RingSector& in) {
  if (displayInfo_.zoom == 0 || in.tl == in.br) return;
  RingSector rs = in;
  MakeSpanEven16(rs.tl, rs.br);
  ViewBufferDc x(*this);
  XorDrawRingSector(x.dc, plat::PenStyle::Dot, 0xFFFFFF, rs);
  x.Done(BoundsOf2Points16(rs.tl, rs.br));
}

int CQxView::DrawPartCrossAt(int index) {
  if (!doc_ || index < 0 || index >= doc_->content.parts.count) return 0;
  if (displayInfo_.zoom == 0) return 1;
  const PartSlot& s = doc_->content.parts.slots[size_t(index)];
  Rect16 b{};
  GetPartBounds(s, b);
  ViewBufferDc x(*this);
  DrawPartCross(s, x.dc);
  x.Done(b);
  return 1;
}

void PlacementTool::XorPlacementOutline(CQxView& v) const {
  const Placement& pl = v.CommandAdapter().PreparedPlacement();
  const Point16 p0 = points_[0];
  switch (ControlTypeOf(kind_)) {
    case kCtrlCircle: v.XorEllipse(p0, CornerFromSize16(p0, pl.size)); break;
    case kCtrlSlider: v.XorLine(p0, AddPoint16(p0, pl.size), 2); break;
    case kCtrlMeter: {
      RingSector rs = pl.meterOutline;
      OffsetRingSector16(p0, rs);
      v.XorRingSector(rs);
      break;
    }
    case kCtrlPipe: {
      std::vector<Point16> pts = pl.pipeOutline;
      OffsetPoints16(p0, pts.data(), int(pts.size()));
      v.XorPolyline(pts.data(), int(pts.size()), false);
      break;
    }
    default: v.XorRect(p0, CornerFromSize16(p0, pl.size)); break;
  }
}

// ---- States 34 and 35 ----

void PlacementTool::PlaceStart(CQxView& v, Point16 p) {
  points_[0] = p;
  XorPlacementOutline(v);
  v.ChangeState(kEditPlacePosition);
  v.UpdateCursor(p);
}

void PlacementTool::PlaceTrack(CQxView& v, Point16 p) {
  const Placement& pl = v.CommandAdapter().PreparedPlacement();
  p = v.ClampBoxToScreen(p, pl.size.x, pl.size.y);
  if (p == points_[0]) return;
  XorPlacementOutline(v);
  points_[0] = p;
  XorPlacementOutline(v);
}

void PlacementTool::PlaceFinish(CQxView& v, Point16) {
  const CQxDoc* doc = v.GetDocument();
  if (!doc) return;
  ViewCommandAdapter& adapter = v.CommandAdapter();
  const Placement& pl = adapter.PreparedPlacement();
  const Point16 at = points_[0];
  const uint32_t kind = kind_;
  // A switch over another switch, or a fixed part over a fixed part, is refused: the outline
  // stays until the user clicks at a free place or cancels.
  if (IsSwitchKind(kind) && SwitchOverlapsOthers(doc->content.controls, ControlAt(pl, at, kind))) {
    plat::MessageBeep(plat::kBeepExclamation);
    return;
  }
  if (kind == 1 && RecU16(pl.part, kPartRemovable) == 0 && OverlapsFixedPart(doc->content.parts, PartAt(pl, at))) {
    plat::MessageBeep(plat::kBeepExclamation);
    return;
  }
  XorPlacementOutline(v);
  v.ReleaseDrag();
  v.UseSettingsSnap();
  if (kind == 1)
    v.AddPartRecord(PartAt(pl, at));
  else if (kind == 2)
    v.PlacePartGroupFile(at, pl.groupPath);
  else if (ControlTypeOf(kind))
    v.AddControlRecord(ControlAt(pl, at, kind));
  adapter.ClearPlacement();
  kind_ = 0;
  v.ChangeState(kEditSelect);
}

void PlacementTool::PlaceAbort(CQxView& v, Point16) {
  v.CommandAdapter().ClearPlacement();
  v.ReleaseDrag();
  v.UseSettingsSnap();
  kind_ = 0;
  v.ChangeState(kEditSelect);
}

void PlacementTool::PlaceCancel(CQxView& v, Point16 p) {
  XorPlacementOutline(v);
  PlaceAbort(v, p);
}

// ---- New controls and parts ----

int CQxView::AddControlRecord(RecordView rec) {
  if (!doc_) return -1;
  ClearAllMarks();
  const int index = doc_->AddControl(rec);
  if (index < 0) {
    ShowWarningId(msg::E206);
    return -1;
  }
  doc_->modified = 1;
  RedrawControl(index);
  SelectControl(index, GetControlTypeSelectFlag(RecType(rec)));
  return index;
}

int CQxView::AddPartRecord(RecordView rec) {
  if (!doc_) return -1;
  ClearAllMarks();
  const int index = doc_->AddPart(rec);
  if (index < 0) {
    ShowWarningId(msg::E206);
    return -1;
  }
  RedrawPart(index);
  SelectPart(index);
  doc_->modified = 1;
  return index;
}

int CQxView::PlacePartGroupFile(Point16 origin, const std::string& path) {
  if (!doc_) return 0;
  // A file that cannot be opened or read is reported by the file layer first; every failure
  // then names the file as unusable.
  auto bytes = LoadDataFile(path);
  auto parts = std::make_unique<PartTable>();
  bool read = bytes.ok();
  if (read) {
    plat::ByteReader r(*bytes);
    DataFileHeader head;
    read = head.FromMemory(r).ok() && head.Kind() == kFileGroup && ReadPartTableFromMemory(r, *parts, Point16{}) != 0;
  }
  if (!read) {
    ShowFileError(msg::E203, path.c_str(), msg::WhyBadPart);
    return 0;
  }
  PartTable& screen = doc_->content.parts;
  if (screen.count + parts->count > PartTable::kCapacity) {
    ShowWarningId(msg::E206);
    return 0;
  }
  ClearAllMarks();
  doc_->AddElements(kUndoAddParts, [&](const CQxDoc::TableCounts&) {
    AppendGroupFileParts(*this, *parts, origin);
    parts.reset();
    doc_->RenumberGroups();
    return true;
  });
  Rect16 bounds{};
  if (doc_->GetSelectionBounds(bounds)) {
    RedrawScreenRect(*doc_, bounds);
    doc_->modified = 1;
  }
  return 1;
}
