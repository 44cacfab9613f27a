// Switch, selector switch and special switch records.
#include <algorithm>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

namespace {

// A ream of cells: the cell's rectangle, its size and the grid.
struct Ream {
  int32_t x1 = 0, y1 = 0, w = 0, h = 0;
  int32_t columns = 1, rows = 1, gapX = 0, gapY = 0;
  uint16_t Count() const { return uint16_t(std::max(1, columns) * std::max(1, rows)); }
};

Ream ReadReam(const ControlInput& c, size_t rect, size_t ream) {
  Ream r;
  r.x1 = c.I16(rect);
  r.y1 = c.I16(rect + 2);
  r.w = c.I16(rect + 4) - r.x1 + 1;
  r.h = c.I16(rect + 6) - r.y1 + 1;
  r.columns = std::max<int32_t>(1, c.I16(ream));
  r.gapX = c.I16(ream + 2);
  r.rows = std::max<int32_t>(1, c.I16(ream + 4));
  r.gapY = c.I16(ream + 6);
  return r;
}

}  // namespace

namespace {

// The area of a rectangle in panel dots, rotated on vertical projects.
void PlaceBox(const PobConverter& cv, PanelRecord& r, int32_t x, int32_t y, int32_t w, int32_t h) {
  cv.SetBoxArea(r, x, y, x + w - 1, y + h - 1);
}

PanelRecord SwitchGroup(const PobConverter& cv, const Ream& ream, uint8_t flagA, uint8_t flagB,
                        bool operation) {
  PanelRecord g = cv.NewRecord(16, 28, 1);
  g.U8(2, flagA);
  g.U8(3, flagB);
  const int32_t totalW = (ream.columns - 1) * ream.gapX + ream.columns * ream.w;
  const int32_t totalH = (ream.rows - 1) * ream.gapY + ream.rows * ream.h;
  PlaceBox(cv, g, ream.x1, ream.y1, totalW, totalH);
  g.U16(16, operation ? 0 : 0xFFFF);
  return g;
}

// Appends a copy of r in each cell of the ream, with the references of its on and off textures.
void AppendReam(PobConverter& cv, const PanelRecord& r, const Ream& ream, const std::string& name,
                int counter, const std::string& textureOn, const std::string& textureOff) {
  for (int32_t j = 0; j < ream.rows; ++j)
    for (int32_t i = 0; i < ream.columns; ++i) {
      PanelRecord inst = r;
      PlaceBox(cv, inst, ream.x1 + i * (ream.w + ream.gapX), ream.y1 + j * (ream.h + ream.gapY),
               ream.w, ream.h);
      ++cv.tallies[0];
      uint32_t at = cv.AppendControlRecord(inst, name, 0, counter, 40, true);
      if (!textureOn.empty()) cv.AddNameReference(textureOn, 0, 0, at + 30);
      if (!textureOff.empty()) cv.AddNameReference(textureOff, 0, 0, at + 28);
    }
}

}  // namespace

int16_t PobConverter::ConvertSwitch(const ControlInput& c) {
  const Ream ream = ReadReam(c, 18, 26);
  const uint16_t count = ream.Count();
  const unsigned type = c.U16(34) & 3;
  const bool operation = c.U16(78) != 0;
  const bool sync = operation && c.U16(134) != 0;
  const std::string textureOn = c.Text(36, 10), textureOff = c.Text(46, 10);

  PanelRecord r = NewRecord(15, 40, 1);
  r.U8(2, type << 6 | (c.U16(60) & 1) << 5 | (c.U16(58) & 1) << 4 |
              (type == 1 ? (c.U16(62) & 1) << 3 : 0) | (c.U16(56) & 1) << 2 | (c.U16(64) & 3));
  r.U8(3, operation ? (sync ? 0xC0 : 0x40) : 0);
  r.U8(24, Colour(c.U16(70)));
  r.U8(25, Colour(c.U16(68)));
  r.U16(28, 0xFFFF);
  r.U16(30, 0xFFFF);
  r.U16(32, c.U16(66));
  r.U16(34, 0xFFFF);
  if (operation) {
    const bool bcd = c.U16(74) == 2;
    int32_t on = c.I32(136), off = c.I32(140);
    r.U16(36, bcd ? ToPackedDecimal(off) : uint16_t(off));
    r.U16(38, bcd ? ToPackedDecimal(on) : uint16_t(on));
  }

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 114, count, 1);
    d.decl.deviceFlag = count > 1 ? 6 : 2;
    d.decl.stride = count > 1 ? 40 : 0;
    d.decl.patchOffset = first + (count > 1 ? 28 + 34 : 34);
    if (sync) {
      DeviceReference& s = BeginDeviceReference(c, 114, count, 1);
      s.decl.secondFlag = 2;
      s.decl.stride = count > 1 ? 40 : 0;
      s.decl.patchOffset = first + (count > 1 ? 28 + 16 : 16);
    }
  }
  if (operation && count > 1) tallies[1] = std::max(tallies[1], count);
  RegisterControl(c.name, uint16_t(count + (count > 1 ? 1 : 0)), -1);

  if (count > 1) {
    PanelRecord g = SwitchGroup(*this, ream, uint8_t(type << 6), sync ? 0x80 : 0, operation);
    ++tallies[0];
    AppendGroupRecord(g, c.name, count, 0);
  }
  AppendReam(*this, r, ream, c.name, 0, textureOn, textureOff);
  return 0;
}

int16_t PobConverter::ConvertSelectorSwitch(const ControlInput& c) {
  const Ream ream = ReadReam(c, 18, 26);
  const uint16_t count = ream.Count();
  const bool operation = c.U16(72) != 0;
  const bool bitDevice = c.U16(128) == 1;
  const bool sync = operation && c.U16(130) != 0;
  const uint8_t flagB = operation ? uint8_t((sync ? 0x80 : 0) | (bitDevice ? 0 : 0x40)) : 0;
  const std::string textureOn = c.Text(34, 10), textureOff = c.Text(44, 10);

  PanelRecord r = NewRecord(15, 40, 1);
  r.U8(2, 0xC0 | (c.U16(58) & 1) << 5 | (c.U16(56) & 1) << 4 | (c.U16(54) & 1) << 2 |
              (c.U16(60) & 3));
  r.U8(3, flagB);
  r.U8(24, Colour(c.U16(64)));
  r.U8(25, Colour(c.U16(62)));
  r.U16(28, 0xFFFF);
  r.U16(30, 0xFFFF);
  r.U16(34, 0xFFFF);
  if (operation) r.U16(38, 1);

  const uint32_t group = HeadLength();
  if (operation) {
    const uint16_t continuous = bitDevice ? count : 1;
    DeviceReference& d = BeginDeviceReference(c, 108, count, continuous);
    d.decl.deviceFlag = 6;
    d.decl.stride = 40;
    d.decl.patchOffset = group + 28 + 34;
    if (sync) {
      DeviceReference& s = BeginDeviceReference(c, 108, count, continuous);
      s.decl.secondFlag = 2;
      s.decl.stride = 40;
      s.decl.patchOffset = group + 28 + 16;
    }
  }
  if (operation) tallies[1] = std::max(tallies[1], count);
  RegisterControl(c.name, uint16_t(count + 1), -1);

  PanelRecord g = SwitchGroup(*this, ream, 0xE0, flagB, operation);
  ++tallies[0];
  AppendGroupRecord(g, c.name, count, 1);
  AppendReam(*this, r, ream, c.name, 1, textureOn, textureOff);
  return 0;
}

int16_t PobConverter::ConvertSpecialSwitch(const ControlInput& c) {
  const bool zoneForm = c.U16(34) != 0;
  const int16_t zone = c.I16(36);
  const unsigned buzz = c.U16(38) & 1;
  const std::string lamp = c.Text(42, 10);
  const bool operation = c.U16(56) != 0;
  const unsigned length = zoneForm ? 48 : 44;
  const size_t slot = zoneForm ? 46 : 34;

  PanelRecord r = NewRecord(15, length, 1);
  r.U8(2, (zoneForm ? 0x40 : 0) | buzz << 5);
  r.U8(3, zoneForm ? 0x04 : 0x42);
  int32_t x1 = c.I16(18), y1 = c.I16(20);
  PlaceBox(*this, r, x1, y1, c.I16(22) - x1 + 1, c.I16(24) - y1 + 1);
  r.U16(28, 0xFFFF);
  r.U16(30, 0xFFFF);
  r.U16(34, 0xFFFF);
  r.U16(38, 1);
  const uint32_t at = HeadLength();
  if (lamp.empty())
    r.U16(40, zoneForm ? 0xFFFF : 0);
  else {
    r.U16(40, 0xFFFF);
    DeferNameReference(lamp, at + 40);
  }
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 92, 1, 1);
    d.decl.deviceFlag = 2;
    d.decl.patchOffset = at + uint32_t(slot);
  }
  RegisterControl(c.name, 1, zoneForm ? zone : -1);
  if (zoneForm) {
    int32_t first = LookUpRegisteredId(zone);
    r.U16(42, first < 0 ? 0xFFFF : uint16_t(first));
    r.U16(44, 0xFFFF);
    if (zone != 0) DeferNextSameIdReference(c.name, at + 44);
    r.U16(46, 0xFFFF);
  }
  ++tallies[0];
  AppendControlRecord(r, c.name, 0, 0, length, true);
  return 0;
}

}  // namespace kiltrum::screens
