#include "editor/doc/new_control.h"

#include <algorithm>

namespace {

void Word(RecordBytes& r, size_t off, int v) { SetRecU16(r, off, uint16_t(v)); }
void Pt(RecordBytes& r, size_t off, int x, int y) { SetRecPt(r, off, Point16{int16_t(x), int16_t(y)}); }
void Box(RecordBytes& r, int right, int bottom) {
  Pt(r, 18, 0, 0);
  Pt(r, 22, right, bottom);
}
void Station(RecordBytes& r, size_t off, const char* s) { SetRecText(r, off, 4, s); }
void Range(RecordBytes& r, size_t off) {
  SetRecF32(r, off, 0.f);
  SetRecF32(r, off + 4, 100.f);
}
void FixedWords(RecordBytes& r) {
  Word(r, 26, 1);
  Word(r, 28, 0);
  Word(r, 30, 1);
  Word(r, 32, 0);
}

}  // namespace

RecordBytes InitNewControlRecord(uint16_t type, const NewControlArea& a, int editionNumber) {
  const int c = a.depthCode != 1 ? 11 : 1;
  const int w = a.width < 40 ? a.width - 1 : 39;
  const int h = a.height < 40 ? a.height - 1 : 39;
  const int p = a.pitch;
  const char* s = editionNumber == 1 ? "01" : "00";
  int16_t count = 0;
  if (type == kCtrlBar || type == kCtrlBreakLine || type == 0x220) count = 1;
  if (type == kCtrlBand || type == kCtrlCircle) count = 2;
  if (!IsControlType(type)) return {};
  RecordBytes r = MakeControlRecord(type, count);
  if (r.empty()) return r;
  switch (type) {
    case kCtrlSwitch:
      Box(r, p - 1, p - 1);
      Word(r, 26, 1), Word(r, 30, 1), Word(r, 60, 1), Word(r, 134, 1);
      SetRecI32(r, 136, 1);
      Station(r, 114, s);
      break;
    case kCtrlSelector:
      Box(r, p - 1, p - 1);
      Word(r, 26, 1), Word(r, 30, 1), Word(r, 58, 1), Word(r, 130, 1);
      Station(r, 108, s);
      break;
    case kCtrlSpecialSwitch:
      Box(r, p - 1, p - 1);
      FixedWords(r);
      Word(r, 38, 1);
      Station(r, 92, s);
      break;
    case kCtrlNumber:
      Word(r, 22, 1), Word(r, 26, 1), Word(r, 46, 5), Word(r, 50, 2), Word(r, 52, c);
      SetRecF32(r, 60, 0.f);
      Station(r, 106, s);
      break;
    case kCtrlCharacter:
      Word(r, 22, 1), Word(r, 26, 1), Word(r, 38, 8), Word(r, 40, 1), Word(r, 50, c), Word(r, 202, 1), Word(r, 206, 1);
      Station(r, 182, s);
      break;
    case kCtrlClock:
      SetRecText(r, 34, 34, "%H:%m");
      Word(r, 68, c);
      break;
    case kCtrlFigure:
      Box(r, w, h);
      Word(r, 26, 1), Word(r, 30, 1), Word(r, 118, 1), Word(r, 122, 1);
      Station(r, 98, s);
      break;
    case kCtrlPlot:
      Box(r, w, h);
      Word(r, 30, 1), Word(r, 34, 1);
      Range(r, 36);
      Range(r, 44);
      Word(r, 52, c);
      Station(r, 104, s);
      break;
    case kCtrlBar:
      Box(r, w, h);
      Word(r, 30, 1), Word(r, 32, 1), Word(r, 34, 1);
      Range(r, 36);
      SetRecF32(r, 44, 0.f), SetRecF32(r, 48, 0.f), SetRecF32(r, 52, 100.f);
      Word(r, 62, c), Word(r, 66, 1), Word(r, 68, c), Word(r, 72, 1), Word(r, 74, c), Word(r, 78, 1);
      Word(r, 180, 1), Word(r, 182, c);
      Station(r, 124, s);
      break;
    case kCtrlBreakLine:
      Box(r, w, h);
      Word(r, 30, 1), Word(r, 32, 1), Word(r, 34, 2);
      Range(r, 36);
      Range(r, 44);
      Word(r, 52, 0), Word(r, 54, 9999);
      Word(r, 62, c), Word(r, 66, 1), Word(r, 68, c), Word(r, 72, 1);
      Word(r, 176, c), Word(r, 180, 1);
      Station(r, 118, s);
      break;
    case kCtrlBand:
    case kCtrlCircle:
      if (type == kCtrlBand) {
        Box(r, w, h);
        Word(r, 30, 1), Word(r, 32, 2);
      } else {
        Box(r, w, w);
        Word(r, 28, 1), Word(r, 30, 2);
      }
      Word(r, 100, 1), Word(r, 102, c), Word(r, 106, 2), Word(r, 108, c);
      Station(r, 78, s);
      break;
    case kCtrlFree:
      Box(r, w, h);
      Word(r, 30, 1);
      Range(r, 32);
      Word(r, 40, 1), Word(r, 42, c);
      SetRecF32(r, 52, 0.f);
      Station(r, 98, s);
      break;
    case kCtrlSlider:
      Pt(r, 18, 0, 0);
      Pt(r, 22, w, 0);
      Word(r, 30, 1);
      Range(r, 46);
      SetRecF32(r, 54, 0.f);
      Station(r, 98, s);
      break;
    case kCtrlMeter:
      Box(r, w, w);
      Pt(r, 26, 0, w / 2);
      Pt(r, 30, w, w / 2);
      Pt(r, 34, (w + 1) / 2, (w + 1) / 2);
      Word(r, 40, 1);
      Range(r, 42);
      Word(r, 52, c);
      SetRecF32(r, 54, 0.f);
      Station(r, 98, s);
      break;
    case kCtrlLamp:
      Box(r, w, h);
      Word(r, 26, 1), Word(r, 30, 1), Word(r, 40, c), Word(r, 42, 0);
      Station(r, 86, s);
      break;
    case kCtrlPipe:
      Pt(r, 18, 0, 0);
      for (int i = 1; i < 8; ++i) Pt(r, 18 + 4 * size_t(i), w, 0);
      Word(r, 50, 2), Word(r, 54, 1), Word(r, 58, c), Word(r, 60, 0), Word(r, 62, c), Word(r, 64, c);
      Station(r, 108, s);
      break;
    case kCtrlNumberLamp:
      Box(r, w, h);
      FixedWords(r);
      Word(r, 50, 3), Word(r, 52, 2), Word(r, 54, 2), Word(r, 56, 0), Word(r, 58, c);
      Station(r, 118, s);
      Station(r, 138, s);
      break;
    case kCtrlCharLamp:
    case kCtrlLargeCharLamp:
      Box(r, w, h);
      FixedWords(r);
      Word(r, 72, 1), Word(r, 74, 0), Word(r, 76, c);
      if (type == kCtrlCharLamp) {
        Station(r, 172, s);
        Station(r, 192, s);
      } else {
        Word(r, 174, 1);
        Station(r, 134, s);
        Station(r, 154, s);
      }
      break;
    default:
      return {};
  }
  return r;
}
