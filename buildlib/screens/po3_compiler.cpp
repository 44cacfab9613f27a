// The library's first-generation compiler behind the converter's interface. The device word base
// lives as long as the library: once a global screen has been compiled, later screens number their
// devices after the global screen's.
#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/compiler/opcode_expr.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/screens/po3_converter.h"

namespace kiltrum::screens {

namespace {

// Fits a CompilerPac to the converter's interface: calls are passed on, with fields copied between
// the structs of both sides and results copied back. Setup comes first for a screen and loads the
// word base kept here, which is shared by all compiler objects. End stores the base back only if
// Setup was told that the screen is global, while GlobalScreenKept stores it regardless.
uint16_t& DeviceWordBase() {
  static uint16_t base = 0;
  return base;
}

class LibraryPo3Compiler : public Po3Compiler {
 public:
  explicit LibraryPo3Compiler(BuildSession& s) : compiler_(s) {}

  // The global flag is remembered because End does not receive it.
  int16_t Setup(const std::string& screen, bool globalScreen) override {
    global_ = globalScreen;
    compiler_.SetDeviceWordBase(DeviceWordBase());
    return compiler_.SetupCompilerPac(screen, globalScreen);
  }

  int16_t CompileProgram(Po3Program& p, uint32_t& codeOffset) override {
    compiler::CompileContextPac context;
    context.screen = p.screen;
    context.part = p.part;
    context.program = p.program;
    context.templates = p.templates;
    // The offset starts negative, so a compilation that leaves it untouched reports kPo3Absent.
    // The flags are copied back whatever the result.
    int32_t offset = -1;
    const int16_t r = compiler_.CompilePartProgramPac(context, offset);
    p.flags = context.flags;
    codeOffset = offset < 0 ? kPo3Absent : uint32_t(offset);
    return r;
  }

  int16_t End(uint32_t& largest, uint32_t& total) override {
    const int16_t r = compiler_.EndCompilerPac(largest, total);
    if (global_) DeviceWordBase() = compiler_.DeviceWordBase();
    return r;
  }

  void GlobalScreenKept() override {
    compiler_.GlobalScreenKept();
    DeviceWordBase() = compiler_.DeviceWordBase();
  }

  void FreeLists() override { compiler_.FreeCompilerListsPac(); }

  // Only the sequence and the device text travel back, even when the result is negative. Note the
  // differing names: deviceFlag goes to doubleWord and secondFlag to kind.
  int16_t DeclareControlDevice(const std::string& part, Po3ControlDevice& d) override {
    compiler::ControlDevicePac c;
    c.control = d.control;
    c.sequence = d.sequence;
    c.device = d.device;
    c.doubleWord = d.deviceFlag;
    c.kind = d.secondFlag;
    c.elements = d.elements;
    c.wordsPerElement = d.wordsPerElement;
    c.stride = d.stride;
    c.slotPosition = d.slotPosition;
    c.pacPosition = d.pacPosition;
    const int16_t r = compiler_.DeclareControlDevicePac(part, c);
    d.sequence = c.sequence;
    d.device = c.device;
    return r;
  }

  bool IsDoubleWordDevice(const std::string& text) const override {
    return compiler_.IsDoubleWordDevicePac(text);
  }

  int16_t CompileOperationCode(const std::string& text, int kindFlag, plat::Bytes& code) override {
    return compiler::CompileOperationCodePac(text, kindFlag, code);
  }

  // Handed out by reference: the assembly moves tables out and back and reads their sizes in
  // place.
  std::array<plat::Bytes, 22>& Tables() override { return compiler_.tables; }
  plat::Bytes& Code() override { return compiler_.codeBuffer; }

  void SetControlDeviceFinder(ControlDeviceFinder finder) override {
    // An empty finder must clear the callback; wrapped in the lambda below, it would look like one
    // that is set.
    if (!finder) {
      compiler_.findControlDevice = nullptr;
      return;
    }
    // The finder is captured by value, so it outlives this call. The callback's first argument is
    // ignored, and of the found flags just bit 0 is used.
    compiler_.findControlDevice = [finder](const std::string&, const std::string& control)
        -> std::optional<compiler::ControlDevicePac> {
      auto found = finder(control);
      if (!found) return std::nullopt;
      compiler::ControlDevicePac c;
      c.control = control;
      c.device = found->device;
      c.elements = found->count;
      c.doubleWord = (found->flags & 1) ? 1 : 0;
      return c;
    };
  }

 private:
  compiler::CompilerPac compiler_;
  bool global_ = false;
};

}  // namespace

std::unique_ptr<Po3Compiler> MakePo3Compiler(BuildSession& session) {
  return std::make_unique<LibraryPo3Compiler>(session);
}

}  // namespace kiltrum::screens
