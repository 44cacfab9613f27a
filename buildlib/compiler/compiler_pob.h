#pragma once
// The script compiler of the POB output family (every panel model but the first generation).
// One CompilerPob holds what the panel compiler kept in module stores: the frame of a screen's
// compile (its programs, the screen-level tables), the lexer and parser state, declarations,
// variables, functions and devices of the program being compiled.
//
// A screen: InitCompilerPob, then per program fill `source` and `templateBuffer` and call
// CompilePartProgramPob, then EndCompilerPob, which leaves the screen's tables in `sections`.
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "buildlib/compiler/common/builtin_row.h"
#include "buildlib/compiler/common/code_area.h"
#include "buildlib/compiler/common/compiler_messages.h"
#include "buildlib/compiler/common/name_index.h"
#include "buildlib/compiler/common/node.h"
#include "buildlib/compiler/common/parse_budget.h"
#include "buildlib/compiler/common/source_reader.h"
#include "buildlib/kiltrum.h"
#include "buildlib/plc/plc_type.h"
#include "platform/base/bytes.h"

namespace kiltrum {
class BuildSession;
}

namespace kiltrum::compiler {

// Appends a program's image and pad zero bytes to a section. The section's storage grows by at
// least half of what it holds, so a screen of many programs is appended in linear time.
void AppendCodeImage(plat::Bytes& to, std::span<const uint8_t> image, uint32_t pad);

// Compile mode bits.
enum : uint16_t {
  kModeOwnProgram = 1,
  kModePartProgram = 2,
  kModeGlobalScreen = 4,
  kModeOtherScreen = 8,
  kModeLibrary = 16,
  kModeSingleFunction = 32,
};

// Storage classes.
enum : int16_t { kClassNone = -1, kGlobal = 1, kStatic = 2, kLocal = 3, kAuto = 4, kBackup = 5 };

// Current block kinds.
enum : uint16_t { kBlockNone = 0, kBlockInit = 1, kBlockConf = 2, kBlockEvnt = 4, kBlockFunction = 256 };

// Lines of messages without a line number and of the control form.
constexpr uint32_t kNoLine = 0xFFFFFFFFu;
constexpr uint32_t kControlLine = 0xFFFFFFFEu;

// The POB sections that the compiler fills: 0-5, 7, 18 (code) and 21-26.
using PobSections = std::array<plat::Bytes, 27>;
constexpr size_t kSectionCode = 18;
// Sections 25 and 26 (declared devices, device references) are read back by the screen's
// device-table builder, which rewrites them before the panel sees them: like every table only the
// PC reads, they are little-endian on every model.
constexpr plat::Endian kDeviceTableOrder = plat::Endian::Little;

struct ProgramRecord {
  std::string screen;  // screen name (at most 9 characters are used in tables)
  std::string part;    // part name, empty for a screen's own program
};

struct Variable {
  std::string name;          // with its suffix
  int32_t type = 0;          // 0-3, +16 for arrays
  int16_t cls = kLocal;
  uint16_t flags = 0;        // 0x10 declared here, 0x20 from an earlier program, bits 8-10 blocks
  uint16_t slot = 0xFFFF;
  uint16_t stringSize = 21;
  bool sizeGiven = false;
  uint16_t dimCount = 0;
  std::array<uint16_t, 10> dims{};
  uint16_t programIndex = 0;
  std::array<std::optional<plat::Bytes>, 3> init;  // per block for LOCAL, [0] otherwise
  std::vector<uint32_t> uses;                      // absolute positions of the operand word
  bool used = false;
  bool isResult = false;  // a function's result variable

  uint32_t Word() const;
  bool IsArray() const { return (type & kTypeArray) != 0; }
  int32_t BaseType() const { return type & 0xF; }
  uint32_t Elements() const;
};

struct FunctionDecl {
  std::string name;
  uint16_t kind = 3;
  uint16_t resultType = 1;
  uint16_t argCount = 0;
  std::array<uint16_t, 20> argTypes{};
};

struct FunctionDef {
  FunctionDecl decl;
  uint32_t entry = 0;  // position of the 0x000F word
  uint32_t line = 0;
};

struct CallRecord {
  FunctionDecl decl;
  uint32_t operand = 0;  // local position of the call operand
  uint32_t line = 0;
};

struct NamedPosition {
  std::string name;
  uint32_t position = 0;
  uint32_t line = 0;
};

// One open IF, SELECT CASE, FOR or WHILE.
struct ControlRecord {
  std::optional<uint32_t> falseJump;
  std::vector<uint32_t> endJumps;
  std::optional<uint32_t> elseMark;
  int32_t selectorType = 0;
  uint32_t loopStart = 0;
  Node* subject = nullptr;  // selector or loop variable
  Node* step = nullptr;
  size_t arenaMark = 0;
  bool nests = false;
  bool valid = true;
};

// Origin of one device name (29 bytes in the declared-device table).
struct DeviceOrigin {
  std::string station;
  uint8_t stationKind = 0;
  uint16_t stationPosition = 0;
  std::string device;
  uint8_t deviceKind = 0;
  uint16_t devicePosition = 0;
};
// The origin of a device name node: its station and device split at "~", each with where its text
// came from (a template reference packs its position and template number).
DeviceOrigin OriginOfDevice(const Node& n);

struct DeclaredDevice {
  std::string name;  // "st~device"
  uint32_t word = 0;
  uint16_t attribute = 0;
  uint16_t size = 1;
  std::vector<DeviceOrigin> origins;
};

// The record that the cyclic expansion writes each device name into and declares.
struct DeclarationRecord {
  uint16_t kind = 0;   // 0: no record
  std::string name;    // "st~device"
  std::optional<DeviceOrigin> origin;  // recorded on the first device of the run only
};

// One PLC device that a control of the screen uses, as the screen converter hands it over.
struct ControlDeviceReference {
  std::string control;     // the control's name
  int16_t owner = -1;      // the control's sequence number; a memory-table device returns its number
  std::string device;      // "station~device"; replaced by its normal form
  uint8_t kind = 0;        // 0 a word (cyclic), 1 a double word (CYCLIC2 pairs), 2 switch, 6 ream
  uint8_t second = 0;      // bit 1: a device of the second kind
  int16_t instances = 1;   // ream instances sharing the reference
  int16_t count = 1;       // consecutive devices per instance
  int16_t stride = 0;      // bytes between the instances' slots
  uint32_t patchOffset = 0;  // slot of the first instance in the screen head buffer
  // The control's station field, from the start of its part's record in the screen file: the
  // device list records it so that the device can be edited there later.
  uint32_t padOffset = 0;
};

class CompilerPob;
// The cyclic device expansion of one PLC type (kPlcTypeCount entries; null: the type
// declares nothing through the expansion).
using CyclicHandler = void (*)(CompilerPob& compiler, DeclarationRecord& record, uint16_t count,
                               uint16_t mode, uint16_t plcType);

// The device that a control of the screen uses, as the screen converter knows it.
struct ControlDeviceInfo {
  std::string device;  // "st~device" or "st~MTBL(n)"
  uint16_t count = 1;
  bool doubleWord = false;
};

class CompilerPob {
 public:
  explicit CompilerPob(BuildSession& build);
  ~CompilerPob();
  CompilerPob(const CompilerPob&) = delete;
  CompilerPob& operator=(const CompilerPob&) = delete;

  // ---- Inputs of one program, filled by the screen converter.
  std::string source;            // program text, lines ending CR LF
  plat::Bytes templateBuffer;    // the template table of the screen or part

  // ---- Outputs.
  PobSections sections;
  plat::Bytes systemCode;        // library functions and the global-variable code
  std::array<CyclicHandler, kPlcTypeCount> cyclicHandlers{};
  std::function<std::optional<ControlDeviceInfo>(const std::string& part,
                                                  const std::string& control)>
      findControlDevice;

  // Checks a device text "station~device" (device part upper-cased) for a PLC type and rewrites
  // it into its normal form; false when the PLC refuses it. Empty: the PLC drivers' own checks.
  std::function<bool(int16_t type, std::string& text)> checkDevice;

  // ---- Frame.
  int16_t InitCompilerPob(const std::string& screenName);
  int16_t CompilePartProgramPob(const ProgramRecord& record, uint32_t& codeOffset);
  int16_t EndCompilerPob(uint32_t& largestSize, uint32_t& tableBytes);
  int16_t CompileGlobalFunctions();
  int16_t CompileGlobalVariablesPob(std::span<const uint8_t> table, uint32_t& backupSize,
                                    uint32_t& otherSize);
  // The editor's check of one library function; the records are bound already.
  int ParseFunctionBody(const char* errorPath, FNC_ENTRY* entry);
  uint32_t GetGlobalInitOffset() const { return globalInitOffset_; }
  // Names of the library functions that the screens' programs call, in first-use order.
  // The list lives as long as this compiler; a build that compiles its screens with other
  // compiler objects hands the names over before CompileGlobalFunctions.
  const std::vector<std::string>& UsedLibraryFunctions() const { return usedLibrary_; }
  void SetUsedLibraryFunctions(std::vector<std::string> names) { usedLibrary_ = std::move(names); }
  bool IsDoubleWordDevice(const std::string& deviceText) const;
  // Declares the devices of one control; 0 PLC devices, 1 a memory-table device, -1 failed.
  int16_t DeclareControlDevicePob(const std::string& part, ControlDeviceReference& ref);

  // ---- Services.
  uint16_t Report(uint16_t code, uint32_t line);
  uint16_t ReportHere(uint16_t code) { return Report(code, CurrentLinePob()); }
  uint16_t ReportCompileMessage(uint16_t severity, uint32_t line, const std::string& text);
  void ReportContinuationLine(const std::string& text);
  void ReportSyntaxErrorPob();
  uint16_t severity() const { return severity_; }
  uint16_t compileMode() const { return mode_; }
  int16_t ConnectionSetting(int index) const { return connection_[static_cast<size_t>(index)]; }
  void SetConnectionSetting(int index, int16_t v) { connection_[static_cast<size_t>(index)] = v; }
  uint16_t programIndex() const { return programIndex_; }
  const std::string& messageScreen() const { return msgScreen_; }
  const std::string& messagePart() const { return msgPart_; }
  bool LittleEndian() const;
  plat::Endian PanelEndian() const { return LittleEndian() ? plat::Endian::Little : plat::Endian::Big; }
  uint32_t CurrentLinePob() const;
  BuildSession& build() { return build_; }

  // ---- Lexer and parser (the grammar's actions call the members below).
  int LexPob(Node*& value);
  // The parser's next token: LexPob within the program's parse budget; the end of the text once
  // the budget is spent.
  int NextTokenPob(Node*& value);
  // 0 accepted, 1 given up after a syntax error or with the parse budget spent.
  int ParseProgramPob();
  const ParseBudget& parseBudget() const { return budget_; }
  // Template values read by this compiler's programs so far.
  size_t TemplateValuesRead() const { return reader_.ValuesEntered(); }
  NodeArena& arena() { return arena_; }
  Node* NewNode(int32_t kind, int32_t type);

  uint16_t expressionParseMode = 2;
  uint16_t constMode = 0;
  int16_t declarationClass = kClassNone;
  uint16_t cyclicKind = 0xFFFF;  // none

  // Actions.
  void EndOfStatement();
  void DeclareFunctionPob(Node* name, Node* params);
  void RejectDeclare(Node* name);
  void OpenBlock(uint16_t kind);
  void CloseBlock(uint16_t opened, uint16_t closing);
  void OpenSubroutine(Node* name);
  void CloseSubroutine();
  void MarkFunctionBlock();
  void DefineFunctionPob(Node* name, Node* params);
  void EndFunctionPob();
  void ExitFunctionPob();
  void CompileStatementPob(Node* statement);
  void DeclareConstant(Node* name, Node* value);
  void OpenField(Node* number);
  void CloseField();
  void IfHead(Node* condition);
  void IfOneLine(Node* statement);
  void IfElseMark(Node* statement);
  void IfElseStart();
  void IfElseEnd(Node* statement);
  void IfChainEndJump();
  void ElseIfStart();
  void ElseIfCondition(Node* condition);
  void ElsePositionMark();
  void IfEnd();
  void SelectStart(Node* selector);
  void CaseValues(Node* list);
  void CaseRange(Node* from, Node* to);
  void CaseEndJump();
  void CaseElseMark();
  void SelectEnd();
  void WhileStart();
  void WhileBody(Node* condition);
  void WhileEnd();
  void ForHead(Node* variable, Node* from, Node* to, Node* step);
  void ForNext();
  void RecordLabel(Node* name);
  Node* Goto(Node* name);
  Node* Gosub(Node* name);
  Node* ExitFunctionNode();
  void SetDeclarationClass(int16_t cls);
  void EndDeclaration();
  void DeclareCyclicListPob(Node* list);

  // Node constructors.
  Node* Unary(int32_t kind, Node* operand);
  Node* Binary(int32_t kind, Node* left, Node* right);
  Node* Logic(char op, Node* left, Node* right);
  Node* Relation(char op, Node* left, Node* right);
  Node* List(Node* left, Node* right);
  Node* Assignment(Node* target, Node* value);
  Node* ResultAssignment(Node* function, Node* value);
  Node* BuiltinAssignment(Node* call, Node* value);
  Node* BuiltinCall(Node* name, Node* args);
  Node* UserCall(Node* name, Node* args);
  Node* LookupVariablePob(Node* name);
  Node* ArrayElementPob(Node* name, Node* indices);
  Node* SizedDeclarator(Node* name, Node* indices, Node* size);
  void InitialValue(Node* target, Node* value);
  Node* Initialiser(Node* list);
  Node* MemoryTableWord(Node* number);
  Node* MemoryTableRun(Node* word, Node* count);
  Node* DeviceRun(Node* device, Node* count);

  // Expression code.
  int32_t CompileExpressionPob(Node* node, int mode, int reference);

  // ---- Devices (used by the cyclic expansion handlers).
  void DeclareRunDevice(DeclarationRecord& record, uint16_t attribute, uint16_t mask);
  // Hands a run to the cyclic expansion of the PLC type (nothing when the type has no handler).
  void ExpandCyclicDevicesPob(DeclarationRecord& record, uint16_t count, uint16_t mode, int16_t plcType);
  // kind 128 CYCLIC, 384 CYCLIC2, 0 plain; count devices (words for CYCLIC2).
  void DeclareCyclicDevicePob(DeclarationRecord& record, uint32_t count, uint16_t kind);
  DeclaredDevice* DeclareDevicePob(const std::string& name, const DeviceOrigin* origin,
                                   uint16_t size, uint16_t attribute, uint16_t mask);

  // Built-in tables of this family.
  static std::span<const BuiltinRow> Functions();
  static std::span<const BuiltinRow> Commands();

 private:
  // frame
  void ResetProgramModules();
  void FreeProgramModules();
  void LoadConnectionSettings();
  void StartCode(bool withHead);
  void FinishProgram();
  void FinishLibraryCode();
  void AppendImage(plat::Bytes& to, uint32_t& base);
  void WriteScreenTables();
  void WriteProgramTables();
  void WriteDeclaredDevices();
  bool NormaliseDevice(std::string& text);
  void ResolveJumps();
  void ResolveCalls();
  void EmitBlockEntries();
  void EmitGlobalScreenEnd();
  int16_t ResultFromSeverity() const;

  // lexer helpers
  int Get();
  void Unget() { reader_.Unget(); }
  int LexName(int first, Node*& value);
  int LexNumber(int first, Node*& value);
  int LexString(Node*& value);
  int LexConstantName(Node*& value);
  int LexDevice(int first, Node*& value, bool& isDevice);
  int ClassifyName(const std::string& name, Node*& value);
  int LexQualified(std::vector<std::string> parts, bool ok, Node*& value);

  // code helpers
  void EmitPushConstant(const Node* n);
  void EmitVariableWord(Variable* v);
  void EmitConvert(int32_t from, int32_t to);
  int32_t CompileValueAs(Node* n, int32_t type);
  void CompileDeviceUse(Node* n, bool write);
  void DeclareDeviceNode(Node* n, bool write, uint16_t size = 1);
  void RecordDeviceReference(uint32_t word, uint32_t position);
  int32_t CompileBuiltin(Node* call);
  int32_t CompileUserCall(Node* call);
  bool CheckBuiltinArguments(const BuiltinRow& row, std::vector<Node*>& args, int access,
                             std::vector<int32_t>* types);
  bool CompileArgument(uint8_t set, Node* arg, int access, int32_t* typeOut);
  void CompileValueListArguments(std::vector<Node*>& args, size_t first);
  bool CompileVariableListArguments(std::vector<Node*>& args, size_t first);
  void BuiltinAddCyc(const BuiltinRow& row, std::vector<Node*>& args);
  void DeclareMemoryTableRun(uint32_t number, uint32_t count, uint32_t words, uint16_t declWord);
  Variable* NewVariable(const std::string& name, int32_t type, int16_t cls);
  Variable* FindVariable(const std::string& name);
  void DeclareVariableCode(const Variable& v, const plat::Bytes* value);
  uint32_t VariableDataSize(const Variable& v) const;
  bool EncodeInitialValue(Variable& v, Node* value, plat::Bytes& out);
  FunctionDecl* FindDeclaration(const std::string& name);
  void AddDeclaration(const FunctionDecl& d);
  // The names of the bound texture library and registered texts, each as the lexer compares it
  // (textures byte by byte as strcasecmp, texts with their trail bytes exact). Built on first use
  // for the records bound now.
  struct RecordNameSets {
    bool built = false;
    const MKC_LIB* textureLibrary = nullptr;
    const MKC_STR* textRecord = nullptr;
    uint16_t textureCount = 0, textCount = 0;
    std::unordered_set<std::string, NameHash, std::equal_to<>> textures;
    std::unordered_set<std::string> texts;
    // The text names with every ASCII letter folded, trail bytes too: a name whose fold is not
    // among them names no text, which spares the exact comparison's upper-casing.
    std::unordered_set<std::string, NameHash, std::equal_to<>> textsFolded;
    // Every folded texture and text name: a name it turns away is neither.
    NameFilter filter;
  };
  const RecordNameSets& RecordNames();
  const FNC_ENTRY* FindLibraryFunction(const std::string& name) const;
  void CollectParameters(Node* list, std::vector<Node*>& out);
  static void Flatten(Node* list, std::vector<Node*>& out);
  ControlRecord* PushControl(bool nests);
  void PopControl();
  Node* ErrorNode();
  uint32_t Abs(uint32_t position) const { return base_ + position; }
  std::string CurrentPart() const { return msgPart_; }

  BuildSession& build_;
  SourceReader reader_;
  NodeArena arena_;
  ParseBudget budget_;
  bool budgetReported_ = false;
  void ReportBudgetSpentPob();
  CodeArea code_;

  // frame state
  uint16_t mode_ = 0;
  uint16_t severity_ = 0;
  uint16_t programIndex_ = 0xFFFF;
  uint16_t deviceWord_ = 0xFFFF;
  std::array<int16_t, 7> connection_{-1, -1, -1, -1, -1, -1, -1};
  std::string msgScreen_, msgPart_, msgControl_;
  FILE* sinkFile_ = nullptr;
  bool sinkIsFile_ = false;
  uint32_t largestSize_ = 0, tableBytes_ = 0;
  uint32_t base_ = 0;            // absolute position of the program's first byte
  uint32_t systemBase_ = 0;
  uint32_t globalInitOffset_ = 0;
  uint32_t tempCounter_ = 0;
  std::vector<std::string> usedLibrary_;

  // lexer state
  bool afterLineFeed_ = false;
  bool arenaReported_ = false;
  Node foldScratch_;  // result of constant folding before it becomes a node
  bool restartLines_ = false;
  struct Constant {
    std::string name;
    Node value;
  };
  std::vector<Constant> constants_;
  std::unordered_map<std::string, size_t> constantIndex_;  // folded name -> first constant

  // program state
  uint16_t openedBlocks_ = 0;
  uint16_t currentBlock_ = kBlockNone;
  std::array<std::optional<uint32_t>, 3> blockStart_;
  std::vector<std::unique_ptr<ControlRecord>> controls_;
  std::vector<size_t> nestMarks_;
  std::vector<NamedPosition> labels_, subroutines_, gotos_, gosubs_;
  // Labels and subroutines by their folded names (names compare as strcasecmp compares them;
  // a name is recorded once), as indexes into labels_ and subroutines_.
  std::unordered_map<std::string, size_t> labelIndex_, subroutineIndex_;
  std::optional<uint32_t> firstGlobalUnit_;
  bool inFunction_ = false;
  bool functionOk_ = false;
  bool functionBlockSeen_ = false;
  FunctionDecl currentFunction_;
  uint32_t functionEntryOperand_ = 0;
  Variable* resultVariable_ = nullptr;
  uint16_t nextAutoSlot_ = 0;
  uint16_t localCheck_ = 0;
  std::deque<FunctionDecl> declarations_;   // newest first
  std::deque<FunctionDef> definitions_;     // newest first
  std::deque<CallRecord> calls_;            // newest first
  std::deque<std::unique_ptr<Variable>> autoVars_, localVars_;
  std::deque<std::unique_ptr<Variable>> staticVars_;  // the screen's
  std::deque<std::unique_ptr<Variable>> retiredVars_;  // AUTO variables of closed functions
  // The three lists that FindVariable searches, by name; each follows its list.
  NameIndex<Variable> autoIndex_, localIndex_, staticIndex_;
  NameIndex<FunctionDecl> declarationIndex_;  // by the name with its suffix ("!" when none)
  RecordNameSets recordNames_;
  uint16_t nextLocalSlot_ = 0;
  struct Field {
    uint16_t number = 0;
    std::vector<Variable*> members;
  };
  std::vector<Field> fields_;
  bool inField_ = false;

  // devices
  std::deque<DeclaredDevice> devices_;  // newest first
  NameIndex<DeclaredDevice> devicesByName_;  // follows devices_
  uint32_t deviceIndex_ = 0;
  uint32_t runDevices_ = 0;  // devices declared by the cyclic expansion so far
  struct MemoryTableEntry {
    uint16_t program;
    uint16_t declWord;
    uint16_t word;
  };
  std::vector<MemoryTableEntry> memoryTable_;
  bool secondKind_ = false;

  // screen tables
  std::vector<plat::Bytes> varRecords_, callRecords_, defRecords_, gosubRecords_, subRecords_,
      qualifiedRecords_, nameRecords_, deviceRefRecords_;
  struct Pio {
    uint16_t port, mode, program;
  };
  std::vector<Pio> pio_;
  std::vector<std::pair<std::string, uint16_t>> hostOpenings_;
  std::vector<uint16_t> bcrOpenings_, tkyOpenings_;
  plat::Bytes deviceGroups_;
  uint16_t deviceGroupCount_ = 0;
};

// The number n of a memory-table device text "st~MTBL(n)" (decimal, or &H and hexadecimal digits).
bool ParseMemoryTableDevice(const std::string& text, uint32_t& number);

// Whether a device text "st~device" names a 32-bit device of a PLC type (16 and 41 have them);
// the second form uses the session's PLC type, for the device tables of the frame.
bool IsDoubleWordDeviceOfType(int16_t plcType, const char* deviceText);
bool IsDoubleWordDevicePob(const BuildSession& session, const char* deviceText);

// ParseFunction behind the export: binds the records, checks one library function and writes
// its messages to errorPath. 1 compiled, 0 errors or nothing declared, -1 empty body.
int ParseFunctionImpl(BuildSession& session, const char* errorPath, FNC_ENTRY* entry,
                      MKC_PROJ* project, MKC_REG* registrations, MKC_STR* texts,
                      MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps);

}  // namespace kiltrum::compiler
