#pragma once
// The icon a window manager reads from a window (for the GUI tests).
#include <set>

namespace xtest {

// The sizes of the pictures in the window's _NET_WM_ICON property; empty when it has none.
std::set<int> WindowManagerIconSizes(unsigned long xid);

}  // namespace xtest
