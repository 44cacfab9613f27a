#pragma once
// Detailed listings of controls: every property with its value as the property sheets show
// them, the operation parameters, and the listing of only the operation parameters. Each line is
// a format of the string table filled with the record's fields. One row per control kind holds
// all the listings give of it: its name, its one-line text and its detailed lines.
#include <string>

#include "editor/elements/list_texts.h"

// The kind's name in the string table (as the property sheets' titles show it); 0 for another code.
uint32_t ControlTypeNameId(uint16_t type);
// The one-line text of a control (the form of its kind's row); 0 (output untouched) for another
// code, a missing record or a grid unit of 0. The switches' corners are in grid cells of
// gridUnit dots.
int WriteControlLine(std::string& out, RecordView rec, int gridUnit);

// The detailed listing; 0 (output untouched) when the word table is not loaded, the record is
// missing, the grid unit is 0, the type is unknown or a listed code is out of its range.
int WriteControlDetail(const ListWordTable& words, std::string& out, RecordView rec, int gridUnit,
                       const StringLookup& lookup = EditorString);
// The operation-parameter listing, enabled or not; 0 for the clock indicator and as above.
int WriteControlOperationParams(const ListWordTable& words, std::string& out, RecordView rec,
                                const StringLookup& lookup = EditorString);
