// Plot, bar, break line, band and circle records.
#include <algorithm>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

namespace {

// Colour triples of a zone or bar table behind a record, padded so that record and table end
// on a multiple of four bytes.
plat::Bytes ColourTable(const PobConverter& cv, const ControlInput& c, size_t from, int32_t n,
                        size_t recordLength) {
  plat::Bytes t;
  for (int32_t i = 0; i < n; ++i) {
    size_t at = from + 6 * size_t(i);
    t.push_back(cv.Colour(c.U16(at + 2)));
    t.push_back(cv.Colour(c.U16(at + 4)));
    t.push_back(uint8_t(c.U16(at)));
  }
  while ((recordLength + t.size()) % 4 != 0) t.push_back(0);
  return t;
}

uint16_t LineWord(const PobConverter& cv, const ControlInput& c, size_t colour, size_t style) {
  return uint16_t((c.U16(style) & 0xFF) << 8 | cv.Colour(c.U16(colour)));
}

}  // namespace

int16_t PobConverter::ConvertPlot(const ControlInput& c) {
  const bool operation = c.U16(68) != 0;
  const uint16_t sample = operation ? c.U16(126) : 0;
  const float ranges[4] = {c.F32(36), c.F32(40), c.F32(44), c.F32(48)};
  const ValueClass vc = ComputeValueClass(c.U16(30), operation, c.U16(124), ranges);
  const unsigned direction = (c.U16(28) + (vertical ? 1 : 0)) & 3;
  const uint16_t plots = c.U16(34);

  PanelRecord r = NewRecord(5, 60);
  r.U8(2, (c.U16(26) & 3) << 6 | vc.bits | direction | (sample ? 0x04 : 0));
  r.U8(3, sample ? 0x08 : 0);
  r.U8(4, vc.bcd);
  SetBoxArea(r, c.I16(18), c.I16(20), c.I16(22), c.I16(24));
  for (size_t i = 0; i < 4; ++i) PutRangeValue(r, 24 + 4 * i, ranges[i], vc.integers);
  r.U16(40, plots);
  r.U16(42, sample);
  r.U8(52, Colour(c.U16(56)));
  r.U8(53, Colour(c.U16(58)));
  r.U8(54, c.U16(54));
  r.U8(55, Colour(c.U16(52)));
  r.U8(57, c.U16(32));
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 104, 1, uint16_t(sample ? 2 : 2 * plots));
    d.decl.secondFlag = sample ? 1 : 0;
    d.decl.patchOffset = HeadLength() + 16;
    if (sample) ++tallies[3];
    CompileFilterField(r, 44, c.Text(128, 32), vc.kindFlag, c.name);
    CompileFilterField(r, 48, c.Text(160, 32), vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 6, 60 + 8 * uint32_t(plots) + (sample ? 24 : 4), false);
  return 0;
}

int16_t PobConverter::ConvertBar(const ControlInput& c) {
  const bool operation = c.U16(88) != 0;
  const uint16_t sample = operation ? c.U16(146) : 0;
  const int32_t bars = c.U16(32);
  const float ranges[2] = {c.F32(36), c.F32(40)};
  const ValueClass vc = ComputeValueClass(c.U16(30), operation, c.U16(144), ranges);
  const unsigned direction = (c.U16(28) + (vertical ? 1 : 0)) & 3;
  const uint16_t continuous = uint16_t(sample ? 1 : bars);

  PanelRecord r = NewRecord(6, 62);
  r.U8(2, (c.U16(26) & 3) << 6 | vc.bits | direction | (sample ? 0x04 : 0));
  r.U8(3, (operation && continuous == 1 ? 0x40 : 0) | (sample ? 0x08 : 0));
  r.U8(4, vc.bcd);
  SetBoxArea(r, c.I16(18), c.I16(20), c.I16(22), c.I16(24));
  PutRangeValue(r, 24, ranges[0], vc.integers);
  PutRangeValue(r, 28, ranges[1], vc.integers);
  for (size_t i = 0; i < 3; ++i) PutRangeValue(r, 32 + 4 * i, c.F32(44 + 4 * i), vc.integers);
  r.U16(44, LineWord(*this, c, 62, 64));
  r.U16(46, LineWord(*this, c, 68, 70));
  r.U16(48, LineWord(*this, c, 74, 76));
  r.U8(50, Colour(c.U16(58)));
  r.U8(51, Colour(c.U16(60)));
  r.U8(52, c.U16(56));
  r.U8(53, std::min<unsigned>(c.U16(34), 255));
  r.U16(54, sample);
  r.U16(60, uint16_t(bars));
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 124, 1, continuous);
    d.decl.secondFlag = sample ? 1 : 0;
    d.decl.patchOffset = HeadLength() + 16;
    if (sample) ++tallies[3];
    CompileFilterField(r, 56, c.Text(148, 32), vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  static const int32_t kRest[4] = {0, 1, 2, -1};
  int32_t memory = 7 * bars + kRest[bars % 4] + 88 - (sample ? 0 : 20);
  plat::Bytes table = ColourTable(*this, c, 180, bars, 62);
  AppendControlRecord(r, c.name, 0, 7, uint32_t(memory), false, table);
  return 0;
}

int16_t PobConverter::ConvertBreakLine(const ControlInput& c) {
  const bool operation = c.U16(82) != 0;
  const uint16_t sample = operation ? c.U16(140) : 0;
  const int32_t lines = c.U16(32), plots = c.U16(34);
  const float ranges[2] = {c.F32(36), c.F32(40)};
  const ValueClass vc = ComputeValueClass(c.U16(30), operation, c.U16(138), ranges);
  const unsigned direction = (c.U16(28) + (vertical ? 1 : 0)) & 3;
  const uint16_t continuous = uint16_t(sample ? lines : plots * lines);

  PanelRecord r = NewRecord(7, 60);
  r.U8(2, (c.U16(26) & 3) << 6 | vc.bits | direction | (sample ? 0x04 : 0));
  r.U8(3, (operation && continuous == 1 ? 0x40 : 0) | (c.U16(142) == 0 ? 0x10 : 0) |
              (sample ? 0x08 : 0));
  r.U8(4, vc.bcd);
  SetBoxArea(r, c.I16(18), c.I16(20), c.I16(22), c.I16(24));
  PutRangeValue(r, 24, ranges[0], vc.integers);
  PutRangeValue(r, 28, ranges[1], vc.integers);
  PutRangeValue(r, 32, c.F32(44), vc.integers);
  PutRangeValue(r, 36, c.F32(48), vc.integers);
  r.U16(40, LineWord(*this, c, 62, 64));
  r.U16(42, LineWord(*this, c, 68, 70));
  r.U8(44, lines);
  r.U8(45, Colour(c.U16(58)));
  r.U8(46, Colour(c.U16(60)));
  r.U8(47, c.U16(56));
  r.U16(48, uint16_t(plots));
  r.U16(50, sample);
  r.U16(52, c.U16(52));
  r.U16(54, c.U16(54));
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 118, 1, continuous);
    d.decl.secondFlag = sample ? 1 : 0;
    d.decl.patchOffset = HeadLength() + 16;
    if (sample) ++tallies[3];
    CompileFilterField(r, 56, c.Text(144, 32), vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  PanelRecord table(size_t((lines + 1) / 2 * 2) * 2, panel);
  for (int32_t i = 0; i < lines; ++i) table.U16(2 * size_t(i), LineWord(*this, c, 176 + 6 * size_t(i), 178 + 6 * size_t(i)));
  int32_t memory = 4 * plots * lines + 2 * lines - 2 * (lines % 2) + 88 - (sample ? 0 : 20);
  AppendControlRecord(r, c.name, 0, 8, uint32_t(memory), false, table.bytes());
  return 0;
}

int16_t PobConverter::ConvertBand(const ControlInput& c) {
  const bool operation = c.U16(42) != 0;
  const bool bcd = operation && c.U16(98) == 2;
  const unsigned format = c.U16(30) & 1;
  const int32_t zones = c.U16(32);
  const unsigned direction = (c.U16(28) + (vertical ? 1 : 0)) & 3;

  PanelRecord r = NewRecord(8, 25);
  r.U8(2, (c.U16(26) & 3) << 6 | format << 4 | direction |
              (operation ? 0x08 | (bcd ? 0x30 : 0) : 0));
  r.U8(4, bcd ? (format == 1 ? 3 : 2) : 0);
  SetBoxArea(r, c.I16(18), c.I16(20), c.I16(22), c.I16(24));
  r.U8(24, zones);
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 78, 1, uint16_t(zones));
    d.decl.patchOffset = HeadLength() + 16;
  }
  RegisterControl(c.name, 1, -1);
  int32_t memory = 7 * zones - ((1 - zones) % 4) + 29;
  plat::Bytes table = ColourTable(*this, c, 100, zones, 25);
  AppendControlRecord(r, c.name, 0, 9, uint32_t(memory), false, table);
  return 0;
}

int16_t PobConverter::ConvertCircle(const ControlInput& c) {
  const bool operation = c.U16(42) != 0;
  const bool bcd = operation && c.U16(98) == 2;
  const unsigned format = c.U16(28) & 1;
  const int32_t zones = c.U16(30);
  const int32_t x1 = c.I16(18), y1 = c.I16(20), x2 = c.I16(22), y2 = c.I16(24);
  int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const int32_t radius = (x2 + x1) / 2 - x1;
  int32_t angle = c.I16(32);
  if (vertical) {
    RotatePoint(cx, cy);
    angle = (angle + 90) % 360;
  }

  PanelRecord r = NewRecord(9, 33);
  r.U8(2, (c.U16(26) & 3) << 6 | format << 4 | (operation ? 0x08 | (bcd ? 0x30 : 0) : 0));
  r.U8(4, bcd ? (format == 1 ? 3 : 2) : 0);
  SetArea(r, cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1);
  r.U16(24, uint16_t(cx));
  r.U16(26, uint16_t(cy));
  r.U16(28, uint16_t(radius));
  r.U16(30, uint16_t(angle));
  r.U8(32, zones);
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 78, 1, uint16_t(zones));
    d.decl.patchOffset = HeadLength() + 16;
  }
  RegisterControl(c.name, 1, -1);
  int32_t memory = 7 * zones - ((1 - zones) % 4) + 37;
  plat::Bytes table = ColourTable(*this, c, 100, zones, 33);
  AppendControlRecord(r, c.name, 0, 10, uint32_t(memory), false, table);
  return 0;
}

}  // namespace kiltrum::screens
