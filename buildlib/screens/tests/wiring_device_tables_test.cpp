// The devices that the library's compiler declares for a screen's program build the screen's
// device tables on panels of both byte orders, through the drivers of several PLC families.
#include <gtest/gtest.h>

#include <array>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/plc/device_list.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/screens/screen_compiler.h"
#include "buildlib/screens/tests/screen_test_support.h"

namespace {

using namespace screens_test;

struct Family {
  const char* option;  // connection code of the PLC
  const char* read;    // the device read by the program, as the device list shows it
  const char* cyclic;  // the first device of its CYCLIC declaration
};

TEST(WiringDeviceTables, ProgramDevicesBuildTheTablesOnBothByteOrders) {
  const Family families[] = {
      {"FE", "001~D00300", "001~D00100"},  // type 58
      {"10", "01~D0300", "01~D0100"},      // type 0
      {"11", "01~D000300", "01~D000100"},  // type 12
  };
  for (const Family& family : families) {
    for (uint32_t model : {450u, 650u}) {
      SCOPED_TRACE(std::string(family.option) + " on " + std::to_string(model));
      Project project(std::string("tables") + family.option + std::to_string(model), model);
      project.options[0] = family.option;
      project.Bind();
      project.session.screenName = "MAIN";
      auto compiler = kiltrum::screens::MakePobScreenCompiler(project.session);
      ASSERT_EQ(compiler->Init("MAIN"), 0);
      uint32_t offset = 0, largest = 0, tableBytes = 0;
      ASSERT_EQ(compiler->CompileProgram("MAIN", "", "CONF\r\nCYCLIC 1~D100 * 2\r\nX% = 1~D300\r\nEND CONF\r\n",
                                         {}, offset),
                0)
          << std::string(project.session.log.text());
      compiler->End(largest, tableBytes);
      kiltrum::screens::PobSectionArray& s = compiler->Sections();
      ASSERT_EQ(offset, 0u);

      kiltrum::ScreenDeviceBuffers buffers;
      buffers.declarations = s[25];
      buffers.references = s[26];
      buffers.programCode = s[18];
      buffers.parts = {kiltrum::ScreenPart{}};
      buffers.isDoubleWordDevice = &kiltrum::compiler::IsDoubleWordDevicePob;
      const std::array<uint32_t, 7> directory{};
      ASSERT_EQ(kiltrum::MakeScreenDevicesPob(project.session, buffers, directory), 0)
          << std::string(project.session.log.text());

      // Reference count (none listed), then the event table with the program's read of D300
      // as the screen's first device, then the cyclic table with D100 and D101.
      const plat::Endian e = model == 650 ? plat::Endian::Little : plat::Endian::Big;
      plat::ByteReader in(buffers.declarations, plat::Endian::Little);
      EXPECT_EQ(in.u16(), 0);
      auto table = [&](size_t records, uint16_t firstIndex) {
        ASSERT_EQ(in.u32(), 20 * records);
        const uint32_t data = in.u32();
        for (size_t r = 0; r < records; ++r) {
          auto rec = in.view(20);
          ASSERT_EQ(rec.size(), 20u);
          EXPECT_EQ(plat::LoadU16(rec.data(), e), 0x1234);
          EXPECT_EQ(plat::LoadU16(rec.data() + 2, e), 0);
          EXPECT_EQ(plat::LoadU16(rec.data() + 4, e), 0xFFFF);
          EXPECT_EQ(plat::LoadU16(rec.data() + 6, e), firstIndex + r);
          EXPECT_EQ(plat::LoadU16(rec.data() + 18, e), 0xAAAA);
        }
        in.skip(data);
      };
      table(1, 0xC000);
      table(2, 0xC001);
      EXPECT_EQ(in.u32(), 0u);  // no second table
      EXPECT_EQ(in.u32(), 0u);
      EXPECT_EQ(in.remaining(), 0u);

      // The program's device word now carries the device's index.
      EXPECT_EQ(plat::LoadU16(s[18].data() + 12, e), 0x0200);
      EXPECT_EQ(plat::LoadU16(s[18].data() + 16, e), 0xC000);

      auto list = kiltrum::DecodeDeviceListRecords(buffers.references);
      ASSERT_TRUE(list);
      ASSERT_EQ(list->size(), 2u);
      EXPECT_EQ((*list)[0].device, family.read);
      EXPECT_EQ((*list)[0].update, 'E');
      EXPECT_EQ((*list)[0].pointCount, 1);
      EXPECT_EQ((*list)[1].device, family.cyclic);
      EXPECT_EQ((*list)[1].update, 'C');
      EXPECT_EQ((*list)[1].pointCount, 2);
    }
  }
}

}  // namespace
