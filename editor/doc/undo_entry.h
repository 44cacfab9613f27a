#pragma once
// What an undo or redo entry holds: an operation kind and up to three tagged payloads (record
// copies, index sets, a texture name). An entry owns its payloads.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/slot_table.h"

inline constexpr uint32_t kUnsetIndex = 0xFFFFFFFFu;

// An independent copy of one slot and the table index it belongs to.
struct ElementCopy {
  ElementSlot slot;
  uint32_t index = kUnsetIndex;
};
struct PartCopy {
  PartSlot slot;
  uint32_t index = kUnsetIndex;
};

enum PayloadTag : uint32_t { kPayloadCopies = 1, kPayloadIndexes = 2, kPayloadTexture = 3 };

struct UndoPayload {
  explicit UndoPayload(uint32_t t) : tag(t) {}
  uint32_t tag;
  // Tag 1: record copies.
  std::vector<ElementCopy> drawings, controls;
  std::vector<PartCopy> parts;
  // Tag 2: a list, an order (one key per table position) or a move (a list and an offset).
  std::vector<uint16_t> drawingIndexes, controlIndexes, partIndexes;
  Point16 offset;
  Rect16 box;
  // Tag 3: the texture name.
  std::string texture;
};
using PayloadPtr = std::unique_ptr<UndoPayload>;

inline PayloadPtr MakeCopies() { return std::make_unique<UndoPayload>(kPayloadCopies); }
inline PayloadPtr MakeIndexes() { return std::make_unique<UndoPayload>(kPayloadIndexes); }
inline PayloadPtr MakeTextureName(std::string name) {
  auto p = std::make_unique<UndoPayload>(kPayloadTexture);
  p->texture = std::move(name);
  return p;
}

struct UndoEntry {
  uint32_t kind = 0;
  std::array<PayloadPtr, 3> p;
  void Free() {
    kind = 0;
    for (auto& x : p) x.reset();
  }
};

// Operation kinds: what an entry takes back. The numbers are the kinds' fixed values.
enum UndoKind : uint32_t {
  kUndoAddDrawing = 1,          // a drawing drawn with a drawing tool
  kUndoAddControl = 2,          // a new control placed
  kUndoAddParts = 3,            // an arrangement part or a group-of-parts file placed (parts re-sorted)
  kUndoAddElements = 4,         // elements added and the parts re-sorted; no operation records it
  kUndoAddScale = 5,            // a line scale, circular scale or regular polygon created
  kUndoDrawingAttributes = 6,   // a drawing's attributes changed
  kUndoControlProperties = 7,   // a control's properties changed
  kUndoPartProperties = 8,      // one part's properties changed (parts re-sorted)
  kUndoGroupProperties = 9,     // a group head's properties changed, with its members (parts re-sorted)
  kUndoPartWriteBack = 10,      // a part editor written back into its screen
  kUndoRemoveElements = 11,     // elements removed; no operation records it
  kUndoPaste = 12,              // pasted elements or a texture file's drawings placed (parts re-sorted)
  kUndoDelete = 13,             // the selection deleted
  kUndoMove = 14,               // the selection moved
  kUndoDuplicate = 15,          // the selection copied by dragging (parts re-sorted)
  kUndoReshape = 16,            // a point edited or the selection resized
  kUndoReorder = 17,            // the selection brought to the front or sent to the back
  kUndoRotateOrMirror = 18,     // the selected drawings rotated or mirrored
  kUndoGroup = 19,              // parts grouped under a new head
  kUndoUngroup = 20,            // a group released
  kUndoExpandTexture = 21,      // the selected texture expanded into drawings
  kUndoExpandBackground = 22,   // the part's background texture expanded into drawings
  // The last kind by name: a new kind takes the next value and this name with it, and the kinds'
  // table (undo_kinds.cpp) must then have its row.
  kUndoLastKind = kUndoExpandBackground,
};

// The stack of 16 entries; place 0 is the most recent.
class UndoStack {
 public:
  static constexpr int kDepth = 16;
  bool Empty() const { return e_[0].kind == 0; }
  UndoEntry& Top() { return e_[0]; }
  const UndoEntry& At(int i) const { return e_[i]; }
  // Shifts every entry down (the oldest is forgotten) and stores the entry at the top.
  void Push(UndoEntry&& entry);
  void Pop();
  void Clear() {
    for (auto& e : e_) e.Free();
  }
  int Size() const;

 private:
  std::array<UndoEntry, kDepth> e_;
};

// The position of index in an order's array; the index itself when the array is empty; -1 when
// it does not occur.
int MapThroughOrder(const std::vector<uint16_t>& order, int index);
// The order that takes the arrangement an order produced back to where it came from.
std::vector<uint16_t> InverseOrder(const std::vector<uint16_t>& order);
