#include "editor/doc/new_control.h"

#include <algorithm>

#include "model/record_fields.h"

namespace {

using namespace ctrl_block;

// The last plot a new break line draws.
constexpr int kLastPlotNumber = 9999;

void Word(RecordBytes& r, size_t off, int v) { SetRecU16(r, off, uint16_t(v)); }
void Pt(RecordBytes& r, size_t off, int x, int y) { SetRecPt(r, off, Point16{int16_t(x), int16_t(y)}); }
void Box(RecordBytes& r, int right, int bottom) {
  Pt(r, kControlPosition, 0, 0);
  Pt(r, kControlPosition + 4, right, bottom);
}
// A station field (4 bytes).
void Station(RecordBytes& r, size_t at, const char* s) { SetRecText(r, at, kStationSize, s); }
void Range(RecordBytes& r, size_t off) {
  SetRecF32(r, off, 0.f);
  SetRecF32(r, off + 4, 100.f);
}
// One cell: ream 1 by 1, intervals 0.
void OneCell(RecordBytes& r, size_t ream) {
  Word(r, ream + kReamX, 1);
  Word(r, ream + kIntervalX, 0);
  Word(r, ream + kReamY, 1);
  Word(r, ream + kIntervalY, 0);
}
// The colour entry (tile, fore colour) of a counted entry.
void Entry(RecordBytes& r, size_t at, int tile, int fore) {
  Word(r, at + kTile, tile);
  Word(r, at + kFore, fore);
}

}  // namespace

RecordBytes InitNewControlRecord(uint16_t type, const NewControlArea& a, int editionNumber) {
  const int c = a.depthCode != 1 ? 11 : 1;
  const int w = a.width < 40 ? a.width - 1 : 39;
  const int h = a.height < 40 ? a.height - 1 : 39;
  const int p = a.pitch;
  const char* s = editionNumber == 1 ? "01" : "00";
  int16_t count = 0;
  if (type == kCtrlBar || type == kCtrlBreakLine || type == kCtrlLargeCharLamp) count = 1;
  if (type == kCtrlBand || type == kCtrlCircle) count = 2;
  if (!IsControlType(type)) return {};
  RecordBytes r = MakeControlRecord(type, count);
  if (r.empty()) return r;
  switch (type) {
    case kCtrlSwitch: {
      using namespace switch_rec;
      Box(r, p - 1, p - 1);
      Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kBuzzWhenOn, 1), Word(r, kSynchronize, 1);
      SetRecI32(r, kValueOn, 1);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlSelector: {
      using namespace selector_rec;
      Box(r, p - 1, p - 1);
      Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kBuzzWhenOn, 1), Word(r, kSynchronize, 1);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlSpecialSwitch:
      Box(r, p - 1, p - 1);
      OneCell(r, special_switch_rec::kReam);
      Word(r, special_switch_rec::kBuzzWhenOn, 1);
      Station(r, special_switch_rec::kOperation + kStation, s);
      break;
    case kCtrlNumber: {
      using namespace number_rec;
      Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kLength, 5), Word(r, kCardinal, 2),
          Word(r, kCharColor, c);
      SetRecF32(r, kImage, 0.f);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlCharacter: {
      using namespace character_rec;
      Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kLengthX, 8), Word(r, kLengthY, 1),
          Word(r, kCharColor, c), Word(r, kContinuous, 1), Word(r, kHeadRegister, 1);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlClock:
      SetRecText(r, clock_rec::kFormat, clock_rec::kFormatSize, "%H:%m");
      Word(r, clock_rec::kCharColor, c);
      break;
    case kCtrlFigure: {
      using namespace figure_rec;
      Box(r, w, h);
      Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kContinuous, 1), Word(r, kHeadRegister, 1);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlPlot: {
      using namespace plot_rec;
      Box(r, w, h);
      Word(r, graph_rec::kCalculate, 1), Word(r, kMaxPlots, 1);
      Range(r, kXFrom);
      Range(r, kYFrom);
      Word(r, kPointColor, c);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlBar: {
      using namespace bar_rec;
      Box(r, w, h);
      Word(r, graph_rec::kCalculate, 1), Word(r, kCount, 1), Word(r, kWidth, 1);
      Range(r, kFrom);
      SetRecF32(r, kBaseLevel, 0.f), SetRecF32(r, kLine1Level, 0.f), SetRecF32(r, kLine2Level, 100.f);
      Word(r, kBaseLine + kLineColor, c), Word(r, kBaseLine + kLineWidth, 1), Word(r, kLine1 + kLineColor, c),
          Word(r, kLine1 + kLineWidth, 1), Word(r, kLine2 + kLineColor, c), Word(r, kLine2 + kLineWidth, 1);
      Entry(r, kEntries, 1, c);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlBreakLine: {
      using namespace break_line_rec;
      Box(r, w, h);
      Word(r, graph_rec::kCalculate, 1), Word(r, kCount, 1), Word(r, kPlots, 2);
      Range(r, kFrom);
      Range(r, kLine1Level);
      Word(r, kStartPlot, 0), Word(r, kEndPlot, kLastPlotNumber);
      Word(r, kLine1 + kLineColor, c), Word(r, kLine1 + kLineWidth, 1), Word(r, kLine2 + kLineColor, c),
          Word(r, kLine2 + kLineWidth, 1);
      Word(r, kEntries + kLineColor, c), Word(r, kEntries + kLineWidth, 1);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlBand:
    case kCtrlCircle:
      if (type == kCtrlBand) {
        Box(r, w, h);
        Word(r, graph_rec::kCalculate, 1), Word(r, band_rec::kCount, 2);
      } else {
        Box(r, w, w);
        Word(r, circle_rec::kCalculate, 1), Word(r, circle_rec::kCount, 2);
      }
      // The band and the circle keep their zones and operation block at the same offsets.
      Entry(r, band_rec::kEntries, 1, c), Entry(r, band_rec::kEntries + kColorEntrySize, 2, c);
      Station(r, band_rec::kOperation + kStation, s);
      break;
    case kCtrlFree: {
      using namespace free_rec;
      Box(r, w, h);
      Word(r, kCalculate, 1);
      Range(r, kFrom);
      Entry(r, kZone, 1, c);
      SetRecF32(r, kImage, 0.f);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlSlider: {
      using namespace slider_rec;
      Pt(r, kTrackStart, 0, 0);
      Pt(r, kTrackEnd, w, 0);
      Word(r, kCalculate, 1);
      Range(r, kFrom);
      SetRecF32(r, kImage, 0.f);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlMeter: {
      using namespace meter_rec;
      Box(r, w, w);
      Pt(r, kStart, 0, w / 2);
      Pt(r, kEnd, w, w / 2);
      Pt(r, kInner, (w + 1) / 2, (w + 1) / 2);
      Word(r, kCalculate, 1);
      Range(r, kFrom);
      Word(r, kNeedleColor, c);
      SetRecF32(r, kImage, 0.f);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlLamp: {
      using namespace lamp_rec;
      Box(r, w, h);
      Word(r, kReam + kReamX, 1), Word(r, kReam + kReamY, 1), Word(r, kColorOn, c), Word(r, kColorOff, 0);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlPipe: {
      using namespace pipe_rec;
      Pt(r, kPoints, 0, 0);
      for (size_t i = 1; i < kMaxPoints; ++i) Pt(r, kPoints + 4 * i, w, 0);
      Word(r, kCount, 2), Word(r, kThickness, 1), Word(r, kColor, c), Word(r, kColorOff, 0), Word(r, kColorOn1, c),
          Word(r, kColorOn2, c);
      Station(r, kOperation + kStation, s);
      break;
    }
    case kCtrlNumberLamp: {
      using namespace number_lamp_rec;
      Box(r, w, h);
      OneCell(r, kReam);
      Word(r, kLength, 3), Word(r, kInterval, 2), Word(r, kCardinal, 2), Word(r, kColorOff, 0), Word(r, kColorOn, c);
      Station(r, kOperation + kStation, s);
      Station(r, kLampDevice, s);
      break;
    }
    case kCtrlCharLamp:
    case kCtrlLargeCharLamp:
      Box(r, w, h);
      OneCell(r, char_lamp_rec::kReam);
      Word(r, char_lamp_rec::kFormat, 1), Word(r, char_lamp_rec::kColorOff, 0), Word(r, char_lamp_rec::kColorOn, c);
      if (type == kCtrlCharLamp) {
        Station(r, char_lamp_rec::kOperation + kStation, s);
        Station(r, char_lamp_rec::kFlashDevice, s);
      } else {
        Word(r, large_lamp_rec::kTextBytes, 1);
        Station(r, large_lamp_rec::kOperation + kStation, s);
        Station(r, large_lamp_rec::kFlashDevice, s);
      }
      break;
    default:
      return {};
  }
  return r;
}
