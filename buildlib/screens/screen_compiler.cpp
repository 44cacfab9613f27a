/*
 * Puts the POB script compiler behind the interface that the screen converter uses. Every call
 * goes to one compiler held by the object, so Init, the programs, the device declarations and End
 * all work on the same sections. Program text passes through fields of that compiler, device
 * declarations through a record whose changed values are copied back, and control lookups through
 * a callback that converts the result type.
 */
#include "buildlib/screens/screen_compiler.h"

#include <optional>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/opcode_expr.h"

namespace kiltrum::screens {

namespace {

// The compiler is made by the first call that needs it: a screen whose compiled file is up to
// date never starts one.
class PobScreenCompiler final : public ScreenCompiler {
 public:
  explicit PobScreenCompiler(BuildSession& session) : session_(session) {}

  int16_t Init(const std::string& screenName) override { return Compiler().InitCompilerPob(screenName); }

  int16_t CompileProgram(const std::string& screen, const std::string& part, std::string source,
                         plat::Bytes templates, uint32_t& codeOffset) override {
    // Source and templates are handed over in fields rather than arguments, so both are set before
    // the compile and emptied after it, leaving nothing for the next program.
    Compiler().source = std::move(source);
    Compiler().templateBuffer = std::move(templates);
    int16_t r = Compiler().CompilePartProgramPob(compiler::ProgramRecord{screen, part}, codeOffset);
    Compiler().source.clear();
    Compiler().templateBuffer.clear();
    return r;
  }

  int16_t End(uint32_t& largestSize, uint32_t& tableBytes) override {
    return Compiler().EndCompilerPob(largestSize, tableBytes);
  }

  uint32_t GlobalInitOffset() const override { return Compiler().GetGlobalInitOffset(); }

  bool IsDoubleWordDevice(const std::string& deviceText) const override {
    return Compiler().IsDoubleWordDevice(deviceText);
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
    const int16_t r = Compiler().DeclareControlDevicePob(part, ref);
    d.device = ref.device;
    d.ownerIndex = ref.owner;
    return r;
  }

  int16_t CompileOperationCode(const std::string& text, int kindFlag, plat::Bytes& code) override {
    return compiler::CompileOperationCodePob(Compiler().build(), text, kindFlag, code);
  }

  PobSectionArray& Sections() override { return Compiler().sections; }

  void SetControlDeviceFinder(ControlDeviceFinder finder) override {
    // An empty finder must be caught here: wrapped in the lambda below it would look callable, and
    // the lookup would then throw.
    if (!finder) {
      Compiler().findControlDevice = nullptr;
      return;
    }
    // The lambda keeps its own copy of the finder and ignores the first argument. Only bit 0 of
    // the flags survives: 0x8001 gives true, 0x8000 false.
    Compiler().findControlDevice =
        [finder](const std::string&, const std::string& control)
        -> std::optional<compiler::ControlDeviceInfo> {
      auto found = finder(control);
      if (!found) return std::nullopt;
      return compiler::ControlDeviceInfo{found->device, found->count, (found->flags & 1) != 0};
    };
  }

 private:
  // Const because the const queries may be the first to need the compiler, hence the mutable
  // member. Later calls get the same instance.
  compiler::CompilerPob& Compiler() const {
    if (!compiler_) compiler_.emplace(session_);
    return *compiler_;
  }

  BuildSession& session_;
  mutable std::optional<compiler::CompilerPob> compiler_;
};

}  // namespace

std::unique_ptr<ScreenCompiler> MakePobScreenCompiler(BuildSession& session) {
  return std::make_unique<PobScreenCompiler>(session);
}

}  // namespace kiltrum::screens
