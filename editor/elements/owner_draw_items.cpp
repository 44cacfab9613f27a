/*
 * Paints one item of an owner-drawn list at a time. A handler from MakeOwnerDrawHandler wraps the
 * item's surface in a Dc and builds the request, and DrawOwnerDrawItem passes it to the painter of
 * the kind. The painters share one order: refuse an item out of range, paint the contents only
 * when the request asks for a full draw, then draw or erase the selection frame. A mere change of
 * selection therefore repaints just the frame. Pens, brushes and palettes selected on the way are
 * put back before a painter returns.
 */
#include "editor/elements/owner_draw_items.h"

#include <cstdio>
#include <string>

using plat::Brush;
using plat::Dc;
using plat::Pen;
using plat::PenStyle;

namespace {

// The selection frame of every kind but Color, which frames in its label colour so that the frame
// stands out from the swatch.
constexpr ColorRef kRed = plat::Rgb(255, 0, 0);

// The face and cell of item labels: a fixed cell that fits items 12 dots high.
plat::Font LabelFont() {
  plat::Font f;
  f.height = 11;
  f.width = 6;
  return f;
}

// A temporary display record whose palette holds the given colours at the given indexes.
ScreenDisplayInfo TempDisplay() {
  // Callers must fill in the palette entries that their attributes name before they select a pen
  // or brush from this record.
  ScreenDisplayInfo info;
  info.valid = 1;
  info.zoom = 0;
  return info;
}

void Line(Dc& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// Erasing paints the same frame again in another colour, so erase has to match what lies at the
// item's edge: the swatch itself for Color, table colour 0 for TileColor and LineColor, white for
// the other kinds.
void SelectionFrame(Dc& dc, const OwnerDrawRequest& rq, ColorRef draw, ColorRef erase) {
  if (ShouldDrawSelection(rq)) FrameItem(dc, rq, draw);
  else if (ShouldEraseSelection(rq)) FrameItem(dc, rq, erase);
}

void DrawColorItem(Dc& dc, const OwnerDrawTables& t, const OwnerDrawRequest& rq) {
  // A disabled item gets neither contents nor a frame.
  if (!t.colors || t.colorCount <= 0 || (rq.state & plat::kItemDisabled)) return;
  if (rq.item >= t.colorCount || rq.item < -1) return;
  const ColorRef color = rq.item == -1 ? plat::kBlack : t.colors[rq.item];
  const ColorRef text = LabelColorOn(color);
  if (NeedsFullDraw(rq)) {
    // The palette has to be in place before the fill uses the colour. A null result means there is
    // nothing to put back.
    plat::PalettePtr old = SelectScreenPalette(dc, t.colors, t.colorCount);
    dc.FillRect(rq.rect, Brush::MakeSolid(color));
    DrawItemText(dc, rq.rect.left + 4, rq.rect.top + 1, OwnerDrawLabel(OwnerDrawKind::Color, t, rq.item), text);
    if (old) dc.SelectPalette(old);
  }
  SelectionFrame(dc, rq, text, color);
}

void DrawTileItem(Dc& dc, const OwnerDrawRequest& rq) {
  if (rq.item < -1 || rq.item > 15) return;
  const plat::Rect& r = rq.rect;
  if (NeedsFullDraw(rq)) {
    if (rq.item == -1) {
      DrawItemText(dc, r.left + 4, r.top + 1, "???", plat::kBlack);
    } else {
      ScreenDisplayInfo info = TempDisplay();
      // Fill and back use indexes 1 and 2 because index 0 can stand for no fill: pattern 1 with
      // fill colour 0 selects a hollow brush. Here item 0 comes out solid white and item 1 solid
      // black.
      info.palette[1] = plat::kBlack;
      info.palette[2] = plat::kWhite;
      Pen oldPen = dc.SelectPen(Pen{PenStyle::Solid, 1, plat::kBlack});
      Brush oldBrush = dc.brush();
      SelectElementBrush(dc, info,
                         DrawAttributes{.penColor = 0,
                                        .penStyle = 0,
                                        .penWidth = 1,
                                        .pattern = uint16_t(rq.item),
                                        .fillColor = 1,
                                        .backColor = 2});
      // Right and bottom of the rectangle are exclusive, so subtracting 3 leaves two free dots
      // there, as adding 2 does at left and top. The outer one belongs to the selection frame.
      plat::Point pts[4] = {{r.left + 2, r.top + 2}, {r.right - 3, r.top + 2}, {r.right - 3, r.bottom - 3},
                            {r.left + 2, r.bottom - 3}};
      dc.Polygon(pts);
      dc.SelectBrush(oldBrush);
      dc.SelectPen(oldPen);
    }
  }
  SelectionFrame(dc, rq, kRed, plat::kWhite);
}

void DrawLineStyleItem(Dc& dc, const OwnerDrawTables& t, const OwnerDrawRequest& rq) {
  // styleCount shortens the list: with 4 styles, items 4 and 5 are refused.
  if (rq.item < -1 || rq.item >= t.styleCount) return;
  const plat::Rect& r = rq.rect;
  if (NeedsFullDraw(rq)) {
    if (rq.item == -1) {
      DrawItemText(dc, r.left + 4, r.top + 1, "???", plat::kWhite);
    } else {
      ScreenDisplayInfo info = TempDisplay();
      info.palette[1] = plat::kBlack;
      // Items 0 to 3 are the pen styles at one dot. Item 4 becomes style 0 three dots wide and
      // item 5 style 0 five dots wide, since a pen style shows at a width of one dot only.
      DrawAttributes a{1, uint16_t(rq.item < 4 ? rq.item : 0), uint16_t(rq.item < 4 ? 1 : rq.item == 4 ? 3 : 5), 0, 0, 0};
      auto oldPen = SelectElementPen(dc, info, a);
      // In opaque mode the gaps of a dotted or dashed pen would be filled with the background
      // colour.
      plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
      int mid = (r.top + r.bottom) / 2;
      Line(dc, r.left + 3, mid, r.right - 3, mid);
      dc.SetBkMode(oldMode);
      // An empty result means that no pen was selected, so there is none to restore.
      if (oldPen) dc.SelectPen(*oldPen);
    }
  }
  SelectionFrame(dc, rq, kRed, plat::kWhite);
}

void DrawArrowPosItem(Dc& dc, const OwnerDrawRequest& rq) {
  if (rq.item < -1 || rq.item > 3) return;
  const plat::Rect& r = rq.rect;
  if (NeedsFullDraw(rq)) {
    if (rq.item <= 0) {
      DrawItemText(dc, r.left + 4, r.top + 1, OwnerDrawLabel(OwnerDrawKind::ArrowPos, {}, rq.item), plat::kBlack);
    } else {
      Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, plat::kBlack});
      int mid = (r.top + r.bottom) / 2;
      Line(dc, r.left + 2, mid, r.right - 2, mid);
      // Item 1 has its tip at the left, item 2 at the right, and item 3 passes both tests and gets
      // both.
      if (rq.item == 1 || rq.item == 3) {
        Line(dc, r.left + 2, mid, r.left + 9, mid - 4);
        Line(dc, r.left + 2, mid, r.left + 9, mid + 4);
      }
      if (rq.item == 2 || rq.item == 3) {
        Line(dc, r.right - 2, mid, r.right - 9, mid - 4);
        Line(dc, r.right - 2, mid, r.right - 9, mid + 4);
      }
      dc.SelectPen(old);
    }
  }
  SelectionFrame(dc, rq, kRed, plat::kWhite);
}

void DrawArrowAngleItem(Dc& dc, const OwnerDrawRequest& rq) {
  // Unlike the other kinds, -1 is refused here too, so an empty selection field gets no text and
  // no frame.
  if (rq.item < 0 || rq.item > 2) return;
  const plat::Rect& r = rq.rect;
  if (NeedsFullDraw(rq)) {
    // Half the opening of the tip over a length of 6 dots; 6 gives 45 degrees to each side. In an
    // item 14 high, mid is 7 and the widest tip spans rows 1 to 13, the last row of the item.
    static const int kSpread[3] = {2, 4, 6};
    const int spread = kSpread[rq.item], mid = (r.top + r.bottom) / 2;
    Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, plat::kBlack});
    Line(dc, r.right - 2, mid, r.left + 2, mid);
    Line(dc, r.left + 2, mid, r.left + 8, mid - spread);
    Line(dc, r.left + 2, mid, r.left + 8, mid + spread);
    dc.SelectPen(old);
  }
  SelectionFrame(dc, rq, kRed, plat::kWhite);
}

void DrawTileColorItem(Dc& dc, const OwnerDrawTables& t, const OwnerDrawRequest& rq) {
  if (!t.colors || t.colorCount <= 0 || !t.entries) return;
  if (rq.item < -1 || rq.item >= t.entryCount) return;
  const plat::Rect& r = rq.rect;
  const ColorRef back = t.colors[0];
  if (NeedsFullDraw(rq)) {
    dc.FillRect(r, Brush::MakeSolid(back));
    if (rq.item >= 0) {
      // Three words per entry: item 2 starts at word 6.
      const uint16_t* e = t.entries + 3 * rq.item;
      const uint16_t pattern = e[0], fill = e[1], bk = e[2];
      // The limits protect the palette writes below. An entry outside them loses its sample but
      // still gets its label.
      if (pattern < 16 && fill < 256 && bk < 256) {
        ScreenDisplayInfo info = TempDisplay();
        if (fill < t.colorCount) info.palette[fill] = t.colors[fill];
        if (bk < t.colorCount) info.palette[bk] = t.colors[bk];
        plat::PalettePtr oldPal = SelectScreenPalette(dc, t.colors, t.colorCount);
        Pen oldPen = dc.SelectPen(Pen{PenStyle::Solid, 1, plat::kBlack});
        Brush oldBrush = dc.brush();
        SelectElementBrush(
            dc, info,
            DrawAttributes{
                .penColor = 0, .penStyle = 0, .penWidth = 1, .pattern = pattern, .fillColor = fill, .backColor = bk});
        // Labels start at left + 4 in cells 6 dots wide, so "Not zone" ends at left + 52, clear of
        // the sample.
        dc.Rectangle(r.left + 58, r.top + 2, r.right - 2, r.bottom - 2);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        if (oldPal) dc.SelectPalette(oldPal);
      }
    }
    DrawItemText(dc, r.left + 4, r.top + 2, OwnerDrawLabel(OwnerDrawKind::TileColor, t, rq.item), InvertColor(back));
  }
  SelectionFrame(dc, rq, kRed, back);
}

void DrawLineColorItem(Dc& dc, const OwnerDrawTables& t, const OwnerDrawRequest& rq) {
  if (!t.colors || t.colorCount <= 0 || !t.entries) return;
  // The limit is the fixed 127, not entryCount, so entries must hold at least 381 words.
  if (rq.item < -1 || rq.item >= kLineColorEntries) return;
  const plat::Rect& r = rq.rect;
  const ColorRef back = t.colors[0];
  if (NeedsFullDraw(rq)) {
    dc.FillRect(r, Brush::MakeSolid(back));
    if (rq.item >= 0) {
      const uint16_t* e = t.entries + 3 * rq.item;
      if (e[0] < 256 && e[1] < 4) {
        // An index below 256 that the colour table does not reach is drawn in black.
        ColorRef c = e[0] < t.colorCount ? t.colors[e[0]] : plat::kBlack;
        Pen old = dc.SelectPen(Pen{ElementPenStyle(e[1]), 1, c});
        plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
        int mid = (r.top + r.bottom) / 2;
        Line(dc, r.left + 59, mid, r.right - 3, mid);
        dc.SetBkMode(oldMode);
        dc.SelectPen(old);
      }
    }
    DrawItemText(dc, r.left + 4, r.top + 1, OwnerDrawLabel(OwnerDrawKind::LineColor, t, rq.item), InvertColor(back));
  }
  SelectionFrame(dc, rq, kRed, back);
}

}  // namespace

bool NeedsFullDraw(const OwnerDrawRequest& rq) { return (rq.action & plat::kDrawEntire) != 0; }

bool ShouldDrawSelection(const OwnerDrawRequest& rq) {
  return (rq.state & plat::kItemSelected) && (rq.action & (plat::kDrawEntire | plat::kDrawSelect));
}

// Only a selection change erases; a full draw of an unselected item leaves the frame alone.
bool ShouldEraseSelection(const OwnerDrawRequest& rq) {
  return !(rq.state & plat::kItemSelected) && (rq.action & plat::kDrawSelect);
}

void FrameItem(Dc& dc, const OwnerDrawRequest& rq, ColorRef color) { dc.FrameRect(rq.rect, Brush::MakeSolid(color)); }

void DrawItemText(Dc& dc, int x, int y, std::string_view text, ColorRef color) {
  plat::Font oldFont = dc.SelectFont(LabelFont());
  plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  ColorRef oldColor = dc.SetTextColor(color);
  dc.TextOut(x, y, text);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

ColorRef InvertColor(ColorRef c) {
  return plat::Rgb(255 - plat::RedOf(c), 255 - plat::GreenOf(c), 255 - plat::BlueOf(c));
}

// Works on each component by itself: (200, 100, 0) gives (0, 255, 255). Every component ends up at
// least 127 away from the original, so the label stays readable on mid greys too.
ColorRef LabelColorOn(ColorRef c) {
  auto part = [](unsigned v) { return v > 128 ? 0u : 255u; };
  return plat::Rgb(part(plat::RedOf(c)), part(plat::GreenOf(c)), part(plat::BlueOf(c)));
}

// With 16 colours, 0x23 folds to 3; with 3 colours, 4 folds to 2. Other counts have no folding, so
// index 9 of 8 colours gives -1.
int FoldColorIndex(int index, int colorCount) {
  if (index < 0) return -1;
  if (index >= colorCount) {
    if (colorCount == 3) index = ConvertColorIndex(1, index);
    else if (colorCount == 16) index = ConvertColorIndex(4, index);
  }
  return index < colorCount ? index : -1;
}

std::string OwnerDrawLabel(OwnerDrawKind kind, const OwnerDrawTables& t, int item) {
  if (item == -1) return kind == OwnerDrawKind::ArrowAngle ? "" : "???";
  switch (kind) {
    case OwnerDrawKind::Color: return item == 0 ? "0 transparent" : std::to_string(item);
    case OwnerDrawKind::ArrowPos: return item == 0 ? "None" : "";
    case OwnerDrawKind::TileColor:
      // A table of exactly two entries is labelled as a pair of zone states; other sizes are
      // numbered from 1.
      if (t.entryCount == 2) return item == 0 ? "Zone" : "Not zone";
      return "No. " + std::to_string(item + 1);
    case OwnerDrawKind::LineColor: return "No. " + std::to_string(item + 1);
    default: return "";
  }
}

void DrawOwnerDrawItem(Dc& dc, OwnerDrawKind kind, const OwnerDrawTables& tables, const OwnerDrawRequest& rq) {
  switch (kind) {
    case OwnerDrawKind::Color: DrawColorItem(dc, tables, rq); break;
    case OwnerDrawKind::Tile: DrawTileItem(dc, rq); break;
    case OwnerDrawKind::LineStyle: DrawLineStyleItem(dc, tables, rq); break;
    case OwnerDrawKind::ArrowPos: DrawArrowPosItem(dc, rq); break;
    case OwnerDrawKind::ArrowAngle: DrawArrowAngleItem(dc, rq); break;
    case OwnerDrawKind::TileColor: DrawTileColorItem(dc, tables, rq); break;
    case OwnerDrawKind::LineColor: DrawLineColorItem(dc, tables, rq); break;
  }
}

// The lambda holds the pointer, not a copy, so the tables must outlive the control's use of the
// handler. The whole surface is taken as the item rectangle.
plat::Control::DrawHandler MakeOwnerDrawHandler(OwnerDrawKind kind, const OwnerDrawTables* tables) {
  return [kind, tables](plat::DrawItem& di) {
    if (!di.surface || !tables) return;
    Dc dc(di.surface);
    OwnerDrawRequest rq{di.item, di.action, di.state, di.surface->bounds()};
    DrawOwnerDrawItem(dc, kind, *tables, rq);
  };
}
