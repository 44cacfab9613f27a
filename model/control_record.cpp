/*
 * Measures, hit-tests, moves, resizes, recolours, reads and writes control records directly in
 * their stored bytes, using field offsets. The type word selects a table row that gives sizes,
 * traits and offsets, while switches on the same word choose the geometry. GetControlExtent
 * measures a single cell and GetControlRecordBounds spreads it over the ream grid; handles,
 * outline hits and the inside test build on these. Resizing maps a record from an old box to a new
 * one, and for character lamps the text must be fitted before the margins are laid out. Unknown
 * types mostly yield 0 and leave the record untouched.
 */
#include "model/control_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/curve_geometry.h"
#include "model/color_index.h"
#include "model/control_info.h"
#include "model/hit_test.h"
#include "model/record_fields.h"
#include "model/stored_record.h"
#include "platform/base/codepage.h"

namespace {

// Each kind in the list becomes one row pairing its type code with the k<Name>Info object, so a
// kind added to the list does not compile until an info object of that name exists.
#define QX_CONTROL_INFO_ROW(Name, code) {kCtrl##Name, &k##Name##Info},
constexpr ControlKindRow<ControlInfo> kKindRows[] = {QX_CONTROL_KINDS(QX_CONTROL_INFO_ROW)};
#undef QX_CONTROL_INFO_ROW
static_assert(std::size(kKindRows) == kControlKindCount);

// Null means the type is not a control; the accessors below turn that into their own neutral
// value.
const ControlInfo* Info(uint16_t type) { return FindControlKindRow(kKindRows, type); }

// A count offset of 0 marks a type without entries. A negative stored count is taken as 0, so the
// size computed from it cannot wrap when it is converted to unsigned.
int EntryCount(RecordView rec, const ControlInfo& i) {
  return i.countOffset ? std::max<int>(0, RecI16(rec, i.countOffset)) : 0;
}

using namespace ctrl_block;
// The switch types share their box and ream words; the number and character indicators their
// rotation word, which the resize reads for both.
static_assert(selector_rec::kBox == switch_rec::kBox && special_switch_rec::kBox == switch_rec::kBox &&
              selector_rec::kReam == switch_rec::kReam && special_switch_rec::kReam == switch_rec::kReam);
static_assert(character_rec::kRotation == number_rec::kRotation);

// The callers copy this many points into arrays of eight, so the clamp is what keeps a damaged
// count from overrunning them; kMaxPoints must not be raised above 8 without enlarging those
// arrays.
int PipeCount(RecordView rec) {
  return std::clamp<int>(RecI16(rec, pipe_rec::kCount), 0, int(pipe_rec::kMaxPoints));
}

// Width in dots of the clock's sample text: each produced character takes the half-width or
// full-width cell, with the interval between neighbours.
int ClockTextWidth(RecordView rec) {
  std::string fmt = RecText(rec, clock_rec::kFormat, clock_rec::kFormatSize);
  int sx = RecU16(rec, clock_rec::kScaleX), sy = RecU16(rec, clock_rec::kScaleY);
  bool full = RecU16(rec, clock_rec::kFont) != 0;
  int half = GetTextCellSize(sx, sy, 0).x, wide = GetTextCellSize(sx, sy, 1).x;
  int width = 0, chars = 0, bytes = 0;
  // Adds n characters but stops once the text would pass 64 bytes, a wide character counting as
  // two. With 63 bytes used, a half-width character still fits and a wide one does not.
  auto add = [&](bool isWide, int n) {
    for (int k = 0; k < n && bytes + (isWide ? 2 : 1) <= 64; ++k) {
      width += isWide ? wide : half;
      bytes += isWide ? 2 : 1;
      ++chars;
    }
  };
  // The format is walked one character or one percent pair at a time. With the full-width font,
  // "%H:%m" gives two wide, one half and two wide cells: five characters, hence four intervals. A
  // pair with another letter adds nothing, and a lone percent sign at the end counts as an
  // ordinary half-width character.
  for (size_t i = 0; i < fmt.size();) {
    size_t len = plat::CharLength(fmt, i);
    if (len == 2) {
      add(true, 1);
    } else if (fmt[i] == '%' && i + 1 < fmt.size()) {
      char c = fmt[i + 1];
      if (c == 'H' || c == 'h' || c == 'm' || c == 's') add(full, 2);
      else if (c == 'S') add(full, 1);
      len = 2;
    } else {
      add(false, 1);
    }
    i += len;
  }
  int interval = RecI16(rec, clock_rec::kInterval);
  return width + (chars > 1 ? (chars - 1) * interval : 0);
}

RingSector MeterRing(RecordView rec) { return RecRing(rec, meter_rec::kRing); }
// The circle's square, from its two corners.
Rect16 CircleBox(RecordView rec) {
  return BoundsOf2Points16(RecPt(rec, circle_rec::kBox), RecPt(rec, circle_rec::kBox + kRectRight));
}

// Bounds of the outer and inner arcs together. Only the inside test uses this; the extent of a
// meter comes from GetRingSectorBounds instead.
Rect16 MeterBounds(RecordView rec) {
  RingSector rs = MeterRing(rec);
  return UnionRect16(GetArcBounds(rs), GetArcBounds(GetInnerArc(rs)));
}

}  // namespace

int IsControlType(uint16_t type) { return Info(type) != nullptr; }

uint32_t GetControlTypeTraits(uint16_t type) {
  const ControlInfo* i = Info(type);
  return i ? i->traits : 0;
}

const char* GetControlTypeLetters(uint16_t type) {
  const ControlInfo* i = Info(type);
  return i ? i->letters : nullptr;
}

// Reads the type and, for types with entries, the count from the record itself, so both must be
// stored before the call. A base of 100 bytes with three entries of 12 gives 136.
uint32_t GetControlRecordSize(RecordView rec) {
  const ControlInfo* i = Info(RecType(rec));
  if (!i) return 0;
  return i->baseSize + uint32_t(i->entrySize) * uint32_t(EntryCount(rec, *i));
}

int GetControlRecordCount(RecordView rec) {
  const ControlInfo* i = Info(RecType(rec));
  return i && i->countOffset ? RecI16(rec, i->countOffset) : 0;
}

size_t GetControlOperationOffset(uint16_t type) {
  const ControlInfo* i = Info(type);
  return i ? i->operation : 0;
}

size_t GetControlReamOffset(uint16_t type) {
  const ControlInfo* i = Info(type);
  return i ? i->ream : 0;
}

uint16_t GetControlTypeSelectFlag(uint16_t type) {
  const ControlInfo* i = Info(type);
  return i ? i->selectFlag : 4;
}
int CanEditControlCorners(uint16_t type) { return (GetControlTypeTraits(type) & kTraitCornersEditable) != 0; }
int IsSwitchType(uint16_t type) { return (GetControlTypeTraits(type) & kTraitSwitch) != 0; }

RecordBytes MakeControlRecord(uint16_t type, int16_t count) {
  const ControlInfo* i = Info(type);
  RecordBytes rec(i ? i->baseSize : kRecordHeadSize, 0);
  SetRecU16(rec, kRecordType, type);
  // The count is stored before the size is asked for, because GetControlRecordSize reads it back
  // from the record.
  if (i && i->countOffset) SetRecI16(rec, i->countOffset, count);
  // An unknown type has size 0, so the lower bound keeps the head, and its length word below
  // becomes 0.
  rec.resize(std::max<uint32_t>(GetControlRecordSize(rec), kRecordHeadSize));
  // The length word counts only the bytes after the head.
  SetRecU32(rec, kRecordLength, uint32_t(rec.size() - kRecordHeadSize));
  return rec;
}

std::string GetControlRecordName(RecordView rec) { return RecText(rec, kControlNameOffset, kControlNameSize); }

void SetControlRecordName(RecordSpan rec, std::string_view name) {
  // Only the first eight bytes of the name are passed on, two fewer than the field holds.
  SetRecText(rec, kControlNameOffset, kControlNameSize, name.substr(0, 8));
}

int IsControlRecordOperationEnabled(RecordView rec) {
  size_t off = GetControlOperationOffset(RecType(rec));
  // Offset 0 means the type has no enable word; without that test the start of the record would be
  // read as one.
  return off != 0 && RecU16(rec, off) != 0;
}

int IsControlRecordRepeated(RecordView rec) {
  uint16_t t = RecType(rec);
  // The trait is tested first because a type without ream words has ream offset 0, and the reads
  // below would then land in the head.
  if (!(GetControlTypeTraits(t) & kTraitRepeatable)) return 0;
  size_t r = GetControlReamOffset(t);
  return RecU16(rec, r + kReamX) > 1 || RecU16(rec, r + kReamY) > 1;
}

// Turns the box about its anchor in quarter turns, using only the low two bits of the direction.
// Anchor (100,100), size (30,10) and direction 1 give the offset (-10,30), so the box spans
// (90,100) to (100,130). The callers pass the distance to the last dot, one less than the size in
// dots.
Rect16 GetTurnedTextBox(Point16 anchor, Point16 size, int direction) {
  Point16 e;
  switch (direction & 3) {
    case 1: e = MakePoint16(-size.y, size.x); break;
    case 2: e = MakePoint16(-size.x, -size.y); break;
    case 3: e = MakePoint16(size.y, -size.x); break;
    default: e = size; break;
  }
  return BoundsOf2Points16(anchor, AddPoint16(anchor, e));
}

// Gives the box of one cell, ignoring ream repeats; GetControlRecordBounds adds those. Returns 0
// and leaves out unset for an unknown type.
int GetControlExtent(RecordView rec, Rect16& out) {
  uint16_t t = RecType(rec);
  if (!IsControlType(t)) return 0;
  Point16 base = RecPt(rec, kControlPosition);
  switch (t) {
    case kCtrlNumber: {
      namespace f = number_rec;
      // Boxes include their bottom-right dot, so one is taken off each length in dots to get the
      // distance from the first dot to the last.
      int w = CellRunLength(8, RecI16(rec, f::kLength), RecU16(rec, f::kFont), RecU16(rec, f::kScaleX),
                            RecI16(rec, f::kInterval)) - 1;
      int h = ScaledCharHeight(RecU16(rec, f::kScaleY)) - 1;
      out = GetTurnedTextBox(base, MakePoint16(w, h), RecU16(rec, f::kRotation));
      return 1;
    }
    case kCtrlCharacter: {
      namespace f = character_rec;
      // Characters repeat along both axes, so the height is a run of lines with its own interval,
      // measured in the same way as the width.
      int w = CellRunLength(8, RecI16(rec, f::kLengthX), 0, RecU16(rec, f::kScaleX), RecI16(rec, f::kIntervalX)) - 1;
      int h = CellRunLength(ScaledCharHeight(RecU16(rec, f::kScaleY)), RecI16(rec, f::kLengthY), 0, 0,
                            RecI16(rec, f::kIntervalY)) - 1;
      out = GetTurnedTextBox(base, MakePoint16(w, h), RecU16(rec, f::kRotation));
      return 1;
    }
    case kCtrlClock: {
      int w = ClockTextWidth(rec) - 1;
      int h = ScaledCharHeight(RecU16(rec, clock_rec::kScaleY)) - 1;
      out = GetTurnedTextBox(base, MakePoint16(w, h), RecU16(rec, clock_rec::kRotation));
      return 1;
    }
    case kCtrlCircle:
      out = CircleBox(rec);
      return 1;
    case kCtrlSlider: {
      Rect16 b = BoundsOf2Points16(base, RecPt(rec, slider_rec::kTrackEnd));
      Point16 s = RecPt(rec, slider_rec::kPointerSize);
      int rot = RecU16(rec, slider_rec::kRotation);
      // The pointer size is stored for the unturned slider, so a quarter turn swaps its sides.
      if (rot == 1 || rot == 3) std::swap(s.x, s.y);
      int w = s.x, h = s.y;
      // The track is widened by half the pointer on each side, the odd dot going to the top-left.
      // A pointer 8 wide on a vertical track at x 50 covers 46 to 53; one 7 wide covers 47 to 53.
      out = Rect16{MakePoint16(b.tl.x - w / 2, b.tl.y - h / 2),
                   MakePoint16(b.br.x + (w - w / 2 - 1), b.br.y + (h - h / 2 - 1))};
      return 1;
    }
    case kCtrlMeter:
      out = GetRingSectorBounds(MeterRing(rec));
      return 1;
    case kCtrlPipe: {
      Point16 pts[8];
      int n = PipeCount(rec);
      for (int k = 0; k < n; ++k) pts[k] = RecPt(rec, kControlPosition + 4 * size_t(k));
      out = GetPointsBounds16(pts, n);
      return 1;
    }
    default:
      out = RecRect(rec, kControlPosition);
      return 1;
  }
}

// Starts from the extent of one cell and stretches its bottom-right corner over the whole ream
// grid; the top-left corner stays.
int GetControlRecordBounds(RecordView rec, Rect16& out) {
  if (!GetControlExtent(rec, out)) return 0;
  uint16_t t = RecType(rec);
  if (GetControlTypeTraits(t) & kTraitRepeatable) {
    size_t r = GetControlReamOffset(t);
    Point16 cell = GetSize16(out.tl, out.br);
    // CellRowLength gives the row in dots, and the minus one makes it inclusive: a row of 70 dots
    // starting at x 10 ends at 79.
    out.br.x = int16_t(out.tl.x + CellRowLength(cell.x, RecU16(rec, r + kIntervalX), RecU16(rec, r + kReamX)) - 1);
    out.br.y = int16_t(out.tl.y + CellRowLength(cell.y, RecU16(rec, r + kIntervalY), RecU16(rec, r + kReamY)) - 1);
  }
  return 1;
}

// Copies at most n characteristic points and returns how many were written; a negative n counts as
// 0. The points go through a local array first, so out needs room only for n.
int GetControlRecordPoints(RecordView rec, Point16* out, int n) {
  Point16 pts[8];
  int k = 0;
  uint16_t t = RecType(rec);
  Rect16 e;
  switch (t) {
    case kCtrlCircle:
      k = GetEllipseExtremes(pts, CircleBox(rec), 4);
      break;
    case kCtrlSlider:
      pts[k++] = RecPt(rec, slider_rec::kTrackStart);
      pts[k++] = RecPt(rec, slider_rec::kTrackEnd);
      break;
    case kCtrlMeter:
      k = GetRingSectorEnds(pts, MeterRing(rec), 4);
      break;
    case kCtrlPipe:
      k = PipeCount(rec);
      for (int i = 0; i < k; ++i) pts[i] = RecPt(rec, kControlPosition + 4 * size_t(i));
      break;
    case kCtrlNumber:
    case kCtrlCharacter:
    case kCtrlClock:
      // The result can be ignored here, since these three types are always known to
      // GetControlExtent.
      GetControlExtent(rec, e);
      k = GetRectCorners(pts, e, 4);
      break;
    default:
      if (!IsControlType(t)) return 0;
      k = GetRectCorners(pts, RecRect(rec, kControlPosition), 4);
      break;
  }
  k = std::min(k, std::max(n, 0));
  std::copy(pts, pts + k, out);
  return k;
}

// Flag 0x0004 asks for handles on the bounds and wins over 0x0008, which asks for one handle per
// editable point. With neither flag, or for a type without such points, the result is 0.
int GetControlRecordHandles(RecordView rec, uint16_t flags, HandleMark* out, int n) {
  HandleMark h[8];
  int k = 0;
  uint16_t t = RecType(rec);
  if (flags & 0x0004) {
    Rect16 b;
    if (!GetControlRecordBounds(rec, b)) return 0;
    // Circles and meters get only four handles, in keeping with ResizeRound, which scales both
    // axes by one ratio.
    k = (t == kCtrlCircle || t == kCtrlMeter) ? GetRectHandles4(h, b) : GetRectHandles8(h, b);
  } else if (flags & 0x0008) {
    auto add = [&](Point16 p) { h[k++] = HandleMark{p, kHandleVertex}; };
    if (t == kCtrlSlider) {
      add(RecPt(rec, slider_rec::kTrackStart));
      add(RecPt(rec, slider_rec::kTrackEnd));
    } else if (t == kCtrlMeter) {
      RingSector rs = MeterRing(rec);
      add(rs.start);
      add(rs.end);
      // The inner circle is stored only as a size, so its box is rebuilt around the centre of the
      // outer box. The corners are added in the order bottom-right, bottom-left, top-left,
      // top-right, which MoveControlRecordPoint relies on for its indexes 2 to 5; change both
      // together.
      Point16 c = MidPoint16(rs.tl, rs.br);
      Point16 tl = SubtractPoint16(c, HalvePoint16(rs.inner));
      Point16 br = AddPoint16(tl, rs.inner);
      add(br);
      add(Point16{tl.x, br.y});
      add(tl);
      add(Point16{br.x, tl.y});
    } else if (t == kCtrlPipe) {
      for (int i = 0; i < PipeCount(rec); ++i) add(RecPt(rec, kControlPosition + 4 * size_t(i)));
    }
  }
  k = std::min(k, std::max(n, 0));
  std::copy(h, h + k, out);
  return k;
}

int HitTestControlRecord(RecordView rec, const PickPoint& pick) {
  switch (RecType(rec)) {
    case kCtrlCircle:
      return HitEllipseOutline(pick, CircleBox(rec));
    // Only the line of the track is tested; the pointer area that widens the extent does not
    // count.
    case kCtrlSlider:
      return HitSegment(pick, RecPt(rec, slider_rec::kTrackStart), RecPt(rec, slider_rec::kTrackEnd));
    case kCtrlMeter:
      return HitRingSectorOutline(pick, MeterRing(rec));
    case kCtrlPipe: {
      Point16 pts[8];
      int n = PipeCount(rec);
      for (int i = 0; i < n; ++i) pts[i] = RecPt(rec, kControlPosition + 4 * size_t(i));
      return HitPolyline(pick, pts, n);
    }
    // Other types are hit on the outline of their full bounds, ream repeats included, so a click
    // in the middle of the box is left to HitRectOutline to judge.
    default: {
      Rect16 b;
      if (!GetControlRecordBounds(rec, b)) return 0;
      return HitRectOutline(pick, b);
    }
  }
}

int IsControlRecordInsideRect(RecordView rec, const Rect16& rc) {
  Rect16 b;
  if (RecType(rec) == kCtrlMeter)
    b = MeterBounds(rec);
  else if (!GetControlRecordBounds(rec, b))
    return 0;
  return RectInRect16(rc, b);
}

// Shifts each stored position and leaves sizes and intervals alone. Text types store a single
// anchor, while the default case moves two opposite corners. Returns 0 without changes for an
// unknown type.
int MoveControlRecord(RecordSpan rec, Point16 off) {
  uint16_t t = RecType(rec);
  if (!IsControlType(t)) return 0;
  auto move = [&](size_t at) {
    Point16 p = RecPt(rec, at);
    OffsetPoint16(off, p);
    SetRecPt(rec, at, p);
  };
  switch (t) {
    case kCtrlNumber:
    case kCtrlCharacter:
    case kCtrlClock:
      move(kControlPosition);
      break;
    case kCtrlMeter:
      // The inner diameter is a size, not a position, so it is not among the moved points.
      for (size_t at : {meter_rec::kRing, meter_rec::kOuterBottomRight, meter_rec::kStart, meter_rec::kEnd}) move(at);
      break;
    case kCtrlPipe:
      for (int i = 0; i < PipeCount(rec); ++i) move(kControlPosition + 4 * size_t(i));
      break;
    default:
      move(kControlPosition + kRectLeft);
      move(kControlPosition + kRectRight);
      break;
  }
  return 1;
}

// Resizes a switch box in whole grid units of u, so that its edges stay on the grid. The handle
// tells which side of the group box was dragged; positions are scaled from the opposite side.
// Returns 0 with the box unchanged if u or an old dimension is 0.
int ResizeSwitchBox(const Rect16& nb, const Rect16& ob, uint16_t handle, int u, Rect16& box) {
  int ow = GetSize16(ob.tl, ob.br).x, oh = GetSize16(ob.tl, ob.br).y;
  int nw = GetSize16(nb.tl, nb.br).x, nh = GetSize16(nb.tl, nb.br).y;
  if (u == 0 || ow == 0 || oh == 0) return 0;
  // Rounds up, giving the first grid line at or after a coordinate: 17 with a unit of 16 gives 2.
  auto ceilDiv = [u](int v) { return (v + u - 1) / u; };
  // Dragging the top or bottom middle handle changes the height only, so the columns are skipped.
  if (handle != kHandleTopMiddle && handle != kHandleBottomMiddle) {
    int c1 = box.tl.x / u, c2 = box.br.x / u;
    int span = std::max(1, (c2 - c1 + 1) * nw / ow);
    if (handle == kHandleTopRight || handle == kHandleRightMiddle || handle == kHandleBottomRight) {
      // The left side is kept, so the distance from it is scaled in cells. With unit 16, both
      // group boxes starting at 0, widths 64 to 128 and a box of 16 to 31, column 1 moves to 2 and
      // the span grows to 2, giving 32 to 63.
      c1 = (c1 - ceilDiv(ob.tl.x)) * nw / ow + ceilDiv(nb.tl.x);
      c2 = c1 + span - 1;
    } else if (handle == kHandleTopLeft || handle == kHandleLeftMiddle || handle == kHandleBottomLeft) {
      // The right side is kept, so the free cells between the box and that side are scaled and
      // counted back from the new edge. One free cell, a doubled width and a new edge at 127 with
      // unit 16 put the last column at 8 - 2 - 1 = 5.
      c2 = (nb.br.x + 1) / u - ((ob.br.x + 1) / u - c2 - 1) * nw / ow - 1;
      c1 = c2 - span + 1;
    }
    box.tl.x = int16_t(c1 * u);
    // The right edge is the last dot of its column, one before the next grid line.
    box.br.x = int16_t((c2 + 1) * u - 1);
  }
  if (handle != kHandleRightMiddle && handle != kHandleLeftMiddle) {
    int r1 = box.tl.y / u, r2 = box.br.y / u;
    int span = std::max(1, (r2 - r1 + 1) * nh / oh);
    if (handle == kHandleBottomRight || handle == kHandleBottomMiddle || handle == kHandleBottomLeft) {
      r1 = (r1 - ceilDiv(ob.tl.y)) * nh / oh + ceilDiv(nb.tl.y);
      r2 = r1 + span - 1;
    } else if (handle == kHandleTopRight || handle == kHandleTopMiddle || handle == kHandleTopLeft) {
      r2 = (nb.br.y + 1) / u - ((ob.br.y + 1) / u - r2 - 1) * nh / oh - 1;
      r1 = r2 - span + 1;
    }
    box.tl.y = int16_t(r1 * u);
    box.br.y = int16_t((r2 + 1) * u - 1);
  }
  return 1;
}

namespace {

// Multiplies before dividing to keep the fraction: 7 scaled by 3/2 gives 10, not 7. The old size
// must not be 0.
int16_t ScaleBy(int v, int nw, int ow) { return int16_t(v * nw / ow); }

// Text sizes change in steps of a code, so the new box rarely matches the drag exactly. The point
// to keep, a corner when pin is set and the centre otherwise, is therefore scaled first, the
// fields are changed, and the anchor is then worked out from the box that really results.
int ResizeTextSized(RecordSpan rec, const Rect16& nb, const Rect16& ob, uint16_t handle, int pin) {
  uint16_t t = RecType(rec);
  Rect16 ext;
  GetControlExtent(rec, ext);
  int rot = (t == kCtrlClock ? RecU16(rec, clock_rec::kRotation) : RecU16(rec, number_rec::kRotation)) & 3;
  Point16 fixed = pin ? GetFixedCorner(handle, ext) : MidPoint16(ext.tl, ext.br);
  ScalePointToBox16(nb, ob, fixed);
  Point16 ns = GetSize16(nb.tl, nb.br), os = GetSize16(ob.tl, ob.br);
  // This exit comes before the first write, so a failed resize leaves the record as it was.
  if (os.x == 0 || os.y == 0) return 0;
  // Text turned by a quarter runs down the screen, so its width follows the vertical ratio and its
  // height the horizontal one.
  if (rot == 1 || rot == 3) {
    std::swap(ns.x, ns.y);
    std::swap(os.x, os.y);
  }
  auto scaleW = [&](size_t at) { SetRecI16(rec, at, ScaleBy(RecI16(rec, at), ns.x, os.x)); };
  auto scaleH = [&](size_t at) { SetRecI16(rec, at, ScaleBy(RecI16(rec, at), ns.y, os.y)); };
  auto stepScales = [&](size_t xAt, size_t yAt) {
    // The Y code is settled first, because a result of 5 forces the X code to 0 instead of
    // stepping it.
    int ys = StepYScale(ns.y, os.y, RecU16(rec, yAt));
    SetRecU16(rec, yAt, uint16_t(ys));
    SetRecU16(rec, xAt, uint16_t(ys == 5 ? 0 : StepXScale(ns.x, os.x, RecU16(rec, xAt))));
  };
  if (t == kCtrlNumber) {
    scaleW(number_rec::kReam + kIntervalX);
    scaleW(number_rec::kInterval);
    stepScales(number_rec::kScaleX, number_rec::kScaleY);
  } else if (t == kCtrlCharacter) {
    scaleW(character_rec::kReam + kIntervalX);
    scaleW(character_rec::kIntervalX);
    scaleH(character_rec::kReam + kIntervalY);
    scaleH(character_rec::kIntervalY);
    stepScales(character_rec::kScaleX, character_rec::kScaleY);
  } else {
    scaleW(clock_rec::kInterval);
    stepScales(clock_rec::kScaleX, clock_rec::kScaleY);
  }
  // Measured again with the new codes and intervals; the earlier extent would put the anchor in
  // the wrong place.
  GetControlExtent(rec, ext);
  Point16 anchor;
  if (pin) {
    anchor = AnchorFromFixedCorner(handle, fixed, GetSize16(ext.tl, ext.br), rot);
  } else {
    anchor = AnchorFromCentre(fixed, HalvePoint16(SubtractPoint16(ext.br, ext.tl)), rot);
  }
  SetRecPt(rec, kControlPosition, anchor);
  return 1;
}

// The circle and the meter stay round: the smaller ratio scales the diameter about the corner
// that the drag keeps.
int ResizeRound(RecordSpan rec, const Rect16& nb, const Rect16& ob, uint16_t handle) {
  // The circle's square and the meter's outer box: top-left and bottom-right at the same offsets.
  static_assert(meter_rec::kRing == circle_rec::kBox && meter_rec::kOuterBottomRight == circle_rec::kBox + kRectRight);
  Rect16 box = BoundsOf2Points16(RecPt(rec, circle_rec::kBox), RecPt(rec, circle_rec::kBox + kRectRight));
  Point16 fixed = GetFixedCorner(handle, box);
  ScalePointToBox16(nb, ob, fixed);
  Point16 ns = GetSize16(nb.tl, nb.br), os = GetSize16(ob.tl, ob.br);
  if (os.x == 0 || os.y == 0) return 0;
  // The smaller of nw/ow and nh/oh, compared by cross-multiplication.
  bool widthSmaller = int32_t(ns.x) * os.y <= int32_t(ns.y) * os.x;
  int num = widthSmaller ? ns.x : ns.y, den = widthSmaller ? os.x : os.y;
  // With widths 100 to 150 and heights 100 to 120 the ratio is 120/100, so a diameter of 40
  // becomes 48. It never falls below 2.
  int d = std::max(2, (box.br.x - box.tl.x + 1) * num / den);
  Point16 tl = AnchorFromFixedCorner(handle, fixed, MakePoint16(d, d), 0);
  Point16 br = CornerFromSize16(tl, MakePoint16(d, d));
  if (RecType(rec) == kCtrlMeter) {
    RingSector rs = MeterRing(rec);
    Point16 oc = MidPoint16(rs.tl, rs.br);
    // The arc ends are taken as offsets from the old centre, so they can be scaled by the same
    // ratio and set around the new one.
    Point16 ds = SubtractPoint16(rs.start, oc), de = SubtractPoint16(rs.end, oc);
    Point16 nc = MidPoint16(tl, br);
    auto sc = [&](int v) { return v * num / den; };
    Point16 s = MakePoint16(nc.x + sc(ds.x), nc.y + sc(ds.y));
    Point16 e = MakePoint16(nc.x + sc(de.x), nc.y + sc(de.y));
    int inner = sc(rs.inner.x);
    Point16 r = HalfSize16(tl, br);
    // Integer scaling can leave the arc ends slightly off the circle, so they are put back on its
    // outline and then held within the new box.
    ProjectOntoEllipse16(s, nc, r);
    ProjectOntoEllipse16(e, nc, r);
    ClampPoint16(s, tl, br);
    ClampPoint16(e, tl, br);
    SetRecRing(rec, kControlPosition, RingSector{tl, br, s, e, MakePoint16(inner, inner)});
  } else {
    SetRecPt(rec, circle_rec::kBox, tl);
    SetRecPt(rec, circle_rec::kBox + kRectRight, br);
  }
  return 1;
}

}  // namespace

// Carries a record along as the box ob becomes nb. Only the text types use pin, and only the
// switch types use the grid unit. An old box with no width or height is refused in the cases that
// divide by it here.
int ResizeControlRecord(RecordSpan rec, const Rect16& nb, const Rect16& ob, uint16_t handle, int pin,
                        int unit) {
  uint16_t t = RecType(rec);
  if (!IsControlType(t)) return 0;
  Point16 ns = GetSize16(nb.tl, nb.br), os = GetSize16(ob.tl, ob.br);
  auto scaleBox = [&] {
    Rect16 r = RecRect(rec, kControlPosition);
    ScaleRectToBox16(nb, ob, r);
    SetRecRect(rec, kControlPosition, r);
  };
  switch (t) {
    case kCtrlSwitch:
    case kCtrlSelector:
    case kCtrlSpecialSwitch: {
      if (unit == 0 || os.x == 0 || os.y == 0) return 0;
      Rect16 box = RecRect(rec, kControlPosition);
      if (!ResizeSwitchBox(nb, ob, handle, unit, box)) return 0;
      SetRecRect(rec, kControlPosition, box);
      constexpr size_t gapX = switch_rec::kReam + kIntervalX, gapY = switch_rec::kReam + kIntervalY;
      // The gap is reduced to whole units before scaling, so it stays a multiple of the unit: 40
      // with unit 16 is 2 units, and a ratio of 150/100 makes it 3 units, or 48.
      SetRecU16(rec, gapX, uint16_t((RecU16(rec, gapX) / unit) * ns.x / os.x * unit));
      SetRecU16(rec, gapY, uint16_t((RecU16(rec, gapY) / unit) * ns.y / os.y * unit));
      return 1;
    }
    case kCtrlNumber:
    case kCtrlCharacter:
    case kCtrlClock:
      return ResizeTextSized(rec, nb, ob, handle, pin);
    case kCtrlFigure:
    case kCtrlLamp: {
      if (os.x == 0 || os.y == 0) return 0;
      scaleBox();
      static_assert(lamp_rec::kReam == figure_rec::kReam);
      constexpr size_t gapX = figure_rec::kReam + kIntervalX, gapY = figure_rec::kReam + kIntervalY;
      SetRecU16(rec, gapX, uint16_t(RecU16(rec, gapX) * ns.x / os.x));
      SetRecU16(rec, gapY, uint16_t(RecU16(rec, gapY) * ns.y / os.y));
      return 1;
    }
    case kCtrlCircle:
    case kCtrlMeter:
      return ResizeRound(rec, nb, ob, handle);
    case kCtrlPipe: {
      int n = PipeCount(rec);
      Point16 pts[8];
      for (int i = 0; i < n; ++i) pts[i] = RecPt(rec, kControlPosition + 4 * size_t(i));
      ScalePointsToBox16(nb, ob, pts, n);
      for (int i = 0; i < n; ++i) SetRecPt(rec, kControlPosition + 4 * size_t(i), pts[i]);
      return 1;
    }
    case kCtrlNumberLamp:
      scaleBox();
      // The margins depend on the box, so they are worked out again after it is scaled.
      return LayoutNumberLamp(rec);
    case kCtrlCharLamp:
      scaleBox();
      // Fitting reads the new box to choose the characters per line, and the layout then centres
      // that text, so the three steps must keep this order.
      FitCharacterLampText(rec);
      return LayoutCharacterLamp(rec);
    case kCtrlLargeCharLamp:
      scaleBox();
      FitLargeCharacterLampText(rec);
      return LayoutLargeCharacterLamp(rec);
    default:  // plot, bar, break line, band, free, slider
      scaleBox();
      return 1;
  }
}

// Moves one point by its index, in the order GetControlRecordHandles lists the vertices. Returns 0
// without changes for a bad index or a type without such points.
int MoveControlRecordPoint(RecordSpan rec, int index, Point16 off) {
  auto move = [&](size_t at) {
    Point16 p = RecPt(rec, at);
    OffsetPoint16(off, p);
    SetRecPt(rec, at, p);
  };
  switch (RecType(rec)) {
    case kCtrlSlider:
      if (index < 0 || index > 1) return 0;
      // Index 0 adds nothing and index 1 adds the distance between the two fields, which selects
      // the start or the end of the track.
      move(slider_rec::kTrackStart + (slider_rec::kTrackEnd - slider_rec::kTrackStart) * size_t(index));
      return 1;
    case kCtrlPipe:
      if (index < 0 || index >= PipeCount(rec)) return 0;
      move(kControlPosition + 4 * size_t(index));
      return 1;
    case kCtrlMeter: {
      RingSector rs = MeterRing(rec);
      if (index == 0 || index == 1) {
        size_t at = index == 0 ? meter_rec::kStart : meter_rec::kEnd;
        move(at);
        Point16 p = RecPt(rec, at);
        // The dragged end may land anywhere, so it is brought back onto the outline of the outer
        // circle before it is stored for good.
        ProjectOntoEllipse16(p, MidPoint16(rs.tl, rs.br), HalfSize16(rs.tl, rs.br));
        SetRecPt(rec, at, p);
        return 1;
      }
      int m;
      // Each corner counts movement away from the centre as positive, and the smaller axis
      // decides, which keeps the inner circle round. Dragging the bottom-left corner by (-6,4)
      // gives 4.
      switch (index) {
        case 2: m = std::min<int>(off.x, off.y); break;
        case 3: m = std::min<int>(-off.x, off.y); break;
        case 4: m = std::min<int>(-off.x, -off.y); break;
        case 5: m = std::min<int>(off.x, -off.y); break;
        default: return 0;
      }
      // The centre stays put, so a corner moved by m changes the diameter by twice as much; it is
      // then held between 0 and the span of the outer box.
      int inner = rs.inner.x + 2 * m;
      inner = std::clamp(inner, 0, rs.br.x - rs.tl.x);
      SetRecPt(rec, meter_rec::kInner, MakePoint16(inner, inner));
      return 1;
    }
    default:
      return 0;
  }
}

// Compares each repeated cell of one switch with each of the other, so a switch lying in the gap
// between two cells does not overlap. A ream count of 0 yields no cells and hence no overlap. The
// work grows with the product of the four ream counts.
int SwitchRecordsOverlap(RecordView a, RecordView b) {
  if (!IsSwitchType(RecType(a)) || !IsSwitchType(RecType(b))) return 0;
  struct Cells {
    Rect16 box;
    int reamX, gapX, reamY, gapY;
    Rect16 Cell(int i, int j) const {
      // These are distances to the last dot, so the step to the next cell is one more plus the
      // gap: a box from 0 to 15 with gap 4 has its second cell at 20 to 35.
      int w = box.br.x - box.tl.x, h = box.br.y - box.tl.y;
      Point16 tl = MakePoint16(box.tl.x + i * (w + 1 + gapX), box.tl.y + j * (h + 1 + gapY));
      return Rect16{tl, MakePoint16(tl.x + w, tl.y + h)};
    }
  };
  auto cells = [](RecordView r) {
    // The switch offsets serve all three switch types; the assertions at the top of the file
    // guarantee that.
    size_t ream = switch_rec::kReam;
    return Cells{RecRect(r, switch_rec::kBox), RecU16(r, ream + kReamX), RecU16(r, ream + kIntervalX),
                 RecU16(r, ream + kReamY), RecU16(r, ream + kIntervalY)};
  };
  Cells ca = cells(a), cb = cells(b);
  for (int i = 0; i < ca.reamX; ++i)
    for (int j = 0; j < ca.reamY; ++j)
      for (int k = 0; k < cb.reamX; ++k)
        for (int l = 0; l < cb.reamY; ++l)
          if (RectsOverlap16(ca.Cell(i, j), cb.Cell(k, l))) return 1;
  return 0;
}

// Converts the colour words in place, first those at fixed offsets and then those inside each
// entry. A type that is not a control has nothing to convert and still returns 1.
int ConvertControlRecordColors(RecordSpan rec, int depth) {
  const ControlInfo* i = Info(RecType(rec));
  if (!i) return 1;
  auto conv = [&](size_t at) { SetRecU16(rec, at, uint16_t(ConvertColorIndex(depth, RecU16(rec, at)))); };
  for (size_t c = 0; c < i->colorCount; ++c) conv(i->colors[c]);
  if (i->entries)
    for (int k = 0; k < EntryCount(rec, *i); ++k)
      for (size_t c = 0; c < i->entryColorCount; ++c)
        conv(i->entries + kColorEntrySize * size_t(k) + i->entryColors[c]);
  return 1;
}

namespace {

Point16 BoxSize(RecordView rec) {
  Rect16 b = RecRect(rec, kControlPosition);
  return GetSize16(b.tl, b.br);
}

int CharWidthOf(RecordView rec) { return RecU16(rec, char_lamp_rec::kScaleX) == 1 ? 16 : 8; }
int LineHeightOf(RecordView rec) {
  int y = RecU16(rec, char_lamp_rec::kScaleY);
  return y == 1 ? 32 : y == 5 ? 8 : 16;
}

// Centres the block of text by setting its margins. A width of 100 with 8 characters of 8 dots
// leaves (100 - 64) / 2 = 18 at the side; a height of 60 with two lines of 16 and a gap of 4
// leaves 12 above. Text larger than the box gets margin 0. Both lamp types go through the
// char_lamp_rec offsets, so their records must agree on these fields.
int LayoutLampText(RecordSpan rec) {
  Point16 s = BoxSize(rec);
  int perLine = RecI16(rec, char_lamp_rec::kLengthX), lines = RecI16(rec, char_lamp_rec::kLengthY);
  int gap = RecI16(rec, char_lamp_rec::kIntervalY);
  int mx = (s.x - perLine * CharWidthOf(rec)) / 2;
  int my = (s.y - lines * LineHeightOf(rec) - gap * (lines - 1)) / 2;
  SetRecI16(rec, char_lamp_rec::kMarginX, int16_t(std::max(0, mx)));
  SetRecI16(rec, char_lamp_rec::kMarginY, int16_t(std::max(0, my)));
  return 1;
}

// Yields one part more than there are carriage returns, so an empty text gives one empty part and
// a trailing return adds another. The parts are views into s, which must outlive them.
std::vector<std::string_view> SplitAtCr(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t cr = s.find('\r', start);
    if (cr == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, cr - start));
    start = cr + 1;
  }
}

}  // namespace

int LayoutNumberLamp(RecordSpan rec) {
  if (RecType(rec) != kCtrlNumberLamp) return 0;
  Point16 s = BoxSize(rec);
  int figures = RecI16(rec, number_lamp_rec::kLength), gap = RecI16(rec, number_lamp_rec::kInterval);
  // Each figure takes 8 dots: a box 80 wide with four figures and a gap of 2 leaves (80 - 32 - 6)
  // / 2 = 21.
  SetRecI16(rec, number_lamp_rec::kMarginX, int16_t(std::max(0, (s.x - 8 * figures - gap * (figures - 1)) / 2)));
  SetRecI16(rec, number_lamp_rec::kMarginY, int16_t(std::max(0, (s.y - 32) / 2)));
  return 1;
}

int LayoutCharacterLamp(RecordSpan rec) {
  if (RecType(rec) != kCtrlCharLamp) return 0;
  return LayoutLampText(rec);
}

int LayoutLargeCharacterLamp(RecordSpan rec) {
  if (RecType(rec) != kCtrlLargeCharLamp) return 0;
  return LayoutLampText(rec);
}

int FitCharacterLampText(RecordSpan rec) {
  if (RecType(rec) != kCtrlCharLamp) return 0;
  int cw = CharWidthOf(rec);
  // Four characters of 16 dots or eight of 8 both come to 64 dots, the longest line allowed here.
  int limit = RecU16(rec, char_lamp_rec::kScaleX) == 1 ? 4 : 8;
  int perLine = std::max(1, std::min(BoxSize(rec).x / cw, limit));
  // The line count is in the upper half of the result; an empty caption measures 0 lines and is
  // raised to 1.
  int lines = std::max<int>(1, MeasureCaptionLines(RecText(rec, char_lamp_rec::kText, char_lamp_rec::kTextSize)) >> 16);
  SetRecI16(rec, char_lamp_rec::kLengthX, int16_t(perLine));
  SetRecI16(rec, char_lamp_rec::kLengthY, int16_t(lines));
  return 1;
}

int FitLargeCharacterLampText(RecordSpan rec) {
  if (RecType(rec) != kCtrlLargeCharLamp) return 0;
  int count = std::max<int>(0, RecI16(rec, large_lamp_rec::kTextBytes));
  uint32_t m = MeasureTextLines(RecText(rec, large_lamp_rec::kText, size_t(count)));
  // The longest line is cut to what the box can hold: 30 characters in a box 100 wide at 8 dots
  // each become 12. At least 1 is kept, even for empty text or a very narrow box.
  int perLine = std::max(1, std::min<int>(int(m & 0xFFFF), BoxSize(rec).x / CharWidthOf(rec)));
  SetRecI16(rec, char_lamp_rec::kLengthX, int16_t(perLine));
  SetRecI16(rec, char_lamp_rec::kLengthY, int16_t(std::max<int>(1, int(m >> 16))));
  return 1;
}

// Looks at no more than four lines and counts up to the last one that is not empty, so trailing
// returns add nothing but gaps between lines do: "AB\rCD\r" gives 2 lines, "AB\r\rC" gives 3, both
// with longest 2.
uint32_t MeasureCaptionLines(std::string_view caption) {
  auto parts = SplitAtCr(caption);
  uint32_t count = 0, longest = 0;
  for (size_t i = 0; i < parts.size() && i < 4; ++i) {
    if (!parts[i].empty()) count = uint32_t(i + 1);
    longest = std::max<uint32_t>(longest, uint32_t(parts[i].size()));
  }
  return (count << 16) | longest;
}

// Unlike the caption measure, this counts empty trailing lines too: "AB\r" has 2 lines. Empty text
// and text over 2000 bytes both give 0.
uint32_t MeasureTextLines(std::string_view text) {
  if (text.empty() || text.size() > 2000) return 0;
  auto parts = SplitAtCr(text);
  uint32_t longest = 0;
  for (auto p : parts) longest = std::max<uint32_t>(longest, uint32_t(p.size()));
  return (uint32_t(parts.size()) << 16) | longest;
}

// Stores positions relative to origin, which ReadControlRecord adds back. The shift and the
// blanked name are applied to a copy, so the caller's record does not change.
void WriteControlRecord(plat::ByteWriter& w, RecordView rec, Point16 origin, bool blankName) {
  RecordBytes copy(rec.begin(), rec.end());
  MoveControlRecord(copy, NegatePoint16(origin));
  if (blankName) SetRecText(copy, kControlNameOffset, kControlNameSize, "");
  WriteStoredRecord(w, copy);
}

namespace {

// The ream counts the property sheets accept fit their three-digit fields.
constexpr int kMaxReamCount = 999;

// The fields from which the box of a control is computed: its text cells shift by the size codes
// and multiply by the font's width, and the cells multiply by the ream counts. Values that no
// editor stores would overflow those sums, so such a record is refused as damaged; the name of
// the first field out of range, or null.
const char* FieldOutOfRange(RecordView rec) {
  const uint16_t t = RecType(rec);
  // The words are compared as unsigned, so a stored -1 reads as 65535 and is refused along with
  // other large values.
  auto above = [&](size_t offset, int most) { return RecU16(rec, offset) > most; };
  switch (t) {
    case kCtrlNumber:
      if (above(number_rec::kScaleX, 5) || above(number_rec::kScaleY, 5)) return "size code";
      if (above(number_rec::kFont, 1)) return "font";
      break;
    case kCtrlCharacter:
      if (above(character_rec::kScaleX, 5) || above(character_rec::kScaleY, 5)) return "size code";
      break;
    case kCtrlClock:
      if (above(clock_rec::kScaleX, 5) || above(clock_rec::kScaleY, 5)) return "size code";
      if (above(clock_rec::kFont, 1)) return "font";
      break;
    default: break;
  }
  if (GetControlTypeTraits(t) & kTraitRepeatable) {
    const size_t r = GetControlReamOffset(t);
    // The ream Y count lies four bytes after ream X, past the X count and its interval. A count of
    // 0 passes this test.
    if (above(r, kMaxReamCount) || above(r + 4, kMaxReamCount)) return "ream count";
  }
  return nullptr;
}

}  // namespace

plat::Result<RecordBytes> ReadControlRecord(plat::ByteReader& r, Point16 origin) {
  auto rec = ReadStoredRecord(r, IsControlType, GetControlRecordSize);
  if (!rec) return rec;
  // The range check comes before the move and any later measuring, so a damaged record is turned
  // into an error naming its type and field and never reaches the caller.
  if (const char* field = FieldOutOfRange(*rec)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "control of type 0x%X with its %s out of range", RecType(*rec), field);
    return plat::Fail(buf);
  }
  MoveControlRecord(*rec, origin);
  return rec;
}
