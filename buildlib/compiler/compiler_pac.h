#pragma once
// The script compiler of the first-generation panels (models 200-399). One CompilerPac holds
// the compiler's state for one screen at a time: its programs, the screen-level output tables,
// the device numbering and the global-subroutine list. State that lives from screen to screen
// (the device word base) is an explicit member of the object the converter owns for one build,
// not a process-wide value: a screen's device words depend only on that build's order of
// screens, and a converter that skips an up-to-date global screen sets the base itself.
//
// A screen: SetupCompilerPac, then CompilePartProgramPac for the screen's own program and for
// each part in turn, then EndCompilerPac, which leaves the screen's tables in `tables`. The
// compiled code of every program is appended to `codeBuffer`.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "buildlib/compiler/common/code_area.h"
#include "buildlib/compiler/common/compiler_messages.h"
#include "buildlib/compiler/common/name_index.h"
#include "buildlib/compiler/common/node.h"
#include "buildlib/compiler/common/parse_budget.h"
#include "buildlib/compiler/common/source_reader.h"
#include "buildlib/plc/plc_type.h"
#include "platform/base/bytes.h"

namespace kiltrum {
class BuildSession;
}

namespace kiltrum::compiler {

class CompilerPac;
struct BuiltinPac;

// Node kinds of this compiler beyond the shared ones.
enum : int32_t {
  kNodeSizedString = 60,  // string variable * constant (a declared length)
  kNodeGoto = 61,
  kNodeGosub = 62,
};

// Output tables of a screen, placed by the PO3 writer in its sections 0-2 and 16-21.
enum PacTable : size_t {
  kTableVariables = 0,
  kTableQualified = 1,
  kTableIdNames = 2,
  kTableParallel = 16,
  kTableHost = 17,
  kTableBarcode = 18,
  kTableTenkey = 19,
  kTablePartDevices = 20,
  kTableDeviceRefs = 21,
};
using PacTables = std::array<plat::Bytes, 22>;

constexpr uint32_t kCodeLimitPac = 20000;
// The device words that a global screen keeps for itself: the other screens number theirs after.
constexpr uint16_t kGlobalScreenDeviceWords = 2048;

// The program at the converter's read position and the part it belongs to.
struct CompileContextPac {
  uint16_t flags = 0;        // receives the program's flags (bit 0 global subroutines changed,
                             // bit 1 the program calls a global subroutine)
  std::string screen;        // screen name
  std::string part;          // part name; empty for the screen's own program
  std::string program;       // program text, lines ending CR LF; empty: no program
  plat::Bytes templates;     // the part's template table (u16 count, u16-length texts); may be empty
};

struct VariablePac {
  std::string name;          // as written, without the type suffix
  uint8_t typeByte = 0;      // bits 0-2 type (4-7 arrays), bit 6 global, bit 7 backup
  uint16_t number = 0;
  uint16_t stringLength = 0;  // string variables: 20 unless declared; 0 for the others
  uint16_t dimCount = 0;
  std::array<uint16_t, 10> dims{};
  uint16_t cls = 0;          // 0 local, 1 static, 2 global, 4 backup
  uint16_t programIndex = 0;
  std::vector<uint32_t> uses;

  uint8_t TypeCode() const { return typeByte & 0x3F; }
  int32_t BaseType() const { return typeByte & 3; }
  bool IsArray() const { return (typeByte & 4) != 0; }
  uint32_t Elements() const;
};

struct DeviceOriginPac {
  std::string station;
  uint8_t stationKind = 128;
  uint16_t stationPosition = 0;
  std::string device;
  uint8_t deviceKind = 128;
  uint16_t devicePosition = 0;
};

struct DeviceRecordPac {
  std::string name;  // "st~device"
  uint16_t word = 0;
  uint8_t attributes = 0;  // 1 write, 2 read, 0x10 pair member, 0x20 low, 0x40 high, 0x80 cyclic
  uint16_t words = 1;
  std::vector<DeviceOriginPac> origins;
};

struct GlobalSubroutine {
  std::string name;
  uint16_t position = 0;  // from the start of the global screen's program head
};

// The device of a part's control, as the screen converter hands it over.
struct ControlDevicePac {
  std::string control;
  uint16_t sequence = 0;       // receives the memory-table number of an MTBL device
  std::string device;          // "st~device" or "st~MTBL(n)"
  uint8_t doubleWord = 0;      // 0 words, 1 CYCLIC2 pairs, 2 one written record
  uint8_t kind = 0;            // 1 and 2 change the key and the flags of the references
  uint16_t elements = 1;
  uint16_t wordsPerElement = 1;
  uint16_t stride = 0;
  uint32_t slotPosition = 0;   // position of the first element's slot in the screen head
  uint32_t pacPosition = 0;    // position of the device text in the PAC data
};

// A global variable of the project for CompileGlobalVariablesPac.
struct GlobalVariableRecord {
  std::string name;
  uint8_t typeByte = 0;
  uint16_t stringLength = 0;
  uint16_t dimCount = 0;
  std::array<uint16_t, 10> dims{};
  uint16_t number = 0;
};

// The cyclic expansion of one PLC type (its run group's handler); a run of a type without one
// is refused with EC035.
struct CyclicRun;
using CyclicHandlerPac = void (*)(CyclicRun& run);

class CompilerPac {
 public:
  explicit CompilerPac(BuildSession& build);
  ~CompilerPac();
  CompilerPac(const CompilerPac&) = delete;
  CompilerPac& operator=(const CompilerPac&) = delete;

  // ---- Entry points of the screen converter.
  int16_t SetupCompilerPac(const std::string& screenName, bool globalScreen);
  // 0 clean, -1 warnings only, -2 errors; codeOffset -1 when no code was appended.
  int16_t CompilePartProgramPac(CompileContextPac& context, int32_t& codeOffset);
  int16_t EndCompilerPac(uint32_t& largestLocalArea, uint32_t& deviceTableTotal);
  void FreeCompilerListsPac();
  // Devices of a part's controls: 1 for a good memory-table device, 0 otherwise.
  int16_t DeclareControlDevicePac(const std::string& part, ControlDevicePac& declaration);
  // The declarations of the project's global variables, appended to globalVariableArea; 0 or -1.
  int16_t CompileGlobalVariablesPac(std::vector<GlobalVariableRecord>& records, uint32_t& memorySize);

  // ---- Outputs.
  plat::Bytes codeBuffer;          // programs of the current screen (emptied by the setup)
  PacTables tables;                // written by EndCompilerPac
  plat::Bytes globalVariableArea;  // CompileGlobalVariablesPac
  // The cyclic expansion by PLC type (by default the run groups the types' rows name for the
  // first generation); the types it does not know (44 on) have none and their runs are refused.
  std::array<CyclicHandlerPac, kPlcTypeCount> cyclicHandlers{};
  // Checks a device text "st~device" (device part upper-cased) for a PLC type and rewrites it
  // into its normal form; 1 accepted, 0 station refused, -1 device refused. Empty: the PLC
  // drivers' own checks.
  std::function<int(int16_t type, std::string& text)> checkDevice;
  // The control of the current part that a qualified name names, for ADDCYC and its kin.
  std::function<std::optional<ControlDevicePac>(const std::string& part, const std::string& control)>
      findControlDevice;

  // ---- Screen-to-screen state. The device word base is 0 until EndCompilerPac has ended a
  // global screen on this object, 2048 afterwards; a converter that skips an up-to-date global
  // screen sets it itself.
  uint16_t DeviceWordBase() const { return deviceWordBase_; }
  void SetDeviceWordBase(uint16_t base) { deviceWordBase_ = base; }
  // A global screen compiled by an earlier build and kept: the screens after it number their
  // devices after its words, as after its compile.
  void GlobalScreenKept() { deviceWordBase_ = kGlobalScreenDeviceWords; }
  const std::vector<GlobalSubroutine>& GlobalSubroutines() const { return globalSubs_; }

  // ---- Connection settings (normally read from the project at setup).
  void SetPlcType(int16_t type, uint16_t variant = 0) { plcType_ = type; plcVariant_ = variant; }
  void SetPorts(bool printer, bool barcode, bool tenkey, uint16_t hostMode) {
    printer_ = printer; barcode_ = barcode; tenkey_ = tenkey; hostMode_ = hostMode;
  }
  int16_t plcType() const { return plcType_; }

  // ---- Messages.
  uint16_t ReportCompileMessagePac(uint16_t severity, const std::string& text);
  uint16_t Report(uint16_t code);
  void ReportDetailLinePac(const std::string& text);
  void ReportSyntaxErrorPac();

  // ---- Lexer and parser (the grammar's actions call the members below).
  int LexPac(Node*& value);
  // The parser's next token: LexPac within the program's parse budget; the end of the text once
  // the budget is spent.
  int NextTokenPac(Node*& value);
  // 0 accepted, 1 given up after a syntax error or with the parse budget spent.
  int ParseProgramPac();
  const ParseBudget& parseBudget() const { return budget_; }
  // Template values read by this compiler's programs so far.
  size_t TemplateValuesRead() const { return reader_.ValuesEntered(); }
  bool assignmentFlag = true;
  Node* NewNode(int32_t kind, int32_t type);

  void EndOfLine() { assignmentFlag = true; }
  void ConfStart();
  void EvntStart();
  void BlockEnd(uint16_t word);
  void SubroutineStart(Node* name);
  void SubroutineEnd();
  void CompileStatement(Node* statement);
  void FieldStart(Node* number);
  void FieldEnd();
  void IfHead(Node* condition);
  void IfOneLine(Node* statement);
  void IfThenMark(Node* statement);
  void IfElseEnd(Node* statement);
  void IfBranchEnd();
  void ElseIfCondition(Node* condition);
  void IfEnd();
  void ForHead(Node* variable, Node* from, Node* to, Node* step);
  void ForNext();
  void SelectStart(Node* selector);
  void CaseList(Node* list);
  void CaseRange(Node* from, Node* to);
  void CaseEnd();
  void SelectEnd();
  void WhileTop();
  void WhileCondition(Node* condition);
  void WhileEnd();
  void Label(Node* name);
  void SetDeclarationClass(uint16_t cls) { declClass_ = cls; }
  void DeclareList(Node* list, bool arraysOnly);
  void ResetDeclarationClass();

  Node* Unary(int32_t kind, Node* operand);
  Node* Binary(int32_t kind, Node* left, Node* right);
  Node* Relation(int32_t kind, Node* left, Node* right) { return Binary(kind, left, right); }
  Node* List(Node* left, Node* right);
  Node* Assignment(Node* target, Node* value);
  Node* MidAssignment(Node* call, Node* value);
  Node* Call(Node* function, Node* args);
  Node* CommandCall(Node* command, Node* args);
  Node* Goto(Node* name);
  Node* Gosub(Node* name);
  Node* Variable(Node* name, Node* indices);

  // Built-in tables of this compiler.
  static std::span<const BuiltinPac> Functions();
  static std::span<const BuiltinPac> Commands();
  static const BuiltinPac* FindBuiltinPac(const std::string& name);

  // ---- Devices (used by the cyclic expansion).
  void DeclareDevicePac(Node* node, uint16_t words, uint8_t access, uint8_t cyclic, bool link,
                        uint8_t flags);
  DeviceRecordPac* DeclareDeviceName(const std::string& name, uint16_t words, uint8_t access,
                                     uint8_t cyclic, bool link, uint8_t flags);
  void ClearDeviceLinkPac();
  // The number of devices the run declared (0 for a device its family counts no run of).
  uint32_t ExpandCyclicDevicesPac(const std::string& first, uint16_t count, uint16_t mode);
  bool IsDoubleWordDevicePac(const std::string& name) const;
  uint16_t DeviceWordCounter() const { return deviceCounter_; }

 private:
  friend struct BuiltinCompilerPac;
  // One open IF, FOR, SELECT CASE or WHILE.
  struct Control {
    std::optional<uint32_t> falseJump;
    std::vector<uint32_t> endJumps;
    uint32_t loopTop = 0;
    Node* subject = nullptr;  // the SELECT expression or the FOR variable
    Node* step = nullptr;
    int32_t subjectType = 0;
    bool valid = true;
  };

  // frame
  void LoadSettings();
  void LoadNameLists();
  void ResetProgram();
  void FreeProgram();
  int16_t Result() const;
  bool ParseAndCompilePac();
  void WriteGlobalSubroutineFile();
  void WriteTables();
  void WriteProgramVariables();
  uint32_t Pos() const { return code_.Position(); }
  uint32_t Abs(uint32_t position) const { return codeOffset_ + position; }
  void Word(uint16_t w) { code_.Word(w); }
  uint32_t Placeholder(uint16_t word);
  void PatchHere(uint32_t operand);
  void JumpBack(uint16_t word, uint32_t target);

  // lexer
  int Get();
  void Unget() { reader_.Unget(); }
  int LexName(int first, Node*& value, bool qualified);
  int LexNumber(int first, Node*& value);
  int LexDevice(int first, Node*& value, bool& isDevice);
  int ClassifyName(const std::string& name, Node*& value);

  // code
  int32_t Compile(Node* n, bool value, bool reference);
  int32_t CompileValueAs(Node* n, int32_t type, bool reference = false);
  void Convert(int32_t from, int32_t to);
  void EmitConstant(const Node* n);
  void EmitVariable(VariablePac* v, bool value);
  void EmitDevice(Node* n, bool value, bool reference);
  void DeclareOperandDevices(Node* n, bool write);
  int32_t CompileBuiltin(Node* call);
  void Flatten(Node* list, std::vector<Node*>& out) const;
  bool IsVariableNode(const Node* n) const;
  bool IsIdLike(const Node* n) const;
  Control* Top();
  void Pop();

  // variables
  Node* ResolveVariablePac(Node* name, Node* indices);
  void DeclareItemPac(Node* item, bool arraysOnly);
  uint32_t VariableSize(const VariablePac& v) const;
  void EmitDeclarations(CodeArea& area, const VariablePac& v, uint32_t& memory, bool global) const;
  void AddUse(VariablePac* v, uint32_t operandPosition);

  // devices
  void RecordDeviceReference(uint16_t word, uint32_t position, uint16_t flags = 0);
  void SetPendingOrigin(const Node* node);
  void WriteProgramDevicesPac(uint16_t key);
  void CheckWriteProtection(const DeviceRecordPac& r);
  void AddMemoryTableEntry(uint32_t number, uint16_t pairBits, uint16_t declWord);
  void DeclareCyclicList(Node* list, int kind);  // 0 CYCLIC, 1 CYCLIC2, 2 EVENTWR
  void AddCyc(const BuiltinPac& row, std::vector<Node*>& args, bool& idResult);

  BuildSession& build_;
  SourceReader reader_;
  CodeArea code_;
  NodeArena nodes_;  // every node of the program stays live until the program ends
  ParseBudget budget_;
  bool budgetReported_ = false;
  void ReportBudgetSpentPac();

  // screen state
  std::string screen_, part_, control_;
  bool globalScreen_ = false;
  int16_t programIndex_ = -1;
  bool globalProgram_ = false;
  uint16_t severity_ = 0;
  uint16_t programFlags_ = 0;
  uint32_t codeOffset_ = 0;       // bytes of codeBuffer taken by the screen's earlier programs
  int16_t plcType_ = -1;
  uint16_t plcVariant_ = 0;
  bool printer_ = false, barcode_ = false, tenkey_ = false;
  uint16_t hostMode_ = 0;
  uint16_t deviceCounter_ = 0;
  uint16_t deviceWordBase_ = 0;
  uint32_t largestLocal_ = 0, deviceTotal_ = 0;
  std::vector<std::string> textureNames_, textNames_;
  std::vector<GlobalSubroutine> globalSubs_;
  std::unordered_map<std::string, size_t> globalSubIndex_;  // folded name -> first of globalSubs_
  void AddGlobalSubroutine(GlobalSubroutine g);
  bool subsSeen_ = false;

  // program state
  uint32_t tokenLine_ = 1;
  bool confSeen_ = false, evntSeen_ = false;
  uint16_t declClass_ = 0;
  uint16_t declWord_ = 0xFFFF;
  bool addCyc2_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  struct Named {
    std::string name;
    uint32_t position;
    uint32_t line;
  };
  // The labels (or subroutines) of a program by name, and the jumps still waiting for one: each
  // name is found in constant time, so a program of many labels compiles in linear time.
  class JumpTargets {
   public:
    // The position of the name's definition, or null.
    const uint32_t* Find(std::string_view name) const {
      auto it = defined_.find(FoldName(name));
      return it == defined_.end() ? nullptr : &it->second;
    }
    void Define(std::string_view name, uint32_t position) { defined_.emplace(FoldName(name), position); }
    // A jump whose operand at placeholder waits for the name.
    void Await(std::string name, uint32_t placeholder, uint32_t line) {
      waiting_[FoldName(name)].push_back(pending_.size());
      pending_.push_back({std::move(name), placeholder, line});
      resolved_.push_back(false);
    }
    // The placeholders of the jumps that wait for the name, oldest first; they wait no more.
    std::vector<uint32_t> Resolve(std::string_view name);
    // The jumps that never found their name, in the order they were made.
    std::vector<Named> Unresolved() const;
    void Clear() {
      defined_.clear();
      waiting_.clear();
      pending_.clear();
      resolved_.clear();
    }

   private:
    std::unordered_map<std::string, uint32_t> defined_;
    std::unordered_map<std::string, std::vector<size_t>> waiting_;  // indexes into pending_
    std::vector<Named> pending_;
    std::vector<bool> resolved_;  // follows pending_
  };
  JumpTargets labels_, subs_;
  std::deque<std::unique_ptr<VariablePac>> locals_, shared_;  // newest first
  NameIndex<VariablePac> localsByName_, sharedByName_;       // follow locals_ and shared_
  uint16_t nextLocal_ = 0;
  struct Field {
    uint16_t number = 0;
    std::vector<VariablePac*> members;
    uint32_t size = 0;
  };
  std::vector<Field> fields_;
  bool fieldOpen_ = false;
  std::list<DeviceRecordPac> devices_;  // newest first
  std::optional<DeviceOriginPac> pendingOrigin_;
  std::vector<plat::Bytes> programQualified_, programIdNames_, programDeviceRefs_;

  // screen tables
  std::vector<plat::Bytes> variableRecords_, qualifiedRecords_, textureRecords_, textRecords_,
      deviceRefRecords_;
  plat::Bytes partDevices_;
  uint16_t partDeviceCount_ = 0;
  struct Parallel {
    uint16_t channel, mode, program;
  };
  std::vector<Parallel> parallel_;
  std::vector<std::pair<std::string, uint16_t>> hostPrograms_;
  std::vector<std::pair<std::string, uint16_t>> barcodePrograms_, tenkeyPrograms_;
  struct MemoryEntry {
    uint16_t notGlobal, program, declWord, number;
  };
  std::vector<MemoryEntry> memoryTable_;
};

// The built-in rows of this compiler: handler, name without "$", word, result type, argument
// count and masks (ArgSet bits of builtin_row.h).
enum class HandlerPac : uint8_t {
  Generic, Timer, Val, Conversion, Abs, String, Mid, Display, FixedList, Jump, Device, Print,
  FilePrint, Mcpy, BRead, OpenCom, OpenParallel, Dim, String_, Cyclic, EventWr, AddCyc,
};

struct BuiltinPac {
  HandlerPac handler;
  const char* name;
  uint16_t word;
  uint8_t result;  // 0 integer, 1 real, 2 string, 3 identifier, 5 none
  uint8_t argCount;
  uint8_t args[5];
};

// Reading the converter's PAC data (little-endian). The program at a read position: u16 length
// and that many bytes of text; the position moves behind it. Nothing when the length runs past
// the data (the position then stays).
std::optional<std::string> ExtractProgramTextPac(std::span<const uint8_t> pac, uint32_t& position);
// The template table at a position: u16 count, then per pair a u16 length and the zero-terminated
// name, a u16 length and the zero-terminated value. Returned as the bytes CompileContextPac
// takes, cut where the data ends.
plat::Bytes LoadTemplateTablePac(std::span<const uint8_t> pac, uint32_t position);

// Message rows of this compiler (the codes it reports and their texts).
std::span<const MessageRow> MessagesPac();

}  // namespace kiltrum::compiler
