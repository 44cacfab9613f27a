/*
 * One process-wide callback answers key queries until another replaces it.
 */
#include "platform/base/keys.h"

#include <utility>

namespace plat {
namespace {
// Built on the first call, whichever static initialiser makes it.
KeyStateSource& Source() {
  static KeyStateSource source;
  return source;
}
}  // namespace

void SetKeyStateSource(KeyStateSource source) { Source() = std::move(source); }

KeyStateSource CurrentKeyStateSource() { return Source(); }

bool IsKeyHeld(int virtualKey) {
  const KeyStateSource& s = Source();
  return s ? s(virtualKey) : false;
}

}  // namespace plat
