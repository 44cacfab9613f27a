/*
 * Tests, recolours, resizes or replaces the content embedded in a part record. The changing
 * operations load the record's image into a separate copy, edit that copy and let WriteBack lay it
 * over the same bytes; StorePartContent instead rebuilds the image and may change the record's
 * length. A resize settles the part's box first, by plain scaling or, for an aligned part, on the
 * grid, and then fits controls and drawings to the new area. The slot and table functions at the
 * end forward to the record versions.
 */
#include "model/part_content.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/color_index.h"
#include "model/element_class.h"
#include "model/record_fields.h"
#include "model/reports.h"

namespace {

// Writes the content back over the record's image; the length must stay as it was.
bool WriteBack(RecordSpan rec, const LibraryPartData& content) {
  // The same zero origin is used for reading and writing, so positions come back unshifted. Both
  // size checks precede the copy, so a refusal leaves the record as it was.
  plat::ByteWriter w;
  WriteLibraryPartDataToMemory(w, content, Point16{});
  RecordView image = GetPartRecordImage(rec);
  if (w.size() != image.size() || rec.size() < kPartImage + w.size()) return false;
  std::copy(w.data().begin(), w.data().end(), rec.begin() + kPartImage);
  return true;
}

// Corners are inclusive: 100 by 50 gives (0,0) to (99,49).
Rect16 AreaOf(int w, int h) { return Rect16{Point16{}, MakePoint16(w - 1, h - 1)}; }

// The rounding offsets of a part box against the grid and the size of its grid-aligned part.
struct GridFit {
  // dL, dT, dR and dB are the margins between the box edges and the whole grid cells inside it; AW
  // and AH are the size of those cells together.
  int dL, dT, dR, dB, AW, AH;
};
// Rounds the left and top up and the right and bottom down to whole cells; u must not be 0. With u
// = 10, a box from x = 3 to 44 has whole cells from 10 to 39, so dL = 7, dR = 5 and AW = 30.
GridFit FitToGrid(const Rect16& p, int u) {
  auto ceilDiv = [u](int v) { return (v + u - 1) / u; };
  int L = ceilDiv(p.tl.x) * u, T = ceilDiv(p.tl.y) * u;
  int R = ((p.br.x + 1) / u) * u - 1, B = ((p.br.y + 1) / u) * u - 1;
  return GridFit{L - p.tl.x, T - p.tl.y, p.br.x - R, p.br.y - B, R - L + 1, B - T + 1};
}

}  // namespace

int LoadPartContent(RecordView rec, LibraryPartData& out) {
  plat::ByteReader r(GetPartRecordImage(rec));
  // The stored image length must account for the whole record before the content is parsed; a
  // mismatch is reported just like a failed read.
  if (RecU32(rec, kPartImageLength) + size_t(kPartImage) != rec.size() ||
      !ReadLibraryPartDataFromMemory(out, r, Point16{})) {
    ReportWarning(kMsgE203, kMsgE203Explanation);
    return 0;
  }
  return 1;
}

int StorePartContent(RecordBytes& rec, const LibraryPartData& content) {
  // The checks and the serialising come before the record is cut, so a result of 0 leaves it
  // untouched.
  if (!IsPartType(RecType(rec)) || rec.size() < kPartImage) return 0;
  plat::ByteWriter w;
  WriteLibraryPartDataToMemory(w, content, Point16{});
  if (w.size() == 0) return 0;
  rec.resize(kPartImage);
  rec.insert(rec.end(), w.data().begin(), w.data().end());
  // Set after the new image is in place, because the record length is taken from the final size,
  // less the record head.
  SetRecU32(rec, kRecordLength, uint32_t(rec.size() - kRecordHeadSize));
  SetRecU32(rec, kPartImageLength, uint32_t(w.size()));
  return 1;
}

// Damaged content and any other kind also give 0, so 0 alone does not prove that everything lies
// inside.
int IsPartRecordContentOutside(RecordView rec, uint16_t kind) {
  auto content = std::make_unique<LibraryPartData>();
  if (!LoadPartContent(rec, *content)) return 0;
  Rect16 area = AreaOf(content->header.Width(), content->header.Height());
  if (kind == kElementDrawing) return FindDrawingOutsideRect(content->drawings, area) >= 0;
  if (kind == kElementControl) return FindControlOutsideRect(content->controls, area) >= 0;
  return 0;
}

int ConvertPartRecordColors(RecordSpan rec, int depth) {
  auto content = std::make_unique<LibraryPartData>();
  if (!LoadPartContent(rec, *content)) return 0;
  PartInfo info;
  if (content->header.GetPartInfo(info)) {
    info.backColor = uint16_t(ConvertColorIndex(depth, info.backColor));
    content->header.SetPartInfo(info);
  }
  // The header's depth word is changed along with the colours, so that the stored content names
  // the depth its indexes now belong to.
  content->header.SetWord(DataFileHeader::kDepth, uint16_t(depth));
  ConvertDrawingColors(content->drawings, depth);
  ConvertControlColors(content->controls, depth);
  if (!WriteBack(rec, *content)) {
    ReportWarning(kMsgE204, kMsgE204Explanation);
    return 0;
  }
  return 1;
}

namespace {

// Works out the new box only; content is read, not changed. For an aligned part the drag ratio is
// adjusted to the switches' grid positions, sizes and gaps before the box is scaled by it.
int ResizeSwitchesWith(const LibraryPartData& content, bool aligned, const Rect16& p, Rect16& out,
                       const Rect16& n, const Rect16& o, uint16_t handle, int u) {
  if (!aligned) {
    out = p;
    ScaleRectToBox16(n, o, out);
    return 1;
  }
  if (u == 0) return 0;
  PartInfo info;
  content.header.GetPartInfo(info);
  int ox = info.gridX, oy = info.gridY;
  int numX = GetSize16(n.tl, n.br).x, denX = GetSize16(o.tl, o.br).x;
  int numY = GetSize16(n.tl, n.br).y, denY = GetSize16(o.tl, o.br).y;
  // Replaces the ratio by the one KeepAspectSize gives for a new measure. Each call starts from
  // the pair the last one left, so the order of the controls and of the calls matters.
  auto refine = [](int& num, int& den, int newDen) {
    int a, b;
    KeepAspectSize(a, b, num, den, newDen);
    num = a;
    den = b;
  };
  for (int i = 0; i < content.controls.count; ++i) {
    RecordView c = content.controls.slots[size_t(i)].record;
    if (!IsSwitchType(RecType(c))) continue;
    Rect16 cell = RecRect(c, kControlPosition);
    int c1x = (cell.tl.x - ox) / u, c1y = (cell.tl.y - oy) / u;
    int c2x = (cell.br.x - ox) / u, c2y = (cell.br.y - oy) / u;
    // Both end cells count: with u = 10 and the grid origin at 0, a switch from 20 to 59 covers
    // cells 2 to 5, so 4 cells.
    int sx = std::abs(c2x - c1x) + 1, sy = std::abs(c2y - c1y) + 1;
    int iX = RecU16(c, switch_rec::kReam + ctrl_block::kIntervalX);
    int iY = RecU16(c, switch_rec::kReam + ctrl_block::kIntervalY);
    refine(numX, denX, c1x);
    refine(numX, denX, sx);
    if (iX) refine(numX, denX, iX);
    refine(numY, denY, c1y);
    refine(numY, denY, sy);
    if (iY) refine(numY, denY, iY);
  }
  if (denX == 0 || denY == 0) return 0;
  auto rx = [&](int v) { return v * numX / denX; };
  auto ry = [&](int v) { return v * numY / denY; };
  int W = GetSize16(p.tl, p.br).x, H = GetSize16(p.tl, p.br).y;
  int w1 = rx(W) - 1, h1 = ry(H) - 1;
  GridFit g = FitToGrid(p, u);
  auto snap = [u](int v) { return ((v + u - 1) / u) * u; };
  // Snaps the scaled edge up to the grid, then steps back by the scaled margin, so the whole cells
  // start on a grid line, not the box. At ratio 2, u = 10, both drag boxes starting at 0, a left
  // edge of 13 (margin 7) gives 26, snapped to 30, less 14 = 16.
  int left = snap(rx(p.tl.x - o.tl.x) + n.tl.x) - rx(g.dL);
  int top = snap(ry(p.tl.y - o.tl.y) + n.tl.y) - ry(g.dT);
  int right = ((n.br.x - rx(o.br.x - p.br.x) + 1) / u) * u + rx(g.dR) - 1;
  int bottom = ((n.br.y - ry(o.br.y - p.br.y) + 1) / u) * u + ry(g.dB) - 1;
  // The corner opposite the dragged handle is the anchor, and the scaled size is laid off from it;
  // side handles share a corner case. Any other handle keeps the old box.
  switch (handle) {
    case kHandleBottomRight:
    case kHandleRightMiddle:
      out = Rect16{MakePoint16(left, top), MakePoint16(left + w1, top + h1)};
      break;
    case kHandleBottomLeft:
    case kHandleBottomMiddle:
      out = Rect16{MakePoint16(right - w1, top), MakePoint16(right, top + h1)};
      break;
    case kHandleTopLeft:
    case kHandleLeftMiddle:
      out = Rect16{MakePoint16(right - w1, bottom - h1), MakePoint16(right, bottom)};
      break;
    case kHandleTopRight:
    case kHandleTopMiddle:
      out = Rect16{MakePoint16(left, bottom - h1), MakePoint16(left + w1, bottom)};
      break;
    default:
      out = p;
      break;
  }
  return 1;
}

}  // namespace

int ResizePartRecordSwitches(RecordView rec, const Rect16& boxIn, Rect16& boxOut, const Rect16& n,
                             const Rect16& o, uint16_t handle, int u) {
  // An unaligned part needs no content here, so its image is not even read.
  if (!IsPartRecordAligned(rec)) {
    boxOut = boxIn;
    ScaleRectToBox16(n, o, boxOut);
    return 1;
  }
  if (u == 0) return 0;
  auto content = std::make_unique<LibraryPartData>();
  if (!LoadPartContent(rec, *content)) return 0;
  return ResizeSwitchesWith(*content, true, boxIn, boxOut, n, o, handle, u);
}

int ResizePartRecord(RecordSpan rec, const Rect16& n, const Rect16& o, uint16_t handle, int u) {
  auto content = std::make_unique<LibraryPartData>();
  if (!LoadPartContent(rec, *content)) return 0;
  bool aligned = IsPartRecordAligned(rec);
  Rect16 oldBox = RecRect(rec, kPartBox), newBox;
  if (!ResizeSwitchesWith(*content, aligned, oldBox, newBox, n, o, handle, u)) return 0;
  SetRecRect(rec, kPartBox, newBox);
  int W = GetSize16(oldBox.tl, oldBox.br).x, H = GetSize16(oldBox.tl, oldBox.br).y;
  int W2 = GetSize16(newBox.tl, newBox.br).x, H2 = GetSize16(newBox.tl, newBox.br).y;
  if (W == 0 || H == 0) return 0;
  Rect16 oldArea = AreaOf(W, H), newArea = AreaOf(W2, H2);
  GridFit g = aligned && u ? FitToGrid(oldBox, u) : GridFit{};
  // Content scales by the ratio of the final box sizes, not by the drag ratio, since grid fitting
  // may have changed it. Multiplying before dividing keeps the fraction until the end.
  auto sx = [&](int v) { return v * W2 / W; };
  auto sy = [&](int v) { return v * H2 / H; };
  for (int i = 0; i < content->controls.count; ++i) {
    RecordSpan c = content->controls.slots[size_t(i)].record;
    if (!(aligned && IsSwitchType(RecType(c)))) {
      ResizeControlRecord(c, newArea, oldArea, handle, 0, u);
      continue;
    }
    // Switches of an aligned part are placed on the grid of the new area.
    constexpr size_t gapX = switch_rec::kReam + ctrl_block::kIntervalX;
    constexpr size_t gapY = switch_rec::kReam + ctrl_block::kIntervalY;
    SetRecU16(c, gapX, uint16_t(sx(RecU16(c, gapX))));
    SetRecU16(c, gapY, uint16_t(sy(RecU16(c, gapY))));
    Rect16 cell = RecRect(c, kControlPosition);
    Point16 cs = GetSize16(cell.tl, cell.br);
    // Scales the count of grid units, not pixels, so a switch stays a whole number of cells. With
    // u = 10 and a ratio of 3/2, a size of 30 is 3 units, becomes 4 and gives 40, not 45.
    Point16 size = MakePoint16(sx(cs.x / u) * u, sy(cs.y / u) * u);
    int offX, offY;
    // Must follow the same anchor corners as ResizeSwitchesWith. Measuring from the anchored side
    // leaves rounding remainders on the other: for a width of 42 grown to 63 with dL = 7, dR = 5
    // and AW = 30, the right anchor gives 63 - 7 - 45 = 11, the left one 10.
    switch (handle) {
      case kHandleBottomLeft:
      case kHandleBottomMiddle:
        offX = W2 - sx(g.dR) - sx(g.AW);
        offY = sy(g.dT);
        break;
      case kHandleTopLeft:
      case kHandleLeftMiddle:
        offX = W2 - sx(g.dR) - sx(g.AW);
        offY = H2 - sy(g.dB) - sy(g.AH);
        break;
      case kHandleTopRight:
      case kHandleTopMiddle:
        offX = sx(g.dL);
        offY = H2 - sy(g.dB) - sy(g.AH);
        break;
      default:
        offX = sx(g.dL);
        offY = sy(g.dT);
        break;
    }
    // The position is taken relative to the old whole cells, scaled, and then moved to where those
    // cells start in the new area.
    Point16 tl = MakePoint16(sx(cell.tl.x - g.dL) + offX, sy(cell.tl.y - g.dT) + offY);
    SetRecRect(c, kControlPosition, Rect16{tl, CornerFromSize16(tl, size)});
  }
  for (int i = 0; i < content->drawings.count; ++i)
    ResizeDrawingRecord(content->drawings.slots[size_t(i)].record, newArea, oldArea, handle, 0);
  if (aligned && u) {
    // Distance from the box edge to the next grid line: with u = 10, an edge at 16 gives 4. The
    // outer remainder turns a full u into 0 for an edge already on a line.
    auto gridOf = [u](int v) { return uint16_t(((u - v % u) % u)); };
    content->header.SetPartOrigin(1, gridOf(newBox.tl.x), gridOf(newBox.tl.y));
  }
  content->header.SetWord(DataFileHeader::kWidth, uint16_t(W2));
  content->header.SetWord(DataFileHeader::kHeight, uint16_t(H2));
  if (!WriteBack(rec, *content)) {
    ReportWarning(kMsgE204, kMsgE204Explanation);
    return 0;
  }
  return 1;
}

int IsPartContentOutside(const PartSlot& s, uint16_t kind) { return IsPartRecordContentOutside(s.record, kind); }
int ConvertPartSlotColors(PartSlot& s, int depth) { return ConvertPartRecordColors(s.record, depth); }
int ResizePart(PartSlot& s, const Rect16& n, const Rect16& o, uint16_t handle, int u) {
  return ResizePartRecord(s.record, n, o, handle, u);
}
void ConvertPartColors(PartTable& t, int depth) {
  // The result is dropped, so a part that fails is reported and the remaining ones are still
  // converted.
  for (int i = 0; i < t.count; ++i) ConvertPartRecordColors(t.slots[size_t(i)].record, depth);
}
