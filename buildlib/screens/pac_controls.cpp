// Control records of the PAC: each control of a part's embedded library part becomes a
// fixed-size first-generation record. One row per kind holds its field map, a table of small
// operations, and the routine of its few computed fields (switch cells, circle and meter
// geometry, segment lists).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pac_writer.h"
#include "model/control_record.h"
#include "model/pac_codes.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kMaxSegments = 127;

// One step of a field map. P+a is the screen file's record byte a, R+r the PAC record's byte r.
struct Op {
  char kind;  // C copy P+a..b to R+r; W word; M minus-one word; D device text (b bytes);
              // K colour word (a, c1 = b, c2 = c, c3 = d); F folded colour; N zero-terminated
              // text of b bytes; T text conversion of the text at R+r (b bytes)
  uint16_t r, a, b = 0, c = 0, d = 0;
};

class Fields;
// The computed fields of a kind's PAC record, after its field map; origin: the screen's origin of
// the part, segments: the record's segment count.
using ComputedFields = void (*)(Fields& f, int32_t originX, int32_t originY, uint16_t segments);

// One row per control kind the first generation knows; the screen file's record size and segment
// count are the model's.
struct ControlMap {
  uint16_t padType;
  uint16_t pacCode;  // the PAC record's code, which gives its size
  std::vector<Op> ops;
  ComputedFields computed = nullptr;
};

class Fields {
 public:
  Fields(const BuildSession& s, std::span<const uint8_t> p, size_t size) : s_(s), p_(p), r_(size, 0) {}

  uint16_t P(size_t a) const { return InU16(p_, a); }
  void Put(size_t r, uint16_t v) { plat::StoreU16(r_.data() + r, v, plat::Endian::Little); }
  uint16_t Get(size_t r) const { return plat::LoadU16(r_.data() + r, plat::Endian::Little); }
  uint16_t FoldW(uint16_t v) const { return Fold(s_, v); }

  void Apply(const Op& op) {
    switch (op.kind) {
      case 'C': std::memcpy(r_.data() + op.r, p_.data() + op.a, size_t(op.b - op.a + 1)); break;
      case 'W': Put(op.r, P(op.a)); break;
      case 'M': {
        uint16_t v = P(op.a);
        Put(op.r, int16_t(v) > 0 ? uint16_t(v - 1) : v);
        break;
      }
      case 'D': {
        std::string text = InText(p_, op.a, 4) + "~" + InText(p_, op.a + 4, 16);
        std::memset(r_.data() + op.r, 0, op.b);
        std::memcpy(r_.data() + op.r, text.data(), std::min<size_t>(text.size(), op.b - 1u));
        break;
      }
      case 'K': Put(op.r, ColourWord(P(op.a), op.b, op.c, op.d)); break;
      case 'F': Put(op.r, FoldW(P(op.a))); break;
      case 'N': {
        std::string text = InText(p_, op.a, op.b);
        std::memcpy(r_.data() + op.r, text.data(), std::min<size_t>(text.size(), op.b - 1u));
        break;
      }
      case 'T': {
        char* t = reinterpret_cast<char*>(r_.data() + op.r);
        s_.MapLocalToDbcs(t, uint16_t(strnlen(t, op.b)));
        break;
      }
      default: break;
    }
  }

  uint16_t ColourWord(uint16_t a, uint16_t c1, uint16_t c2, uint16_t c3) const {
    auto c = [&](uint16_t at) { return at == kNone ? 0 : FoldW(P(at)) & 15; };
    return uint16_t(a << 12 | c(c3) << 8 | c(c2) << 4 | c(c1));
  }

  plat::Bytes& bytes() { return r_; }

 private:
  const BuildSession& s_;
  std::span<const uint8_t> p_;
  plat::Bytes r_;
};

// Direction of a point from the centre in whole degrees, 0 up and growing clockwise.
uint16_t PacMeterAngle(int32_t cx, int32_t cy, int32_t x, int32_t y) {
  int32_t a = int32_t(std::atan2(double(y - cy), double(x - cx)) * 57.29577950560105 + 90.5);
  if (a >= 360) a -= 360;
  if (a < 0) a += 360;
  return uint16_t(a);
}

// The switches' box in cells of 20 dots from the part's origin.
void Cells(Fields& f, int32_t originX, int32_t originY) {
  const int32_t x = int16_t(f.P(18)), y = int16_t(f.P(20)), x2 = int16_t(f.P(22)), y2 = int16_t(f.P(24));
  f.Put(10, uint16_t((x - originX) / 20));
  f.Put(12, uint16_t((y - originY) / 20));
  f.Put(14, uint16_t((x2 - originX - 19) / 20));
  f.Put(16, uint16_t((y2 - originY - 19) / 20));
}

// The centre and radius of the circle's and the meter's box.
std::pair<int32_t, int32_t> Centre(Fields& f) {
  const int32_t cx = (int16_t(f.P(22)) + int16_t(f.P(18))) / 2;
  const int32_t cy = (int16_t(f.P(20)) + int16_t(f.P(24))) / 2;
  f.Put(10, uint16_t(cx));
  f.Put(12, uint16_t(cy));
  f.Put(14, uint16_t(cx - int16_t(f.P(18))));
  return std::pair{cx, cy};
}

void SwitchFields(Fields& f, int32_t originX, int32_t originY, uint16_t) {
  Cells(f, originX, originY);
  f.Put(74, f.P(134) == 0 ? 1 : 0);
  f.Put(82, f.FoldW(f.Get(82)));
}

void SelectorFields(Fields& f, int32_t originX, int32_t originY, uint16_t) {
  Cells(f, originX, originY);
  f.Put(20, uint16_t(f.P(28) / 20));
  f.Put(24, uint16_t(f.P(32) / 20));
  f.Put(80, f.P(130) == 0 ? 1 : 0);
  f.Put(82, f.FoldW(f.Get(82)));
  f.Put(84, f.FoldW(f.Get(84)));
}

void SpecialSwitchFields(Fields& f, int32_t originX, int32_t originY, uint16_t) { Cells(f, originX, originY); }

void BarFields(Fields& f, int32_t, int32_t, uint16_t segments) {
  for (size_t i = 0; i < 3; ++i) f.Put(108 + 2 * i, uint16_t(f.P(64 + 6 * i) << 12 | f.FoldW(f.P(62 + 6 * i))));
  for (size_t i = 0; i < segments; ++i)
    f.Put(114 + 2 * i, f.ColourWord(f.P(180 + 6 * i), kNone, uint16_t(182 + 6 * i), uint16_t(184 + 6 * i)));
}

void BreakLineFields(Fields& f, int32_t, int32_t, uint16_t segments) {
  for (size_t i = 0; i < 2; ++i) f.Put(106 + 2 * i, uint16_t(f.P(64 + 6 * i) << 12 | f.FoldW(f.P(62 + 6 * i))));
  for (size_t i = 0; i < segments; ++i)
    f.Put(110 + 2 * i, uint16_t(f.P(178 + 6 * i) << 12 | f.FoldW(f.P(176 + 6 * i))));
}

// The zones' colour words from PAC byte first.
void ZoneColours(Fields& f, size_t first, uint16_t segments) {
  for (size_t i = 0; i < segments; ++i)
    f.Put(first + 2 * i, f.ColourWord(f.P(100 + 6 * i), kNone, uint16_t(102 + 6 * i), uint16_t(104 + 6 * i)));
}

void BandFields(Fields& f, int32_t, int32_t, uint16_t segments) { ZoneColours(f, 50, segments); }

void CircleFields(Fields& f, int32_t, int32_t, uint16_t segments) {
  Centre(f);
  ZoneColours(f, 48, segments);
}

void MeterFields(Fields& f, int32_t, int32_t, uint16_t) {
  auto [cx, cy] = Centre(f);
  f.Put(16, uint16_t(f.P(34) / 2));
  f.Put(22, PacMeterAngle(cx, cy, int16_t(f.P(26)), int16_t(f.P(28))));
  f.Put(24, PacMeterAngle(cx, cy, int16_t(f.P(30)), int16_t(f.P(32))));
}

// The field maps by type, with the routine of the computed fields where a kind has them.
const std::vector<ControlMap>& Maps() {
  static const std::vector<ControlMap> maps = {
      {kCtrlSwitch, kPacSwitch,
       {{'C', 0, 8, 17}, {'C', 18, 34, 65}, {'W', 50, 78}, {'W', 52, 72}, {'D', 54, 114, 20},
        {'W', 76, 136}, {'W', 78, 140}, {'C', 80, 66, 69}, {'F', 84, 70}}, SwitchFields},
      {kCtrlSelector, kPacSelector,
       {{'C', 0, 8, 17}, {'W', 18, 26}, {'W', 22, 30}, {'C', 26, 34, 61}, {'W', 54, 72},
        {'W', 56, 66}, {'D', 58, 108, 20}, {'W', 78, 128}, {'C', 82, 62, 65}}, SelectorFields},
      {kCtrlSpecialSwitch, kPacSpecialSwitch,
       {{'C', 0, 8, 17}, {'C', 18, 34, 37}, {'C', 22, 38, 41}, {'W', 26, 56}, {'C', 28, 42, 45},
        {'C', 32, 46, 49}, {'W', 36, 50}, {'D', 38, 92, 18}}, SpecialSwitchFields},
      {kCtrlNumber, kPacNumber,
       {{'C', 0, 8, 51}, {'W', 44, 70}, {'C', 46, 60, 63}, {'D', 50, 106, 20}, {'C', 70, 126, 161},
        {'M', 74, 130}, {'W', 106, 162}, {'K', 108, 54, 52, 56, 58}}},
      {kCtrlCharacter, kPacCharacter,
       {{'C', 0, 8, 35}, {'W', 28, 36}, {'W', 30, 38}, {'W', 32, 42}, {'W', 34, 40}, {'W', 36, 44},
        {'W', 38, 46}, {'W', 40, 48}, {'W', 42, 146}, {'N', 44, 58, 82}, {'T', 44, 0, 82},
        {'D', 126, 182, 20}, {'C', 146, 202, 205}, {'M', 148, 204}, {'W', 150, 206},
        {'K', 152, 52, 50, 54, 56}}},
      {kCtrlClock, kPacClock, {{'C', 0, 8, 67}, {'T', 26, 0, 34}, {'K', 60, 70, 68, 72, 74}}},
      {kCtrlFigure, kPacFigure,
       {{'C', 0, 8, 39}, {'W', 32, 62}, {'N', 34, 46, 10}, {'D', 44, 98, 20}, {'C', 64, 118, 121},
        {'M', 66, 120}, {'W', 68, 122}, {'K', 70, 40, kNone, 42, 44}}},
      {kCtrlPlot, kPacPlot,
       {{'C', 0, 8, 51}, {'W', 44, 68}, {'D', 46, 104, 20}, {'C', 66, 124, 191}, {'M', 66, 124},
        {'K', 134, 54, 52, 56, 58}}},
      {kCtrlBar, kPacBar,
       {{'C', 0, 8, 55}, {'W', 48, 88}, {'D', 50, 124, 20}, {'C', 70, 144, 179}, {'M', 70, 144},
        {'K', 106, 56, kNone, 58, 60}}, BarFields},
      {kCtrlBreakLine, kPacBreakLine,
       {{'C', 0, 8, 51}, {'W', 44, 82}, {'D', 46, 118, 20}, {'C', 66, 138, 173}, {'M', 66, 138},
        {'W', 102, 174}, {'K', 104, 56, kNone, 58, 60}}, BreakLineFields},
      {kCtrlBand, kPacBand,
       {{'C', 0, 8, 31}, {'W', 24, 32}, {'W', 26, 42}, {'D', 28, 78, 20}, {'M', 48, 98}}, BandFields},
      {kCtrlCircle, kPacCircle,
       {{'N', 0, 8, 10}, {'C', 16, 26, 29}, {'C', 20, 30, 33}, {'W', 24, 42}, {'D', 26, 78, 20},
        {'M', 46, 98}}, CircleFields},
      {kCtrlFree, kPacFree,
       {{'C', 0, 8, 39}, {'W', 32, 62}, {'C', 34, 52, 55}, {'D', 38, 98, 20}, {'C', 58, 118, 151},
        {'M', 58, 118}, {'K', 92, 46, kNone, 48, 50}, {'K', 94, 40, kNone, 42, 44}}},
      {kCtrlSlider, kPacSlider,
       {{'C', 0, 8, 41}, {'C', 34, 46, 49}, {'C', 38, 50, 53}, {'W', 42, 62}, {'C', 44, 54, 57},
        {'D', 48, 98, 20}, {'C', 68, 118, 151}, {'M', 68, 118}}},
      {kCtrlMeter, kPacMeter,
       {{'N', 0, 8, 10}, {'C', 18, 38, 41}, {'C', 26, 42, 45}, {'C', 30, 46, 49}, {'W', 34, 50},
        {'W', 36, 62}, {'C', 38, 54, 57}, {'D', 42, 98, 20}, {'C', 62, 118, 149}, {'M', 62, 118},
        {'W', 94, 150}, {'F', 96, 52}}, MeterFields},
      {kCtrlLamp, kPacLamp,
       {{'C', 0, 8, 39}, {'W', 32, 50}, {'W', 34, 44}, {'D', 36, 86, 20}, {'M', 56, 106},
        {'F', 58, 40}, {'F', 60, 42}}},
      {kCtrlPipe, kPacPipe,
       {{'C', 0, 8, 47}, {'W', 40, 48}, {'C', 42, 52, 55}, {'W', 46, 56}, {'W', 48, 72},
        {'W', 50, 66}, {'D', 52, 108, 20}, {'W', 72, 128}, {'M', 74, 130}, {'F', 76, 58},
        {'F', 78, 60}, {'F', 80, 62}, {'F', 82, 64}}},
      {kCtrlNumberLamp, kPacNumberLamp,
       {{'C', 0, 8, 25}, {'C', 18, 34, 53}, {'W', 38, 54}, {'W', 40, 82}, {'W', 42, 72},
        {'W', 44, 76}, {'C', 46, 68, 71}, {'D', 50, 118, 20}, {'D', 70, 138, 20}, {'M', 90, 158},
        {'C', 92, 56, 59}, {'C', 96, 60, 63}, {'C', 100, 64, 67}}},
      {kCtrlCharLamp, kPacCharLamp,
       {{'C', 0, 8, 25}, {'W', 18, 34}, {'C', 20, 46, 49}, {'C', 24, 50, 53}, {'W', 28, 54},
        {'C', 30, 36, 39}, {'C', 34, 40, 43}, {'W', 38, 44}, {'C', 40, 56, 59}, {'C', 44, 60, 63},
        {'W', 48, 64}, {'W', 50, 68}, {'W', 52, 66}, {'W', 54, 70}, {'W', 56, 72}, {'W', 58, 136},
        {'W', 60, 92}, {'W', 62, 90}, {'C', 64, 86, 89}, {'C', 68, 94, 129}, {'T', 68, 0, 36},
        {'D', 104, 172, 20}, {'D', 124, 192, 20}, {'C', 144, 74, 77}, {'C', 148, 78, 81},
        {'C', 152, 82, 85}}},
  };
  return maps;
}

}  // namespace

int16_t PacWriter::ConvertControlsToPac(uint16_t count, size_t end) {
  for (uint16_t i = 0; i < count; ++i)
    if (ConvertControl(end) != 0) return -1;
  return 0;
}

int16_t PacWriter::ConvertControl(size_t end) {
  auto abnormal = [&]() {
    session.LogF("Abnormal control exists in Screen[%s].Parts[%s]. (EL001)\n", screenName.c_str(),
                 partName.c_str());
    return int16_t(-1);
  };
  if (cursor + 8 > end) return abnormal();
  const uint16_t type = InU16(pad, cursor);
  const ControlMap* map = nullptr;
  for (const ControlMap& m : Maps())
    if (m.padType == type) map = &m;
  if (!map) return abnormal();
  const std::span<const uint8_t> rest(pad.data() + cursor, end - cursor);
  // The records hold at most 127 segment words; a longer list (or a negative count) is a damaged
  // record.
  const int count = GetControlRecordCount(rest);
  if (count < 0 || count > kMaxSegments) return abnormal();
  const uint16_t segments = uint16_t(count);
  const size_t size = GetControlRecordSize(rest);
  if (size > end - cursor) return abnormal();
  std::span<const uint8_t> p(pad.data() + cursor, size);
  Fields f(session, p, GetPacControlBodySize(map->pacCode));
  for (const Op& op : map->ops) f.Apply(op);

  if (map->computed) map->computed(f, originX, originY, segments);
  out.u16(map->pacCode);
  out.bytes(f.bytes());
  if (type == kCtrlSwitch && uint32_t(f.P(26)) * f.P(30) != 1) {
    session.LogF("Screen[%s].Parts[%s].Control[%s] : Switch ream cannot be used.(EL100)\n",
                 screenName.c_str(), partName.c_str(), InText(p, 8, 10).c_str());
    if (status >= 0) status = -2;
  }
  cursor += size;
  return 0;
}

}  // namespace kiltrum::screens
