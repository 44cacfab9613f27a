#pragma once
// The pointer as another program on the same display sees it (for the GUI tests).
namespace xtest {

// Moves the pointer to a screen point (not for -1, -1) and reads where it is; false without a
// display.
bool WarpAndQuery(int x, int y, int& outX, int& outY);
// Tries to grab the pointer from another connection: true when that succeeded (and released).
bool OtherClientCanGrab();

}  // namespace xtest

namespace xtest {

// The number of mapped input-only windows on the screen that cover exactly the rectangle
// (left, top, width, height): what a pointer confinement to it sets up.
int ConfineWindowsAt(int left, int top, int width, int height);

}  // namespace xtest
