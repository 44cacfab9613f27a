/*
 * Converts one drawing figure or one control of the earlier format, read from a byte stream, into
 * the bytes of a current record. Both entry points read a 16-bit type, make sure the whole body is
 * there, then build a Mapper, whose type and length words are filled at once, and let the branch
 * for that type move fields across. A refused type, a short body or a count out of range gives an
 * empty record with kErrConvert. The order inside a branch matters: monochrome reduction and data
 * type correction read back values from the record being built, so they follow the steps that
 * store them.
 */
#include "restore/earlier_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "model/control_record.h"
#include "model/dbcs_map.h"
#include "model/drawing_record.h"
#include "model/pac_codes.h"
#include "model/record_fields.h"

namespace draxel {

// Changes the bytes in place and hands back no new length, so callers go on using the count they
// had before, as the text figure does with kTextByteCount.
void MapEarlierText(uint8_t* text, size_t length) {
  MapDoubleByteText(reinterpret_cast<char*>(text), length);
}

namespace {

// The limit itself is accepted: 50 points take 4 * 50 = 200 bytes after the head.
constexpr int kMaxPolyPoints = 50;

// Reduces a colour number to two values: 7 gives 1, 4 gives 2, and 0 also gives 2. Results 1 and 2
// map to themselves, so a second pass changes nothing.
uint16_t OddEven(uint16_t v) { return (v & 1) ? 1 : 2; }
// Takes four bits starting at bit shift: 0xA3F1 with shift 8 gives 3.
uint16_t Nibble(uint32_t v, int shift) { return uint16_t((v >> shift) & 0xF); }

// One earlier record body (e) and the current record being built (c). Reads and writes outside
// either buffer are dropped by the record access helpers, so a table slip cannot overrun.
class Mapper {
 public:
  // The record starts zero-filled, so a field that no later step writes reads as 0, and short
  // texts end up NUL-padded. The length at offset 4 leaves out the first 8 bytes: a size of 108
  // stores 100. The size must therefore be at least 8, or the subtraction wraps.
  Mapper(std::span<const uint8_t> e, uint16_t type, size_t size) : e_(e), c_(size, 0) {
    SetRecU16(c_, 0, type);
    SetRecU32(c_, 4, uint32_t(size - 8));
  }

  uint16_t E(size_t n) const { return RecU16(e_, n); }
  // Signed reading is needed for coordinates and angles, since these go into int arithmetic before
  // being narrowed again: 0xFFFB must count as -5, not 65531.
  int16_t Es(size_t n) const { return RecI16(e_, n); }
  uint8_t Eb(size_t n) const { return n < e_.size() ? e_[n] : 0; }
  // Reads back what has already been written to the current record, so its result depends on which
  // steps have run.
  uint16_t C(size_t n) const { return RecU16(c_, n); }

  // Current bytes from c on take the earlier bytes eFrom..eTo (inclusive).
  void Copy(size_t c, size_t eFrom, size_t eTo) {
    // Because the end is inclusive, callers pass the last word's offset + 1, or the next field's
    // offset - 1. Bytes 10 to 13 make four bytes. The bytes move unchanged, so a run over several
    // fields holds only while both layouts keep those fields in the same order and width.
    for (size_t i = 0; i + eFrom <= eTo; ++i)
      if (c + i < c_.size() && eFrom + i < e_.size()) c_[c + i] = e_[eFrom + i];
  }
  // A later write to the same offset wins. Several controls rely on this by copying a run of
  // fields first and then overwriting the data type.
  void W(size_t c, uint16_t v) { SetRecU16(c_, c, v); }
  void W32(size_t c, uint32_t v) { SetRecU32(c_, c, v); }
  void Word(size_t c, size_t e) { W(c, E(e)); }
  // A zero-terminated earlier text copied with its NUL into at most n current bytes.
  void Text(size_t c, size_t e, size_t n, bool convert) {
    // Stops one byte short of n to leave room for the NUL: with n = 5, "ABCDEFG" becomes "ABCD".
    size_t len = 0;
    while (len + 1 < n && e + len < e_.size() && e_[e + len] != 0) ++len;
    // The NUL itself is not written; it is the zero already in the fresh record, so the target
    // must not have been filled before. The target needs room for n bytes from c.
    for (size_t i = 0; i < len; ++i) c_[c + i] = e_[e + i];
    if (convert) MapEarlierText(c_.data() + c, len);
  }
  void MapInPlace(size_t c, size_t n) {
    // A range that does not fit is left unmapped as a whole, not mapped in part.
    if (c + n <= c_.size()) MapEarlierText(c_.data() + c, n);
  }
  // Maps a current text of at most n bytes from c, up to its NUL.
  void MapTextInPlace(size_t c, size_t n) {
    // Measuring first keeps bytes behind the NUL as they were copied. Without a NUL all n bytes
    // are mapped.
    size_t len = 0;
    while (len < n && c + len < c_.size() && c_[c + len] != 0) ++len;
    MapInPlace(c, len);
  }
  // Colour word: each (shift, current offset) pair places one 4-bit colour.
  void Colours(size_t e, std::initializer_list<std::pair<int, size_t>> places) {
    uint16_t word = E(e);
    // With the places {0, char}, {12, tile}, {4, fore}, {8, back}, the word 0x2B41 gives char 1,
    // tile 2, fore 4 and back 11.
    for (auto [shift, c] : places) W(c, Nibble(word, shift));
  }
  // An entry of three words from one earlier colour word; a shift of -1 gives the value 1.
  void Entry(size_t c, uint16_t word, int a, int b, int d) {
    int shifts[3] = {a, b, d};
    // The shifts follow the order of the target words, not of the bits. Shifts 0, 12, -1 turn
    // 0x3005 into 5, 3, 1.
    for (int i = 0; i < 3; ++i) W(c + 2 * size_t(i), shifts[i] < 0 ? uint16_t(1) : Nibble(word, shifts[i]));
  }
  // Station and device from a 20-byte "station~device" field.
  void Device(size_t s, size_t e) {
    std::string text;
    // The field may be full without a NUL, so the loop also stops after 20 bytes and at the end of
    // the body.
    for (size_t i = 0; i < 20 && e + i < e_.size() && e_[e + i] != 0; ++i) text.push_back(char(e_[e + i]));
    // An empty field leaves station and device untouched, which means zero in a record where
    // nothing else wrote them.
    if (text.empty()) return;
    std::string station, device;
    auto tilde = text.find('~');
    if (tilde == std::string::npos) {
      device = text;  // no station part: the whole text names the device
    } else {
      // The station has four bytes and the device begins right behind it, so a longer station is
      // cut: "LINE12~D100" gives station "LINE" and device "D100". Only the first tilde splits; a
      // further one stays in the device.
      station = text.substr(0, std::min<size_t>(tilde, 4));
      device = text.substr(tilde + 1);
    }
    // No terminator is added. A station of four characters fills its field, and a shorter one
    // keeps the record's zeros behind it.
    for (size_t i = 0; i < station.size(); ++i) c_[s + i] = uint8_t(station[i]);
    SetRecText(c_, s + 4, 16, device);
  }
  // Switch-grid cells to dots inside the part whose origin is (px, py).
  void Cells(size_t c, size_t e, const RecordContext& ctx) {
    // A cell is 20 dots wide and high. The far edges add 19 to reach the last dot of their cell:
    // with px = 100, cells 2 to 3 span 2 * 20 + 100 = 140 to 3 * 20 + 100 + 19 = 179.
    W(c, uint16_t(Es(e) * 20 + ctx.px));
    W(c + 2, uint16_t(Es(e + 2) * 20 + ctx.py));
    W(c + 4, uint16_t(Es(e + 4) * 20 + ctx.px + 19));
    W(c + 6, uint16_t(Es(e + 6) * 20 + ctx.py + 19));
  }
  void Mono(const RecordContext& ctx, std::initializer_list<size_t> words, bool keepZero) {
    // A colour target keeps its colour numbers; the reduction below is for the other modes.
    if (ctx.mono == kColour) return;
    for (size_t c : words) {
      uint16_t v = C(c);
      // Without this test a 0 would turn into 2, because OddEven treats 0 as even. The switch and
      // the selector ask for zero to be kept.
      if (keepZero && v == 0) continue;
      W(c, OddEven(v));
    }
  }
  // 2 for an earlier 1; else 1 when one of the values is negative; else unchanged.
  void Sign(size_t c, std::initializer_list<size_t> floats) {
    // The type and the limits are read from the current record, so both must have been copied
    // before this runs. A type of 1 is settled first and becomes 2 even if a limit is negative.
    if (C(c) == 1) {
      W(c, 2);
      return;
    }
    // One negative limit is enough: type 0 with limits -5.0 and 20.0 becomes 1. A limit of -0.0
    // does not compare below zero and changes nothing.
    for (size_t f : floats)
      if (RecF32(c_, f) < 0.0f) {
        W(c, 1);
        return;
      }
  }

  // Moves the bytes out, so this is the last use of a Mapper.
  RecordBytes Take() { return std::move(c_); }
  RecordBytes& Record() { return c_; }

 private:
  // A view, not a copy: the bytes behind it must outlive the Mapper.
  std::span<const uint8_t> e_;
  RecordBytes c_;
};

// ---- Drawings ----

struct Attr {
  uint32_t a;
  uint16_t s() const { return uint16_t(a & 3); }
  uint16_t w() const { return uint16_t((a >> 2) & 3); }
  uint16_t paint() const { return Nibble(a, 4); }
  uint16_t line() const { return Nibble(a, 8); }
  uint16_t pattern() const { return Nibble(a, 12); }
  uint16_t back() const { return Nibble(a, 16); }
  // Closed shapes and arcs: a wide line is drawn solid.
  uint16_t S() const { return w() != 0 ? 0 : s(); }
};

// The caller chooses the style because open lines take s() as it is, while closed shapes and arcs
// take S(). The widths 0 to 3 become 1, 3, 5 and 7 dots.
void LineWords(Mapper& m, const Attr& at, uint16_t style) {
  m.W(kDrawPenColor, at.line());
  m.W(kDrawPenStyle, style);
  m.W(kDrawPenWidth, uint16_t(2 * at.w() + 1));
}

void FillWords(Mapper& m, const Attr& at) {
  // The test uses S(), not s(), so a wide line gets its fill words whatever its stored style. When
  // the test fails, tile, fill and back colour stay 0.
  if (at.S() != 0) return;
  m.W(kDrawTile, at.pattern());
  m.W(kDrawFillColor, at.line());
  m.W(kDrawBackColor, at.back());
}

void ArrowWords(Mapper& m, const Attr& at, uint8_t arrow) {
  // Indexed by bits 2 and 3 of the arrow byte; the line width then adds 5 per step. Arrow 0x54
  // with w = 1 gives position 2, angle 90 and length 10 + 5 = 15. The lowest two bits are not used
  // here; the spline reads them as its resolution.
  static const uint16_t kSizes[4] = {5, 10, 20, 0};
  m.W(kDrawArrowPos, uint16_t((arrow >> 5) & 7));
  m.W(kDrawArrowAngle, (arrow & 0x10) ? 90 : 60);
  m.W(kDrawArrowLength, uint16_t(kSizes[(arrow >> 2) & 3] + 5 * at.w()));
}

void Point(Mapper& m, size_t c, int x, int y, const RecordContext& ctx) {
  // The shift is added in int, before narrowing to 16 bits, so a negative coordinate is stored in
  // two's complement.
  if (ctx.offsetsApply) {
    x += ctx.dx;
    y += ctx.dy;
  }
  m.W(c + ctrl_block::kPointX, uint16_t(x));
  m.W(c + ctrl_block::kPointY, uint16_t(y));
}
// The earlier y word directly follows its x word.
void PointFrom(Mapper& m, size_t c, size_t e, const RecordContext& ctx) {
  Point(m, c, m.Es(e), m.Es(e + 2), ctx);
}

// Circle or ellipse: the box around the centre (4) with the radius (8, an ellipse's second at 10),
// and the circle flag in the word at 30, which the current ellipse and arc keep reserved.
void EllipseBox(Mapper& m, bool circle, const RecordContext& ctx) {
  // A circle uses the word at 8 for both radii and never reads 10. Centre (100, 50) with radius 20
  // gives the corners (80, 30) and (120, 70), before any offset from Point.
  int x = m.Es(4), y = m.Es(6), rx = m.Es(8), ry = circle ? m.Es(8) : m.Es(10);
  m.W(kDrawResolution, circle ? 1 : 0);
  Point(m, kDrawBox, x - rx, y - ry, ctx);
  Point(m, kDrawBoxEnd, x + rx, y + ry, ctx);
}

// Arrow words of a figure drawn without arrows.
void PlainArrowWords(Mapper& m) {
  m.W(kDrawArrowPos, 0);
  m.W(kDrawArrowAngle, 30);
  m.W(kDrawArrowLength, 8);
}

// Monochrome words of closed shapes (arc: the sector byte decides too).
void MonoShape(Mapper& m, const RecordContext& ctx, bool arc, uint8_t sector) {
  if (ctx.mono == kColour) return;
  // These three are reduced before the test below, which looks at the reduced back colour.
  // LineWords and FillWords must have run already.
  m.W(kDrawPenColor, OddEven(m.C(kDrawPenColor)));
  m.W(kDrawFillColor, OddEven(m.C(kDrawFillColor)));
  m.W(kDrawBackColor, OddEven(m.C(kDrawBackColor)));
  bool noPattern = m.C(kDrawTile) == 0;
  // For a closed shape without a pattern, an even back colour becomes 2 and then 0, while an odd
  // one stays 1. An unfilled shape thus goes from 0 through 2 back to 0. For an arc, a missing
  // pattern or a zero sector is enough, whatever the colour.
  if (arc ? (noPattern || sector == 0) : (noPattern && m.C(kDrawBackColor) == 2)) m.W(kDrawBackColor, 0);
}

}  // namespace

// Polyline, spline and text carry their own lengths and are handled first; the remaining figures
// have one fixed body size per type and share the check before the switch.
Converted ConvertEarlierDrawing(plat::ByteReader& r, const RecordContext& ctx) {
  uint16_t type = r.u16();
  if (!r.ok()) return {{}, kErrConvert};
  size_t size = GetFigureBodySize(type);
  if (type == kFigPolyline || type == kFigSpline) {
    // The head is 7 bytes: the attribute word at 0, the arrow byte at 4 and the point count at 5.
    // Each part is checked before it is viewed, the points only once their count is known.
    if (!r.has(7)) return {{}, kErrConvert};
    auto head = r.view(7);
    size_t n = RecU16(head, 5);
    // A count of 0 passes and gives a record without points.
    if (n > kMaxPolyPoints || !r.has(4 * n)) return {{}, kErrConvert};
    auto pts = r.view(4 * n);
    // Head and points are joined so that one set of offsets covers both, with the points starting
    // at 7. The Mapper only views this buffer, so it is declared first and lives until the record
    // is taken.
    plat::Bytes body(head.begin(), head.end());
    body.insert(body.end(), pts.begin(), pts.end());
    Attr at{RecU32(body, 0)};
    uint8_t arrow = body[4];
    Mapper m(body, type == kFigPolyline ? kDrawPolyline : kDrawSpline,
             (type == kFigPolyline ? kDrawPolylineSize : kDrawSplineSize) + 4 * n);
    LineWords(m, at, at.s());
    m.W(kDrawCount, uint16_t(n));
    ArrowWords(m, at, arrow);
    if (type == kFigSpline) m.W(kDrawResolution, arrow & 3);
    // The earlier body stores all x words and then all y words, while the current one stores
    // pairs. For n = 3, x is at 7, 9, 11 and y at 13, 15, 17.
    for (size_t i = 0; i < n; ++i)
      Point(m, kDrawPoints + ctrl_block::kPointEntrySize * i, m.Es(7 + 2 * i), m.Es(7 + 2 * n + 2 * i), ctx);
    m.Mono(ctx, {kDrawPenColor}, false);
    return {m.Take(), 0};
  }
  if (type == kFigText) {
    if (!r.has(13)) return {{}, kErrConvert};
    auto head = r.view(13);
    // The length is one byte, so a text has at most 255 bytes.
    size_t len = head[12];
    if (!r.has(len)) return {{}, kErrConvert};
    auto text = r.view(len);
    uint8_t b8 = head[8], b9 = head[9];
    // The Mapper sees just the 13 head bytes; the text is copied separately below. The record is
    // sized with len included, so that copy has its room.
    Mapper m(head, kDrawText, kDrawTextSize + len);
    m.W(kTextXScale, head[10]);
    m.W(kTextYScale, head[11]);
    // One byte holds two settings: 0x21 gives direction 1 from the low nibble and, further down,
    // calculate 2 from the high one.
    m.W(kTextDirection, Nibble(b9, 0));
    // Bit 4 decides which colour word the low nibble belongs to: 0x13 gives text colour 0 and back
    // colour 3, while 0x03 gives text colour 3 and back colour 0.
    bool back = (b8 & 0x10) != 0;
    m.W(kTextColor, back ? 0 : Nibble(b8, 0));
    m.W(kTextBackColor, back ? Nibble(b8, 0) : 0);
    m.W(kTextByteCount, uint16_t(len));
    m.W(kTextCalculate, Nibble(b9, 4));
    PointFrom(m, kTextAnchor, 0, ctx);
    PointFrom(m, kTextCorner, 4, ctx);
    std::memcpy(m.Record().data() + kTextChars, text.data(), len);
    // Mapped by count, not up to a NUL, and after the bytes are in the record.
    m.MapInPlace(kTextChars, len);
    // The back colour is reduced only if the text has one; otherwise its 0 would turn into 2. The
    // text colour is left alone.
    if (ctx.mono != kColour && back) m.W(kTextBackColor, OddEven(m.C(kTextBackColor)));
    return {m.Take(), 0};
  }
  // A size of 0 marks a type that has no fixed body here and is refused like a body that is too
  // short.
  if (size == 0 || !r.has(size)) return {{}, kErrConvert};
  auto e = r.view(size);
  Attr at{RecU32(e, 0)};
  switch (type) {
    case kFigDot: {  // a line of one point, marked in the word at 30 that the line keeps reserved
      Mapper m(e, kDrawLine, kDrawLineSize);
      LineWords(m, at, at.s());
      PlainArrowWords(m);
      m.W(kDrawResolution, 1);
      PointFrom(m, kLineStart, 4, ctx);
      PointFrom(m, kLineEnd, 4, ctx);
      m.Mono(ctx, {kDrawPenColor}, false);
      return {m.Take(), 0};
    }
    case kFigPaint: {
      Mapper m(e, kDrawFill, kDrawFillSize);
      // The pen word takes the paint nibble here, not the line nibble that LineWords would store;
      // the line nibble becomes the fill colour.
      m.W(kDrawPenColor, at.paint());
      m.W(kDrawTile, at.pattern());
      m.W(kDrawFillColor, at.line());
      m.W(kDrawBackColor, at.back());
      PointFrom(m, kFillSeed, 4, ctx);
      if (ctx.mono != kColour) {
        // Where offsets apply, the pen becomes 0 or 1 instead of 1 or 2: paint 6 gives 0 with
        // offsets and 2 without.
        m.W(kDrawPenColor, ctx.offsetsApply ? uint16_t(at.paint() & 1) : OddEven(at.paint()));
        m.W(kDrawFillColor, OddEven(m.C(kDrawFillColor)));
        m.W(kDrawBackColor, OddEven(m.C(kDrawBackColor)));
      }
      return {m.Take(), 0};
    }
    case kFigLine: {
      Mapper m(e, kDrawLine, kDrawLineSize);
      LineWords(m, at, at.s());
      ArrowWords(m, at, e[12]);
      PointFrom(m, kLineStart, 4, ctx);
      PointFrom(m, kLineEnd, 8, ctx);
      m.Mono(ctx, {kDrawPenColor}, false);
      return {m.Take(), 0};
    }
    case kFigRectangle: {
      Mapper m(e, kDrawRect, kDrawRectSize);
      LineWords(m, at, at.S());
      FillWords(m, at);
      uint8_t round = e[12];
      if (round != 0) {
        // Sides count both end dots, and abs allows the corners in either order. The rounding is
        // in tenths of the shorter side: (10, 10) to (109, 59) is 100 by 50, so round 3 gives 50 *
        // 3 / 10 = 15. The offsets would cancel out, so the raw corners serve.
        int w = std::abs(m.Es(8) - m.Es(4)) + 1, h = std::abs(m.Es(10) - m.Es(6)) + 1;
        m.W(kDrawResolution, uint16_t(std::min(w, h) * round / 10));
      }
      PointFrom(m, kDrawBox, 4, ctx);
      PointFrom(m, kDrawBoxEnd, 8, ctx);
      MonoShape(m, ctx, false, 0);
      return {m.Take(), 0};
    }
    case kFigParallelogram: {
      Mapper m(e, kDrawParallelogram, kDrawParallelogramSize);
      LineWords(m, at, at.S());
      FillWords(m, at);
      PointFrom(m, kParallelogramP0, 4, ctx);
      PointFrom(m, kParallelogramP1, 8, ctx);
      PointFrom(m, kParallelogramP2, 12, ctx);
      MonoShape(m, ctx, false, 0);
      return {m.Take(), 0};
    }
    case kFigCircle:
    case kFigEllipse: {
      Mapper m(e, kDrawEllipse, kDrawEllipseSize);
      LineWords(m, at, at.S());
      FillWords(m, at);
      EllipseBox(m, type == kFigCircle, ctx);
      MonoShape(m, ctx, false, 0);
      return {m.Take(), 0};
    }
    case kFigArc:
    case kFigEllipticArc: {
      Mapper m(e, kDrawArc, kDrawArcSize);
      uint8_t sector = e[20];
      LineWords(m, at, at.S());
      // With a zero sector the tile, fill and back words stay 0, and MonoShape clears the back
      // colour in that case too.
      if (sector != 0) FillWords(m, at);
      PlainArrowWords(m);
      m.W(kDrawLinkEnds, sector);
      EllipseBox(m, type == kFigArc, ctx);
      PointFrom(m, kArcStart, 16, ctx);  // the earlier second point comes first
      PointFrom(m, kArcEnd, 12, ctx);
      MonoShape(m, ctx, true, sector);
      return {m.Take(), 0};
    }
    case kFigBitmap: {
      Mapper m(e, kDrawBitmap, kDrawBitmapSize);
      uint8_t b = e[8];
      // Bit 7 is the transparent flag, bits 5 and 6 the calculate value, and bit 4 says whether
      // the low nibble counts as colour mode. 0xB5 gives 1, 1 and 5; without bit 4 the mode is 0.
      m.W(kBitmapTransparent, uint16_t(b >> 7));
      m.W(kBitmapColorMode, (b & 0x10) ? Nibble(b, 0) : 0);
      m.W(kBitmapCalculate, uint16_t((b >> 5) & 3));
      // A bitmap body has no attribute word: its first corner starts at 0, where the other fixed
      // figures keep their attributes.
      PointFrom(m, kBitmapBox, 0, ctx);
      PointFrom(m, kBitmapBox + ctrl_block::kRectRight, 4, ctx);
      m.Text(kBitmapName, 9, kMemberNameSize, false);

      return {m.Take(), 0};
    }
    default:
      return {{}, kErrConvert};
  }
}

// ---- Controls ----

namespace {

// The count of the counted controls, refused outside 0..127.
bool EntryCount(std::span<const uint8_t> rec, size_t e, int& n) {
  // Read as signed, so a word of 0x8000 or more is negative and refused. The count sizes the
  // record, so callers check it before they build the Mapper. 0 is valid and gives no entries.
  n = RecI16(rec, e);
  return n >= 0 && n <= 127;
}

// Box of a circle around (x, y) with radius r into the box at c.
void CircleBox(Mapper& m, size_t c, size_t ex, size_t ey, size_t er) {
  // Unlike EllipseBox this adds no offsets from the context; the box is exactly centre plus and
  // minus radius.
  int x = m.Es(ex), y = m.Es(ey), r = m.Es(er);
  m.W(c + ctrl_block::kRectLeft, uint16_t(x - r));
  m.W(c + ctrl_block::kRectTop, uint16_t(y - r));
  m.W(c + ctrl_block::kRectRight, uint16_t(x + r));
  m.W(c + ctrl_block::kRectBottom, uint16_t(y + r));
}

// The earlier colour words and line words: one word per entry.
constexpr size_t kEarlierWord = 2;

// n entries of three colour words (from the earlier words at e on) at c on, 6 bytes each; the
// second and third words of each follow the monochrome rule.
void ColourEntries(Mapper& m, size_t c, size_t e, int n, const RecordContext& ctx) {
  for (size_t i = 0; i < size_t(n); ++i) {
    const size_t entry = c + ctrl_block::kColorEntrySize * i;
    // The shifts put the tile first, then fore and back: 0x1740 gives 1, 4, 7. In monochrome the
    // last two become 2 and 1, and the tile keeps its value.
    m.Entry(entry, m.E(e + kEarlierWord * i), 12, 4, 8);
    m.Mono(ctx, {entry + ctrl_block::kFore, entry + ctrl_block::kBack}, false);
  }
}

// The meter's point at angle a degrees (0 up, clockwise).
void MeterPoint(Mapper& m, size_t c, int x, int y, int r, int a) {
  // Degrees to radians. The results are truncated, so the digits matter: the factor is slightly
  // above pi / 180, which keeps 50 * sin(30) from falling just short of 25 and being cut to 24.
  // From centre (100, 100) with radius 50, 30 degrees gives (125, 57).
  double t = a * 0.017453292522222223;
  m.W(c + ctrl_block::kPointX, uint16_t(x + int(std::trunc(r * std::sin(t)))));
  m.W(c + ctrl_block::kPointY, uint16_t(y - int(std::trunc(r * std::cos(t)))));
}

// The control's name: the earlier name field into the head's.
void Name(Mapper& m) { m.Copy(kControlNameOffset, pac_ctrl::kName, pac_ctrl::kName + pac_ctrl::kNameSize - 1); }

// The ream of the controls that have none: one cell each way.
void SingleReam(Mapper& m, size_t ream) {
  m.W(ream + ctrl_block::kReamX, 1);
  m.W(ream + ctrl_block::kReamY, 1);
}

// The station and device of an operation block at op from an earlier device text.
void OperationDevice(Mapper& m, size_t op, size_t e) { m.Device(op + ctrl_block::kStation, e); }

}  // namespace

// Each control has one fixed body size per type, including the counted ones, whose entries lie
// inside that body. Fields are matched by the in and out offsets named in each case.
Converted ConvertEarlierControl(plat::ByteReader& r, const RecordContext& ctx) {
  uint16_t type = r.u16();
  if (!r.ok()) return {{}, kErrConvert};
  // The shift record has no control of this generation to become.
  size_t size = type == kPacShift ? 0 : GetPacControlBodySize(type);
  // The shift record reaches this refusal through its size of 0.
  if (size == 0 || !r.has(size)) return {{}, kErrConvert};
  auto e = r.view(size);
  int n = 0;
  switch (type) {
    case kPacSwitch: {
      namespace in = pac_switch;
      namespace out = switch_rec;
      Mapper m(e, kCtrlSwitch, out::kSize);
      Name(m);
      // Switch and selector boxes are stored in grid cells and need scaling; the other kinds copy
      // their box or work it out in dots.
      m.Cells(out::kBox, pac_ctrl::kLeft, ctx);
      SingleReam(m, out::kReam);
      m.Copy(out::kKind, in::kKind, in::kStatus + 1);  // kind to status
      m.Copy(out::kPioOutput, in::kPioOutput, in::kColorOn + 1);
      m.Word(out::kColorOff, in::kColorOff);
      m.Word(out::kImage, in::kImage);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      // The flag changes its sense: 0 becomes 1 and any other value becomes 0.
      m.W(out::kSynchronize, m.E(in::kUnsynchronized) == 0 ? 1 : 0);
      // The values widen without a sign: 0xFFFF becomes 65535, not -1.
      m.W32(out::kValueOn, m.E(in::kValueOn));
      m.W32(out::kValueOff, m.E(in::kValueOff));
      m.Mono(ctx, {out::kColorOn, out::kColorOff}, true);
      return {m.Take(), 0};
    }
    case kPacSelector: {
      namespace in = pac_selector;
      namespace out = selector_rec;
      Mapper m(e, kCtrlSelector, out::kSize);
      Name(m);
      m.Cells(out::kBox, pac_ctrl::kLeft, ctx);
      m.Word(out::kReam + ctrl_block::kReamX, in::kColumns);
      // Gaps are counted in cells and intervals in dots, so a gap of 2 becomes 40.
      m.W(out::kReam + ctrl_block::kIntervalX, uint16_t(m.E(in::kGapX) * 20));
      m.Word(out::kReam + ctrl_block::kReamY, in::kRows);
      m.W(out::kReam + ctrl_block::kIntervalY, uint16_t(m.E(in::kGapY) * 20));
      m.Copy(out::kTextureOn, in::kTextureOn, in::kStatus + 1);  // textures to status
      m.Copy(out::kColorOn, in::kColorOn, in::kColorOff + 1);
      m.Word(out::kImage, in::kImage);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Word(out::kDeviceType, in::kDeviceType);
      m.W(out::kSynchronize, m.E(in::kUnsynchronized) == 0 ? 1 : 0);
      m.Mono(ctx, {out::kColorOn, out::kColorOff}, true);
      return {m.Take(), 0};
    }
    case kPacSpecialSwitch: {
      namespace in = pac_special_switch;
      namespace out = special_switch_rec;
      Mapper m(e, kCtrlSpecialSwitch, out::kSize);
      Name(m);
      m.Cells(out::kBox, pac_ctrl::kLeft, ctx);
      SingleReam(m, out::kReam);
      m.Copy(out::kKind, in::kKind, in::kZone + 1);
      m.Copy(out::kBuzzWhenOn, in::kBuzzWhenOn, in::kBuzzWhenOn + 3);
      m.Copy(out::kCharacterLamp, in::kCharacterLamp, in::kCharacterLamp + pac_ctrl::kNameSize - 1);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      return {m.Take(), 0};
    }
    case kPacNumber: {
      namespace in = pac_number;
      namespace out = number_rec;
      Mapper m(e, kCtrlNumber, out::kSize);
      // The cardinal arrives with this run, and the data type rule below reads it from the current
      // record.
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kCardinal + 1);  // name to cardinal
      m.Colours(in::kColors, {{0, out::kCharColor},
                              {12, out::kBackground + ctrl_block::kTile},
                              {4, out::kBackground + ctrl_block::kFore},
                              {8, out::kBackground + ctrl_block::kBack}});
      m.Copy(out::kImage, in::kImage, in::kImage + 3);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDeviceType, in::kDeviceType, in::kColors - 1);  // device type to filter
      // An earlier 1 becomes 2 whatever the cardinal is. Otherwise a cardinal of 2 makes the type
      // 1, and in the remaining cases the value already in the record stays.
      if (m.E(in::kDataType) == 1)
        m.W(out::kDataType, 2);
      else if (m.C(out::kCardinal) == 2)
        m.W(out::kDataType, 1);
      m.Mono(ctx, {out::kCharColor, out::kBackground + ctrl_block::kFore, out::kBackground + ctrl_block::kBack},
             false);
      return {m.Take(), 0};
    }
    case kPacCharacter: {
      namespace in = pac_character;
      namespace out = character_rec;
      Mapper m(e, kCtrlCharacter, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kScaleY + 1);  // name to scale
      m.Word(out::kLengthX, in::kLengthX);
      m.Word(out::kLengthY, in::kLengthY);
      m.Word(out::kIntervalX, in::kIntervalX);
      m.Word(out::kIntervalY, in::kIntervalY);
      m.Word(out::kStroke, in::kStroke);
      m.Word(out::kFormat, in::kFormat);
      m.Colours(in::kColors, {{0, out::kCharColor},
                              {12, out::kBackground + ctrl_block::kTile},
                              {4, out::kBackground + ctrl_block::kFore},
                              {8, out::kBackground + ctrl_block::kBack}});
      // The text may take the space up to the operation block, less one byte for its NUL, and its
      // characters are converted. The figure's image text is copied unconverted.
      m.Text(out::kImage, in::kImage, out::kOperation - out::kImage, true);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kContinuous, in::kContinuous, in::kDataType + 1);
      m.Word(out::kHeadRegister, in::kHeadRegister);
      // Has to follow the copy that ends with the data type, or that copy would put the 1 back.
      if (m.E(in::kDataType) == 1) m.W(out::kDataType, 2);
      m.Mono(ctx, {out::kCharColor, out::kBackground + ctrl_block::kFore, out::kBackground + ctrl_block::kBack},
             false);
      return {m.Take(), 0};
    }
    case kPacClock: {
      namespace in = pac_clock;
      namespace out = clock_rec;
      Mapper m(e, kCtrlClock, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kColors - 1);  // name to format
      // The copy above brings the format over raw, so it is converted here in place.
      m.MapTextInPlace(out::kFormat, out::kFormatSize);
      m.Colours(in::kColors, {{0, out::kCharColor},
                              {12, out::kBackground + ctrl_block::kTile},
                              {4, out::kBackground + ctrl_block::kFore},
                              {8, out::kBackground + ctrl_block::kBack}});
      m.Mono(ctx, {out::kCharColor, out::kBackground + ctrl_block::kFore, out::kBackground + ctrl_block::kBack},
             false);
      return {m.Take(), 0};
    }
    case kPacFigure: {
      namespace in = pac_figure;
      namespace out = figure_rec;
      Mapper m(e, kCtrlFigure, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to trace
      // The lowest nibble is not used: a figure has a background but no character colour.
      m.Colours(in::kColors, {{12, out::kBackground + ctrl_block::kTile},
                              {4, out::kBackground + ctrl_block::kFore},
                              {8, out::kBackground + ctrl_block::kBack}});
      m.Text(out::kImage, in::kImage, out::kImageSize, false);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kContinuous, in::kContinuous, in::kDataType + 1);
      m.Word(out::kHeadRegister, in::kHeadRegister);
      if (m.E(in::kDataType) == 1) m.W(out::kDataType, 2);
      m.Mono(ctx, {out::kBackground + ctrl_block::kFore, out::kBackground + ctrl_block::kBack}, false);
      return {m.Take(), 0};
    }
    case kPacPlot: {
      namespace in = pac_plot;
      namespace out = plot_rec;
      Mapper m(e, kCtrlPlot, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to limits
      m.Colours(in::kColors, {{0, out::kPointColor},
                              {12, out::kBackground + ctrl_block::kTile},
                              {4, out::kBackground + ctrl_block::kFore},
                              {8, out::kBackground + ctrl_block::kBack}});
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDataType, in::kDataType, in::kColors - 1);  // data type to filters
      // The limits come with the first copy and the type with the one just above, so this step
      // needs both done.
      m.Sign(out::kDataType, {out::kXFrom, out::kXTo, out::kYFrom, out::kYTo});
      m.Mono(ctx,
             {out::kPointColor, out::kBackground + ctrl_block::kFore,
              out::kBackground + ctrl_block::kBack},
             false);
      return {m.Take(), 0};
    }
    case kPacBar: {
      namespace in = pac_bar;
      namespace out = bar_rec;
      if (!EntryCount(e, in::kCount, n)) return {{}, kErrConvert};
      // Each entry adds 6 bytes, so four entries make the record 24 bytes longer.
      Mapper m(e, kCtrlBar, out::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to levels
      m.Colours(in::kBackground, {{12, out::kBackground + ctrl_block::kTile},
                                  {4, out::kBackground + ctrl_block::kFore},
                                  {8, out::kBackground + ctrl_block::kBack}});
      for (size_t k = 0; k < 3; ++k)  // base line, line 1, line 2
        m.Entry(out::kBaseLine + ctrl_block::kLineEntrySize * k, m.E(in::kLines + kEarlierWord * k), 0, 12, -1);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDataType, in::kDataType, in::kBackground - 1);  // data type to filter
      m.Sign(out::kDataType, {out::kFrom, out::kTo});
      ColourEntries(m, out::kEntries, in::kEntries, n, ctx);
      // For the three lines the offset is that of the entry's first word, so only that word is
      // reduced.
      m.Mono(ctx,
             {out::kBackground + ctrl_block::kFore, out::kBackground + ctrl_block::kBack, out::kBaseLine,
              out::kLine1, out::kLine2},
             false);
      return {m.Take(), 0};
    }
    case kPacBreakLine: {
      namespace in = pac_break_line;
      namespace out = break_line_rec;
      if (!EntryCount(e, in::kCount, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlBreakLine, out::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to levels
      m.W(out::kStartPlot, 0);
      // Turns a number of plots into the index of the last one, with the first at 0: 100 plots end
      // at 99. The low 16 bits are kept, so 0 plots would store 0xFFFF.
      m.W(out::kEndPlot, uint16_t(RecU32(e, in::kPlots) - 1));
      m.Colours(in::kBackground, {{12, out::kBackground + ctrl_block::kTile},
                                  {4, out::kBackground + ctrl_block::kFore},
                                  {8, out::kBackground + ctrl_block::kBack}});
      for (size_t k = 0; k < 2; ++k)  // line 1, line 2
        m.Entry(out::kLine1 + ctrl_block::kLineEntrySize * k, m.E(in::kLines + kEarlierWord * k), 0, 12, -1);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDataType, in::kDataType, in::kBackground - 1);  // data type to filter
      m.Sign(out::kDataType, {out::kFrom, out::kTo});
      // These entries are lines, not tile and colour triples, so they use the line shifts. The
      // record was sized by kColorEntrySize, so kLineEntrySize must not be larger.
      for (int i = 0; i < n; ++i)
        m.Entry(out::kEntries + ctrl_block::kLineEntrySize * size_t(i),
                m.E(in::kEntries + kEarlierWord * size_t(i)), 0, 12, -1);
      m.Mono(ctx,
             {out::kBackground + ctrl_block::kFore, out::kBackground + ctrl_block::kBack, out::kLine1,
              out::kLine2},
             false);
      for (int i = 0; i < n; ++i) m.Mono(ctx, {out::kEntries + ctrl_block::kLineEntrySize * size_t(i)}, false);
      return {m.Take(), 0};
    }
    case kPacBand: {
      namespace in = pac_band;
      namespace out = band_rec;
      if (!EntryCount(e, in::kCount, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlBand, out::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to count
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      // Any nonzero type becomes 2; no limits are looked at here, unlike in the controls that call
      // Sign.
      m.W(out::kDataType, m.E(in::kDataType) != 0 ? 2 : 0);
      ColourEntries(m, out::kEntries, in::kEntries, n, ctx);
      return {m.Take(), 0};
    }
    case kPacCircle: {
      namespace in = pac_circle;
      namespace out = circle_rec;
      if (!EntryCount(e, in::kCount, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlCircle, out::kSize + ctrl_block::kColorEntrySize * size_t(n));
      // Copied as text, so bytes behind the NUL stay zero and the last byte of the field is kept
      // for the NUL. The plain name copy takes every byte.
      m.Text(kControlNameOffset, pac_ctrl::kName, kControlNameSize, false);
      CircleBox(m, out::kBox, in::kCentreX, in::kCentreY, in::kRadius);
      m.Copy(out::kAction, in::kAction, in::kCalculate + 1);
      // Carries over the count that also sized the record, so the two agree.
      m.Copy(out::kCount, in::kCount, in::kStartAngle + 1);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.W(out::kDataType, m.E(in::kDataType) != 0 ? 2 : 0);
      ColourEntries(m, out::kEntries, in::kEntries, n, ctx);
      return {m.Take(), 0};
    }
    case kPacFree: {
      namespace in = pac_free;
      namespace out = free_rec;
      Mapper m(e, kCtrlFree, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to limits
      // Zone and outside are packed like the colour entries: tile in the top nibble, fore at bit
      // 4, back at bit 8.
      m.Entry(out::kZone, m.E(in::kZone), 12, 4, 8);
      m.Entry(out::kOutside, m.E(in::kOutside), 12, 4, 8);
      m.Copy(out::kImage, in::kImage, in::kImage + 3);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDataType, in::kDataType, in::kOutside - 1);  // data type to filter
      m.Sign(out::kDataType, {out::kFrom, out::kTo});
      m.Mono(ctx,
             {out::kZone + ctrl_block::kFore, out::kZone + ctrl_block::kBack, out::kOutside + ctrl_block::kFore,
              out::kOutside + ctrl_block::kBack},
             false);
      return {m.Take(), 0};
    }
    case kPacSlider: {
      namespace in = pac_slider;
      namespace out = slider_rec;
      Mapper m(e, kCtrlSlider, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kFrom - 1);  // name to pointer
      m.Copy(out::kFrom, in::kFrom, in::kFrom + 3);
      m.Copy(out::kTo, in::kTo, in::kTo + 3);
      m.Copy(out::kImage, in::kImage, in::kImage + 3);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDataType, in::kDataType, in::kSize - 1);  // data type to filter
      m.Sign(out::kDataType, {out::kFrom, out::kTo});
      return {m.Take(), 0};
    }
    case kPacMeter: {
      namespace in = pac_meter;
      namespace out = meter_rec;
      Mapper m(e, kCtrlMeter, out::kSize);
      m.Text(kControlNameOffset, pac_ctrl::kName, kControlNameSize, false);
      CircleBox(m, out::kRing, in::kCentreX, in::kCentreY, in::kOuterRadius);
      int x = m.Es(in::kCentreX), y = m.Es(in::kCentreY), rad = m.Es(in::kOuterRadius);
      // Start and end lie on the ring itself, since they use the same centre and outer radius as
      // its box.
      MeterPoint(m, out::kStart, x, y, rad, m.Es(in::kStartAngle));
      MeterPoint(m, out::kEnd, x, y, rad, m.Es(in::kEndAngle));
      // The inner ring is stored as a width and a height, not as a position: radius 10 covers 2 *
      // 10 + 1 = 21 dots each way.
      m.W(out::kInner + ctrl_block::kPointX, uint16_t(2 * m.E(in::kInnerRadius) + 1));
      m.W(out::kInner + ctrl_block::kPointY, uint16_t(2 * m.E(in::kInnerRadius) + 1));
      m.Copy(out::kAction, in::kAction, in::kCalculate + 1);
      m.Copy(out::kFrom, in::kFrom, in::kFrom + 3);
      m.Copy(out::kTo, in::kTo, in::kTo + 3);
      m.Word(out::kNeedle, in::kNeedle);
      m.Word(out::kNeedleColor, in::kNeedleColor);
      m.Copy(out::kImage, in::kImage, in::kImage + 3);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Copy(out::kDataType, in::kDataType, in::kNeedleColor - 1);  // data type to filter
      m.Sign(out::kDataType, {out::kFrom, out::kTo});
      m.Mono(ctx, {out::kNeedleColor}, false);
      return {m.Take(), 0};
    }
    case kPacLamp: {
      namespace in = pac_lamp;
      namespace out = lamp_rec;
      Mapper m(e, kCtrlLamp, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kOperation - 1);  // name to initial phase
      m.Word(out::kColorOn, in::kColorOn);
      m.Word(out::kColorOff, in::kColorOff);
      m.Word(out::kImage, in::kImage);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.W(out::kDataType, m.E(in::kDataType) != 0 ? 2 : 0);
      // Zero is not kept here, so a colour of 0 becomes 2, unlike in the switch and the selector.
      m.Mono(ctx, {out::kColorOn, out::kColorOff}, false);
      return {m.Take(), 0};
    }
    case kPacPipe: {
      namespace in = pac_pipe;
      namespace out = pipe_rec;
      Mapper m(e, kCtrlPipe, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, in::kAction - 1);  // name and points
      uint16_t points = 0;
      // The points are counted in the current record, so the copy above must come first. An x of
      // 0xFFFF ends the list: if the third x holds it, the count is 2. The limit is tested first,
      // so a full list needs no end mark and nothing behind it is read.
      while (points < out::kMaxPoints &&
             RecU16(m.Record(), out::kPoints + ctrl_block::kPointEntrySize * size_t(points)) != 0xFFFF)
        ++points;
      m.W(out::kCount, points);
      m.Copy(out::kAction, in::kAction, in::kThickness + 1);
      m.Word(out::kInitialPhase, in::kInitialPhase);
      m.Word(out::kColor, in::kColor);
      m.Word(out::kColorOff, in::kColorOff);
      m.Word(out::kColorOn1, in::kColorOn1);
      m.Word(out::kColorOn2, in::kColorOn2);
      m.Word(out::kImage, in::kImage);
      m.Word(out::kOperation, in::kOperation);
      OperationDevice(m, out::kOperation, in::kDevice);
      m.Word(out::kDeviceType, in::kDeviceType);
      m.W(out::kDataType, m.E(in::kDataType) != 0 ? 2 : 0);
      m.Mono(ctx, {out::kColor, out::kColorOff, out::kColorOn1, out::kColorOn2}, false);
      return {m.Take(), 0};
    }
    case kPacNumberLamp: {
      namespace in = pac_number_lamp;
      namespace out = number_lamp_rec;
      Mapper m(e, kCtrlNumberLamp, out::kSize);
      // This box is copied as it is, without the scaling from cells.
      m.Copy(kControlNameOffset, pac_ctrl::kName, pac_ctrl::kBottom + 1);  // name and box
      SingleReam(m, out::kReam);
      m.Copy(out::kAction, in::kAction, in::kCardinal + 1);
      m.Copy(out::kColorOff, in::kColorOff, in::kColorOn + 1);
      m.Copy(out::kFurtherColors, in::kFurtherColors, in::kFurtherColors + 7);
      m.Copy(out::kMarginX, in::kMarginX, in::kMarginY + 1);
      // Sign-extended, so an earlier -1 stays -1 in 32 bits; a plain widening would make it 65535.
      m.W32(out::kNumberImage, uint32_t(int32_t(m.Es(in::kNumberImage))));
      m.Word(out::kLampImage, in::kLampImage);
      m.Word(out::kOperation, in::kOperation);
      // This control names two devices, so each goes to its own station and device field instead
      // of the operation block.
      m.Device(out::kValueDevice, in::kValueDevice);
      m.Device(out::kLampDevice, in::kLampDevice);
      return {m.Take(), 0};
    }
    case kPacCharLamp: {
      namespace in = pac_char_lamp;
      namespace out = char_lamp_rec;
      Mapper m(e, kCtrlCharLamp, out::kSize);
      m.Copy(kControlNameOffset, pac_ctrl::kName, pac_ctrl::kBottom + 1);  // name and box
      SingleReam(m, out::kReam);
      m.Word(out::kFunction, in::kFunction);
      m.Copy(out::kTextureOn, in::kTextureOn, in::kTextureOn + out::kTextureSize - 1);
      m.Copy(out::kTextureOff, in::kTextureOff, in::kTextureOff + out::kTextureSize - 1);
      m.Copy(out::kAction, in::kAction, in::kScaleY + 1);  // action to scale
      m.Word(out::kLengthX, in::kLengthX);
      m.Word(out::kLengthY, in::kLengthY);
      m.Word(out::kIntervalX, in::kIntervalX);
      m.Word(out::kIntervalY, in::kIntervalY);
      m.Word(out::kFormat, in::kFormat);
      m.Copy(out::kColorOff, in::kColorOff, in::kColorOn + 1);
      m.Copy(out::kFurtherColors, in::kFurtherColors, in::kFurtherColors + 7);
      m.Copy(out::kMarginX, in::kMarginX, in::kMarginY + 1);
      m.Word(out::kFigureImage, in::kFigureImage);
      m.Word(out::kLampImage, in::kLampImage);
      m.Copy(out::kText, in::kText, in::kText + in::kTextSize - 1);
      // Needs the raw text from the copy above, and converts it up to its NUL or over the whole
      // earlier text size.
      m.MapTextInPlace(out::kText, in::kTextSize);
      m.Word(out::kOperation, in::kOperation);
      // As in the number lamp, the two devices have fields of their own outside the operation
      // block.
      m.Device(out::kLightDevice, in::kLightDevice);
      m.Device(out::kFlashDevice, in::kFlashDevice);
      return {m.Take(), 0};
    }

    default:
      return {{}, kErrConvert};
  }
}

}  // namespace draxel
