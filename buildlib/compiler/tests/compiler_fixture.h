#pragma once
// A bound build session and a compiler for one screen, with helpers that compile a program text
// and hand back the result, the program image and the log.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/tests/project_records.h"
#include "buildlib/compiler/tests/hex_text.h"
#include "buildlib/frame/build_session.h"
#include "platform/base/bytes.h"

namespace kiltrum::compiler::testing {

// Program lines joined with CR LF, with a final CR LF.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

struct Compiled {
  int16_t result = 0;
  uint32_t offset = 0;
  plat::Bytes image;
  std::string log;
  // Code between the head and the end word of the program's first block (a program holding one
  // block and no declarations of its own).
  std::string Body() const {
    if (image.size() < 12) return {};
    uint32_t firstEntry = (uint32_t(image[0]) << 24) | (uint32_t(image[1]) << 16) |
                          (uint32_t(image[2]) << 8) | image[3];
    return Hex(image, 12, firstEntry - offset - 2);
  }
};

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(QX_TEST_TMP);
    folder = std::string(QX_TEST_TMP) + "/";
    FillProjectRecords(project, registrations, options, folder, 450);
    Bind();
  }

  void Bind() {
    session.SetBuildContext99(&project, registrations.get(), texts, functions, textures, nullptr,
                              nullptr);
    compiler = std::make_unique<CompilerPob>(session);
    compiler->checkDevice = [](int16_t, std::string& text) {
      // Test PLC: stations of one or two digits, devices of letters and digits.
      size_t t = text.find('~');
      if (t == 1) text.insert(text.begin(), '0'), t = 2;
      if (t != 2) return false;
      size_t i = t + 1;
      while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
      if (i == t + 1 || i == text.size()) return false;
      for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
      return true;
    };
  }

  void StartScreen(const std::string& screen = "SCR1", int16_t plcType = -1) {
    compiler->InitCompilerPob(screen);
    compiler->SetConnectionSetting(0, plcType);
  }

  Compiled Compile(const std::string& text, const std::string& part = "P1",
                   const std::string& screen = "SCR1") {
    Compiled c;
    compiler->source = text;
    size_t before = session.log.length;
    c.result = compiler->CompilePartProgramPob({screen, part}, c.offset);
    const plat::Bytes& code = compiler->sections[kSectionCode];
    if (c.offset != 0xFFFFFFFFu && c.offset <= code.size())
      c.image.assign(code.begin() + c.offset, code.end());
    c.log = std::string(session.log.text().substr(before));
    return c;
  }

  // One program in a fresh screen.
  Compiled CompileOne(const std::string& text, const std::string& part = "P1",
                      const std::string& screen = "SCR1", int16_t plcType = -1) {
    StartScreen(screen, plcType);
    return Compile(text, part, screen);
  }

  // A statement inside a CONF block of a part program; returns the statement's code.
  std::string Statement(const std::string& lines, std::string* log = nullptr) {
    Compiled c = CompileOne("CONF\r\n" + lines + "END CONF\r\n");
    if (log) *log = c.log;
    return c.Body();
  }

  std::string folder;
  const char* options[10];
  MKC_PROJ99 project{};
  std::unique_ptr<MKC_REG> registrations;
  MKC_STR* texts = nullptr;
  MKC_FNC* functions = nullptr;
  MKC_LIB* textures = nullptr;
  BuildSession session;
  std::unique_ptr<CompilerPob> compiler;
};

}  // namespace kiltrum::compiler::testing
