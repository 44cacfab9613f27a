// Number, character, clock and figure indicators.
#include <algorithm>
#include <optional>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace blk = ctrl_block;

namespace {

// Turns number, character, clock and figure controls from their stored input into panel records.
// Each converter reads its settings from a ControlInput and fills one PanelRecord as a template.
// If the control has a device, a reference to it is declared, and after registration a copy of the
// template is appended for each grid cell; the clock has neither grid nor device reference.
// HeadLength is read before anything is added, because the patch offsets of the device references
// are counted from it. Numbers and characters share ReadGrid and AppendGrid, while the figure
// derives its grid from a box.
uint8_t SizeByte(unsigned x, unsigned y) { return uint8_t(x * 16 + (y == 5 ? 8 : y)); }
// The panel's clock record holds 32 bytes of the pattern (the stored field holds 34).
constexpr size_t kClockPatternSize = pob_clock::kFormatSize;

// Code 5 is the one small cell, 8 high. The other codes double from 16, so 0 gives 16, 2 gives 64,
// and 4 or anything above 5 gives 256.
int32_t CellHeight(unsigned y) { return y == 5 ? 8 : 16 << std::min(y, 4u); }

// A base point with a cell size, repeated on a grid; vertical projects turn each point.
struct Grid {
  int32_t x0 = 0, y0 = 0, columns = 1, rows = 1, gapX = 0, gapY = 0;
  uint16_t Count() const { return uint16_t(columns * rows); }
};

// base and ream are the offsets of the point block and the grid block in the input. A stored
// column or row count of zero or less becomes 1, so a control yields at least one record.
Grid ReadGrid(const ControlInput& c, size_t base, size_t ream) {
  Grid g;
  g.x0 = c.I16(base + blk::kPointX);
  g.y0 = c.I16(base + blk::kPointY);
  g.columns = std::max<int32_t>(1, c.I16(ream + blk::kReamX));
  g.gapX = c.I16(ream + blk::kIntervalX);
  g.rows = std::max<int32_t>(1, c.I16(ream + blk::kReamY));
  g.gapY = c.I16(ream + blk::kIntervalY);
  return g;
}

// Appends a copy of r, w x h, at each point of the grid; a given code goes into
// the number indicator's operation-code field.
void AppendGrid(PobConverter& p, const PanelRecord& r, const Grid& grid, int32_t w, int32_t h,
                const std::string& name, unsigned direction, int counter, uint32_t memory,
                std::optional<uint32_t> code = std::nullopt) {
  for (int32_t j = 0; j < grid.rows; ++j)
    for (int32_t i = 0; i < grid.columns; ++i) {
      PanelRecord inst = r;
      // The cell is placed in the project's own coordinates first and turned afterwards, so the
      // gaps run along the right axis in a vertical project too. With x0 10, w 40 and gapX 5,
      // column 2 starts at 10 + 2 * 45 = 100.
      int32_t x = grid.x0 + i * (w + grid.gapX), y = grid.y0 + j * (h + grid.gapY);
      int32_t iw = w, ih = h;
      p.RotatePoint(x, y);
      // Only the copies are swapped, because w and h still set the step to the next cells.
      if (p.vertical) std::swap(iw, ih);
      p.SetArea(inst, x, y, iw, ih);
      if (code) p.SetCodeField(inst, pob_number::kFilter, *code);
      p.AppendControlRecord(inst, name, int(direction), counter, memory, false);
    }
}

}  // namespace

// Derives a code and a value class from the base, the decimal point settings and the data type,
// sizes the field by its digits and leaves the placing to AppendGrid. Without an operation no
// device reference is declared and the filter is not compiled.
int16_t PobConverter::ConvertNumberIndicator(const ControlInput& c) {
  const Grid grid = ReadGrid(c, number_rec::kBase, number_rec::kReam);
  const uint16_t count = grid.Count();
  const bool operation = c.U16(number_rec::kOperation) != 0;
  const unsigned rotation = c.U16(number_rec::kRotation) & 3;
  // A vertical project adds a quarter turn to the control's own rotation, and the mask wraps it,
  // so rotation 3 becomes 0.
  const unsigned direction = vertical ? (rotation + 1) & 3 : rotation;
  const unsigned pointMode = c.U16(number_rec::kDecimalPoint),
                 position = c.U16(number_rec::kDecimals), font = c.U16(number_rec::kFont) & 1;
  // The horizontal code is cut at 4, a cell 8 << 4 = 128 wide. The vertical one is not cut,
  // because 5 has its own meaning in CellHeight and SizeByte.
  const unsigned sizeX = std::min<unsigned>(c.U16(number_rec::kScaleX), 4),
                 sizeY = c.U16(number_rec::kScaleY);
  const int32_t digits = c.I16(number_rec::kLength), interval = c.I16(number_rec::kInterval);
  const uint16_t dataType = c.U16(number_rec::kDataType);
  const std::string filter = c.Text(number_rec::kFilter, blk::kFilterSize);
  unsigned base = c.U16(number_rec::kCardinal);
  // With an operation, data type 0 turns base 2 into 3 and type 1 turns 3 into 2. This has to come
  // before the class is chosen, since wide depends on the base.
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
      // With decimals the class is 0, unless there is an operation without a filter, which keeps
      // the class of its base.
      code = 2, cls = emptyFilter ? wide : 0;
    }
  }
  uint8_t bcd = 0;
  if (operation && dataType == 2) {
    // Data type 2 takes class 3 for itself, so the class chosen above moves into a second byte: 0
    // becomes 2, 1 becomes 3 and 2 becomes 0. It must be read before cls is overwritten.
    bcd = cls == 0 ? 2 : cls == 1 ? 3 : 0;
    cls = 3;
  }
  // This is 0 exactly when the class was 0 before the data type 2 step; bcd == 2 still shows that
  // once cls is 3.
  const int kindFlag = cls == 0 ? 0 : (cls == 3 && bcd == 2 ? 0 : 1);

  // Digits plus the gaps between them; font 1 doubles the digit width. Five digits, interval 2,
  // sizeX 1 and font 0 give 4 * 2 + 5 * 16 = 88.
  int32_t w = (digits - 1) * interval + digits * (8 << sizeX) * int32_t(font + 1);
  int32_t h = CellHeight(sizeY);
  // Only the control's own rotation counts here. AppendGrid swaps again for a vertical project, so
  // testing direction would apply the project's turn twice.
  if (rotation & 1) std::swap(w, h);

  PanelRecord r = NewRecord(1, pob_number::kSize);
  r.U8(pob_head::kFlagA,
       (c.U16(number_rec::kAction) & 3) << 6 | cls << 4 | (operation ? 0x08 : 0) | direction);
  uint8_t flagB = 0;
  if (operation) {
    std::string device = c.Text(number_rec::kOperation + blk::kStation, blk::kStationSize) + "~" +
                         c.Text(number_rec::kOperation + blk::kDevice, blk::kDeviceSize);
    flagB = compiler.IsDoubleWordDevice(device)
                ? 0
                : uint8_t((c.U16(number_rec::kEndian) & 1) << 5 |
                          (c.U16(number_rec::kDeviceType) == 0 ? 0x40 : 0));
  }
  r.U8(pob_head::kFlagB, flagB);
  r.U8(pob_head::kSmallValue, bcd);
  r.U8(pob_number::kDigits, digits);
  r.U8(pob_number::kInterval, interval);
  r.U8(pob_number::kCode, code);
  r.U8(pob_number::kPointPosition, position);
  r.U8(pob_number::kFore, Colour(c.U16(number_rec::kBackground + blk::kFore)));
  r.U8(pob_number::kBack, Colour(c.U16(number_rec::kBackground + blk::kBack)));
  r.U8(pob_number::kTile, c.U16(number_rec::kBackground + blk::kTile));
  r.U8(pob_number::kCharColor, Colour(c.U16(number_rec::kCharColor)));
  r.U8(pob_number::kFont, font << 7 | (c.U16(number_rec::kZeroPadding) == 0 ? 0x40 : 0));
  r.U8(pob_number::kCharSize, SizeByte(sizeX, sizeY));

  const uint32_t first = HeadLength();
  std::optional<uint32_t> filterCode;
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, number_rec::kOperation + blk::kStation, count, 1);
    d.decl.deviceFlag = uint8_t(c.U16(number_rec::kDeviceType) & 1);
    d.decl.stride = count > 1 ? pob_number::kSize : 0;
    // Points at the device slot of the first instance. With several instances the size of a group
    // record is added in front, and the stride leads on to the later ones.
    d.decl.patchOffset = first + (count > 1 ? pob_group::kSize : 0) + pob_head::kDeviceSlot;
    if (!filter.empty()) {
      filterCode = CompileControlOperationCode(filter, kindFlag, c.name);
    }
  }
  RegisterInstances(c.name, count, 3, operation ? (c.U16(number_rec::kEndian) & 1) << 5 : 0,
                    operation, 2);
  lastDirection = int(direction);
  // Without an operation or a filter, filterCode is still empty, and AppendGrid then leaves that
  // field as it is in the template.
  AppendGrid(*this, r, grid, w, h, c.name, direction, 2, pob_number::kSize, filterCode);
  return 0;
}

int16_t PobConverter::ConvertCharacterIndicator(const ControlInput& c) {
  const Grid grid = ReadGrid(c, character_rec::kBase, character_rec::kReam);
  const uint16_t count = grid.Count();
  const bool operation = c.U16(character_rec::kOperation) != 0;
  const bool bcd = operation && c.U16(character_rec::kDataType) == 2;
  const unsigned rotation = c.U16(character_rec::kRotation) & 3;
  const unsigned direction = vertical ? (rotation + 1) & 3 : rotation;
  const unsigned sizeX = std::min<unsigned>(c.U16(character_rec::kScaleX), 4),
                 sizeY = c.U16(character_rec::kScaleY);
  const int32_t chars = c.I16(character_rec::kLengthX), lines = c.I16(character_rec::kLengthY),
                interval = c.I16(character_rec::kIntervalX),
                lineGap = c.I16(character_rec::kIntervalY);
  const uint16_t continuous = c.U16(character_rec::kContinuous);

  int32_t w = (chars - 1) * interval + chars * (8 << sizeX);
  int32_t h = (lines - 1) * lineGap + lines * CellHeight(sizeY);
  if (rotation & 1) std::swap(w, h);

  PanelRecord r = NewRecord(2, pob_character::kSize);
  r.U8(pob_head::kFlagA, (c.U16(character_rec::kAction) & 3) << 6 | direction |
                             (operation ? 0x08 | (bcd ? 0x30 : 0x20) : 0));
  r.U8(pob_head::kFlagB, operation && continuous == 1 ? 0x40 : 0);
  r.U8(pob_character::kCharsPerLine, chars);
  r.U8(pob_character::kInterval, interval);
  r.U8(pob_character::kLines, lines);
  r.U8(pob_character::kLineInterval, lineGap);
  r.U8(pob_character::kFore, Colour(c.U16(character_rec::kBackground + blk::kFore)));
  r.U8(pob_character::kBack, Colour(c.U16(character_rec::kBackground + blk::kBack)));
  r.U8(pob_character::kTile, c.U16(character_rec::kBackground + blk::kTile));
  r.U8(pob_character::kCharColor, Colour(c.U16(character_rec::kCharColor)));
  // Stroke lands in bit 7 and format in bits 4-5: stroke 1 with format 2 gives (8 + 2) << 4 =
  // 0xA0.
  r.U8(pob_character::kStroke,
       (((c.U16(character_rec::kStroke) & 1) << 3) + (c.U16(character_rec::kFormat) & 3)) << 4);
  r.U8(pob_character::kCharSize, SizeByte(sizeX, sizeY));
  if (operation) {
    r.U16(pob_character::kContinuous, continuous);
    r.U16(pob_character::kHeadRegister, c.U16(character_rec::kHeadRegister));
  }

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, character_rec::kOperation + blk::kStation, count, continuous);
    d.decl.stride = count > 1 ? pob_character::kSize : 0;
    d.decl.patchOffset = first + (count > 1 ? pob_group::kSize : 0) + pob_head::kDeviceSlot;
    // Raises the tally to the largest continuous count met; a control with several instances does
    // not touch it here.
    if (count == 1) tallies[2] = std::max(tallies[2], continuous);
  }
  RegisterInstances(c.name, count, 2, operation ? (bcd ? 0x30 : 0x20) : 0, operation, 3);
  // Each line takes one byte more than its characters, and the sum is rounded up to a multiple of
  // 4: 10 characters on 2 lines give 22, rounded to 24, so 64 with the fixed 40.
  const uint32_t memory = 40 + uint32_t(((chars + 1) * lines + 3) / 4 * 4);
  lastDirection = int(direction);
  AppendGrid(*this, r, grid, w, h, c.name, direction, 3, memory);
  return 0;
}

int16_t PobConverter::ConvertClockIndicator(const ControlInput& c) {
  const unsigned rotation = c.U16(clock_rec::kRotation) & 3;
  const unsigned direction = vertical ? (rotation + 1) & 3 : rotation;
  const unsigned font = c.U16(clock_rec::kFont) & 1;
  const unsigned sizeX = std::min<unsigned>(c.U16(clock_rec::kScaleX), 4),
                 sizeY = c.U16(clock_rec::kScaleY);
  const int32_t interval = c.I16(clock_rec::kInterval);
  const std::string format = c.Text(clock_rec::kFormat, kClockPatternSize);
  // The width is taken from the pattern as already cut to the size the record holds, so the area
  // matches the stored text. The font is passed in here and is therefore not a factor in the width
  // below.
  const int32_t columns = ClockColumns(format, int32_t(font));
  int32_t w = (columns - 1) * interval + columns * (8 << sizeX);
  int32_t h = CellHeight(sizeY);
  // No AppendGrid follows, so direction, which already includes the project's turn, settles the
  // swap in one step.
  if (direction & 1) std::swap(w, h);
  int32_t x = c.I16(clock_rec::kBase + blk::kPointX), y = c.I16(clock_rec::kBase + blk::kPointY);
  RotatePoint(x, y);

  PanelRecord r = NewRecord(3, pob_clock::kSize);
  r.U8(pob_head::kFlagA, (c.U16(clock_rec::kAction) & 3) << 6 | 0x08 | direction);
  SetArea(r, x, y, w, h);
  r.U8(pob_clock::kInterval, interval);
  r.U8(pob_clock::kFore, Colour(c.U16(clock_rec::kBackground + blk::kFore)));
  r.U8(pob_clock::kBack, Colour(c.U16(clock_rec::kBackground + blk::kBack)));
  r.U8(pob_clock::kTile, c.U16(clock_rec::kBackground + blk::kTile));
  r.U8(pob_clock::kCharColor, Colour(c.U16(clock_rec::kCharColor)));
  r.U8(pob_clock::kFont, font << 7);
  r.U8(pob_clock::kCharSize, SizeByte(sizeX, sizeY));
  r.Text(pob_clock::kFormat, format, pob_clock::kFormatSize);
  RegisterControl(c.name, 1, -1);
  lastDirection = int(direction);
  AppendControlRecord(r, c.name, int(direction), 4, pob_clock::kSize, false);
  return 0;
}

int16_t PobConverter::ConvertFigureIndicator(const ControlInput& c) {
  const int32_t x1 = c.I16(figure_rec::kBox + blk::kRectLeft),
                y1 = c.I16(figure_rec::kBox + blk::kRectTop);
  // The right and bottom edges belong to the box, hence the + 1: 10 to 19 is 10 wide. The loop
  // below takes the 1 off again for SetBoxArea.
  const int32_t w = c.I16(figure_rec::kBox + blk::kRectRight) - x1 + 1,
                h = c.I16(figure_rec::kBox + blk::kRectBottom) - y1 + 1;
  const int32_t columns = std::max<int32_t>(1, c.I16(figure_rec::kReam + blk::kReamX)),
                gapX = c.I16(figure_rec::kReam + blk::kIntervalX);
  const int32_t rows = std::max<int32_t>(1, c.I16(figure_rec::kReam + blk::kReamY)),
                gapY = c.I16(figure_rec::kReam + blk::kIntervalY);
  const uint16_t count = uint16_t(columns * rows);
  const bool operation = c.U16(figure_rec::kOperation) != 0;
  const bool bcd = operation && c.U16(figure_rec::kDataType) == 2;
  const uint16_t continuous = c.U16(figure_rec::kContinuous);

  PanelRecord r = NewRecord(4, pob_figure::kSize);
  r.U8(pob_head::kFlagA,
       (c.U16(figure_rec::kAction) & 3) << 6 | 0x20 | (c.U16(figure_rec::kTrace) & 1) << 2 |
           (c.U16(figure_rec::kRotation) & 3) | (operation ? 0x08 | (bcd ? 0x10 : 0) : 0));
  r.U8(pob_head::kFlagB, operation && continuous == 1 ? 0x40 : 0);
  r.U8(pob_figure::kFore, Colour(c.U16(figure_rec::kBackground + blk::kFore)));
  r.U8(pob_figure::kBack, Colour(c.U16(figure_rec::kBackground + blk::kBack)));
  r.U8(pob_figure::kTile, c.U16(figure_rec::kBackground + blk::kTile));
  r.U16(pob_figure::kContinuous, continuous);
  r.U16(pob_figure::kHeadRegister, c.U16(figure_rec::kHeadRegister));

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, figure_rec::kOperation + blk::kStation, count, continuous);
    d.decl.stride = count > 1 ? pob_figure::kSize : 0;
    d.decl.patchOffset = first + (count > 1 ? pob_group::kSize : 0) + pob_head::kDeviceSlot;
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
