// The program of a screen, a library part or an arrangement part's contents, opened in a
// program-text window of its own.
#include "editor/common/messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"

namespace {

constexpr uint32_t kWordProgram = msg::Program;

}  // namespace

std::string CQxDoc::ProgramWindowTitle() const {
  const std::string base = owner ? owner->name + "." + partName : memberName;
  return base + " " + qxres::LoadString(kWordProgram);
}

int CQxDoc::OnEditProgram() {
  if (!IsProgramOwnerDocKind(uint16_t(kind))) return 0;
  const DocEnvironment& env = GetDocEnvironment();
  ProgramText& program = content.program;
  if (program.flags & 1) {
    ShowWarningId(msg::W000);
    if (program.editor && env.activateProgramWindow) env.activateProgramWindow(program.editor);
    return 0;
  }
  if (!env.openProgramWindow) return 0;
  return env.openProgramWindow(*this, ProgramWindowTitle()) ? 1 : 0;
}
