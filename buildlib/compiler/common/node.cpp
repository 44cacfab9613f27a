/*
 * Recycles the nodes of expression trees and computes operators whose operands are constants. A
 * node comes from the reusable list or is constructed in the next slot of a chunk; releasing sends
 * it through a waiting list back to the reusable one. An ending arena offers its chunks to a list
 * per thread, which later arenas search before allocating. The folding functions write into a node
 * that the caller supplies.
 */
#include "buildlib/compiler/common/node.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>

namespace kiltrum::compiler {

// A node handed out again gets the values of a fresh one; its strings keep their storage.
void NodeArena::Reset(Node& n) {
  // Assumes 32-byte strings and 8-byte pointers: 24 bytes up to op with its padding, 128 for the
  // strings, 32 for the pointers, 12 for the origins, 4 for line. A small field inside that
  // padding would go unnoticed.
  static_assert(sizeof(Node) == 200, "a field was added to Node: reset it here too");
  n.kind = kNodeError;
  n.type = kTypeNone;
  n.integer = 0;
  n.real = 0;
  n.code = 0;
  n.op = 0;
  n.text.clear();
  n.screen.clear();
  n.part.clear();
  n.member.clear();
  n.left = n.right = nullptr;
  n.row = nullptr;
  n.record = nullptr;
  n.stationOrigin = n.deviceOrigin = SourceOrigin{};
  n.line = 0;
}

namespace {

// The chunks that arenas ended on this thread left for the next ones (a build makes a compiler
// for each screen), their nodes destroyed; null once the thread's list is gone.
struct SpareChunk {
  Node* slots;
  size_t capacity;
};
constexpr size_t kSpareChunks = 16;

// The flag has no destructor, so it can still be read after the holder is destroyed at thread
// exit; an arena ending later gets null and frees its chunks itself.
std::vector<SpareChunk>* SpareChunks() {
  static thread_local bool gone = false;
  struct Holder {
    std::vector<SpareChunk> chunks;
    ~Holder() {
      for (const SpareChunk& c : chunks) std::allocator<Node>().deallocate(c.slots, c.capacity);
      gone = true;
    }
  };
  if (gone) return nullptr;
  static thread_local Holder holder;
  return &holder.chunks;
}

}  // namespace

NodeArena::~NodeArena() {
  std::vector<SpareChunk>* spare = SpareChunks();
  for (Chunk& c : chunks_) {
    for (size_t i = 0; i < c.constructed; ++i) c.slots[i].~Node();
    if (spare && spare->size() < kSpareChunks)
      spare->push_back({c.slots, c.capacity});
    else
      std::allocator<Node>().deallocate(c.slots, c.capacity);
  }
}

Node* NodeArena::TakeUnused() {
  while (chunk_ < chunks_.size() && chunks_[chunk_].constructed == chunks_[chunk_].capacity) ++chunk_;
  if (chunk_ == chunks_.size()) {
    const size_t capacity = chunks_.empty() ? 32 : std::min<size_t>(chunks_.back().capacity * 2, 4096);
    Node* slots = nullptr;
    if (std::vector<SpareChunk>* spare = SpareChunks()) {
      auto it = std::find_if(spare->rbegin(), spare->rend(),
                             [capacity](const SpareChunk& c) { return c.capacity == capacity; });
      if (it != spare->rend()) {
        slots = it->slots;
        spare->erase(std::next(it).base());
      }
    }
    if (!slots) slots = std::allocator<Node>().allocate(capacity);
    chunks_.push_back({slots, capacity, 0});
  }
  Chunk& c = chunks_[chunk_];
  return new (c.slots + c.constructed++) Node();
}

void NodeArena::Release(size_t mark) {
  // The earlier batch must move on first, or nodes released now would be reusable at once. With 5
  // live nodes, Release(2) parks the last three; the next Release frees them, even if it releases
  // nothing itself.
  free_.insert(free_.end(), waiting_.begin(), waiting_.end());
  waiting_.clear();
  if (mark < live_.size()) {
    waiting_.assign(live_.begin() + static_cast<std::ptrdiff_t>(mark), live_.end());
    live_.resize(mark);
  }
}

void NodeArena::Clear() {
  // Every constructed node becomes reusable; nothing of the last program is live any more.
  live_.clear();
  waiting_.clear();
  // The loop below adds every constructed node, so one still listed here would be handed out
  // twice.
  free_.clear();
  for (Chunk& c : chunks_)
    for (size_t i = 0; i < c.constructed; ++i) free_.push_back(c.slots + i);
}

size_t NodeArena::Constructed() const {
  size_t n = 0;
  for (const Chunk& c : chunks_) n += c.constructed;
  return n;
}

namespace {

// A float holds 24 significant bits: 16777217 becomes 16777216, and the two compare equal when
// folded.
float AsReal(const Node& n) { return n.kind == kNodeReal ? n.real : static_cast<float>(n.integer); }

// Real to integer the way the panel converts: the fraction is dropped; out-of-range values are
// clamped rather than left undefined.
int32_t AsInteger(const Node& n) {
  if (n.kind == kNodeInteger) return n.integer;
  float f = n.real;
  if (std::isnan(f)) return 0;
  // The literal rounds to 2147483648, so every float that passes both tests fits the cast; NaN
  // would pass them too and is therefore handled before.
  if (f >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}

void SetReal(Node& out, double v) {
  out.kind = kNodeReal;
  out.type = kTypeReal;
  out.real = static_cast<float>(v);
}

void SetInteger(Node& out, int32_t v) {
  out.kind = kNodeInteger;
  out.type = kTypeInteger;
  out.integer = v;
}

}  // namespace

// A refused division also returns true, so the caller must look at divideByZero as well as the
// result.
bool FoldBinary(int32_t kind, const Node& l, const Node& r, const FoldPolicy& policy, Node& out,
                bool& divideByZero) {
  divideByZero = false;
  if (!l.IsConstant() || !r.IsConstant()) return false;
  const bool strings = l.kind == kNodeString && r.kind == kNodeString;
  if (kind == kNodeAdd && strings) {
    out.kind = kNodeString;
    out.type = kTypeString;
    out.text = l.text + r.text;
    return true;
  }
  if (!l.IsNumericConstant() || !r.IsNumericConstant()) return false;
  const float a = AsReal(l), b = AsReal(r);
  switch (kind) {
    // Arithmetic on two integers gives a real too: 2 + 3 folds to 5.0. It runs in double and is
    // then rounded to float.
    case kNodeAdd: SetReal(out, static_cast<double>(a) + b); return true;
    case kNodeSubtract: SetReal(out, static_cast<double>(a) - b); return true;
    case kNodeMultiply: SetReal(out, static_cast<double>(a) * b); return true;
    case kNodeIntDivide: {
      // Both operands lose their fraction first: 7.9 by 2.9 gives 7 / 2 = 3, and a divisor of 0.5
      // counts as zero.
      int32_t x = AsInteger(l), y = AsInteger(r);
      if (y == 0) {
        divideByZero = true;
        out = l;
        return true;
      }
      // The smallest integer divided by -1 overflows, which C++ leaves undefined; the dividend is
      // kept as the wrapped result.
      if (x == std::numeric_limits<int32_t>::min() && y == -1) SetInteger(out, x);
      else SetInteger(out, x / y);
      return true;
    }
    case kNodeDivide:
      if (b == 0) {
        divideByZero = true;
        out = l;
        return true;
      }
      SetReal(out, static_cast<double>(a) / b);
      return true;
    case kNodeEqual: SetInteger(out, a == b ? policy.trueValue : 0); return true;
    case kNodeNotEqual: SetInteger(out, a != b ? policy.trueValue : 0); return true;
    case kNodeLess: SetInteger(out, a < b ? policy.trueValue : 0); return true;
    case kNodeGreater: SetInteger(out, a > b ? policy.trueValue : 0); return true;
    case kNodeLessEqual: SetInteger(out, a <= b ? policy.trueValue : 0); return true;
    case kNodeGreaterEqual: SetInteger(out, a >= b ? policy.trueValue : 0); return true;
    case kNodeAnd: SetInteger(out, AsInteger(l) & AsInteger(r)); return true;
    case kNodeOr: SetInteger(out, AsInteger(l) | AsInteger(r)); return true;
    case kNodeXor: SetInteger(out, AsInteger(l) ^ AsInteger(r)); return true;
    case kNodeMod: {
      int32_t x = AsInteger(l), y = AsInteger(r);
      if (y == 0) {
        divideByZero = true;
        out = l;
        return true;
      }
      // The remainder by -1 is 0 for every x, but computing it for the smallest integer is
      // undefined. Otherwise the sign follows the dividend: -7 by 3 leaves -1.
      SetInteger(out, (y == -1) ? 0 : x % y);
      return true;
    }
    case kNodePower: SetReal(out, std::pow(static_cast<double>(a), static_cast<double>(b))); return true;
    default: return false;
  }
}

bool FoldUnary(int32_t kind, const Node& n, Node& out) {
  if (!n.IsNumericConstant()) return false;
  if (kind == kNodeNot) {
    SetInteger(out, ~AsInteger(n));
    return true;
  }
  if (kind == kNodeNegate) {
    if (n.kind == kNodeInteger) {
      // Unsigned subtraction wraps, so the smallest integer negates to itself without signed
      // overflow.
      SetInteger(out, static_cast<int32_t>(0u - static_cast<uint32_t>(n.integer)));
    } else {
      SetReal(out, -n.real);
    }
    return true;
  }
  return false;
}

}  // namespace kiltrum::compiler
