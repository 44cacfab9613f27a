#pragma once
// A bound build session and a first-generation compiler, with helpers that compile a program
// text and hand back the result, the program's code and the log.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/compiler/tests/project_records.h"
#include "buildlib/compiler/tests/hex_text.h"
#include "buildlib/frame/build_session.h"
#include "platform/base/bytes.h"

namespace kiltrum::compiler::testing_pac {

using testing::Packed;
inline std::string HexOf(const plat::Bytes& b, size_t from = 0, size_t to = SIZE_MAX) {
  return testing::Hex(b, from, to);
}
inline uint16_t Be16(const plat::Bytes& b, size_t at) {
  return at + 1 < b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}
inline uint16_t Le16(const plat::Bytes& b, size_t at) {
  return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}

struct CompiledPac {
  int16_t result = 0;
  int32_t offset = -1;
  uint16_t flags = 0;
  plat::Bytes image;
  std::string log;
  // The code of the CONF block between the head and its end word (a program holding one CONF
  // block and no subroutines).
  std::string Conf() const {
    uint16_t conf = Be16(image, 2), evnt = Be16(image, 4);
    if (evnt < conf + 2) return {};
    return HexOf(image, conf, evnt - 2u);
  }
};

class PacCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::string(QX_TEST_TMP) + "/pac/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    FillProjectRecords(project, registrations, options, folder, 300);
    session.SetBuildContext99(&project, registrations.get(), nullptr, nullptr, nullptr, nullptr,
                              nullptr);
    compiler = std::make_unique<CompilerPac>(session);
    // Test PLC: stations of two hexadecimal digits, devices of letters followed by digits.
    compiler->checkDevice = [](int16_t, std::string& text) {
      size_t t = text.find('~');
      if (t == 1) text.insert(text.begin(), '0'), t = 2;
      if (t != 2) return 0;
      size_t i = t + 1;
      while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
      if (i == t + 1 || i == text.size()) return -1;
      for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
      return 1;
    };
  }

  // Starts a screen; plcType -1: no PLC.
  void Start(const std::string& screen = "SCR1", bool global = false, int16_t plcType = -1,
             uint16_t hostMode = 0) {
    compiler->SetupCompilerPac(screen, global);
    compiler->SetPlcType(plcType);
    compiler->SetPorts(true, true, true, hostMode);
  }

  CompiledPac Compile(const std::string& text, const std::string& part = "",
                      const std::string& screen = "SCR1") {
    CompiledPac c;
    CompileContextPac ctx;
    ctx.screen = screen;
    ctx.part = part;
    ctx.program = text;
    const size_t before = session.log.length;
    c.result = compiler->CompilePartProgramPac(ctx, c.offset);
    c.flags = ctx.flags;
    if (c.offset >= 0 && static_cast<size_t>(c.offset) <= compiler->codeBuffer.size())
      c.image.assign(compiler->codeBuffer.begin() + c.offset, compiler->codeBuffer.end());
    c.log = std::string(session.log.text().substr(before));
    return c;
  }

  // The screen's own program of a fresh ordinary screen.
  CompiledPac CompileOwn(const std::string& text, int16_t plcType = -1, uint16_t hostMode = 0) {
    Start("SCR1", false, plcType, hostMode);
    return Compile(text);
  }

  // Statements inside a CONF block; returns the block's code.
  std::string Conf(const std::string& lines, std::string* log = nullptr, int16_t plcType = -1) {
    CompiledPac c = CompileOwn("CONF\r\n" + lines + "END CONF\r\n", plcType);
    if (log) *log = c.log;
    return c.Conf();
  }

  std::string folder;
  const char* options[10];
  MKC_PROJ99 project{};
  std::unique_ptr<MKC_REG> registrations;
  BuildSession session;
  std::unique_ptr<CompilerPac> compiler;
};

}  // namespace kiltrum::compiler::testing_pac
