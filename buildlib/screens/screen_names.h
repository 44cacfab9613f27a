#pragma once
// The names and project option codes that both screen converters write into their files.
#include <string>

#include "buildlib/kiltrum.h"

namespace kiltrum::screens {

// A screen or part name as the panel keeps it: cut to 9 bytes and upper-cased.
std::string UpperName(std::string name);
// The first two characters of the project's connection option i ("" without a project).
std::string OptionCode(const MKC_PROJ* p, int i);

}  // namespace kiltrum::screens
