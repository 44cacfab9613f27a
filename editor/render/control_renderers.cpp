/*
 * Draws the faces of controls from their records and from the sample values lent through the
 * display info. DrawControl hands a used slot's record to DrawControlRecord, which picks the
 * routine by type; that routine checks the record, reads its fields, and draws the background
 * before the content. The lamps with text or numbers build temporary records and call other faces
 * with a sample block of their own. The action code together with info.redrawPhase decides
 * reversal and flashing. Between calls only the clock pointer set by SetFaceClock is kept. A
 * result of 0 means an unusable record or missing data, though a background may already be drawn;
 * a control flashed off still gives 1.
 */
#include "editor/render/control_renderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor/render/drawing_renderers.h"
#include "editor/render/library_members.h"
#include "editor/render/number_format.h"
#include "model/color_index.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

using plat::Dc;

namespace {

// Borrowed, not owned: the clock must live as long as clock faces are drawn with it. While it is
// null, DrawClockIndicatorRecord uses the platform's default clock.
const plat::Clock* g_faceClock = nullptr;

// The display info carries the block as an untyped pointer, so whatever is stored there must
// really be a SampleValues. Null is allowed and means no values; the callers test for it.
const SampleValues* Samples(const ScreenDisplayInfo& info) {
  return static_cast<const SampleValues*>(info.sampleValues);
}

// A copy of the display record that lends a temporary control its own sample block.
ScreenDisplayInfo WithSamples(const ScreenDisplayInfo& info, const SampleValues* block) {
  // Only the pointer is lent. The block usually sits on the caller's stack, so the copy may be
  // used for the nested draw call but not kept after it.
  ScreenDisplayInfo copy = info;
  copy.sampleValues = block;
  return copy;
}

// The stored corners may come in either order, while the fills, sizes and graph directions below
// count from the top left to the bottom right.
Rect16 OrderedBox(RecordView rec, size_t at) {
  Rect16 r = RecRect(rec, at);
  NormalizeRect16(r);
  return r;
}

// The control's extent with ordered corners; false when the record gives none.
bool OrderedExtent(RecordView rec, Rect16& out) {
  if (!GetControlExtent(rec, out)) return false;
  NormalizeRect16(out);
  return true;
}

ColorRef Pal(const ScreenDisplayInfo& info, int index) { return GetPaletteColor(info, index); }

// The three words of a colour entry (tile, fore colour, back colour) at an offset of the record.
struct ColorEntry {
  uint16_t tile = 0, fore = 0, back = 0;
};
ColorEntry ReadColorEntry(RecordView rec, size_t at) {
  using namespace ctrl_block;
  return ColorEntry{RecU16(rec, at + kTile), RecU16(rec, at + kFore), RecU16(rec, at + kBack)};
}

// The cells of a ream: ream x by ream y copies of the first cell, a cell's size plus the interval
// apart, visited row by row.
struct Ream {
  int reamX = 1, intervalX = 0, reamY = 1, intervalY = 0;
};
Ream ReadReam(RecordView rec, size_t at) {
  using namespace ctrl_block;
  return Ream{RecU16(rec, at + kReamX), RecI16(rec, at + kIntervalX), RecU16(rec, at + kReamY),
              RecI16(rec, at + kIntervalY)};
}
template <typename F>
void ForEachCell(const Ream& ream, const Rect16& first, F&& f) {
  // With a size of 40 and an interval of 4 the pitch is 44, so the third column is shifted by 88.
  // A ream count of 0 visits no cell. The callback also gets the shift itself, for text that
  // starts at an anchor rather than at the cell's corner.
  const Point16 size = GetSize16(first.tl, first.br);
  const int px = size.x + ream.intervalX, py = size.y + ream.intervalY;
  int k = 0;
  for (int j = 0; j < ream.reamY; ++j)
    for (int i = 0; i < ream.reamX; ++i) {
      Rect16 cell = first;
      OffsetRect16(MakePoint16(i * px, j * py), cell);
      // The number is raised before the call, so cells count from 1, row by row;
      // DrawSelectorSwitchRecord relies on this when it compares it with the selected position.
      f(cell, MakePoint16(i * px, j * py), ++k);
    }
}

// The full-width form of a half-width character in the panel's double-byte code page.
std::string FullWidth(char c) {
  // The digits and both letter cases are unbroken runs in the code page, so the second byte is the
  // run's start plus the distance: '5' gives 0x82 and 0x4F + 5 = 0x54. A character not listed gets
  // the default pair, so it still fills a full-width cell and the ones after it keep their places.
  auto pair = [](int a, int b) { return std::string{char(a), char(b)}; };
  if (c >= '0' && c <= '9') return pair(0x82, 0x4F + (c - '0'));
  if (c >= 'A' && c <= 'Z') return pair(0x82, 0x60 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return pair(0x82, 0x81 + (c - 'a'));
  switch (c) {
    case '-': return pair(0x81, 0x7C);
    case '+': return pair(0x81, 0x7B);
    case '.': return pair(0x81, 0x44);
    case ':': return pair(0x81, 0x46);
    default: return pair(0x81, 0x40);
  }
}

// One character through a temporary text drawing.
void DrawChar(Dc& dc, const ScreenDisplayInfo& info, Point16 at, std::string_view ch, int xs, int ys, int dir,
              uint16_t color) {
  DrawTextRecord(dc, info, MakeTextDrawing(at, ch, xs, ys, dir, color, 0, 0));
}

// Characters from the anchor, each advanced by its cell turned by the rotation and the interval.
void DrawCharRun(Dc& dc, const ScreenDisplayInfo& info, Point16 anchor, const std::string& text, bool fullWidthFont,
                 int xs, int ys, int rot, int interval, uint16_t color) {
  // The anchor moves on by each character's own cell, so narrow and wide characters can be mixed
  // in one run. In each branch i grows by the bytes consumed, which ends the loop for any text.
  Point16 at = anchor;
  for (size_t i = 0; i < text.size();) {
    std::string ch;
    bool wide;
    // A lead byte without a following byte falls through to the single-byte branches, so nothing
    // is read past the end.
    if (plat::IsLeadByte(uint8_t(text[i])) && i + 1 < text.size()) {
      ch = text.substr(i, 2);
      wide = true;
      i += 2;
    } else if (fullWidthFont) {
      ch = FullWidth(text[i]);
      wide = true;
      i += 1;
    } else {
      ch = text.substr(i, 1);
      wide = false;
      i += 1;
    }
    DrawChar(dc, info, at, ch, xs, ys, rot, color);
    const Point16 cell = GetTextAdvance16(xs, ys, wide ? 1 : 0, rot);
    // In the turns 2 and 3 the text runs left or up, so the interval is subtracted there; adding
    // it would push the characters into each other.
    switch (rot & 3) {
      case 0: at = MakePoint16(at.x + cell.x + interval, at.y); break;
      case 1: at = MakePoint16(at.x, at.y + cell.y + interval); break;
      case 2: at = MakePoint16(at.x + cell.x - interval, at.y); break;
      default: at = MakePoint16(at.x, at.y + cell.y - interval); break;
    }
  }
}

ShapeStyle NoOutline(int tile, int fore, int back) {
  ShapeStyle s;
  s.penColor = 0;
  s.tile = uint16_t(tile);
  s.fore = uint16_t(fore);
  s.back = uint16_t(back);
  return s;
}

// Graph geometry: the value axis runs along, the categories across.
struct GraphAxes {
  Rect16 box;
  int dir = 0;
  int along = 0;
  int across = 0;
};
GraphAxes ReadAxes(RecordView rec, size_t dirAt) {
  GraphAxes g;
  // The box offset is the common one of the graph records, so this serves only kinds that keep
  // their box at graph_rec::kBox. A dirAt of 0 means no rotation field and gives direction 0.
  g.box = OrderedBox(rec, graph_rec::kBox);
  g.dir = dirAt ? (RecU16(rec, dirAt) & 3) : 0;
  // These are distances between corner dots, not dot counts: a box from 0 to 99 gives 99. An
  // offset of 0 and one equal to the length therefore both land on an edge dot of the box.
  g.along = g.box.br.y - g.box.tl.y;
  g.across = g.box.br.x - g.box.tl.x;
  if (g.dir == 1 || g.dir == 3) std::swap(g.along, g.across);
  return g;
}

// Draws the line across the full category width at one value offset. The caller must check that
// the offset lies within the value axis, since nothing is clipped here.
void ReferenceLine(Dc& dc, const ScreenDisplayInfo& info, const GraphAxes& g, int offset, RecordView rec, size_t at) {
  ShapeStyle s;
  s.penColor = RecU16(rec, at + ctrl_block::kLineColor);
  s.penStyle = RecU16(rec, at + ctrl_block::kLineStyle);
  s.penWidth = RecU16(rec, at + ctrl_block::kLineWidth);
  DrawLineRecord(dc, info, MakeLineDrawing(GraphPoint(g.box, g.dir, 0, offset), GraphPoint(g.box, g.dir, g.across, offset), s));
}

// ---- Switch cells ----

struct SwitchLook {
  // 0 fills the cell with the state's colour, 1 recolours what is already on the screen when on,
  // and any other value leaves the background alone.
  int backgroundMode = 0;
  bool reverseWhenOn = false;
  int status = 0;
  uint16_t colorOn = 0, colorOff = 0;
  std::string textureOn, textureOff;
};

// The order matters: the background goes below the texture, the reversal inverts both, and the
// halftone lies over the finished cell. Inverting before the texture would leave the texture
// unreversed.
void DrawSwitchCell(Dc& dc, const ScreenDisplayInfo& info, const Rect16& cell, bool on, const SwitchLook& look) {
  if (look.backgroundMode == 0) {
    const uint16_t c = on ? look.colorOn : look.colorOff;
    // Cell corners are inclusive while the fill's right and bottom edges are not, hence the added
    // 1. Colour 0 means no fill.
    if (c != 0 && info.colorBits != 1)
      dc.FillRect(plat::Rect{cell.tl.x, cell.tl.y, cell.br.x + 1, cell.br.y + 1}, plat::Brush::MakeSolid(Pal(info, c)));
  } else if (look.backgroundMode == 1 && on) {
    if (info.colorBits != 1) {
      // Turns the dots of the off colour into the on colour, so a drawing beneath the switch stays
      // visible. It needs both colours; with either at 0 the cell stays as it is.
      if (look.colorOn != 0 && look.colorOff != 0) RecolorPixels(dc, cell, Pal(info, look.colorOff), Pal(info, look.colorOn), 0);
    } else {
      InvertArea(dc, info, cell, 0);
    }
  }
  const std::string& tex = on ? look.textureOn : look.textureOff;
  if (!tex.empty()) DrawTextureRecord(dc, info, MakeTextureDrawing(cell, tex, 1, 1, 0, 0, 0, 1));
  if (look.reverseWhenOn && on) InvertArea(dc, info, cell, 0);
  // The halftone marks status 2 only on a display that names a colour for it.
  if (look.status == 2 && info.halftoneColor != 0) DrawHalftone(dc, Pal(info, info.halftoneColor), cell);
}

// ---- Number indicator cells ----

struct NumberLook {
  Point16 base;
  Ream ream;
  int action = 0, rotation = 0, decimalPoint = 0, decimals = 0, font = 0;
  bool zeroPadding = false;
  int xs = 0, ys = 0, length = 1, interval = 0, cardinal = 2;
  CellColors colors;
  bool background = true;
};

// The cell comes in ready and the number is formatted anew for each copy from the same sample. A
// return inside the callback leaves only that cell, so with missing values the backgrounds of the
// whole ream are still drawn and the result is 0.
int DrawNumberCells(Dc& dc, const ScreenDisplayInfo& info, const Rect16& firstCell, const NumberLook& n) {
  int result = 1;
  ForEachCell(n.ream, firstCell, [&](const Rect16& cell, Point16 off, int) {
    // The swap comes before the background fill, because both the fill and the character colour
    // must come from the same reversed set.
    CellColors c = IsReversedNow(info, n.action) ? SwapReverseColors(info, n.colors) : n.colors;
    if (n.background) FillCellBackground(dc, info, cell, c.tile, c.fore, c.back);
    if (IsTextSuppressed(info, n.action, c.character)) return;
    const SampleValues* s = Samples(info);
    if (!s || !s->Has(0, 8)) {
      result = 0;
      return;
    }
    const std::string text =
        FormatNumberText(s->Value(0, 4, 0), n.length, n.zeroPadding, n.cardinal, n.decimalPoint, n.decimals);
    DrawCharRun(dc, info, AddPoint16(n.base, off), text, n.font != 0, n.xs, n.ys, n.rotation, n.interval, c.character);
  });
  return result;
}

// ---- Character indicator cells ----

struct TextLook {
  Point16 base;
  Ream ream;
  int action = 0, rotation = 0, xs = 0, ys = 0;
  int lengthX = 1, lengthY = 1, intervalX = 0, intervalY = 0, stroke = 0, format = 0;
  CellColors colors;
  bool background = true;
};

// Lays the text out in lines of columns and draws each character at its turned offset.
void DrawTextBlock(Dc& dc, const ScreenDisplayInfo& info, Point16 base, const std::string& text, bool multiLine,
                   const TextLook& t, uint16_t color) {
  // Layout is worked out unturned, in pitches from the base, and turned only at the end. The text
  // ends at a zero byte, at its last byte or when the lines are used up, and what is left over is
  // dropped.
  const int cw = ScaledCharWidth(t.xs), ch = ScaledCharHeight(t.ys);
  const int colPitch = cw + t.intervalX, rowPitch = ch + t.intervalY;
  const bool vertical = t.stroke != 0;
  // A vertical line takes two columns, room for a double-byte character, so 5 columns give (5 + 1)
  // / 2 = 3 lines, each lengthY characters long.
  const int lines = vertical ? (t.lengthX + 1) / 2 : t.lengthY;
  const int perLine = vertical ? t.lengthY : t.lengthX;
  size_t pos = 0;
  for (int line = 0; line < lines && pos < text.size() && text[pos] != '\0'; ++line) {
    // Take one line: up to perLine columns (a double-byte character takes two across, one down).
    struct Item { size_t at; size_t len; int col; bool wide; };
    std::vector<Item> items;
    int used = 0;
    bool full = false;
    while (pos < text.size() && text[pos] != '\0') {
      // A carriage return ends the line and takes a following line feed with it, so the pair does
      // not count as two breaks. A line feed alone is drawn like a character.
      if (text[pos] == '\r') {
        ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        break;
      }
      const bool wide = plat::IsLeadByte(uint8_t(text[pos])) && pos + 1 < text.size();
      const int cols = vertical ? 1 : (wide ? 2 : 1);
      // A double-byte character is not split: with one column left it starts the next line. If the
      // line is only one column wide it never fits, no byte is consumed and the line count ends
      // the outer loop.
      if (used + cols > perLine) {
        full = true;
        break;
      }
      items.push_back(Item{.at = pos, .len = wide ? 2u : 1u, .col = used, .wide = wide});
      used += cols;
      pos += wide ? 2 : 1;
      if (used == perLine) {
        full = true;
        break;
      }
    }
    // In multi-line text a break right after a filled line belongs to that line. For "ABCD", a
    // break and "EF" in lines of 4, dropping this step would make the second line empty and push
    // "EF" to the third.
    if (full && multiLine && pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    const int spare = perLine - used;
    for (const Item& it : items) {
      int along, across;
      if (!vertical) {
        int shift = 0;
        // Format 1 centres the line and format 2 moves it to the far end. With cw = 8, no interval
        // and 4 spare columns, format 2 shifts by 4 * 16 / 2 = 32 dots and format 1 by 16.
        if (t.format == 1) shift = (spare * (colPitch + cw) / 2) / 2;
        if (t.format == 2) shift = spare * (colPitch + cw) / 2;
        along = shift + it.col * colPitch;
        across = line * rowPitch;
      } else {
        int shift = 0;
        if (t.format == 1) shift = spare * rowPitch / 2;
        if (t.format == 2) shift = spare * rowPitch;
        // Vertical lines run from right to left, two column pitches apart. A narrow character
        // moves in by half its width, which centres it under the double-width ones.
        along = (t.lengthX - 1) * colPitch - cw - 1 - line * 2 * colPitch + (it.wide ? 0 : cw / 2);
        across = shift + it.col * rowPitch;
      }
      Point16 off = vertical ? MakePoint16(along, across) : MakePoint16(along, across);
      // The offset is turned about the origin before the base is added, so the block swings around
      // its anchor. The same turn is passed on for the character itself.
      RotatePoint16(Point16{0, 0}, t.rotation & 3, off);
      DrawChar(dc, info, AddPoint16(base, off), std::string_view(text).substr(it.at, it.len), t.xs, t.ys, t.rotation & 3,
               color);
    }
  }
}

int DrawTextCellsOfRecord(Dc& dc, const ScreenDisplayInfo& info, const Rect16& firstCell, const TextLook& t) {
  int result = 1;
  ForEachCell(t.ream, firstCell, [&](const Rect16& cell, Point16 off, int) {
    CellColors c = IsReversedNow(info, t.action) ? SwapReverseColors(info, t.colors) : t.colors;
    if (t.background) FillCellBackground(dc, info, cell, c.tile, c.fore, c.back);
    if (IsTextSuppressed(info, t.action, c.character)) return;
    const SampleValues* s = Samples(info);
    // The first four bytes are the multi-line flag and the text follows. This test also protects
    // the subtraction in the text's length, which would wrap for a shorter block.
    if (!s || !s->Has(0, 4)) {
      result = 0;
      return;
    }
    DrawTextBlock(dc, info, AddPoint16(t.base, off), s->Text(4, s->bytes.size() - 4), s->U32(0) != 0, t, c.character);
  });
  return result;
}

// ---- Lamps ----

void LightCell(Dc& dc, const ScreenDisplayInfo& info, const Rect16& cell, int shape, uint16_t on, uint16_t off) {
  // On a colour display the lamp lights by replacing the off colour with the on colour within the
  // shape, so other drawing in the cell survives; an on colour of 0 changes nothing. A one-bit
  // display has no second colour to use and inverts the shape instead.
  if (info.colorBits != 1) {
    if (on != 0) RecolorPixels(dc, cell, Pal(info, off), Pal(info, on), shape);
  } else {
    InvertArea(dc, info, cell, shape);
  }
}

// Common body of both character lamps. It reads the record through the offsets of char_lamp_rec
// for the large lamp too, so the two layouts must agree in the fields used here. Only the text
// differs and comes in from the caller.
int DrawCharacterLampBody(Dc& dc, const ScreenDisplayInfo& info, RecordView rec, const std::string& text) {
  using namespace char_lamp_rec;
  const int kind = RecU16(rec, kFunction);
  if (kind == 0) return 1;
  const SampleValues* s = Samples(info);
  const size_t tail = kSampleLampTextSize;
  // Behind the text area the sample block holds four bytes, two paths, the figure state and then
  // the lamp state. Each state is tested for length separately, so a block that ends after the
  // figure state still supplies that one, and the lamp state falls back to the record.
  const bool lit = s && s->Has(tail, 4 + 2 * kSamplePathSize + 8) ? s->U32(tail + 4 + 2 * kSamplePathSize + 4) != 0
                                                                   : RecU16(rec, kLampImage) != 0;
  const bool figureOn = s && s->Has(tail, 4 + 2 * kSamplePathSize + 4) ? s->U32(tail + 4 + 2 * kSamplePathSize) != 0
                                                                       : RecU16(rec, kFigureImage) != 0;
  const Rect16 box = OrderedBox(rec, kBox);
  const uint16_t off = RecU16(rec, kColorOff), on = RecU16(rec, kColorOn);
  int result = 1;
  if (lit && on != 0) {
    Rect16 r = box;
    // Function 1 leaves a margin of three dots inside the box. A box from 0 to 5 would become 3 to
    // 2, so the next test skips boxes too small for it; 0 to 6 leaves a single dot.
    if (kind == 1) r = Rect16{AddPoint16(r.tl, Point16{3, 3}), SubtractPoint16(r.br, Point16{3, 3})};
    if (r.tl.x <= r.br.x && r.tl.y <= r.br.y)
      dc.FillRect(plat::Rect{r.tl.x, r.tl.y, r.br.x + 1, r.br.y + 1}, plat::Brush::MakeSolid(Pal(info, on)));
  }
  // The figure is shown by a temporary figure indicator over the same box, with a ream of one cell
  // and the lamp's action, so it flashes and reverses by that face's rules. The path for the
  // current state comes from the sample block; the first path is the one for on.
  if (kind >= 2 && kind <= 5) {
    const std::string name = RecText(rec, figureOn ? kTextureOn : kTextureOff, kTextureSize);
    const std::string path = s ? s->Text(tail + 4 + (figureOn ? 0 : kSamplePathSize), kSamplePathSize) : std::string();
    if (!name.empty()) {
      RecordBytes fig = MakeControlRecord(kCtrlFigure);
      SetRecRect(fig, figure_rec::kBox, box);
      SetRecU16(fig, figure_rec::kReam + ctrl_block::kReamX, 1);
      SetRecU16(fig, figure_rec::kReam + ctrl_block::kReamY, 1);
      SetRecU16(fig, figure_rec::kAction, RecU16(rec, kAction));
      SetRecU16(fig, figure_rec::kTrace, 1);
      SetRecText(fig, figure_rec::kImage, figure_rec::kImageSize, name);
      // The block must be a named local, because WithSamples stores only its address.
      const SampleValues figSample = MakeFigureSample(path);
      if (!DrawFigureIndicatorRecord(dc, WithSamples(info, &figSample), fig)) result = 0;
    }
  }
  TextLook t;
  // The margins move the text's anchor from the box corner. They are not turned with the rotation.
  t.base = AddPoint16(box.tl, MakePoint16(RecI16(rec, kMarginX), RecI16(rec, kMarginY)));
  t.ream = Ream{};
  t.action = RecU16(rec, kAction);
  t.rotation = RecU16(rec, kRotation) & 3;
  t.xs = RecU16(rec, kScaleX);
  t.ys = RecU16(rec, kScaleY);
  t.lengthX = RecI16(rec, kLengthX);
  t.lengthY = RecI16(rec, kLengthY);
  t.intervalX = RecI16(rec, kIntervalX);
  t.intervalY = RecI16(rec, kIntervalY);
  t.format = RecU16(rec, kFormat);
  // The text colour follows the lamp's present colour and not a field of the record, so it changes
  // when the lamp switches.
  t.colors.character = uint16_t(LampTextColor(lit ? on : off));
  t.background = false;
  if (IsTextSuppressed(info, t.action, t.colors.character)) return result;
  // A lamp's text is made of whole lines: a line that fills its width does not end in an empty one.
  DrawTextBlock(dc, info, t.base, text, true, t, t.colors.character);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared operations

void SetFaceClock(const plat::Clock* clock) { g_faceClock = clock; }

// Action 1 is reversed in both phases, action 2 only in the phases other than 0, which makes it
// blink between the two looks as the caller changes redrawPhase.
bool IsReversedNow(const ScreenDisplayInfo& info, int action) {
  return action == 1 || (action == 2 && info.redrawPhase != 0);
}
bool IsFlashedOff(const ScreenDisplayInfo& info, int action) { return action == 3 && info.redrawPhase != 0; }
// Colour index 0 means no text on a colour display. With one bit per dot 0 is one of the two real
// colours, so the text must still be drawn there.
bool IsTextSuppressed(const ScreenDisplayInfo& info, int action, int charColor) {
  return IsFlashedOff(info, action) || (charColor == 0 && info.colorBits != 1);
}

CellColors SwapReverseColors(const ScreenDisplayInfo& info, const CellColors& c) {
  CellColors r = c;
  // With one bit, flipping the lowest bit of the three colours reverses the cell. With more
  // colours only character and fore colour trade places: character 7 on fore 2 becomes 2 on 7, and
  // back and tile stay.
  if (info.colorBits == 1) {
    r.character = uint16_t(c.character ^ 1);
    r.fore = uint16_t(c.fore ^ 1);
    r.back = uint16_t(c.back ^ 1);
  } else {
    r.character = c.fore;
    r.fore = c.character;
  }
  return r;
}

void FillCellBackground(Dc& dc, const ScreenDisplayInfo& info, const Rect16& box, int tile, int fore, int back) {
  if (IsFillEmpty(tile, fore, back)) return;
  ShapeStyle s;
  // The border takes the colour that the fill shows, the fore colour with a tile and the back
  // colour without, so no separate frame appears around the cell.
  s.penColor = uint16_t(tile != 0 ? fore : back);
  s.penStyle = 0;
  s.penWidth = 1;
  s.tile = uint16_t(tile);
  s.fore = uint16_t(fore);
  s.back = uint16_t(back);
  DrawRectRecord(dc, info, MakeRectDrawing(box, s));
}

// The ends must differ, or this divides by zero; the graph faces return before calling it. A
// falling scale works too: 75 on a scale from 100 to 0 over 200 dots gives -25 * 200 / -100 = 50.
// Values outside the scale give offsets outside 0 to length, and the fraction is cut towards zero,
// so 66.7 becomes 66.
int ValueToOffset(double value, double minimum, double maximum, int length) {
  return int(std::trunc((value - minimum) * length / (maximum - minimum)));
}

// Takes u along the categories and v along the values. In the box (10,20) to (110,220), u = 30 and
// v = 50 give (40,170) in direction 0, where values rise from the bottom, and (60,50) in direction
// 1, where they grow to the right.
Point16 GraphPoint(const Rect16& box, int direction, int u, int v) {
  switch (direction & 3) {
    case 1: return MakePoint16(box.tl.x + v, box.tl.y + u);
    case 2: return MakePoint16(box.br.x - u, box.tl.y + v);
    case 3: return MakePoint16(box.br.x - v, box.br.y - u);
    default: return MakePoint16(box.tl.x + u, box.br.y - v);
  }
}

// The result is never 0, so on a colour display IsTextSuppressed hides a lamp's text only while it
// flashes off.
int LampTextColor(int lampColor) { return (lampColor == 8 || lampColor == 12 || lampColor == 13) ? 11 : 8; }

// ---------------------------------------------------------------------------------------------
// Dispatch

int DrawControl(const ElementSlot& slot, Dc& dc, const ScreenDisplayInfo& info) {
  // The record of an unused slot is not looked at.
  if (!slot.Used()) return 0;
  return DrawControlRecord(dc, info, slot.record);
}

// The rows of the first kinds.
constexpr ControlFace kSwitchFace = {DrawSwitchRecord, WriteSwitchSamples, nullptr, nullptr};
constexpr ControlFace kSelectorFace = {DrawSelectorSwitchRecord, WriteSelectorSamples, nullptr, nullptr};
constexpr ControlFace kSpecialSwitchFace = {DrawSpecialSwitchRecord, nullptr, nullptr, nullptr};
constexpr ControlFace kNumberFace = {DrawNumberIndicatorRecord, WriteNumberSamples, nullptr, FrameNumberCells};
constexpr ControlFace kCharacterFace = {DrawCharacterIndicatorRecord, WriteCharacterSamples, nullptr,
                                       FrameCharacterCells};
constexpr ControlFace kClockFace = {DrawClockIndicatorRecord, nullptr, nullptr, FrameClockCells};
constexpr ControlFace kFigureFace = {DrawFigureIndicatorRecord, WriteFigureSamples, nullptr, nullptr};
constexpr ControlFace kPlotFace = {DrawPlotRecord, WritePlotSamples, nullptr, nullptr};
constexpr ControlFace kBarFace = {DrawBarRecord, WriteBarSamples, nullptr, nullptr};
constexpr ControlFace kBreakLineFace = {DrawBreakLineRecord, WriteBreakLineSamples, nullptr, nullptr};
constexpr ControlFace kBandFace = {DrawBandRecord, WriteBandSamples, nullptr, nullptr};
constexpr ControlFace kCircleFace = {DrawCircleRecord, WriteCircleSamples, FrameCircleOutline, nullptr};
constexpr ControlFace kFreeFace = {DrawFreeRecord, WriteFreeSamples, nullptr, nullptr};
constexpr ControlFace kSliderFace = {DrawSliderRecord, WriteSliderSamples, FrameSliderOutline, nullptr};
constexpr ControlFace kMeterFace = {DrawMeterRecord, WriteMeterSamples, FrameMeterOutline, nullptr};
constexpr ControlFace kLampFace = {DrawLampRecord, WriteLampSamples, nullptr, nullptr};
constexpr ControlFace kPipeFace = {DrawPipeRecord, WritePipeSamples, FramePipeOutline, nullptr};
constexpr ControlFace kNumberLampFace = {DrawNumberLampRecord, WriteNumberLampSamples, nullptr, nullptr};
constexpr ControlFace kCharLampFace = {DrawCharacterLampRecord, WriteCharacterLampSamples, nullptr, nullptr};
constexpr ControlFace kLargeCharLampFace = {DrawLargeCharacterLampRecord, WriteLargeCharacterLampSamples, nullptr,
                                           nullptr};

namespace {

// Every kind's row, in the order of QX_CONTROL_KINDS.
#define QX_CONTROL_FACE_ROW(Name, code) {kCtrl##Name, &k##Name##Face},
constexpr ControlKindRow<ControlFace> kFaceRows[] = {QX_CONTROL_KINDS(QX_CONTROL_FACE_ROW)};
#undef QX_CONTROL_FACE_ROW
static_assert(std::size(kFaceRows) == kControlKindCount);

}  // namespace

const ControlFace* FindControlFace(uint16_t type) { return FindControlKindRow(kFaceRows, type); }

int DrawControlRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  const ControlFace* face = FindControlFace(RecType(rec));
  // An unknown type draws nothing and gives 0, the same answer as a record that its face refuses.
  return face ? face->draw(dc, info, rec) : 0;
}

// ---------------------------------------------------------------------------------------------
// Switches

int DrawSwitchRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace switch_rec;
  // The type and length are checked before any field is read, because the reads below use fixed
  // offsets into the record. The other faces begin with the same kind of guard.
  if (RecType(rec) != kCtrlSwitch || rec.size() < kSize) return 0;
  SwitchLook look;
  look.textureOn = RecText(rec, kTextureOn, kTextureSize);
  look.textureOff = RecText(rec, kTextureOff, kTextureSize);
  look.backgroundMode = RecU16(rec, kBackgroundMode);
  look.reverseWhenOn = RecU16(rec, kReverseWhenOn) != 0;
  look.status = RecU16(rec, kStatus);
  look.colorOn = RecU16(rec, kColorOn);
  look.colorOff = RecU16(rec, kColorOff);
  // The switch shows the record's image state in every cell.
  const bool on = RecU16(rec, kImage) != 0;
  ForEachCell(ReadReam(rec, kReam), OrderedBox(rec, kBox),
              [&](const Rect16& cell, Point16, int) { DrawSwitchCell(dc, info, cell, on, look); });
  return 1;
}

int DrawSelectorSwitchRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace selector_rec;
  if (RecType(rec) != kCtrlSelector || rec.size() < kSize) return 0;
  SwitchLook look;
  look.textureOn = RecText(rec, kTextureOn, kTextureSize);
  look.textureOff = RecText(rec, kTextureOff, kTextureSize);
  look.backgroundMode = RecU16(rec, kBackgroundMode);
  look.reverseWhenOn = RecU16(rec, kReverseWhenOn) != 0;
  look.status = RecU16(rec, kStatus);
  look.colorOn = RecU16(rec, kColorOn);
  look.colorOff = RecU16(rec, kColorOff);
  const SampleValues* s = Samples(info);
  // The sample wins over the record's own position. Cells count from 1, so in a ream of 2 by 2 the
  // position 3 lights the first cell of the second row, while 0 or a number past the last cell
  // lights none.
  const int selected = s && s->Has(0, 2) ? int16_t(s->U16(0)) : RecI16(rec, kImage);
  ForEachCell(ReadReam(rec, kReam), OrderedBox(rec, kBox),
              [&](const Rect16& cell, Point16, int k) { DrawSwitchCell(dc, info, cell, k == selected, look); });
  return 1;
}

// This kind has no face of its own; the result only confirms the type, so that the caller does not
// take it for a failure.
int DrawSpecialSwitchRecord(Dc&, const ScreenDisplayInfo&, RecordView rec) {
  return RecType(rec) == kCtrlSpecialSwitch ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Indicators

int DrawNumberIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace number_rec;
  if (RecType(rec) != kCtrlNumber || rec.size() < kSize) return 0;
  NumberLook n;
  n.base = RecPt(rec, kBase);
  n.ream = ReadReam(rec, kReam);
  n.action = RecU16(rec, kAction);
  n.rotation = RecU16(rec, kRotation) & 3;
  n.decimalPoint = RecU16(rec, kDecimalPoint);
  n.decimals = RecI16(rec, kDecimals);
  n.font = RecU16(rec, kFont);
  n.zeroPadding = RecU16(rec, kZeroPadding) != 0;
  n.xs = RecU16(rec, kScaleX);
  n.ys = RecU16(rec, kScaleY);
  n.length = RecI16(rec, kLength);
  n.interval = RecI16(rec, kInterval);
  n.cardinal = RecU16(rec, kCardinal);
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  n.colors = CellColors{.character = RecU16(rec, kCharColor), .tile = back.tile, .fore = back.fore, .back = back.back};
  Rect16 cell;
  // The record holds an anchor, scales and a length rather than a box, so the cell for the
  // background is computed from them. Without an extent nothing is drawn.
  if (!OrderedExtent(rec, cell)) return 0;
  return DrawNumberCells(dc, info, cell, n);
}

int DrawCharacterIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace character_rec;
  if (RecType(rec) != kCtrlCharacter || rec.size() < kSize) return 0;
  TextLook t;
  t.base = RecPt(rec, kBase);
  t.ream = ReadReam(rec, kReam);
  t.action = RecU16(rec, kAction);
  t.rotation = RecU16(rec, kRotation) & 3;
  t.xs = RecU16(rec, kScaleX);
  t.ys = RecU16(rec, kScaleY);
  t.lengthX = RecI16(rec, kLengthX);
  t.lengthY = RecI16(rec, kLengthY);
  t.intervalX = RecI16(rec, kIntervalX);
  t.intervalY = RecI16(rec, kIntervalY);
  t.stroke = RecU16(rec, kStroke);
  t.format = RecU16(rec, kFormat);
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  t.colors = CellColors{.character = RecU16(rec, kCharColor), .tile = back.tile, .fore = back.fore, .back = back.back};
  Rect16 cell;
  if (!OrderedExtent(rec, cell)) return 0;
  return DrawTextCellsOfRecord(dc, info, cell, t);
}

int DrawClockIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace clock_rec;
  if (RecType(rec) != kCtrlClock || rec.size() < kSize) return 0;
  const int action = RecU16(rec, kAction), rot = RecU16(rec, kRotation) & 3, font = RecU16(rec, kFont);
  const int xs = RecU16(rec, kScaleX), ys = RecU16(rec, kScaleY), interval = RecI16(rec, kInterval);
  const uint16_t color = RecU16(rec, kCharColor);
  Rect16 box;
  if (!OrderedExtent(rec, box)) return 0;
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  FillCellBackground(dc, info, box, back.tile, back.fore, back.back);
  // The background is already down at this point, so a flashing clock loses its characters but
  // keeps its field.
  if (IsTextSuppressed(info, action, color)) return 1;
  const plat::Clock& clock = g_faceClock ? *g_faceClock : plat::DefaultClock();
  const std::time_t now = clock.WallTime();
  std::tm local{};
  // The time is broken down into a local structure, not into the shared buffer of localtime.
  localtime_r(&now, &local);
  const std::string text = FormatClockText(RecText(rec, kFormat, kFormatSize), font, local);
  // The font has already gone into FormatClockText, so the run is told not to widen the characters
  // itself.
  DrawCharRun(dc, info, RecPt(rec, kBase), text, false, xs, ys, rot, interval, color);
  // Reversal here inverts the finished box, text included, so it must come last.
  if (IsReversedNow(info, action)) InvertArea(dc, info, box, 0);
  return 1;
}

int DrawFigureIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace figure_rec;
  if (RecType(rec) != kCtrlFigure || rec.size() < kSize) return 0;
  const Rect16 first = OrderedBox(rec, kBox);
  const Ream ream = ReadReam(rec, kReam);
  const int action = RecU16(rec, kAction);
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  // The background of the ream is filled before the flash test, so it stays while the picture
  // blinks.
  ForEachCell(ream, first, [&](const Rect16& cell, Point16, int) {
    FillCellBackground(dc, info, cell, back.tile, back.fore, back.back);
  });
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  // The face needs a first word of 1 and a path behind it, hence at least five bytes. A figure
  // without a picture is a normal state and gives 1, unlike the missing numbers of other faces.
  if (!s || !s->Has(0, 5) || s->U32(0) != 1 || s->Text(4, kSamplePathSize).empty()) return 1;
  // One texture drawing with the ream's counts and intervals covers the copies, so there is no
  // loop over cells here.
  DrawTextureRecord(dc, info,
                    MakeTextureDrawing(first, RecText(rec, kImage, kImageSize), ream.reamX, ream.reamY, ream.intervalX,
                                       ream.intervalY, RecU16(rec, kRotation) & 3, RecU16(rec, kTrace)));
  if (IsReversedNow(info, action)) InvertArea(dc, info, first, 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Graphs

int DrawPlotRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace plot_rec;
  if (RecType(rec) != kCtrlPlot || rec.size() < kSize) return 0;
  const float x0 = RecF32(rec, kXFrom), x1 = RecF32(rec, kXTo), y0 = RecF32(rec, kYFrom), y1 = RecF32(rec, kYTo);
  // ValueToOffset divides by these differences.
  if (x0 == x1 || y0 == y1) return 0;
  const GraphAxes g = ReadAxes(rec, graph_rec::kRotation);
  const int action = RecU16(rec, graph_rec::kAction);
  const uint16_t dot = RecU16(rec, kPointColor);
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  FillCellBackground(dc, info, g.box, back.tile, back.fore, back.back);
  if (IsTextSuppressed(info, action, dot)) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  static const int kDiameter[4] = {1, 3, 5, 7};
  // The mask keeps any stored size inside the four-entry table.
  const int d = kDiameter[RecU16(rec, kPointSize) & 3];
  ShapeStyle style;
  style.penColor = dot;
  style.tile = 1;
  style.fore = dot;
  // The values start after four bytes and a point is a pair of four-byte values, so a block of 84
  // bytes holds (84 - 4) / 8 = 10 points. The smaller of this and the record's limit is drawn; a
  // block under four bytes gives none instead of wrapping.
  const int points = std::min<int>(RecU16(rec, kMaxPlots), s->bytes.size() >= 4 ? int((s->bytes.size() - 4) / 8) : 0);
  for (int i = 0; i < points; ++i) {
    const Point16 c = GraphPoint(g.box, g.dir, ValueToOffset(s->Value(0, 4, 2 * i), x0, x1, g.across),
                                 ValueToOffset(s->Value(0, 4, 2 * i + 1), y0, y1, g.along));
    // The dot covers exactly d dots around its centre: for d = 5 and x = 50 it reaches from 48 to
    // 52.
    const Rect16 box{MakePoint16(c.x - d / 2, c.y - d / 2), MakePoint16(c.x - d / 2 + d - 1, c.y - d / 2 + d - 1)};
    DrawEllipseRecord(dc, info, MakeEllipseDrawing(box, style));
  }
  if (IsReversedNow(info, action)) InvertArea(dc, info, g.box, 0);
  return 1;
}

int DrawBarRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace bar_rec;
  if (RecType(rec) != kCtrlBar) return 0;
  const int n = RecI16(rec, kCount);
  const float lo = RecF32(rec, kFrom), hi = RecF32(rec, kTo);
  // The colour entries follow the fixed part, one per bar, so the required length depends on the
  // count. The count is tested first, because a negative one would become huge as size_t.
  if (n <= 0 || lo == hi || rec.size() < kEntries + ctrl_block::kColorEntrySize * size_t(n)) return 0;
  const GraphAxes g = ReadAxes(rec, graph_rec::kRotation);
  const int action = RecU16(rec, graph_rec::kAction);
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  FillCellBackground(dc, info, g.box, back.tile, back.fore, back.back);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  const int w = RecI16(rec, kWidth);
  // The free dots are shared evenly, half a gap before the first bar. For across = 99, 4 bars and
  // a width of 15 the gap is (99 - 60 + 1) / 4 = 10, and the bars start at 5, 30, 55 and 80.
  const int gap = (g.across - n * w + 1) / n;
  const int baseOff = ValueToOffset(RecF32(rec, kBaseLevel), lo, hi, g.along);
  for (int k = 0; k < n; ++k) {
    const int u0 = gap / 2 + k * (w + gap);
    const int v1 = ValueToOffset(s->Value(0, 4, k), lo, hi, g.along);
    const ColorEntry bar = ReadColorEntry(rec, kEntries + ctrl_block::kColorEntrySize * size_t(k));
    // A bar spans from the base level to its value, so a value below the base hangs from it and
    // the corners come in the opposite order.
    DrawRectRecord(dc, info,
                   MakeRectDrawing(Rect16{GraphPoint(g.box, g.dir, u0, baseOff), GraphPoint(g.box, g.dir, u0 + w, v1)},
                                   NoOutline(bar.tile, bar.fore, bar.back)));
  }
  // Drawn after the bars so that they do not cover it. A base on an edge of the axis gets no line,
  // while the two level lines below may lie on the edges.
  if (baseOff >= 1 && baseOff < g.along) ReferenceLine(dc, info, g, baseOff, rec, kBaseLine);
  for (int i = 0; i < 2; ++i) {
    const int off = ValueToOffset(RecF32(rec, kLine1Level + 4 * size_t(i)), lo, hi, g.along);
    if (off >= 0 && off <= g.along) ReferenceLine(dc, info, g, off, rec, kLine1 + (kLine2 - kLine1) * size_t(i));
  }
  if (IsReversedNow(info, action)) InvertArea(dc, info, g.box, 0);
  return 1;
}

int DrawBreakLineRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace break_line_rec;
  if (RecType(rec) != kCtrlBreakLine) return 0;
  const int lines = RecI16(rec, kCount), m = RecI16(rec, kPlots);
  const float lo = RecF32(rec, kFrom), hi = RecF32(rec, kTo);
  // At least two plots are needed, since the spacing divides by m - 1. No lines at all is
  // accepted: then only the background and the level lines appear.
  if (lines < 0 || m < 2 || lo == hi || rec.size() < kEntries + ctrl_block::kColorEntrySize * size_t(lines)) return 0;
  const GraphAxes g = ReadAxes(rec, graph_rec::kRotation);
  const int action = RecU16(rec, graph_rec::kAction);
  const ColorEntry back = ReadColorEntry(rec, kBackground);
  FillCellBackground(dc, info, g.box, back.tile, back.fore, back.back);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  for (int k = 0; k < lines; ++k) {
    const size_t c = kEntries + ctrl_block::kColorEntrySize * size_t(k);
    ShapeStyle style;
    style.penColor = RecU16(rec, c + ctrl_block::kLineColor);
    style.penStyle = RecU16(rec, c + ctrl_block::kLineStyle);
    style.penWidth = RecU16(rec, c + ctrl_block::kLineWidth);
    Point16 prev{};
    for (int i = 0; i < m; ++i) {
      // Multiplying before dividing spreads the rounding: across = 100 with 4 plots gives 0, 33,
      // 66 and 100, so the last point meets the edge. The values lie line after line, m for each,
      // so line k starts at k * m.
      const Point16 p = GraphPoint(g.box, g.dir, i * g.across / (m - 1),
                                   ValueToOffset(s->Value(0, 4, k * m + i), lo, hi, g.along));
      // The first point only sets the start; a segment needs the previous one.
      if (i > 0) DrawLineRecord(dc, info, MakeLineDrawing(prev, p, style));
      prev = p;
    }
  }
  for (int i = 0; i < 2; ++i) {
    const int off = ValueToOffset(RecF32(rec, kLine1Level + 4 * size_t(i)), lo, hi, g.along);
    if (off >= 0 && off <= g.along) ReferenceLine(dc, info, g, off, rec, kLine1 + (kLine2 - kLine1) * size_t(i));
  }
  if (IsReversedNow(info, action)) InvertArea(dc, info, g.box, 0);
  return 1;
}

int DrawBandRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace band_rec;
  if (RecType(rec) != kCtrlBand) return 0;
  const int n = RecI16(rec, kCount);
  if (n > 0 && rec.size() < kEntries + ctrl_block::kColorEntrySize * size_t(n)) return 0;
  const int action = RecU16(rec, graph_rec::kAction);
  if (IsFlashedOff(info, action)) return 1;
  if (n < 1) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  const GraphAxes g = ReadAxes(rec, graph_rec::kRotation);
  double total = 0;
  for (int k = 0; k < n; ++k) total += s->Value(0, 4, k);
  // The shares are parts of the total, so a total of 0 has none to show and would divide by zero.
  // It counts as a success with nothing drawn.
  if (total == 0) return 1;
  // The offsets run along the value axis here but are passed as GraphPoint's u, so the direction
  // is turned back by a quarter. For direction 0 this gives 3, where u climbs from the bottom edge
  // as v does in direction 0.
  const int e = (g.dir + 3) % 4;
  const bool reversed = IsReversedNow(info, action);
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    // Both edges come from the running sum, so each zone begins where the one before ended and
    // rounding does not add up. Three equal values over 100 dots give edges at 0, 33, 66 and 100.
    const int o0 = ValueToOffset(sum, 0, total, g.along);
    sum += s->Value(0, 4, k);
    const int o1 = ValueToOffset(sum, 0, total, g.along);
    const ColorEntry zone = ReadColorEntry(rec, kEntries + ctrl_block::kColorEntrySize * size_t(k));
    int fore = zone.fore, back = zone.back;
    if (reversed) {
      // Reversal is done on the zone's colour indexes, not by inverting the box afterwards.
      fore = InvertColorIndex(info, fore);
      back = InvertColorIndex(info, back);
    }
    DrawRectRecord(dc, info,
                   MakeRectDrawing(Rect16{GraphPoint(g.box, e, o0, g.across), GraphPoint(g.box, e, o1, 0)},
                                   NoOutline(zone.tile, fore, back)));
  }
  return 1;
}

int DrawCircleRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace circle_rec;
  if (RecType(rec) != kCtrlCircle) return 0;
  const int n = RecI16(rec, kCount);
  if (n > 0 && rec.size() < kEntries + ctrl_block::kColorEntrySize * size_t(n)) return 0;
  const int action = RecU16(rec, kAction);
  if (IsFlashedOff(info, action)) return 1;
  if (n < 1) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  double total = 0;
  for (int k = 0; k < n; ++k) total += s->Value(0, 4, k);
  if (total == 0) return 1;
  const Rect16 box = OrderedBox(rec, kBox);
  const Point16 c = MidPoint16(box.tl, box.br);
  // Only the width sets the radius, so the boundary points lie on a true circle even if the box is
  // not square.
  const int r = c.x - box.tl.x;
  const int start = RecI16(rec, kStartAngle);
  auto boundary = [&](double sum) {
    // Shares run clockwise from the top, moved on by the start angle. With values 1, 1 and 2 and a
    // start of 0, the boundaries lie at the top, the right, the bottom and the top again. The sine
    // is subtracted because y grows downwards.
    const double deg = 90.0 - (sum * 360.0 / total + start);
    const double rad = deg * kDegToRad;
    return MakePoint16(c.x + int(std::trunc(std::cos(rad) * r)), c.y - int(std::trunc(std::sin(rad) * r)));
  };
  const bool reversed = IsReversedNow(info, action);
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const Point16 b0 = boundary(sum);
    sum += s->Value(0, 4, k);
    const Point16 b1 = boundary(sum);
    const ColorEntry zone = ReadColorEntry(rec, kEntries + ctrl_block::kColorEntrySize * size_t(k));
    int fore = zone.fore, back = zone.back;
    if (reversed) {
      fore = InvertColorIndex(info, fore);
      back = InvertColorIndex(info, back);
    }
    // The inner part of the sector is left empty, so the zones are full slices and not parts of a
    // ring.
    DrawArcRecord(dc, info, MakeArcDrawing(RingSector{box.tl, box.br, b0, b1, {}}, NoOutline(zone.tile, fore, back)));
  }
  return 1;
}

int DrawFreeRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace free_rec;
  if (RecType(rec) != kCtrlFree || rec.size() < kSize) return 0;
  const float lo = RecF32(rec, kFrom), hi = RecF32(rec, kTo);
  if (lo == hi) return 0;
  const int action = RecU16(rec, kAction);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 8)) return 0;
  const Rect16 box = OrderedBox(rec, kBox);
  const int dir = RecU16(rec, kRotation) & 3;
  // Clamped between the smaller and the larger end, so a falling scale works as well and the level
  // stays in the box.
  const float v = ClampFloat(float(s->Value(0, 4, 0)), std::min(lo, hi), std::max(lo, hi));
  const int w = box.br.x - box.tl.x + 1, h = box.br.y - box.tl.y + 1;

  // The level is composed off screen, one pixel per dot, over the box.
  plat::Surface surface(w, h, Pal(info, 0));
  Dc mem(&surface);
  mem.SetMapMode(plat::MapMode::Anisotropic);
  // With the box corner as origin, the drawings below use the same coordinates as on the screen
  // and still land at the surface's first dot.
  mem.SetWindowOrg(plat::Point{box.tl.x, box.tl.y});
  auto rectStyle = [](const ColorEntry& c) {
    ShapeStyle st;
    st.penColor = c.tile != 0 ? c.fore : c.back;
    st.tile = c.tile;
    st.fore = c.fore;
    st.back = c.back;
    return st;
  };
  // The outside look covers the whole box first and the zone is drawn over its part, so no second
  // rectangle has to be computed for the rest.
  DrawRectRecord(mem, info, MakeRectDrawing(box, rectStyle(ReadColorEntry(rec, kOutside))));
  Rect16 level = box;
  const int dx = ValueToOffset(v, lo, hi, box.br.x - box.tl.x), dy = ValueToOffset(v, lo, hi, box.br.y - box.tl.y);
  // Direction 0 fills upwards, 1 to the right, 2 downwards and 3 to the left. For a box from y =
  // 100 to 200 on a scale of 0 to 100, a value of 25 in direction 0 puts the top at 200 - 25 =
  // 175.
  switch (dir) {
    case 0: level.tl.y = int16_t(box.br.y - dy); break;
    case 1: level.br.x = int16_t(box.tl.x + dx); break;
    case 2: level.br.y = int16_t(box.tl.y + dy); break;
    default: level.tl.x = int16_t(box.br.x - dx); break;
  }
  DrawRectRecord(mem, info, MakeRectDrawing(level, rectStyle(ReadColorEntry(rec, kZone))));
  // The level shows only where the screen shows the background colour.
  // Each dot is read as GetPixel reads it; the mapping of a column or a row is worked out once.
  const ColorRef background = dc.ResolveColor(Pal(info, 0));
  const plat::Surface* screen = dc.surface();
  const std::optional<plat::Region>& clip = dc.clip();
  std::vector<int> columns(size_t(w > 0 ? w : 0));
  // A column's device position does not depend on the row, so one table serves the whole height.
  for (int x = 0; x < w; ++x) columns[size_t(x)] = dc.LpToDp(plat::Point{box.tl.x + x, 0}).x;
  for (int y = 0; y < h; ++y) {
    ColorRef* row = surface.Row(y);
    const int sy = dc.LpToDp(plat::Point{0, box.tl.y + y}).y;
    for (int x = 0; x < w; ++x) {
      const int sx = columns[size_t(x)];
      const ColorRef shown =
          !screen || (clip && !clip->Contains(sx, sy)) ? 0xFFFFFFFFu : screen->Get(sx, sy);
      // Dots that show something else on the screen turn black in the copy, which the copy
      // operation below leaves unchanged.
      if ((shown & 0xFFFFFF) != background) row[x] = plat::kBlack;
    }
  }
  // The source is combined with the screen by OR: black dots keep what is there, and the level's
  // colours appear where the background was. A plain copy would wipe out the drawing in the box.
  dc.StretchBlt(box.tl.x, box.tl.y, w, h, &mem, box.tl.x, box.tl.y, w, h, plat::rop::kSrcPaint);
  if (IsReversedNow(info, action)) InvertArea(dc, info, box, 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Moving parts

int DrawSliderRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace slider_rec;
  if (RecType(rec) != kCtrlSlider || rec.size() < kSize) return 0;
  const float lo = RecF32(rec, kFrom), hi = RecF32(rec, kTo);
  if (lo == hi) return 0;
  const int action = RecU16(rec, kAction);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  // The block holds the value, a word at 8 that must be 1, and the pointer's path from 12, of
  // which at least one byte must be present. An empty path then means no pointer to draw and gives
  // 1.
  if (!s || !s->Has(0, 12 + 1) || s->U32(8) != 1) return 0;
  const std::string path = s->Text(12, kSamplePathSize);
  if (path.empty()) return 1;
  std::array<uint8_t, DataFileHeader::kSize> head{};
  // The pointer's size is not taken from the record but from the header of its data file, read at
  // each draw. An unreadable header gives 0.
  if (!ReadDataFileHeader(head, path)) return 0;
  const int dir = RecU16(rec, kRotation) & 3;
  int w = RecI16(head, DataFileHeader::kWidth), h = RecI16(head, DataFileHeader::kHeight);
  if (dir == 1 || dir == 3) std::swap(w, h);
  const float v = ClampFloat(float(s->Value(0, 4, 0)), std::min(lo, hi), std::max(lo, hi));
  const Point16 a = RecPt(rec, kTrackStart), b = RecPt(rec, kTrackEnd);
  // x and y are moved by the same share of the track, so a slanted track works too. On a track
  // from (100,50) to (300,50) with a pointer 20 wide, a value of 25 out of 100 gives x = 100 - 10
  // + 50 = 140.
  const Point16 corner = MakePoint16(a.x - w / 2 + ValueToOffset(v, lo, hi, b.x - a.x),
                                     a.y - h / 2 + ValueToOffset(v, lo, hi, b.y - a.y));
  const Rect16 knob{corner, CornerFromSize16(corner, MakePoint16(w, h))};
  DrawTextureRecord(dc, info, MakeTextureDrawing(knob, RecText(rec, kPointer, kPointerNameSize), 1, 1, 0, 0, dir, 0));
  if (IsReversedNow(info, action)) InvertArea(dc, info, knob, 0);
  return 1;
}

int DrawMeterRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace meter_rec;
  if (RecType(rec) != kCtrlMeter || rec.size() < kSize) return 0;
  const float lo = RecF32(rec, kFrom), hi = RecF32(rec, kTo);
  if (lo == hi) return 0;
  const int action = RecU16(rec, kAction);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 8)) return 0;
  const RingSector rs = RecRing(rec, kRing);
  const Point16 c = MidPoint16(rs.tl, rs.br);
  // The outer radius is half the ring's width, and the inner field holds a size, so it is halved
  // as well.
  const int outer = c.x - rs.tl.x, inner = rs.inner.x / 2;
  const double a0 = std::atan2(double(rs.start.y - c.y), double(rs.start.x - c.x));
  const double a1 = std::atan2(double(rs.end.y - c.y), double(rs.end.x - c.x));
  double sweep = a1 - a0;
  // As y grows downwards, these angles increase clockwise. A start at 135 degrees (lower left) and
  // an end at 45 (lower right) give -90, which becomes 270, so the middle value points straight up
  // at 135 + 135 = 270.
  if (sweep < 0) sweep += kFullTurnRad;
  const double v = ClampFloat(float(s->Value(0, 4, 0)), std::min(lo, hi), std::max(lo, hi));
  const double angle = a0 + (v - lo) * sweep / (hi - lo);
  // The needle reaches from the inner to the outer radius only. The sine is added here, unlike in
  // the circle face, because the angle was measured with y downwards.
  const Point16 p0 = MakePoint16(c.x + int(std::trunc(std::cos(angle) * inner)), c.y + int(std::trunc(std::sin(angle) * inner)));
  const Point16 p1 = MakePoint16(c.x + int(std::trunc(std::cos(angle) * outer)), c.y + int(std::trunc(std::sin(angle) * outer)));
  static const uint16_t kWidth[3] = {1, 3, 5};
  ShapeStyle st;
  st.penColor = RecU16(rec, kNeedleColor);
  if (IsReversedNow(info, action)) st.penColor = uint16_t(InvertColorIndex(info, st.penColor));
  // Needle codes above 2 use the widest line instead of reading past the table.
  st.penWidth = kWidth[std::min<int>(RecU16(rec, kNeedle), 2)];
  DrawLineRecord(dc, info, MakeLineDrawing(p0, p1, st));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Lamps and pipes

int DrawLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace lamp_rec;
  if (RecType(rec) != kCtrlLamp || rec.size() < kSize) return 0;
  const int action = RecU16(rec, kAction), shape = RecU16(rec, kShape);
  const uint16_t on = RecU16(rec, kColorOn), off = RecU16(rec, kColorOff);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 4)) return 0;
  const bool lit = s->U32(0) != 0;
  ForEachCell(ReadReam(rec, kReam), OrderedBox(rec, kBox), [&](const Rect16& cell, Point16, int) {
    // An unlit lamp changes nothing, so the screen beneath keeps the off look. The reversal that
    // follows is applied in both states.
    if (lit) LightCell(dc, info, cell, shape, on, off);
    if (IsReversedNow(info, action)) InvertArea(dc, info, cell, 0);
  });
  return 1;
}

int DrawPipeRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace pipe_rec;
  if (RecType(rec) != kCtrlPipe || rec.size() < kSize) return 0;
  const int n = RecI16(rec, kCount);
  // The upper limit protects the fixed point array, and fewer than two points make no line.
  if (n < 2 || n > int(kMaxPoints)) return 0;
  const int action = RecU16(rec, kAction);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 2)) return 0;
  Point16 pts[kMaxPoints];
  for (int i = 0; i < n; ++i) pts[i] = RecPt(rec, kPoints + 4 * size_t(i));
  const int width = std::min<int>(RecU16(rec, kThickness), 3);
  const bool reversed = IsReversedNow(info, action);
  auto color = [&](int c) { return uint16_t(reversed ? InvertColorIndex(info, c) : c); };
  // The thickness picks a pair of widths. Thickness 0 has no outer line and a thin inner one;
  // thickness 2 puts a 3-dot line on a 5-dot line, leaving one dot of border on each side.
  static const uint16_t kOuter[4] = {0, 3, 5, 7};
  static const uint16_t kInner[4] = {1, 1, 3, 4};
  // The outer line must come first, or it would cover the flow colour.
  if (kOuter[width] != 0) {
    ShapeStyle st;
    st.penColor = color(RecU16(rec, kColor));
    st.penWidth = kOuter[width];
    DrawPolylineRecord(dc, info, MakePolylineDrawing(pts, n, st));
  }
  // The flow state picks the inner colour: OFF, ON1 or ON2.
  const int phase = std::min<int>(s->U16(0), 2);
  ShapeStyle st;
  // The three flow colours are consecutive 16-bit fields starting at kColorOff, so they must stay
  // together and in this order in the record.
  st.penColor = color(RecU16(rec, kColorOff + 2 * size_t(phase)));
  st.penWidth = kInner[width];
  DrawPolylineRecord(dc, info, MakePolylineDrawing(pts, n, st));
  return 1;
}

int DrawNumberLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  using namespace number_lamp_rec;
  if (RecType(rec) != kCtrlNumberLamp || rec.size() < kSize) return 0;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 8)) return 0;
  const bool lit = s->U32(4) != 0;
  const Rect16 box = OrderedBox(rec, kBox);
  const int action = RecU16(rec, kAction);
  const uint16_t off = RecU16(rec, kColorOff), on = RecU16(rec, kColorOn);
  int result = 1;
  // The light comes before the number: it recolours dots in the box and could otherwise change the
  // digits too.
  if (lit) {
    RecordBytes lamp = MakeControlRecord(kCtrlLamp);
    SetRecRect(lamp, lamp_rec::kBox, box);
    SetRecU16(lamp, lamp_rec::kReam + ctrl_block::kReamX, 1);
    SetRecU16(lamp, lamp_rec::kReam + ctrl_block::kReamY, 1);
    SetRecU16(lamp, lamp_rec::kAction, uint16_t(action));
    SetRecU16(lamp, lamp_rec::kColorOn, on);
    SetRecU16(lamp, lamp_rec::kColorOff, off);
    SampleValues litSample = MakeIntegerSample(1);
    // The lamp face reads just the first four bytes and takes a non-zero word as lit, so the block
    // is cut to that length.
    litSample.bytes.resize(4);
    if (!DrawLampRecord(dc, WithSamples(info, &litSample), lamp)) result = 0;
  }
  // The number is drawn by the number indicator's own face, so digits look the same in both kinds.
  // Fields not set here, among them the background and the decimals, keep what MakeControlRecord
  // gives them.
  RecordBytes num = MakeControlRecord(kCtrlNumber);
  SetRecPt(num, number_rec::kBase, AddPoint16(box.tl, MakePoint16(RecI16(rec, kMarginX), RecI16(rec, kMarginY))));
  SetRecU16(num, number_rec::kReam + ctrl_block::kReamX, 1);
  SetRecU16(num, number_rec::kReam + ctrl_block::kReamY, 1);
  SetRecU16(num, number_rec::kAction, uint16_t(action));
  SetRecU16(num, number_rec::kRotation, RecU16(rec, kRotation));
  SetRecU16(num, number_rec::kFont, RecU16(rec, kFont));
  SetRecU16(num, number_rec::kZeroPadding, RecU16(rec, kZeroPadding));
  SetRecU16(num, number_rec::kScaleX, RecU16(rec, kScaleX));
  SetRecU16(num, number_rec::kScaleY, RecU16(rec, kScaleY));
  SetRecI16(num, number_rec::kLength, RecI16(rec, kLength));
  SetRecI16(num, number_rec::kInterval, RecI16(rec, kInterval));
  SetRecU16(num, number_rec::kCardinal, RecU16(rec, kCardinal));
  SetRecU16(num, number_rec::kCharColor, uint16_t(LampTextColor(lit ? on : off)));
  const SampleValues number = MakeIntegerSample(int32_t(s->U32(0)));
  // A failed light does not stop the number; the result is 0 if either part failed.
  if (!DrawNumberIndicatorRecord(dc, WithSamples(info, &number), num)) result = 0;
  return result;
}

int DrawCharacterLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlCharLamp || rec.size() < char_lamp_rec::kSize) return 0;
  const SampleValues* s = Samples(info);
  // The preview's text replaces the record's own, which serves only when no block is lent or the
  // block is empty.
  const std::string text = s && s->Has(0, 1) ? s->Text(0, kSampleLampTextSize)
                                             : RecText(rec, char_lamp_rec::kText, char_lamp_rec::kTextSize);
  return DrawCharacterLampBody(dc, info, rec, text);
}

int DrawLargeCharacterLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlLargeCharLamp || rec.size() < large_lamp_rec::kSize + 1) return 0;
  const SampleValues* s = Samples(info);
  // A negative length is raised to 0 before the conversion, since size_t would turn it into a huge
  // count.
  const size_t count = size_t(std::max<int>(RecI16(rec, large_lamp_rec::kTextBytes), 0));
  const std::string text =
      s && s->Has(0, 1) ? s->Text(0, kSampleLampTextSize) : RecText(rec, large_lamp_rec::kText, count);
  return DrawCharacterLampBody(dc, info, rec, text);
}
