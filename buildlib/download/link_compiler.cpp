// The script compiler as the link uses it: the library functions that the screens call, and the
// initialisation code of the merged global variables.
#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/download/yra_build.h"

namespace kiltrum {

namespace {

class PobLinkCompiler : public LinkCompiler {
 public:
  explicit PobLinkCompiler(BuildSession& session) : session_(session) {}

  Functions CompileFunctions(const std::vector<std::string>& names) override {
    compiler::CompilerPob c(session_);
    c.SetUsedLibraryFunctions(names);
    Functions f;
    f.result = c.CompileGlobalFunctions();
    f.code = c.sections[compiler::kSectionCode];
    for (size_t i = 0; i < f.tables.size(); ++i) f.tables[i] = c.sections[i];
    return f;
  }

  Variables CompileVariables(std::span<const uint8_t> table) override {
    compiler::CompilerPob c(session_);
    Variables v;
    v.result = c.CompileGlobalVariablesPob(table, v.backupSize, v.ordinarySize);
    v.code = c.systemCode;
    return v;
  }

 private:
  BuildSession& session_;
};

}  // namespace

std::unique_ptr<LinkCompiler> MakeLinkCompiler(BuildSession& session) {
  return std::make_unique<PobLinkCompiler>(session);
}

}  // namespace kiltrum
