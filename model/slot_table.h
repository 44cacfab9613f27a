/*
 * Declares the slot tables and the free functions that work on them at three levels: a single
 * slot, a whole table, and a block in memory. Drawings, controls and parts run in parallel, with
 * near-identical function sets that differ where a family has extra data. Record bytes come in as
 * a view, are held by a slot as its own bytes, and leave through a caller's buffer or a block
 * writer. Flags live in the slot beside the record, so selection, hiding and locking are kept
 * apart from the record's bytes.
 */
#pragma once
// Element slot tables: the drawings, controls and arrangement parts of a screen, library part,
// texture or group of parts. A table is a fixed array of slots and a count; each used slot owns
// one record and a flag word. Slot order is drawing order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/block_header.h"
#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/geometry.h"
#include "model/part_record.h"
#include "model/record_access.h"

// Slot flag bits.
enum : uint16_t {
  kSlotBeingEdited = 0x0001,
  kSlotSelectedBox = 0x0004,
  kSlotSelectedPoints = 0x0008,
  // Both selection bits together: 0x0004 | 0x0008 = 0x000C. A nonzero result of flags &
  // kSlotSelected means at least one of them is set; testing for equality would demand both.
  kSlotSelected = 0x000C,
  kSlotHidden = 0x0040,
  // A single bit and not a counter, so locks do not nest: after two locks, one unlock already
  // clears it.
  kSlotLocked = 0x0080,
};

// One slot: a flag word and the record it owns (empty when the slot is free).
struct ElementSlot {
  uint16_t flags = 0;
  // Being empty is what marks the slot free, so a used slot has to hold at least one byte.
  RecordBytes record;
  // Looks at the record alone; flag bits left in a slot do not make it used.
  bool Used() const { return !record.empty(); }
};

// A part slot also points at the part's open contents editor; the pointer belongs to the slot.
struct PartSlot : ElementSlot {
  // Untyped and without a destructor of its own, so destroying the slot does not close the editor.
  // Copying a slot copies just the address, which leaves two slots pointing at one editor.
  void* editor = nullptr;
};

// All slots are created up front, so slots.size() equals the capacity even in an empty table.
// Loops over elements must therefore stop at count: a new drawing table has 1024 slots and a count
// of 0. The vector must not be resized, or pointers to its slots would dangle.
template <typename Slot, int Capacity>
struct SlotTable {
  static constexpr int kCapacity = Capacity;
  std::vector<Slot> slots = std::vector<Slot>(Capacity);
  int32_t count = 0;
};

// Indexes start at 0, so the last valid ones are 1023 for drawings, 1022 for controls and 999 for
// parts.
struct DrawingTable : SlotTable<ElementSlot, 1024> {};
struct ControlTable : SlotTable<ElementSlot, 1023> {};
struct PartTable : SlotTable<PartSlot, 1000> {};

// Where a block is read from; the naming rules of the file and buffer readers differ.
enum class BlockSource { File, Memory };

// ---- Slots ----
// The slot at index, or nullptr outside the table.
ElementSlot* GetElementSlot(DrawingTable& t, int index);
// Drawings and controls share one slot type, so the compiler accepts a control slot where a
// drawing function is called. The caller has to remember which table the slot came from.
ElementSlot* GetElementSlot(ControlTable& t, int index);
// Returns the derived type, since the part functions need a PartSlot and a plain ElementSlot does
// not convert to it.
PartSlot* GetPartSlot(PartTable& t, int index);
// Sets the locked bit and gives the record's bytes.
RecordSpan LockElementRecord(ElementSlot& slot);
// Clears the locked bit; 1 when it was set.
int UnlockElementRecord(ElementSlot& slot);
// Also accepts a part slot, but through the base type, where the editor pointer is not visible.
// Deal with the editor separately when a part goes away.
void FreeElementRecord(ElementSlot& slot);
uint16_t GetElementType(const ElementSlot& slot);

int CopyDrawingRecord(ElementSlot& slot, RecordView rec);
int CopyControlRecord(ElementSlot& slot, RecordView rec);
int CopyPartRecord(PartSlot& slot, RecordView rec);
// The buffer is a span and cannot grow, so the room must exist before the call.
int CopyDrawingRecordOut(const ElementSlot& slot, RecordSpan buffer);
int CopyControlRecordOut(const ElementSlot& slot, RecordSpan buffer);
int CopyPartRecordOut(const PartSlot& slot, RecordSpan buffer);
int ReplaceDrawingRecord(ElementSlot& slot, RecordView rec);
int ReplaceControlRecord(ElementSlot& slot, RecordView rec);
int ReplacePartRecord(PartSlot& slot, RecordView rec);
// The source is not const here, so do not count on it being unchanged afterwards; the Duplicate
// functions take theirs as const.
int ReplaceDrawingFromSlot(ElementSlot& slot, ElementSlot& source);
int ReplaceControlFromSlot(ElementSlot& slot, ElementSlot& source);
int ReplacePartFromSlot(PartSlot& slot, PartSlot& source);
// The source comes first and the target second, the reverse of the ReplaceFromSlot functions,
// where the slot being written leads.
int DuplicateDrawingSlot(const ElementSlot& slot, ElementSlot& target);
int DuplicateControlSlot(const ElementSlot& slot, ElementSlot& target);
int DuplicatePartSlot(const PartSlot& slot, PartSlot& target);
uint32_t GetDrawingSlotSize(const ElementSlot& slot);
uint32_t GetControlByteSize(const ElementSlot& slot);
uint32_t GetPartByteSize(const PartSlot& slot);

// ---- Per-element slot forms ----
int GetDrawingBounds(const ElementSlot& slot, Rect16& out);
// The pointer carries no length, so n has to tell how many marks the array can take.
int GetDrawingHandles(const ElementSlot& slot, HandleMark* out, int n);
uint16_t GetDrawingSelectFlag(const ElementSlot& slot);
int HitTestDrawing(const ElementSlot& slot, const PickPoint& pick);
int IsDrawingInsideRect(const ElementSlot& slot, const Rect16& rc);
int MoveDrawing(ElementSlot& slot, Point16 offset);
int GetControlBounds(const ElementSlot& slot, Rect16& out);
int GetControlHandles(const ElementSlot& slot, HandleMark* out, int n);
uint16_t GetControlSelectFlag(const ElementSlot& slot);
int HitTestControl(const ElementSlot& slot, const PickPoint& pick);
int IsControlInsideRect(const ElementSlot& slot, const Rect16& rc);
int MoveControl(ElementSlot& slot, Point16 offset);
int IsSwitchControl(const ElementSlot& slot);
int IsControlOperationEnabled(const ElementSlot& slot);
// Returned by value, so the text stays valid when the record is later changed or freed.
std::string GetControlName(const ElementSlot& slot);
int SetControlName(ElementSlot& slot, std::string_view name);
int GetPartBounds(const PartSlot& slot, Rect16& out);
// Takes no element count, unlike the drawing and control forms, so it cannot check the room in the
// caller's array.
int GetPartHandles(const PartSlot& slot, HandleMark* out);
int HitTestPart(const PartSlot& slot, const PickPoint& pick);
int IsPartInsideRect(const PartSlot& slot, const Rect16& rc);
int MovePart(PartSlot& slot, Point16 offset);
std::string GetPartName(const PartSlot& slot);
int GetDrawingPoints(const ElementSlot& slot, Point16* out, int n);
// The new box comes before the old one. Both have the same type, so swapping them still compiles.
int ResizeDrawing(ElementSlot& slot, const Rect16& newBox, const Rect16& oldBox, uint16_t handle, int pin);
int MoveDrawingPoint(ElementSlot& slot, int index, Point16 offset);
int RotateDrawing(ElementSlot& slot, Point16 centre, int turns);
int MirrorDrawing(ElementSlot& slot, int16_t axisCoord, int axis);
int ConvertDrawingSlotColors(ElementSlot& slot, int depthCode);
int GetControlSlotExtent(const ElementSlot& slot, Rect16& out);
int GetControlPoints(const ElementSlot& slot, Point16* out, int n);
// Needs one argument more than the drawing form, the grid unit, so the two cannot be called
// through one signature.
int ResizeControl(ElementSlot& slot, const Rect16& newBox, const Rect16& oldBox, uint16_t handle, int pin,
                  int gridUnit);
int MoveControlPoint(ElementSlot& slot, int index, Point16 offset);
int IsControlRepeated(const ElementSlot& slot);
int ConvertControlSlotColors(ElementSlot& slot, int depthCode);
// The other side is a bare record, so it can be tested without sitting in a table.
int SwitchAreasOverlap(const ElementSlot& slot, RecordView other);
int GetPartPoints(const PartSlot& slot, Point16* out, int n);
int HitTestPartName(const PartSlot& slot, const PickPoint& pick);
// Part fields; the setters return the previous value.
uint16_t GetPartType(const PartSlot& slot);
// Because the old value comes back, a temporary change can be undone by passing that value to the
// same setter.
uint16_t SetPartType(PartSlot& slot, uint16_t type);
std::string SetPartName(PartSlot& slot, std::string_view name);
uint16_t GetPartStatus(const PartSlot& slot);
uint16_t SetPartStatus(PartSlot& slot, uint16_t status);
uint16_t IsPartRemovable(const PartSlot& slot);
uint16_t SetPartRemovable(PartSlot& slot, uint16_t removable);
uint16_t GetPartGroupNumber(const PartSlot& slot);
uint16_t SetPartGroupNumber(PartSlot& slot, uint16_t group);
uint16_t SetGroupMemberCount(PartSlot& slot, uint16_t count);
std::string GetPartComment(const PartSlot& slot);
// The exception among these setters: it returns nothing, so read the old depth beforehand if it
// must be restored.
void SetPartColorDepth(PartSlot& slot, uint16_t depthCode);
int IsPartAligned(const PartSlot& slot);
// Copies the 40-byte head.
int GetPartHead(const PartSlot& slot, std::span<uint8_t, 40> out);

// ---- Tables ----
// Index of the new slot; 0 when the table is full (also the index of a first record); -1 when
// memory fails.
int AppendDrawing(DrawingTable& t, RecordView rec);
// To tell the two meanings of 0 apart, look at count before the call: with a count of 0 it is the
// first index, with a count of 1023 it means this table was full.
int AppendControl(ControlTable& t, RecordView rec);
int AppendPart(PartTable& t, RecordView rec);
// Since position is drawing order, the index decides what the new element is drawn before and
// after. Indexes and slot pointers kept from before an insert or removal may name a different
// element afterwards.
int InsertDrawing(DrawingTable& t, int index, RecordView rec);
int InsertControl(ControlTable& t, int index, RecordView rec);
int InsertPart(PartTable& t, int index, RecordView rec);
int InsertDrawingFromSlot(DrawingTable& t, int index, ElementSlot& source);
int InsertControlFromSlot(ControlTable& t, int index, ElementSlot& source);
int InsertPartFromSlot(PartTable& t, int index, PartSlot& source);
int RemoveDrawing(DrawingTable& t, int index);
int RemoveControl(ControlTable& t, int index);
int RemovePart(PartTable& t, int index);
// Exchanging two slots also exchanges their places in the drawing order.
int SwapDrawingSlots(DrawingTable& t, int a, int b);
int SwapControlSlots(ControlTable& t, int a, int b);
int SwapPartSlots(PartTable& t, int a, int b);
int RemoveSelectedDrawings(DrawingTable& t);
int RemoveSelectedControls(ControlTable& t);
int RemoveSelectedParts(PartTable& t);
void ClearDrawingTable(DrawingTable& t);
void ClearControlTable(ControlTable& t);
void ClearPartTable(PartTable& t);
void MoveAllDrawings(DrawingTable& t, Point16 offset);
void MoveAllControls(ControlTable& t, Point16 offset);
void ConvertDrawingColors(DrawingTable& t, int depthCode);
void ConvertControlColors(ControlTable& t, int depthCode);
int FindDrawingOutsideRect(const DrawingTable& t, const Rect16& rc);
int FindControlOutsideRect(const ControlTable& t, const Rect16& rc);
int FindPartOutsideRect(const PartTable& t, const Rect16& rc);
int CountSelectedDrawings(const DrawingTable& t);
int CountSelectedControls(const ControlTable& t);
int CountSelectedParts(const PartTable& t);
int CountControlsInsideRect(const ControlTable& t, const Rect16& rc);
int CountPartsInsideRect(const PartTable& t, const Rect16& rc);
// The mask is made of kSlot bits and has the same width as the flag word.
int GetDrawingsBoundsByFlags(const DrawingTable& t, Rect16& out, uint16_t mask);
int GetControlsBoundsByFlags(const ControlTable& t, Rect16& out, uint16_t mask);
int GetPartsBoundsByFlags(const PartTable& t, Rect16& out, uint16_t mask);
int GetSelectedDrawingsBounds(const DrawingTable& t, Rect16& out);
int GetSelectedControlsBounds(const ControlTable& t, Rect16& out);
int GetSelectedPartsBounds(const PartTable& t, Rect16& out);
// Leaves out the 16 bytes that a writer adds in front: a stored size of 200 makes a block of 216
// bytes.
uint32_t GetDrawingTableStoredSize(const DrawingTable& t);
uint32_t GetControlTableStoredSize(const ControlTable& t);
uint32_t GetSelectedDrawingsStoredSize(const DrawingTable& t);
uint32_t GetSelectedControlsStoredSize(const ControlTable& t);
uint32_t GetSelectedPartsStoredSize(const PartTable& t);
uint32_t GetControlsInRectStoredSize(const ControlTable& t, const Rect16& rc);
uint32_t GetPartsInRectStoredSize(const PartTable& t, const Rect16& rc);

// ---- Names ----
int FindControlByName(const ControlTable& t, std::string_view name);
// An empty optional means no name could be made, which differs from a result holding an empty
// string.
std::optional<std::string> MakeUniqueControlName(const ControlTable& t, uint16_t type);
// Takes a record view, so a switch can be checked before it is added to the table.
int SwitchOverlapsOthers(const ControlTable& t, RecordView rec);
int HasSwitchInRect(const ControlTable& t, const Rect16& rc);
int FindPartByName(const PartTable& t, std::string_view name, bool includeEdited);
std::optional<std::string> MakeUniquePartName(const PartTable& t, uint16_t type);
int IsGroupNumberUsed(const PartTable& t, uint16_t group);
uint16_t GetFreeGroupNumber(const PartTable& t, uint16_t avoid);
int OverlapsFixedPart(const PartTable& t, RecordView rec);

// ---- Blocks (origin subtracted on writing, added on reading) ----
// Writers return the bytes written (16 + the stored size).
size_t WriteDrawingTableToMemory(plat::ByteWriter& w, const DrawingTable& t, Point16 origin);
// With origin x = 100 an element at x = 130 is written as 30, and reading it with origin x = 50
// places it at 80. Using the same origin both ways restores the position.
size_t WriteSelectedDrawingsToMemory(plat::ByteWriter& w, const DrawingTable& t, Point16 origin);
size_t WriteControlTableToMemory(plat::ByteWriter& w, const ControlTable& t, Point16 origin);
size_t WriteSelectedControlsToMemory(plat::ByteWriter& w, const ControlTable& t, Point16 origin,
                                     bool blankNames);
size_t WriteControlsInRectToMemory(plat::ByteWriter& w, const ControlTable& t, const Rect16& rc,
                                   Point16 origin);
size_t WritePartTableToMemory(plat::ByteWriter& w, const PartTable& t, Point16 origin);
size_t WritePartsInRectToMemory(plat::ByteWriter& w, const PartTable& t, const Rect16& rc,
                                Point16 origin);
size_t WriteSelectedPartsToMemory(plat::ByteWriter& w, const PartTable& t, Point16 origin,
                                  bool blankNames);
// Readers append the block's records to the table and return the bytes consumed, 0 on failure
// (what was appended before a failure stays).
size_t ReadDrawingTableFromMemory(plat::ByteReader& r, DrawingTable& t, Point16 origin,
                                  bool overflowMessage);
// The default selects the buffer naming rules, so a caller reading a file must pass
// BlockSource::File. For an all-or-nothing read, note count first and remove what was appended
// when 0 comes back.
size_t ReadControlTableFromMemory(plat::ByteReader& r, ControlTable& t, Point16 origin,
                                  BlockSource source = BlockSource::Memory);
size_t ReadPartTableFromMemory(plat::ByteReader& r, PartTable& t, Point16 origin);
