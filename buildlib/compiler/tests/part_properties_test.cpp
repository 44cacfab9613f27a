/*
 * Looks up part property numbers by name and checks that letter case does not matter, that the
 * panel generation can decide whether a name exists, and that an unknown or empty name gives no
 * number instead of 0, which is a real one.
 */
#include "buildlib/compiler/common/part_properties.h"

#include <gtest/gtest.h>

namespace kiltrum::compiler {
namespace {

TEST(PartProperties, NumbersByNameInEitherDialect) {
  struct Case {
    const char* name;
    bool firstGeneration;
    std::optional<int32_t> number;
  };
  const Case cases[] = {
      {"_PD_NUMS", true, 0},         {"_pd_rotate", false, 1},   {"_Sw_OnColor", true, 154},
      {"_SL_WRITE", false, 302},     {"_PL_DEVFMT", true, 255},  {"_PD_PLOTRNG", false, 68},
      {"_PD_PLOTRNG", true, std::nullopt},  // the first-generation panels lack it
      {"_PD_NUM", false, std::nullopt},     {"", true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PartPropertyNumber(c.name, c.firstGeneration), c.number)
        << c.name << (c.firstGeneration ? " (first generation)" : "");
}

}  // namespace
}  // namespace kiltrum::compiler
