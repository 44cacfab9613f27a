#pragma once

#include "editor/res/message_ids.h"
// What the arrangement command files share: message ids.
#include <cstdint>

namespace arrange {

enum : uint32_t {
  kAskReleaseGroup = msg::ReleaseGroupCompletely,   // "Release group %s completely?"
  kAskDeleteParent = msg::DoYouWantDeleteParent,   // "Do you want to delete the parent parts ?"
};

}  // namespace arrange
