#include "editor/render/control_renderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "editor/render/drawing_renderers.h"
#include "editor/render/library_members.h"
#include "editor/render/number_format.h"
#include "model/color_index.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"

using plat::Dc;

namespace {

const plat::Clock* g_faceClock = nullptr;

const SampleValues* Samples(const ScreenDisplayInfo& info) {
  return static_cast<const SampleValues*>(info.sampleValues);
}

// A copy of the display record that lends a temporary control its own sample block.
ScreenDisplayInfo WithSamples(const ScreenDisplayInfo& info, const SampleValues* block) {
  ScreenDisplayInfo copy = info;
  copy.sampleValues = block;
  return copy;
}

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

// The cells of a ream: ream x by ream y copies of the first cell, a cell's size plus the interval
// apart, visited row by row.
struct Ream {
  int reamX = 1, intervalX = 0, reamY = 1, intervalY = 0;
};
Ream ReadReam(RecordView rec, size_t at) {
  return Ream{RecU16(rec, at), RecI16(rec, at + 2), RecU16(rec, at + 4), RecI16(rec, at + 6)};
}
template <typename F>
void ForEachCell(const Ream& ream, const Rect16& first, F&& f) {
  const Point16 size = GetSize16(first.tl, first.br);
  const int px = size.x + ream.intervalX, py = size.y + ream.intervalY;
  int k = 0;
  for (int j = 0; j < ream.reamY; ++j)
    for (int i = 0; i < ream.reamX; ++i) {
      Rect16 cell = first;
      OffsetRect16(MakePoint16(i * px, j * py), cell);
      f(cell, MakePoint16(i * px, j * py), ++k);
    }
}

// The full-width form of a half-width character in the panel's double-byte code page.
std::string FullWidth(char c) {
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
  Point16 at = anchor;
  for (size_t i = 0; i < text.size();) {
    std::string ch;
    bool wide;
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
  g.box = OrderedBox(rec, 18);
  g.dir = dirAt ? (RecU16(rec, dirAt) & 3) : 0;
  g.along = g.box.br.y - g.box.tl.y;
  g.across = g.box.br.x - g.box.tl.x;
  if (g.dir == 1 || g.dir == 3) std::swap(g.along, g.across);
  return g;
}

void ReferenceLine(Dc& dc, const ScreenDisplayInfo& info, const GraphAxes& g, int offset, RecordView rec, size_t at) {
  ShapeStyle s;
  s.penColor = RecU16(rec, at);
  s.penStyle = RecU16(rec, at + 2);
  s.penWidth = RecU16(rec, at + 4);
  DrawLineRecord(dc, info, MakeLineDrawing(GraphPoint(g.box, g.dir, 0, offset), GraphPoint(g.box, g.dir, g.across, offset), s));
}

// ---- Switch cells ----

struct SwitchLook {
  int backgroundMode = 0;
  bool reverseWhenOn = false;
  int status = 0;
  uint16_t colorOn = 0, colorOff = 0;
  std::string textureOn, textureOff;
};

void DrawSwitchCell(Dc& dc, const ScreenDisplayInfo& info, const Rect16& cell, bool on, const SwitchLook& look) {
  if (look.backgroundMode == 0) {
    const uint16_t c = on ? look.colorOn : look.colorOff;
    if (c != 0 && info.colorBits != 1)
      dc.FillRect(plat::Rect{cell.tl.x, cell.tl.y, cell.br.x + 1, cell.br.y + 1}, plat::Brush::MakeSolid(Pal(info, c)));
  } else if (look.backgroundMode == 1 && on) {
    if (info.colorBits != 1) {
      if (look.colorOn != 0 && look.colorOff != 0) RecolorPixels(dc, cell, Pal(info, look.colorOff), Pal(info, look.colorOn), 0);
    } else {
      InvertArea(dc, info, cell, 0);
    }
  }
  const std::string& tex = on ? look.textureOn : look.textureOff;
  if (!tex.empty()) DrawTextureRecord(dc, info, MakeTextureDrawing(cell, tex, 1, 1, 0, 0, 0, 1));
  if (look.reverseWhenOn && on) InvertArea(dc, info, cell, 0);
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

int DrawNumberCells(Dc& dc, const ScreenDisplayInfo& info, const Rect16& firstCell, const NumberLook& n) {
  int result = 1;
  ForEachCell(n.ream, firstCell, [&](const Rect16& cell, Point16 off, int) {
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
  const int cw = ScaledCharWidth(t.xs), ch = ScaledCharHeight(t.ys);
  const int colPitch = cw + t.intervalX, rowPitch = ch + t.intervalY;
  const bool vertical = t.stroke != 0;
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
      if (text[pos] == '\r') {
        ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        break;
      }
      const bool wide = plat::IsLeadByte(uint8_t(text[pos])) && pos + 1 < text.size();
      const int cols = vertical ? 1 : (wide ? 2 : 1);
      if (used + cols > perLine) {
        full = true;
        break;
      }
      items.push_back(Item{pos, wide ? 2u : 1u, used, wide});
      used += cols;
      pos += wide ? 2 : 1;
      if (used == perLine) {
        full = true;
        break;
      }
    }
    if (full && multiLine && pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    const int spare = perLine - used;
    for (const Item& it : items) {
      int along, across;
      if (!vertical) {
        int shift = 0;
        if (t.format == 1) shift = (spare * (colPitch + cw) / 2) / 2;
        if (t.format == 2) shift = spare * (colPitch + cw) / 2;
        along = shift + it.col * colPitch;
        across = line * rowPitch;
      } else {
        int shift = 0;
        if (t.format == 1) shift = spare * rowPitch / 2;
        if (t.format == 2) shift = spare * rowPitch;
        along = (t.lengthX - 1) * colPitch - cw - 1 - line * 2 * colPitch + (it.wide ? 0 : cw / 2);
        across = shift + it.col * rowPitch;
      }
      Point16 off = vertical ? MakePoint16(along, across) : MakePoint16(along, across);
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
  if (info.colorBits != 1) {
    if (on != 0) RecolorPixels(dc, cell, Pal(info, off), Pal(info, on), shape);
  } else {
    InvertArea(dc, info, cell, shape);
  }
}

int DrawCharacterLampBody(Dc& dc, const ScreenDisplayInfo& info, RecordView rec, const std::string& text) {
  const int kind = RecU16(rec, 34);
  if (kind == 0) return 1;
  const SampleValues* s = Samples(info);
  const size_t tail = kSampleLampTextSize;
  const bool lit = s && s->Has(tail, 4 + 2 * kSamplePathSize + 8) ? s->U32(tail + 4 + 2 * kSamplePathSize + 4) != 0
                                                                   : RecU16(rec, 92) != 0;
  const bool figureOn = s && s->Has(tail, 4 + 2 * kSamplePathSize + 4) ? s->U32(tail + 4 + 2 * kSamplePathSize) != 0
                                                                       : RecU16(rec, 90) != 0;
  const Rect16 box = OrderedBox(rec, 18);
  const uint16_t off = RecU16(rec, 74), on = RecU16(rec, 76);
  int result = 1;
  if (lit && on != 0) {
    Rect16 r = box;
    if (kind == 1) r = Rect16{AddPoint16(r.tl, Point16{3, 3}), SubtractPoint16(r.br, Point16{3, 3})};
    if (r.tl.x <= r.br.x && r.tl.y <= r.br.y)
      dc.FillRect(plat::Rect{r.tl.x, r.tl.y, r.br.x + 1, r.br.y + 1}, plat::Brush::MakeSolid(Pal(info, on)));
  }
  if (kind >= 2 && kind <= 5) {
    const std::string name = RecText(rec, figureOn ? 36 : 46, 10);
    const std::string path = s ? s->Text(tail + 4 + (figureOn ? 0 : kSamplePathSize), kSamplePathSize) : std::string();
    if (!name.empty()) {
      RecordBytes fig = MakeControlRecord(kCtrlFigure);
      SetRecRect(fig, 18, box);
      SetRecU16(fig, 26, 1);
      SetRecU16(fig, 30, 1);
      SetRecU16(fig, 34, RecU16(rec, 56));
      SetRecU16(fig, 38, 1);
      SetRecText(fig, 46, 16, name);
      const SampleValues figSample = MakeFigureSample(path);
      if (!DrawFigureIndicatorRecord(dc, WithSamples(info, &figSample), fig)) result = 0;
    }
  }
  TextLook t;
  t.base = AddPoint16(box.tl, MakePoint16(RecI16(rec, 86), RecI16(rec, 88)));
  t.ream = Ream{};
  t.action = RecU16(rec, 56);
  t.rotation = RecU16(rec, 58) & 3;
  t.xs = RecU16(rec, 60);
  t.ys = RecU16(rec, 62);
  t.lengthX = RecI16(rec, 64);
  t.lengthY = RecI16(rec, 66);
  t.intervalX = RecI16(rec, 68);
  t.intervalY = RecI16(rec, 70);
  t.format = RecU16(rec, 72);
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

bool IsReversedNow(const ScreenDisplayInfo& info, int action) {
  return action == 1 || (action == 2 && info.redrawPhase != 0);
}
bool IsFlashedOff(const ScreenDisplayInfo& info, int action) { return action == 3 && info.redrawPhase != 0; }
bool IsTextSuppressed(const ScreenDisplayInfo& info, int action, int charColor) {
  return IsFlashedOff(info, action) || (charColor == 0 && info.colorBits != 1);
}

CellColors SwapReverseColors(const ScreenDisplayInfo& info, const CellColors& c) {
  CellColors r = c;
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
  s.penColor = uint16_t(tile != 0 ? fore : back);
  s.penStyle = 0;
  s.penWidth = 1;
  s.tile = uint16_t(tile);
  s.fore = uint16_t(fore);
  s.back = uint16_t(back);
  DrawRectRecord(dc, info, MakeRectDrawing(box, s));
}

int ValueToOffset(double value, double minimum, double maximum, int length) {
  return int(std::trunc((value - minimum) * length / (maximum - minimum)));
}

Point16 GraphPoint(const Rect16& box, int direction, int u, int v) {
  switch (direction & 3) {
    case 1: return MakePoint16(box.tl.x + v, box.tl.y + u);
    case 2: return MakePoint16(box.br.x - u, box.tl.y + v);
    case 3: return MakePoint16(box.br.x - v, box.br.y - u);
    default: return MakePoint16(box.tl.x + u, box.br.y - v);
  }
}

int LampTextColor(int lampColor) { return (lampColor == 8 || lampColor == 12 || lampColor == 13) ? 11 : 8; }

// ---------------------------------------------------------------------------------------------
// Dispatch

int DrawControl(const ElementSlot& slot, Dc& dc, const ScreenDisplayInfo& info) {
  if (!slot.Used()) return 0;
  return DrawControlRecord(dc, info, slot.record);
}

int DrawControlRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  switch (RecType(rec)) {
    case kCtrlSwitch: return DrawSwitchRecord(dc, info, rec);
    case kCtrlSelector: return DrawSelectorSwitchRecord(dc, info, rec);
    case kCtrlSpecialSwitch: return DrawSpecialSwitchRecord(dc, info, rec);
    case kCtrlNumber: return DrawNumberIndicatorRecord(dc, info, rec);
    case kCtrlCharacter: return DrawCharacterIndicatorRecord(dc, info, rec);
    case kCtrlClock: return DrawClockIndicatorRecord(dc, info, rec);
    case kCtrlFigure: return DrawFigureIndicatorRecord(dc, info, rec);
    case kCtrlPlot: return DrawPlotRecord(dc, info, rec);
    case kCtrlBar: return DrawBarRecord(dc, info, rec);
    case kCtrlBreakLine: return DrawBreakLineRecord(dc, info, rec);
    case kCtrlBand: return DrawBandRecord(dc, info, rec);
    case kCtrlCircle: return DrawCircleRecord(dc, info, rec);
    case kCtrlFree: return DrawFreeRecord(dc, info, rec);
    case kCtrlSlider: return DrawSliderRecord(dc, info, rec);
    case kCtrlMeter: return DrawMeterRecord(dc, info, rec);
    case kCtrlLamp: return DrawLampRecord(dc, info, rec);
    case kCtrlPipe: return DrawPipeRecord(dc, info, rec);
    case kCtrlNumberLamp: return DrawNumberLampRecord(dc, info, rec);
    case kCtrlCharLamp: return DrawCharacterLampRecord(dc, info, rec);
    case kCtrlLargeCharLamp: return DrawLargeCharacterLampRecord(dc, info, rec);
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Switches

int DrawSwitchRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlSwitch || rec.size() < 144) return 0;
  SwitchLook look;
  look.textureOn = RecText(rec, 36, 10);
  look.textureOff = RecText(rec, 46, 10);
  look.backgroundMode = RecU16(rec, 56);
  look.reverseWhenOn = RecU16(rec, 58) != 0;
  look.status = RecU16(rec, 64);
  look.colorOn = RecU16(rec, 68);
  look.colorOff = RecU16(rec, 70);
  // The switch shows the record's image state in every cell.
  const bool on = RecU16(rec, 72) != 0;
  ForEachCell(ReadReam(rec, 26), OrderedBox(rec, 18),
              [&](const Rect16& cell, Point16, int) { DrawSwitchCell(dc, info, cell, on, look); });
  return 1;
}

int DrawSelectorSwitchRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlSelector || rec.size() < 132) return 0;
  SwitchLook look;
  look.textureOn = RecText(rec, 34, 10);
  look.textureOff = RecText(rec, 44, 10);
  look.backgroundMode = RecU16(rec, 54);
  look.reverseWhenOn = RecU16(rec, 56) != 0;
  look.status = RecU16(rec, 60);
  look.colorOn = RecU16(rec, 62);
  look.colorOff = RecU16(rec, 64);
  const SampleValues* s = Samples(info);
  const int selected = s && s->Has(0, 2) ? int16_t(s->U16(0)) : RecI16(rec, 66);
  ForEachCell(ReadReam(rec, 26), OrderedBox(rec, 18),
              [&](const Rect16& cell, Point16, int k) { DrawSwitchCell(dc, info, cell, k == selected, look); });
  return 1;
}

int DrawSpecialSwitchRecord(Dc&, const ScreenDisplayInfo&, RecordView rec) {
  return RecType(rec) == kCtrlSpecialSwitch ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Indicators

int DrawNumberIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlNumber || rec.size() < 164) return 0;
  NumberLook n;
  n.base = RecPt(rec, 18);
  n.ream = ReadReam(rec, 22);
  n.action = RecU16(rec, 30);
  n.rotation = RecU16(rec, 32) & 3;
  n.decimalPoint = RecU16(rec, 34);
  n.decimals = RecI16(rec, 36);
  n.font = RecU16(rec, 38);
  n.zeroPadding = RecU16(rec, 40) != 0;
  n.xs = RecU16(rec, 42);
  n.ys = RecU16(rec, 44);
  n.length = RecI16(rec, 46);
  n.interval = RecI16(rec, 48);
  n.cardinal = RecU16(rec, 50);
  n.colors = CellColors{RecU16(rec, 52), RecU16(rec, 54), RecU16(rec, 56), RecU16(rec, 58)};
  Rect16 cell;
  if (!OrderedExtent(rec, cell)) return 0;
  return DrawNumberCells(dc, info, cell, n);
}

int DrawCharacterIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlCharacter || rec.size() < 208) return 0;
  TextLook t;
  t.base = RecPt(rec, 18);
  t.ream = ReadReam(rec, 22);
  t.action = RecU16(rec, 30);
  t.rotation = RecU16(rec, 32) & 3;
  t.xs = RecU16(rec, 34);
  t.ys = RecU16(rec, 36);
  t.lengthX = RecI16(rec, 38);
  t.lengthY = RecI16(rec, 40);
  t.intervalX = RecI16(rec, 42);
  t.intervalY = RecI16(rec, 44);
  t.stroke = RecU16(rec, 46);
  t.format = RecU16(rec, 48);
  t.colors = CellColors{RecU16(rec, 50), RecU16(rec, 52), RecU16(rec, 54), RecU16(rec, 56)};
  Rect16 cell;
  if (!OrderedExtent(rec, cell)) return 0;
  return DrawTextCellsOfRecord(dc, info, cell, t);
}

int DrawClockIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlClock || rec.size() < 80) return 0;
  const int action = RecU16(rec, 22), rot = RecU16(rec, 24) & 3, font = RecU16(rec, 26);
  const int xs = RecU16(rec, 28), ys = RecU16(rec, 30), interval = RecI16(rec, 32);
  const uint16_t color = RecU16(rec, 68);
  Rect16 box;
  if (!OrderedExtent(rec, box)) return 0;
  FillCellBackground(dc, info, box, RecU16(rec, 70), RecU16(rec, 72), RecU16(rec, 74));
  if (IsTextSuppressed(info, action, color)) return 1;
  const plat::Clock& clock = g_faceClock ? *g_faceClock : plat::DefaultClock();
  const std::time_t now = clock.WallTime();
  std::tm local{};
  localtime_r(&now, &local);
  const std::string text = FormatClockText(RecText(rec, 34, 34), font, local);
  DrawCharRun(dc, info, RecPt(rec, 18), text, false, xs, ys, rot, interval, color);
  if (IsReversedNow(info, action)) InvertArea(dc, info, box, 0);
  return 1;
}

int DrawFigureIndicatorRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlFigure || rec.size() < 124) return 0;
  const Rect16 first = OrderedBox(rec, 18);
  const Ream ream = ReadReam(rec, 26);
  const int action = RecU16(rec, 34);
  ForEachCell(ream, first, [&](const Rect16& cell, Point16, int) {
    FillCellBackground(dc, info, cell, RecU16(rec, 40), RecU16(rec, 42), RecU16(rec, 44));
  });
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 5) || s->U32(0) != 1 || s->Text(4, kSamplePathSize).empty()) return 1;
  DrawTextureRecord(dc, info,
                    MakeTextureDrawing(first, RecText(rec, 46, 16), ream.reamX, ream.reamY, ream.intervalX,
                                       ream.intervalY, RecU16(rec, 36) & 3, RecU16(rec, 38)));
  if (IsReversedNow(info, action)) InvertArea(dc, info, first, 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Graphs

int DrawPlotRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlPlot || rec.size() < 192) return 0;
  const float x0 = RecF32(rec, 36), x1 = RecF32(rec, 40), y0 = RecF32(rec, 44), y1 = RecF32(rec, 48);
  if (x0 == x1 || y0 == y1) return 0;
  const GraphAxes g = ReadAxes(rec, 28);
  const int action = RecU16(rec, 26);
  const uint16_t dot = RecU16(rec, 52);
  FillCellBackground(dc, info, g.box, RecU16(rec, 54), RecU16(rec, 56), RecU16(rec, 58));
  if (IsTextSuppressed(info, action, dot)) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  static const int kDiameter[4] = {1, 3, 5, 7};
  const int d = kDiameter[RecU16(rec, 32) & 3];
  ShapeStyle style;
  style.penColor = dot;
  style.tile = 1;
  style.fore = dot;
  const int points = std::min<int>(RecU16(rec, 34), s->bytes.size() >= 4 ? int((s->bytes.size() - 4) / 8) : 0);
  for (int i = 0; i < points; ++i) {
    const Point16 c = GraphPoint(g.box, g.dir, ValueToOffset(s->Value(0, 4, 2 * i), x0, x1, g.across),
                                 ValueToOffset(s->Value(0, 4, 2 * i + 1), y0, y1, g.along));
    const Rect16 box{MakePoint16(c.x - d / 2, c.y - d / 2), MakePoint16(c.x - d / 2 + d - 1, c.y - d / 2 + d - 1)};
    DrawEllipseRecord(dc, info, MakeEllipseDrawing(box, style));
  }
  if (IsReversedNow(info, action)) InvertArea(dc, info, g.box, 0);
  return 1;
}

int DrawBarRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlBar) return 0;
  const int n = RecI16(rec, 32);
  const float lo = RecF32(rec, 36), hi = RecF32(rec, 40);
  if (n <= 0 || lo == hi || rec.size() < 180 + 6 * size_t(n)) return 0;
  const GraphAxes g = ReadAxes(rec, 28);
  const int action = RecU16(rec, 26);
  FillCellBackground(dc, info, g.box, RecU16(rec, 56), RecU16(rec, 58), RecU16(rec, 60));
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  const int w = RecI16(rec, 34);
  const int gap = (g.across - n * w + 1) / n;
  const int baseOff = ValueToOffset(RecF32(rec, 44), lo, hi, g.along);
  for (int k = 0; k < n; ++k) {
    const int u0 = gap / 2 + k * (w + gap);
    const int v1 = ValueToOffset(s->Value(0, 4, k), lo, hi, g.along);
    const size_t c = 180 + 6 * size_t(k);
    DrawRectRecord(dc, info,
                   MakeRectDrawing(Rect16{GraphPoint(g.box, g.dir, u0, baseOff), GraphPoint(g.box, g.dir, u0 + w, v1)},
                                   NoOutline(RecU16(rec, c), RecU16(rec, c + 2), RecU16(rec, c + 4))));
  }
  if (baseOff >= 1 && baseOff < g.along) ReferenceLine(dc, info, g, baseOff, rec, 62);
  for (int i = 0; i < 2; ++i) {
    const int off = ValueToOffset(RecF32(rec, 48 + 4 * size_t(i)), lo, hi, g.along);
    if (off >= 0 && off <= g.along) ReferenceLine(dc, info, g, off, rec, 68 + 6 * size_t(i));
  }
  if (IsReversedNow(info, action)) InvertArea(dc, info, g.box, 0);
  return 1;
}

int DrawBreakLineRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlBreakLine) return 0;
  const int lines = RecI16(rec, 32), m = RecI16(rec, 34);
  const float lo = RecF32(rec, 36), hi = RecF32(rec, 40);
  if (lines < 0 || m < 2 || lo == hi || rec.size() < 176 + 6 * size_t(lines)) return 0;
  const GraphAxes g = ReadAxes(rec, 28);
  const int action = RecU16(rec, 26);
  FillCellBackground(dc, info, g.box, RecU16(rec, 56), RecU16(rec, 58), RecU16(rec, 60));
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  for (int k = 0; k < lines; ++k) {
    const size_t c = 176 + 6 * size_t(k);
    ShapeStyle style;
    style.penColor = RecU16(rec, c);
    style.penStyle = RecU16(rec, c + 2);
    style.penWidth = RecU16(rec, c + 4);
    Point16 prev{};
    for (int i = 0; i < m; ++i) {
      const Point16 p = GraphPoint(g.box, g.dir, i * g.across / (m - 1),
                                   ValueToOffset(s->Value(0, 4, k * m + i), lo, hi, g.along));
      if (i > 0) DrawLineRecord(dc, info, MakeLineDrawing(prev, p, style));
      prev = p;
    }
  }
  for (int i = 0; i < 2; ++i) {
    const int off = ValueToOffset(RecF32(rec, 44 + 4 * size_t(i)), lo, hi, g.along);
    if (off >= 0 && off <= g.along) ReferenceLine(dc, info, g, off, rec, 62 + 6 * size_t(i));
  }
  if (IsReversedNow(info, action)) InvertArea(dc, info, g.box, 0);
  return 1;
}

int DrawBandRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlBand) return 0;
  const int n = RecI16(rec, 32);
  if (n > 0 && rec.size() < 100 + 6 * size_t(n)) return 0;
  const int action = RecU16(rec, 26);
  if (IsFlashedOff(info, action)) return 1;
  if (n < 1) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  const GraphAxes g = ReadAxes(rec, 28);
  double total = 0;
  for (int k = 0; k < n; ++k) total += s->Value(0, 4, k);
  if (total == 0) return 1;
  const int e = (g.dir + 3) % 4;
  const bool reversed = IsReversedNow(info, action);
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const int o0 = ValueToOffset(sum, 0, total, g.along);
    sum += s->Value(0, 4, k);
    const int o1 = ValueToOffset(sum, 0, total, g.along);
    const size_t c = 100 + 6 * size_t(k);
    int fore = RecU16(rec, c + 2), back = RecU16(rec, c + 4);
    if (reversed) {
      fore = InvertColorIndex(info, fore);
      back = InvertColorIndex(info, back);
    }
    DrawRectRecord(dc, info,
                   MakeRectDrawing(Rect16{GraphPoint(g.box, e, o0, g.across), GraphPoint(g.box, e, o1, 0)},
                                   NoOutline(RecU16(rec, c), fore, back)));
  }
  return 1;
}

int DrawCircleRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlCircle) return 0;
  const int n = RecI16(rec, 30);
  if (n > 0 && rec.size() < 100 + 6 * size_t(n)) return 0;
  const int action = RecU16(rec, 26);
  if (IsFlashedOff(info, action)) return 1;
  if (n < 1) return 1;
  const SampleValues* s = Samples(info);
  if (!s) return 0;
  double total = 0;
  for (int k = 0; k < n; ++k) total += s->Value(0, 4, k);
  if (total == 0) return 1;
  const Rect16 box = OrderedBox(rec, 18);
  const Point16 c = MidPoint16(box.tl, box.br);
  const int r = c.x - box.tl.x;
  const int start = RecI16(rec, 32);
  auto boundary = [&](double sum) {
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
    const size_t cc = 100 + 6 * size_t(k);
    int fore = RecU16(rec, cc + 2), back = RecU16(rec, cc + 4);
    if (reversed) {
      fore = InvertColorIndex(info, fore);
      back = InvertColorIndex(info, back);
    }
    DrawArcRecord(dc, info, MakeArcDrawing(RingSector{box.tl, box.br, b0, b1, {}}, NoOutline(RecU16(rec, cc), fore, back)));
  }
  return 1;
}

int DrawFreeRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlFree || rec.size() < 152) return 0;
  const float lo = RecF32(rec, 32), hi = RecF32(rec, 36);
  if (lo == hi) return 0;
  const int action = RecU16(rec, 26);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 8)) return 0;
  const Rect16 box = OrderedBox(rec, 18);
  const int dir = RecU16(rec, 28) & 3;
  const float v = ClampFloat(float(s->Value(0, 4, 0)), std::min(lo, hi), std::max(lo, hi));
  const int w = box.br.x - box.tl.x + 1, h = box.br.y - box.tl.y + 1;

  // The level is composed off screen, one pixel per dot, over the box.
  plat::Surface surface(w, h, Pal(info, 0));
  Dc mem(&surface);
  mem.SetMapMode(plat::MapMode::Anisotropic);
  mem.SetWindowOrg(plat::Point{box.tl.x, box.tl.y});
  auto rectStyle = [](int tile, int fore, int back) {
    ShapeStyle st;
    st.penColor = uint16_t(tile != 0 ? fore : back);
    st.tile = uint16_t(tile);
    st.fore = uint16_t(fore);
    st.back = uint16_t(back);
    return st;
  };
  DrawRectRecord(mem, info, MakeRectDrawing(box, rectStyle(RecU16(rec, 46), RecU16(rec, 48), RecU16(rec, 50))));
  Rect16 level = box;
  const int dx = ValueToOffset(v, lo, hi, box.br.x - box.tl.x), dy = ValueToOffset(v, lo, hi, box.br.y - box.tl.y);
  switch (dir) {
    case 0: level.tl.y = int16_t(box.br.y - dy); break;
    case 1: level.br.x = int16_t(box.tl.x + dx); break;
    case 2: level.br.y = int16_t(box.tl.y + dy); break;
    default: level.tl.x = int16_t(box.br.x - dx); break;
  }
  DrawRectRecord(mem, info, MakeRectDrawing(level, rectStyle(RecU16(rec, 40), RecU16(rec, 42), RecU16(rec, 44))));
  // The level shows only where the screen shows the background colour.
  // Each dot is read as GetPixel reads it; the mapping of a column or a row is worked out once.
  const ColorRef background = dc.ResolveColor(Pal(info, 0));
  const plat::Surface* screen = dc.surface();
  const std::optional<plat::Region>& clip = dc.clip();
  std::vector<int> columns(size_t(w > 0 ? w : 0));
  for (int x = 0; x < w; ++x) columns[size_t(x)] = dc.LpToDp(plat::Point{box.tl.x + x, 0}).x;
  for (int y = 0; y < h; ++y) {
    ColorRef* row = surface.Row(y);
    const int sy = dc.LpToDp(plat::Point{0, box.tl.y + y}).y;
    for (int x = 0; x < w; ++x) {
      const int sx = columns[size_t(x)];
      const ColorRef shown =
          !screen || (clip && !clip->Contains(sx, sy)) ? 0xFFFFFFFFu : screen->Get(sx, sy);
      if ((shown & 0xFFFFFF) != background) row[x] = plat::kBlack;
    }
  }
  dc.StretchBlt(box.tl.x, box.tl.y, w, h, &mem, box.tl.x, box.tl.y, w, h, plat::rop::kSrcPaint);
  if (IsReversedNow(info, action)) InvertArea(dc, info, box, 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Moving parts

int DrawSliderRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlSlider || rec.size() < 152) return 0;
  const float lo = RecF32(rec, 46), hi = RecF32(rec, 50);
  if (lo == hi) return 0;
  const int action = RecU16(rec, 26);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 12 + 1) || s->U32(8) != 1) return 0;
  const std::string path = s->Text(12, kSamplePathSize);
  if (path.empty()) return 1;
  std::array<uint8_t, DataFileHeader::kSize> head{};
  if (!ReadDataFileHeader(head, path)) return 0;
  const int dir = RecU16(rec, 28) & 3;
  int w = RecI16(head, DataFileHeader::kWidth), h = RecI16(head, DataFileHeader::kHeight);
  if (dir == 1 || dir == 3) std::swap(w, h);
  const float v = ClampFloat(float(s->Value(0, 4, 0)), std::min(lo, hi), std::max(lo, hi));
  const Point16 a = RecPt(rec, 18), b = RecPt(rec, 22);
  const Point16 corner = MakePoint16(a.x - w / 2 + ValueToOffset(v, lo, hi, b.x - a.x),
                                     a.y - h / 2 + ValueToOffset(v, lo, hi, b.y - a.y));
  const Rect16 knob{corner, CornerFromSize16(corner, MakePoint16(w, h))};
  DrawTextureRecord(dc, info, MakeTextureDrawing(knob, RecText(rec, 32, 10), 1, 1, 0, 0, dir, 0));
  if (IsReversedNow(info, action)) InvertArea(dc, info, knob, 0);
  return 1;
}

int DrawMeterRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlMeter || rec.size() < 152) return 0;
  const float lo = RecF32(rec, 42), hi = RecF32(rec, 46);
  if (lo == hi) return 0;
  const int action = RecU16(rec, 38);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 8)) return 0;
  const RingSector rs = RecRing(rec, 18);
  const Point16 c = MidPoint16(rs.tl, rs.br);
  const int outer = c.x - rs.tl.x, inner = rs.inner.x / 2;
  const double a0 = std::atan2(double(rs.start.y - c.y), double(rs.start.x - c.x));
  const double a1 = std::atan2(double(rs.end.y - c.y), double(rs.end.x - c.x));
  double sweep = a1 - a0;
  if (sweep < 0) sweep += kFullTurnRad;
  const double v = ClampFloat(float(s->Value(0, 4, 0)), std::min(lo, hi), std::max(lo, hi));
  const double angle = a0 + (v - lo) * sweep / (hi - lo);
  const Point16 p0 = MakePoint16(c.x + int(std::trunc(std::cos(angle) * inner)), c.y + int(std::trunc(std::sin(angle) * inner)));
  const Point16 p1 = MakePoint16(c.x + int(std::trunc(std::cos(angle) * outer)), c.y + int(std::trunc(std::sin(angle) * outer)));
  static const uint16_t kWidth[3] = {1, 3, 5};
  ShapeStyle st;
  st.penColor = RecU16(rec, 52);
  if (IsReversedNow(info, action)) st.penColor = uint16_t(InvertColorIndex(info, st.penColor));
  st.penWidth = kWidth[std::min<int>(RecU16(rec, 50), 2)];
  DrawLineRecord(dc, info, MakeLineDrawing(p0, p1, st));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Lamps and pipes

int DrawLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlLamp || rec.size() < 108) return 0;
  const int action = RecU16(rec, 34), shape = RecU16(rec, 36);
  const uint16_t on = RecU16(rec, 40), off = RecU16(rec, 42);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 4)) return 0;
  const bool lit = s->U32(0) != 0;
  ForEachCell(ReadReam(rec, 26), OrderedBox(rec, 18), [&](const Rect16& cell, Point16, int) {
    if (lit) LightCell(dc, info, cell, shape, on, off);
    if (IsReversedNow(info, action)) InvertArea(dc, info, cell, 0);
  });
  return 1;
}

int DrawPipeRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlPipe || rec.size() < 132) return 0;
  const int n = RecI16(rec, 50);
  if (n < 2 || n > 8) return 0;
  const int action = RecU16(rec, 52);
  if (IsFlashedOff(info, action)) return 1;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 2)) return 0;
  Point16 pts[8];
  for (int i = 0; i < n; ++i) pts[i] = RecPt(rec, 18 + 4 * size_t(i));
  const int width = std::min<int>(RecU16(rec, 54), 3);
  const bool reversed = IsReversedNow(info, action);
  auto color = [&](int c) { return uint16_t(reversed ? InvertColorIndex(info, c) : c); };
  static const uint16_t kOuter[4] = {0, 3, 5, 7};
  static const uint16_t kInner[4] = {1, 1, 3, 4};
  if (kOuter[width] != 0) {
    ShapeStyle st;
    st.penColor = color(RecU16(rec, 58));
    st.penWidth = kOuter[width];
    DrawPolylineRecord(dc, info, MakePolylineDrawing(pts, n, st));
  }
  // The flow state picks the inner colour: OFF, ON1 or ON2.
  const int phase = std::min<int>(s->U16(0), 2);
  ShapeStyle st;
  st.penColor = color(RecU16(rec, 60 + 2 * size_t(phase)));
  st.penWidth = kInner[width];
  DrawPolylineRecord(dc, info, MakePolylineDrawing(pts, n, st));
  return 1;
}

int DrawNumberLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlNumberLamp || rec.size() < 160) return 0;
  const SampleValues* s = Samples(info);
  if (!s || !s->Has(0, 8)) return 0;
  const bool lit = s->U32(4) != 0;
  const Rect16 box = OrderedBox(rec, 18);
  const int action = RecU16(rec, 34);
  const uint16_t off = RecU16(rec, 56), on = RecU16(rec, 58);
  int result = 1;
  if (lit) {
    RecordBytes lamp = MakeControlRecord(kCtrlLamp);
    SetRecRect(lamp, 18, box);
    SetRecU16(lamp, 26, 1);
    SetRecU16(lamp, 30, 1);
    SetRecU16(lamp, 34, uint16_t(action));
    SetRecU16(lamp, 40, on);
    SetRecU16(lamp, 42, off);
    SampleValues litSample = MakeIntegerSample(1);
    litSample.bytes.resize(4);
    if (!DrawLampRecord(dc, WithSamples(info, &litSample), lamp)) result = 0;
  }
  RecordBytes num = MakeControlRecord(kCtrlNumber);
  SetRecPt(num, 18, AddPoint16(box.tl, MakePoint16(RecI16(rec, 68), RecI16(rec, 70))));
  SetRecU16(num, 22, 1);
  SetRecU16(num, 26, 1);
  SetRecU16(num, 30, uint16_t(action));
  SetRecU16(num, 32, RecU16(rec, 36));
  SetRecU16(num, 38, RecU16(rec, 42));
  SetRecU16(num, 40, RecU16(rec, 44));
  SetRecU16(num, 42, RecU16(rec, 46));
  SetRecU16(num, 44, RecU16(rec, 48));
  SetRecI16(num, 46, RecI16(rec, 50));
  SetRecI16(num, 48, RecI16(rec, 52));
  SetRecU16(num, 50, RecU16(rec, 54));
  SetRecU16(num, 52, uint16_t(LampTextColor(lit ? on : off)));
  const SampleValues number = MakeIntegerSample(int32_t(s->U32(0)));
  if (!DrawNumberIndicatorRecord(dc, WithSamples(info, &number), num)) result = 0;
  return result;
}

int DrawCharacterLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlCharLamp || rec.size() < 212) return 0;
  const SampleValues* s = Samples(info);
  const std::string text = s && s->Has(0, 1) ? s->Text(0, kSampleLampTextSize) : RecText(rec, 94, 38);
  return DrawCharacterLampBody(dc, info, rec, text);
}

int DrawLargeCharacterLampRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kCtrlLargeCharLamp || rec.size() < 177) return 0;
  const SampleValues* s = Samples(info);
  const std::string text = s && s->Has(0, 1) ? s->Text(0, kSampleLampTextSize)
                                             : RecText(rec, 176, size_t(std::max<int>(RecI16(rec, 174), 0)));
  return DrawCharacterLampBody(dc, info, rec, text);
}
