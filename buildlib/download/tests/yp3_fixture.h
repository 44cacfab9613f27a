/*
 * Composes compiled screen files byte by byte for the link and build tests, and answers the link's
 * service calls with fixed data. A test sets the fields of a Po3Fixture, adds reference records
 * through its methods and has Gen1Project write it. Encode() lays out the tables and notes in body
 * where each part starts; CodeAt() and HeadAt() read body, so they hold only after encoding. The
 * header and tables are little-endian, while Be16() and Be32() read the big-endian linked image.
 */
#pragma once
// First-generation fixtures: a compiled screen file (".PO3") with the fields and tables the
// link reads, and scripted services of the screen converter and the compiler.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yp3_build.h"
#include "buildlib/download/yp3_link.h"
#include "buildlib/frame/kind_files.h"
#include "platform/base/bytes.h"

namespace kiltrum::test {

inline void Name10(plat::ByteWriter& w, const std::string& n) { w.fixedString(n, 10); }

// The fixed header has the counters at bytes 56-135, V2 at 136, V1 at 140 and the seven body
// offsets from 144, so the tables start at 172. With 8 code bytes and everything else left at its
// default, the offsets are 28, 40, 52, 68, 68, 76 and 136.
struct Po3Fixture {
  std::array<uint16_t, 8> words{};  // header words 14-28
  std::array<uint32_t, 20> counters{};
  uint32_t v2 = 0, v1 = 0;
  // The six reference tables as records without their count; counts are written in front.
  std::array<std::vector<plat::Bytes>, 6> records;
  // The link numbers parts and controls by their place in these lists, counted from 0, so their
  // order decides the numbers a test expects.
  struct Part {
    std::string name;
    std::vector<std::string> controls;
  };
  std::vector<Part> parts;
  plat::Bytes directory = plat::Bytes(16, 0);
  // The operation code follows the code directly and has no body offset; the header gives only its
  // size.
  plat::Bytes figures, code, operationCode;
  plat::Bytes head = plat::Bytes(60, 0);  // the data part
  std::array<plat::Bytes, 6> comm;

  // A variable declaration record with its code positions.
  void Variable(const std::string& name, uint8_t kind, uint16_t type, std::vector<uint16_t> dims,
                const std::string& part, std::vector<uint32_t> positions) {
    plat::ByteWriter w(plat::Endian::Little);
    w.fixedString(name, 21);
    w.u8(kind);
    w.u16(type);
    // The count is written as given, but the record has ten dimension slots, so dims may hold at
    // most ten values.
    w.u16(uint16_t(dims.size()));
    for (size_t i = 0; i < 10; ++i) w.u16(i < dims.size() ? dims[i] : 0);
    Name10(w, part);
    w.u16(uint16_t(positions.size()));
    for (uint32_t p : positions) w.u32(p);
    records[0].push_back(w.take());
  }
  void Control(const std::string& screen, const std::string& part, const std::string& control,
               uint32_t position, int16_t line = 7, const std::string& from = "P1") {
    // The position counts from the start of the code, where three 16-bit words take the screen,
    // part and control numbers. The last two fields say where the reference was made and appear in
    // the messages.
    plat::ByteWriter w(plat::Endian::Little);
    Name10(w, screen), Name10(w, part), Name10(w, control);
    w.u32(position);
    Name10(w, from);
    w.i16(line);
    records[1].push_back(w.take());
  }
  void Member(const std::string& name, bool text, uint32_t position, int16_t line = 3) {
    // The position counts from the start of the code and needs six bytes there: the mark 0xFFF0,
    // the text or texture choice, and the number.
    plat::ByteWriter w(plat::Endian::Little);
    Name10(w, name);
    w.u8(text ? 1 : 0);
    w.u32(0);
    w.u32(position);
    Name10(w, "P1");
    w.i16(line);
    records[2].push_back(w.take());
  }
  void SizedTexture(const std::string& name, uint16_t width, uint16_t height, uint32_t position) {
    // Unlike in Member(), the position counts from the start of the data part. The message
    // expected for such a record names the part but no line.
    plat::ByteWriter w(plat::Endian::Little);
    Name10(w, name);
    w.u8(0);
    w.u16(width);
    w.u16(height);
    w.u32(position);
    Name10(w, "P1");
    w.i16(-1);
    records[3].push_back(w.take());
  }
  void Bitmap(const std::string& name, uint32_t position) {
    // The position counts from the start of the figures, where the link puts a 4-byte bitmap
    // number.
    plat::ByteWriter w(plat::Endian::Little);
    Name10(w, name);
    w.u32(position);
    records[4].push_back(w.take());
  }
  void Relocation(uint32_t position) {
    // The position counts from the start of the block, so 0 is the first directory word.
    plat::ByteWriter w(plat::Endian::Little);
    w.u32(position);
    records[5].push_back(w.take());
  }

  // Body offsets as the file has them (from byte 144).
  std::array<uint32_t, 7> body{};

  plat::Bytes Encode() {
    plat::Bytes after;
    // The offsets count from their own table, whose seven 4-byte entries take the first 28 bytes.
    body[0] = 28;
    for (const auto& list : records) {
      plat::ByteWriter w(plat::Endian::Little);
      w.u16(uint16_t(list.size()));
      for (const auto& r : list) w.bytes(r);
      after.insert(after.end(), w.data().begin(), w.data().end());
    }
    body[1] = uint32_t(28 + after.size());
    plat::ByteWriter names(plat::Endian::Little);
    for (const Part& p : parts) {
      Name10(names, p.name);
      names.u16(uint16_t(p.controls.size()));
      for (const auto& c : p.controls) Name10(names, c);
    }
    // Twelve 0xFF bytes are as long as a part name with its control count, and end the list.
    for (int i = 0; i < 12; ++i) names.u8(0xFF);
    after.insert(after.end(), names.data().begin(), names.data().end());
    body[2] = uint32_t(28 + after.size());
    after.insert(after.end(), directory.begin(), directory.end());
    body[3] = uint32_t(28 + after.size());
    after.insert(after.end(), figures.begin(), figures.end());
    body[4] = uint32_t(28 + after.size());
    after.insert(after.end(), code.begin(), code.end());
    after.insert(after.end(), operationCode.begin(), operationCode.end());
    body[5] = uint32_t(28 + after.size());
    after.insert(after.end(), head.begin(), head.end());
    body[6] = uint32_t(28 + after.size());
    plat::ByteWriter dev(plat::Endian::Little);
    // Offsets count from the start of this part, behind six 4-byte entries. With 18 bytes in block
    // 0 and 12 in block 2, the entries are 24, 0, 42 and then zeros.
    uint32_t at = 24;
    for (const auto& d : comm) {
      dev.u32(d.empty() ? 0 : at);
      at += uint32_t(d.size());
    }
    for (const auto& d : comm) dev.bytes(d);
    after.insert(after.end(), dev.data().begin(), dev.data().end());

    plat::ByteWriter f(plat::Endian::Little);
    f.u16(0x4000);
    // Size of the block in front of its head: directory, figures, code and operation code.
    f.u32(body[5] - body[2]);
    f.u32(uint32_t(operationCode.size()));
    f.u32(uint32_t(head.size()));
    for (uint16_t x : words) f.u16(x);
    while (f.size() < 56) f.u8(0);
    for (uint32_t c : counters) f.u32(c);
    f.u32(v2);
    f.u32(v1);
    for (uint32_t x : body) f.u32(x);
    f.bytes(after);
    return f.take();
  }
  // Where the code part starts in the screen's block, and code offset k within it.
  uint32_t CodeAt(uint32_t k = 0) const { return body[4] - body[2] + k; }
  uint32_t HeadAt() const { return body[5] - body[2]; }
};

// Scripted services: fixed global-variable area, work files recorded, figure lists copied.
struct FakeGen1Services : Gen1Services {
  plat::Bytes area = {0x00, 0x01};
  uint32_t memory = 100;
  std::vector<Gen1GlobalVariable> lastTable;
  std::vector<std::string> calls;
  int16_t severity = 0;
  // While this is null, WriteFigFile() fails and damaged bitmaps go unreported, so a test that
  // relies on either has to set it.
  BuildSession* session = nullptr;
  std::map<std::string, plat::Bytes> figFiles;  // texture name -> ".FIG" image

  int16_t CompileGlobalVariables(const std::vector<Gen1GlobalVariable>& table, plat::Bytes& out,
                                 uint32_t& memorySize) override {
    // Kept so that a test can compare these identifiers with the ones written into the code. The
    // returned area does not depend on the table.
    lastTable = table;
    out = area;
    memorySize = memory;
    return 0;
  }
  int16_t WriteEdirFile() override { return calls.push_back("EDIR"), 0; }
  int16_t WriteCfgFile() override { return calls.push_back("CFG"), 0; }
  int16_t WriteSrvFile() override { return calls.push_back("SRV"), 0; }
  int16_t WriteFigFile(const std::string& t) override {
    calls.push_back("FIG " + t);
    auto it = figFiles.find(t);
    if (it == figFiles.end() || !session) return -1;
    return WriteKindFile(*session, kKindFig, t.c_str(), it->second, 1) ? 0 : -1;
  }
  int16_t WriteChrFile() override { return calls.push_back("CHR"), 0; }
  std::set<std::string> damagedBitmaps;  // their conversion reports them corrupted
  int16_t WriteBtmFile(const std::string& b) override {
    calls.push_back("BTM " + b);
    if (!damagedBitmaps.count(b) || !session) return 0;
    session->LogF("Bitmap[%s.BMP] corrupted.(EL041)\n", b.c_str());
    return -1;
  }
  int16_t WriteFonFile() override { return calls.push_back("FON"), 0; }
  int16_t ConvertFigureList(std::span<const uint8_t> fig, NumberedList&, plat::Bytes& out) override {
    calls.push_back("CONVERT");
    // Skips the 90-byte head, the width and the height, as FigFile() writes them, and appends the
    // list to what out already holds. The input must have at least 94 bytes.
    out.insert(out.end(), fig.begin() + 94, fig.end());
    return 0;
  }
  int16_t Severity() const override { return severity; }
};

// A ".FIG" image: 90-byte head, width and height, then the given list bytes.
inline plat::Bytes FigFile(uint16_t width, uint16_t height, const plat::Bytes& list) {
  plat::Bytes f(90, 0);
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(width);
  w.u16(height);
  f.insert(f.end(), w.data().begin(), w.data().end());
  f.insert(f.end(), list.begin(), list.end());
  return f;
}

// A first-generation project of DownloadProject with model 250 and its work folder.
struct Gen1Project : DownloadProject {
  explicit Gen1Project(const std::string& name) : DownloadProject(name, 250) {
    proj.head.colorBits = 4;
    // Number 0 is taken from the start, so a project has its global screen before a test adds
    // others.
    Register(0, "GLOBAL");
  }
  // The fixture is not const because Encode() stores the offsets that the tests read afterwards.
  void WritePo3(const std::string& screen, Po3Fixture& f) { Save(Out(screen + ".PO3"), f.Encode()); }
};

inline uint16_t Be16(const plat::Bytes& b, size_t at) { return plat::LoadU16(b.data() + at, plat::Endian::Big); }
inline uint32_t Be32(const plat::Bytes& b, size_t at) { return plat::LoadU32(b.data() + at, plat::Endian::Big); }

}  // namespace kiltrum::test
