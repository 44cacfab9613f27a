// The compiler's frame: starting a screen, compiling one program, ending the screen, the
// library functions of a download build, and the message reporter.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/cyclic_run_groups.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum::compiler {

namespace {

bool SameText(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

bool OptionIs(const char* option, const char* code) {
  return option && strncasecmp(option, code, 2) == 0 && std::strlen(option) >= 2;
}

// The function lists keep each body without the line end of its last line (the function files
// add it when they are written), but the grammar wants every line, END FUNCTION's included, ended
// by CR LF, and bodies that follow one another must not run together on one line.
void EndLastLine(std::string& text) {
  if (text.empty() || text.back() == '\n') return;
  text += text.back() == '\r' ? "\n" : "\r\n";
}

}  // namespace

CompilerPob::CompilerPob(BuildSession& build) : build_(build) { InstallCyclicRunsPob(*this); }

CompilerPob::~CompilerPob() {
  if (sinkFile_) std::fclose(sinkFile_);
}

bool CompilerPob::LittleEndian() const { return build_.IsLittleEndianModel(); }

uint32_t CompilerPob::CurrentLinePob() const {
  return afterLineFeed_ ? reader_.lines() : reader_.lines() + 1;
}

Node* CompilerPob::NewNode(int32_t kind, int32_t type) {
  if (!budget_.Node()) ReportBudgetSpentPob();
  Node* n = arena_.New();
  if (!n) {
    // The statement has outgrown the arena: the program fails with EC005 (once per statement);
    // the node still comes from the program's storage so the parse can run to its end safely.
    if (!arenaReported_) ReportHere(5);
    arenaReported_ = true;
    n = arena_.NewBeyondBudget();
  }
  n->kind = kind;
  n->type = type;
  n->line = CurrentLinePob();
  return n;
}

Node* CompilerPob::ErrorNode() { return NewNode(kNodeError, kTypeNone); }

// ---- Messages.

uint16_t CompilerPob::ReportCompileMessage(uint16_t severity, uint32_t line, const std::string& text) {
  std::string out;
  const bool library = !sinkIsFile_ && mode_ == kModeLibrary;
  if (library) {
    out = "Function[" + msgScreen_ + "]";
    if (line != kNoLine && line != kControlLine) out += " Line[" + std::to_string(line) + "]";
  } else {
    out = "Screen[" + msgScreen_ + "].Parts[" + msgPart_ + "]";
    if (line == kControlLine) out += " Control[" + msgControl_ + "]";
    else if (line != kNoLine) out += " Line[" + std::to_string(line) + "]";
  }
  out += " : " + text + "\n";
  if (sinkIsFile_) {
    if (sinkFile_) std::fputs(out.c_str(), sinkFile_);
  } else {
    build_.Log(out);
  }
  severity_ = static_cast<uint16_t>(severity_ | severity);
  return severity_;
}

uint16_t CompilerPob::Report(uint16_t code, uint32_t line) {
  const MessageRow* row = FindMessage(MessagesPob(), code);
  if (!row) return severity_;
  return ReportCompileMessage(row->severity, line, row->text);
}

void CompilerPob::ReportContinuationLine(const std::string& text) {
  std::string out = "      " + text + "\n";
  if (sinkIsFile_) {
    if (sinkFile_) std::fputs(out.c_str(), sinkFile_);
  } else {
    build_.Log(out);
  }
}

// A syntax error names the line of the statement it was found in, as every other message does.
void CompilerPob::ReportSyntaxErrorPob() {
  if (budget_.Spent()) return;  // the parse is ending: the text is not at fault
  if (!budget_.SyntaxError(reader_.Consumed())) {
    ReportBudgetSpentPob();
    return;
  }
  ReportHere(6);
}

// A program whose parse outgrew what its size allows fails as a compile that ran out of memory
// would (once), and its parse ends.
void CompilerPob::ReportBudgetSpentPob() {
  if (budgetReported_) return;
  budgetReported_ = true;
  Report(4, kNoLine);
}

int CompilerPob::NextTokenPob(Node*& value) {
  value = nullptr;
  if (budget_.Spent()) return 0;
  int t = LexPob(value);
  if (!budget_.Token() || budget_.Spent()) {
    ReportBudgetSpentPob();
    value = nullptr;
    return 0;
  }
  return t;
}

// ---- Connection settings from the project's option codes.

void CompilerPob::LoadConnectionSettings() {
  connection_.fill(-1);
  const MKC_PROJ* p = build_.project;
  if (!p) return;
  if (!OptionIs(p->options[0], "..")) {
    int16_t t = GetPlcType(build_);
    connection_[0] = t < 0 ? -1 : t;
  }
  for (int i : {1, 2, 4, 5})
    connection_[static_cast<size_t>(i)] = OptionIs(p->options[i], "..") || !p->options[i] ? -1 : 1;
  const char* host = p->options[6];
  if (!host || OptionIs(host, "..")) connection_[6] = -1;
  else connection_[6] = OptionIs(host, "00") ? 1 : 2;
}

// ---- Program modules.

void CompilerPob::ResetProgramModules() {
  arena_.Clear();
  expressionParseMode = 2;
  constMode = 0;
  declarationClass = kClassNone;
  cyclicKind = 0xFFFF;
  afterLineFeed_ = false;
  constants_.clear();
  constantIndex_.clear();
  openedBlocks_ = (mode_ & kModeGlobalScreen) && (mode_ & kModeOwnProgram) ? kBlockEvnt : 0;
  currentBlock_ = kBlockNone;
  blockStart_ = {};
  controls_.clear();
  nestMarks_.clear();
  labels_.clear();
  subroutines_.clear();
  labelIndex_.clear();
  subroutineIndex_.clear();
  gotos_.clear();
  gosubs_.clear();
  firstGlobalUnit_.reset();
  inFunction_ = functionOk_ = functionBlockSeen_ = false;
  resultVariable_ = nullptr;
  nextAutoSlot_ = 0;
  localCheck_ = 0;
  declarations_.clear();
  declarationIndex_.Clear();
  definitions_.clear();
  calls_.clear();
  autoVars_.clear();
  autoIndex_.Clear();
  localVars_.clear();
  localIndex_.Clear();
  nextLocalSlot_ = 0;
  fields_.clear();
  inField_ = false;
  devices_.clear();
  devicesByName_.Clear();
  for (auto& v : staticVars_) {
    v->uses.clear();
    v->used = false;
    v->init = {};
    v->flags = static_cast<uint16_t>((v->flags & ~0x10) | 0x20);
  }
}

void CompilerPob::FreeProgramModules() {
  arena_.Clear();
  reader_.Free();
  code_.Free();
  constants_.clear();
  constantIndex_.clear();
  controls_.clear();
  declarations_.clear();
  declarationIndex_.Clear();
  definitions_.clear();
  calls_.clear();
  autoVars_.clear();
  autoIndex_.Clear();
  localVars_.clear();
  localIndex_.Clear();
  retiredVars_.clear();
  devices_.clear();
  devicesByName_.Clear();
  fields_.clear();
}

void CompilerPob::StartCode(bool withHead) { code_.Start(PanelEndian(), withHead); }

int16_t CompilerPob::ResultFromSeverity() const {
  if (severity_ & kError) return -2;
  if (severity_ & kWarning) return -1;
  return 0;
}

void AppendCodeImage(plat::Bytes& to, std::span<const uint8_t> image, uint32_t pad) {
  const size_t need = to.size() + image.size() + pad;
  if (need > to.capacity()) to.reserve(std::max(need, to.capacity() + to.capacity() / 2));
  to.insert(to.end(), image.begin(), image.end());
  to.insert(to.end(), pad, 0);
}

void CompilerPob::AppendImage(plat::Bytes& to, uint32_t& base) {
  // The image is padded to whole words and appended in one allocation at most; the code area
  // keeps its storage for the next program.
  const uint32_t len = code_.Position();
  const uint32_t pad = len % 4 == 2 ? 2 : 0;
  AppendCodeImage(to, code_.bytes(), pad);
  base += len + pad;
}

// ---- Entry points.

int16_t CompilerPob::InitCompilerPob(const std::string& screenName) {
  msgScreen_ = screenName;
  recordNames_.built = false;  // the records may have changed since the last screen
  msgPart_.clear();
  msgControl_.clear();
  if (sinkFile_) {
    std::fclose(sinkFile_);
    sinkFile_ = nullptr;
  }
  sinkIsFile_ = false;
  LoadConnectionSettings();
  code_.Free();
  sections[kSectionCode].clear();
  base_ = 0;
  programIndex_ = 0xFFFF;
  largestSize_ = tableBytes_ = 0;
  globalInitOffset_ = 0;
  tempCounter_ = 0;
  staticVars_.clear();
  staticIndex_.Clear();
  for (size_t s : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 21u, 22u, 23u, 24u, 25u, 26u}) sections[s].clear();
  varRecords_.clear();
  callRecords_.clear();
  defRecords_.clear();
  gosubRecords_.clear();
  subRecords_.clear();
  qualifiedRecords_.clear();
  nameRecords_.clear();
  deviceRefRecords_.clear();
  pio_.clear();
  hostOpenings_.clear();
  bcrOpenings_.clear();
  tkyOpenings_.clear();
  memoryTable_.clear();
  deviceGroups_.clear();
  deviceGroupCount_ = 0;
  // Device words are numbered through the whole screen: the device-table builder matches a
  // program's uses to its devices by the word alone, so two programs of one screen (or a
  // program and a control) must never share one.
  deviceIndex_ = 0;
  mode_ = 0;
  ResetProgramModules();
  return 0;
}

int16_t CompilerPob::CompilePartProgramPob(const ProgramRecord& record, uint32_t& codeOffset) {
  severity_ = 0;
  codeOffset = 0xFFFFFFFFu;  // a program that fails leaves no code
  const uint32_t offset = static_cast<uint32_t>(sections[kSectionCode].size());
  base_ = offset;
  deviceWord_ = 0xFFFF;
  const bool global = build_.registrations && SameText(record.screen, build_.registrations->names[0]);
  mode_ = static_cast<uint16_t>((global ? kModeGlobalScreen : kModeOtherScreen) |
                                (record.part.empty() ? kModeOwnProgram : kModePartProgram));
  StartCode(true);
  // The program ends at its first zero byte; the reader keeps the one copy of it.
  const size_t length = std::min(source.find('\0'), source.size());
  if (length != 0) {
    // A program's code takes about as many bytes as its text (up to twice): the area is made that
    // large at once rather than copied each time it doubles on a long program.
    code_.Reserve(2 * length);
    msgPart_ = record.part;
    msgScreen_ = record.screen;
    reader_.Load(source.substr(0, length), DecodeTemplateBuffer(templateBuffer));
    ResetProgramModules();
    ParseProgramPob();
    if (severity_ & kError) {
      FreeProgramModules();
      return ResultFromSeverity();
    }
    FinishProgram();
    if (severity_ & kError) {
      FreeProgramModules();
      return ResultFromSeverity();
    }
    uint32_t size = 0;
    for (const auto& v : localVars_) size += VariableDataSize(*v);
    if (size > largestSize_) largestSize_ = size;
    uint32_t entries = 0;
    for (const DeclaredDevice& d : devices_) entries += d.size;
    tableBytes_ += 8 * entries;
    WriteProgramTables();
    uint32_t base = offset;
    AppendImage(sections[kSectionCode], base);
    codeOffset = offset;
  } else if (mode_ == (kModeGlobalScreen | kModeOwnProgram)) {
    const bool le = LittleEndian();
    const plat::Endian e = PanelEndian();
    plat::Bytes img;
    for (uint32_t v : {12u, 20u, 22u}) PutU32(img, v, le ? plat::Endian::Little : e);
    for (uint16_t w : {15, 0, 0, 1, 2, 9}) PutU16(img, w, e);
    globalInitOffset_ = offset + 14;
    sections[kSectionCode].insert(sections[kSectionCode].end(), img.begin(), img.end());
    codeOffset = offset;
  } else {
    codeOffset = 0xFFFFFFFFu;
  }
  FreeProgramModules();
  programIndex_ = static_cast<uint16_t>(programIndex_ + 1);
  return ResultFromSeverity();
}

int16_t CompilerPob::EndCompilerPob(uint32_t& largestSize, uint32_t& tableBytes) {
  largestSize = largestSize_;
  tableBytes = tableBytes_;
  WriteScreenTables();
  FreeProgramModules();
  staticVars_.clear();
  staticIndex_.Clear();
  return 0;
}

int16_t CompilerPob::CompileGlobalFunctions() {
  sections[kSectionCode].clear();
  for (size_t s : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 21u, 22u, 23u, 24u, 25u, 26u}) sections[s].clear();
  std::string text;
  text.reserve(3072);
  for (const std::string& name : usedLibrary_) {
    if (const FNC_ENTRY* f = FindLibraryFunction(name); f && f->body) {
      text += f->body;
      EndLastLine(text);
    }
  }
  if (usedLibrary_.empty()) return 0;
  InitCompilerPob("");
  severity_ = 0;
  mode_ = kModeLibrary;
  msgPart_.clear();
  msgScreen_ = "FUNCTIONS";
  base_ = 0;
  StartCode(false);
  reader_.Load(std::move(text), {});
  ResetProgramModules();
  ParseProgramPob();
  if (!(severity_ & kError)) FinishProgram();
  if (!(severity_ & kError)) {
    WriteProgramTables();
    uint32_t base = 0;
    AppendImage(sections[kSectionCode], base);
  }
  int16_t result = ResultFromSeverity();
  uint32_t a = 0, b = 0;
  EndCompilerPob(a, b);
  return result;
}

int CompilerPob::ParseFunctionBody(const char* errorPath, FNC_ENTRY* entry) {
  const char* body = entry->body ? entry->body : "";
  if (*body == '\0') {
    mode_ = kModeSingleFunction;
    Report(50, kNoLine);
    BufFree(build_.log);
    return -1;
  }
  std::string text = body;
  EndLastLine(text);
  reader_.Load(std::move(text), {});
  sinkFile_ = errorPath ? std::fopen(errorPath, "wb") : nullptr;
  sinkIsFile_ = true;
  connection_.fill(-1);
  severity_ = 0;
  code_.Free();
  programIndex_ = 0xFFFF;
  deviceIndex_ = 0;
  mode_ = kModeSingleFunction;
  msgPart_.clear();
  msgScreen_ = "FUNCTION";
  StartCode(false);
  ResetProgramModules();
  ParseProgramPob();
  if (!(severity_ & kError)) FinishProgram();
  bool declared = !declarations_.empty();
  if (declared) {
    const FunctionDecl& d = declarations_.front();
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, d.name.data(), std::min(d.name.size(), sizeof entry->name - 1));
    entry->kind = d.kind;
    entry->returnType = d.resultType;
    entry->argumentCount = d.argCount;
    for (size_t i = 0; i < 20; ++i) entry->argumentTypes[i] = d.argTypes[i];
  }
  FreeProgramModules();
  staticVars_.clear();
  staticIndex_.Clear();
  BufFree(build_.log);
  if (sinkFile_) {
    std::fclose(sinkFile_);
    sinkFile_ = nullptr;
  }
  sinkIsFile_ = false;
  return (severity_ & kError) || !declared ? 0 : 1;
}

int ParseFunctionImpl(BuildSession& session, const char* errorPath, FNC_ENTRY* entry,
                      MKC_PROJ* project, MKC_REG* registrations, MKC_STR* texts,
                      MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps) {
  if (!entry) return 0;
  session.SetBuildContext(project, registrations, texts, functions, textures, bitmaps, nullptr);
  CompilerPob compiler(session);
  return compiler.ParseFunctionBody(errorPath, entry);
}

}  // namespace kiltrum::compiler
