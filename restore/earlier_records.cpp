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

void MapEarlierText(uint8_t* text, size_t length) {
  MapDoubleByteText(reinterpret_cast<char*>(text), length);
}

namespace {

constexpr int kMaxPolyPoints = 50;

uint16_t OddEven(uint16_t v) { return (v & 1) ? 1 : 2; }
uint16_t Nibble(uint32_t v, int shift) { return uint16_t((v >> shift) & 0xF); }

// One earlier record body (e) and the current record being built (c). Reads and writes outside
// either buffer are dropped by the record access helpers, so a table slip cannot overrun.
class Mapper {
 public:
  Mapper(std::span<const uint8_t> e, uint16_t type, size_t size) : e_(e), c_(size, 0) {
    SetRecU16(c_, 0, type);
    SetRecU32(c_, 4, uint32_t(size - 8));
  }

  uint16_t E(size_t n) const { return RecU16(e_, n); }
  int16_t Es(size_t n) const { return RecI16(e_, n); }
  uint8_t Eb(size_t n) const { return n < e_.size() ? e_[n] : 0; }
  uint16_t C(size_t n) const { return RecU16(c_, n); }

  // Current bytes from c on take the earlier bytes eFrom..eTo (inclusive).
  void Copy(size_t c, size_t eFrom, size_t eTo) {
    for (size_t i = 0; i + eFrom <= eTo; ++i)
      if (c + i < c_.size() && eFrom + i < e_.size()) c_[c + i] = e_[eFrom + i];
  }
  void W(size_t c, uint16_t v) { SetRecU16(c_, c, v); }
  void W32(size_t c, uint32_t v) { SetRecU32(c_, c, v); }
  void Word(size_t c, size_t e) { W(c, E(e)); }
  // A zero-terminated earlier text copied with its NUL into at most n current bytes.
  void Text(size_t c, size_t e, size_t n, bool convert) {
    size_t len = 0;
    while (len + 1 < n && e + len < e_.size() && e_[e + len] != 0) ++len;
    for (size_t i = 0; i < len; ++i) c_[c + i] = e_[e + i];
    if (convert) MapEarlierText(c_.data() + c, len);
  }
  void MapInPlace(size_t c, size_t n) {
    if (c + n <= c_.size()) MapEarlierText(c_.data() + c, n);
  }
  // Maps a current text of at most n bytes from c, up to its NUL.
  void MapTextInPlace(size_t c, size_t n) {
    size_t len = 0;
    while (len < n && c + len < c_.size() && c_[c + len] != 0) ++len;
    MapInPlace(c, len);
  }
  // Colour word: each (shift, current offset) pair places one 4-bit colour.
  void Colours(size_t e, std::initializer_list<std::pair<int, size_t>> places) {
    uint16_t word = E(e);
    for (auto [shift, c] : places) W(c, Nibble(word, shift));
  }
  // An entry of three words from one earlier colour word; a shift of -1 gives the value 1.
  void Entry(size_t c, uint16_t word, int a, int b, int d) {
    int shifts[3] = {a, b, d};
    for (int i = 0; i < 3; ++i) W(c + 2 * size_t(i), shifts[i] < 0 ? uint16_t(1) : Nibble(word, shifts[i]));
  }
  // Station and device from a 20-byte "station~device" field.
  void Device(size_t s, size_t e) {
    std::string text;
    for (size_t i = 0; i < 20 && e + i < e_.size() && e_[e + i] != 0; ++i) text.push_back(char(e_[e + i]));
    if (text.empty()) return;
    std::string station, device;
    auto tilde = text.find('~');
    if (tilde == std::string::npos) {
      device = text;  // no station part: the whole text names the device
    } else {
      station = text.substr(0, std::min<size_t>(tilde, 4));
      device = text.substr(tilde + 1);
    }
    for (size_t i = 0; i < station.size(); ++i) c_[s + i] = uint8_t(station[i]);
    SetRecText(c_, s + 4, 16, device);
  }
  // Switch-grid cells to dots inside the part whose origin is (px, py).
  void Cells(size_t c, size_t e, const RecordContext& ctx) {
    W(c, uint16_t(Es(e) * 20 + ctx.px));
    W(c + 2, uint16_t(Es(e + 2) * 20 + ctx.py));
    W(c + 4, uint16_t(Es(e + 4) * 20 + ctx.px + 19));
    W(c + 6, uint16_t(Es(e + 6) * 20 + ctx.py + 19));
  }
  void Mono(const RecordContext& ctx, std::initializer_list<size_t> words, bool keepZero) {
    if (ctx.mono == kColour) return;
    for (size_t c : words) {
      uint16_t v = C(c);
      if (keepZero && v == 0) continue;
      W(c, OddEven(v));
    }
  }
  // 2 for an earlier 1; else 1 when one of the values is negative; else unchanged.
  void Sign(size_t c, std::initializer_list<size_t> floats) {
    if (C(c) == 1) {
      W(c, 2);
      return;
    }
    for (size_t f : floats)
      if (RecF32(c_, f) < 0.0f) {
        W(c, 1);
        return;
      }
  }

  RecordBytes Take() { return std::move(c_); }
  RecordBytes& Record() { return c_; }

 private:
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

void LineWords(Mapper& m, const Attr& at, uint16_t style) {
  m.W(8, at.line());
  m.W(10, style);
  m.W(12, uint16_t(2 * at.w() + 1));
}

void FillWords(Mapper& m, const Attr& at) {
  if (at.S() != 0) return;
  m.W(14, at.pattern());
  m.W(16, at.line());
  m.W(18, at.back());
}

void ArrowWords(Mapper& m, const Attr& at, uint8_t arrow) {
  static const uint16_t kSizes[4] = {5, 10, 20, 0};
  m.W(22, uint16_t((arrow >> 5) & 7));
  m.W(24, (arrow & 0x10) ? 90 : 60);
  m.W(26, uint16_t(kSizes[(arrow >> 2) & 3] + 5 * at.w()));
}

void Point(Mapper& m, size_t c, int x, int y, const RecordContext& ctx) {
  if (ctx.offsetsApply) {
    x += ctx.dx;
    y += ctx.dy;
  }
  m.W(c, uint16_t(x));
  m.W(c + 2, uint16_t(y));
}
void PointFrom(Mapper& m, size_t c, size_t e, const RecordContext& ctx) { Point(m, c, m.Es(e), m.Es(e + 2), ctx); }

// Circle or ellipse: the box around the centre (4) with the radius (8, an ellipse's second at 10),
// and the circle flag.
void EllipseBox(Mapper& m, bool circle, const RecordContext& ctx) {
  int x = m.Es(4), y = m.Es(6), rx = m.Es(8), ry = circle ? m.Es(8) : m.Es(10);
  m.W(30, circle ? 1 : 0);
  Point(m, 32, x - rx, y - ry, ctx);
  Point(m, 36, x + rx, y + ry, ctx);
}

// Arrow words of a figure drawn without arrows.
void PlainArrowWords(Mapper& m) {
  m.W(22, 0);
  m.W(24, 30);
  m.W(26, 8);
}

// Monochrome words of closed shapes (arc: the sector byte decides too).
void MonoShape(Mapper& m, const RecordContext& ctx, bool arc, uint8_t sector) {
  if (ctx.mono == kColour) return;
  m.W(8, OddEven(m.C(8)));
  m.W(16, OddEven(m.C(16)));
  m.W(18, OddEven(m.C(18)));
  bool noPattern = m.C(14) == 0;
  if (arc ? (noPattern || sector == 0) : (noPattern && m.C(18) == 2)) m.W(18, 0);
}

}  // namespace

Converted ConvertEarlierDrawing(plat::ByteReader& r, const RecordContext& ctx) {
  uint16_t type = r.u16();
  if (!r.ok()) return {{}, kErrConvert};
  size_t size = GetFigureBodySize(type);
  if (type == kFigPolyline || type == kFigSpline) {
    if (!r.has(7)) return {{}, kErrConvert};
    auto head = r.view(7);
    size_t n = RecU16(head, 5);
    if (n > kMaxPolyPoints || !r.has(4 * n)) return {{}, kErrConvert};
    auto pts = r.view(4 * n);
    plat::Bytes body(head.begin(), head.end());
    body.insert(body.end(), pts.begin(), pts.end());
    Attr at{RecU32(body, 0)};
    uint8_t arrow = body[4];
    Mapper m(body, type == kFigPolyline ? kDrawPolyline : kDrawSpline,
             (type == kFigPolyline ? kDrawPolylineSize : kDrawSplineSize) + 4 * n);
    LineWords(m, at, at.s());
    m.W(20, uint16_t(n));
    ArrowWords(m, at, arrow);
    if (type == kFigSpline) m.W(30, arrow & 3);
    for (size_t i = 0; i < n; ++i) Point(m, 32 + 4 * i, m.Es(7 + 2 * i), m.Es(7 + 2 * n + 2 * i), ctx);
    m.Mono(ctx, {8}, false);
    return {m.Take(), 0};
  }
  if (type == kFigText) {
    if (!r.has(13)) return {{}, kErrConvert};
    auto head = r.view(13);
    size_t len = head[12];
    if (!r.has(len)) return {{}, kErrConvert};
    auto text = r.view(len);
    uint8_t b8 = head[8], b9 = head[9];
    Mapper m(head, kDrawText, kDrawTextSize + len);
    m.W(8, head[10]);
    m.W(10, head[11]);
    m.W(16, Nibble(b9, 0));
    bool back = (b8 & 0x10) != 0;
    m.W(18, back ? 0 : Nibble(b8, 0));
    m.W(20, back ? Nibble(b8, 0) : 0);
    m.W(22, uint16_t(len));
    m.W(24, Nibble(b9, 4));
    PointFrom(m, 28, 0, ctx);
    PointFrom(m, 32, 4, ctx);
    std::memcpy(m.Record().data() + 36, text.data(), len);
    m.MapInPlace(36, len);
    if (ctx.mono != kColour && back) m.W(20, OddEven(m.C(20)));
    return {m.Take(), 0};
  }
  if (size == 0 || !r.has(size)) return {{}, kErrConvert};
  auto e = r.view(size);
  Attr at{RecU32(e, 0)};
  switch (type) {
    case kFigDot: {  // a line of one point
      Mapper m(e, kDrawLine, kDrawLineSize);
      LineWords(m, at, at.s());
      PlainArrowWords(m);
      m.W(30, 1);
      PointFrom(m, 32, 4, ctx);
      PointFrom(m, 36, 4, ctx);
      m.Mono(ctx, {8}, false);
      return {m.Take(), 0};
    }
    case kFigPaint: {
      Mapper m(e, kDrawFill, kDrawFillSize);
      m.W(8, at.paint());
      m.W(14, at.pattern());
      m.W(16, at.line());
      m.W(18, at.back());
      PointFrom(m, 32, 4, ctx);
      if (ctx.mono != kColour) {
        m.W(8, ctx.offsetsApply ? uint16_t(at.paint() & 1) : OddEven(at.paint()));
        m.W(16, OddEven(m.C(16)));
        m.W(18, OddEven(m.C(18)));
      }
      return {m.Take(), 0};
    }
    case kFigLine: {
      Mapper m(e, kDrawLine, kDrawLineSize);
      LineWords(m, at, at.s());
      ArrowWords(m, at, e[12]);
      PointFrom(m, 32, 4, ctx);
      PointFrom(m, 36, 8, ctx);
      m.Mono(ctx, {8}, false);
      return {m.Take(), 0};
    }
    case kFigRectangle: {
      Mapper m(e, kDrawRect, kDrawRectSize);
      LineWords(m, at, at.S());
      FillWords(m, at);
      uint8_t round = e[12];
      if (round != 0) {
        int w = std::abs(m.Es(8) - m.Es(4)) + 1, h = std::abs(m.Es(10) - m.Es(6)) + 1;
        m.W(30, uint16_t(std::min(w, h) * round / 10));
      }
      PointFrom(m, 32, 4, ctx);
      PointFrom(m, 36, 8, ctx);
      MonoShape(m, ctx, false, 0);
      return {m.Take(), 0};
    }
    case kFigParallelogram: {
      Mapper m(e, kDrawParallelogram, kDrawParallelogramSize);
      LineWords(m, at, at.S());
      FillWords(m, at);
      PointFrom(m, 32, 4, ctx);
      PointFrom(m, 36, 8, ctx);
      PointFrom(m, 40, 12, ctx);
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
      if (sector != 0) FillWords(m, at);
      PlainArrowWords(m);
      m.W(28, sector);
      EllipseBox(m, type == kFigArc, ctx);
      PointFrom(m, 40, 16, ctx);  // the earlier second point comes first
      PointFrom(m, 44, 12, ctx);
      MonoShape(m, ctx, true, sector);
      return {m.Take(), 0};
    }
    case kFigBitmap: {
      Mapper m(e, kDrawBitmap, kDrawBitmapSize);
      uint8_t b = e[8];
      m.W(10, uint16_t(b >> 7));
      m.W(12, (b & 0x10) ? Nibble(b, 0) : 0);
      m.W(14, uint16_t((b >> 5) & 3));
      PointFrom(m, 16, 0, ctx);
      PointFrom(m, 20, 4, ctx);
      m.Text(24, 9, 10, false);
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
  n = RecI16(rec, e);
  return n >= 0 && n <= 127;
}

// Box of a circle around (x, y) with radius r into 18..25.
void CircleBox(Mapper& m, size_t ex, size_t ey, size_t er) {
  int x = m.Es(ex), y = m.Es(ey), r = m.Es(er);
  m.W(18, uint16_t(x - r));
  m.W(20, uint16_t(y - r));
  m.W(22, uint16_t(x + r));
  m.W(24, uint16_t(y + r));
}

// n entries of three colour words (from the earlier words at e on) at c on, 6 bytes each; the
// second and third words of each follow the monochrome rule.
void ColourEntries(Mapper& m, size_t c, size_t e, int n, const RecordContext& ctx) {
  for (size_t i = 0; i < size_t(n); ++i) {
    m.Entry(c + 6 * i, m.E(e + 2 * i), 12, 4, 8);
    m.Mono(ctx, {c + 6 * i + 2, c + 6 * i + 4}, false);
  }
}

// The meter's point at angle a degrees (0 up, clockwise).
void MeterPoint(Mapper& m, size_t c, int x, int y, int r, int a) {
  double t = a * 0.017453292522222223;
  m.W(c, uint16_t(x + int(std::trunc(r * std::sin(t)))));
  m.W(c + 2, uint16_t(y - int(std::trunc(r * std::cos(t)))));
}

}  // namespace

Converted ConvertEarlierControl(plat::ByteReader& r, const RecordContext& ctx) {
  uint16_t type = r.u16();
  if (!r.ok()) return {{}, kErrConvert};
  // The shift record has no control of this generation to become.
  size_t size = type == kPacShift ? 0 : GetPacControlBodySize(type);
  if (size == 0 || !r.has(size)) return {{}, kErrConvert};
  auto e = r.view(size);
  int n = 0;
  switch (type) {
    case kPacSwitch: {
      Mapper m(e, kCtrlSwitch, switch_rec::kSize);
      m.Copy(8, 0, 7);
      m.Copy(16, 8, 9);
      m.Cells(18, 10, ctx);
      m.W(26, 1);
      m.W(30, 1);
      m.Copy(34, 18, 49);
      m.Copy(66, 80, 83);
      m.Copy(70, 84, 85);
      m.Word(72, 52);
      m.Word(78, 50);
      m.Device(114, 54);
      m.W(134, m.E(74) == 0 ? 1 : 0);
      m.W32(136, m.E(76));
      m.W32(140, m.E(78));
      m.Mono(ctx, {68, 70}, true);
      return {m.Take(), 0};
    }
    case kPacSelector: {
      Mapper m(e, kCtrlSelector, selector_rec::kSize);
      m.Copy(8, 0, 7);
      m.Copy(16, 8, 9);
      m.Cells(18, 10, ctx);
      m.Word(26, 18);
      m.W(28, uint16_t(m.E(20) * 20));
      m.Word(30, 22);
      m.W(32, uint16_t(m.E(24) * 20));
      m.Copy(34, 26, 53);
      m.Copy(62, 82, 85);
      m.Word(66, 56);
      m.Word(72, 54);
      m.Device(108, 58);
      m.Word(128, 78);
      m.W(130, m.E(80) == 0 ? 1 : 0);
      m.Mono(ctx, {62, 64}, true);
      return {m.Take(), 0};
    }
    case kPacSpecialSwitch: {
      Mapper m(e, kCtrlSpecialSwitch, special_switch_rec::kSize);
      m.Copy(8, 0, 7);
      m.Word(16, 8);
      m.Cells(18, 10, ctx);
      m.W(26, 1);
      m.W(30, 1);
      m.Copy(34, 18, 21);
      m.Copy(38, 22, 25);
      m.Copy(42, 28, 31);
      m.Copy(46, 32, 35);
      m.Word(50, 36);
      m.Word(56, 26);
      m.Device(92, 38);
      return {m.Take(), 0};
    }
    case kPacNumber: {
      Mapper m(e, kCtrlNumber, number_rec::kSize);
      m.Copy(8, 0, 43);
      m.Colours(108, {{0, 52}, {12, 54}, {4, 56}, {8, 58}});
      m.Copy(60, 46, 49);
      m.Word(70, 44);
      m.Device(106, 50);
      m.Copy(126, 70, 107);
      if (m.E(74) == 1)
        m.W(130, 2);
      else if (m.C(50) == 2)
        m.W(130, 1);
      m.Mono(ctx, {52, 56, 58}, false);
      return {m.Take(), 0};
    }
    case kPacCharacter: {
      Mapper m(e, kCtrlCharacter, character_rec::kSize);
      m.Copy(8, 0, 29);
      m.Word(38, 30);
      m.Word(40, 34);
      m.Word(42, 32);
      m.Word(44, 36);
      m.Word(46, 38);
      m.Word(48, 40);
      m.Colours(152, {{0, 50}, {12, 52}, {4, 54}, {8, 56}});
      m.Text(58, 44, 146 - 58, true);
      m.Word(146, 42);
      m.Device(182, 126);
      m.Copy(202, 146, 149);
      m.Word(206, 150);
      if (m.E(148) == 1) m.W(204, 2);
      m.Mono(ctx, {50, 54, 56}, false);
      return {m.Take(), 0};
    }
    case kPacClock: {
      Mapper m(e, kCtrlClock, clock_rec::kSize);
      m.Copy(8, 0, 59);
      m.MapTextInPlace(34, 68 - 34);
      m.Colours(60, {{0, 68}, {12, 70}, {4, 72}, {8, 74}});
      m.Mono(ctx, {68, 72, 74}, false);
      return {m.Take(), 0};
    }
    case kPacFigure: {
      Mapper m(e, kCtrlFigure, figure_rec::kSize);
      m.Copy(8, 0, 31);
      m.Colours(70, {{12, 40}, {4, 42}, {8, 44}});
      m.Text(46, 34, 62 - 46, false);
      m.Word(62, 32);
      m.Device(98, 44);
      m.Copy(118, 64, 67);
      m.Word(122, 68);
      if (m.E(66) == 1) m.W(120, 2);
      m.Mono(ctx, {42, 44}, false);
      return {m.Take(), 0};
    }
    case kPacPlot: {
      Mapper m(e, kCtrlPlot, plot_rec::kSize);
      m.Copy(8, 0, 43);
      m.Colours(134, {{0, 52}, {12, 54}, {4, 56}, {8, 58}});
      m.Word(68, 44);
      m.Device(104, 46);
      m.Copy(124, 66, 133);
      m.Sign(124, {36, 40, 44, 48});
      m.Mono(ctx, {52, 56, 58}, false);
      return {m.Take(), 0};
    }
    case kPacBar: {
      if (!EntryCount(e, 24, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlBar, bar_rec::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Copy(8, 0, 47);
      m.Colours(106, {{12, 56}, {4, 58}, {8, 60}});
      m.Entry(62, m.E(108), 0, 12, -1);
      m.Entry(68, m.E(110), 0, 12, -1);
      m.Entry(74, m.E(112), 0, 12, -1);
      m.Word(88, 48);
      m.Device(124, 50);
      m.Copy(144, 70, 105);
      m.Sign(144, {36, 40});
      ColourEntries(m, 180, 114, n, ctx);
      m.Mono(ctx, {58, 60, 62, 68, 74}, false);
      return {m.Take(), 0};
    }
    case kPacBreakLine: {
      if (!EntryCount(e, 24, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlBreakLine, break_line_rec::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Copy(8, 0, 43);
      m.W(52, 0);
      m.W(54, uint16_t(RecU32(e, 26) - 1));
      m.Colours(104, {{12, 56}, {4, 58}, {8, 60}});
      m.Entry(62, m.E(106), 0, 12, -1);
      m.Entry(68, m.E(108), 0, 12, -1);
      m.Word(82, 44);
      m.Device(118, 46);
      m.Copy(138, 66, 103);
      m.Sign(138, {36, 40});
      for (int i = 0; i < n; ++i) m.Entry(176 + 6 * size_t(i), m.E(110 + 2 * size_t(i)), 0, 12, -1);
      m.Mono(ctx, {58, 60, 62, 68}, false);
      for (int i = 0; i < n; ++i) m.Mono(ctx, {176 + 6 * size_t(i)}, false);
      return {m.Take(), 0};
    }
    case kPacBand: {
      if (!EntryCount(e, 24, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlBand, band_rec::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Copy(8, 0, 25);
      m.Word(42, 26);
      m.Device(78, 28);
      m.W(98, m.E(48) != 0 ? 2 : 0);
      ColourEntries(m, 100, 50, n, ctx);
      return {m.Take(), 0};
    }
    case kPacCircle: {
      if (!EntryCount(e, 20, n)) return {{}, kErrConvert};
      Mapper m(e, kCtrlCircle, circle_rec::kSize + ctrl_block::kColorEntrySize * size_t(n));
      m.Text(8, 0, 10, false);
      CircleBox(m, 10, 12, 14);
      m.Copy(26, 16, 19);
      m.Copy(30, 20, 23);
      m.Word(42, 24);
      m.Device(78, 26);
      m.W(98, m.E(46) != 0 ? 2 : 0);
      ColourEntries(m, 100, 48, n, ctx);
      return {m.Take(), 0};
    }
    case kPacFree: {
      Mapper m(e, kCtrlFree, free_rec::kSize);
      m.Copy(8, 0, 31);
      m.Entry(40, m.E(94), 12, 4, 8);
      m.Entry(46, m.E(92), 12, 4, 8);
      m.Copy(52, 34, 37);
      m.Word(62, 32);
      m.Device(98, 38);
      m.Copy(118, 58, 91);
      m.Sign(118, {32, 36});
      m.Mono(ctx, {42, 44, 48, 50}, false);
      return {m.Take(), 0};
    }
    case kPacSlider: {
      Mapper m(e, kCtrlSlider, slider_rec::kSize);
      m.Copy(8, 0, 33);
      m.Copy(46, 34, 37);
      m.Copy(50, 38, 41);
      m.Copy(54, 44, 47);
      m.Word(62, 42);
      m.Device(98, 48);
      m.Copy(118, 68, 101);
      m.Sign(118, {46, 50});
      return {m.Take(), 0};
    }
    case kPacMeter: {
      Mapper m(e, kCtrlMeter, meter_rec::kSize);
      m.Text(8, 0, 10, false);
      CircleBox(m, 10, 12, 14);
      int x = m.Es(10), y = m.Es(12), rad = m.Es(14);
      MeterPoint(m, 26, x, y, rad, m.Es(22));
      MeterPoint(m, 30, x, y, rad, m.Es(24));
      m.W(34, uint16_t(2 * m.E(16) + 1));
      m.W(36, uint16_t(2 * m.E(16) + 1));
      m.Copy(38, 18, 21);
      m.Copy(42, 26, 29);
      m.Copy(46, 30, 33);
      m.Word(50, 34);
      m.Word(52, 96);
      m.Copy(54, 38, 41);
      m.Word(62, 36);
      m.Device(98, 42);
      m.Copy(118, 62, 95);
      m.Sign(118, {42, 46});
      m.Mono(ctx, {52}, false);
      return {m.Take(), 0};
    }
    case kPacLamp: {
      Mapper m(e, kCtrlLamp, lamp_rec::kSize);
      m.Copy(8, 0, 31);
      m.Word(40, 58);
      m.Word(42, 60);
      m.Word(44, 34);
      m.Word(50, 32);
      m.Device(86, 36);
      m.W(106, m.E(56) != 0 ? 2 : 0);
      m.Mono(ctx, {40, 42}, false);
      return {m.Take(), 0};
    }
    case kPacPipe: {
      Mapper m(e, kCtrlPipe, pipe_rec::kSize);
      m.Copy(8, 0, 41);
      uint16_t points = 0;
      while (points < 8 && RecU16(m.Record(), 18 + 4 * size_t(points)) != 0xFFFF) ++points;
      m.W(50, points);
      m.Copy(52, 42, 45);
      m.Word(56, 46);
      m.Word(58, 76);
      m.Word(60, 78);
      m.Word(62, 80);
      m.Word(64, 82);
      m.Word(66, 50);
      m.Word(72, 48);
      m.Device(108, 52);
      m.Word(128, 72);
      m.W(130, m.E(74) != 0 ? 2 : 0);
      m.Mono(ctx, {58, 60, 62, 64}, false);
      return {m.Take(), 0};
    }
    case kPacNumberLamp: {
      Mapper m(e, kCtrlNumberLamp, number_lamp_rec::kSize);
      m.Copy(8, 0, 17);
      m.W(26, 1);
      m.W(30, 1);
      m.Copy(34, 18, 39);
      m.Copy(56, 92, 95);
      m.Copy(60, 96, 99);
      m.Copy(64, 100, 103);
      m.Copy(68, 46, 49);
      m.W32(72, uint32_t(int32_t(m.Es(42))));
      m.Word(76, 44);
      m.Word(82, 40);
      m.Device(118, 50);
      m.Device(138, 70);
      return {m.Take(), 0};
    }
    case kPacCharLamp: {
      Mapper m(e, kCtrlCharLamp, char_lamp_rec::kSize);
      m.Copy(8, 0, 17);
      m.W(26, 1);
      m.W(30, 1);
      m.Word(34, 18);
      m.Copy(36, 30, 33);
      m.Copy(40, 34, 37);
      m.Word(44, 38);
      m.Copy(46, 20, 23);
      m.Copy(50, 24, 27);
      m.Word(54, 28);
      m.Copy(56, 40, 43);
      m.Copy(60, 44, 47);
      m.Word(64, 48);
      m.Word(66, 52);
      m.Word(68, 50);
      m.Word(70, 54);
      m.Word(72, 56);
      m.Copy(74, 144, 147);
      m.Copy(78, 148, 151);
      m.Copy(82, 152, 155);
      m.Copy(86, 64, 67);
      m.Word(90, 62);
      m.Word(92, 60);
      m.Copy(94, 68, 103);
      m.MapTextInPlace(94, 130 - 94);
      m.Word(136, 58);
      m.Device(172, 104);
      m.Device(192, 124);
      return {m.Take(), 0};
    }
    default:
      return {{}, kErrConvert};
  }
}

}  // namespace draxel
