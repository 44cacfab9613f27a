#pragma once
// What the model knows of a control kind: its row object, k<Name>Info, one for each row of
// QX_CONTROL_KINDS (control_kinds.h). The rows of the first kinds are in control_infos.cpp; a new
// kind defines its own in a file of its own. Every field is a constant, so a row is ready before
// any code runs.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/control_kinds.h"

struct ControlInfo {
  const char* letters;      // the three letters of the listings ("SWT" ...)
  uint16_t baseSize;        // the record's size without counted entries
  uint16_t countOffset;     // the signed entry count (or text byte count); 0: fixed size
  uint16_t entrySize;       // bytes per counted entry
  uint16_t operation;       // the operation parameter enable word; 0 for none
  uint16_t ream;            // the ream words; 0 for none
  uint32_t traits;          // kTrait... (control_record.h)
  uint16_t selectFlag;      // the flag a selection of the control carries
  std::array<uint16_t, 6> colors;  // fixed colour fields (the first colorCount)
  uint8_t colorCount;
  uint16_t entries;                     // offset of the counted entries
  std::array<uint16_t, 2> entryColors;  // colour fields inside each entry (the first entryColorCount)
  uint8_t entryColorCount;
};

#define QX_CONTROL_INFO_DECLARE(Name, code) extern const ControlInfo k##Name##Info;
QX_CONTROL_KINDS(QX_CONTROL_INFO_DECLARE)
#undef QX_CONTROL_INFO_DECLARE
