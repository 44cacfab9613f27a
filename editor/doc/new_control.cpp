/*
 * Gives a newly placed control its default content. InitNewControlRecord finds the row for the
 * type, lets MakeControlRecord build a record with the row's count, turns the area and edition
 * into a NewControlDefaults and passes both to the row's init routine. The routines write into
 * that record by field offset through the small writers of new_record and keep no state between
 * calls. A field they do not write stays as MakeControlRecord left it. The row table comes from
 * QX_CONTROL_KINDS, so a kind in that list without its row object does not link.
 */
#include "editor/doc/new_control.h"

#include <algorithm>
#include <iterator>

#include "model/record_fields.h"

namespace {

using namespace ctrl_block;
using namespace new_record;
using Defaults = NewControlDefaults;

// The last plot a new break line draws.
constexpr int kLastPlotNumber = 9999;

void NewSwitch(RecordBytes& r, const Defaults& d) {
  using namespace switch_rec;
  // Box corners are inclusive, so pitch 16 gives the corner (15, 15) and a switch that fills
  // exactly one grid cell.
  Box(r, d.p - 1, d.p - 1);
  Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kBuzzWhenOn, 1), Word(r, kSynchronize, 1);
  // The on value is a 32-bit field; Word would write only 16 bits of it.
  SetRecI32(r, kValueOn, 1);
  Station(r, kOperation + kStation, d.s);
}

void NewSelector(RecordBytes& r, const Defaults& d) {
  using namespace selector_rec;
  Box(r, d.p - 1, d.p - 1);
  Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kBuzzWhenOn, 1), Word(r, kSynchronize, 1);
  Station(r, kOperation + kStation, d.s);
}

void NewSpecialSwitch(RecordBytes& r, const Defaults& d) {
  Box(r, d.p - 1, d.p - 1);
  OneCell(r, special_switch_rec::kReam);
  Word(r, special_switch_rec::kBuzzWhenOn, 1);
  Station(r, special_switch_rec::kOperation + kStation, d.s);
}

void NewNumber(RecordBytes& r, const Defaults& d) {
  using namespace number_rec;
  // No Box call here, nor for the character and the clock: their box stays as MakeControlRecord
  // made it.
  Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kLength, 5), Word(r, kCardinal, 2),
      Word(r, kCharColor, d.c);
  SetRecF32(r, kImage, 0.f);
  Station(r, kOperation + kStation, d.s);
}

void NewCharacter(RecordBytes& r, const Defaults& d) {
  using namespace character_rec;
  Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kLengthX, 8), Word(r, kLengthY, 1),
      Word(r, kCharColor, d.c), Word(r, kContinuous, 1), Word(r, kHeadRegister, 1);
  Station(r, kOperation + kStation, d.s);
}

void NewClock(RecordBytes& r, const Defaults& d) {
  SetRecText(r, clock_rec::kFormat, clock_rec::kFormatSize, "%H:%m");
  // The clock is the one kind here that gets no station.
  Word(r, clock_rec::kCharColor, d.c);
}

void NewFigure(RecordBytes& r, const Defaults& d) {
  using namespace figure_rec;
  Box(r, d.w, d.h);
  Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kContinuous, 1), Word(r, kHeadRegister, 1);
  Station(r, kOperation + kStation, d.s);
}

void NewPlot(RecordBytes& r, const Defaults& d) {
  using namespace plot_rec;
  Box(r, d.w, d.h);
  Word(r, graph_rec::kCalculate, 1), Word(r, kMaxPlots, 1);
  Range(r, kXFrom);
  Range(r, kYFrom);
  Word(r, kPointColor, d.c);
  Station(r, kOperation + kStation, d.s);
}

void NewBar(RecordBytes& r, const Defaults& d) {
  using namespace bar_rec;
  const int c = d.c;
  Box(r, d.w, d.h);
  // kCount has to agree with the count of 1 in kBarNew, which sized the record; Entry below fills
  // that single bar.
  Word(r, graph_rec::kCalculate, 1), Word(r, kCount, 1), Word(r, kWidth, 1);
  Range(r, kFrom);
  SetRecF32(r, kBaseLevel, 0.f), SetRecF32(r, kLine1Level, 0.f), SetRecF32(r, kLine2Level, 100.f);
  Word(r, kBaseLine + kLineColor, c), Word(r, kBaseLine + kLineWidth, 1), Word(r, kLine1 + kLineColor, c),
      Word(r, kLine1 + kLineWidth, 1), Word(r, kLine2 + kLineColor, c), Word(r, kLine2 + kLineWidth, 1);
  Entry(r, kEntries, 1, c);
  Station(r, kOperation + kStation, d.s);
}

void NewBreakLine(RecordBytes& r, const Defaults& d) {
  using namespace break_line_rec;
  const int c = d.c;
  Box(r, d.w, d.h);
  Word(r, graph_rec::kCalculate, 1), Word(r, kCount, 1), Word(r, kPlots, 2);
  Range(r, kFrom);
  // Range writes two floats in a row, so kLine1Level becomes 0 and the float 4 bytes after it 100.
  Range(r, kLine1Level);
  Word(r, kStartPlot, 0), Word(r, kEndPlot, kLastPlotNumber);
  Word(r, kLine1 + kLineColor, c), Word(r, kLine1 + kLineWidth, 1), Word(r, kLine2 + kLineColor, c),
      Word(r, kLine2 + kLineWidth, 1);
  Word(r, kEntries + kLineColor, c), Word(r, kEntries + kLineWidth, 1);
  Station(r, kOperation + kStation, d.s);
}

// The band and the circle keep their zones and operation block at the same offsets.
void Zones(RecordBytes& r, const Defaults& d) {
  // Fills two zones, tiles 1 and 2 in the same colour, the second kColorEntrySize bytes after the
  // first. The callers' rows must therefore keep a count of at least 2.
  Entry(r, band_rec::kEntries, 1, d.c), Entry(r, band_rec::kEntries + kColorEntrySize, 2, d.c);
  Station(r, band_rec::kOperation + kStation, d.s);
}

void NewBand(RecordBytes& r, const Defaults& d) {
  Box(r, d.w, d.h);
  Word(r, graph_rec::kCalculate, 1), Word(r, band_rec::kCount, 2);
  Zones(r, d);
}

void NewCircle(RecordBytes& r, const Defaults& d) {
  // The width serves for both sides, so the box is square and d.h plays no part.
  Box(r, d.w, d.w);
  Word(r, circle_rec::kCalculate, 1), Word(r, circle_rec::kCount, 2);
  Zones(r, d);
}

void NewFree(RecordBytes& r, const Defaults& d) {
  using namespace free_rec;
  Box(r, d.w, d.h);
  Word(r, kCalculate, 1);
  Range(r, kFrom);
  Entry(r, kZone, 1, d.c);
  SetRecF32(r, kImage, 0.f);
  Station(r, kOperation + kStation, d.s);
}

void NewSlider(RecordBytes& r, const Defaults& d) {
  using namespace slider_rec;
  // A slider is placed by its track instead of a box: a level line from the origin to d.w.
  Pt(r, kTrackStart, 0, 0);
  Pt(r, kTrackEnd, d.w, 0);
  Word(r, kCalculate, 1);
  Range(r, kFrom);
  SetRecF32(r, kImage, 0.f);
  Station(r, kOperation + kStation, d.s);
}

void NewMeter(RecordBytes& r, const Defaults& d) {
  using namespace meter_rec;
  const int w = d.w;
  Box(r, w, w);
  Pt(r, kStart, 0, w / 2);
  Pt(r, kEnd, w, w / 2);
  // The halves round differently: with w = 39 both ends lie at y = 19, while kInner is (20, 20).
  Pt(r, kInner, (w + 1) / 2, (w + 1) / 2);
  Word(r, kCalculate, 1);
  Range(r, kFrom);
  Word(r, kNeedleColor, d.c);
  SetRecF32(r, kImage, 0.f);
  Station(r, kOperation + kStation, d.s);
}

void NewLamp(RecordBytes& r, const Defaults& d) {
  using namespace lamp_rec;
  Box(r, d.w, d.h);
  Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kColorOn, d.c), Word(r, kColorOff, 0);
  Station(r, kOperation + kStation, d.s);
}

void NewPipe(RecordBytes& r, const Defaults& d) {
  using namespace pipe_rec;
  const int c = d.c;
  Pt(r, kPoints, 0, 0);
  // The points past the first all get the same place although kCount puts two in use, so a point
  // counted in later starts on the end of the line. A point takes 4 bytes.
  for (size_t i = 1; i < kMaxPoints; ++i) Pt(r, kPoints + 4 * i, d.w, 0);
  Word(r, kCount, 2), Word(r, kThickness, 1), Word(r, kColor, c), Word(r, kColorOff, 0), Word(r, kColorOn1, c),
      Word(r, kColorOn2, c);
  Station(r, kOperation + kStation, d.s);
}

void NewNumberLamp(RecordBytes& r, const Defaults& d) {
  using namespace number_lamp_rec;
  Box(r, d.w, d.h);
  OneCell(r, kReam);
  Word(r, kLength, 3), Word(r, kInterval, 2), Word(r, kCardinal, 2), Word(r, kColorOff, 0), Word(r, kColorOn, d.c);
  Station(r, kOperation + kStation, d.s);
  // The lamp has a device of its own besides the operation block's, and each needs the default
  // station.
  Station(r, kLampDevice, d.s);
}

// The character lamps' box, cell, format and colours.
void LampCell(RecordBytes& r, const Defaults& d) {
  Box(r, d.w, d.h);
  OneCell(r, char_lamp_rec::kReam);
  Word(r, char_lamp_rec::kFormat, 1), Word(r, char_lamp_rec::kColorOff, 0), Word(r, char_lamp_rec::kColorOn, d.c);
}

void NewCharLamp(RecordBytes& r, const Defaults& d) {
  LampCell(r, d);
  Station(r, char_lamp_rec::kOperation + kStation, d.s);
  Station(r, char_lamp_rec::kFlashDevice, d.s);
}

void NewLargeCharLamp(RecordBytes& r, const Defaults& d) {
  LampCell(r, d);
  // Agrees with the count of 1 in kLargeCharLampNew, here a text length.
  Word(r, large_lamp_rec::kTextBytes, 1);
  Station(r, large_lamp_rec::kOperation + kStation, d.s);
  Station(r, large_lamp_rec::kFlashDevice, d.s);
}

}  // namespace

// The rows of the first kinds.
constexpr NewControl kSwitchNew = {0, NewSwitch};
constexpr NewControl kSelectorNew = {0, NewSelector};
constexpr NewControl kSpecialSwitchNew = {0, NewSpecialSwitch};
constexpr NewControl kNumberNew = {0, NewNumber};
constexpr NewControl kCharacterNew = {0, NewCharacter};
constexpr NewControl kClockNew = {0, NewClock};
constexpr NewControl kFigureNew = {0, NewFigure};
constexpr NewControl kPlotNew = {0, NewPlot};
constexpr NewControl kBarNew = {1, NewBar};
constexpr NewControl kBreakLineNew = {1, NewBreakLine};
constexpr NewControl kBandNew = {2, NewBand};
constexpr NewControl kCircleNew = {2, NewCircle};
constexpr NewControl kFreeNew = {0, NewFree};
constexpr NewControl kSliderNew = {0, NewSlider};
constexpr NewControl kMeterNew = {0, NewMeter};
constexpr NewControl kLampNew = {0, NewLamp};
constexpr NewControl kPipeNew = {0, NewPipe};
constexpr NewControl kNumberLampNew = {0, NewNumberLamp};
constexpr NewControl kCharLampNew = {0, NewCharLamp};
constexpr NewControl kLargeCharLampNew = {1, NewLargeCharLamp};

namespace {

// Every kind's row, in the order of QX_CONTROL_KINDS.
#define QX_NEW_CONTROL_ROW(Name, code) {kCtrl##Name, &k##Name##New},
constexpr ControlKindRow<NewControl> kNewRows[] = {QX_CONTROL_KINDS(QX_NEW_CONTROL_ROW)};
#undef QX_NEW_CONTROL_ROW
static_assert(std::size(kNewRows) == kControlKindCount);

}  // namespace

RecordBytes InitNewControlRecord(uint16_t type, const NewControlArea& a, int editionNumber) {
  const NewControl* row = FindControlKindRow(kNewRows, type);
  // A code must both have a row and pass IsControlType; otherwise the caller gets an empty record
  // and has to test for it.
  if (!row || !IsControlType(type)) return {};
  RecordBytes r = MakeControlRecord(type, row->count);
  // The init routines write at fixed offsets, so they must not run on an empty record.
  if (r.empty()) return r;
  // Width and height are counts and the box corners inclusive: a width of 640 gives w = 39, a
  // width of 30 gives 29. Only depth code 1 selects colour 1, and only edition 1 station 01.
  const Defaults d{a.depthCode != 1 ? 11 : 1, a.width < 40 ? a.width - 1 : 39, a.height < 40 ? a.height - 1 : 39,
                   a.pitch, editionNumber == 1 ? "01" : "00"};
  row->init(r, d);
  return r;
}
