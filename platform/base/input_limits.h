#pragma once
// How large each kind of input the programs read whole may be. A file larger than its kind can
// be is refused by its size before anything is read, so that a runaway file (a log grown without
// end, a link to a large disk image) neither fills the memory nor holds up a build.
#include <cstdint>
#include <string>

namespace plat {

enum class InputKind {
  Settings,      // INI files: QX.INI, ENTRY.INI, a project's .PRO, the programs' own settings
  Driver,        // a protocol driver of the system folder (.PT5, .PT3)
  DataFile,      // a screen, library part, group or texture (.PAD, .APT, .GPT, .TEX)
  Registration,  // the registration list (.REG)
  Texts,         // the text list (.STR)
  Library,       // a library index (.PLB)
  Functions,     // a function file (.FNC)
  BitmapPad,     // the bitmap list of a project (.BPL)
  PrintBitmap,   // a screen's bitmap the list printer prints (.BMP)
  PrintList,     // the list printer's list file ($PRN$LIS.TXT)
  PrintText,     // a listing the list printer prints as text (.TXT)
  MemberList,    // a list file of the editor's: the build's use file (.USE), a backup's lists
  EarlierFile,   // a file of an earlier generation's backup set that the restore reads
};

// The most bytes a file of the kind may hold.
int64_t InputLimit(InputKind kind);

// The reason given for a file over its kind's size: "larger than such a file can be (at most N
// bytes)".
std::string TooLargeText(int64_t limit);

}  // namespace plat
