// Lamp, pipe, number lamp and character lamp records.
#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace blk = ctrl_block;

namespace {

// Builds the records of the lamp controls: plain lamps on a grid, pipes with a point table, number
// lamps with two devices, and character lamps in three forms. Each converter fills a PanelRecord,
// uses HeadLength to work out where its device references are patched, then registers the control
// and appends the record. The character lamps share CharacterLampHead and Margins and differ in
// where the text goes: into a fixed field of the record, or behind it, padded to a multiple of 4.
uint8_t SizeByte(unsigned x, unsigned y) { return uint8_t(x * 16 + (y == 5 ? 8 : y)); }

}  // namespace

int16_t PobConverter::ConvertLamp(const ControlInput& c) {
  const int32_t x1 = c.I16(lamp_rec::kBox + blk::kRectLeft),
                y1 = c.I16(lamp_rec::kBox + blk::kRectTop);
  const int32_t w = c.I16(lamp_rec::kBox + blk::kRectRight) - x1 + 1,
                h = c.I16(lamp_rec::kBox + blk::kRectBottom) - y1 + 1;
  const int32_t columns = std::max<int32_t>(1, c.I16(lamp_rec::kReam + blk::kReamX)),
                gapX = c.I16(lamp_rec::kReam + blk::kIntervalX);
  const int32_t rows = std::max<int32_t>(1, c.I16(lamp_rec::kReam + blk::kReamY)),
                gapY = c.I16(lamp_rec::kReam + blk::kIntervalY);
  const uint16_t count = uint16_t(columns * rows);
  const bool operation = c.U16(lamp_rec::kOperation) != 0;
  const bool bcd = operation && c.U16(lamp_rec::kDataType) == 2;
  // The value class sits in bits 4-5: 2 normally, 3 for a BCD device.
  const uint8_t cls = bcd ? 0x30 : 0x20;

  PanelRecord r = NewRecord(13, pob_lamp::kSize);
  // Bit 3 is set by the initial phase or by the presence of an operation, so with an operation the
  // phase does not change this byte. Bit 2 is set for every lamp.
  r.U8(pob_head::kFlagA, (c.U16(lamp_rec::kAction) & 3) << 6 | cls |
                             (c.U16(lamp_rec::kInitialPhase) & 1) << 3 | 0x04 |
                             (operation ? 0x08 : 0));
  r.U8(pob_head::kFlagB, operation ? 0x40 : 0);
  r.U8(pob_lamp::kColorOff, Colour(c.U16(lamp_rec::kColorOff)));
  r.U8(pob_lamp::kColorOn, Colour(c.U16(lamp_rec::kColorOn)));
  r.U8(pob_lamp::kShape, (c.U16(lamp_rec::kShape) & 15) << 4);

  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, lamp_rec::kOperation + blk::kStation, count, 1);
    // The literal 28 serves as the stride, as the size of the group record in front and as the
    // memory size below. It has to match the records really appended, or the devices of the
    // instances are patched in the wrong place.
    d.decl.stride = count > 1 ? 28 : 0;
    d.decl.patchOffset = first + (count > 1 ? 28 : 0) + pob_head::kDeviceSlot;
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

// Writes a fixed record with the pipe's bounding box, followed by a table of its points. The box
// is worked out in project coordinates, while the points are turned one by one for the table.
int16_t PobConverter::ConvertPipe(const ControlInput& c) {
  // The stored count is forced into 0 to kMaxPoints, because both loops index the input by it and
  // the table is sized from it.
  const int32_t points =
      std::clamp<int32_t>(c.I16(pipe_rec::kCount), 0, int32_t(pipe_rec::kMaxPoints));
  const unsigned thickness = c.U16(pipe_rec::kThickness) & 3;
  const bool operation = c.U16(pipe_rec::kOperation) != 0;
  const bool wordDevice = c.U16(pipe_rec::kDeviceType) == 0;
  const bool bcd = operation && c.U16(pipe_rec::kDataType) == 2;
  const unsigned phases = c.U16(pipe_rec::kColorOn2) != 0 ? 3 : 2;

  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int32_t i = 0; i < points; ++i) {
    int32_t x = c.I16(pipe_rec::kPoints + blk::kPointEntrySize * size_t(i) + blk::kPointX),
            y = c.I16(pipe_rec::kPoints + blk::kPointEntrySize * size_t(i) + blk::kPointY);
    // The first point sets all four limits, so the starting zeros do not pull the box towards the
    // origin.
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y > maxY) maxY = y;
  }
  const int32_t t = int32_t(thickness);
  // Widens the box by the thickness and keeps it within the part: x from 5 to 100 with thickness 3
  // becomes 2 to 103 on a part wide enough, and a left edge of 1 stops at 0.
  minX = std::max(0, minX - t);
  minY = std::max(0, minY - t);
  maxX = std::min<int32_t>(partWidth - 1, maxX + t);
  maxY = std::min<int32_t>(partHeight - 1, maxY + t);

  PanelRecord r = NewRecord(14, pob_pipe::kSize);
  r.U8(pob_head::kFlagA, (c.U16(pipe_rec::kAction) & 3) << 6 | (bcd ? 0x38 : 0x28) |
                             (c.U16(pipe_rec::kInitialPhase) & 3));
  r.U8(pob_head::kFlagB, operation && wordDevice ? 0x40 : 0);
  SetBoxArea(r, minX, minY, maxX, maxY);
  r.U8(pob_pipe::kColor, Colour(c.U16(pipe_rec::kColor)));
  r.U8(pob_pipe::kPhases, phases);
  r.U8(pob_pipe::kColorOff, Colour(c.U16(pipe_rec::kColorOff)));
  r.U8(pob_pipe::kColorOn1, Colour(c.U16(pipe_rec::kColorOn1)));
  r.U8(pob_pipe::kColorOn2, Colour(c.U16(pipe_rec::kColorOn2)));
  r.U8(pob_pipe::kThickness, thickness);
  r.U8(pob_pipe::kPointCount, points);
  PanelRecord table(pob_pipe::kPointSize * size_t(points), panel);
  for (int32_t i = 0; i < points; ++i) {
    int32_t x = c.I16(pipe_rec::kPoints + blk::kPointEntrySize * size_t(i) + blk::kPointX),
            y = c.I16(pipe_rec::kPoints + blk::kPointEntrySize * size_t(i) + blk::kPointY);
    RotatePoint(x, y);
    table.U16(pob_pipe::kPointSize * size_t(i) + blk::kPointX, uint16_t(x));
    table.U16(pob_pipe::kPointSize * size_t(i) + blk::kPointY, uint16_t(y));
  }
  if (operation) {
    // A word device is declared with a length of 1, any other with one device per phase, 2 or 3.
    const uint16_t continuous = uint16_t(wordDevice ? 1 : phases);
    // Since C++17 the right side of an assignment is evaluated first, so HeadLength is read before
    // the reference is begun.
    BeginDeviceReference(c, pipe_rec::kOperation + blk::kStation, 1, continuous).decl.patchOffset =
        HeadLength() + pob_head::kDeviceSlot;
    tallies[2] = std::max(tallies[2], continuous);
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 15, pob_pipe::kSize + pob_pipe::kPointSize * uint32_t(points),
                      false, table.bytes());
  return 0;
}

int16_t PobConverter::ConvertNumberLamp(const ControlInput& c) {
  const bool operation = c.U16(number_lamp_rec::kOperation) != 0;
  const int32_t x1 = c.I16(number_lamp_rec::kBox + blk::kRectLeft),
                y1 = c.I16(number_lamp_rec::kBox + blk::kRectTop),
                y2 = c.I16(number_lamp_rec::kBox + blk::kRectBottom);
  PanelRecord r = NewRecord(17, pob_number_lamp::kSize);
  // Puts kCardinal minus 1 into the high nibble without going negative: 1 gives 256 % 256 = 0, 2
  // gives 272 % 256 = 16, and 0 wraps to 240. The low nibble stays free for the two flags.
  r.U8(pob_head::kFlagA, ((c.U16(number_lamp_rec::kCardinal) + 15) * 16) % 256 +
                             (vertical ? 1 : 0) + (operation ? 0x08 : 0));
  SetBoxArea(r, x1, y1, c.I16(number_lamp_rec::kBox + blk::kRectRight), y2);
  // Stays 0xFFFF when there is no operation; otherwise this slot is the patch target of the value
  // device.
  r.U16(pob_number_lamp::kValueSlot, 0xFFFF);
  r.U8(pob_number_lamp::kColorOff, c.U16(number_lamp_rec::kColorOff) & 15);
  r.U8(pob_number_lamp::kColorOn, (c.U16(number_lamp_rec::kColorOn) & 15) + (operation ? 0x10 : 0));
  if (vertical) {
    // After the quarter turn the distance to the bottom edge becomes the x margin: top 20, bottom
    // 59 and margin 4 give 59 - 20 - 4 = 35.
    r.U8(pob_number_lamp::kMarginX, y2 - y1 - c.I16(number_lamp_rec::kMarginY));
    r.U8(pob_number_lamp::kMarginY, c.U16(number_lamp_rec::kMarginX));
  } else {
    r.U8(pob_number_lamp::kMarginX, c.U16(number_lamp_rec::kMarginX));
    r.U8(pob_number_lamp::kMarginY, c.U16(number_lamp_rec::kMarginY));
  }
  r.U8(pob_number_lamp::kFigures, c.U16(number_lamp_rec::kLength));
  r.U8(pob_number_lamp::kInterval, c.U16(number_lamp_rec::kInterval));
  r.U8(pob_number_lamp::kCharSize,
       SizeByte(c.U16(number_lamp_rec::kScaleX), c.U16(number_lamp_rec::kScaleY)));
  if (operation) {
    const uint32_t at = HeadLength();
    // One record takes two references, the lamp device in the head's slot and the value device in
    // kValueSlot. Both count from the offset read before either was begun.
    BeginDeviceReference(c, number_lamp_rec::kLampDevice, 1, 1).decl.patchOffset =
        at + pob_head::kDeviceSlot;
    BeginDeviceReference(c, number_lamp_rec::kValueDevice, 1, 1).decl.patchOffset =
        at + pob_number_lamp::kValueSlot;
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 2, pob_number_lamp::kSize, false);
  return 0;
}

namespace {

// Fields of the two character lamp inputs that differ in place.
struct LampLayout {
  // Offsets into the control's input. CharacterLampHead reads its other fields at the same
  // char_lamp_rec offsets for both inputs.
  size_t operation, light, flash;
};

}  // namespace

// Bytes 0-33 of a character lamp record, its devices and texture references.
static PanelRecord CharacterLampHead(PobConverter& cv, const ControlInput& c, unsigned length,
                                     const LampLayout& at) {
  const unsigned function = c.U16(char_lamp_rec::kFunction);
  const bool operation = c.U16(at.operation) != 0;
  const bool lightName = !c.Text(at.light + blk::kDeviceAfterStation, blk::kDeviceSize).empty();
  const bool flashName = !c.Text(at.flash + blk::kDeviceAfterStation, blk::kDeviceSize).empty();
  unsigned bits = 0;
  // These bits sit above the four colour bits of the on byte. Functions 0 and 2 add none, and
  // function 1 depends on whether a flash device is named.
  if (function == 1) bits = flashName ? 0x30 : 0x10;
  if (function == 3 || function == 5) bits = 0x70;
  if (function == 4) bits = 0xB0;

  PanelRecord r = cv.NewRecord(18, length);
  r.U8(pob_head::kFlagA, 0x08 | (cv.vertical ? 1 : 0));
  cv.SetBoxArea(
      r, c.I16(char_lamp_rec::kBox + blk::kRectLeft), c.I16(char_lamp_rec::kBox + blk::kRectTop),
      c.I16(char_lamp_rec::kBox + blk::kRectRight), c.I16(char_lamp_rec::kBox + blk::kRectBottom));
  r.U16(pob_char_lamp::kFlashSlot, 0xFFFF);
  r.U16(pob_char_lamp::kTextureOff, 0xFFFF);
  r.U16(pob_char_lamp::kTextureOn, 0xFFFF);
  r.U8(pob_char_lamp::kColorOff,
       (function == 1 ? 0x10 : 0) + (c.U16(char_lamp_rec::kColorOff) & 15));
  r.U8(pob_char_lamp::kColorOn, bits + (c.U16(char_lamp_rec::kColorOn) & 15));
  // The offsets below all count from here, so the caller must append the returned record as its
  // next one.
  const uint32_t rec = cv.HeadLength();
  if (operation) {
    // Functions 0 and 2 can do without a light device, so for them it is declared only if it has a
    // name; the others declare it even when the name is empty.
    if ((function != 0 && function != 2) || lightName)
      cv.BeginDeviceReference(c, at.light, 1, 1).decl.patchOffset = rec + pob_head::kDeviceSlot;
    if ((function >= 3 && function <= 5) || flashName)
      cv.BeginDeviceReference(c, at.flash, 1, 1).decl.patchOffset = rec + pob_char_lamp::kFlashSlot;
  }
  const std::string off = c.Text(char_lamp_rec::kTextureOff, char_lamp_rec::kTextureSize),
                    on = c.Text(char_lamp_rec::kTextureOn, char_lamp_rec::kTextureSize);
  if (!off.empty()) cv.AddNameReference(off, 0, 0, rec + pob_char_lamp::kTextureOff);
  if (!on.empty()) cv.AddNameReference(on, 0, 0, rec + pob_char_lamp::kTextureOn);
  return r;
}

// Writes the two margin bytes. In a vertical project the axes trade places and the y margin is
// measured from the bottom edge, as in the number lamp. With cap a margin of 300 is stored as 255;
// without it only the low 8 bits are kept, which gives 44.
static void Margins(const PobConverter& cv, const ControlInput& c, PanelRecord& r, bool cap) {
  int32_t mx = c.I16(char_lamp_rec::kMarginX), my = c.I16(char_lamp_rec::kMarginY);
  int32_t first = mx, second = my;
  if (cv.vertical) {
    first = c.I16(char_lamp_rec::kBox + blk::kRectBottom) -
            c.I16(char_lamp_rec::kBox + blk::kRectTop) - my;
    second = mx;
  }
  if (cap) {
    first = std::min(first, 255);
    second = std::min(second, 255);
  }
  r.U8(pob_char_lamp::kMarginX, uint8_t(first));
  r.U8(pob_char_lamp::kMarginY, uint8_t(second));
}

int16_t PobConverter::ConvertCharacterLamp(const ControlInput& c) {
  PanelRecord r =
      CharacterLampHead(*this, c, pob_char_lamp::kSize,
                        LampLayout{char_lamp_rec::kOperation, char_lamp_rec::kLightDevice,
                                   char_lamp_rec::kFlashDevice});
  Margins(*this, c, r, false);
  // Two counts share a byte, characters per line in the low nibble and lines in the high one: 8 by
  // 2 gives 0x28. The low one must stay under 16 or it runs into the other.
  r.U8(pob_char_lamp::kLayout,
       c.U16(char_lamp_rec::kLengthX) + c.U16(char_lamp_rec::kLengthY) * 16);
  r.U8(pob_char_lamp::kSpacing,
       c.U16(char_lamp_rec::kIntervalX) + c.U16(char_lamp_rec::kIntervalY) * 16);
  r.U8(pob_char_lamp::kCharSize,
       SizeByte(c.U16(char_lamp_rec::kScaleX), c.U16(char_lamp_rec::kScaleY)));
  r.Text(pob_char_lamp::kText, c.Text(char_lamp_rec::kText, char_lamp_rec::kTextSize),
         pob_char_lamp::kTextSize);
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 3, pob_char_lamp::kSize, false);
  return 0;
}

int16_t PobConverter::ConvertCharacterLampLe(const ControlInput& c) {
  const std::string text = c.Text(char_lamp_rec::kText, char_lamp_rec::kTextSize);
  // Counts a closing zero and rounds up to a multiple of 4, so at least one zero follows the text:
  // 7 bytes give 8, and 8 bytes give 12.
  const uint16_t length = uint16_t((text.size() + 1 + 3) / 4 * 4);
  PanelRecord r =
      CharacterLampHead(*this, c, pob_char_lamp::kLeSize,
                        LampLayout{char_lamp_rec::kOperation, char_lamp_rec::kLightDevice,
                                   char_lamp_rec::kFlashDevice});
  Margins(*this, c, r, true);
  r.U8(pob_char_lamp::kLeCharsPerLine, c.U16(char_lamp_rec::kLengthX));
  r.U8(pob_char_lamp::kLeLines, c.U16(char_lamp_rec::kLengthY));
  r.U8(pob_char_lamp::kLeIntervalX, c.U16(char_lamp_rec::kIntervalX));
  r.U8(pob_char_lamp::kLeIntervalY, c.U16(char_lamp_rec::kIntervalY));
  r.U8(pob_char_lamp::kLeCharSize,
       SizeByte(c.U16(char_lamp_rec::kScaleX), c.U16(char_lamp_rec::kScaleY)));
  r.U16(pob_char_lamp::kLeTextLength, length);
  // Zero-filled first, so copying just the text leaves the closing zero and the padding in place.
  plat::Bytes tail(length, 0);
  std::memcpy(tail.data(), text.data(), std::min<size_t>(text.size(), length));
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 3, pob_char_lamp::kLeSize + uint32_t(length), false, tail);
  return 0;
}

int16_t PobConverter::ConvertLargeCharacterLamp(const ControlInput& c) {
  const uint16_t stored = c.U16(large_lamp_rec::kTextBytes);
  // Unlike the form above, no closing zero is counted: 10 bytes give 12, but 12 stay 12. The
  // length comes from the stored count, not from the text itself.
  const uint16_t length = uint16_t((uint32_t(stored) + 3) / 4 * 4);
  PanelRecord r =
      CharacterLampHead(*this, c, pob_char_lamp::kLeSize,
                        LampLayout{large_lamp_rec::kOperation, large_lamp_rec::kLightDevice,
                                   large_lamp_rec::kFlashDevice});
  Margins(*this, c, r, true);
  r.U8(pob_char_lamp::kLeCharsPerLine, c.U16(char_lamp_rec::kLengthX));
  r.U8(pob_char_lamp::kLeLines, c.U16(char_lamp_rec::kLengthY));
  r.U8(pob_char_lamp::kLeIntervalX, c.U16(char_lamp_rec::kIntervalX));
  r.U8(pob_char_lamp::kLeIntervalY, c.U16(char_lamp_rec::kIntervalY));
  r.U8(pob_char_lamp::kLeCharSize,
       SizeByte(c.U16(char_lamp_rec::kScaleX), c.U16(char_lamp_rec::kScaleY)));
  r.U16(pob_char_lamp::kLeTextLength, length);
  plat::Bytes tail(length, 0);
  // The size test comes first because the subtraction is unsigned and would wrap for a record that
  // ends before its text.
  const size_t have = c.rec.size() > large_lamp_rec::kText
                          ? std::min<size_t>(stored, c.rec.size() - large_lamp_rec::kText)
                          : 0;
  if (have != 0) std::memcpy(tail.data(), c.rec.data() + large_lamp_rec::kText, have);
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 3, pob_char_lamp::kLeSize + uint32_t(length), false, tail);
  return 0;
}

}  // namespace kiltrum::screens
