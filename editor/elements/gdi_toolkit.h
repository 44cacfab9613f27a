#pragma once
// The drawing toolkit of the screen elements: panel colour indices to colours and palettes, the
// pens and brushes of a drawing's attributes (four line styles, sixteen 8x8 fill patterns in a
// fine and a coarse size), outlines with one-dot pens and their exclusive-or forms for rubber
// bands, handle squares, halftone, dotted frames, pixel recolouring, notice texts, and the
// colour edits of bitmaps for a panel.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/color_index.h"
#include "model/geometry.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fill_patterns.h"

using plat::ColorRef;

struct LibraryMemberList;  // the application's (name, path) lists of library members

// How a screen is drawn; held by every screen editing view and copied whole to the dialogs that
// draw elements as the view does.
struct ScreenDisplayInfo {
  uint32_t valid = 0;
  Rect16 area;
  int16_t screenWidth = 0;
  int16_t screenHeight = 0;
  int16_t colorBits = 8;  // depth code: 1 three-colour monochrome, 4 sixteen colours, 8 256 colours
  int16_t cellPitch = 0;
  uint32_t redrawPhase = 0;
  std::array<ColorRef, 256> palette{};
  char fontFace[34] = "Fixedsys";
  uint16_t halftoneColor = 0;
  uint16_t controlView = 0;
  uint16_t partView = 0;
  uint16_t gridMode = 0;
  uint16_t showPartBackground = 0;
  uint32_t zoom = 100;
  const void* sampleValues = nullptr;      // borrowed while one control is drawn
  plat::PalettePtr drawPalette;            // the palette selected while a screen is drawn
  const LibraryMemberList* bitmapMembers = nullptr;
  const LibraryMemberList* textureMembers = nullptr;
};

// Pen and fill attributes of a drawing, in their stored order.
struct DrawAttributes {
  uint16_t penColor = 0;
  uint16_t penStyle = 0;  // 0 solid, 1 dotted, 2 dash-dot, 3 dashed
  uint16_t penWidth = 1;
  uint16_t pattern = 0;   // 0 solid back colour, 1 solid fill colour, 2..15 tiles
  uint16_t fillColor = 0;
  uint16_t backColor = 0;
};

// The 8x8 tiles of the fill patterns (row 0 at the top, bit 7 the leftmost dot).
inline constexpr const uint8_t (&kFinePatterns)[16][8] = plat::kFillPatterns;
extern const uint8_t kCoarsePatterns[16][8];
// The tile table a zoom uses: coarse at 150 and 200 percent, fine otherwise.
const uint8_t (*PatternTableForZoom(uint32_t zoom))[8];

// ---- Colours and palettes ----
int ColorCountOfDepth(int depthCode);
ColorRef GetPaletteColor(const ScreenDisplayInfo& info, int index);
int InvertColorIndex(const ScreenDisplayInfo& info, int index);
// A palette of the colours; none for more than 256.
plat::PalettePtr CreateScreenPalette(const ColorRef* colors, int count);
// Selects and realises a palette of the colours; the palette selected before, none on failure.
plat::PalettePtr SelectScreenPalette(plat::Dc& dc, const ColorRef* colors, int count);
int FindDarkestPaletteIndex(const ColorRef* colors, int n);

// ---- Pens and brushes of element attributes ----
// Each selects its object and returns the one selected before; nothing (and no selection) for
// invalid attributes.
std::optional<plat::Pen> SelectElementPen(plat::Dc& dc, const ScreenDisplayInfo& info, const DrawAttributes& a);
std::optional<plat::Brush> SelectElementBrush(plat::Dc& dc, const ScreenDisplayInfo& info, const DrawAttributes& a);
plat::PenStyle ElementPenStyle(int style);

// ---- Outlines with a one-dot pen of a style and colour ----
// The GDI rectangle (right and bottom outside) of the box between two corners in any order.
plat::Rect GdiRect(Point16 a, Point16 b);
void ExtendLineEnd16(Point16& outStart, Point16& outEnd, Point16 start, Point16 end);
void DrawLineOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, Point16 a, Point16 b);
void DrawArcOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const RingSector& rs);
void DrawRectOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Rect16& rc);
void DrawParallelogramOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, Point16 p0, Point16 p1, Point16 p2);
void DrawEllipseOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Rect16& box);
void DrawRingSectorOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const RingSector& rs);
void DrawPolylineOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Point16* pts, int n);
int DrawSplineOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Point16* pts, int n, int resolution);
void DrawTextBoxOutline(plat::Dc& dc, plat::PenStyle style, ColorRef color, Point16 anchor, std::string_view text,
                        int xScale, int yScale, int direction);

// The same drawn with the exclusive-or raster operation: drawing a figure twice restores the
// screen (rubber bands).
void XorDrawLine(plat::Dc& dc, plat::PenStyle style, ColorRef color, Point16 a, Point16 b);
void XorDrawArc(plat::Dc& dc, plat::PenStyle style, ColorRef color, const RingSector& rs);
void XorDrawRect(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Rect16& rc);
void XorDrawParallelogram(plat::Dc& dc, plat::PenStyle style, ColorRef color, Point16 p0, Point16 p1, Point16 p2);
void XorDrawEllipse(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Rect16& box);
void XorDrawRingSector(plat::Dc& dc, plat::PenStyle style, ColorRef color, const RingSector& rs);
void XorDrawPolyline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Point16* pts, int n);
int XorDrawSpline(plat::Dc& dc, plat::PenStyle style, ColorRef color, const Point16* pts, int n, int resolution);
void XorDrawTextBox(plat::Dc& dc, plat::PenStyle style, ColorRef color, Point16 anchor, std::string_view text,
                    int xScale, int yScale, int direction);

// ---- Marks, halftone and pixel operations ----
void DrawHandleSquare(plat::Dc& dc, ColorRef color, Point16 p);
void DrawDottedFrame(plat::Dc& dc, int step, ColorRef color, const Rect16& rc);
void DrawHalftone(plat::Dc& dc, ColorRef color, const Rect16& rc);
int ColorsNearlyEqual(ColorRef a, ColorRef b);
void RecolorPixels(plat::Dc& dc, const Rect16& box, ColorRef a, ColorRef b, int mode);
void RecolorOtherPixels(plat::Dc& target, const plat::Dc& source, const Rect16& rc, ColorRef a, ColorRef b);
int MatchPaletteIndexInverted(const plat::Dc& dc, const ScreenDisplayInfo& info, ColorRef color);
void InvertArea(plat::Dc& dc, const ScreenDisplayInfo& info, const Rect16& box, int mode);
void DrawNoticeText(plat::Dc& dc, const ScreenDisplayInfo& info, int x, int y, std::string_view text);
void DrawNoticeTextId(plat::Dc& dc, const ScreenDisplayInfo& info, int x, int y, uint32_t stringId);
// Frames the rectangle (right and bottom inclusive) in dark grey, then draws the white edge of a
// raised or pressed button.
void DrawButtonFrame(plat::Dc& dc, const plat::Rect& inclusive, bool raised);

// ---- Bitmaps for the panel's colours ----
// Both edit a bitmap held as the bytes after its 14-byte file header (information header, colour
// table, pixel rows at bitsOffset from the start of `packed`), in place. They return 0 without
// changing anything when the header does not describe an uncompressed bitmap inside the buffer.
int ReduceDibColors(const ScreenDisplayInfo& info, bool thirdGenerationPanel, std::span<uint8_t> packed,
                    size_t bitsOffset);
int RecolorDib(ColorRef a, ColorRef b, std::span<uint8_t> packed, size_t bitsOffset);
