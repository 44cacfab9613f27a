#pragma once
// The default content of a control placed with a control tool.
#include "model/control_record.h"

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
