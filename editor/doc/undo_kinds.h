#pragma once
// All that the history needs to know of an undo kind, in one row: the steps that take an entry
// back and bring it again (which also fix the tags its payloads carry), how the entry of the
// other stack is made from it, the areas the view repaints around each step, and whether the
// operation re-sorts the part table. undo.cpp reads nothing else of a kind.
#include <array>
#include <cstdint>

#include "editor/doc/undo_entry.h"

// What a step of an undo or redo does with one payload of the entry; the step names the
// payload's tag.
enum class UndoStep : uint8_t {
  None,
  Remove,    // removes the listed elements (an index list, from the back)
  Reinsert,  // inserts the copies at their indexes (record copies)
  PutBack,   // puts the copies over the records at their indexes (record copies)
  Move,      // moves the listed elements by the offset (an index list)
  Order,     // re-sorts the tables by an order (one key per table position)
  Texture,   // sets the part's background texture name (a texture name)
};

// How one payload of the entry for the other stack is made, before the step is applied.
enum class MakeFrom : uint8_t {
  None,
  ListOf,          // the indexes of a payload of copies
  CopiesOfList,    // copies of the current records at a payload's index list
  CopiesOfCopies,  // copies of the current records at the indexes of a payload of copies
  InverseOrder,    // the order that takes an order back (its box kept)
  Negated,         // the same move by the opposite offset
  NoTexture,       // the texture name "" (the step is about to set the name)
  TextureNow,      // the document's texture name as it is now
};
struct UndoMake {
  MakeFrom from = MakeFrom::None;
  int8_t payload = 0;
  // The payload holding the order that the copied indexes are looked up through; -1: none.
  int8_t order = -1;
};

// Which area a view repaints before or after a step, from the entry at the top of its stack.
enum class AreaFrom : uint8_t {
  None,          // the step repaints nothing of its own on that side
  Listed,        // the current elements at a payload's index list (through an order)
  ListedCopies,  // the current elements at the indexes of a payload of copies (through an order)
  Copies,        // the records the entry's copies hold
  Moved,         // the current elements at an index list, moved by the payload's offset
  Box,           // the box an order payload keeps
};
struct UndoArea {
  AreaFrom from = AreaFrom::None;
  int8_t payload = 0;
  int8_t order = -1;
};

struct UndoKindRow {
  UndoKind kind;
  // The steps by payload, applied in payload order: taking the entry back, and bringing it again.
  std::array<UndoStep, 3> undo{}, redo{};
  // The entry an undo leaves on the redo stack, and the one a redo leaves on the undo stack.
  std::array<UndoMake, 3> toRedo{}, toUndo{};
  // The areas around an undo and around a redo, each from the entry about to be applied.
  UndoArea undoBefore{}, undoAfter{}, redoBefore{}, redoAfter{};
  // The operation re-sorts the part table and its entry carries that order (AddElements).
  bool reSortsParts = false;
  // Its steps change the whole screen, which the view repaints instead of the areas.
  bool redrawsWholeScreen = false;
};

// The row of a kind; null for a number that is no kind.
const UndoKindRow* UndoKindRowOf(uint32_t kind);
