#pragma once
// Printing from the editor: the list file "$PRN$LIS.TXT" that names the files to print, the list
// printer started on it, and the "Print project" command that writes the project listing and the
// screens' pictures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/common/dialogs/print_options.h"
#include "editor/project/commands/print_screen_image.h"

class PanelModelTable;
class Project;

// Where the list printer is and how it is started.
struct ListPrinterLauncher {
  std::string program;    // the list printer program
  std::string logFolder;  // the editor's log folder, ending with a separator
  // Starts the program with the arguments (argv[0] included); 1 started, 0 not. Empty: the
  // editor's own process start.
  std::function<int(const std::string& program, const std::vector<std::string>& argv)> start;
};

// Writes the list text as the whole list file in the log folder and starts the list printer with
// the list file as its one argument (an argument vector, never a command line for a shell). 1,
// or 0 after reporting E004 or E239.
int RunListPrinter(const std::string& listText, const ListPrinterLauncher& launcher);

// What "Print project" works on.
struct ProjectPrint {
  // The open project; its listing path is the listing file of its last print (empty: none yet,
  // as after every load), proposed by the next print and set by it.
  Project* project = nullptr;
  const PanelModelTable* models = nullptr;
  ScreenImageSettings image;    // drawing font, halftone colour, view settings, switch grid
  ListPrinterLauncher launcher;
};

// The screen files of a project folder (names of its "*.PAD" files, at most 1023), in name order.
std::vector<std::string> ProjectScreenNames(const std::string& folder);

// The print command: asks with "Print project", writes the listing and the pictures and hands
// them to the list printer. Failures are reported (E236, E237). 1 when it printed or the user
// cancelled, 0 after a failure.
int PrintProject(ProjectPrint& job);

// The writing half of the command, for a dialog already answered: the listing text file, the
// screens' bitmaps, and the list text naming them. False after a failure (reported).
bool WriteProjectPrint(ProjectPrint& job, const CDlgPrintOptions& dlg, std::string& listText);
