/*
 * Gives link tests real files and records to work on without running the screen converter.
 * DownloadProject owns the records and the strings they point to; a test registers and adds its
 * inputs, calls Bind, runs build steps on the session, and reads the results back through Out, Log
 * and Slurp. The byte builders lay out texture, bitmap and compiled screen files field by field,
 * and the fake compiler answers the link with fixed code while remembering the table it was given.
 */
#pragma once
// A project for the download data build under a scratch folder: its records, its registered
// screens, texts, textures and bitmaps, a bound build session, and a writer of compiled screen
// files with the fields that the link reads.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/kiltrum.h"
#include "platform/base/bytes.h"
#include "platform/base/file.h"

namespace kiltrum::test {

// A file that cannot be loaded gives the same empty string as an empty file, so an empty Log()
// also covers a log that was never written.
inline std::string Slurp(const std::string& path) {
  auto f = plat::LoadFile(path);
  return f ? std::string(f->begin(), f->end()) : std::string();
}

// A failed ASSERT returns from this helper only; the calling test is marked failed but carries on.
inline void Save(const std::string& path, std::span<const uint8_t> bytes) {
  ASSERT_TRUE(plat::SaveFile(path, bytes)) << path;
}

// Room for a record whose entries run on behind its head, zeroed on allocation. The capacity is
// not kept, so whoever appends entries must stay within it.
template <typename Head, typename Entry>
struct FlexRecord {
  explicit FlexRecord(size_t capacity)
      : storage(new uint8_t[sizeof(Head) + capacity * sizeof(Entry)]()) {}
  Head* get() { return reinterpret_cast<Head*>(storage.get()); }
  std::unique_ptr<uint8_t[]> storage;
};

// No connection options set; programs are read from the base folder and the work files stay
// with the output.
struct DownloadProject : ProjectFixture {
  explicit DownloadProject(const std::string& name, uint32_t model = 450)
      : ProjectFixture(std::string(QX_TEST_TMP) + "/" + name, model, "..") {
    libDir = base + "/lib/";
    std::filesystem::create_directories(libDir);
    // The project record points into this object's own strings, so base and outputDir must stay
    // unchanged and the fixture must not be moved while it is in use.
    proj.head.programFolder = base.c_str();
    proj.ext.workFolder = outputDir.c_str();
    proj.ext.logReset = 1;
    // A slot that is not registered holds an empty name instead of a null pointer.
    for (auto& n : reg->names) n = "";
    texts.get()->count = 0;
    textures.get()->count = 0;
    bitmaps.get()->count = 0;
    pad.get()->count = 0;
  }

  // Hands the session the addresses of the records, so they must outlive its use of them. Tests
  // change the project first, then bind, then start the build step.
  void Bind() {
    session.SetBuildContext99(&proj, reg.get(), texts.get(), nullptr, textures.get(), bitmaps.get(),
                              pad.get());
  }
  void Register(size_t slot, const std::string& n) {
    names.push_back(std::make_unique<std::string>(n));
    reg->names[slot] = names.back()->c_str();
  }
  void AddText(uint16_t number, const std::string& n, const std::string& text) {
    names.push_back(std::make_unique<std::string>(n));
    const char* np = names.back()->c_str();
    names.push_back(std::make_unique<std::string>(text));
    MKC_STR* s = texts.get();
    s->entries[s->count++] = {np, names.back()->c_str()};
    // Slots are shared by kind: screens are registered by plain slot, textures from 1024 + number,
    // texts from 2049 + number, so text 0 sits in slot 2049.
    reg->names[2049 + number] = np;
  }
  std::string AddMember(MKC_LIB* lib, const std::string& n, const std::string& ext,
                        std::span<const uint8_t> bytes) {
    std::string path = libDir + n + ext;
    plat::SaveFile(path, bytes);
    names.push_back(std::make_unique<std::string>(n));
    const char* np = names.back()->c_str();
    names.push_back(std::make_unique<std::string>(path));
    // The entry pairs the member's name with the full path of the file just saved under lib/.
    lib->entries[lib->count++] = {np, names.back()->c_str()};
    return path;
  }
  std::string AddTexture(uint16_t number, const std::string& n, std::span<const uint8_t> bytes) {
    std::string path = AddMember(textures.get(), n, ".TEX", bytes);
    // Number 0 puts the texture in the library without registering it. Otherwise the slot shares
    // the name pointer of the entry just appended, so number 5 fills slot 1029.
    if (number) reg->names[1024 + number] = textures.get()->entries[textures.get()->count - 1].name;
    return path;
  }
  std::string AddBitmap(const std::string& n, std::span<const uint8_t> bytes) {
    return AddMember(bitmaps.get(), n, ".BMP", bytes);
  }
  std::string Out(const std::string& file) const { return outputDir + file; }
  std::string Log() const { return Slurp(outputDir + "COMPILE.ERR"); }

  std::string libDir;
  std::unique_ptr<MKC_REG> reg = std::make_unique<MKC_REG>();
  FlexRecord<MKC_STR, MKC_STR_ENTRY> texts{32};
  FlexRecord<MKC_LIB, MKC_LIB_ENTRY> textures{32};
  FlexRecord<MKC_LIB, MKC_LIB_ENTRY> bitmaps{32};
  FlexRecord<MKC_BMPPAD, MKC_BMPPAD_ENTRY> pad{8};
  // Strings are held through pointers so that growth of the vector does not move them; the records
  // keep their c_str() addresses.
  std::vector<std::unique_ptr<std::string>> names;
  // Declared last so that it is destroyed first, while the records bound to it still exist.
  BuildSession session;
};

// A texture file: the 288-byte data-file header with its two sizes and an empty drawings block.
inline plat::Bytes TextureFile(uint16_t sx, uint16_t sy) {
  plat::Bytes f(288 + 16, 0);
  plat::StoreU16(f.data() + 270, sx, plat::Endian::Little);
  plat::StoreU16(f.data() + 272, sy, plat::Endian::Little);
  return f;
}

// A Windows bitmap file: bits 1, 4, 8 or 24, rows given top row first as pixel values (indices,
// or 0xRRGGBB for 24 bits); the colour table as 0xRRGGBB values.
inline plat::Bytes BitmapFile(int bits, const std::vector<std::vector<uint32_t>>& rowsTopFirst,
                              const std::vector<uint32_t>& table = {}) {
  // Needs at least one row, and no row may be shorter than the first, which sets the width.
  const size_t h = rowsTopFirst.size(), w = rowsTopFirst.front().size();
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes, and (72 + 31) / 32
  // * 4 gives 12.
  const size_t stride = (w * size_t(bits) + 31) / 32 * 4;
  plat::ByteWriter f(plat::Endian::Little);
  // The pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per colour, so
  // 16 colours put them at 118.
  const uint32_t off = uint32_t(54 + 4 * table.size());
  f.u8('B');
  f.u8('M');
  f.u32(uint32_t(off + stride * h));
  f.u32(0);
  f.u32(off);
  f.u32(40);
  f.u32(uint32_t(w));
  f.u32(uint32_t(h));
  f.u16(1);
  f.u16(uint16_t(bits));
  f.u32(0);
  f.u32(uint32_t(stride * h));
  f.u32(0);
  f.u32(0);
  f.u32(uint32_t(table.size()));
  f.u32(0);
  for (uint32_t c : table) {
    f.u8(uint8_t(c));
    f.u8(uint8_t(c >> 8));
    f.u8(uint8_t(c >> 16));
    f.u8(0);
  }
  // A positive height means the bottom row is stored first, so the rows are written in reverse.
  for (size_t y = h; y-- > 0;) {
    plat::Bytes row(stride, 0);
    for (size_t x = 0; x < w; ++x) {
      uint32_t v = rowsTopFirst[y][x];
      if (bits == 24) {
        row[3 * x] = uint8_t(v);
        row[3 * x + 1] = uint8_t(v >> 8);
        row[3 * x + 2] = uint8_t(v >> 16);
      } else {
        size_t bit = x * size_t(bits);
        // The leftmost pixel takes the highest bits: with 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0. A value wider than the depth would spill into its neighbour.
        row[bit / 8] = uint8_t(row[bit / 8] | (v << (8 - bits - int(bit % 8))));
      }
    }
    f.bytes(row);
  }
  return f.take();
}

// One compiled screen file with the fields the link reads. Tables are given whole (count and
// entries, in the panel's byte order; table 10 little-endian); absent ones are a zero count.
struct PobFixture {
  bool global = false;
  std::array<int16_t, 8> v{};  // values at 14, 16, ... 28
  std::array<uint32_t, 16> counters{};
  uint32_t d136 = 0, c140 = 0;
  uint32_t initLinkOffset = 0;  // byte 56 of the global screen
  plat::Bytes figures, code, operationCode;
  plat::Bytes head = plat::Bytes(60, 0);  // the data part
  std::array<plat::Bytes, 11> tables;
  struct Part {
    std::string name;
    std::vector<std::string> controls;
  };
  std::vector<Part> parts;
  std::array<plat::Bytes, 6> devices;

  // Builds everything from byte 172 on first, noting section starts in r, then writes the fixed
  // fields in front. The offsets in r count from byte 144, where r itself is stored; its own 28
  // bytes make the first section start at 28. Only the part names are encoded in the panel's byte
  // order here, since the tables arrive already encoded.
  plat::Bytes Encode(plat::Endian panel) const {
    plat::ByteWriter body(plat::Endian::Little);
    auto section = [&](plat::Bytes& out, size_t i) {
      if (tables[i].empty()) {
        out.push_back(0);
        out.push_back(0);
      } else {
        out.insert(out.end(), tables[i].begin(), tables[i].end());
      }
    };
    std::array<uint32_t, 7> r{};
    plat::Bytes after;  // from byte 172 on
    r[0] = 28;
    for (size_t i = 0; i < 11; ++i) section(after, i);
    r[1] = uint32_t(28 + after.size());
    plat::ByteWriter names(panel);
    for (const Part& p : parts) {
      names.fixedString(p.name, 10);
      names.u16(uint16_t(p.controls.size()));
      for (const auto& c : p.controls) names.fixedString(c, 10);
    }
    // Twelve 0xFF bytes, the size of a part's name and count, end the part list.
    for (int i = 0; i < 12; ++i) names.u8(0xFF);
    after.insert(after.end(), names.data().begin(), names.data().end());
    r[2] = uint32_t(28 + after.size());
    after.insert(after.end(), 16, 0);  // screen directory
    r[3] = uint32_t(28 + after.size());
    after.insert(after.end(), figures.begin(), figures.end());
    r[4] = uint32_t(28 + after.size());
    after.insert(after.end(), code.begin(), code.end());
    // Both codes share one section; the operation code's size in the header is what tells a reader
    // where the second begins.
    after.insert(after.end(), operationCode.begin(), operationCode.end());
    r[5] = uint32_t(28 + after.size());
    after.insert(after.end(), head.begin(), head.end());
    r[6] = uint32_t(28 + after.size());
    plat::ByteWriter dev(plat::Endian::Little);
    // Offsets count from the start of the device area, behind its six 4-byte offsets. With 4 bytes
    // in table 0 and 2 in table 2 they are 24, 0, 28, 0, 0, 0.
    uint32_t at = 24;
    for (const auto& d : devices) {
      dev.u32(d.empty() ? 0 : at);
      at += uint32_t(d.size());
    }
    for (const auto& d : devices) dev.bytes(d);
    after.insert(after.end(), dev.data().begin(), dev.data().end());

    plat::ByteWriter f(plat::Endian::Little);
    f.u16(global ? 1 : 0);
    // The combined length of the screen directory, the figures and both codes.
    f.u32(r[5] - r[2]);
    f.u32(uint32_t(operationCode.size()));
    f.u32(uint32_t(head.size()));
    for (int16_t x : v) f.i16(x);
    while (f.size() < 56) f.u8(0);
    f.u32(initLinkOffset);
    while (f.size() < 72) f.u8(0);
    for (uint32_t c : counters) f.u32(c);
    f.u32(d136);
    f.u32(c140);
    for (uint32_t x : r) f.u32(x);
    f.bytes(after);
    return f.take();
  }
};

// A link compiler without library functions whose variable code is a fixed image.
struct FakeLinkCompiler : LinkCompiler {
  // Set by the test and passed back unchanged as the sizes of the compiled variables.
  uint32_t backupSize = 0, ordinarySize = 0;
  plat::Bytes variableTable;
  Functions CompileFunctions(const std::vector<std::string>&) override { return {}; }
  Variables CompileVariables(std::span<const uint8_t> table) override {
    // Copied because the span only borrows the caller's bytes; a test can inspect the table after
    // the link has finished.
    variableTable.assign(table.begin(), table.end());
    Variables v;
    v.code = {0x01, 0x0E, 0x01, 0x0F, 0x00, 0x10, 0x00, 0x00};
    v.backupSize = backupSize;
    v.ordinarySize = ordinarySize;
    return v;
  }
};

}  // namespace kiltrum::test
