// The POB script compiler on the records a build hands it (fuzz/common/compiler_records.h): the
// screen's template table, the project's texts and script functions, and a program text, which
// is compiled as a part program and as the screen's own program of one screen; then the end of
// the screen, which builds its tables, and the script functions the programs called.
#include "buildlib/compiler/compiler_pob.h"
#include "fuzz/common/compiler_records.h"
#include "fuzz/common/pob_programs.h"
#include "model/template_table.h"

namespace {

using namespace kiltrum::compiler;

constexpr const char* kTemplateMark = "template references";
constexpr const char* kTextMark = "registered texts";
constexpr const char* kFunctionMark = "script functions";

// Whether the screen's name table (u16 count, then 31-byte records whose byte 10 is 1 for a
// text) names a registered text.
bool NamesAText(const plat::Bytes& table) {
  for (size_t at = 2; at + 31 <= table.size(); at += 31)
    if (table[at + 10] == 1) return true;
  return false;
}

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::CompilerRecords records = qxfuzz::CompilerRecords::Read({data, size});
  qxfuzz::BuildProject p(450);
  p.session.SetBuildContext99(&p.project, p.registrations.get(), records.Texts(), records.Functions(), nullptr,
                              nullptr, nullptr);
  CompilerPob compiler(p.session);
  compiler.checkDevice = [](int16_t, std::string& text) { return qxfuzz::BuildProject::CheckDevice(text) == 1; };
  compiler.InitCompilerPob("SCR1");
  compiler.SetConnectionSetting(0, 7);
  uint32_t offset = 0;
  const size_t templateReadsBefore = compiler.TemplateValuesRead();
  compiler.source = records.program;
  compiler.templateBuffer = records.templates;
  compiler.CompilePartProgramPob({"SCR1", "P1"}, offset);
  if (offset != 0xFFFFFFFFu) {
    qxfuzz::Reached();
    if (compiler.TemplateValuesRead() > templateReadsBefore) qxfuzz::Reached(kTemplateMark);
  }
  QX_FUZZ_CHECK(offset == 0xFFFFFFFFu || offset <= compiler.sections[kSectionCode].size(),
                "a program offset outside the code section");
  QX_FUZZ_CHECK(compiler.parseBudget().Nodes() <= compiler.parseBudget().NodeLimit() + ParseBudget::kSlack,
                "a parse that went on past its budget");
  compiler.source = records.program;
  compiler.CompilePartProgramPob({"SCR1", ""}, offset);
  uint32_t largest = 0, tables = 0;
  compiler.EndCompilerPob(largest, tables);
  if (NamesAText(compiler.sections[7])) qxfuzz::Reached(kTextMark);
  if (!compiler.UsedLibraryFunctions().empty()) {
    if (compiler.CompileGlobalFunctions() == 0) qxfuzz::Reached(kFunctionMark);
  }
  return 0;
}

// The template table as the screen converter hands it over: the pair count, then the body of
// the screen file's template block.
plat::Bytes TemplateBuffer(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  TemplateTable table;
  for (const auto& [name, value] : pairs) table.Add(name, value);
  plat::ByteWriter block(plat::Endian::Little);
  table.ToMemory(block);
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(static_cast<uint16_t>(table.GetCount()));
  plat::Bytes buffer = w.take();
  buffer.insert(buffer.end(), block.data().begin() + 16, block.data().end());
  return buffer;
}

std::string Text(const qxfuzz::Input& in) { return std::string(in.begin(), in.end()); }

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> seeds;
  for (const qxfuzz::Input& program : qxfuzz::PobPrograms()) {
    qxfuzz::CompilerRecords r;
    r.program = Text(program);
    seeds.push_back(r.Write());
  }
  qxfuzz::CompilerRecords r;
  r.templates = TemplateBuffer({{"DEV", "01~D100"}, {"N", "7"}, {"EMPTY", ""}, {"OP", "+ 1"}});
  r.texts = {{"MSG1", "Pump on"}, {"MSG2", "Pump off"}};
  r.functions.push_back(qxfuzz::ScriptFunction("TWICE", 1, {1}, "FUNCTION TWICE(X)\r\nTWICE = X * 2\r\nEND FUNCTION"));
  r.functions.push_back(qxfuzz::ScriptFunction("HALF", 1, {1}, "FUNCTION HALF(X)\r\nIF X > 1 THEN HALF = X / 2 ELSE HALF = X\r\nEND FUNCTION"));
  r.program = Text(qxfuzz::ProgramText({"DECLARE TWICE(X)", "CONF", "DIM A%, T@, R!", "A% = [DEV] + [N] [OP]",
                                        "[DEV] = A%", "Y% = [EMPTY]", "T@ = MSG1", "R! = TWICE(R! + [N])", "END CONF"}));
  seeds.push_back(r.Write());
  r.program = Text(qxfuzz::ProgramText({"DECLARE HALF(X)", "EVNT", "DIM T@, R!", "R! = HALF([N] * 1.5)",
                                        "IF R! > 2 THEN T@ = MSG2 ELSE [DEV] = 0", "END EVNT"}));
  seeds.push_back(r.Write());
  return seeds;
}

}  // namespace

QX_FUZZ_TARGET_MARKS(pob_compiler, Entry, Seeds, kTemplateMark, kTextMark, kFunctionMark)
