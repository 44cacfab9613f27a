#pragma once

#include "editor/res/message_ids.h"
// String-table ids of the questions the documents ask (their messages are named in message_ids.h).
#include <cstdint>

enum : uint32_t {
  kDocAskDrawingOutside = msg::PartDrawingOutsideHatCannot,  // "A part of drawing is outside.\that ...\nContinue ?"
};
