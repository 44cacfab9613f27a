#pragma once
// What the arrangement command files share: message ids and the undo payload step.
#include <cstdint>
#include <functional>

#include "editor/doc/undo_entry.h"

class CQxDoc;

namespace arrange {

enum : uint32_t {
  kE214 = 16526,
  kE214Explanation = 16921,
  kE218 = 16530,
  kE218Explanation = 16925,
  kE220 = 16532,
  kE220Explanation = 16927,
  kE221 = 16533,
  kE221Explanation = 16928,
  kE222 = 16534,
  kE222Explanation = 16929,
  kAskReleaseGroup = 17429,   // "Release group %s completely?"
  kAskDeleteParent = 20068,   // "Do you want to delete the parent parts ?"
};

// Records an undo entry of one index-set payload that fill completes; when the payload cannot be
// made (E000) or filled, the undo stack is emptied with E210. True when recorded.
bool RecordOrReport(CQxDoc& doc, uint32_t kind, const std::function<bool(PayloadPtr&)>& fill);

}  // namespace arrange
