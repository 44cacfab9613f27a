#pragma once
// A screen's device tables without the collector: points built in code, run through a family's
// check routine, builders or create routine, with the frames shown as hex.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/plc_routines.h"
#include "buildlib/plc/plc_type.h"
#include "platform/base/bytes.h"

namespace kiltrum::test {

// A name case: the input and its normal form, or null when the name is refused.
struct NameCase {
  const char* in;
  const char* out;
};

// Runs every case through the check routine and expects the normal form to be accepted again
// unchanged.
inline void ExpectNames(const BuildSession& session, CheckRoutine check,
                        std::initializer_list<NameCase> cases) {
  for (const NameCase& c : cases) {
    char name[32] = {};
    std::strncpy(name, c.in, 16);
    int16_t r = check(session, name);
    if (!c.out) {
      EXPECT_EQ(r, -1) << c.in << " should be refused";
      continue;
    }
    EXPECT_EQ(r, 0) << c.in;
    EXPECT_STREQ(name, c.out) << c.in;
    EXPECT_EQ(check(session, name), 0) << "normal form accepted again: " << c.out;
    EXPECT_STREQ(name, c.out);
  }
}

// A declaration and the frames one create pass makes of it, as spaced hex.
struct FrameCase {
  const char* name;
  uint16_t count;
  uint8_t flags;
  std::string hex;
};

// A declaration and the device that its range error (EL062) names, or null when it is accepted.
struct LimitCase {
  const char* name;
  uint16_t count;
  uint8_t flags;
  const char* failing;
};

class FamilyTest : public testing::Test {
 protected:
  explicit FamilyTest(const char* code, uint32_t model = 450)
      : project(std::string(QX_TEST_TMP "/fam") + code, model, code), tables(session) {
    session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    session.screenName = "MAIN";
    GetPlcType(session);
    tables.cyclicItems = &cyclic;
  }
  ~FamilyTest() override { BufFree(session.log); }

  void SetCode(const char* code) {
    project.code = code;
    project.proj.head.options[0] = project.code.c_str();
    GetPlcType(session);
  }
  void LittleEndian() { project.proj.ext.panelModel = 650; }

  // A point of station st; flags: bit 0 read, bit 7 cyclic.
  static DeviceItem Item(const char* name, uint16_t sequence, uint8_t flags,
                         const char* st = "01") {
    DeviceItem it;
    it.GroupKind = kGroupFirst;
    it.PartIndex = 0xFFFF;
    it.ControlIndex = 0xFFFF;
    it.Flags = flags;
    it.Sequence = sequence;
    it.Station[0] = st[0];
    it.Station[1] = st[1];
    it.SetName(name);
    return it;
  }
  // The k points of one event declaration.
  static std::vector<DeviceItem> Declaration(const char* name, uint16_t count, uint8_t flags,
                                             const char* st = "01") {
    std::vector<DeviceItem> out;
    for (uint16_t k = 1; k <= count; ++k) out.push_back(Item(name, k, flags, st));
    return out;
  }
  // Cyclic read points, one per name.
  static std::vector<DeviceItem> Cyclic(std::initializer_list<const char*> names,
                                        const char* st = "01") {
    std::vector<DeviceItem> out;
    for (const char* n : names) out.push_back(Item(n, 1, 0x81, st));
    return out;
  }

  using Builder = int32_t (*)(DeviceTables&, std::span<DeviceItem>, uint8_t*, uint32_t);
  // The frames a builder writes, as spaced hex; "overflow" when it fails.
  std::string Frames(Builder builder, std::vector<DeviceItem>& items) {
    std::vector<uint8_t> buffer(items.size() * 40);
    int32_t n = builder(tables, items, buffer.data(), uint32_t(buffer.size()));
    if (n < 0) return "overflow";
    return plat::Hex({buffer.data(), size_t(n)}, true);
  }
  // The frames of one create pass: the first table's data behind its records and the second's.
  std::string CreatedFrames(CreateRoutine create, uint16_t kind, std::vector<DeviceItem>& items) {
    if (create(tables, kind, items) != 0) return "failed";
    return TableFrames(tables.firstTable, session.IsPacModel() ? 18 : 20);
  }
  // The frames of one event declaration of count points, as one create pass makes them.
  std::string One(CreateRoutine create, const char* name, uint16_t count, uint8_t flags,
                  const char* st = "01") {
    std::vector<DeviceItem> items = Declaration(name, count, flags, st);
    return CreatedFrames(create, 0, items);
  }
  // Expects each declaration's frames.
  void ExpectFrames(CreateRoutine create, std::span<const FrameCase> cases, const char* st = "01") {
    for (const FrameCase& c : cases) EXPECT_EQ(One(create, c.name, c.count, c.flags, st), c.hex) << c.name;
  }
  // Runs each declaration through its own create pass and expects an empty log, or the range
  // error of the failing device alone.
  void ExpectLimits(CreateRoutine create, std::span<const LimitCase> cases, const char* st = "01") {
    for (const LimitCase& c : cases) {
      BufFree(session.log);
      One(create, c.name, c.count, c.flags, st);
      if (!c.failing)
        EXPECT_EQ(Log(), "") << c.name << " x" << c.count;
      else
        EXPECT_EQ(Log(), std::string("Screen [MAIN] : continuous figure of device[") + c.failing +
                             "] is out of range.(EL062)\n")
            << c.name << " x" << c.count;
    }
  }
  static std::string TableFrames(const plat::Bytes& table, size_t recordSize) {
    uint32_t records = plat::LoadU32(table.data(), plat::Endian::Little);
    uint32_t data = plat::LoadU32(table.data() + 4, plat::Endian::Little);
    (void)recordSize;
    return plat::Hex({table.data() + 8 + records, data}, true);
  }
  std::string Log() const { return std::string(session.log.text()); }

  ProjectFixture project;
  BuildSession session;
  DeviceTables tables;
  std::vector<DeviceItem> cyclic;
};

// Frame bytes written as text where the frame is ASCII: every character as its hex byte.
inline std::string HexText(const std::string& text) {
  return plat::Hex({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
}

}  // namespace kiltrum::test
