// Undo and redo: the two stacks of 16 entries, the payload checks, the inverse entry that each
// undo or redo leaves on the other stack, the primitive steps and the redraw areas.
#include <algorithm>

#include "editor/common/messages.h"
#include "editor/doc/doc_messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/message_ids.h"

// ---- Stacks and orders ----

void UndoStack::Push(UndoEntry&& entry) {
  e_[kDepth - 1].Free();
  for (int i = kDepth - 1; i > 0; --i) e_[size_t(i)] = std::move(e_[size_t(i - 1)]);
  e_[0] = std::move(entry);
}

void UndoStack::Pop() {
  e_[0].Free();
  for (int i = 0; i < kDepth - 1; ++i) e_[size_t(i)] = std::move(e_[size_t(i + 1)]);
  e_[kDepth - 1] = UndoEntry{};
}

int UndoStack::Size() const {
  int n = 0;
  while (n < kDepth && e_[size_t(n)].kind != 0) ++n;
  return n;
}

int MapThroughOrder(const std::vector<uint16_t>& order, int index) {
  if (order.empty()) return index;
  auto it = std::find(order.begin(), order.end(), uint16_t(index));
  return it == order.end() ? -1 : int(it - order.begin());
}

std::vector<uint16_t> InverseOrder(const std::vector<uint16_t>& order) {
  std::vector<uint16_t> inv(order.size());
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] < inv.size()) inv[order[k]] = uint16_t(k);
  return inv;
}

namespace {

uint32_t TagOf(const UndoPayload* p) { return p ? p->tag : 0; }

struct TagRow {
  uint32_t kinds[8];
  uint32_t t1, t2, t3;
};

// Which payload tags an entry of each kind carries (0: no payload).
const TagRow kUndoTags[] = {
    {.kinds = {kUndoAddDrawing, kUndoAddControl, kUndoAddScale, kUndoMove, kUndoReorder},
     .t1 = kPayloadIndexes,
     .t2 = 0,
     .t3 = 0},
    {.kinds = {kUndoAddParts, kUndoAddElements, kUndoPaste, kUndoDuplicate},
     .t1 = kPayloadIndexes,
     .t2 = kPayloadIndexes,
     .t3 = 0},
    {.kinds = {kUndoDrawingAttributes, kUndoControlProperties, kUndoPartWriteBack, kUndoRemoveElements, kUndoDelete,
               kUndoReshape, kUndoRotateOrMirror},
     .t1 = kPayloadCopies,
     .t2 = 0,
     .t3 = 0},
    {.kinds = {kUndoPartProperties, kUndoGroupProperties, kUndoUngroup, kUndoExpandTexture},
     .t1 = kPayloadIndexes,
     .t2 = kPayloadCopies,
     .t3 = 0},
    {.kinds = {kUndoGroup}, .t1 = kPayloadIndexes, .t2 = kPayloadCopies, .t3 = kPayloadIndexes},
    {.kinds = {kUndoExpandBackground}, .t1 = kPayloadIndexes, .t2 = kPayloadTexture, .t3 = 0},
};
const TagRow kRedoTags[] = {
    {.kinds = {kUndoAddDrawing, kUndoAddControl, kUndoAddScale, kUndoDrawingAttributes, kUndoControlProperties,
               kUndoPartWriteBack, kUndoReshape, kUndoRotateOrMirror},
     .t1 = kPayloadCopies,
     .t2 = 0,
     .t3 = 0},
    {.kinds = {kUndoAddParts, kUndoAddElements, kUndoPartProperties, kUndoGroupProperties, kUndoPaste, kUndoDuplicate,
               kUndoUngroup},
     .t1 = kPayloadCopies,
     .t2 = kPayloadIndexes,
     .t3 = 0},
    {.kinds = {kUndoRemoveElements, kUndoDelete, kUndoMove, kUndoReorder}, .t1 = kPayloadIndexes, .t2 = 0, .t3 = 0},
    {.kinds = {kUndoGroup}, .t1 = kPayloadCopies, .t2 = kPayloadCopies, .t3 = kPayloadIndexes},
    {.kinds = {kUndoExpandTexture}, .t1 = kPayloadIndexes, .t2 = kPayloadCopies, .t3 = 0},
    {.kinds = {kUndoExpandBackground}, .t1 = kPayloadTexture, .t2 = kPayloadCopies, .t3 = 0},
};

bool KindIn(uint32_t kind, const uint32_t (&kinds)[8]) {
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

Rect16 EmptyBounds() { return Rect16{{32767, 32767}, {-32768, -32768}}; }
void Grow(Rect16& acc, const Rect16& r) {
  acc.tl.x = std::min(acc.tl.x, r.tl.x);
  acc.tl.y = std::min(acc.tl.y, r.tl.y);
  acc.br.x = std::max(acc.br.x, r.br.x);
  acc.br.y = std::max(acc.br.y, r.br.y);
}
Rect16 Offset(Rect16 r, Point16 o) {
  r.tl.x = int16_t(r.tl.x + o.x);
  r.tl.y = int16_t(r.tl.y + o.y);
  r.br.x = int16_t(r.br.x + o.x);
  r.br.y = int16_t(r.br.y + o.y);
  return r;
}
bool NonEmpty(const Rect16& r) { return r.tl.x <= r.br.x && r.tl.y <= r.br.y; }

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

PayloadPtr ListOfCopies(const UndoPayload& copies) {
  auto p = MakeIndexes();
  p->drawingIndexes = CopyIndexes(copies.drawings);
  p->controlIndexes = CopyIndexes(copies.controls);
  p->partIndexes = CopyIndexes(copies.parts);
  return p;
}

PayloadPtr InverseOf(const UndoPayload& order) {
  auto p = MakeIndexes();
  p->drawingIndexes = InverseOrder(order.drawingIndexes);
  p->controlIndexes = InverseOrder(order.controlIndexes);
  p->partIndexes = InverseOrder(order.partIndexes);
  p->box = order.box;
  return p;
}

PayloadPtr Negated(const UndoPayload& move) {
  auto p = std::make_unique<UndoPayload>(move);
  p->offset = Point16{int16_t(-move.offset.x), int16_t(-move.offset.y)};
  return p;
}

}  // namespace

bool CheckPayloadTags(uint32_t kind, const UndoPayload* p1, const UndoPayload* p2, const UndoPayload* p3,
                      bool redoSide) {
  if (kind < kUndoAddDrawing || kind > kUndoExpandBackground) return false;  // the rows below are padded with zeros
  for (const TagRow& row : redoSide ? kRedoTags : kUndoTags)
    if (KindIn(kind, row.kinds)) return TagOf(p1) == row.t1 && TagOf(p2) == row.t2 && TagOf(p3) == row.t3;
  return false;
}

// ---- Recording ----

int CQxDoc::Push(UndoStack& stack, bool redoSide, uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2,
                 PayloadPtr&& p3) {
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
  redo.Clear();
  return Push(undo, false, kind, std::move(p1), std::move(p2), std::move(p3));
}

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
  auto map = [&](const std::vector<uint16_t>& ord, int i) { return order ? MapThroughOrder(ord, i) : i; };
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
  out.kind = e.kind;
  const UndoPayload* p1 = e.p[0].get();
  const UndoPayload* p2 = e.p[1].get();
  const UndoPayload* p3 = e.p[2].get();
  auto copies = [&](const UndoPayload& list, const UndoPayload* order) -> PayloadPtr {
    auto c = MakeCopies();
    if (!CopiesAt(*c, list, order)) return nullptr;
    return c;
  };
  auto ok = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!out.p[size_t(i)]) return false;
    return true;
  };
  switch (e.kind) {
    case kUndoAddDrawing:
    case kUndoAddControl:
    case kUndoAddScale:
      out.p[0] = forRedo ? copies(*p1, nullptr) : ListOfCopies(*p1);
      return ok(1);
    case kUndoAddParts:
    case kUndoAddElements:
    case kUndoPaste:
    case kUndoDuplicate:
      if (forRedo) {
        out.p[0] = copies(*p2, p1);
        out.p[1] = InverseOf(*p1);
      } else {
        out.p[0] = InverseOf(*p2);
        out.p[1] = ListOfCopies(*p1);
      }
      return ok(2);
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartWriteBack:
    case kUndoReshape:
    case kUndoRotateOrMirror:
      out.p[0] = copies(*ListOfCopies(*p1), nullptr);
      return ok(1);
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoUngroup:
      if (forRedo) {
        out.p[0] = copies(*ListOfCopies(*p2), p1);
        out.p[1] = InverseOf(*p1);
      } else {
        out.p[0] = InverseOf(*p2);
        out.p[1] = copies(*ListOfCopies(*p1), nullptr);
      }
      return ok(2);
    case kUndoRemoveElements:
    case kUndoDelete:
      out.p[0] = forRedo ? ListOfCopies(*p1) : copies(*p1, nullptr);
      return ok(1);
    case kUndoMove:
      out.p[0] = Negated(*p1);
      return ok(1);
    case kUndoReorder:
      out.p[0] = InverseOf(*p1);
      return ok(1);
    case kUndoGroup:
      if (forRedo) {
        out.p[0] = copies(*p3, p1);
        out.p[1] = copies(*ListOfCopies(*p2), p1);
        out.p[2] = InverseOf(*p1);
      } else {
        out.p[0] = InverseOf(*p3);
        out.p[1] = copies(*ListOfCopies(*p2), nullptr);
        out.p[2] = ListOfCopies(*p1);
      }
      return ok(3);
    case kUndoExpandTexture:
      out.p[0] = ListOfCopies(*p2);
      out.p[1] = copies(*p1, nullptr);
      return ok(2);
    case kUndoExpandBackground:
      if (forRedo) {
        out.p[0] = MakeTextureName("");
        out.p[1] = copies(*p1, nullptr);
      } else {
        out.p[0] = ListOfCopies(*p2);
        out.p[1] = MakeTextureName(backgroundTexture);
      }
      return ok(2);
    default:
      return false;
  }
}

// ---- Primitive steps ----

namespace {

bool RemoveAt(DrawingTable& t, int i) { return RemoveDrawing(t, i) != 0; }
bool RemoveAt(ControlTable& t, int i) { return RemoveControl(t, i) != 0; }
bool RemoveAt(PartTable& t, int i) {
  if (i < 0 || i >= t.count || (t.slots[size_t(i)].flags & kSlotBeingEdited)) return false;
  return RemovePart(t, i) != 0;
}
bool InsertAt(DrawingTable& t, int i, const ElementSlot& s) { return InsertDrawing(t, i, s.record) != 0; }
bool InsertAt(ControlTable& t, int i, const ElementSlot& s) { return InsertControl(t, i, s.record) != 0; }
bool InsertAt(PartTable& t, int i, const PartSlot& s) { return InsertPart(t, i, s.record) != 0; }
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

template <typename Table>
bool DeleteListed(Table& t, const std::vector<uint16_t>& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!RemoveAt(t, *it)) return false;
  return true;
}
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
  switch (e.kind) {
    case kUndoAddDrawing:
    case kUndoAddControl:
    case kUndoAddScale:
      return redoSide ? reinsert(0) : del(0);
    case kUndoAddParts:
    case kUndoAddElements:
    case kUndoPaste:
    case kUndoDuplicate:
      return redoSide ? reinsert(0) && order(1) : order(0) && del(1);
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartWriteBack:
    case kUndoReshape:
    case kUndoRotateOrMirror:
      return putBack(0);
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoUngroup:
      return redoSide ? putBack(0) && order(1) : order(0) && putBack(1);
    case kUndoRemoveElements:
    case kUndoDelete:
      return redoSide ? del(0) : reinsert(0);
    case kUndoMove:
      return move(0);
    case kUndoReorder:
      return order(0);
    case kUndoGroup:
      return redoSide ? reinsert(0) && putBack(1) && order(2) : order(0) && putBack(1) && del(2);
    case kUndoExpandTexture:
      return del(0) && reinsert(1);
    case kUndoExpandBackground:
      return redoSide ? texture(0) && reinsert(1) : del(0) && texture(1);
    default:
      return false;
  }
}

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
  if (!BuildInverse(from.Top(), undoing, inverse)) {
    if (undoing)
      ClearRedo(true);
    else
      ClearUndo(true);
  } else {
    Push(to, undoing, inverse.kind, std::move(inverse.p[0]), std::move(inverse.p[1]), std::move(inverse.p[2]));
  }
  if (!Apply(from.Top(), !undoing)) {
    ShowWarning(warning, explanation);
    ClearUndo(true);
    return 0;
  }
  from.Pop();
  return 1;
}

int CQxDoc::Undo() { return StepHistory(undo, redo, true, msg::E211, msg::WhyUndoFailed); }

int CQxDoc::Redo() { return StepHistory(redo, undo, false, msg::E213, msg::WhyRedoFailed); }

// ---- Checks and areas ----

bool CQxDoc::PartOpenAt(int index) const {
  return index < 0 || index >= content.parts.count || (content.parts.slots[size_t(index)].flags & kSlotBeingEdited);
}

bool CQxDoc::CanUndo() const {
  if (undo.Empty()) return true;
  const UndoEntry& e = undo.At(0);
  const UndoPayload* p1 = e.p[0].get();
  const UndoPayload* p2 = e.p[1].get();
  const UndoPayload* p3 = e.p[2].get();
  auto mappedFree = [&](const std::vector<uint16_t>& idx, const UndoPayload* order) {
    for (uint16_t i : idx)
      if (PartOpenAt(order ? MapThroughOrder(order->partIndexes, i) : i)) return false;
    return true;
  };
  switch (e.kind) {
    case kUndoAddParts:
    case kUndoAddElements:
    case kUndoPaste:
    case kUndoDuplicate:
      if (TagOf(p1) != kPayloadIndexes || TagOf(p2) != kPayloadIndexes) return false;
      return mappedFree(p2->partIndexes, p1);
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartWriteBack:
    case kUndoReshape:
    case kUndoRotateOrMirror:
      if (TagOf(p1) != kPayloadCopies) return false;
      return mappedFree(CopyIndexes(p1->parts), nullptr);
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoUngroup:
      if (TagOf(p1) != kPayloadIndexes || TagOf(p2) != kPayloadCopies) return false;
      return mappedFree(CopyIndexes(p2->parts), p1);
    case kUndoGroup:
      if (TagOf(p1) != kPayloadIndexes || TagOf(p2) != kPayloadCopies || TagOf(p3) != kPayloadIndexes) return false;
      return mappedFree(CopyIndexes(p2->parts), p1) && mappedFree(p3->partIndexes, p1);
    default:
      return true;
  }
}

// Bounds of the current elements at the listed indexes (mapped through an order), moved by an
// offset.
bool CQxDoc::BoundsOfLists(Rect16& out, const UndoPayload& list, const UndoPayload* order, Point16 move) const {
  Rect16 acc = EmptyBounds(), r;
  for (uint16_t i : list.drawingIndexes) {
    int k = order ? MapThroughOrder(order->drawingIndexes, i) : i;
    if (k < 0 || k >= content.drawings.count) return false;
    if (GetDrawingBounds(content.drawings.slots[size_t(k)], r)) Grow(acc, Offset(r, move));
  }
  for (uint16_t i : list.controlIndexes) {
    int k = order ? MapThroughOrder(order->controlIndexes, i) : i;
    if (k < 0 || k >= content.controls.count) return false;
    if (GetControlBounds(content.controls.slots[size_t(k)], r)) Grow(acc, Offset(r, move));
  }
  for (uint16_t i : list.partIndexes) {
    int k = order ? MapThroughOrder(order->partIndexes, i) : i;
    if (k < 0 || k >= content.parts.count) return false;
    if (GetPartBounds(content.parts.slots[size_t(k)], r)) Grow(acc, Offset(r, move));
  }
  out = acc;
  return NonEmpty(acc);
}

bool CQxDoc::GetPayloadBounds(Rect16& out, const UndoPayload& copies) const {
  return copies.tag == kPayloadCopies && BoundsOfLists(out, *ListOfCopies(copies), nullptr, {});
}

namespace {
// Bounds of the copied records an entry holds.
bool BoundsOfCopies(Rect16& out, const UndoEntry& e) {
  Rect16 acc = EmptyBounds(), r;
  for (const auto& p : e.p) {
    if (!p || p->tag != kPayloadCopies) continue;
    for (const auto& c : p->drawings)
      if (GetDrawingBounds(c.slot, r)) Grow(acc, r);
    for (const auto& c : p->controls)
      if (GetControlBounds(c.slot, r)) Grow(acc, r);
    for (const auto& c : p->parts)
      if (GetPartBounds(c.slot, r)) Grow(acc, r);
  }
  out = acc;
  return NonEmpty(acc);
}
bool Tagged(const UndoEntry& e, int i, uint32_t tag) { return e.p[size_t(i)] && e.p[size_t(i)]->tag == tag; }
}  // namespace

bool CQxDoc::GetUndoAreaBefore(Rect16& out) const {
  const UndoEntry& e = undo.At(0);
  switch (e.kind) {
    case kUndoAddDrawing:
    case kUndoAddControl:
    case kUndoAddScale:
    case kUndoMove:
    case kUndoExpandTexture:
      return Tagged(e, 0, kPayloadIndexes) && BoundsOfLists(out, *e.p[0], nullptr, {});
    case kUndoAddParts:
    case kUndoAddElements:
    case kUndoPaste:
    case kUndoDuplicate:
      return Tagged(e, 0, kPayloadIndexes) && Tagged(e, 1, kPayloadIndexes) && BoundsOfLists(out, *e.p[1], e.p[0].get(), {});
    case kUndoGroup:
      return Tagged(e, 0, kPayloadIndexes) && Tagged(e, 2, kPayloadIndexes) && BoundsOfLists(out, *e.p[2], e.p[0].get(), {});
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartWriteBack:
    case kUndoReshape:
    case kUndoRotateOrMirror:
      return Tagged(e, 0, kPayloadCopies) && BoundsOfLists(out, *ListOfCopies(*e.p[0]), nullptr, {});
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoUngroup:
      return Tagged(e, 0, kPayloadIndexes) && Tagged(e, 1, kPayloadCopies) &&
             BoundsOfLists(out, *ListOfCopies(*e.p[1]), e.p[0].get(), {});
    default:
      return false;
  }
}

bool CQxDoc::GetUndoAreaAfter(Rect16& out) const {
  const UndoEntry& e = undo.At(0);
  switch (e.kind) {
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoPartWriteBack:
    case kUndoRemoveElements:
    case kUndoDelete:
    case kUndoReshape:
    case kUndoRotateOrMirror:
    case kUndoExpandTexture:
      return BoundsOfCopies(out, e);
    case kUndoMove:
      return Tagged(e, 0, kPayloadIndexes) && BoundsOfLists(out, *e.p[0], nullptr, e.p[0]->offset);
    case kUndoReorder:
      if (!Tagged(e, 0, kPayloadIndexes)) return false;
      out = e.p[0]->box;
      return NonEmpty(out);
    default:
      return false;
  }
}

bool CQxDoc::GetRedoAreaBefore(Rect16& out) const {
  const UndoEntry& e = redo.At(0);
  switch (e.kind) {
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoPartWriteBack:
    case kUndoReshape:
    case kUndoRotateOrMirror:
      return Tagged(e, 0, kPayloadCopies) && BoundsOfLists(out, *ListOfCopies(*e.p[0]), nullptr, {});
    case kUndoRemoveElements:
    case kUndoDelete:
    case kUndoMove:
    case kUndoExpandTexture:
      return Tagged(e, 0, kPayloadIndexes) && BoundsOfLists(out, *e.p[0], nullptr, {});
    default:
      return false;
  }
}

bool CQxDoc::GetRedoAreaAfter(Rect16& out) const {
  const UndoEntry& e = redo.At(0);
  switch (e.kind) {
    case kUndoAddDrawing:
    case kUndoAddControl:
    case kUndoAddParts:
    case kUndoAddElements:
    case kUndoAddScale:
    case kUndoDrawingAttributes:
    case kUndoControlProperties:
    case kUndoPartProperties:
    case kUndoGroupProperties:
    case kUndoPartWriteBack:
    case kUndoPaste:
    case kUndoDuplicate:
    case kUndoReshape:
    case kUndoRotateOrMirror:
    case kUndoGroup:
    case kUndoUngroup:
      return BoundsOfCopies(out, e);
    case kUndoMove:
      return Tagged(e, 0, kPayloadIndexes) && BoundsOfLists(out, *e.p[0], nullptr, e.p[0]->offset);
    case kUndoReorder:
      if (!Tagged(e, 0, kPayloadIndexes)) return false;
      out = e.p[0]->box;
      return NonEmpty(out);
    default:
      return false;
  }
}
