// The POB compiler's declarations go through the run groups: CYCLIC statements and the
// devices of controls, with the PLC driver's own name check.
#include "buildlib/compiler/tests/compiler_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

TEST_F(CompilerTest, CyclicDeclarationsAreExpandedByTheRunGroup) {
  compiler->checkDevice = nullptr;  // the driver of PLC type 0 checks the names
  StartScreen("SCR1", 0);
  Compiled good = Compile(Lines({"CONF", "CYCLIC 1~X7FE * 2", "CYCLIC2 1~D100 * 2", "END CONF"}));
  EXPECT_EQ(good.result, 0);
  EXPECT_EQ(good.log, "");
  Compiled bad = Compile(Lines({"CONF", "CYCLIC 1~X7FE * 3", "CYCLIC2 1~X10", "END CONF"}), "P2");
  EXPECT_EQ(bad.result, -2);
  EXPECT_EQ(bad.log,
            "Screen[SCR1].Parts[P2] : Device name out of range.(EC040)\n      01~X0800\n"
            "Screen[SCR1].Parts[P2] : The device cannot be declared by CYCLIC2 declaration.(EC039)\n"
            "      01~X0010\n");
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  // X07FE, X07FF and the four words D0100-D0103 of two 32-bit variables.
  const plat::Bytes& s25 = compiler->sections[25];
  ASSERT_GE(s25.size(), 10u);
  EXPECT_EQ(Hex(s25, 0, 10), Packed("0100 3412 0000 FFFF 0600"));  // little-endian
  const std::string table(s25.begin(), s25.end());
  for (const char* name : {"01~X07FE", "01~X07FF", "01~D0100", "01~D0101", "01~D0102", "01~D0103"})
    EXPECT_NE(table.find(name), std::string::npos) << name;
}

TEST_F(CompilerTest, AControlDeviceTheRunGroupRefusesFailsTheControl) {
  compiler->checkDevice = nullptr;
  StartScreen("SCR1", 0);
  ControlDeviceReference ref;
  ref.control = "LAMP1";
  ref.owner = 1;
  ref.device = "1~X10";
  ref.kind = 1;  // a 32-bit value: CYCLIC2 pairs
  EXPECT_EQ(compiler->DeclareControlDevicePob("P1", ref), -1);
  EXPECT_EQ(std::string(session.log.text()),
            "Screen[SCR1].Parts[P1] : The device cannot be declared by CYCLIC2 declaration.(EC039)\n"
            "      01~X0010\n"
            "Screen[SCR1].Parts[P1] Control[LAMP1] : Invalid device name declaration.(EC035)\n");
}

// A device of the PLC that no row of its run group counts (ZW on PLC type 13) declares nothing and
// reports nothing: the program and the control are built.
TEST_F(CompilerTest, ADeviceNoRowCountsLeavesTheBuildAsItIs) {
  compiler->checkDevice = nullptr;  // the driver of PLC type 13 checks the names
  StartScreen("SCR1", 13);
  Compiled c = Compile(Lines({"CONF", "CYCLIC 1~ZW10 * 2", "CYCLIC2 1~ZW20", "EVENTWR 1~ZW30", "END CONF"}));
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.log, "");
  for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
    ControlDeviceReference ref;
    ref.control = "LAMP1";
    ref.owner = 1;
    ref.device = "1~ZW40";
    ref.kind = kind;
    EXPECT_EQ(compiler->DeclareControlDevicePob("P1", ref), 0) << int(kind);
  }
  EXPECT_EQ(std::string(session.log.text()), "");
  // Those controls get no device reference: the words of their positions are the next device's.
  ControlDeviceReference d100;
  d100.control = "LAMP2";
  d100.owner = 2;
  d100.device = "1~D100";
  EXPECT_EQ(compiler->DeclareControlDevicePob("P1", d100), 0);
  uint32_t a, b;
  compiler->EndCompilerPob(a, b);
  ASSERT_GE(compiler->sections[26].size(), 2u);
  EXPECT_EQ(Hex(compiler->sections[26], 0, 2), Packed("0100"));
}

}  // namespace
}  // namespace kiltrum::compiler::testing
