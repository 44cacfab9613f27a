// The family tables of the cyclic device expansion by PLC type, and the target through which the
// POB compiler checks, declares and reports.
#include <cstring>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/cyclic_families.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum::compiler {

namespace {

constexpr FamilyHandler kFamiliesPob[62] = {
    /* 0 */ CyclicFamily0,   /* 1 */ CyclicFamily1,   /* 2 */ CyclicFamily2,   /* 3 */ CyclicFamily3,
    /* 4 */ CyclicFamily4,   /* 5 */ CyclicFamily5,   /* 6 */ CyclicFamily6,   /* 7 */ CyclicFamily7,
    /* 8 */ CyclicFamily8,   /* 9 */ CyclicFamily9,   /* 10 */ CyclicFamily10, /* 11 */ CyclicFamily3,
    /* 12 */ CyclicFamily12, /* 13 */ CyclicFamily13, /* 14 */ CyclicFamily14, /* 15 */ CyclicFamily15,
    /* 16 */ CyclicFamily16, /* 17 */ CyclicFamily0,  /* 18 */ CyclicFamily12, /* 19 */ CyclicFamily19,
    /* 20 */ CyclicFamily20, /* 21 */ CyclicFamily21, /* 22 */ CyclicFamily22, /* 23 */ CyclicFamily22,
    /* 24 */ CyclicFamily5,  /* 25 */ CyclicFamily0,  /* 26 */ CyclicFamily26, /* 27 */ CyclicFamily12,
    /* 28 */ CyclicFamily15, /* 29 */ CyclicFamily9,  /* 30 */ CyclicFamily20, /* 31 */ CyclicFamily2,
    /* 32 */ CyclicFamily26, /* 33 */ CyclicFamily33, /* 34 */ CyclicFamily33, /* 35 */ CyclicFamily35,
    /* 36 */ CyclicFamily36, /* 37 */ CyclicFamily36, /* 38 */ CyclicFamily38, /* 39 */ CyclicFamily39,
    /* 40 */ CyclicFamily2,  /* 41 */ CyclicFamily41, /* 42 */ CyclicFamily33, /* 43 */ CyclicFamily43,
    /* 44 */ CyclicFamily44, /* 45 */ CyclicFamily44, /* 46 */ CyclicFamily46, /* 47 */ CyclicFamily44,
    /* 48 */ CyclicFamily1,  /* 49 */ CyclicFamily49, /* 50 */ CyclicFamily50, /* 51 */ CyclicFamily51,
    /* 52 */ CyclicFamily10, /* 53 */ CyclicFamily5,  /* 54 */ CyclicFamily54, /* 55 */ CyclicFamily55,
    /* 56 */ CyclicFamily56, /* 57 */ CyclicFamily56, /* 58 */ CyclicFamily58, /* 59 */ CyclicFamily59,
    /* 60 */ CyclicFamily60, /* 61 */ CyclicFamily60,
};

// The families of types 1 and 48 serve type 1 only there, those of 5, 24, 53 types 5 and 24,
// those of 10, 52 type 10; the types beyond 43 have no entry.
constexpr FamilyHandler kFamiliesPac[44] = {
    /* 0 */ CyclicFamily0,   /* 1 */ CyclicFamily1,      /* 2 */ CyclicFamily2Pac,   /* 3 */ CyclicFamily3Pac,
    /* 4 */ CyclicFamily4,   /* 5 */ CyclicFamily5,      /* 6 */ CyclicFamily6,      /* 7 */ CyclicFamily7,
    /* 8 */ CyclicFamily8Pac, /* 9 */ CyclicFamily9,     /* 10 */ CyclicFamily10Pac, /* 11 */ CyclicFamily3Pac,
    /* 12 */ CyclicFamily12, /* 13 */ CyclicFamily13Pac, /* 14 */ CyclicFamily14,    /* 15 */ CyclicFamily15,
    /* 16 */ CyclicFamily16, /* 17 */ CyclicFamily0,     /* 18 */ CyclicFamily12,    /* 19 */ CyclicFamily19,
    /* 20 */ CyclicFamily20, /* 21 */ CyclicFamily21Pac, /* 22 */ CyclicFamily22Pac, /* 23 */ CyclicFamily22Pac,
    /* 24 */ CyclicFamily5,  /* 25 */ CyclicFamily0,     /* 26 */ CyclicFamily26,    /* 27 */ CyclicFamily12,
    /* 28 */ CyclicFamily15, /* 29 */ CyclicFamily9,     /* 30 */ CyclicFamily20,    /* 31 */ CyclicFamily2Pac,
    /* 32 */ CyclicFamily26, /* 33 */ CyclicFamily33,    /* 34 */ CyclicFamily33,    /* 35 */ CyclicFamily35Pac,
    /* 36 */ CyclicFamily36, /* 37 */ CyclicFamily36,    /* 38 */ CyclicFamily38,    /* 39 */ CyclicFamily39,
    /* 40 */ CyclicFamily2Pac, /* 41 */ CyclicFamily41,  /* 42 */ CyclicFamily33,    /* 43 */ CyclicFamily43,
};

class PobRunTarget final : public RunTarget {
 public:
  PobRunTarget(CompilerPob& compiler, DeclarationRecord& record) : compiler_(compiler), record_(record) {}

  bool IsPlcDevice(uint16_t plcType, const std::string& name) override {
    const auto type = static_cast<int16_t>(plcType);
    if (compiler_.checkDevice) {
      std::string text = name;
      return compiler_.checkDevice(type, text);
    }
    size_t tilde = name.find('~');
    std::string part = tilde == std::string::npos ? name : name.substr(tilde + 1);
    if (part.size() > 16) return false;
    char buffer[32] = {};
    std::memcpy(buffer, part.data(), part.size());
    return CheckPlcDeviceName(compiler_.build(), type, buffer) == 0;
  }

  void Declare(const std::string& name, uint16_t attribute, uint16_t mask, bool fresh) override {
    // A device of its own carries no origin of the declaration's text: only the first has one.
    if (fresh) record_.origin.reset();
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

std::span<const FamilyHandler, 62> CyclicFamilyTablePob() { return std::span<const FamilyHandler, 62>(kFamiliesPob); }

std::span<const FamilyHandler, 44> CyclicFamilyTablePac() { return std::span<const FamilyHandler, 44>(kFamiliesPac); }

void ExpandCyclicRunPob(CompilerPob& compiler, DeclarationRecord& record, uint16_t count,
                        uint16_t mode, uint16_t plcType) {
  if (plcType >= 62 || record.kind == 0 || count == 0) return;
  PobRunTarget target(compiler, record);
  CyclicRun run{target, record.name, count, mode, plcType, compiler.build().plcVariant};
  kFamiliesPob[plcType](run);
}

void InstallCyclicFamiliesPob(CompilerPob& compiler) {
  compiler.cyclicFamilies.fill(ExpandCyclicRunPob);
}

}  // namespace kiltrum::compiler
