#include "buildlib/screens/screen_compiler.h"

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/opcode_expr.h"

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

  // The control's devices are declared as those of the part's program; the compiler hands back
  // the device text in its normal form and, for a memory-table device, the table number.
  int16_t DeclareControlDevice(const std::string& part, ControlDeviceDeclaration& d) override {
    compiler::ControlDeviceReference ref;
    ref.control = d.control;
    ref.owner = d.ownerIndex;
    ref.device = d.device;
    ref.kind = d.deviceFlag;
    ref.second = d.secondFlag;
    ref.instances = int16_t(d.instances);
    ref.count = int16_t(d.continuous);
    ref.stride = int16_t(d.stride);
    ref.patchOffset = d.patchOffset;
    ref.padOffset = d.padOffset;
    const int16_t r = compiler_.DeclareControlDevicePob(part, ref);
    d.device = ref.device;
    d.ownerIndex = ref.owner;
    return r;
  }

  int16_t CompileOperationCode(const std::string& text, int kindFlag, plat::Bytes& code) override {
    return compiler::CompileOperationCodePob(compiler_.build(), text, kindFlag, code);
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
