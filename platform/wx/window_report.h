#pragma once
// A report of the program's shown windows for end-to-end tests that drive the program from
// outside: only when the environment variable QX_WINDOW_REPORT names a file, a SIGUSR1 makes the
// program write there (through a temporary file and a rename) every shown top-level window with
// its place, the controls in it with their places, states and texts, the rows its lists and trees
// show, the states of the menu bar's items and the child windows of the frames (with the place of
// each one's view on the screen, its scroll position and whether it has the keyboard). Off by default.
#include <string>

namespace plat {

// Starts answering the requests when the variable is set (after the toolkit has started).
void StartWindowReport();

// The report as a request writes it (for tests of its contents).
std::string WindowReportText();

}  // namespace plat
