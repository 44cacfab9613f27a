#pragma once
// A run target that records what a run group handler declares and reports, and a one-line form of
// the result for tables of cases: the device parts of the run, then "!code detail" per message.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "buildlib/compiler/cyclic_run_groups.h"

namespace kiltrum::compiler::testing {

struct RecordingTarget : RunTarget {
  struct Declared {
    std::string name;
    uint16_t attribute;
    uint16_t mask;
    bool fresh;
  };
  std::set<std::string> refused;  // full names the PLC does not know
  std::vector<std::string> tested;
  std::vector<Declared> declared;
  std::vector<std::string> messages;

  bool IsPlcDevice(uint16_t, const std::string& name) override {
    tested.push_back(name);
    return refused.count(name) == 0;
  }
  void Declare(const std::string& name, uint16_t attribute, uint16_t mask, bool fresh) override {
    declared.push_back({name, attribute, mask, fresh});
  }
  void Report(uint16_t code, const std::string& detail) override {
    messages.push_back("!" + std::to_string(code) + " " + detail);
  }

  std::string Summary() const {
    std::string s;
    for (const Declared& d : declared) {
      if (!s.empty()) s += ' ';
      s += d.name.substr(d.name.find('~') + 1);
    }
    for (const std::string& m : messages) s += (s.empty() ? "" : " ") + m;
    return s;
  }
};

enum : uint16_t { C2 = kExpandCyclic2, C = kExpandCyclic, P = kExpandPlain };

struct RunCase {
  uint16_t type;
  uint16_t mode;
  const char* part;  // first device part; the station is "01"
  uint16_t count;    // device words (twice the variables in CYCLIC2)
  const char* expected;
  uint16_t variant = 0;
};

inline std::string ExpandThroughTable(const RunCase& c) {
  RecordingTarget target;
  CyclicRun run{target, std::string("01~") + c.part, c.count, c.mode, c.type, c.variant};
  RunGroupOfTypePob(c.type)(run);
  return target.Summary();
}

inline void CheckCases(std::span<const RunCase> cases) {
  for (const RunCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " variant " << c.variant << " mode "
                                      << c.mode << " " << c.part << " * " << c.count);
    EXPECT_EQ(ExpandThroughTable(c), c.expected);
  }
}

}  // namespace kiltrum::compiler::testing
