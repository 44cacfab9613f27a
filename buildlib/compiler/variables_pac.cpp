// Variables of the first-generation compiler: resolving names to local, static, global and
// backup records, the declaration statements, the FIELD tables, the declaration table at the
// end of a program and the declarations of the project's global variables.
#include <strings.h>

#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum::compiler {

namespace {

// Classes of a declaration statement.
enum : uint16_t { kDeclLocal = 0, kDeclStatic = 1, kDeclGlobal = 2, kDeclBackup = 3, kDeclDefaultGlobal = 4 };
// Classes of a record.
enum : uint16_t { kVarLocal = 0, kVarStatic = 1, kVarGlobal = 2, kVarBackup = 4 };

// The variable record of VariableReferenceTable stores 20 characters of a name.
constexpr size_t kSharedNameMax = 20;

}  // namespace

// The extents in dims are the highest index plus one, so bounds of 4 and 2 are stored as 5 and 3
// and give 15 elements. A scalar, with dimCount 0, gives 1.
uint32_t VariablePac::Elements() const {
  uint32_t n = 1;
  for (uint16_t i = 0; i < dimCount && i < 10; ++i) n *= dims[i];
  return n;
}

// The implicit global class is kept apart from kDeclGlobal because the clash checks in
// ResolveVariablePac test for the explicit class: a plain name in the global program can still
// reach a static or backup record.
void CompilerPac::ResetDeclarationClass() { declClass_ = globalProgram_ ? kDeclDefaultGlobal : kDeclLocal; }

void CompilerPac::AddUse(VariablePac* v, uint32_t operandPosition) { v->uses.push_back(operandPosition); }

// Sends a name to ResolveVariablePac and checks the index list of the other kinds itself. A null
// result means there was no name or a message has already been given.
Node* CompilerPac::Variable(Node* name, Node* indices) {
  if (!name) return nullptr;
  switch (name->kind) {
    case kNodeName: return ResolveVariablePac(name, indices);
    case kNodeMemoryTableToken: {
      std::vector<Node*> idx;
      if (indices) Flatten(indices, idx);
      // Exactly one index is needed; a missing list leaves idx empty and is refused in the same
      // way.
      if (idx.size() != 1 || !idx[0]) {
        Report(48);
        return nullptr;
      }
      Node* n = NewNode(kNodeMemoryTable, kTypeInteger);
      n->text = name->text;
      n->left = idx[0];
      return n;
    }
    case kNodeDevice:
    case kNodeQualified:
    case kNodeError:
      if (indices) {
        Report(6);
        return nullptr;
      }
      return name;
    default: return name;
  }
}

// Finds the record for a name or creates it on first use in the current declaration class. A new
// record gets default extents and string length, which DeclareItemPac overwrites when the name
// stands in a declaration. After a null result a message has been given.
Node* CompilerPac::ResolveVariablePac(Node* name, Node* indices) {
  int32_t type = name->type;
  if (type < kTypeInteger || type > kTypeId) type = kTypeReal;
  // The code is part of the search key, so a scalar and an array of the same name are two
  // variables: a string is 2, a string array 2 + 4 = 6.
  const uint8_t code = static_cast<uint8_t>(type + (indices ? 4 : 0));
  VariablePac* found = nullptr;
  auto usable = [&](VariablePac& v) {
    switch (v.cls) {
      case kVarStatic:
        // A static of another program is passed over without a message, so several programs can
        // each own a static of the same name.
        if (v.programIndex != static_cast<uint16_t>(programIndex_)) return false;
        // A clash is reported but does not end the search: an older record may still match, and if
        // none does, a new one is created in the declared class.
        if (declClass_ == kDeclGlobal || declClass_ == kDeclBackup) {
          Report(13);
          ReportDetailLinePac(name->text);
          return false;
        }
        return true;
      case kVarGlobal:
        if (declClass_ == kDeclStatic || declClass_ == kDeclBackup) {
          Report(11);
          ReportDetailLinePac(name->text);
          return false;
        }
        return true;
      case kVarBackup:
        if (declClass_ == kDeclStatic || declClass_ == kDeclGlobal) {
          Report(12);
          ReportDetailLinePac(name->text);
          return false;
        }
        return true;
      default: return true;
    }
  };
  // The shared variables, then the locals, each newest first.
  for (const NameIndex<VariablePac>* index : {&sharedByName_, &localsByName_}) {
    const std::vector<VariablePac*>* named = index->Find(name->text);
    for (size_t k = named ? named->size() : 0; k-- > 0;) {
      VariablePac& v = *(*named)[k];
      // Masking with 7 drops the 0x40 and 0x80 marks that global and backup records carry in the
      // same byte.
      if ((v.typeByte & 7) != code) continue;
      if (usable(v)) {
        found = &v;
        break;
      }
    }
    if (found) break;
  }
  std::vector<Node*> idx;
  if (indices) Flatten(indices, idx);
  if (!found) {
    auto v = std::make_unique<VariablePac>();
    v->name = name->text;
    v->typeByte = code;
    if (v->BaseType() == kTypeString) v->stringLength = 20;
    switch (declClass_) {
      case kDeclLocal:
        v->cls = kVarLocal;
        // Only locals get a running number here. Static and global records all start with 0x8000
        // and backup records with 0xA000, so the number does not tell them apart at this point.
        v->number = nextLocal_++;
        break;
      case kDeclStatic:
        v->cls = kVarStatic;
        v->programIndex = static_cast<uint16_t>(programIndex_);
        v->number = 0x8000;
        break;
      case kDeclBackup:
        v->cls = kVarBackup;
        v->number = 0xA000;
        v->typeByte |= 0x80;
        break;
      default:
        v->cls = kVarGlobal;
        v->number = 0x8000;
        v->typeByte |= 0x40;
        break;
    }
    if (v->cls != kVarLocal && v->name.size() > kSharedNameMax) {
      // The name would not fit the variable table's record: refused rather than cut.
      ReportCompileMessagePac(kError, "Name too long(EC008)");
      ReportDetailLinePac(v->name);
    }
    if (indices) {
      if (idx.size() > 10) {
        Report(20);
        return nullptr;
      }
      v->dimCount = static_cast<uint16_t>(idx.size());
      // An array used without a declared size has indices 0 to 10, hence 11.
      for (size_t i = 0; i < idx.size(); ++i) v->dims[i] = 11;
    }
    found = v.get();
    if (v->cls == kVarLocal) {
      // The index keeps a bare pointer. Moving the unique_ptr into the list does not move the
      // record itself, so this pointer and those in the nodes stay valid.
      localsByName_.Add(v->name, found);
      locals_.push_front(std::move(v));
    } else {
      sharedByName_.Add(v->name, found);
      shared_.push_front(std::move(v));
    }
  } else if (indices && found->dimCount != idx.size()) {
    // The number of indices is fixed when the record is created; later uses must give the same
    // number.
    Report(19);
    ReportDetailLinePac(name->text);
    return nullptr;
  }
  Node* n;
  if (indices) {
    for (Node* i : idx) {
      if (!i || !(i->type == kTypeInteger || i->type == kTypeReal)) {
        Report(19);
        ReportDetailLinePac(name->text);
        return nullptr;
      }
    }
    n = NewNode(kNodeArrayElement, found->BaseType());
    n->left = indices;
  } else {
    n = NewNode(kNodeVariable, found->BaseType());
  }
  n->record = found;
  n->text = found->name;
  return n;
}

// Completes a record that ResolveVariablePac has already found or created: puts in the declared
// extents and string length, then adds the variable to the open FIELD. The size is taken last
// because it depends on both.
void CompilerPac::DeclareItemPac(Node* item, bool arraysOnly) {
  if (!item) return;
  Node* target = item;
  Node* length = nullptr;
  if (item->kind == kNodeSizedString) {
    target = item->left;
    length = item->right;
  }
  if (!IsVariableNode(target) || (arraysOnly && target->kind != kNodeArrayElement)) {
    if (arraysOnly && target && target->kind == kNodeVariable) Report(20);
    else Report(102);
    return;
  }
  auto* v = static_cast<VariablePac*>(target->record);
  if (target->kind == kNodeArrayElement) {
    std::vector<Node*> idx;
    Flatten(target->left, idx);
    for (size_t i = 0; i < idx.size() && i < 10; ++i) {
      // Bounds must be literals of at most 65534, so that the bound plus one still fits the 16-bit
      // extent.
      if (!idx[i] || idx[i]->kind != kNodeInteger || idx[i]->integer < 0 || idx[i]->integer >= 0xFFFF) {
        Report(102);
        return;
      }
      v->dims[i] = static_cast<uint16_t>(idx[i]->integer + 1);
    }
  }
  if (length) {
    if (length->kind != kNodeInteger || length->integer < 0 || length->integer > 0xFFFF) {
      Report(102);
      return;
    }
    v->stringLength = static_cast<uint16_t>(length->integer);
  }
  if (fieldOpen_ && !fields_.empty()) {
    Field& f = fields_.back();
    f.members.push_back(v);
    // A string counts with its declared length, an ID with 6 bytes and a number with 4. A string
    // array of length 10 and bound 3 adds 10 * 4 = 40.
    uint32_t size = v->BaseType() == kTypeString ? v->stringLength : v->BaseType() == kTypeId ? 6 : 4;
    f.size += size * (v->IsArray() ? v->Elements() : 1);
  }
}

void CompilerPac::DeclareList(Node* list, bool arraysOnly) {
  std::vector<Node*> items;
  Flatten(list, items);
  for (Node* item : items) DeclareItemPac(item, arraysOnly);
  // The class holds for one statement; without the reset the names that follow would still be
  // resolved as declarations.
  ResetDeclarationClass();
}

void CompilerPac::FieldStart(Node* number) {
  if (!number || number->kind != kNodeInteger) {
    Report(24);
    // With the field closed, the declarations after a bad number are still carried out but not
    // collected as members.
    fieldOpen_ = false;
    return;
  }
  fields_.push_back({static_cast<uint16_t>(number->integer), {}, 0});
  fieldOpen_ = true;
}

void CompilerPac::FieldEnd() {
  // The limit is tested once, when the members have been summed; exactly 65536 bytes still pass.
  if (fieldOpen_ && !fields_.empty() && fields_.back().size > 65536) Report(103);
  fieldOpen_ = false;
}

// Memory taken by one variable, by type code. Codes of 4 and above are arrays, with 2 bytes for
// each dimension and 8 fixed bytes: extents 5 and 3 of a numeric type need 4 * 15 + 4 + 8 = 72 + 4
// = 76.
uint32_t CompilerPac::VariableSize(const VariablePac& v) const {
  const uint32_t dims = 2u * v.dimCount;
  switch (v.TypeCode() & 7) {
    case 0:
    case 1: return 10;
    case 2: return v.stringLength + 10u;
    case 3: return 12;
    case 4:
    case 5: return 4 * v.Elements() + dims + 8;
    case 6: return (v.stringLength + 2u) * v.Elements() + dims + 8;
    default: return 6 * v.Elements() + dims + 8;
  }
}

// The declaration words of one variable; global: the form of the project's global variables,
// whose string arrays take four bytes more.
void CompilerPac::EmitDeclarations(CodeArea& area, const VariablePac& v, uint32_t& memory,
                                   bool global) const {
  const uint8_t t = v.TypeCode() & 7;
  // Scalars get even words and arrays the odd word after their base type: 2 gives 0x1004 and 6
  // gives 0x1005.
  area.Word(static_cast<uint16_t>(0x1000 + (t < 4 ? 2 * t : 2 * (t - 4) + 1)));
  area.Word(v.number);
  if (t == 2 || t == 6) area.Word(v.stringLength);
  if (t >= 4) {
    area.Word(v.dimCount);
    for (uint16_t i = 0; i < v.dimCount && i < 10; ++i) area.Word(v.dims[i]);
  }
  memory += VariableSize(v) + (global && t == 6 ? 4 : 0);
}

// Builds the declarations in an area of its own and appends them to globalVariableArea only when
// they fit, so a failure leaves that area unchanged. memorySize is set in both cases.
int16_t CompilerPac::CompileGlobalVariablesPac(std::vector<GlobalVariableRecord>& records,
                                               uint32_t& memorySize) {
  CodeArea area;
  area.Start(plat::Endian::Big, false);
  uint32_t memory = 0;
  for (GlobalVariableRecord& r : records) {
    // Clears the 0x40 and 0x80 storage marks. r is a reference, so the caller's record is changed
    // too.
    r.typeByte &= 0x3F;
    VariablePac v;
    v.typeByte = r.typeByte;
    v.number = r.number;
    v.stringLength = r.stringLength;
    v.dimCount = r.dimCount > 10 ? 10 : r.dimCount;
    v.dims = r.dims;
    EmitDeclarations(area, v, memory, true);
  }
  // This closing word follows the last declaration and counts towards the limit tested below.
  area.Word(0x0001);
  memorySize = memory;
  if (area.Position() >= kCodeLimitPac) {
    // The area holds 20,000 bytes: the declarations do not fit and are not handed on.
    ReportDetailLinePac("Z-BASIC description exceeds limit.(EC100)");
    return -1;
  }
  globalVariableArea.insert(globalVariableArea.end(), area.bytes().begin(), area.bytes().end());
  return 0;
}

}  // namespace kiltrum::compiler
