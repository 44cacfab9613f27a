#pragma once
// The classes of element, as the element references of the lists and the content tests give
// them: the high byte of the record's type code (drawings 0x1nn, controls 0x2nn, parts 0x3nn).
#include <cstdint>

enum ElementClass : uint16_t {
  kElementDrawing = 0x100,
  kElementControl = 0x200,
  kElementPart = 0x300,
};
