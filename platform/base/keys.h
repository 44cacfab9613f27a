#pragma once
// Whether a key is held down, asked of the user-interface back end that knows the keyboard state.
// Key codes are the virtual-key numbers the editor uses (0x10 shift, 0x11 control, ...). Without a
// back end no key is down.
#include <functional>

namespace plat {

using KeyStateSource = std::function<bool(int virtualKey)>;

// Installs the back end's answer (an empty function removes it).
void SetKeyStateSource(KeyStateSource source);
// The installed answer (empty when none), so a scope can put it back.
KeyStateSource CurrentKeyStateSource();
bool IsKeyHeld(int virtualKey);

}  // namespace plat
