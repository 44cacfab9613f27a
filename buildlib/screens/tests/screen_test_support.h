#pragma once
// Test support: a scripted compiler, a project bound to a scratch folder and helpers that run
// single conversion steps over blocks built in code.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/control_record.h"
#include "model/drawing_record.h"
#include "platform/base/bytes.h"

namespace screens_test {

using kiltrum::screens::ControlDeviceDeclaration;
using kiltrum::screens::ControlDeviceFinder;
using kiltrum::screens::PobSectionArray;

class FakeCompiler : public kiltrum::screens::ScreenCompiler {
 public:
  int16_t Init(const std::string& screen) override {
    inits.push_back(screen);
    for (auto& s : sections) s.clear();
    return 0;
  }
  int16_t CompileProgram(const std::string& screen, const std::string& part, std::string source,
                         plat::Bytes templates, uint32_t& codeOffset) override {
    programs.push_back({screen, part, source, templates});
    if (source.empty()) {
      codeOffset = 0xFFFFFFFF;
    } else {
      codeOffset = uint32_t(sections[18].size());
      for (uint8_t b : {uint8_t(0xC0), uint8_t(0xDE), uint8_t(0), uint8_t(programs.size())})
        sections[18].push_back(b);
    }
    return programResult;
  }
  int16_t End(uint32_t& largest, uint32_t& table) override {
    largest = 0x11;
    table = 0x22;
    return 0;
  }
  uint32_t GlobalInitOffset() const override { return 14; }
  bool IsDoubleWordDevice(const std::string& text) const override {
    return text.find("DD") != std::string::npos;
  }
  int16_t DeclareControlDevice(const std::string& part, ControlDeviceDeclaration& d) override {
    declared.push_back({part, d});
    return declareResult;
  }
  int16_t CompileOperationCode(const std::string& text, int kindFlag, plat::Bytes& code) override {
    filters.push_back({text, kindFlag});
    if (text == "BAD") return -1;
    code = {0x00, 0x00, 0x09, 0x00};
    return 0;
  }
  PobSectionArray& Sections() override { return sections; }
  void SetControlDeviceFinder(ControlDeviceFinder f) override { finder = std::move(f); }

  struct Program {
    std::string screen, part, source;
    plat::Bytes templates;
  };
  struct Declared {
    std::string part;
    ControlDeviceDeclaration decl;
  };
  struct Filter {
    std::string text;
    int kindFlag;
  };
  PobSectionArray sections;
  std::vector<std::string> inits;
  std::vector<Program> programs;
  std::vector<Declared> declared;
  std::vector<Filter> filters;
  ControlDeviceFinder finder;
  int16_t programResult = 0;
  int16_t declareResult = 0;
};

// A project in a scratch folder with the records the entry points bind.
struct Project {
  explicit Project(const std::string& name, uint32_t panelModel = 500);

  void Bind();  // SetBuildContext99 on the session
  std::string Folder() const { return folder; }
  std::string PadPath(const std::string& screen) const { return folder + screen + ".PAD"; }
  std::string PobPath(const std::string& screen) const { return folder + screen + ".POB"; }
  void WritePad(const std::string& screen, const plat::Bytes& bytes) const;
  std::string Log() const;  // COMPILE.ERR
  bool PobExists(const std::string& screen) const { return std::filesystem::exists(PobPath(screen)); }
  plat::Bytes Pob(const std::string& screen) const;

  std::string folder;
  std::vector<std::string> options{"50", "01", "00", "00", "00", "00", "00", "00", "..", ".."};
  MKC_PROJ99 record{};
  std::unique_ptr<MKC_REG> registrations;
  kiltrum::BuildSession session;
};

// A block of the screen file: 16-byte header (body length at 4, count at 8) and its records.
plat::Bytes Block(const std::vector<RecordBytes>& records);
std::string Hex(const plat::Bytes& b, size_t from = 0, size_t n = std::string::npos);

// Runs the drawing conversion over one drawings block.
int16_t ConvertDrawings(kiltrum::screens::PobConverter& cv, const std::vector<RecordBytes>& records,
                        int mode = 0, const kiltrum::screens::DrawingContext& context = {});
// Runs the control conversion of one part over one controls block.
int16_t ConvertControls(kiltrum::screens::PobConverter& cv, const std::vector<RecordBytes>& records,
                        int16_t partWidth = 320, int16_t partHeight = 240);

}  // namespace screens_test
