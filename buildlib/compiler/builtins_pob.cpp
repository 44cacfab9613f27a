// Calls of built-in functions and commands: the generic argument check and the handlers of the
// rows that compile differently.
#include <strings.h>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum::compiler {

namespace {

// Memory-table elements count together with devices here: the PRINT and INPUT lists refuse both
// with 74, and the Str row pushes 0 for both whatever type the node carries.
bool IsDeviceLike(const Node* n) { return n->kind == kNodeDevice || n->kind == kNodeMemoryTable; }
bool IsVariable(const Node* n) { return n->kind == kNodeVariable || n->kind == kNodeArrayElement; }
int32_t Base(int32_t t) { return t & 0xF; }
// Gives the bit that stands for a type in an argument set: type 3 gives 0x08. The mask with 7
// keeps the shift inside the byte, so a type of 8 or more would land on the bit of a lower one;
// CompileArgument tests t <= kTypeId first for computed values.
uint8_t Bit(int32_t type) { return static_cast<uint8_t>(1u << (Base(type) & 7)); }

}  // namespace

// The arguments hang on the right side, where CompileBuiltin flattens them. The row pointer is
// what CompileBuiltin dispatches on; a call without a row compiles to no code and has type none.
Node* CompilerPob::BuiltinCall(Node* name, Node* args) {
  Node* n = NewNode(kNodeBuiltinCall, name->type);
  n->row = name->row;
  n->text = name->text;
  n->right = args;
  return n;
}

Node* CompilerPob::BuiltinAssignment(Node* call, Node* value) {
  Node* n = NewNode(kNodeBuiltinAssign, kTypeString);
  n->left = call;
  n->right = value;
  return n;
}

// Checks and compiles one argument against its set of accepted types.
bool CompilerPob::CompileArgument(uint8_t set, Node* arg, int access, int32_t* typeOut) {
  // Devices are settled before the set's variable and number tests because they are passed as
  // identifiers. An access other than 0 or 1, such as the -1 that Mcpy and the file lists pass,
  // refuses them with 74.
  if (arg->kind == kNodeDevice) {
    if (access != 0 && access != 1) {
      ReportHere(74);
      return false;
    }
    if (!(set & kArgId)) {
      ReportHere(76);
      return false;
    }
    // Access 0 passes true, the same flag BWrite passes for its device; access 1 passes false, as
    // BRead does.
    DeclareDeviceNode(arg, access == 0);
    CompileExpressionPob(arg, 0, 1);
    if (typeOut) *typeOut = kTypeId;
    return true;
  }
  // With any other access a memory-table element falls through to the value path below and is read
  // as an integer.
  if (arg->kind == kNodeMemoryTable && (access == 0 || access == 1)) {
    if (!(set & kArgId)) {
      ReportHere(76);
      return false;
    }
    CompileExpressionPob(arg, 0, 1);
    if (typeOut) *typeOut = kTypeId;
    return true;
  }
  // An argument in a set with kArgVar goes by address, so its type has to be in the set as it
  // stands: a conversion would need a value and leave nothing to store into.
  if (set & kArgVar) {
    if (!IsVariable(arg)) {
      ReportHere(75);
      return false;
    }
    if (!(set & Bit(arg->type))) {
      ReportHere(76);
      return false;
    }
    CompileExpressionPob(arg, 0, 0);
    if (typeOut) *typeOut = Base(arg->type);
    return true;
  }
  // The type of a value is known once it is compiled, so its words are already in the code when
  // the set refuses it.
  int32_t t = CompileExpressionPob(arg, 1, 2);
  if (arg->kind == kNodeMemoryTable) t = kTypeInteger;
  t = Base(t);
  if (t <= kTypeId && (set & Bit(t))) {
    if (typeOut) *typeOut = t;
    return true;
  }
  // Reached when the value's own type is not in the set. kArgInt picks integer as the target,
  // otherwise real. typeOut then reports the converted type, which is the one the ByType rows
  // choose their word by.
  if ((set & kArgNum) && (t == kTypeInteger || t == kTypeReal)) {
    int32_t to = (set & kArgInt) ? kTypeInteger : kTypeReal;
    EmitConvert(t, to);
    if (typeOut) *typeOut = to;
    return true;
  }
  ReportHere(76);
  return false;
}

bool CompilerPob::CheckBuiltinArguments(const BuiltinRow& row, std::vector<Node*>& args, int access,
                                        std::vector<int32_t>* types) {
  if (args.size() != row.argCount) {
    ReportHere(73);
    return false;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    int32_t t = kTypeNone;
    // Stops at the first refused argument, so types can be shorter than args; CompileBuiltin tests
    // byArg against its size before indexing.
    if (!CompileArgument(row.args[i], args[i], access, &t)) return false;
    if (types) types->push_back(t);
  }
  return true;
}

// Value lists (PRINT): last argument first; a variable goes by address, any other value is
// followed by its type tag.
void CompilerPob::CompileValueListArguments(std::vector<Node*>& args, size_t first) {
  // The decrement inside the test lets the unsigned index stop at first without wrapping. With
  // three arguments and first = 1 it compiles index 2, then 1, and leaves index 0, the file
  // number, to the caller.
  for (size_t i = args.size(); i-- > first;) {
    Node* a = args[i];
    if (IsDeviceLike(a)) {
      ReportHere(74);
      return;
    }
    if (IsVariable(a)) {
      CompileExpressionPob(a, 0, 0);
    } else {
      int32_t t = Base(CompileExpressionPob(a, 1, 2));
      code_.Word(0x0200);
      // The type sits in bits 20 to 23 of the tag: type 2 gives 0xA0200000.
      code_.Operand(0xA0000000u | (static_cast<uint32_t>(t & 0xF) << 20));
    }
  }
}

// Walks the list last to first like the value list, but accepts variables alone, since input has
// to be stored. False tells the caller to leave out the count.
bool CompilerPob::CompileVariableListArguments(std::vector<Node*>& args, size_t first) {
  for (size_t i = args.size(); i-- > first;) {
    Node* a = args[i];
    if (IsDeviceLike(a)) {
      ReportHere(74);
      return false;
    }
    if (!IsVariable(a)) {
      ReportHere(75);
      return false;
    }
    CompileExpressionPob(a, 0, 0);
  }
  return true;
}

// Adds one declaration per word of each element. Two-word elements mark their halves: number 10,
// count 2 and words 2 give 0x400A, 0x800B, 0x400C and 0x800D.
void CompilerPob::DeclareMemoryTableRun(uint32_t number, uint32_t count, uint32_t words,
                                        uint16_t declWord) {
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t j = 0; j < words; ++j) {
      uint32_t n = number + i * words + j;
      // The limit 0x1FFF keeps the number clear of the 0x4000 and 0x8000 marks added below.
      // Entries already added stay in the table.
      if (n > 8191) {
        ReportHere(43);
        return;
      }
      uint16_t w = static_cast<uint16_t>(n);
      if (words == 2) w = static_cast<uint16_t>(w + (j == 0 ? 0x4000 : 0x8000));
      memoryTable_.push_back({static_cast<uint16_t>(programIndex_ + 1), declWord, w});
    }
  }
}

// Turns the name of a control into the device behind it, then declares that device as a
// memory-table run or as a cyclic device. Only the AddCycId row also emits an operand.
void CompilerPob::BuiltinAddCyc(const BuiltinRow& row, std::vector<Node*>& args) {
  if (args.size() != 1) {
    ReportHere(73);
    return;
  }
  Node* a = args[0];
  if (a->kind != kNodeQualified || a->member.empty()) {
    ReportHere(76);
    return;
  }
  std::optional<ControlDeviceInfo> dev;
  // Without a lookup function dev stays empty and the control is reported with 79, the same as a
  // control that has no device.
  if (findControlDevice) dev = findControlDevice(a->part, a->member);
  if (!dev || dev->device.empty()) {
    ReportHere(79);
    return;
  }
  uint32_t number = 0;
  if (ParseMemoryTableDevice(dev->device, number)) {
    DeclareMemoryTableRun(number, dev->count, dev->doubleWord ? 2 : 1, 0xFFFF);
    if (row.handling == Handling::AddCycId) {
      code_.Word(0x0200);
      // Memory-table number 100 becomes the operand 0xB0000064.
      code_.Operand(0xB0000000u + number);
    }
    return;
  }
  if (row.handling == Handling::AddCycId) {
    DeclaredDevice* d = DeclareDevicePob(dev->device, nullptr, 1, 1, 15);
    code_.Word(0x0200);
    if (d) {
      // Recorded before the operand is written, so the position is that of the operand and not of
      // the 0x0200 before it.
      RecordDeviceReference(d->word, Abs(code_.Position()));
      code_.Operand(d->word);
    } else {
      // A failed declaration still gets a zero operand, which keeps the instruction complete.
      code_.U32(0);
    }
    return;
  }
  DeclarationRecord rec;
  rec.kind = 1;
  rec.name = dev->device;
  // Member state that holds for the one declaration below and is cleared after it, so that later
  // declarations do not inherit it.
  secondKind_ = row.handling == Handling::AddCyc2;
  if (dev->doubleWord) DeclareCyclicDevicePob(rec, dev->count, 384);
  else DeclareCyclicDevicePob(rec, dev->count, 128);
  secondKind_ = false;
}

// Flattens the arguments and dispatches on the row's handling. After a failed argument check most
// rows still emit their word and return their result type, so compilation goes on and can report
// further errors; fail adds the name of the built-in to the message.
int32_t CompilerPob::CompileBuiltin(Node* call) {
  const auto* row = static_cast<const BuiltinRow*>(call->row);
  if (!row) return kTypeNone;
  std::vector<Node*> args;
  Flatten(call->right, args);
  auto fail = [&]() { ReportContinuationLine(row->name); };
  auto pushInt = [&](uint32_t v) {
    code_.Word(0x0200);
    code_.U32(v);
  };
  switch (row->handling) {
    case Handling::Generic:
      if (!CheckBuiltinArguments(*row, args, row->deviceAccess, nullptr)) fail();
      code_.Word(row->word);
      return row->result;
    case Handling::Copy:
      if (connection_[1] == -1) ReportHere(49);
      if (!CheckBuiltinArguments(*row, args, row->deviceAccess, nullptr)) fail();
      code_.Word(row->word);
      return row->result;
    case Handling::ByType:
    case Handling::Abs:
    case Handling::MidString: {
      std::vector<int32_t> types;
      bool ok = CheckBuiltinArguments(*row, args, row->deviceAccess, &types);
      if (!ok) fail();
      int32_t t = kTypeInteger;
      // byArg counts from 1: a value of 2 selects types[1]. Zero, or an argument that was not
      // reached, leaves the integer default.
      if (row->byArg >= 1 && row->byArg <= types.size()) t = types[row->byArg - 1];
      uint16_t w = t == kTypeReal ? row->wordReal : t == kTypeString ? row->wordString
                 : t == kTypeId ? row->wordId : row->wordInt;
      // A row without a word for this type falls back to its integer word, then to its real one.
      if (w == 0) w = row->wordInt ? row->wordInt : row->wordReal;
      code_.Word(w);
      if (row->handling == Handling::Abs && t == kTypeInteger) code_.Word(0x0305);
      return row->result;
    }
    case Handling::Str:
      // The flag is emitted before the argument, so it rests on the node's type and not on the
      // compiled one. A real value gives 1; devices and memory-table elements give 0.
      pushInt(args.size() == 1 && Base(args[0]->type) == kTypeReal && !IsDeviceLike(args[0]) ? 1 : 0);
      if (!CheckBuiltinArguments(*row, args, row->deviceAccess, nullptr)) fail();
      code_.Word(row->word);
      return row->result;
    case Handling::Val:
    case Handling::Val2:
      pushInt(row->handling == Handling::Val ? 1 : 0);
      if (!CheckBuiltinArguments(*row, args, row->deviceAccess, nullptr)) fail();
      code_.Word(row->word);
      return row->result;
    case Handling::InputList:
      if (args.empty()) {
        ReportHere(73);
        fail();
      } else if (CompileVariableListArguments(args, 0)) {
        pushInt(static_cast<uint32_t>(args.size()));
      } else {
        fail();
      }
      code_.Word(row->word);
      return row->result;
    case Handling::FileInputList:
      if (args.size() < 2) {
        ReportHere(73);
        fail();
      } else if (CompileVariableListArguments(args, 1)) {
        // The file number is not counted: four arguments push 3. It is compiled after the count,
        // and access -1 refuses a device in its place.
        pushInt(static_cast<uint32_t>(args.size() - 1));
        if (!CompileArgument(kArgInt, args[0], -1, nullptr)) fail();
      } else {
        fail();
      }
      code_.Word(row->word);
      return row->result;
    case Handling::PrintList:
      if (args.empty()) {
        ReportHere(73);
        fail();
      } else {
        CompileValueListArguments(args, 0);
        pushInt(static_cast<uint32_t>(args.size()));
      }
      code_.Word(row->word);
      return row->result;
    case Handling::FilePrintList:
      if (args.size() < 2) {
        ReportHere(73);
        fail();
      } else {
        CompileValueListArguments(args, 1);
        pushInt(static_cast<uint32_t>(args.size() - 1));
        if (!CompileArgument(kArgInt, args[0], -1, nullptr)) fail();
      }
      code_.Word(row->word);
      return row->result;
    case Handling::Mcpy: {
      const bool stringFirst = !args.empty() && Base(args[0]->type) == kTypeString;
      // The two operand orders have different words, so a row is built on the spot and the generic
      // check does the rest: string variable then integer gives 0x0C10, integer then string
      // variable gives 0x0C11.
      BuiltinRow form = {row->name, static_cast<uint16_t>(stringFirst ? 0x0C10 : 0x0C11), kTypeNone, 2,
                         {static_cast<uint8_t>(stringFirst ? (kArgVar | kArgString) : kArgInt),
                          static_cast<uint8_t>(stringFirst ? kArgInt : (kArgVar | kArgString))}};
      if (!CheckBuiltinArguments(form, args, -1, nullptr)) fail();
      code_.Word(form.word);
      return row->result;
    }
    case Handling::BRead:
    case Handling::BWrite: {
      const bool read = row->handling == Handling::BRead;
      if (args.size() != 3) {
        ReportHere(73);
        fail();
        return row->result;
      }
      Node* first = args[0];
      Node* count = args[1];
      Node* array = args[2];
      if (array->kind != kNodeArrayElement || (first->kind != kNodeDevice && first->kind != kNodeMemoryTable)) {
        ReportHere(76);
        fail();
        return row->result;
      }
      if (first->kind == kNodeDevice) {
        // The declaration below takes the number of words at compile time, so a device needs a
        // literal count that fits 16 bits, 1 to 65535.
        if (count->kind != kNodeInteger || count->integer < 1 || count->integer > 0xFFFF) {
          ReportHere(76);
          fail();
          return row->result;
        }
        DeclareDeviceNode(first, !read, static_cast<uint16_t>(count->integer));
        CompileExpressionPob(first, 0, 1);
        CompileExpressionPob(count, 1, 2);
        CompileExpressionPob(array, 0, 0);
        code_.Word(read ? 0x0211 : 0x0210);
      } else {
        // A memory-table transfer declares nothing here, so its count may be computed at run time
        // and is converted to integer.
        if (!count->IsNumericConstant() && Base(count->type) != kTypeInteger && Base(count->type) != kTypeReal) {
          ReportHere(76);
          fail();
          return row->result;
        }
        CompileExpressionPob(first, 0, 2);
        CompileValueAs(count, kTypeInteger);
        CompileExpressionPob(array, 0, 0);
        code_.Word(read ? 0x0215 : 0x0214);
      }
      return row->result;
    }
    case Handling::OpenCom: {
      // The opening commands emit no code. They record the 1-based program number in a table
      // chosen by the device name.
      if (args.size() != 1 || args[0]->kind != kNodeLogicalDevice) {
        ReportHere(69);
        return row->result;
      }
      const std::string& dev = args[0]->text;
      const uint16_t program = static_cast<uint16_t>(programIndex_ + 1);
      if (dev == "BCR") bcrOpenings_.push_back(program);
      else if (dev == "TKY") tkyOpenings_.push_back(program);
      else if (dev == "HST") hostOpenings_.push_back({msgPart_, program});
      else ReportHere(70);
      return row->result;
    }
    case Handling::OpenParallel: {
      if (args.size() != 2) {
        ReportHere(71);
        return row->result;
      }
      // Both arguments are tested before giving up, so two bad values are reported together.
      bool ok = true;
      if (args[0]->kind != kNodeInteger || args[0]->integer < 0 || args[0]->integer > 15) {
        ReportHere(71);
        ok = false;
      }
      if (args[1]->kind != kNodeInteger || args[1]->integer < 1 || args[1]->integer > 3) {
        ReportHere(71);
        ok = false;
      }
      if (!ok) return row->result;
      const uint16_t port = static_cast<uint16_t>(args[0]->integer);
      const uint16_t program = static_cast<uint16_t>(programIndex_ + 1);
      for (const Pio& p : pio_) {
        // A port may be opened once per program; the same port in another program is a separate
        // entry.
        if (p.port == port && p.program == program) {
          ReportHere(72);
          return row->result;
        }
      }
      pio_.push_back({port, static_cast<uint16_t>(args[1]->integer), program});
      return row->result;
    }
    case Handling::LocalCheck:
      if (args.size() == 1 && args[0]->kind == kNodeInteger) {
        if (args[0]->integer > 1 || args[0]->integer < 0) ReportHere(31);
        else localCheck_ = static_cast<uint16_t>(args[0]->integer);
      }
      return row->result;
    case Handling::AddCyc:
    case Handling::AddCyc2:
    case Handling::AddCycId: BuiltinAddCyc(*row, args); return row->result;
  }
  return row->result;
}

}  // namespace kiltrum::compiler
