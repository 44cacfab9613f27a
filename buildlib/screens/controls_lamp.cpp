// Lamp, pipe, number lamp and character lamp records.
#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

namespace {

uint8_t SizeByte(unsigned x, unsigned y) { return uint8_t(x * 16 + (y == 5 ? 8 : y)); }

}  // namespace

int16_t PobConverter::ConvertLamp(const ControlInput& c) {
  const int32_t x1 = c.I16(18), y1 = c.I16(20);
  const int32_t w = c.I16(22) - x1 + 1, h = c.I16(24) - y1 + 1;
  const int32_t columns = std::max<int32_t>(1, c.I16(26)), gapX = c.I16(28);
  const int32_t rows = std::max<int32_t>(1, c.I16(30)), gapY = c.I16(32);
  const uint16_t count = uint16_t(columns * rows);
  const bool operation = c.U16(50) != 0;
  const bool bcd = operation && c.U16(106) == 2;
  // The value class sits in bits 4-5: 2 normally, 3 for a BCD device.
  const uint8_t cls = bcd ? 0x30 : 0x20;

  PanelRecord r = NewRecord(13, 28);
  r.U8(2, (c.U16(34) & 3) << 6 | cls | (c.U16(38) & 1) << 3 | 0x04 | (operation ? 0x08 : 0));
  r.U8(3, operation ? 0x40 : 0);
  r.U8(24, Colour(c.U16(42)));
  r.U8(25, Colour(c.U16(40)));
  r.U8(26, (c.U16(36) & 15) << 4);

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 86, count, 1);
    d.decl.stride = count > 1 ? 28 : 0;
    d.decl.patchOffset = first + (count > 1 ? 28 : 0) + 16;
  }
  RegisterInstances(c.name, count, 2, operation ? cls : 0, operation, 14);
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      PanelRecord inst = r;
      const int32_t x = x1 + i * (w + gapX), y = y1 + j * (h + gapY);
      SetBoxArea(inst, x, y, x + w - 1, y + h - 1);
      AppendControlRecord(inst, c.name, 0, 14, 28, false);
    }
  return 0;
}

int16_t PobConverter::ConvertPipe(const ControlInput& c) {
  const int32_t points = std::clamp<int32_t>(c.I16(50), 0, 8);
  const unsigned thickness = c.U16(54) & 3;
  const bool operation = c.U16(72) != 0;
  const bool wordDevice = c.U16(128) == 0;
  const bool bcd = operation && c.U16(130) == 2;
  const unsigned phases = c.U16(64) != 0 ? 3 : 2;

  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int32_t i = 0; i < points; ++i) {
    int32_t x = c.I16(18 + 4 * size_t(i)), y = c.I16(20 + 4 * size_t(i));
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y > maxY) maxY = y;
  }
  const int32_t t = int32_t(thickness);
  minX = std::max(0, minX - t);
  minY = std::max(0, minY - t);
  maxX = std::min<int32_t>(partWidth - 1, maxX + t);
  maxY = std::min<int32_t>(partHeight - 1, maxY + t);

  PanelRecord r = NewRecord(14, 32);
  r.U8(2, (c.U16(52) & 3) << 6 | (bcd ? 0x38 : 0x28) | (c.U16(56) & 3));
  r.U8(3, operation && wordDevice ? 0x40 : 0);
  SetBoxArea(r, minX, minY, maxX, maxY);
  r.U8(24, Colour(c.U16(58)));
  r.U8(25, phases);
  r.U8(26, Colour(c.U16(60)));
  r.U8(27, Colour(c.U16(62)));
  r.U8(28, Colour(c.U16(64)));
  r.U8(29, thickness);
  r.U8(30, points);
  PanelRecord table(4 * size_t(points), panel);
  for (int32_t i = 0; i < points; ++i) {
    int32_t x = c.I16(18 + 4 * size_t(i)), y = c.I16(20 + 4 * size_t(i));
    RotatePoint(x, y);
    table.U16(4 * size_t(i), uint16_t(x));
    table.U16(4 * size_t(i) + 2, uint16_t(y));
  }
  if (operation) {
    const uint16_t continuous = uint16_t(wordDevice ? 1 : phases);
    BeginDeviceReference(c, 108, 1, continuous).decl.patchOffset = HeadLength() + 16;
    tallies[2] = std::max(tallies[2], continuous);
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 15, 32 + 4 * uint32_t(points), false, table.bytes());
  return 0;
}

int16_t PobConverter::ConvertNumberLamp(const ControlInput& c) {
  const bool operation = c.U16(82) != 0;
  const int32_t x1 = c.I16(18), y1 = c.I16(20), y2 = c.I16(24);
  PanelRecord r = NewRecord(17, 36);
  r.U8(2, ((c.U16(54) + 15) * 16) % 256 + (vertical ? 1 : 0) + (operation ? 0x08 : 0));
  SetBoxArea(r, x1, y1, c.I16(22), y2);
  r.U16(24, 0xFFFF);
  r.U8(28, c.U16(56) & 15);
  r.U8(29, (c.U16(58) & 15) + (operation ? 0x10 : 0));
  if (vertical) {
    r.U8(30, y2 - y1 - c.I16(70));
    r.U8(31, c.U16(68));
  } else {
    r.U8(30, c.U16(68));
    r.U8(31, c.U16(70));
  }
  r.U8(32, c.U16(50));
  r.U8(33, c.U16(52));
  r.U8(35, SizeByte(c.U16(46), c.U16(48)));
  if (operation) {
    const uint32_t at = HeadLength();
    BeginDeviceReference(c, 138, 1, 1).decl.patchOffset = at + 16;
    BeginDeviceReference(c, 118, 1, 1).decl.patchOffset = at + 24;
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 2, 36, false);
  return 0;
}

namespace {

// Fields of the two character lamp inputs that differ in place.
struct LampLayout {
  size_t operation, light, flash;
};

}  // namespace

// Bytes 0-33 of a character lamp record, its devices and texture references.
static PanelRecord CharacterLampHead(PobConverter& cv, const ControlInput& c, unsigned length,
                                     const LampLayout& at) {
  const unsigned function = c.U16(34);
  const bool operation = c.U16(at.operation) != 0;
  const bool lightName = !c.Text(at.light + 4, 16).empty();
  const bool flashName = !c.Text(at.flash + 4, 16).empty();
  unsigned bits = 0;
  if (function == 1) bits = flashName ? 0x30 : 0x10;
  if (function == 3 || function == 5) bits = 0x70;
  if (function == 4) bits = 0xB0;

  PanelRecord r = cv.NewRecord(18, length);
  r.U8(2, 0x08 | (cv.vertical ? 1 : 0));
  cv.SetBoxArea(r, c.I16(18), c.I16(20), c.I16(22), c.I16(24));
  r.U16(24, 0xFFFF);
  r.U16(28, 0xFFFF);
  r.U16(30, 0xFFFF);
  r.U8(32, (function == 1 ? 0x10 : 0) + (c.U16(74) & 15));
  r.U8(33, bits + (c.U16(76) & 15));
  const uint32_t rec = cv.HeadLength();
  if (operation) {
    if ((function != 0 && function != 2) || lightName)
      cv.BeginDeviceReference(c, at.light, 1, 1).decl.patchOffset = rec + 16;
    if ((function >= 3 && function <= 5) || flashName)
      cv.BeginDeviceReference(c, at.flash, 1, 1).decl.patchOffset = rec + 24;
  }
  const std::string off = c.Text(46, 10), on = c.Text(36, 10);
  if (!off.empty()) cv.AddNameReference(off, 0, 0, rec + 28);
  if (!on.empty()) cv.AddNameReference(on, 0, 0, rec + 30);
  return r;
}

static void Margins(const PobConverter& cv, const ControlInput& c, PanelRecord& r, bool cap) {
  int32_t mx = c.I16(86), my = c.I16(88);
  int32_t first = mx, second = my;
  if (cv.vertical) {
    first = c.I16(24) - c.I16(20) - my;
    second = mx;
  }
  if (cap) {
    first = std::min(first, 255);
    second = std::min(second, 255);
  }
  r.U8(34, uint8_t(first));
  r.U8(35, uint8_t(second));
}

int16_t PobConverter::ConvertCharacterLamp(const ControlInput& c) {
  PanelRecord r = CharacterLampHead(*this, c, 76, LampLayout{136, 172, 192});
  Margins(*this, c, r, false);
  r.U8(36, c.U16(64) + c.U16(66) * 16);
  r.U8(37, c.U16(68) + c.U16(70) * 16);
  r.U8(39, SizeByte(c.U16(60), c.U16(62)));
  r.Text(40, c.Text(94, 42), 36);
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 3, 76, false);
  return 0;
}

int16_t PobConverter::ConvertCharacterLampLe(const ControlInput& c) {
  const std::string text = c.Text(94, 42);
  const uint16_t length = uint16_t((text.size() + 1 + 3) / 4 * 4);
  PanelRecord r = CharacterLampHead(*this, c, 44, LampLayout{136, 172, 192});
  Margins(*this, c, r, true);
  r.U8(36, c.U16(64));
  r.U8(37, c.U16(66));
  r.U8(38, c.U16(68));
  r.U8(39, c.U16(70));
  r.U8(41, SizeByte(c.U16(60), c.U16(62)));
  r.U16(42, length);
  plat::Bytes tail(length, 0);
  std::memcpy(tail.data(), text.data(), std::min<size_t>(text.size(), length));
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 3, 44 + uint32_t(length), false, tail);
  return 0;
}

int16_t PobConverter::ConvertLargeCharacterLamp(const ControlInput& c) {
  const uint16_t stored = c.U16(174);
  const uint16_t length = uint16_t((uint32_t(stored) + 3) / 4 * 4);
  PanelRecord r = CharacterLampHead(*this, c, 44, LampLayout{98, 134, 154});
  Margins(*this, c, r, true);
  r.U8(36, c.U16(64));
  r.U8(37, c.U16(66));
  r.U8(38, c.U16(68));
  r.U8(39, c.U16(70));
  r.U8(41, SizeByte(c.U16(60), c.U16(62)));
  r.U16(42, length);
  plat::Bytes tail(length, 0);
  const size_t have = c.rec.size() > 176 ? std::min<size_t>(stored, c.rec.size() - 176) : 0;
  if (have != 0) std::memcpy(tail.data(), c.rec.data() + 176, have);
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 3, 44 + uint32_t(length), false, tail);
  return 0;
}

}  // namespace kiltrum::screens
