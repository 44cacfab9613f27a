#pragma once
// Checks a fault parser against a table of texts and the faults they give, and against texts it
// must refuse. The serial and the USB panel take faults in one notation with their own points
// and actions.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace simpanel {

template <typename PointT, typename ActionT>
struct FaultCase {
  const char* text;
  PointT point;
  int index;
  ActionT action;
  uint8_t code;
  int times;
};

template <typename Parse, typename Case, size_t N>
void ExpectFaultParsing(Parse parse, const Case (&cases)[N], std::initializer_list<const char*> bad) {
  for (const Case& c : cases) {
    auto f = parse(c.text);
    ASSERT_TRUE(f) << c.text << ": " << f.error();
    EXPECT_EQ(f->point, c.point) << c.text;
    EXPECT_EQ(f->index, c.index) << c.text;
    EXPECT_EQ(f->action, c.action) << c.text;
    EXPECT_EQ(f->code, c.code) << c.text;
    EXPECT_EQ(f->times, c.times) << c.text;
  }
  for (const char* text : bad) EXPECT_FALSE(parse(text)) << text;
}

}  // namespace simpanel
