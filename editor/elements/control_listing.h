#pragma once
// Detailed listings of controls: every property with its value as the property sheets show
// them, the operation parameters, and the listing of only the operation parameters. Each line is
// a format of the string table filled with the record's fields.
#include <string>

#include "editor/elements/list_texts.h"

// The detailed listing; 0 (output untouched) when the word table is not loaded, the record is
// missing, the grid unit is 0, the type is unknown or a listed code is out of its range.
int WriteControlDetail(const ListWordTable& words, std::string& out, RecordView rec, int gridUnit,
                       const StringLookup& lookup = EditorString);
// The operation-parameter listing, enabled or not; 0 for the clock indicator and as above.
int WriteControlOperationParams(const ListWordTable& words, std::string& out, RecordView rec,
                                const StringLookup& lookup = EditorString);
