// The screen-level tables that the link step reads.
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

void SetOptions(MKC_PROJ99& project, const char* (&options)[10]) {
  for (int i = 0; i < 10; ++i) project.head.options[i] = options[i];
}

TEST_F(CompilerTest, PortsHostBarcodeAndKeyboardOpeningsAreListed) {
  options[2] = "00";
  options[4] = "00";
  options[6] = "00";
  SetOptions(project, options);
  Bind();
  StartScreen();
  Compiled c = Compile(Lines({"CONF", "OPENCOM BCR", "OPENCOM TKY", "OPENCOM HST", "OPENPARALLEL 3, 2", "END CONF"}));
  ASSERT_EQ(c.log, "");
  EXPECT_EQ(c.Body(), "");  // declarations only
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  EXPECT_EQ(Hex(compiler->sections[21]), Packed("FFFF 0001 0006 0003 0002 0000"));
  EXPECT_EQ(Hex(compiler->sections[22]), Packed("53435231 000000000000 FFFF 0001 0010 5031 0000000000000000 0000"));
  EXPECT_EQ(Hex(compiler->sections[23]), Packed("FFFF 0001 0006 0000"));
  EXPECT_EQ(Hex(compiler->sections[24]), Packed("FFFF 0001 0006 0000"));
  // On a little-endian panel the same table low byte first.
  project.ext.panelModel = 650;
  Bind();
  StartScreen();
  Compile(Lines({"CONF", "OPENPARALLEL 3, 2", "END CONF"}));
  compiler->EndCompilerPob(a, b);
  EXPECT_EQ(Hex(compiler->sections[21]), Packed("FFFF 0100 0600 0300 0200 0000"));
}

TEST_F(CompilerTest, CallsGosubsAndNamesAreRecordedForTheLinkStep) {
  StartScreen();
  Compiled c = Compile(Lines({"DECLARE G%(A%)", "CONF", "X% = G%(1)", "GOSUB SUB9", "Y@ = .P2.LAMP", "END CONF"}));
  ASSERT_EQ(c.log, "");
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  const plat::Bytes& s1 = compiler->sections[1];
  ASSERT_EQ(s1.size(), 2u + 84u);
  EXPECT_EQ(Hex(s1, 0, 2), "0001");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s1.data() + 2)), "G%");
  EXPECT_EQ(Hex(s1, 24, 30), Packed("0001 0000 0001"));  // left to the link step, integer, one argument
  const plat::Bytes& s3 = compiler->sections[3];
  ASSERT_EQ(s3.size(), 2u + 40u);
  EXPECT_EQ(Hex(s3, 24, 26), "0002");  // not a subroutine of this program: linked later
  const plat::Bytes& s5 = compiler->sections[5];
  ASSERT_EQ(s5.size(), 2u + 46u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s5.data() + 2)), "SCR1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s5.data() + 12)), "P2");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s5.data() + 22)), "LAMP");
  // The call operand was turned into the link-step call.
  EXPECT_NE(Hex(c.image).find(Packed("000D FFFFFFFF")), std::string::npos);
}

TEST_F(CompilerTest, StaticStorageRecordsHoldTheirUsesAndInitialValue) {
  StartScreen();
  Compiled c = Compile(Lines({"CONF", "GLOBAL G% = 5", "X% = G%", "END CONF"}));
  ASSERT_EQ(c.log, "");
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // Name, GLOBAL integer 0x40, string size 21, no dimensions, the part, one use at 14 (the operand
  // of the push), then the four bytes of the initial value.
  const std::string name = "4725" + std::string(40, '0');
  EXPECT_EQ(Hex(compiler->sections[0]),
            Packed("0001 " + name + " 40 0015 0000 " + std::string(40, '0') +
                   " 50310000000000000000 0001 0000000E 00000004 00000005"));
}

TEST_F(CompilerTest, FunctionsOfTheGlobalScreenAreListedForTheOtherScreens) {
  StartScreen("GLOBAL");
  Compiled c = Compile(Lines({"FUNCTION F%(A%)", "F% = A%", "END FUNCTION"}), "", "GLOBAL");
  ASSERT_EQ(c.log, "");
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // Kind 2, integer result, one integer argument, the 0x000F word at 12, no part, line 1.
  EXPECT_EQ(Hex(compiler->sections[2]), Packed("0001 4625" + std::string(40, '0') + " 0002 0000 0001 " +
                                               std::string(80, '0') + " 0000000C 00000000000000000000 0001"));
}

TEST_F(CompilerTest, QualifiedAndTextureNamesAreLeftToTheLinkStep) {
  auto lib = std::unique_ptr<MKC_LIB, void (*)(void*)>(
      static_cast<MKC_LIB*>(std::calloc(1, sizeof(MKC_LIB) + sizeof(MKC_LIB_ENTRY))), std::free);
  lib->count = 1;
  lib->entries[0].name = "TEX1";
  lib->entries[0].file = "TEX1.PAD";
  textures = lib.get();
  Bind();
  StartScreen();
  Compiled c = Compile(Lines({"CONF", "Y@ = S2..LAMP", "Z@ = TEX1", "END CONF"}), "");
  ASSERT_EQ(c.log, "");
  EXPECT_EQ(c.Body(), Packed("0200 0000FFFF 0200 A3300000 0206 0200 FFFFFFFF 0200 A3300001 0206"));
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // A screen given with an empty part leaves the part and the member empty.
  const plat::Bytes& s5 = compiler->sections[5];
  ASSERT_EQ(s5.size(), 2u + 46u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s5.data() + 2)), "S2");
  EXPECT_EQ(Hex(s5, 12, 32), std::string(40, '0'));
  // The texture: name, kind 0, the placeholder at 28, no part, line 3.
  EXPECT_EQ(Hex(compiler->sections[7]),
            Packed("0001 54455831000000000000 00 0000 0000 0000001C 00000000000000000000 0003"));
}

TEST_F(CompilerTest, ControlsNamedByAddcycAreDeclaredThroughTheFinder) {
  StartScreen("SCR1", 7);
  compiler->findControlDevice = [](const std::string& part, const std::string& control)
      -> std::optional<ControlDeviceInfo> {
    if (part == "P1" && control == "LAMP") return ControlDeviceInfo{"01~D50", 2, false};
    return std::nullopt;
  };
  static std::vector<std::string> seen;
  seen.clear();
  compiler->cyclicHandlers[7] = [](CompilerPob&, DeclarationRecord& r, uint16_t count, uint16_t mode, uint16_t) {
    seen.push_back(r.name + "*" + std::to_string(count) + "/" + std::to_string(mode));
  };
  Compiled c = Compile(Lines({"CONF", "ADDCYC .P1.LAMP", "ADDCYC2 .P1.LAMP", "X@ = ADDCYCID(.P1.LAMP)",
                              "END CONF"}));
  ASSERT_EQ(c.log, "");
  EXPECT_EQ(seen, (std::vector<std::string>{"01~D50*2/1", "01~D50*2/1"}));
  EXPECT_EQ(c.Body(), Packed("0200 B000C000 0200 A3300000 0206"));
}

}  // namespace
}  // namespace kiltrum::compiler::testing
