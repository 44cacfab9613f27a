// The first-generation script compiler on the records a build hands it
// (fuzz/common/compiler_records.h): the part's template table, the project's texts and a program
// text, compiled as the screen's own program and as a part program of one screen; then the end of
// the screen, which builds its tables. The first-generation language calls no script functions:
// the records' functions are not read.
#include "buildlib/compiler/compiler_pac.h"
#include "fuzz/common/build_project.h"
#include "fuzz/common/compiler_records.h"

namespace {

using namespace kiltrum::compiler;

constexpr const char* kTemplateMark = "template references";
constexpr const char* kTextMark = "registered texts";

// Whether the screen's name table (u16 count, then 31-byte records whose byte 10 is 1 for a
// text) names a registered text.
bool NamesAText(const plat::Bytes& table) {
  for (size_t at = 2; at + 31 <= table.size(); at += 31)
    if (table[at + 10] == 1) return true;
  return false;
}

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::CompilerRecords records = qxfuzz::CompilerRecords::Read({data, size});
  qxfuzz::BuildProject p(300);
  p.session.SetBuildContext99(&p.project, p.registrations.get(), records.Texts(), nullptr, nullptr, nullptr,
                              nullptr);
  CompilerPac compiler(p.session);
  compiler.checkDevice = [](int16_t, std::string& text) { return qxfuzz::BuildProject::CheckDevice(text); };
  compiler.SetupCompilerPac("SCR1", false);
  compiler.SetPlcType(7);
  compiler.SetPorts(true, true, true, 0);
  for (const char* part : {"", "P1"}) {
    CompileContextPac ctx;
    ctx.screen = "SCR1";
    ctx.part = part;
    ctx.program = records.program;
    ctx.templates = records.templates;
    int32_t offset = -1;
    const size_t templateReadsBefore = compiler.TemplateValuesRead();
    compiler.CompilePartProgramPac(ctx, offset);
    if (offset >= 0) {
      qxfuzz::Reached();
      if (compiler.TemplateValuesRead() > templateReadsBefore) qxfuzz::Reached(kTemplateMark);
    }
    QX_FUZZ_CHECK(offset < 0 || static_cast<size_t>(offset) <= compiler.codeBuffer.size(),
                  "a program offset outside the code buffer");
    QX_FUZZ_CHECK(compiler.parseBudget().Nodes() <= compiler.parseBudget().NodeLimit() + ParseBudget::kSlack,
                  "a parse that went on past its budget");
  }
  uint32_t largest = 0, tables = 0;
  compiler.EndCompilerPac(largest, tables);
  if (NamesAText(compiler.tables[kTableIdNames])) qxfuzz::Reached(kTextMark);
  return 0;
}

// A part's template table as the converter cuts it out of the PAC data: the pair count, then per
// name and value a u16 length and the text.
plat::Bytes TemplateTable(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(static_cast<uint16_t>(pairs.size()));
  for (const auto& pair : pairs)
    for (const std::string* s : {&pair.first, &pair.second}) {
      w.u16(static_cast<uint16_t>(s->size()));
      w.bytes(std::span(reinterpret_cast<const uint8_t*>(s->data()), s->size()));
    }
  return w.take();
}

std::vector<qxfuzz::Input> Seeds() {
  const std::vector<qxfuzz::Input> programs = {
      qxfuzz::ProgramText({"CONF", "A% = 1", "B! = A% * 2.5", "S$ = \"AB\"", "END CONF"}),
      qxfuzz::ProgramText({"SUB1:", "RETURN", "CONF", "GOSUB SUB1", "IF A% = 1 THEN B% = 2 ELSE B% = 3",
                           "FOR I% = 1 TO 10", "A% = A% + I%", "NEXT I%", "END CONF", "EVNT", "GOTO L1",
                           "L1: A% = 0", "END EVNT"}),
      qxfuzz::ProgramText({"INIT", "A% = 01~D100", "01~D101 = A% + 1", "END INIT"}),
      qxfuzz::ProgramText({"CONF", "WHILE A% < 3", "A% = A% + 1", "WEND", "END CONF"}),
  };
  std::vector<qxfuzz::Input> seeds;
  for (const qxfuzz::Input& program : programs) {
    qxfuzz::CompilerRecords r;
    r.program.assign(program.begin(), program.end());
    seeds.push_back(r.Write());
  }
  qxfuzz::CompilerRecords r;
  r.templates = TemplateTable({{"DEV", "01~D100"}, {"N", "7"}, {"EMPTY", ""}, {"OP", "+ 1"}});
  r.texts = {{"MSG1", "Pump on"}, {"MSG2", "Pump off"}};
  const qxfuzz::Input program = qxfuzz::ProgramText(
      {"CONF", "A% = [DEV] + [N] [OP]", "[DEV] = A%", "Y% = [EMPTY]", "CLEAR MSG1", "END CONF", "EVNT",
       "IF A% = [N] THEN CLEAR MSG2", "END EVNT"});
  r.program.assign(program.begin(), program.end());
  seeds.push_back(r.Write());
  return seeds;
}

}  // namespace

QX_FUZZ_TARGET_MARKS(pac_compiler, Entry, Seeds, kTemplateMark, kTextMark)
