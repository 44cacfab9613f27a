#pragma once
// Reads what the screen shows in a rectangle (X11), for screenshots of shown windows.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// RGB bytes, rows top first; false when there is no display or the rectangle is off the screen.
bool CaptureScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgb);

// Whether a key of the display's keyboard (an Xlib Display) with this X key symbol is held down
// now. The toolkit knows the state of no Windows (Super) key; the display's keyboard map does.
bool DisplayKeyHeld(void* display, unsigned long keysym);

// Whether the display's keyboard indicator of this name ("Caps Lock", "Num Lock", "Scroll Lock")
// is on.
bool DisplayIndicatorOn(void* display, const char* name);

// Waits until the X server has done every request sent on the connection (an Xlib Display).
void SyncDisplay(void* display);

// The title of an X window (UTF-8): its _NET_WM_NAME when set, else its WM_NAME; "" when it has
// none. The display is an Xlib Display.
std::string WindowTitle(void* display, unsigned long window);

// Where the shown top-level window with this title (UTF-8) stands on the screen, as the X server
// has it once every request sent so far is done; false when there is none. The toolkit's own idea
// of the place can lag behind.
bool FindShownWindow(const std::string& title, int& x, int& y, int& width, int& height);

}  // namespace plat
