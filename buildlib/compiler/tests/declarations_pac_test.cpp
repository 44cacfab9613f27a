// Variables, declarations, PLC devices and memory tables of the first-generation compiler.
#include <cstring>

#include "buildlib/compiler/tests/compiler_pac_fixture.h"

namespace kiltrum::compiler::testing_pac {
namespace {

// The lines under test sit inside a CONF block, so the first of them is reported as Line[2] and a
// second declaration as Line[3]. A conflict names the class the variable already has, not the one
// being declared: STATIC followed by GLOBAL gives EC013, the static message.
TEST_F(PacCompilerTest, VariableClassesAndTheirConflicts) {
  struct Case {
    std::string lines;
    std::string log;
  };
  // An array must be used with as many indexes as it was declared with: B%(9, 4) has two, so B%(1)
  // is refused where it is used. A size given by a variable, as in B%(N%), is refused too, and so
  // is a name of 21 characters before its suffix.
  const Case cases[] = {
      {"STATIC A%\r\nGLOBAL A%\r\n",
       "Screen[SCR1].Parts[] Line[3] : Already defined as a static variable.(EC013)\nA\n"},
      {"GLOBAL A%\r\nBACKUP A%\r\n",
       "Screen[SCR1].Parts[] Line[3] : Already defined as a global variable.(EC011)\nA\n"},
      {"BACKUP A%\r\nSTATIC A%\r\n",
       "Screen[SCR1].Parts[] Line[3] : Already defined as a backup variable.(EC012)\nA\n"},
      {"DIM B%(9, 4)\r\nB%(1) = 1\r\n",
       "Screen[SCR1].Parts[] Line[3] : The dimensions are different from it's declaration.(EC019)\nB\n"},
      {"DIM B%\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid array declaration.(EC020)\n"},
      {"STRING S$\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\nSTRING\n"},
      {"GLOBAL B%(N%)\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid argument.(EC102)\n"},
      {"X = MTBL\r\n", ""},  // no memory-table name without its station prefix
      {"GLOBAL " + std::string(21, 'V') + "%\r\n",
       "Screen[SCR1].Parts[] Line[2] : Name too long(EC008)\n" + std::string(21, 'V') + "\n"},
  };
  for (const Case& c : cases) {
    std::string log;
    Conf(c.lines, &log);
    EXPECT_EQ(log, c.log) << c.lines;
  }
}

TEST_F(PacCompilerTest, DeclarationTableAndLocalMemory) {
  struct Case {
    const char* lines;
    const char* table;
    uint32_t memory;
  };
  // The table stores element counts, so the bounds 9 and 4 become 000A and 0005, and the
  // undeclared X(3) gets eleven elements (000B). The memory figures fit 8 bytes plus 2 per
  // dimension plus the data, where a string takes its length plus 2: B% needs 12 + 50 * 4 = 212,
  // and T$ needs 10 + 2 * (8 + 2) = 30.
  const Case cases[] = {
      {"DIM B%(9, 4)\r\n", "1001 0000 0002 000A 0005", 212},
      {"STRING S$ * 40\r\n", "1004 0000 0028", 50},
      {"X(3) = 1\r\n", "1003 0000 0001 000B", 54},
      {"A@ = PRN\r\n", "1006 0000", 12},
      {"DIM T$(1) \r\nSTRING T$(1) * 8\r\n", "1005 0000 0008 0001 0002", 30},
  };
  for (const Case& c : cases) {
    Start();
    CompiledPac p = Compile("CONF\r\n" + std::string(c.lines) + "END CONF\r\n");
    EXPECT_EQ(p.log, "") << c.lines;
    // The first word of the image is the offset of the declaration table. The comparison below
    // runs from there to the end of the image, so the table must come last and close with the word
    // 0001.
    const uint16_t decl = Be16(p.image, 0);
    EXPECT_EQ(HexOf(p.image, decl), Packed(c.table) + "0001") << c.lines;
    uint32_t area = 0, total = 0;
    compiler->EndCompilerPac(area, total);
    EXPECT_EQ(area, c.memory) << c.lines;
  }
}

TEST_F(PacCompilerTest, UndeclaredNamesAreGlobalInTheGlobalScreensOwnProgram) {
  Start("GLOBAL", true);
  CompiledPac g = Compile("CONF\r\nA% = 1\r\nEND CONF\r\n", "", "GLOBAL");
  // Bit 15 of the variable number marks a global: the same assignment stores into 8000 here and
  // into 0000 in the ordinary screen's program below. The comparison starts at byte 6, where the
  // block's code begins.
  EXPECT_EQ(HexOf(g.image, 6, 20), Packed("2000 00000001 2003 8000 2006 2004"));
  Start();
  CompiledPac l = Compile("EVNT\r\nA% = 1\r\nEND EVNT\r\n");
  EXPECT_EQ(HexOf(l.image, 6, 20), Packed("2000 00000001 2003 0000 2006 2004"));
}

TEST_F(PacCompilerTest, FieldTablesAndTheirSizeLimit) {
  Start();
  // The string's 65532 bytes and the integer's 4 make 65536, the largest size accepted. In the
  // 16-bit size word that becomes 0000, so a reader of the table can't take zero to mean an empty
  // field; the next word gives the two members.
  CompiledPac c = Compile("CONF\r\nFIELD 1\r\nSTATIC A$ * 65532\r\nSTATIC B%\r\nEND FIELD\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "");
  const uint16_t decl = Be16(c.image, 0);
  // The size of exactly 64 Kbytes is stored in 16 bits.
  EXPECT_EQ(HexOf(c.image, decl), Packed("1008 0001 0000 0000 0002 8000 8000 0001"));
  c = CompileOwn("CONF\r\nFIELD 1\r\nSTATIC A$ * 65533\r\nSTATIC B%\r\nEND FIELD\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[5] : FIELD size exceeds [64 Kbyte].(EC103)\n");
  // A field number with a fraction is refused at the FIELD line, and the END FIELD after it must
  // not add a second message.
  c = CompileOwn("CONF\r\nFIELD 1.5\r\nEND FIELD\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[2] : Invalid field declaration.(EC024)\n");
}

TEST_F(PacCompilerTest, GlobalVariableDeclarations) {
  std::vector<GlobalVariableRecord> records(2);
  records[0].typeByte = 0x40;  // integer, with the global bit that is cleared
  records[0].number = 0x8000;
  records[1].typeByte = 6;     // string array
  records[1].stringLength = 10;
  records[1].dimCount = 1;
  records[1].dims[0] = 3;
  records[1].number = 0x8001;
  uint32_t size = 0;
  Start();
  EXPECT_EQ(compiler->CompileGlobalVariablesPac(records, size), 0);
  // The call changes the caller's records: the type byte comes back without the global bit.
  EXPECT_EQ(records[0].typeByte, 0);
  // The dimension of a record is already an element count, so 3 is written as 0003, not raised by
  // one as a bound in a DIM line is.
  EXPECT_EQ(HexOf(compiler->globalVariableArea), Packed("1000 8000 1005 8001 000A 0001 0003 0001"));
  // The array takes 10 + (10 + 2) * 3 = 46 bytes, the integer 12, and 2 more are added once, which
  // makes 60.
  EXPECT_EQ(size, 10u + (10 + 2) * 3 + 2 + 12);

  // Declarations that would fill the 20,000-byte area are refused whole.
  std::vector<GlobalVariableRecord> many(5000);
  // The area still holds the two declarations from above. It is emptied first so that finding it
  // empty after the refused call proves that nothing was written. A plain variable takes 4 bytes,
  // as 1000 8000 did, so 5000 of them reach 20,000.
  compiler->globalVariableArea.clear();
  EXPECT_EQ(compiler->CompileGlobalVariablesPac(many, size), -1);
  EXPECT_TRUE(compiler->globalVariableArea.empty());
  EXPECT_NE(std::string(session.log.text()).find("Z-BASIC description exceeds limit.(EC100)\n"),
            std::string::npos);
}

// Every field of the variable table's records, for a declaration of each kind: the type and class
// byte, the string length (only string variables have one: 20 unless declared), the dimensions,
// the part's name and the position of every use.
TEST_F(PacCompilerTest, VariableTableRecordsOfEachKind) {
  Start();
  // In each assignment the right side is compiled first, so the first position belongs to the
  // value read and the second to the target. G! = G! takes 14 bytes from byte 6: its operands are
  // at 8 and 14, and the next statement's first operand is at 22.
  const CompiledPac c = Compile(
      "CONF\r\n"
      "GLOBAL G!, H@, K$ * 5, L$, U%\r\n"
      "BACKUP B%(3)\r\n"
      "STATIC S%, T$(2) * 7, R$\r\n"
      "G! = G!\r\n"         // uses at 8 and 14
      "H@ = H@\r\n"         // 22, 28
      "K$ = K$\r\n"         // 36, 42
      "L$ = L$\r\n"         // 50, 56
      "B%(1) = B%(1)\r\n"   // index, then the variable: 70, 82
      "S% = S%\r\n"         // 90, 96
      "T$(1) = T$(1)\r\n"   // 110, 122
      "R$ = R$\r\n"         // 130, 136
      "END CONF\r\n",
      "P1");
  ASSERT_EQ(c.log, "");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  struct Row {
    const char* name;
    uint8_t type;
    uint16_t length, dimCount, dim0;
    uint32_t first, second;
  } rows[] = {
      {"G", 0x41, 0, 0, 0, 8, 14},   {"H", 0x43, 0, 0, 0, 22, 28},   {"K", 0x42, 5, 0, 0, 36, 42},
      {"L", 0x42, 20, 0, 0, 50, 56}, {"B", 0x84, 0, 1, 4, 70, 82},   {"S", 0x00, 0, 0, 0, 90, 96},
      {"T", 0x06, 7, 1, 3, 110, 122}, {"R", 0x02, 20, 0, 0, 130, 136},
  };
  const plat::Bytes& vars = compiler->tables[kTableVariables];
  // A record has 58 fixed bytes and then 4 for each use. Each variable in the rows is used exactly
  // twice, which is why one size serves them all; a row with another number of uses would need its
  // own size.
  constexpr size_t kRecord = 58 + 2 * 4;
  ASSERT_EQ(vars.size(), 2 + std::size(rows) * kRecord);  // U% has no use and no record
  EXPECT_EQ(Le16(vars, 0), std::size(rows));
  size_t at = 2;
  for (const Row& r : rows) {
    // The expected record starts as zeros, so unused dimension slots and the padding of both names
    // are compared too. Setting single bytes is enough because the values are little-endian and
    // below 256.
    plat::Bytes expected(kRecord, 0);
    expected[0] = uint8_t(r.name[0]);
    expected[21] = r.type;
    expected[22] = uint8_t(r.length);
    expected[24] = uint8_t(r.dimCount);
    expected[26] = uint8_t(r.dim0);
    expected[46] = 'P';
    expected[47] = '1';
    expected[56] = 2;
    expected[58] = uint8_t(r.first);
    expected[62] = uint8_t(r.second);
    EXPECT_EQ(HexOf(vars, at, at + kRecord), HexOf(expected)) << r.name;
    at += kRecord;
  }
}

// ---- Devices.

TEST_F(PacCompilerTest, DevicesReadTwiceShareOneRecord) {
  Start("SCR1", false, 9);
  CompiledPac c = Compile("CONF\r\nA% = 01~D100 + 01~D100\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "");
  // Both reads of 01~D100 use the device number C000. The sum is then stored in the local variable
  // 0000.
  EXPECT_EQ(c.Conf(), Packed("2003 C000 2005 2003 C000 2005 3000 2003 0000 2006 2004"));
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  EXPECT_EQ(total, 8u);
  // This table is little-endian, unlike the image, so C000 appears as 00C0. It has one record per
  // use even though the device is shared, each ending in the position of the operand in the image:
  // 8 and 14.
  EXPECT_EQ(HexOf(compiler->tables[kTableDeviceRefs]),
            Packed("0200 FFFF FFFF 0000 00C0 0000 08000000 FFFF FFFF 0000 00C0 0000 0E000000"));
  const plat::Bytes& parts = compiler->tables[kTablePartDevices];
  // After the 10-byte header, whose last word counts the devices, comes a record of 31 bytes for
  // the device and one of 29 bytes for each of its two origins.
  ASSERT_EQ(parts.size(), 2u + 8u + 31u + 2 * 29u);
  EXPECT_EQ(HexOf(parts, 0, 10), Packed("0100 3412 FFFF FFFF 0100"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&parts[10])), "01~D100");
  // The byte at offset 28 of the record is 1 for a device that is read, and the word after it
  // counts the origins.
  EXPECT_EQ(HexOf(parts, 32, 41), Packed("00C0 0000 0100 01 0200"));
  // Origins: station and device part positions in the program text.
  EXPECT_EQ(HexOf(parts, 41, 70), Packed("30310000 00 0B00 44313030") + std::string(30, '0') + Packed("00 0E00"));
  // The second origin's station starts at character 21 (0x15) of the text: CONF and its line end
  // take 6, and the second 01~D100 stands 15 characters further on.
  EXPECT_EQ(HexOf(parts, 70 + 4, 70 + 7), Packed("00 1500"));
}

TEST_F(PacCompilerTest, WrittenAndReadDevicesGetTwoRecords) {
  Start("SCR1", false, 9);
  CompiledPac c = Compile("CONF\r\n01~D100 = 01~D100\r\nEND CONF\r\n");
  // Numbers follow the order of the text, so the written device on the left is C000 and the read
  // one C001, although the code for the read comes first.
  EXPECT_EQ(c.Conf(), Packed("2003 C001 2005 2003 C000 2006 2004"));
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  const plat::Bytes& parts = compiler->tables[kTablePartDevices];
  EXPECT_EQ(Le16(parts, 8), 2);
  // Newest first: the read record, then the written one.
  EXPECT_EQ(parts[10 + 28], 1);
  EXPECT_EQ(parts[10 + 31 + 29 + 28], 0);
}

TEST_F(PacCompilerTest, WriteProtectionAndDeviceLimits) {
  struct Case {
    int16_t plc;
    std::string lines;
    std::string log;
  };
  // X is protected against writing only, so the same device passes when it is read. The PLC type
  // -1 stands for no PLC at all. The long name has 21 characters with its station.
  const Case cases[] = {
      {9, "01~X100 = 1\r\n", "Screen[SCR1].Parts[] Line[2] : This device is write-protected.(EC037)\n01~X100\n"},
      {9, "A% = 01~X100\r\n", ""},
      {-1, "A% = 01~D1\r\n",
       "Screen[SCR1].Parts[] Line[2] : Device can not be used because no PLC has been installed on the "
       "connection machine.(EC038)\n"},
      {9, "A% = 01~D1X\r\n", "Screen[SCR1].Parts[] Line[2] : Invalid device name description.(EC034)\n01~D1X\n"},
      {9, "A% = 01~D" + std::string(17, '1') + "\r\n",
       "Screen[SCR1].Parts[] Line[2] : Invalid device name description.(EC034)\n01~D" + std::string(17, '1') + "\n"},
      {9, "A% = 00~MTBL(1)\r\n",
       "Screen[SCR1].Parts[] Line[2] : External connection machine has not been set.(EC049)\n"},
  };
  for (const Case& c : cases) {
    std::string log = CompileOwn("CONF\r\n" + c.lines + "END CONF\r\n", c.plc).log;
    EXPECT_EQ(log, c.log) << c.lines;
  }
  // Types 5 and 24: a station of three characters, the register kind behind the "~".
  compiler->checkDevice = [](int16_t, std::string&) { return 1; };
  EXPECT_EQ(CompileOwn("CONF\r\n001~30001 = 1\r\nEND CONF\r\n", 5).log,
            "Screen[SCR1].Parts[] Line[2] : This device is write-protected.(EC037)\n001~30001\n");
  EXPECT_EQ(CompileOwn("CONF\r\n001~40001 = 1\r\nEND CONF\r\n", 24).log, "");

  // 2048 words on the global screen, 4094 on the others.
  compiler->SetDeviceWordBase(2047);
  Start("GLOBAL", true, 9);
  CompiledPac g = Compile("CONF\r\nA% = 01~D1\r\nA% = 01~D2\r\nEND CONF\r\n", "", "GLOBAL");
  EXPECT_EQ(g.log, "Screen[GLOBAL].Parts[] Line[3] : Total device number exceeds limit (2048/screen).(EC105)\n");
  compiler->SetDeviceWordBase(4093);
  Start("SCR1", false, 9);
  CompiledPac o = Compile("CONF\r\nA% = 01~D1\r\nA% = 01~D2\r\nEND CONF\r\n");
  EXPECT_EQ(o.log, "Screen[SCR1].Parts[] Line[3] : Total device number exceeds limit (2048/screen).(EC105)\n");
}

TEST_F(PacCompilerTest, DeviceAndMemoryTableMessages) {
  struct Case {
    int16_t plc;
    uint16_t host;
    const char* lines;
    const char* log;
  };
  const Case cases[] = {
      {22, 0, "CYCLIC2 01~A1\r\n",
       "Screen[SCR1].Parts[] Line[2] : The device cannot be declared by CYCLIC2 declaration.(EC039)\n01~A1\n"},
      {9, 2, "DEVRD 00~MTBL(A%), 1, B%\r\n",
       "Screen[SCR1].Parts[] Line[2] : Memory table number must be a integer.(EC045)\n"},
      {9, 2, "X% = 00~MTBL\r\n",
       "Screen[SCR1].Parts[] Line[2] : Syntax error in memory table declaration. (EC048)\n"},
      {9, 2, "X% = 00~MTBL(1, 2)\r\n",
       "Screen[SCR1].Parts[] Line[2] : Syntax error in memory table declaration. (EC048)\n"},
      // A device run has no value.
      {9, 2, "X% = 01~D1 * 2\r\n",
       "Screen[SCR1].Parts[] Line[2] : Operation can not be done for operands of different type.(EC015)\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompileOwn("CONF\r\n" + std::string(c.lines) + "END CONF\r\n", c.plc, c.host).log, c.log)
        << c.lines;
  }
  // A program may have one EVNT block, even when the first is empty.
  EXPECT_EQ(CompileOwn("EVNT\r\nEND EVNT\r\nEVNT\r\nEND EVNT\r\n").log,
            "Screen[SCR1].Parts[] Line[3] : EVNT block already declared.(EC056)\n");
  Start("SCR1", false, 9, 1);
  ControlDevicePac d;
  d.control = "C1";
  d.device = "00~MTBL(1)";
  // The refusal returns 0, the same value as an accepted PLC device, so a caller can't detect it
  // from the result; only the log tells. The log is searched from its last message because earlier
  // ones may come before it.
  EXPECT_EQ(compiler->DeclareControlDevicePac("P1", d), 0);
  EXPECT_EQ(std::string(session.log.text()).substr(session.log.text().rfind("Screen[")),
            "Screen[SCR1].Parts[P1] Control[C1] : Memory table cannot be used because host has not been set "
            "on the connection machine.(EC042)\n");
}

TEST_F(PacCompilerTest, CyclicRunsUseTheFirstGenerationRunGroups) {
  // Type 8: the word and bit run of X ends at word 31.
  compiler->checkDevice = [](int16_t, std::string&) { return 1; };
  Start("SCR1", false, 8);
  CompiledPac ok = Compile("CONF\r\nCYCLIC 01~X310 * 16\r\nEND CONF\r\n");
  EXPECT_EQ(ok.log, "");
  // X310 to X31F are 16 devices and each counts as one word. A seventeenth would be X320, in word
  // 32, and that is the name the message below gives.
  EXPECT_EQ(compiler->DeviceWordCounter(), 16);
  Start("SCR1", false, 8);
  CompiledPac over = Compile("CONF\r\nCYCLIC 01~X310 * 17\r\nEND CONF\r\n");
  EXPECT_EQ(over.log, "Screen[SCR1].Parts[] Line[2] : Device name out of range.(EC040)\n01~X320\n");
  // A plain run: the first device has the text's origin, every later one a record of its own.
  Start("SCR1", false, 9);
  EXPECT_EQ(Compile("CONF\r\nEVENTWR 01~D1 * 2\r\nEND CONF\r\n").log, "");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  const plat::Bytes& parts = compiler->tables[kTablePartDevices];
  // Each device of the run has its own record and one origin, 60 bytes together, and the newest
  // comes first: D00002 at 10 and D00001 at 70. The names are filled up to five digits.
  ASSERT_EQ(parts.size(), 10u + 2 * (31u + 29u));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&parts[10])), "01~D00002");
  EXPECT_EQ(parts[10 + 28], 0);  // written
  // The byte at offset 4 of an origin is 64 for a device that a run added and 0 for the one
  // written in the text. Only the latter is checked for a text position: its station starts at
  // character 14.
  EXPECT_EQ(parts[45], 64);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&parts[70])), "01~D00001");
  EXPECT_EQ(parts[105], 0);
  EXPECT_EQ(Le16(parts, 106), 14);
  // Types 44 to 61 have no run group here: the run is refused.
  Start("SCR1", false, 50);
  CompiledPac none = Compile("CONF\r\nCYCLIC 01~D1 * 2\r\nEND CONF\r\n");
  EXPECT_EQ(none.log, "Screen[SCR1].Parts[] Line[2] : Invalid device name declaration.(EC035)\n01~D1\n");
}

TEST_F(PacCompilerTest, MemoryTableDeclarations) {
  Start("SCR1", false, 9, 2);
  CompiledPac c = Compile("CONF\r\nCYCLIC 00~MTBL(2047), 00~MTBL(5) * 2\r\nCYCLIC2 00~MTBL(1)\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "");
  // These declarations produce no code; their effect is in the host table alone.
  EXPECT_EQ(c.Conf(), "");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  // CYCLIC2 takes two words and marks them as a pair: 4000 is added to the first and 8000 to the
  // second, so table word 1 gives 4001 and 8002. CYCLIC words carry no mark, and the run from 5
  // gives 0005 and 0006. 2047 (07FF) is the highest number accepted, as the next case shows.
  EXPECT_EQ(HexOf(compiler->tables[kTableHost]),
            Packed("0500 FFFF FFFF FFFF 4001 FFFF FFFF FFFF 8002 FFFF FFFF FFFF 0005"
                   " FFFF FFFF FFFF 0006 FFFF FFFF FFFF 07FF"));
  Start("SCR1", false, 9, 2);
  c = Compile("CONF\r\nCYCLIC 00~MTBL(2048)\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "Screen[SCR1].Parts[] Line[2] : Memory table number in CYCLIC declaration exceeds 2048.(EC043)\n");
  // Reading a memory-table word.
  Start("SCR1", false, 9, 2);
  c = Compile("CONF\r\nA% = 00~MTBL(3)\r\nEND CONF\r\n");
  // The word's number is pushed like any constant, and 2012 then reads the memory table with it.
  EXPECT_EQ(c.Conf(), Packed("2000 00000003 2012 2003 0000 2006 2004"));
  EXPECT_EQ(c.log, "");
}

TEST_F(PacCompilerTest, ControlDevices) {
  Start("SCR1", false, 9, 2);
  ControlDevicePac d;
  d.control = "C1";
  d.sequence = 4;
  d.device = "00~MTBL(&H10)";
  // The result 1 means a memory-table word, and its number replaces the sequence the caller passed
  // in: &H10 turns 4 into 16.
  EXPECT_EQ(compiler->DeclareControlDevicePac("P1", d), 1);
  EXPECT_EQ(d.sequence, 16);
  d.device = "00~MTBL()";
  EXPECT_EQ(compiler->DeclareControlDevicePac("P1", d), 0);
  EXPECT_EQ(std::string(session.log.text()),
            "Screen[SCR1].Parts[P1] Control[C1] : Invalid device name declaration.(EC035)\n");

  // A PLC device of two elements: its words and one reference per word, slots by stride.
  Start("SCR1", false, 9, 2);
  ControlDevicePac w;
  w.control = "C2";
  w.sequence = 7;
  w.device = "01~D10";
  w.doubleWord = 2;
  w.elements = 2;
  w.stride = 20;
  w.slotPosition = 100;
  EXPECT_EQ(compiler->DeclareControlDevicePac("P1", w), 0);
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  // The elements are numbered 1 and 2 and get the devices C000 and C001. The slots are 100 and 100
  // + 20, written as 64 and 78 in hexadecimal.
  EXPECT_EQ(HexOf(compiler->tables[kTableDeviceRefs]),
            Packed("0200 FFFF 0700 0100 00C0 0000 64000000 FFFF 0700 0200 01C0 0000 78000000"));
  EXPECT_EQ(total, 0u);  // devices of controls are not counted
}

// A device of the PLC that no row of its family counts declares nothing and reports nothing.
TEST_F(PacCompilerTest, ADeviceNoRowCountsLeavesTheBuildAsItIs) {
  compiler->checkDevice = nullptr;  // the driver of PLC type 13 checks the names
  Start("SCR1", false, 13);
  CompiledPac c = Compile("CONF\r\nCYCLIC 01~ZW10 * 2\r\nCYCLIC2 01~ZW20\r\nEVENTWR 01~ZW30\r\nEND CONF\r\n");
  EXPECT_EQ(c.log, "");
  EXPECT_EQ(c.result, 0);
  // A control of two such words gets no device reference: those words would be the next device's.
  Start("SCR1", false, 13);
  ControlDevicePac z;
  z.control = "C1";
  z.sequence = 3;
  z.device = "01~ZW10";
  z.elements = 2;
  z.slotPosition = 100;
  EXPECT_EQ(compiler->DeclareControlDevicePac("P1", z), 0);
  EXPECT_EQ(std::string(session.log.text()), "");
  uint32_t area = 0, total = 0;
  compiler->EndCompilerPac(area, total);
  // The table has no bytes at all, not even a count of zero, so a reader must accept an empty
  // table.
  EXPECT_TRUE(compiler->tables[kTableDeviceRefs].empty()) << HexOf(compiler->tables[kTableDeviceRefs]);
}

}  // namespace
}  // namespace kiltrum::compiler::testing_pac
