/*
 * Keeps drawings, controls and parts as byte records in three fixed-capacity tables, whose slots 0
 * to count - 1 hold the elements in order, and carries them to and from memory blocks. The shared
 * work is written as templates, which the named functions bind to one family. Records enter a slot
 * as copies through StoreCopy or are moved in by ReadBlock, and the per-element functions pass the
 * slot's bytes on to the record routines. Selection, locking and editing state live in the slot's
 * flags, beside the record, and travel with the slot when a table is reordered.
 */
#include "model/slot_table.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>

#include "model/reports.h"
#include "platform/base/codepage.h"

namespace {

// What differs between the three record families.
struct DrawingKind {
  // Goes into the header in WriteBlock and is handed to DecodeBlockHeader in ReadBlock, so the two
  // sides must use the same value.
  static constexpr uint16_t kBlock = kBlockDrawings;
  static uint32_t Size(RecordView r) { return GetDrawingRecordSize(r); }
  static int Bounds(RecordView r, Rect16& out) { return GetDrawingRecordBounds(r, out); }
  static int Inside(RecordView r, const Rect16& rc) { return IsDrawingRecordInsideRect(r, rc); }
  // The unnamed bool is the blank-names choice, which drawings ignore; it is there so that
  // WriteBlock can call all three kinds alike.
  static void Write(plat::ByteWriter& w, RecordView r, Point16 o, bool) { WriteDrawingRecord(w, r, o); }
  static plat::Result<RecordBytes> Read(plat::ByteReader& r, Point16 o) { return ReadDrawingRecord(r, o); }
};
struct ControlKind {
  static constexpr uint16_t kBlock = kBlockControls;
  static uint32_t Size(RecordView r) { return GetControlRecordSize(r); }
  static int Bounds(RecordView r, Rect16& out) { return GetControlRecordBounds(r, out); }
  static int Inside(RecordView r, const Rect16& rc) { return IsControlRecordInsideRect(r, rc); }
  static void Write(plat::ByteWriter& w, RecordView r, Point16 o, bool blank) {
    WriteControlRecord(w, r, o, blank);
  }
  static plat::Result<RecordBytes> Read(plat::ByteReader& r, Point16 o) { return ReadControlRecord(r, o); }
};
struct PartKind {
  static constexpr uint16_t kBlock = kBlockParts;
  static uint32_t Size(RecordView r) { return GetPartRecordSize(r); }
  static int Bounds(RecordView r, Rect16& out) { return GetPartRecordBounds(r, out); }
  static int Inside(RecordView r, const Rect16& rc) { return IsPartRecordInsideRect(r, rc); }
  static void Write(plat::ByteWriter& w, RecordView r, Point16 o, bool blank) {
    WritePartRecord(w, r, o, blank);
  }
  static plat::Result<RecordBytes> Read(plat::ByteReader& r, Point16 o) { return ReadPartRecord(r, o); }
};

// Stores a copy of rec (its size by type) in a fresh block; the old block is freed first.
template <typename Kind>
int StoreCopy(ElementSlot& slot, RecordView rec) {
  // This also clears the flags, and it happens before rec is read, so rec must not view this
  // slot's own bytes. Callers that may have such a view copy it first, as Duplicate does, or
  // return early, as ReplaceFrom does.
  FreeElementRecord(slot);
  uint32_t size = Kind::Size(rec);
  // A size under 8 is refused. The slot then stays empty with flags 0, because the old record is
  // already gone.
  if (size < 8) return 0;
  try {
    RecordBytes block(size, 0);
    // The block has the size its type asks for, whatever length rec has. If the type asks for 48
    // bytes and rec holds 40, the 40 are copied and the last 8 stay zero; if rec is longer, its
    // tail is left out.
    std::copy_n(rec.begin(), std::min<size_t>(size, rec.size()), block.begin());
    slot.record = std::move(block);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return 0;
  }
  return 1;
}

// Copies the smallest of three lengths: the size by type, the bytes held and the room in the
// buffer. A short buffer gets the front of the record and the result is still 1; 0 means only that
// the slot is empty.
template <typename Kind>
int CopyOut(const ElementSlot& slot, RecordSpan buffer) {
  if (!slot.Used()) return 0;
  size_t n = std::min<size_t>(Kind::Size(slot.record), std::min(slot.record.size(), buffer.size()));
  std::copy_n(slot.record.begin(), n, buffer.begin());
  return 1;
}

// Puts a new record into a slot that keeps its flags, so a selected element stays selected after
// an edit.
template <typename Kind>
int Replace(ElementSlot& slot, RecordView rec) {
  uint32_t size = Kind::Size(rec);
  // With an equal size the bytes are overwritten where they are, so spans taken on the record stay
  // valid. Any other size goes through StoreCopy, which allocates a new block and ends the
  // validity of earlier spans.
  if (slot.Used() && size == slot.record.size()) {
    std::copy_n(rec.begin(), std::min<size_t>(size, rec.size()), slot.record.begin());
    return 1;
  }
  // StoreCopy zeroes the flags, so they are saved around it. They are put back on failure too,
  // when the slot no longer has a record.
  uint16_t flags = slot.flags;
  int ok = StoreCopy<Kind>(slot, rec);
  slot.flags = flags;
  return ok;
}

template <typename Kind>
int ReplaceFrom(ElementSlot& slot, ElementSlot& source) {
  if (!source.Used()) return 0;
  // Replacing a slot by itself changes nothing and counts as done; the return also keeps StoreCopy
  // from freeing the record it is about to read.
  if (&slot == &source) return 1;
  LockElementRecord(source);
  int ok = Replace<Kind>(slot, source.record);
  UnlockElementRecord(source);
  return ok;
}

template <typename Kind>
int Duplicate(const ElementSlot& slot, ElementSlot& target) {
  if (!slot.Used()) return 0;
  // The local copy lets target be the same slot, since StoreCopy frees the target first. The
  // duplicate starts with flags 0, so it is neither selected nor locked.
  RecordBytes copy = slot.record;
  return StoreCopy<Kind>(target, copy);
}

template <typename Slot>
void ClearSlot(Slot& s) {
  // Resets the whole slot to its initial value, where FreeElementRecord resets only the record and
  // the flags.
  s = Slot{};
}

// Returns the new element's index, -1 when the record cannot be stored and 0 when the table is
// full.
template <typename Kind, typename Table>
int Append(Table& t, RecordView rec) {
  if (t.count >= Table::kCapacity) return 0;
  auto& slot = t.slots[size_t(t.count)];
  ClearSlot(slot);
  if (!StoreCopy<Kind>(slot, rec)) return -1;
  // The count grows only after the record is stored, so a failed append leaves an empty slot
  // behind the last element and the table as it was.
  return t.count++;
}

template <typename Kind, typename Table>
int Insert(Table& t, int index, RecordView rec) {
  // An index equal to count is allowed and inserts at the end. The capacity test also guarantees
  // that the slot at count exists, which the rotation below needs.
  if (t.count >= Table::kCapacity || index < 0 || index > t.count) return 0;
  auto first = t.slots.begin() + index;
  // Turns the unused slot at count into a gap at index and shifts the rest up by one. With count 3
  // and index 1, A B C _ becomes A _ B C. Whole slots move, so each element keeps its flags.
  std::rotate(first, t.slots.begin() + t.count, t.slots.begin() + t.count + 1);
  ClearSlot(*first);
  if (!StoreCopy<Kind>(*first, rec)) {
    // Rotates the other way to close the gap again: A _ B C goes back to A B C _, and count has
    // not changed yet.
    std::rotate(first, first + 1, t.slots.begin() + t.count + 1);
    return 0;
  }
  ++t.count;
  return 1;
}

template <typename Kind, typename Table, typename Slot>
int InsertFrom(Table& t, int index, Slot& source) {
  if (!source.Used()) return 0;
  // The source may be a slot of this table, which the insert shifts: copy it out first.
  LockElementRecord(source);
  RecordBytes copy = source.record;
  UnlockElementRecord(source);
  return Insert<Kind>(t, index, copy);
}

template <typename Table>
int Remove(Table& t, int index) {
  if (index < 0 || index >= t.count) return 0;
  auto first = t.slots.begin() + index;
  // The slot is emptied first and then rotated to the end of the used range, so it becomes the
  // unused slot just past the new count. Removing index 0 from A B C gives B C _, and the later
  // elements each drop by one index.
  ClearSlot(*first);
  std::rotate(first, first + 1, t.slots.begin() + t.count);
  --t.count;
  return 1;
}

template <typename Table>
int Swap(Table& t, int a, int b) {
  // The limit is the capacity and not the count, so the slots past the last element are accepted
  // as well.
  if (a < 0 || b < 0 || a >= Table::kCapacity || b >= Table::kCapacity) return 0;
  std::swap(t.slots[size_t(a)], t.slots[size_t(b)]);
  return 1;
}

template <typename Table>
int RemoveSelected(Table& t) {
  // Runs from the end because Remove shifts the later elements down; going up, the element after a
  // removed one would be skipped.
  for (int i = t.count - 1; i >= 0; --i)
    if (t.slots[size_t(i)].flags & kSlotSelected) Remove(t, i);
  return 1;
}

template <typename Table>
void Clear(Table& t) {
  for (int i = 0; i < t.count && i < Table::kCapacity; ++i) FreeElementRecord(t.slots[size_t(i)]);
  t.count = 0;
}

// Returns the index of the first element that is not inside rc, or -1 when none is, which includes
// an empty table.
template <typename Kind, typename Table>
int FindOutside(const Table& t, const Rect16& rc) {
  for (int i = 0; i < t.count; ++i)
    if (!Kind::Inside(t.slots[size_t(i)].record, rc)) return i;
  return -1;
}

template <typename Table, typename Pred>
int CountIf(const Table& t, Pred pred) {
  int n = 0;
  for (int i = 0; i < t.count; ++i)
    if (pred(t.slots[size_t(i)])) ++n;
  return n;
}

template <typename Kind, typename Table>
int BoundsByFlags(const Table& t, Rect16& out, uint16_t mask) {
  // The output is set even if nothing is found, so the caller must look at the result before using
  // the rectangle.
  out = EmptyBounds16();
  int found = 0;
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    Rect16 b;
    // One common bit with the mask is enough. Elements whose bounds cannot be had are passed over
    // and do not count as found.
    if ((s.flags & mask) && Kind::Bounds(s.record, b)) {
      out = UnionRect16(out, b);
      found = 1;
    }
  }
  return found;
}

// Gives the bytes of a block holding the elements that pred accepts, header included. If it
// accepts none, the result is the header's size alone.
template <typename Kind, typename Table, typename Pred>
uint32_t StoredSize(const Table& t, Pred pred) {
  uint32_t size = BlockHeader::kSize;
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if (pred(s)) size += Kind::Size(s.record);
  }
  return size;
}

const auto kAll = [](const ElementSlot&) { return true; };
const auto kSelected = [](const ElementSlot& s) { return (s.flags & kSlotSelected) != 0; };

// Runs pred over the table three times, for the size, the count and the records, so it must give
// the same answer each time. A predicate with changing state would make the header disagree with
// the body.
template <typename Kind, typename Table, typename Pred>
size_t WriteBlock(plat::ByteWriter& w, const Table& t, Point16 origin, bool blankNames, Pred pred) {
  size_t start = w.size();
  uint32_t size = StoredSize<Kind>(t, pred);
  BlockHeader h;
  // The body length is worked out from Kind::Size before a record is written. Kind::Write must
  // therefore produce just as many bytes, since ReadBlock refuses a body with bytes left over.
  h.Set(Kind::kBlock, 0, size - BlockHeader::kSize, uint16_t(CountIf(t, pred)), 0);
  EncodeBlockHeader(w, h);
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if (pred(s)) Kind::Write(w, s.record, origin, blankNames);
  }
  // Counts from start, so the writer may already hold other data, such as an earlier block.
  return w.size() - start;
}

void RenameNotice(const std::string& from, const std::string& to) {
  ReportInfoText("Because name was reused, rename " + from + " to " + to);
}

// Reads one element block into the table. checkName is called for each record stored in a slot
// before the count grows.
template <typename Kind, typename Table, typename NameCheck>
size_t ReadBlock(plat::ByteReader& r, Table& t, Point16 origin, bool overflowMessage, NameCheck checkName) {
  auto head = DecodeBlockHeader(r, Kind::kBlock);
  if (!head) return 0;
  // A count that even an empty table could not hold makes the whole block invalid. A count that is
  // too large only because of the elements already present is handled below.
  if (head->count > Table::kCapacity) return 0;
  // This is a warning and not a failure. With two free slots and five records in the block, two
  // are stored, three are dropped and the full block size is returned.
  if (t.count + head->count > Table::kCapacity && overflowMessage) ReportWarning(kMsgE206);
  // The records are read through a reader limited to the body, which is what makes the check for
  // left-over bytes after the loop possible.
  plat::ByteReader body(r.view(head->bodySize));
  for (int k = 0; k < head->count; ++k) {
    auto rec = Kind::Read(body, origin);
    // Returns 0 in the middle of the block; records stored before the bad one stay in the table
    // and in its count.
    if (!rec) return 0;
    if (t.count >= Table::kCapacity) continue;  // read past and dropped
    auto& slot = t.slots[size_t(t.count)];
    ClearSlot(slot);
    slot.record = std::move(*rec);
    // The record lies at index count, just outside the range the name searches cover, so it cannot
    // clash with itself. Raising the count first would make each name look taken.
    checkName(slot);
    ++t.count;
  }
  // The records must fill the body exactly.
  if (body.remaining() != 0) return 0;
  // The size counts the records that were dropped too, so 0 is left to mean failure.
  return BlockHeader::kSize + head->bodySize;
}

}  // namespace

// ---- Slots ----

ElementSlot* GetElementSlot(DrawingTable& t, int index) {
  // Accepts indexes up to the capacity, so a slot past the last element can be fetched; anything
  // else gives null.
  return index >= 0 && index < DrawingTable::kCapacity ? &t.slots[size_t(index)] : nullptr;
}
ElementSlot* GetElementSlot(ControlTable& t, int index) {
  return index >= 0 && index < ControlTable::kCapacity ? &t.slots[size_t(index)] : nullptr;
}
PartSlot* GetPartSlot(PartTable& t, int index) {
  return index >= 0 && index < PartTable::kCapacity ? &t.slots[size_t(index)] : nullptr;
}

// The span views the record's own bytes and holds until the record is freed or replaced by one of
// another size. The lock is a flag for callers to look at; nothing here refuses to change a locked
// slot.
RecordSpan LockElementRecord(ElementSlot& slot) {
  slot.flags |= kSlotLocked;
  return slot.record;
}

// Returns whether the slot was locked. The lock is one bit and not a counter, so a single call
// ends it however often it was set.
int UnlockElementRecord(ElementSlot& slot) {
  int was = (slot.flags & kSlotLocked) != 0;
  slot.flags &= uint16_t(~kSlotLocked);
  return was;
}

void FreeElementRecord(ElementSlot& slot) {
  // Swapping with an empty temporary gives the memory back at once; clear() would be allowed to
  // keep the buffer.
  RecordBytes().swap(slot.record);
  slot.flags = 0;
}

uint16_t GetElementType(const ElementSlot& slot) { return RecType(slot.record); }

int CopyDrawingRecord(ElementSlot& s, RecordView r) { return StoreCopy<DrawingKind>(s, r); }
int CopyControlRecord(ElementSlot& s, RecordView r) { return StoreCopy<ControlKind>(s, r); }
int CopyPartRecord(PartSlot& s, RecordView r) { return StoreCopy<PartKind>(s, r); }
int CopyDrawingRecordOut(const ElementSlot& s, RecordSpan b) { return CopyOut<DrawingKind>(s, b); }
int CopyControlRecordOut(const ElementSlot& s, RecordSpan b) { return CopyOut<ControlKind>(s, b); }
int CopyPartRecordOut(const PartSlot& s, RecordSpan b) { return CopyOut<PartKind>(s, b); }
int ReplaceDrawingRecord(ElementSlot& s, RecordView r) { return Replace<DrawingKind>(s, r); }
int ReplaceControlRecord(ElementSlot& s, RecordView r) { return Replace<ControlKind>(s, r); }
int ReplacePartRecord(PartSlot& s, RecordView r) { return Replace<PartKind>(s, r); }
int ReplaceDrawingFromSlot(ElementSlot& s, ElementSlot& src) { return ReplaceFrom<DrawingKind>(s, src); }
int ReplaceControlFromSlot(ElementSlot& s, ElementSlot& src) { return ReplaceFrom<ControlKind>(s, src); }
int ReplacePartFromSlot(PartSlot& s, PartSlot& src) { return ReplaceFrom<PartKind>(s, src); }
int DuplicateDrawingSlot(const ElementSlot& s, ElementSlot& t) { return Duplicate<DrawingKind>(s, t); }
int DuplicateControlSlot(const ElementSlot& s, ElementSlot& t) { return Duplicate<ControlKind>(s, t); }
int DuplicatePartSlot(const PartSlot& s, PartSlot& t) { return Duplicate<PartKind>(s, t); }
// The size follows from the record's contents, as in the block functions, and not from the length
// of the buffer.
uint32_t GetDrawingSlotSize(const ElementSlot& s) { return GetDrawingRecordSize(s.record); }
uint32_t GetControlByteSize(const ElementSlot& s) { return GetControlRecordSize(s.record); }
uint32_t GetPartByteSize(const PartSlot& s) { return GetPartRecordSize(s.record); }

// ---- Per-element slot forms ----

int GetDrawingBounds(const ElementSlot& s, Rect16& out) { return GetDrawingRecordBounds(s.record, out); }
int GetDrawingHandles(const ElementSlot& s, HandleMark* out, int n) {
  // The flags are passed along because the state they hold is kept in the slot and cannot be read
  // from the record.
  return GetDrawingRecordHandles(s.record, s.flags, out, n);
}
uint16_t GetDrawingSelectFlag(const ElementSlot& s) { return GetDrawingTypeSelectFlag(RecType(s.record)); }
int HitTestDrawing(const ElementSlot& s, const PickPoint& p) { return HitTestDrawingRecord(s.record, p); }
int IsDrawingInsideRect(const ElementSlot& s, const Rect16& rc) { return IsDrawingRecordInsideRect(s.record, rc); }
int MoveDrawing(ElementSlot& s, Point16 off) { return MoveDrawingRecord(s.record, off); }
int GetControlBounds(const ElementSlot& s, Rect16& out) { return GetControlRecordBounds(s.record, out); }
int GetControlHandles(const ElementSlot& s, HandleMark* out, int n) {
  return GetControlRecordHandles(s.record, s.flags, out, n);
}
uint16_t GetControlSelectFlag(const ElementSlot& s) { return GetControlTypeSelectFlag(RecType(s.record)); }
int HitTestControl(const ElementSlot& s, const PickPoint& p) { return HitTestControlRecord(s.record, p); }
int IsControlInsideRect(const ElementSlot& s, const Rect16& rc) { return IsControlRecordInsideRect(s.record, rc); }
int MoveControl(ElementSlot& s, Point16 off) { return MoveControlRecord(s.record, off); }
int IsSwitchControl(const ElementSlot& s) { return IsSwitchType(RecType(s.record)); }
int IsControlOperationEnabled(const ElementSlot& s) { return IsControlRecordOperationEnabled(s.record); }
std::string GetControlName(const ElementSlot& s) { return GetControlRecordName(s.record); }
// Stores the name without looking for duplicates, since a slot does not know its table; callers
// that need a unique name check with FindControlByName first.
int SetControlName(ElementSlot& s, std::string_view name) {
  SetControlRecordName(s.record, name);
  return 1;
}
int GetPartBounds(const PartSlot& s, Rect16& out) { return GetPartRecordBounds(s.record, out); }
// Takes no room count, unlike the drawing and control forms, so out must have space for all the
// marks a part can give.
int GetPartHandles(const PartSlot& s, HandleMark* out) { return GetPartRecordHandles(s.record, out); }
int HitTestPart(const PartSlot& s, const PickPoint& p) { return HitTestPartRecord(s.record, p); }
int IsPartInsideRect(const PartSlot& s, const Rect16& rc) { return IsPartRecordInsideRect(s.record, rc); }
int MovePart(PartSlot& s, Point16 off) { return MovePartRecord(s.record, off); }
std::string GetPartName(const PartSlot& s) { return GetPartRecordName(s.record); }

int GetDrawingPoints(const ElementSlot& s, Point16* out, int n) { return GetDrawingRecordPoints(s.record, out, n); }
int ResizeDrawing(ElementSlot& s, const Rect16& nb, const Rect16& ob, uint16_t h, int pin) {
  return ResizeDrawingRecord(s.record, nb, ob, h, pin);
}
int MoveDrawingPoint(ElementSlot& s, int i, Point16 off) { return MoveDrawingRecordPoint(s.record, i, off); }
int RotateDrawing(ElementSlot& s, Point16 c, int turns) { return RotateDrawingRecord(s.record, c, turns); }
int MirrorDrawing(ElementSlot& s, int16_t c, int axis) { return MirrorDrawingRecord(s.record, c, axis); }
int ConvertDrawingSlotColors(ElementSlot& s, int depth) { return ConvertDrawingRecordColors(s.record, depth); }
int GetControlSlotExtent(const ElementSlot& s, Rect16& out) { return GetControlExtent(s.record, out); }
int GetControlPoints(const ElementSlot& s, Point16* out, int n) { return GetControlRecordPoints(s.record, out, n); }
int ResizeControl(ElementSlot& s, const Rect16& nb, const Rect16& ob, uint16_t h, int pin, int u) {
  return ResizeControlRecord(s.record, nb, ob, h, pin, u);
}
int MoveControlPoint(ElementSlot& s, int i, Point16 off) { return MoveControlRecordPoint(s.record, i, off); }
int IsControlRepeated(const ElementSlot& s) { return IsControlRecordRepeated(s.record); }
int ConvertControlSlotColors(ElementSlot& s, int depth) { return ConvertControlRecordColors(s.record, depth); }
int SwitchAreasOverlap(const ElementSlot& s, RecordView other) { return SwitchRecordsOverlap(s.record, other); }
int GetPartPoints(const PartSlot& s, Point16* out, int n) { return GetPartRecordPoints(s.record, out, n); }
int HitTestPartName(const PartSlot& s, const PickPoint& p) { return HitTestPartRecordName(s.record, p); }

namespace {
// Hands back the old value so that a caller can restore it later. The setters below for type,
// status, removability, group and member count go through here.
uint16_t SwapWord(PartSlot& s, size_t off, uint16_t v) {
  uint16_t old = RecU16(s.record, off);
  SetRecU16(s.record, off, v);
  return old;
}
}  // namespace

uint16_t GetPartType(const PartSlot& s) { return RecType(s.record); }
// Changes only the type word at offset 0; the record keeps its length and its other bytes.
uint16_t SetPartType(PartSlot& s, uint16_t type) { return SwapWord(s, 0, type); }
std::string SetPartName(PartSlot& s, std::string_view name) {
  // The old name has to be read before the next call overwrites it.
  std::string old = GetPartRecordName(s.record);
  SetPartRecordName(s.record, name);
  return old;
}
uint16_t GetPartStatus(const PartSlot& s) { return RecU16(s.record, kPartStatus); }
uint16_t SetPartStatus(PartSlot& s, uint16_t v) { return SwapWord(s, kPartStatus, v); }
uint16_t IsPartRemovable(const PartSlot& s) { return RecU16(s.record, kPartRemovable); }
uint16_t SetPartRemovable(PartSlot& s, uint16_t v) { return SwapWord(s, kPartRemovable, v); }
uint16_t GetPartGroupNumber(const PartSlot& s) { return RecU16(s.record, kPartGroup); }
uint16_t SetPartGroupNumber(PartSlot& s, uint16_t v) { return SwapWord(s, kPartGroup, v); }
uint16_t SetGroupMemberCount(PartSlot& s, uint16_t v) { return SwapWord(s, kPartMemberCount, v); }
std::string GetPartComment(const PartSlot& s) { return GetPartRecordComment(s.record); }
void SetPartColorDepth(PartSlot& s, uint16_t depth) { SetPartRecordColorDepth(s.record, depth); }
int IsPartAligned(const PartSlot& s) { return IsPartRecordAligned(s.record); }
int GetPartHead(const PartSlot& s, std::span<uint8_t, 40> out) {
  // A record shorter than 40 bytes gives 0 and leaves out untouched.
  if (s.record.size() < 40) return 0;
  std::copy_n(s.record.begin(), 40, out.begin());
  return 1;
}

// ---- Tables ----

int AppendDrawing(DrawingTable& t, RecordView r) { return Append<DrawingKind>(t, r); }
int AppendControl(ControlTable& t, RecordView r) { return Append<ControlKind>(t, r); }
int AppendPart(PartTable& t, RecordView r) { return Append<PartKind>(t, r); }
int InsertDrawing(DrawingTable& t, int i, RecordView r) { return Insert<DrawingKind>(t, i, r); }
int InsertControl(ControlTable& t, int i, RecordView r) { return Insert<ControlKind>(t, i, r); }
int InsertPart(PartTable& t, int i, RecordView r) { return Insert<PartKind>(t, i, r); }
int InsertDrawingFromSlot(DrawingTable& t, int i, ElementSlot& s) { return InsertFrom<DrawingKind>(t, i, s); }
int InsertControlFromSlot(ControlTable& t, int i, ElementSlot& s) { return InsertFrom<ControlKind>(t, i, s); }
int InsertPartFromSlot(PartTable& t, int i, PartSlot& s) { return InsertFrom<PartKind>(t, i, s); }
int RemoveDrawing(DrawingTable& t, int i) { return Remove(t, i); }
int RemoveControl(ControlTable& t, int i) { return Remove(t, i); }
int RemovePart(PartTable& t, int i) { return Remove(t, i); }
int SwapDrawingSlots(DrawingTable& t, int a, int b) { return Swap(t, a, b); }
int SwapControlSlots(ControlTable& t, int a, int b) { return Swap(t, a, b); }
int SwapPartSlots(PartTable& t, int a, int b) { return Swap(t, a, b); }
int RemoveSelectedDrawings(DrawingTable& t) { return RemoveSelected(t); }
int RemoveSelectedControls(ControlTable& t) { return RemoveSelected(t); }

// Works like RemoveSelected, except that a part being edited is kept. Each such part raises its
// own warning, and the result is 1 even if some were kept.
int RemoveSelectedParts(PartTable& t) {
  for (int i = t.count - 1; i >= 0; --i) {
    const auto& s = t.slots[size_t(i)];
    if (!(s.flags & kSlotSelected)) continue;
    if (s.flags & kSlotBeingEdited)
      ReportWarning(kMsgE229);
    else
      Remove(t, i);
  }
  return 1;
}

void ClearDrawingTable(DrawingTable& t) { Clear(t); }
void ClearControlTable(ControlTable& t) { Clear(t); }
// Frees parts that are being edited as well, without the warning that RemoveSelectedParts gives.
void ClearPartTable(PartTable& t) {
  for (int i = 0; i < t.count && i < PartTable::kCapacity; ++i) FreeElementRecord(t.slots[size_t(i)]);
  t.count = 0;
}

void MoveAllDrawings(DrawingTable& t, Point16 off) {
  for (int i = 0; i < t.count; ++i) MoveDrawing(t.slots[size_t(i)], off);
}
void MoveAllControls(ControlTable& t, Point16 off) {
  for (int i = 0; i < t.count; ++i) MoveControl(t.slots[size_t(i)], off);
}
void ConvertDrawingColors(DrawingTable& t, int depth) {
  for (int i = 0; i < t.count; ++i) ConvertDrawingRecordColors(t.slots[size_t(i)].record, depth);
}
void ConvertControlColors(ControlTable& t, int depth) {
  for (int i = 0; i < t.count; ++i) ConvertControlRecordColors(t.slots[size_t(i)].record, depth);
}

int FindDrawingOutsideRect(const DrawingTable& t, const Rect16& rc) { return FindOutside<DrawingKind>(t, rc); }
int FindControlOutsideRect(const ControlTable& t, const Rect16& rc) { return FindOutside<ControlKind>(t, rc); }
int FindPartOutsideRect(const PartTable& t, const Rect16& rc) { return FindOutside<PartKind>(t, rc); }
int CountSelectedDrawings(const DrawingTable& t) { return CountIf(t, kSelected); }
int CountSelectedControls(const ControlTable& t) { return CountIf(t, kSelected); }
int CountSelectedParts(const PartTable& t) { return CountIf(t, kSelected); }
int CountControlsInsideRect(const ControlTable& t, const Rect16& rc) {
  // The lambda holds rc by reference, which is fine because CountIf uses it only during this call.
  return CountIf(t, [&](const ElementSlot& s) { return ControlKind::Inside(s.record, rc) != 0; });
}
int CountPartsInsideRect(const PartTable& t, const Rect16& rc) {
  return CountIf(t, [&](const ElementSlot& s) { return PartKind::Inside(s.record, rc) != 0; });
}
int GetDrawingsBoundsByFlags(const DrawingTable& t, Rect16& o, uint16_t m) { return BoundsByFlags<DrawingKind>(t, o, m); }
int GetControlsBoundsByFlags(const ControlTable& t, Rect16& o, uint16_t m) { return BoundsByFlags<ControlKind>(t, o, m); }
int GetPartsBoundsByFlags(const PartTable& t, Rect16& o, uint16_t m) { return BoundsByFlags<PartKind>(t, o, m); }
int GetSelectedDrawingsBounds(const DrawingTable& t, Rect16& o) { return GetDrawingsBoundsByFlags(t, o, kSlotSelected); }
int GetSelectedControlsBounds(const ControlTable& t, Rect16& o) { return GetControlsBoundsByFlags(t, o, kSlotSelected); }
int GetSelectedPartsBounds(const PartTable& t, Rect16& o) { return GetPartsBoundsByFlags(t, o, kSlotSelected); }
uint32_t GetDrawingTableStoredSize(const DrawingTable& t) { return StoredSize<DrawingKind>(t, kAll); }
uint32_t GetControlTableStoredSize(const ControlTable& t) { return StoredSize<ControlKind>(t, kAll); }
uint32_t GetSelectedDrawingsStoredSize(const DrawingTable& t) { return StoredSize<DrawingKind>(t, kSelected); }
uint32_t GetSelectedControlsStoredSize(const ControlTable& t) { return StoredSize<ControlKind>(t, kSelected); }
uint32_t GetSelectedPartsStoredSize(const PartTable& t) { return StoredSize<PartKind>(t, kSelected); }
uint32_t GetControlsInRectStoredSize(const ControlTable& t, const Rect16& rc) {
  // The same test as in WriteControlsInRectToMemory, so this is the size that function puts in its
  // header for an unchanged table and rectangle.
  return StoredSize<ControlKind>(t, [&](const ElementSlot& s) { return ControlKind::Inside(s.record, rc) != 0; });
}
uint32_t GetPartsInRectStoredSize(const PartTable& t, const Rect16& rc) {
  return StoredSize<PartKind>(t, [&](const ElementSlot& s) { return PartKind::Inside(s.record, rc) != 0; });
}

// ---- Names ----

int FindControlByName(const ControlTable& t, std::string_view name) {
  // The result is a yes or no, not an index. Case is ignored, and controls being edited are
  // skipped, so a control under edit can keep its own name without being reported as a duplicate.
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if (!(s.flags & kSlotBeingEdited) && plat::EqualsNoCase(GetControlRecordName(s.record), name)) return 1;
  }
  return 0;
}

// Tries the type's letters with 000, 001 and so on and returns the first name not found. With
// letters X and both X000 and X001 in use, the result is X002. A type without letters gives no
// name.
std::optional<std::string> MakeUniqueControlName(const ControlTable& t, uint16_t type) {
  const char* letters = GetControlTypeLetters(type);
  if (!letters) return std::nullopt;
  // There are as many numbers to try as slots in the table, so while a slot is free the controls
  // cannot use up all of them.
  for (int k = 0; k < ControlTable::kCapacity; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d", letters, k);
    if (!FindControlByName(t, name)) return std::string(name);
  }
  return std::nullopt;
}

// Only the table's side is tested for being a switch; the caller must pass a switch record. Slots
// being edited are skipped, so the old place of a switch being moved does not block its new one.
int SwitchOverlapsOthers(const ControlTable& t, RecordView rec) {
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if (!(s.flags & kSlotBeingEdited) && IsSwitchType(RecType(s.record)) && SwitchRecordsOverlap(rec, s.record))
      return 1;
  }
  return 0;
}

// Here switches being edited count too, unlike in SwitchOverlapsOthers.
int HasSwitchInRect(const ControlTable& t, const Rect16& rc) {
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if (IsSwitchType(RecType(s.record)) && IsControlRecordInsideRect(s.record, rc)) return 1;
  }
  return 0;
}

// The caller decides whether parts being edited count: leave them out to check a name typed for
// the edited part, include them when picking a name nobody has.
int FindPartByName(const PartTable& t, std::string_view name, bool includeEdited) {
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if ((includeEdited || !(s.flags & kSlotBeingEdited)) &&
        plat::EqualsNoCase(GetPartRecordName(s.record), name))
      return 1;
  }
  return 0;
}

std::optional<std::string> MakeUniquePartName(const PartTable& t, uint16_t type) {
  // A group head is numbered GR000 to GR999 and other types B000 to B999. If B000 and B001 exist,
  // a plain part gets B002; with all 1000 in use there is no result.
  const char* pattern = type == kPartGroupHead ? "GR%03d" : "B%03d";
  for (int k = 0; k < 1000; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, pattern, k);
    // Passing true keeps the names of parts being edited out of the choice.
    if (!FindPartByName(t, name, true)) return std::string(name);
  }
  return std::nullopt;
}

int IsGroupNumberUsed(const PartTable& t, uint16_t group) {
  for (int i = 0; i < t.count; ++i)
    if (RecU16(t.slots[size_t(i)].record, kPartGroup) == group) return 1;
  return 0;
}

// Returns the lowest unused number from 1 to 1000, or 0 when there is none, which is why the
// search starts at 1. The number in avoid is passed over even if no part has it: with 1 and 2 used
// and avoid 3, the result is 4.
uint16_t GetFreeGroupNumber(const PartTable& t, uint16_t avoid) {
  for (uint16_t g = 1; g <= 1000; ++g)
    if (g != avoid && !IsGroupNumberUsed(t, g)) return g;
  return 0;
}

int OverlapsFixedPart(const PartTable& t, RecordView rec) {
  // The check concerns only parts whose removable word is 0. A record with any other value may lie
  // over anything, and such parts in the table are ignored below.
  if (RecU16(rec, kPartRemovable) != 0) return 0;
  Rect16 box = RecRect(rec, kPartBox);
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    if (RecU16(s.record, kPartRemovable) == 0 && RectsOverlap16(RecRect(s.record, kPartBox), box)) return 1;
  }
  return 0;
}

// ---- Blocks ----

size_t WriteDrawingTableToMemory(plat::ByteWriter& w, const DrawingTable& t, Point16 o) {
  return WriteBlock<DrawingKind>(w, t, o, false, kAll);
}
size_t WriteSelectedDrawingsToMemory(plat::ByteWriter& w, const DrawingTable& t, Point16 o) {
  return WriteBlock<DrawingKind>(w, t, o, false, kSelected);
}
size_t WriteControlTableToMemory(plat::ByteWriter& w, const ControlTable& t, Point16 o) {
  return WriteBlock<ControlKind>(w, t, o, false, kAll);
}
size_t WriteSelectedControlsToMemory(plat::ByteWriter& w, const ControlTable& t, Point16 o, bool blank) {
  return WriteBlock<ControlKind>(w, t, o, blank, kSelected);
}
size_t WriteControlsInRectToMemory(plat::ByteWriter& w, const ControlTable& t, const Rect16& rc, Point16 o) {
  // The rectangle picks the controls by their position in the table; the origin o only goes to the
  // record writer and plays no part in the choice.
  return WriteBlock<ControlKind>(w, t, o, false,
                                 [&](const ElementSlot& s) { return ControlKind::Inside(s.record, rc) != 0; });
}
size_t WritePartTableToMemory(plat::ByteWriter& w, const PartTable& t, Point16 o) {
  return WriteBlock<PartKind>(w, t, o, false, kAll);
}
size_t WritePartsInRectToMemory(plat::ByteWriter& w, const PartTable& t, const Rect16& rc, Point16 o) {
  return WriteBlock<PartKind>(w, t, o, false,
                              [&](const ElementSlot& s) { return PartKind::Inside(s.record, rc) != 0; });
}
size_t WriteSelectedPartsToMemory(plat::ByteWriter& w, const PartTable& t, Point16 o, bool blank) {
  return WriteBlock<PartKind>(w, t, o, blank, kSelected);
}

size_t ReadDrawingTableFromMemory(plat::ByteReader& r, DrawingTable& t, Point16 o, bool overflowMessage) {
  // Drawings have no name to check, so the callback is empty. The overflow warning is the caller's
  // choice here, while controls and parts ask for it themselves.
  return ReadBlock<DrawingKind>(r, t, o, overflowMessage, [](ElementSlot&) {});
}

size_t ReadControlTableFromMemory(plat::ByteReader& r, ControlTable& t, Point16 o, BlockSource source) {
  // The names in use so far, upper-cased, so that each name read is checked in constant time:
  // the controls already in the table (as FindControlByName counts them) and those read before it.
  std::unordered_set<std::string> used;
  for (int i = 0; i < t.count; ++i) {
    const auto& s = t.slots[size_t(i)];
    // The exception matches FindControlByName, so a name held only by a control being edited still
    // counts as free.
    if (!(s.flags & kSlotBeingEdited)) used.insert(plat::UpperCase(GetControlRecordName(s.record)));
  }
  // The first free name of the type's letters and a three-digit number, as MakeUniqueControlName.
  auto freshName = [&](uint16_t type) -> std::optional<std::string> {
    const char* letters = GetControlTypeLetters(type);
    if (!letters) return std::nullopt;
    for (int k = 0; k < ControlTable::kCapacity; ++k) {
      char candidate[16];
      std::snprintf(candidate, sizeof candidate, "%s%03d", letters, k);
      // The set holds upper-cased names, so the candidate must be upper-cased for the lookup too;
      // the name itself is returned with the letters as they are.
      if (!used.count(plat::UpperCase(candidate))) return std::string(candidate);
    }
    return std::nullopt;
  };
  return ReadBlock<ControlKind>(r, t, o, true, [&](ElementSlot& slot) {
    std::string name = GetControlRecordName(slot.record);
    if (name.empty()) {
      // A nameless control gets a name only when the block comes from memory; from another source
      // it stays nameless. No notice is shown, as nothing was renamed.
      if (source == BlockSource::Memory)
        if (auto fresh = freshName(RecType(slot.record))) SetControlRecordName(slot.record, *fresh);
    } else if (used.count(plat::UpperCase(name))) {
      // If the table has X000 and the block brings x000, the new control becomes X001, provided
      // that is free, and the user is told. When no name is left, the duplicate is kept.
      if (auto fresh = freshName(RecType(slot.record))) {
        SetControlRecordName(slot.record, *fresh);
        RenameNotice(name, *fresh);
      }
    }
    // The name is read back from the record, so the set holds what was really stored. Without this
    // step two equal names inside the same block would not be noticed.
    used.insert(plat::UpperCase(GetControlRecordName(slot.record)));
  });
}

size_t ReadPartTableFromMemory(plat::ByteReader& r, PartTable& t, Point16 o) {
  // Searches the table itself for each name instead of keeping a set. Parts read earlier from the
  // block are already counted in the table, so duplicates within the block are found as well.
  return ReadBlock<PartKind>(r, t, o, true, [&](ElementSlot& slot) {
    std::string name = GetPartRecordName(slot.record);
    if (name.empty()) {
      // A nameless part is named whatever the block's source, and silently. The type decides the
      // prefix, so a nameless group head becomes GR000 if that is free.
      if (auto fresh = MakeUniquePartName(t, RecType(slot.record))) SetPartRecordName(slot.record, *fresh);
      return;
    }
    // Parts being edited count as owners of their names here, unlike the controls in
    // ReadControlTableFromMemory.
    if (FindPartByName(t, name, true)) {
      if (auto fresh = MakeUniquePartName(t, RecType(slot.record))) {
        SetPartRecordName(slot.record, *fresh);
        RenameNotice(name, *fresh);
      }
    }
  });
}
