// The first-generation compiler's run groups: the types whose group differs from the POB
// compiler's, with the same run on both.
#include "buildlib/compiler/tests/cyclic_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

std::string ExpandWith(RunGroupHandler (*groupOf)(uint16_t), uint16_t type, uint16_t mode, const char* part,
                       uint16_t count, const char* refused = nullptr) {
  RecordingTarget target;
  if (refused) target.refused = {refused};
  CyclicRun run{target, std::string("01~") + part, count, mode, type, 0};
  groupOf(type)(run);
  return target.Summary();
}

TEST(CyclicFirstGeneration, RowsThatDiffer) {
  struct Case {
    uint16_t type;
    uint16_t mode;
    const char* part;
    uint16_t count;
    const char* pob;
    const char* pac;
  } cases[] = {
      {2, C2, "AR0115", 2, "!39 01~AR0115", "AR0115 AR0200"},
      {40, C2, "LR0115", 2, "!39 01~LR0115", "!39 01~LR0115"},
      {3, C, "L1FF", 2, "L01FF L0200", "L100FF L10100"},
      {8, C, "X31F", 2, "X31F X320", "X31F X320 !40 01~X320"},
      {10, C, "H999", 2, "H999 H1000 !40 01~H1000", "H00999 H01000"},
      {10, C, "G999", 2, "G999 G1000 !40 01~G1000", "G999 G1000 !40 01~G1000"},
      {13, C, "F00100", 2, "F00100 F00101", "F000100 F000101"},
      {23, C2, "A0FFFE", 2, "A0FFFE A0FFFF", "!39 01~A0FFFE"},
      {22, C2, "R00010", 2, "R00010 R00011", "R00010 R00011"},
      {35, C, "00G0100", 2, "00G00100 00G00101", "00G0100 00G0101"},
      {35, C, "00EB0FFFE", 2, "00EB0FFFE 00EB0FFFF", "00EBFFFE 00EBFFFF"},
      {35, C, "00E0100H", 2, "00E00100H 00E00101L", "00E00100H 00E00101L"},
      {0, C, "X07FE", 3, "X07FE X07FF X0800 !40 01~X0800", "X07FE X07FF X0800 !40 01~X0800"},
      // Devices of the PLC that no row counts: nothing on either side.
      {13, C, "ZW010", 1, "", ""},
      {43, C, "10000", 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " " << c.part);
    EXPECT_EQ(ExpandWith(RunGroupOfTypePob, c.type, c.mode, c.part, c.count), c.pob);
    EXPECT_EQ(ExpandWith(RunGroupOfTypePac, c.type, c.mode, c.part, c.count), c.pac);
  }
  // A slot name the PLC refuses is reported as out of range there.
  EXPECT_EQ(ExpandWith(RunGroupOfTypePob, 21, C, "C005:010.2", 2, "01~C005:010.2"),
            "C005:010.2 C005:011.0 !35 01~C005:010.2");
  EXPECT_EQ(ExpandWith(RunGroupOfTypePac, 21, C, "C005:010.2", 2, "01~C005:010.2"),
            "C005:010.2 C005:011.0 !40 01~C005:010.2");
}

}  // namespace
}  // namespace kiltrum::compiler::testing
