// Drawing elements of screens, parts and texture files become the panel's figure records.
#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

// A box as left, top, right and bottom words from byte to.
void SetBox(PanelRecord& f, size_t to, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Coordinates are cut to their low 16 bits, so negative ones are stored as two's complement.
  f.U16(to + ctrl_block::kRectLeft, uint16_t(x1));
  f.U16(to + ctrl_block::kRectTop, uint16_t(y1));
  f.U16(to + ctrl_block::kRectRight, uint16_t(x2));
  f.U16(to + ctrl_block::kRectBottom, uint16_t(y2));
}

// Reads fields relative to the start of one record in pad. It holds a reference, so later changes
// to pad's bytes are seen, and it does no bounds check: the caller must first make sure that the
// record lies within pad.
struct Reader {
  const plat::Bytes& pad;
  size_t at;
  uint16_t U16(size_t o) const { return plat::LoadU16(pad.data() + at + o, plat::Endian::Little); }
  // Coordinates are signed words, so 0xFFFF reads as -1.
  int32_t I16(size_t o) const { return int16_t(U16(o)); }
  uint8_t U8(size_t o) const { return pad[at + o]; }
};

}  // namespace

// Maps a colour index to the panel's value. On projects with one colour bit, 0 stays 0, odd
// indexes become 15 and other even ones 7; panel models 410 to 419 use 1 and 2 instead. Index 6
// thus gives 7 or 2. Other projects, or a session without a project, keep the low byte of the
// index.
uint8_t PobConverter::Colour(uint32_t index) const {
  const MKC_PROJ* p = session.project;
  if (p && p->colorBits == 1) {
    if (index == 0) return 0;
    const bool small = session.modelExtension && session.modelExtension->panelModel >= 410 &&
                       session.modelExtension->panelModel <= 419;
    if (index & 1) return small ? 1 : 15;
    return small ? 2 : 7;
  }
  return uint8_t(index);
}

// Turns a point by a quarter on vertical projects and leaves it alone otherwise. With rotationBase
// 239, (10, 20) becomes (219, 10). Calling it twice turns twice, so callers pass a coordinate
// through here once.
void PobConverter::RotatePoint(int32_t& x, int32_t& y) const {
  if (!vertical) return;
  int32_t nx = rotationBase - y;
  y = x;
  x = nx;
}

// swapPair: 0 none, else the offset of the two bytes that a little-endian panel exchanges.
void PobConverter::AppendFigure(PanelRecord& r, bool shape, int swapPair) {
  // The record is changed in place, so its bytes are in panel order after the call and it must not
  // be appended again.
  plat::Bytes& b = r.bytes();
  if (littleEndian) {
    // Marker and kind are written as single bytes, so a little-endian panel needs the pair
    // exchanged here. Attributes are repacked for shapes alone; text, bitmap and texture records
    // pass false.
    std::swap(b[pob_shape::kMarker], b[pob_shape::kKind]);
    if (swapPair) std::swap(b[size_t(swapPair)], b[size_t(swapPair) + 1]);
    if (shape) b[pob_shape::kAttributes] = RepackFigureAttributes(b[pob_shape::kAttributes]);
  }
  sections[kSecFigures].insert(sections[kSecFigures].end(), b.begin(), b.end());
}

// Writes the background as ordinary figures ahead of the drawing elements: a filled rectangle when
// the colour is not 0, then a texture when one is named. Both may apply, and figures rises by one
// for each.
void PobConverter::AddBackgroundFigures(const DrawingContext& c, uint16_t& figures) {
  int32_t x1 = 0, y1 = 0, x2 = c.widthLess1, y2 = c.heightLess1;
  if (vertical) {
    // Rotating the corners would exchange left and right, so the old bottom becomes the new left.
    // With rotationBase 239 and a box of 320 by 240 dots, the result runs from (0, 0) to (239,
    // 319).
    int32_t l = rotationBase - y2, t = x1, r = rotationBase - y1, b = x2;
    x1 = l, y1 = t, x2 = r, y2 = b;
  }
  if (c.colour != 0) {
    PanelRecord f(16, panel);
    f.U8(pob_shape::kMarker, 1);
    f.U8(pob_shape::kKind, 3);
    uint8_t colour = Colour(c.colour);
    f.U8(pob_shape::kFill, colour);
    f.U8(pob_shape::kBack, colour);
    f.U8(pob_shape::kPen, colour);
    SetBox(f, pob_shape::kFirstPoint, x1, y1, x2, y2);
    AppendFigure(f, true, 0);
    ++figures;
  }
  if (!c.texture.empty()) {
    namespace out = pob_texture_shape;
    PanelRecord f(out::kSize, panel);
    f.U8(pob_shape::kMarker, 1);
    f.U8(pob_shape::kKind, 13);
    f.U16(out::kColumns, 1);
    f.U16(out::kRows, 1);
    // 4 is what the mode formula of drawn textures yields for rotation 0 and trace 1.
    f.U8(out::kMode, 4);
    SetBox(f, out::kBox, x1, y1, x2, y2);
    f.U16(out::kNumberSlot, 0xFFFF);
    // Taken before AppendFigure, while the section's size is still the offset at which this record
    // will start.
    uint32_t position = uint32_t(sections[kSecFigures].size() + out::kNumberSlot);
    AppendFigure(f, false, 0);
    // The texture's number is not known here, so the list receives the name, the position of the
    // number's word and the part. textureRefCount has to rise with each entry.
    PanelRecord ref(pob_name_ref::kSize, panel);
    ref.Text(pob_name_ref::kName, c.texture, pob_name_ref::kNameSize);
    ref.U32(pob_name_ref::kPosition, position);
    ref.Text(pob_name_ref::kPart, partName, pob_name_ref::kPartSize);
    ref.U16(pob_name_ref::kLast, 0xFFFF);
    plat::Bytes& list = sections[kSecTextureRefs];
    list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
    ++textureRefCount;
    ++figures;
  }
}

// Converts one block of drawing elements at cursor and moves cursor behind it. Returns 1 when
// figures were written and a bitmap is among them, 0 for figures without a bitmap, 2 when there
// are none, and -1 on failure. A failure leaves the figures appended so far in the section.
int16_t PobConverter::ConvertDrawingElementsPob(int mode, const DrawingContext& context) {
  uint32_t body = 0, count = 0;
  if (!ReadBlock(cursor, body, count)) {
    ReportDamagedFile();
    return -1;
  }
  const size_t headerAt = cursor;
  // The block is a header of 16 bytes followed by body bytes of elements. The end bounds each
  // element and is also where cursor goes, whatever the sizes of the elements add up to.
  const size_t end = cursor + 16 + body;
  uint16_t figures = 0;
  bool bitmap = false;
  AddBackgroundFigures(context, figures);
  size_t at = cursor + 16;
  for (uint32_t i = 0; i < count; ++i) {
    size_t size = 0;
    int16_t rc = ConvertOneDrawing(at, end, mode, figures, bitmap, size);
    if (rc < 0) return -1;
    // ConvertOneDrawing has checked that size is not 0 and does not reach past end, so the loop
    // moves forward and stays inside the block.
    at += size;
  }
  cursor = end;
  // The header in pad receives the number of figures, which can differ from the number of
  // elements: backgrounds and text shadows add to it.
  plat::StoreU32(pad.data() + headerAt + 8, figures, plat::Endian::Little);
  static const uint8_t kTerminator[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  plat::Bytes& out = sections[kSecFigures];
  if (figures != 0) {
    out.insert(out.end(), kTerminator, kTerminator + 4);
    return bitmap ? 1 : 0;
  }
  // Without figures the terminator is still written in mode 1; in other modes the section gains
  // nothing.
  if (mode == 1) out.insert(out.end(), kTerminator, kTerminator + 4);
  return 2;
}

// Converts the element at byte at and sets size for the caller's step to the next one. It first
// checks that the element fits, then prepares the colours and attributes that several shapes
// share, and lastly builds the figure for its type. Undefined types and truncated elements return
// -1.
int16_t PobConverter::ConvertOneDrawing(size_t at, size_t end, int mode, uint16_t& figures,
                                        bool& bitmap, size_t& size) {
  Reader r{pad, at};
  const size_t available = end > at ? end - at : 0;
  // The type word alone takes two bytes, so less than that cannot be examined.
  if (available < 2) {
    ReportDamagedFile();
    return -1;
  }
  // 0 for an undefined type; the counts of the sized types read as 0 beyond the available bytes.
  size = GetDrawingRecordSize(RecordView(pad.data() + at, available));
  if (size == 0) {
    // The file that holds the element is named behind the message.
    if (!textureName.empty())
      Log("The creating was stopped because of finding an invalid drawing element.(EL003) Texture[%s.TEX]\n",
          textureName.c_str());
    else
      Log("The creating was stopped because of finding an invalid drawing element.(EL003)\n");
    status = -1;
    return -1;
  }
  // The field reads below have no bounds check of their own and rely on this test.
  if (size > available) {
    ReportDamagedFile();
    return -1;
  }
  namespace out = pob_shape;
  const uint16_t type = r.U16(kRecordType);
  const uint8_t pen = Colour(r.U16(kDrawPenColor));
  const uint16_t style = r.U16(kDrawPenStyle), width = r.U16(kDrawPenWidth), pattern = r.U16(kDrawTile);
  const uint8_t fill = Colour(r.U16(kDrawFillColor)), back = Colour(r.U16(kDrawBackColor));
  // Style goes to bits 0 and 1, bits 1 and 2 of the width to bits 2 and 3, and the pattern to the
  // upper four. Style 1, width 4 and pattern 3 give 0x39.
  const uint8_t attributes =
      uint8_t((style & 3) | (((width & 6) >> 1) << 2) | ((pattern & 15) << 4));
  // True when the interior would paint nothing: both colours are 0, or the one that pattern 0 or 1
  // uses is 0. Arcs and polylines keep their own link ends in that case. The test uses the colours
  // after Colour has mapped them.
  const bool drawsNothing =
      (fill == 0 && back == 0) || (pattern == 0 && back == 0) || (pattern == 1 && fill == 0);
  // Steps of 30 degrees go to bits 2 and 3: 30 gives 0, 60 gives 4 and 90 gives 8. Angle 0 gives
  // -1 & 12, which is 12.
  const uint8_t lineEnds = uint8_t((((r.U16(kDrawArrowAngle) / 30) * 4 - 1) & 12));
  // A point of the record: x and y words from byte from.
  auto x = [&](size_t from) { return r.I16(from + ctrl_block::kPointX); };
  auto y = [&](size_t from) { return r.I16(from + ctrl_block::kPointY); };

  // Fills the bytes that the shapes have in common. Cases that need other values for some of them,
  // such as lines and fills, overwrite them after this call.
  auto head = [&](PanelRecord& f, unsigned kind) {
    f.U8(out::kMarker, 1);
    f.U8(out::kKind, kind);
    f.U8(out::kFill, fill);
    f.U8(out::kBack, back);
    f.U8(out::kPen, pen);
    f.U8(out::kAttributes, attributes);
  };
  // px and py are copies, so the caller's coordinates stay unrotated and can be used for further
  // arithmetic.
  auto point = [&](PanelRecord& f, size_t to, int32_t px, int32_t py) {
    RotatePoint(px, py);
    f.U16(to, uint16_t(px));
    f.U16(to + out::kPointY, uint16_t(py));
  };
  auto box = [&](PanelRecord& f, size_t to, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (vertical) {
      // Same turn as for the background: the corners are picked anew so that left stays below
      // right.
      int32_t l = rotationBase - y2, t = x1, rr = rotationBase - y1, b = x2;
      x1 = l, y1 = t, x2 = rr, y2 = b;
    }
    SetBox(f, to, x1, y1, x2, y2);
  };
  // Centre and radii of a bounding box; circles and arcs rotate the centre and swap the radii.
  auto round = [&](PanelRecord& f, int32_t& rx, int32_t& ry) {
    int32_t x1 = x(kDrawBox), y1 = y(kDrawBox), x2 = x(kDrawBoxEnd), y2 = y(kDrawBoxEnd);
    int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // A box from 10 to 30 has its centre at 20 and a radius of 20 / 2 + 1 = 11.
    rx = (x2 - x1) / 2 + 1;
    ry = (y2 - y1) / 2 + 1;
    if (vertical) std::swap(rx, ry);
    point(f, out::kFirstPoint, cx, cy);
    f.U16(out::kRadiusX, uint16_t(rx));
    f.U16(out::kRadiusY, uint16_t(ry));
  };

  switch (type) {
    case kDrawLine: {
      int32_t x1 = x(kLineStart), y1 = y(kLineStart), x2 = x(kLineEnd), y2 = y(kLineEnd);
      // A line whose ends coincide becomes a point, a shorter record of kind 0 without arrow
      // fields or a second point.
      const bool isPoint = x1 == x2 && y1 == y2;
      PanelRecord f(isPoint ? 12 : 16, panel);
      head(f, isPoint ? 0 : 2);
      // Must follow head, which has just stored the element's fill and back colours: a line is
      // drawn in its pen colour.
      f.U8(out::kFill, pen);
      f.U8(out::kBack, 0);
      point(f, out::kFirstPoint, x1, y1);
      if (!isPoint) {
        f.U8(out::kShapeFlags, ((r.U16(kDrawArrowPos) & 15) << 4) | lineEnds);
        f.U8(out::kArrowLength, r.U8(kDrawArrowLength));
        point(f, out::kSecondPoint, x2, y2);
      }
      // The flags and the byte behind them are written singly, so a little-endian panel needs them
      // exchanged; a point has no such pair.
      AppendFigure(f, true, isPoint ? 0 : int(out::kShapeFlags));
      break;
    }
    case kDrawFill: {
      PanelRecord f(12, panel);
      head(f, 1);
      // Replaces the shared attributes, since a fill uses the pattern without line style and
      // width.
      f.U8(out::kAttributes, (pattern & 15) << 4);
      point(f, out::kFirstPoint, x(kFillSeed), y(kFillSeed));
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawRect: {
      PanelRecord f(16, panel);
      head(f, 3);
      f.U16(out::kShapeFlags, r.U16(kDrawResolution));
      box(f, out::kFirstPoint, x(kDrawBox), y(kDrawBox), x(kDrawBoxEnd), y(kDrawBoxEnd));
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawParallelogram: {
      PanelRecord f(24, panel);
      head(f, 4);
      int32_t px[3], py[3];
      for (size_t k = 0; k < 3; ++k) {
        const size_t from = kParallelogramP0 + ctrl_block::kPointEntrySize * k;
        px[k] = x(from);
        py[k] = y(from);
        point(f, out::kFirstPoint + out::kPointSize * k, px[k], py[k]);
      }
      // The element holds three corners and the panel wants four. The last is p0 + p1 - p2: (0,
      // 0), (10, 5) and (10, 0) give (0, 5). It is computed from unrotated corners, and point
      // turns it afterwards.
      point(f, out::kParallelogramLast, px[0] + px[1] - px[2], py[0] + py[1] - py[2]);
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawEllipse: {
      PanelRecord f(16, panel);
      int32_t rx = 0, ry = 0;
      round(f, rx, ry);
      // Equal radii make a circle, kind 5, others an ellipse, kind 7, so round has to run before
      // head. Arcs choose between 6 and 8 in the same way.
      head(f, rx == ry ? 5 : 7);
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawArc: {
      PanelRecord f(24, panel);
      int32_t rx = 0, ry = 0;
      round(f, rx, ry);
      head(f, rx == ry ? 6 : 8);
      // An arc with a painted interior gets 1 whatever the element says; otherwise its link ends
      // are kept.
      f.U8(out::kShapeFlags, drawsNothing ? r.U8(kDrawLinkEnds) : 1);
      point(f, out::kArcStart, x(kArcStart), y(kArcStart));
      point(f, out::kArcEnd, x(kArcEnd), y(kArcEnd));
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawPolyline:
    case kDrawSpline: {
      const size_t n = r.U16(kDrawCount);
      // The record grows with the number of points. The size check above has already covered the n
      // points of the element.
      PanelRecord f(out::kLinePoints + out::kPointSize * n, panel);
      head(f, type == kDrawPolyline ? 9 : 10);
      f.U8(out::kShapeFlags, drawsNothing ? r.U8(kDrawLinkEnds) : 1);
      // Arrow positions go to the upper four bits and are dropped when the interior is painted.
      // The arrow angle stays in bits 2 and 3, the resolution in bits 0 and 1.
      f.U8(out::kLineStyle, (drawsNothing ? (r.U16(kDrawArrowPos) & 15) << 4 : 0) | lineEnds |
                                (r.U16(kDrawResolution) & 3));
      f.U8(out::kLineArrowLength, r.U8(kDrawArrowLength));
      f.U16(out::kLineCount, uint16_t(n));
      for (size_t k = 0; k < n; ++k) {
        const size_t from = kDrawPoints + ctrl_block::kPointEntrySize * k;
        point(f, out::kLinePoints + out::kPointSize * k, x(from), y(from));
      }
      AppendFigure(f, true, int(out::kLineStyle));
      break;
    }
    case kDrawText: {
      namespace text_out = pob_text_shape;
      const size_t length = r.U16(kTextByteCount);
      // Rounds the record up to a multiple of four bytes: 17 becomes 20.
      const size_t recordSize = (text_out::kChars + length + 3) / 4 * 4;
      const uint8_t shadow = Colour(r.U16(kTextShadowColor));
      uint8_t sizeX = r.U8(kTextXScale), sizeY = r.U8(kTextYScale);
      // A vertical scale word of 5 is a special case with its own pair of size bytes.
      if (r.U16(kTextYScale) == 5) sizeX = 0, sizeY = 0x81;
      uint8_t direction = uint8_t(r.U16(kTextCalculate) * 16 + r.U16(kTextDirection));
      // Adds a quarter turn, and the mask wraps it within the low two bits while keeping the upper
      // four: 0x13 becomes 0x10.
      if (vertical) direction = uint8_t((direction + 1) & 0xF3);
      auto text = [&](int32_t tx, int32_t ty, uint8_t c6, uint8_t c7) {
        PanelRecord f(recordSize, panel);
        f.U8(out::kMarker, 1);
        f.U8(out::kKind, 11);
        RotatePoint(tx, ty);
        f.U16(text_out::kX, uint16_t(tx));
        f.U16(text_out::kY, uint16_t(ty));
        f.U8(text_out::kColor, c6);
        f.U8(text_out::kBackColor, c7);
        f.U8(text_out::kScaleX, sizeX);
        f.U8(text_out::kScaleY, sizeY);
        f.U8(text_out::kDirection, direction);
        f.U8(text_out::kLength, length);
        // Copies at most 255 characters from pad.
        std::copy_n(pad.begin() + std::ptrdiff_t(at + kTextChars), std::min<size_t>(length, 255),
                    f.bytes().begin() + text_out::kChars);
        AppendFigure(f, false, 0);
      };
      const int32_t ax = x(kTextAnchor), ay = y(kTextAnchor);
      if (shadow != 0) {
        // The shadow is written first, one dot right and down, and carries the back colour; the
        // text follows with back colour 0. The offset is applied before the rotation, so it turns
        // with the text.
        text(ax + 1, ay + 1, shadow, Colour(r.U16(kTextBackColor)));
        text(ax, ay, Colour(r.U16(kTextColor)), 0);
        // Counts the second figure; the increment at the end of the method counts the first.
        ++figures;
      } else {
        text(ax, ay, Colour(r.U16(kTextColor)), Colour(r.U16(kTextBackColor)));
      }
      break;
    }
    case kDrawBitmap: {
      namespace bitmap_out = pob_bitmap_shape;
      const size_t left = kBitmapBox + ctrl_block::kRectLeft, top = kBitmapBox + ctrl_block::kRectTop;
      const size_t bottom = kBitmapBox + ctrl_block::kRectBottom;
      if (vertical) {
        // The three words are read before the first store, because left is overwritten at once.
        // The turned position goes back into pad, and r sees it there when the figure is filled
        // below. Converting the same bytes again would turn them twice.
        int32_t x1 = r.I16(left), y1 = r.I16(top), y2 = r.I16(bottom);
        plat::StoreU16(pad.data() + at + left, uint16_t(rotationBase - y2), plat::Endian::Little);
        plat::StoreU16(pad.data() + at + top, uint16_t(x1), plat::Endian::Little);
        plat::StoreU16(pad.data() + at + bottom, uint16_t(y1), plat::Endian::Little);
      }
      PanelRecord f(bitmap_out::kSize, panel);
      f.U8(out::kMarker, 1);
      f.U8(out::kKind, 12);
      f.U16(bitmap_out::kX, r.U16(left));
      f.U16(bitmap_out::kY, r.U16(top));
      const uint16_t mode12 = r.U16(kBitmapColorMode);
      // Transparent bitmaps put 4 into the top three bits, others their calculate value; 0x10 is
      // added for a colour mode other than 0. Calculate 2 with mode 1 gives 0x51.
      f.U8(bitmap_out::kMode, ((r.U16(kBitmapTransparent) != 0 ? 4 : r.U16(kBitmapCalculate)) << 5) |
                                  (mode12 != 0 ? 0x10 : 0) | (mode12 & 0xFF));
      std::string name =
          FieldText(reinterpret_cast<const char*>(pad.data() + at + kBitmapName), kMemberNameSize);
      const uint32_t position = uint32_t(sections[kSecFigures].size() + bitmap_out::kNumber);
      // Mode 0 leaves the number open and lists the name with the position to fill. Other modes
      // number the bitmap at once and list each name once.
      if (mode == 0) {
        f.U32(bitmap_out::kNumber, 0xFFFFFFFF);
        PanelRecord ref(pob_bitmap_ref::kSize, panel);
        ref.Text(pob_bitmap_ref::kName, name, pob_bitmap_ref::kNameSize);
        ref.U32(pob_bitmap_ref::kPosition, position);
        plat::Bytes& list = sections[kSecBitmapRefs];
        list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
        ++bitmapRefCount;
      } else {
        f.U32(bitmap_out::kNumber, BitmapNumber(name));
      }
      AppendFigure(f, false, 0);
      bitmap = true;
      break;
    }
    case kDrawTexture: {
      namespace texture_out = pob_texture_shape;
      int32_t columns = r.U16(kTextureReamX), rows = r.U16(kTextureReamY), columnGap = r.U16(kTextureGapX),
              rowGap = r.U16(kTextureGapY);
      int32_t x1 = r.I16(kTextureBox + ctrl_block::kRectLeft), y1 = r.I16(kTextureBox + ctrl_block::kRectTop),
              x2 = r.I16(kTextureBox + ctrl_block::kRectRight),
              y2 = r.I16(kTextureBox + ctrl_block::kRectBottom);
      if (vertical) {
        // The words keep the low bits, whatever size the ream's fields give.
        int32_t tlx = int32_t(uint32_t(int64_t{rotationBase} - y2 - int64_t{rowGap + (y2 - y1) + 1} * (rows - 1)));
        int32_t nx1 = tlx, ny1 = x1, nx2 = tlx + (y2 - y1), ny2 = x2;
        x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
        // Rows run across after the turn, so counts and gaps change places.
        std::swap(columns, rows);
        std::swap(columnGap, rowGap);
      }
      PanelRecord f(texture_out::kSize, panel);
      f.U8(out::kMarker, 1);
      f.U8(out::kKind, 13);
      f.U16(texture_out::kColumns, uint16_t(columns));
      f.U16(texture_out::kRows, uint16_t(rows));
      f.U16(texture_out::kGapX, uint16_t(columnGap));
      f.U16(texture_out::kGapY, uint16_t(rowGap));
      f.U8(texture_out::kMode, (r.U8(kTextureRotation) & 3) + 4 * r.U8(kTextureTrace));
      SetBox(f, texture_out::kBox, x1, y1, x2, y2);
      f.U16(texture_out::kNumberSlot, 0xFFFF);
      const uint32_t position = uint32_t(sections[kSecFigures].size() + texture_out::kNumberSlot);
      AppendFigure(f, false, 0);
      PanelRecord ref(pob_name_ref::kSize, panel);
      ref.Text(pob_name_ref::kName,
               FieldText(reinterpret_cast<const char*>(pad.data() + at + kTextureName), kMemberNameSize),
               pob_name_ref::kNameSize);
      ref.U32(pob_name_ref::kPosition, position);
      ref.Text(pob_name_ref::kPart, partName, pob_name_ref::kPartSize);
      ref.U16(pob_name_ref::kLast, 0xFFFF);
      plat::Bytes& list = sections[kSecTextureRefs];
      list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
      ++textureRefCount;
      break;
    }
    default: break;
  }
  ++figures;
  return 0;
}

// Returns the number of a bitmap name, compared without regard to case. A new name takes the
// current size of bitmapNames as its number, so numbers run on from 0, and it is added to the
// table in the section. A known name adds nothing, so repeated use of one bitmap shares a single
// entry.
uint32_t PobConverter::BitmapNumber(const std::string& name) {
  for (const auto& [number, known] : bitmapNames)
    if (plat::EqualsNoCase(known, name)) return number;
  uint16_t number = uint16_t(bitmapNames.size());
  bitmapNames.emplace_back(number, name);
  // The name table of texture files: {u16 number, name}, counted like the reference list.
  PanelRecord entry(pob_bitmap_ref::kEntrySize, panel);
  entry.U16(pob_bitmap_ref::kEntryNumber, number);
  entry.Text(pob_bitmap_ref::kEntryName, name, pob_bitmap_ref::kNameSize);

  plat::Bytes& list = sections[kSecBitmapRefs];
  list.insert(list.end(), entry.bytes().begin(), entry.bytes().end());
  ++bitmapRefCount;
  return number;
}

}  // namespace kiltrum::screens
