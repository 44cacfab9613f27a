#pragma once
// The screen window's commands on its whole document: the property and print commands of screens,
// part contents and library members, texture expansion, adding the selected parts to the library
// the operation parameters and saving. They live on the frame (the view's module cannot reach the
// dialogs); the frame passes them on to the commands of its view and its document.
#include <functional>
#include <string>

class CQxWnd;

// What these commands need of the application; the application sets it, tests too.
struct FrameDocumentServices {
  // The application's log folder, ending with a separator: where prints are proposed.
  std::string logFolder;
  // Writes the list file and starts the list printer on it: above 0 when started.
  std::function<int(const std::string& listText)> runListPrinter;
  // Makes the log folder when it is missing (before a print proposes paths in it).
  std::function<void()> prepareLogFolder;
};
FrameDocumentServices& GetFrameDocumentServices();

// Adds the commands and their update handlers to a screen window (once, when it is made).
void RegisterFrameDocumentCommands(CQxWnd& frame);
