// The POB script compiler on program texts: a part program and the screen's own program of one
// screen, then the end of the screen, which builds its tables.
#include "buildlib/compiler/compiler_pob.h"
#include "fuzz/common/pob_programs.h"

namespace {

using namespace kiltrum::compiler;

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::BuildProject p(450);
  CompilerPob compiler(p.session);
  compiler.checkDevice = [](int16_t, std::string& text) { return qxfuzz::BuildProject::CheckDevice(text) == 1; };
  compiler.InitCompilerPob("SCR1");
  compiler.SetConnectionSetting(0, 7);
  std::string text(reinterpret_cast<const char*>(data), size);
  uint32_t offset = 0;
  compiler.source = text;
  compiler.CompilePartProgramPob({"SCR1", "P1"}, offset);
  if (offset != 0xFFFFFFFFu) qxfuzz::Reached();
  QX_FUZZ_CHECK(offset == 0xFFFFFFFFu || offset <= compiler.sections[kSectionCode].size(),
                "a program offset outside the code section");
  compiler.source = text;
  compiler.CompilePartProgramPob({"SCR1", ""}, offset);
  uint32_t largest = 0, tables = 0;
  compiler.EndCompilerPob(largest, tables);
  return 0;
}

std::vector<qxfuzz::Input> Seeds() { return qxfuzz::PobPrograms(); }

}  // namespace

QX_FUZZ_TARGET(pob_compiler, Entry, Seeds)
