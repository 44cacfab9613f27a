/*
 * Feeds a table of result, state, error code and name to ComposeRestoreMessage and compares the
 * whole text. In these rows the high digit of the code picks the phrase and the low digit the
 * file: 1, 2 and 3 name the .CFG, .SRV and .FSB files, while 4 and 5 leave the file to the state.
 * So 0x25 in the bitmap state gives "PIC.BMP" and "cannot be opened". Result 1 yields the bare
 * file name, with no phrase or line end.
 */
#include "restore/restore_messages.h"

#include <gtest/gtest.h>

namespace draxel {
namespace {

TEST(RestoreMessages, Composition) {
  struct Case {
    int result, state;
    uint8_t error;
    const char* name;
    const char* text;
  } cases[] = {
      {1, kStateScreens, 0x14, "MAIN", "Screen file(MAIN.PAC)"},
      {1, kStateExtChars, 0x14, "KANJI", "External character file(KANJI.FON)"},
      {-1, kStateQuestions, 0x11, "PROJ",
       "Environment file(PROJ.CFG)cannot be found.\r\nThis backup data possibly corrupted."},
      {-1, kStateQuestions, 0x12, "PROJ",
       "Registration file(PROJ.SRV)cannot be found.\r\nThis backup data possibly corrupted."},
      {-1, kStateQuestions, 0x13, "PROJ",
       "Listing file(PROJ.FSB)cannot be found.\r\nDown load data has not been created in this system possibly."},
      {-1, kStateQuestions, 0x33, "PROJ", "Listing file(PROJ.FSB)cannot be read.\r\n"},
      {-1, kStateQuestions, 0x21, "PROJ", "Environment file(PROJ.CFG)cannot be opened.\r\n"},
      {-1, kStateQuestions, 0x80, "PROJ", "Cannot be converted to this panel.\r\n"},
      {-1, kStateBitmaps, 0x60, "PIC", "Failed to allocate memory.\r\n"},
      {-1, kStateScreens, 0x70, "MAIN", "Screen file(MAIN.PAC)converting error occurred.\r\n"},
      {-1, kStateTextures, 0x54, "BRICK", "Graphic file(BRICK.FIG)version is different.\r\n"},
      {-1, kStateTexts, 0x34, "PROJ", "Text file(PROJ.CHR)cannot be read.\r\n"},
      {-1, kStateRegistrations, 0x45, "PROJ", "Registration file(PROJ.REG)cannot be written.\r\n"},
      {-1, kStateBitmaps, 0x25, "PIC", "Bitmap file(PIC.BMP)cannot be opened.\r\n"},
  };
  // The code is printed in hex on a failure, which identifies the row as the table writes it.
  for (const auto& c : cases)
    EXPECT_EQ(ComposeRestoreMessage(c.result, c.state, c.error, c.name), c.text) << std::hex << int(c.error);
}

}  // namespace
}  // namespace draxel
