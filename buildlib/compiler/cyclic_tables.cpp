// The cyclic run groups' handlers by name and by PLC type, and the target through which the POB
// compiler checks, declares and reports.
#include <cstring>
#include <iterator>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/cyclic_run_groups.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"

namespace kiltrum::compiler {

namespace {

using R = CyclicRunGroup;

// The handler of each run group by its name, in the order of the enumeration.
struct GroupHandler {
  // Read only by the compile-time check below; a lookup goes by position and takes expand alone.
  CyclicRunGroup group;
  RunGroupHandler expand;
};
// The index of an entry is its enumerator's value, not the number in its name: k0 sits at index 1
// and k19 at index 17. A new group must be inserted here at the same place as in the enumeration.
constexpr GroupHandler kRunGroupHandlers[] = {
    {R::kNone, nullptr}, {R::k0, ExpandRunGroup0}, {R::k1, ExpandRunGroup1},
    {R::k2, ExpandRunGroup2}, {R::k3, ExpandRunGroup3}, {R::k4, ExpandRunGroup4},
    {R::k5, ExpandRunGroup5}, {R::k6, ExpandRunGroup6}, {R::k7, ExpandRunGroup7},
    {R::k8, ExpandRunGroup8}, {R::k9, ExpandRunGroup9}, {R::k10, ExpandRunGroup10},
    {R::k12, ExpandRunGroup12}, {R::k13, ExpandRunGroup13}, {R::k14, ExpandRunGroup14},
    {R::k15, ExpandRunGroup15}, {R::k16, ExpandRunGroup16}, {R::k19, ExpandRunGroup19},
    {R::k20, ExpandRunGroup20}, {R::k21, ExpandRunGroup21}, {R::k22, ExpandRunGroup22},
    {R::k26, ExpandRunGroup26}, {R::k33, ExpandRunGroup33}, {R::k35, ExpandRunGroup35},
    {R::k36, ExpandRunGroup36}, {R::k38, ExpandRunGroup38}, {R::k39, ExpandRunGroup39},
    {R::k41, ExpandRunGroup41}, {R::k43, ExpandRunGroup43}, {R::k44, ExpandRunGroup44},
    {R::k46, ExpandRunGroup46}, {R::k49, ExpandRunGroup49}, {R::k50, ExpandRunGroup50},
    {R::k51, ExpandRunGroup51}, {R::k54, ExpandRunGroup54}, {R::k55, ExpandRunGroup55},
    {R::k56, ExpandRunGroup56}, {R::k58, ExpandRunGroup58}, {R::k59, ExpandRunGroup59},
    {R::k60, ExpandRunGroup60}, {R::k2Pac, ExpandRunGroup2Pac}, {R::k3Pac, ExpandRunGroup3Pac},
    {R::k8Pac, ExpandRunGroup8Pac}, {R::k10Pac, ExpandRunGroup10Pac},
    {R::k13Pac, ExpandRunGroup13Pac}, {R::k21Pac, ExpandRunGroup21Pac},
    {R::k22Pac, ExpandRunGroup22Pac}, {R::k35Pac, ExpandRunGroup35Pac},
};

// The size is compared first, then each entry's group with its index. Without this, a swapped or
// missing entry would make one PLC type's runs count by the rules of another group.
constexpr bool EveryGroupInItsPlace() {
  if (std::size(kRunGroupHandlers) != size_t(R::kCount)) return false;
  for (size_t i = 0; i < std::size(kRunGroupHandlers); ++i)
    if (size_t(kRunGroupHandlers[i].group) != i) return false;
  return true;
}
static_assert(EveryGroupInItsPlace(), "one handler for every run group, in the enumeration's order");

// No bounds test is made: the group must be a real enumerator below kCount. kNone gives a null
// handler, which ExpandCyclicRunPob tests for.
RunGroupHandler HandlerOf(CyclicRunGroup group) { return kRunGroupHandlers[size_t(group)].expand; }

// Holds references to the compiler and the caller's record, so it must not outlive the one run it
// is built for.
class PobRunTarget final : public RunTarget {
 public:
  PobRunTarget(CompilerPob& compiler, DeclarationRecord& record) : compiler_(compiler), record_(record) {}

  bool IsPlcDevice(uint16_t plcType, const std::string& name) override {
    const auto type = static_cast<int16_t>(plcType);
    if (compiler_.checkDevice) {
      // The hook gets a copy, so a change to the text cannot reach the name that the run goes on
      // to declare.
      std::string text = name;
      return compiler_.checkDevice(type, text);
    }
    size_t tilde = name.find('~');
    std::string part = tilde == std::string::npos ? name : name.substr(tilde + 1);
    // Longer parts are refused before the copy; 16 characters at most leave the zeroed 32-byte
    // buffer terminated.
    if (part.size() > 16) return false;
    char buffer[32] = {};
    std::memcpy(buffer, part.data(), part.size());
    return CheckPlcDeviceName(compiler_.build(), type, buffer) == 0;
  }

  void Declare(const std::string& name, uint16_t attribute, uint16_t mask, bool fresh) override {
    // A device of its own carries no origin of the declaration's text: only the first has one.
    if (fresh) record_.origin.reset();
    // One record serves the whole run: only the name is replaced per device, so an origin that is
    // still set is handed on with each linked device.
    record_.name = name;
    compiler_.DeclareRunDevice(record_, attribute, mask);
  }

  void Report(uint16_t code, const std::string& detail) override {
    compiler_.Report(code, kNoLine);
    compiler_.ReportContinuationLine(detail);
  }

 private:
  CompilerPob& compiler_;
  DeclarationRecord& record_;
};

}  // namespace

RunGroupHandler RunGroupOfTypePob(uint16_t plcType) {
  // Null has two causes: the type has no row, or its row names the group kNone.
  const PlcTypeRow* row = PlcTypeRowOf(plcType);
  return row ? HandlerOf(row->runsPob) : nullptr;
}

RunGroupHandler RunGroupOfTypePac(uint16_t plcType) {
  const PlcTypeRow* row = PlcTypeRowOf(plcType);
  return row ? HandlerOf(row->runsPac) : nullptr;
}

void ExpandCyclicRunPob(CompilerPob& compiler, DeclarationRecord& record, uint16_t count,
                        uint16_t mode, uint16_t plcType) {
  RunGroupHandler expand = RunGroupOfTypePob(plcType);
  // A type without a run group, an empty record or a zero count ends here without a message.
  if (!expand || record.kind == 0 || count == 0) return;
  PobRunTarget target(compiler, record);
  // The run keeps its own copy of the first name, because the target overwrites record.name while
  // the run is being counted.
  CyclicRun run{target, record.name, count, mode, plcType, compiler.build().plcVariant};
  expand(run);
}

void InstallCyclicRunsPob(CompilerPob& compiler) {
  // Each slot gets the same function, which finds the run group from the type it is passed; a
  // filled slot therefore does not mean that the type can count runs.
  compiler.cyclicHandlers.fill(ExpandCyclicRunPob);
}

}  // namespace kiltrum::compiler
