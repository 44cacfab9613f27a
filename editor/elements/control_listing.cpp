#include "editor/elements/control_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "model/control_record.h"
#include "model/curve_geometry.h"
#include "model/record_fields.h"

namespace {

// How one placeholder of a line takes its value.
enum class V : uint8_t {
  Name,       // the control's name
  I16,        // signed word at off
  U16,        // unsigned word at off
  I32,        // signed double word at off
  F32,        // float at off
  Text,       // zero-terminated text of param bytes at off
  Word,       // word (param + code at off) of the word table
  YesNo,      // "No"/"Yes" by the word at off
  OnOff,      // "OFF"/"ON" by the word at off
  Grid,       // signed word at off divided by the grid unit
  GridU,      // unsigned word at off divided by the grid unit
  Diameter,   // right - left + 1 of the box at 18
  Meter,      // field param (0 left, 1 top, 2 outside, 3 inside, 4 start, 5 end) of the meter's angles
  Caption,    // line param (0..3) of the caption at off
  LargeText,  // the text at off, CR LF after every CR
  Index,      // the entry number k of a repeated line
  Entry,      // signed word at param within entry k
};

struct Val {
  V kind;
  uint16_t off = 0;
  uint16_t param = 0;
};

enum : uint8_t { kPlain = 0, kEnable = 1, kOpOnly = 2, kRepeat = 4 };

struct Line {
  uint32_t id;
  std::vector<Val> vals;
  uint8_t flags = kPlain;
  uint16_t countOff = 0, base = 0, stride = 0;  // repeated lines
};

struct Range {
  uint16_t off, max;
};

struct Listing {
  uint16_t type;
  uint32_t opHeader;  // 0 for the clock indicator
  std::vector<Range> detailRanges;
  std::vector<Range> opRanges;
  std::vector<Line> lines;
  bool alwaysOne = false;  // special switch and the lamps: 1 whatever the operation fields give
};

Val Nm() { return {V::Name}; }
Val I(uint16_t off) { return {V::I16, off}; }
Val U(uint16_t off) { return {V::U16, off}; }
Val L32(uint16_t off) { return {V::I32, off}; }
Val F(uint16_t off) { return {V::F32, off}; }
Val T(uint16_t off, uint16_t size) { return {V::Text, off, size}; }
Val W(uint16_t off, uint16_t first) { return {V::Word, off, first}; }
Val YN(uint16_t off) { return {V::YesNo, off}; }
Val OO(uint16_t off) { return {V::OnOff, off}; }
Val G(uint16_t off) { return {V::Grid, off}; }
Val GU(uint16_t off) { return {V::GridU, off}; }

Line Ln(uint32_t id, std::vector<Val> v = {}, uint8_t flags = kPlain) { return Line{id, std::move(v), flags}; }
Line Enable(uint32_t id, uint16_t off) { return Line{id, {YN(off)}, kEnable}; }
Line Station(uint32_t id, uint16_t off) { return Ln(id, {T(off, 4), T(off + 4, 16)}); }
Line Each(uint32_t id, uint16_t countOff, uint16_t base, uint16_t stride, std::vector<Val> v) {
  Line l{id, std::move(v), kRepeat};
  l.countOff = countOff;
  l.base = base;
  l.stride = stride;
  return l;
}
Val Ent(uint16_t off) { return {V::Entry, 0, off}; }
Val K() { return {V::Index}; }

// Word groups by their first index.
enum : uint16_t {
  wSwitchType = 3, wBackMode = 6, wStatus = 10, wWordBit = 13, wAction = 15, wPoint = 19, wFont = 22,
  wCardinal = 24, wSize = 29, wRotation = 35, wDevType = 39, wEndian = 41, wData = 43, wDirection = 46,
  wFormat = 48, wCalc = 51, wPointSize = 53, wDrift = 56, wNeedle = 58, wShape = 61, wPipeWidth = 63,
  wPipePhase = 67, wLampFunction = 74,
};

const std::vector<Listing>& Listings() {
  static const std::vector<Listing> all = {
      {kCtrlSwitch, 21088, {{34, 2}, {56, 1}, {64, 2}}, {}, {
           Ln(21520), Ln(21521, {Nm()}), Ln(21522, {U(26), GU(28)}), Ln(21523, {U(30), GU(32)}),
           Ln(21524, {W(34, wSwitchType)}), Ln(21525, {W(56, wBackMode)}), Ln(21526, {YN(58)}),
           Ln(21527, {YN(60)}), Ln(21528, {OO(62)}), Ln(21529, {W(64, wStatus)}), Ln(21530, {U(66)}),
           Ln(21533, {G(18), G(20)}), Ln(21534, {G(22), G(24)}), Ln(21535, {T(36, 10)}), Ln(21536, {U(68)}),
           Ln(21537, {T(46, 10)}), Ln(21538, {U(70)}), Ln(21539, {OO(72)}), Enable(21542, 78),
           Station(21543, 114), Ln(21544, {YN(134)}), Ln(21545, {L32(136)}), Ln(21546, {L32(140)})}},
      {kCtrlSelector, 21089, {{54, 1}, {60, 2}}, {{128, 1}}, {
           Ln(21552), Ln(21553, {Nm()}), Ln(21554, {U(26), GU(28)}), Ln(21555, {U(30), GU(32)}),
           Ln(21556, {W(54, wBackMode)}), Ln(21557, {YN(56)}), Ln(21558, {YN(58)}), Ln(21559, {W(60, wStatus)}),
           Ln(21562, {G(18), G(20)}), Ln(21563, {G(22), G(24)}), Ln(21564, {T(34, 10)}), Ln(21565, {U(62)}),
           Ln(21566, {T(44, 10)}), Ln(21567, {U(64)}), Ln(21568, {I(66)}), Enable(21571, 72),
           Station(21572, 108), Ln(21573, {W(128, wWordBit)}), Ln(21574, {YN(130)})}},
      {kCtrlSpecialSwitch, 21120, {{34, 2}}, {}, {
           Ln(22032), Ln(22033, {Nm()}), Ln(22034, {W(34, wSwitchType)}), Ln(22035, {I(36)}), Ln(22036, {YN(38)}),
           Ln(22037, {T(42, 10)}), Ln(22040, {G(18), G(20)}), Ln(22041, {G(22), G(24)}), Enable(22044, 56),
           Station(22045, 92)}, true},
      {kCtrlNumber, 21090, {{30, 3}, {34, 2}, {38, 1}, {50, 4}, {42, 5}, {44, 5}, {32, 3}}, {{126, 1}, {128, 1}, {130, 2}}, {
           Ln(21584), Ln(21585, {Nm()}), Ln(21586, {U(22), U(24)}), Ln(21587, {U(26), U(28)}),
           Ln(21588, {W(30, wAction)}), Ln(21589, {W(34, wPoint)}), Ln(21590, {I(36)}), Ln(21591, {W(38, wFont)}),
           Ln(21592, {YN(40)}), Ln(21593, {W(50, wCardinal)}), Ln(21596, {I(18), I(20)}),
           Ln(21597, {I(46), I(48)}), Ln(21598, {W(42, wSize), W(44, wSize)}), Ln(21599, {W(32, wRotation)}),
           Ln(21600, {U(52)}), Ln(21601, {U(54), U(56), U(58)}), Ln(21602, {F(60)}), Enable(21605, 70),
           Station(21606, 106), Ln(21607, {W(126, wDevType)}), Ln(21608, {W(128, wEndian)}),
           Ln(21609, {W(130, wData)}), Ln(21610, {T(132, 32)})}},
      {kCtrlCharacter, 21091, {{30, 3}, {46, 1}, {48, 2}, {34, 5}, {36, 5}, {32, 3}}, {{204, 2}}, {
           Ln(21616), Ln(21617, {Nm()}), Ln(21618, {U(22), U(24)}), Ln(21619, {U(26), U(28)}),
           Ln(21620, {W(30, wAction)}), Ln(21621, {W(46, wDirection)}), Ln(21622, {W(48, wFormat)}),
           Ln(21625, {I(18), I(20)}), Ln(21626, {I(38), I(42)}), Ln(21627, {I(40), I(44)}),
           Ln(21628, {W(34, wSize), W(36, wSize)}), Ln(21629, {W(32, wRotation)}), Ln(21630, {U(50)}),
           Ln(21631, {U(52), U(54), U(56)}), Ln(21632, {T(58, 88)}), Enable(21635, 146), Station(21636, 182),
           Ln(21637, {I(202)}), Ln(21638, {W(204, wData)}), Ln(21639, {I(206)})}},
      {kCtrlClock, 0, {{22, 3}, {26, 1}, {28, 5}, {30, 5}, {24, 3}}, {}, {
           Ln(21648), Ln(21649, {Nm()}), Ln(21650, {W(22, wAction)}), Ln(21651, {W(26, wFont)}),
           Ln(21652, {T(34, 34)}), Ln(21655, {I(18), I(20)}), Ln(21656, {I(32)}),
           Ln(21657, {W(28, wSize), W(30, wSize)}), Ln(21658, {W(24, wRotation)}), Ln(21659, {U(68)}),
           Ln(21660, {U(70), U(72), U(74)})}},
      {kCtrlFigure, 21093, {{34, 3}, {36, 3}}, {{120, 2}}, {
           Ln(21664), Ln(21665, {Nm()}), Ln(21666, {U(26), U(28)}), Ln(21667, {U(30), U(32)}),
           Ln(21668, {W(34, wAction)}), Ln(21669, {YN(38)}), Ln(21670, {W(36, wRotation)}),
           Ln(21673, {I(18), I(20)}), Ln(21674, {I(22), I(24)}), Ln(21675, {U(40), U(42), U(44)}),
           Ln(21676, {T(46, 16)}), Enable(21679, 62), Station(21680, 98), Ln(21681, {I(118)}),
           Ln(21682, {W(120, wData)}), Ln(21683, {I(122)})}},
      {kCtrlPlot, 21094, {{26, 3}, {30, 1}, {32, 2}, {28, 3}}, {{124, 2}}, {
           Ln(21696), Ln(21697, {Nm()}), Ln(21698, {W(26, wAction)}), Ln(21699, {W(30, wCalc)}),
           Ln(21700, {W(32, wPointSize)}), Ln(21701, {U(34)}), Ln(21702, {F(36), F(40)}), Ln(21703, {F(44), F(48)}),
           Ln(21704, {W(28, wRotation)}), Ln(21707, {I(18), I(20)}), Ln(21708, {I(22), I(24)}),
           Ln(21709, {U(52)}), Ln(21710, {U(54), U(56), U(58)}), Enable(21713, 68), Station(21714, 104),
           Ln(21715, {W(124, wData)}), Ln(21716, {I(126)}), Ln(21717, {T(128, 32)}), Ln(21718, {T(160, 32)})}},
      {kCtrlBar, 21095, {{26, 3}, {30, 1}, {28, 3}}, {{144, 2}}, {
           Ln(21728), Ln(21729, {Nm()}), Ln(21730, {W(26, wAction)}), Ln(21731, {W(30, wCalc)}),
           Ln(21732, {I(32)}), Ln(21733, {I(34)}), Ln(21734, {F(36), F(40)}), Ln(21735, {F(44)}),
           Ln(21736, {F(48)}), Ln(21737, {F(52)}), Ln(21738, {W(28, wRotation)}), Ln(21741, {I(18), I(20)}),
           Ln(21742, {I(22), I(24)}), Ln(21743, {U(62), U(64)}), Ln(21744, {U(68), U(70)}),
           Ln(21745, {U(74), U(76)}), Ln(21746, {U(56), U(58), U(60)}),
           Each(21747, 32, 180, 6, {K(), Ent(0), Ent(2), Ent(4)}), Enable(21750, 88), Station(21751, 124),
           Ln(21752, {W(144, wData)}), Ln(21753, {I(146)}), Ln(21754, {T(148, 32)}),
           Ln(21755, {I(32)}, kOpOnly), Ln(21756, {I(34)}, kOpOnly)}},
      {kCtrlBreakLine, 21096, {{26, 3}, {30, 1}, {28, 3}}, {{138, 2}, {142, 1}}, {
           Ln(21760), Ln(21761, {Nm()}), Ln(21762, {W(26, wAction)}), Ln(21763, {W(30, wCalc)}),
           Ln(21764, {I(32)}), Ln(21765, {I(34)}), Ln(21766, {F(36), F(40)}), Ln(21767, {F(44)}),
           Ln(21768, {F(48)}), Ln(21769, {I(52)}), Ln(21770, {I(54)}), Ln(21771, {W(28, wRotation)}),
           Ln(21774, {I(18), I(20)}), Ln(21775, {I(22), I(24)}), Ln(21776, {U(62), U(64)}),
           Ln(21777, {U(68), U(70)}), Ln(21778, {U(56), U(58), U(60)}),
           Each(21779, 32, 176, 6, {K(), Ent(0), Ent(2)}), Enable(21782, 82), Station(21783, 118),
           Ln(21784, {W(138, wData)}), Ln(21785, {I(140)}), Ln(21786, {W(142, wDrift)}), Ln(21787, {T(144, 32)}),
           Ln(21788, {I(32)}, kOpOnly), Ln(21789, {I(34)}, kOpOnly)}},
      {kCtrlBand, 21097, {{26, 3}, {30, 1}, {28, 3}}, {{98, 2}}, {
           Ln(21792), Ln(21793, {Nm()}), Ln(21794, {W(26, wAction)}), Ln(21795, {W(30, wCalc)}),
           Ln(21796, {I(32)}), Ln(21797, {W(28, wRotation)}), Ln(21800, {I(18), I(20)}), Ln(21801, {I(22), I(24)}),
           Each(21802, 32, 100, 6, {K(), Ent(0), Ent(2), Ent(4)}), Enable(21805, 42), Station(21806, 78),
           Ln(21807, {W(98, wData)}), Ln(21808, {I(32)}, kOpOnly)}},
      {kCtrlCircle, 21098, {{26, 3}, {28, 1}}, {{98, 2}}, {
           Ln(21824), Ln(21825, {Nm()}), Ln(21826, {W(26, wAction)}), Ln(21827, {W(28, wCalc)}),
           Ln(21828, {I(30)}), Ln(21829, {I(32)}), Ln(21832, {I(18), I(20)}), Ln(21833, {{V::Diameter}}),
           Each(21834, 30, 100, 6, {K(), Ent(0), Ent(2), Ent(4)}), Enable(21837, 42), Station(21838, 78),
           Ln(21839, {W(98, wData)}), Ln(21840, {I(30)}, kOpOnly)}},
      {kCtrlFree, 21099, {{26, 3}, {30, 1}, {28, 3}}, {{118, 2}}, {
           Ln(21856), Ln(21857, {Nm()}), Ln(21858, {W(26, wAction)}), Ln(21859, {W(30, wCalc)}),
           Ln(21860, {F(32), F(36)}), Ln(21861, {W(28, wRotation)}), Ln(21864, {I(18), I(20)}),
           Ln(21865, {I(22), I(24)}), Ln(21866, {U(40), U(42), U(44)}), Ln(21867, {U(46), U(48), U(50)}),
           Ln(21868, {F(52)}), Enable(21871, 62), Station(21872, 98), Ln(21873, {W(118, wData)}),
           Ln(21874, {T(120, 32)})}},
      {kCtrlSlider, 21100, {{26, 3}, {30, 1}, {28, 3}}, {{118, 2}}, {
           Ln(21888), Ln(21889, {Nm()}), Ln(21890, {W(26, wAction)}), Ln(21891, {W(30, wCalc)}),
           Ln(21892, {F(46), F(50)}), Ln(21893, {T(32, 10)}), Ln(21894, {W(28, wRotation)}),
           Ln(21897, {I(18), I(20)}), Ln(21898, {I(22), I(24)}), Ln(21899, {F(54)}), Enable(21902, 62),
           Station(21903, 98), Ln(21904, {W(118, wData)}), Ln(21905, {T(120, 32)})}},
      {kCtrlMeter, 21101, {{38, 3}, {40, 1}, {50, 2}}, {{118, 2}}, {
           Ln(21920), Ln(21921, {Nm()}), Ln(21922, {W(38, wAction)}), Ln(21923, {W(40, wCalc)}),
           Ln(21924, {F(42), F(46)}), Ln(21925, {W(50, wNeedle)}),
           Ln(21928, {{V::Meter, 0, 0}, {V::Meter, 0, 1}}), Ln(21929, {{V::Meter, 0, 2}}),
           Ln(21930, {{V::Meter, 0, 3}}), Ln(21931, {{V::Meter, 0, 4}}), Ln(21932, {{V::Meter, 0, 5}}),
           Ln(21933, {U(52)}), Ln(21934, {F(54)}), Enable(21937, 62), Station(21938, 98),
           Ln(21939, {W(118, wData)}), Ln(21940, {T(120, 32)})}},
      {kCtrlLamp, 21102, {{34, 3}, {36, 1}}, {{106, 2}}, {
           Ln(21952), Ln(21953, {Nm()}), Ln(21954, {U(26), U(28)}), Ln(21955, {U(30), U(32)}),
           Ln(21956, {W(34, wAction)}), Ln(21957, {W(36, wShape)}), Ln(21958, {OO(38)}),
           Ln(21961, {I(18), I(20)}), Ln(21962, {I(22), I(24)}), Ln(21963, {U(40)}), Ln(21964, {U(42)}),
           Ln(21965, {OO(44)}), Enable(21968, 50), Station(21969, 86), Ln(21970, {W(106, wData)})}},
      {kCtrlPipe, 21103, {{52, 3}, {54, 3}, {56, 2}, {66, 2}}, {{128, 1}, {130, 2}}, {
           Ln(21984), Ln(21985, {Nm()}), Ln(21986, {W(52, wAction)}), Ln(21987, {W(54, wPipeWidth)}),
           Ln(21988, {W(56, wPipePhase)}), Ln(21991, {I(50)}), Each(21992, 50, 18, 4, {K(), Ent(0), Ent(2)}),
           Ln(21993, {U(58)}), Ln(21994, {U(60)}), Ln(21995, {U(62)}), Ln(21996, {U(64)}),
           Ln(21997, {W(66, wPipePhase)}), Enable(22000, 72), Station(22001, 108),
           Ln(22002, {W(128, wWordBit)}), Ln(22003, {W(130, wData)})}},
      {kCtrlNumberLamp, 21121, {{54, 4}}, {{158, 2}}, {
           Ln(22048), Ln(22049, {Nm()}), Ln(22050, {W(54, wCardinal)}), Ln(22053, {I(18), I(20)}),
           Ln(22054, {I(22), I(24)}), Ln(22055, {I(50)}), Ln(22056, {U(56)}), Ln(22057, {U(58)}),
           Ln(22058, {L32(72)}), Ln(22059, {OO(76)}), Enable(22062, 82), Station(22063, 118),
           Station(22064, 138), Ln(22065, {W(158, wData)})}, true},
      {kCtrlCharLamp, 21122, {{34, 5}, {60, 5}, {62, 5}}, {}, {
           Ln(22080), Ln(22081, {Nm()}), Ln(22082, {W(34, wLampFunction)}),
           Ln(22083, {{V::Caption, 94, 0}, {V::Caption, 94, 1}, {V::Caption, 94, 2}, {V::Caption, 94, 3}}),
           Ln(22086, {I(18), I(20)}), Ln(22087, {I(22), I(24)}), Ln(22088, {W(60, wSize), W(62, wSize)}),
           Ln(22089, {T(46, 10)}), Ln(22090, {U(74)}), Ln(22091, {T(36, 10)}), Ln(22092, {U(76)}),
           Ln(22093, {OO(92)}), Ln(22094, {OO(90)}), Enable(22097, 136), Station(22098, 172),
           Station(22099, 192)}, true},
      {kCtrlLargeCharLamp, 21123, {{34, 5}, {60, 5}, {62, 5}}, {}, {
           Ln(22112), Ln(22081, {Nm()}), Ln(22082, {W(34, wLampFunction)}), Ln(22113, {{V::LargeText, 176}}),
           Ln(22086, {I(18), I(20)}), Ln(22087, {I(22), I(24)}), Ln(22088, {W(60, wSize), W(62, wSize)}),
           Ln(22089, {T(46, 10)}), Ln(22090, {U(74)}), Ln(22091, {T(36, 10)}), Ln(22092, {U(76)}),
           Ln(22093, {OO(92)}), Ln(22094, {OO(90)}), Enable(22097, 98), Station(22098, 134),
           Station(22099, 154)}, true},
  };
  return all;
}

const Listing* Find(uint16_t type) {
  for (const auto& l : Listings())
    if (l.type == type) return &l;
  return nullptr;
}

using Value = std::variant<long, double, std::string>;
// Room for one filled placeholder.
constexpr size_t kFieldTextBytes = 4200;

// Fills the placeholders of fmt one by one; each conversion takes the next value, an integer
// for d, u, x and X, a double for f, a text for s (a missing value prints as 0 or empty).
std::string Fill(const char* fmt, const std::vector<Value>& values) {
  std::string out;
  size_t next = 0;
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    // Flags, width and precision, then the conversion; length letters are dropped and integers
    // are always printed through a long.
    std::string spec(1, *p++);
    while (*p && std::strchr("-+ #0123456789.", *p)) spec += *p++;
    while (*p == 'l' || *p == 'h') ++p;
    char conv = *p ? *p++ : 'd';
    Value v = next < values.size() ? values[next] : Value{};
    ++next;
    char buf[kFieldTextBytes];
    if (conv == 's') {
      const std::string* s = std::get_if<std::string>(&v);
      std::snprintf(buf, sizeof buf, (spec + 's').c_str(), s ? s->c_str() : "");
    } else if (conv == 'f' || conv == 'g' || conv == 'G' || conv == 'e') {
      const double* d = std::get_if<double>(&v);
      std::snprintf(buf, sizeof buf, (spec + conv).c_str(), d ? *d : 0.0);
    } else {
      const long* n = std::get_if<long>(&v);
      std::snprintf(buf, sizeof buf, (spec + 'l' + conv).c_str(), n ? *n : 0L);
    }
    out += buf;
  }
  return out;
}

std::vector<std::string> CaptionLines(const std::string& caption) {
  std::vector<std::string> lines(4);
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t cr = caption.find('\r', start);
    lines[size_t(i)] = caption.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  return lines;
}

struct Context {
  const ListWordTable& words;
  RecordView rec;
  int grid;
  const StringLookup& lookup;
};

Value Evaluate(const Context& c, const Val& v, int k, size_t entry) {
  RecordView r = c.rec;
  switch (v.kind) {
    case V::Name: return GetControlRecordName(r);
    case V::I16: return long(RecI16(r, v.off));
    case V::U16: return long(RecU16(r, v.off));
    case V::I32: return long(RecI32(r, v.off));
    case V::F32: return double(RecF32(r, v.off));
    case V::Text: return RecText(r, v.off, v.param);
    case V::Word: return c.words.Word(v.param + RecU16(r, v.off));
    case V::YesNo: return c.words.YesNo(RecU16(r, v.off));
    case V::OnOff: return c.words.OnOff(RecU16(r, v.off));
    case V::Grid: return long(RecI16(r, v.off) / c.grid);
    case V::GridU: return long(RecU16(r, v.off) / c.grid);
    case V::Diameter: return long(RecI16(r, circle_rec::kBox + 4) - RecI16(r, circle_rec::kBox) + 1);
    case V::Meter: {
      RingAngles a = RingSectorToAngles(RecRing(r, meter_rec::kRing));
      const long f[6] = {a.left, a.top, a.diameter, a.inner.x, a.startDegrees, a.endDegrees};
      return f[v.param % 6];
    }
    case V::Caption: return CaptionLines(RecText(r, v.off, char_lamp_rec::kTextSize))[v.param % 4];
    case V::LargeText: {
      std::string text = RecText(r, v.off, size_t(std::max<int>(0, RecI16(r, large_lamp_rec::kTextBytes))));
      std::string out;
      for (char ch : text) {
        out += ch;
        if (ch == '\r') out += '\n';
      }
      return out;
    }
    case V::Index: return long(k);
    case V::Entry: return long(RecI16(r, entry + v.param));
  }
  return long(0);
}

bool InRange(RecordView rec, const std::vector<Range>& ranges) {
  for (const auto& r : ranges)
    if (RecU16(rec, r.off) > r.max) return false;
  return true;
}

// Appends one line (or one line per entry); false when its format is missing.
bool Append(const Context& c, const Line& line, std::string& out) {
  const char* fmt = c.lookup(line.id);
  if (!fmt) return false;
  int count = line.flags & kRepeat ? std::max<int>(0, RecI16(c.rec, line.countOff)) : 1;
  for (int k = 1; k <= count; ++k) {
    size_t entry = line.base + size_t(line.stride) * size_t(k - 1);
    std::vector<Value> values;
    for (const auto& v : line.vals) values.push_back(Evaluate(c, v, k, entry));
    out += Fill(fmt, values);
  }
  return true;
}

// The operation fields (the rows after the enable row); opOnly adds the rows of the operation
// listing only. Returns 0 and appends nothing when an operation code is out of range.
int AppendOperationFields(const Context& c, const Listing& l, std::string& out, bool opOnly) {
  if (!InRange(c.rec, l.opRanges)) return 0;
  bool after = false;
  std::string text;
  for (const auto& line : l.lines) {
    if (line.flags & kEnable) {
      after = true;
      continue;
    }
    if (!after || ((line.flags & kOpOnly) && !opOnly)) continue;
    if (!Append(c, line, text)) return 0;
  }
  out += text;
  return 1;
}

}  // namespace

int WriteControlDetail(const ListWordTable& words, std::string& out, RecordView rec, int gridUnit,
                       const StringLookup& lookup) {
  if (!words.loaded || rec.empty() || gridUnit == 0) return 0;
  const Listing* l = Find(RecType(rec));
  if (!l || !InRange(rec, l->detailRanges)) return 0;
  Context c{words, rec, gridUnit, lookup};
  std::string text;
  for (const auto& line : l->lines) {
    if (!Append(c, line, text)) return 0;
    if (line.flags & kEnable) break;
  }
  int result = 1;
  if (l->opHeader != 0 && IsControlRecordOperationEnabled(rec)) result = AppendOperationFields(c, *l, text, false);
  out = std::move(text);
  return l->alwaysOne ? 1 : result;
}

int WriteControlOperationParams(const ListWordTable& words, std::string& out, RecordView rec,
                                const StringLookup& lookup) {
  if (!words.loaded || rec.empty()) return 0;
  const Listing* l = Find(RecType(rec));
  if (!l || l->opHeader == 0) return 0;
  const char* header = lookup(l->opHeader);
  if (!header) return 0;
  Context c{words, rec, 1, lookup};
  out = Fill(header, {GetControlRecordName(rec)});
  return AppendOperationFields(c, *l, out, true);
}
