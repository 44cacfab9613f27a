// The editing operations of the screen document: each is one change with its one undo entry,
// made as a commit (copy what changes, change it, push the entry), and gives the area to redraw.
// A change that breaks a rule afterwards is taken back here too.
#include <new>

#include "editor/common/messages.h"
#include "editor/doc/doc_group.h"
#include "editor/doc/doc_messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/doc/undo_kinds.h"
#include "editor/res/message_ids.h"

namespace {

// The area of an operation that changed nothing.
Rect16 NoArea() { return Rect16{{0, 0}, {-1, -1}}; }

// Half-open: Range(10, 13) gives 10, 11 and 12, and the list is empty when to is not above from.
std::vector<uint16_t> Range(int from, int to) {
  std::vector<uint16_t> v;
  for (int i = from; i < to; ++i) v.push_back(uint16_t(i));
  return v;
}

// A deep copy, so the kept change and the undo list each own their payloads; a null payload stays
// null.
PayloadPtr CopyOf(const PayloadPtr& p) { return p ? std::make_unique<UndoPayload>(*p) : nullptr; }

// The entry of a change to parts could not be made: E214 when only its payloads were missing,
// the memory message when the parts could not be put in order.
void ReportEntryLost(bool sorted) {
  if (sorted)
    ShowWarning(msg::E214, msg::WhyElementLimit);
  else
    ShowOutOfMemory();
}

}  // namespace

// ---- Commit ----

int CQxDoc::Commit(uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2, PayloadPtr&& p3) {
  // The copies must be made before RecordUndo, which is handed the originals by move. They let
  // TakeBackLastChange reverse the change even when RecordUndo returns 0.
  UndoEntry kept;
  kept.kind = kind;
  kept.p = {CopyOf(p1), CopyOf(p2), CopyOf(p3)};
  const int pushed = RecordUndo(kind, std::move(p1), std::move(p2), std::move(p3));
  lastChange_ = std::move(kept);
  lastChangePushed_ = pushed != 0;
  return pushed;
}

// The payloads arrive as rvalue references, so a call may test a pointer for kept and pass the
// same pointer with std::move: nothing is moved until the body runs. With kept false the payloads
// are not used and the history is dropped instead.
int CQxDoc::CommitIf(bool kept, uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2, PayloadPtr&& p3) {
  if (kept) return Commit(kind, std::move(p1), std::move(p2), std::move(p3));
  CommitLost();
  return 0;
}

// For a change that is already made but has no entry. Older entries address elements by index and
// rely on the tables being as they left them, so undoing them past an unrecorded change could hit
// other elements.
void CQxDoc::CommitLost() {
  ClearUndo(true);
  lastChange_.Free();
  lastChangePushed_ = false;
}

int CQxDoc::TakeBackLastChange() {
  int done = 0;
  if (lastChangePushed_) {
    // The refused change leaves no step that a redo would bring back.
    done = Undo();
    ClearRedo(false);
  } else if (lastChange_.kind) {
    // RecordUndo pushed no entry, so the copies kept by Commit reverse the change directly.
    done = TakeBack(lastChange_.kind, lastChange_.p[0], lastChange_.p[1], lastChange_.p[2]);
  }
  lastChange_.Free();
  lastChangePushed_ = false;
  return done;
}

CQxDoc::TableCounts CQxDoc::Counts() const {
  return TableCounts{content.drawings.count, content.controls.count, content.parts.count};
}

// ---- Moves and shapes ----

Rect16 CQxDoc::MoveSelection(Point16 offset) {
  Rect16 before = NoArea();
  GetSelectionBounds(before);
  PayloadPtr move;
  try {
    move = MakeIndexes();
    GetSelectedIndexes(move->drawingIndexes, move->controlIndexes, move->partIndexes);
    // The entry holds the way back, not the move itself: a move by (8, -4) is stored as (-8, 4).
    // Indexes are enough because shifting the same elements back restores them.
    move->offset = Point16{int16_t(-offset.x), int16_t(-offset.y)};
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    move.reset();
  }
  // The move goes ahead even when the entry could not be built; CommitIf then drops the history
  // rather than the user's change.
  MoveSelected(offset);
  CommitIf(move != nullptr, kUndoMove, std::move(move));
  Rect16 after = before;
  GetSelectionBounds(after);
  return HasArea(before) ? UnionRect16(before, after) : after;
}

Rect16 CQxDoc::ResizeSelection(const Rect16& box, const Rect16& newBox, uint16_t hit, int pitch) {
  auto copies = MakeCopies();
  const bool copied = CopySelected(*copies);
  ResizeSelected(box, newBox, hit, pitch);
  CommitIf(copied, kUndoReshape, std::move(copies));
  return UnionRect16(box, newBox);
}

Rect16 CQxDoc::MoveDrawingPointBy(int index, int point, Point16 offset) {
  if (index < 0 || index >= content.drawings.count) return NoArea();
  ElementSlot& s = content.drawings.slots[size_t(index)];
  Rect16 before{}, after{};
  GetDrawingBounds(s, before);
  auto copies = MakeCopies();
  // A failed copy leaves a blank element in the list; clearing it makes the empty list the sign
  // for CommitIf that the change cannot be undone.
  if (!CopyDrawingAt(copies->drawings.emplace_back(), index)) copies->drawings.clear();
  MoveDrawingPoint(s, point, offset);
  CommitIf(!copies->drawings.empty(), kUndoReshape, std::move(copies));
  GetDrawingBounds(s, after);
  return UnionRect16(before, after);
}

Rect16 CQxDoc::MoveControlPointBy(int index, int point, Point16 offset) {
  if (index < 0 || index >= content.controls.count) return NoArea();
  ElementSlot& s = content.controls.slots[size_t(index)];
  Rect16 before{}, after{};
  GetControlBounds(s, before);
  auto copies = MakeCopies();
  if (!CopyControlAt(copies->controls.emplace_back(), index)) copies->controls.clear();
  MoveControlPoint(s, point, offset);
  CommitIf(!copies->controls.empty(), kUndoReshape, std::move(copies));
  GetControlBounds(s, after);
  return UnionRect16(before, after);
}

// Shared frame of rotating and mirroring: turn is called once, after the copies and before the
// commit, and not at all without a selection. The copies cover drawings alone, so turn must leave
// controls and parts as they are.
Rect16 CQxDoc::TurnSelectedDrawings(const std::function<void()>& turn) {
  Rect16 before{};
  if (!GetSelectionBounds(before)) return NoArea();
  // The drawings as they are, for undo; the turn goes on even when they cannot be kept.
  PayloadPtr copies;
  try {
    copies = MakeCopies();
    for (int i = 0; i < content.drawings.count; ++i)
      if (content.drawings.slots[size_t(i)].flags & kSlotSelected) CopyDrawingAt(copies->drawings.emplace_back(), i);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    copies.reset();
  }
  turn();
  CommitIf(copies != nullptr, kUndoRotateOrMirror, std::move(copies));
  Rect16 after = before;
  GetSelectionBounds(after);
  return UnionRect16(before, after);
}

Rect16 CQxDoc::RotateSelection(Point16 centre, int turns) {
  return TurnSelectedDrawings([&] { RotateSelectedDrawings(centre, turns); });
}

Rect16 CQxDoc::MirrorSelection(int16_t axis, int direction) {
  return TurnSelectedDrawings([&] { MirrorSelectedDrawings(axis, direction); });
}

// ---- Deleting and ordering ----

Rect16 CQxDoc::RemoveSelection() {
  Rect16 bounds{};
  // Bounds and copies are both taken first, because after RemoveSelected there is no selection
  // left to read them from.
  if (!GetSelectionBounds(bounds)) return NoArea();
  auto copies = MakeCopies();
  const bool copied = CopySelected(*copies, true);
  RemoveSelected();
  CommitIf(copied, kUndoDelete, std::move(copies));
  return bounds;
}

Rect16 CQxDoc::ReorderSelection(bool front) {
  Rect16 bounds{};
  if (!GetSelectionBounds(bounds)) return NoArea();
  std::vector<uint16_t> d, c, p;
  if (!(front ? BringToFront(d, c, p) : SendToBack(d, c, p))) {
    ShowWarning(msg::E214, msg::WhyElementLimit);
    return bounds;
  }
  PayloadPtr order;
  try {
    order = MakeIndexes();
    order->drawingIndexes = std::move(d);
    order->controlIndexes = std::move(c);
    order->partIndexes = std::move(p);
    order->box = bounds;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    order.reset();
  }
  CommitIf(order != nullptr, kUndoReorder, std::move(order));
  return bounds;
}

// ---- New elements ----

int CQxDoc::AddDrawing(RecordView rec) {
  DrawingTable& t = content.drawings;
  // The table's append gives 0 for a full table as for a first record: the count decides.
  const int index = t.count >= DrawingTable::kCapacity ? -1 : AppendDrawing(t, rec);
  if (index < 0) return -1;
  auto added = MakeIndexes();
  added->drawingIndexes.push_back(uint16_t(index));
  Commit(kUndoAddDrawing, std::move(added));
  return index;
}

// Success needs two signs: the returned index is the old count and the count grew by one. With 5
// controls that means index 5 and count 6; otherwise nothing is committed and -1 is returned.
int CQxDoc::AddControl(RecordView rec) {
  ControlTable& t = content.controls;
  const int before = t.count;
  const int index = AppendControl(t, rec);
  if (t.count != before + 1 || index != before) return -1;
  auto added = MakeIndexes();
  added->controlIndexes.push_back(uint16_t(index));
  Commit(kUndoAddControl, std::move(added));
  return index;
}

int CQxDoc::AddPart(RecordView rec) {
  PartTable& t = content.parts;
  const int appended = t.count;
  if (AppendPart(t, rec) != appended || t.count != appended + 1) return -1;
  auto order = MakeIndexes();
  // The new part may have to move so that fixed parts stay first. If the sort fails, the part
  // stays in the table and the history is dropped.
  if (!SortPartsFixedFirst(order->partIndexes)) {
    ShowWarning(msg::E214, msg::WhyElementLimit);
    CommitLost();
    return appended;
  }
  // Two indexes are in play: the entry records the part's place before the sort together with the
  // order, while the caller gets the place after it. A part appended at 7 that the sort puts at 3
  // is recorded as 7 and returned as 3.
  const int index = MapThroughOrder(order->partIndexes, appended);
  auto added = MakeIndexes();
  added->partIndexes.push_back(uint16_t(appended));
  Commit(kUndoAddParts, std::move(order), std::move(added));
  return index;
}

// The caller passes complete as false when its list is already cut short. Drawings appended before
// a failure stay in the table, but the partial scale gets no entry and the history is dropped.
bool CQxDoc::AddScaleDrawings(const std::vector<RecordBytes>& drawings, bool complete) {
  DrawingTable& t = content.drawings;
  auto added = MakeIndexes();
  for (const RecordBytes& rec : drawings) {
    const int at = t.count;
    if (AppendDrawing(t, rec) != at || t.count != at + 1) {
      complete = false;
      break;
    }
    added->drawingIndexes.push_back(uint16_t(at));
  }
  if (!complete) ShowWarning(msg::E214, msg::WhyElementLimit);
  CommitIf(complete, kUndoAddScale, std::move(added));
  return complete;
}

Rect16 CQxDoc::AddElements(UndoKind kind, const std::function<bool(const TableCounts& before)>& add) {
  // Additions are found by comparing counts, so add must append at the table ends and must not
  // remove or reorder. With 10 drawings before and 13 after, the entry lists 10, 11 and 12.
  const TableCounts before = Counts();
  const bool complete = add(before);
  auto added = MakeIndexes();
  added->drawingIndexes = Range(before.drawings, content.drawings.count);
  added->controlIndexes = Range(before.controls, content.controls.count);
  // Taken before the sort below, so the entry names the parts by the places they were appended at.
  added->partIndexes = Range(before.parts, content.parts.count);
  const UndoKindRow* row = UndoKindRowOf(kind);
  if (!row || !row->reSortsParts) {
    CommitIf(complete, kind, std::move(added));
  } else {
    auto order = MakeIndexes();
    // The sort runs in every case: the parts keep fixed parts first.
    const bool sorted = SortPartsFixedFirst(order->partIndexes);
    CommitIf(sorted && complete, kind, std::move(order), std::move(added));
  }
  Rect16 bounds{};
  // The area is that of the selection after the addition, so add has to leave the new elements
  // selected for them to be redrawn.
  return GetSelectionBounds(bounds) ? bounds : NoArea();
}

Rect16 CQxDoc::DuplicateSelection(Point16 offset, const std::function<void(const TableCounts& before)>& showCopies) {
  return AddElements(kUndoDuplicate, [&](const TableCounts& before) {
    const int ok = DuplicateSelected(offset);
    // The callback runs while the copies still lie from the before counts on; a part sort in
    // AddElements may shift them later.
    if (showCopies) showCopies(before);
    return ok != 0;
  });
}

// ---- Changed records ----

Rect16 CQxDoc::ChangeDrawing(int index, RecordView rec) {
  if (index < 0 || index >= content.drawings.count) return NoArea();
  ElementSlot& s = content.drawings.slots[size_t(index)];
  // Read before the record is replaced, so the old type decides whether the bitmap is measured
  // again.
  const bool bitmap = GetElementType(s) == kDrawBitmap;
  Rect16 before{}, after{};
  GetDrawingBounds(s, before);
  auto copies = MakeCopies();
  CopyDrawingAt(copies->drawings.emplace_back(), index);
  ReplaceDrawingRecord(s, rec);
  if (bitmap) RemeasureBitmap(s);
  Commit(kUndoDrawingAttributes, std::move(copies));
  GetDrawingBounds(s, after);
  return UnionRect16(before, after);
}

Rect16 CQxDoc::ChangeControl(int index, RecordView rec) {
  if (index < 0 || index >= content.controls.count) return NoArea();
  ElementSlot& s = content.controls.slots[size_t(index)];
  Rect16 before{}, after{};
  GetControlBounds(s, before);
  auto copies = MakeCopies();
  CopyControlAt(copies->controls.emplace_back(), index);
  ReplaceControlRecord(s, rec);
  Commit(kUndoControlProperties, std::move(copies));
  GetControlBounds(s, after);
  return UnionRect16(before, after);
}

namespace {
// The box of a part, or of its whole group for a head.
Rect16 PartArea(const CQxDoc& doc, const PartSlot& slot) {
  Rect16 box{};
  if (GetPartType(slot) == kPartGroupHead)
    doc.GetGroupBounds(box, GetPartGroupNumber(slot));
  else
    GetPartBounds(slot, box);
  return box;
}
}  // namespace

Rect16 CQxDoc::ChangePart(int index, RecordView rec, int& shown) {
  shown = index;
  if (index < 0 || index >= content.parts.count) return NoArea();
  PartSlot& slot = content.parts.slots[size_t(index)];
  // Group number and head type come from the old record, because rec overwrites them below while
  // the copies and the group's status still concern the old group.
  const uint16_t group = GetPartGroupNumber(slot);
  const bool head = GetPartType(slot) == kPartGroupHead;
  const Rect16 before = PartArea(*this, slot);
  // A head's entry holds every part of its group.
  auto copies = MakeCopies();
  bool copied = true;
  std::vector<uint16_t> members;
  if (head)
    GetGroupIndexes(members, group);
  else
    members.push_back(uint16_t(index));
  for (uint16_t m : members) {
    PartCopy copy;
    if (!CopyPartAt(copy, m))
      copied = false;
    else
      copies->parts.push_back(std::move(copy));
  }

  ReplacePartRecord(slot, rec);
  if (head) SetGroupStatus(group, GetPartStatus(slot));
  // Measured before the sort: slot refers to a position in the table, which may hold another part
  // afterwards.
  const Rect16 after = PartArea(*this, slot);

  auto order = MakeIndexes();
  const bool sorted = SortPartsFixedFirst(order->partIndexes);
  if (sorted) {
    const int at = MapThroughOrder(order->partIndexes, index);
    if (at >= 0) shown = at;
  }
  if (!(sorted && copied)) ReportEntryLost(sorted);
  CommitIf(sorted && copied, head ? kUndoGroupProperties : kUndoPartProperties, std::move(order),
           std::move(copies));
  return UnionRect16(before, after);
}

// ---- Groups ----

int CQxDoc::GroupSelection(RecordView headRecord, uint16_t group, uint16_t status) {
  // The order of the sort below, the selected parts as they are and the head's index.
  PayloadPtr order, copies, headList;
  // The payloads are built first because AppendGroupHead turns the selected parts into members,
  // and undo needs them as they were. If memory runs out, grouping still goes on without an entry.
  try {
    order = MakeIndexes();
    copies = MakeCopies();
    headList = MakeIndexes();
    std::vector<uint16_t> dl, cl, pl;
    GetSelectedIndexes(dl, cl, pl);
    for (uint16_t i : pl) CopyPartAt(copies->parts.emplace_back(), i);
  } catch (const std::bad_alloc&) {
    order.reset();
    copies.reset();
    headList.reset();
  }
  // The members are made only once their head is in the table.
  const int h = AppendGroupHead(*this, headRecord, group, status);
  if (h < 0) return -1;
  std::vector<uint16_t> perm;
  // The keys put the head and then its members last. With parts 0 to 4, of which 1 and 3 are
  // selected, and the head appended at 5, the order becomes 0, 2, 4, 5, 1, 3.
  const bool sorted = SortParts(perm, GroupOrderKeys(*this, h));
  const bool kept = sorted && order && copies && headList;
  if (kept) {
    order->partIndexes = std::move(perm);
    headList->partIndexes = {uint16_t(h)};
  } else {
    ReportEntryLost(sorted);
  }
  CommitIf(kept, kUndoGroup, std::move(order), std::move(copies), std::move(headList));
  return h;
}

void CQxDoc::ReleaseSelectedGroups(const std::function<bool(const PartSlot& head)>& releaseHead) {
  PartTable& parts = content.parts;
  // The order of the sort below and the selected parts (a head with its members) as they are.
  PayloadPtr order, copies;
  try {
    order = MakeIndexes();
    copies = MakeCopies();
    std::vector<uint16_t> byGroup;
    GetSelectedPartIndexesByGroup(byGroup);
    for (uint16_t i : byGroup) CopyPartAt(copies->parts.emplace_back(), i);
  } catch (const std::bad_alloc&) {
    order.reset();
    copies.reset();
  }
  // Released members go behind every other part, in table order.
  std::vector<uint16_t> keys(size_t(parts.count));
  for (int i = 0; i < parts.count; ++i) keys[size_t(i)] = uint16_t(i);
  uint16_t released = 0;
  for (int i = 0; i < parts.count; ++i) {
    PartSlot& s = parts.slots[size_t(i)];
    if (!(s.flags & kSlotSelected)) continue;
    const uint16_t type = GetPartType(s);
    if (type == kPartGroupHead) {
      if (releaseHead(s)) UngroupParts(GetPartGroupNumber(s));
    } else if (type == kPartGroupMember) {
      SetPartType(s, kPartSingle);
      SetPartGroupNumber(s, 0);
      // Adding 0x8000 places released members after the table indexes, which must stay below that
      // value, and the counter keeps their order. If 1 and 3 of five parts are released, the keys
      // are 0, 0x8000, 2, 0x8001, 4 and the order becomes 0, 2, 4, 1, 3.
      keys[size_t(i)] = uint16_t(0x8000 + released++);
    }
  }
  std::vector<uint16_t> perm;
  const bool sorted = SortParts(perm, std::move(keys));
  const bool kept = sorted && order && copies;
  if (kept)
    order->partIndexes = std::move(perm);
  else
    ReportEntryLost(sorted);
  CommitIf(kept, kUndoUngroup, std::move(order), std::move(copies));
}

// ---- Textures ----

void CQxDoc::ExpandDrawing(int index, const std::function<std::vector<uint16_t>()>& append) {
  DrawingTable& t = content.drawings;
  if (index < 0 || index >= t.count) return;
  ElementCopy removed;
  // The slot is duplicated while it is still in the table; a failed duplicate does not stop the
  // expansion but costs the history.
  const bool copied = DuplicateDrawingSlot(t.slots[size_t(index)], removed.slot) != 0;
  removed.index = uint32_t(index);
  RemoveDrawing(t, index);
  auto indexes = MakeIndexes();
  // The callback runs after the removal, so the indexes it returns count in the shortened table:
  // with 10 drawings, one is removed and the first one appended lands at 9.
  indexes->drawingIndexes = append();
  auto copy = MakeCopies();
  if (copied) copy->drawings.push_back(std::move(removed));
  CommitIf(copied, kUndoExpandTexture, std::move(indexes), std::move(copy));
}

void CQxDoc::ExpandBackground(const std::function<std::vector<uint16_t>()>& append) {
  // The name is kept for the entry, then cleared before append runs, so the drawings are added to
  // a screen that no longer has the texture as background.
  const std::string name = backgroundTexture;
  backgroundTexture.clear();
  auto indexes = MakeIndexes();
  indexes->drawingIndexes = append();
  Commit(kUndoExpandBackground, std::move(indexes), MakeTextureName(name));
}
