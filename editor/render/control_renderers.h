#pragma once
// The faces of the control types: each control drawn as the panel would draw it, with the sample
// values of `ScreenDisplayInfo::sampleValues` (a SampleValues block) in place of the PLC data.
// Most faces are made of temporary drawing records handed to the drawing renderers.
#include <cstdint>

#include "editor/elements/gdi_toolkit.h"
#include "editor/render/sample_values.h"
#include "model/slot_table.h"
#include "platform/base/clock.h"

int DrawControl(const ElementSlot& slot, plat::Dc& dc, const ScreenDisplayInfo& info);
int DrawControlRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);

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
