// Whole screens through MakeScreenDevicesPob for the families of types 1, 4, 5, 8, 9, 13, 15, 19,
// 20, 21, 24, 35, 43, 48, 50, 51 and 55: the name as the user writes it passes the type's
// checker in the collector, and an event read and a cyclic read of it make the same request.
#include <gtest/gtest.h>

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/plc_type_table.h"
#include "buildlib/plc/tests/declaration_fixture.h"

namespace kiltrum {
namespace {

struct Case {
  const char* code;
  const char* station;  // as the compiler stores it
  const char* name;
  std::string body;  // the request behind its length word
};

const Case kCases[] = {
    {"A0", "05", "D5", std::string("(A05DR0005,01&\x81\x81)\r")},
    {"A1", "01", "D1", std::string("(A01DRD0001 ,01&\x81\x81)\r")},
    {"B0", "1F", "g10", std::string("(01001FRDg0001001\x82\x82)\r")},
    {"30", "01", "B10", std::string("::01?0MRGB0010B0010\x86\x86\r")},
    {"BF", "5E", "1234", std::string("\x02\x7E\x20\x20" "1234\x85\x85\x03")},
    {"D0", "01", "N7:5", std::string("\x10\x02\x01\x00\x0F\x00\x00\x00\xA2\x02\x07\x89\x05\x00\x10\x03\x80", 17)},
    {"FF", "02", "MW2",
     std::string("\x68\x1B\x1B\x68\x02\x00\x6C\x32\x01\x03\x00\xA1\xA1\x00\x0E\x00\x00\x04\x01\x12\x0A\x10"
                 "\x02\x00\x02\x00\x00\x83\x00\x00\x10\x8B\x16", 33)},
    {"F0", "01", "C5", std::string("\x01\x03\x00\x05\x00\x01\x8A\x8A", 8)},
    {"C0", "01", "D10", std::string("::01?1RDRD00100010\x86\x86\r")},
    {"C3", "01", "D10", std::string("::01?11RDRD00100010\x86\x86\r")},
    {"C2", "01", "4000", std::string("::01?1RDR004000004000\x86\x86\r")},
    {"80", "0A", "12W", std::string("\x02" "0AF0XRS,0012W,01\x03\x84\x84\r\n")},
    {"81", "0A", "12W", std::string("\x02" "0AF0XRS,012W,1\x03\x84\x84\r\n")},
    {"90", "01", "D1", std::string("\x02" "01011WRDD00001,01\x82\x82\x03\r")},
    {"94", "01", "D1", std::string("\x02" "01010WRDD00001,01\x03\r")},
    {"50", "F7", "40001", std::string(":F70300000001\x87\x87\r\n")},
    {"51", "F7", "40001", std::string("\xF7\x03\x00\x00\x00\x01\x8A\x8A", 8)},
};

// The length word in front of each request is written in the panel's byte order; the request
// itself is the same on both panel families.
TEST(FamilyScreenTables, EventAndCyclicReadsMakeTheSameRequest) {
  for (const uint32_t model : {450u, 650u}) {
    SCOPED_TRACE(model);
    for (const Case& c : kCases) {
      test::ProjectFixture project(std::string(QX_TEST_TMP "/screen") + c.code, model, c.code);
      BuildSession session;
      session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      session.screenName = "MAIN";
      ScreenDeviceBuffers buffers;
      buffers.declarations = test::EncodeDeclarations(
          {{0x1234, 0xFFFF, 0xFFFF,
            {{c.station, c.name, 10, 1, 0x01, {}}, {c.station, c.name, 20, 1, 0x81, {}}}}});
      buffers.references = test::EncodeReferences({});
      std::vector<uint32_t> sections = {0, 0, 0, 0, 0, 0};
      EXPECT_EQ(MakeScreenDevicesPob(session, buffers, sections), 0) << c.code;
      EXPECT_EQ(std::string(session.log.text()), "") << c.code;
      plat::ByteWriter frame(model == 650u ? plat::Endian::Little : plat::Endian::Big);
      frame.u16(uint16_t(c.body.size()));
      frame.bytes({reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size()});
      const std::string expected = plat::Hex(frame.take(), true);
      const std::string out = plat::Hex(buffers.declarations, true);
      const size_t first = out.find(expected);
      ASSERT_NE(first, std::string::npos) << c.code << ": " << out;
      EXPECT_NE(out.find(expected, first + 1), std::string::npos) << c.code << ": " << out;
      BufFree(session.log);
    }
  }
}

TEST(FamilyScreenTables, NoTypeIsWithoutRoutines) {
  for (int type = 0; type < kPlcTypeCount; ++type) {
    EXPECT_NE(kPlcTypes[type].create, nullptr) << type;
    EXPECT_NE(kPlcTypes[type].check, nullptr) << type;
  }
}

}  // namespace
}  // namespace kiltrum
