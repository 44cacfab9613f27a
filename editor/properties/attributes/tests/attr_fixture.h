#pragma once
// A headless user interface and a palette for the attribute dialog tests.
#include <gtest/gtest.h>

#include <array>

#include "editor/common/tests/ui_fixture.h"
#include "editor/properties/attributes/attr_services.h"

class AttrTest : public HeadlessTest {
 protected:
  AttrTest() {
    for (int i = 0; i < 256; ++i) palette[i] = plat::Rgb(255 - i, (i * 7) & 255, i);
    palette[0] = plat::Rgb(0, 0, 0);
    AttrEnv() = AttrServices{};
    AttrEnv().isPanelCode200to399 = [this] { return firstGen; };
  }
  ~AttrTest() override { AttrEnv() = AttrServices{}; }
  std::array<plat::ColorRef, 256> palette{};
  bool firstGen = false;
};
