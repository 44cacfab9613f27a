#pragma once
// The default content of a control placed with a control tool. Each control kind has its row
// here, k<Name>New, named after its row of QX_CONTROL_KINDS (model/control_kinds.h).
#include <cstdint>

#include "model/control_kinds.h"
#include "model/control_record.h"
#include "model/record_fields.h"

// What the view knows of the area it places into.
struct NewControlArea {
  int width = 0;   // inclusive width of the editing area in dots
  int height = 0;
  int depthCode = 4;
  int pitch = 16;  // the cell pitch of the switch grid
};

// A new record of the type with its default content; empty for a code that is no control type.
// editionNumber: the application's edition (1 gives the default station "01", else "00").
RecordBytes InitNewControlRecord(uint16_t type, const NewControlArea& area, int editionNumber);

// ---- The control kinds as a new record knows them ----

// What a kind's defaults take from the area and the edition.
struct NewControlDefaults {
  int c;          // the colour of characters and lines: 11, or 1 on a two-colour panel
  int w, h;       // the box's right and bottom: the area's, at most 39
  int p;          // the switch grid's pitch
  const char* s;  // the station
};

// A kind's row: the entry count (bars, lines, zones) or text length a new record starts with,
// and the routine that fills in its defaults on the record MakeControlRecord made. The rows of
// the first kinds are in new_control.cpp; a new kind defines its row and routine in a file of its
// own.
struct NewControl {
  int16_t count;
  void (*init)(RecordBytes& r, const NewControlDefaults& d);
};

#define QX_NEW_CONTROL_DECLARE(Name, code) extern const NewControl k##Name##New;
QX_CONTROL_KINDS(QX_NEW_CONTROL_DECLARE)
#undef QX_NEW_CONTROL_DECLARE

// The small writers the defaults routines share.
namespace new_record {

inline void Word(RecordBytes& r, size_t off, int v) { SetRecU16(r, off, uint16_t(v)); }
inline void Pt(RecordBytes& r, size_t off, int x, int y) { SetRecPt(r, off, Point16{int16_t(x), int16_t(y)}); }
// The box from the origin to (right, bottom).
inline void Box(RecordBytes& r, int right, int bottom) {
  Pt(r, kControlPosition, 0, 0);
  Pt(r, kControlPosition + 4, right, bottom);
}
// A station field (4 bytes).
inline void Station(RecordBytes& r, size_t at, const char* s) { SetRecText(r, at, ctrl_block::kStationSize, s); }
// The range 0 to 100 (two floats).
inline void Range(RecordBytes& r, size_t off) {
  SetRecF32(r, off, 0.f);
  SetRecF32(r, off + 4, 100.f);
}
// One cell: ream 1 by 1, intervals 0.
inline void OneCell(RecordBytes& r, size_t ream) {
  using namespace ctrl_block;
  Word(r, ream + kReamX, 1);
  Word(r, ream + kIntervalX, 0);
  Word(r, ream + kReamY, 1);
  Word(r, ream + kIntervalY, 0);
}
// The colour entry (tile, fore colour) of a counted entry.
inline void Entry(RecordBytes& r, size_t at, int tile, int fore) {
  Word(r, at + ctrl_block::kTile, tile);
  Word(r, at + ctrl_block::kFore, fore);
}

}  // namespace new_record
