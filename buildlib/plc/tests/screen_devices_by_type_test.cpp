// Whole screens through MakeScreenDevicesPob for each PLC type of these families: the type's row
// in the driver tables checks the name, builds the frames and emits the records.
#include <gtest/gtest.h>

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/tests/declaration_fixture.h"

namespace kiltrum {
namespace {

struct Case {
  const char* code;
  const char* station;
  const char* name;   // as the user writes it; the checker normalises it
  const char* frame;  // the event read frame of one point, length word included
};

// One read point per type, on a big-endian panel.
const Case kCases[] = {
    {"FD", "00", "D100", "00 16 1B 58 30 30 00 00 00 00 00 00 01 38 64 00 00 01 17 00 00 00 00 80"},
    {"40", "01", "D100", "00 19 3A 30 31 30 39 46 46 46 46 30 30 30 30 30 43 30 31 30 30 30 31 82 82 0D 0A"},
    {"41", "01", "TR5", "00 15 3A 30 30 30 31 30 30 30 42 30 34 30 35 30 30 30 34 30 30 0D 0A"},
    {"42", "01", "D100", "00 15 3A 3A 30 31 3F 31 52 44 30 43 30 31 30 30 30 30 30 31 86 86 0D"},
    {"43", "00", "D100", "00 0D 7E 0B FF FF 00 00 0C 00 01 01 00 85 85"},
    {"44", "01", "D100", "00 19 3A 30 31 30 39 46 46 46 46 30 30 30 30 30 43 30 31 30 30 30 31 82 82 0D 0A"},
    {"60", "01", "R5", "00 1B 02 30 30 31 46 46 46 46 30 30 30 30 34 30 30 32 30 30 30 30 30 30 30 31 82 82 0D"},
    {"61", "00", "R5", "00 19 02 30 46 46 46 46 30 30 30 30 34 30 30 32 30 30 30 30 30 30 30 31 82 82 0D"},
    {"E2", "01", "D100", "00 09 21 01 40 01 01 00 01 17 89"},
    {"E3", "01", "D100", "00 08 01 03 01 00 00 01 8A 8A"},
    {"EA", "01", "V100", "00 09 21 01 40 01 00 40 01 17 89"},
    {"64", "00", "DW100", "00 0C 72 20 00 06 12 00 20 00 00 00 01 20"},
    {"5F", "01", "D1", "00 08 01 03 00 01 00 01 8A 8A"},
    {"E6", "01", "TCN600", "00 16 21 01 30 31 30 31 30 30 30 31 30 30 30 32 30 31 17 89 02 01 80 01"},
    {"12", "00", "D100", "00 0B 02 30 31 30 43 38 30 32 03 82 82"},
    {"70", "01", "DT100", "00 14 25 30 31 23 52 44 44 30 30 31 30 30 30 30 31 30 30 83 83 0D"},
    {"71", "00", "TM1", "00 18 24 46 46 46 46 46 46 52 4C 54 4D 30 30 30 31 30 30 31 83 83 23 30 31 0D"},
    {"15", "00", "D1", "00 0A A4 07 00 FF 02 02 40 08 02 82"},
    {"21", "01", "D100", "00 22 40 30 31 46 41 30 30 30 30 30 46 43 30 30 30 31 30 31 38 32 30 30 36 34 30 30 30 30 30 31 83 83 2A 0D"},
    {"24", "01", "D100", "00 22 40 30 31 46 41 30 30 30 30 30 46 43 30 30 30 31 30 31 38 32 30 30 36 34 30 30 30 30 30 31 83 83 2A 0D"},
};

TEST(ScreenDevicesByType, EveryTypeBuildsItsTables) {
  for (const Case& c : kCases) {
    test::ProjectFixture project(std::string(QX_TEST_TMP "/bytype") + c.code, 450, c.code);
    BuildSession session;
    session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    session.screenName = "MAIN";
    ScreenDeviceBuffers buffers;
    std::vector<uint8_t> program(16, 0), controls(16, 0);
    buffers.programCode = program;
    buffers.controlData = controls;
    buffers.declarations = test::EncodeDeclarations({
        {0x1234, 0xFFFF, 0xFFFF, {{c.station, c.name, 10, 1, 0x01, {}}, {c.station, c.name, 20, 1, 0x81, {}}}},
    });
    buffers.references = test::EncodeReferences({});
    std::vector<uint32_t> sections = {0, 0, 100, 0, 200, 300};
    EXPECT_EQ(MakeScreenDevicesPob(session, buffers, sections), 0) << c.code;
    EXPECT_EQ(std::string(session.log.text()), "") << c.code;
    // The event read and the cyclic read of the same point make the same frame.
    const std::string out = plat::Hex(buffers.declarations, true);
    const size_t first = out.find(c.frame);
    EXPECT_NE(first, std::string::npos) << c.code << ": " << out;
    if (first != std::string::npos) {
      EXPECT_NE(out.find(c.frame, first + 1), std::string::npos) << c.code << ": " << out;
    }
    BufFree(session.log);
  }
}

}  // namespace
}  // namespace kiltrum
