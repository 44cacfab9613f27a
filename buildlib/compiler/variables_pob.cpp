// Variables in their five storage classes, declarations with initial values, FIELD tables,
// constants, user function declarations, definitions and calls, and the global-variable code.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum::compiler {

namespace {

// The last character alone decides the type; "!" and no suffix both mean real. Variables,
// parameters and function results get their type this way.
int32_t TypeOfName(const std::string& name) {
  if (name.empty()) return kTypeReal;
  switch (name.back()) {
    case '%': return kTypeInteger;
    case '$': return kTypeString;
    case '@': return kTypeId;
    default: return kTypeReal;
  }
}

// The empty test must come first, since back() needs at least one character.
bool HasSuffix(const std::string& name) {
  return !name.empty() && std::strchr("!$%@", name.back()) != nullptr;
}

// A name without suffix is the same as the name with "!".
std::string Normalised(const std::string& name) { return HasSuffix(name) ? name : name + "!"; }

// Compares without regard to case once the suffix is filled in: "Speed" equals "SPEED!" but not
// "SPEED%".
bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(Normalised(a).c_str(), Normalised(b).c_str()) == 0;
}

// Copies the bit pattern instead of converting the value: 1.0 becomes 0x3F800000. Going through
// memcpy avoids reading a float through an integer pointer.
uint32_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

}  // namespace

// Packs the variable into one operand: 0xA on top, then four bits each for class, base type and
// dimension count, and the slot in the low 16 bits. Class 4, type 2, no dimensions and slot 3 give
// 0xA4200003. CompileGlobalVariablesPob takes class and slot out again by the same positions.
uint32_t Variable::Word() const {
  return 0xA0000000u | (static_cast<uint32_t>(cls & 0xF) << 24) |
         (static_cast<uint32_t>(BaseType() & 0xF) << 20) |
         (static_cast<uint32_t>(dimCount & 0xF) << 16) | slot;
}

// The extents are highest index plus one, so bounds of 9 and 1 give 10 * 2 = 20. Without
// dimensions the result is 1.
uint32_t Variable::Elements() const {
  uint32_t n = 1;
  for (uint16_t i = 0; i < dimCount && i < 10; ++i) n *= dims[i];
  return n;
}

// Memory for one variable, with its fixed overhead. The string size is first rounded down to a
// multiple of four: S$ * 20 is held as 21, counts as 20 and takes 32 bytes. Three such strings in
// an array take 3 * 24 + 4 + 12 = 88, and three numbers (1 + 3) * 4 + 12 = 28.
uint32_t CompilerPob::VariableDataSize(const Variable& v) const {
  const uint32_t sizeDown = v.stringSize & ~3u;
  if (!v.IsArray()) return v.BaseType() == kTypeString ? sizeDown + 12 : 8;
  if (v.BaseType() == kTypeString) return v.Elements() * (sizeDown + 4) + v.dimCount * 4u + 12;
  return (v.dimCount + v.Elements()) * 4u + 12;
}

// ---- Lookup and creation.

// The AUTO, LOCAL and then the screen's variables, each list oldest first; a STATIC variable
// counts only in the program that declared it.
Variable* CompilerPob::FindVariable(const std::string& name) {
  const FoldedName key(name);
  for (const NameIndex<Variable>* index : {&autoIndex_, &localIndex_, &staticIndex_}) {
    const std::vector<Variable*>* named = index->FindFolded(key.view());
    if (!named) continue;
    for (Variable* v : *named) {
      // The result variable stands in the index under the function's own name. It is skipped here
      // and reached through resultVariable_, so that a plain lookup does not take the function
      // name for a variable.
      if (v->isResult) continue;
      // Program indices are stored plus one, here as in NewVariable, and both places must agree.
      if (v->cls == kStatic && v->programIndex != static_cast<uint16_t>(programIndex_ + 1)) continue;
      return v;
    }
  }
  return nullptr;
}

// Creates a record without looking for an existing one; the lookup is the caller's task. AUTO and
// LOCAL variables take the next slot of their own counter, while the remaining classes share the
// static list and get no slot here.
Variable* CompilerPob::NewVariable(const std::string& name, int32_t type, int16_t cls) {
  auto v = std::make_unique<Variable>();
  v->name = name;
  v->type = type;
  v->cls = cls;
  v->flags = 0x10;
  v->programIndex = static_cast<uint16_t>(programIndex_ + 1);
  if (cls == kLocal) v->slot = nextLocalSlot_++;
  else if (cls == kAuto) v->slot = nextAutoSlot_++;
  // The index, the nodes and the FIELD tables hold this bare pointer. It stays valid because the
  // lists own the record through a unique_ptr and growth of a list moves just that owner.
  Variable* raw = v.get();
  if (cls == kAuto) {
    autoVars_.push_back(std::move(v));
    autoIndex_.Add(name, raw);
  } else if (cls == kLocal) {
    localVars_.push_back(std::move(v));
    localIndex_.Add(name, raw);
  } else {
    staticVars_.push_back(std::move(v));
    staticIndex_.Add(name, raw);
  }
  // Membership needs an active declaration as well as an open FIELD; a variable that comes into
  // being by mere use does not become a member.
  if (inField_ && declarationClass != kClassNone && !fields_.empty())
    fields_.back().members.push_back(raw);
  return raw;
}

// Turns a name into a variable node and creates the variable on first use. The missing "!" is
// added before the search, so that A and A! lead to one record. Nodes of other kinds are handed
// back unchanged.
Node* CompilerPob::LookupVariablePob(Node* name) {
  if (name->kind != kNodeName) return name;
  std::string suffixed;
  if (!HasSuffix(name->text)) suffixed = name->text + "!";
  const std::string& n = HasSuffix(name->text) ? name->text : suffixed;
  Variable* v = FindVariable(n);
  const int16_t cls = declarationClass;
  // Inside a declaration an existing record must have the declared class. After a clash has been
  // reported, the old record with its old class is still used for the node, so parsing can go on.
  if (v && cls != kClassNone) {
    if (v->cls != cls) {
      if (v->cls == kStatic && (cls == kGlobal || cls == kBackup)) ReportHere(13);
      else if (v->cls == kGlobal && (v->flags & 0x10) && (cls == kStatic || cls == kBackup)) ReportHere(10);
      else if (v->cls == kBackup && (cls == kStatic || cls == kGlobal)) ReportHere(12);
      else ReportHere(26);
    } else {
      if (localCheck_ == 1) ReportHere(25);
      v->flags = static_cast<uint16_t>(v->flags | 0x10);
    }
  }
  if (!v) {
    int16_t c = cls;
    // A name used without a declaration gets its class from the mode: global in the global
    // screen's own program, AUTO in a library or single function, otherwise LOCAL.
    if (c == kClassNone) {
      if (localCheck_ == 1) {
        const MessageRow* row = FindMessage(MessagesPob(), 10);
        ReportCompileMessage(kWarning, CurrentLinePob(), row->text);
        ReportContinuationLine(n);
      }
      if (mode_ == (kModeGlobalScreen | kModeOwnProgram)) c = kGlobal;
      else if (mode_ & (kModeLibrary | kModeSingleFunction)) c = kAuto;
      else c = kLocal;
    }
    v = NewVariable(n, TypeOfName(n), c);
  }
  Node* node = NewNode(kNodeVariable, v->type);
  node->record = v;
  node->text = v->name;
  return node;
}

// Resolves the name and gives the record its dimensions if it has none yet. A scalar and an array
// of the same name share one record here, so the first indexed use or declaration turns the
// variable into an array.
Node* CompilerPob::ArrayElementPob(Node* name, Node* indices) {
  Node* vn = LookupVariablePob(name);
  auto* v = static_cast<Variable*>(vn->record);
  if (!v) return vn;
  std::vector<Node*> idx;
  Flatten(indices, idx);
  // Once set, the extents stay as they are; later uses are compared by the number of indices
  // alone.
  if (v->dimCount > 0) {
    if (idx.size() != v->dimCount) ReportHere(19);
  } else {
    if (idx.size() > v->dims.size()) {
      ReportHere(20);
      idx.resize(v->dims.size());
    }
    for (size_t i = 0; i < idx.size(); ++i) {
      // Outside a declaration the extent is 11, for indices 0 to 10. A declaration needs a literal
      // of at most 65534, stored plus one; after a bad bound the extent 1 lets compilation go on.
      uint16_t size = 11;
      if (declarationClass != kClassNone) {
        Node* k = idx[i];
        if (k->kind != kNodeInteger || k->integer < 0 || k->integer > 0xFFFE) {
          ReportHere(20);
          size = 1;
        } else {
          size = static_cast<uint16_t>(k->integer + 1);
        }
      }
      v->dims[i] = size;
    }
    v->dimCount = static_cast<uint16_t>(idx.size());
    v->type = v->BaseType() | kTypeArray;
  }
  Node* node = NewNode(kNodeArrayElement, v->BaseType() | kTypeArray);
  node->record = v;
  node->text = v->name;
  node->right = indices;
  return node;
}

// Handles the form S$ * n, with or without indices. The length goes straight into the record, so
// the returned node is the same as without a size.
Node* CompilerPob::SizedDeclarator(Node* name, Node* indices, Node* size) {
  Node* node = indices ? ArrayElementPob(name, indices) : LookupVariablePob(name);
  auto* v = static_cast<Variable*>(node->record);
  if (!v) return node;
  if (v->BaseType() != kTypeString || size->kind != kNodeInteger || size->integer < 0 ||
      size->integer > 0xFFFE) {
    ReportHere(21);
    return node;
  }
  // One byte more than declared is kept for the end of the text, so S$ * 20 stores 21. The limit
  // 0xFFFE keeps the sum within 16 bits.
  v->stringSize = static_cast<uint16_t>(size->integer + 1);
  v->sizeGiven = true;
  return node;
}

// ---- Declarations.

void CompilerPob::SetDeclarationClass(int16_t cls) {
  // LOCAL is refused in the same modes in which LookupVariablePob would choose global or AUTO for
  // an undeclared name.
  if (cls == kLocal && (mode_ == (kModeGlobalScreen | kModeOwnProgram) ||
                        (mode_ & (kModeLibrary | kModeSingleFunction))))
    ReportHere(30);
  if (cls == kAuto && !functionBlockSeen_) ReportHere(27);
  if (inField_ && (cls == kLocal || cls == kAuto)) ReportHere(28);
  // The class is set even after a message, so the names that follow are still treated as
  // declarations.
  declarationClass = cls;
  expressionParseMode = 2;
}

// Must follow the last declared name. While a class is set, LookupVariablePob checks for class
// clashes and ArrayElementPob accepts literal bounds only.
void CompilerPob::EndDeclaration() { declarationClass = kClassNone; }

void CompilerPob::DeclareConstant(Node* name, Node* value) {
  if (!name || !value) return;
  if (constantIndex_.count(FoldName(name->text))) {
    ReportHere(17);
    return;
  }
  // The index holds the position in constants_, so size() must be read before the constant is
  // appended. A second declaration, also one that differs only in case, is refused and the first
  // value stays.
  constantIndex_.emplace(FoldName(name->text), constants_.size());
  Constant k;
  k.name = name->text;
  k.value = *value;
  // The stored copy must not point into the parse tree, as a constant outlives the statement that
  // declared it.
  k.value.left = k.value.right = nullptr;
  constants_.push_back(std::move(k));
}

void CompilerPob::OpenField(Node* number) {
  // FIELD numbers are literals from 1 to 16. After a refused number no table is added and inField_
  // is left as it was.
  if (number->kind != kNodeInteger || number->integer < 1 || number->integer > 16) {
    ReportHere(24);
    return;
  }
  fields_.push_back({static_cast<uint16_t>(number->integer), {}});
  inField_ = true;
}

void CompilerPob::CloseField() { inField_ = false; }

// Wraps a brace list in a node of its own, by which EncodeInitialValue tells a nested list from a
// single value.
Node* CompilerPob::Initialiser(Node* list) {
  Node* n = NewNode(kNodeInitList, kTypeNone);
  n->left = list;
  return n;
}

// Converts an initial value into the bytes that follow a declaration, in the panel's byte order.
// On false a message has been given and out may hold the first part of the values, so the caller
// must discard it.
bool CompilerPob::EncodeInitialValue(Variable& v, Node* value, plat::Bytes& out) {
  const plat::Endian e = PanelEndian();
  auto scalar = [&](Node* k) -> bool {
    if (v.BaseType() == kTypeString) {
      if (k->kind != kNodeString) {
        ReportHere(22);
        return false;
      }
      // The text and its end must fit the declared length n (S$ * n).
      if (k->text.size() + 1 > static_cast<size_t>(v.stringSize - 1)) {
        // With S$ * 10 the stored size is 11 and the limit 10: nine characters pass, ten are
        // refused.
        ReportHere(23);
        return false;
      }
      // The text is filled to an even length with at least one zero byte: three characters take 4
      // bytes, four characters take 6.
      size_t stored = (k->text.size() & ~size_t{1}) + 2;
      out.insert(out.end(), k->text.begin(), k->text.end());
      out.insert(out.end(), stored - k->text.size(), 0);
      return true;
    }
    if (!k->IsNumericConstant()) {
      ReportHere(22);
      return false;
    }
    if (v.BaseType() == kTypeInteger) {
      // A real constant for an integer variable loses its fraction: 2.9 becomes 2.
      int32_t i = k->kind == kNodeInteger ? k->integer : static_cast<int32_t>(k->real);
      PutU32(out, static_cast<uint32_t>(i), e);
    } else {
      float f = k->kind == kNodeReal ? k->real : static_cast<float>(k->integer);
      PutU32(out, FloatBits(f), e);
    }
    return true;
  };
  if (v.BaseType() == kTypeId) {
    ReportHere(33);
    return false;
  }
  if (!v.IsArray()) {
    if (value->kind == kNodeInitList) {
      ReportHere(22);
      return false;
    }
    // A single string needs an explicit length before it can have an initial value.
    if (v.BaseType() == kTypeString && !v.sizeGiven) {
      ReportHere(22);
      return false;
    }
    return scalar(value);
  }
  // Nested brace lists must match the dimensions exactly.
  std::function<bool(Node*, uint16_t)> walk = [&](Node* list, uint16_t dim) -> bool {
    if (list->kind != kNodeInitList) {
      ReportHere(22);
      return false;
    }
    std::vector<Node*> items;
    Flatten(list->left, items);
    // The extent is the highest index plus one, so A(1,2) needs two lists of three values. The
    // innermost lists belong to the last dimension, which makes the last index run fastest in the
    // output.
    if (items.size() != v.dims[dim]) {
      ReportHere(22);
      return false;
    }
    for (Node* it : items) {
      if (dim + 1 < v.dimCount) {
        if (!walk(it, static_cast<uint16_t>(dim + 1))) return false;
      } else {
        if (it->kind == kNodeInitList) {
          ReportHere(22);
          return false;
        }
        if (!scalar(it)) return false;
      }
    }
    return true;
  };
  return walk(value, 0);
}

// Attaches an initial value to a variable that is already resolved. Array targets need a brace
// list, and a value outside a block is refused.
void CompilerPob::InitialValue(Node* target, Node* value) {
  auto* v = static_cast<Variable*>(target->record);
  if (!v || (target->kind != kNodeVariable && target->kind != kNodeArrayElement)) return;
  if (target->kind == kNodeArrayElement && value->kind != kNodeInitList) {
    ReportHere(22);
    return;
  }
  if (currentBlock_ == kBlockNone) {
    ReportHere(29);
    return;
  }
  // Encoding goes into a separate buffer, so a faulty value leaves an earlier initial value
  // untouched.
  plat::Bytes bytes;
  if (!EncodeInitialValue(*v, value, bytes)) return;
  size_t slot = 0;
  if (v->cls == kLocal) {
    // A LOCAL variable can have a different value for each kind of block: slot 1 for kBlockConf, 2
    // for kBlockEvnt and 0 otherwise. The flag bits 0x100, 0x200 and 0x400 record which slots are
    // filled. Other classes use slot 0.
    slot = currentBlock_ == kBlockConf ? 1 : currentBlock_ == kBlockEvnt ? 2 : 0;
    v->flags = static_cast<uint16_t>(v->flags | (0x100 << slot));
  }
  v->init[slot] = std::move(bytes);
  v->used = true;
}

// Writes one declaration: the instruction word, the variable word, the string size, the extents
// and then the value. The base words 0x0100 to 0x0103 stand for number, number array, string and
// string array; 4 is added when a value follows, so a string with a value gets 0x0106.
void CompilerPob::DeclareVariableCode(const Variable& v, const plat::Bytes* value) {
  const bool str = v.BaseType() == kTypeString;
  uint16_t word = v.IsArray() ? (str ? 0x0103 : 0x0101) : (str ? 0x0102 : 0x0100);
  if (value) word = static_cast<uint16_t>(word + 4);
  code_.Word(word);
  code_.Operand(v.Word());
  if (str) code_.Word(v.stringSize);
  if (v.IsArray())
    for (uint16_t i = 0; i < v.dimCount; ++i) code_.Word(v.dims[i]);
  if (value) code_.Bytes(value->data(), value->size());
}

// ---- User functions.

FunctionDecl* CompilerPob::FindDeclaration(const std::string& name) {
  if (declarationIndex_.Empty()) return nullptr;
  return declarationIndex_.Last(Normalised(name));  // the newest, as declarations_ is searched
}

// The index keeps the address of the new element, so declarations_ must be a container whose
// push_front leaves the other elements in place. DefineFunctionPob also relies on the new one
// being at the front.
void CompilerPob::AddDeclaration(const FunctionDecl& d) {
  declarations_.push_front(d);
  declarationIndex_.Add(Normalised(d.name), &declarations_.front());
}

const FNC_ENTRY* CompilerPob::FindLibraryFunction(const std::string& name) const {
  const MKC_FNC* f = build_.functions;
  if (!f) return nullptr;
  for (uint16_t i = 0; i < f->count; ++i) {
    // A name that fills its field has no terminating zero, so the length is bounded by the field.
    // Empty rows are skipped, since they would otherwise compare as "!".
    std::string row(f->entries[i].name, strnlen(f->entries[i].name, sizeof f->entries[i].name));
    if (!row.empty() && SameName(row, name)) return &f->entries[i];
  }
  return nullptr;
}

namespace {

FunctionDecl MakeDeclaration(const std::string& name, const std::vector<Node*>& params, uint16_t kind) {
  FunctionDecl d;
  d.name = name;
  d.kind = kind;
  d.resultType = static_cast<uint16_t>(TypeOfName(name));
  // The count is cut to the 20 entries of argTypes; callers report longer lists themselves.
  d.argCount = static_cast<uint16_t>(std::min<size_t>(params.size(), 20));
  for (size_t i = 0; i < d.argCount; ++i)
    d.argTypes[i] = static_cast<uint16_t>(TypeOfName(params[i]->text));
  return d;
}

// Compares number and types of the parameters; result type and kind are left out.
bool SameParameters(const FunctionDecl& a, const FunctionDecl& b) {
  if (a.argCount != b.argCount) return false;
  for (size_t i = 0; i < a.argCount; ++i)
    if (a.argTypes[i] != b.argTypes[i]) return false;
  return true;
}

}  // namespace

// An earlier declaration comes first, then the library, and a new entry is made if neither knows
// the name. Repeating a declaration with the same parameters has no effect, while different
// parameters are reported and the earlier entry stays.
void CompilerPob::DeclareFunctionPob(Node* name, Node* params) {
  std::vector<Node*> ps;
  Flatten(params, ps);
  if (ps.size() > 20) {
    ReportHere(63);
    return;
  }
  const uint16_t kind =
      (mode_ == (kModeGlobalScreen | kModeOwnProgram) || (mode_ & (kModeLibrary | kModeSingleFunction))) ? 1 : 3;
  FunctionDecl d = MakeDeclaration(name->text, ps, kind);
  if (FunctionDecl* e = FindDeclaration(name->text)) {
    if (!SameParameters(*e, d)) ReportHere(59);
    return;
  }
  if (const FNC_ENTRY* f = FindLibraryFunction(name->text)) {
    // The library's own row is stored in place of the given declaration, so calls take their
    // result type from the library.
    FunctionDecl lib;
    lib.name = std::string(f->name, strnlen(f->name, sizeof f->name));
    lib.kind = 1;
    lib.resultType = f->returnType;
    lib.argCount = std::min<uint16_t>(f->argumentCount, 20);
    for (size_t i = 0; i < 20; ++i) lib.argTypes[i] = f->argumentTypes[i];
    if (!SameParameters(lib, d)) {
      ReportHere(59);
      return;
    }
    AddDeclaration(lib);
    return;
  }
  AddDeclaration(d);
}

void CompilerPob::RejectDeclare(Node* name) {
  ReportHere(66);
  ReportContinuationLine(name ? name->text : std::string());
}

// Opens the function block before its header is checked. functionOk_ stays false until
// DefineFunctionPob has run to its end, which keeps EndFunctionPob and ExitFunctionPob from
// writing code for a refused header.
void CompilerPob::MarkFunctionBlock() {
  if (mode_ == kModeSingleFunction && functionBlockSeen_) ReportHere(51);
  functionBlockSeen_ = true;
  inFunction_ = true;
  functionOk_ = false;
  currentBlock_ = kBlockFunction;
  openedBlocks_ = static_cast<uint16_t>(openedBlocks_ | kBlockFunction);
  // Zero means not set, so the position of the first function block is kept.
  if (!firstGlobalUnit_) firstGlobalUnit_ = code_.Position();
}

// Checks the header against the declaration, creates parameters and result as AUTO variables and
// starts the function's code. A function without an earlier declaration is declared by its own
// header.
void CompilerPob::DefineFunctionPob(Node* name, Node* params) {
  std::vector<Node*> ps;
  Flatten(params, ps);
  const bool libraryMode = (mode_ & (kModeLibrary | kModeSingleFunction)) != 0;
  const bool globalOwn = mode_ == (kModeGlobalScreen | kModeOwnProgram);
  const uint16_t kind = (globalOwn || libraryMode) ? 1 : 3;
  FunctionDecl* decl = FindDeclaration(name->text);
  if (!decl) {
    if (FindLibraryFunction(name->text) && !libraryMode) {
      ReportHere(67);
      ReportContinuationLine(name->text);
    }
    AddDeclaration(MakeDeclaration(name->text, ps, kind));
    decl = &declarations_.front();
  } else if (decl->kind == 1 && FindLibraryFunction(name->text) && !libraryMode && !globalOwn) {
    ReportHere(67);
    ReportContinuationLine(name->text);
  }
  if (ps.size() > 20) {
    ReportHere(63);
    return;
  }
  FunctionDecl given = MakeDeclaration(name->text, ps, kind);
  // A return from here leaves functionOk_ false, so the body gets neither entry nor end code.
  if (!SameParameters(*decl, given)) {
    ReportHere(61);
    return;
  }
  currentFunction_ = *decl;
  const size_t n = ps.size();
  for (size_t i = 0; i < n; ++i) {
    auto v = std::make_unique<Variable>();
    v->name = Normalised(ps[i]->text);
    v->type = decl->argTypes[i];
    v->cls = kAuto;
    v->flags = 0x10;
    // Parameters lie below the result, which has 0xFFFD, that is -3. Two parameters get -5 and -4,
    // stored as 0xFFFB and 0xFFFC. CompileUserCall computes the same slots, and the two formulas
    // must stay alike.
    v->slot = static_cast<uint16_t>(static_cast<int>(i) - static_cast<int>(n) - 3);
    autoIndex_.Add(v->name, v.get());
    autoVars_.push_back(std::move(v));
  }
  auto result = std::make_unique<Variable>();
  result->name = Normalised(decl->name);
  result->type = decl->resultType;
  result->cls = kAuto;
  result->flags = 0x10;
  result->slot = 0xFFFD;
  result->isResult = true;
  resultVariable_ = result.get();
  autoIndex_.Add(result->name, result.get());
  autoVars_.push_back(std::move(result));
  // The function's own AUTO variables count up from 0, apart from the negative slots of parameters
  // and result.
  nextAutoSlot_ = 0;
  FunctionDef def;
  def.decl = *decl;
  // The entry is the position of the word written next; ResolveCalls computes call offsets from
  // it. The operand after that word stays 0 until EndFunctionPob patches it.
  def.entry = code_.Position();
  def.line = CurrentLinePob();
  definitions_.push_front(def);
  code_.Word(0x000F);
  functionEntryOperand_ = code_.Position();
  code_.U32(0);
  functionOk_ = true;
}

// Ends the function and writes the declarations of its AUTO variables behind the body, since the
// full list is known only now. The operand at the entry is patched to lead here. The state is
// reset even when the header was refused.
void CompilerPob::EndFunctionPob() {
  if (functionOk_ && resultVariable_) {
    code_.Word(0x000E);
    code_.Operand(resultVariable_->Word());
    code_.PatchHere(functionEntryOperand_);
    code_.Word(0x010D);
    for (const auto& v : autoVars_) DeclareVariableCode(*v, v->init[0] ? &*v->init[0] : nullptr);
    code_.Word(0x0010);
  }
  currentBlock_ = kBlockNone;
  // The records are kept, not destroyed, because nodes may still point to them. The index has to
  // be cleared as well, or the next function would find these names.
  for (auto& v : autoVars_) retiredVars_.push_back(std::move(v));
  autoVars_.clear();
  autoIndex_.Clear();
  inFunction_ = false;
  functionOk_ = false;
  resultVariable_ = nullptr;
  nextAutoSlot_ = 0;
  if (mode_ == kModeLibrary) restartLines_ = true;
}

void CompilerPob::ExitFunctionPob() {
  if (!inFunction_) {
    ReportHere(64);
    return;
  }
  // Writes the same result sequence as EndFunctionPob. Nothing is written when the header was
  // refused.
  if (functionOk_ && resultVariable_) {
    code_.Word(0x000E);
    code_.Operand(resultVariable_->Word());
  }
}

// An assignment to a function name is valid only inside that function and goes to its result
// variable, which FindVariable does not return.
Node* CompilerPob::ResultAssignment(Node* function, Node* value) {
  if (inFunction_ && SameName(function->text, currentFunction_.name)) {
    // The refused header has already been reported, so no second message is given.
    if (!functionOk_ || !resultVariable_) return ErrorNode();
    Node* target = NewNode(kNodeVariable, resultVariable_->type);
    target->record = resultVariable_;
    return Assignment(target, value);
  }
  ReportHere(65);
  return ErrorNode();
}

// Builds the node without any check; name, count and types are tested in CompileUserCall.
Node* CompilerPob::UserCall(Node* name, Node* args) {
  Node* n = NewNode(kNodeUserCall, name->type);
  n->text = name->text;
  n->right = args;
  return n;
}

// Checks the arguments, computes the compound ones into temporaries, writes the parameters and
// then the call. The target stays open and is noted in calls_ for ResolveCalls. The result is the
// function's result type, or kTypeNone after a message.
int32_t CompilerPob::CompileUserCall(Node* call) {
  FunctionDecl* d = FindDeclaration(call->text);
  if (!d) {
    ReportHere(61);
    return kTypeNone;
  }
  std::vector<Node*> args;
  Flatten(call->right, args);
  if (args.size() > 20) {
    ReportHere(63);
    return kTypeNone;
  }
  if (args.size() != d->argCount) {
    ReportHere(61);
    return kTypeNone;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i]->kind == kNodeDevice || args[i]->kind == kNodeMemoryTable) {
      ReportHere(74);
      return kTypeNone;
    }
    // Types must agree exactly: an integer argument for a real parameter is refused, not
    // converted.
    if ((args[i]->type & 0xF) != d->argTypes[i]) {
      ReportHere(61);
      return kTypeNone;
    }
  }
  const size_t n = args.size();
  // The top byte 0xA4 has the layout of Variable::Word with the AUTO class. The slot must match
  // the one DefineFunctionPob gives the parameter: the only argument of a call gets 0 - 1 - 3 =
  // -4, or 0xFFFC.
  auto paramWord = [&](size_t i) {
    return 0xA4000000u | (static_cast<uint32_t>(d->argTypes[i] & 0xF) << 20) |
           static_cast<uint16_t>(static_cast<int>(i) - static_cast<int>(n) - 3);
  };
  auto isDirect = [](const Node* a) {
    switch (a->kind) {
      case kNodeInteger:
      case kNodeReal:
      case kNodeString:
      case kNodeLogicalDevice:
      case kNodeTexture:
      case kNodeText:
      case kNodeQualified:
      case kNodeVariable:
      case kNodeArrayElement: return true;
      default: return false;
    }
  };
  std::vector<Variable*> temps(n, nullptr);
  const bool globalOwn = mode_ == (kModeGlobalScreen | kModeOwnProgram);
  // The first pass handles the arguments that are neither literals nor plain references. Their
  // values are stored before the first parameter is written.
  for (size_t i = 0; i < n; ++i) {
    if (isDirect(args[i])) continue;
    char buf[40];
    std::snprintf(buf, sizeof buf, "_FN__C_A__R_GV%04x", tempCounter_++ & 0xFFFF);
    std::string tname = std::string(buf) + (globalOwn ? "G" : "");
    int16_t cls = globalOwn ? kGlobal : (mode_ & (kModeLibrary | kModeSingleFunction)) ? kAuto : kLocal;
    const int16_t savedClass = declarationClass;
    // With a class set and a FIELD open, NewVariable would add the temporary to the FIELD's
    // members.
    declarationClass = kClassNone;
    Variable* t = NewVariable(tname, d->argTypes[i], cls);
    declarationClass = savedClass;
    if (t->BaseType() == kTypeString) {
      // The size includes the end byte, so the temporary corresponds to S$ * 99.
      t->stringSize = 100;
      t->sizeGiven = true;
    }
    temps[i] = t;
    CompileValueAs(args[i], d->argTypes[i]);
    EmitVariableWord(t);
    code_.Word(0x0206);
  }
  const plat::Endian e = PanelEndian();
  for (size_t i = 0; i < n; ++i) {
    Node* a = args[i];
    if (temps[i]) {
      EmitVariableWord(temps[i]);
      code_.Word(0x0109);
      code_.Operand(paramWord(i));
      continue;
    }
    switch (a->kind) {
      case kNodeInteger:
        code_.Word(0x0104);
        code_.Operand(paramWord(i));
        code_.U32(static_cast<uint32_t>(a->integer));
        break;
      case kNodeReal:
        code_.Word(0x0104);
        code_.Operand(paramWord(i));
        code_.U32(FloatBits(a->real));
        break;
      case kNodeString: {
        code_.Word(0x0106);
        code_.Operand(paramWord(i));
        // The length word counts the text and one end byte, and the zeros then fill up to an even
        // size: "ABC" gives length 4 and one zero, "ABCD" length 5 and two zeros.
        code_.Word(static_cast<uint16_t>(a->text.size() + 1));
        code_.Bytes(a->text.data(), a->text.size());
        uint8_t zeros[2] = {0, 0};
        code_.Bytes(zeros, a->text.size() % 2 == 0 ? 2 : 1);
        break;
      }
      case kNodeLogicalDevice:
        code_.Word(0x0104);
        code_.Operand(paramWord(i));
        code_.OperandStraight(a->code);
        break;
      case kNodeTexture:
      case kNodeText:
      case kNodeQualified: {
        code_.Word(0x0104);
        code_.Operand(paramWord(i));
        plat::Bytes r;
        if (a->kind == kNodeQualified) {
          PutField(r, a->screen, 10);
          PutField(r, a->part, 10);
          PutField(r, a->member, 10);
          // The position is read before the zero operand is written below, so the record points at
          // that operand. Writing the operand first would shift the recorded address by four
          // bytes.
          PutU32(r, Abs(code_.Position()), e);
          PutField(r, msgPart_, 10);
          PutU16(r, static_cast<uint16_t>(a->line), e);
          qualifiedRecords_.push_back(std::move(r));
        } else {
          PutField(r, a->text, 10);
          r.push_back(a->kind == kNodeTexture ? 0 : 1);
          PutU16(r, 0, e);
          PutU16(r, 0, e);
          PutU32(r, Abs(code_.Position()), e);
          PutField(r, msgPart_, 10);
          PutU16(r, static_cast<uint16_t>(a->line), e);
          nameRecords_.push_back(std::move(r));
        }
        code_.U32(0);
        break;
      }
      default:
        CompileExpressionPob(a, 0, 0);
        code_.Word(0x0109);
        code_.Operand(paramWord(i));
    }
  }
  code_.Word(0x0200);
  code_.U32(static_cast<uint32_t>(n));
  code_.Word(0x000C);
  CallRecord c;
  c.decl = *d;
  // This is the position of the operand, not of the 0x000C word before it; ResolveCalls depends on
  // that for both of its patches.
  c.operand = code_.Position();
  c.line = CurrentLinePob();
  code_.U32(0xFFFFFFFFu);
  calls_.push_front(c);
  return d->resultType;
}

// Completes the calls noted by CompileUserCall, so it has to run after the last function is
// compiled. Each call also yields a record with its name, types and position.
void CompilerPob::ResolveCalls() {
  const plat::Endian e = PanelEndian();
  const bool linkAll = mode_ == (kModeGlobalScreen | kModeOwnProgram) || mode_ == kModeLibrary;
  for (const CallRecord& c : calls_) {
    const FunctionDef* def = nullptr;
    for (const FunctionDef& f : definitions_) {
      if (SameName(f.decl.name, c.decl.name)) {
        def = &f;
        break;
      }
    }
    uint16_t kind;
    if (def && !linkAll) {
      // The offset is relative to the operand. For a function that lies earlier the unsigned
      // difference wraps: entry 0x100 and operand 0x140 give 0xFFFFFFC0.
      code_.PatchU32(c.operand, def->entry - c.operand);
      kind = c.decl.kind;
    } else {
      // The instruction word is two bytes before the operand. It changes from 0x000C to 0x000D,
      // and the operand keeps 0xFFFFFFFF.
      code_.PatchU16(c.operand - 2, 0x000D);
      kind = 1;
      if (const FNC_ENTRY* f = FindLibraryFunction(c.decl.name)) {
        std::string lib(f->name, strnlen(f->name, sizeof f->name));
        bool known = false;
        // A library function is listed once, however many calls it has and whatever case the names
        // are in.
        for (const std::string& u : usedLibrary_) known = known || strcasecmp(u.c_str(), lib.c_str()) == 0;
        if (!known) usedLibrary_.push_back(lib);
      }
    }
    plat::Bytes r;
    PutField(r, c.decl.name, 22);
    PutU16(r, kind, e);
    PutU16(r, c.decl.resultType, e);
    PutU16(r, c.decl.argCount, e);
    for (uint16_t t : c.decl.argTypes) PutU16(r, t, e);
    PutU32(r, Abs(c.operand), e);
    PutField(r, msgPart_, 10);
    PutU16(r, static_cast<uint16_t>(c.line), e);
    callRecords_.push_back(std::move(r));
  }
  // Definitions are recorded just in the modes whose calls above were left open: kind 1 for a
  // library, 2 for the global screen.
  if (linkAll) {
    const uint16_t kind = mode_ == kModeLibrary ? 1 : 2;
    for (const FunctionDef& f : definitions_) {
      plat::Bytes r;
      PutField(r, f.decl.name, 22);
      PutU16(r, kind, e);
      PutU16(r, f.decl.resultType, e);
      PutU16(r, f.decl.argCount, e);
      for (uint16_t t : f.decl.argTypes) PutU16(r, t, e);
      PutU32(r, Abs(f.entry), e);
      PutField(r, msgPart_, 10);
      PutU16(r, static_cast<uint16_t>(f.line), e);
      defRecords_.push_back(std::move(r));
    }
  }
}

// ---- Global variables of all screens.

int16_t CompilerPob::CompileGlobalVariablesPob(std::span<const uint8_t> table, uint32_t& backupSize,
                                               uint32_t& otherSize) {
  // Reads the variables from the table, sorts them by class and slot, writes their declarations
  // and appends the code to systemCode. Clearing severity_ first makes the result depend on this
  // run alone.
  backupSize = otherSize = 0;
  severity_ = 0;
  struct Entry {
    Variable v;
    plat::Bytes init;
  };
  std::vector<Entry> backup, global, stat;
  plat::ByteReader r(table, plat::Endian::Little);
  uint16_t count = r.u16();
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    // Each entry has a head of 75 bytes followed by its initial data. A table that ends early
    // stops the loop, and the entries read so far are used.
    if (!r.has(75)) break;
    std::span<const uint8_t> head = r.view(75);
    plat::ByteReader h(head, plat::Endian::Little);
    Entry en;
    en.v.name = h.fixedString(22);
    uint8_t typeCode = h.u8();
    en.v.stringSize = h.u16();
    en.v.dimCount = std::min<uint16_t>(h.u16(), 10);
    // All ten extents are read whatever the dimension count, because the head has a fixed layout.
    for (size_t d = 0; d < 10; ++d) en.v.dims[d] = h.u16();
    uint32_t word = h.u32();
    // The fields read so far end at 22 + 1 + 2 + 2 + 20 + 4 = 51; the 20 bytes after them are
    // skipped to reach the data length.
    h.seek(71);
    uint32_t len = h.u32();
    if (len > r.remaining()) break;
    std::span<const uint8_t> data = r.view(len);
    en.init.assign(data.begin(), data.end());
    // The low two bits are the base type and bit 4 marks an array: 6 is an array of base type 2.
    en.v.type = (typeCode & 3) | ((typeCode & 4) ? kTypeArray : 0);
    en.v.cls = static_cast<int16_t>((word >> 24) & 0xF);
    en.v.slot = static_cast<uint16_t>(word & 0xFFFF);
    if (en.v.cls == kBackup) backup.push_back(std::move(en));
    else if (en.v.cls == kGlobal) global.push_back(std::move(en));
    else if (en.v.cls == kStatic) stat.push_back(std::move(en));
    else Report(80, kNoLine);
  }
  auto bySlot = [](const Entry& a, const Entry& b) { return a.v.slot < b.v.slot; };
  // A stable sort keeps variables with the same slot in table order, so the same table gives the
  // same code.
  std::stable_sort(backup.begin(), backup.end(), bySlot);
  std::stable_sort(global.begin(), global.end(), bySlot);
  std::stable_sort(stat.begin(), stat.end(), bySlot);
  StartCode(false);
  auto emit = [&](std::vector<Entry>& list, uint32_t& size) {
    for (Entry& en : list) {
      // An entry without data gets the short form of the declaration, without a value.
      DeclareVariableCode(en.v, en.init.empty() ? nullptr : &en.init);
      size += VariableDataSize(en.v);
    }
  };
  // The order is fixed: backup variables behind 0x010E, global ones behind 0x010A and static ones
  // behind 0x010B, with 0x0010 at the end. Backup memory is counted separately; global and static
  // variables share otherSize.
  code_.Word(0x010E);
  emit(backup, backupSize);
  code_.Word(0x010F);
  code_.Word(0x010A);
  emit(global, otherSize);
  code_.Word(0x010B);
  emit(stat, otherSize);
  code_.Word(0x0010);
  // The image has to be appended before code_ is freed.
  AppendImage(systemCode, systemBase_);
  code_.Free();
  return ResultFromSeverity();
}

}  // namespace kiltrum::compiler
