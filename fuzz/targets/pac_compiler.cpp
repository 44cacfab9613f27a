// The first-generation script compiler on program texts: the screen's own program and a part
// program of one screen, then the end of the screen, which builds its tables.
#include "buildlib/compiler/compiler_pac.h"
#include "fuzz/common/build_project.h"

namespace {

using namespace kiltrum::compiler;

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::BuildProject p(300);
  CompilerPac compiler(p.session);
  compiler.checkDevice = [](int16_t, std::string& text) { return qxfuzz::BuildProject::CheckDevice(text); };
  compiler.SetupCompilerPac("SCR1", false);
  compiler.SetPlcType(7);
  compiler.SetPorts(true, true, true, 0);
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* part : {"", "P1"}) {
    CompileContextPac ctx;
    ctx.screen = "SCR1";
    ctx.part = part;
    ctx.program = text;
    int32_t offset = -1;
    compiler.CompilePartProgramPac(ctx, offset);
    if (offset >= 0) qxfuzz::Reached();
    QX_FUZZ_CHECK(offset < 0 || static_cast<size_t>(offset) <= compiler.codeBuffer.size(),
                  "a program offset outside the code buffer");
  }
  uint32_t largest = 0, tables = 0;
  compiler.EndCompilerPac(largest, tables);
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  return {
      qxfuzz::ProgramText({"CONF", "A% = 1", "B! = A% * 2.5", "S$ = \"AB\"", "END CONF"}),
      qxfuzz::ProgramText({"SUB1:", "RETURN", "CONF", "GOSUB SUB1", "IF A% = 1 THEN B% = 2 ELSE B% = 3",
                           "FOR I% = 1 TO 10", "A% = A% + I%", "NEXT I%", "END CONF", "EVNT", "GOTO L1",
                           "L1: A% = 0", "END EVNT"}),
      qxfuzz::ProgramText({"INIT", "A% = 01~D100", "01~D101 = A% + 1", "END INIT"}),
      qxfuzz::ProgramText({"CONF", "WHILE A% < 3", "A% = A% + 1", "WEND", "END CONF"}),
  };
}

}  // namespace

QX_FUZZ_TARGET(pac_compiler, Entry, Seeds)
