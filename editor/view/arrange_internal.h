#pragma once
// What the arrangement command files share: message ids.
#include <cstdint>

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

}  // namespace arrange
