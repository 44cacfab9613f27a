#pragma once
// What the screen converter needs of the script compiler: one screen's frame (start, one call per
// program, end), the tables it leaves in the POB sections, the filter compiler of the controls and
// the declaration of the devices that controls use. The converter talks only to this interface,
// so it runs with the real compiler in the library and with a scripted one in tests.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/bytes.h"

namespace kiltrum {

class BuildSession;

namespace screens {

using PobSectionArray = std::array<plat::Bytes, 27>;

// One PLC or memory-table device used by a control, as the compiler declares it.
struct ControlDeviceDeclaration {
  std::string control;       // the control's name
  int16_t ownerIndex = -1;   // the control's sequence number in its part
  std::string device;        // "station~device"; the compiler may normalise it
  uint8_t deviceFlag = 0;    // declaration kind
  uint8_t secondFlag = 0;
  uint16_t instances = 1;
  uint16_t continuous = 1;
  uint16_t stride = 0;
  uint32_t patchOffset = 0;  // first instance's device slot in the control records
  uint32_t padOffset = 0;    // station field, from the part record's start in the screen file
};

// A control's device as the built-ins that name a control see it.
struct ControlDeviceLookup {
  std::string device;
  uint16_t count = 0;
  uint16_t flags = 0;  // bit 0: 32-bit device; bit 15: memory-table device
};
using ControlDeviceFinder =
    std::function<std::optional<ControlDeviceLookup>(const std::string& control)>;

class ScreenCompiler {
 public:
  virtual ~ScreenCompiler() = default;
  virtual int16_t Init(const std::string& screenName) = 0;
  // Compiles one program (the screen's own when part is empty). Result 0 clean, -1 warnings,
  // -2 errors; codeOffset receives the program's place in the code section, 0xFFFFFFFF for none.
  virtual int16_t CompileProgram(const std::string& screen, const std::string& part,
                                 std::string source, plat::Bytes templates,
                                 uint32_t& codeOffset) = 0;
  virtual int16_t End(uint32_t& largestSize, uint32_t& tableBytes) = 0;
  virtual uint32_t GlobalInitOffset() const = 0;
  virtual bool IsDoubleWordDevice(const std::string& deviceText) const = 0;
  // 0 a PLC device, 1 a memory-table device, negative on failure (the compiler logs it).
  virtual int16_t DeclareControlDevice(const std::string& part, ControlDeviceDeclaration& d) = 0;
  // Compiles a control's filter text; 0 and the code words, or -1.
  virtual int16_t CompileOperationCode(const std::string& text, int kindFlag,
                                       plat::Bytes& code) = 0;
  // Sections 0-5, 7, 18 and 21-26 after End.
  virtual PobSectionArray& Sections() = 0;
  // The lookup that the built-ins naming a control of the current part use.
  virtual void SetControlDeviceFinder(ControlDeviceFinder finder) = 0;
};

// The library's POB compiler behind the interface.
std::unique_ptr<ScreenCompiler> MakePobScreenCompiler(BuildSession& session);

}  // namespace screens
}  // namespace kiltrum
