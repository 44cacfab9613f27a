// Built-in calls of the first-generation compiler: the generic argument check and word, and the
// handlers of the rows whose words depend on their arguments, whose argument lists are longer
// than the row holds, or which declare instead of emitting code.
#include <strings.h>

#include "buildlib/compiler/common/builtin_row.h"
#include "buildlib/compiler/compiler_pac.h"

namespace kiltrum::compiler {

namespace {

// False for kTypeString, kTypeId and kTypeNone alike, so an argument already in error counts as
// not numeric wherever a word is chosen by this test.
bool Numeric(int32_t t) { return t == kTypeInteger || t == kTypeReal; }

// The top four bits carry one flag per type (1, 2, 4, 8) above a constant 0xFFF. Whatever is
// neither a number nor a string, kTypeNone included, takes the last marker.
uint16_t TypeMarker(int32_t t) {
  switch (t) {
    case kTypeInteger: return 0x1FFF;
    case kTypeReal: return 0x2FFF;
    case kTypeString: return 0x4FFF;
    default: return 0x8FFF;
  }
}

// The two words of one timer call: number when its first argument compiles to a number, id in the
// other case.
struct TimerWords {
  const char* name;
  uint16_t id, number;
};
// Searched by name after the arguments are compiled; a Timer row whose name is not listed here
// would emit no word at all.
const TimerWords kTimerWords[] = {
    {"READTIM", 0x900B, 0x901A}, {"CHKTIM", 0x9013, 0x9015},   {"SETTIM", 0x9007, 0x9016},
    {"STARTTIM", 0x9008, 0x9017}, {"STOPTIM", 0x9009, 0x9018}, {"CONTTIM", 0x900A, 0x9019},
    {"CLOSETIM", 0x900C, 0x901B},
};

// The words of one string call by the type of its deciding argument; number also serves as the
// fallback for an argument in error.
struct TypedWords {
  const char* name;
  uint16_t number, string, id;
};
const TypedWords kStringWords[] = {
    {"LEN", 0xB019, 0xB00C, 0xB00D},   {"LEFT", 0xB01B, 0xB010, 0xB011},
    {"RIGHT", 0xB01C, 0xB012, 0xB013}, {"MID", 0xB01D, 0xB014, 0xB015},
    {"INSTR", 0xB01A, 0xB00E, 0xB00F},
};

// Argument masks of the rows with long fixed lists.
const uint8_t kIntVar = kArgVar | kArgInt;
// With kArgVar set, Check wants a variable and compiles it by address; the other bit then states
// the one type it may have.
const uint8_t kStrVar = kArgVar | kArgString;

// The argument masks for a FixedList row, found by its name instead of in row.args. An unknown
// name gives an empty list, with which Check accepts only a call without arguments.
std::vector<uint8_t> FixedList(const char* name) {
  const std::string n = name;
  if (n == "SERIALSET") return std::vector<uint8_t>(11, kArgInt);
  if (n == "SERIALREAD") {
    std::vector<uint8_t> v(10, kIntVar);
    v.push_back(kArgInt);
    return v;
  }
  if (n == "TTYSET") return std::vector<uint8_t>(10, kArgInt);
  if (n == "TTYREAD") return std::vector<uint8_t>(10, kIntVar);
  if (n == "LNECOLOR" || n == "FRECOLOR") {
    // Seven places, the first overwritten: an identifier followed by six integers.
    std::vector<uint8_t> v(7, kArgInt);
    v[0] = kArgId;
    return v;
  }
  if (n == "BARCOLOR") {
    std::vector<uint8_t> v(8, kArgInt);
    v[0] = kArgId;
    return v;
  }
  if (n == "LOOKSYS") return {kIntVar, kStrVar, kIntVar, kStrVar, kIntVar, kIntVar, kIntVar, kStrVar};
  return {};
}

}  // namespace

// The helpers of the built-in handlers, with access to the compiler's code generation.
struct BuiltinCompilerPac {
  CompilerPac& c;

  // Accepts null, so handlers can ask about an argument that was left out.
  bool IsDevice(const Node* n) const {
    return n && (n->kind == kNodeDevice || n->kind == kNodeMemoryTable);
  }

  // Checks and compiles the arguments against the masks; devices: 0 refused, 1 read, 2 written.
  bool Check(const std::vector<uint8_t>& masks, std::vector<Node*>& args, int devices,
             std::vector<int32_t>* types = nullptr) {
    // A wrong count is refused before anything is compiled. A refusal further on leaves the words
    // of the earlier arguments in the code, because nothing here takes them back.
    if (args.size() != masks.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
      Node* a = args[i];
      const uint8_t m = masks[i];
      if (!a) return false;
      if (a->kind == kNodeError) {
        // Reported where it was read; it keeps its place in the type list, since the handlers
        // choose their words by the types of the arguments at fixed places.
        if (types) types->push_back(kTypeNone);
        continue;
      }
      // Tested before the other kinds, so a device is never treated as a variable or value. It
      // passes only where the handler allows devices and the mask has kArgId.
      if (IsDevice(a)) {
        if (devices == 0 || !(m & kArgId)) return false;
        // Only a plain device is declared; a memory table goes straight to Compile. The access
        // code is 1 for a written device and 2 for a read one, so DEVWR, which passes devices as
        // 2, declares with 1.
        if (a->kind == kNodeDevice) c.DeclareDevicePac(a, 1, devices == 2 ? 1 : 2, 0, true, 1);
        c.Compile(a, true, true);
        if (types) types->push_back(kTypeId);
        continue;
      }
      if (m & kArgVar) {
        if (!c.IsVariableNode(a)) return false;
        // Mask bits are laid out by type number: type t is allowed when bit 1 << t is set. A
        // variable goes by address, so its type must match exactly and no conversion is tried.
        const uint8_t bit = static_cast<uint8_t>(1u << a->type);
        if (!(m & bit)) return false;
        c.Compile(a, false, false);
        if (types) types->push_back(a->type);
        continue;
      }
      int32_t t = c.Compile(a, true, false);
      if (types) types->push_back(t);
      // A type outside 0 to 3 has no mask bit and must not be used as a shift count, so it becomes
      // 0 and matches nothing.
      const uint8_t bit = t >= 0 && t <= 3 ? static_cast<uint8_t>(1u << t) : 0;
      if (m & bit) continue;
      // Only numbers convert: a string or identifier where a number is wanted is refused.
      if (!Numeric(t)) return false;
      // Convert works on the value compiled just above, so it has to follow at once. A real given
      // for a kArgInt mask becomes an integer here; a mask with both number bits has already
      // matched.
      if (m & kArgInt) c.Convert(t, kTypeInteger);
      else if (m & kArgReal) c.Convert(t, kTypeReal);
      else return false;
    }
    return true;
  }

  std::vector<uint8_t> Masks(const BuiltinPac& row) const {
    return std::vector<uint8_t>(row.args, row.args + row.argCount);
  }

  // Reports error 102 with the call's name as detail. It does not stop compilation; each handler
  // decides whether to return or still write its word.
  void Fail(const BuiltinPac& row) {
    c.Report(102);
    c.ReportDetailLinePac(row.name);
  }
};

// Flattens the argument list and lets the row's handler check it and emit or declare. The returned
// type is that of the call's value, and a refused call still returns the row's type, so the
// surrounding expression can go on being compiled.
int32_t CompilerPac::CompileBuiltin(Node* call) {
  const BuiltinPac* rowp = static_cast<const BuiltinPac*>(call->row);
  if (!rowp) return kTypeNone;
  const BuiltinPac& row = *rowp;
  std::vector<Node*> args;
  if (call->left) Flatten(call->left, args);
  BuiltinCompilerPac b{*this};
  const int32_t result = row.result == 5 ? static_cast<int32_t>(kTypeNone) : static_cast<int32_t>(row.result);
  const std::string name = row.name;
  // The items of a print or input list from args[first] on, last first: a variable by its
  // address, any other value with its type marker; then their count.
  auto itemList = [&](size_t first) {
    // The index is lowered inside the test, which keeps the unsigned counter from wrapping below
    // zero. With three arguments and first = 1 it visits 2, then 1, and the count written
    // afterwards is 2.
    for (size_t i = args.size(); i-- > first;) {
      if (IsVariableNode(args[i])) {
        Compile(args[i], false, false);
      } else {
        int32_t t = Compile(args[i], true, false);
        Word(0x2003);
        Word(TypeMarker(t));
      }
    }
    // The count follows its word as a full 32-bit value, not as a 16-bit word, so the two writes
    // belong together.
    Word(0x2000);
    code_.U32(static_cast<uint32_t>(args.size() - first));
  };

  switch (row.handler) {
    case HandlerPac::Generic:
      if (!b.Check(b.Masks(row), args, 0)) b.Fail(row);
      Word(row.word);
      return result;

    case HandlerPac::Timer: {
      std::vector<int32_t> types;
      if (!b.Check(b.Masks(row), args, 0, &types)) {
        b.Fail(row);
        return result;
      }
      // Check stores one type per argument, so types[0] exists as long as the row asks for at
      // least one. READTIM with an integer writes 0x901A, with an identifier 0x900B.
      for (const TimerWords& t : kTimerWords)
        if (name == t.name) Word(Numeric(types[0]) ? t.number : t.id);
      return result;
    }

    case HandlerPac::Val:
      // The type is read from the node rather than from Compile, because the flag below must be
      // written before the value's own code.
      if (args.size() != 1 || !args[0] || args[0]->type != kTypeString || b.IsDevice(args[0])) {
        b.Fail(row);
        return result;
      }
      Word(0x2000);
      code_.U32(name == "VAL" ? 1 : 0);
      Compile(args[0], true, false);
      Word(0xB00B);
      return result;

    case HandlerPac::Conversion: {
      if (args.size() != 1 || !args[0] || !Numeric(args[0]->type) || b.IsDevice(args[0])) {
        b.Fail(row);
        return result;
      }
      // STR keeps the number's type and announces it with a flag ahead of the value (1 for a real,
      // 0 for an integer). The other conversions have the value turned into an integer after it is
      // compiled.
      if (name == "STR") {
        Word(0x2000);
        code_.U32(args[0]->type == kTypeReal ? 1 : 0);
      }
      int32_t t = Compile(args[0], true, false);
      if (name != "STR") Convert(t, kTypeInteger);
      Word(row.word);
      return result;
    }

    case HandlerPac::Abs: {
      std::vector<int32_t> types;
      if (args.size() != 1 || !args[0] || !Numeric(args[0]->type) || b.IsDevice(args[0])) {
        b.Fail(row);
        return result;
      }
      int32_t t = Compile(args[0], true, false);
      // An integer takes two words and a real one, yet both return kTypeReal, whatever result the
      // row names.
      if (t == kTypeInteger) {
        Word(0xB002);
        Word(0x3005);
      } else {
        Word(0xB003);
      }
      return kTypeReal;
    }

    case HandlerPac::String:
    case HandlerPac::Mid: {
      std::vector<int32_t> types;
      if (!b.Check(b.Masks(row), args, 0, &types)) {
        b.Fail(row);
        return result;
      }
      // INSTR is decided by its second argument, the others by their first: LEFT on a string
      // writes 0xB010, and INSTR with a string in second place writes 0xB00E.
      const int32_t t = types[name == "INSTR" ? 1 : 0];
      for (const TypedWords& w : kStringWords)
        if (name == w.name) Word(t == kTypeString ? w.string : t == kTypeId ? w.id : w.number);
      return result;
    }

    case HandlerPac::Display: {
      std::vector<int32_t> types;
      if (!b.Check(b.Masks(row), args, 0, &types)) {
        b.Fail(row);
        return result;
      }
      // The second argument decides the word, so each row with this handler needs at least two.
      const int32_t t = types[1];
      if (name == "STRDSP") Word(t == kTypeString ? 0x6009 : t == kTypeId ? 0x600A : 0x6019);
      else if (name == "FIGDSP") Word(t == kTypeId ? 0x600B : 0x601A);
      else Word(t == kTypeReal ? 0x6008 : 0x6007);
      return result;
    }

    case HandlerPac::Jump: {
      std::vector<int32_t> types;
      if (!b.Check(b.Masks(row), args, 0, &types)) {
        b.Fail(row);
        return result;
      }
      Word(Numeric(types[0]) ? 0x5001 : 0x5000);
      return result;
    }

    case HandlerPac::FixedList:
      if (!b.Check(FixedList(row.name), args, 0)) b.Fail(row);
      Word(row.word);
      return result;

    case HandlerPac::Device:
      // DEVWR declares its device as written; every other row with this handler declares it as
      // read.
      if (!b.Check(b.Masks(row), args, name == "DEVWR" ? 2 : 1)) b.Fail(row);
      Word(row.word);
      return result;

    case HandlerPac::Print: {
      const bool input = name == "INPUT";
      bool ok = !args.empty() && !(args.size() == 1 && !args[0]);
      // The whole list is checked before itemList runs, so a refused call emits nothing. INPUT
      // takes variables only, since each item needs an address to store into.
      for (Node* a : args) ok = ok && a && !b.IsDevice(a) && (!input || IsVariableNode(a));
      if (!ok) {
        b.Fail(row);
        return result;
      }
      itemList(0);
      Word(row.word);
      return result;
    }

    case HandlerPac::FilePrint: {
      const bool variablesOnly = name == "FINPUT" || name == "LINPUT";
      // The leading number is checked apart from the items. Except for LINPUT, which needs exactly
      // one item, the number may stand alone, and the item count is then 0.
      bool ok = !args.empty() && args[0] && Numeric(args[0]->type) && !b.IsDevice(args[0]);
      if (name == "LINPUT") ok = ok && args.size() == 2;
      for (size_t i = 1; ok && i < args.size(); ++i)
        ok = args[i] && !b.IsDevice(args[i]) && (!variablesOnly || IsVariableNode(args[i]));
      if (!ok) {
        b.Fail(row);
        return result;
      }
      // The items and their count come first and the leading number last, just before the call's
      // word, although it stands first in the source.
      itemList(1);
      CompileValueAs(args[0], kTypeInteger);
      Word(row.word);
      return result;
    }

    case HandlerPac::Mcpy: {
      // The type of the first argument picks the direction: a string variable then an integer
      // gives 0xC010, an integer then a string variable 0xC011.
      const bool stringFirst = !args.empty() && args[0] && args[0]->type == kTypeString;
      std::vector<uint8_t> masks = stringFirst ? std::vector<uint8_t>{kStrVar, kArgInt}
                                               : std::vector<uint8_t>{kArgInt, kStrVar};
      if (!b.Check(masks, args, 0)) b.Fail(row);
      Word(stringFirst ? 0xC010 : 0xC011);
      return result;
    }

    case HandlerPac::BRead: {
      const bool read = name == "BREAD";
      if (args.size() != 3 || !args[0] || !args[1] || !args[2] ||
          args[2]->kind != kNodeArrayElement || !Numeric(args[2]->type)) {
        b.Fail(row);
        return result;
      }
      // A memory table needs no device declaration, so its second argument may be any numeric
      // expression, evaluated at run time.
      if (args[0]->kind == kNodeMemoryTable) {
        if (!Numeric(args[1]->type) || b.IsDevice(args[1])) {
          b.Fail(row);
          return result;
        }
        Compile(args[0], false, false);
        CompileValueAs(args[1], kTypeInteger);
        Compile(args[2], false, false);
        Word(read ? 0x2015 : 0x2014);
        return result;
      }
      // For a device the count must be a literal from 1 to 65535: it goes into the declaration
      // while compiling, as a 16-bit value.
      if (args[0]->kind != kNodeDevice || args[1]->kind != kNodeInteger || args[1]->integer <= 0 ||
          args[1]->integer > 0xFFFF) {
        b.Fail(row);
        return result;
      }
      // Uses the same access codes as Check: 2 for reading, 1 for writing.
      DeclareDevicePac(args[0], static_cast<uint16_t>(args[1]->integer), read ? 2 : 1, 0, true, 1);
      Compile(args[0], false, false);
      Compile(args[1], true, false);
      Compile(args[2], false, false);
      Word(row.word);
      return result;
    }

    case HandlerPac::OpenCom: {
      if (args.size() != 1 || !args[0] || args[0]->kind != kNodeLogicalDevice ||
          (args[0]->code != 2 && args[0]->code != 4 && args[0]->code != 6)) {
        b.Fail(row);
        return result;
      }
      // Adds the current program to a list at most once. With a negative programIndex_ the entry
      // is an empty name with 0xFFFF, made only if ownAsEntry is set; otherwise the part name,
      // compared without case, identifies it and the first index recorded stays.
      auto record = [&](std::vector<std::pair<std::string, uint16_t>>& list, bool ownAsEntry) {
        if (programIndex_ < 0) {
          if (!ownAsEntry) return;
          for (const auto& e : list)
            if (e.second == 0xFFFF) return;
          list.emplace_back(std::string(), 0xFFFF);
          return;
        }
        for (const auto& e : list)
          if (strcasecmp(e.first.c_str(), part_.c_str()) == 0) return;
        list.emplace_back(part_, static_cast<uint16_t>(programIndex_));
      };
      // This call only fills lists and writes no code. Code 6 is accepted in any host mode but
      // recorded only when hostMode_ is 1.
      if (args[0]->code == 2) record(barcodePrograms_, true);
      else if (args[0]->code == 4) record(tenkeyPrograms_, true);
      else if (hostMode_ == 1) record(hostPrograms_, false);
      return result;
    }

    case HandlerPac::OpenParallel: {
      if (args.size() != 2 || !args[0] || !args[1] || args[0]->kind != kNodeInteger ||
          args[1]->kind != kNodeInteger || args[0]->integer < 0 || args[0]->integer > 15 ||
          args[1]->integer < 0 || args[1]->integer > 3) {
        b.Fail(row);
        return result;
      }
      const uint16_t channel = static_cast<uint16_t>(args[0]->integer);
      const uint16_t mode = static_cast<uint16_t>(args[1]->integer);
      // A negative index of -1 turns into 0xFFFF here, the same value the OpenCom entries use.
      const uint16_t program = static_cast<uint16_t>(programIndex_);
      // One record per channel and program: opening channel 3 with mode 1 and again with mode 2 in
      // one program leaves a single record with mode 2, while another program gets its own.
      for (Parallel& p : parallel_) {
        if (p.channel == channel && p.program == program) {
          p.mode = mode;
          return result;
        }
      }
      parallel_.push_back({channel, mode, program});
      return result;
    }

    case HandlerPac::Dim:
      for (Node* a : args) DeclareItemPac(a, true);
      return result;

    case HandlerPac::String_:
      for (Node* a : args) {
        // A bad item is reported and skipped, so the remaining ones are still declared.
        if (!a || a->kind != kNodeSizedString || !IsVariableNode(a->left)) {
          b.Fail(row);
          continue;
        }
        DeclareItemPac(a, false);
      }
      return result;

    case HandlerPac::Cyclic:
      // Takes the unflattened argument tree; the last argument tells the kinds of list apart: 0
      // for CYCLIC, 1 for the other rows here, 2 for EventWr.
      DeclareCyclicList(call->left, name == "CYCLIC" ? 0 : 1);
      return result;

    case HandlerPac::EventWr:
      DeclareCyclicList(call->left, 2);
      return result;

    case HandlerPac::AddCyc: {
      // Set only by ADDCYCID on an ordinary device; then the call yields an identifier whatever
      // the row's result is.
      bool id = false;
      AddCyc(row, args, id);
      return id ? kTypeId : result;
    }
  }
  return result;
}

// Resolves the one argument, a control of the current part, to its device and registers the words
// that control covers: as memory table entries, as a single device reference for ADDCYCID, or as
// cyclic devices.
void CompilerPac::AddCyc(const BuiltinPac& row, std::vector<Node*>& args, bool& idResult) {
  const std::string name = row.name;
  std::optional<ControlDevicePac> control;
  // The lookup hook may be unset, and a qualifier naming another part is refused. These cases and
  // a control without a device all end in the same report below.
  if (args.size() == 1 && args[0] && args[0]->kind == kNodeQualified && findControlDevice &&
      (args[0]->part.empty() || strcasecmp(args[0]->part.c_str(), part_.c_str()) == 0))
    control = findControlDevice(part_, args[0]->member);
  if (!control) {
    Report(102);
    ReportDetailLinePac(name);
    return;
  }
  const uint32_t total = static_cast<uint32_t>(control->elements) * control->wordsPerElement;
  // Only the text after a tilde is tested for the memory table prefix; the full name is what gets
  // declared further down.
  const size_t tilde = control->device.find('~');
  const std::string devicePart = tilde == std::string::npos ? control->device : control->device.substr(tilde + 1);
  if (strncasecmp(devicePart.c_str(), "MTBL", 4) == 0) {
    uint32_t n = control->sequence;
    for (uint32_t i = 0; i < total; ++i) {
      // A double-word value takes two neighbouring entries, marked 0x4000 and 0x8000. With
      // sequence 10 and a total of 2, entries 10 to 13 are added with alternating marks.
      if (control->doubleWord == 1) {
        AddMemoryTableEntry(n + 2 * i, 0x4000, declWord_);
        AddMemoryTableEntry(n + 2 * i + 1, 0x8000, declWord_);
      } else {
        AddMemoryTableEntry(n + i, 0, declWord_);
      }
    }
    return;
  }
  ClearDeviceLinkPac();
  if (name == "ADDCYCID") {
    DeviceRecordPac* r = DeclareDeviceName(control->device, 1, 2, 0, true, 0);
    Word(0x2002);
    Word(0xFFF0);
    Word(2);
    // The position must be taken before the device word is written, so that the reference points
    // at that very word.
    RecordDeviceReference(r->word, Abs(Pos()));
    Word(r->word);
    idResult = true;
    return;
  }
  // Double-word devices count twice: 3 elements of 2 words make a total of 6 and ask for 12 here.
  if (control->doubleWord == 1) ExpandCyclicDevicesPac(control->device, static_cast<uint16_t>(2 * total), 0);
  else ExpandCyclicDevicesPac(control->device, static_cast<uint16_t>(total), 1);
  if (name == "ADDCYC2") addCyc2_ = true;
}

}  // namespace kiltrum::compiler
