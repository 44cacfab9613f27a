// Drawing records of the PAC: every drawing element of a drawings block becomes a record of the
// first panel generation (16 colours, attributes packed into one word, no texture figure: a
// texture is ungrouped into copies of its own file's elements).
#include <cmath>
#include <cstdlib>
#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/pac_writer.h"
#include "model/drawing_record.h"
#include "model/pac_codes.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace {

constexpr size_t kTextureDrawings = 288;  // block header of a texture file's drawings

// Colours stay as the raw words of the record here. They are folded later, because the fill
// warning compares and prints the unfolded numbers.
struct Attr {
  uint16_t pen, style, width, pattern, fill, back;
};

Attr ReadAttr(std::span<const uint8_t> b, size_t at) {
  return {InU16(b, at + kDrawPenColor), InU16(b, at + kDrawPenStyle), InU16(b, at + kDrawPenWidth),
          InU16(b, at + kDrawTile),     InU16(b, at + kDrawFillColor), InU16(b, at + kDrawBackColor)};
}

// Two bits of line width: 1 gives 0, 3 gives 1, 5 gives 2 and 7 gives 3. Width 0 also gives 0,
// since -1 / 2 truncates to 0; from 9 on the mask wraps round, so 9 gives 0 again.
uint32_t WidthCode(uint16_t width) { return uint32_t((int(width) - 1) / 2) & 3; }

// Coordinates and gaps are signed words; without the sign extension a point left of or above the
// origin would turn into a large positive number.
int16_t S16(std::span<const uint8_t> b, size_t at) { return int16_t(InU16(b, at)); }

int32_t RoundHalfAway(double v) { return int32_t(std::lround(v)); }

// Moves a point along its ray from the centre onto the ellipse.
void PointOnEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t& px, int32_t& py) {
  const double dx = px - cx, dy = py - cy;
  // A vertical ray is handled apart because the general formula divides by dx. A point exactly on
  // the centre has no direction and lands at the bottom, cy + ry.
  if (dx == 0) {
    py = dy >= 0 ? cy + ry : cy - ry;
    px = cx;
    return;
  }
  const double d = std::sqrt(double(ry) * dx * double(ry) * dx + double(rx) * dy * double(rx) * dy);
  // With dx not 0 this happens when ry is 0 and either rx or dy is 0 too; the centre is returned
  // instead of dividing by zero.
  if (d == 0) {
    px = cx;
    py = cy;
    return;
  }
  // t is the x distance from the centre to the ellipse along the ray. With centre 0,0, both radii
  // 10 and the point 3,4, d is 50, t is 100 * 3 / 50 = 6, and the result is 6,8.
  const double t = double(rx) * double(ry) * dx / d;
  px = RoundHalfAway(cx + t);
  py = RoundHalfAway(cy + t * dy / dx);
}

}  // namespace

uint16_t PacWriter::Colour(uint16_t c) const { return Fold(session, c) & 0xF; }

// Elements of the screen itself (mode 0) keep their coordinates; those of a texture are turned,
// scaled and moved into the current tile.
void PacWriter::TransformPoint(const DrawingSource& src, int32_t& x, int32_t& y) const {
  if (src.mode == 1 && src.tile) TransformTexturePoint(*src.tile, x, y);
}

void PacWriter::Point(const DrawingSource& src, int32_t x, int32_t y) {
  TransformPoint(src, x, y);
  out.u16(uint16_t(x));
  out.u16(uint16_t(y));
}

void PacWriter::DrawingWarning(const DrawingSource& src, const char* text) {
  if (src.mode == 1)
    session.LogF("Texture[%s.TEX] : %s\n", src.texture.c_str(), text);
  else
    session.LogF("Screen[%s].Parts[%s] : %s\n", screenName.c_str(), partName.c_str(), text);
  Warn();
}

void PacWriter::BackgroundRectangle(int16_t& countDelta) {
  const uint16_t c = partArea.colour;
  // Colour 0 means no background. On a monochrome panel an even colour word gives none either.
  if (c == 0 || !((c & 1) || !IsMonochrome(session))) return;
  out.u16(kFigRectangle);
  // Same layout as shapeAttr in ConvertDrawing: the area's colour sits in the pen bits, with
  // pattern 1 and style, width and back colour 0.
  out.u32(uint32_t(Colour(c)) << 8 | 1u << 12);
  out.u16(0);
  out.u16(0);
  out.u16(uint16_t(partArea.width - 1));
  out.u16(uint16_t(partArea.height - 1));
  out.u8(0);
  ++countDelta;
}

// Output records need not match input elements one to one, so delta collects the difference and
// the count word at countAt is rewritten at the end. Five elements, one a shadowed text (+1) and
// one a texture of 12 elements in two tiles (-1 + 24), give 29. Returns -1 at the first element
// that cannot be converted.
int16_t PacWriter::ConvertDrawingElementsPac(uint16_t count, size_t end, size_t countAt) {
  int16_t delta = 0;
  DrawingSource src{pad, 0, nullptr, {}};
  // The part's background records go out ahead of its own elements. They have no input element, so
  // each one adds to delta.
  if (partArea.active) {
    BackgroundRectangle(delta);
    if (!partArea.texture.empty()) UngroupTexture(src, 0, 1, delta);
  }
  for (uint16_t i = 0; i < count; ++i) {
    size_t size = 0;
    if (ConvertDrawing(src, cursor, end, size, delta) != 0) {
      // An element of a texture file names the file behind the message, as inside a screen's texture.
      if (textureFile)
        session.LogF("The creating was stopped because of finding an invalid drawing element.(EL003) Texture[%s.TEX]\n",
                     screenName.c_str());
      else
        session.Log("The creating was stopped because of finding an invalid drawing element.(EL003)\n");
      return -1;
    }
    cursor += size;
  }
  if (delta != 0) out.putU16At(countAt, uint16_t(count + delta));
  return 0;
}

// Writes the record or records of the element at byte at and sets size to its input length, by
// which the caller advances. Extra records are added to delta; the caller accounts for the element
// itself. A texture that fails to ungroup still returns 0 here, its failure being kept in the
// writer's status.
int16_t PacWriter::ConvertDrawing(const DrawingSource& src, size_t at, size_t end, size_t& size,
                                  int16_t& delta) {
  std::span<const uint8_t> b = src.bytes;
  if (at + kRecordHeadSize > end) return -1;
  const uint16_t type = InU16(b, at);
  size = at < b.size() ? GetDrawingRecordSize(b.subspan(at)) : 0;
  // The whole record must lie inside the block before its fields are read. A size of 0 is refused
  // as well, since the caller could not advance past it.
  if (size == 0 || size > end - at) return -1;
  const Attr a = ReadAttr(b, at);
  const uint16_t pen = Colour(a.pen), fill = Colour(a.fill), back = Colour(a.back);
  // Bits 0-1 style, 2-3 width code, 8-11 pen, 12-15 pattern, 16-19 back colour. Style 1, width 3,
  // pen 7, pattern 1 and back 2 give 0x21705. The fill colour has no place in it, which is why
  // fillWarning exists.
  const uint32_t shapeAttr = (a.style & 3u) | WidthCode(a.width) << 2 | uint32_t(pen) << 8 |
                             uint32_t(a.pattern & 15) << 12 | uint32_t(back) << 16;
  // True when a pattern is used with a fill colour other than 0, or when there is a back colour.
  // The colours are the folded ones, so a colour that folds to 0 does not count.
  const bool hasFill = uint32_t(fill) * a.pattern + back != 0;
  // Packs the line end: bits 0-1 the spline's resolution, bits 2-3 the size step, bit 4 an angle
  // of 90, bits 5-7 the arrow position. The length is first reduced by 5 per width code: length 24
  // at width 3 becomes 19, the middle step 4, while at width 1 it stays 24 and gives 8.
  auto arrowByte = [&](bool spline) {
    uint32_t wc = WidthCode(a.width);
    int32_t s = int32_t(InU16(b, at + kDrawArrowLength));
    if (s > int32_t(5 * wc)) s -= int32_t(5 * wc);
    uint8_t v = uint8_t((InU16(b, at + kDrawArrowAngle) == 90 ? 0x10 : 0) | (InU16(b, at + kDrawArrowPos) & 7) << 5);
    v |= s >= 20 ? 8 : s >= 10 ? 4 : 0;
    if (spline) v |= InU16(b, at + kDrawResolution) & 3;
    return v;
  };
  // The pattern will appear in the pen colour. The raw words are compared, so two colours that
  // fold to the same panel colour still raise the warning.
  auto fillWarning = [&](const char* shape) {
    if (a.pattern != 0 && a.fill != a.pen) {
      char text[160];
      std::snprintf(text, sizeof text, "%s forehand color[%d] will be changed to line color[%d].(WL105)",
                    shape, int(a.fill), int(a.pen));
      DrawingWarning(src, text);
    }
  };
  // Reads the x and y words at an offset in the record and applies the tile, so all geometry
  // computed from these points is in final screen coordinates.
  auto pt = [&](size_t off, int32_t& x, int32_t& y) {
    x = S16(b, at + off);
    y = S16(b, at + off + 2);
    TransformPoint(src, x, y);
  };
  int32_t x1, y1, x2, y2;
  switch (type) {
    case kDrawLine: {
      pt(kLineStart, x1, y1);
      pt(kLineEnd, x2, y2);
      // The ends are compared after the transformation, so a short line that a shrinking tile
      // reduces to one point can become a dot too.
      if (x1 == x2 && y1 == y2 && InU16(b, at + kDrawArrowPos) == 0 && InU16(b, at + kDrawResolution) != 0) {
        out.u16(kFigDot);
        out.u32(shapeAttr);
        out.u16(uint16_t(x1));
        out.u16(uint16_t(y1));
      } else {
        out.u16(kFigLine);
        out.u32(shapeAttr);
        out.u16(uint16_t(x1));
        out.u16(uint16_t(y1));
        out.u16(uint16_t(x2));
        out.u16(uint16_t(y2));
        out.u8(arrowByte(false));
      }
      return 0;
    }
    case kDrawFill: {
      out.u16(kFigPaint);
      // Paint has its own layout: the pen moves to bits 4-7, which frees bits 8-11 for the fill
      // colour, and there is no width code.
      out.u32((a.style & 3u) | uint32_t(pen) << 4 | uint32_t(fill) << 8 |
              uint32_t(a.pattern & 15) << 12 | uint32_t(back) << 16);
      pt(kFillSeed, x1, y1);
      out.u16(uint16_t(x1));
      out.u16(uint16_t(y1));
      return 0;
    }
    case kDrawRect: {
      fillWarning("Rectangle");
      pt(kDrawBox, x1, y1);
      pt(kDrawBoxEnd, x2, y2);
      const uint16_t round = InU16(b, at + kDrawResolution);
      uint8_t cls = 0;
      if (round != 0) {
        const int32_t shorter = std::min(std::abs(x2 - x1), std::abs(y2 - y1));
        // The corner radius in tenths of the shorter side, which is counted in dots; the + 1 also
        // keeps a flat box from dividing by zero. With a shorter side of 40 dots, radius 2 gives
        // 0.5 and class 0, 4 gives 1.0 and class 1, 8 gives 2.0 and class 2.
        const double ratio = 10.0 * round / (shorter + 1);
        cls = ratio <= 0.5 ? 0 : ratio <= 1.5 ? 1 : 2;
      }
      out.u16(kFigRectangle);
      out.u32(shapeAttr);
      for (int32_t v : {x1, y1, x2, y2}) out.u16(uint16_t(v));
      out.u8(cls);
      return 0;
    }
    case kDrawParallelogram: {
      fillWarning("Parallelogram");
      int32_t x3, y3;
      pt(kParallelogramP0, x1, y1);
      pt(kParallelogramP1, x2, y2);
      pt(kParallelogramP2, x3, y3);
      out.u16(kFigParallelogram);
      out.u32(shapeAttr);
      // The input holds three corners, the first two being opposite ones; the fourth is their sum
      // minus the third. Corners 0,0 and 30,10 with 20,0 give 10,10.
      for (int32_t v : {x1, y1, x2, y2, x3, y3, x1 + x2 - x3, y1 + y2 - y3}) out.u16(uint16_t(v));
      return 0;
    }
    case kDrawEllipse:
    case kDrawArc: {
      fillWarning(type == kDrawEllipse ? "Circle/Ellipse" : "Arc");
      pt(kDrawBox, x1, y1);
      pt(kDrawBoxEnd, x2, y2);
      // The centre is cut to whole dots and the radii run from it to the second corner, so a box
      // from 10 to 21 has centre 15 and radius 6, not 5.
      const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
      const int32_t rx = std::abs(x2 - cx), ry = std::abs(y2 - cy);
      // The radii are compared after the transformation, so a circle that a tile stretches
      // unevenly is written as an ellipse.
      const bool circle = rx == ry && InU16(b, at + kDrawResolution) != 0;
      if (type == kDrawEllipse) {
        out.u16(circle ? kFigCircle : kFigEllipse);
        out.u32(shapeAttr);
        for (int32_t v : {cx, cy, rx, ry}) out.u16(uint16_t(v));
        return 0;
      }
      int32_t sx, sy, ex, ey;
      pt(kArcStart, sx, sy);
      pt(kArcEnd, ex, ey);
      // The stored ends may lie off the curve, so both are moved onto the final ellipse. This has
      // to follow the transformation, which changes the centre and the radii.
      PointOnEllipse(cx, cy, rx, ry, sx, sy);
      PointOnEllipse(cx, cy, rx, ry, ex, ey);
      uint16_t closed = InU16(b, at + kDrawLinkEnds);
      // An arc stored as open is closed when it has a fill.
      if (closed == 0) closed = hasFill ? 1 : 0;
      out.u16(circle ? kFigArc : kFigEllipticArc);
      out.u32(shapeAttr);
      for (int32_t v : {cx, cy, rx, ry, sx, sy, ex, ey}) out.u16(uint16_t(v));
      out.u8(uint8_t(closed));
      return 0;
    }
    case kDrawPolyline:
    case kDrawSpline: {
      const uint16_t n = InU16(b, at + kDrawCount);
      if (hasFill)
        DrawingWarning(src, "Continuous straight line/spline will not be displayed filled on the panel.(WL103)");
      uint16_t m = n;
      // Closing a polyline repeats its first point, so there must be one, and the total stays
      // within 49 points; from 49 points on, the line is left as it is. m is settled here because
      // the count is written ahead of the points.
      if (type == kDrawPolyline && n < 49 && n > 0 && (InU16(b, at + kDrawLinkEnds) != 0 || hasFill)) ++m;
      out.u16(type == kDrawPolyline ? kFigPolyline : kFigSpline);
      out.u32(shapeAttr);
      out.u8(arrowByte(type == kDrawSpline));
      out.u16(m);
      std::vector<int32_t> xs, ys;
      for (uint16_t k = 0; k < n; ++k) {
        pt(kDrawPoints + 4 * size_t(k), x1, y1);
        xs.push_back(x1);
        ys.push_back(y1);
      }
      if (m > n) {
        xs.push_back(xs.front());
        ys.push_back(ys.front());
      }
      // The record holds all x values first and then all y values, not pairs.
      for (int32_t v : xs) out.u16(uint16_t(v));
      for (int32_t v : ys) out.u16(uint16_t(v));
      return 0;
    }
    case kDrawText: {
      const uint16_t length = InU16(b, at + kTextByteCount);
      const uint16_t h = InU16(b, at + kTextXScale), v = InU16(b, at + kTextYScale);
      uint16_t dir = InU16(b, at + kTextDirection) & 3;
      // The text turns with its tile: direction 3 in a tile of rotation 2 becomes (2 + 3) & 3 = 1.
      if (src.mode == 1 && src.tile) dir = uint16_t((src.tile->rotation + dir) & 3);
      pt(kTextAnchor, x1, y1);
      // Width along the writing direction, counting one character fewer than the byte count:
      // length 5 at x scale 1 gives 8 * 4 * 2 = 64 dots. Y scale 5 stands for half height, 8 dots.
      // Capping the scales at 8 keeps the shifts within range.
      const int32_t w = 8 * (int32_t(length) - 1) * (1 << std::min<uint16_t>(h, 8));
      const int32_t ht = v == 5 ? 8 : 16 * (1 << std::min<uint16_t>(v, 8));
      // The corner opposite the anchor, inclusive. For 64 by 16 dots at 10,20, direction 0 ends at
      // 73,35 and direction 1, running downward, at -5,83.
      auto corner = [&](int32_t x, int32_t y, int32_t& cx, int32_t& cy) {
        switch (dir) {
          case 0: cx = x + w - 1; cy = y + ht - 1; break;
          case 1: cx = x - ht + 1; cy = y + w - 1; break;
          case 2: cx = x - w + 1; cy = y - ht + 1; break;
          default: cx = x + ht - 1; cy = y - w + 1; break;
        }
      };
      const uint16_t colour = InU16(b, at + kTextColor), bg = InU16(b, at + kTextBackColor);
      const uint16_t shadow = InU16(b, at + kTextShadowColor);
      auto textRecord = [&](int32_t x, int32_t y, uint8_t colourByte) {
        int32_t cx, cy;
        corner(x, y, cx, cy);
        out.u16(kFigText);
        for (int32_t q : {x, y, cx, cy}) out.u16(uint16_t(q));
        out.u8(colourByte);
        out.u8(uint8_t((InU16(b, at + kTextCalculate) << 4) | dir));
        out.u8(uint8_t(h));
        out.u8(uint8_t(v));
        out.u8(uint8_t(length));
        out.bytes(b.subspan(at + kTextChars, length));
      };
      // The text record carries a single colour, so the back colour becomes a rectangle of its
      // own. It is written before the shadow and the text, so that they overlay it.
      if (bg != 0 && colour != 0) {
        int32_t cx, cy;
        corner(x1, y1, cx, cy);
        out.u16(kFigRectangle);
        out.u32(uint32_t(Colour(bg)) << 8 | uint32_t(Colour(bg)) << 16);
        for (int32_t q : {x1, y1, cx, cy}) out.u16(uint16_t(q));
        out.u8(0);
        ++delta;
      }
      if (shadow != 0) {
        textRecord(x1 + 1, y1 + 1, uint8_t(Colour(shadow)));
        ++delta;
        std::string name = InText(b, at + kTextChars, length);
        std::string text = "Text[" + name + "] shadow was realized overlaying two text elements.(WL104)";
        DrawingWarning(src, text.c_str());
      }
      uint8_t colourByte = uint8_t(Colour(colour));
      // Colour 0 on a back colour is put into the one colour byte as the back colour plus 0x10,
      // and no rectangle is written.
      if (colour == 0 && bg != 0) colourByte = uint8_t(Colour(bg) + 0x10);
      textRecord(x1, y1, colourByte);
      return 0;
    }
    case kDrawBitmap: {
      pt(kBitmapBox, x1, y1);
      pt(kBitmapBox + ctrl_block::kRectRight, x2, y2);
      const uint16_t transparent = Colour(InU16(b, at + kBitmapColorMode));
      // Bits 0-3 hold the colour, bit 4 tells that it is not 0, bits 5-6 the calculation and bit 7
      // transparency, which leaves the calculation bits at 0. Colour 3 with calculation 2 gives
      // 0x53.
      uint8_t flag = uint8_t(transparent | (transparent != 0 ? 0x10 : 0));
      if (InU16(b, at + kBitmapTransparent) != 0)
        flag |= 0x80;
      else
        flag |= uint8_t((InU16(b, at + kBitmapCalculate) & 3) << 5);
      out.u16(kFigBitmap);
      for (int32_t q : {x1, y1, x2, y2}) out.u16(uint16_t(q));
      out.u8(flag);
      out.fixedString(InText(b, at + kBitmapName, kMemberNameSize).substr(0, 8), 9);
      return 0;
    }
    case kDrawTexture:
      if (src.mode == 1) return -1;  // a texture inside a texture
      UngroupTexture(src, at, 0, delta);
      return 0;
    default: return -1;
  }
}

// Mode 0 takes tiles, gaps and box from the texture record at byte at; mode 1 ignores at and lays
// the part area's own texture as a single tile over the whole area. Errors go to the writer's
// status, and the records already written stay in the output.
void PacWriter::UngroupTexture(const DrawingSource& src, size_t at, int mode, int16_t& delta) {
  std::span<const uint8_t> b = src.bytes;
  int columns = 1, rows = 1, rotation = 0;
  int32_t gx = 0, gy = 0, x1 = 0, y1 = 0, x2 = partArea.width - 1, y2 = partArea.height - 1;
  bool stretch = false;
  std::string name = partArea.texture;
  if (mode == 0) {
    columns = InU16(b, at + kTextureReamX);
    rows = InU16(b, at + kTextureReamY);
    gx = S16(b, at + kTextureGapX);
    gy = S16(b, at + kTextureGapY);
    rotation = b[at + kTextureRotation] & 3;
    stretch = b[at + kTextureTrace] != 0;
    x1 = S16(b, at + kTextureBox + ctrl_block::kRectLeft);
    y1 = S16(b, at + kTextureBox + ctrl_block::kRectTop);
    x2 = S16(b, at + kTextureBox + ctrl_block::kRectRight);
    y2 = S16(b, at + kTextureBox + ctrl_block::kRectBottom);
    name = InText(b, at + kTextureName, kMemberNameSize);
    // The texture's own record is not written, so it leaves the count; mode 1 has no such record.
    --delta;
  }
  session.LogF("Screen[%s].Parts[%s] : Texture[%s.TEX] was ungrouped.(WL102)\n", screenName.c_str(),
               partName.c_str(), name.c_str());
  Warn();
  if (AccessKindFile(session, kKindTextureFile, name.c_str()) != 0) {
    session.LogF("Texture[%s.TEX] does not exist.(EL030)\n", name.c_str());
    LogKindFileWhy(session, kKindTextureFile, name.c_str());
    FailStatus();
    return;
  }
  auto file = ReadKindFile(session, kKindTextureFile, name.c_str());
  // The drawings block has a 16-byte header with its length at byte 4 and its element count at
  // byte 8. The size test comes first because the subtraction after it would wrap on a shorter
  // file.
  if (!file || file->size() < kTextureDrawings + 16 ||
      InU32(*file, kTextureDrawings + 4) > file->size() - kTextureDrawings - 16) {
    session.LogF("Texture[%s.TEX] corrupted.(EL031)\n", name.c_str());
    LogKindFileWhy(session, kKindTextureFile, name.c_str(), "its drawings run past its end");
    FailStatus();
    return;
  }
  const plat::Bytes& tex = *file;
  const uint16_t count = InU16(tex, kTextureDrawings + 8);
  const size_t first = kTextureDrawings + 16;
  const size_t end = first + InU32(tex, kTextureDrawings + 4);
  const int32_t tw = InU16(tex, 270), th = InU16(tex, 272);
  // The file's elements are converted anew for each tile: 2 rows of 3 columns with 4 elements
  // write at least 24 records.
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      TextureTile tile = SetupTextureTile(tw, th, x1, y1, x2, y2, gx, gy, j, i, rotation, stretch);
      // inner points to the tile of this pass and must not outlive it. Its mode 1 turns on the
      // transformation and makes a nested texture an error.
      DrawingSource inner{tex, 1, &tile, name};
      size_t p = first;
      for (uint16_t k = 0; k < count; ++k) {
        size_t size = 0;
        if (ConvertDrawing(inner, p, end, size, delta) != 0) {
          // The texture file that holds the element is named behind the message.
          session.LogF("The creating was stopped because of finding an invalid drawing element.(EL003) Texture[%s.TEX]\n",
                       name.c_str());
          FailStatus();
          return;
        }
        p += size;
        // One for the element itself; ConvertDrawing has already added any extra records, such as
        // a shadow.
        ++delta;
      }
    }
  }
}

TextureTile SetupTextureTile(int32_t tw, int32_t th, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t gx, int32_t gy, int column, int row, int rotation,
                             bool stretch) {
  TextureTile t;
  t.tw = tw;
  t.th = th;
  // Box edges are inclusive and tiles repeat at cell size plus gap. A box from 10 to 49 with gap 5
  // is 40 wide, so column 2 runs from 100 to 139.
  t.cw = x2 - x1 + 1;
  t.ch = y2 - y1 + 1;
  t.ox = x1 + (t.cw + gx) * column;
  t.oy = y1 + (t.ch + gy) * row;
  t.ex = x2 + (t.cw + gx) * column;
  t.ey = y2 + (t.ch + gy) * row;
  t.rotation = rotation & 3;
  t.stretch = stretch;
  if (!stretch) {
    // A texture smaller than its tile is centred in it.
    if (tw < t.cw) {
      t.ox += (t.cw - tw) / 2;
      t.ex -= (t.cw - tw) / 2;
    }
    if (th < t.ch) {
      t.oy += (t.ch - th) / 2;
      t.ey -= (t.ch - th) / 2;
    }
  }
  return t;
}

// Turns the point within the texture first, then places it in the tile. Near and far edges (nx,
// ny, fx, fy) follow the turn, since stretching measures from them.
void TransformTexturePoint(const TextureTile& tile, int32_t& x, int32_t& y) {
  int32_t tw = tile.tw, th = tile.th;
  int32_t nx = 0, ny = 0, fx = tw - 1, fy = th - 1;
  const int32_t snx = nx, sny = ny, sfx = fx, sfy = fy;
  switch (tile.rotation) {
    case 1: {
      // A quarter turn clockwise, y growing downward. Without stretching, d keeps the texture's
      // centre in place: for 40 by 20, d is -10 and the point 0,0 goes to 29,-10.
      const int32_t d = (th - tw) / 2;
      const int32_t ox = x, oy = y;
      if (tile.stretch) {
        x = -oy;
        y = ox;
        nx = -sfy;
        fx = sny;
        fy = sfx;
      } else {
        x = -oy + sfy - d;
        y = ox + d;
      }
      // Width and height change places, so that the scaling below divides by the turned texture's
      // size.
      std::swap(tw, th);
      break;
    }
    case 2:
      if (tile.stretch) {
        x = -x;
        y = -y;
        nx = -sfx;
        ny = -sfy;
        fx = snx;
        fy = sny;
      } else {
        x = -x + sfx;
        y = -y + sfy;
      }
      break;
    case 3: {
      // The quarter turn the other way: for 40 by 20, d is 10 and the point 0,0 goes to 10,29.
      const int32_t d = (tw - th) / 2;
      const int32_t ox = x, oy = y;
      if (tile.stretch) {
        x = oy;
        y = -ox;
        ny = -sfx;
        fx = sfy;
        fy = snx;
      } else {
        x = oy + d;
        y = -ox + sfx - d;
      }
      std::swap(tw, th);
      break;
    }
    default: break;
  }
  // Stretching scales the near half from the near edge and the far half from the far edge, so both
  // edges meet the cell exactly. For size 20 in a cell from 100 to 139, 0 gives 100, 9 gives 118,
  // 10 gives 121 and 19 gives 139; scaled from the near edge alone, 19 would stop at 138.
  auto place = [&](int32_t v, int32_t size, int32_t cell, int32_t o, int32_t e, int32_t n, int32_t f) {
    if (!tile.stretch || size == 0) return v + o;
    const int32_t d = v - n;
    if (d < size / 2) return cell * d / size + o;
    return (v - f) * cell / size + e;
  };
  x = place(x, tw, tile.cw, tile.ox, tile.ex, nx, fx);
  y = place(y, th, tile.ch, tile.oy, tile.ey, ny, fy);
}

}  // namespace kiltrum::screens
