#pragma once
// A bound build session for the compiler targets: a project of the given panel model whose
// folders are the fuzz scratch folder, with the registration records the compilers read.
#include <cctype>
#include <memory>
#include <string>

#include "buildlib/compiler/tests/project_records.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/kiltrum.h"
#include "fuzz/common/fuzz_target.h"

namespace qxfuzz {

struct BuildProject {
  explicit BuildProject(int16_t panelModel) {
    folder = ScratchDir() + "/";
    FillProjectRecords(project, registrations, options, folder, panelModel);
    session.SetBuildContext99(&project, registrations.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  // A test PLC: stations of two digits, devices of letters followed by digits.
  static int CheckDevice(std::string& text) {
    size_t t = text.find('~');
    if (t == 1) text.insert(text.begin(), '0'), t = 2;
    if (t != 2) return 0;
    size_t i = t + 1;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    if (i == t + 1 || i == text.size()) return -1;
    for (; i < text.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    return 1;
  }

  std::string folder;
  const char* options[10];
  MKC_PROJ99 project{};
  std::unique_ptr<MKC_REG> registrations;
  kiltrum::BuildSession session;
};

// Program lines joined with CR LF.
inline Input ProgramText(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return Bytes(s);
}

}  // namespace qxfuzz
