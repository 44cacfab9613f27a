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
// bytes of 40-byte values); released nodes stay valid until the program ends, so a value held
// across a statement end never dangles.
class NodeArena {
 public:
  static constexpr size_t kBudget = 102400 / 40;

  // A fresh node, or null when the budget of live nodes is spent.
  Node* New();
  // A node beyond the budget, for a caller that has reported the overflow.
  Node* NewBeyondBudget() {
    ++live_;
    return Next();
  }
  size_t Live() const { return live_; }
  // Releases the nodes made since mark (a value of Live()).
  void Release(size_t mark) {
    if (mark < live_) live_ = mark;
  }
  void Clear() {
    chunks_.clear();
    used_ = 0;
    live_ = 0;
  }

 private:
  // Nodes are made in chunks that double from 32 to 4,096 nodes, so a long program costs few
  // allocations and a short one little memory; every node is handed out once and stays where
  // it is until Clear.
  Node* Next() {
    if (chunks_.empty() || used_ == size_) {
      size_ = chunks_.empty() ? 32 : std::min<size_t>(size_ * 2, 4096);
      chunks_.push_back(std::make_unique<Node[]>(size_));
      used_ = 0;
    }
    return &chunks_.back()[used_++];
  }
  std::vector<std::unique_ptr<Node[]>> chunks_;
  size_t size_ = 0;  // nodes of the last chunk
  size_t used_ = 0;  // nodes handed out of it
  size_t live_ = 0;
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
