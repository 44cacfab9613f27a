#pragma once
// The control kinds as the renderers know them: one row per kind names its face, the sample
// values the face reads, and what its frame shows beside the dotted outline of its bounds. The
// face, the preview's samples and the frame (DrawControlRecord, MakeSampleValues,
// DrawControlFrameRecord) read the row; a kind's routines stay in the files of their topic
// (control_renderers.cpp, sample_values.cpp, control_frames.cpp).
#include <cstdint>

#include "editor/elements/gdi_toolkit.h"
#include "editor/render/sample_values.h"

struct ControlFace {
  uint16_t type;  // ControlType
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

extern const ControlFace kControlFaces[20];

// The kind's row; nullptr for another code.
const ControlFace* FindControlFace(uint16_t type);
