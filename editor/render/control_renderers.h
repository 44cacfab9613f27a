#pragma once
// The faces of the control types: each control drawn as the panel would draw it, with the sample
// values of `ScreenDisplayInfo::sampleValues` (a SampleValues block) in place of the PLC data.
// Most faces are made of temporary drawing records handed to the drawing renderers.
#include <cstdint>

#include "editor/elements/gdi_toolkit.h"
#include "editor/render/sample_values.h"
#include "model/control_kinds.h"
#include "model/control_record.h"
#include "model/slot_table.h"
#include "platform/base/clock.h"

int DrawControl(const ElementSlot& slot, plat::Dc& dc, const ScreenDisplayInfo& info);
// By the face of the kind's row.
int DrawControlRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);

// ---- The control kinds as the renderers know them ----
// One row per kind, k<Name>Face after its row of QX_CONTROL_KINDS (model/control_kinds.h), names
// its face, the sample values the face reads, and what its frame shows beside the dotted outline
// of its bounds. The face, the preview's samples and the frame (DrawControlRecord,
// MakeSampleValues in sample_values.cpp, DrawControlFrameRecord in control_frames.cpp) read the
// row. The rows of the first kinds are in control_renderers.cpp and the routines they name are
// declared below; a new kind defines its row and its routines in a file of its own.
struct ControlFace {
  int (*draw)(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
  // Writes the preview's block; nullptr for a kind whose face reads none.
  void (*samples)(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
  // A kind that is not box-sized draws its own dotted outline in the structure colour; nullptr for
  // a box-sized kind.
  void (*frameOutline)(plat::Dc& dc, ColorRef color, RecordView rec);
  // The character cells inside one ream cell (box: the cell, offset: the cell's offset from the
  // first); nullptr for a kind without them.
  void (*frameCells)(plat::Dc& dc, ColorRef color, RecordView rec, const Rect16& box, Point16 offset);
};

#define QX_CONTROL_FACE_DECLARE(Name, code) extern const ControlFace k##Name##Face;
QX_CONTROL_KINDS(QX_CONTROL_FACE_DECLARE)
#undef QX_CONTROL_FACE_DECLARE

// The kind's row; nullptr for another code.
const ControlFace* FindControlFace(uint16_t type);

// The faces (control_renderers.cpp).
int DrawSwitchRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawSelectorSwitchRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawSpecialSwitchRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawNumberIndicatorRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawCharacterIndicatorRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawClockIndicatorRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawFigureIndicatorRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawPlotRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawBarRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawBreakLineRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawBandRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawCircleRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawFreeRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawSliderRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawMeterRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawLampRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawPipeRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawNumberLampRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawCharacterLampRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawLargeCharacterLampRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);

// The sample routines (sample_values.cpp).
void WriteSwitchSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteSelectorSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteNumberSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteCharacterSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteFigureSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WritePlotSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteBarSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteBreakLineSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteBandSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteCircleSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteFreeSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteSliderSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteMeterSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WritePipeSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteNumberLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteCharacterLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);
void WriteLargeCharacterLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures);

// The frame routines (control_frames.cpp): the dotted outline of a kind that is not box-sized, and
// the character cells inside one ream cell of an indicator.
void FrameCircleOutline(plat::Dc& dc, ColorRef color, RecordView rec);
void FrameSliderOutline(plat::Dc& dc, ColorRef color, RecordView rec);
void FrameMeterOutline(plat::Dc& dc, ColorRef color, RecordView rec);
void FramePipeOutline(plat::Dc& dc, ColorRef color, RecordView rec);
void FrameNumberCells(plat::Dc& dc, ColorRef color, RecordView rec, const Rect16& box, Point16 offset);
void FrameCharacterCells(plat::Dc& dc, ColorRef color, RecordView rec, const Rect16& box, Point16 offset);
void FrameClockCells(plat::Dc& dc, ColorRef color, RecordView rec, const Rect16& box, Point16 offset);

// ---- Shared operations ----
bool IsReversedNow(const ScreenDisplayInfo& info, int action);
bool IsFlashedOff(const ScreenDisplayInfo& info, int action);
bool IsTextSuppressed(const ScreenDisplayInfo& info, int action, int charColor);
struct CellColors {
  uint16_t character = 0;
  uint16_t tile = 0;
  uint16_t fore = 0;
  uint16_t back = 0;
};
CellColors SwapReverseColors(const ScreenDisplayInfo& info, const CellColors& c);
void FillCellBackground(plat::Dc& dc, const ScreenDisplayInfo& info, const Rect16& box, int tile, int fore, int back);
int ValueToOffset(double value, double minimum, double maximum, int length);
Point16 GraphPoint(const Rect16& box, int direction, int u, int v);
int LampTextColor(int lampColor);

// The clock the clock indicator shows (the system clock unless set; tests set a virtual one).
void SetFaceClock(const plat::Clock* clock);
