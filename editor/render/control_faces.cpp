/*
 * Maps a control's type code to its row of routines: the face, the preview samples, the outline
 * and the character cells. The table is constant and the search hands out a pointer into it, so
 * the pointer stays valid for the whole run and is not the caller's to free. A row may hold null
 * for the last three routines, which a caller must test before the call, while draw is set in all
 * twenty rows.
 */
#include "editor/render/control_faces.h"

#include "editor/render/control_frames.h"
#include "editor/render/control_renderers.h"
#include "model/control_record.h"

// In the order of the model's kinds table.
const ControlFace kControlFaces[20] = {
    {kCtrlSwitch, DrawSwitchRecord, WriteSwitchSamples, nullptr, nullptr},
    {kCtrlSelector, DrawSelectorSwitchRecord, WriteSelectorSamples, nullptr, nullptr},
    {kCtrlSpecialSwitch, DrawSpecialSwitchRecord, nullptr, nullptr, nullptr},
    {kCtrlNumber, DrawNumberIndicatorRecord, WriteNumberSamples, nullptr, FrameNumberCells},
    {kCtrlCharacter, DrawCharacterIndicatorRecord, WriteCharacterSamples, nullptr, FrameCharacterCells},
    {kCtrlClock, DrawClockIndicatorRecord, nullptr, nullptr, FrameClockCells},
    {kCtrlFigure, DrawFigureIndicatorRecord, WriteFigureSamples, nullptr, nullptr},
    {kCtrlPlot, DrawPlotRecord, WritePlotSamples, nullptr, nullptr},
    {kCtrlBar, DrawBarRecord, WriteBarSamples, nullptr, nullptr},
    {kCtrlBreakLine, DrawBreakLineRecord, WriteBreakLineSamples, nullptr, nullptr},
    {kCtrlBand, DrawBandRecord, WriteZoneSamples, nullptr, nullptr},
    {kCtrlCircle, DrawCircleRecord, WriteZoneSamples, FrameCircleOutline, nullptr},
    {kCtrlFree, DrawFreeRecord, WriteFreeSamples, nullptr, nullptr},
    {kCtrlSlider, DrawSliderRecord, WriteSliderSamples, FrameSliderOutline, nullptr},
    {kCtrlMeter, DrawMeterRecord, WriteMeterSamples, FrameMeterOutline, nullptr},
    {kCtrlLamp, DrawLampRecord, WriteLampSamples, nullptr, nullptr},
    {kCtrlPipe, DrawPipeRecord, WritePipeSamples, FramePipeOutline, nullptr},
    {kCtrlNumberLamp, DrawNumberLampRecord, WriteNumberLampSamples, nullptr, nullptr},
    {kCtrlCharLamp, DrawCharacterLampRecord, WriteCharacterLampSamples, nullptr, nullptr},
    {kCtrlLargeCharLamp, DrawLargeCharacterLampRecord, WriteCharacterLampSamples, nullptr, nullptr},
};

const ControlFace* FindControlFace(uint16_t type) {
  // The first match wins, so a type code may stand in one row only; a second row with the same
  // code would never be reached.
  for (const ControlFace& f : kControlFaces)
    if (f.type == type) return &f;
  // DrawControlFrameRecord takes this as nothing to frame and returns 0.
  return nullptr;
}
