// The frame of the first-generation compiler: starting a screen, compiling one program, the file
// of global subroutines between screens, ending a screen with its output tables, and the message
// lines.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/compiler/cyclic_run_groups.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum::compiler {

namespace {

// Turns the programs of one screen into a code buffer and a set of output tables. SetupCompilerPac
// has to run first, then CompilePartProgramPac for each program, then EndCompilerPac, which builds
// the tables from the records the programs left behind. A program is parsed into big-endian code,
// and its code and records join those of the screen only if the parse ends without an error.
// Messages gather their severity in severity_, which decides both the result codes and whether
// tables are written. The first program of the global screen also writes the file of global
// subroutines that later screens load at their start.
constexpr size_t kSubroutineRecord = 32;

const MessageRow kMessagesPac[] = {
    {6, kError, "Z-BASIC description error(EC006)"},
    {8, kWarning, "Name too long(EC008)"},
    {9, kError, "Description error in screen or in parts name.(EC009)"},
    {11, kError, "Already defined as a global variable.(EC011)"},
    {12, kError, "Already defined as a backup variable.(EC012)"},
    {13, kError, "Already defined as a static variable.(EC013)"},
    {14, kError, "+ and - cannot be converted.(EC014)"},
    {15, kError, "Operation can not be done for operands of different type.(EC015)"},
    {18, kError, "Divided by zero.(EC018)"},
    {19, kError, "The dimensions are different from it's declaration.(EC019)"},
    {20, kError, "Invalid array declaration.(EC020)"},
    {24, kError, "Invalid field declaration.(EC024)"},
    {34, kError, "Invalid device name description.(EC034)"},
    {35, kError, "Invalid device name declaration.(EC035)"},
    {37, kError, "This device is write-protected.(EC037)"},
    {38, kError, "Device can not be used because no PLC has been installed on the connection machine.(EC038)"},
    {39, kError, "The device cannot be declared by CYCLIC2 declaration.(EC039)"},
    {40, kError, "Device name out of range.(EC040)"},
    {42, kError, "Memory table cannot be used because host has not been set on the connection machine.(EC042)"},
    {43, kError, "Memory table number in CYCLIC declaration exceeds 2048.(EC043)"},
    {45, kError, "Memory table number must be a integer.(EC045)"},
    {48, kError, "Syntax error in memory table declaration. (EC048)"},
    {49, kError, "External connection machine has not been set.(EC049)"},
    {55, kError, "CONF block already declared.(EC055)"},
    {56, kError, "EVNT block already declared.(EC056)"},
    {57, kError, "EVNT block cannot be used in a global screen.(EC057)"},
    {68, kError, "A subroutine or label with the same name already exists.(EC068)"},
    {78, kError, "Description error in FOR NEXT statement.(EC078)"},
    {82, kError, "The target label of GOTO statement does not exist.(EC082)"},
    {100, kError, "Z-BASIC description exceeds limit.(EC100)"},
    {101, kError, "Too many ELSE for this IF/CASE.(EC101)"},
    {102, kError, "Invalid argument.(EC102)"},
    {103, kError, "FIELD size exceeds [64 Kbyte].(EC103)"},
    {104, kError, "Please put CONF block at the begining.(EC104)"},
    {105, kError, "Total device number exceeds limit (2048/screen).(EC105)"},
};

// Compares the first two characters only, ignoring case. A null option or one shorter than two
// characters matches no code, so a negated test is true for it.
bool OptionIs(const char* option, const char* code) {
  return option && std::strlen(option) >= 2 && strncasecmp(option, code, 2) == 0;
}

// The first spelling of a name wins: a later one that differs only in case is dropped, and so are
// null and empty names.
void AddName(std::vector<std::string>& list, const char* name) {
  if (!name || !*name) return;
  for (const std::string& n : list)
    if (strcasecmp(n.c_str(), name) == 0) return;
  list.emplace_back(name);
}

// The template table of a part: u16 count, then per pair a u16 length and the zero-terminated
// name, a u16 length and the zero-terminated value, in the PC order of the PAC data.
std::vector<TemplatePair> DecodeTemplateTablePac(std::span<const uint8_t> bytes) {
  std::vector<TemplatePair> pairs;
  if (bytes.size() < 2) return pairs;
  plat::ByteReader r(bytes, plat::Endian::Little);
  const uint16_t count = r.u16();
  auto text = [&r]() {
    uint16_t n = r.u16();
    if (!r.ok() || n > r.remaining()) {
      // Skipping one byte more than is left puts the reader into its failed state, so the ok()
      // test in the loop below drops this pair and ends the decoding. Pairs read before it are
      // kept.
      r.skip(r.remaining() + 1);
      return std::string();
    }
    std::span<const uint8_t> b = r.view(n);
    size_t len = strnlen(reinterpret_cast<const char*>(b.data()), b.size());
    // The text stops at a zero byte inside its stated length, or at the end of that length if
    // there is none, and is cut to 32 characters.
    return std::string(reinterpret_cast<const char*>(b.data()), std::min<size_t>(len, 32));
  };
  for (uint16_t i = 0; i < count; ++i) {
    TemplatePair p;
    p.name = text();
    p.value = text();
    if (!r.ok()) break;
    pairs.push_back(std::move(p));
  }
  return pairs;
}

}  // namespace

std::span<const MessageRow> MessagesPac() { return kMessagesPac; }

// Reads a little-endian u16 length and that many bytes, then moves position past both. With 03 00
// 41 42 43 at position 0 the text is "ABC" and position becomes 5. On a short buffer position
// stays as it was.
std::optional<std::string> ExtractProgramTextPac(std::span<const uint8_t> pac, uint32_t& position) {
  // The first test must come before the subtraction: with position beyond the end the unsigned
  // difference would wrap to a huge value and pass.
  if (position > pac.size() || pac.size() - position < 2) return std::nullopt;
  const uint16_t n = static_cast<uint16_t>(pac[position] | pac[position + 1] << 8);
  if (pac.size() - position - 2 < n) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(pac.data() + position + 2), n);
  position += 2u + n;
  return text;
}

// Cuts out the raw table, its count included, for DecodeTemplateTablePac to read later. The count
// is in pairs, hence twice as many strings: one pair with lengths 3 and 5 gives 2 + 5 + 7 = 14
// bytes.
plat::Bytes LoadTemplateTablePac(std::span<const uint8_t> pac, uint32_t position) {
  if (position > pac.size() || pac.size() - position < 2) return {};
  plat::ByteReader r(pac.subspan(position), plat::Endian::Little);
  const uint16_t count = r.u16();
  size_t end = 2;
  for (uint32_t i = 0; i < 2u * count; ++i) {
    const uint16_t n = r.u16();
    // A truncated table is returned up to its last whole string with its count unchanged. The
    // decoder copes with this, as it stops at the first pair it can't read.
    if (!r.ok() || n > r.remaining()) break;
    r.skip(n);
    end += 2u + n;
  }
  return plat::Bytes(pac.begin() + position, pac.begin() + position + static_cast<std::ptrdiff_t>(end));
}

CompilerPac::CompilerPac(BuildSession& build) : build_(build) {
  // The array is indexed by the PLC type number, so the group of each type is looked up once here.
  for (size_t type = 0; type < cyclicHandlers.size(); ++type)
    cyclicHandlers[type] = RunGroupOfTypePac(uint16_t(type));
}
CompilerPac::~CompilerPac() = default;

// ---- Messages.

uint16_t CompilerPac::ReportCompileMessagePac(uint16_t severity, const std::string& text) {
  std::string line = "Screen[" + screen_ + "].Parts[" + part_ + "]";
  // A message names the control if one is set, otherwise the line of the current token. Code that
  // reports about another place must therefore set tokenLine_ first, as the check for unresolved
  // jumps does.
  if (!control_.empty()) line += " Control[" + control_ + "]";
  else line += " Line[" + std::to_string(tokenLine_) + "]";
  line += " : " + text + "\n";
  build_.Log(line);
  severity_ = static_cast<uint16_t>(severity_ | severity);
  return severity;
}

uint16_t CompilerPac::Report(uint16_t code) {
  const MessageRow* row = FindMessage(MessagesPac(), code);
  // An unknown code is dropped silently: nothing is logged and severity_ doesn't change.
  if (!row) return 0;
  return ReportCompileMessagePac(row->severity, row->text);
}

// Logs the text without the screen and part prefix and always counts as an error, whatever message
// it follows.
void CompilerPac::ReportDetailLinePac(const std::string& text) {
  build_.Log(text + "\n");
  severity_ = static_cast<uint16_t>(severity_ | kError);
}

void CompilerPac::ReportSyntaxErrorPac() {
  if (budget_.Spent()) return;  // the parse is ending: the text is not at fault
  // The budget weighs syntax errors against the text consumed so far. When it refuses another one,
  // the limit message goes out in place of EC006.
  if (!budget_.SyntaxError(reader_.Consumed())) {
    ReportBudgetSpentPac();
    return;
  }
  Report(6);
}

// A program whose parse outgrew what its size allows fails as a program over the code limit
// does (once), and its parse ends.
void CompilerPac::ReportBudgetSpentPac() {
  if (budgetReported_) return;
  budgetReported_ = true;
  ReportDetailLinePac("Z-BASIC description exceeds limit.(EC100)");
}

int CompilerPac::NextTokenPac(Node*& value) {
  value = nullptr;
  if (budget_.Spent()) return 0;
  int t = LexPac(value);
  // The budget is tested again after the lexer has run because reading the token can itself use it
  // up. The token is then discarded and the parser gets 0 with a null value, the same answer as on
  // every later call.
  if (!budget_.Token() || budget_.Spent()) {
    ReportBudgetSpentPac();
    value = nullptr;
    return 0;
  }
  return t;
}

int16_t CompilerPac::Result() const {
  // Errors outrank warnings. ResetProgram leaves severity_ alone, so an error in one program also
  // shows in the results of the programs that follow it in the screen.
  if (severity_ & kError) return -2;
  if (severity_ & kWarning) return -1;
  return 0;
}

// ---- Screen start.

void CompilerPac::LoadSettings() {
  plcType_ = -1;
  plcVariant_ = 0;
  printer_ = barcode_ = tenkey_ = false;
  hostMode_ = 0;
  const MKC_PROJ* p = build_.project;
  if (!p) return;
  if (!OptionIs(p->options[0], "..")) {
    int16_t t = GetPlcType(build_);
    // A negative answer from GetPlcType becomes -1, the same value as for an option of "..", so
    // later code has one value to test for no PLC.
    plcType_ = t < 0 ? -1 : static_cast<int16_t>(build_.plcType);
    plcVariant_ = build_.plcVariant;
  }
  printer_ = !OptionIs(p->options[1], "..");
  barcode_ = !OptionIs(p->options[2], "..");
  tenkey_ = !OptionIs(p->options[4], "..");
  const char* host = p->options[6];
  // Yields 0 for a missing option or "..", 1 for "00" and 2 for any other code. WriteTables uses
  // the value to choose between the host program table (1) and the memory table (2).
  hostMode_ = !host || OptionIs(host, "..") ? 0 : OptionIs(host, "00") ? 1 : 2;
}

void CompilerPac::LoadNameLists() {
  textureNames_.clear();
  textNames_.clear();
  if (const MKC_REG* reg = build_.registrations) {
    // Both index ranges include their ends and hold 1024 names each. Registered names go in before
    // those of the library and the text list, so their spelling is the one kept.
    for (size_t i = 1025; i <= 2048; ++i) AddName(textureNames_, reg->names[i]);
    for (size_t i = 2050; i <= 3073; ++i) AddName(textNames_, reg->names[i]);
  }
  if (const MKC_LIB* lib = build_.textureLibrary)
    for (uint16_t i = 0; i < lib->count; ++i) AddName(textureNames_, lib->entries[i].name);
  if (const MKC_STR* str = build_.texts)
    for (uint16_t i = 0; i < str->count; ++i) AddName(textNames_, str->entries[i].name);
}

int16_t CompilerPac::SetupCompilerPac(const std::string& screenName, bool globalScreen) {
  FreeCompilerListsPac();
  screen_ = screenName;
  part_.clear();
  control_.clear();
  globalScreen_ = globalScreen;
  LoadNameLists();
  LoadSettings();
  globalSubs_.clear();
  globalSubIndex_.clear();
  // The global screen defines these subroutines itself; any other screen takes them from the file
  // that the global screen wrote.
  if (!globalScreen_) {
    // A missing or unreadable file leaves the list empty.
    if (auto bytes = ReadKindFile(build_, kKindGlobalSubroutines, nullptr)) {
      plat::ByteReader r(*bytes, plat::Endian::Little);
      const uint16_t n = r.u16();
      for (uint16_t i = 0; i < n && r.ok(); ++i) {
        std::span<const uint8_t> rec = r.view(kSubroutineRecord);
        if (!r.ok()) break;
        GlobalSubroutine g;
        // The name fills at most 30 bytes and may use them all without a terminator, so the search
        // for its end is bounded. The last two bytes are the position, low byte first: 34 12 means
        // 0x1234.
        g.name.assign(reinterpret_cast<const char*>(rec.data()),
                      strnlen(reinterpret_cast<const char*>(rec.data()), 30));
        g.position = static_cast<uint16_t>(rec[30] | (rec[31] << 8));
        AddGlobalSubroutine(std::move(g));
      }
    }
  }
  largestLocal_ = deviceTotal_ = 0;
  codeOffset_ = 0;
  codeBuffer.clear();
  for (auto& t : tables) t.clear();
  severity_ = 0;
  // Numbering starts at the base left by the previous EndCompilerPac. After a global screen that
  // base lies beyond the words kept for it, so its device words and those of later screens stay
  // apart.
  deviceCounter_ = deviceWordBase_;
  // The value -1 marks that no program has been compiled yet; CompilePartProgramPac relies on it
  // to recognise the program that holds the global subroutines.
  programIndex_ = -1;
  return 0;
}

// ---- One program.

void CompilerPac::ResetProgram() {
  nodes_.Clear();
  controls_.clear();
  labels_.Clear();
  subs_.Clear();
  locals_.clear();
  shared_.clear();
  localsByName_.Clear();
  sharedByName_.Clear();
  nextLocal_ = 0;
  fields_.clear();
  fieldOpen_ = false;
  devices_.clear();
  pendingOrigin_.reset();
  programQualified_.clear();
  programIdNames_.clear();
  programDeviceRefs_.clear();
  confSeen_ = evntSeen_ = false;
  subsSeen_ = false;
  addCyc2_ = false;
  declWord_ = 0xFFFF;
  programFlags_ = 0;
  assignmentFlag = true;
  tokenLine_ = 1;
  ResetDeclarationClass();
}

void CompilerPac::FreeProgram() {
  // Runs after success and failure alike, once the records worth keeping have been moved to the
  // screen's lists. programFlags_ survives it because the caller still has to receive the flags.
  nodes_.Clear();
  controls_.clear();
  locals_.clear();
  shared_.clear();
  localsByName_.Clear();
  sharedByName_.Clear();
  devices_.clear();
  programQualified_.clear();
  programIdNames_.clear();
  programDeviceRefs_.clear();
  reader_.Free();
  code_.Free();
}

bool CompilerPac::ParseAndCompilePac() {
  code_.Start(plat::Endian::Big, false);
  // Reserves three u16 positions that are patched later: the declarations at byte 0, the CONF
  // block at byte 2 and the EVNT block at byte 4.
  const uint8_t head[6] = {0, 0, 0, 0, 0, 0};
  code_.Bytes(head, 6);
  if (ParseProgramPac() != 0) return false;
  // The head needs a valid position even for a block the program doesn't have, so a missing CONF
  // or EVNT block gets a body of just its one closing word.
  if (!confSeen_) {
    code_.PatchU16(2, static_cast<uint16_t>(Pos()));
    Word(0x0002);
  }
  if (!evntSeen_) {
    code_.PatchU16(4, static_cast<uint16_t>(Pos()));
    Word(0x0003);
  }
  // Declarations follow the blocks because the variables and fields are known only after the whole
  // program has been parsed.
  code_.PatchU16(0, static_cast<uint16_t>(Pos()));
  uint32_t memory = 0;
  for (const auto& v : locals_) EmitDeclarations(code_, *v, memory, false);
  for (const Field& f : fields_) {
    Word(0x1008);
    Word(f.number);
    Word(0);
    Word(static_cast<uint16_t>(f.size));
    Word(static_cast<uint16_t>(f.members.size()));
    for (VariablePac* v : f.members) {
      // The use is noted before the word is written, so the recorded position is that of the
      // number itself.
      if (v->cls != 0) AddUse(v, Abs(Pos()));
      Word(v->number);
    }
  }
  Word(0x0001);
  // Must come after the EVNT patch above, since it replaces that word. In the global program it is
  // 6, the first byte after the head.
  if (globalProgram_) code_.PatchU16(4, 6);
  // Local memory is a maximum over the programs, while device space adds up: locals of 40 and 100
  // give 100, but devices of 1 and 4 words give 8 + 32 = 40.
  largestLocal_ = std::max(largestLocal_, memory);
  for (const DeviceRecordPac& d : devices_) deviceTotal_ += 8u * d.words;
  for (const JumpTargets* targets : {&labels_, &subs_}) {
    for (const Named& p : targets->Unresolved()) {
      // Report prints tokenLine_, so it is set to the line stored with the unresolved name. The
      // error raised here also makes the return value below false.
      tokenLine_ = p.line;
      Report(82);
      ReportDetailLinePac(p.name);
    }
  }
  if (Pos() >= kCodeLimitPac) {
    ReportDetailLinePac("Z-BASIC description exceeds limit.(EC100)");
    return false;
  }
  return !(severity_ & kError);
}

void CompilerPac::WriteProgramVariables() {
  // Newest first in the list; the table lists them in order of first use.
  for (auto it = shared_.rbegin(); it != shared_.rend(); ++it) {
    const VariablePac& v = **it;
    // A shared variable that is declared but not used in this program gets no record.
    if (v.uses.empty()) continue;
    plat::Bytes rec;
    // The record length varies with the dimensions and uses: with two dimensions and one use it is
    // 21 + 1 + 2 + 2 + 4 + 10 + 2 + 4 = 46 bytes.
    PutField(rec, v.name, 21);
    rec.push_back(v.typeByte);
    PutU16(rec, v.stringLength, plat::Endian::Little);
    PutU16(rec, v.dimCount, plat::Endian::Little);
    for (uint16_t d : v.dims) PutU16(rec, d, plat::Endian::Little);
    PutField(rec, part_, 10);
    PutU16(rec, static_cast<uint16_t>(v.uses.size()), plat::Endian::Little);
    for (uint32_t u : v.uses) PutU32(rec, u, plat::Endian::Little);
    variableRecords_.push_back(std::move(rec));
  }
}

int16_t CompilerPac::CompilePartProgramPac(CompileContextPac& context, int32_t& codeOffset) {
  // Stays -1 when the program fails or is empty, except for an empty global program, which still
  // gets code.
  codeOffset = -1;
  screen_ = context.screen;
  part_ = context.part;
  control_.clear();
  globalProgram_ = programIndex_ == -1 && globalScreen_;
  ResetProgram();
  std::string text = context.program;
  // The program ends at its first zero byte. The line feed added below closes the last line, which
  // the source may leave open.
  if (size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  if (!text.empty()) {
    text += "\n";
    ScanRules rules;
    rules.skipDoubleByte = false;
    rules.lineFeedEndsName = true;
    reader_.Load(std::move(text), DecodeTemplateTablePac(context.templates), rules);
    if (ParseAndCompilePac()) {
      const plat::Bytes& code = code_.bytes();
      codeOffset = static_cast<int32_t>(codeBuffer.size());
      codeBuffer.insert(codeBuffer.end(), code.begin(), code.end());
      WriteProgramDevicesPac(addCyc2_ && !globalScreen_ ? 0x2345 : 0x1234);
      WriteProgramVariables();
      for (auto& r : programQualified_) qualifiedRecords_.push_back(std::move(r));
      // Byte 10 of the record tells the kinds apart: zero goes to the textures, anything else to
      // the texts.
      for (auto& r : programIdNames_) (r[10] == 0 ? textureRecords_ : textRecords_).push_back(std::move(r));
      for (auto& r : programDeviceRefs_) {
        // Marked after the parse, so every device reference of the program carries the bit,
        // wherever in the program addCyc2_ was set.
        if (addCyc2_) r[5] = static_cast<uint8_t>(r[5] | 0x80);
        deviceRefRecords_.push_back(std::move(r));
      }
      codeOffset_ += code_.Position();
    }
  } else if (globalProgram_) {
    // The smallest complete image: head positions 6, 8 and 10, followed by the words 1, 2 and 3
    // that close the declarations, the CONF block and the EVNT block.
    static const uint8_t kEmptyGlobal[12] = {0, 6, 0, 8, 0, 0x0A, 0, 1, 0, 2, 0, 3};
    codeOffset = static_cast<int32_t>(codeBuffer.size());
    codeBuffer.insert(codeBuffer.end(), kEmptyGlobal, kEmptyGlobal + 12);
    codeOffset_ += 12;
  }
  FreeProgram();
  // Has to run before the flags are copied and the result is taken, since it sets or clears bit 0
  // of programFlags_ and may raise an error.
  if (globalProgram_) WriteGlobalSubroutineFile();
  ++programIndex_;
  fields_.clear();
  context.flags = programFlags_;
  return Result();
}

void CompilerPac::WriteGlobalSubroutineFile() {
  std::vector<plat::Bytes> old;
  if (AccessKindFile(build_, kKindGlobalSubroutines) == 0) {
    auto bytes = ReadKindFile(build_, kKindGlobalSubroutines, nullptr);
    if (!bytes) return;  // unreadable: nothing is written and the flag keeps its value
    plat::ByteReader r(*bytes, plat::Endian::Little);
    const uint16_t n = r.u16();
    for (uint16_t i = 0; i < n; ++i) {
      std::span<const uint8_t> rec = r.view(kSubroutineRecord);
      // A file cut short gives only its whole records. The size then differs from the new list or
      // a record isn't found, unless the new list holds just those records.
      if (!r.ok()) break;
      old.emplace_back(rec.begin(), rec.end());
    }
  }
  std::vector<plat::Bytes> fresh;
  for (const GlobalSubroutine& g : globalSubs_) {
    plat::Bytes rec;
    PutField(rec, g.name, 30);
    PutU16(rec, g.position, plat::Endian::Little);
    fresh.push_back(std::move(rec));
  }
  // Changed when a record is new or moved, and also when one was removed: screens that call a
  // removed subroutine must be converted again as well.
  bool changed = old.size() != fresh.size();
  for (const plat::Bytes& f : fresh)
    if (std::find(old.begin(), old.end(), f) == old.end()) changed = true;
  if (changed) programFlags_ |= 1;
  else programFlags_ &= static_cast<uint16_t>(~1u);
  plat::Bytes file;
  PutU16(file, static_cast<uint16_t>(fresh.size()), plat::Endian::Little);
  for (const plat::Bytes& f : fresh) file.insert(file.end(), f.begin(), f.end());
  if (!WriteKindFile(build_, kKindGlobalSubroutines, nullptr, file, 1)) {
    // Other screens call the global subroutines through this file: a failure fails the build.
    auto path = MakeFilePath(build_, kKindGlobalSubroutines);
    ReportDetailLinePac("Cannot create the global subroutine file " + path.value_or(std::string("(no output folder)")) + ".");
  }
}

// ---- Screen end.

void CompilerPac::FreeCompilerListsPac() {
  // Called at both ends of a screen. It leaves codeBuffer and tables alone, so the caller can
  // still take them after EndCompilerPac.
  variableRecords_.clear();
  qualifiedRecords_.clear();
  textureRecords_.clear();
  textRecords_.clear();
  deviceRefRecords_.clear();
  partDevices_.clear();
  partDeviceCount_ = 0;
  parallel_.clear();
  hostPrograms_.clear();
  barcodePrograms_.clear();
  tenkeyPrograms_.clear();
  memoryTable_.clear();
  devices_.clear();
  pendingOrigin_.reset();
}

void CompilerPac::WriteTables() {
  const plat::Endian le = plat::Endian::Little, be = plat::Endian::Big;
  auto counted = [&](plat::Bytes& out, const std::vector<plat::Bytes>& records) {
    PutU16(out, static_cast<uint16_t>(records.size()), le);
    for (const plat::Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  };
  counted(tables[kTableVariables], variableRecords_);
  {
    std::vector<plat::Bytes> names = textureRecords_;
    // Textures come first, then texts, under one common count.
    names.insert(names.end(), textRecords_.begin(), textRecords_.end());
    counted(tables[kTableIdNames], names);
  }
  counted(tables[kTableQualified], qualifiedRecords_);
  // Unlike the three tables above, which hold at least a zero count, this one and those below stay
  // empty when there is nothing to list.
  if (!deviceRefRecords_.empty()) counted(tables[kTableDeviceRefs], deviceRefRecords_);
  if (!parallel_.empty()) {
    std::vector<Parallel> sorted = parallel_;
    // The stable sort keeps entries of the same channel in the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Parallel& a, const Parallel& b) { return a.channel < b.channel; });
    plat::Bytes& out = tables[kTableParallel];
    for (uint16_t w : {uint16_t{0xFFFF}, static_cast<uint16_t>(sorted.size()), uint16_t{6}}) PutU16(out, w, be);
    for (const Parallel& p : sorted)
      for (uint16_t w : {p.channel, p.mode, p.program}) PutU16(out, w, be);
  }
  if (partDeviceCount_ > 0) {
    plat::Bytes& out = tables[kTablePartDevices];
    PutU16(out, partDeviceCount_, le);
    out.insert(out.end(), partDevices_.begin(), partDevices_.end());
  }
  if (hostMode_ == 1 && !hostPrograms_.empty()) {
    plat::Bytes& out = tables[kTableHost];
    PutField(out, screen_, 10);
    for (uint16_t w : {uint16_t{0xFFFF}, static_cast<uint16_t>(hostPrograms_.size()), uint16_t{16}}) PutU16(out, w, be);
    for (const auto& h : hostPrograms_) {
      PutField(out, h.first, 10);
      PutU16(out, h.second, be);
    }
  } else if (hostMode_ == 2 && !memoryTable_.empty()) {
    std::vector<MemoryEntry> sorted = memoryTable_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MemoryEntry& a, const MemoryEntry& b) {
      // Only the low 14 bits decide the order, so 0x4005 sorts as 5 and comes before 6. The number
      // is still written with its upper bits.
      return (a.number & 0x3FFF) < (b.number & 0x3FFF);
    });
    plat::Bytes& out = tables[kTableHost];
    // The count is little-endian while the entries after it are big-endian; a reader must switch
    // between the two.
    PutU16(out, static_cast<uint16_t>(sorted.size()), le);
    for (const MemoryEntry& m : sorted)
      for (uint16_t w : {m.notGlobal, m.program, m.declWord, m.number}) PutU16(out, w, be);
  }
  auto portTable = [&](plat::Bytes& out, const std::vector<std::pair<std::string, uint16_t>>& list) {
    if (list.empty()) return;
    for (uint16_t w : {uint16_t{0xFFFF}, static_cast<uint16_t>(list.size()), uint16_t{6}}) PutU16(out, w, be);
    // Only the number of each entry is written; its name stays out of the table.
    for (const auto& e : list) PutU16(out, e.second, be);
  };
  portTable(tables[kTableBarcode], barcodePrograms_);
  portTable(tables[kTableTenkey], tenkeyPrograms_);
}

int16_t CompilerPac::EndCompilerPac(uint32_t& largestLocalArea, uint32_t& deviceTableTotal) {
  largestLocalArea = largestLocal_;
  deviceTableTotal = deviceTotal_;
  // Must come before the lists are freed, as the tables are built from them. After an error the
  // tables stay as SetupCompilerPac cleared them, though both totals are still returned.
  if (!(severity_ & kError)) WriteTables();
  FreeCompilerListsPac();
  // Takes effect at the next SetupCompilerPac, so the global screen has to be ended before the
  // screens that depend on its numbering are started.
  if (globalScreen_) deviceWordBase_ = kGlobalScreenDeviceWords;
  textureNames_.clear();
  textNames_.clear();
  return 0;
}

}  // namespace kiltrum::compiler
