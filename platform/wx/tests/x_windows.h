#pragma once
// Top-level windows as another program on the same display sees them (for the GUI tests).
#include <string>

namespace xtest {

// Whether a shown top-level window has the title.
bool HasTopLevel(const std::string& title);
// Asks the shown top-level window with the title to close, as a window manager's close button
// does; false when there is none.
bool CloseTopLevel(const std::string& title);

}  // namespace xtest
