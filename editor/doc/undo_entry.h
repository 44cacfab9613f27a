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

// Operation kinds.
enum UndoKind : uint32_t {
  kUndoAddDrawing = 1,
  kUndoAddControl = 2,
  kUndoAddParts = 3,
  kUndoAddParts4 = 4,
  kUndoAddScale = 5,
  kUndoDrawingAttributes = 6,
  kUndoControlProperties = 7,
  kUndoPartProperties = 8,
  kUndoGroupProperties = 9,
  kUndoPartWriteBack = 10,
  kUndoReinsert11 = 11,
  kUndoPaste = 12,
  kUndoDelete = 13,
  kUndoMove = 14,
  kUndoDuplicate = 15,
  kUndoReshape = 16,
  kUndoReorder = 17,
  kUndoRotate = 18,
  kUndoGroup = 19,
  kUndoUngroup = 20,
  kUndoExpandTexture = 21,
  kUndoExpandBackground = 22,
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
