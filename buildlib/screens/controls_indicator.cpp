// Number, character, clock and figure indicators.
#include <algorithm>
#include <optional>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

namespace {

uint8_t SizeByte(unsigned x, unsigned y) { return uint8_t(x * 16 + (y == 5 ? 8 : y)); }
int32_t CellHeight(unsigned y) { return y == 5 ? 8 : 16 << std::min(y, 4u); }

// A base point with a cell size, repeated on a grid; vertical projects turn each point.
struct Grid {
  int32_t x0 = 0, y0 = 0, columns = 1, rows = 1, gapX = 0, gapY = 0;
  uint16_t Count() const { return uint16_t(columns * rows); }
};

Grid ReadGrid(const ControlInput& c, size_t base, size_t ream) {
  Grid g;
  g.x0 = c.I16(base);
  g.y0 = c.I16(base + 2);
  g.columns = std::max<int32_t>(1, c.I16(ream));
  g.gapX = c.I16(ream + 2);
  g.rows = std::max<int32_t>(1, c.I16(ream + 4));
  g.gapY = c.I16(ream + 6);
  return g;
}

// Appends a copy of r, w x h, at each point of the grid; a given code goes into its field at 28.
void AppendGrid(PobConverter& p, const PanelRecord& r, const Grid& grid, int32_t w, int32_t h,
                const std::string& name, unsigned direction, int counter, uint32_t memory,
                std::optional<uint32_t> code = std::nullopt) {
  for (int32_t j = 0; j < grid.rows; ++j)
    for (int32_t i = 0; i < grid.columns; ++i) {
      PanelRecord inst = r;
      int32_t x = grid.x0 + i * (w + grid.gapX), y = grid.y0 + j * (h + grid.gapY);
      int32_t iw = w, ih = h;
      p.RotatePoint(x, y);
      if (p.vertical) std::swap(iw, ih);
      p.SetArea(inst, x, y, iw, ih);
      if (code) p.SetCodeField(inst, 28, *code);
      p.AppendControlRecord(inst, name, int(direction), counter, memory, false);
    }
}

}  // namespace

int16_t PobConverter::ConvertNumberIndicator(const ControlInput& c) {
  const Grid grid = ReadGrid(c, 18, 22);
  const uint16_t count = grid.Count();
  const bool operation = c.U16(70) != 0;
  const unsigned rotation = c.U16(32) & 3;
  const unsigned direction = vertical ? (rotation + 1) & 3 : rotation;
  const unsigned pointMode = c.U16(34), position = c.U16(36), font = c.U16(38) & 1;
  const unsigned sizeX = std::min<unsigned>(c.U16(42), 4), sizeY = c.U16(44);
  const int32_t digits = c.I16(46), interval = c.I16(48);
  const uint16_t dataType = c.U16(130);
  const std::string filter = c.Text(132, 32);
  unsigned base = c.U16(50);
  if (operation && dataType == 0 && base == 2) base = 3;
  if (operation && dataType == 1 && base == 3) base = 2;

  unsigned code = 0, cls = 0;
  const bool emptyFilter = operation && filter.empty();
  if (base == 0 || base == 1 || base == 4) {
    code = base == 0 ? 4 : base == 1 ? 5 : 6;
    cls = 2;
  } else {
    const unsigned wide = base == 3 ? 2 : 1;  // class of the unsigned and signed forms
    if (pointMode == 1) {
      code = 0, cls = 0;
    } else if (pointMode == 2) {
      code = 3, cls = wide;
    } else if (position == 0) {
      code = 1, cls = wide;
    } else {
      code = 2, cls = emptyFilter ? wide : 0;
    }
  }
  uint8_t bcd = 0;
  if (operation && dataType == 2) {
    bcd = cls == 0 ? 2 : cls == 1 ? 3 : 0;
    cls = 3;
  }
  const int kindFlag = cls == 0 ? 0 : (cls == 3 && bcd == 2 ? 0 : 1);

  int32_t w = (digits - 1) * interval + digits * (8 << sizeX) * int32_t(font + 1);
  int32_t h = CellHeight(sizeY);
  if (rotation & 1) std::swap(w, h);

  PanelRecord r = NewRecord(1, 40);
  r.U8(2, (c.U16(30) & 3) << 6 | cls << 4 | (operation ? 0x08 : 0) | direction);
  uint8_t flagB = 0;
  if (operation) {
    std::string device = c.Text(106, 4) + "~" + c.Text(110, 16);
    flagB = compiler.IsDoubleWordDevice(device)
                ? 0
                : uint8_t((c.U16(128) & 1) << 5 | (c.U16(126) == 0 ? 0x40 : 0));
  }
  r.U8(3, flagB);
  r.U8(4, bcd);
  r.U8(24, digits);
  r.U8(25, interval);
  r.U8(26, code);
  r.U8(27, position);
  r.U8(32, Colour(c.U16(56)));
  r.U8(33, Colour(c.U16(58)));
  r.U8(34, c.U16(54));
  r.U8(35, Colour(c.U16(52)));
  r.U8(36, font << 7 | (c.U16(40) == 0 ? 0x40 : 0));
  r.U8(37, SizeByte(sizeX, sizeY));

  const uint32_t first = HeadLength();
  std::optional<uint32_t> filterCode;
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 106, count, 1);
    d.decl.deviceFlag = uint8_t(c.U16(126) & 1);
    d.decl.stride = count > 1 ? 40 : 0;
    d.decl.patchOffset = first + (count > 1 ? 28 : 0) + 16;
    if (!filter.empty()) {
      filterCode = CompileControlOperationCode(filter, kindFlag, c.name);
    }
  }
  RegisterInstances(c.name, count, 3, operation ? (c.U16(128) & 1) << 5 : 0, operation, 2);
  lastDirection = int(direction);
  AppendGrid(*this, r, grid, w, h, c.name, direction, 2, 40, filterCode);
  return 0;
}

int16_t PobConverter::ConvertCharacterIndicator(const ControlInput& c) {
  const Grid grid = ReadGrid(c, 18, 22);
  const uint16_t count = grid.Count();
  const bool operation = c.U16(146) != 0;
  const bool bcd = operation && c.U16(204) == 2;
  const unsigned rotation = c.U16(32) & 3;
  const unsigned direction = vertical ? (rotation + 1) & 3 : rotation;
  const unsigned sizeX = std::min<unsigned>(c.U16(34), 4), sizeY = c.U16(36);
  const int32_t chars = c.I16(38), lines = c.I16(40), interval = c.I16(42), lineGap = c.I16(44);
  const uint16_t continuous = c.U16(202);

  int32_t w = (chars - 1) * interval + chars * (8 << sizeX);
  int32_t h = (lines - 1) * lineGap + lines * CellHeight(sizeY);
  if (rotation & 1) std::swap(w, h);

  PanelRecord r = NewRecord(2, 40);
  r.U8(2, (c.U16(30) & 3) << 6 | direction | (operation ? 0x08 | (bcd ? 0x30 : 0x20) : 0));
  r.U8(3, operation && continuous == 1 ? 0x40 : 0);
  r.U8(24, chars);
  r.U8(25, interval);
  r.U8(26, lines);
  r.U8(27, lineGap);
  r.U8(28, Colour(c.U16(54)));
  r.U8(29, Colour(c.U16(56)));
  r.U8(30, c.U16(52));
  r.U8(31, Colour(c.U16(50)));
  r.U8(32, (((c.U16(46) & 1) << 3) + (c.U16(48) & 3)) << 4);
  r.U8(33, SizeByte(sizeX, sizeY));
  if (operation) {
    r.U16(34, continuous);
    r.U16(36, c.U16(206));
  }

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 182, count, continuous);
    d.decl.stride = count > 1 ? 40 : 0;
    d.decl.patchOffset = first + (count > 1 ? 28 : 0) + 16;
    if (count == 1) tallies[2] = std::max(tallies[2], continuous);
  }
  RegisterInstances(c.name, count, 2, operation ? (bcd ? 0x30 : 0x20) : 0, operation, 3);
  const uint32_t memory = 40 + uint32_t(((chars + 1) * lines + 3) / 4 * 4);
  lastDirection = int(direction);
  AppendGrid(*this, r, grid, w, h, c.name, direction, 3, memory);
  return 0;
}

int16_t PobConverter::ConvertClockIndicator(const ControlInput& c) {
  const unsigned rotation = c.U16(24) & 3;
  const unsigned direction = vertical ? (rotation + 1) & 3 : rotation;
  const unsigned font = c.U16(26) & 1;
  const unsigned sizeX = std::min<unsigned>(c.U16(28), 4), sizeY = c.U16(30);
  const int32_t interval = c.I16(32);
  const std::string format = c.Text(34, 32);
  const int32_t columns = ClockColumns(format, int32_t(font));
  int32_t w = (columns - 1) * interval + columns * (8 << sizeX);
  int32_t h = CellHeight(sizeY);
  if (direction & 1) std::swap(w, h);
  int32_t x = c.I16(18), y = c.I16(20);
  RotatePoint(x, y);

  PanelRecord r = NewRecord(3, 64);
  r.U8(2, (c.U16(22) & 3) << 6 | 0x08 | direction);
  SetArea(r, x, y, w, h);
  r.U8(25, interval);
  r.U8(26, Colour(c.U16(72)));
  r.U8(27, Colour(c.U16(74)));
  r.U8(28, c.U16(70));
  r.U8(29, Colour(c.U16(68)));
  r.U8(30, font << 7);
  r.U8(31, SizeByte(sizeX, sizeY));
  r.Text(32, format, 32);
  RegisterControl(c.name, 1, -1);
  lastDirection = int(direction);
  AppendControlRecord(r, c.name, int(direction), 4, 64, false);
  return 0;
}

int16_t PobConverter::ConvertFigureIndicator(const ControlInput& c) {
  const int32_t x1 = c.I16(18), y1 = c.I16(20);
  const int32_t w = c.I16(22) - x1 + 1, h = c.I16(24) - y1 + 1;
  const int32_t columns = std::max<int32_t>(1, c.I16(26)), gapX = c.I16(28);
  const int32_t rows = std::max<int32_t>(1, c.I16(30)), gapY = c.I16(32);
  const uint16_t count = uint16_t(columns * rows);
  const bool operation = c.U16(62) != 0;
  const bool bcd = operation && c.U16(120) == 2;
  const uint16_t continuous = c.U16(118);

  PanelRecord r = NewRecord(4, 32);
  r.U8(2, (c.U16(34) & 3) << 6 | 0x20 | (c.U16(38) & 1) << 2 | (c.U16(36) & 3) |
              (operation ? 0x08 | (bcd ? 0x10 : 0) : 0));
  r.U8(3, operation && continuous == 1 ? 0x40 : 0);
  r.U8(24, Colour(c.U16(42)));
  r.U8(25, Colour(c.U16(44)));
  r.U8(26, c.U16(40));
  r.U16(28, continuous);
  r.U16(30, c.U16(122));

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, 98, count, continuous);
    d.decl.stride = count > 1 ? 32 : 0;
    d.decl.patchOffset = first + (count > 1 ? 28 : 0) + 16;
    if (count == 1) tallies[2] = std::max(tallies[2], continuous);
  }
  RegisterInstances(c.name, count, 2, operation ? (bcd ? 0x30 : 0x20) : 0, operation, 5);
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      PanelRecord inst = r;
      const int32_t x = x1 + i * (w + gapX), y = y1 + j * (h + gapY);
      SetBoxArea(inst, x, y, x + w - 1, y + h - 1);
      AppendControlRecord(inst, c.name, 0, 5, 36, false);
    }
  return 0;
}

}  // namespace kiltrum::screens
