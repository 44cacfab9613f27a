#pragma once
// The editor's string table, compiled in: texts by their fixed numeric ids.
#include <cstdint>
#include <string>

namespace qxres {

// The text of an id, or nullptr when the table has no such id.
const char* FindString(uint32_t id);
// The text of an id; empty when the table has no such id.
std::string LoadString(uint32_t id);

}  // namespace qxres
