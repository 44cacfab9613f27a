#pragma once
// The attributes a new drawing takes from the current drawing defaults, and the way back.
#include "editor/app/drawing_defaults.h"
#include "model/record_access.h"

// Writes the defaults into the attribute fields of a zero-filled drawing record of its type (a
// text record grows to hold the default text).
void StoreDrawAttributes(RecordBytes& rec, const DrawingDefaults& defaults);
// Resets the defaults for the colour bits, then takes the record's attribute fields.
void LoadDrawAttributes(DrawingDefaults& defaults, RecordView rec, int colorBits);

// StoreDrawAttributes with the application's current defaults (none set: the record stays).
void ApplyDrawingDefaults(RecordBytes& rec);
