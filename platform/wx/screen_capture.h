#pragma once
// Reads what the screen shows in a rectangle (X11), for screenshots of shown windows.
#include <cstdint>
#include <vector>

namespace plat {

// RGB bytes, rows top first; false when there is no display or the rectangle is off the screen.
bool CaptureScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgb);

}  // namespace plat
