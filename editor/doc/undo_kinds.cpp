// The undo kinds, one row each (undo_kinds.h says what a row holds).
#include "editor/doc/undo_kinds.h"

#include <iterator>

namespace {

using S = UndoStep;

// Payload numbers count within the entry about to be applied, not the one being made. In
// kUndoAddDrawing a redo entry holds copies in payload 0, and ListOf(0) turns them into the index
// list that the next undo's Remove needs.
constexpr UndoMake ListOf(int payload) { return {MakeFrom::ListOf, int8_t(payload)}; }
// The order matters where the undo runs Order first. The copies are made before the steps, while
// the list counts positions after the re-sort, so kUndoAddParts passes (1, 0): the list in payload
// 1, looked up through the order in payload 0. With -1 the indexes are used as they stand.
constexpr UndoMake CopiesOfList(int payload, int order = -1) {
  return {MakeFrom::CopiesOfList, int8_t(payload), int8_t(order)};
}
// Pairs with PutBack: the records about to be overwritten are saved at the same indexes, so undo
// and redo swap old and new contents.
constexpr UndoMake CopiesOfCopies(int payload, int order = -1) {
  return {MakeFrom::CopiesOfCopies, int8_t(payload), int8_t(order)};
}
// Where other steps go with it, the order runs first in an undo and last in a redo, so its payload
// number changes with the direction: kUndoAddParts has InverseOrder(0) in place 1 of toRedo and
// InverseOrder(1) in place 0 of toUndo.
constexpr UndoMake InverseOrder(int payload) { return {MakeFrom::InverseOrder, int8_t(payload)}; }
constexpr UndoMake Negated(int payload) { return {MakeFrom::Negated, int8_t(payload)}; }
// Reads no payload, so the payload number keeps its default. It fills place 0 of the redo entry of
// kUndoExpandBackground, where the Texture step comes before Reinsert.
constexpr UndoMake kNoTexture{MakeFrom::NoTexture};
// Must be taken before the redo's Texture step replaces the name, or the next undo would have no
// earlier name to put back.
constexpr UndoMake kTextureNow{MakeFrom::TextureNow};

// The order works as in CopiesOfList: an area wanted before an undo is found while the table is
// still in its current order.
constexpr UndoArea Listed(int payload, int order = -1) {
  return {AreaFrom::Listed, int8_t(payload), int8_t(order)};
}
// kUndoPartProperties shows both uses: its undo starts with Order and needs (1, 0), while its redo
// puts records back before sorting and needs 0 alone.
constexpr UndoArea ListedCopies(int payload, int order = -1) {
  return {AreaFrom::ListedCopies, int8_t(payload), int8_t(order)};
}
constexpr UndoArea Moved(int payload) { return {AreaFrom::Moved, int8_t(payload)}; }
// InverseOrder keeps the box, so kUndoReorder finds it in payload 0 in either direction.
constexpr UndoArea Box(int payload) { return {AreaFrom::Box, int8_t(payload)}; }
// Takes no payload number; it suits the side after a Reinsert or PutBack, when the copies hold
// what the document now shows.
constexpr UndoArea kCopied{AreaFrom::Copies};

// In the order of the kinds' values, from 1.
constexpr UndoKindRow kUndoKinds[] = {
    {.kind = kUndoAddDrawing, .undo = {S::Remove}, .redo = {S::Reinsert},
     .toRedo = {CopiesOfList(0)}, .toUndo = {ListOf(0)},
     .undoBefore = Listed(0), .redoAfter = kCopied},
    {.kind = kUndoAddControl, .undo = {S::Remove}, .redo = {S::Reinsert},
     .toRedo = {CopiesOfList(0)}, .toUndo = {ListOf(0)},
     .undoBefore = Listed(0), .redoAfter = kCopied},
    {.kind = kUndoAddParts, .undo = {S::Order, S::Remove}, .redo = {S::Reinsert, S::Order},
     .toRedo = {CopiesOfList(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), ListOf(0)},
     .undoBefore = Listed(1, 0), .redoAfter = kCopied, .reSortsParts = true},
    {.kind = kUndoAddElements, .undo = {S::Order, S::Remove}, .redo = {S::Reinsert, S::Order},
     .toRedo = {CopiesOfList(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), ListOf(0)},
     .undoBefore = Listed(1, 0), .redoAfter = kCopied, .reSortsParts = true},
    {.kind = kUndoAddScale, .undo = {S::Remove}, .redo = {S::Reinsert},
     .toRedo = {CopiesOfList(0)}, .toUndo = {ListOf(0)},
     .undoBefore = Listed(0), .redoAfter = kCopied},
    {.kind = kUndoDrawingAttributes, .undo = {S::PutBack}, .redo = {S::PutBack},
     .toRedo = {CopiesOfCopies(0)}, .toUndo = {CopiesOfCopies(0)},
     .undoBefore = ListedCopies(0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    {.kind = kUndoControlProperties, .undo = {S::PutBack}, .redo = {S::PutBack},
     .toRedo = {CopiesOfCopies(0)}, .toUndo = {CopiesOfCopies(0)},
     .undoBefore = ListedCopies(0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    {.kind = kUndoPartProperties, .undo = {S::Order, S::PutBack}, .redo = {S::PutBack, S::Order},
     .toRedo = {CopiesOfCopies(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), CopiesOfCopies(0)},
     .undoBefore = ListedCopies(1, 0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    {.kind = kUndoGroupProperties, .undo = {S::Order, S::PutBack}, .redo = {S::PutBack, S::Order},
     .toRedo = {CopiesOfCopies(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), CopiesOfCopies(0)},
     .undoBefore = ListedCopies(1, 0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    {.kind = kUndoPartWriteBack, .undo = {S::PutBack}, .redo = {S::PutBack},
     .toRedo = {CopiesOfCopies(0)}, .toUndo = {CopiesOfCopies(0)},
     .undoBefore = ListedCopies(0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    {.kind = kUndoRemoveElements, .undo = {S::Reinsert}, .redo = {S::Remove},
     .toRedo = {ListOf(0)}, .toUndo = {CopiesOfList(0)},
     .undoAfter = kCopied, .redoBefore = Listed(0)},
    {.kind = kUndoPaste, .undo = {S::Order, S::Remove}, .redo = {S::Reinsert, S::Order},
     .toRedo = {CopiesOfList(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), ListOf(0)},
     .undoBefore = Listed(1, 0), .redoAfter = kCopied, .reSortsParts = true},
    {.kind = kUndoDelete, .undo = {S::Reinsert}, .redo = {S::Remove},
     .toRedo = {ListOf(0)}, .toUndo = {CopiesOfList(0)},
     .undoAfter = kCopied, .redoBefore = Listed(0)},
    {.kind = kUndoMove, .undo = {S::Move}, .redo = {S::Move},
     .toRedo = {Negated(0)}, .toUndo = {Negated(0)},
     .undoBefore = Listed(0), .undoAfter = Moved(0), .redoBefore = Listed(0), .redoAfter = Moved(0)},
    {.kind = kUndoDuplicate, .undo = {S::Order, S::Remove}, .redo = {S::Reinsert, S::Order},
     .toRedo = {CopiesOfList(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), ListOf(0)},
     .undoBefore = Listed(1, 0), .redoAfter = kCopied, .reSortsParts = true},
    {.kind = kUndoReshape, .undo = {S::PutBack}, .redo = {S::PutBack},
     .toRedo = {CopiesOfCopies(0)}, .toUndo = {CopiesOfCopies(0)},
     .undoBefore = ListedCopies(0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    {.kind = kUndoReorder, .undo = {S::Order}, .redo = {S::Order},
     .toRedo = {InverseOrder(0)}, .toUndo = {InverseOrder(0)},
     .undoAfter = Box(0), .redoAfter = Box(0)},
    {.kind = kUndoRotateOrMirror, .undo = {S::PutBack}, .redo = {S::PutBack},
     .toRedo = {CopiesOfCopies(0)}, .toUndo = {CopiesOfCopies(0)},
     .undoBefore = ListedCopies(0), .undoAfter = kCopied, .redoBefore = ListedCopies(0),
     .redoAfter = kCopied},
    // Taking a group back restores the members it changed and removes the head.
    {.kind = kUndoGroup, .undo = {S::Order, S::PutBack, S::Remove},
     .redo = {S::Reinsert, S::PutBack, S::Order},
     .toRedo = {CopiesOfList(2, 0), CopiesOfCopies(1, 0), InverseOrder(0)},
     .toUndo = {InverseOrder(2), CopiesOfCopies(1), ListOf(0)},
     .undoBefore = Listed(2, 0), .redoAfter = kCopied},
    // Unlike the part property changes of the same shape, a release names no area after its
    // undo and none before its redo.
    {.kind = kUndoUngroup, .undo = {S::Order, S::PutBack}, .redo = {S::PutBack, S::Order},
     .toRedo = {CopiesOfCopies(1, 0), InverseOrder(0)}, .toUndo = {InverseOrder(1), CopiesOfCopies(0)},
     .undoBefore = ListedCopies(1, 0), .redoAfter = kCopied},
    {.kind = kUndoExpandTexture, .undo = {S::Remove, S::Reinsert}, .redo = {S::Remove, S::Reinsert},
     .toRedo = {ListOf(1), CopiesOfList(0)}, .toUndo = {ListOf(1), CopiesOfList(0)},
     .undoBefore = Listed(0), .undoAfter = kCopied, .redoBefore = Listed(0)},
    {.kind = kUndoExpandBackground, .undo = {S::Remove, S::Texture}, .redo = {S::Texture, S::Reinsert},
     .toRedo = {kNoTexture, CopiesOfList(0)}, .toUndo = {ListOf(1), kTextureNow},
     .redrawsWholeScreen = true},
};

// Runs while compiling. The lookup below indexes by value, so a row out of place would hand one
// kind the steps of another.
constexpr bool EveryKindInItsPlace() {
  for (size_t i = 0; i < std::size(kUndoKinds); ++i)
    if (kUndoKinds[i].kind != i + 1) return false;
  // The loop can't notice rows left out at the end; the count does.
  return std::size(kUndoKinds) == kUndoLastKind;
}
static_assert(EveryKindInItsPlace(), "one row for every undo kind, in the order of their values");

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// frees nothing.
const UndoKindRow* UndoKindRowOf(uint32_t kind) {
  // Kind 1 is row 0. Zero must be ruled out before the subtraction, which would wrap round in
  // unsigned arithmetic.
  return kind >= 1 && kind <= std::size(kUndoKinds) ? &kUndoKinds[kind - 1] : nullptr;
}
