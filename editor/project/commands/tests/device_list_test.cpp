// The device list file reader and the text operations of the device editor.
#include "editor/project/commands/device_list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/common/tests/ui_fixture.h"

namespace {

// Read puts text on disk and parses it into the one list that the constructor sets up and the
// destructor frees. LinesAndLimits reads several files into that same list, so an accepted read
// has to start its count afresh: a one-line file gives 1 even after earlier reads.
class DeviceListRead : public HeadlessTest {
 protected:
  DeviceListRead() { InitDeviceList(list); }
  ~DeviceListRead() override { FreeDeviceList(list); }

  // Binary mode keeps the \r\n endings as written. The stream is a temporary, destroyed at the end
  // of its statement, so the text is flushed and the file closed before the reader opens it.
  int Read(const std::string& text) {
    std::filesystem::create_directories(QX_TEST_TMP);
    path = std::string(QX_TEST_TMP) + "/devices.PLC";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return ReadDeviceListFile(list, path);
  }
  // Turns the char array into a string so that EXPECT_EQ compares the text and not two pointers.
  std::string Field(const char* f) const { return f; }

  DEV_LIST99 list{};
  std::string path;
};

TEST_F(DeviceListRead, BuildLinesFillEveryField) {
  // Lines ahead of the header and blank lines after it are skipped. The number before "=" is read
  // as decimal despite its leading zeros: 000012 gives 12, not octal 10.
  ASSERT_EQ(Read("ignored\r\n[PLC DEVICE]\r\n\r\n000001=MAIN, PUMP1, RUN, 00~M0100, W, E, 1\r\n"
                 "000012=SETTING, , LIMIT, 00~D0200, R, C, 3\r\n"),
            1);
  ASSERT_EQ(list.count, 2u);
  const DEV_ENTRY& a = list.entries[0];
  EXPECT_EQ(a.zero, 0);
  EXPECT_EQ(a.lineNumber, 1u);
  EXPECT_EQ(Field(a.screen), "MAIN");
  EXPECT_EQ(Field(a.part), "PUMP1");
  EXPECT_EQ(Field(a.control), "RUN");
  EXPECT_EQ(Field(a.originalDevice), "00~M0100");
  EXPECT_EQ(Field(a.newDevice), "00~M0100");
  EXPECT_EQ(a.access, 1);
  EXPECT_EQ(a.update, 0);
  EXPECT_EQ(a.pointCount, 1);
  const DEV_ENTRY& b = list.entries[1];
  EXPECT_EQ(b.lineNumber, 12u);
  // A lone blank between two commas stands for an empty field; two commas side by side fail the
  // read, as LinesAndLimits shows.
  EXPECT_EQ(Field(b.part), "");
  EXPECT_EQ(b.access, 0);
  EXPECT_EQ(b.update, 1);
  EXPECT_EQ(b.pointCount, 3);
  EXPECT_TRUE(ui.boxes.shown().empty());
}

// A file without the header is a valid, empty list, while one bad line fails the whole read. The
// header matches in either case and may have text after it. A device may have 22 characters; 23
// are refused.
TEST_F(DeviceListRead, LinesAndLimits) {
  struct Case {
    const char* text;
    int result;
    uint32_t count;
  } cases[] = {
      {"", 1, 0},
      {"no header at all\r\n1=A, , C, D0, R, E, 1\r\n", 1, 0},
      {"[PLC DEVICE]\r\n", 1, 0},
      {"[plc device] written by hand\r\n1=A, , C, D0, R, E, 1\r\n", 1, 1},
      {"[PLC DEVICE]\r\n1=A,, C, D0, R, E, 1\r\n", 0, 0},              // nothing between two commas
      {"[PLC DEVICE]\r\n1=A, , C, D0, R, E, 1, 9\r\n", 0, 0},          // a ninth field
      {"[PLC DEVICE]\r\n1=ABCDEFGHI, , C, D0, R, E, 1\r\n", 0, 0},     // screen of 9
      {"[PLC DEVICE]\r\n1=A, , C, 1234567890123456789012, R, E, 1\r\n", 1, 1},
      {"[PLC DEVICE]\r\n1=A, , C, 12345678901234567890123, R, E, 1\r\n", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.text), c.result) << c.text;
    // After a failed read the count is left unchecked, so nothing here settles what the list then
    // holds.
    if (c.result) {
      EXPECT_EQ(list.count, c.count) << c.text;
    }
  }
  EXPECT_TRUE(ui.boxes.shown().empty());
}

TEST_F(DeviceListRead, AccessAndRefreshByFirstCharacter) {
  ASSERT_EQ(Read("[PLC DEVICE]\r\n1=A, , C, D0, read, event, 1\r\n2=A, , C, D0, rx, e, 1\r\n"
                 "3=A, , C, D0, Write, Cyclic, 70000\r\n"),
            1);
  EXPECT_EQ(list.entries[0].access, 0);
  EXPECT_EQ(list.entries[0].update, 0);
  EXPECT_EQ(list.entries[1].access, 0);
  EXPECT_EQ(list.entries[2].access, 1);
  EXPECT_EQ(list.entries[2].update, 1);
  // The point count is kept in 16 bits and wraps without failing the read: 70000 - 65536 = 4464.
  EXPECT_EQ(list.entries[2].pointCount, static_cast<uint16_t>(70000));
}

TEST_F(DeviceListRead, CapacityIsExactly8192) {
  std::string text = "[PLC DEVICE]\r\n";
  for (int i = 0; i < 8192; ++i) text += std::to_string(i) + "=S, , C, D" + std::to_string(i) + ", R, C, 1\r\n";
  EXPECT_EQ(Read(text), 1);
  EXPECT_EQ(list.count, 8192u);
  // One line past the 8192 entries makes the read return 0; the surplus is not dropped quietly.
  EXPECT_EQ(Read(text + "8192=S, , C, D1, R, C, 1\r\n"), 0);
}

TEST_F(DeviceListRead, MissingFileFailsSilentlyAndNoArrayFails) {
  EXPECT_EQ(ReadDeviceListFile(list, std::string(QX_TEST_TMP) + "/none.PLC"), 0);
  EXPECT_TRUE(ui.boxes.shown().empty());
  DEV_LIST99 empty{};
  // Leaves a valid file at path, so the 0 below comes from the list that never went through
  // InitDeviceList.
  Read("[PLC DEVICE]\r\n");
  EXPECT_EQ(ReadDeviceListFile(empty, path), 0);
}

// Radix 0 counts in octal, 1 in decimal and 2 in hexadecimal. Only the number at the end changes,
// padded to its old width, sign included: 0010 - 20 gives -010. It grows on a carry, and below
// zero octal and hexadecimal wrap at 32 bits. Without a final number the call returns false and
// leaves the text alone.
TEST(DeviceText, Addition) {
  struct Case {
    const char* device;
    int radix;
    int value;
    const char* result;
  } cases[] = {
      {"D0099", 1, 1, "D0100"},   {"D9999", 1, 1, "D10000"},  {"R0099", 2, 1, "R009A"},
      {"D0099", 2, 1, "D009A"},   {"X17", 0, 1, "X20"},       {"D0010", 1, -20, "D-010"},
      {"00~M0100", 1, 10, "00~M0110"}, {"MAIN", 1, 5, "MAIN"}, {"X7", 0, -8, "X37777777777"},
      {"R0", 2, -1, "RFFFFFFFF"},
  };
  for (const Case& c : cases) {
    std::string d = c.device;
    EXPECT_EQ(AddToDevice(d, c.radix, c.value), std::string(c.device) != "MAIN") << c.device;
    EXPECT_EQ(d, c.result) << c.device << " radix " << c.radix;
  }
  // 22 characters ending in 9: the carry to 10 would make 23, so the result is cut back to the
  // limit.
  std::string longest(21, 'A');
  longest += "9";
  ASSERT_TRUE(AddToDevice(longest, 1, 1));
  EXPECT_EQ(longest.size(), kDeviceNameMax);
}

TEST(DeviceText, ReplaceFirstOccurrenceCutTo22) {
  std::string d = "D0100";
  EXPECT_TRUE(ReplaceInDevice(d, "D", "DM"));
  EXPECT_EQ(d, "DM0100");
  d = "D0100";
  EXPECT_FALSE(ReplaceInDevice(d, "M", "X"));
  EXPECT_EQ(d, "D0100");
  d = "00~D0100";
  // 3 + 17 + 4 characters make 24, so the last two zeros are cut off and the call still returns
  // true.
  EXPECT_TRUE(ReplaceInDevice(d, "D", "DDDDDDDDDDDDDDDDD"));
  EXPECT_EQ(d, "00~DDDDDDDDDDDDDDDDD01");
}

// The second argument picks the filter: 0 passes the entry, 1 tests the screen, 2 screen and part,
// 3 the device, 4 screen and device. Matching is by case-sensitive substring. The new device holds
// "MAIN" so that filter 3 must fail unless it wrongly looks there.
TEST(DeviceText, SqueezeLooksAtTheDeviceAsRead) {
  DEV_ENTRY e{};
  SetEntryText(e.screen, "MAIN");
  SetEntryText(e.part, "PUMP1");
  SetEntryText(e.originalDevice, "D0100");
  SetEntryText(e.newDevice, "MAIN0100");
  EXPECT_TRUE(PassesSqueeze(e, 0, "", "", ""));
  EXPECT_TRUE(PassesSqueeze(e, 1, "AI", "", ""));
  EXPECT_FALSE(PassesSqueeze(e, 1, "main", "", ""));
  EXPECT_TRUE(PassesSqueeze(e, 2, "MAIN", "PUMP", ""));
  EXPECT_FALSE(PassesSqueeze(e, 2, "MAIN", "FLOW", ""));
  EXPECT_FALSE(PassesSqueeze(e, 3, "", "", "MAIN"));
  EXPECT_TRUE(PassesSqueeze(e, 4, "MAIN", "", "D01"));
  // A name in the code page is matched letter by letter: "A" is not found in the second byte
  // of ア (83 41), nor "\\" in that of 表 (95 5C).
  SetEntryText(e.screen, "\x83\x41\x95\x5C");
  EXPECT_FALSE(PassesSqueeze(e, 1, "A", "", ""));
  EXPECT_FALSE(PassesSqueeze(e, 1, "\\", "", ""));
  EXPECT_TRUE(PassesSqueeze(e, 1, "\x95\x5C", "", ""));
}

}  // namespace
