#pragma once
// String-table ids of the questions the documents ask (their messages are named in message_ids.h).
#include <cstdint>

enum : uint32_t {
  kDocAskDrawingOutside = 20067,  // "A part of drawing is outside.\that ...\nContinue ?"
};
