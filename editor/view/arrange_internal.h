#pragma once
// What the arrangement command files share: message ids.
#include <cstdint>

namespace arrange {

enum : uint32_t {
  kAskReleaseGroup = 17429,   // "Release group %s completely?"
  kAskDeleteParent = 20068,   // "Do you want to delete the parent parts ?"
};

}  // namespace arrange
