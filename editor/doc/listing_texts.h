#pragma once
// The listing texts of a document's tables, used by the project listing and the printed screen
// information. Each returns true when every line could be made.
#include <string>

#include "model/data_file.h"

bool MakePartListText(std::string& out, const PartTable& parts);
// gridUnit: the cell size in dots that switch corners are listed in.
bool MakeControlListText(std::string& out, const ControlTable& controls, int gridUnit);
bool MakeControlDetailText(std::string& out, const ControlTable& controls, int gridUnit);
bool MakeOperationParamText(std::string& out, const TemplateTable& templates, const ControlTable& controls);
bool MakeProgramListText(std::string& out, const ProgramText& program);

// The details of one arrangement part, each section by its tick in options (ticks 7 to 11 of the
// listing dialog: the part's detailed text, its control list, its operation parameters, its
// program, its control details). False for an index beyond the count or an invalid image (E203).
bool MakePartDetailText(std::string& out, const PartTable& parts, int index, const int* options, int gridUnit);
