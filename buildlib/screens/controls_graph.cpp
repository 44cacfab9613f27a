// Plot, bar, break line, band and circle records.
#include <algorithm>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace blk = ctrl_block;

namespace {

// Colour triples of a zone or bar table behind a record, padded so that record and table end
// on a multiple of four bytes.
plat::Bytes ColourTable(const PobConverter& cv, const ControlInput& c, size_t from, int32_t n,
                        size_t recordLength) {
  // The triples are single bytes, so the table needs no byte-order handling. Behind a record whose
  // length is a multiple of four, 3 entries give 9 bytes and 3 of padding.
  plat::Bytes t;
  for (int32_t i = 0; i < n; ++i) {
    size_t at = from + blk::kColorEntrySize * size_t(i);
    t.push_back(cv.Colour(c.U16(at + blk::kFore)));
    t.push_back(cv.Colour(c.U16(at + blk::kBack)));
    t.push_back(uint8_t(c.U16(at + blk::kTile)));
  }
  while ((recordLength + t.size()) % 4 != 0) t.push_back(0);
  return t;
}

// A line block (colour, style, width) as the panel keeps it: style high, colour low.
uint16_t LineWord(const PobConverter& cv, const ControlInput& c, size_t line) {
  // Style 2 with panel colour 7 gives 0x0207. Style bits above the low byte are dropped so that
  // they cannot run out of the word.
  return uint16_t((c.U16(line + blk::kLineStyle) & 0xFF) << 8 |
                  cv.Colour(c.U16(line + blk::kLineColor)));
}

}  // namespace

// Builds the record, then the device reference and filters, and appends last, since the earlier
// steps compute positions from the end of the screen head. The result is 0 even if a filter fails
// to compile; that failure shows in status.
int16_t PobConverter::ConvertPlot(const ControlInput& c) {
  const bool operation = c.U16(plot_rec::kOperation) != 0;
  // Sampling has a meaning only with an operation, so a sample time left in a control without one
  // is treated as 0 throughout.
  const uint16_t sample = operation ? c.U16(plot_rec::kSampleTime) : 0;
  const float ranges[4] = {c.F32(plot_rec::kXFrom), c.F32(plot_rec::kXTo), c.F32(plot_rec::kYFrom),
                           c.F32(plot_rec::kYTo)};
  const ValueClass vc = ComputeValueClass(c.U16(graph_rec::kCalculate), operation,
                                          c.U16(plot_rec::kDataType), ranges);
  // A vertical panel adds a quarter turn, and the mask wraps it: rotation 3 becomes 0.
  const unsigned direction = (c.U16(graph_rec::kRotation) + (vertical ? 1 : 0)) & 3;
  const uint16_t plots = c.U16(plot_rec::kMaxPlots);

  PanelRecord r = NewRecord(5, pob_plot::kSize);
  // The action takes bits 6 and 7, the value class bits 4 and 5, the operation bit 3, sampling bit
  // 2 and the direction bits 0 and 1. Action 1, class 2 with an operation, sampling and direction
  // 1 give 0x40 + 0x28 + 0x04 + 0x01 = 0x6D.
  r.U8(pob_head::kFlagA,
       (c.U16(graph_rec::kAction) & 3) << 6 | vc.bits | direction | (sample ? 0x04 : 0));
  r.U8(pob_head::kFlagB, sample ? 0x08 : 0);
  r.U8(pob_head::kSmallValue, vc.bcd);
  SetBoxArea(r, c.I16(graph_rec::kBox + blk::kRectLeft), c.I16(graph_rec::kBox + blk::kRectTop),
             c.I16(graph_rec::kBox + blk::kRectRight), c.I16(graph_rec::kBox + blk::kRectBottom));
  // The order in the ranges array, X from, X to, Y from, Y to, is also the order in the record.
  // The integer choice must match the class bits set above, or the stored values would be in a
  // different form from the one the flags announce.
  for (size_t i = 0; i < 4; ++i)
    PutRangeValue(r, pob_plot::kRanges + pob_plot::kRangeSize * i, ranges[i], vc.integers);
  r.U16(pob_plot::kMaxPlots, plots);
  r.U16(pob_plot::kSampleTime, sample);
  r.U8(pob_plot::kFore, Colour(c.U16(plot_rec::kBackground + blk::kFore)));
  r.U8(pob_plot::kBack, Colour(c.U16(plot_rec::kBackground + blk::kBack)));
  r.U8(pob_plot::kTile, c.U16(plot_rec::kBackground + blk::kTile));
  r.U8(pob_plot::kPointColor, Colour(c.U16(plot_rec::kPointColor)));
  r.U8(pob_plot::kPointSize, c.U16(plot_rec::kPointSize));
  if (operation) {
    // Each plot needs an X and a Y value. A sampled plot reads one pair at a time, otherwise the
    // pairs of every plot are read together, so 10 plots need 20 devices in a row.
    DeviceReference& d = BeginDeviceReference(c, plot_rec::kOperation + blk::kStation, 1,
                                              uint16_t(sample ? 2 : 2 * plots));
    d.decl.secondFlag = sample ? 1 : 0;
    // The record is not in the screen head yet, so the current length plus the slot's offset is
    // where its device slot will stand. NewRecord left 0xFFFF there.
    d.decl.patchOffset = HeadLength() + pob_head::kDeviceSlot;
    if (sample) ++tallies[3];
    CompileFilterField(r, pob_plot::kXFilter, c.Text(plot_rec::kXFilter, blk::kFilterSize),
                       vc.kindFlag, c.name);
    CompileFilterField(r, pob_plot::kYFilter, c.Text(plot_rec::kYFilter, blk::kFilterSize),
                       vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  // The memory grows by 8 for each plot: 10 plots take 164 with sampling and 144 without.
  AppendControlRecord(r, c.name, 0, 6, 60 + 8 * uint32_t(plots) + (sample ? 24 : 4), false);
  return 0;
}

// Follows the same steps as the plot, with one device per bar and a colour table behind the
// record.
int16_t PobConverter::ConvertBar(const ControlInput& c) {
  const bool operation = c.U16(bar_rec::kOperation) != 0;
  const uint16_t sample = operation ? c.U16(bar_rec::kSampleTime) : 0;
  const int32_t bars = c.U16(bar_rec::kCount);
  const float ranges[2] = {c.F32(bar_rec::kFrom), c.F32(bar_rec::kTo)};
  const ValueClass vc =
      ComputeValueClass(c.U16(graph_rec::kCalculate), operation, c.U16(bar_rec::kDataType), ranges);
  const unsigned direction = (c.U16(graph_rec::kRotation) + (vertical ? 1 : 0)) & 3;
  // Sampling reads one device whatever the bar count, otherwise the bars use consecutive devices.
  // Flag 0x40 below marks an operation left with a single device, which also happens with one
  // unsampled bar.
  const uint16_t continuous = uint16_t(sample ? 1 : bars);

  PanelRecord r = NewRecord(6, pob_bar::kSize);
  r.U8(pob_head::kFlagA,
       (c.U16(graph_rec::kAction) & 3) << 6 | vc.bits | direction | (sample ? 0x04 : 0));
  r.U8(pob_head::kFlagB, (operation && continuous == 1 ? 0x40 : 0) | (sample ? 0x08 : 0));
  r.U8(pob_head::kSmallValue, vc.bcd);
  SetBoxArea(r, c.I16(graph_rec::kBox + blk::kRectLeft), c.I16(graph_rec::kBox + blk::kRectTop),
             c.I16(graph_rec::kBox + blk::kRectRight), c.I16(graph_rec::kBox + blk::kRectBottom));
  PutRangeValue(r, pob_bar::kFrom, ranges[0], vc.integers);
  PutRangeValue(r, pob_bar::kTo, ranges[1], vc.integers);
  const size_t levels[3] = {bar_rec::kBaseLevel, bar_rec::kLine1Level, bar_rec::kLine2Level};
  // The levels are stored in the same form as the range, integer or float, so that they can be set
  // against it.
  for (size_t i = 0; i < 3; ++i)
    PutRangeValue(r, pob_bar::kLevels + pob_bar::kLevelSize * i, c.F32(levels[i]), vc.integers);
  r.U16(pob_bar::kBaseLine, LineWord(*this, c, bar_rec::kBaseLine));
  r.U16(pob_bar::kLine1, LineWord(*this, c, bar_rec::kLine1));
  r.U16(pob_bar::kLine2, LineWord(*this, c, bar_rec::kLine2));
  r.U8(pob_bar::kFore, Colour(c.U16(bar_rec::kBackground + blk::kFore)));
  r.U8(pob_bar::kBack, Colour(c.U16(bar_rec::kBackground + blk::kBack)));
  r.U8(pob_bar::kTile, c.U16(bar_rec::kBackground + blk::kTile));
  // The record keeps the width in one byte, so a larger value is held at 255 and does not wrap to
  // a small one.
  r.U8(pob_bar::kWidth, std::min<unsigned>(c.U16(bar_rec::kWidth), 255));
  r.U16(pob_bar::kSampleTime, sample);
  r.U16(pob_bar::kCount, uint16_t(bars));
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, bar_rec::kOperation + blk::kStation, 1, continuous);
    d.decl.secondFlag = sample ? 1 : 0;
    d.decl.patchOffset = HeadLength() + pob_head::kDeviceSlot;
    if (sample) ++tallies[3];
    CompileFilterField(r, pob_bar::kFilter, c.Text(bar_rec::kFilter, blk::kFilterSize), vc.kindFlag,
                       c.name);
  }
  RegisterControl(c.name, 1, -1);
  // The correction brings 7 * bars to a multiple of four, going up for remainders 1 and 2 and down
  // for 3. Five bars give 35 + 1 = 36, so the memory is 124 with sampling and 104 without; three
  // bars give 21 - 1 = 20.
  static const int32_t kRest[4] = {0, 1, 2, -1};
  int32_t memory = 7 * bars + kRest[bars % 4] + 88 - (sample ? 0 : 20);
  plat::Bytes table = ColourTable(*this, c, bar_rec::kEntries, bars, pob_bar::kSize);
  AppendControlRecord(r, c.name, 0, 7, uint32_t(memory), false, table);
  return 0;
}

// Each line has its own series of points, so line and plot counts multiply in both the device
// count and the memory.
int16_t PobConverter::ConvertBreakLine(const ControlInput& c) {
  const bool operation = c.U16(break_line_rec::kOperation) != 0;
  const uint16_t sample = operation ? c.U16(break_line_rec::kSampleTime) : 0;
  const int32_t lines = c.U16(break_line_rec::kCount), plots = c.U16(break_line_rec::kPlots);
  const float ranges[2] = {c.F32(break_line_rec::kFrom), c.F32(break_line_rec::kTo)};
  const ValueClass vc = ComputeValueClass(c.U16(graph_rec::kCalculate), operation,
                                          c.U16(break_line_rec::kDataType), ranges);
  const unsigned direction = (c.U16(graph_rec::kRotation) + (vertical ? 1 : 0)) & 3;
  // With 3 lines of 20 plots, sampling reads 3 devices, one per line, and otherwise 60 are read at
  // once.
  const uint16_t continuous = uint16_t(sample ? lines : plots * lines);

  PanelRecord r = NewRecord(7, pob_break_line::kSize);
  r.U8(pob_head::kFlagA,
       (c.U16(graph_rec::kAction) & 3) << 6 | vc.bits | direction | (sample ? 0x04 : 0));
  // The drift bit is inverted: 0x10 is set when the field in the control is 0.
  r.U8(pob_head::kFlagB, (operation && continuous == 1 ? 0x40 : 0) |
                             (c.U16(break_line_rec::kDrift) == 0 ? 0x10 : 0) | (sample ? 0x08 : 0));
  r.U8(pob_head::kSmallValue, vc.bcd);
  SetBoxArea(r, c.I16(graph_rec::kBox + blk::kRectLeft), c.I16(graph_rec::kBox + blk::kRectTop),
             c.I16(graph_rec::kBox + blk::kRectRight), c.I16(graph_rec::kBox + blk::kRectBottom));
  PutRangeValue(r, pob_break_line::kFrom, ranges[0], vc.integers);
  PutRangeValue(r, pob_break_line::kTo, ranges[1], vc.integers);
  PutRangeValue(r, pob_break_line::kLine1Level, c.F32(break_line_rec::kLine1Level), vc.integers);
  PutRangeValue(r, pob_break_line::kLine2Level, c.F32(break_line_rec::kLine2Level), vc.integers);
  r.U16(pob_break_line::kLine1, LineWord(*this, c, break_line_rec::kLine1));
  r.U16(pob_break_line::kLine2, LineWord(*this, c, break_line_rec::kLine2));
  r.U8(pob_break_line::kCount, lines);
  r.U8(pob_break_line::kFore, Colour(c.U16(break_line_rec::kBackground + blk::kFore)));
  r.U8(pob_break_line::kBack, Colour(c.U16(break_line_rec::kBackground + blk::kBack)));
  r.U8(pob_break_line::kTile, c.U16(break_line_rec::kBackground + blk::kTile));
  r.U16(pob_break_line::kPlots, uint16_t(plots));
  r.U16(pob_break_line::kSampleTime, sample);
  r.U16(pob_break_line::kStartPlot, c.U16(break_line_rec::kStartPlot));
  r.U16(pob_break_line::kEndPlot, c.U16(break_line_rec::kEndPlot));
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, break_line_rec::kOperation + blk::kStation, 1, continuous);
    d.decl.secondFlag = sample ? 1 : 0;
    d.decl.patchOffset = HeadLength() + pob_head::kDeviceSlot;
    if (sample) ++tallies[3];
    CompileFilterField(r, pob_break_line::kFilter,
                       c.Text(break_line_rec::kFilter, blk::kFilterSize), vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  // The entries are words that need the panel's byte order, so the table is built as a PanelRecord
  // and not as plain bytes. The line count is rounded up to even to keep the size a multiple of
  // four: 3 lines take 4 words, or 8 bytes.
  PanelRecord table(size_t((lines + 1) / 2 * 2) * 2, panel);
  for (int32_t i = 0; i < lines; ++i)
    table.U16(pob_break_line::kEntrySize * size_t(i),
              LineWord(*this, c, break_line_rec::kEntries + blk::kLineEntrySize * size_t(i)));
  // The line words count in pairs here, so an odd line adds nothing for itself. With 3 lines and
  // 20 plots, sampling gives 240 + 6 - 2 + 88 = 332, and no sampling 312.
  int32_t memory = 4 * plots * lines + 2 * lines - 2 * (lines % 2) + 88 - (sample ? 0 : 20);
  AppendControlRecord(r, c.name, 0, 8, uint32_t(memory), false, table.bytes());
  return 0;
}

// A band has no range values and no sampling, so its flags are built here without
// ComputeValueClass. An operation reads one device per zone.
int16_t PobConverter::ConvertBand(const ControlInput& c) {
  const bool operation = c.U16(band_rec::kOperation) != 0;
  const bool bcd = operation && c.U16(band_rec::kDataType) == 2;
  const unsigned format = c.U16(graph_rec::kCalculate) & 1;
  const int32_t zones = c.U16(band_rec::kCount);
  const unsigned direction = (c.U16(graph_rec::kRotation) + (vertical ? 1 : 0)) & 3;

  PanelRecord r = NewRecord(8, pob_band::kSize);
  // With data type 2 the 0x30 covers the format bit, so the class is 3 in either format. The small
  // value below then keeps the format apart, as 3 for integer and 2 otherwise.
  r.U8(pob_head::kFlagA, (c.U16(graph_rec::kAction) & 3) << 6 | format << 4 | direction |
                             (operation ? 0x08 | (bcd ? 0x30 : 0) : 0));
  r.U8(pob_head::kSmallValue, bcd ? (format == 1 ? 3 : 2) : 0);
  SetBoxArea(r, c.I16(graph_rec::kBox + blk::kRectLeft), c.I16(graph_rec::kBox + blk::kRectTop),
             c.I16(graph_rec::kBox + blk::kRectRight), c.I16(graph_rec::kBox + blk::kRectBottom));
  r.U8(pob_band::kCount, zones);
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, band_rec::kOperation + blk::kStation, 1, uint16_t(zones));
    d.decl.patchOffset = HeadLength() + pob_head::kDeviceSlot;
  }
  RegisterControl(c.name, 1, -1);
  // The remainder is zero or negative for one zone or more, so subtracting it rounds the sum up to
  // a multiple of four. Three zones give 21 + 2 + 29 = 52 and four give 28 + 3 + 29 = 60.
  int32_t memory = 7 * zones - ((1 - zones) % 4) + 29;
  plat::Bytes table = ColourTable(*this, c, band_rec::kEntries, zones, pob_band::kSize);
  AppendControlRecord(r, c.name, 0, 9, uint32_t(memory), false, table);
  return 0;
}

// Unlike the other graphs, a circle is stored by centre, radius and start angle. Its turn on a
// vertical panel therefore goes into the angle, and the flags carry no direction.
int16_t PobConverter::ConvertCircle(const ControlInput& c) {
  const bool operation = c.U16(circle_rec::kOperation) != 0;
  const bool bcd = operation && c.U16(circle_rec::kDataType) == 2;
  const unsigned format = c.U16(circle_rec::kCalculate) & 1;
  const int32_t zones = c.U16(circle_rec::kCount);
  const int32_t x1 = c.I16(circle_rec::kBox + blk::kRectLeft),
                y1 = c.I16(circle_rec::kBox + blk::kRectTop),
                x2 = c.I16(circle_rec::kBox + blk::kRectRight),
                y2 = c.I16(circle_rec::kBox + blk::kRectBottom);
  int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // The radius comes from the horizontal extent alone and is taken before the centre is rotated. A
  // box from x = 10 to 50 gives centre 30 and radius 20; from 10 to 49 halving drops the fraction,
  // giving centre 29 and radius 19.
  const int32_t radius = (x2 + x1) / 2 - x1;
  int32_t angle = c.I16(circle_rec::kStartAngle);
  if (vertical) {
    RotatePoint(cx, cy);
    // The start angle turns with the panel and wraps at a full circle, so 300 becomes 30.
    angle = (angle + 90) % 360;
  }

  PanelRecord r = NewRecord(9, pob_circle::kSize);
  r.U8(pob_head::kFlagA, (c.U16(circle_rec::kAction) & 3) << 6 | format << 4 |
                             (operation ? 0x08 | (bcd ? 0x30 : 0) : 0));
  r.U8(pob_head::kSmallValue, bcd ? (format == 1 ? 3 : 2) : 0);
  // SetArea is used directly because the centre is already rotated, and SetBoxArea would turn it a
  // second time. The square is 2 * radius + 1 wide so that the centre pixel is counted: radius 20
  // gives 41.
  SetArea(r, cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1);
  r.U16(pob_circle::kCentreX, uint16_t(cx));
  r.U16(pob_circle::kCentreY, uint16_t(cy));
  r.U16(pob_circle::kRadius, uint16_t(radius));
  r.U16(pob_circle::kStartAngle, uint16_t(angle));
  r.U8(pob_circle::kCount, zones);
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, circle_rec::kOperation + blk::kStation, 1, uint16_t(zones));
    d.decl.patchOffset = HeadLength() + pob_head::kDeviceSlot;
  }
  RegisterControl(c.name, 1, -1);
  // The same rounding as for a band, with a fixed part larger by 8: three zones give 21 + 2 + 37 =
  // 60.
  int32_t memory = 7 * zones - ((1 - zones) % 4) + 37;
  plat::Bytes table = ColourTable(*this, c, circle_rec::kEntries, zones, pob_circle::kSize);
  AppendControlRecord(r, c.name, 0, 10, uint32_t(memory), false, table);
  return 0;
}

}  // namespace kiltrum::screens
