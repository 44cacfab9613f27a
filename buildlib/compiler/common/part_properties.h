#pragma once
// The part property names of the scripts ("_PD_NUMS", "_SW_TYPE", ...) with the numbers they stand
// for; both dialects share them, the first-generation one without "_PD_PLOTRNG".
#include <cstdint>
#include <optional>
#include <string>

namespace kiltrum::compiler {

// The number of the part property called name (any case), if the dialect knows it.
std::optional<int32_t> PartPropertyNumber(const std::string& name, bool firstGeneration);

}  // namespace kiltrum::compiler
