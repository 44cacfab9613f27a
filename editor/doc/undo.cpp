// Undo and redo: the two stacks of 16 entries, the payload checks, the inverse entry that each
// undo or redo leaves on the other stack, the primitive steps and the redraw areas. What differs
// from kind to kind is read from the kind's row (undo_kinds.h).
#include <algorithm>
#include <array>

#include "editor/common/messages.h"
#include "editor/doc/doc_messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/doc/undo_kinds.h"
#include "editor/res/message_ids.h"

// ---- Stacks and orders ----

void UndoStack::Push(UndoEntry&& entry) {
  // The shift runs from the bottom up, so each entry is moved on before its place is overwritten.
  // Run from the top, it would carry entry 0 through every place and lose the rest.
  e_[kDepth - 1].Free();
  for (int i = kDepth - 1; i > 0; --i) e_[size_t(i)] = std::move(e_[size_t(i - 1)]);
  e_[0] = std::move(entry);
}

// Frees the top entry and moves each older one up a place. On an empty stack this changes nothing.
void UndoStack::Pop() {
  e_[0].Free();
  for (int i = 0; i < kDepth - 1; ++i) e_[size_t(i)] = std::move(e_[size_t(i + 1)]);
  // Moving an entry out empties its payload pointers but leaves its kind as it was. After popping
  // a full stack the last place would still hold a nonzero kind without payloads, and Size would
  // count it.
  e_[kDepth - 1] = UndoEntry{};
}

// Kind 0 marks a free place. Entries lie without gaps from place 0, so the count can stop at the
// first free one.
int UndoStack::Size() const {
  int n = 0;
  while (n < kDepth && e_[size_t(n)].kind != 0) ++n;
  return n;
}

// order[k] is the place where the record now at k belongs once the order is applied. With {2, 0,
// 1}, index 0 is found at position 1 and index 2 at position 0. The index is narrowed to 16 bits
// for the search.
int MapThroughOrder(const std::vector<uint16_t>& order, int index) {
  if (order.empty()) return index;
  auto it = std::find(order.begin(), order.end(), uint16_t(index));
  return it == order.end() ? -1 : int(it - order.begin());
}

// The order {2, 0, 1} gives {1, 2, 0}: inv[2] = 0, inv[0] = 1, inv[1] = 2. An empty order gives an
// empty one, which still means that the table is not re-sorted. A key beyond the size is skipped,
// and a place that no key names stays 0.
std::vector<uint16_t> InverseOrder(const std::vector<uint16_t>& order) {
  std::vector<uint16_t> inv(order.size());
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] < inv.size()) inv[order[k]] = uint16_t(k);
  return inv;
}

namespace {

// A missing payload counts as tag 0, the value TagOfStep gives for a step that needs none, so the
// two can be compared directly.
uint32_t TagOf(const UndoPayload* p) { return p ? p->tag : 0; }

// The tag of the payload a step works on.
uint32_t TagOfStep(UndoStep step) {
  // A new step that works on a payload needs its case here. With the default 0, CheckPayloadTags
  // would refuse each entry that carries a payload for it.
  switch (step) {
    case UndoStep::Remove:
    case UndoStep::Move:
    case UndoStep::Order: return kPayloadIndexes;
    case UndoStep::Reinsert:
    case UndoStep::PutBack: return kPayloadCopies;
    case UndoStep::Texture: return kPayloadTexture;
    default: return 0;
  }
}


// Keeps the order of the copies and narrows each index to 16 bits, so an index left at kUnsetIndex
// comes out as 65535.
std::vector<uint16_t> CopyIndexes(const std::vector<ElementCopy>& v) {
  std::vector<uint16_t> out;
  for (const auto& c : v) out.push_back(uint16_t(c.index));
  return out;
}
std::vector<uint16_t> CopyIndexes(const std::vector<PartCopy>& v) {
  std::vector<uint16_t> out;
  for (const auto& c : v) out.push_back(uint16_t(c.index));
  return out;
}

// Keeps only where the copies belong and drops the records. The lists have the order of the
// copies, which matters to DeleteListed because it walks them from the end.
PayloadPtr ListOfCopies(const UndoPayload& copies) {
  auto p = MakeIndexes();
  p->drawingIndexes = CopyIndexes(copies.drawings);
  p->controlIndexes = CopyIndexes(copies.controls);
  p->partIndexes = CopyIndexes(copies.parts);
  return p;
}

// The box is carried over unchanged, so an area read from the box is the same in both directions.
PayloadPtr InverseOf(const UndoPayload& order) {
  auto p = MakeIndexes();
  p->drawingIndexes = InverseOrder(order.drawingIndexes);
  p->controlIndexes = InverseOrder(order.controlIndexes);
  p->partIndexes = InverseOrder(order.partIndexes);
  p->box = order.box;
  return p;
}

// Copies the whole payload, so the lists and the box stay and only the offset turns round: (12,
// -5) becomes (-12, 5).
PayloadPtr Negated(const UndoPayload& move) {
  auto p = std::make_unique<UndoPayload>(move);
  p->offset = Point16{int16_t(-move.offset.x), int16_t(-move.offset.y)};
  return p;
}

}  // namespace

// Compares tags only, not the indexes or records inside. Each payload must sit at the same place
// as the step that uses it, and a step without a payload must find a null pointer. An unknown kind
// fails.
bool CheckPayloadTags(uint32_t kind, const UndoPayload* p1, const UndoPayload* p2, const UndoPayload* p3,
                      bool redoSide) {
  const UndoKindRow* row = UndoKindRowOf(kind);
  if (!row) return false;
  const std::array<UndoStep, 3>& steps = redoSide ? row->redo : row->undo;
  return TagOf(p1) == TagOfStep(steps[0]) && TagOf(p2) == TagOfStep(steps[1]) &&
         TagOf(p3) == TagOfStep(steps[2]);
}

// ---- Recording ----

int CQxDoc::Push(UndoStack& stack, bool redoSide, uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2,
                 PayloadPtr&& p3) {
  // The check comes before any payload is moved, so after a refusal the caller still owns all
  // three. The stack of that side is emptied, because its older entries describe a document
  // without the change that could not be recorded.
  if (!CheckPayloadTags(kind, p1.get(), p2.get(), p3.get(), redoSide)) {
    if (redoSide) {
      ShowWarning(msg::E212, msg::WhyCannotRedo);
      ClearRedo(true);
    } else {
      ShowWarning(msg::E210, msg::WhyCannotUndo);
      ClearUndo(true);
    }
    return 0;
  }
  UndoEntry e;
  e.kind = kind;
  e.p[0] = std::move(p1);
  e.p[1] = std::move(p2);
  e.p[2] = std::move(p3);
  stack.Push(std::move(e));
  return 1;
}

int CQxDoc::RecordUndo(uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2, PayloadPtr&& p3) {
  lastChange_.Free();  // an entry from elsewhere: the last operation is no longer the top
  lastChangePushed_ = false;
  // Redo entries hold indexes and copies for the document as the last undo left it. A new change
  // makes them stale, so they go even if the push below is then refused.
  redo.Clear();
  return Push(undo, false, kind, std::move(p1), std::move(p2), std::move(p3));
}

// Unlike RecordUndo, this leaves the redo stack and the last-change state alone. A caller that
// needs them reset must do it itself.
int CQxDoc::PushUndoEntry(uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2, PayloadPtr&& p3) {
  return Push(undo, false, kind, std::move(p1), std::move(p2), std::move(p3));
}

void CQxDoc::ClearUndo(bool show) {
  if (show) ShowWarning(msg::E210, msg::WhyCannotUndo);
  undo.Clear();
}

void CQxDoc::ClearRedo(bool show) {
  if (show) ShowWarning(msg::E212, msg::WhyCannotRedo);
  redo.Clear();
}

// ---- Copies of current records ----

// Copies of the current records at the listed indexes. With an order, each part index is looked
// up at its place after the re-sort, and the copy keeps the index from before the re-sort: that
// is where the opposite step puts it back, before the order is applied again.
bool CQxDoc::CopiesAt(UndoPayload& out, const UndoPayload& list, const UndoPayload* order) const {
  // Without an order the index is used as it is. An order whose list for one table is empty has
  // the same effect for that table, since MapThroughOrder then returns the index itself.
  auto map = [&](const std::vector<uint16_t>& ord, int i) { return order ? MapThroughOrder(ord, i) : i; };
  // A failed copy ends the whole call and leaves out partly filled, so the caller has to discard
  // it.
  for (uint16_t i : list.drawingIndexes) {
    ElementCopy c;
    if (!CopyDrawingAt(c, map(order ? order->drawingIndexes : std::vector<uint16_t>{}, i))) return false;
    c.index = i;
    out.drawings.push_back(std::move(c));
  }
  for (uint16_t i : list.controlIndexes) {
    ElementCopy c;
    if (!CopyControlAt(c, map(order ? order->controlIndexes : std::vector<uint16_t>{}, i))) return false;
    c.index = i;
    out.controls.push_back(std::move(c));
  }
  // With the part order {2, 0, 1} and listed index 0, the record is read from position 1 but
  // stored with index 0.
  for (uint16_t i : list.partIndexes) {
    PartCopy c;
    if (!CopyPartAt(c, map(order ? order->partIndexes : std::vector<uint16_t>{}, i))) return false;
    c.index = i;
    out.parts.push_back(std::move(c));
  }
  return true;
}


// The entry that takes back what applying e does. forRedo: e is an undo entry about to be
// applied, the result goes onto the redo stack; otherwise e is a redo entry.
bool CQxDoc::BuildInverse(const UndoEntry& e, bool forRedo, UndoEntry& out) const {
  // Reads the records and texture as they are now, so it has to run before the entry is applied.
  // Afterwards the state to be saved would be gone.
  out.kind = e.kind;
  const UndoKindRow* row = UndoKindRowOf(e.kind);
  if (!row) return false;
  // The results are dereferenced below without a null test. This relies on the tag check made when
  // the entry was pushed, and on the kind's row naming places that its steps fill.
  auto payload = [&](int8_t i) { return e.p[size_t(i)].get(); };
  auto copies = [&](const UndoPayload& list, const UndoPayload* order) -> PayloadPtr {
    auto c = MakeCopies();
    if (!CopiesAt(*c, list, order)) return nullptr;
    return c;
  };
  auto make = [&](const UndoMake& m) -> PayloadPtr {
    const UndoPayload* order = m.order < 0 ? nullptr : payload(m.order);
    switch (m.from) {
      case MakeFrom::ListOf: return ListOfCopies(*payload(m.payload));
      case MakeFrom::CopiesOfList: return copies(*payload(m.payload), order);
      // The stored copies serve only as a list of indexes here. Copies at 3 and 5 lead to fresh
      // copies of whatever stands at 3 and 5 now, which is what the entry is about to replace.
      case MakeFrom::CopiesOfCopies: return copies(*ListOfCopies(*payload(m.payload)), order);
      case MakeFrom::InverseOrder: return InverseOf(*payload(m.payload));
      case MakeFrom::Negated: return Negated(*payload(m.payload));
      case MakeFrom::NoTexture: return MakeTextureName("");
      case MakeFrom::TextureNow: return MakeTextureName(backgroundTexture);
      default: return nullptr;
    }
  };
  const std::array<UndoMake, 3>& makes = forRedo ? row->toRedo : row->toUndo;
  // Stops at the first None, so a row must fill its makes from the front. The payloads after it
  // stay null, and Push later checks the result against the steps of the other side.
  for (size_t i = 0; i < makes.size() && makes[i].from != MakeFrom::None; ++i) {
    out.p[i] = make(makes[i]);
    if (!out.p[i]) return false;
  }
  return true;
}

// ---- Primitive steps ----

namespace {

// These overloads give the three tables one set of names, so that the templates below can serve
// them all.
bool RemoveAt(DrawingTable& t, int i) { return RemoveDrawing(t, i) != 0; }
bool RemoveAt(ControlTable& t, int i) { return RemoveControl(t, i) != 0; }
// A part that is open in its editor is refused, which makes the whole step fail. The range is
// tested first because the flags are read from the slot.
bool RemoveAt(PartTable& t, int i) {
  if (i < 0 || i >= t.count || (t.slots[size_t(i)].flags & kSlotBeingEdited)) return false;
  return RemovePart(t, i) != 0;
}
// Only the record of the copy is passed on. The flags saved in its slot are not restored.
bool InsertAt(DrawingTable& t, int i, const ElementSlot& s) { return InsertDrawing(t, i, s.record) != 0; }
bool InsertAt(ControlTable& t, int i, const ElementSlot& s) { return InsertControl(t, i, s.record) != 0; }
bool InsertAt(PartTable& t, int i, const PartSlot& s) { return InsertPart(t, i, s.record) != 0; }
// Replaces the record inside an existing slot, so the index must already be in use; the other
// entries keep their places.
bool PutAt(DrawingTable& t, int i, const ElementSlot& s) {
  return i >= 0 && i < t.count && ReplaceDrawingRecord(t.slots[size_t(i)], s.record);
}
bool PutAt(ControlTable& t, int i, const ElementSlot& s) {
  return i >= 0 && i < t.count && ReplaceControlRecord(t.slots[size_t(i)], s.record);
}
bool PutAt(PartTable& t, int i, const PartSlot& s) {
  if (i < 0 || i >= t.count || (t.slots[size_t(i)].flags & kSlotBeingEdited)) return false;
  return ReplacePartRecord(t.slots[size_t(i)], s.record) != 0;
}

// Walks the list from its end. With ascending indexes such as {2, 5}, entry 5 goes first and 2
// still names the right entry. The lists must therefore be ascending. A failure stops at once and
// leaves the earlier removals done.
template <typename Table>
bool DeleteListed(Table& t, const std::vector<uint16_t>& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!RemoveAt(t, *it)) return false;
  return true;
}
// The mirror of DeleteListed: going forward through ascending indexes, everything below a place is
// back before its own record is inserted. For {2, 5}, inserting 5 first would let the later insert
// at 2 push it to 6.
template <typename Table, typename Copy>
bool Reinsert(Table& t, const std::vector<Copy>& copies) {
  for (const Copy& c : copies)
    if (!InsertAt(t, int(c.index), c.slot)) return false;
  return true;
}
template <typename Table, typename Copy>
bool PutBack(Table& t, const std::vector<Copy>& copies) {
  for (const Copy& c : copies)
    if (!PutAt(t, int(c.index), c.slot)) return false;
  return true;
}

}  // namespace

// Runs the steps of the kind's row for one side and stops at the first failure. Nothing is rolled
// back, so a 0 can leave the document partly changed; StepHistory answers that by emptying the
// undo stack.
int CQxDoc::Apply(UndoEntry& e, bool redoSide) {
  auto tagged = [&](int i, uint32_t tag) { return e.p[size_t(i)] && e.p[size_t(i)]->tag == tag; };
  auto del = [&](int i) {
    if (!tagged(i, kPayloadIndexes)) return false;
    const UndoPayload& l = *e.p[size_t(i)];
    return DeleteListed(content.drawings, l.drawingIndexes) && DeleteListed(content.controls, l.controlIndexes) &&
           DeleteListed(content.parts, l.partIndexes);
  };
  auto reinsert = [&](int i) {
    if (!tagged(i, kPayloadCopies)) return false;
    const UndoPayload& c = *e.p[size_t(i)];
    return Reinsert(content.drawings, c.drawings) && Reinsert(content.controls, c.controls) &&
           Reinsert(content.parts, c.parts);
  };
  auto putBack = [&](int i) {
    if (!tagged(i, kPayloadCopies)) return false;
    const UndoPayload& c = *e.p[size_t(i)];
    return PutBack(content.drawings, c.drawings) && PutBack(content.controls, c.controls) &&
           PutBack(content.parts, c.parts);
  };
  auto move = [&](int i) {
    if (!tagged(i, kPayloadIndexes)) return false;
    const UndoPayload& m = *e.p[size_t(i)];
    // Each index is checked just before its slot is used, so entries moved before a bad index stay
    // moved.
    for (uint16_t k : m.drawingIndexes)
      if (k >= content.drawings.count || !MoveDrawing(content.drawings.slots[k], m.offset)) return false;
    for (uint16_t k : m.controlIndexes)
      if (k >= content.controls.count || !MoveControl(content.controls.slots[k], m.offset)) return false;
    for (uint16_t k : m.partIndexes)
      if (k >= content.parts.count || !MovePart(content.parts.slots[k], m.offset)) return false;
    return true;
  };
  auto order = [&](int i) {
    if (!tagged(i, kPayloadIndexes)) return false;
    const UndoPayload& o = *e.p[size_t(i)];
    // The sorts need this argument, but nothing here reads it afterwards. An empty key list means
    // that the table keeps its arrangement.
    std::vector<uint16_t> perm;
    if (!o.drawingIndexes.empty() && !SortDrawings(perm, o.drawingIndexes)) return false;
    if (!o.controlIndexes.empty() && !SortControls(perm, o.controlIndexes)) return false;
    if (!o.partIndexes.empty() && !SortParts(perm, o.partIndexes)) return false;
    return true;
  };
  auto texture = [&](int i) {
    if (!tagged(i, kPayloadTexture)) return false;
    backgroundTexture = e.p[size_t(i)]->texture;
    return true;
  };
  auto step = [&](UndoStep kind, int i) {
    switch (kind) {
      case UndoStep::Remove: return del(i);
      case UndoStep::Reinsert: return reinsert(i);
      case UndoStep::PutBack: return putBack(i);
      case UndoStep::Move: return move(i);
      case UndoStep::Order: return order(i);
      case UndoStep::Texture: return texture(i);
      // Unused step places in a row count as done, so shorter kinds pass through the same loop.
      default: return true;
    }
  };
  const UndoKindRow* row = UndoKindRowOf(e.kind);
  if (!row) return 0;
  // The sequence in the row matters: indexes in a later step refer to the tables as the earlier
  // steps leave them. A removal after an order step names places in the restored arrangement,
  // which is why CopiesAt and CanUndo map through the order.
  const std::array<UndoStep, 3>& steps = redoSide ? row->redo : row->undo;
  for (size_t i = 0; i < steps.size(); ++i)
    if (!step(steps[i], int(i))) return 0;
  return 1;
}

// Applies the undo steps without touching either stack and without a warning. The entry owns its
// payloads while the caller keeps its own, so each one is copied in full.
int CQxDoc::TakeBack(uint32_t kind, const PayloadPtr& p1, const PayloadPtr& p2, const PayloadPtr& p3) {
  if (!CheckPayloadTags(kind, p1.get(), p2.get(), p3.get(), false)) return 0;
  UndoEntry e;
  e.kind = kind;
  e.p[0] = p1 ? std::make_unique<UndoPayload>(*p1) : nullptr;
  e.p[1] = p2 ? std::make_unique<UndoPayload>(*p2) : nullptr;
  e.p[2] = p3 ? std::make_unique<UndoPayload>(*p3) : nullptr;
  return Apply(e, false);
}

// One step of undo (from the undo stack to the redo stack) or of redo (the other way). When no
// inverse can be built, the other stack is emptied; when the step itself fails, the undo stack is
// emptied with the given warning.
int CQxDoc::StepHistory(UndoStack& from, UndoStack& to, bool undoing, uint32_t warning, uint32_t explanation) {
  if (from.Empty()) return 0;
  UndoEntry inverse;
  // Without an inverse the step still goes ahead; only the way back is lost.
  if (!BuildInverse(from.Top(), undoing, inverse)) {
    if (undoing)
      ClearRedo(true);
    else
      ClearUndo(true);
  } else {
    // The inverse of an undo is checked against the redo steps, and the other way round.
    // RecordUndo would be wrong here: during a redo it would clear the redo stack, whose top entry
    // is applied next.
    Push(to, undoing, inverse.kind, std::move(inverse.p[0]), std::move(inverse.p[1]), std::move(inverse.p[2]));
  }
  if (!Apply(from.Top(), !undoing)) {
    ShowWarning(warning, explanation);
    ClearUndo(true);
    return 0;
  }
  // The entry is popped only now because Apply works on it in place.
  from.Pop();
  return 1;
}

int CQxDoc::Undo() { return StepHistory(undo, redo, true, msg::E211, msg::WhyUndoFailed); }

int CQxDoc::Redo() { return StepHistory(redo, undo, false, msg::E213, msg::WhyRedoFailed); }

// ---- Checks and areas ----

bool CQxDoc::PartOpenAt(int index) const {
  // An index outside the table counts as open, so the -1 that MapThroughOrder gives for an unknown
  // index also blocks the undo.
  return index < 0 || index >= content.parts.count || (content.parts.slots[size_t(index)].flags & kSlotBeingEdited);
}

// An undo that removes parts or puts parts back needs them closed in their editors; the indexes
// are looked up through the order that the undo applies before (a payload with an order step).
bool CQxDoc::CanUndo() const {
  // An empty stack or an unknown kind is no obstacle here, since this only asks about open parts.
  // StepHistory deals with both cases itself.
  if (undo.Empty()) return true;
  const UndoEntry& e = undo.At(0);
  const UndoKindRow* row = UndoKindRowOf(e.kind);
  if (!row) return true;
  const UndoPayload* order = nullptr;
  // The lambda holds order by reference, so it sees the order that the loop below finds. Steps
  // listed before the order step are tested with unmapped indexes.
  auto free = [&](const std::vector<uint16_t>& idx) {
    for (uint16_t i : idx)
      if (PartOpenAt(order ? MapThroughOrder(order->partIndexes, i) : i)) return false;
    return true;
  };
  for (size_t i = 0; i < row->undo.size(); ++i) {
    const UndoPayload* p = e.p[i].get();
    const UndoStep step = row->undo[i];
    if (step != UndoStep::Order && step != UndoStep::Remove && step != UndoStep::PutBack) continue;
    // A null payload has tag 0 and fails here, so p can be dereferenced below.
    if (TagOf(p) != TagOfStep(step)) return false;
    // With the part order {2, 0, 1}, a later step on part 2 tests the slot at position 0, where
    // that part stands until the undo runs.
    if (step == UndoStep::Order)
      order = p;
    else if (!free(step == UndoStep::Remove ? p->partIndexes : CopyIndexes(p->parts)))
      return false;
  }
  return true;
}

// Bounds of the current elements at the listed indexes (mapped through an order), moved by an
// offset.
bool CQxDoc::BoundsOfLists(Rect16& out, const UndoPayload& list, const UndoPayload* order, Point16 move) const {
  // Works on its own copy of the rectangle, so r stays as it was read.
  auto moved = [move](Rect16 r) {
    OffsetRect16(move, r);
    return r;
  };
  Rect16 acc = EmptyBounds16(), r;
  // An index outside the table fails the whole call and leaves out untouched. An element that has
  // no bounds is merely passed over.
  for (uint16_t i : list.drawingIndexes) {
    int k = order ? MapThroughOrder(order->drawingIndexes, i) : i;
    if (k < 0 || k >= content.drawings.count) return false;
    if (GetDrawingBounds(content.drawings.slots[size_t(k)], r)) acc = UnionRect16(acc, moved(r));
  }
  for (uint16_t i : list.controlIndexes) {
    int k = order ? MapThroughOrder(order->controlIndexes, i) : i;
    if (k < 0 || k >= content.controls.count) return false;
    if (GetControlBounds(content.controls.slots[size_t(k)], r)) acc = UnionRect16(acc, moved(r));
  }
  for (uint16_t i : list.partIndexes) {
    int k = order ? MapThroughOrder(order->partIndexes, i) : i;
    if (k < 0 || k >= content.parts.count) return false;
    if (GetPartBounds(content.parts.slots[size_t(k)], r)) acc = UnionRect16(acc, moved(r));
  }
  // The result is written even when it has no area, so a caller must go by the return value.
  out = acc;
  return HasArea16(acc);
}

// Measures the records that now stand at the copies' indexes, not the copies themselves.
// BoundsOfCopies measures the stored records.
bool CQxDoc::GetPayloadBounds(Rect16& out, const UndoPayload& copies) const {
  return copies.tag == kPayloadCopies && BoundsOfLists(out, *ListOfCopies(copies), nullptr, {});
}

namespace {
// Bounds of the copied records an entry holds.
bool BoundsOfCopies(Rect16& out, const UndoEntry& e) {
  // Takes in each payload of the entry that holds copies and skips lists and textures. The
  // document is not read, so this also works for records that are not in the tables at present.
  Rect16 acc = EmptyBounds16(), r;
  for (const auto& p : e.p) {
    if (!p || p->tag != kPayloadCopies) continue;
    for (const auto& c : p->drawings)
      if (GetDrawingBounds(c.slot, r)) acc = UnionRect16(acc, r);
    for (const auto& c : p->controls)
      if (GetControlBounds(c.slot, r)) acc = UnionRect16(acc, r);
    for (const auto& c : p->parts)
      if (GetPartBounds(c.slot, r)) acc = UnionRect16(acc, r);
  }
  out = acc;
  return HasArea16(acc);
}
}  // namespace

// The area a row names, from the entry about to be applied.
bool CQxDoc::AreaOf(Rect16& out, const UndoEntry& e, const UndoArea& area) const {
  auto tagged = [&](int8_t i, uint32_t tag) { return i >= 0 && e.p[size_t(i)] && e.p[size_t(i)]->tag == tag; };
  // Both pointers may be null. The tag tests come before each dereference, so they must stay first
  // in the conditions below.
  const UndoPayload* p = area.payload >= 0 ? e.p[size_t(area.payload)].get() : nullptr;
  const UndoPayload* order = area.order >= 0 ? e.p[size_t(area.order)].get() : nullptr;
  if (area.order >= 0 && !tagged(area.order, kPayloadIndexes)) return false;
  switch (area.from) {
    case AreaFrom::Listed:
      return tagged(area.payload, kPayloadIndexes) && BoundsOfLists(out, *p, order, {});
    case AreaFrom::ListedCopies:
      return tagged(area.payload, kPayloadCopies) && BoundsOfLists(out, *ListOfCopies(*p), order, {});
    case AreaFrom::Copies:
      return BoundsOfCopies(out, e);
    // Gives the area after a move that has not happened yet: the present bounds shifted by the
    // offset. A left edge at 10 with an offset of 12 counts as 22.
    case AreaFrom::Moved:
      return tagged(area.payload, kPayloadIndexes) && BoundsOfLists(out, *p, nullptr, p->offset);
    case AreaFrom::Box:
      if (!tagged(area.payload, kPayloadIndexes)) return false;
      out = p->box;
      return HasArea16(out);
    default:
      return false;
  }
}

// The member pointer selects which of the row's areas is used, so the four getters below share
// this one lookup.
bool CQxDoc::AreaOfTop(Rect16& out, const UndoStack& stack, UndoArea UndoKindRow::*side) const {
  const UndoKindRow* row = UndoKindRowOf(stack.At(0).kind);
  return row && AreaOf(out, stack.At(0), row->*side);
}

// Both the before and the after area are worked out from the top entry and the present tables. Ask
// for them before calling Undo or Redo, which changes the tables and pops the entry.
bool CQxDoc::GetUndoAreaBefore(Rect16& out) const { return AreaOfTop(out, undo, &UndoKindRow::undoBefore); }
bool CQxDoc::GetUndoAreaAfter(Rect16& out) const { return AreaOfTop(out, undo, &UndoKindRow::undoAfter); }
bool CQxDoc::GetRedoAreaBefore(Rect16& out) const { return AreaOfTop(out, redo, &UndoKindRow::redoBefore); }
bool CQxDoc::GetRedoAreaAfter(Rect16& out) const { return AreaOfTop(out, redo, &UndoKindRow::redoAfter); }

// Reads the top entry too, so it must be asked before the undo. The flag belongs to the kind and
// is the same one that the redo side reads.
bool CQxDoc::UndoRedrawsWholeScreen() const {
  const UndoKindRow* row = UndoKindRowOf(undo.At(0).kind);
  return row && row->redrawsWholeScreen;
}

bool CQxDoc::RedoRedrawsWholeScreen() const {
  const UndoKindRow* row = UndoKindRowOf(redo.At(0).kind);
  return row && row->redrawsWholeScreen;
}
