#include "buildlib/screens/screen_compiler.h"

#include "buildlib/compiler/compiler_pob.h"

namespace kiltrum::screens {

namespace {

class PobScreenCompiler final : public ScreenCompiler {
 public:
  explicit PobScreenCompiler(BuildSession& session) : compiler_(session) {}

  int16_t Init(const std::string& screenName) override { return compiler_.InitCompilerPob(screenName); }

  int16_t CompileProgram(const std::string& screen, const std::string& part, std::string source,
                         plat::Bytes templates, uint32_t& codeOffset) override {
    compiler_.source = std::move(source);
    compiler_.templateBuffer = std::move(templates);
    int16_t r = compiler_.CompilePartProgramPob(compiler::ProgramRecord{screen, part}, codeOffset);
    compiler_.source.clear();
    compiler_.templateBuffer.clear();
    return r;
  }

  int16_t End(uint32_t& largestSize, uint32_t& tableBytes) override {
    return compiler_.EndCompilerPob(largestSize, tableBytes);
  }

  uint32_t GlobalInitOffset() const override { return compiler_.GetGlobalInitOffset(); }

  bool IsDoubleWordDevice(const std::string& deviceText) const override {
    return compiler_.IsDoubleWordDevice(deviceText);
  }

  // The compiler has no entry for control devices yet: the control's device is left undeclared
  // (the control's slot keeps 0xFFFF and the device table does not list it).
  int16_t DeclareControlDevice(const std::string&, ControlDeviceDeclaration&) override { return 0; }

  // The compiler has no filter compiler yet: every filter is refused, so the screen fails with
  // the converter's EL002 line instead of carrying a control without its code.
  int16_t CompileOperationCode(const std::string&, int, plat::Bytes& code) override {
    code.clear();
    return -1;
  }

  PobSectionArray& Sections() override { return compiler_.sections; }

  void SetControlDeviceFinder(ControlDeviceFinder finder) override {
    if (!finder) {
      compiler_.findControlDevice = nullptr;
      return;
    }
    compiler_.findControlDevice =
        [finder](const std::string&, const std::string& control)
        -> std::optional<compiler::ControlDeviceInfo> {
      auto found = finder(control);
      if (!found) return std::nullopt;
      return compiler::ControlDeviceInfo{found->device, found->count, (found->flags & 1) != 0};
    };
  }

 private:
  compiler::CompilerPob compiler_;
};

}  // namespace

std::unique_ptr<ScreenCompiler> MakePobScreenCompiler(BuildSession& session) {
  return std::make_unique<PobScreenCompiler>(session);
}

}  // namespace kiltrum::screens
