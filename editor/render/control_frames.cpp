/*
 * Draws the dotted frame of a control from its record. DrawControlFrame passes a used slot's
 * record to DrawControlFrameRecord, which picks the colours, finds the kind's row and either calls
 * its outline routine or draws the bounds with the ream grid and, cell by cell, the kind's
 * character grid. The cell routines compute their sizes from the record's scales and end in
 * DrawCellGrid or DrawClockCellSeparators. Nothing is kept between calls.
 */
#include "editor/render/control_frames.h"

#include <algorithm>
#include <ctime>

#include "editor/render/control_renderers.h"
#include "editor/render/number_format.h"
#include "model/control_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

using plat::Dc;
using plat::PenStyle;

namespace {

// Gives the grid and track lines of this file one pen style.
void Dotted(Dc& dc, ColorRef c, Point16 a, Point16 b) { DrawLineOutline(dc, PenStyle::Dot, c, a, b); }

}  // namespace

// Counts of 1 or less draw nothing in that direction, since separators stand only between cells.
void DrawCellGrid(Dc& dc, ColorRef color, const Rect16& box, int countX, int countY, Point16 cellSize,
                  Point16 interval) {
  for (int i = 1; i < countX; ++i) {
    // With a box from x = 0, cells 10 wide and an interval of 2, the first pass gives last = 9 and
    // first = 12, the edges around the gap. With an interval of 0 the two lines lie side by side
    // at 9 and 10.
    const int last = box.tl.x + i * cellSize.x + (i - 1) * interval.x - 1;
    const int first = last + interval.x + 1;
    for (int x : {last, first}) Dotted(dc, color, MakePoint16(x, box.tl.y), MakePoint16(x, box.br.y));
  }
  for (int j = 1; j < countY; ++j) {
    const int last = box.tl.y + j * cellSize.y + (j - 1) * interval.y - 1;
    const int first = last + interval.y + 1;
    for (int y : {last, first}) Dotted(dc, color, MakePoint16(box.tl.x, y), MakePoint16(box.br.x, y));
  }
}

void DrawClockCellSeparators(Dc& dc, ColorRef color, Point16 base, std::string_view text, int xScale, int yScale,
                             int direction, int interval) {
  // Character widths differ here, so the cell ends are collected in a first pass; the turned box
  // needs the total length before a line can be placed.
  const int height = ScaledCharHeight(yScale);
  std::vector<int> ends;  // the last dot of each character's cell, along the text
  int along = 0;
  for (size_t i = 0; i < text.size();) {
    // A lead byte at the very end of the text has no partner and counts as a narrow character,
    // which keeps the index inside the text.
    const bool wide = plat::IsLeadByte(uint8_t(text[i])) && i + 1 < text.size();
    along += GetTextCellSize(xScale, yScale, wide ? 1 : 0).x;
    ends.push_back(along - 1);
    along += interval;
    i += wide ? 2 : 1;
  }
  // The loop adds an interval after the last character too; it is taken off again here.
  const Point16 size = MakePoint16(along - interval, height);
  const Rect16 box = GetTurnedTextBox(base, size, direction & 3);
  // A point of the unturned text (u along, v across) inside the turned box.
  auto at = [&](int u, int v) {
    switch (direction & 3) {
      case 1: return MakePoint16(box.br.x - v, box.tl.y + u);
      case 2: return MakePoint16(box.br.x - u, box.br.y - v);
      case 3: return MakePoint16(box.tl.x + v, box.br.y - u);
      default: return MakePoint16(box.tl.x + u, box.tl.y + v);
    }
  };
  // Written as k + 1 so that an empty text, with size 0, does not wrap below zero.
  for (size_t k = 0; k + 1 < ends.size(); ++k) {
    for (int u : {ends[k], ends[k] + interval + 1}) Dotted(dc, color, at(u, 0), at(u, height - 1));
  }
}

int DrawControlFrame(const ElementSlot& slot, Dc& dc, const ScreenDisplayInfo& info) {
  if (!slot.Used()) return 0;
  return DrawControlFrameRecord(dc, info, slot.record);
}

// The frame by the kind's row (ControlFace): a kind that is not box-sized draws its own
// outline; the others the dotted bounds with the ream cells and, inside each cell, the kind's
// character cells.
int DrawControlFrameRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  const uint16_t type = RecType(rec);
  const ControlFace* face = FindControlFace(type);
  if (!face) return 0;
  const bool enabled = IsControlRecordOperationEnabled(rec) != 0;
  const ColorRef frame = enabled ? kFrameEnabled : kFrameDisabled;
  const ColorRef structure = enabled ? kStructureEnabled : kStructureDisabled;
  const uint32_t traits = GetControlTypeTraits(type);

  // These kinds have no cells, so the outline is their whole frame; without an outline routine the
  // result is 0.
  if (!(traits & kTraitBoxSized)) {
    if (!face->frameOutline) return 0;
    face->frameOutline(dc, structure, rec);
    return 1;
  }

  // Switches take the frame colour for bounds and cells alike, the other box-sized kinds the
  // structure colour.
  const ColorRef color = IsSwitchType(type) ? frame : structure;
  Rect16 cell{};
  GetControlExtent(rec, cell);
  NormalizeRect16(cell);
  auto characterGrid = [&](const Rect16& box, Point16 off) {
    if (face->frameCells) face->frameCells(dc, color, rec, box, off);
  };
  Rect16 bounds{};
  GetControlRecordBounds(rec, bounds);
  NormalizeRect16(bounds);
  // The interval is added to the cell size, so a cell 40 wide with an interval of 4 puts the third
  // column at offset 88. The same size and intervals go to DrawCellGrid, which keeps separators
  // and cells in step.
  if (traits & kTraitRepeatable) {
    const size_t at = GetControlReamOffset(type);
    const Point16 size = GetSize16(cell.tl, cell.br);
    using namespace ctrl_block;
    const int rx = RecU16(rec, at + kReamX), ry = RecU16(rec, at + kReamY);
    const int ix = RecI16(rec, at + kIntervalX), iy = RecI16(rec, at + kIntervalY);
    for (int j = 0; j < ry; ++j)
      for (int i = 0; i < rx; ++i) {
        const Point16 off = MakePoint16(i * (size.x + ix), j * (size.y + iy));
        Rect16 c = cell;
        OffsetRect16(off, c);
        characterGrid(c, off);
      }
    DrawCellGrid(dc, color, bounds, rx, ry, size, MakePoint16(ix, iy));
  } else {
    characterGrid(cell, Point16{});
  }
  DrawRectOutline(dc, PenStyle::Dot, color, bounds);
  return 1;
}

void FrameCircleOutline(Dc& dc, ColorRef color, RecordView rec) {
  DrawEllipseOutline(dc, PenStyle::Dot, color, RecRect(rec, circle_rec::kBox));
}

void FrameSliderOutline(Dc& dc, ColorRef color, RecordView rec) {
  const Point16 a = RecPt(rec, slider_rec::kTrackStart), b = RecPt(rec, slider_rec::kTrackEnd);
  Dotted(dc, color, a, b);
  // The pointer size is stored unturned; a quarter turn swaps width and height before the boxes
  // are centred on both track ends.
  Point16 knob = RecPt(rec, slider_rec::kPointerSize);
  const int dir = RecU16(rec, slider_rec::kRotation) & 3;
  if (dir == 1 || dir == 3) std::swap(knob.x, knob.y);
  for (const Point16& p : {a, b}) {
    const Point16 tl = MakePoint16(p.x - knob.x / 2, p.y - knob.y / 2);
    DrawRectOutline(dc, PenStyle::Dot, color, Rect16{tl, CornerFromSize16(tl, knob)});
  }
}

void FrameMeterOutline(Dc& dc, ColorRef color, RecordView rec) {
  DrawRingSectorOutline(dc, PenStyle::Dot, color, RecRing(rec, meter_rec::kRing));
}

void FramePipeOutline(Dc& dc, ColorRef color, RecordView rec) {
  // The clamp keeps a damaged count inside the fixed array; a negative one gives no points.
  const int n = std::clamp<int>(RecI16(rec, pipe_rec::kCount), 0, int(pipe_rec::kMaxPoints));
  Point16 pts[pipe_rec::kMaxPoints];
  for (int i = 0; i < n; ++i) pts[i] = RecPt(rec, pipe_rec::kPoints + 4 * size_t(i));
  DrawPolylineOutline(dc, PenStyle::Dot, color, pts, n);
}

void FrameNumberCells(Dc& dc, ColorRef color, RecordView rec, const Rect16& box, Point16) {
  using namespace number_rec;
  const int font = RecU16(rec, kFont), rot = RecU16(rec, kRotation) & 3, len = RecI16(rec, kLength);
  // A font other than 0 shows full-width characters, which take twice the width.
  const Point16 size =
      MakePoint16(ScaledCharWidth(RecU16(rec, kScaleX)) * (font ? 2 : 1), ScaledCharHeight(RecU16(rec, kScaleY)));
  const int gap = RecI16(rec, kInterval);
  // In the quarter turns the characters run down the box, so count, cell size and interval change
  // axes.
  if (rot == 1 || rot == 3)
    DrawCellGrid(dc, color, box, 1, len, MakePoint16(size.y, size.x), MakePoint16(0, gap));
  else
    DrawCellGrid(dc, color, box, len, 1, size, MakePoint16(gap, 0));
}

void FrameCharacterCells(Dc& dc, ColorRef color, RecordView rec, const Rect16& box, Point16) {
  using namespace character_rec;
  const int rot = RecU16(rec, kRotation) & 3;
  const Point16 size = MakePoint16(ScaledCharWidth(RecU16(rec, kScaleX)), ScaledCharHeight(RecU16(rec, kScaleY)));
  const int lx = RecI16(rec, kLengthX), ly = RecI16(rec, kLengthY);
  const int ix = RecI16(rec, kIntervalX), iy = RecI16(rec, kIntervalY);
  // Columns and rows swap together with their intervals; swapping only some of them would put the
  // separators beside the characters.
  if (rot == 1 || rot == 3)
    DrawCellGrid(dc, color, box, ly, lx, MakePoint16(size.y, size.x), MakePoint16(iy, ix));
  else
    DrawCellGrid(dc, color, box, lx, ly, size, MakePoint16(ix, iy));
}

void FrameClockCells(Dc& dc, ColorRef color, RecordView rec, const Rect16&, Point16 offset) {
  // A fixed noon stands in for the real time, so the separators do not move while the clock runs.
  std::tm t{};
  t.tm_hour = 12;
  using namespace clock_rec;
  const std::string text = FormatClockText(RecText(rec, kFormat, kFormatSize), RecU16(rec, kFont), t);
  // The offset shifts the text's anchor to the current ream cell, which is why the cell box itself
  // is not needed.
  DrawClockCellSeparators(dc, color, AddPoint16(RecPt(rec, kBase), offset), text, RecU16(rec, kScaleX),
                          RecU16(rec, kScaleY), RecU16(rec, kRotation), RecI16(rec, kInterval));
}
