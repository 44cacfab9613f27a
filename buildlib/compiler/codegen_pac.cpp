// Code generation of the first-generation compiler: expression nodes with their type rules and
// constant folding, expressions as values, addresses and references, and the statements with
// their jumps, labels and subroutines. Every word is big-endian; jump operands are 16-bit
// offsets from the operand itself.
#include <strings.h>

#include <cstring>

#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum::compiler {

namespace {

// Limit on the end jumps of one IF or SELECT block: the branch after the 99th is reported with 101
// and gets no end jump.
constexpr size_t kJumpListMax = 99;

bool Numeric(int32_t t) { return t == kTypeInteger || t == kTypeReal; }

// Comparison words: integer, real, string, identifier (0 where the type has none).
struct CompareWords {
  int32_t kind;
  uint16_t integer, real, string, id;
};
const CompareWords kCompare[] = {
    {kNodeEqual, 0x3006, 0x4006, 0x2008, 0x200E},
    {kNodeNotEqual, 0x3007, 0x4007, 0x2009, 0x200F},
    {kNodeGreater, 0x3008, 0x4008, 0x200A, 0},
    {kNodeGreaterEqual, 0x3009, 0x4009, 0x200B, 0},
    {kNodeLess, 0x300A, 0x400A, 0x200C, 0},
    {kNodeLessEqual, 0x300B, 0x400B, 0x200D, 0},
};

// Zero means that the type has no such comparison. Identifiers have words for equal and not equal
// only, so CaseRange refuses a range over them before asking for a word.
uint16_t CompareWord(int32_t kind, int32_t type) {
  for (const CompareWords& c : kCompare) {
    if (c.kind != kind) continue;
    switch (type) {
      case kTypeInteger: return c.integer;
      case kTypeReal: return c.real;
      case kTypeString: return c.string;
      case kTypeId: return c.id;
      default: return 0;
    }
  }
  return 0;
}

// Holds as long as the six comparison kinds are numbered together, with equal first and
// greater-or-equal last.
bool IsComparison(int32_t k) { return k >= kNodeEqual && k <= kNodeGreaterEqual; }

}  // namespace

// A spent budget is reported, but a node is still allocated, so the builders can fill the result
// without a null test.
Node* CompilerPac::NewNode(int32_t kind, int32_t type) {
  if (!budget_.Node()) ReportBudgetSpentPac();
  Node* n = nodes_.NewBeyondBudget();
  n->kind = kind;
  n->type = type;
  n->line = tokenLine_;
  return n;
}

// Returns the position of the operand, not of the instruction, because both the patching and the
// jump offsets count from there.
uint32_t CompilerPac::Placeholder(uint16_t word) {
  Word(word);
  uint32_t at = Pos();
  Word(0);
  return at;
}

// With the operand at 100 and the code now at 140, the value written is 40.
void CompilerPac::PatchHere(uint32_t operand) {
  code_.PatchU16(operand, static_cast<uint16_t>(Pos() - operand));
}

void CompilerPac::JumpBack(uint16_t word, uint32_t target) {
  Word(word);
  // Pos() is read after the jump word is written, so it is the operand's own position. A target of
  // 100 with the operand at 142 gives -42, stored as 0xFFD6.
  Word(static_cast<uint16_t>(target - Pos()));
}

// Each entry is a separate heap object, so a pointer taken here stays valid when an inner block
// pushes its own entry.
CompilerPac::Control* CompilerPac::Top() {
  if (controls_.empty()) controls_.push_back(std::make_unique<Control>());  // after a syntax error
  return controls_.back().get();
}

void CompilerPac::Pop() {
  if (!controls_.empty()) controls_.pop_back();
}

// ---- Nodes.

bool CompilerPac::IsVariableNode(const Node* n) const {
  return n && (n->kind == kNodeVariable || n->kind == kNodeArrayElement);
}

// A device or memory-table element passes as an identifier whatever its type says, which lets the
// same node serve in arithmetic, in comparison with an identifier and in assignment to one.
bool CompilerPac::IsIdLike(const Node* n) const {
  return n && (n->type == kTypeId || n->kind == kNodeDevice || n->kind == kNodeMemoryTable);
}

Node* CompilerPac::Unary(int32_t kind, Node* operand) {
  // Null marks an operand that was already reported; passing it on silently keeps one mistake from
  // giving several messages.
  if (!operand) return nullptr;
  if (!Numeric(operand->type) || operand->kind == kNodeDevice) {
    Report(14);
    return nullptr;
  }
  // Kind 0 adds no operation: the operand comes back unchanged once its type has passed.
  if (kind == 0) return operand;
  Node folded;
  if (FoldUnary(kind, *operand, folded)) {
    Node* n = NewNode(folded.kind, folded.type);
    n->integer = folded.integer;
    n->real = folded.real;
    return n;
  }
  Node* n = NewNode(kind, kind == kNodeNot ? kTypeInteger : operand->type);
  n->left = operand;
  return n;
}

Node* CompilerPac::Binary(int32_t kind, Node* l, Node* r) {
  if (!l || !r) return nullptr;
  // A product with an integer literal on the right is a run when the left side is a string
  // variable, a device or a memory-table element: a device times 10 becomes kNodeDeviceRun. This
  // comes before the type rules, which would refuse a string here. With the operands swapped no
  // run is made.
  if (kind == kNodeMultiply && r->kind == kNodeInteger) {
    int32_t run = 0;
    if (IsVariableNode(l) && l->type == kTypeString) run = kNodeSizedString;
    else if (l->kind == kNodeDevice) run = kNodeDeviceRun;
    else if (l->kind == kNodeMemoryTable) run = kNodeMemoryTableRun;
    if (run) {
      Node* n = NewNode(run, kTypeNone);
      n->left = l;
      n->right = r;
      return n;
    }
  }
  const int32_t a = l->type, b = r->type;
  bool ok;
  switch (kind) {
    case kNodeAdd: ok = (Numeric(a) && Numeric(b)) || (a == kTypeString && b == kTypeString); break;
    case kNodeLess:
    case kNodeGreater:
    case kNodeLessEqual:
    case kNodeGreaterEqual:
      ok = (Numeric(a) && Numeric(b)) || (a == kTypeString && b == kTypeString);
      break;
    case kNodeEqual:
    case kNodeNotEqual:
      ok = (Numeric(a) && Numeric(b)) || (a == kTypeString && b == kTypeString) ||
           (IsIdLike(l) && IsIdLike(r));
      break;
    default: ok = Numeric(a) && Numeric(b); break;
  }
  if (!ok) {
    Report(15);
    return nullptr;
  }
  if (l->IsConstant() && r->IsConstant()) {
    Node folded;
    bool divideByZero = false;
    FoldPolicy policy;
    policy.trueValue = 1;
    if (FoldBinary(kind, *l, *r, policy, folded, divideByZero)) {
      if (divideByZero) {
        Report(18);
        // The left operand stands in for the result, so the expression around it can still be
        // checked.
        return l;
      }
      Node* n = NewNode(folded.kind, folded.type);
      n->integer = folded.integer;
      n->real = folded.real;
      n->text = std::move(folded.text);
      return n;
    }
  }
  int32_t type;
  // Comparisons and logical operations give an integer even over reals or strings. Division and
  // power give a real, so 6 / 2 is real while the integer division of the same operands is not.
  // The remaining operators give a real as soon as one side is real.
  if (IsComparison(kind) || kind == kNodeAnd || kind == kNodeOr || kind == kNodeXor ||
      kind == kNodeMod || kind == kNodeIntDivide)
    type = kTypeInteger;
  else if (kind == kNodeDivide || kind == kNodePower) type = kTypeReal;
  else if (a == kTypeString) type = kTypeString;
  else type = (a == kTypeReal || b == kTypeReal) ? kTypeReal : kTypeInteger;
  Node* n = NewNode(kind, type);
  n->left = l;
  n->right = r;
  return n;
}

Node* CompilerPac::List(Node* left, Node* right) {
  Node* n = NewNode(kNodeList, kTypeNone);
  n->left = left;
  n->right = right;
  return n;
}

// Yields the items from left to right. A missing item becomes a null entry, so an empty list gives
// one null and not an empty vector, and users of the result have to allow for null entries.
void CompilerPac::Flatten(Node* list, std::vector<Node*>& out) const {
  if (!list) {
    out.push_back(nullptr);
    return;
  }
  if (list->kind == kNodeList) {
    Flatten(list->left, out);
    Flatten(list->right, out);
    return;
  }
  out.push_back(list);
}

Node* CompilerPac::Assignment(Node* target, Node* value) {
  if (!target || !value) return nullptr;
  // Devices and memory-table elements are integer words that also count as identifiers.
  const bool ok = (Numeric(target->type) && Numeric(value->type)) ||
                  (target->type == kTypeString && value->type == kTypeString) ||
                  (IsIdLike(target) && IsIdLike(value));
  if (!ok) {
    Report(15);
    return nullptr;
  }
  // The node takes the type of the target, and Compile converts the source to it.
  Node* n = NewNode(kNodeAssign, target->type);
  n->left = target;
  n->right = value;
  return n;
}

// Accepts a call on the left of an assignment when its row has the Mid handler. The arguments
// inside the call are checked later, when CompileStatement reaches the node.
Node* CompilerPac::MidAssignment(Node* call, Node* value) {
  if (!call || !value) return nullptr;
  const BuiltinPac* row = static_cast<const BuiltinPac*>(call->row);
  if (call->kind != kNodeBuiltinCall || !row || row->handler != HandlerPac::Mid) {
    Report(6);
    return nullptr;
  }
  if (value->type != kTypeString) {
    Report(15);
    return nullptr;
  }
  Node* n = NewNode(kNodeBuiltinAssign, kTypeString);
  n->left = call;
  n->right = value;
  return n;
}

Node* CompilerPac::Call(Node* function, Node* args) {
  if (!function) return nullptr;
  Node* n = NewNode(kNodeBuiltinCall, function->type);
  n->row = function->row;
  n->text = function->text;
  // The arguments go on the left side here, which is where CompileStatement flattens them for the
  // MID assignment.
  n->left = args;
  return n;
}

Node* CompilerPac::CommandCall(Node* command, Node* args) { return Call(command, args); }

// Copies the name alone. The label is looked up when the statement is compiled, so it may be
// defined later in the program.
Node* CompilerPac::Goto(Node* name) {
  if (!name) return nullptr;
  Node* n = NewNode(kNodeGoto, kTypeNone);
  n->text = name->text;
  return n;
}

Node* CompilerPac::Gosub(Node* name) {
  if (!name) return nullptr;
  Node* n = NewNode(kNodeGosub, kTypeNone);
  n->text = name->text;
  return n;
}

// ---- Expressions.

void CompilerPac::Convert(int32_t from, int32_t to) {
  if (from == kTypeInteger && to == kTypeReal) Word(0x3005);
  else if (from == kTypeReal && to == kTypeInteger) Word(0x4005);
}

// Returns the type the expression had before the conversion, not the requested one. A reference is
// left unconverted.
int32_t CompilerPac::CompileValueAs(Node* n, int32_t type, bool reference) {
  int32_t t = Compile(n, true, reference);
  if (!reference) Convert(t, type);
  return t;
}

void CompilerPac::EmitConstant(const Node* n) {
  if (n->kind == kNodeString) {
    Word(0x2001);
    code_.Bytes(n->text.data(), n->text.size());
    uint8_t zero[2] = {0, 0};
    // The string needs a closing zero and an even length, because words follow it: "ABC" gets one
    // zero and "AB" gets two, both taking 4 bytes.
    code_.Bytes(zero, n->text.size() % 2 == 0 ? 2 : 1);
    return;
  }
  Word(0x2000);
  if (n->kind == kNodeInteger) {
    code_.U32(static_cast<uint32_t>(n->integer));
  } else {
    uint32_t bits;
    // Copies the bit pattern of the float without converting its value: 1.0 is written as
    // 0x3F800000.
    std::memcpy(&bits, &n->real, 4);
    code_.U32(bits);
  }
}

void CompilerPac::EmitVariable(VariablePac* v, bool value) {
  Word(0x2003);
  // Has to stand between the two words: at this point Pos() is the place of the variable number,
  // which is what the use record points to.
  if (v->cls != 0) AddUse(v, Abs(Pos()));
  Word(v->number);
  // Without this load the code leaves the address, which is what the stores need.
  if (value) Word(0x2005);
}

void CompilerPac::EmitDevice(Node* n, bool value, bool reference) {
  // A device that no assignment or operator has declared yet is declared on first use with access
  // 2, the one DeclareOperandDevices uses for reading.
  if (!n->record) DeclareDevicePac(n, 1, 2, 0, true, 1);
  auto* r = static_cast<DeviceRecordPac*>(n->record);
  const uint16_t word = r ? r->word : 0;
  // An identifier takes three operand words and no load, a value or address takes one. In both
  // forms the device word comes last, and its position is the one recorded.
  if (reference) {
    Word(0x2002);
    Word(0xFFF0);
    Word(2);
  } else {
    Word(0x2003);
  }
  RecordDeviceReference(word, Abs(Pos()));
  Word(word);
  if (!reference && value) Word(0x2005);
}

// Declares a direct device operand with its proper access before it is compiled. EmitDevice would
// otherwise declare it as read, even as the target of an assignment.
void CompilerPac::DeclareOperandDevices(Node* n, bool write) {
  if (n && n->kind == kNodeDevice) DeclareDevicePac(n, 1, write ? 1 : 2, 0, true, 1);
}

// Emits operands before their operator and returns the type of what the code leaves, which callers
// hand to Convert. With value false a variable or device leaves its address; reference asks for
// the identifier of a device or memory-table element in place of its contents. Null gives type
// none and no code.
int32_t CompilerPac::Compile(Node* n, bool value, bool reference) {
  if (!n) return kTypeNone;
  switch (n->kind) {
    case kNodeInteger:
    case kNodeReal:
    case kNodeString:
      EmitConstant(n);
      return n->type;
    case kNodeLogicalDevice:
      Word(0x2002);
      Word(0xFFF0);
      Word(5);
      Word(static_cast<uint16_t>(n->code));
      return kTypeId;
    case kNodeTexture:
    case kNodeText: {
      if (n->text.size() > 9) {
        // The name table stores 9 characters: a longer name is refused rather than cut.
        ReportCompileMessagePac(kError, "Name too long(EC008)");
        ReportDetailLinePac(n->text);
      }
      Word(0x2002);
      // Position of the first of the three operand words, kept in the name record so that the
      // entry can be matched to its place in the code.
      const uint32_t at = Abs(Pos());
      Word(0xFFF0);
      Word(n->kind == kNodeTexture ? 1 : 0);
      Word(0xFFFF);
      plat::Bytes rec;
      PutField(rec, n->text, 10);
      rec.push_back(n->kind == kNodeTexture ? 0 : 1);
      PutU32(rec, 0, plat::Endian::Little);
      PutU32(rec, at, plat::Endian::Little);
      PutField(rec, part_, 10);
      PutU16(rec, static_cast<uint16_t>(n->line), plat::Endian::Little);
      programIdNames_.push_back(std::move(rec));
      return kTypeId;
    }
    case kNodeQualified: {
      Word(0x2002);
      const uint32_t at = Abs(Pos());
      for (int i = 0; i < 3; ++i) Word(0xFFFF);
      std::string screen = n->screen, part = n->part, control = n->member;
      // Fills in the parts of the name that were left out. A control alone on screen S in part P
      // becomes S, P and the control. Outside a program the control is dropped when the part had
      // to be filled in, and a screen given without a part drops it too.
      if (screen.empty()) {
        screen = screen_;
        if (part.empty()) {
          part = part_;
          if (programIndex_ < 0) control.clear();
        }
      } else if (part.empty()) {
        control.clear();
      }
      plat::Bytes rec;
      PutField(rec, screen, 10);
      PutField(rec, part, 10);
      PutField(rec, control, 10);
      PutU32(rec, at, plat::Endian::Little);
      PutField(rec, part_, 10);
      PutU16(rec, static_cast<uint16_t>(n->line), plat::Endian::Little);
      programQualified_.push_back(std::move(rec));
      return kTypeId;
    }
    case kNodeVariable:
      EmitVariable(static_cast<VariablePac*>(n->record), value);
      return n->type;
    case kNodeArrayElement: {
      std::vector<Node*> idx;
      Flatten(n->left, idx);
      // Indexes are emitted from left to right ahead of the array's own word, each brought to
      // integer.
      for (Node* i : idx) {
        int32_t t = Compile(i, true, false);
        if (t == kTypeReal) Word(0x4005);
      }
      EmitVariable(static_cast<VariablePac*>(n->record), value);
      return n->type;
    }
    case kNodeDevice:
      EmitDevice(n, value, reference);
      return reference ? kTypeId : kTypeInteger;
    case kNodeMemoryTable: {
      if (reference) {
        // The reference form carries the element number inside the instruction, so it needs a
        // literal index. The value form below accepts a computed one.
        if (!n->left || n->left->kind != kNodeInteger) {
          Report(45);
          return kTypeId;
        }
        Word(0x2002);
        Word(0xFFF0);
        Word(6);
        Word(static_cast<uint16_t>(n->left->integer));
        return kTypeId;
      }
      int32_t t = Compile(n->left, true, false);
      if (t == kTypeReal) Word(0x4005);
      // Without the load just the index remains, and the 0x2013 store of an assignment takes it in
      // place of an address.
      if (value) Word(0x2012);
      return kTypeInteger;
    }
    // Compiles the source first and the target address second, then the store. An identifier
    // target takes the source as a reference, other targets take a converted value. The stored
    // value remains for the surrounding code, which is why the type is returned.
    case kNodeAssign: {
      Node* target = n->left;
      Node* source = n->right;
      DeclareOperandDevices(target, true);
      DeclareOperandDevices(source, false);
      const bool ref = target->type == kTypeId;
      const int32_t targetType = target->type;
      int32_t t = Compile(source, true, ref);
      if (!ref) Convert(t, targetType);
      if (target->kind == kNodeMemoryTable) {
        Compile(target, false, false);
        Word(0x2013);
      } else {
        Compile(target, false, false);
        Word(0x2006);
      }
      return targetType;
    }
    case kNodeNegate:
    case kNodeNot: {
      DeclareOperandDevices(n->left, false);
      int32_t type = n->kind == kNodeNot ? kTypeInteger : n->type;
      int32_t t = Compile(n->left, true, false);
      Convert(t, type);
      if (n->kind == kNodeNot) Word(0x300C);
      else Word(type == kTypeReal ? 0x4004 : 0x3004);
      return type;
    }
    case kNodeAdd:
    case kNodeSubtract:
    case kNodeMultiply:
    case kNodeIntDivide:
    case kNodeDivide:
    case kNodeEqual:
    case kNodeNotEqual:
    case kNodeLess:
    case kNodeGreater:
    case kNodeLessEqual:
    case kNodeGreaterEqual:
    case kNodeAnd:
    case kNodeOr:
    case kNodeXor:
    case kNodePower:
    case kNodeMod: {
      Node* l = n->left;
      Node* r = n->right;
      DeclareOperandDevices(l, false);
      DeclareOperandDevices(r, false);
      auto typeOf = [](const Node* x) { return x->type; };
      int32_t op;
      // Picks the type in which the operation is computed, which can differ from the type of the
      // result: an integer compared with a real is computed in real and gives an integer.
      switch (n->kind) {
        case kNodeIntDivide:
        case kNodeAnd:
        case kNodeOr:
        case kNodeXor:
        case kNodeMod: op = kTypeInteger; break;
        case kNodeDivide:
        case kNodePower: op = kTypeReal; break;
        default:
          // An identifier on one side turns the comparison into one of identifiers, so a device on
          // the other side is compiled as a reference and not read.
          if ((n->kind == kNodeEqual || n->kind == kNodeNotEqual) &&
              (l->type == kTypeId || r->type == kTypeId) &&
              !(l->kind == kNodeDevice && r->kind == kNodeDevice))
            op = kTypeId;
          else if (typeOf(l) == typeOf(r)) op = typeOf(l);
          else op = kTypeReal;
      }
      const bool ref = op == kTypeId;
      int32_t tl = Compile(l, true, ref);
      // The conversion acts on the value just compiled, so the left side has to be converted
      // before the right side is emitted.
      if (!ref) Convert(tl, op);
      int32_t tr = Compile(r, true, ref);
      if (!ref) Convert(tr, op);
      uint16_t w = 0;
      switch (n->kind) {
        case kNodeAdd: w = op == kTypeString ? 0x2007 : op == kTypeReal ? 0x4000 : 0x3000; break;
        case kNodeSubtract: w = op == kTypeReal ? 0x4001 : 0x3001; break;
        case kNodeMultiply: w = op == kTypeReal ? 0x4002 : 0x3002; break;
        case kNodeDivide: w = 0x4003; break;
        case kNodeIntDivide: w = 0x3003; break;
        case kNodeAnd: w = 0x300D; break;
        case kNodeOr: w = 0x300E; break;
        case kNodeXor: w = 0x300F; break;
        case kNodeMod: w = 0x3012; break;
        case kNodePower: w = 0x400D; break;
        default: w = CompareWord(n->kind, op); break;
      }
      Word(w);
      return n->type;
    }
    case kNodeList:
      Compile(n->left, value, reference);
      Compile(n->right, value, reference);
      return kTypeNone;
    case kNodeBuiltinCall: return CompileBuiltin(n);
    case kNodeName:
    case kNodeError: return kTypeNone;
    default: Report(6); return kTypeNone;
  }
}

// ---- Statements.

void CompilerPac::CompileStatement(Node* n) {
  if (!n) return;
  switch (n->kind) {
    case kNodeAssign:
      Compile(n, true, false);
      // Discards the value that the assignment leaves; as a statement nothing uses it.
      Word(0x2004);
      return;
    case kNodeBuiltinCall: {
      int32_t t = CompileBuiltin(n);
      const BuiltinPac* row = static_cast<const BuiltinPac*>(n->row);
      if (row && row->result != 5 && t != kTypeNone) Word(0x2004);
      return;
    }
    case kNodeBuiltinAssign: {
      Node* call = n->left;
      std::vector<Node*> args;
      Flatten(call->left, args);
      // Flatten can yield null entries, hence the tests before each access. The first argument has
      // to be a string variable because it is compiled as an address and written to.
      const bool ok = args.size() == 3 && IsVariableNode(args[0]) && args[0]->type == kTypeString &&
                      args[1] && Numeric(args[1]->type) && args[1]->kind != kNodeDevice &&
                      args[2] && Numeric(args[2]->type) && args[2]->kind != kNodeDevice;
      if (!ok) {
        Report(102);
        ReportDetailLinePac("MID");
        return;
      }
      Compile(args[0], false, false);
      CompileValueAs(args[1], kTypeInteger);
      CompileValueAs(args[2], kTypeInteger);
      Compile(n->right, true, false);
      Word(0xB016);
      return;
    }
    case kNodeGoto: {
      // A label already passed gets a backward jump at once. An unknown one gets a placeholder
      // that waits under its name until Label resolves it.
      if (const uint32_t* target = labels_.Find(n->text)) {
        JumpBack(0x0004, *target);
        return;
      }
      const uint32_t placeholder = Placeholder(0x0004);
      labels_.Await(n->text, placeholder, n->line);
      return;
    }
    case kNodeGosub: {
      // Global subroutines are looked up first, so they win over a local one of the same name. The
      // operand is a position less 6 and not an offset: a subroutine at 46 is called with 40.
      if (auto g = globalSubIndex_.find(FoldName(n->text)); g != globalSubIndex_.end()) {
        Word(0x0008);
        Word(static_cast<uint16_t>(globalSubs_[g->second].position - 6));
        programFlags_ |= 2;
        return;
      }
      if (const uint32_t* target = subs_.Find(n->text)) {
        JumpBack(0x0007, *target);
        return;
      }
      const uint32_t placeholder = Placeholder(0x0007);
      subs_.Await(n->text, placeholder, n->line);
      return;
    }
    default: Report(6); return;
  }
}

// Opens the block with a jump taken when the condition is false. IfOneLine closes it, or
// IfThenMark followed by IfElseEnd; a block form goes through IfBranchEnd for its branches and
// ends with IfEnd.
void CompilerPac::IfHead(Node* condition) {
  controls_.push_back(std::make_unique<Control>());
  Compile(condition, true, false);
  Top()->falseJump = Placeholder(0x0005);
}

void CompilerPac::IfOneLine(Node* statement) {
  CompileStatement(statement);
  if (Top()->falseJump) PatchHere(*Top()->falseJump);
  Pop();
}

void CompilerPac::IfThenMark(Node* statement) {
  CompileStatement(statement);
  // The jump over the ELSE part has to be emitted before the false jump is patched, so that a
  // false condition lands behind it, on the ELSE statement. The skip then takes the place of the
  // false jump for IfElseEnd to patch.
  uint32_t skip = Placeholder(0x0004);
  if (Top()->falseJump) PatchHere(*Top()->falseJump);
  Top()->falseJump = skip;
}

void CompilerPac::IfElseEnd(Node* statement) {
  CompileStatement(statement);
  if (Top()->falseJump) PatchHere(*Top()->falseJump);
  Pop();
}

void CompilerPac::IfBranchEnd() {
  Control* c = Top();
  if (c->endJumps.size() >= kJumpListMax) {
    Report(101);
  } else {
    // Emitted before the false jump is patched: a branch that ran leaves the block, while a false
    // condition lands just behind this jump on the next branch.
    c->endJumps.push_back(Placeholder(0x0004));
  }
  if (c->falseJump) PatchHere(*c->falseJump);
  // Cleared because an ELSE branch sets no new false jump; its IfBranchEnd would otherwise patch
  // the old operand again and move its target.
  c->falseJump.reset();
}

void CompilerPac::ElseIfCondition(Node* condition) {
  Compile(condition, true, false);
  Top()->falseJump = Placeholder(0x0005);
}

void CompilerPac::IfEnd() {
  // Only the end jumps are left to patch, since IfBranchEnd has already settled the false jump of
  // its branch.
  for (uint32_t j : Top()->endJumps) PatchHere(j);
  Pop();
}

void CompilerPac::ForHead(Node* variable, Node* from, Node* to, Node* step) {
  controls_.push_back(std::make_unique<Control>());
  Control* c = Top();
  c->subject = variable;
  c->step = step;
  if (!variable || !from || !to) {
    Report(78);
    // The entry stays on the stack, so that the matching NEXT still has something to pop; ForNext
    // emits nothing for it.
    c->valid = false;
    return;
  }
  if (!IsVariableNode(variable) || !Numeric(variable->type)) {
    // A loop over anything but a numeric variable would leave NEXT without its loop top.
    Report(78);
    c->valid = false;
    return;
  }
  const int32_t type = variable->type;
  CompileValueAs(from, type);
  Compile(variable, false, false);
  // No 0x2004 follows this store, unlike in an assignment statement: the value stays for the
  // comparison at the loop top.
  Word(0x2006);
  // The loop top lies before the limit, so the limit is computed again on each pass.
  c->loopTop = Pos();
  CompileValueAs(to, type);
  Word(type == kTypeInteger ? 0x3008 : 0x4008);
  // The test is "greater than the limit", so this jump leaves the loop when the test is true,
  // whereas IF and WHILE use 0x0005 to leave on false. From 1 to 3 the body runs for 1, 2 and 3,
  // and 4 leaves.
  c->falseJump = Placeholder(0x0006);
}

void CompilerPac::ForNext() {
  Control* c = Top();
  if (c->valid && c->subject) {
    const int32_t type = c->subject->type;
    Compile(c->subject, true, false);
    if (c->step) {
      CompileValueAs(c->step, type);
    } else {
      // Without a STEP the real constant 1.0 is emitted and converted to the variable's type, so
      // an integer loop gets the constant followed by 0x4005.
      Node one;
      one.kind = kNodeReal;
      one.type = kTypeReal;
      one.real = 1.0f;
      EmitConstant(&one);
      Convert(kTypeReal, type);
    }
    Word(type == kTypeInteger ? 0x3000 : 0x4000);
    Compile(c->subject, false, false);
    // The new value remains after the store, as it does in ForHead, so both ways into the loop top
    // bring the value to be compared.
    Word(0x2006);
    JumpBack(0x0004, c->loopTop);
    // Patched after the backward jump, so the exit lands on the first word behind the loop.
    if (c->falseJump) PatchHere(*c->falseJump);
  }
  Pop();
}

// Emits no code. The selector is kept as a node and compiled again for each comparison in the CASE
// lines.
void CompilerPac::SelectStart(Node* selector) {
  controls_.push_back(std::make_unique<Control>());
  Control* c = Top();
  c->subject = selector;
  c->subjectType = selector ? selector->type : kTypeNone;
}

void CompilerPac::CaseList(Node* list) {
  Control* c = Top();
  std::vector<Node*> items;
  Flatten(list, items);
  const bool id = c->subjectType == kTypeId;
  for (size_t i = 0; i < items.size(); ++i) {
    Compile(c->subject, true, id);
    Node* e = items[i];
    const bool ref = id && e && (e->kind == kNodeDevice || e->kind == kNodeMemoryTable || e->type == kTypeId);
    int32_t t = Compile(e, true, ref);
    if (!ref) Convert(t, c->subjectType);
    Word(CompareWord(kNodeEqual, c->subjectType));
    // Joins each further result to the ones before, leaving a single value for the false jump:
    // three items give test, test, or, test, or.
    if (i >= 1) Word(0x300E);
  }
  c->falseJump = Placeholder(0x0005);
}

void CompilerPac::CaseRange(Node* from, Node* to) {
  Control* c = Top();
  if (c->subjectType == kTypeId) {
    // Identifiers have no order: a range under an identifier SELECT is refused.
    Report(15);
    // The placeholder is emitted all the same, so CaseEnd finds a jump of this CASE to patch.
    c->falseJump = Placeholder(0x0005);
    return;
  }
  // Both ends are included: selector 3 under 1 to 5 passes 3 >= 1 and 3 <= 5. The two results are
  // joined with 0x300D, and the selector is compiled once for each test.
  Compile(c->subject, true, false);
  Convert(Compile(from, true, false), c->subjectType);
  Word(CompareWord(kNodeGreaterEqual, c->subjectType));
  Compile(c->subject, true, false);
  Convert(Compile(to, true, false), c->subjectType);
  Word(CompareWord(kNodeLessEqual, c->subjectType));
  Word(0x300D);
  c->falseJump = Placeholder(0x0005);
}

// A CASE closes as an IF branch does: jump to the end, then the false jump lands on the next CASE.
// The limit on end jumps holds here too.
void CompilerPac::CaseEnd() { IfBranchEnd(); }

void CompilerPac::SelectEnd() {
  for (uint32_t j : Top()->endJumps) PatchHere(j);
  Pop();
}

void CompilerPac::WhileTop() {
  controls_.push_back(std::make_unique<Control>());
  // Taken before the condition is compiled, so the jump in WhileEnd evaluates it again on each
  // pass.
  Top()->loopTop = Pos();
}

void CompilerPac::WhileCondition(Node* condition) {
  Compile(condition, true, false);
  Top()->falseJump = Placeholder(0x0005);
}

void CompilerPac::WhileEnd() {
  Control* c = Top();
  JumpBack(0x0004, c->loopTop);
  if (c->falseJump) PatchHere(*c->falseJump);
  Pop();
}

void CompilerPac::Label(Node* name) {
  if (!name) return;
  // A repeated label is reported and the first definition keeps its position.
  if (labels_.Find(name->text)) {
    Report(68);
    ReportDetailLinePac(name->text);
    return;
  }
  // Defining the label serves the jumps that come later; the loop below patches those that came
  // before and were waiting for it.
  labels_.Define(name->text, Pos());
  for (uint32_t placeholder : labels_.Resolve(name->text))
    code_.PatchU16(placeholder, static_cast<uint16_t>(Pos() - placeholder));
}

void CompilerPac::SubroutineStart(Node* name) {
  if (!name) return;
  subsSeen_ = true;
  // Each kind of program checks the table it will add to: the global index for a global program,
  // subs_ for the others.
  const bool duplicate = globalProgram_ ? globalSubIndex_.count(FoldName(name->text)) != 0
                                        : subs_.Find(name->text) != nullptr;
  if (duplicate) {
    Report(68);
    ReportDetailLinePac(name->text);
  } else if (globalProgram_) {
    // The file of global subroutines stores 29 characters of a name: a longer one is refused.
    if (name->text.size() > 29) {
      ReportCompileMessagePac(kError, "Name too long(EC008)");
      ReportDetailLinePac(name->text);
    }
    AddGlobalSubroutine({name->text, static_cast<uint16_t>(Pos())});
  } else {
    subs_.Define(name->text, Pos());
  }
  // Calls met earlier wait in subs_ even when the subroutine itself goes into the global table, so
  // they are patched here in both cases.
  for (uint32_t placeholder : subs_.Resolve(name->text))
    code_.PatchU16(placeholder, static_cast<uint16_t>(Pos() - placeholder));
}

void CompilerPac::AddGlobalSubroutine(GlobalSubroutine g) {
  // The index is the size before the push below, so the two lines have to stay in this order.
  // emplace leaves an existing entry of the same folded name as it is.
  globalSubIndex_.emplace(FoldName(g.name), globalSubs_.size());
  globalSubs_.push_back(std::move(g));
}

// Hands over the operands waiting for a name and forgets the name, so none is patched twice.
// Entries stay in pending_ and are just marked, because waiting_ refers to them by index.
std::vector<uint32_t> CompilerPac::JumpTargets::Resolve(std::string_view name) {
  std::vector<uint32_t> placeholders;
  auto it = waiting_.find(FoldName(name));
  if (it == waiting_.end()) return placeholders;
  for (size_t i : it->second) {
    placeholders.push_back(pending_[i].position);
    resolved_[i] = true;
  }
  waiting_.erase(it);
  return placeholders;
}

std::vector<CompilerPac::Named> CompilerPac::JumpTargets::Unresolved() const {
  std::vector<Named> out;
  if (waiting_.empty()) return out;
  // Walks pending_ and not waiting_, so the result keeps the order of pending_ whatever the order
  // of the names.
  for (size_t i = 0; i < pending_.size(); ++i)
    if (!resolved_[i]) out.push_back(pending_[i]);
  return out;
}

void CompilerPac::SubroutineEnd() { Word(0x0009); }

// Writes the current position into the 16-bit slot at offset 2 of the code. The order errors are
// reported without stopping, so a repeated section moves the slot to its own start.
void CompilerPac::ConfStart() {
  if (confSeen_) Report(55);
  if (globalProgram_ && subsSeen_) Report(104);
  confSeen_ = true;
  code_.PatchU16(2, static_cast<uint16_t>(Pos()));
}

// Works like ConfStart with the slot at offset 4. A global program is told that the section is not
// allowed there, in preference to the message about a repeated one.
void CompilerPac::EvntStart() {
  if (globalProgram_) Report(57);
  else if (evntSeen_) Report(56);
  evntSeen_ = true;
  code_.PatchU16(4, static_cast<uint16_t>(Pos()));
}

void CompilerPac::BlockEnd(uint16_t word) { Word(word); }

}  // namespace kiltrum::compiler
