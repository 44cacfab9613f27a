#pragma once
// The restore of a backup made with the earlier product generation (a ".CFG" system file): the
// restore library converts it step by step, asking about existing files and the next disk, and a
// first-generation project is made for a panel of the same size and colours. The "Restore
// project" dialog runs it inside its OK command and shows what it reports in its message area.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/window.h"

class LibraryIndex;

struct EarlierRestoreContext {
  std::string systemFile;     // the ".CFG" file
  std::string projectFolder;  // the folder to restore into, with a trailing separator
  plat::Window* parent = nullptr;
  // The open project's library index when the open project uses the library file of that name
  // (compared without regard to case), else nullptr: the restore then loads its own index from
  // the library folder and saves it there at the end.
  std::function<LibraryIndex*(const std::string& libraryFileName)> openProjectIndex;
  // Appends a text to the dialog's message area, selected (an error or the final line) or not.
  std::function<void(const std::string& text, bool selected)> append;
};

struct EarlierRestoreOutcome {
  bool restored = false;       // the project was made and the index saved
  bool finished = false;       // the dialog shows "Exit" on its Cancel button
  bool showBitmapPad = false;  // the dialog shows its "Bitmap pad" button
};

// The whole restore of one ".CFG" backup; every failure is reported through append.
EarlierRestoreOutcome RestoreEarlierBackup(EarlierRestoreContext& context);
// The "Bitmap pad" button after a restore whose bitmaps need screens.
void RunRestoredBitmapPad(EarlierRestoreContext& context);
// The folder proposed for a ".CFG" backup: the folder its header names, or nullopt when the
// header is not valid (the proposal is then left alone). The caller falls back to the default
// folder when the named folder does not exist.
std::optional<std::string> EarlierBackupFolder(const std::string& systemFile);
