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
