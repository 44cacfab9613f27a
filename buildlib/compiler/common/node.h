#pragma once
// Expression nodes: the value that travels with each token, each parse-stack entry and each node
// of an expression tree. The kind says what the node is; constants and names carry their payload,
// operators their two children. Nodes live in an arena that is emptied per statement.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "buildlib/compiler/common/source_reader.h"

namespace kiltrum::compiler {

enum NodeKind : int32_t {
  kNodeError = 0,
  kNodeName = 1,
  kNodeInteger = 2,
  kNodeReal = 3,
  kNodeString = 4,
  kNodeLogicalDevice = 5,
  kNodeTexture = 6,
  kNodeText = 7,
  kNodeQualified = 8,
  kNodeVariable = 9,
  kNodeArrayElement = 10,
  kNodeInitList = 12,
  kNodeDevice = 13,
  kNodeDeviceRun = 14,
  kNodeMemoryTableToken = 15,
  kNodeMemoryTable = 16,
  kNodeMemoryTableRun = 17,
  kNodeNot = 18,
  kNodeNegate = 19,
  kNodeAssign = 21,
  kNodeAdd = 22,
  kNodeSubtract = 23,
  kNodeMultiply = 24,
  kNodeIntDivide = 25,
  kNodeDivide = 26,
  kNodeEqual = 27,
  kNodeNotEqual = 28,
  kNodeLess = 29,
  kNodeGreater = 30,
  kNodeLessEqual = 31,
  kNodeGreaterEqual = 32,
  kNodeAnd = 33,
  kNodeOr = 34,
  kNodeXor = 35,
  kNodePower = 36,
  kNodeMod = 37,
  kNodeList = 38,
  kNodeBuiltinCall = 39,
  kNodeBuiltinAssign = 40,
  kNodeUserCall = 41,
  kNodeUserFunctionToken = 42,
};

enum ValueType : int32_t {
  kTypeInteger = 0,
  kTypeReal = 1,
  kTypeString = 2,
  kTypeId = 3,
  kTypeNone = 4,
  kTypeNotGiven = 5,
  kTypeArray = 16,
};

struct Node {
  int32_t kind = kNodeError;
  int32_t type = kTypeNone;
  int32_t integer = 0;
  float real = 0;
  uint32_t code = 0;        // logical device code
  char op = 0;              // operator character of an operator token
  std::string text;         // string constant, name, device text
  std::string screen, part, member;  // qualified name
  Node* left = nullptr;
  Node* right = nullptr;
  const void* row = nullptr;  // built-in row
  void* record = nullptr;     // variable or function record
  SourceOrigin stationOrigin, deviceOrigin;
  uint32_t line = 0;

  bool IsConstant() const {
    return kind == kNodeInteger || kind == kNodeReal || kind == kNodeString;
  }
  bool IsNumericConstant() const { return kind == kNodeInteger || kind == kNodeReal; }
};

// Nodes of one program. The budget of live nodes is that of the panel compiler's arena (102400
// bytes of 40-byte values). Storage is reused: nodes released at the end of a statement wait one
// more statement end before they are handed out again, so a value the parser made just before a
// release (a token it looked ahead at) stays intact while the next statement uses it. The memory
// of a compile is thus that of its deepest statement, not of its length, and it is kept for the
// next program that the same compiler translates; an arena that ends leaves its chunks to the
// next arena made on the same thread.
class NodeArena {
 public:
  static constexpr size_t kBudget = 102400 / 40;

  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena();

  // A fresh node, or null when the budget of live nodes is spent.
  Node* New() { return live_.size() >= kBudget ? nullptr : NewBeyondBudget(); }
  // A node beyond the budget, for a caller that has reported the overflow.
  Node* NewBeyondBudget() {
    Node* n = Take();
    live_.push_back(n);
    return n;
  }
  size_t Live() const { return live_.size(); }
  // Releases the nodes made since mark (a value of Live()).
  void Release(size_t mark);
  // Empties the arena for the next program; its storage stays for reuse.
  void Clear();
  // Nodes whose storage exists (constructed at least once), for the memory benchmark and tests.
  size_t Constructed() const;

 private:
  // Storage comes in chunks that double from 32 to 4,096 nodes; a node is constructed when its
  // slot is first handed out, so a fresh chunk costs no pass over its memory.
  struct Chunk {
    Node* slots = nullptr;
    size_t capacity = 0;
    size_t constructed = 0;
  };
  // A released node made fresh, or else a slot never handed out.
  Node* Take() {
    if (free_.empty()) return TakeUnused();
    Node* n = free_.back();
    free_.pop_back();
    Reset(*n);
    return n;
  }
  Node* TakeUnused();
  static void Reset(Node& n);
  std::vector<Chunk> chunks_;
  size_t chunk_ = 0;            // chunk that fresh slots come from
  std::vector<Node*> live_;     // live nodes in the order they were made
  std::vector<Node*> waiting_;  // released at the last release, reusable after the next
  std::vector<Node*> free_;     // reusable now
};

// Constant folding of the operator kinds above on two constant operands. trueValue is the
// integer that a true comparison gives. Returns false when the pair is not folded (a string
// comparison, a mixed pair); divideByZero is set when a division by a constant zero was refused,
// in which case result is the left operand.
struct FoldPolicy {
  int32_t trueValue = 65535;
};
bool FoldBinary(int32_t kind, const Node& l, const Node& r, const FoldPolicy& policy, Node& result,
                bool& divideByZero);
// NOT and negation of a numeric constant.
bool FoldUnary(int32_t kind, const Node& operand, Node& result);

}  // namespace kiltrum::compiler
