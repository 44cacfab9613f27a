#pragma once
// The English texts that a restore step leaves in the caller's message area.
#include <cstdint>
#include <string>

namespace draxel {

// Run states; the conversion states are also the file kinds of the files they convert.
enum RunState : int {
  kStateQuestions = -1,
  kStateStart = 0,
  kStateScreens = 1,
  kStateTextures = 2,
  kStateBitmaps = 3,
  kStateExtChars = 4,
  kStateTexts = 5,
  kStateRegistrations = 6,
};

// The text of a step that ended with result 1 (next disk) or -1 (error) in the given state, for
// the file named name and the error byte.
std::string ComposeRestoreMessage(int result, int state, uint8_t error, const std::string& name);

// The error text of an error byte's kind nibble ("converting error occurred.", ...); empty for
// none.
std::string RestoreErrorText(uint8_t error);

}  // namespace draxel
