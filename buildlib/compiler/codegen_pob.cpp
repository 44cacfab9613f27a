// Expression trees, folding, and the code of expressions, statements, blocks and control flow.
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum::compiler {

namespace {

// Internal statement kinds beyond the expression node kinds.
enum : int32_t { kNodeGoto = 100, kNodeGosub = 101, kNodeExitFunction = 102 };

// These nodes are told apart by kind, not by n->type, because the code below reads them as
// integers when a value is wanted and as ids when their reference is wanted.
bool IsDeviceLike(const Node* n) { return n->kind == kNodeDevice || n->kind == kNodeMemoryTable; }
// Types are compared on their low four bits alone; higher bits are masked off first, here and in
// Base.
bool IsNumericType(int32_t t) { return (t & 0xF) == kTypeInteger || (t & 0xF) == kTypeReal; }
int32_t Base(int32_t t) { return t & 0xF; }

enum Class { kClassNumeric, kClassString, kClassId, kClassOther };

Class ClassOf(const Node* n) {
  if (IsDeviceLike(n)) return kClassNumeric;
  switch (Base(n->type)) {
    case kTypeInteger:
    case kTypeReal: return kClassNumeric;
    case kTypeString: return kClassString;
    case kTypeId: return kClassId;
    default: return kClassOther;
  }
}


// One row per binary operator, with the code word for each operand type. Zero marks an operand
// type that has no word: kNodeDivide has only a real word and kNodeIntDivide only an integer one.
// The operand type picked in CompileExpressionPob has to land on a non-zero column, so a new row
// needs a matching case there and in Binary.
struct OpWords {
  int32_t kind;
  uint16_t integer, real, string, id;
};
const OpWords kOpWords[] = {
    {kNodeAdd, 0x0300, 0x0400, 0x0207, 0},          {kNodeSubtract, 0x0301, 0x0401, 0, 0},
    {kNodeMultiply, 0x0302, 0x0402, 0, 0},          {kNodeIntDivide, 0x0303, 0, 0, 0},
    {kNodeDivide, 0, 0x0403, 0, 0},                 {kNodeEqual, 0x0306, 0x0406, 0x0208, 0x020E},
    {kNodeNotEqual, 0x0307, 0x0407, 0x0209, 0x020F}, {kNodeGreater, 0x0308, 0x0408, 0x020A, 0},
    {kNodeGreaterEqual, 0x0309, 0x0409, 0x020B, 0}, {kNodeLess, 0x030A, 0x040A, 0x020C, 0},
    {kNodeLessEqual, 0x030B, 0x040B, 0x020D, 0},    {kNodeAnd, 0x030D, 0, 0, 0},
    {kNodeOr, 0x030E, 0, 0, 0},                     {kNodeXor, 0x030F, 0, 0, 0},
    {kNodeMod, 0x0312, 0, 0, 0},                    {kNodePower, 0, 0x040D, 0, 0},
};

// A null result means that the kind is no binary operator; CompileExpressionPob turns that into
// report 1.
const OpWords* WordsOf(int32_t kind) {
  for (const OpWords& w : kOpWords)
    if (w.kind == kind) return &w;
  return nullptr;
}

uint16_t WordFor(const OpWords& w, int32_t type) {
  switch (Base(type)) {
    case kTypeInteger: return w.integer;
    case kTypeReal: return w.real;
    case kTypeString: return w.string;
    case kTypeId: return w.id;
    default: return 0;
  }
}

}  // namespace

// Lists grow to the left (list, item); they are walked without recursion so that a long list
// cannot exhaust the stack. The items are gathered last to first straight into out and that
// stretch is then turned round, so that no list of its own is made for them.
void CompilerPob::Flatten(Node* list, std::vector<Node*>& out) {
  // The caller's vector may already hold items, so just the stretch from here on is turned round
  // at the end. For the list a, (b, c), d the loop gathers d, then c and b from the inner list,
  // then a, and the last reverse gives a, b, c, d.
  const size_t start = out.size();
  while (list) {
    if (list->kind != kNodeList) {
      out.push_back(list);
      break;
    }
    if (list->right) {
      if (list->right->kind == kNodeList) {
        // The inner list in order, turned round like the items gathered around it.
        const size_t at = out.size();
        // This is the one recursive step, so its depth follows how deeply lists are nested on the
        // right and not how long they are.
        Flatten(list->right, out);
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at), out.end());
      } else {
        out.push_back(list->right);
      }
    }
    list = list->left;
  }
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

// ---- Node constructors.

Node* CompilerPob::List(Node* left, Node* right) {
  // Either side may be null: Flatten skips a null right and stops at a null left.
  Node* n = NewNode(kNodeList, kTypeNone);
  n->left = left;
  n->right = right;
  return n;
}

Node* CompilerPob::Unary(int32_t kind, Node* operand) {
  if (kind == 0) {  // unary plus adds no node
    // An error node passes without a report, as its mistake has been met before; the operand is
    // returned even after report 14, so parsing can go on with a usable tree.
    if (ClassOf(operand) != kClassNumeric && operand->kind != kNodeError) ReportHere(14);
    return operand;
  }
  if (operand->kind == kNodeError) return operand;
  if (ClassOf(operand) != kClassNumeric) {
    ReportHere(14);
    return operand;
  }
  // The scratch node is a member shared with Binary and is overwritten by the next fold, so the
  // result is copied into a node of its own before it joins the tree.
  Node& folded = foldScratch_;
  if (FoldUnary(kind, *operand, folded)) {
    Node* n = NewNode(folded.kind, folded.type);
    n->integer = folded.integer;
    n->real = folded.real;
    return n;
  }
  // NOT gives an integer whatever its operand is, while negation keeps the operand's base type. A
  // device or memory-table word then overrides this with integer, since its own type field is not
  // relied on.
  Node* n = NewNode(kind, kind == kNodeNot ? kTypeInteger : Base(operand->type));
  if (IsDeviceLike(operand)) n->type = kTypeInteger;
  n->left = operand;
  return n;
}

// Two-character relations arrive as single characters: '!' is not equal, '(' is less or equal and
// ')' is greater or equal. Any other character leaves the kind at kNodeEqual.
Node* CompilerPob::Relation(char op, Node* left, Node* right) {
  int32_t kind = kNodeEqual;
  switch (op) {
    case '=': kind = kNodeEqual; break;
    case '!': kind = kNodeNotEqual; break;
    case '<': kind = kNodeLess; break;
    case '>': kind = kNodeGreater; break;
    case '(': kind = kNodeLessEqual; break;
    case ')': kind = kNodeGreaterEqual; break;
  }
  return Binary(kind, left, right);
}

Node* CompilerPob::Logic(char op, Node* left, Node* right) {
  return Binary(op == '&' ? kNodeAnd : op == '|' ? kNodeOr : kNodeXor, left, right);
}

Node* CompilerPob::Binary(int32_t kind, Node* left, Node* right) {
  // An error operand makes the whole operation an error node without a new report, so one mistake
  // deep in an expression is not reported again at each level above it.
  if (left->kind == kNodeError || right->kind == kNodeError) return ErrorNode();
  Class lc = ClassOf(left), rc = ClassOf(right);
  // A device or memory-table word meets an id operand as an id (its reference).
  if (IsDeviceLike(left) && rc == kClassId) lc = kClassId;
  if (IsDeviceLike(right) && lc == kClassId) rc = kClassId;
  // Both sides must be of one class, and the switch then narrows that by operator: addition and
  // ordering take numbers or strings, equality also takes ids, and the rest take numbers. Two
  // strings may thus be added, but subtracting them gives report 15.
  bool ok = lc == rc && lc != kClassOther;
  if (ok) {
    switch (kind) {
      case kNodeAdd: ok = lc == kClassNumeric || lc == kClassString; break;
      case kNodeLess:
      case kNodeGreater:
      case kNodeLessEqual:
      case kNodeGreaterEqual: ok = lc == kClassNumeric || lc == kClassString; break;
      case kNodeEqual:
      case kNodeNotEqual: break;
      default: ok = lc == kClassNumeric;
    }
  }
  if (!ok) {
    ReportHere(15);
    return ErrorNode();
  }
  Node& folded = foldScratch_;
  bool divideByZero = false;
  if (FoldBinary(kind, *left, *right, FoldPolicy{65535}, folded, divideByZero)) {
    // Division by a constant zero is reported here, and the left operand stands in for the result
    // so that the enclosing expression can still be built.
    if (divideByZero) {
      ReportHere(18);
      return left;
    }
    Node* n = NewNode(folded.kind, folded.type);
    n->integer = folded.integer;
    n->real = folded.real;
    // The text is copied too, unlike in Unary, because string operands pass the class check and
    // reach the folder.
    n->text = folded.text;
    return n;
  }
  int32_t lt = IsDeviceLike(left) ? kTypeInteger : Base(left->type);
  int32_t rt = IsDeviceLike(right) ? kTypeInteger : Base(right->type);
  int32_t type;
  // This is the type of the result, which can differ from the type the operands are worked in.
  // Comparisons fall to the default and give an integer even for strings or reals. An integer
  // variable times a real one gives a real, and kNodePower gives a real even for two integers.
  switch (kind) {
    case kNodeIntDivide:
    case kNodeAnd:
    case kNodeOr:
    case kNodeXor:
    case kNodeMod: type = kTypeInteger; break;
    case kNodePower:
    case kNodeDivide: type = kTypeReal; break;
    case kNodeAdd:
    case kNodeSubtract:
    case kNodeMultiply: type = (lt == kTypeReal || rt == kTypeReal) ? kTypeReal : lt; break;
    default: type = kTypeInteger;
  }
  Node* n = NewNode(kind, type);
  n->left = left;
  n->right = right;
  return n;
}

// Integer and real share a class, so assigning one to the other passes here and the conversion is
// left to CompileStatementPob. A device word assigned to an id target counts as an id, because its
// reference is what gets stored.
Node* CompilerPob::Assignment(Node* target, Node* value) {
  if (target->kind == kNodeError || value->kind == kNodeError) return ErrorNode();
  Class tc = ClassOf(target), vc = ClassOf(value);
  if (IsDeviceLike(value) && tc == kClassId) vc = kClassId;
  bool ok = tc == vc && tc != kClassOther;
  if (IsDeviceLike(target)) ok = ok && tc == kClassNumeric;
  if (!ok) {
    ReportHere(15);
    return ErrorNode();
  }
  Node* n = NewNode(kNodeAssign, target->type);
  n->left = target;
  n->right = value;
  return n;
}

Node* CompilerPob::MemoryTableWord(Node* number) {
  if (number->kind != kNodeError && Base(number->type) != kTypeInteger &&
      !(IsDeviceLike(number))) {
    // A real number is let through, because the code of the word converts it to an integer before
    // use. Report 45 is for the other types, and the node is built even then.
    if (Base(number->type) != kTypeReal) ReportHere(45);
  }
  Node* n = NewNode(kNodeMemoryTable, kTypeInteger);
  n->left = number;
  return n;
}

Node* CompilerPob::MemoryTableRun(Node* word, Node* count) {
  // The count has to be an integer constant node; an expression whose value is known only at run
  // time is reported.
  if (count->kind != kNodeInteger) ReportHere(45);
  Node* n = NewNode(kNodeMemoryTableRun, kTypeInteger);
  n->left = word;
  n->right = count;
  return n;
}

Node* CompilerPob::DeviceRun(Node* device, Node* count) {
  if (device->kind != kNodeDevice || count->kind != kNodeInteger) {
    if (device->kind != kNodeError) ReportHere(21);
    return ErrorNode();
  }
  Node* n = NewNode(kNodeDeviceRun, kTypeInteger);
  n->left = device;
  n->right = count;
  return n;
}

// Just the name is kept. The label may stand further down in the program, so the target is looked
// up in ResolveJumps once all labels are recorded.
Node* CompilerPob::Goto(Node* name) {
  Node* n = NewNode(kNodeGoto, kTypeNone);
  n->text = name->text;
  return n;
}

Node* CompilerPob::Gosub(Node* name) {
  Node* n = NewNode(kNodeGosub, kTypeNone);
  n->text = name->text;
  return n;
}

Node* CompilerPob::ExitFunctionNode() { return NewNode(kNodeExitFunction, kTypeNone); }

// ---- Code of expressions.

void CompilerPob::EmitConvert(int32_t from, int32_t to) {
  if (Base(from) == kTypeInteger && Base(to) == kTypeReal) code_.Word(0x0305);
  else if (Base(from) == kTypeReal && Base(to) == kTypeInteger) code_.Word(0x0405);
}

// Compiles n as a value and converts it between integer and real where needed. The requested type
// is returned even when no conversion was emitted, so callers must have checked that the classes
// agree.
int32_t CompilerPob::CompileValueAs(Node* n, int32_t type) {
  int32_t t = CompileExpressionPob(n, 1, 2);
  if (IsDeviceLike(n)) t = kTypeInteger;
  if (IsNumericType(t) && IsNumericType(type)) EmitConvert(t, type);
  return type;
}

void CompilerPob::EmitPushConstant(const Node* n) {
  switch (n->kind) {
    case kNodeInteger:
      code_.Word(0x0200);
      code_.U32(static_cast<uint32_t>(n->integer));
      break;
    case kNodeReal: {
      uint32_t bits;
      // The four bytes are copied as they are, since the operand carries the bit pattern of the
      // real and not its value turned into an integer.
      std::memcpy(&bits, &n->real, 4);
      code_.Word(0x0200);
      code_.U32(bits);
      break;
    }
    case kNodeString: {
      code_.Word(0x0201);
      code_.Bytes(n->text.data(), n->text.size());
      // The padding ends the text with at least one zero and keeps the code at an even length:
      // "AB" gets two zeros and "ABC" gets one, so both take four bytes after the word.
      uint8_t zeros[2] = {0, 0};
      code_.Bytes(zeros, n->text.size() % 2 == 0 ? 2 : 1);
      break;
    }
    default: break;
  }
}

void CompilerPob::EmitVariableWord(Variable* v) {
  code_.Word(0x0200);
  if (v->cls == kGlobal || v->cls == kStatic || v->cls == kBackup) {
    // The position must be taken after the 0x0200 word and before the operand, so that it names
    // the operand itself. Variables of the other classes leave no such trace here.
    v->uses.push_back(Abs(code_.Position()));
    v->used = true;
  }
  code_.Operand(v->Word());
}

void CompilerPob::DeclareDeviceNode(Node* n, bool write, uint16_t size) {
  // The record doubles as a done mark, so the first call for a node settles whether it is declared
  // as read or written and with what size. Later calls for the same node do nothing, which lets
  // statements declare a device ahead of its code.
  if (n->kind != kNodeDevice || n->record) return;
  DeviceOrigin o = OriginOfDevice(*n);
  n->record = DeclareDevicePob(n->text, &o, size, write ? 0 : 1, 15);
}

// Writes the same field order as CompileDeviceUse into the same list, with the third field fixed
// at 0 because no declared device is at hand. The two layouts must be changed together.
void CompilerPob::RecordDeviceReference(uint32_t word, uint32_t position) {
  plat::Bytes r;
  const plat::Endian e = kDeviceTableOrder;
  PutU16(r, static_cast<uint16_t>(programIndex_ + 1), e);
  PutU16(r, 0xFFFF, e);
  PutU16(r, 0, e);
  PutU32(r, word, e);
  PutU32(r, position, e);
  deviceRefRecords_.push_back(std::move(r));
}

void CompilerPob::CompileDeviceUse(Node* n, bool write) {
  DeclareDeviceNode(n, write);
  auto* d = static_cast<DeclaredDevice*>(n->record);
  // A device that could not be declared emits no code at all.
  if (!d) return;
  code_.Word(0x0200);
  plat::Bytes r;
  const plat::Endian e = kDeviceTableOrder;
  PutU16(r, static_cast<uint16_t>(programIndex_ + 1), e);
  PutU16(r, 0xFFFF, e);
  PutU16(r, (d->attribute & 0x8000) ? 0x8000 : 0, e);
  PutU32(r, d->word, e);
  PutU32(r, Abs(code_.Position()), e);
  deviceRefRecords_.push_back(std::move(r));
  code_.Operand(d->word);
}

// Emits the code that leaves the node on the stack and returns its type. Mode 1 loads the value,
// while mode 0 leaves a variable's or device's address for a store to use. Reference 1 asks for a
// device or memory-table word as an id instead of as its content. Operands are emitted before
// their operator word.
int32_t CompilerPob::CompileExpressionPob(Node* n, int mode, int reference) {
  // A statement that outgrew the node arena has failed already; its tree is not walked.
  if (!n || arenaReported_) return kTypeNone;
  switch (n->kind) {
    case kNodeError: return kTypeNone;
    case kNodeInteger:
    case kNodeReal:
    case kNodeString: EmitPushConstant(n); return n->type;
    case kNodeLogicalDevice:
      code_.Word(0x0200);
      code_.OperandStraight(n->code);
      return kTypeId;
    case kNodeTexture:
    case kNodeText: {
      // The number behind the name is not known at this point, so a placeholder of all ones is
      // emitted. The record keeps the name, a byte of 0 for textures or 1 for texts, and the
      // absolute position of that placeholder, which is why it is built between the word and the
      // operand.
      code_.Word(0x0200);
      plat::Bytes r;
      PutField(r, n->text, 10);
      r.push_back(n->kind == kNodeTexture ? 0 : 1);
      PutU16(r, 0, PanelEndian());
      PutU16(r, 0, PanelEndian());
      PutU32(r, Abs(code_.Position()), PanelEndian());
      PutField(r, msgPart_, 10);
      PutU16(r, static_cast<uint16_t>(n->line), PanelEndian());
      nameRecords_.push_back(std::move(r));
      code_.U32(0xFFFFFFFFu);
      return kTypeId;
    }
    case kNodeQualified: {
      code_.Word(0x0200);
      plat::Bytes r;
      PutField(r, n->screen, 10);
      PutField(r, n->part, 10);
      PutField(r, n->member, 10);
      PutU32(r, Abs(code_.Position()), PanelEndian());
      PutField(r, msgPart_, 10);
      PutU16(r, static_cast<uint16_t>(n->line), PanelEndian());
      qualifiedRecords_.push_back(std::move(r));
      code_.U32(0x0000FFFFu);
      return kTypeId;
    }
    case kNodeVariable: {
      auto* v = static_cast<Variable*>(n->record);
      if (!v) return kTypeNone;
      EmitVariableWord(v);
      if (mode == 1) code_.Word(0x0205);
      return v->type;
    }
    case kNodeArrayElement: {
      auto* v = static_cast<Variable*>(n->record);
      if (!v) return kTypeNone;
      std::vector<Node*> idx;
      // The indices go first, in source order, then the variable's word, then the load. For two
      // constant indices 1 and 2 the code is push 1, push 2, push the word, 0x0205. Real indices
      // are converted to integers on the way.
      Flatten(n->right, idx);
      for (Node* i : idx) {
        int32_t t = CompileExpressionPob(i, 1, 2);
        if (IsDeviceLike(i)) t = kTypeInteger;
        if (Base(t) == kTypeReal) code_.Word(0x0405);
        else if (Base(t) == kTypeString || Base(t) == kTypeId) ReportHere(32);
      }
      EmitVariableWord(v);
      if (mode == 1) code_.Word(0x0205);
      return v->type;
    }
    case kNodeDevice:
      CompileDeviceUse(n, false);
      // Reference 1 wins over mode 1: the load is left out, and the pushed word itself is the id.
      if (mode == 1 && reference != 1) code_.Word(0x0205);
      return reference == 1 ? kTypeId : kTypeInteger;
    case kNodeMemoryTable: {
      if (reference == 1) {
        // As a reference the number becomes part of the operand, so it must be a constant: word
        // 100 gives 0xB0000064. As a value the number may be any numeric expression, worked out at
        // run time and then read through 0x0212.
        if (n->left->kind != kNodeInteger) {
          ReportHere(45);
          return kTypeId;
        }
        code_.Word(0x0200);
        code_.Operand(0xB0000000u + static_cast<uint32_t>(n->left->integer));
        return kTypeId;
      }
      int32_t t = CompileExpressionPob(n->left, 1, 2);
      if (Base(t) == kTypeReal) code_.Word(0x0405);
      if (mode == 1) code_.Word(0x0212);
      return kTypeInteger;
    }
    case kNodeNot:
    case kNodeNegate: {
      int32_t t = CompileExpressionPob(n->left, 1, 2);
      if (IsDeviceLike(n->left)) t = kTypeInteger;
      if (n->kind == kNodeNot) {
        EmitConvert(t, kTypeInteger);
        code_.Word(0x030C);
        return kTypeInteger;
      }
      code_.Word(Base(t) == kTypeReal ? 0x0404 : 0x0304);
      return Base(t);
    }
    case kNodeAssign: CompileStatementPob(n); return kTypeNone;
    case kNodeBuiltinCall: return CompileBuiltin(n);
    case kNodeUserCall: return CompileUserCall(n);
    default: break;
  }
  const OpWords* words = WordsOf(n->kind);
  if (!words) {
    ReportHere(1);
    return kTypeNone;
  }
  Node* l = n->left;
  Node* r = n->right;
  // = and <> between an id and a device or memory-table word: the id as a value, the device
  // as its reference.
  if ((n->kind == kNodeEqual || n->kind == kNodeNotEqual) &&
      ((Base(l->type) == kTypeId && !IsDeviceLike(l) && IsDeviceLike(r)) ||
       (Base(r->type) == kTypeId && !IsDeviceLike(r) && IsDeviceLike(l)))) {
    CompileExpressionPob(l, IsDeviceLike(l) ? 0 : 1, IsDeviceLike(l) ? 1 : 2);
    CompileExpressionPob(r, IsDeviceLike(r) ? 0 : 1, IsDeviceLike(r) ? 1 : 2);
    code_.Word(n->kind == kNodeEqual ? 0x020E : 0x020F);
    return kTypeInteger;
  }
  // Both direct device operands are declared before either side's code is emitted. In (D0 + D1) +
  // D2 this declares D2 first, so moving these lines changes the order of declarations.
  if (l->kind == kNodeDevice) DeclareDeviceNode(l, false);
  if (r->kind == kNodeDevice) DeclareDeviceNode(r, false);
  int32_t lt = IsDeviceLike(l) ? kTypeInteger : Base(l->type);
  int32_t rt = IsDeviceLike(r) ? kTypeInteger : Base(r->type);
  int32_t opType;
  switch (n->kind) {
    case kNodeIntDivide:
    case kNodeAnd:
    case kNodeOr:
    case kNodeXor:
    case kNodeMod: opType = kTypeInteger; break;
    case kNodePower:
    case kNodeDivide: opType = kTypeReal; break;
    default:
      if (lt == kTypeString || lt == kTypeId) opType = lt;
      else opType = (lt == kTypeReal || rt == kTypeReal) ? kTypeReal : kTypeInteger;
  }
  CompileValueAs(l, opType);
  CompileValueAs(r, opType);
  code_.Word(WordFor(*words, opType));
  return n->type;
}

// ---- Statements.

void CompilerPob::CompileStatementPob(Node* s) {
  if (!s || arenaReported_) return;
  switch (s->kind) {
    case kNodeAssign: {
      Node* target = s->left;
      Node* value = s->right;
      // Declared for writing before anything else asks for this node, because the first
      // declaration settles the access. It also puts the target ahead of any device in the value.
      if (target->kind == kNodeDevice) DeclareDeviceNode(target, true);
      if (value->kind == kNodeDevice) DeclareDeviceNode(value, false);
      const int32_t tt = IsDeviceLike(target) ? kTypeInteger : Base(target->type);
      // The value is compiled first and the target's address after it, and 0x0206 then stores. An
      // id target takes a device by reference, without loading its content.
      if (tt == kTypeId) {
        CompileExpressionPob(value, IsDeviceLike(value) ? 0 : 1, 1);
      } else {
        CompileValueAs(value, tt);
      }
      // A memory-table word has no address to push: its number follows the value on the stack, and
      // 0x0213 takes the place of address and store.
      if (target->kind == kNodeMemoryTable) {
        int32_t t = CompileExpressionPob(target->left, 1, 2);
        if (Base(t) == kTypeReal) code_.Word(0x0405);
        code_.Word(0x0213);
      } else {
        if (target->kind == kNodeDevice) {
          CompileDeviceUse(target, true);
        } else {
          CompileExpressionPob(target, 0, 0);
        }
        code_.Word(0x0206);
      }
      return;
    }
    case kNodeBuiltinCall: {
      const auto* row = static_cast<const BuiltinRow*>(s->row);
      CompileBuiltin(s);
      // A result that nobody uses would stay on the stack, so 0x0204 drops it. Built-ins without a
      // result must not get this word.
      if (row && row->result != kTypeNone) code_.Word(0x0204);
      return;
    }
    case kNodeBuiltinAssign: {
      Node* call = s->left;
      const auto* row = static_cast<const BuiltinRow*>(call->row);
      // A built-in call may stand on the left of an assignment only if its row is handled as
      // MidString.
      if (!row || row->handling != Handling::MidString) {
        ReportHere(7);
        return;
      }
      std::vector<Node*> args;
      Flatten(call->right, args);
      // The target form has its own row: its first argument must be a string variable, as it is
      // changed in place, and it yields no result.
      static const BuiltinRow kMidTarget = {
          "MID$", 0x0B16, kTypeNone, 3, {kArgVar | kArgString, kArgInt, kArgInt}};
      if (!CheckBuiltinArguments(kMidTarget, args, -1, nullptr)) ReportContinuationLine(row->name);
      if (Base(s->right->type) != kTypeString && !IsDeviceLike(s->right)) ReportHere(15);
      else CompileExpressionPob(s->right, 1, 2);
      code_.Word(0x0B16);
      return;
    }
    case kNodeUserCall:
      CompileUserCall(s);
      code_.Word(0x0204);
      return;
    case kNodeGoto:
      code_.Word(0x0004);
      // The position recorded is that of the operand, not of the jump word, since ResolveJumps
      // counts the distance from there.
      gotos_.push_back({s->text, code_.Position(), s->line});
      code_.U32(0xFFFFFFFFu);
      return;
    case kNodeGosub:
      code_.Word(0x0007);
      gosubs_.push_back({s->text, code_.Position(), s->line});
      code_.U32(0xFFFFFFFFu);
      return;
    case kNodeExitFunction: ExitFunctionPob(); return;
    case kNodeError: return;
    default: ReportHere(7); return;
  }
}

void CompilerPob::EndOfStatement() {
  // Nodes are freed down to the mark of the innermost open FOR or SELECT, whose trees are compiled
  // again later. Without such a block the whole arena is emptied. Clearing arenaReported_ lets the
  // next statement be compiled after one that outgrew the arena.
  arena_.Release(nestMarks_.empty() ? 0 : nestMarks_.back());
  arenaReported_ = false;
  if (restartLines_) {
    reader_.ResetLines();
    restartLines_ = false;
  }
}

// ---- Blocks.

void CompilerPob::OpenBlock(uint16_t kind) {
  // A block opened twice is reported and keeps its first start, but it still becomes the current
  // block so that its statements are compiled in the right setting.
  if (openedBlocks_ & kind) {
    if (kind == kBlockInit) ReportHere(54);
    else if (kind == kBlockConf) ReportHere(55);
    else ReportHere(mode_ == (kModeGlobalScreen | kModeOwnProgram) ? 57 : 56);
  } else {
    openedBlocks_ = static_cast<uint16_t>(openedBlocks_ | kind);
    size_t i = kind == kBlockInit ? 0 : kind == kBlockConf ? 1 : 2;
    // The start is taken before the extra 0x000F of a global program, so entering the block runs
    // that word too. The index order 0, 1, 2 is shared with EmitBlockEntries.
    blockStart_[i] = code_.Position();
    if (mode_ == (kModeGlobalScreen | kModeOwnProgram) && kind == kBlockInit) {
      code_.Word(0x000F);
      globalInitOffset_ = Abs(code_.Position());
      code_.U32(0);
    }
  }
  currentBlock_ = kind;
}

void CompilerPob::CloseBlock(uint16_t opened, uint16_t closing) {
  if (opened != closing) {
    ReportHere(58);
    return;
  }
  code_.Word(closing == kBlockInit ? 0x0001 : closing == kBlockConf ? 0x0002 : 0x0003);
}

// ---- Control records.

ControlRecord* CompilerPob::PushControl(bool nests) {
  auto r = std::make_unique<ControlRecord>();
  r->nests = nests;
  if (nests) nestMarks_.push_back(arena_.Live());
  controls_.push_back(std::move(r));
  return controls_.back().get();
}

void CompilerPob::PopControl() {
  if (controls_.empty()) return;
  if (controls_.back()->nests && !nestMarks_.empty()) nestMarks_.pop_back();
  controls_.pop_back();
}

// 0x0005 jumps when the condition is false. Its operand is filled in later with the distance from
// the operand's own position, so falseJump must hold that position.
void CompilerPob::IfHead(Node* condition) {
  ControlRecord* r = PushControl(false);
  CompileExpressionPob(condition, 1, 2);
  code_.Word(0x0005);
  r->falseJump = code_.Position();
  code_.U32(0);
}

void CompilerPob::IfOneLine(Node* statement) {
  CompileStatementPob(statement);
  if (!controls_.empty() && controls_.back()->falseJump) code_.PatchHere(*controls_.back()->falseJump);
  PopControl();
}

void CompilerPob::IfElseMark(Node* statement) {
  CompileStatementPob(statement);
  if (controls_.empty()) return;
  // The jump over the ELSE part has to be emitted before IfElseStart runs; the false jump then
  // lands just behind it, on the first word of the ELSE part.
  code_.Word(0x0004);
  controls_.back()->endJumps.push_back(code_.Position());
  code_.U32(0);
}

void CompilerPob::IfElseStart() {
  if (!controls_.empty() && controls_.back()->falseJump) {
    code_.PatchHere(*controls_.back()->falseJump);
    controls_.back()->falseJump.reset();
  }
  expressionParseMode = 2;
}

void CompilerPob::IfElseEnd(Node* statement) {
  CompileStatementPob(statement);
  if (!controls_.empty())
    for (uint32_t j : controls_.back()->endJumps) code_.PatchHere(j);
  PopControl();
}

void CompilerPob::IfChainEndJump() {
  if (controls_.empty()) return;
  code_.Word(0x0004);
  controls_.back()->endJumps.push_back(code_.Position());
  code_.U32(0);
}

void CompilerPob::ElseIfStart() {
  if (!controls_.empty() && controls_.back()->falseJump) {
    code_.PatchHere(*controls_.back()->falseJump);
    // Once patched, the jump is forgotten, or IfEnd would patch it a second time and send it to
    // the end of the chain.
    controls_.back()->falseJump.reset();
  }
  expressionParseMode = 1;
}

void CompilerPob::ElseIfCondition(Node* condition) {
  if (controls_.empty()) return;
  CompileExpressionPob(condition, 1, 2);
  code_.Word(0x0005);
  controls_.back()->falseJump = code_.Position();
  code_.U32(0);
}

void CompilerPob::ElsePositionMark() {
  if (!controls_.empty()) controls_.back()->elseMark = code_.Position();
}

void CompilerPob::IfEnd() {
  if (controls_.empty()) return;
  ControlRecord& r = *controls_.back();
  if (r.falseJump) {
    // A false jump still open belongs to the last condition. It goes to the ELSE part if one was
    // marked, else to here: with the operand at 100 and the mark at 140, 40 is stored. The end
    // jumps of all branches come here in either case.
    uint32_t target = r.elseMark.value_or(code_.Position());
    code_.PatchU32(*r.falseJump, target - *r.falseJump);
  }
  for (uint32_t j : r.endJumps) code_.PatchHere(j);
  PopControl();
}

// SELECT CASE: the selector is compiled again for every value that it is compared with.
void CompilerPob::SelectStart(Node* selector) {
  ControlRecord* r = PushControl(true);
  // The selector's tree is kept for the later CASE lines, which is why this record nests. Its type
  // is settled once, here, and the values are converted to it.
  r->subject = selector;
  if (selector->kind == kNodeDevice) DeclareDeviceNode(selector, false);
  r->selectorType = IsDeviceLike(selector) ? kTypeInteger : Base(selector->type);
}

void CompilerPob::CaseValues(Node* list) {
  if (controls_.empty()) return;
  ControlRecord& r = *controls_.back();
  // The previous CASE, if it failed, continues at this test.
  if (r.falseJump) {
    code_.PatchHere(*r.falseJump);
    r.falseJump.reset();
  }
  std::vector<Node*> values;
  Flatten(list, values);
  const int32_t st = r.selectorType;
  bool first = true;
  for (Node* v : values) {
    uint16_t saved = expressionParseMode;
    expressionParseMode = 1;
    if (st == kTypeId) CompileExpressionPob(r.subject, IsDeviceLike(r.subject) ? 0 : 1, 1);
    else CompileExpressionPob(r.subject, 1, 2);
    expressionParseMode = saved;
    const int32_t vt = IsDeviceLike(v) ? kTypeInteger : Base(v->type);
    if (st == kTypeId && IsDeviceLike(v)) {
      CompileExpressionPob(v, 0, 1);
    } else if (vt == st) {
      CompileExpressionPob(v, 1, 2);
    } else if (IsNumericType(vt) && IsNumericType(st)) {
      CompileValueAs(v, st);
    } else if (v->kind != kNodeError) {
      ReportHere(77);
    }
    code_.Word(st == kTypeInteger ? 0x0306 : st == kTypeReal ? 0x0406 : st == kTypeString ? 0x0208 : 0x020E);
    // Results are joined as they come, so the stack never holds more than two. Values 1, 2, 3
    // give: selector = 1, selector = 2, or, selector = 3, or, and a single false jump.
    if (!first) code_.Word(0x030E);
    first = false;
  }
  code_.Word(0x0005);
  r.falseJump = code_.Position();
  code_.U32(0);
}

void CompilerPob::CaseRange(Node* from, Node* to) {
  if (controls_.empty()) return;
  ControlRecord& r = *controls_.back();
  if (r.falseJump) {
    code_.PatchHere(*r.falseJump);
    r.falseJump.reset();
  }
  const int32_t st = r.selectorType;
  if (st == kTypeId) {
    ReportHere(77);
  } else {
    // Tests the selector against one bound, compiling it afresh. CASE 3 TO 7 on an integer gives
    // selector >= 3, selector <= 7 and then the 0x030D that joins them, so both bounds are
    // included.
    auto bound = [&](Node* b, uint16_t intWord, uint16_t realWord, uint16_t strWord) {
      CompileExpressionPob(r.subject, 1, 2);
      const int32_t bt = IsDeviceLike(b) ? kTypeInteger : Base(b->type);
      if (bt == st) CompileExpressionPob(b, 1, 2);
      else if (IsNumericType(bt) && IsNumericType(st)) CompileValueAs(b, st);
      else ReportHere(77);
      code_.Word(st == kTypeInteger ? intWord : st == kTypeReal ? realWord : strWord);
    };
    bound(from, 0x0309, 0x0409, 0x020B);
    bound(to, 0x030B, 0x040B, 0x020D);
    code_.Word(0x030D);
  }
  code_.Word(0x0005);
  r.falseJump = code_.Position();
  code_.U32(0);
}

void CompilerPob::CaseEndJump() { IfChainEndJump(); }

void CompilerPob::CaseElseMark() { ElsePositionMark(); }

// SELECT closes like an IF chain: if no CASE matched, control goes to the ELSE part or past the
// end. The pop also drops the arena mark set in SelectStart.
void CompilerPob::SelectEnd() { IfEnd(); }

void CompilerPob::WhileStart() {
  expressionParseMode = 1;
  ControlRecord* r = PushControl(false);
  // Taken before the condition is compiled, so that each turn works the condition out anew.
  r->loopStart = code_.Position();
}

void CompilerPob::WhileBody(Node* condition) {
  if (controls_.empty()) return;
  CompileExpressionPob(condition, 1, 2);
  code_.Word(0x0005);
  controls_.back()->falseJump = code_.Position();
  code_.U32(0);
}

void CompilerPob::WhileEnd() {
  if (controls_.empty()) return;
  ControlRecord& r = *controls_.back();
  code_.Word(0x0004);
  // A backward distance is negative and wraps as an unsigned number: a loop start of 100 with the
  // operand at 160 stores 0xFFFFFFC4, which is -60.
  code_.U32(r.loopStart - code_.Position());
  if (r.falseJump) code_.PatchHere(*r.falseJump);
  PopControl();
}

void CompilerPob::ForHead(Node* v, Node* from, Node* to, Node* step) {
  ControlRecord* r = PushControl(true);
  const bool isVar = v->kind == kNodeVariable || v->kind == kNodeArrayElement;
  const bool allNonNumeric = !IsNumericType(v->type) && !IsNumericType(from->type) &&
                             !IsDeviceLike(from) && !IsNumericType(to->type) && !IsDeviceLike(to);
  const bool badStep = step && !IsNumericType(step->type) && !IsDeviceLike(step);
  if (!isVar || allNonNumeric || badStep) {
    ReportHere(78);
    // The record stays on the stack although no code was emitted, so that the matching NEXT can
    // pop it without emitting anything and the outer blocks stay paired.
    r->valid = false;
    return;
  }
  const int32_t vt = Base(v->type);
  r->subject = v;
  r->step = step;
  r->selectorType = vt;
  CompileValueAs(from, vt);
  CompileExpressionPob(v, 0, 0);
  code_.Word(0x0206);
  // The start value is stored before this point, so it is set once, while the end value is worked
  // out again on every turn.
  r->loopStart = code_.Position();
  CompileExpressionPob(v, 1, 2);
  CompileValueAs(to, vt);
  code_.Word(vt == kTypeReal ? 0x0408 : vt == kTypeString ? 0x020A : 0x0308);
  // 0x0006 leaves the loop when the comparison holds, the opposite sense of 0x0005. The test comes
  // before the body: from 1 to 3 runs the body with 1, 2 and 3, and from 5 to 3 does not run it.
  code_.Word(0x0006);
  r->falseJump = code_.Position();
  code_.U32(0);
}

void CompilerPob::ForNext() {
  if (controls_.empty()) return;
  ControlRecord& r = *controls_.back();
  if (r.valid) {
    const int32_t vt = r.selectorType;
    if (r.step) {
      CompileValueAs(r.step, vt);
    } else {
      // Without a STEP an integer 1 is pushed, and converted when the loop variable is real, so
      // that the addition finds two operands of one type.
      code_.Word(0x0200);
      code_.U32(1);
      if (vt == kTypeReal) code_.Word(0x0305);
    }
    CompileExpressionPob(r.subject, 1, 2);
    code_.Word(vt == kTypeReal ? 0x0400 : 0x0300);
    CompileExpressionPob(r.subject, 0, 0);
    code_.Word(0x0206);
    code_.Word(0x0004);
    code_.U32(r.loopStart - code_.Position());
    if (r.falseJump) code_.PatchHere(*r.falseJump);
  }
  PopControl();
}

// ---- Labels and subroutines.

void CompilerPob::RecordLabel(Node* name) {
  // The list's size is the index that the new label is about to get, so the map entry and the push
  // must stay paired. Names are compared after FoldName, and a duplicate keeps the first position.
  if (!labelIndex_.emplace(FoldName(name->text), labels_.size()).second) {
    ReportHere(68);
    return;
  }
  labels_.push_back({name->text, code_.Position(), CurrentLinePob()});
}

void CompilerPob::OpenSubroutine(Node* name) {
  if (mode_ == kModeSingleFunction) ReportHere(53);
  if (!subroutineIndex_.emplace(FoldName(name->text), subroutines_.size()).second) {
    ReportHere(68);
    return;
  }
  subroutines_.push_back({name->text, code_.Position(), CurrentLinePob()});
  // The first subroutine's start is remembered because EmitGlobalScreenEnd uses it as the third
  // entry.
  if (!firstGlobalUnit_) firstGlobalUnit_ = code_.Position();
}

void CompilerPob::CloseSubroutine() { code_.Word(0x0009); }

void CompilerPob::ResolveJumps() {
  const plat::Endian e = PanelEndian();
  auto find = [](const std::unordered_map<std::string, size_t>& index,
                 const std::vector<NamedPosition>& named, const std::string& name) {
    auto it = index.find(FoldName(name));
    return it == index.end() ? nullptr : &named[it->second];
  };
  for (const NamedPosition& g : gotos_) {
    const NamedPosition* target = find(labelIndex_, labels_, g.name);
    if (target) {
      code_.PatchU32(g.position, target->position - g.position);
    } else {
      Report(82, kNoLine);
      ReportContinuationLine(g.name);
    }
  }
  const bool global = (mode_ & kModeGlobalScreen) != 0;
  for (const NamedPosition& g : gosubs_) {
    const NamedPosition* target = find(subroutineIndex_, subroutines_, g.name);
    uint16_t state;
    if (target && !global) {
      code_.PatchU32(g.position, target->position - g.position);
      state = 3;
    } else {
      // The code word lies in the two bytes before its operand, so an operand at 120 has its word
      // at 118. It is changed from 0x0007 to 0x0008 and the placeholder stays. This covers global
      // screens and names not found here, which are recorded with state 2 instead of being
      // reported.
      code_.PatchU16(g.position - 2, 0x0008);
      state = 2;
    }
    plat::Bytes r;
    PutField(r, g.name, 22);
    PutU16(r, state, e);
    PutU32(r, Abs(g.position), e);
    PutField(r, msgPart_, 10);
    PutU16(r, static_cast<uint16_t>(g.line), e);
    gosubRecords_.push_back(std::move(r));
  }
  // A global screen's subroutines are also listed by name and absolute position.
  if (global && mode_ != kModeSingleFunction) {
    for (const NamedPosition& s : subroutines_) {
      plat::Bytes r;
      PutField(r, s.name, 22);
      PutU32(r, Abs(s.position), e);
      PutField(r, msgPart_, 10);
      PutU16(r, static_cast<uint16_t>(s.line), e);
      subRecords_.push_back(std::move(r));
    }
  }
}

// ---- End of a program: entries, jumps and calls.

void CompilerPob::EmitBlockEntries() {
  std::array<uint32_t, 3> entry{};
  std::vector<uint32_t> toEnd;
  static const uint16_t kKinds[3] = {kBlockInit, kBlockConf, kBlockEvnt};
  for (size_t b = 0; b < 3; ++b) {
    entry[b] = code_.Position();
    if (!(openedBlocks_ & kKinds[b]) || !blockStart_[b]) {
      // A block that is missing gets just its end word, 1, 2 or 3, the same as CloseBlock emits.
      code_.Word(static_cast<uint16_t>(b + 1));
      continue;
    }
    code_.Word(0x010C);
    for (const auto& v : localVars_) {
      // Variables with one of these flags are declared in each entry, with that block's own start
      // value; the others are declared once in the shared tail.
      if (!(v->flags & 0x0700)) continue;
      DeclareVariableCode(*v, v->init[b] ? &*v->init[b] : nullptr);
    }
    code_.Word(0x000F);
    // The tail's position is unknown until all three entries are written, so these operands are
    // collected and patched after the loop.
    toEnd.push_back(code_.Position());
    code_.U32(0);
    code_.Word(0x0004);
    uint32_t op = code_.Position();
    code_.U32(*blockStart_[b] - op);
  }
  for (uint32_t p : toEnd) code_.PatchHere(p);
  for (const auto& v : localVars_)
    if (!(v->flags & 0x0700)) DeclareVariableCode(*v, nullptr);
  for (const Field& f : fields_) {
    if (f.members.empty()) continue;
    uint32_t total = 0;
    for (const Variable* m : f.members) {
      // Strings count with their declared size and all other types with four bytes, times the
      // number of elements: a string of 32 and an integer array of 5 give 32 + 20 = 52.
      uint32_t each = m->BaseType() == kTypeString ? m->stringSize : 4;
      total += each * (m->IsArray() ? m->Elements() : 1);
    }
    code_.Word(0x0108);
    code_.Word(f.number);
    code_.Word(0);
    code_.U32(total);
    code_.Word(static_cast<uint16_t>(f.members.size()));
    for (const Variable* m : f.members) code_.Operand(m->Word());
  }
  code_.Word(0x0010);
  for (size_t b = 0; b < 3; ++b) code_.PatchU32(static_cast<uint32_t>(4 * b), Abs(entry[b]));
}

void CompilerPob::EmitGlobalScreenEnd() {
  uint32_t initHead, confHead;
  if ((openedBlocks_ & kBlockInit) && blockStart_[0]) {
    initHead = *blockStart_[0];
  } else {
    initHead = code_.Position();
    code_.Word(0x000F);
    globalInitOffset_ = Abs(code_.Position());
    // With no init block, a stub of 0x000F and the end word takes its place. Its operand is all
    // ones, where OpenBlock writes 0, and globalInitOffset_ is set in both cases.
    code_.U32(0xFFFFFFFFu);
    code_.Word(0x0001);
  }
  if ((openedBlocks_ & kBlockConf) && blockStart_[1]) {
    confHead = *blockStart_[1];
  } else {
    confHead = code_.Position();
    code_.Word(0x0002);
  }
  // With no subroutine, this entry points to the end of the code, behind any stubs just added.
  uint32_t evntHead = firstGlobalUnit_.value_or(code_.Position());
  code_.PatchU32(0, Abs(initHead));
  code_.PatchU32(4, Abs(confHead));
  code_.PatchU32(8, Abs(evntHead));
}

void CompilerPob::FinishProgram() {
  ResolveJumps();
  ResolveCalls();
  // These two modes get no entries, so nothing is written over the start of their code.
  if (mode_ == kModeSingleFunction || mode_ == kModeLibrary) return;
  if (mode_ == (kModeGlobalScreen | kModeOwnProgram)) EmitGlobalScreenEnd();
  else EmitBlockEntries();
}

}  // namespace kiltrum::compiler
